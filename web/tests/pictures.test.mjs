// The explorers in the page draw through the terminal's sixel pictures:
// every picture the page receives, read back, is the memory device's
// framebuffer for the same screen and triple, after the set-up dialogue,
// after each key of the key loop, and after the window changed its size.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';

import {
  assertOwnFilesOnly, openBrowser, openProgram, pressWhenWaiting, recordWrites, takeWritten, terminalText, typeWhenWaiting, untilEnded,
  untilWaiting,
} from './page_driver.mjs';
import { memoryFrame, Site } from './native_programs.mjs';
import { decodeSixel, sixelImages } from './sixel_decoder.mjs';

let site;
before(async () => {
  site = await openBrowser(Site);
});
after(async () => {
  await site?.close();
});

// The last picture the page received since the last look.
async function lastPicture(page) {
  const images = sixelImages(await takeWritten(page));
  assert.ok(images.length > 0, 'the page received no picture');
  return decodeSixel(images[images.length - 1]);
}

async function assertPictureOf(page, program, [n, m, f]) {
  const shown = await lastPicture(page);
  const expected = await memoryFrame(program, shown.width, shown.height, n, m, f);
  assert.deepEqual([shown.width, shown.height], [expected.width, expected.height]);
  let differing = 0;
  let first = -1;
  for (let i = 0; i < expected.pixels.length; ++i) {
    if (shown.pixels[i] !== expected.pixels[i]) {
      if (first < 0) first = i;
      ++differing;
    }
  }
  assert.equal(differing, 0, `${differing} pixels differ from the memory device's for (${n}, ${m}, ${f}), ` +
    `the first at (${first % shown.width}, ${Math.floor(first / shown.width)})`);
  return shown;
}

// Up to the first picture: the pause after the device report, and n, m, f.
async function setUp(page, [n, m, f]) {
  await untilWaiting(page);
  const report = (await terminalText(page)).find((line) => line.startsWith('Device, Mode, MaxX, MaxY = '));
  const [device, mode, maxX, maxY] = report.split('= ')[1].split(' ').map(Number);
  assert.deepEqual([device, mode], [2, 0], 'the page is not drawn on the terminal\'s pixels');
  for (const piece of [' ', `${n}\r`, `${m}\r`, `${f}\r`]) await typeWhenWaiting(page, piece);
  await untilWaiting(page);
  return { width: maxX + 1, height: maxY + 1 };
}

// Each key from (100, 5, 10) and the triple it leads to.
const Keys = [
  ['+', [100, 5, 11]],
  ['-', [100, 5, 10]],
  ['ArrowUp', [100, 6, 10]],
  ['ArrowDown', [100, 5, 10]],
  ['ArrowRight', [100, 5, 11]],
  ['ArrowLeft', [100, 5, 10]],
  ['PageUp', [101, 5, 10]],
  ['PageDown', [100, 5, 10]],
];

for (const program of ['Cirvel4', 'Cirvel5']) {
  describe(program, () => {
    test('the pictures after the set-up and each key, Home, and Esc', async () => {
      const { page, requests, failures } = await openProgram(site.browser, site.server, program);
      try {
        await recordWrites(page);
        const device = await setUp(page, [100, 5, 10]);
        const first = await assertPictureOf(page, program, [100, 5, 10]);
        assert.deepEqual([first.width, first.height], [device.width, device.height]);
        for (const [key, triple] of Keys) {
          await pressWhenWaiting(page, key);
          await assertPictureOf(page, program, triple);
        }

        // Home leaves the picture for the set-up dialogue.
        await pressWhenWaiting(page, 'Home');
        assert.equal(await page.evaluate(() => window.cirvelPage.terminal.buffer.active.type), 'normal');
        const text = await terminalText(page);
        assert.equal(text[text.length - 1], 'Type any key to continue, or Esc to quit ...');
        await setUp(page, [10, 2, 1]);
        await assertPictureOf(page, program, [10, 2, 1]);

        // Esc ends the program; the page says so and starts it again.
        await pressWhenWaiting(page, 'Escape');
        await untilEnded(page);
        assert.equal(await page.evaluate(() => window.cirvelPage.session.exitCode), 0);
        assert.equal(await page.$eval('#end', (bar) => bar.hidden), false);
        assert.equal(await page.$eval('#end-text', (span) => span.textContent), `${program} has ended.`);
        assert.equal(await page.$eval('#again', (button) => button.textContent), `Start ${program} again`);
        await page.click('#again');
        await page.waitForFunction(() => !window.cirvelPage.session.ended);
        await recordWrites(page);
        assert.equal(await page.$eval('#end', (bar) => bar.hidden), true);
        await setUp(page, [7, 3, 2]);
        await assertPictureOf(page, program, [7, 3, 2]);

        assert.deepEqual(failures, []);
        assertOwnFilesOnly(requests, site.server);
      } finally {
        await page.close();
      }
    });
  });
}

