#!/usr/bin/env python3
"""The speed goals as ratios within one benchmark run.

Run the benchmark programs with --benchmark_repetitions=N
--benchmark_out=FILE.json --benchmark_out_format=json, then

    bench/goals.py FILE.json...

prints, for every benchmark, the minimum and the median over its
repetitions, and the ratio of each goal's benchmark to its baseline (min
over min, median over median) beside the goal's limit; for the explorers'
frames on a pseudo-terminal, each case's median and slowest key against
its size's limit, with its time over the memory device's and its bytes a
frame. Cirvel3's scaling is its time on one core
over its time on k (goal: at least 0.8 k); the walk of the search (ns a
triple) and Cirvel1's answer (a frame, 16 ms) are judged by their own
values.
"""
import json
import re
import statistics
import sys
from collections import defaultdict


def load(paths):
    times = defaultdict(list)
    for path in paths:
        with open(path) as f:
            for b in json.load(f)["benchmarks"]:
                if b.get("run_type") == "aggregate" or "error_occurred" in b:
                    continue
                # A per-step counter (seconds) is what the baselines are
                # compared by.
                value = b.get("time_per_step", b.get("ns_per_link_step"))
                unit = "per step" if value is not None else b["time_unit"]
                if value is None:
                    value = b["real_time"]
                times[b["run_name"]].append((value, unit))
    return {name: ([v for v, _ in runs], runs[0][1]) for name, runs in times.items()}


def show(value, unit):
    if unit == "per step":
        return f"{value * 1e9:.3f} ns"
    return f"{value:.3f} {unit}"


def goal(times, name, baseline, limit, note=""):
    if name not in times or baseline not in times:
        return
    a, unit = times[name]
    b, _ = times[baseline]
    lo = min(a) / min(b)
    mid = statistics.median(a) / statistics.median(b)
    mark = "ok" if max(lo, mid) <= limit else "MISSED"
    print(f"  {name} / {baseline}: min {lo:.2f}x, median {mid:.2f}x"
          f" (goal <= {limit}x{note}) {mark}")


def counters(paths, counter):
    """A user counter of every run that has it: {run name: [values]}."""
    values = defaultdict(list)
    for path in paths:
        with open(path) as f:
            for b in json.load(f)["benchmarks"]:
                if b.get("run_type") == "aggregate" or "error_occurred" in b:
                    continue
                if counter in b:
                    values[b["run_name"]].append(b[counter])
    return values


# A frame is the key typed on the pseudo-terminal until the whole picture
# has arrived, for each terminal size, program, device and m: within a frame
# at 60 frames a second on a 4K terminal, and within half of one at
# 1600 x 1000. Each case's median and slowest key over its keys are judged.
FRAME_LIMIT_MS = {"1600x1000": 8.0, "3840x2160": 16.0}


def frame_goals(paths, times):
    frames = {}
    for name in times:
        m = re.match(r"BM_KeyAnsweredOnTerminal/(\w+)/(\w+)/(\w+)/m:(\d+)/", name)
        if m:
            frames[(m.group(1), m.group(2), m.group(3), int(m.group(4)))] = name
    if not frames:
        return
    bytes_per_frame = counters(paths, "bytes/frame")
    medians = counters(paths, "median_ms")
    slowest = counters(paths, "max_ms")
    memory = counters(paths, "memory_ms")

    def value(table, name):
        return statistics.median(table[name]) if table.get(name) else float("nan")

    for size in sorted({s for s, _, _, _ in frames}):
        limit = FRAME_LIMIT_MS.get(size, 16.0)
        cases = {k: n for k, n in frames.items() if k[0] == size}
        missed = [n for n in cases.values() if max(value(medians, n), value(slowest, n)) > limit]
        print(f"  key to frame on a pseudo-terminal at {size}, {len(cases)} cases"
              f" (goal: median and slowest <= {limit} ms)"
              f" {'MISSED ' + ', '.join(missed) if missed else 'ok'}")
        ms = sorted({m for _, _, _, m in cases})
        print(f"    {'median / slowest ms, x memory, kB':<34}" +
              "".join(f"{'m=' + str(m):>24}" for m in ms))
        for program, device in sorted({(p, d) for _, p, d, _ in cases}):
            row = f"    {program + ' ' + device:<34}"
            for m in ms:
                name = cases.get((size, program, device, m))
                if name is None:
                    row += f"{'':>24}"
                    continue
                kb = value(bytes_per_frame, name) / 1000
                ratio = value(medians, name) / value(memory, name)
                row += (f"{value(medians, name):>7.1f} {value(slowest, name):>5.1f}"
                        f" {ratio:>4.1f}x {kb:>4.0f}")
            print(row)


