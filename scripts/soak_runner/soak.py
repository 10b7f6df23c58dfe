"""The soak: the runs, several at once, each recorded as it ends; then the
table, the picture and the exit status."""

import os
import shutil
import tempfile
import time

from . import chaos_build, command, descriptors, preparation, replay
from .chaos import Chaos
from .drawing import draw_picture
from .findings import past_limits
from .interrupts import Interrupted, Interrupts
from .options import UsageError
from .output import print_lines, say
from .perturbation import new_seed
from .paths import ROOT
from .pool import Pool
from .progress import Progress
from .record import RunRecord, read_folder
from .results_folder import ResultsFolder
from .table import all_passed, table
from .verdict import INTERRUPTED, run_class


class Soak:
    def __init__(self, options, work, results, pool, chaos=None):
        self.options = options
        self.work = work
        self.results = results
        self.pool = pool
        self.chaos = chaos
        self.host = os.uname().nodename
        self.interrupted = False
        self.started = 0
        self.finished = 0
        self.failures = 0
        self.stopped_by = None

    def output(self, run, kind):
        """Where a run's standard output ("out") or error ("err") goes."""
        return os.path.join(self.work, f"{run}.{kind}")

    def start_one(self):
        self.started += 1
        run = self.started
        env = command.run_environment(run)
        if self.chaos is not None:
            env.update(self.chaos.environment(run))
        self.pool.start(run, command.run_command(self.options), env, ROOT,
                        self.output(run, "out"), self.output(run, "err"), limit_s=self.options.run_limit)

    def record(self, flight):
        run, status = flight.key, flight.status
        time_ms = (time.monotonic_ns() - flight.started_ns) // 1_000_000
        out, err = self.output(run, "out"), self.output(run, "err")
        with open(out, encoding="utf-8", errors="replace") as lines:
            report_lines = lines.read().split("\n")
        with open(err, encoding="utf-8", errors="replace") as lines:
            stderr_first = lines.readline().rstrip("\n")
        cls = run_class(report_lines, status, stderr_first, flight.interrupted, command.interrupt_statuses(self.options),
                        flight.timed_out)
        chaos = self.chaos.record(run) if self.chaos is not None else None
        report = None
        if cls != INTERRUPTED:
            self.finished += 1
            if cls != "pass":
                # What a perturbation explains ends no hunt.
                if not past_limits(cls, chaos):
                    self.failures += 1
                report = self.keep_outputs(run)
        os.remove(out)
        os.remove(err)
        start_ms = (flight.started_ns - self.started_at) // 1_000_000
        self.results.write(RunRecord(run=run, cls=cls, status=status, time_ms=time_ms, report=report, host=self.host,
                                     start_ms=start_ms, chaos=chaos))

    def keep_outputs(self, run):
        """Keeps a run's standard output and error in the results folder;
        the folder's name there."""
        report = f"run-{run}"
        kept = os.path.join(self.results.path, report)
        os.makedirs(kept, exist_ok=True)
        shutil.copyfile(self.output(run, "out"), os.path.join(kept, "stdout"))
        shutil.copyfile(self.output(run, "err"), os.path.join(kept, "stderr"))
        return report

    def may_start(self, deadline):
        options = self.options
        if self.interrupted:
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
        if deadline is None or self.interrupted:
            return None
        return max(0.0, deadline - time.monotonic()) if time.monotonic() < deadline else None

    def interrupt(self):
        """No further run starts, and the runs in flight are told to end; a
        run that has ended already, though it is not reaped yet, keeps its
        verdict."""
        self.interrupted = True
        self.stopped_by = None
        for flight in self.pool.flights():
            if not self.pool.has_ended(flight):
                flight.interrupted = True
                self.pool.end(flight)

    def run(self):
        started_at = time.monotonic()
        self.started_at = time.monotonic_ns()
        deadline = started_at + self.options.duration if self.options.duration else None
        progress = Progress(self.options, started_at)
        while True:
            if self.pool.interrupts.received is not None and not self.interrupted:
                self.interrupt()
            while len(self.pool) < self.options.parallel and self.may_start(deadline):
                self.start_one()
            if not len(self.pool):
                break
            for flight in self.pool.wait(self.wait_timeout(deadline)):
                self.record(flight)
                if not self.interrupted:
                    progress.update(self.finished)
        self.results.close()
        progress.close()


