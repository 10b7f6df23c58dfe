#!/usr/bin/env python3
"""Times commands over several interleaved runs.

Each run of each command writes its standard output and standard error to a
file (not a terminal), and is measured for wall time and peak resident
memory (the child's own, from wait4). Runs alternate between the commands so
that all of them meet the same load.

Usage: measure.py RUNS OUTPUT_DIR NAME=COMMAND [NAME=COMMAND ...]
Prints one line per command: NAME wall_median_s rss_median_kib, and fails
when a command's exit status differs from the first run's.
"""
import os
import shlex
import statistics
import subprocess
import sys
import time


def run_once(command, output_path):
    with open(output_path, "wb") as output:
        started = time.perf_counter()
        child = subprocess.Popen(command, stdout=output, stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL)
        _, status, usage = os.wait4(child.pid, 0)
        elapsed = time.perf_counter() - started
    child.returncode = os.waitstatus_to_exitcode(status)
    return elapsed, usage.ru_maxrss, child.returncode


def main():
    runs = int(sys.argv[1])
    output_dir = sys.argv[2]
    commands = []
    for argument in sys.argv[3:]:
        name, _, command = argument.partition("=")
        commands.append((name, shlex.split(command)))
    walls = {name: [] for name, _ in commands}
    rss = {name: [] for name, _ in commands}
    statuses = {}
    for run in range(runs):
        for name, command in commands:
            wall, peak, status = run_once(command, os.path.join(output_dir, f"{name}.out"))
            if statuses.setdefault(name, status) != status:
                sys.exit(f"{name}: exit status {status} in run {run + 1}, {statuses[name]} before")
            walls[name].append(wall)
            rss[name].append(peak)
    for name, _ in commands:
        print(f"{name} {statistics.median(walls[name]):.4f} {statistics.median(rss[name]):.0f}")


if __name__ == "__main__":
    main()
