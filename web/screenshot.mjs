// The README's picture of the page: Cirvel4 in headless Chromium, drawing
// n = 1000, m = 2, f = 1 in a window of 1024 x 640.
//
//   node web/screenshot.mjs FILE.png      (./cirvel snapshots web)
import { openBrowser, openProgram, typeWhenWaiting, untilWaiting } from './tests/page_driver.mjs';
import { Site } from './tests/native_programs.mjs';

const [file] = process.argv.slice(2);
if (!file) {
  console.error('usage: node web/screenshot.mjs FILE.png');
  process.exit(2);
}
const site = await openBrowser(Site);
try {
  const { page } = await openProgram(site.browser, site.server, 'Cirvel4', { width: 1024, height: 640 });
  for (const piece of [' ', '1000\r', '2\r', '1\r']) await typeWhenWaiting(page, piece);
  await untilWaiting(page);
  // The picture is on the screen once the terminal has drawn a frame after it.
  await page.evaluate(() => new Promise((shown) => window.cirvelPage.terminal.write('', () => requestAnimationFrame(() => requestAnimationFrame(shown)))));
  await page.screenshot({ path: file });
  console.log(file);
} finally {
  await site.close();
}