def prepare(options, pool, work):
    """The executable, built unless given, and the arguments checked; under
    --chaos the injector found and tried first, and the Chaos of the runs
    returned (None without)."""
    chaos = None
    if options.chaos:
        injector = chaos_build.injector(os.environ)
        chaos_build.check_tracing(injector, work)
        kept, replayed = replay.kept_run(options.replay) if options.replay else (None, None)
        seed = replayed.seed if replayed is not None else options.seed if options.seed is not None else new_seed()
        chaos = Chaos(injector, seed, work, replayed, kept.cls if kept is not None else None)
    given = bool(options.executable)
    if not given:
        if options.chaos:
            options.executable = chaos_build.build(lambda env: preparation.build(options, pool, work, env), os.environ)
        else:
            options.executable = preparation.build(options, pool, work)
    if not os.path.isfile(options.executable):
        raise UsageError(f"no executable at {options.executable}")
    preparation.check_arguments(options, pool, work)
    if options.chaos and given:
        preparation.check_chaos_wrapper(options, pool, work)
    return chaos


def cap_parallel(options, limit):
    """No more runs at once than the open-file limit allows, saying so when
    that is fewer than asked for."""
    most = descriptors.most_at_once(limit, descriptors.in_use(), options.windows)
    if options.parallel > most:
        say(f"{options.parallel} runs at once need more open files than the limit of {limit} allows; "
            f"{most} at once")
        options.parallel = most


def soak(options):
    # The handlers come first, so that an interrupt during the build or the
    # --list check still cleans up; then the folder is claimed, so that a
    # second soak into it is refused before either builds. Without --keep
    # the results go to a new folder, removed at the end unless a run failed.
    limit = descriptors.raise_limit()
    interrupts = Interrupts()
    results = ResultsFolder.claim(options.keep) if options.keep else ResultsFolder.new(os.path.join(ROOT, "build"))
    pool = Pool(interrupts)
    hunt = None
    try:
        with tempfile.TemporaryDirectory(prefix="soak.", dir=os.environ.get("TMPDIR") or "/tmp",
                                         ignore_cleanup_errors=True) as work:
            chaos = prepare(options, pool, work)
            cap_parallel(options, limit)
            if chaos is not None and not options.replay:
                say(f"chaos seed {chaos.seed} (--seed {chaos.seed} draws the same perturbations again)")
            hunt = Soak(options, work, results, pool, chaos)
            try:
                hunt.run()
            except Exception as error:
                # No run may be left running unobserved.
                pool.end_all()
                say(f"stopped by an error: {error}; the runs in flight were ended, the results so far are in "
                    f"{results.path}")
                return 1
    except Interrupted:
        results.release()
        say("interrupted before the first run")
        interrupts.end_by_signal()
        raise
    except BaseException:
        if hunt is None:
            results.release()
        raise
    if hunt.interrupted:
        # The table is not to be cut short by a second Ctrl-C.
        interrupts.hold_off()

    folder = read_folder(results.path)
    print_lines(table([folder], hunt.stopped_by))
    passed = all_passed([folder])
    if passed and not options.keep:
        results.remove()
    else:
        draw_picture(folder.runs, os.path.join(results.path, "runs.svg"))
        failed = any(r.counted() and not r.passed() for r in folder.runs)
        what = "results.jsonl, and run-N/stdout and run-N/stderr of each failed run" if failed else "results.jsonl"
        print_lines([f"kept: {results.path} ({what})"])
    if options.replay:
        print_lines([replay.reproduced(folder.runs, hunt.chaos.replayed_class)])
    if hunt.interrupted:
        of = f" of {options.runs}" if options.runs is not None else ""
        say(f"interrupted; {hunt.finished}{of} runs finished, the table counts those")
        interrupts.end_by_signal()
    return 0 if passed else 1
