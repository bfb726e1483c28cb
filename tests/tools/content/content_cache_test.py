#!/usr/bin/env python3
"""The content build's cache: a command's file comes back from it for the same inputs in another checkout, with an
ordinary file mode, the command runs again when an input changes, and QUILLORY_CONTENT_CACHE=off keeps nothing."""

import os
import subprocess
import sys
import tempfile

TOOLS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "tools", "content")
CACHE = os.path.join(TOOLS, "content_cache.py")

# Copies its input to its output and counts its runs in a file beside it.
MAKER = """import sys
open(sys.argv[3], "a").write("run\\n")
open(sys.argv[2], "wb").write(open(sys.argv[1], "rb").read())
"""


def build(checkout, cache, source_text):
    """Builds out.txt from a source in a checkout of its own; the number of times the maker ran so far."""
    os.makedirs(checkout, exist_ok=True)
    source, maker = os.path.join(checkout, "source.txt"), os.path.join(checkout, "maker.py")
    out, runs = os.path.join(checkout, "out.txt"), os.path.join(checkout, "..", "runs")
    with open(source, "w") as f:
        f.write(source_text)
    with open(maker, "w") as f:
        f.write(MAKER)
    env = dict(os.environ, QUILLORY_CONTENT_CACHE=cache)
    subprocess.run([sys.executable, CACHE, "run", out, "--keys", source, maker, "--",
                    sys.executable, maker, source, out, runs], check=True, env=env)
    with open(out) as f:
        assert f.read() == source_text, "the output is the source"
    # A copy from the cache is an ordinary file, readable as any other the build writes.
    mode = os.stat(out).st_mode & 0o777
    assert mode == 0o644, "out.txt has mode %o" % mode
    return open(runs).read().count("run") if os.path.exists(runs) else 0


def main():
    os.umask(0o022)
    with tempfile.TemporaryDirectory() as work:
        cache = os.path.join(work, "cache")
        cases = [  # checkout, source, maker runs so far
            ("one", "tea", 1),
            ("two", "tea", 1),  # another checkout of the same sources: from the cache
            ("three", "coffee", 2),  # a changed input: made again
            ("four", "coffee", 2),
        ]
        for checkout, text, expected in cases:
            runs = build(os.path.join(work, checkout), cache, text)
            assert runs == expected, "%s: %d runs, expected %d" % (checkout, runs, expected)
        assert build(os.path.join(work, "five"), "off", "tea") == 3, "no cache: made again"
    print("content cache: ok")


if __name__ == "__main__":
    main()