describe('a picture for the window', () => {
  test('n = 15000 on a large window', async () => {
    const { page, failures } = await openProgram(site.browser, site.server, 'Cirvel4', { width: 1600, height: 1000 });
    try {
      await recordWrites(page);
      await setUp(page, [15000, 7500, 1]);
      await assertPictureOf(page, 'Cirvel4', [15000, 7500, 1]);
      assert.deepEqual(failures, []);
    } finally {
      await page.close();
    }
  });

  for (const [name, from, to] of [
    ['a smaller window', { width: 1024, height: 768 }, { width: 700, height: 500 }],
    ['a larger window', { width: 700, height: 500 }, { width: 1200, height: 900 }],
  ]) {
    test(`the picture drawn again for ${name}, as one started at that size`, async () => {
      const { page, failures } = await openProgram(site.browser, site.server, 'Cirvel5', from);
      try {
        await recordWrites(page);
        const before = await setUp(page, [60, 4, 2]);
        await assertPictureOf(page, 'Cirvel5', [60, 4, 2]);
        const waits = await page.evaluate(() => window.cirvelPage.session.keyWaits);
        await page.setViewport(to);
        await page.waitForFunction((earlier) => {
          const session = window.cirvelPage.session;
          return session.keyWaits > earlier && session.waitingForKeys;
        }, { polling: 'raf' }, waits);
        const after = await assertPictureOf(page, 'Cirvel5', [60, 4, 2]);
        assert.notDeepEqual([after.width, after.height], [before.width, before.height]);
        const screen = await page.evaluate(() => {
          const box = document.querySelector('.xterm-screen').getBoundingClientRect();
          const terminal = window.cirvelPage.terminal;
          return { width: box.width, height: box.height, rows: terminal.rows };
        });
        // The picture fills the terminal's screen, less its last two rows.
        const rowHeight = screen.height / screen.rows;
        assert.ok(after.width <= screen.width && after.width > 0.95 * screen.width,
          `the picture is ${after.width} pixels wide on a screen of ${screen.width}`);
        assert.ok(after.height <= screen.height - 2 * rowHeight + 1 && after.height > screen.height - 3 * rowHeight,
          `the picture is ${after.height} pixels high on a screen of ${screen.height}`);
        assert.deepEqual(failures, []);
      } finally {
        await page.close();
      }
    });
  }

  test('a key typed while the picture is drawn again for a new size acts', async () => {
    const { page, failures } = await openProgram(site.browser, site.server, 'Cirvel4', { width: 1024, height: 768 });
    try {
      await recordWrites(page);
      const before = await setUp(page, [60, 4, 2]);
      const columns = await page.evaluate(() => window.cirvelPage.terminal.cols);
      await page.setViewport({ width: 800, height: 600 });
      await page.waitForFunction((old) => window.cirvelPage.terminal.cols !== old, { polling: 'raf' }, columns);
      // The program asks the terminal for its cell's size meanwhile: the
      // key must stay a key among the answers.
      await page.keyboard.press('ArrowRight');
      await untilWaiting(page);
      const after = await assertPictureOf(page, 'Cirvel4', [60, 4, 3]);
      assert.notDeepEqual([after.width, after.height], [before.width, before.height]);
      assert.deepEqual(failures, []);
    } finally {
      await page.close();
    }
  });
});
