// The page of one program (terminal.html?program=CirvelN): a terminal that
// fills the window and follows its size, at least 80 columns wide, the
// explorers' pictures on a canvas over it, a bar of keys for a finger, the
// program run in it, and when the program ends, a bar that says so and
// starts it again. terminal.html?program=Cirvel4&n=N&m=M&f=F types the
// answers of the explorer's set-up for the user.
import { FitAddon } from './xterm/addon-fit.mjs';
import { Terminal } from './xterm/xterm.mjs';
import { KeyBar } from './key_bar.mjs';
import { PictureLayer } from './picture_layer.mjs';
import { InputHeldBound, ProgramSession } from './program_session.mjs';

const Programs = ['Cirvel1', 'Cirvel2', 'Cirvel3', 'Cirvel4', 'Cirvel5'];
const Explorers = ['Cirvel4', 'Cirvel5'];

// The colours of a PC's text screen, which the programs' colour numbers
// were made for: yellow on blue is bright yellow on dark blue.
const PcColours = {
  background: '#000000', foreground: '#aaaaaa', cursor: '#aaaaaa',
  black: '#000000', red: '#aa0000', green: '#00aa00', yellow: '#aa5500',
  blue: '#0000aa', magenta: '#aa00aa', cyan: '#00aaaa', white: '#aaaaaa',
  brightBlack: '#555555', brightRed: '#ff5555', brightGreen: '#55ff55', brightYellow: '#ffff55',
  brightBlue: '#5555ff', brightMagenta: '#ff55ff', brightCyan: '#55ffff', brightWhite: '#ffffff',
};

// Cirvel2's trace has a line for every selection, 16000 at the most, and
// its report follows: all of it stays to be scrolled back to.
const ScrollbackLines = 40000;

// Every text of the programs is laid out for 80 columns: a narrower window
// gets a smaller font rather than wrapped lines; a wider one keeps this size.
const FontSize = 15;
const LeastColumns = 80;
// The smallest font tried: pinch zoom is left to make it readable.
const SmallestFontSize = 3;

const parameters = new URLSearchParams(location.search);
const name = parameters.get('program');
const page = {
  name,
  terminal: null,
  fit: null,
  session: null,
  picture: null,
  keyBar: null,
  // Why the link's answers were not typed, or null.
  linkProblem: null,
  start,
};
window.cirvelPage = page;

const endBar = document.getElementById('end');
const endText = document.getElementById('end-text');
const againButton = document.getElementById('again');
const pictureLink = document.getElementById('picture-link');
const linkNotice = document.getElementById('link-notice');

// Fits the terminal to its box. A full row leaves the cursor waiting past
// its last column for the next character, and xterm.js's resize takes it
// back onto that column, where the next character would overwrite the
// row's last: while the width stays, it waits where it was.
function fitKeepingWrap(terminal, fit) {
  const columns = terminal.cols;
  const waiting = terminal.buffer.active.cursorX >= columns;
  fit.fit();
  // The cursor's column can be set only inside xterm.js.
  if (waiting && terminal.cols === columns) terminal._core.buffer.x = columns;
}

// The font size at which the terminal has at least 80 columns: this size
// where it fits, else the largest smaller one that does.
function fitColumns(terminal, fit) {
  if (terminal.options.fontSize !== FontSize) terminal.options.fontSize = FontSize;
  let proposed = fit.proposeDimensions();
  if (proposed && proposed.cols < LeastColumns) {
    let size = Math.floor((FontSize * proposed.cols / LeastColumns) * 4) / 4;
    for (; size > SmallestFontSize; size -= 0.25) {
      terminal.options.fontSize = size;
      proposed = fit.proposeDimensions();
      if (!proposed || proposed.cols >= LeastColumns) break;
    }
  }
  fitKeepingWrap(terminal, fit);
}

const notice = document.getElementById('notice');
const noticeText = document.getElementById('notice-text');
document.getElementById('notice-close').addEventListener('click', () => {
  notice.hidden = true;
  page.terminal?.focus();
});

// Input the page would not hold for the program: said where the user sees
// it, with the amount, since the program never sees it.
function showInputRefused(session) {
  const mib = InputHeldBound / (1 << 20);
  noticeText.textContent = `${session.inputRefused} bytes of pasted or typed input were not sent: ` +
    `${name} has not yet read the ${mib} MiB of input the page holds for it.`;
  notice.hidden = false;
}

