#!/usr/bin/env python3
"""The tables the game's code and its content share (content/tables/): the career's layout, the names the code
binds and the names it asks of the scenes. The level generators and the content linter import this module; the
build makes C++ headers of the tables with it when the tree is configured:

    tables.py --headers DIR    writes DIR/tables/career_layout_table.h, DIR/tables/bound_names.h and
                               DIR/tables/scene_names.h (a header whose text would not change is left as it is)
"""

import os
import re
import sys

TABLES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "content", "tables")
LAYOUT_FILE = os.path.join(TABLES, "career_layout.txt")
NAMES_FILE = os.path.join(TABLES, "bound_names.txt")
SCENE_FILE = os.path.join(TABLES, "scene_names.txt")


class TableError(Exception):
    pass


def _lines(path):
    """(line number, text) of every line that is not blank or a comment."""
    with open(path, encoding="utf-8") as table:
        for number, line in enumerate(table, 1):
            text = line.split("#", 1)[0].strip()
            if text:
                yield number, text


# --- the career's layout ---

class Layout:
    """The career's cafés in order, each a run of days; the levels are numbered on from café to café."""

    def __init__(self, days):
        self.days = list(days)

    @property
    def cafes(self):
        return len(self.days)

    @property
    def last_level(self):
        return sum(self.days)

    @property
    def max_days(self):
        return max(self.days)

    def days_of(self, cafe):
        return self.days[cafe - 1]

    def first_level(self, cafe):
        """The level of day 1 of the café."""
        return sum(self.days[:cafe - 1]) + 1

    def level_of(self, cafe, day):
        if not 1 <= cafe <= self.cafes or not 1 <= day <= self.days_of(cafe):
            raise ValueError("café %d has no day %d" % (cafe, day))
        return self.first_level(cafe) + day - 1

    def cafe_and_day(self, level):
        for cafe in range(1, self.cafes + 1):
            first = self.first_level(cafe)
            if first <= level < first + self.days_of(cafe):
                return cafe, level - first + 1
        raise ValueError("no career level %d" % level)


def layout(path=LAYOUT_FILE):
    days = []
    for number, text in _lines(path):
        fields = text.split()
        if len(fields) != 2 or not all(f.isdigit() for f in fields):
            raise TableError("%s:%d: a café's line is its number and its days" % (path, number))
        cafe, count = int(fields[0]), int(fields[1])
        if cafe != len(days) + 1 or count < 1:
            raise TableError("%s:%d: café %d out of order or without days" % (path, number, cafe))
        days.append(count)
    if not days:
        raise TableError("%s: no café" % path)
    return Layout(days)


# --- the names the code binds ---

PLACEHOLDER = re.compile(r"%(?:0\d+)?[ds]")
ALTERNATIVES = re.compile(r"\{([^{}]*)\}")


class Entry:
    """One line of a section: a name (or a path of names) with its placeholders and their ranges."""

    def __init__(self, pattern, ranges, where):
        self.pattern, self.ranges, self.where = pattern, ranges, where

    @property
    def optional(self):
        return bool(PLACEHOLDER.search(self.pattern)) and not self.ranges

    def patterns(self):
        """The pattern with each {x,y} spelled out."""
        found = ALTERNATIVES.search(self.pattern)
        if not found:
            return [self.pattern]
        head, tail = self.pattern[:found.start()], self.pattern[found.end():]
        return [p for word in found.group(1).split(",")
                for p in Entry(head + word + tail, self.ranges, self.where).patterns()]


class Names:
    """The sections of the names table: "dialog" holds the dialogs (name -> their entries), the other kinds their
    entries."""

    def __init__(self, path=NAMES_FILE, layout_=None):
        self.path = path
        self.layout = layout_ or layout()
        self.dialogs = {}
        self.sections = {}
        entries = None
        for number, text in _lines(path):
            where = "%s:%d" % (path, number)
            if text.startswith("["):
                if not text.endswith("]") or len(text) < 3:
                    raise TableError("%s: a section is [KIND] or [dialog NAME ...]" % where)
                words = text[1:-1].split()
                if words[0] == "dialog":
                    if len(words) < 2:
                        raise TableError("%s: a dialog section names its dialogs" % where)
                    entries = []
                    for name in words[1:]:
                        self.dialogs[name] = entries
                else:
                    entries = self.sections.setdefault(" ".join(words), [])
                continue
            if entries is None:
                raise TableError("%s: a name before any section" % where)
            fields = text.split()
            entry = Entry(fields[0], fields[1:], where)
            if entry.ranges and len(entry.ranges) != len(PLACEHOLDER.findall(entry.pattern)):
                raise TableError("%s: one range a placeholder" % where)
            entries.append(entry)

    def kinds(self):
        """The names of the sections that are not dialogs: a kind, and a qualifier where one kind has several
        ("sound ui", "sound game")."""
        return sorted(self.sections)

    def section(self, kind):
        """The entries of every section of the kind ("sound": "sound ui" and "sound game")."""
        return [e for name, entries in self.sections.items() if name == kind or name.startswith(kind + " ")
                for e in entries]

    def _values(self, token, where):
        values = []
        for item in token.split(","):
            if item.startswith("@"):
                values += self.expand(self.section(item[1:]))
            elif item in ("cafes", "days", "levels"):
                last = {"cafes": self.layout.cafes, "days": self.layout.max_days,
                        "levels": self.layout.last_level}[item]
                values += list(range(1, last + 1))
            elif re.fullmatch(r"\d+\.\.\d+", item):
                low, high = (int(n) for n in item.split(".."))
                values += list(range(low, high + 1))
            elif item:
                values.append(item)
            else:
                raise TableError("%s: an empty range" % where)
        return values

    def _fill(self, pattern, ranges, where):
        found = PLACEHOLDER.search(pattern)
        if not found:
            return [pattern]
        out = []
        for value in self._values(ranges[0], where):
            if found.group(0).endswith("d") and not isinstance(value, int):
                raise TableError("%s: %s takes numbers, not %r" % (where, found.group(0), value))
            out += self._fill(pattern[:found.start()] + (found.group(0) % value) + pattern[found.end():],
                              ranges[1:], where)
        return out

    def expand(self, entries):
        """Every name the entries stand for, in table order; optional patterns stand for none."""
        names = []
        for entry in entries:
            if entry.optional:
                continue
            for pattern in entry.patterns():
                names += self._fill(pattern, entry.ranges, entry.where)
        return names

    def bound(self, dialog):
        return self.expand(self.dialogs[dialog])


