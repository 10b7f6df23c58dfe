"""The soak: the runs, several at once, each recorded as it ends; then the
table, the picture and the exit status."""

import os
import shutil
import signal
import tempfile
import time

from . import command, preparation
from .drawing import draw_picture
from .options import UsageError
from .output import print_lines, say
from .pool import Pool
from .progress import Progress
from .record import RunRecord, read_folder
from .results_folder import ResultsFolder
from .table import all_passed, table
from .verdict import verdict
from .paths import ROOT


class Soak:
    def __init__(self, options, work, results):
        self.options = options
        self.results = results
        self.results_dir = results.path
        self.host = os.uname().nodename
        self.pool = Pool(work)
        self.stop_signal = None
        self.started = 0
        self.finished = 0
        self.failures = 0
        self.stopped_by = None

    def on_signal(self, number, _frame):
        if self.stop_signal is None:
            self.stop_signal = number
            self.pool.interrupt()

    def start_one(self):
        self.started += 1
        self.pool.start(self.started, command.run_command(self.options), command.run_environment(self.started))

    def record(self, flight):
        run, status = flight.run, flight.status
        time_ms = (time.monotonic_ns() - flight.started_ns) // 1_000_000
        out, err = self.pool.output(run, "out"), self.pool.output(run, "err")
        report = None
        if self.stop_signal is not None:
            cls = "interrupted"
        else:
            with open(out, encoding="utf-8", errors="replace") as lines:
                report_lines = lines.read().split("\n")
            with open(err, encoding="utf-8", errors="replace") as lines:
                stderr_first = lines.readline().rstrip("\n")
            cls = verdict(report_lines, status, stderr_first)
            if cls != "pass":
                report = f"run-{run}"
                kept = os.path.join(self.results_dir, report)
                os.makedirs(kept, exist_ok=True)
                shutil.copyfile(out, os.path.join(kept, "stdout"))
                shutil.copyfile(err, os.path.join(kept, "stderr"))
                self.failures += 1
            self.finished += 1
        os.remove(out)
        os.remove(err)
        start_ms = (flight.started_ns - self.started_at) // 1_000_000
        self.results.write(RunRecord(run=run, cls=cls, status=status, time_ms=time_ms, report=report, host=self.host,
                                     start_ms=start_ms))

    def may_start(self, deadline):
        options = self.options
        if self.stop_signal is not None:
            return False
        if options.runs is not None and self.started >= options.runs:
            return False
        if options.max_fail is not None and self.failures >= options.max_fail:
            self.stopped_by = f"{options.max_fail} failure" + ("" if options.max_fail == 1 else "s")
            return False
        if deadline is not None and time.monotonic() >= deadline:
            self.stopped_by = options.duration_text
            return False
        return True

    def wait_timeout(self, deadline):
        """With a time limit ahead, the wait ends when it is reached, since
        no run may start after it even while every run in flight goes on."""
        if deadline is None or self.stop_signal is not None:
            return None
        return max(0.0, deadline - time.monotonic()) if time.monotonic() < deadline else None

    def run(self):
        started_at = time.monotonic()
        self.started_at = time.monotonic_ns()
        deadline = started_at + self.options.duration if self.options.duration else None
        progress = Progress(self.options, started_at)
        for number in (signal.SIGINT, signal.SIGTERM):
            signal.signal(number, self.on_signal)
        while True:
            while len(self.pool) < self.options.parallel and self.may_start(deadline):
                self.start_one()
            if not len(self.pool):
                break
            for flight in self.pool.wait(self.wait_timeout(deadline)):
                self.record(flight)
                if self.stop_signal is None:
                    progress.update(self.finished)
        self.results.close()
        progress.close()
        if self.stop_signal is not None:
            # The table is not to be cut short by a second Ctrl-C.
            signal.signal(signal.SIGINT, signal.SIG_IGN)
            signal.signal(signal.SIGTERM, signal.SIG_IGN)
            self.stopped_by = None


def prepare(options, work):
    if not options.executable:
        options.executable = preparation.build(options)
    if not os.path.isfile(options.executable):
        raise UsageError(f"no executable at {options.executable}")
    preparation.check_arguments(options, work)


def soak(options):
    # The folder is claimed first, so that a second soak into it is refused
    # before either builds; without --keep the results go to a new folder,
    # removed at the end unless a run failed.
    results = ResultsFolder.claim(options.keep) if options.keep else ResultsFolder.new(os.path.join(ROOT, "build"))
    results_dir = results.path
    hunt = None
    try:
        with tempfile.TemporaryDirectory(prefix="soak.", dir=os.environ.get("TMPDIR") or "/tmp",
                                         ignore_cleanup_errors=True) as work:
            prepare(options, work)
            hunt = Soak(options, work, results)
            hunt.run()
    except BaseException:
        if hunt is None:
            results.release()
        raise

    folder = read_folder(results_dir)
    print_lines(table([folder], hunt.stopped_by))
    passed = all_passed([folder])
    if passed and not options.keep:
        results.remove()
    else:
        draw_picture(folder.runs, os.path.join(results_dir, "runs.svg"))
        failed = any(r.counted() and not r.passed() for r in folder.runs)
        what = "results.jsonl, and run-N/stdout and run-N/stderr of each failed run" if failed else "results.jsonl"
        print_lines([f"kept: {results_dir} ({what})"])
    if hunt.stop_signal is not None:
        of = f" of {options.runs}" if options.runs is not None else ""
        say(f"interrupted; {hunt.finished}{of} runs finished, the table counts those")
        # End as the interrupt ends a program, so that a calling script
        # stops too.
        signal.signal(hunt.stop_signal, signal.SIG_DFL)
        os.kill(os.getpid(), hunt.stop_signal)
    return 0 if passed else 1
