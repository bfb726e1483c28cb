"""The waits' patience of patience.sh for the Python helpers of the whole-program tests: how many times its
quiet-machine time a wait may take now (QUILLORY_E2E_PATIENCE times the load on each processor of this
process's affinity, at most eight)."""
import math
import os

MOST = 8


def patience():
    base = os.environ.get("QUILLORY_E2E_PATIENCE", "1")
    base = int(base) if base.isdigit() and 1 <= int(base) <= 99 else 1
    try:
        with open("/proc/loadavg") as f:
            fields = f.read().split()
        tasks = max(math.ceil(float(fields[0])), int(fields[3].split("/")[0]) - 1)
    except (OSError, ValueError, IndexError):
        return base
    cpus = len(os.sched_getaffinity(0))
    return base * min(MOST, max(1, -(-tasks // cpus)))
