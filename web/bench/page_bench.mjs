// The page's speed, measured in headless Chromium within one run:
//
//  - a Cirvel4 frame for n = 15000 at m = 2 and m = 7500 in a window of
//    1600 x 1000 CSS pixels at devicePixelRatio 1 and 2 (3200 x 2000
//    physical pixels): from the key's arrival in the page to the picture on
//    the page's canvas, and to the next frame the browser paints after it;
//    goals: the key to the painted frame within 16 ms at ratio 1, and the
//    key to the picture on the canvas at most 1.5 times the native program's
//    frame on the memory device of the same pixels and font
//    (bench_explorers' BM_ExplorerFrame/Solution/Memory), in the same run,
//    for the page as `./cirvel serve` serves it: cross-origin isolated,
//    where the explorer draws a large frame on several threads as the
//    native one does; the page from a host without the isolation headers,
//    on one thread, is shown beside the native frame held to one core;
//  - the time from loading a program's page to its banner on the screen;
//    goal: within a second;
//  - the sizes of the programs' WebAssembly and of a program's page, plain
//    and gzipped.
//
//   node web/bench/page_bench.mjs      (./cirvel bench web builds what it needs)
import { spawn } from 'node:child_process';
import { readFileSync, readdirSync, statSync } from 'node:fs';
import { cpus } from 'node:os';
import { join } from 'node:path';
import { gzipSync } from 'node:zlib';

import { NativeBin, Site } from '../tests/native_programs.mjs';
import { IsolationHeaders, serveFolder } from '../static_server.mjs';
import { openBrowser, openProgram, typeWhenWaiting, untilWaiting } from '../tests/page_driver.mjs';
import { deviceReport } from '../tests/page_pictures.mjs';

const NativeBench = process.env.CIRVEL_NATIVE_BENCH || join(NativeBin, '../bench/bench_explorers');
const Frames = 30;
const Loads = 10;
const Window = { width: 1600, height: 1000 };
const Right = '\x1b[C';
const PaintedGoalMs = 16;
const NativeGoal = 1.5;

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = sorted.length >> 1;
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
};
const min = (values) => Math.min(...values);

// The page's frames for (15000, m, 1) and then f + 1 for every Right at
// that ratio, and the device's size; the page served by `server`.
async function pageFrames(site, server, m, ratio) {
  const { page } = await openProgram(site.browser, server, 'Cirvel4', { ...Window, ratio });
  try {
    await untilWaiting(page);
    const { width, height } = await deviceReport(page);
    for (const piece of [' ', '15000\r', `${m}\r`, '1\r']) await typeWhenWaiting(page, piece);
    await untilWaiting(page);
    await page.evaluate(() => {
      const { session, picture } = window.cirvelPage;
      const bench = { onCanvas: [], painted: [], typedAt: null };
      window.cirvelBench = bench;
      const input = session.input.bind(session);
      session.input = (bytes) => {
        bench.typedAt = performance.now();
        input(bytes);
      };
      const waitForInput = session.waitForInput.bind(session);
      session.waitForInput = (timeoutMs, forKeys, wake) => {
        if (forKeys && bench.typedAt !== null) {
          // The frame was put on the canvas before this wait; the browser
          // paints it after its next animation frame.
          const typedAt = bench.typedAt;
          bench.onCanvas.push(picture.lastFrameMs - typedAt);
          requestAnimationFrame(() => bench.painted.push(performance.now() - typedAt));
          bench.typedAt = null;
        }
        waitForInput(timeoutMs, forKeys, wake);
      };
    });
    for (let i = 0; i < Frames; ++i) {
      await typeWhenWaiting(page, Right);
      await page.waitForFunction((done) => window.cirvelBench.painted.length > done, { polling: 'raf' }, i);
    }
    const result = await page.evaluate(() => window.cirvelBench);
    if (result.onCanvas.length !== Frames) throw new Error(`${result.onCanvas.length} frames of ${Frames} were timed`);
    return { ...result, width, height };
  } finally {
    await page.close();
  }
}

