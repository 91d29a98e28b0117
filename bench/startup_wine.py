#!/usr/bin/env python3
"""Start-up of the Windows program against reference Win32 windows, under Wine.

Run inside scripts/wine-session (WINEPREFIX and DISPLAY set). Each run is timed from just
before the spawn to the probe's line on its stdout, printed once its window is shown and
painted. They start in turn, one run of each per round, in one Wine session whose
wineserver stays up, so a drift of the machine touches all alike. Prints medians, p10 and
p90 of the time and the peak working set, and the program's medians over each reference's.
"""

import argparse
import functools
import os
import shutil
import subprocess
import sys
import time

import startup_rounds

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
    starts = {name_of(path): functools.partial(run_once, args.wine, path, env)
              for path in [args.program, *args.references]}
    times, sizes = startup_rounds.measure(starts, args.runs, args.warmup)

    wine_version = subprocess.run([args.wine, "--version"], capture_output=True, text=True,
                                  env=env).stdout.strip()
    startup_rounds.report(f"Start-up to the first paint under {wine_version}, {args.runs} runs "
                          f"each; {os.cpu_count()} cores", "peak working set, MiB", times, sizes)


if __name__ == "__main__":
    main()
