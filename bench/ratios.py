#!/usr/bin/env python3
"""Runs the core's benchmark program several times and reports each of our routines beside
its baseline (BM_X beside BM_X_<baseline>): the median time over the runs' medians, and
the ratio's median and spread (lowest to highest) over the runs, since one run on a shared
or throttled machine can be far off; and, for the benchmarks that count them, the heap
allocations per iteration. Within a run the repetitions of all benchmarks are
interleaved at random, so that ours and its baseline meet the same conditions."""

import argparse
import json
import statistics
import subprocess
import sys


def run_once(program, repetitions):
    output = subprocess.run(
        [program, f"--benchmark_repetitions={repetitions}",
         "--benchmark_enable_random_interleaving=true",
         "--benchmark_report_aggregates_only=true", "--benchmark_format=json"],
        check=True, stdout=subprocess.PIPE, text=True).stdout
    return {entry["run_name"]: (entry["real_time"] * NANOSECONDS[entry["time_unit"]],
                                entry.get("allocations"))
            for entry in json.loads(output)["benchmarks"]
            if entry.get("aggregate_name") == "median"}


NANOSECONDS = {"ns": 1, "us": 1e3, "ms": 1e6, "s": 1e9}


def shown(nanoseconds):
    """A time in the unit that keeps it short: 20.4ns, 0.64µs, 1167ms."""
    for unit, size in (("s", 1e9), ("ms", 1e6), ("µs", 1e3)):
        if nanoseconds >= 10 * size:
            return f"{nanoseconds / size:.1f}{unit}"
    return f"{nanoseconds:.1f}ns"


def registered(program):
    """The benchmarks' names in the program's order, which interleaving does not keep."""
    return subprocess.run([program, "--benchmark_list_tests=true"], check=True,
                          stdout=subprocess.PIPE, text=True).stdout.split()


def pairs(names):
    """(ours, baseline) in the program's order: a baseline's name is ours and a suffix."""
    for name in names:
        for ours in names:
            if name.startswith(ours + "_") and name != ours:
                yield ours, name


def allocations(runs, name):
    """The most heap allocations per iteration of any run, or "" where not counted."""
    counted = [run[name][1] for run in runs if run[name][1] is not None]
    return f"{max(counted):g}" if counted else ""


def report(names, runs):
    print(f"{len(runs)} runs; times are medians of the runs' medians, ratios ours/baseline;"
          " allocations per iteration, the most of any run")
    print(f"{'ours':36}{'time':>10}{'allocs':>7}  {'baseline':40}{'time':>10}{'allocs':>7}"
          f"{'ratio':>8}  spread")
    for ours, baseline in pairs(names):
        ratios = [run[ours][0] / run[baseline][0] for run in runs]
        print(f"{ours:36}{shown(statistics.median(r[ours][0] for r in runs)):>10}"
              f"{allocations(runs, ours):>7}  "
              f"{baseline:40}{shown(statistics.median(r[baseline][0] for r in runs)):>10}"
              f"{allocations(runs, baseline):>7}"
              f"{statistics.median(ratios):8.2f}  {min(ratios):.2f}-{max(ratios):.2f}")


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("program")
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--repetitions", type=int, default=5)
    arguments = parser.parse_args()
    runs = []
    for index in range(arguments.runs):
        print(f"run {index + 1} of {arguments.runs}", file=sys.stderr, flush=True)
        runs.append(run_once(arguments.program, arguments.repetitions))
    report(registered(arguments.program), runs)


if __name__ == "__main__":
    main()
