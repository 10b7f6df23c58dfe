"""Python modules and programs that only a part of the runner needs
(matplotlib, for the picture; strace, for --chaos), installed from
Debian's packages on demand as the other scripts install what they need."""

import importlib
import importlib.util
import shutil
import subprocess

from .paths import script


def ensure_module(module, package):
    """None when module can be imported, after installing Debian's package
    where it is missing; otherwise why not."""
    if importlib.util.find_spec(module) is not None:
        return None
    if subprocess.run([script("ensure-packages.sh"), package], stdin=subprocess.DEVNULL).returncode == 0:
        importlib.invalidate_caches()
        if importlib.util.find_spec(module) is not None:
            return None
    return f"{module} is not installed (Debian's {package})"


def ensure_program(program, package):
    """Whether program is on PATH, after installing Debian's package where
    it is missing."""
    if shutil.which(program) is not None:
        return True
    return subprocess.run([script("ensure-packages.sh"), package], stdin=subprocess.DEVNULL).returncode == 0 and \
        shutil.which(program) is not None
