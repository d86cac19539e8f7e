// A paste of a quarter of a million bad answers: the page goes on taking
// its events while the program works through them, holds no more of the
// program's output than its terminal's high-water mark, and loses none of
// them; a paste beyond what the page holds for a program is cut at a line
// end, and the page says how much it did not send.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import { openBrowser, openProgram, terminalText, typeWhenWaiting, untilEnded, untilWaiting } from './page_driver.mjs';
import { runPiped, shownLines, Site } from './native_programs.mjs';

let site;
before(async () => {
  site = await openBrowser(Site);
});
after(async () => {
  await site?.close();
});

// Pastes `text` into the page's terminal and waits until the program has
// taken all it was sent and waits for the next key. Meanwhile a chain of
// the page's own tasks counts how many ran while the program had taken some
// of the paste but not all of it: none when the program works through the
// paste without giving the page a turn.
async function paste(page, text) {
  return page.evaluate((pasted) => new Promise((done) => {
    const session = window.cirvelPage.session;
    const takenBefore = session.inputTaken;
    let turnsDuring = 0;
    const probe = () => {
      const taken = session.inputTaken - takenBefore;
      if (taken > 0 && session.held > 0) ++turnsDuring;
      if (session.ended || (session.waitingForKeys && session.inputLength() < 0)) {
        done({
          turnsDuring, taken, refused: session.inputRefused, mostHeld: session.mostHeld,
          mostUnparsed: session.mostUnparsed, notice: document.getElementById('notice').hidden ? null
            : document.getElementById('notice-text').textContent,
        });
      } else {
        setTimeout(probe, 0);
      }
    };
    window.cirvelPage.terminal.input(pasted, true);
    setTimeout(probe, 0);
  }), text);
}

const MiB = 1 << 20;

test('a quarter of a million bad lines are all answered, with the page responsive meanwhile', async () => {
  const lines = 262144;
  const pasted = 'abc\r'.repeat(lines);
  const after = ['20\r', '10\r', '2\r', '1\r', '\x1b'];
  const native = await runPiped('Cirvel1', [' ', pasted, ...after].join(''));
  const { page } = await openProgram(site.browser, site.server, 'Cirvel1');
  try {
    await typeWhenWaiting(page, ' ');
    await untilWaiting(page);
    const result = await paste(page, pasted);
    assert.equal(result.taken, pasted.length);
    assert.equal(result.refused, 0);
    assert.equal(result.notice, null);
    assert.ok(result.turnsDuring >= 5, `the page had ${result.turnsDuring} turns while the paste was worked through`);
    // The terminal's high-water mark (8 MiB) and what one turn writes.
    assert.ok(result.mostUnparsed <= 16 * MiB, `${result.mostUnparsed} bytes written and not yet parsed`);
    for (const piece of after) await typeWhenWaiting(page, piece);
    await untilEnded(page);
    // The scrollback holds the last 40000 rows: the end of the dialogue is the native program's.
    const shown = await terminalText(page);
    const expected = shownLines(native.output);
    assert.deepEqual(shown.slice(-200), expected.slice(-200));
  } finally {
    await page.close();
  }
});

test('a paste beyond what the page holds is cut at a line end, visibly, and the rest still answered', async () => {
  const line = `${'x'.repeat(126)}\r`;
  const pasted = line.repeat(Math.ceil((4.5 * MiB) / line.length));
  const kept = Math.floor((4 * MiB) / line.length) * line.length;
  const { page } = await openProgram(site.browser, site.server, 'Cirvel1');
  try {
    await typeWhenWaiting(page, ' ');
    await untilWaiting(page);
    const result = await paste(page, pasted);
    assert.equal(result.taken, kept);
    assert.equal(result.refused, pasted.length - kept);
    assert.ok(result.mostHeld <= 4 * MiB);
    assert.match(result.notice, new RegExp(`^${pasted.length - kept} bytes of pasted or typed input were not sent: ` +
      'Cirvel1 has not yet read the 4 MiB of input the page holds for it\\.$'));
    // Keys typed once the program has read what it was sent are taken again.
    await typeWhenWaiting(page, '20\r');
    await untilWaiting(page);
    assert.ok((await terminalText(page)).includes('Input = 20'));
  } finally {
    await page.close();
  }
});

// Keys come one piece each, as a keyboard's do, and faster than the program
// reads them: typed while it still shows its prompt, and tapped on the key
// bar among them. Each answers once, in its order.
test('keys typed ahead of the prompts, the key bar\'s Enter among them, are each taken once, in order', async () => {
  const answers = ['20', '\r', '10', '\r', '2', '\r', '1', '\r'];
  const native = await runPiped('Cirvel1', [' ', ...answers, '\x1b'].join(''));
  const { page } = await openProgram(site.browser, site.server, 'Cirvel1');
  try {
    await typeWhenWaiting(page, ' ');
    await page.evaluate(() => window.cirvelPage.keyBar.setShown(true));
    const enter = await page.$('::-p-aria([name="Enter"][role="button"])');
    // No piece waits for the program to be done with the one before.
    for (const piece of answers) {
      if (piece === '\r') await enter.click();
      else await page.evaluate((keys) => [...keys].forEach((key) => window.cirvelPage.terminal.input(key, true)), piece);
    }
    await typeWhenWaiting(page, '\x1b');
    await untilEnded(page);
    const session = await page.evaluate(() => ({ taken: window.cirvelPage.session.inputTaken, exitCode: window.cirvelPage.session.exitCode }));
    assert.equal(session.exitCode, 0);
    assert.equal(session.taken, [' ', ...answers, '\x1b'].join('').length);
    assert.deepEqual(await terminalText(page), shownLines(native.output));
  } finally {
    await page.close();
  }
});
