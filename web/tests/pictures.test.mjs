// The explorers in the page draw on the page's canvas at the screen's
// physical pixels: a screenshot of the page, read back in the picture's
// area, is the memory device's framebuffer for the same screen, font and
// triple, after the set-up dialogue, after each key of the key loop, after
// the window changed its size and after the devicePixelRatio changed; a
// link with a triple shows that triple's picture. In Chromium and Firefox.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import {
  assertOwnFilesOnly, inEachBrowser, openProgram, pressWhenWaiting, terminalText, typeWhenWaiting, untilEnded,
  untilWaiting,
} from './page_driver.mjs';
import { Site } from './native_programs.mjs';
import { IsolationHeaders, serveFolder } from '../static_server.mjs';
import { assertPictureOf, deviceReport } from './page_pictures.mjs';

// Up to the first picture: the pause after the device report, and n, m, f.
// The report names the page's pixels: device 2, mode 0, of the size the
// page measures in physical pixels.
async function setUp(page, [n, m, f]) {
  await untilWaiting(page);
  const report = await deviceReport(page);
  assert.deepEqual([report.device, report.mode], [2, 0], 'the page is not drawn on its own pixels');
  const measured = await page.evaluate(() => window.cirvelPage.picture.measure());
  assert.deepEqual([report.width, report.height], [measured.width, measured.height]);
  for (const piece of [' ', `${n}\r`, `${m}\r`, `${f}\r`]) await typeWhenWaiting(page, piece);
  await untilWaiting(page);
  return report;
}

