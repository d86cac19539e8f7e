// Keys for a finger: a bar of buttons that type the keys a phone's keyboard
// lacks, shown on touch screens and behind a small toggle everywhere. A tap
// is one key; a button held down repeats at a keyboard's usual rate. The
// bar lies below the terminal, which gives it its rows, so it never covers
// the picture.

// A keyboard's repeat: the first repeat after half a second, then about 30
// a second.
const RepeatDelayMs = 500;
const RepeatIntervalMs = 33;

export class KeyBar {
  // [accessible name, what it shows, the bytes the terminal sends for it].
  static ExplorerKeys = [
    ['Esc', 'Esc', '\x1b'],
    ['Home', 'Home', '\x1b[H'],
    ['PgUp', 'PgUp', '\x1b[5~'],
    ['PgDn', 'PgDn', '\x1b[6~'],
    ['Up', '↑', '\x1b[A'],
    ['Down', '↓', '\x1b[B'],
    ['Left', '←', '\x1b[D'],
    ['Right', '→', '\x1b[C'],
    ['+', '+', '+'],
    ['-', '−', '-'],
  ];
  static TextKeys = [
    ['Esc', 'Esc', '\x1b'],
    ['Enter', 'Enter', '\r'],
  ];

  constructor(bar, toggle, terminal, keys) {
    this.bar = bar;
    this.toggle = toggle;
    this.terminal = terminal;
    this.held = null;
    for (const [label, shown, bytes] of keys) bar.appendChild(this.button(label, shown, bytes));
    toggle.addEventListener('click', () => {
      this.setShown(bar.hidden);
      terminal.focus();
    });
    this.setShown(matchMedia('(pointer: coarse)').matches);
  }

  setShown(shown) {
    this.bar.hidden = !shown;
    this.toggle.setAttribute('aria-expanded', String(shown));
    this.toggle.textContent = shown ? 'Hide keys' : 'Keys';
  }

  button(label, shown, bytes) {
    const button = document.createElement('button');
    button.type = 'button';
    button.textContent = shown;
    if (shown !== label) button.setAttribute('aria-label', label);
    const type = () => this.terminal.input(bytes, true);
    // A press types the key at once; the terminal keeps the focus, so that
    // a soft keyboard stays open.
    button.addEventListener('pointerdown', (event) => {
      if (event.button !== 0) return;
      event.preventDefault();
      this.release();
      button.setPointerCapture?.(event.pointerId);
      type();
      // Each repeat waits its interval after the one before, so that a page
      // kept busy by the picture never sends a burst to catch up.
      const repeat = () => {
        type();
        this.held.timer = setTimeout(repeat, RepeatIntervalMs);
      };
      this.held = { button, timer: setTimeout(repeat, RepeatDelayMs) };
    });
    for (const end of ['pointerup', 'pointercancel', 'lostpointercapture']) {
      button.addEventListener(end, () => {
        if (this.held?.button === button) this.release();
      });
    }
    // A click that no pointer made (Enter or Space on the focused button).
    button.addEventListener('click', (event) => {
      if (event.detail === 0) type();
    });
    button.addEventListener('contextmenu', (event) => event.preventDefault());
    return button;
  }

  release() {
    if (!this.held) return;
    clearTimeout(this.held.timer);
    this.held = null;
  }
}
