// Drives the site in Debian's Chromium or Firefox ESR, headless, through
// puppeteer-core (Firefox through WebDriver BiDi): the browser and the
// site's server are started here and stopped by close(). Shared by the
// tests and the benchmark.
import assert from 'node:assert/strict';
import { mkdtemp, rm } from 'node:fs/promises';
import { after, before, describe } from 'node:test';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

import puppeteer from 'puppeteer-core';

import { serveFolder } from '../static_server.mjs';
import { Site } from './native_programs.mjs';

// Where the browsers are: CIRVEL_CHROMIUM and CIRVEL_FIREFOX, else Debian's.
const ChromiumPath = process.env.CIRVEL_CHROMIUM || '/usr/bin/chromium';
const FirefoxPath = process.env.CIRVEL_FIREFOX || '/usr/bin/firefox-esr';
// The browsers the tests that hold in every browser run in.
export const Browsers = (process.env.CIRVEL_BROWSERS || 'chromium,firefox').split(',');
// A page that stops answering has failed; no single step of the tests
// waits longer than this.
export const StepTimeoutMs = 120000;

// How each browser is started, and what it leaves behind to remove.
async function launch(kind) {
  if (kind === 'firefox') {
    const browser = await puppeteer.launch({ browser: 'firefox', executablePath: FirefoxPath, headless: true, protocolTimeout: StepTimeoutMs });
    return { browser, cleanUp: async () => {} };
  }
  const profile = await mkdtemp(join(tmpdir(), 'cirvel-chromium-'));
  const cleanUp = () => rm(profile, { recursive: true, force: true });
  const args = [
    '--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync',
    `--user-data-dir=${profile}`,
  ];
  // Chromium's sandbox refuses to run as root; nobody else needs this.
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  try {
    const browser = await puppeteer.launch({ executablePath: ChromiumPath, args, headless: true, protocolTimeout: StepTimeoutMs });
    return { browser, cleanUp };
  } catch (error) {
    await cleanUp();
    throw error;
  }
}

export async function openBrowser(site, kind = 'chromium') {
  const server = await serveFolder(site);
  let launched;
  try {
    launched = await launch(kind);
  } catch (error) {
    await server.close();
    throw error;
  }
  const { browser, cleanUp } = launched;
  return {
    server,
    browser,
    kind,
    async close() {
      await browser.close();
      await server.close();
      await cleanUp();
    },
  };
}

// The tests of `body` in each browser of Browsers, under the title
// `title(kind)`: the site is served and the browser started before them and
// both stopped after. `site` holds the server and the browser once started.
export function inEachBrowser(title, body) {
  for (const kind of Browsers) {
    describe(title(kind), () => {
      const site = {};
      before(async () => {
        Object.assign(site, await openBrowser(Site, kind));
      });
      after(async () => {
        await site.close?.();
      });
      body(site, kind);
    });
  }
}

// Opens the program's page at that window size (CSS pixels; `ratio`, the
// devicePixelRatio; `touch`, a touch screen) and waits for its program to
// be running; `query` adds to the page's address; `processors`: what the
// browser says it has (navigator.hardwareConcurrency), else the machine's.
// `requests` collects every address the page asked for.
export async function openProgram(browser, server, name,
  { width = 1024, height = 768, ratio = 1, touch = false, query = '', processors } = {}) {
  const page = await browser.newPage();
  page.setDefaultTimeout(StepTimeoutMs);
  if (processors !== undefined) {
    await page.evaluateOnNewDocument((count) => {
      Object.defineProperty(Navigator.prototype, 'hardwareConcurrency', { get: () => count });
    }, processors);
  }
  await page.setViewport({ width, height, deviceScaleFactor: ratio, hasTouch: touch, isMobile: touch });
  const requests = watchRequests(page);
  const failures = [];
  page.on('pageerror', (error) => failures.push(String(error)));
  await page.goto(`${server.url}terminal.html?program=${name}${query}`);
  await page.waitForFunction(() => window.cirvelPage?.session !== null && window.cirvelPage?.session !== undefined);
  return { page, requests, failures };
}

