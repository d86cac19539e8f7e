// The page on a phone held upright (390 x 844 CSS pixels, a touch screen,
// a devicePixelRatio of 3): 80 columns, so that no text of the programs
// wraps, and a key bar whose every button types its key, a held one
// repeating as a keyboard does; in Chromium and in Firefox, whose driver
// has no touch screen to emulate and opens the bar by its toggle.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import {
  inEachBrowser, openProgram, terminalText, typeWhenWaiting, untilEnded, untilWaiting,
} from './page_driver.mjs';
import { runPipedUntil } from './native_programs.mjs';
import { assertPictureOf } from './page_pictures.mjs';

const Phone = { width: 390, height: 844, ratio: 3, touch: true };

// The button of the key bar whose accessible name is `name`.
async function keyButton(page, name) {
  const button = await page.$(`::-p-aria([name="${name}"][role="button"])`);
  assert.ok(button, `the page has no button named "${name}"`);
  return button;
}

// The key bar shown: by itself on a touch screen, else by its toggle.
async function showKeyBar(page, kind) {
  const hidden = await page.$eval('#keys', (bar) => bar.hidden);
  if (kind === 'chromium') assert.equal(hidden, false, 'a touch screen shows no key bar');
  if (hidden) await (await keyButton(page, 'Keys')).click();
  assert.equal(await page.$eval('#keys', (bar) => bar.hidden), false);
}

// Taps the button, once the program waits for a key, and waits until it
// waits for the next or ended.
async function tapWhenWaiting(page, kind, name) {
  await untilWaiting(page);
  const waits = await page.evaluate(() => window.cirvelPage.session.keyWaits);
  const button = await keyButton(page, name);
  if (kind === 'chromium') await button.tap();
  else await button.click();
  await page.waitForFunction((before) => {
    const session = window.cirvelPage.session;
    return session.ended || (session.keyWaits > before && session.waitingForKeys && session.inputLength() < 0);
  }, { polling: 'raf' }, waits);
}

// No row of the terminal continues the row above it.
async function wrappedRows(page) {
  return page.evaluate(() => {
    const buffer = window.cirvelPage.terminal.buffer.active;
    const wrapped = [];
    for (let y = 0; y < buffer.length; ++y) if (buffer.getLine(y).isWrapped) wrapped.push(y);
    return wrapped;
  });
}

// Each button from (10, 2, 1) and the triple it leads to.
const Buttons = [
  ['Up', [10, 3, 1]],
  ['Down', [10, 2, 1]],
  ['Right', [10, 2, 2]],
  ['Left', [10, 2, 1]],
  ['PgUp', [11, 2, 1]],
  ['PgDn', [10, 2, 1]],
  ['+', [10, 2, 2]],
  ['-', [10, 2, 1]],
];

