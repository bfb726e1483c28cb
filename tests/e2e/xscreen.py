"""The X server's screen read straight from the server (libX11's XGetImage through ctypes), for the end-to-end
scripts that check what is shown: a screenshot costs a few milliseconds in a process that is already running,
so a script that waits for a picture asks one process to look again and again instead of starting a program
for every look.

    xscreen.py wait SECONDS PID X0 Y0 X,Y=R,G,B...   until every pixel at (X0 + X, Y0 + Y) holds its colour (each
                                                     channel within 2): exit 0; 1 when SECONDS (times the
                                                     patience) have passed or the process PID (0: none) has ended
    xscreen.py shot FILE                             the whole screen as a binary PPM
"""
import ctypes
import os
import sys
import time

from patience import patience

TOLERANCE = 2


class _XImage(ctypes.Structure):
    # The leading fields of Xlib's XImage, as far as the pixels.
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.POINTER(ctypes.c_ubyte)), ("byte_order", ctypes.c_int),
                ("bitmap_unit", ctypes.c_int), ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int), ("bits_per_pixel", ctypes.c_int),
                ("red_mask", ctypes.c_ulong), ("green_mask", ctypes.c_ulong), ("blue_mask", ctypes.c_ulong)]


_ZPIXMAP = 2


class Screen:
    """A connection to the server of $DISPLAY and its root window."""

    def __init__(self):
        x = ctypes.CDLL("libX11.so.6")
        x.XOpenDisplay.restype = ctypes.c_void_p
        x.XOpenDisplay.argtypes = [ctypes.c_char_p]
        x.XDefaultRootWindow.restype = ctypes.c_ulong
        x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        x.XGetImage.restype = ctypes.POINTER(_XImage)
        x.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                                ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        x.XDestroyImage.argtypes = [ctypes.POINTER(_XImage)]
        x.XDisplayWidth.argtypes = x.XDisplayHeight.argtypes = [ctypes.c_void_p, ctypes.c_int]
        x.XDefaultScreen.argtypes = [ctypes.c_void_p]
        self.x = x
        self.display = x.XOpenDisplay(None)
        if not self.display:
            raise OSError("cannot open the display %s" % os.environ.get("DISPLAY", "(none)"))
        self.root = x.XDefaultRootWindow(self.display)
        screen = x.XDefaultScreen(self.display)
        self.width, self.height = x.XDisplayWidth(self.display, screen), x.XDisplayHeight(self.display, screen)

    def grab(self):
        """The whole screen: (width, height, pixels), pixels holding width * height RGB triplets, row by row."""
        image = self.x.XGetImage(self.display, self.root, 0, 0, self.width, self.height, ~0 & 0xFFFFFFFF,
                                 _ZPIXMAP)
        if not image:
            raise OSError("XGetImage failed")
        try:
            im = image.contents
            if im.bits_per_pixel != 32 or (im.red_mask, im.green_mask, im.blue_mask) != (0xFF0000, 0xFF00, 0xFF):
                raise OSError("a screen of %d bits per pixel is not read here" % im.bits_per_pixel)
            w, h, pitch = im.width, im.height, im.bytes_per_line
            raw = ctypes.string_at(im.data, pitch * h)
        finally:
            self.x.XDestroyImage(image)
        if pitch != w * 4:
            raw = b"".join(raw[y * pitch:y * pitch + w * 4] for y in range(h))
        rgb = bytearray(w * h * 3)
        rgb[0::3], rgb[1::3], rgb[2::3] = raw[2::4], raw[1::4], raw[0::4]
        return w, h, bytes(rgb)


def holds(screen, x0, y0, specs):
    """Whether every 'x,y=r,g,b' of specs holds at (x0 + x, y0 + y) of the (width, height, pixels) screen."""
    w, h, px = screen
    for spec in specs:
        point, colour = spec.split("=")
        x, y = (int(v) for v in point.split(","))
        want = [int(v) for v in colour.split(",")]
        if not (0 <= x0 + x < w and 0 <= y0 + y < h):
            return False
        i = ((y0 + y) * w + x0 + x) * 3
        if any(abs(a - b) > TOLERANCE for a, b in zip(px[i:i + 3], want)):
            return False
    return True


def write_ppm(path, screen):
    w, h, px = screen
    with open(path, "wb") as f:
        f.write(b"P6\n%d %d\n255\n" % (w, h) + px)


def _alive(pid):
    if pid <= 0:
        return True
    try:
        os.kill(pid, 0)
    except ProcessLookupError:
        return False
    except PermissionError:
        pass
    return True


def main(argv):
    if len(argv) >= 5 and argv[0] == "wait":
        seconds, pid, x0, y0 = float(argv[1]), int(argv[2]), int(argv[3]), int(argv[4])
        screen, start = Screen(), time.monotonic()
        while True:
            if holds(screen.grab(), x0, y0, argv[5:]):
                return 0
            if not _alive(pid):
                print("xscreen: the program ended", file=sys.stderr)
                return 1
            if time.monotonic() - start >= seconds * patience():
                return 1
            time.sleep(0.05)
    if len(argv) == 2 and argv[0] == "shot":
        write_ppm(argv[1], Screen().grab())
        return 0
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
