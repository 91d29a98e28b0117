"""The rounds and the report that both start-up drivers share: one start of each program
per round, so a drift of the machine touches all alike, then medians, p10 and p90 of the
time and the memory, the first program's medians over each other's, and the median of its
time over each other's within a round, which the machine's slower and quicker spells touch
least."""

import statistics


def measure(starts, runs, warmup):
    """Runs each of `starts` (name -> a function giving (ms, MiB)) in rounds; gives the
    times and sizes by name."""
    times = {name: [] for name in starts}
    sizes = {name: [] for name in starts}
    for _ in range(warmup):
        for start in starts.values():
            start()
    names = list(starts)
    for run in range(runs):
        # Each round starts with another program, so that none always follows the same one.
        shift = run % len(names)
        for name in names[shift:] + names[:shift]:
            elapsed, size = starts[name]()
            times[name].append(elapsed)
            sizes[name].append(size)
    return times, sizes


def report(title, memory, times, sizes):
    names = list(times)
    width = max(len(name) for name in names) + len(names[0]) + 2
    print(title)
    print(f"{'':{width}}{'time, ms':>24}{memory:>30}")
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
    print(f"{'':{width}}{'time':>10}{'':16}{'memory':>10}{'time, by round':>20}")
    for name in names[1:]:
        time_ratio = medians[names[0]][0] / medians[name][0]
        size_ratio = medians[names[0]][1] / medians[name][1]
        round_ratio = statistics.median(
            first / other for first, other in zip(times[names[0]], times[name]))
        print(f"{names[0] + '/' + name:{width}}{time_ratio:10.3f}{'':16}{size_ratio:10.3f}"
              f"{round_ratio:20.3f}")