// The native frame's time in milliseconds on a memory device of that many
// pixels and that font: { m: { min, median } }; with `oneCore`, the native
// program held to one processor, where it draws on one thread as the page
// (served without the isolation headers) does.
function nativeFrames(width, height, scale, oneCore = false) {
  return new Promise((done, failed) => {
    const command = [NativeBench,
      '--benchmark_filter=^BM_ExplorerFrame/Solution/Memory/m:(2|7500)$',
      '--benchmark_repetitions=5', '--benchmark_format=json'];
    if (oneCore) command.unshift('taskset', '-c', String(cpus().length - 1));
    const child = spawn(command[0], command.slice(1), { stdio: ['ignore', 'pipe', 'inherit'], env: { ...process.env, CIRVEL_BENCH_MEMORY: `${width} ${height} ${scale}` } });
    const chunks = [];
    child.stdout.on('data', (chunk) => chunks.push(chunk));
    child.on('error', failed);
    child.on('close', (code) => {
      if (code !== 0) {
        failed(new Error(`${NativeBench} failed with exit code ${code}`));
        return;
      }
      const times = {};
      // A counter's spread over equal values is written as NaN, which JSON lacks.
      const report = Buffer.concat(chunks).toString().replace(/\bNaN\b/g, 'null');
      for (const run of JSON.parse(report).benchmarks) {
        if (run.run_type !== 'iteration') continue;
        const m = Number(/m:(\d+)/.exec(run.name)[1]);
        (times[m] ??= []).push(run.real_time);
      }
      const result = {};
      for (const [m, values] of Object.entries(times)) result[m] = { min: min(values), median: median(values) };
      done(result);
    });
  });
}

// Milliseconds from the start of loading the program's page to its banner
// taken in by the terminal, over several loads; the page served by `server`.
async function bannerTimes(site, server, program) {
  const times = [];
  for (let i = 0; i < Loads; ++i) {
    const { page } = await openProgram(site.browser, server, program);
    try {
      await page.waitForFunction(() => window.cirvelPage.session.firstOutputParsedMs !== null);
      times.push(await page.evaluate(() => window.cirvelPage.session.firstOutputParsedMs));
    } finally {
      await page.close();
    }
  }
  return times;
}

function sizes() {
  const size = (file) => {
    const bytes = readFileSync(join(Site, file));
    return { plain: bytes.length, gzipped: gzipSync(bytes, { level: 9 }).length };
  };
  const add = (a, b) => ({ plain: a.plain + b.plain, gzipped: a.gzipped + b.gzipped });
  const files = (folder) => readdirSync(join(Site, folder)).map((name) => join(folder, name))
    .filter((name) => statSync(join(Site, name)).isFile() && !name.includes('LICENSE'));
  const shared = ['terminal.html', 'cirvel.css', 'terminal_page.mjs', 'program_session.mjs', ...files('xterm')]
    .map(size).reduce(add);
  const programs = {};
  for (const program of ['Cirvel1', 'Cirvel2', 'Cirvel3', 'Cirvel4', 'Cirvel5']) {
    const wasm = size(`${program}.wasm`);
    programs[program] = { wasm, page: add(add(wasm, size(`${program}.js`)), shared) };
  }
  // The builds for workers, with their workers' script.
  for (const program of ['Cirvel3_threads', 'Cirvel4_threads', 'Cirvel5_threads']) {
    const wasm = size(`${program}.wasm`);
    programs[program] = { wasm, page: add(add(add(wasm, size(`${program}.js`)), size(`${program}.worker.js`)), shared) };
  }
  return programs;
}

const kib = (bytes) => `${(bytes / 1024).toFixed(1)} KiB`;
const ms = (value) => `${value.toFixed(2)} ms`;

