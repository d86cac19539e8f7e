#!/usr/bin/env python3
"""A terminal on a slow link, between an explorer and nothing: measures how
the program takes an answer that comes late and split after its Esc, and how
soon a lone Esc quits when no answer is owed.

The relay runs the program on a pseudo-terminal and plays the terminal: it
answers the device-attributes query only after the program gave up waiting
(`--late` ms), sends the answer's Esc, and sends the rest `delay` ms later,
for each delay given. A program that takes the Esc for the key ends at the
pause; one that waits for the rest is still at it. Then, with no answer
owed, it types Esc at the pause and times the program's end.

  bench/slow_link_relay.py build/bin/Cirvel4 --delays 300,500,700,900,1100
"""

import argparse
import os
import pty
import select
import signal
import statistics
import time

PAUSE = b"Type any key to continue, or Esc to quit ... "
QUERY = b"\x1b[c"
ANSWER_REST = b"[?62;4;22c"


def start(program):
    pid, fd = pty.fork()
    if pid == 0:
        env = dict(os.environ, TERM="xterm-256color", DISPLAY="", WAYLAND_DISPLAY="")
        os.execve(program, [program], env)
    return pid, fd


class Terminal:
    """Answers every device-attributes query at once (no sixel), but the
    first `held` of them, which it leaves to the caller."""

    def __init__(self, fd, held):
        self.fd, self.held, self.queries = fd, held, 0

    def answer(self, seen):
        while seen.count(QUERY) > self.queries:
            self.queries += 1
            if self.queries > self.held:
                os.write(self.fd, b"\x1b[?62;22c")


def read_until(fd, wanted, seen, timeout, terminal):
    """Reads output into `seen` until `wanted` is in it; False on timeout or end."""
    deadline = time.monotonic() + timeout
    while True:
        terminal.answer(seen)
        if wanted in seen:
            return True
        left = deadline - time.monotonic()
        if left <= 0:
            return False
        ready, _, _ = select.select([fd], [], [], left)
        if not ready:
            continue
        try:
            chunk = os.read(fd, 65536)
        except OSError:
            return False
        if not chunk:
            return False
        seen.extend(chunk)


def ended(pid, timeout):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        done, status = os.waitpid(pid, os.WNOHANG)
        if done:
            return os.waitstatus_to_exitcode(status)
        time.sleep(0.001)
    return None


def stop(pid, fd):
    try:
        os.kill(pid, signal.SIGKILL)
        os.waitpid(pid, 0)
    except (ProcessLookupError, ChildProcessError):
        pass
    os.close(fd)


def split_answer(program, late_ms, delay_ms):
    """True when the program is still running after the split late answer."""
    pid, fd = start(program)
    seen = bytearray()
    terminal = Terminal(fd, held=1)
    try:
        # The first query goes unanswered until the detection gave up: its
        # report and the pause show.
        if not read_until(fd, PAUSE, seen, 10, terminal):
            raise RuntimeError("no pause")
        time.sleep(late_ms / 1000)
        os.write(fd, b"\x1b")
        time.sleep(delay_ms / 1000)
        os.write(fd, ANSWER_REST)
        return ended(pid, 0.3) is None
    finally:
        stop(pid, fd)


def lone_escape(program):
    """Seconds from a lone Esc typed at the pause to the program's end."""
    pid, fd = start(program)
    seen = bytearray()
    terminal = Terminal(fd, held=0)
    try:
        if not read_until(fd, PAUSE, seen, 10, terminal):
            raise RuntimeError("no pause")
        time.sleep(0.05)
        typed = time.monotonic()
        os.write(fd, b"\x1b")
        if ended(pid, 5) is None:
            return None
        return time.monotonic() - typed
    finally:
        stop(pid, fd)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("program")
    parser.add_argument("--delays", default="100,300,500,700,900,1100,1500")
    parser.add_argument("--late", type=int, default=200, help="ms after the pause shows")
    parser.add_argument("--runs", type=int, default=20)
    args = parser.parse_args()
    for delay in (int(d) for d in args.delays.split(",")):
        alive = sum(split_answer(args.program, args.late, delay) for _ in range(3))
        print(f"Esc, then the rest {delay:5d} ms later: still running in {alive} of 3")
    times = [t for t in (lone_escape(args.program) for _ in range(args.runs)) if t is not None]
    if times:
        print(
            f"lone Esc at the pause, no answer owed: ended after median {1000 * statistics.median(times):.0f} ms,"
            f" at most {1000 * max(times):.0f} ms ({len(times)} of {args.runs} runs)"
        )


if __name__ == "__main__":
    main()
