// The text programs in the page answer a script of keys with the text the
// same programs built for this machine write for it on a pipe: the same
// banner, prompts, reports, re-asked prompts after bad input, and Esc.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';

import {
  assertOwnFilesOnly, inEachBrowser, openProgram, terminalText, typeWhenWaiting, untilEnded,
} from './page_driver.mjs';
import { runPiped, runPipedUntil, shownLines, Site } from './native_programs.mjs';
import { IsolationHeaders, serveFolder } from '../static_server.mjs';

// Each piece is typed once the program waits for a key, as a user types.
const Esc = '\x1b';
const Backspace = '\x7f';
const Up = '\x1b[A';

const Reports = [
  {
    name: 'small, large and f beyond n',
    keys: [' ', '20\r', '10\r', '2\r', '1\r', ' ', '16000\r', '3\r', '5\r', ' ', '7\r', '1\r', '9\r', Esc],
  },
  {
    name: 'n = 16000 in detail',
    keys: [' ', '16000\r', '16000\r', '7500\r', '32767\r', Esc],
  },
  {
    // Each bad line is asked again; Backspace and Esc edit the line, an
    // arrow key is no character, Enter alone takes the default. A line
    // longer than the terminal is wide wraps, and Backspace goes back over
    // its row's start; no more than 126 characters are kept.
    name: 'bad input and editing',
    keys: [' ', 'abc\r', '-1\r', '16001\r', '2x\r', '12', Esc, '30\r', '1', Backspace, '40\r', Up, '\r',
      '0\r', '32768\r', '7'.repeat(130), Backspace.repeat(70), 'x\r', '9'.repeat(100), Esc, ' 5\r', 'q', '\r',
      '\r', '\r', Esc],
  },
];

async function typeAll(page, keys) {
  for (const piece of keys) await typeWhenWaiting(page, piece);
}

// Each browser the page is tested in.
inEachBrowser((kind) => kind, (site) => {
  for (const program of ['Cirvel1', 'Cirvel2']) {
    describe(program, () => {
      for (const report of Reports) {
        test(report.name, async () => {
          const native = await runPiped(program, report.keys.join(''));
          assert.equal(native.code, 0);
          const { page, requests, failures } = await openProgram(site.browser, site.server, program);
          try {
            await typeAll(page, report.keys);
            await untilEnded(page);
            assert.equal(await page.evaluate(() => window.cirvelPage.session.exitCode), 0);
            assert.deepEqual(await terminalText(page), shownLines(native.output));
            assert.deepEqual(failures, []);
            assertOwnFilesOnly(requests, site.server);
          } finally {
            await page.close();
          }
        });
      }
    });
  }

  // Cirvel3 on a host without the isolation headers runs on the page's one
  // thread; on a cross-origin isolated one its build for workers searches on
  // four threads, whatever the machine has. The records and their order are
  // the native program's either way, and Esc ends the sweep.
  for (const isolated of [false, true]) {
    describe(`Cirvel3${isolated ? ', cross-origin isolated, on four threads' : ''}`, () => {
      let server;
      before(async () => {
        server = isolated ? await serveFolder(Site, 0, IsolationHeaders) : site.server;
      });
      after(async () => {
        if (isolated) await server?.close();
      });

      const isRecord = (line) => /^n = \d+, {2}m = \d+, {2}f = \d+:/.test(line);
      // The first records, and all that the program wrote before them.
      const firstRecords = (lines, count) => {
        let records = 0;
        const end = lines.findIndex((line) => isRecord(line) && ++records === count);
        return end < 0 ? null : lines.slice(0, end + 1);
      };

      for (const [name, keys, count] of [
        ['from n = 100', [' ', '100\r', '2\r', '1\r'], 16],
        ['from a start where m passes n + 2', [' ', '10\r', '11\r', '3\r'], 12],
      ]) {
        test(`the first records ${name} and Esc`, async () => {
          const native = await runPipedUntil('Cirvel3', keys.join(''), (lines) => firstRecords(lines, count) !== null);
          const { page, requests, failures } = await openProgram(site.browser, server, 'Cirvel3',
            isolated ? { processors: 4 } : {});
          try {
            assert.equal(await page.evaluate(() => window.crossOriginIsolated), isolated);
            await typeAll(page, keys);
            await page.waitForFunction((wanted) => {
              const buffer = window.cirvelPage.terminal.buffer.active;
              let records = 0;
              for (let y = 0; y < buffer.length; ++y) {
                if (/^n = \d+, {2}m = \d+, {2}f = \d+:/.test(buffer.getLine(y).translateToString(true))) ++records;
              }
              return records >= wanted;
            }, { polling: 100 }, count);
            const shown = firstRecords(await terminalText(page), count);
            // Esc during the sweep ends the program.
            await page.evaluate(() => window.cirvelPage.terminal.input('\x1b', true));
            await untilEnded(page);
            assert.equal(await page.evaluate(() => window.cirvelPage.session.exitCode), 0);
            assert.deepEqual(shown, firstRecords(native, count));
            assert.deepEqual(failures, []);
            assertOwnFilesOnly(requests, server);
            const loaded = requests.asked.map((url) => new URL(url).pathname);
            assert.equal(loaded.includes('/Cirvel3_threads.wasm'), isolated);
            assert.equal(loaded.includes('/Cirvel3_threads.worker.js'), isolated);
            assert.equal(loaded.includes('/Cirvel3.wasm'), !isolated);
          } finally {
            await page.close();
          }
        });
      }
    });
  }
});
