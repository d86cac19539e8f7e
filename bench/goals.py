#!/usr/bin/env python3
"""The speed goals as ratios within one benchmark run.

Run the benchmark programs with --benchmark_repetitions=N
--benchmark_out=FILE.json --benchmark_out_format=json, then

    bench/goals.py FILE.json...

prints, for every benchmark, the minimum and the median over its
repetitions, and the ratio of each goal's benchmark to its baseline (min
over min, median over median) beside the goal's limit.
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


def main(paths):
    times = load(paths)
    width = max(len(n) for n in times)
    print(f"{'benchmark':<{width}}  {'min':>12}  {'median':>12}")
    for name, (values, unit) in sorted(times.items()):
        print(f"{name:<{width}}  {show(min(values), unit):>12}  "
              f"{show(statistics.median(values), unit):>12}")
    print("\ngoals")
    frames = defaultdict(dict)
    for name in times:
        m = re.match(r"(BM_ExplorerFrame/\w+/\w+)/m:(\d+)", name)
        if m:
            frames[m.group(1)][int(m.group(2))] = name
    for family, by_m in sorted(frames.items()):
        if 2 not in by_m:
            continue
        slowest = max((m for m in by_m if m != 2),
                      key=lambda m: statistics.median(times[by_m[m]][0]), default=None)
        if slowest is not None:
            goal(times, by_m[slowest], by_m[2], 2.0, ", slowest m")
    goal(times, "BM_KeyAnsweredOnTerminal/m:7500/iterations:20/manual_time",
         "BM_KeyAnsweredOnTerminal/m:2/iterations:20/manual_time", 2.0)
    # The floor of the widest unit this processor has, which the equation
    # runs on.
    for width in (512, 256, 128, 64):
        if f"BM_DivisionThroughput{width}" in times:
            goal(times, "BM_KnuthEliminate", f"BM_DivisionThroughput{width}", 1.1,
                 f", {width}-bit")
            break
    for m in (8000, 32767):
        goal(times, f"BM_EliminateLinkSteps/{m}", f"BM_LoadLatencyChase/{m}", 1.1)


if __name__ == "__main__":
    main(sys.argv[1:])