// Every address the page asks for, and those that got no file.
export function watchRequests(page) {
  const requests = { asked: [], unanswered: [] };
  page.on('request', (request) => requests.asked.push(request.url()));
  page.on('requestfailed', (request) => requests.unanswered.push(request.url()));
  page.on('response', (response) => {
    if (response.status() !== 200) requests.unanswered.push(`${response.url()} (${response.status()})`);
  });
  return requests;
}

// The page asked for its own files only, and had all of them.
export function assertOwnFilesOnly(requests, server) {
  assert.deepEqual(requests.asked.filter((url) => !url.startsWith(server.url) && !url.startsWith('data:')), [],
    'the page asked for addresses beyond its own files');
  assert.deepEqual(requests.unanswered, [], 'the page asked for files the site does not have');
}

// Waits until the program waits for a key and has taken all it was sent.
export async function untilWaiting(page) {
  await page.waitForFunction(() => {
    const session = window.cirvelPage.session;
    return session.ended || (session.waitingForKeys && session.inputLength() < 0);
  }, { polling: 'raf' });
}

// Sends bytes as the page's terminal sends what is typed, once the program
// waits for them. Until the program takes them it waits for no further key,
// so the next call waits for the program to be done with these.
export async function typeWhenWaiting(page, bytes) {
  await untilWaiting(page);
  await page.evaluate((text) => window.cirvelPage.terminal.input(text, true), bytes);
}

// Waits until the program has ended, and the page shows all it wrote and
// says so.
export async function untilEnded(page) {
  await page.waitForFunction(() => window.cirvelPage.session.endShown, { polling: 'raf' });
}

// The terminal's text: its rows from the first, wrapped rows joined into
// their line, blanks at line ends dropped, and the empty rows under the
// last text left out. Read once the terminal has shown all it was sent.
export async function terminalText(page) {
  return page.evaluate(() => new Promise((done) => {
    const terminal = window.cirvelPage.terminal;
    terminal.write('', () => {
      const buffer = terminal.buffer.active;
      const lines = [];
      for (let y = 0; y < buffer.length; ++y) {
        const row = buffer.getLine(y);
        const text = row.translateToString(false);
        if (row.isWrapped && lines.length > 0) lines[lines.length - 1] += text;
        else lines.push(text);
      }
      while (lines.length > 0 && lines[lines.length - 1].trimEnd() === '') lines.pop();
      done(lines.map((line) => line.trimEnd()));
    });
  }));
}

// Presses a key on the page's keyboard (a puppeteer key name) once the
// program waits for one, and returns when it waits for the next or ended.
export async function pressWhenWaiting(page, key) {
  await untilWaiting(page);
  const waits = await page.evaluate(() => window.cirvelPage.session.keyWaits);
  await page.keyboard.press(key);
  await page.waitForFunction((before) => {
    const session = window.cirvelPage.session;
    return session.ended || (session.keyWaits > before && session.waitingForKeys && session.inputLength() < 0);
  }, { polling: 'raf' }, waits);
}

// From now on keeps what the program writes to the page's terminal, until
// takeWritten hands it over.
export async function recordWrites(page) {
  await page.evaluate(() => {
    const session = window.cirvelPage.session;
    const write = session.write.bind(session);
    window.cirvelWritten = [];
    session.write = (bytes) => {
      window.cirvelWritten.push(bytes.slice());
      write(bytes);
    };
  });
}

export async function takeWritten(page) {
  const base64 = await page.evaluate(() => {
    const parts = window.cirvelWritten;
    window.cirvelWritten = [];
    let length = 0;
    for (const part of parts) length += part.length;
    const all = new Uint8Array(length);
    let at = 0;
    for (const part of parts) {
      all.set(part, at);
      at += part.length;
    }
    let text = '';
    for (let i = 0; i < all.length; i += 0x8000) text += String.fromCharCode(...all.subarray(i, i + 0x8000));
    return btoa(text);
  });
  return Buffer.from(base64, 'base64');
}
