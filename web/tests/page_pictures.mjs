// What the page shows of an explorer's picture, read from a screenshot of
// the page at its devicePixelRatio, and held against the memory device's
// framebuffer of the same size and font: pixel for pixel, in palette
// indexes of the page's mode 0.
import assert from 'node:assert/strict';

import { memoryFrame } from './native_programs.mjs';
import { terminalText } from './page_driver.mjs';
import { decodePng } from './png_decoder.mjs';

// 0xRRGGBB of the 16 PC colours, index i of mode 0 showing colour i.
const PcColours = [
  0x000000, 0x0000aa, 0x00aa00, 0x00aaaa, 0xaa0000, 0xaa00aa, 0xaa5500, 0xaaaaaa,
  0x555555, 0x5555ff, 0x55ff55, 0x55ffff, 0xff5555, 0xff55ff, 0xffff55, 0xffffff,
];
const IndexOfColour = new Map(PcColours.map((rgb, index) => [rgb, index]));

// The page's screen from the program's device report: the numbers after
// "Device, Mode, MaxX, MaxY = ", read from the text screen.
export async function deviceReport(page) {
  const report = (await terminalText(page)).find((line) => line.startsWith('Device, Mode, MaxX, MaxY = '));
  assert.ok(report, 'the page shows no device report');
  const [device, mode, maxX, maxY] = report.split('= ')[1].split(' ').map(Number);
  return { device, mode, width: maxX + 1, height: maxY + 1 };
}

// The picture's area of a screenshot, as palette indexes (255 for a colour
// that is none of the palette's), with the ratio it was taken at.
export async function shownPicture(page) {
  // A screenshot shows what the browser painted: one frame after the
  // canvas took the picture.
  await page.evaluate(() => new Promise((shown) => requestAnimationFrame(() => requestAnimationFrame(shown))));
  const where = await page.evaluate(() => {
    const canvas = window.cirvelPage.picture.canvas;
    const box = canvas.getBoundingClientRect();
    return {
      shown: !canvas.hidden, ratio: window.devicePixelRatio, left: box.left, top: box.top,
      width: canvas.width, height: canvas.height,
    };
  });
  assert.ok(where.shown, 'the page shows no picture');
  const screenshot = decodePng(Buffer.from(await page.screenshot({ encoding: 'base64' }), 'base64'));
  const left = Math.round(where.left * where.ratio);
  const top = Math.round(where.top * where.ratio);
  assert.ok(left + where.width <= screenshot.width && top + where.height <= screenshot.height,
    `the picture of ${where.width} x ${where.height} at (${left}, ${top}) lies beyond the screenshot of ${screenshot.width} x ${screenshot.height}`);
  const pixels = Buffer.alloc(where.width * where.height);
  for (let y = 0; y < where.height; ++y) {
    for (let x = 0; x < where.width; ++x) {
      const at = ((top + y) * screenshot.width + left + x) * 3;
      const rgb = (screenshot.rgb[at] << 16) | (screenshot.rgb[at + 1] << 8) | screenshot.rgb[at + 2];
      pixels[y * where.width + x] = IndexOfColour.get(rgb) ?? 255;
    }
  }
  return { width: where.width, height: where.height, ratio: where.ratio, pixels };
}

// The screenshot's picture is the memory device's for (n, m, f) at the
// page's size, its font at the ratio's whole multiple.
export async function assertPictureOf(page, program, [n, m, f]) {
  const shown = await shownPicture(page);
  const scale = Math.max(1, Math.floor(shown.ratio + 1e-6));
  const expected = await memoryFrame(program, shown.width, shown.height, n, m, f, scale);
  assert.deepEqual([shown.width, shown.height], [expected.width, expected.height]);
  let differing = 0;
  let first = -1;
  for (let i = 0; i < expected.pixels.length; ++i) {
    if (shown.pixels[i] !== expected.pixels[i]) {
      if (first < 0) first = i;
      ++differing;
    }
  }
  assert.equal(differing, 0, `${differing} pixels differ from the memory device's for (${n}, ${m}, ${f}) ` +
    `at ratio ${shown.ratio}, the first at (${first % shown.width}, ${Math.floor(first / shown.width)}): ` +
    `${shown.pixels[first]} instead of ${expected.pixels[first]}`);
  return shown;
}
