// The start page lists the five programs, each opens in its terminal with
// its banner, Esc ends it and the page says so, and a program that is not
// there is named as missing.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import {
  assertOwnFilesOnly, openBrowser, StepTimeoutMs, terminalText, typeWhenWaiting, untilEnded, untilWaiting, watchRequests,
} from './page_driver.mjs';
import { runPiped, shownLines, Site } from './native_programs.mjs';

let site;
before(async () => {
  site = await openBrowser(Site);
});
after(async () => {
  await site?.close();
});

// The banner: the lines before the statement of the problem.
const banner = (lines) => lines.slice(0, lines.findIndex((line) => line.includes('The General Problem')));

test('each program of the start page opens with its banner and ends with Esc', async () => {
  const page = await site.browser.newPage();
  page.setDefaultTimeout(StepTimeoutMs);
  const requests = watchRequests(page);
  try {
    await page.goto(site.server.url);
    const links = await page.$$eval('.programs a', (anchors) => anchors.map((a) => a.textContent));
    assert.deepEqual(links, ['Cirvel1', 'Cirvel2', 'Cirvel3', 'Cirvel4', 'Cirvel5']);
    for (const name of links) {
      await page.goto(site.server.url);
      await Promise.all([page.waitForNavigation(), page.click(`.programs a[href$="${name}"]`)]);
      await page.waitForFunction(() => window.cirvelPage?.session);
      await untilWaiting(page);
      const native = await runPiped(name, '\x1b');
      assert.equal(native.code, 0);
      const shown = banner(await terminalText(page));
      assert.ok(shown.length > 3, `${name} shows no banner`);
      assert.deepEqual(shown, banner(shownLines(native.output)));
      assert.equal(await page.title(), `${name} — Cirvel`);

      await typeWhenWaiting(page, '\x1b');
      await untilEnded(page);
      assert.equal(await page.$eval('#end-text', (span) => span.textContent), `${name} has ended.`);
    }
    assertOwnFilesOnly(requests, site.server);
  } finally {
    await page.close();
  }
});

test('a program that is not there is named as missing', async () => {
  const page = await site.browser.newPage();
  try {
    await page.goto(`${site.server.url}terminal.html?program=Cirvel9`);
    assert.equal(await page.$eval('#end-text', (span) => span.textContent), 'There is no program "Cirvel9" here.');
    assert.equal(await page.evaluate(() => window.cirvelPage.session), null);
  } finally {
    await page.close();
  }
});

test('a program whose WebAssembly the host does not have is named as not started', async () => {
  const page = await site.browser.newPage();
  try {
    await page.setRequestInterception(true);
    page.on('request', (request) => {
      if (request.url().endsWith('/Cirvel2.wasm')) request.respond({ status: 404, body: '' });
      else request.continue();
    });
    await page.goto(`${site.server.url}terminal.html?program=Cirvel2`);
    await page.waitForFunction(() => !document.getElementById('end').hidden);
    assert.match(await page.$eval('#end-text', (span) => span.textContent), /^Cirvel2 (could not be started|stopped on a failure)/);
    assert.equal(await page.evaluate(() => window.cirvelPage.session.ended), true);
  } finally {
    await page.close();
  }
});
