// Reads sixel images back into colour registers, for holding the picture a
// page received against the framebuffer it was made from.

// Every complete sixel image (ESC P ... q ... ESC \) in `bytes`, in order.
export function sixelImages(bytes) {
  const text = Buffer.from(bytes).toString('latin1');
  const images = [];
  let at = 0;
  for (;;) {
    const start = text.indexOf('\x1bP', at);
    if (start < 0) break;
    const end = text.indexOf('\x1b\\', start);
    if (end < 0) break;
    const body = text.slice(start + 2, end);
    const q = body.indexOf('q');
    if (q >= 0 && /^[0-9;]*$/.test(body.slice(0, q))) images.push(body.slice(q + 1));
    at = end + 2;
  }
  return images;
}

// The image's size from its raster attributes and the register of every
// pixel, row by row; -1 where no sixel set the pixel.
export function decodeSixel(data) {
  const raster = /^"(\d+);(\d+);(\d+);(\d+)/.exec(data);
  if (!raster) throw new Error('the image has no raster attributes');
  const width = Number(raster[3]);
  const height = Number(raster[4]);
  const pixels = new Int16Array(width * height).fill(-1);
  let colour = 0;
  let x = 0;
  let band = 0;
  let i = raster[0].length;
  const number = () => {
    let value = 0;
    while (i < data.length && data[i] >= '0' && data[i] <= '9') value = value * 10 + (data.charCodeAt(i++) - 48);
    return value;
  };
  const put = (bits, count) => {
    for (let k = 0; k < 6; ++k) {
      if (!(bits & (1 << k))) continue;
      const y = band * 6 + k;
      if (y >= height) continue;
      for (let c = 0; c < count && x + c < width; ++c) pixels[y * width + x + c] = colour;
    }
    x += count;
  };
  while (i < data.length) {
    const c = data[i];
    if (c === '#') {
      ++i;
      colour = number();
      // A definition, "#c;2;r;g;b", changes no pixel.
      while (data[i] === ';') {
        ++i;
        number();
      }
    } else if (c === '!') {
      ++i;
      const count = number();
      put(data.charCodeAt(i++) - 63, count);
    } else if (c === '$') {
      ++i;
      x = 0;
    } else if (c === '-') {
      ++i;
      x = 0;
      ++band;
    } else if (c >= '?' && c <= '~') {
      put(data.charCodeAt(i++) - 63, 1);
    } else {
      throw new Error(`unexpected ${JSON.stringify(c)} in the sixel data at ${i}`);
    }
  }
  return { width, height, pixels };
}
