// The programs built for this machine, which the page is held against:
// their output for a script of keys on a pipe, as a terminal would show it,
// and the memory device's pictures.
import { spawn } from 'node:child_process';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

const Root = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
// The native build's programs and the web build's site: the default
// presets' folders unless told otherwise.
export const NativeBin = process.env.CIRVEL_NATIVE_BIN || join(Root, 'build/bin');
export const Site = process.env.CIRVEL_SITE || join(Root, 'build-web/site');

function collect(child) {
  const chunks = [];
  child.stdout.on('data', (chunk) => chunks.push(chunk));
  return chunks;
}

// The program's whole output for `keys` on its standard input, and its
// exit code.
export function runPiped(program, keys) {
  return new Promise((done, failed) => {
    const child = spawn(join(NativeBin, program), [], { stdio: ['pipe', 'pipe', 'inherit'] });
    const chunks = collect(child);
    child.on('error', failed);
    child.on('close', (code) => done({ code, output: Buffer.concat(chunks).toString('latin1') }));
    child.stdin.end(keys, 'latin1');
  });
}

// The program's output for `keys` until `enough` accepts its lines as a
// terminal shows them; then the program, which would run on, is stopped.
export function runPipedUntil(program, keys, enough) {
  return new Promise((done, failed) => {
    const child = spawn(join(NativeBin, program), [], { stdio: ['pipe', 'pipe', 'ignore'] });
    const chunks = [];
    let finished = false;
    child.stdout.on('data', (chunk) => {
      chunks.push(chunk);
      const lines = shownLines(Buffer.concat(chunks).toString('latin1'));
      if (finished || !enough(lines)) return;
      finished = true;
      child.kill();
      done(lines);
    });
    child.on('error', failed);
    child.on('close', () => {
      if (!finished) failed(new Error(`${program} ended before its output was complete`));
    });
    // Its input stays open: at the end of a script the program would end.
    child.stdin.write(keys, 'latin1');
  });
}

// What a terminal shows of plain text: its lines, each after the carriage
// returns and backspaces that rewrote it, blanks at their ends dropped, and
// no empty lines at the end.
export function shownLines(output) {
  const lines = [[]];
  let x = 0;
  for (const c of output) {
    if (c === '\n') {
      lines.push([]);
      x = 0;
    } else if (c === '\r') {
      x = 0;
    } else if (c === '\b') {
      x = Math.max(0, x - 1);
    } else {
      const line = lines[lines.length - 1];
      while (line.length < x) line.push(' ');
      line[x++] = c;
    }
  }
  const text = lines.map((line) => line.join('').trimEnd());
  while (text.length > 0 && text[text.length - 1] === '') text.pop();
  return text;
}

// The picture `program` draws for (n, m, f) on a memory device of
// width x height in the page's mode, its font at `scale`: { width, height,
// pixels }.
export function memoryFrame(program, width, height, n, m, f, scale = 1) {
  return new Promise((done, failed) => {
    const child = spawn(join(NativeBin, 'cirvel_memory_frame'), [program, width, height, n, m, f, scale].map(String),
      { stdio: ['ignore', 'pipe', 'inherit'] });
    const chunks = collect(child);
    child.on('error', failed);
    child.on('close', (code) => {
      const all = Buffer.concat(chunks);
      const header = all.indexOf(10);
      const [w, h] = all.subarray(0, header).toString().split(' ').map(Number);
      const pixels = all.subarray(header + 1);
      if (code !== 0 || pixels.length !== w * h) {
        failed(new Error(`cirvel_memory_frame ${program} ${width} ${height} ${n} ${m} ${f} ${scale} failed (exit code ${code})`));
        return;
      }
      done({ width: w, height: h, pixels });
    });
  });
}