function openTerminal() {
  const host = document.getElementById('terminal');
  const terminal = new Terminal({ scrollback: ScrollbackLines, theme: PcColours, fontSize: FontSize });
  const fit = new FitAddon();
  terminal.loadAddon(fit);
  page.fit = fit;
  terminal.open(host);
  fitColumns(terminal, fit);
  let fitting = false;
  let ratio = window.devicePixelRatio;
  const refit = () => {
    if (fitting) return;
    fitting = true;
    requestAnimationFrame(() => {
      fitting = false;
      fitColumns(terminal, fit);
      // The cells may keep their number and CSS size while the physical
      // pixels under them change: the program measures the screen again.
      if (window.devicePixelRatio !== ratio) {
        ratio = window.devicePixelRatio;
        page.session?.screenChanged();
      }
    });
  };
  new ResizeObserver(refit).observe(host);
  // A change of devicePixelRatio (zoom, another screen) is a resize of the
  // picture; xterm.js lays its cells out again for it first, in its own
  // listener. Zoom resizes the window too, and Chromium's emulated ratio
  // comes with no event but a resize: the ratio is looked at on every one.
  const watchRatio = () => {
    matchMedia(`(resolution: ${window.devicePixelRatio}dppx)`).addEventListener('change', () => {
      refit();
      watchRatio();
    }, { once: true });
  };
  window.addEventListener('resize', refit);
  watchRatio();
  // A tap on the terminal opens the soft keyboard where there is one.
  host.addEventListener('click', () => terminal.focus());
  return terminal;
}

// The keys a link types at the explorer's set-up: a key at the pause, then
// n, m and f, each with Enter; nothing, and a notice, for a link whose
// numbers the prompts would not take.
function linkTyping() {
  if (!Explorers.includes(name) || !['n', 'm', 'f'].some((key) => parameters.has(key))) return [];
  const read = (key, low, high) => {
    const text = parameters.get(key);
    if (text === null) throw new Error(`the link gives no ${key}`);
    if (!/^[0-9]+$/.test(text) || Number(text) < low || Number(text) > high) {
      throw new Error(`the link's ${key} = "${text}" is not a whole number from ${low} to ${high}`);
    }
    return Number(text);
  };
  try {
    const n = read('n', 1, 15000);
    const m = read('m', 1, 32767);
    const f = read('f', 1, n);
    return [' ', ...`${n}\r`, ...`${m}\r`, ...`${f}\r`];
  } catch (error) {
    page.linkProblem = `${error.message}: its answers were not typed.`;
    linkNotice.textContent = page.linkProblem;
    linkNotice.hidden = false;
    return [];
  }
}

function showLink(triple) {
  const link = new URLSearchParams({ program: name, n: triple.n, m: triple.m, f: triple.f });
  pictureLink.href = `terminal.html?${link}`;
  pictureLink.hidden = !page.picture.shown;
}

function showEnd(session) {
  if (session.failure !== null) {
    endText.textContent = `${name} stopped on a failure: ${session.failure}`;
  } else {
    endText.textContent = session.exitCode === 0 ? `${name} has ended.` : `${name} has ended with exit code ${session.exitCode}.`;
  }
  againButton.textContent = `Start ${name} again`;
  endBar.hidden = false;
  againButton.focus();
}

// A program that cannot be loaded (its files missing from the host, a
// browser without WebAssembly's vector instructions) is named as such.
function showNotStarted(error) {
  endText.textContent = `${name} could not be started: ${error && error.message ? error.message : error}`;
  againButton.textContent = `Try ${name} again`;
  endBar.hidden = false;
}

// Where the page may share memory with workers (its host sent the
// cross-origin isolation headers), Cirvel3 searches on every processor and
// the explorers draw their large frames on several, in their builds for
// workers; elsewhere each program is the one-thread build.
const ProgramsOnWorkers = ['Cirvel3', 'Cirvel4', 'Cirvel5'];
function programFile() {
  return ProgramsOnWorkers.includes(name) && window.crossOriginIsolated === true ? `${name}_threads` : name;
}

async function start() {
  endBar.hidden = true;
  notice.hidden = true;
  const terminal = page.terminal;
  // The end bar's rows are the terminal's again before the program
  // measures the screen.
  fitColumns(terminal, page.fit);
  terminal.reset();
  terminal.focus();
  // The link's answers are typed at the first start only.
  const typing = page.session === null ? linkTyping() : [];
  const session = new ProgramSession(terminal, page.picture, typing);
  session.onEnd = showEnd;
  session.onInputRefused = () => showInputRefused(session);
  page.session = session;
  try {
    const { default: createProgram } = await import(`./${programFile()}.js`);
    await createProgram({
      cirvelSession: session,
      onAbort: (what) => session.fail(what),
      print: (text) => console.log(text),
      printErr: (text) => console.error(text),
    });
  } catch (error) {
    // The page says the program could not be started, not that it ended.
    session.onEnd = () => {};
    session.fail(error && error.message ? error.message : error);
    throw error;
  }
}

if (Programs.includes(name)) {
  document.title = `${name} — Cirvel`;
  page.terminal = openTerminal();
  page.picture = new PictureLayer(page.terminal, document.getElementById('terminal'));
  page.picture.onTriple = showLink;
  page.picture.onShown = (shown) => {
    pictureLink.hidden = !shown || page.picture.triple.f === null;
  };
  page.keyBar = new KeyBar(document.getElementById('keys'), document.getElementById('keys-toggle'),
    page.terminal, Explorers.includes(name) ? KeyBar.ExplorerKeys : KeyBar.TextKeys);
  againButton.addEventListener('click', () => start().catch(showNotStarted));
  start().catch(showNotStarted);
} else {
  endText.textContent = `There is no program ${name === null ? '' : `"${name}" `}here.`;
  againButton.hidden = true;
  endBar.hidden = false;
}
