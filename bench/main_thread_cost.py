#!/usr/bin/env python3
"""Main-thread processor time per test of W1 and of its thread floor.

Runs overhead_w1_ours and overhead_thread_floor with MAIN_THREAD_TIMES set,
which makes each write "main_thread_us USER SYSTEM" on standard error when
its work is done, at 1 and 4 threads and at the processor count, RUNS times
each, alternating, with standard output to a file. Prints a line per thread
count and a last line of ratios (see bench/main_thread_cost.sh).

Usage: main_thread_cost.py RUNS BIN_DIR PROCESSORS
"""
import os
import statistics
import subprocess
import sys
import tempfile

TESTS = 10000


def main_thread_us(command, output):
    environment = dict(os.environ, MAIN_THREAD_TIMES="1")
    with open(output, "wb") as out:
        run = subprocess.run(command, stdout=out, stderr=subprocess.PIPE, stdin=subprocess.DEVNULL,
                             env=environment, text=True, check=False)
    for line in run.stderr.splitlines():
        if line.startswith("main_thread_us "):
            user, system = line.split()[1:]
            return int(user), int(system)
    sys.exit(f"{command[0]}: no main_thread_us line (status {run.returncode})")


def main():
    runs = int(sys.argv[1])
    bin_dir = sys.argv[2]
    processors = int(sys.argv[3])
    counts = sorted({1, 4, processors})
    commands = {}
    for count in counts:
        commands[("ours", count)] = [f"{bin_dir}/overhead_w1_ours", "--test-threads", str(count)]
        commands[("floor", count)] = [f"{bin_dir}/overhead_thread_floor", str(TESTS), str(count)]
    times = {key: [] for key in commands}
    with tempfile.TemporaryDirectory() as scratch:
        output = os.path.join(scratch, "out")
        for _ in range(runs):
            for key, command in commands.items():
                times[key].append(main_thread_us(command, output))
    ratios = []
    for count in counts:
        per_test = {}
        for who in ("ours", "floor"):
            user = statistics.median(t[0] for t in times[(who, count)]) / TESTS
            system = statistics.median(t[1] for t in times[(who, count)]) / TESTS
            per_test[who] = (user, system)
        ours, floor = per_test["ours"], per_test["floor"]
        print(f"W1 at --test-threads {count}: main thread per test, ours user {ours[0]:.2f} us system {ours[1]:.2f} us,"
              f" floor user {floor[0]:.2f} us system {floor[1]:.2f} us")
        name = "P" if count == processors and count not in (1, 4) else str(count)
        ratios.append(f"main_us_{name}={sum(ours):.2f}/{sum(floor):.2f}")
    print(" ".join(ratios))


if __name__ == "__main__":
    main()
