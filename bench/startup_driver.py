#!/usr/bin/env python3
"""Start-up of the program against reference Qt windows, under one Xvfb.

Each run is timed from just before the spawn to the first-paint moment the probe prints
(both on CLOCK_MONOTONIC); the probe also prints its peak resident size a quarter of a
second after that paint. The programs
start in turn, one run of each per round, so a drift of the machine touches all alike.
Prints medians, p10 and p90 of both, and the program's medians over each reference's.
"""

import argparse
import functools
import os
import select
import shutil
import subprocess
import sys
import time

import startup_rounds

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
    server, display = start_xvfb(args.xvfb)
    env = dict(os.environ, DISPLAY=display, QT_QPA_PLATFORM="xcb")
    starts = {name_of(program): functools.partial(run_once, program, env) for program in programs}
    try:
        times, sizes = startup_rounds.measure(starts, args.runs, args.warmup)
    finally:
        server.terminate()
        server.wait()
    startup_rounds.report(f"Start-up to the first paint, {args.runs} runs each; {machine()}",
                          "peak RSS, MiB", times, sizes)


if __name__ == "__main__":
    main()
