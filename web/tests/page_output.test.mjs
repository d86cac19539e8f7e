// Every character a program writes reaches the page's terminal, however the
// output is cut into writes and whatever the page does to the terminal
// while xterm.js is still parsing it.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { inEachBrowser, openProgram, terminalText, untilEnded, untilWaiting } from './page_driver.mjs';

// Writes that each end with a row full, so that the cursor waits in the
// row's last column for the next character: the output's bytes as the
// program hands them over, more than the terminal parses in one frame.
const Writes = 300;
const RowsAWrite = 20;

// What the page does between the two halves of the output; then the
// program ends.
const Cases = [
  { name: 'the program ends with its output not yet shown', showKeys: false },
  { name: 'the key bar takes rows from the terminal during the output', showKeys: true },
];

inEachBrowser((kind) => kind, (site) => {
  for (const { name, showKeys } of Cases) {
    test(name, async () => {
      const { page, failures } = await openProgram(site.browser, site.server, 'Cirvel1');
      try {
        await untilWaiting(page);
        const columns = await page.evaluate(({ writes, rowsAWrite, showKeys }) => {
          const { session, terminal, keyBar } = window.cirvelPage;
          const encoder = new TextEncoder();
          const write = (i) => session.write(encoder.encode(String.fromCharCode(97 + (i % 26)).repeat(terminal.cols * rowsAWrite)));
          session.write(encoder.encode('\x1b[H\x1b[2J'));
          for (let i = 0; i < writes / 2; ++i) write(i);
          if (showKeys) keyBar.setShown(true);
          for (let i = writes / 2; i < writes; ++i) write(i);
          session.end(0);
          return terminal.cols;
        }, { writes: Writes, rowsAWrite: RowsAWrite, showKeys });
        await untilEnded(page);
        // The end bar came once the terminal had parsed all the output.
        assert.equal(await page.evaluate(() => window.cirvelPage.session.unparsed), 0);
        assert.equal(await page.$eval('#end', (bar) => bar.hidden), false);
        const text = (await terminalText(page)).join('');
        let expected = '';
        for (let i = 0; i < Writes; ++i) expected += String.fromCharCode(97 + (i % 26)).repeat(columns * RowsAWrite);
        assert.equal(text.length, expected.length);
        assert.equal(text, expected);
        assert.deepEqual(failures, []);
      } finally {
        await page.close();
      }
    });
  }
});
