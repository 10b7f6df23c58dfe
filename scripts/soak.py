#!/usr/bin/env python3
"""The soak runner behind scripts/soak.sh (which is the command to type).

Runs stream_hook_race many times, several at once, and sums the runs up in
one table. Each run's report is read here, in this process, so that the
runner costs far less per run than the check itself.
"""

import importlib
import json
import os
import re
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time

import soak_picture

USAGE = """\
Usage: scripts/soak.sh [--runs K] [--parallel P] [--windows]
                       [--max-fail K] [--duration T]
                       [--executable PATH] [--keep DIR] [-- ARGS...]
       scripts/soak.sh --merge DIR...
       scripts/soak.sh --help
Runs stream_hook_race many times to catch a race that is lost only now and
then, and sums up the runs: how many passed, the failures grouped by the
first line of their message with the runs that fell into each, and the
run time's median, 95th percentile and maximum. A run in which no test
ran counts as "no result", not a pass.
  --runs K           how many runs (default 100, or no limit with
                     --duration alone)
  --parallel P       how many at once (default: 12 per processor, or one
                     per processor with --windows)
  --max-fail K       start no further run once K runs have failed; the
                     runs in flight finish and count (--max-fail 1 ends
                     the hunt at the first failure, its report kept)
  --duration T       start no further run once T has passed: a whole
                     number and s, m or h (90s, 10m, 2h); with --runs,
                     whichever comes first
  --windows          the Windows build, run under Wine
  --executable PATH  run this build of stream_hook_race instead of
                     building the product as scripts/run.sh does (with
                     NELK_PATH set, for that nelk)
  --keep DIR         keep the results in DIR (made if missing; it must
                     not hold results already). Without it they are kept
                     only when a run failed, in a new build/soak-* folder.
  --merge DIR...     sum up the results kept in several folders (say,
                     one per CI machine) in one table, drawn in
                     soak-merged.svg in the current folder; nothing is run
  ARGS               passed to every run after
                     -Z unstable-options --format json --report-time
Before the runs, one run with --list checks ARGS: when the executable
rejects them (its own message is shown) or they select no test, nothing
else runs.
Results: DIR/results.jsonl holds one JSON line per run: {"run": N,
"class": "pass" or the failure's row in the table, "status": exit status,
"time_ms": N, "report": null or "run-N", "host": machine name,
"start_ms": when the run started, in ms after the soak began}. A failed
run's standard output and error are kept in DIR/run-N/stdout and stderr.
DIR/runs.svg draws every run's time against when it started, coloured by
its class, with the check's 2 s and 12 s limits, beside a histogram of the
run times (matplotlib, installed where it is missing; without it one line
says that nothing was drawn).
When --max-fail or --duration ended the soak, the table's first line says
so ("stopped after 1 failure", "stopped after 10m").
Progress goes to standard error: a bar on a terminal, otherwise a line
every 10 % of the runs (of the time, with --duration alone).
Ctrl-C or SIGTERM: no further run starts, the runs in flight are
interrupted (they clean up after themselves) and recorded with the class
"interrupted", and the table of the runs that finished is printed.
Exit status: 0 when every run passed; 1 when a run failed or ran no test,
or the build failed; 2 when the command line is wrong, ARGS included;
130 (Ctrl-C) or 143 (SIGTERM) when interrupted.
Each run gets SOAK_RUN (1..K) in its environment; when SOAK_WRAPPER is set,
it is put in front of every run but not the --list check (tests use it to
inject faults into a share of the runs).
"""

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CALLER_DIR = os.getcwd()
REPORT_ARGS = ["-Z", "unstable-options", "--format", "json", "--report-time"]
MERGED_PICTURE = "soak-merged.svg"


class UsageError(Exception):
    """A wrong command line: status 2, nothing run."""


def say(text):
    print(f"soak.sh: {text}", file=sys.stderr, flush=True)


# -- Text ------------------------------------------------------------------

def visible(text):
    """Text from results as it can be shown on a terminal: control
    characters (which could move the cursor, set a window title or clear
    the screen) written as escapes."""
    out = []
    for ch in text:
        code = ord(ch)
        if code < 0x20 or code == 0x7F:
            out.append(f"\\x{code:02x}")
        elif 0x80 <= code <= 0x9F:
            out.append(f"\\u{code:04x}")
        else:
            out.append(ch)
    return "".join(out)


