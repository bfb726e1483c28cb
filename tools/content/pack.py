#!/usr/bin/env python3
"""Packs the listed files of a staging folder into an archive with the project's pak tool, reproducibly: the
files are copied into a packing folder of their own with one fixed modification time, so that the same files
give the same archive bytes on every build (the archive stores each file's time).

usage: pack.py PAK_TOOL ROOT LIST PACKING_DIR ARCHIVE [MANIFEST...]
Each MANIFEST lists more files of ROOT, one a line (the pictures a step writes that are known only once written).
"""

import os
import shutil
import subprocess
import sys

# 2024-01-01 00:00:00 UTC: the time every packed file carries.
FIXED_TIME = 1704067200


def main(argv):
    if len(argv) < 6:
        sys.stderr.write(__doc__)
        return 2
    pak, root, listing, packing, archive = argv[1:6]
    names = set()
    for path in [listing] + argv[6:]:
        with open(path, encoding="utf-8") as f:
            names.update(line.strip() for line in f if line.strip())
    names = sorted(names)
    if os.path.isdir(packing):
        shutil.rmtree(packing)
    for name in names:
        source = os.path.join(root, name)
        target = os.path.join(packing, name)
        os.makedirs(os.path.dirname(target), exist_ok=True)
        shutil.copyfile(source, target)
        os.utime(target, (FIXED_TIME, FIXED_TIME))
    os.makedirs(packing, exist_ok=True)
    os.makedirs(os.path.dirname(os.path.abspath(archive)), exist_ok=True)
    result = subprocess.run([pak, "build", packing, archive])
    return result.returncode


if __name__ == "__main__":
    sys.exit(main(sys.argv))