inEachBrowser((kind) => `in ${kind}`, (site, kind) => {
  test('Cirvel4 on a phone: 80 columns, the banner on one row, and every key of the bar', async () => {
    const { page, failures } = await openProgram(site.browser, site.server, 'Cirvel4', Phone);
    try {
      await untilWaiting(page);
      assert.ok(await page.evaluate(() => window.cirvelPage.terminal.cols) >= 80);
      const text = await terminalText(page);
      assert.ok(text.some((line) => line.trim() === 'Cirvel4 - Graphical Solution of the Josephus Problem'),
        'the banner\'s title is not on one row');
      assert.deepEqual(await wrappedRows(page), []);
      await showKeyBar(page, kind);
      // The bar lies below the terminal, never over it.
      const [terminalBottom, barTop] = await page.evaluate(() => [
        document.getElementById('terminal').getBoundingClientRect().bottom,
        document.getElementById('keys').getBoundingClientRect().top,
      ]);
      assert.ok(barTop >= terminalBottom, `the key bar at ${barTop} covers the terminal down to ${terminalBottom}`);

      for (const piece of [' ', '10\r', '2\r', '1\r']) await typeWhenWaiting(page, piece);
      await untilWaiting(page);
      await assertPictureOf(page, 'Cirvel4', [10, 2, 1]);
      for (const [name, triple] of Buttons) {
        await tapWhenWaiting(page, kind, name);
        await assertPictureOf(page, 'Cirvel4', triple);
      }
      await tapWhenWaiting(page, kind, 'Home');
      assert.equal(await page.evaluate(() => window.cirvelPage.picture.shown), false);
      const dialogue = await terminalText(page);
      assert.equal(dialogue[dialogue.length - 1], 'Type any key to continue, or Esc to quit ...');
      await tapWhenWaiting(page, kind, 'Esc');
      await untilEnded(page);
      assert.equal(await page.evaluate(() => window.cirvelPage.session.exitCode), 0);
      assert.equal(await page.$eval('#end-text', (span) => span.textContent), 'Cirvel4 has ended.');
      assert.deepEqual(failures, []);
    } finally {
      await page.close();
    }
  });

  test('a held button repeats after half a second, then about 30 times a second', async () => {
    const { page, failures } = await openProgram(site.browser, site.server, 'Cirvel4', Phone);
    try {
      await showKeyBar(page, kind);
      for (const piece of [' ', '10\r', '2\r', '1\r']) await typeWhenWaiting(page, piece);
      await untilWaiting(page);
      await page.evaluate(() => {
        const session = window.cirvelPage.session;
        const input = session.input.bind(session);
        window.cirvelTyped = [];
        session.input = (bytes) => {
          window.cirvelTyped.push(performance.now());
          input(bytes);
        };
      });
      const box = await (await keyButton(page, 'Up')).boundingBox();
      await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
      await page.mouse.down();
      await page.waitForFunction(() => window.cirvelTyped.length >= 5, { polling: 'raf' });
      await page.mouse.up();
      const typed = await page.evaluate(() => window.cirvelTyped);
      assert.ok(typed[1] - typed[0] >= 480, `the first repeat came ${typed[1] - typed[0]} ms after the press`);
      for (let i = 2; i < typed.length; ++i) {
        assert.ok(typed[i] - typed[i - 1] >= 25, `a repeat came ${typed[i] - typed[i - 1]} ms after the one before`);
      }
      // Released, it types no more: the program takes every key typed,
      // each a step of m, and then waits.
      await page.waitForFunction(() => {
        const session = window.cirvelPage.session;
        return window.cirvelPage.picture.triple.m === 2 + window.cirvelTyped.length && session.waitingForKeys &&
          session.inputLength() < 0;
      }, { polling: 'raf' });
      assert.equal(await page.evaluate(() => window.cirvelPage.keyBar.held), null, 'the released button still repeats');
      assert.deepEqual(failures, []);
    } finally {
      await page.close();
    }
  });

  test('Cirvel1 on a phone: 80 columns, and a bar of Esc and Enter', async () => {
    const { page, failures } = await openProgram(site.browser, site.server, 'Cirvel1', Phone);
    try {
      await untilWaiting(page);
      assert.ok(await page.evaluate(() => window.cirvelPage.terminal.cols) >= 80);
      await showKeyBar(page, kind);
      const names = await page.$$eval('#keys button', (buttons) => buttons.map((b) => b.getAttribute('aria-label') ?? b.textContent));
      assert.deepEqual(names, ['Esc', 'Enter']);
      // A tap on the terminal gives it the keyboard (a phone's soft
      // keyboard opens for it), and a tap on the bar leaves it there.
      const focused = () => page.evaluate(() => document.activeElement?.classList.contains('xterm-helper-textarea') ?? false);
      await page.evaluate(() => document.activeElement?.blur());
      assert.equal(await focused(), false);
      const middle = await page.$eval('#terminal', (host) => {
        const box = host.getBoundingClientRect();
        return { x: box.x + box.width / 2, y: box.y + box.height / 2 };
      });
      if (kind === 'chromium') await page.touchscreen.tap(middle.x, middle.y);
      else await page.mouse.click(middle.x, middle.y);
      await page.waitForFunction(() => document.activeElement?.classList.contains('xterm-helper-textarea'));
      await tapWhenWaiting(page, kind, 'Enter');
      assert.equal(await focused(), true, 'the key bar took the keyboard from the terminal');
      const shown = await terminalText(page);
      const native = await runPipedUntil('Cirvel1', '\r', (lines) => lines.length >= shown.length);
      assert.deepEqual(shown, native.slice(0, shown.length));
      assert.deepEqual(await wrappedRows(page), []);
      assert.deepEqual(failures, []);
    } finally {
      await page.close();
    }
  });
});
