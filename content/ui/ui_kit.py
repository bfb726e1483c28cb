"""Builders of ui.xml elements for ui_xml.py: dialogs, buttons, texts, pictures, check boxes, sliders, lists and
the two-page books of the menus, with the house style (colours and fonts) applied in one place."""

import os
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET
from xml.sax.saxutils import quoteattr

INK = "0xFF3A2A1E"
INK_DIM = "0xFF9C8A78"
BUTTON_TEXT = "0xFF3A2A1E"
BUTTON_HOVER = "0xFF7A2A1E"

# Button sizes: (width, height, picture prefix, state suffixes).
BUTTONS = {
    None: (220, 52, "btn"), "small": (130, 44, "btn_small"), "round": (48, 48, "btn_round"),
    "day": (64, 52, "day"), "tab": (150, 46, "tab"), "none": (0, 0, "btn"),
}
STATES = (("normal", "_n"), ("over", "_o"), ("down", "_d"), ("disabled", "_x"))


class Element:
    def __init__(self, tag, attrs, children=()):
        self.tag = tag
        self.attrs = attrs
        self.children = list(children)

    def lines(self, indent):
        pad = "  " * indent
        attrs = "".join(" %s=%s" % (k, quoteattr(str(v))) for k, v in self.attrs if v is not None)
        if not self.children:
            return [pad + "<%s%s/>" % (self.tag, attrs)]
        out = [pad + "<%s%s>" % (self.tag, attrs)]
        for child in self.children:
            out += child.lines(indent + 1)
        out.append(pad + "</%s>" % self.tag)
        return out


# The size of each registered picture, by texture id (filled by UI). A texture draws the rectangle (u, v, width,
# height) of its picture stretched over its widget, and that rectangle defaults to the widget's size: a
# picture shown at another size than its own names its whole size, or it would be cut.
SIZES = {}


def texture(id_, name, **extra):
    if name in SIZES and "width" not in extra:
        extra["width"], extra["height"] = SIZES[name]
    attrs = [("id", id_), ("texture", name)] + sorted(extra.items())
    return Element("texture", attrs)


def textattr(font, color=INK, dcolor=INK_DIM, hcolor=None):
    return Element("textattr", [("id", "normal"), ("color", color), ("hcolor", hcolor), ("dcolor", dcolor),
                                ("font", font)])


# Justification of a text or caption ("justify"): 0 centred, 1 right, -1 left. Vertical alignment ("valign"):
# -1 top, 0 middle, 1 bottom.
JUSTIFY = {"centre": 0, "right": 1, "left": -1}
VALIGN = {"top": -1, "middle": 0, "bottom": 1}
# Kinds of widget that take the mouse themselves; every other widget lets clicks through to what lies below, so
# that pictures, texts and the panels that group them never swallow a click meant for a button or the board.
MOUSE_KINDS = {"kcbutton", "kccheckbox", "kcslider", "kclist", "kcscroll", "kcedit"}


def common(kind, name, x, y, w, h, visible=1, effect=None, mouse=None):
    if mouse is None:
        mouse = kind in MOUSE_KINDS
    return [("type", kind), ("name", name), ("x", x), ("y", y), ("width", w), ("height", h),
            ("visible", visible), ("effect", effect), ("mousevisible", None if mouse else 0)]


def dlg(name, x, y, w, h, texture=None, modal=None, effect=None, visible=1, children=(), kind="kcdialog",
        clickhide=None, extra_textures=None, mouse=None):
    """A dialog. It takes the mouse when it is modal or when mouse is set (a panel that must not let a click
    through to what lies behind it); otherwise only its children do."""
    kids = []
    if texture:
        kids.append(globals()["texture"]("normal", texture))
    for id_, name_ in sorted((extra_textures or {}).items()):
        kids.append(globals()["texture"](id_, name_))
    if mouse is None:
        mouse = bool(modal) or bool(clickhide)
    attrs = common(kind, name, x, y, w, h, visible, effect, mouse) + [("modal", modal), ("clickhide", clickhide)]
    return Element("element", attrs, kids + list(children))