def identifier(name):
    """The constant of a name: k and its words in camel case, N for a number and X for a word."""
    name = re.sub(r"%(?:0\d+)?d", "N", name).replace("%s", "X")
    return "k" + "".join(word[:1].upper() + word[1:] for word in re.split(r"[^A-Za-z0-9]+", name) if word)


# --- the C++ headers ---

def _header(source, body):
    return ("// Made from content/tables/%s by tools/content/tables.py when the build tree is configured:\n"
            "// edit the table, not this file.\n#pragma once\n\n%s" % (source, body))


def layout_header(layout_):
    days = ", ".join(str(d) for d in layout_.days)
    return _header("career_layout.txt",
                   "namespace career_table {\n\n// The days of each café of the career, in order.\n"
                   "inline constexpr int kCafeDays[] = {%s};\n\n}  // namespace career_table\n" % days)


def _constants(namespace, patterns, where):
    """A namespace of constants, one a distinct name; two names of one constant are an error."""
    seen = {}
    for pattern in patterns:
        key = identifier(pattern)
        if seen.setdefault(key, pattern) != pattern:
            raise TableError("%s: %s and %s are both %s::%s" % (where, seen[key], pattern, namespace, key))
    lines = ['inline constexpr char %s[] = "%s";' % (key, pattern) for key, pattern in sorted(seen.items())]
    return "namespace %s {\n%s\n}  // namespace %s\n" % (namespace, "\n".join(lines), namespace)


def names_header(names):
    parts = []
    # The dialogs by name; the parts of every dialog by each name along their paths.
    parts.append(_constants("dialog", list(names.dialogs), names.path))
    ui = [step for entries in names.dialogs.values() for entry in entries for pattern in entry.patterns()
          for step in pattern.split("/")]
    parts.append(_constants("ui", ui, names.path))
    kinds = {}
    for section in names.kinds():
        kinds.setdefault(section.split()[0], []).extend(names.sections[section])
    for kind, entries in sorted(kinds.items()):
        parts.append(_constants(kind, [p for entry in entries for p in entry.patterns()], names.path))
    return _header("bound_names.txt", "namespace names {\n\n%s\n}  // namespace names\n" % "\n".join(parts))


def scene_header(scene):
    """The scene's names: every animation record of the [animation ...] and [part ...] sections, the parts by the
    qualifiers of their sections, and the constants of each other kind (the parts' played-once list is the
    linter's alone)."""
    kinds, parts = {"animation": []}, []
    for section in scene.kinds():
        kind = section.split()[0]
        if kind == "part":
            parts.append(section.split(None, 1)[1])
            kinds["animation"].extend(scene.sections[section])
        elif kind != "played_once_and_left":
            kinds.setdefault(kind, []).extend(scene.sections[section])
    out = [_constants("part", parts, scene.path)]
    for kind, entries in sorted(kinds.items()):
        out.append(_constants(kind, [p for entry in entries for p in entry.patterns()], scene.path))
    return _header("scene_names.txt", "namespace scene {\n\n%s\n}  // namespace scene\n" % "\n".join(out))


def write_if_changed(path, text):
    try:
        with open(path, encoding="utf-8") as old:
            if old.read() == text:
                return
    except FileNotFoundError:
        pass
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path + ".tmp", "w", encoding="utf-8", newline="\n") as out:
        out.write(text)
    os.replace(path + ".tmp", path)


def main(argv):
    if len(argv) != 3 or argv[1] != "--headers":
        print(__doc__, file=sys.stderr)
        return 2
    try:
        layout_ = layout()
        names = Names(layout_=layout_)
        folder = os.path.join(argv[2], "tables")
        write_if_changed(os.path.join(folder, "career_layout_table.h"), layout_header(layout_))
        write_if_changed(os.path.join(folder, "bound_names.h"), names_header(names))
        write_if_changed(os.path.join(folder, "scene_names.h"), scene_header(Names(SCENE_FILE, layout_)))
    except (TableError, ValueError, OSError) as error:
        print("tables.py: %s" % error, file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
