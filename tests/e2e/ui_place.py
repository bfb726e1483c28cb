#!/usr/bin/env python3
"""Where a widget of the interface or an item of a scene is on the game's 1024 x 768 screen, for the end-to-end
scripts that click by name.

    ui_place.py UI_XML PATH [--rect]      PATH is a top-level element's name, then the names of elements below it
                                          separated by '/'; each name after the first may stand at any depth below
                                          the one before (the nearest, then the first in document order). Prints
                                          the centre "X Y", or with --rect "X Y WIDTH HEIGHT" of its box.
    ui_place.py --item SCENE_XML NAME     the centre of the item's click region (its rgn polygon's box), else its
                                          position.

The engine places an element at its x and y inside its parent, so a widget's place on the screen is the sum of
the offsets of every element from the top-level one down (effects only move a dialog while they play). A name that
is not there, or a box without a size, is an error: the script stops with a message naming what it looked for.
"""
import sys
import xml.etree.ElementTree as ET


def _number(element, name):
    text = element.get(name, "0").strip()
    try:
        return int(text)
    except ValueError:
        return int(float(text))


def _find_below(element, name):
    """The nearest element named `name` below `element` (breadth first), with its offset from `element`."""
    level = [(child, _number(child, "x"), _number(child, "y")) for child in element.findall("element")]
    while level:
        for child, x, y in level:
            if child.get("name") == name:
                return child, x, y
        below = []
        for child, x, y in level:
            below += [(c, x + _number(c, "x"), y + _number(c, "y")) for c in child.findall("element")]
        level = below
    return None, 0, 0


def widget_rect(ui_xml, path):
    root = ET.parse(ui_xml).getroot()
    names = [n for n in path.split("/") if n]
    if not names:
        raise LookupError("an empty path")
    top = next((e for e in root.findall("element") if e.get("name") == names[0]), None)
    if top is None:
        raise LookupError(f"no top-level element '{names[0]}' in {ui_xml}")
    element, x, y = top, _number(top, "x"), _number(top, "y")
    for name in names[1:]:
        found, dx, dy = _find_below(element, name)
        if found is None:
            raise LookupError(f"no element '{name}' below '{element.get('name')}' (looking for {path})")
        element, x, y = found, x + dx, y + dy
    width, height = _number(element, "width"), _number(element, "height")
    if width <= 0 or height <= 0:
        raise LookupError(f"'{path}' has no size in {ui_xml}")
    return x, y, width, height


def item_centre(scene_xml, name):
    root = ET.parse(scene_xml).getroot()
    item = next((o for o in root.iter("object") if o.get("name") == name), None)
    if item is None:
        raise LookupError(f"no item '{name}' in {scene_xml}")
    region = [int(float(v)) for v in item.get("rgn", "").split()]
    if len(region) >= 6 and len(region) % 2 == 0:
        xs, ys = region[0::2], region[1::2]
        return (min(xs) + max(xs)) // 2, (min(ys) + max(ys)) // 2
    return _number(item, "pos_x"), _number(item, "pos_y")


def main(argv):
    try:
        if len(argv) == 3 and argv[0] == "--item":
            print(*item_centre(argv[1], argv[2]))
            return 0
        if len(argv) in (2, 3) and (len(argv) == 2 or argv[2] == "--rect"):
            x, y, width, height = widget_rect(argv[0], argv[1])
            print(*((x, y, width, height) if len(argv) == 3 else (x + width // 2, y + height // 2)))
            return 0
    except (LookupError, ET.ParseError, OSError) as error:
        print(f"ui_place: {error}", file=sys.stderr)
        return 1
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
