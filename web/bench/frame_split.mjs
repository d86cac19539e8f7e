// Where the time of a page's frame goes, for the frames page_bench.mjs
// times (Cirvel4, n = 15000, f stepped by Right, a window of 1600 x 1000 at
// ratios 1 and 2), in headless Chromium: from the key's arrival to the
// program's wake from its wait, the drawing in WebAssembly up to the frame's
// hand-over, and the hand-over to the canvas (the upload); the medians of
// each, and how often the program gave the page its turn within a frame.
// With --isolated, the page is cross-origin isolated and the explorer
// draws on workers. With --profile, Chrome's sampling profile of the frames of each case as
// well: the share of each function's own time, the busiest first (build the
// site with --profiling-funcs in the link to see the functions' names).
//
//   node web/bench/frame_split.mjs [--isolated] [--profile]
//
// The page's clock counts in steps of 0.1 ms without the isolation headers.
import { openBrowser, openProgram, typeWhenWaiting, untilWaiting } from '../tests/page_driver.mjs';
import { Site } from '../tests/native_programs.mjs';
import { IsolationHeaders, serveFolder } from '../static_server.mjs';

const Frames = 40;
const Window = { width: 1600, height: 1000 };
const Right = '\x1b[C';
const ProfileIntervalUs = 50;
const ProfileRows = 20;
const profiling = process.argv.includes('--profile');
const isolated = process.argv.includes('--isolated');

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = sorted.length >> 1;
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
};

// Notes the stages' times of every frame that follows a typed key.
function watchStages() {
  const { session, picture } = window.cirvelPage;
  const watch = { frames: [], typedAt: null, wokeAt: null, handedAt: null, shownAt: null, turns: 0 };
  window.cirvelSplit = watch;
  const input = session.input.bind(session);
  session.input = (bytes) => {
    Object.assign(watch, { typedAt: performance.now(), wokeAt: null, turns: 0 });
    input(bytes);
  };
  // The first task after the key wakes the program.
  const runTask = session.runTask.bind(session);
  session.runTask = () => {
    if (watch.typedAt !== null && watch.wokeAt === null) watch.wokeAt = performance.now();
    runTask();
  };
  const yieldTurn = session.yieldTurn.bind(session);
  session.yieldTurn = (wake) => {
    watch.turns += 1;
    yieldTurn(wake);
  };
  for (const name of ['frame', 'indexedFrame']) {
    const hand = picture[name].bind(picture);
    picture[name] = (...frame) => {
      watch.handedAt = performance.now();
      hand(...frame);
      watch.shownAt = performance.now();
    };
  }
  const waitForInput = session.waitForInput.bind(session);
  session.waitForInput = (timeoutMs, forKeys, wake) => {
    if (forKeys && watch.typedAt !== null) {
      watch.frames.push({
        wake: watch.wokeAt - watch.typedAt,
        draw: watch.handedAt - watch.wokeAt,
        upload: watch.shownAt - watch.handedAt,
        total: watch.shownAt - watch.typedAt,
        turns: watch.turns,
      });
      watch.typedAt = null;
    }
    waitForInput(timeoutMs, forKeys, wake);
  };
}

// The share of the samples each function was running in itself.
function ownTimes(profile) {
  const nodes = new Map(profile.nodes.map((node) => [node.id, node]));
  const own = new Map();
  let samples = 0;
  for (const id of profile.samples) {
    const name = nodes.get(id).callFrame.functionName || '(anonymous)';
    if (name === '(idle)' || name === '(program)') continue;
    own.set(name, (own.get(name) || 0) + 1);
    samples += 1;
  }
  return [...own].sort((a, b) => b[1] - a[1]).slice(0, ProfileRows)
    .map(([name, count]) => `      ${(100 * count / samples).toFixed(1).padStart(5)} %  ${name.slice(0, 120)}`);
}

const site = await openBrowser(Site);
const server = isolated ? await serveFolder(Site, 0, IsolationHeaders) : site.server;
try {
  console.log(`Cirvel4 frame, n = 15000, f stepped by Right, ${Frames} frames (window ${Window.width} x ${Window.height})` +
    `${isolated ? ', cross-origin isolated' : ''}, medians in ms`);
  for (const ratio of [1, 2]) {
    for (const m of [2, 7500]) {
      const { page } = await openProgram(site.browser, server, 'Cirvel4', { ...Window, ratio });
      try {
        await untilWaiting(page);
        for (const piece of [' ', '15000\r', `${m}\r`, '1\r']) await typeWhenWaiting(page, piece);
        await untilWaiting(page);
        await page.evaluate(watchStages);
        const cdp = profiling ? await page.createCDPSession() : null;
        if (cdp) {
          await cdp.send('Profiler.enable');
          await cdp.send('Profiler.setSamplingInterval', { interval: ProfileIntervalUs });
          await cdp.send('Profiler.start');
        }
        for (let i = 0; i < Frames; ++i) {
          await typeWhenWaiting(page, Right);
          await page.waitForFunction((done) => window.cirvelSplit.frames.length > done, { polling: 'raf' }, i);
        }
        const profile = cdp ? (await cdp.send('Profiler.stop')).profile : null;
        const frames = await page.evaluate(() => window.cirvelSplit.frames);
        const of = (stage) => median(frames.map((frame) => frame[stage])).toFixed(2);
        console.log(`  ratio ${ratio}, m = ${m}: key to canvas ${of('total')} = to the wake ${of('wake')} + drawing ${of('draw')} ` +
          `+ upload ${of('upload')}; the page's turns within a frame ${of('turns')}`);
        if (profile) console.log(ownTimes(profile).join('\n'));
      } finally {
        await page.close();
      }
    }
  }
} finally {
  if (isolated) await server.close();
  await site.close();
}