def masked(text):
    """A failure's first line with the run's unique names and long numbers
    masked, so that equal failures fall together."""
    text = re.sub(r"stream_hook_race-[A-Za-z0-9]{6}", "stream_hook_race-…", text)
    return re.sub(r"[0-9]{3,}", "…", text)


def json_objects(lines):
    """The JSON objects among lines; a line cut short (a job killed while
    writing) or anything else is skipped."""
    for line in lines:
        try:
            value = json.loads(line)
        except ValueError:
            continue
        if isinstance(value, dict):
            yield value


def decimal(option, text):
    if not re.fullmatch(r"[0-9]+", text):
        raise UsageError(f"{option} takes a whole number, not {text!r}")
    value = int(text, 10)
    if value < 1:
        raise UsageError(f"{option} must be at least 1")
    return value


def duration(text):
    match = re.fullmatch(r"([0-9]+)([smh])", text)
    if not match or int(match.group(1), 10) < 1:
        raise UsageError(f"--duration takes a whole number and s, m or h (90s, 10m, 2h), not {text!r}")
    return int(match.group(1), 10) * {"s": 1, "m": 60, "h": 3600}[match.group(2)]


# -- One run's verdict --------------------------------------------------------

PANIC_HEADER = re.compile(r"^thread .* panicked at .*:$")


def first_line(text):
    # An empty text has no line.
    return text.split("\n")[0] if text else None


def after_panic_header(stdout):
    lines = stdout.split("\n") if stdout else []
    for at, line in enumerate(lines):
        if PANIC_HEADER.match(line):
            return lines[at + 1] if at + 1 < len(lines) else None
    return next((line for line in lines if line != ""), None)


def verdict(report_lines, status, stderr_first_line):
    """What one run came to: "pass", or the first line of its failure."""
    events = list(json_objects(report_lines))
    suites = [e for e in events if e.get("type") == "suite" and e.get("event") in ("ok", "failed")]
    suite = suites[-1] if suites else None
    failed = next((e for e in events if e.get("type") == "test" and e.get("event") == "failed"), None)
    if suite is not None and suite["event"] == "ok" and suite.get("passed") == 0 and suite.get("failed") == 0:
        return "no result: no test ran"
    if suite is not None and suite["event"] == "ok" and status == 0:
        return "pass"
    if failed is not None:
        message, stdout = failed.get("message"), failed.get("stdout")
        if isinstance(message, str) and message:
            line = first_line(message)
        elif isinstance(stdout, str) and stdout:
            line = after_panic_header(stdout)
        else:
            line = failed.get("reason")
        return masked(line if isinstance(line, str) else "failed without a message")
    if suite is None:
        return f"no result (exit status {status}): {masked(stderr_first_line)}"
    return f"run failed (exit status {status})"


# -- The table --------------------------------------------------------------

def seconds(ms):
    ms = int(ms + 0.5)
    return f"{ms // 1000}.{ms % 1000:03d}"


def run_list(runs):
    spans = []
    for run in sorted(set(runs)):
        if spans and spans[-1][1] == run - 1:
            spans[-1][1] = run
        else:
            spans.append([run, run])
    parts = [f"{a}" if a == b else f"{a}, {b}" if b == a + 1 else f"{a}-{b}" for a, b in spans]
    text = ("run " if len(runs) == 1 else "runs ") + ", ".join(parts[:20])
    if len(parts) > 20:
        text += f", … ({len(runs)} runs in all)"
    return text


def runs_by_source(results, merged):
    if not merged:
        return run_list([r["run"] for r in results])
    by_order = {}
    for r in results:
        by_order.setdefault(r["order"], []).append(r)
    return "; ".join(f"{visible(rs[0]['source'])}: {run_list([r['run'] for r in rs])}"
                     for _, rs in sorted(by_order.items()))


