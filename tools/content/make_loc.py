#!/usr/bin/env python3
"""Writes cfg/loc.xml from a language's text file.

A text file (content/text/LANG.txt) holds one text a line: the id, a tab, the text. '#' starts a comment line;
blank lines are skipped. In a text, \\n stands for a line break and \\t for a tab. An id given twice is an
error (the game would keep the first silently).

usage: make_loc.py OUT TEXTFILE
"""

import os
import sys
from xml.sax.saxutils import quoteattr


def read_texts(path):
    texts, seen = [], {}
    with open(path, encoding="utf-8") as f:
        for number, raw in enumerate(f, 1):
            line = raw.rstrip("\n")
            if not line.strip() or line.startswith("#"):
                continue
            if "\t" not in line:
                raise SystemExit("%s:%d: no tab between the id and the text" % (path, number))
            key, text = line.split("\t", 1)
            key = key.strip()
            if key in seen:
                raise SystemExit("%s:%d: id %s given again (first on line %d)" % (path, number, key, seen[key]))
            seen[key] = number
            texts.append((key, text.replace("\\n", "\n").replace("\\t", "\t")))
    return texts


def main(argv):
    if len(argv) != 3:
        sys.stderr.write(__doc__)
        return 2
    out, source = argv[1:]
    lines = ['<?xml version="1.0" encoding="utf-8"?>', "<!-- Written from %s: edit that file. -->"
             % os.path.basename(source), "<root>"]
    for key, text in read_texts(source):
        value = quoteattr(text).replace("\n", "&#10;").replace("\t", "&#9;")
        lines.append("  <loc id=%s text=%s/>" % (quoteattr(key), value))
    lines.append("</root>")
    os.makedirs(os.path.dirname(os.path.abspath(out)), exist_ok=True)
    tmp = out + ".tmp"
    with open(tmp, "w", encoding="utf-8", newline="\n") as f:
        f.write("\n".join(lines) + "\n")
    os.replace(tmp, out)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
