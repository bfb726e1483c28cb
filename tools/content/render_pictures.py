#!/usr/bin/env python3
"""Renders the pictures of one drawing program: each SVG to a PNG at the drawing's own size, with rsvg-convert.

A picture whose drawing has not changed comes from the content cache (content_cache.py), also in a fresh clone;
only the others are rendered, several at once.

usage: render_pictures.py RSVG_CONVERT LIST
LIST holds one picture a line: SVG<TAB>PNG.
"""

import os
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import content_cache  # noqa: E402


def render(rsvg, svg, png, tool):
    key = content_cache.make_key([svg], ["rsvg-convert --format=png"], [tool])
    if content_cache.fetch(key, png):
        return None
    handle, temporary = tempfile.mkstemp(dir=os.path.dirname(png), prefix=".render-", suffix=".png")
    os.close(handle)
    try:
        result = subprocess.run([rsvg, "--format=png", "-o", temporary, svg], stderr=subprocess.PIPE, text=True)
        if result.returncode != 0:
            return "%s: %s" % (svg, result.stderr.strip() or "rsvg-convert failed")
        os.replace(temporary, png)
    finally:
        if os.path.exists(temporary):
            os.unlink(temporary)
    content_cache.store(key, png)
    return None


def main(argv):
    if len(argv) != 2:
        raise SystemExit(__doc__)
    rsvg, listing = argv
    pairs = []
    with open(listing, encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            if line:
                svg, png = line.split("\t")
                pairs.append((svg, png))
    for _, png in pairs:
        os.makedirs(os.path.dirname(png), exist_ok=True)
    workers = max(1, len(os.sched_getaffinity(0)))
    with ThreadPoolExecutor(max_workers=workers) as pool:
        problems = [p for p in pool.map(lambda pair: render(rsvg, pair[0], pair[1], rsvg), pairs) if p]
    for problem in problems:
        print(problem, file=sys.stderr)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
