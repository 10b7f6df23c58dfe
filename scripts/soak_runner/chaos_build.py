"""What --chaos needs before its runs: the injector (strace, installed on
demand, or the one SOAK_INJECTOR names), a check whose tool is the chaos
wrapper (chaos_tool.sh.in) in front of the real tool, and, for a check
given with --executable, one run that shows it goes through the wrapper.

The wrapper is made for each tool in build/chaos/<hash of its path>/, and
the check built against it as scripts/run.sh builds one for any NELK_PATH:
the check itself is never run under the injector."""

import hashlib
import os
import shlex
import shutil
import subprocess

from . import packages
from .options import UsageError
from .paths import ROOT

INJECTOR_VARIABLE = "SOAK_INJECTOR"
TEMPLATE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "chaos_tool.sh.in")


def injector(environ):
    """The injector's absolute path: SOAK_INJECTOR's, or strace, installed
    where it is missing. UsageError when there is none."""
    named = environ.get(INJECTOR_VARIABLE)
    if named is not None:
        found = shutil.which(named)
        if found is None:
            raise UsageError(f"--chaos needs strace: {INJECTOR_VARIABLE}={named} names no program")
        return os.path.abspath(found)
    found = shutil.which("strace")
    if found is None and packages.ensure_program("strace", "strace"):
        found = shutil.which("strace")
    if found is None:
        raise UsageError("--chaos needs strace (Debian's strace), which is not installed and could not be")
    return os.path.abspath(found)


def check_tracing(injector_path, work):
    """UsageError when the injector cannot trace and delay a program here
    (no ptrace in a container, say): its own first line says why."""
    err = os.path.join(work, "injector.err")
    with open(err, "wb") as errors:
        status = subprocess.run([injector_path, "-f", "-qq", "--seccomp-bpf", "-o", os.devnull, "-e", "trace=unlink",
                                 "-e", "inject=unlink:delay_enter=1us", "--", "/bin/true"],
                                stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=errors).returncode
    if status != 0:
        with open(err, encoding="utf-8", errors="replace") as text:
            why = text.readline().strip() or f"exit status {status}"
        raise UsageError(f"--chaos: {injector_path} cannot trace a program here: {why}")


def wrapper_text(tool, leash):
    with open(TEMPLATE, encoding="utf-8") as template:
        text = template.read()
    return text.replace("@TOOL@", shlex.quote(tool)).replace("@LEASH@", shlex.quote(leash))


def wrapper_path(tool):
    return os.path.join(ROOT, "build", "chaos", hashlib.sha256(tool.encode()).hexdigest()[:12], "nelk")


def write_wrapper(path, text):
    """Writes the wrapper unless it holds that text already; a check built
    against it sees the same path either way."""
    try:
        with open(path, encoding="utf-8") as existing:
            if existing.read() == text:
                return
    except OSError:
        pass
    os.makedirs(os.path.dirname(path), exist_ok=True)
    temporary = path + ".new"
    with open(temporary, "w", encoding="utf-8") as out:
        out.write(text)
    os.chmod(temporary, 0o755)
    os.replace(temporary, path)


def build(run_script, environ):
    """The chaos build of the check: the product first (the bundled tool
    and the leash), then the check against the wrapper of the tool,
    NELK_PATH or the bundled one. run_script(env) builds as scripts/run.sh
    does and gives the executable's path."""
    bundled_env = {name: value for name, value in environ.items() if name != "NELK_PATH"}
    bundled = run_script(bundled_env)
    bin_dir = os.path.dirname(bundled)
    tool = environ.get("NELK_PATH") or os.path.join(bin_dir, "nelk")
    if not os.path.isabs(tool) or not os.path.isfile(tool):
        raise UsageError(f"NELK_PATH names no file: {tool}" if os.path.isabs(tool) else
                         f"NELK_PATH must be an absolute path: {tool}")
    wrapper = wrapper_path(tool)
    write_wrapper(wrapper, wrapper_text(tool, os.path.join(bin_dir, "chaos_leash")))
    return run_script(dict(environ, NELK_PATH=wrapper))
