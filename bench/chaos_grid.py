#!/usr/bin/env python3
"""What each kind of perturbation of scripts/soak.sh --chaos does, measured
cell by cell: for every command, class of system calls, first call and
delay, REPS runs of the chaos build of the check against the correct tool
and as many against check_then_claim, each run with that one perturbation.
A cell's figures: for check_then_claim the share of runs that found the
double delivery; for the correct tool the share perturbed past the check's
limits, and any finding (which must never come).

Usage: chaos_grid.py EXECUTABLE INJECTOR REPS PARALLEL OUTPUT_JSON
  EXECUTABLE: a chaos build of stream_hook_race (bench/chaos_grid.sh makes
  one). Prints a line per command and class, the cells summed over their
  delays, then the delays summed over everything; OUTPUT_JSON gets every
  cell.
"""
import itertools
import json
import os
import random
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "scripts"))

from soak_runner.command import REPORT_ARGS  # noqa: E402
from soak_runner.findings import past_limits  # noqa: E402
from soak_runner.perturbation import ALL, CLASSES, COMMANDS, Perturbation, delayed_calls  # noqa: E402
from soak_runner.verdict import verdict  # noqa: E402

DELAYS_MS = (5, 20, 50, 100, 200, 400, 800)
FIRST_CALLS = (1, 3)
FAULTS = ("", "check_then_claim")
DOUBLE = "stream_count=1 hook_count=1"


def outcome(cls, chaos):
    if cls == "pass":
        return "pass"
    if past_limits(cls, chaos):
        return "past"
    return "double" if DOUBLE in cls else "other"


def main(executable, injector, reps, parallel, output):
    cells = list(itertools.product(COMMANDS + (ALL,), CLASSES, FIRST_CALLS, DELAYS_MS))
    jobs = [(fault, cell) for fault in FAULTS for cell in cells for _ in range(reps)]
    random.Random(1).shuffle(jobs)
    results = {}
    work = tempfile.mkdtemp(prefix="chaos-grid.")
    running = {}
    started = time.monotonic()
    done = 0
    while jobs or running:
        while jobs and len(running) < parallel:
            fault, cell = jobs.pop()
            command, calls, first, delay = cell
            p = Perturbation(0, command, calls, first, delay)
            index = len(jobs)
            log = os.path.join(work, f"{index}.chaos")
            env = dict(os.environ, SOAK_CHAOS=p.environment(), SOAK_CHAOS_LOG=log, SOAK_CHAOS_INJECTOR=injector,
                       ALLOW_UNSTABLE_OPTIONS="1", NELK_FAULT=fault)
            out = open(os.path.join(work, f"{index}.out"), "w+b")
            child = subprocess.Popen([executable] + REPORT_ARGS, env=env, stdout=out, stderr=subprocess.DEVNULL,
                                     stdin=subprocess.DEVNULL)
            running[child.pid] = (child, out, fault, cell, p, log)
        pid, status = os.wait()
        if pid not in running:
            continue
        child, out, fault, cell, p, log = running.pop(pid)
        out.seek(0)
        cls = verdict(out.read().decode("utf-8", "replace").split("\n"), os.waitstatus_to_exitcode(status), "")
        out.close()
        delayed = {}
        for name in os.listdir(work):
            path = os.path.join(work, name)
            if path.startswith(log + "."):
                with open(path, encoding="utf-8", errors="replace") as lines:
                    delayed[name.split(".")[-2]] = delayed_calls(lines)
                os.remove(path)
        os.remove(out.name)
        chaos = dict(p.record(), delayed=delayed)
        key = json.dumps([fault] + list(cell))
        results.setdefault(key, {"pass": 0, "past": 0, "double": 0, "other": 0, "others": []})
        kind = outcome(cls, chaos)
        results[key][kind] += 1
        if kind == "other":
            results[key]["others"].append(cls)
        done += 1
        if done % 200 == 0:
            print(f"{done} runs, {time.monotonic() - started:.0f} s", file=sys.stderr)
    with open(output, "w", encoding="utf-8") as out:
        json.dump(results, out, indent=0)
    report(results, reps)


def report(results, reps):
    def cells(fault, **fixed):
        for key, counts in results.items():
            f, command, calls, first, delay = json.loads(key)
            values = {"command": command, "calls": calls, "first": first, "delay": delay}
            if f == fault and all(values[k] == v for k, v in fixed.items()):
                yield values, counts

    def share(fault, kind, **fixed):
        rows = list(cells(fault, **fixed))
        total = sum(sum(c[k] for k in ("pass", "past", "double", "other")) for _, c in rows)
        return sum(c[kind] for _, c in rows), total

    print("command     calls          first  check_then_claim found   correct: past limits, other failures")
    for command in COMMANDS + (ALL,):
        for calls in CLASSES:
            for first in FIRST_CALLS:
                found, n = share("check_then_claim", "double", command=command, calls=calls, first=first)
                past, m = share("", "past", command=command, calls=calls, first=first)
                other, _ = share("", "other", command=command, calls=calls, first=first)
                by_delay = " ".join(f"{share('check_then_claim', 'double', command=command, calls=calls, first=first, delay=d)[0]}"
                                    for d in DELAYS_MS)
                past_by_delay = " ".join(f"{share('', 'past', command=command, calls=calls, first=first, delay=d)[0]}"
                                         for d in DELAYS_MS)
                print(f"{command:<11} {calls:<14} {first:>5}  {found:>3}/{n:<4} [{by_delay}]   "
                      f"{past:>3}/{m:<4} [{past_by_delay}] {other}")
    print(f"delays (ms): {' '.join(str(d) for d in DELAYS_MS)}; {reps} runs a cell")
    for delay in DELAYS_MS:
        found, n = share("check_then_claim", "double", delay=delay)
        past, m = share("", "past", delay=delay)
        other, _ = share("", "other", delay=delay)
        print(f"delay {delay:>4} ms: check_then_claim found {found}/{n}, correct past limits {past}/{m}, "
              f"other failures {other}")
    others = [cls for key, c in results.items() for cls in c["others"] if json.loads(key)[0] == ""]
    for cls in sorted(set(others)):
        print(f"correct tool, other failure: {others.count(cls)}  {cls}")


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4]), sys.argv[5])
