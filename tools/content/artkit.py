"""Shared helpers of the content's drawing programs: the palette, SVG documents, sheets of frames and the
animation descriptions that tools/anm turns into .anm files.

A drawing program (content/art/**/*.py) describes its outputs with an Output object and ends with
Output.main(): run with --list it prints what it would write, one line per file ("picture NAME.svg STAGE_PATH",
"anm NAME.txt STAGE_PATH", "piece NAME.svg NAME.png" or "atlas NAME.txt PACK PAGES"); run with --out DIR it
writes the files, leaving a file alone when its bytes are unchanged so that nothing after it is rebuilt.
"""

import math
import os
import sys

# One warm palette for the whole game.
PAL = {
    "ink": "#3a2a1e",        # outlines and text
    "cream": "#fff4e0",
    "paper": "#f7e6c4",
    "sand": "#e8cfa0",
    "caramel": "#c98b4a",
    "cocoa": "#7a4a2a",
    "walnut": "#5a3620",
    "cherry": "#c8463c",
    "tomato": "#e0644a",
    "peach": "#f2a97c",
    "honey": "#f0b840",
    "butter": "#f8dc7c",
    "mint": "#7cc4a0",
    "sage": "#5f9a78",
    "teal": "#3f8c8c",
    "sky": "#8cc0d8",
    "plum": "#8c5a84",
    "rose": "#e89aa8",
    "skin1": "#f6cfa8",
    "skin2": "#d9a47a",
    "skin3": "#9c6a48",
    "white": "#ffffff",
    "grey": "#9a8c80",
    "shadow": "#000000",
}


def fmt(value):
    """A number as SVG text: no exponent, at most two decimals."""
    text = "%.2f" % value
    text = text.rstrip("0").rstrip(".")
    return "0" if text in ("-0", "") else text


def attrs(**kw):
    parts = []
    for key in sorted(kw):
        value = kw[key]
        if value is None:
            continue
        name = key.rstrip("_").replace("_", "-")
        parts.append('%s="%s"' % (name, fmt(value) if isinstance(value, (int, float)) else value))
    return " ".join(parts)


def rect(x, y, w, h, fill, rx=0, stroke=None, sw=None, opacity=None):
    return "<rect %s/>" % attrs(x=x, y=y, width=w, height=h, rx=rx or None, fill=fill, stroke=stroke,
                                stroke_width=sw, opacity=opacity)


def circle(cx, cy, r, fill, stroke=None, sw=None, opacity=None):
    return "<circle %s/>" % attrs(cx=cx, cy=cy, r=r, fill=fill, stroke=stroke, stroke_width=sw, opacity=opacity)


def ellipse(cx, cy, rx, ry, fill, stroke=None, sw=None, opacity=None):
    return "<ellipse %s/>" % attrs(cx=cx, cy=cy, rx=rx, ry=ry, fill=fill, stroke=stroke, stroke_width=sw,
                                   opacity=opacity)


def line(x1, y1, x2, y2, stroke, sw=2, cap="round", opacity=None):
    return "<line %s/>" % attrs(x1=x1, y1=y1, x2=x2, y2=y2, stroke=stroke, stroke_width=sw, stroke_linecap=cap,
                                opacity=opacity)


def poly(points, fill, stroke=None, sw=None, opacity=None):
    text = " ".join("%s,%s" % (fmt(x), fmt(y)) for x, y in points)
    return "<polygon %s/>" % attrs(points=text, fill=fill, stroke=stroke, stroke_width=sw, opacity=opacity,
                                   stroke_linejoin="round" if stroke else None)


def path(d, fill="none", stroke=None, sw=None, opacity=None):
    return "<path %s/>" % attrs(d=d, fill=fill, stroke=stroke, stroke_width=sw, opacity=opacity,
                                stroke_linecap="round" if stroke else None,
                                stroke_linejoin="round" if stroke else None)


def text(x, y, content, size=16, fill=None, anchor="middle", weight="bold", family="DejaVu Sans"):
    content = content.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")
    return '<text %s>%s</text>' % (attrs(x=x, y=y, font_size=size, fill=fill or PAL["ink"], text_anchor=anchor,
                                          font_weight=weight, font_family=family), content)


def group(items, tx=0, ty=0, scale=None, mirror=False, rotate=None, opacity=None):
    transform = []
    if tx or ty:
        transform.append("translate(%s %s)" % (fmt(tx), fmt(ty)))
    if rotate:
        transform.append("rotate(%s)" % fmt(rotate))
    if mirror:
        transform.append("scale(-1 1)")
    if scale is not None and scale != 1:
        transform.append("scale(%s)" % fmt(scale))
    head = "<g"
    if transform:
        head += ' transform="%s"' % " ".join(transform)
    if opacity is not None:
        head += ' opacity="%s"' % fmt(opacity)
    return head + ">" + "".join(items) + "</g>"


def svg(width, height, items):
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">\n%s\n</svg>\n'
            % (width, height, width, height, "\n".join(items)))


def wave(t, phase=0.0):
    """sin of a cycle position t in [0, 1)."""
    return math.sin(2 * math.pi * (t + phase))