// Until the program has drawn again for a new screen and waits for a key.
async function untilRedrawn(page, waits) {
  await page.waitForFunction((earlier) => {
    const session = window.cirvelPage.session;
    return session.keyWaits > earlier && session.waitingForKeys;
  }, { polling: 'raf' }, waits);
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

inEachBrowser((kind) => `in ${kind}`, (site, kind) => {
  for (const program of ['Cirvel4', 'Cirvel5']) {
    test(`${program}: the pictures after the set-up and each key, Home, and Esc`, async () => {
      const { page, requests, failures } = await openProgram(site.browser, site.server, program);
      try {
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
        assert.equal(await page.evaluate(() => window.cirvelPage.picture.shown), false);
        const text = await terminalText(page);
        assert.equal(text[text.length - 1], 'Type any key to continue, or Esc to quit ...');
        await setUp(page, [10, 2, 1]);
        await assertPictureOf(page, program, [10, 2, 1]);

        // Esc ends the program; the page says so and starts it again.
        await pressWhenWaiting(page, 'Escape');
        await untilEnded(page);
        assert.equal(await page.evaluate(() => window.cirvelPage.session.exitCode), 0);
        assert.equal(await page.evaluate(() => window.cirvelPage.picture.shown), false);
        assert.equal(await page.$eval('#end', (bar) => bar.hidden), false);
        assert.equal(await page.$eval('#end-text', (span) => span.textContent), `${program} has ended.`);
        assert.equal(await page.$eval('#again', (button) => button.textContent), `Start ${program} again`);
        await page.click('#again');
        await page.waitForFunction(() => !window.cirvelPage.session.ended);
        assert.equal(await page.$eval('#end', (bar) => bar.hidden), true);
        await setUp(page, [7, 3, 2]);
        await assertPictureOf(page, program, [7, 3, 2]);

        assert.deepEqual(failures, []);
        assertOwnFilesOnly(requests, site.server);
      } finally {
        await page.close();
      }
    });
  }

  for (const ratio of [1, 1.5, 2]) {
    test(`at a devicePixelRatio of ${ratio}: the physical pixels, and the picture of a fresh start after the ratio changed`, async () => {
      const { page, failures } = await openProgram(site.browser, site.server, 'Cirvel4', { width: 900, height: 700, ratio });
      try {
        const device = await setUp(page, [100, 5, 10]);
        const css = await page.evaluate(() => {
          const box = document.querySelector('.xterm-screen').getBoundingClientRect();
          return { width: box.width, height: box.height };
        });
        assert.deepEqual([device.width, device.height], [Math.round(css.width * ratio), Math.round(css.height * ratio)]);
        await assertPictureOf(page, 'Cirvel4', [100, 5, 10]);
        await pressWhenWaiting(page, '+');
        await assertPictureOf(page, 'Cirvel4', [100, 5, 11]);

        // Chromium's emulated ratio tells the page nothing, where a zoom
        // resizes the window: there the window grows by a pixel with it.
        const next = ratio === 2 ? 1 : 2;
        const nextWindow = { width: kind === 'chromium' ? 901 : 900, height: 700, ratio: next };
        const waits = await page.evaluate(() => window.cirvelPage.session.keyWaits);
        await page.setViewport({ width: nextWindow.width, height: 700, deviceScaleFactor: next });
        await untilRedrawn(page, waits);
        const changed = await assertPictureOf(page, 'Cirvel4', [100, 5, 11]);
        assert.equal(changed.ratio, next);

        // A fresh start at the new ratio measures the same screen.
        const fresh = await openProgram(site.browser, site.server, 'Cirvel4', nextWindow);
        try {
          const freshDevice = await setUp(fresh.page, [100, 5, 11]);
          assert.deepEqual([changed.width, changed.height], [freshDevice.width, freshDevice.height]);
          await assertPictureOf(fresh.page, 'Cirvel4', [100, 5, 11]);
        } finally {
          await fresh.page.close();
        }
        assert.deepEqual(failures, []);
      } finally {
        await page.close();
      }
    });
  }

  // A cross-origin isolated page loads the explorers' builds for workers,
  // which draw a large frame in strips on several threads; keys step f.
  for (const program of ['Cirvel4', 'Cirvel5']) {
    test(`${program} on workers: n = 15000 on a large window at ratios 1 and 2, and the frames after keys`, async () => {
      const server = await serveFolder(Site, 0, IsolationHeaders);
      try {
        for (const ratio of [1, 2]) {
          const { page, requests, failures } = await openProgram(site.browser, server, program, { width: 1600, height: 1000, ratio, processors: 4 });
          try {
            assert.equal(await page.evaluate(() => window.crossOriginIsolated), true);
            await setUp(page, [15000, 7500, 1]);
            await assertPictureOf(page, program, [15000, 7500, 1]);
            await pressWhenWaiting(page, 'ArrowRight');
            await assertPictureOf(page, program, [15000, 7500, 2]);
            await pressWhenWaiting(page, 'ArrowDown');
            await assertPictureOf(page, program, [15000, 7499, 2]);
            assert.ok(requests.asked.some((address) => address.endsWith(`/${program}_threads.wasm`)),
              `the page did not load ${program}'s build for workers`);
            assert.deepEqual(failures, []);
          } finally {
            await page.close();
          }
        }
      } finally {
        await server.close();
      }
    });
  }

  test('n = 15000 on a large window', async () => {
    const { page, failures } = await openProgram(site.browser, site.server, 'Cirvel4', { width: 1600, height: 1000 });
    try {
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
        const first = await setUp(page, [60, 4, 2]);
        await assertPictureOf(page, 'Cirvel5', [60, 4, 2]);
        const waits = await page.evaluate(() => window.cirvelPage.session.keyWaits);
        await page.setViewport(to);
        await untilRedrawn(page, waits);
        const redrawn = await assertPictureOf(page, 'Cirvel5', [60, 4, 2]);
        assert.notDeepEqual([redrawn.width, redrawn.height], [first.width, first.height]);
        // The picture covers the terminal's cells, all of them.
        const screen = await page.evaluate(() => {
          const box = document.querySelector('.xterm-screen').getBoundingClientRect();
          return { width: box.width, height: box.height };
        });
        assert.deepEqual([redrawn.width, redrawn.height], [Math.round(screen.width), Math.round(screen.height)]);
        assert.deepEqual(failures, []);
      } finally {
        await page.close();
      }
    });
  }

  test('a link with n, m and f shows the picture of that triple, and the page links to the picture shown', async () => {
    const { page, failures } = await openProgram(site.browser, site.server, 'Cirvel5', { query: '&n=60&m=4&f=2' });
    try {
      await untilWaiting(page);
      await assertPictureOf(page, 'Cirvel5', [60, 4, 2]);
      const link = () => page.$eval('#picture-link', (anchor) => ({ href: anchor.href, hidden: anchor.hidden, text: anchor.textContent }));
      assert.deepEqual(await link(), {
        href: `${site.server.url}terminal.html?program=Cirvel5&n=60&m=4&f=2`, hidden: false, text: 'Link to this picture',
      });
      await pressWhenWaiting(page, 'ArrowRight');
      const stepped = await link();
      assert.equal(stepped.href, `${site.server.url}terminal.html?program=Cirvel5&n=60&m=4&f=3`);
      await pressWhenWaiting(page, 'Home');
      assert.equal((await link()).hidden, true, 'the link stays without a picture');

      await page.goto(stepped.href);
      await page.waitForFunction(() => window.cirvelPage?.session);
      await untilWaiting(page);
      await assertPictureOf(page, 'Cirvel5', [60, 4, 3]);
      assert.deepEqual(failures, []);
    } finally {
      await page.close();
    }
  });

  for (const [query, problem] of [
    ['&n=0&m=4&f=2', 'the link\'s n = "0" is not a whole number from 1 to 15000'],
    ['&n=10&m=2&f=11', 'the link\'s f = "11" is not a whole number from 1 to 10'],
    ['&n=10&m=x&f=1', 'the link\'s m = "x" is not a whole number from 1 to 32767'],
    ['&n=10&f=1', 'the link gives no m'],
  ]) {
    test(`a link with ${query.slice(1)} types nothing and says why`, async () => {
      const { page, failures } = await openProgram(site.browser, site.server, 'Cirvel4', { query });
      try {
        await untilWaiting(page);
        assert.equal(await page.$eval('#link-notice', (notice) => notice.hidden ? '' : notice.textContent),
          `${problem}: its answers were not typed.`);
        const text = await terminalText(page);
        assert.equal(text[text.length - 1], 'Type any key to continue, or Esc to quit ...');
        assert.deepEqual(failures, []);
      } finally {
        await page.close();
      }
    });
  }

  test('a key typed while the picture is drawn again for a new size acts', async () => {
    const { page, failures } = await openProgram(site.browser, site.server, 'Cirvel4', { width: 1024, height: 768 });
    try {
      const first = await setUp(page, [60, 4, 2]);
      const columns = await page.evaluate(() => window.cirvelPage.terminal.cols);
      await page.setViewport({ width: 800, height: 600 });
      await page.waitForFunction((old) => window.cirvelPage.terminal.cols !== old, { polling: 'raf' }, columns);
      await page.keyboard.press('ArrowRight');
      await page.waitForFunction(() => window.cirvelPage.picture.triple.f === 3, { polling: 'raf' });
      await untilWaiting(page);
      const redrawn = await assertPictureOf(page, 'Cirvel4', [60, 4, 3]);
      assert.notDeepEqual([redrawn.width, redrawn.height], [first.width, first.height]);
      assert.deepEqual(failures, []);
    } finally {
      await page.close();
    }
  });
});