const site = await openBrowser(Site);
const isolatedServer = await serveFolder(Site, 0, IsolationHeaders);
let missed = false;
try {
  console.log(`Cirvel4 frame, n = 15000, f stepped by Right, ${Frames} frames in the page (window ${Window.width} x ${Window.height})`);
  for (const ratio of [1, 2]) {
    const page = {}, onWorkers = {};
    for (const m of [2, 7500]) {
      page[m] = await pageFrames(site, site.server, m, ratio);
      onWorkers[m] = await pageFrames(site, isolatedServer, m, ratio);
    }
    const { width, height } = page[2];
    const scale = Math.max(1, Math.floor(ratio));
    const native = await nativeFrames(width, height, scale);
    const oneCore = await nativeFrames(width, height, scale, true);
    console.log(`  ratio ${ratio}: canvas ${width} x ${height}, font ${scale}x`);
    for (const m of [2, 7500]) {
      const { onCanvas, painted } = onWorkers[m];
      const lo = min(onCanvas) / native[m].min;
      const mid = median(onCanvas) / native[m].median;
      const nativeOk = Math.max(lo, mid) <= NativeGoal;
      const paintedOk = ratio !== 1 || median(painted) <= PaintedGoalMs;
      missed ||= !nativeOk || !paintedOk;
      console.log(`    m = ${m}: key to canvas min ${ms(min(onCanvas))}, median ${ms(median(onCanvas))}; ` +
        `native memory device min ${ms(native[m].min)}, median ${ms(native[m].median)}; ` +
        `page / native: min ${lo.toFixed(2)}x, median ${mid.toFixed(2)}x (goal <= ${NativeGoal}x) ${nativeOk ? 'ok' : 'MISSED'}`);
      console.log(`      key to the frame painted after it: min ${ms(min(painted))}, median ${ms(median(painted))}` +
        (ratio === 1 ? ` (goal <= ${PaintedGoalMs} ms) ${paintedOk ? 'ok' : 'MISSED'}` : ''));
      const one = page[m].onCanvas;
      console.log(`      without the isolation headers, on one thread: key to canvas min ${ms(min(one))}, median ${ms(median(one))}; ` +
        `page / native: min ${(min(one) / native[m].min).toFixed(2)}x, median ${(median(one) / native[m].median).toFixed(2)}x`);
      console.log(`      native on one core: min ${ms(oneCore[m].min)}, median ${ms(oneCore[m].median)}; ` +
        `one-thread page / native on one core: min ${(min(one) / oneCore[m].min).toFixed(2)}x, ` +
        `median ${(median(one) / oneCore[m].median).toFixed(2)}x`);
    }
  }

  console.log(`From loading a program's page to its banner, ${Loads} loads each (goal: within 1000 ms)`);
  // On a cross-origin isolated page Cirvel3, Cirvel4 and Cirvel5 load
  // their builds for workers, with the workers.
  const loads = ['Cirvel1', 'Cirvel2', 'Cirvel3', 'Cirvel4', 'Cirvel5'].map((program) => [program, site.server, ''])
    .concat(['Cirvel3', 'Cirvel4', 'Cirvel5'].map((program) => [program, isolatedServer, ' on workers (cross-origin isolated)']));
  for (const [program, server, where] of loads) {
    const times = await bannerTimes(site, server, program);
    const ok = Math.max(...times) <= 1000;
    missed ||= !ok;
    console.log(`  ${program}${where}: min ${ms(min(times))}, median ${ms(median(times))}, max ${ms(Math.max(...times))} ${ok ? 'ok' : 'MISSED'}`);
  }

  console.log('Sizes: plain / gzipped');
  for (const [program, { wasm, page: whole }] of Object.entries(sizes())) {
    console.log(`  ${program}: wasm ${kib(wasm.plain)} / ${kib(wasm.gzipped)}; its page in all ${kib(whole.plain)} / ${kib(whole.gzipped)}`);
  }
} finally {
  await isolatedServer.close();
  await site.close();
}
process.exitCode = missed ? 1 : 0;
