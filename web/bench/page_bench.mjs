// The page's speed, measured in headless Chromium within one run:
//
//  - a Cirvel4 frame for n = 15000 at m = 2 and m = 7500 in the page (from
//    the program's waking up with the key to its next wait for a key, the
//    picture handed to the terminal), against the same frame of the native
//    program for a terminal of the page's size (bench_explorers'
//    BM_ExplorerFrame/Solution/Sixel); goal: at most 3 times as long. Beside
//    it, the time from the key's arrival until the terminal has taken in the
//    picture, which adds the terminal's own work on the sixel image;
//  - the time from loading a program's page to its banner on the screen;
//    goal: within a second;
//  - the sizes of the programs' WebAssembly and of a program's page, plain
//    and gzipped.
//
//   node web/bench/page_bench.mjs      (./cirvel bench web builds what it needs)
import { spawn } from 'node:child_process';
import { readFileSync, readdirSync, statSync } from 'node:fs';
import { join } from 'node:path';
import { gzipSync } from 'node:zlib';

import { NativeBin, Site } from '../tests/native_programs.mjs';
import { openBrowser, openProgram, terminalText, typeWhenWaiting, untilWaiting } from '../tests/page_driver.mjs';

const NativeBench = process.env.CIRVEL_NATIVE_BENCH || join(NativeBin, '../bench/bench_explorers');
const Frames = 30;
const Loads = 10;
const Viewport = { width: 1600, height: 1000 };
const Right = '\x1b[C';

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = sorted.length >> 1;
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
};
const min = (values) => Math.min(...values);

// The page's frames for (15000, m, 1) and then f + 1 for every Right, and
// the page's terminal: rows, columns and the device's size.
async function pageFrames(site, m) {
  const { page } = await openProgram(site.browser, site.server, 'Cirvel4', Viewport);
  try {
    await untilWaiting(page);
    const report = (await terminalText(page)).find((line) => line.startsWith('Device, Mode, MaxX, MaxY = '));
    const [, , maxX, maxY] = report.split('= ')[1].split(' ').map(Number);
    for (const piece of [' ', '15000\r', `${m}\r`, '1\r']) await typeWhenWaiting(page, piece);
    await untilWaiting(page);
    await page.evaluate(() => {
      const session = window.cirvelPage.session;
      const bench = { frames: [], shown: [], bytes: 0, typedAt: null, wokeAt: null };
      window.cirvelBench = bench;
      const input = session.input.bind(session);
      session.input = (bytes) => {
        bench.typedAt = performance.now();
        input(bytes);
      };
      const write = session.write.bind(session);
      session.write = (bytes) => {
        bench.bytes += bytes.length;
        write(bytes);
      };
      const waitForInput = session.waitForInput.bind(session);
      session.waitForInput = (timeoutMs, forKeys, wake) => {
        if (forKeys && bench.wokeAt !== null) {
          const typedAt = bench.typedAt;
          bench.frames.push(performance.now() - bench.wokeAt);
          // The session hands its output to the terminal in microtasks: this
          // one comes after the picture's.
          queueMicrotask(() => session.terminal.write('', () => bench.shown.push(performance.now() - typedAt)));
          bench.wokeAt = null;
        }
        waitForInput(timeoutMs, forKeys, () => {
          if (forKeys && bench.typedAt !== null) bench.wokeAt = performance.now();
          wake();
        });
      };
    });
    // The wait the program is in began before the timing did: its frame
    // goes untimed.
    await typeWhenWaiting(page, Right);
    for (let i = 0; i < Frames; ++i) {
      await typeWhenWaiting(page, Right);
      // The next key once the terminal has shown this picture.
      await page.waitForFunction((done) => window.cirvelBench.shown.length > done, { polling: 'raf' }, i);
    }
    await untilWaiting(page);
    const result = await page.evaluate(() => ({
      frames: window.cirvelBench.frames,
      shown: window.cirvelBench.shown,
      bytes: window.cirvelBench.bytes,
      rows: window.cirvelPage.terminal.rows,
      columns: window.cirvelPage.terminal.cols,
    }));
    if (result.frames.length !== Frames) throw new Error(`${result.frames.length} frames of ${Frames} were timed`);
    return { ...result, width: maxX + 1, height: maxY + 1 };
  } finally {
    await page.close();
  }
}