def btn(name, x, y, size=None, label=None, visible=1, effect=None, label_font="button"):
    if size and size.startswith("photo"):
        n = size[len("photo"):]
        w, h = 120, 90
        states = [texture(state, "cafe_small_" + n) for state, _ in STATES]
    elif size == "piece":
        # The game gives a piece's button the piece's picture on every layer and its glow on "over": drawn
        # additively, the glow lights the piece up without hiding its symbol.
        w, h = 48, 48
        states = [texture(state, "bonus0100", **({"mode": "additive"} if state == "over" else {}))
                  for state, _ in STATES]
    elif size == "tray":
        w, h = 96, 96
        states = [texture(state, "mn09_char_small_bonus_money") for state, _ in STATES]
    else:
        w, h, prefix = BUTTONS[size]
        states = [texture(state, prefix + suffix) for state, suffix in STATES]
        if size == "tab":
            label_font = "tab"
    attrs = common("kcbutton", name, x, y, w, h, visible, effect) + [
        ("label", label), ("justify", JUSTIFY["centre"]), ("valign", VALIGN["middle"]), ("snd_hover", "ui_hover"),
        ("snd_click", "ui_click")]
    return Element("element", attrs, states + [textattr(label_font, BUTTON_TEXT, INK_DIM, BUTTON_HOVER)])


def txt(name, x, y, w, h, font="text", label=None, align="centre", valign="top", visible=1, effect=None,
        mouse=None):
    attrs = common("kctext", name, x, y, w, h, visible, effect, mouse) + [
        ("label", label), ("justify", JUSTIFY[align]), ("valign", VALIGN[valign])]
    return Element("element", attrs, [textattr(font)])


def pic(name, x, y, w, h, texture=None, visible=1, effect=None, fps=None, count=None, oneshot=None, u=None,
        v=None, width=None, height=None, mouse=None, scale=None):
    """A picture: a text widget with a background texture and no text. scale: shown at that scale from its
    corner (a picture drawn larger than it shows, for an effect that enlarges it)."""
    extra = {}
    for key, value in (("fps", fps), ("count", count), ("oneshot", oneshot), ("u", u), ("v", v),
                       ("width", width), ("height", height)):
        if value is not None:
            extra[key] = value
    kids = [globals()["texture"]("normal", texture or name, **extra)]
    return Element("element", common("kctext", name, x, y, w, h, visible, effect, mouse) + [("scale", scale)],
                   kids)


def chk(name, x, y, label=None):
    kids = [texture("normal", "check_n"), texture("over", "check_o"), texture("disabled", "check_x"),
            texture("check_normal", "checked_n"), texture("check_over", "checked_o"),
            texture("check_disabled", "checked_x")]
    box = Element("element", common("kccheckbox", name, x, y, 36, 36), kids)
    return box if label is None else Group([box, txt(name + "_label", x + 46, y + 4, 300, 30, label=label,
                                                     align="left")])


class Group:
    """Several sibling elements written in place of one."""

    def __init__(self, items):
        self.items = items

    def lines(self, indent):
        out = []
        for item in self.items:
            out += item.lines(indent)
        return out


def slider(name, x, y):
    back = Element("element", common("kctext", "back", 0, 0, 300, 24), [texture("normal", "slider_back")])
    bar = Element("element", common("kcbar", "bar", 4, 4, 292, 16) + [("seg_width", 12)],
                  [texture("fill", "slider_fill"), texture("empty", "slider_empty")])
    thumb = Element("element", common("kcbutton", "thumb", 0, -6, 28, 36),
                    [texture(state, "slider_thumb") for state, _ in STATES])
    return Element("element", common("kcslider", name, x, y, 300, 24) + [
        ("mz_x", 0), ("mz_y", 0), ("mz_width", 300), ("mz_height", 24), ("mz_dz1", 14), ("mz_dz2", 14)],
        [back, bar, thumb])


def edit(name, x, y, w, h):
    attrs = common("kcedit", name, x, y, w, h) + [("hilite_color", "0x80F0B840")]
    return Element("element", attrs, [texture("normal", "edit_bg"),
                                      Element("textattr", [("id", "normal"), ("color", INK), ("hcolor", INK),
                                                           ("font", "heading")])])


def lst(name, x, y, w, h):
    scroll = Element("element", common("kcscroll", "scroll", w - 28, 0, 28, h), [
        Element("element", common("kcbutton", "up", 0, 0, 28, 28), [texture("normal", "scroll_up")]),
        Element("element", common("kcbutton", "down", 0, h - 28, 28, 28), [texture("normal", "scroll_down")]),
        Element("element", common("kcbutton", "slider", 4, 30, 20, 40), [texture("normal", "scroll_thumb")])])
    attrs = common("kclist", name, x, y, w, h) + [("line_spacing", 36), ("left", 36), ("sel_color", "0x60F0B840")]
    return Element("element", attrs, [textattr("heading"), texture("check", "list_check", u=0, v=0),
                                      scroll])