def table(results, stopped_by=None):
    """The table's lines over results (each with the "source" folder it
    came from and its "order" among the folders). Runs are named by folder
    only when there are several; interrupted runs are counted apart."""
    merged = len({r["order"] for r in results}) > 1
    counted = [r for r in results if r["class"] != "interrupted"]
    passed = sum(1 for r in counted if r["class"] == "pass")
    failed = [r for r in counted if r["class"] != "pass"]
    stopped = len(results) - len(counted)
    times = sorted(r["time_ms"] for r in counted)
    lines = []
    if stopped_by:
        lines.append(f"stopped after {stopped_by}")
    if merged:
        by_order = {}
        for r in results:
            by_order.setdefault(r["order"], []).append(r)
        for _, rs in sorted(by_order.items()):
            hosts = ", ".join(visible(h) for h in sorted({str(r["host"]) for r in rs}))
            lines.append(f"from {visible(rs[0]['source'])}: {len(rs)} runs on {hosts}")
    lines.append(f"runs passed: {passed} of {len(counted)}")
    if failed:
        lines.append(f"runs failed: {len(failed)}")
        groups = {}
        for r in failed:
            groups.setdefault(r["class"], []).append(r)
        for cls, rs in sorted(groups.items(), key=lambda item: (-len(item[1]), item[0])):
            lines.append(f"{len(rs):>6}  {visible(cls)}")
            lines.append("        " + runs_by_source(rs, merged))
    if stopped:
        lines.append(f"runs stopped by the interrupt: {stopped} (not counted)")
    if times:
        n = len(times)
        median = times[(n - 1) // 2] if n % 2 == 1 else (times[n // 2 - 1] + times[n // 2]) / 2
        p95 = times[(n * 95 + 99) // 100 - 1]
        lines.append(f"run time: median {seconds(median)} s, 95th percentile {seconds(p95)} s, "
                     f"maximum {seconds(times[-1])} s")
    return lines


def read_results(folders):
    """Every run recorded in the folders' results.jsonl, in folder order."""
    results = []
    for order, folder in enumerate(folders, start=1):
        with open(os.path.join(folder, "results.jsonl"), encoding="utf-8", errors="replace") as lines:
            for r in json_objects(lines):
                if not isinstance(r.get("run"), int) or not isinstance(r.get("time_ms"), (int, float)):
                    continue
                r["class"] = str(r.get("class"))
                r.update(source=folder, order=order)
                results.append(r)
    return results


def picture(results, path):
    """Draws the runs into path, installing matplotlib on demand as the
    other scripts install what they need; where that cannot be done, the
    soak goes on and says in one line that it drew nothing."""
    counted = [r for r in results if r["class"] != "interrupted"]
    failed = sum(1 for r in counted if r["class"] != "pass")
    title = f"{len(counted)} runs, {failed} not passed"
    shown = [dict(r, **{"class": visible(r["class"])}) for r in results]
    for attempt in (1, 2):
        try:
            why = soak_picture.draw(shown, path, title)
            break
        except ImportError:
            why = "matplotlib is not installed (Debian's python3-matplotlib)"
            if attempt == 2:
                break
            installer = os.path.join(ROOT, "scripts", "ensure-packages.sh")
            if subprocess.run([installer, "python3-matplotlib"], stdin=subprocess.DEVNULL).returncode != 0:
                break
            importlib.invalidate_caches()
    if why:
        say(f"drew no picture: {why}")


def all_passed(results):
    return all(r["class"] in ("pass", "interrupted") for r in results)


def merge(folders):
    if not folders:
        raise UsageError("--merge needs at least one folder of results")
    folders = [f.rstrip("/") or "/" for f in folders]
    for folder in folders:
        if not os.path.isfile(os.path.join(CALLER_DIR, folder, "results.jsonl")):
            raise UsageError(f"no results.jsonl in {visible(folder)}")
    # Named as given, read from where the caller is.
    os.chdir(CALLER_DIR)
    results = read_results(folders)
    print("\n".join(table(results)), flush=True)
    picture(results, MERGED_PICTURE)
    return 0 if all_passed(results) else 1


# -- The soak ---------------------------------------------------------------

class Options:
    def __init__(self):
        self.runs = None
        self.parallel = None
        self.max_fail = None
        self.duration = None
        self.duration_text = ""
        self.windows = False
        self.executable = ""
        self.keep = ""
        self.args = []


# Runs at once per processor. A run spends most of its 0.6 s in the check's
# fixed pauses, so natively many runs share a processor. On a 2-core machine
# 12 per processor gave the most runs per second (32 a second, against 24 at
# 8 per processor and no more at 16, where runs only grow longer), with
# every run of the correct tool passing and far inside the check's limits.
# Under Wine a run costs eight times the processor time, and from 4 per
# processor on the listener missed the check's pause.
RUNS_PER_PROCESSOR = 12
RUNS_PER_PROCESSOR_UNDER_WINE = 1


def default_parallel(windows):
    processors = len(os.sched_getaffinity(0)) or 1
    return processors * (RUNS_PER_PROCESSOR_UNDER_WINE if windows else RUNS_PER_PROCESSOR)


def from_caller(path):
    return path if os.path.isabs(path) else os.path.join(CALLER_DIR, path)


def parse(argv):
    options = Options()
    with_value = {"--runs", "--parallel", "--max-fail", "--duration", "--executable", "--keep"}
    at = 0
    while at < len(argv):
        arg = argv[at]
        if arg in ("-h", "--help"):
            return None
        if arg == "--windows":
            options.windows = True
            at += 1
            continue
        if arg == "--merge":
            raise UsageError("--merge comes first and takes only folders of results")
        if arg == "--":
            options.args = argv[at + 1:]
            break
        if arg not in with_value:
            raise UsageError(f"unknown option {arg} (see scripts/soak.sh --help)")
        if at + 1 >= len(argv):
            raise UsageError(f"{arg} needs a value\n{USAGE}")
        value = argv[at + 1]
        at += 2
        if arg == "--runs":
            options.runs = decimal(arg, value)
        elif arg == "--parallel":
            options.parallel = decimal(arg, value)
        elif arg == "--max-fail":
            options.max_fail = decimal(arg, value)
        elif arg == "--duration":
            options.duration = duration(value)
            options.duration_text = value
        elif arg == "--executable":
            options.executable = from_caller(value)
        else:
            options.keep = from_caller(value)
    if options.runs is None and options.duration is None:
        options.runs = 100
    if options.parallel is None:
        options.parallel = default_parallel(options.windows)
    if options.keep and os.path.exists(os.path.join(options.keep, "results.jsonl")):
        raise UsageError(f"{options.keep} holds results already; name a new or empty folder")
    return options


def build(options):
    """The executable: built as scripts/run.sh builds the product, which
    installs what it needs and, with NELK_PATH, builds for that tool."""
    command = [os.path.join(ROOT, "scripts", "run.sh")] + (["--windows"] if options.windows else [])
    env = dict(os.environ, RUN_SHOW_PROGRAM="1")
    built = subprocess.run(command, env=env, stdout=subprocess.PIPE, text=True)
    if built.returncode != 0:
        sys.exit(built.returncode)
    return built.stdout.strip()


def exit_status(wait_status):
    # As a shell reports it: 128 + the signal for a run ended by one.
    code = os.waitstatus_to_exitcode(wait_status)
    return 128 - code if code < 0 else code


def check_arguments(runner, options, work):
    """One --list run with ARGS, so that a typo fails here rather than in
    every run, and a filter that matches nothing is not taken for passes.
    --list goes before ARGS, where the executable takes it as an option even
    when ARGS hold a "--"."""
    env = dict(os.environ, ALLOW_UNSTABLE_OPTIONS="1")
    with open(os.path.join(work, "list.out"), "wb") as out, open(os.path.join(work, "list.err"), "wb") as err:
        status = subprocess.run(runner + [options.executable] + REPORT_ARGS + ["--list"] + options.args,
                                env=env, stdin=subprocess.DEVNULL, stdout=out, stderr=err, cwd=ROOT).returncode
    if status != 0:
        with open(os.path.join(work, "list.err"), "rb") as err:
            sys.stderr.buffer.write(err.read())
        raise UsageError(f"the executable rejected the arguments (exit status {128 - status if status < 0 else status}); "
                         "no run started")
    with open(os.path.join(work, "list.out"), encoding="utf-8", errors="replace") as lines:
        completed = [e for e in json_objects(lines) if e.get("type") == "suite" and e.get("event") == "completed"]
    if not completed or not isinstance(completed[-1].get("tests"), int):
        raise UsageError("--list with the arguments printed no JSON test list; no run started")
    if completed[-1]["tests"] == 0:
        raise UsageError("the arguments select no test; no run started")


class Progress:
    """A bar on a terminal, otherwise a line every 10 %: of the runs, or of
    the time when only --duration bounds the soak."""

    def __init__(self, options, started_at):
        self.runs = options.runs
        self.duration = options.duration
        self.started_at = started_at
        self.terminal = sys.stderr.isatty()
        self.tenths = 0
        self.shown = False

    def update(self, finished):
        if self.runs is not None:
            fraction, tenths = finished / self.runs, finished * 10 // self.runs
            line = f"soak: {finished} of {self.runs} runs done"
        else:
            elapsed = time.monotonic() - self.started_at
            fraction = min(1.0, elapsed / self.duration)
            tenths = int(fraction * 10)
            line = f"soak: {finished} runs done, {int(elapsed)} s of {self.duration} s"
        if self.terminal:
            width = 40
            sys.stderr.write(f"\r[{'#' * int(fraction * width):<{width}}] {finished}" +
                             (f"/{self.runs}" if self.runs is not None else " runs"))
            sys.stderr.flush()
            self.shown = True
        elif tenths != self.tenths:
            self.tenths = tenths
            print(line, file=sys.stderr, flush=True)

    def close(self):
        if self.shown:
            print(file=sys.stderr, flush=True)


class Soak:
    def __init__(self, options, runner, work, results_dir):
        self.options = options
        self.runner = runner
        self.work = work
        self.results_dir = results_dir
        self.host = os.uname().nodename
        self.wrapper = os.environ.get("SOAK_WRAPPER", "").split()
        self.in_flight = {}  # pid -> (run, process, start, pidfd)
        self.stop_signal = None
        self.started = 0
        self.finished = 0
        self.failures = 0
        self.stopped_by = None

    def on_signal(self, number, _frame):
        # Runs sit in process groups of their own, so an interrupt reaches
        # only this process; it passes SIGINT on, and the check cleans up.
        if self.stop_signal is None:
            self.stop_signal = number
            for pid in self.in_flight:
                try:
                    os.killpg(pid, signal.SIGINT)
                except OSError:
                    pass

    def start_one(self):
        self.started += 1
        run = self.started
        env = dict(os.environ, SOAK_RUN=str(run), ALLOW_UNSTABLE_OPTIONS="1")
        command = self.wrapper + self.runner + [self.options.executable] + REPORT_ARGS + self.options.args
        with open(self.path(run, "out"), "wb") as out, open(self.path(run, "err"), "wb") as err:
            process = subprocess.Popen(command, env=env, stdin=subprocess.DEVNULL, stdout=out, stderr=err,
                                       cwd=ROOT, process_group=0)
        self.in_flight[process.pid] = (run, process, time.monotonic_ns(), os.pidfd_open(process.pid))

    def path(self, run, kind):
        return os.path.join(self.work, f"{run}.{kind}")

    def record(self, run, status, start, results_file):
        time_ms = (time.monotonic_ns() - start) // 1_000_000
        report = None
        if self.stop_signal is not None:
            cls = "interrupted"
        else:
            with open(self.path(run, "out"), encoding="utf-8", errors="replace") as out:
                report_lines = out.read().split("\n")
            with open(self.path(run, "err"), encoding="utf-8", errors="replace") as err:
                stderr_first = err.readline().rstrip("\n")
            cls = verdict(report_lines, status, stderr_first)
            if cls != "pass":
                report = f"run-{run}"
                kept = os.path.join(self.results_dir, report)
                os.makedirs(kept, exist_ok=True)
                shutil.copyfile(self.path(run, "out"), os.path.join(kept, "stdout"))
                shutil.copyfile(self.path(run, "err"), os.path.join(kept, "stderr"))
                self.failures += 1
            self.finished += 1
        for kind in ("out", "err"):
            os.remove(self.path(run, kind))
        start_ms = (start - self.started_at) // 1_000_000
        line = {"run": run, "class": cls, "status": status, "time_ms": time_ms, "report": report, "host": self.host,
                "start_ms": start_ms}
        results_file.write(json.dumps(line, ensure_ascii=False, separators=(",", ":")) + "\n")
        results_file.flush()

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

    def run(self):
        started_at = time.monotonic()
        self.started_at = time.monotonic_ns()
        deadline = started_at + self.options.duration if self.options.duration else None
        progress = Progress(self.options, started_at)
        for number in (signal.SIGINT, signal.SIGTERM):
            signal.signal(number, self.on_signal)
        with open(os.path.join(self.results_dir, "results.jsonl"), "w", encoding="utf-8") as results_file:
            while True:
                while len(self.in_flight) < self.options.parallel and self.may_start(deadline):
                    self.start_one()
                if not self.in_flight:
                    break
                for pid in self.ended_runs(deadline):
                    run, process, start, pidfd = self.in_flight.pop(pid)
                    os.close(pidfd)
                    _, wait_status = os.waitpid(pid, 0)
                    process.returncode = os.waitstatus_to_exitcode(wait_status)
                    self.record(run, exit_status(wait_status), start, results_file)
                    if self.stop_signal is None:
                        progress.update(self.finished)
        progress.close()
        if self.stop_signal is not None:
            # The table is not to be cut short by a second Ctrl-C.
            signal.signal(signal.SIGINT, signal.SIG_IGN)
            signal.signal(signal.SIGTERM, signal.SIG_IGN)
            self.stopped_by = None

    def ended_runs(self, deadline):
        """The runs in flight that have ended, once one has; with a time
        limit ahead, also (none) when it is reached, since no run may start
        after it even while every run in flight goes on."""
        timeout = None
        if deadline is not None and self.stop_signal is None:
            timeout = max(0.0, deadline - time.monotonic()) if time.monotonic() < deadline else None
        by_fd = {entry[3]: pid for pid, entry in self.in_flight.items()}
        ready, _, _ = select.select(list(by_fd), [], [], timeout)
        return [by_fd[fd] for fd in ready]


def soak(argv):
    options = parse(argv)
    if options is None:
        sys.stdout.write(USAGE)
        return 0
    if not options.executable:
        options.executable = build(options)
    if not os.path.isfile(options.executable):
        raise UsageError(f"no executable at {options.executable}")
    runner = [os.path.join(ROOT, "scripts", "wine", "run.sh")] if options.windows else []

    work = tempfile.mkdtemp(prefix="soak.", dir=os.environ.get("TMPDIR") or "/tmp")
    try:
        check_arguments(runner, options, work)
        if options.keep:
            os.makedirs(options.keep, exist_ok=True)
            results_dir = os.path.abspath(options.keep)
        else:
            # Removed at the end unless a run failed.
            os.makedirs(os.path.join(ROOT, "build"), exist_ok=True)
            results_dir = tempfile.mkdtemp(prefix=time.strftime("soak-%Y%m%d-%H%M%S-"), dir=os.path.join(ROOT, "build"))
        hunt = Soak(options, runner, work, results_dir)
        hunt.run()
    finally:
        shutil.rmtree(work, ignore_errors=True)

    results = read_results([results_dir])
    print("\n".join(table(results, hunt.stopped_by)), flush=True)
    passed = all_passed(results)
    if passed and not options.keep:
        shutil.rmtree(results_dir, ignore_errors=True)
    else:
        picture(results, os.path.join(results_dir, "runs.svg"))
        what = "results.jsonl" if passed else "results.jsonl, and run-N/stdout and run-N/stderr of each failed run"
        print(f"kept: {results_dir} ({what})", flush=True)
    if hunt.stop_signal is not None:
        of = f" of {options.runs}" if options.runs is not None else ""
        say(f"interrupted; {hunt.finished}{of} runs finished, the table counts those")
        # End as the interrupt ends a program, so that a calling script
        # stops too.
        signal.signal(hunt.stop_signal, signal.SIG_DFL)
        os.kill(os.getpid(), hunt.stop_signal)
    return 0 if passed else 1


def main(argv):
    try:
        if argv[:1] == ["--merge"]:
            return merge(argv[1:])
        return soak(argv)
    except UsageError as error:
        say(str(error))
        return 2
    except OSError as error:
        say(str(error))
        return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
