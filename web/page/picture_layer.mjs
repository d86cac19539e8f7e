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
    const makeCanvas = () => {
      const canvas = document.createElement('canvas');
      canvas.className = 'picture';
      canvas.hidden = true;
      // The picture is the program's screen, not a part of the page to
      // read apart from it: its status is offered by the link below it.
      canvas.setAttribute('aria-hidden', 'true');
      return canvas;
    };
    // WebGL takes the palette indexes, a byte a pixel, and maps them to
    // colours as it draws: a quarter of the bytes to copy, none to convert.
    // Without it the program sends RGBA pixels for a 2D context, on a
    // canvas of its own: one that gave a WebGL context gives no other.
    this.canvas = makeCanvas();
    this.indexed = IndexedDrawing.open(this.canvas);
    this.takesIndexes = this.indexed !== null;
    if (!this.indexed) {
      this.canvas = makeCanvas();
      this.context = this.canvas.getContext('2d', { alpha: false });
    }
    host.appendChild(this.canvas);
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
      if (this.indexed) {
        this.indexed.clear();
      } else {
        this.context.fillStyle = '#000';
        this.context.fillRect(0, 0, this.canvas.width, this.canvas.height);
      }
    }
    this.canvas.hidden = !shown;
    this.onShown(shown);
  }

  frame(pixels, width, height, texts) {
    this.place(width, height);
    this.context.putImageData(new ImageData(pixels, width, height), 0, 0);
    this.framed(texts);
  }

  indexedFrame(indexes, width, height, colours, texts) {
    this.place(width, height);
    this.indexed.draw(indexes, width, height, colours);
    this.framed(texts);
  }

  // The canvas of the frame's size, one of its pixels on a physical pixel,
  // over the terminal's cells.
  place(width, height) {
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
  }

  framed(texts) {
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

// Palette indexes drawn by WebGL 2: the frame is an 8-bit integer texture of
// the canvas's size, each fragment fetches its own texel (no filtering, no
// scaling) and takes its colour from the 16 of the palette.
class IndexedDrawing {
  static open(canvas) {
    const gl = canvas.getContext('webgl2', {
      alpha: false, antialias: false, depth: false, stencil: false, preserveDrawingBuffer: false,
    });
    if (!gl) return null;
    try {
      return new IndexedDrawing(gl);
    } catch (error) {
      console.warn(`the picture is drawn without WebGL: ${error.message}`);
      return null;
    }
  }

  constructor(gl) {
    this.gl = gl;
    const shader = (type, source) => {
      const made = gl.createShader(type);
      gl.shaderSource(made, source);
      gl.compileShader(made);
      if (!gl.getShaderParameter(made, gl.COMPILE_STATUS)) throw new Error(gl.getShaderInfoLog(made));
      return made;
    };
    const program = gl.createProgram();
    // One triangle that covers the viewport.
    gl.attachShader(program, shader(gl.VERTEX_SHADER, `#version 300 es
void main() {
  vec2 corner = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
  gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0);
}`));
    // The texture's first row is the picture's top; WebGL counts from the bottom.
    gl.attachShader(program, shader(gl.FRAGMENT_SHADER, `#version 300 es
precision highp float;
precision highp int;
uniform highp usampler2D indexes;
uniform vec3 colours[16];
out vec4 colour;
void main() {
  ivec2 size = textureSize(indexes, 0);
  ivec2 at = ivec2(gl_FragCoord.xy);
  uint index = texelFetch(indexes, ivec2(at.x, size.y - 1 - at.y), 0).r;
  colour = vec4(colours[index & 15u], 1.0);
}`));
    gl.linkProgram(program);
    if (!gl.getProgramParameter(program, gl.LINK_STATUS)) throw new Error(gl.getProgramInfoLog(program));
    gl.useProgram(program);
    this.colours = gl.getUniformLocation(program, 'colours');
    gl.uniform1i(gl.getUniformLocation(program, 'indexes'), 0);
    gl.bindVertexArray(gl.createVertexArray());
    this.texture = gl.createTexture();
    gl.activeTexture(gl.TEXTURE0);
    gl.bindTexture(gl.TEXTURE_2D, this.texture);
    for (const filter of [gl.TEXTURE_MIN_FILTER, gl.TEXTURE_MAG_FILTER]) gl.texParameteri(gl.TEXTURE_2D, filter, gl.NEAREST);
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_S, gl.CLAMP_TO_EDGE);
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_T, gl.CLAMP_TO_EDGE);
    // Rows of any width, packed.
    gl.pixelStorei(gl.UNPACK_ALIGNMENT, 1);
    this.width = 0;
    this.height = 0;
    this.palette = new Float32Array(48);
  }

  clear() {
    const gl = this.gl;
    gl.clearColor(0, 0, 0, 1);
    gl.clear(gl.COLOR_BUFFER_BIT);
  }

  draw(indexes, width, height, colours) {
    const gl = this.gl;
    if (width !== this.width || height !== this.height) {
      gl.texImage2D(gl.TEXTURE_2D, 0, gl.R8UI, width, height, 0, gl.RED_INTEGER, gl.UNSIGNED_BYTE, indexes);
      this.width = width;
      this.height = height;
    } else {
      gl.texSubImage2D(gl.TEXTURE_2D, 0, 0, 0, width, height, gl.RED_INTEGER, gl.UNSIGNED_BYTE, indexes);
    }
    for (let i = 0; i < 48; ++i) this.palette[i] = colours[i] / 255;
    gl.uniform3fv(this.colours, this.palette);
    gl.viewport(0, 0, width, height);
    gl.drawArrays(gl.TRIANGLES, 0, 3);
  }
}