// The native frame's time in milliseconds for a terminal of that size:
// { m: { min, median } }.
function nativeFrames(terminal) {
  return new Promise((done, failed) => {
    const child = spawn(NativeBench, [
      '--benchmark_filter=^BM_ExplorerFrame/Solution/Sixel/m:(2|7500)$',
      '--benchmark_repetitions=5', '--benchmark_format=json',
    ], { stdio: ['ignore', 'pipe', 'inherit'], env: { ...process.env, CIRVEL_BENCH_TERMINAL: terminal } });
    const chunks = [];
    child.stdout.on('data', (chunk) => chunks.push(chunk));
    child.on('error', failed);
    child.on('close', (code) => {
      if (code !== 0) {
        failed(new Error(`${NativeBench} failed with exit code ${code}`));
        return;
      }
      const times = {};
      for (const run of JSON.parse(Buffer.concat(chunks).toString()).benchmarks) {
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
// taken in by the terminal, over several loads.
async function bannerTimes(site, program) {
  const times = [];
  for (let i = 0; i < Loads; ++i) {
    const { page } = await openProgram(site.browser, site.server, program);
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
  return programs;
}

const kib = (bytes) => `${(bytes / 1024).toFixed(1)} KiB`;
const ms = (value) => `${value.toFixed(2)} ms`;

const site = await openBrowser(Site);
let missed = false;
try {
  console.log(`Cirvel4 frame, n = 15000, f stepped by Right, ${Frames} frames in the page (window ${Viewport.width} x ${Viewport.height})`);
  const page = {};
  for (const m of [2, 7500]) page[m] = await pageFrames(site, m);
  const { rows, columns, width, height } = page[2];
  const cellWidth = width / columns;
  const cellHeight = height / (rows - 2);
  const native = await nativeFrames(`${rows} ${columns} ${cellWidth} ${cellHeight}`);
  console.log(`  device ${width} x ${height} on ${columns} x ${rows} cells of ${cellWidth} x ${cellHeight}`);
  for (const m of [2, 7500]) {
    const frames = page[m].frames;
    const lo = min(frames) / native[m].min;
    const mid = median(frames) / native[m].median;
    const ok = Math.max(lo, mid) <= 3;
    missed ||= !ok;
    console.log(`  m = ${m}: page min ${ms(min(frames))}, median ${ms(median(frames))}; native min ${ms(native[m].min)}, ` +
      `median ${ms(native[m].median)}; page / native: min ${lo.toFixed(2)}x, median ${mid.toFixed(2)}x ` +
      `(goal <= 3x) ${ok ? 'ok' : 'MISSED'}; ${kib(page[m].bytes / Frames)} a frame`);
    console.log(`    key to picture taken in by the terminal: min ${ms(min(page[m].shown))}, median ${ms(median(page[m].shown))}`);
  }

  console.log(`From loading a program's page to its banner, ${Loads} loads each (goal: within 1000 ms)`);
  for (const program of ['Cirvel1', 'Cirvel2', 'Cirvel3', 'Cirvel4', 'Cirvel5']) {
    const times = await bannerTimes(site, program);
    const ok = Math.max(...times) <= 1000;
    missed ||= !ok;
    console.log(`  ${program}: min ${ms(min(times))}, median ${ms(median(times))}, max ${ms(Math.max(...times))} ${ok ? 'ok' : 'MISSED'}`);
  }

  console.log('Sizes: plain / gzipped');
  for (const [program, { wasm, page: whole }] of Object.entries(sizes())) {
    console.log(`  ${program}: wasm ${kib(wasm.plain)} / ${kib(wasm.gzipped)}; its page in all ${kib(whole.plain)} / ${kib(whole.gzipped)}`);
  }
} finally {
  await site.close();
}
process.exitCode = missed ? 1 : 0;