# The menu book. A book screen is a dialog over the book's column of the screen (BOOK_X, 0, BOOK_W, 768), so
# that its own coordinates are the book's: the page turn places the turning sheet relative to the page's parent,
# and with the page at x 0 of its parent the sheet follows the fold. Each double page lies at (0, PAGE_Y).
BOOK_X, BOOK_W, PAGE_Y, PAGE_W, PAGE_H = 37, 950, 20, 475, 727


def book(name, left, right, visible=1, effect=None):
    """A double page of the menu book: left_page and right_page, 475 x 727 each."""
    return dlg(name, 0, PAGE_Y, BOOK_W, PAGE_H, visible=visible, effect=effect, children=[
        dlg("left_page", 0, 0, PAGE_W, PAGE_H, texture="book_left", children=left),
        dlg("right_page", PAGE_W, 0, PAGE_W, PAGE_H, texture="book_right", children=right)])


def book_screen(name, children, effect=None, modal=None):
    """A book screen with the sheet, the cover and the gloss that the page turn brings to the front: the sheet
    and the cover are shown only while a page turns; the gloss ("ice") lies over the pages for good. None of
    them takes the mouse."""
    turn = [pic("f_pages", 0, 35, PAGE_W, PAGE_H, texture="pages_f", visible=0),
            pic("f_cover", 0, PAGE_Y, BOOK_W, PAGE_H, texture="ice", visible=0),
            pic("ice", 0, PAGE_Y, BOOK_W, PAGE_H, texture="ice")]
    return dlg(name, BOOK_X, 0, BOOK_W, 768, visible=0, effect=effect, modal=modal, children=list(children) + turn)


class UI:
    def __init__(self, *art_programs):
        """The interface's pictures are those the art programs draw into ui/."""
        self._pictures = []
        for program in art_programs:
            listing = subprocess.run([sys.executable, program, "--list"], check=True, capture_output=True,
                                     text=True).stdout
            names = sorted(line.split()[1][:-len(".svg")] for line in listing.splitlines()
                           if line.startswith("picture ") and line.split()[2].startswith("ui/"))
            self._read_sizes(program, names)
            self._pictures += names
        self._pictures.sort()
        self.head = []
        self.dialogs = []

    @staticmethod
    def _read_sizes(art_program, names):
        """The pictures' sizes, from the drawings the art program writes (a drawing redrawn by hand keeps the
        size of the one it replaces)."""
        with tempfile.TemporaryDirectory() as out:
            subprocess.run([sys.executable, art_program, "--out", out], check=True)
            for name in names:
                root = ET.parse(os.path.join(out, name + ".svg")).getroot()
                SIZES[name] = (int(float(root.get("width"))), int(float(root.get("height"))))

    def pictures(self):
        return self._pictures

    def texture(self, id_, file):
        picture = file[len("ui/"):-len(".png")]
        if picture in SIZES:
            SIZES[id_] = SIZES[picture]
        self.head.append(Element("texture", [("id", id_), ("file", file)]))

    def font(self, name, size, bold=False, face="DejaVu Sans"):
        self.head.append(Element("font", [("name", name), ("type", "System"), ("face", face), ("size", size),
                                          ("bold", 1 if bold else 0), ("italic", 0), ("underline", 0)]))

    def cursor(self, mode, image, x, y):
        self.head.append(Element("cursors", [("mode", mode), ("image", image), ("hot_spot_x", x),
                                             ("hot_spot_y", y)]))

    def top(self, element):
        self.dialogs.append(element)

    def write(self, path):
        lines = ['<?xml version="1.0" encoding="utf-8"?>',
                 "<!-- Written by content/ui/ui_xml.py: edit that program, not this file. -->", "<root>"]
        for element in self.head + self.dialogs:
            lines += element.lines(1)
        lines.append("</root>")
        data = ("\n".join(lines) + "\n").encode("utf-8")
        try:
            with open(path, "rb") as f:
                if f.read() == data:
                    return
        except OSError:
            pass
        with open(path + ".tmp", "wb") as f:
            f.write(data)
        os.replace(path + ".tmp", path)
