// Cirvel3's whole n = 8000 (the start 8000, 2, 1), from the Enter after f
// to "n = 8001," on the terminal, in headless Chromium and natively, the
// runs of every kind interleaved and each kind's median of Runs taken:
//
//  - the page's one thread (a host without the isolation headers) against
//    the native program on one core; goal: at most 1.5 times as long;
//  - the cross-origin isolated page on k threads (the page's own and k - 1
//    workers; navigator.hardwareConcurrency made k) for k = 1, 2, 4, 6:
//    goal: k threads at least 0.6 k times as fast as one; beside it the
//    native program on k cores (taskset).
//
//   node web/bench/search_bench.mjs      (./cirvel bench web builds what it needs)
import { execFile } from 'node:child_process';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

import { IsolationHeaders, serveFolder } from '../static_server.mjs';
import { NativeBin, Site } from '../tests/native_programs.mjs';
import { openBrowser, openProgram, typeWhenWaiting, untilWaiting } from '../tests/page_driver.mjs';

const N = 8000;
const Runs = 3;
const Threads = [1, 2, 4, 6];
const NativeSweep = join(dirname(fileURLToPath(import.meta.url)), 'native_sweep.py');

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = sorted.length >> 1;
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
};

// Milliseconds in the page that `server` serves, with the browser saying
// it has `threads` processors (null: as it is).
async function pageSweep(browser, server, threads, isolated) {
  const page = await browser.newPage();
  try {
    if (threads !== null) {
      await page.evaluateOnNewDocument((count) => {
        Object.defineProperty(Navigator.prototype, 'hardwareConcurrency', { get: () => count });
      }, threads);
    }
    await page.setViewport({ width: 1024, height: 768 });
    await page.goto(`${server.url}terminal.html?program=Cirvel3`);
    await page.waitForFunction(() => window.cirvelPage?.session);
    if ((await page.evaluate(() => window.crossOriginIsolated)) !== isolated) {
      throw new Error(`the page is ${isolated ? 'not ' : ''}cross-origin isolated`);
    }
    for (const piece of [' ', `${N}\r`, '2\r']) await typeWhenWaiting(page, piece);
    await untilWaiting(page);
    const ms = await page.evaluate((wanted) => new Promise((done) => {
      const session = window.cirvelPage.session;
      const write = session.write.bind(session);
      const decoder = new TextDecoder('latin1');
      let tail = '';
      let startMs = 0;
      session.write = (bytes) => {
        write(bytes);
        // The text may be cut between two writes.
        const text = tail + decoder.decode(bytes);
        tail = text.slice(-wanted.length);
        if (startMs !== null && text.includes(wanted)) {
          const start = startMs;
          startMs = null;
          session.terminal.write('', () => done(performance.now() - start));
        }
      };
      startMs = performance.now();
      session.terminal.input('1\r', true);
    }), `n = ${N + 1},`);
    await page.evaluate(() => window.cirvelPage.terminal.input('\x1b', true));
    await page.waitForFunction(() => window.cirvelPage.session.ended, { polling: 'raf' });
    return ms;
  } finally {
    await page.close();
  }
}

// Milliseconds of the native program on a pseudo-terminal on `cores` cores.
function nativeSweep(cores) {
  return new Promise((done, failed) => {
    execFile('python3', [NativeSweep, join(NativeBin, 'Cirvel3'), String(N), `0-${cores - 1}`],
      (error, stdout) => (error ? failed(error) : done(1000 * Number(stdout.trim()))));
  });
}

const site = await openBrowser(Site);
const isolatedServer = await serveFolder(Site, 0, IsolationHeaders);
const times = {};
const add = (kind, ms) => (times[kind] ??= []).push(ms);
let missed = false;
try {
  for (let run = 0; run < Runs; ++run) {
    add('native 1', await nativeSweep(1));
    add('page', await pageSweep(site.browser, site.server, null, false));
    for (const k of Threads) {
      add(`isolated ${k}`, await pageSweep(site.browser, isolatedServer, k, true));
      if (k > 1) add(`native ${k}`, await nativeSweep(k));
    }
  }
  const ms = (kind) => median(times[kind]);
  const all = (kind) => times[kind].map((value) => value.toFixed(0)).join(', ');
  console.log(`Cirvel3, n = ${N} whole, Enter to "n = ${N + 1}," (medians of ${Runs}, in ms)`);
  const single = ms('page') / ms('native 1');
  missed ||= single > 1.5;
  console.log(`  page, one thread: ${ms('page').toFixed(0)} (${all('page')}); native on one core: ` +
    `${ms('native 1').toFixed(0)} (${all('native 1')}); page / native ${single.toFixed(2)}x ` +
    `(goal <= 1.5x) ${single <= 1.5 ? 'ok' : 'MISSED'}`);
  for (const k of Threads) {
    const speedup = ms('isolated 1') / ms(`isolated ${k}`);
    const ok = k === 1 || speedup >= 0.6 * k;
    missed ||= !ok;
    const native = k > 1 ? ms(`native ${k}`) : ms('native 1');
    console.log(`  isolated page, ${k} thread${k > 1 ? 's' : ''}: ${ms(`isolated ${k}`).toFixed(0)} ` +
      `(${all(`isolated ${k}`)}); ${speedup.toFixed(2)}x one thread` +
      `${k > 1 ? ` (goal >= ${(0.6 * k).toFixed(1)}x) ${ok ? 'ok' : 'MISSED'}` : ''}; native on ${k} ` +
      `core${k > 1 ? 's' : ''}: ${native.toFixed(0)}, page / native ${(ms(`isolated ${k}`) / native).toFixed(2)}x`);
  }
} finally {
  await isolatedServer.close();
  await site.close();
}
process.exitCode = missed ? 1 : 0;
