#!/usr/bin/env python3
"""Renders the pictures of one drawing program: each SVG to a PNG at the drawing's own size, with librsvg and
cairo in this process (their GObject bindings: Debian's gir1.2-rsvg-2.0, python3-gi and python3-gi-cairo).

A picture whose drawing has not changed comes from the content cache (content_cache.py), also in a fresh clone;
only the others are rendered, several at once. Rendering in this process costs a hundredth of a converter
program started for each picture, which was nearly all of the content build's time.

usage: render_pictures.py LIST
LIST holds one picture a line: SVG<TAB>PNG.
"""

import math
import os
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import content_cache  # noqa: E402

try:
    import cairo
    import gi

    gi.require_version("Rsvg", "2.0")
    from gi.repository import Rsvg
except (ImportError, ValueError) as missing:
    raise SystemExit("render_pictures.py: librsvg's Python binding is missing (%s): scripts/install-deps installs "
                     "python3-gi, python3-gi-cairo and gir1.2-rsvg-2.0" % missing)

# What the pictures' bytes depend on besides their drawings: the renderer's versions and how it is asked.
RENDERER = "librsvg %d.%d.%d cairo %s render_document 96 dpi png" % (
    Rsvg.MAJOR_VERSION, Rsvg.MINOR_VERSION, Rsvg.MICRO_VERSION, cairo.cairo_version_string())
DPI = 96.0


def draw(svg, png):
    """The SVG at its own size (its width and height, rounded up to whole pixels) on a transparent ground."""
    handle = Rsvg.Handle.new_from_file(svg)
    handle.set_dpi(DPI)
    has_size, width, height = handle.get_intrinsic_size_in_pixels()
    if not has_size or width <= 0 or height <= 0:
        raise ValueError("the drawing has no size in pixels")
    width, height = math.ceil(width), math.ceil(height)
    surface = cairo.ImageSurface(cairo.FORMAT_ARGB32, width, height)
    viewport = Rsvg.Rectangle()
    viewport.x, viewport.y, viewport.width, viewport.height = 0, 0, width, height
    handle.render_document(cairo.Context(surface), viewport)
    surface.flush()
    surface.write_to_png(png)


def render(svg, png):
    key = content_cache.make_key([svg], [RENDERER])
    if content_cache.fetch(key, png):
        return None
    handle, temporary = tempfile.mkstemp(dir=os.path.dirname(png), prefix=".render-", suffix=".png")
    os.close(handle)
    try:
        draw(svg, temporary)
        os.replace(temporary, png)
    except Exception as error:  # the binding raises GLib.Error, cairo.Error, OSError, ValueError
        return "%s: %s" % (svg, error)
    finally:
        if os.path.exists(temporary):
            os.unlink(temporary)
    content_cache.store(key, png)
    return None


def main(argv):
    if len(argv) != 1:
        raise SystemExit(__doc__)
    pairs = []
    with open(argv[0], encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            if line:
                svg, png = line.split("\t")
                pairs.append((svg, png))
    for _, png in pairs:
        os.makedirs(os.path.dirname(png), exist_ok=True)
    # The renderer lets go of Python's lock while it draws: threads keep every processor of the step busy.
    workers = max(1, len(os.sched_getaffinity(0)))
    with ThreadPoolExecutor(max_workers=workers) as pool:
        problems = [p for p in pool.map(lambda pair: render(*pair), pairs) if p]
    for problem in problems:
        print(problem, file=sys.stderr)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
