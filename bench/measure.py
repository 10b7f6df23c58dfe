#!/usr/bin/env python3
"""Times commands over several interleaved runs.

Each run of each command writes its standard output and standard error to a
file (not a terminal), and is measured for wall time and peak resident
memory by PEAK_MEMORY (bench/peak_memory.cpp), which starts the command
from a small process of its own: a command started from this one would be
charged with Python's pages. Runs alternate between the commands so that
all of them meet the same load.

Usage: measure.py RUNS OUTPUT_DIR PEAK_MEMORY NAME=COMMAND [NAME=COMMAND ...]
Prints one line per command: NAME wall_median_s rss_median_kib, and fails
when a command's exit status differs from the first run's.
"""
import os
import shlex
import statistics
import subprocess
import sys


def run_once(peak_memory, command, output_path):
    figure_path = output_path + ".peak"
    if os.path.exists(figure_path):
        os.remove(figure_path)  # so that a run that wrote none cannot pass for an earlier one
    with open(output_path, "wb") as output:
        status = subprocess.call([peak_memory, figure_path] + command, stdout=output, stderr=subprocess.STDOUT,
                                 stdin=subprocess.DEVNULL)
    with open(figure_path) as figure:
        wall, peak = figure.read().split()
    return float(wall), int(peak), status


def main():
    runs = int(sys.argv[1])
    output_dir = sys.argv[2]
    peak_memory = sys.argv[3]
    commands = []
    for argument in sys.argv[4:]:
        name, _, command = argument.partition("=")
        commands.append((name, shlex.split(command)))
    walls = {name: [] for name, _ in commands}
    rss = {name: [] for name, _ in commands}
    statuses = {}
    for run in range(runs):
        for name, command in commands:
            wall, peak, status = run_once(peak_memory, command, os.path.join(output_dir, f"{name}.out"))
            if statuses.setdefault(name, status) != status:
                sys.exit(f"{name}: exit status {status} in run {run + 1}, {statuses[name]} before")
            walls[name].append(wall)
            rss[name].append(peak)
    for name, _ in commands:
        print(f"{name} {statistics.median(walls[name]):.4f} {statistics.median(rss[name]):.0f}")


if __name__ == "__main__":
    main()
