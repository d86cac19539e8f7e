# Cirvel3 built for this machine on a pseudo-terminal of 40 x 120, as a user
# runs it: the seconds from the Enter after f to "n = N+1," on the terminal
# for the start (N, 2, 1), on the processors taskset is given.
#
#   python3 native_sweep.py PROGRAM N CPUS
import os
import pty
import select
import struct
import sys
import termios
import fcntl
import time

program, n, cpus = sys.argv[1], int(sys.argv[2]), sys.argv[3]
pid, fd = pty.fork()
if pid == 0:
    os.execvp('taskset', ['taskset', '-c', cpus, program])
fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack('HHHH', 40, 120, 0, 0))
shown = b''


def until(text, timeout, again=None):
    global shown
    end = time.monotonic() + timeout
    while text not in shown:
        ready, _, _ = select.select([fd], [], [], 0.5 if again else max(0, end - time.monotonic()))
        if ready:
            shown += os.read(fd, 65536)
        elif time.monotonic() >= end:
            sys.exit(f'{program} did not show {text!r}')
        else:
            os.write(fd, again)


until(b'Esc to quit', 30)
os.write(fd, b' ')
# The pause may drop a key sent the moment its prompt shows, as a user's
# key would be: pressed again, as the user would.
until(b'ENTER => 1000', 30, again=b' ')
os.write(fd, f'{n}\r'.encode())
until(b'ENTER => 2)', 30)
os.write(fd, b'2\r')
until(b'ENTER => 1)', 30)
shown = b''
start = time.perf_counter()
os.write(fd, b'1\r')
until(f'n = {n + 1},'.encode(), 600)
seconds = time.perf_counter() - start
os.write(fd, b'\x1b')
os.waitpid(pid, 0)
print(f'{seconds:.4f}')