def per_pixel_goal(paths, name, floor, limit):
    """Seconds per item (items_per_second) of `name` over those of `floor`."""
    rates = counters(paths, "items_per_second")
    if not rates.get(name) or not rates.get(floor):
        return
    lo = max(rates[floor]) / max(rates[name])
    mid = statistics.median(rates[floor]) / statistics.median(rates[name])
    mark = "ok" if max(lo, mid) <= limit else "MISSED"
    print(f"  {name} per pixel / {floor} per store: min {lo:.2f}x, median {mid:.2f}x"
          f" (goal <= {limit}x) {mark}")


def at_most(values, name, limit, scale, unit):
    """An absolute goal: min and median of `values` (times `scale`) <= limit."""
    if name not in values:
        return
    lo = min(values[name]) * scale
    mid = statistics.median(values[name]) * scale
    mark = "ok" if max(lo, mid) <= limit else "MISSED"
    print(f"  {name}: min {lo:.3f} {unit}, median {mid:.3f} {unit}"
          f" (goal <= {limit} {unit}) {mark}")


def scaling(times):
    """Cirvel3 on k cores against itself on one: at least 0.8 k times as fast."""
    pattern = re.compile(r"(BM_SearchWholeN/\w+/n:\d+)/cores:(\d+)(.*)")
    found = [(m.group(1), int(m.group(2)), m.group(3), name)
             for name in times if (m := pattern.match(name))]
    for prefix, k, suffix, name in sorted(found):
        if k == 1:
            continue
        one = f"{prefix}/cores:1{suffix}"
        if one not in times:
            continue
        a, _ = times[name]
        b, _ = times[one]
        lo = min(b) / min(a)
        mid = statistics.median(b) / statistics.median(a)
        want = 0.8 * k
        mark = "ok" if min(lo, mid) >= want else "MISSED"
        print(f"  {one} / {name}: min {lo:.2f}x, median {mid:.2f}x"
              f" (goal >= {want:.1f}x) {mark}")


def main(paths):
    times = load(paths)
    width = max(len(n) for n in times)
    print(f"{'benchmark':<{width}}  {'min':>12}  {'median':>12}")
    for name, (values, unit) in sorted(times.items()):
        print(f"{name:<{width}}  {show(min(values), unit):>12}  "
              f"{show(statistics.median(values), unit):>12}")
    print("\ngoals")
    frame_goals(paths, times)
    per_pixel_goal(paths, "BM_PlotChordsAcrossTheCircle", "BM_StoreOneBytePerRow", 1.1)
    # The floor of the widest unit this processor has, which the equation
    # runs on.
    for width in (512, 256, 128, 64):
        if f"BM_DivisionThroughput{width}" in times:
            goal(times, "BM_KnuthEliminate", f"BM_DivisionThroughput{width}", 1.1,
                 f", {width}-bit")
            break
    for m in (8000, 32767):
        goal(times, f"BM_EliminateLinkSteps/{m}", f"BM_LoadLatencyChase/{m}", 1.1)
    # Each vector unit of Knuth's equation against the floor of its width.
    for unit, width in (("scalar", 64), ("AVX2", 256), ("AVX-512", 512)):
        goal(times, f"BM_KnuthEliminateOn/{unit}", f"BM_DivisionThroughput{width}", 1.1,
             f", {width}-bit")
    scaling(times)
    per_triple = counters(paths, "ns_per_triple")
    for name in sorted(per_triple):
        if name.startswith("BM_WalkTables/"):
            at_most(per_triple, name, 2.0, 1e9, "ns a triple")
    # Cirvel1's answer within a frame.
    for name in sorted(times):
        if name.startswith("BM_Cirvel1Answer/"):
            values, unit = times[name]
            scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[unit]
            at_most({name: values}, name, 16.0, scale, "ms")


if __name__ == "__main__":
    main(sys.argv[1:])
