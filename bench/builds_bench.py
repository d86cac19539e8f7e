#!/usr/bin/env python3
"""Cirvel3 of several builds against each other, paired and interleaved.

    bench/builds_bench.py [--n N] [--rounds R] FOLDER...

runs FOLDER/Cirvel3 of every folder given (build/bin, build-release/bin,
...) on a whole n (default 8000): the search from (n, 2, 1) on a pipe,
timed from the start of the process until it prints the last progress line
of that n (m = n + 2, f = n), when the search has finished every triple
of it and the process is ended. Each round runs every build once on one
core (taskset to the first processor this may use) and once on all of
them, the builds' order turning from round to round so that none always
runs first; the medians over the rounds, and each build's median against
the first folder's, paired round by round, are printed.
"""
import argparse
import os
import statistics
import subprocess
import sys
import time


def run_once(program, n, cores):
    marker = f"n = {n},  m = {n + 2},  f = {n}".encode()
    start = time.perf_counter()
    process = subprocess.Popen(
        ["taskset", "-c", cores, program],
        stdin=subprocess.PIPE,
        stdout=subprocess.PIPE,
        stderr=subprocess.DEVNULL,
    )
    process.stdin.write(f" {n}\n2\n1\n".encode())
    process.stdin.flush()
    seen = b""
    while True:
        chunk = os.read(process.stdout.fileno(), 65536)
        if not chunk:
            process.wait()
            sys.exit(f"{program} ended before the search of n = {n} did")
        seen = seen[-len(marker):] + chunk
        if marker in seen:
            elapsed = time.perf_counter() - start
            break
    process.kill()
    process.wait()
    return elapsed


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--n", type=int, default=8000)
    parser.add_argument("--rounds", type=int, default=7)
    parser.add_argument("folders", nargs="+")
    args = parser.parse_args()
    allowed = sorted(os.sched_getaffinity(0))
    layouts = {"one core": str(allowed[0]), f"{len(allowed)} cores": ",".join(map(str, allowed))}
    programs = [os.path.join(folder, "Cirvel3") for folder in args.folders]
    times = {(p, l): [] for p in programs for l in layouts}
    for r in range(args.rounds):
        order = programs[r % len(programs):] + programs[:r % len(programs)]
        for layout, cores in layouts.items():
            for program in order:
                times[(program, layout)].append(run_once(program, args.n, cores))
    for layout in layouts:
        print(f"whole n = {args.n}, {layout}, {args.rounds} rounds:")
        base = times[(programs[0], layout)]
        for program in programs:
            t = times[(program, layout)]
            paired = statistics.median(b / x for b, x in zip(base, t))
            print(f"  {program}: median {statistics.median(t):.3f} s, min {min(t):.3f} s,"
                  f" speed against the first {paired:.3f}x")


if __name__ == "__main__":
    main()
