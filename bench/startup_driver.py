#!/usr/bin/env python3
"""Start-up of the program against reference Qt windows, under one Xvfb.

Each run is timed from just before the spawn to the first-paint moment the probe prints
(both on CLOCK_MONOTONIC); the probe also prints its peak resident size. The programs
start in turn, one run of each per round, so a drift of the machine touches all alike.
Prints medians, p10 and p90 of both, and the program's medians over each reference's.
"""

import argparse
import os
import select
import shutil
import statistics
import subprocess
import sys
import time

XVFB_READY_SECONDS = 10
RUN_LIMIT_SECONDS = 30


def start_xvfb(xvfb):
    """Starts Xvfb on a display it picks itself; returns the process and the display."""
    read_end, write_end = os.pipe()
    # -noreset: a desktop's X server outlives its clients. Without it Xvfb resets when
    # the last client leaves and compiles its keymap again for the next one, some 25 ms
    # that would land on every start.
    server = subprocess.Popen(
        [xvfb, "-displayfd", str(write_end), "-screen", "0", "1024x768x24", "-nolisten", "tcp",
         "-noreset"],
        pass_fds=(write_end,),
        stdout=subprocess.DEVNULL,
        stderr=subprocess.DEVNULL,
    )
    os.close(write_end)
    # Xvfb writes the display number once it accepts clients.
    ready, _, _ = select.select([read_end], [], [], XVFB_READY_SECONDS)
    number = os.read(read_end, 64).decode().strip() if ready else ""
    os.close(read_end)
    if not number:
        server.kill()
        server.wait()
        sys.exit(f"Xvfb was not ready within {XVFB_READY_SECONDS} s")
    return server, ":" + number


def run_once(program, env):
    """One start: the time to the first paint in ms and the peak resident size in MiB."""
    started = time.clock_gettime_ns(time.CLOCK_MONOTONIC)
    result = subprocess.run(
        [program], env=env, capture_output=True, text=True, timeout=RUN_LIMIT_SECONDS
    )
    fields = dict(item.split("=", 1) for item in result.stdout.split() if "=" in item)
    if result.returncode != 0 or "first_paint_ns" not in fields:
        sys.exit(f"{program} failed ({result.returncode}): {result.stdout}{result.stderr}")
    return (int(fields["first_paint_ns"]) - started) / 1e6, int(fields["max_rss_kib"]) / 1024


def machine():
    model = "unknown CPU"
    try:
        with open("/proc/cpuinfo", encoding="utf-8") as cpuinfo:
            for line in cpuinfo:
                if line.startswith("model name"):
                    model = line.split(":", 1)[1].strip()
                    break
    except OSError:
        pass
    return f"{model}, {os.cpu_count()} cores"


def name_of(program):
    base = os.path.basename(program)
    return base.removeprefix("startup-")


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("program", help="the program's start-up probe")
    parser.add_argument("references", nargs="+", help="start-up probes to compare it with")
    parser.add_argument("--runs", type=int, default=40, help="measured starts of each")
    parser.add_argument("--warmup", type=int, default=2, help="unmeasured starts of each first")
    parser.add_argument("--xvfb", default=shutil.which("Xvfb") or "Xvfb")
    args = parser.parse_args()
    if args.runs < 2:
        parser.error("--runs must be at least 2")

    programs = [args.program, *args.references]
    names = [name_of(program) for program in programs]
    server, display = start_xvfb(args.xvfb)
    env = dict(os.environ, DISPLAY=display, QT_QPA_PLATFORM="xcb")
    times = {name: [] for name in names}
    sizes = {name: [] for name in names}
    try:
        for _ in range(args.warmup):
            for program in programs:
                run_once(program, env)
        for _ in range(args.runs):
            for name, program in zip(names, programs):
                elapsed, size = run_once(program, env)
                times[name].append(elapsed)
                sizes[name].append(size)
    finally:
        server.terminate()
        server.wait()

    width = max(len(name) for name in names) + len(names[0]) + 2
    print(f"Start-up to the first paint, {args.runs} runs each; {machine()}")
    print(f"{'':{width}}{'time, ms':>24}{'peak RSS, MiB':>30}")
    print(f"{'':{width}}" + f"{'median':>10}{'p10':>8}{'p90':>8}" * 2)
    medians = {}
    for name in names:
        row = []
        for values in (times[name], sizes[name]):
            deciles = statistics.quantiles(values, n=10, method="inclusive")
            row += [statistics.median(values), deciles[0], deciles[-1]]
        medians[name] = (row[0], row[3])
        print(f"{name:{width}}" + "".join(
            f"{value:10.2f}" if i % 3 == 0 else f"{value:8.2f}" for i, value in enumerate(row)))
    for name in names[1:]:
        time_ratio = medians[names[0]][0] / medians[name][0]
        size_ratio = medians[names[0]][1] / medians[name][1]
        print(f"{names[0] + '/' + name:{width}}{time_ratio:10.3f}{'':16}{size_ratio:10.3f}")


if __name__ == "__main__":
    main()
