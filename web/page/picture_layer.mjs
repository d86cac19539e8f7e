// The explorers' pictures on a canvas laid over the terminal's cells: the
// program draws at the screen's physical pixels (the cells' CSS size times
// devicePixelRatio), and the canvas shows one picture pixel on one physical
// pixel, never smoothed. The terminal's image support sizes images in CSS
// pixels, so a picture through it would be scaled up and blurred on any
// screen of a ratio above 1.
const Latin1 = new TextDecoder('latin1');

export class PictureLayer {
  constructor(terminal, host) {
    this.terminal = terminal;
    this.host = host;
    this.canvas = document.createElement('canvas');
    this.canvas.className = 'picture';
    this.canvas.hidden = true;
    // The picture is the program's screen, not a part of the page to read
    // apart from it: its texts are offered through the link below it.
    this.canvas.setAttribute('aria-hidden', 'true');
    host.appendChild(this.canvas);
    this.context = this.canvas.getContext('2d', { alpha: false });
    // Read by the tests and the benchmark: frames put on the canvas, and
    // performance.now() at the last.
    this.frames = 0;
    this.lastFrameMs = null;
    // The triple the picture's status lines show, as far as they were seen.
    this.triple = { n: null, m: null, f: null };
    this.onTriple = () => {};
    this.onShown = () => {};
  }

  get shown() {
    return !this.canvas.hidden;
  }

  // The terminal's cells in physical pixels. xterm.js lays its cells out on
  // whole physical pixels, so the screen's CSS size times the ratio is
  // whole but for the rounding of the CSS values.
  measure() {
    const ratio = window.devicePixelRatio || 1;
    const box = this.screenBox();
    if (!box) return { width: 0, height: 0, ratio };
    return { width: Math.round(box.width * ratio), height: Math.round(box.height * ratio), ratio };
  }

  screenBox() {
    const screen = this.terminal.element?.querySelector('.xterm-screen');
    return screen ? screen.getBoundingClientRect() : null;
  }

  show(shown) {
    if (shown) {
      // Until the first frame the screen is the background, never the
      // picture of a run before.
      this.context.fillStyle = '#000';
      this.context.fillRect(0, 0, this.canvas.width, this.canvas.height);
    }
    this.canvas.hidden = !shown;
    this.onShown(shown);
  }

  frame(pixels, width, height, texts) {
    const canvas = this.canvas;
    const ratio = window.devicePixelRatio || 1;
    if (canvas.width !== width || canvas.height !== height || this.placedRatio !== ratio) {
      canvas.width = width;
      canvas.height = height;
      canvas.style.width = `${width / ratio}px`;
      canvas.style.height = `${height / ratio}px`;
      this.placedRatio = ratio;
    }
    const box = this.screenBox();
    const host = this.host.getBoundingClientRect();
    if (box) {
      canvas.style.left = `${box.left - host.left}px`;
      canvas.style.top = `${box.top - host.top}px`;
    }
    this.context.putImageData(new ImageData(pixels, width, height), 0, 0);
    this.frames += 1;
    this.lastFrameMs = performance.now();
    if (texts.length > 0) this.readTexts(texts);
  }

  // The status lines "n = N, m = M," and "f = F" among the texts drawn.
  readTexts(bytes) {
    const text = Latin1.decode(bytes);
    const nm = /^n = (\d+), m = (\d+),$/m.exec(text);
    const f = /^f = (\d+)$/m.exec(text);
    if (!nm && !f) return;
    const triple = { ...this.triple };
    if (nm) [triple.n, triple.m] = [Number(nm[1]), Number(nm[2])];
    if (f) triple.f = Number(f[1]);
    if (triple.n === this.triple.n && triple.m === this.triple.m && triple.f === this.triple.f) return;
    this.triple = triple;
    if (triple.n !== null && triple.m !== null && triple.f !== null) this.onTriple(triple);
  }
}
