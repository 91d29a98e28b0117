#!/usr/bin/env python3
"""Start-up of the Windows program against reference Win32 windows, under Wine.

Run inside scripts/wine-session (WINEPREFIX and DISPLAY set). Each run is timed from just
before the spawn to the probe's line on its stdout, printed once its window is shown and
painted. They start in turn, one run of each per round, in one Wine session whose
wineserver stays up, so a drift of the machine touches all alike. Prints medians, p10 and
p90 of the time and the peak working set, and the program's medians over each reference's.
"""

import argparse
import os
import shutil
import statistics
import subprocess
import sys
import time

RUN_LIMIT_SECONDS = 60


def run_once(wine, program, env):
    """One start: the time to the first paint in ms and the peak working set in MiB."""
    started = time.monotonic_ns()
    with subprocess.Popen([wine, program], env=env, stdout=subprocess.PIPE,
                          stderr=subprocess.DEVNULL, text=True) as process:
        line = process.stdout.readline()
        elapsed = (time.monotonic_ns() - started) / 1e6
        process.wait(timeout=RUN_LIMIT_SECONDS)
    fields = dict(item.split("=", 1) for item in line.split() if "=" in item)
    if not line.startswith("first_paint") or process.returncode != 0:
        sys.exit(f"{program} failed ({process.returncode}): {line!r}")
    return elapsed, int(fields["peak_working_set_kib"]) / 1024


def name_of(program):
    return os.path.splitext(os.path.basename(program))[0].removeprefix("startup-")


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("program", help="the program's start-up probe (.exe)")
    parser.add_argument("references", nargs="+", help="start-up probes to compare it with")
    parser.add_argument("--runs", type=int, default=40, help="measured starts of each")
    parser.add_argument("--warmup", type=int, default=3, help="unmeasured starts of each first")
    parser.add_argument("--wine", default=shutil.which("wine") or "wine")
    args = parser.parse_args()
    if args.runs < 2:
        parser.error("--runs must be at least 2")
    if "WINEPREFIX" not in os.environ or "DISPLAY" not in os.environ:
        sys.exit("run inside scripts/wine-session")

    env = dict(os.environ, WINEDEBUG="-all")
    # A wineserver that stays up, as a desktop session has one running: otherwise a start
    # could pay for starting it again. One already running (from making the prefix) lingers
    # for a few seconds after its last client, longer than the gap between two starts.
    subprocess.run(["wineserver", "-p"], env=env, check=False, stderr=subprocess.DEVNULL)
    programs = {name_of(path): path for path in [args.program, *args.references]}
    times = {name: [] for name in programs}
    sizes = {name: [] for name in programs}
    for _ in range(args.warmup):
        for program in programs.values():
            run_once(args.wine, program, env)
    for _ in range(args.runs):
        for name, program in programs.items():
            elapsed, size = run_once(args.wine, program, env)
            times[name].append(elapsed)
            sizes[name].append(size)

    wine_version = subprocess.run([args.wine, "--version"], capture_output=True, text=True,
                                  env=env).stdout.strip()
    print(f"Start-up to the first paint under {wine_version}, {args.runs} runs each; "
          f"{os.cpu_count()} cores")
    print(f"{'':16}{'time, ms':>24}{'peak working set, MiB':>30}")
    print(f"{'':16}" + f"{'median':>10}{'p10':>8}{'p90':>8}" * 2)
    medians = {}
    for name in programs:
        row = []
        for values in (times[name], sizes[name]):
            deciles = statistics.quantiles(values, n=10, method="inclusive")
            row += [statistics.median(values), deciles[0], deciles[-1]]
        medians[name] = (row[0], row[3])
        print(f"{name:16}" + "".join(
            f"{value:10.2f}" if i % 3 == 0 else f"{value:8.2f}" for i, value in enumerate(row)))
    names = list(programs)
    for name in names[1:]:
        time_ratio = medians[names[0]][0] / medians[name][0]
        size_ratio = medians[names[0]][1] / medians[name][1]
        print(f"{names[0] + '/' + name:16}{time_ratio:10.3f}{'':16}{size_ratio:10.3f}")


if __name__ == "__main__":
    main()