class Sheet:
    """Frames of equal size laid out in rows on one picture; every frame's drawing has its anchor (the draw
    offset's origin) at (ax, ay) inside the cell."""

    # A frame with nothing to show: no cell at all, so that nothing a neighbouring cell's drawing spills over its
    # edge can show in it.
    EMPTY = (0, 0, 0, 0, 0, 0)

    def __init__(self, name, stage_path, cell_w, cell_h, ax, ay, columns=16):
        self.name = name
        self.stage_path = stage_path
        self.cell_w, self.cell_h = cell_w, cell_h
        self.ax, self.ay = ax, ay
        self.columns = columns
        self.frames = []
        self.keys = {}

    def add(self, items, key=None):
        """Adds a frame (a list of SVG items drawn around the anchor at 0,0); a frame of a key seen before is
        not drawn twice. Returns the frame (x, y, w, h, dx, dy) for an anm record."""
        if key is not None and key in self.keys:
            return self.keys[key]
        index = len(self.frames)
        x = (index % self.columns) * self.cell_w
        y = (index // self.columns) * self.cell_h
        self.frames.append(group(items, x + self.ax, y + self.ay))
        frame = (x, y, self.cell_w, self.cell_h, -self.ax, -self.ay)
        if key is not None:
            self.keys[key] = frame
        return frame

    def document(self):
        rows = max(1, (len(self.frames) + self.columns - 1) // self.columns)
        columns = min(self.columns, max(1, len(self.frames)))
        return svg(columns * self.cell_w, rows * self.cell_h, self.frames)


class Anm:
    """The text description of one animation file (see anm --help)."""

    def __init__(self, part):
        self.part = part
        self.lines = ["# %s: written by its drawing program" % part]
        self.names = set()

    def record(self, name, image, frames, fps=10, mode="loop", mirrored=False):
        """mirrored: the frames show their cells mirrored left to right about their anchors."""
        if len(name) > 63:
            raise ValueError("record name longer than 63 bytes: " + name)
        if name in self.names:
            return
        self.names.add(name)
        self.lines += ["record " + name, "image " + image, "mode " + mode, "fps %d" % fps]
        for f in frames:
            self.lines.append("frame %d %d %d %d %d %d" % tuple(f) + (" mirrored" if mirrored else ""))

    def document(self):
        return "\n".join(self.lines) + "\n"


def skinned_pieces(pieces, skins):
    """The still pieces of a room, each in every skin (a room's plain look "" and its look after a visual upgrade):
    pieces maps a part to (draw, cell width, cell height, anchor x, anchor y), draw(colours) giving the items; skins
    maps a skin to its colours. Each piece and skin is a picture of its own, tex/<part>[_<skin>].png, so that it can
    be redrawn alone, with one still record <part><skin>idle. Returns the Output."""
    out = Output()
    for part, (draw, w, h, ax, ay) in pieces.items():
        anm = Anm(part)
        for skin, colours in skins.items():
            name = part + ("_" + skin if skin else "")
            sheet = Sheet(name, "tex/%s.png" % name, w, h, ax, ay, columns=1)
            frame = sheet.add(draw(colours))
            anm.record(part + skin + "idle", sheet.stage_path, [frame], fps=0)
            out.picture(sheet)
        out.anm(anm)
    return out


class Output:
    def __init__(self):
        self.files = []   # (kind, file name, stage path, text)

    def picture(self, sheet_or_name, stage_path=None, document=None):
        if isinstance(sheet_or_name, Sheet):
            self.files.append(("picture", sheet_or_name.name + ".svg", sheet_or_name.stage_path,
                               sheet_or_name.document()))
        else:
            self.files.append(("picture", sheet_or_name + ".svg", stage_path, document))

    def anm(self, anm):
        self.files.append(("anm", anm.part + ".txt", "anm/%s.anm" % anm.part, anm.document()))

    def piece(self, name, document):
        """A picture that reaches the archive only on the pages of an atlas pack (see atlas): rendered to
        NAME.png beside the program's other outputs."""
        self.files.append(("piece", name + ".svg", name + ".png", document))

    def atlas(self, name, pack, pages, entries, page_size=(2048, 2048), padding=2):
        """The atlas pack PACK (stage path without its endings: PACK_atlaspack.xml, PACK_00.png, ...), packed by
        tools/atlas on exactly PAGES pages from the description NAME.txt; entries: (name in the pack, piece)."""
        lines = ["# %s: written by its drawing program" % pack, "page %d %d" % page_size, "padding %d" % padding]
        lines += ["image %s %s.png" % (entry, piece) for entry, piece in entries]
        self.files.append(("atlas", name + ".txt", "%s %d" % (pack, pages), "\n".join(lines) + "\n"))

    def main(self, argv=None):
        argv = sys.argv[1:] if argv is None else argv
        if argv == ["--list"]:
            for kind, name, stage, _ in self.files:
                print(kind, name, stage)
            return 0
        if len(argv) == 2 and argv[0] == "--out":
            out = argv[1]
            os.makedirs(out, exist_ok=True)
            for _, name, _, content in self.files:
                write_if_changed(os.path.join(out, name), content)
            return 0
        sys.stderr.write("usage: %s --list | --out DIR\n" % os.path.basename(sys.argv[0]))
        return 2


def write_if_changed(path, content):
    data = content.encode("utf-8") if isinstance(content, str) else content
    try:
        with open(path, "rb") as f:
            if f.read() == data:
                return
    except OSError:
        pass
    tmp = path + ".tmp"
    with open(tmp, "wb") as f:
        f.write(data)
    os.replace(tmp, path)
