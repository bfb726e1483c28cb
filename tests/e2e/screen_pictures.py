"""Screenshots held against stored pictures: an area of a screenshot (a binary PPM of `import`) compared with a
PNG committed beside a fixture, each channel within 2, with rectangles left out (texts, whose glyphs depend on
the machine's fonts) and named pixels checked first (their failure says what is out of place).

    screen_pictures.py check SCREEN X0 Y0 PICTURE [--save] [--mask X,Y,W,H]... [--ink X,Y,W,H=R,G,B:N]...
                             [X,Y=R,G,B]...
        The area of PICTURE's size at (X0, Y0) of SCREEN. --mask leaves a rectangle out of the comparison; --ink
        wants at least N pixels of that colour inside the rectangle; X,Y=R,G,B wants that colour at (X, Y) of the
        area. With --save the area is written to PICTURE (masks filled with magenta) once the pixels hold, in
        place of the comparison. Exits 1 with the reason on stderr when something does not hold.
    screen_pictures.py canvas FILE W H X,Y,W,H=R,G,B,A
        Writes a W x H PNG, transparent but for one rectangle of that colour.
"""

import struct
import sys
import zlib

from ppm import read_ppm

TOLERANCE = 2
MASK_COLOUR = (255, 0, 255)
# The size of the game's screen: what --save takes when there is no picture yet.
GAME_SIZE = (1024, 768)


def write_png_rgb(path, w, h, rgb):
    raw = b"".join(b"\0" + rgb[y * w * 3:(y + 1) * w * 3] for y in range(h))
    _write_png(path, w, h, 2, raw)


def _write_png(path, w, h, colour_type, raw):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, colour_type, 0, 0, 0))
                + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def read_png_rgb(path):
    """Returns (width, height, pixels) of an 8-bit RGB or RGBA PNG without interlace; pixels as RGB triplets."""
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(path + ": not a PNG file")
    pos, idat, header = 8, b"", None
    while pos + 8 <= len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        elif kind == b"IEND":
            break
        pos += 12 + length
    w, h, depth, colour_type, _, _, interlace = header
    if depth != 8 or colour_type not in (2, 6) or interlace:
        raise ValueError(path + ": only 8-bit RGB or RGBA pictures without interlace are read")
    bpp = 3 if colour_type == 2 else 4
    raw = zlib.decompress(idat)
    stride = w * bpp
    rows, prev = [], bytearray(stride)
    for y in range(h):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b = prev[i]
            c = prev[i - bpp] if i >= bpp else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(bytes(line))
        prev = line
    pixels = b"".join(rows)
    if bpp == 4:
        pixels = b"".join(pixels[i:i + 3] for i in range(0, len(pixels), 4))
    return w, h, pixels


def _rect(text):
    x, y, w, h = (int(v) for v in text.split(","))
    return x, y, w, h


def _colour(text):
    return tuple(int(v) for v in text.split(","))


def _near(a, b):
    return all(abs(p - q) <= TOLERANCE for p, q in zip(a, b))


def _inside(x, y, rects):
    return any(rx <= x < rx + rw and ry <= y < ry + rh for rx, ry, rw, rh in rects)


def check(args):
    screen, x0, y0, picture = args[0], int(args[1]), int(args[2]), args[3]
    save, masks, inks, points = False, [], [], []
    rest = iter(args[4:])
    for arg in rest:
        if arg == "--save":
            save = True
        elif arg == "--mask":
            masks.append(_rect(next(rest)))
        elif arg == "--ink":
            rect, want = next(rest).split("=")
            colour, count = want.split(":")
            inks.append((_rect(rect), _colour(colour), int(count)))
        else:
            point, colour = arg.split("=")
            points.append((tuple(int(v) for v in point.split(",")), _colour(colour)))

    sw, sh, spx = read_ppm(screen)
    if save:
        w, h = GAME_SIZE
    else:
        w, h, stored = read_png_rgb(picture)
    if x0 < 0 or y0 < 0 or x0 + w > sw or y0 + h > sh:
        sys.exit("the area %dx%d at %d,%d is not inside the %dx%d screenshot" % (w, h, x0, y0, sw, sh))

    def at(x, y):
        i = ((y0 + y) * sw + x0 + x) * 3
        return tuple(spx[i:i + 3])

    for (x, y), want in points:
        got = at(x, y)
        if not _near(got, want):
            sys.exit("pixel %d,%d is %s, not %s" % (x, y, got, want))
    for (rx, ry, rw, rh), want, count in inks:
        found = sum(1 for y in range(ry, ry + rh) for x in range(rx, rx + rw) if _near(at(x, y), want))
        if found < count:
            sys.exit("%d pixels of %s in %d,%d,%d,%d; at least %d wanted" % (found, want, rx, ry, rw, rh, count))

    area = bytearray()
    for y in range(h):
        i = ((y0 + y) * sw + x0) * 3
        area += spx[i:i + w * 3]
    for x, y, mw, mh in masks:
        for row in range(max(y, 0), min(y + mh, h)):
            for col in range(max(x, 0), min(x + mw, w)):
                area[(row * w + col) * 3:(row * w + col) * 3 + 3] = bytes(MASK_COLOUR)
    if save:
        write_png_rgb(picture, w, h, bytes(area))
        return

    if bytes(area) == stored:
        return
    wrong, box, examples = 0, None, []
    for y in range(h):
        for x in range(w):
            i = (y * w + x) * 3
            got, want = area[i:i + 3], stored[i:i + 3]
            if got == want or _near(got, want):
                continue
            wrong += 1
            box = (x, y, x, y) if box is None else (min(box[0], x), min(box[1], y), max(box[2], x), max(box[3], y))
            if len(examples) < 5:
                examples.append("%d,%d is %s, not %s" % (x, y, tuple(got), tuple(want)))
    if wrong:
        sys.exit("%d pixels differ from %s, within %d,%d..%d,%d; %s" % (wrong, picture, *box, "; ".join(examples)))


def canvas(args):
    path, w, h = args[0], int(args[1]), int(args[2])
    rect, colour = args[3].split("=")
    rx, ry, rw, rh = _rect(rect)
    rgba = bytes(_colour(colour))
    rows = []
    for y in range(h):
        row = b"".join(rgba if rx <= x < rx + rw and ry <= y < ry + rh else b"\0\0\0\0" for x in range(w))
        rows.append(b"\0" + row)
    _write_png(path, w, h, 6, b"".join(rows))


if __name__ == "__main__":
    command = sys.argv[1] if len(sys.argv) > 1 else ""
    if command == "check":
        check(sys.argv[2:])
    elif command == "canvas":
        canvas(sys.argv[2:])
    else:
        sys.exit(__doc__)
