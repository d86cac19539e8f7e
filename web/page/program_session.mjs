// One run of a program on the page's terminal: what the program writes goes
// to xterm.js, what the terminal sends (typed keys, pasted text, answers to
// queries) waits in pieces until the program takes it, and the program's
// waits and turns (page_bridge.js) are woken up here in tasks of their own,
// never inside the terminal's event that caused them.

// xterm.js parses written bytes later, in its own tasks. A program that
// writes faster than that (pictures drawn while a key is held down) gets
// its next turn only once the terminal has caught up again.
const UnparsedHighWater = 8 << 20;
const UnparsedLowWater = 1 << 20;

// The most input the page holds for a program that has not read it yet.
// Like a terminal, which keeps the rest of a paste while the program's
// input is full and sends it as the program reads, the page keeps every
// key and pasted line up to this, in order, and the program takes it at
// its own pace. Only a paste beyond it (tens of thousands of pages of text)
// is cut, at its last line end within the bound, and the page says how
// much it did not send: input the program may never read is not held
// without end, and none is lost unseen.
export const InputHeldBound = 4 << 20;

export class ProgramSession {
  // `picture`: the canvas the explorers draw on (picture_layer.mjs).
  // `typing`: keys typed for the user, each once the program waits for one.
  constructor(terminal, picture, typing = []) {
    this.terminal = terminal;
    this.picture = picture;
    this.typing = [...typing];
    this.resizes = 0;
    // Read by the tests and the benchmark: the program waits for a key with
    // nothing left to take, how often it began such a wait, and its exit.
    this.waitingForKeys = false;
    this.keyWaits = 0;
    this.exitCode = null;
    this.failure = null;
    // The terminal shows all the program wrote and the page says it ended.
    this.endShown = false;
    // performance.now() when the terminal had taken in the program's first
    // output, its banner.
    this.firstOutputParsedMs = null;
    this.onEnd = () => {};
    // Called with the number of bytes of input that were not sent.
    this.onInputRefused = () => {};
    this.pieces = [];
    // Bytes in this.pieces; the most they ever were, the most written and not
    // yet parsed by the terminal; and the input taken and not sent, in all.
    this.held = 0;
    this.mostHeld = 0;
    this.mostUnparsed = 0;
    this.inputTaken = 0;
    this.inputRefused = 0;
    this.unparsed = 0;
    this.wake = null;
    this.wakeTimer = null;
    this.turn = null;
    this.tasks = [];
    this.channel = new MessageChannel();
    this.channel.port1.onmessage = () => this.runTask();
    this.encoder = new TextEncoder();
    this.listeners = [
      terminal.onData((text) => this.input(this.encoder.encode(text))),
      terminal.onBinary((text) => this.input(Uint8Array.from(text, (c) => c.charCodeAt(0) & 255))),
      terminal.onResize(() => {
        this.resizes += 1;
        this.wakeUp();
      }),
    ];
  }

  get ended() {
    return this.exitCode !== null || this.failure !== null;
  }

  // ---- the calls of page_bridge.js ----

  write(bytes) {
    this.unparsed += bytes.length;
    this.mostUnparsed = Math.max(this.mostUnparsed, this.unparsed);
    // xterm.js parses the first output after a key at once, inside the
    // write: handed over once the program's turn is over, the output is
    // parsed after the program's work instead of in the middle of it.
    queueMicrotask(() => this.terminal.write(bytes, () => {
      this.unparsed -= bytes.length;
      if (this.firstOutputParsedMs === null) this.firstOutputParsedMs = performance.now();
      if (this.turn && this.unparsed <= UnparsedLowWater) this.giveTurnBack();
    }));
  }

  inputLength() {
    return this.pieces.length > 0 ? this.pieces[0].length : -1;
  }

  takeInput(capacity) {
    const first = this.pieces[0];
    const taken = capacity >= first.length ? first : first.subarray(0, capacity);
    if (taken === first) this.pieces.shift();
    else this.pieces[0] = first.subarray(capacity);
    this.held -= taken.length;
    this.inputTaken += taken.length;
    return taken;
  }

  waitForInput(timeoutMs, forKeys, wake) {
    this.wake = wake;
    if (forKeys) this.keyWaits += 1;
    if (forKeys && this.pieces.length === 0 && this.typing.length > 0) this.pieces.push(this.encoder.encode(this.typing.shift()));
    if (this.pieces.length > 0) {
      this.wakeUp();
      return;
    }
    this.waitingForKeys = forKeys;
    if (timeoutMs >= 0) this.wakeTimer = setTimeout(() => this.wakeUp(), timeoutMs);
  }

  yieldTurn(wake) {
    this.turn = wake;
    if (this.unparsed <= UnparsedHighWater) this.giveTurnBack();
  }

  size() {
    return { rows: this.terminal.rows, columns: this.terminal.cols };
  }

  end(code) {
    this.exitCode = code;
    this.finish();
  }

  // ---- the page's side ----

  // The program stopped on a failure of its own (emscripten's abort).
  fail(what) {
    if (this.ended) return;
    this.failure = String(what);
    this.finish();
  }

  // The screen's pixels changed with the cells' size kept (another
  // devicePixelRatio): the program measures again as after a resize.
  screenChanged() {
    if (this.ended) return;
    this.resizes += 1;
    this.wakeUp();
  }

  finish() {
    this.picture.show(false);
    this.waitingForKeys = false;
    clearTimeout(this.wakeTimer);
    this.wake = this.turn = null;
    for (const listener of this.listeners) listener.dispose();
    this.listeners = [];
    // The page tells of the end once the terminal shows all the program
    // wrote, which it may still be parsing: the end bar takes the
    // terminal's last rows, and the output is all in place before they go.
    queueMicrotask(() => this.terminal.write('', () => {
      this.endShown = true;
      this.onEnd(this);
    }));
  }

  input(bytes) {
    if (this.ended || bytes.length === 0) return;
    let kept = bytes;
    if (this.held + bytes.length > InputHeldBound) {
      kept = bytes.subarray(0, Math.max(0, InputHeldBound - this.held));
      // A paste is cut after a whole line, a key is kept whole or not at all.
      const lineEnd = Math.max(kept.lastIndexOf(13), kept.lastIndexOf(10));
      // A copy, so that the rest of a large paste is not kept alive by it.
      kept = kept.slice(0, lineEnd + 1);
      this.inputRefused += bytes.length - kept.length;
      this.onInputRefused(bytes.length - kept.length);
      if (kept.length === 0) return;
    }
    this.pieces.push(kept);
    this.held += kept.length;
    this.mostHeld = Math.max(this.mostHeld, this.held);
    this.wakeUp();
  }

  wakeUp() {
    if (!this.wake) return;
    const wake = this.wake;
    this.wake = null;
    this.waitingForKeys = false;
    clearTimeout(this.wakeTimer);
    this.post(wake);
  }

  giveTurnBack() {
    const turn = this.turn;
    this.turn = null;
    this.post(turn);
  }

  // A message, unlike a timer, is not held back to four milliseconds when
  // the turns follow each other closely.
  post(task) {
    this.tasks.push(task);
    this.channel.port2.postMessage(null);
  }

  runTask() {
    const task = this.tasks.shift();
    if (!task || this.ended) return;
    try {
      task();
    } catch (error) {
      // exit() leaves the program's stack as an exception; the exit itself
      // was reported through ended_.
      if (error && error.name === 'ExitStatus') return;
      this.fail(error && error.message ? error.message : error);
    }
  }
}
