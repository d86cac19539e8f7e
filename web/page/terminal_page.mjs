// The page of one program (terminal.html?program=CirvelN): a terminal that
// fills the window and follows its size, the program run in it, and when
// the program ends, a bar that says so and starts it again.
import { FitAddon } from './xterm/addon-fit.mjs';
import { ImageAddon } from './xterm/addon-image.mjs';
import { Terminal } from './xterm/xterm.mjs';
import { InputHeldBound, ProgramSession } from './program_session.mjs';

const Programs = ['Cirvel1', 'Cirvel2', 'Cirvel3', 'Cirvel4', 'Cirvel5'];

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

const name = new URLSearchParams(location.search).get('program');
const page = {
  name,
  terminal: null,
  session: null,
  start,
};
window.cirvelPage = page;

const endBar = document.getElementById('end');
const endText = document.getElementById('end-text');
const againButton = document.getElementById('again');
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
  const terminal = new Terminal({ scrollback: ScrollbackLines, theme: PcColours, fontSize: 15 });
  const fit = new FitAddon();
  terminal.loadAddon(fit);
  terminal.loadAddon(new ImageAddon());
  terminal.open(document.getElementById('terminal'));
  fit.fit();
  let fitting = false;
  new ResizeObserver(() => {
    if (fitting) return;
    fitting = true;
    requestAnimationFrame(() => {
      fitting = false;
      fit.fit();
    });
  }).observe(document.getElementById('terminal'));
  return terminal;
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
// cross-origin isolation headers), Cirvel3 searches on every processor in
// its build for workers; elsewhere each program is the one-thread build.
function programFile() {
  return name === 'Cirvel3' && window.crossOriginIsolated === true ? 'Cirvel3_threads' : name;
}

async function start() {
  endBar.hidden = true;
  notice.hidden = true;
  const terminal = page.terminal;
  terminal.reset();
  terminal.focus();
  const session = new ProgramSession(terminal);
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
    session.fail(error && error.message ? error.message : error);
    throw error;
  }
}

if (Programs.includes(name)) {
  document.title = `${name} — Cirvel`;
  page.terminal = openTerminal();
  againButton.addEventListener('click', () => start().catch(showNotStarted));
  start().catch(showNotStarted);
} else {
  endText.textContent = `There is no program ${name === null ? '' : `"${name}" `}here.`;
  againButton.hidden = true;
  endBar.hidden = false;
}
