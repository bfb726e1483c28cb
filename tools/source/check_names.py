#!/usr/bin/env python3
"""Checks that the code asks the content for its names through the constants made from content/tables/, never by a
literal written beside them.

A function that the code calls with a names:: constant somewhere takes a content name, and so do a few that bind
names by their nature (BINDING); a string literal passed to such a function (or inside its arguments) that is a
name of the bound-names table, or one of its patterns, is refused: the code must say names::ui::kStart, not
"start", so that the table stays the one list the linter holds the content to. The same holds for the scene's
table and the functions called with a scene:: constant (animations, parts, the tuning records' keys). Prints each
literal found and exits 1 when there is one.

Usage: check_names.py SOURCE_ROOT [NAMES_TABLE SCENE_TABLE]
"""

import os
import re
import sys

# The C++ floors that bind content names (tests keep fixtures of their own).
FLOORS = ("engine", "board", "cafe", "harness", "shell", "tools")
# Calls that take names of the code's own, or words of a file format, even where a names:: constant is passed.
# AdoptChild names a widget the code makes itself; the containers' calls only carry a name along.
# A loop over an XML document's nodes only holds code that binds in its body.
NOT_BINDING = {"NameOf", "PatternPrefix", "string", "string_view", "snprintf", "Trace", "Note", "LogMessage",
               "AdoptChild", "push_back", "emplace_back", "insert", "emplace", "find", "count", "XmlForEachNode",
               "if", "while", "for", "switch", "return", "sizeof", "static_cast"}

# Calls that take a content name though no names:: constant may be passed to them yet: the effects' messages, sound
# groups, pictures, text variables and texts.
BINDING = {"SendMessage", "SendEffectMessage", "PauseGroup", "ResumeGroup", "StopGroup", "SetImage",
           "SetTextVariable", "SetTextVar", "Localised", "LocalisedText", "SetCursor", "SetCursorMode", "PlaySound"}

CALL = re.compile(r"\b([A-Za-z_]\w*)\s*(?:<[^<>;()]*>)?\s*\(")
LITERAL = re.compile(r'"((?:[^"\\\n]|\\.)*)"')
NAMES_USE = re.compile(r"\bnames::\w+::k\w+")
SCENE_USE = re.compile(r"\bscene::\w+::k\w+")
# The scene's kinds that calls bind (the others are lists for the linter), and "name", which every XML record has.
SCENE_KINDS = {"animation", "part", "record", "station"}
SCENE_COMMON = {"name"}


def _tables_module():
    sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content"))
    import tables  # noqa: E402  the reader the build and the linter share
    return tables


def bound_names(table=None):
    """Every name the table stands for, its patterns as written, and each step of a dialog's paths; and its
    patterns with a placeholder as regular expressions."""
    tables = _tables_module()
    names = tables.Names(table) if table else tables.Names()
    fixed, patterns = set(names.dialogs), []
    entries = [e for es in names.dialogs.values() for e in es] + [e for es in names.sections.values() for e in es]
    for entry in entries:
        for pattern in entry.patterns():
            fixed.update(pattern.split("/"))
            if tables.PLACEHOLDER.search(pattern):
                text = re.escape(pattern).replace("%02d", r"\d+").replace("%d", r"\d+").replace("%s", "[a-z0-9_]+")
                patterns.append(re.compile(text.replace("/", "") + "$"))
    for dialog in names.dialogs:
        for path in names.bound(dialog):
            fixed.update(path.split("/"))
    for kind in names.sections:
        fixed.update(names.expand(names.sections[kind]))
    return fixed, [p for p in patterns if p.pattern not in (r"\d+$", "[a-z0-9_]+$")]


def code_of(text):
    """The text with its comments blanked (strings kept, lines kept)."""
    out, i, n = [], 0, len(text)
    while i < n:
        if text.startswith("//", i):
            end = text.find("\n", i)
            end = n if end < 0 else end
            out.append(" " * (end - i))
            i = end
        elif text.startswith("/*", i):
            end = text.find("*/", i + 2)
            end = n if end < 0 else end + 2
            out.append(re.sub(r"[^\n]", " ", text[i:end]))
            i = end
        elif text[i] in "\"'":
            quote, j = text[i], i + 1
            while j < n and text[j] != quote and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            out.append(text[i:j + 1])
            i = j + 1
        else:
            out.append(text[i])
            i += 1
    return "".join(out)


def arguments(code, start):
    """The end of the argument list that opens at code[start] (a parenthesis)."""
    depth, i = 0, start
    while i < len(code):
        c = code[i]
        if c in "\"'":
            j = i + 1
            while j < len(code) and code[j] != c and code[j] != "\n":
                j += 2 if code[j] == "\\" else 1
            i = j
        elif c == "(":
            depth += 1
        elif c == ")":
            depth -= 1
            if depth == 0:
                return i
        i += 1
    return i


def binding_functions(sources, use=NAMES_USE, binding=BINDING):
    """The functions called somewhere with a constant of the table (use) among their arguments."""
    found = set(binding)
    for code in sources.values():
        for call in CALL.finditer(code):
            if call.group(1) in NOT_BINDING:
                continue
            open_at = call.end() - 1
            if use.search(code, open_at, arguments(code, open_at)):
                found.add(call.group(1))
    return found


def scene_names(table=None):
    """The names of the scene's table that calls bind, as bound_names gives them."""
    tables = _tables_module()
    scene = tables.Names(table or tables.SCENE_FILE)
    fixed = set()
    for section, entries in scene.sections.items():
        kind = section.split()[0]
        if kind not in SCENE_KINDS:
            continue
        if kind == "part":
            fixed.add(section.split()[1])
        fixed.update(p for entry in entries for p in entry.patterns())
        fixed.update(scene.expand(entries))
    return fixed - SCENE_COMMON, []


def literal_names(sources, fixed, patterns, use=NAMES_USE, binding=BINDING):
    """(file, line, function, literal) of every table name passed as a literal to a binding function."""
    functions = binding_functions(sources, use, binding)
    faults = set()
    for path, code in sources.items():
        for call in CALL.finditer(code):
            if call.group(1) not in functions:
                continue
            open_at = call.end() - 1
            for literal in LITERAL.finditer(code, open_at, arguments(code, open_at)):
                value = literal.group(1)
                if value in fixed or any(p.match(value) for p in patterns):
                    line = code.count("\n", 0, literal.start()) + 1
                    faults.add((path, line, call.group(1), value))
    return sorted(faults)


def main():
    if len(sys.argv) not in (2, 4):
        print(__doc__.strip().splitlines()[-1], file=sys.stderr)
        return 2
    root = sys.argv[1]
    names_table, scene_table = sys.argv[2:4] if len(sys.argv) == 4 else (None, None)
    sources = {}
    for floor in FLOORS:
        for folder, _, files in os.walk(os.path.join(root, floor)):
            for name in sorted(files):
                if name.endswith((".h", ".cpp")):
                    path = os.path.join(folder, name)
                    with open(path, encoding="utf-8", errors="replace") as text:
                        sources[os.path.relpath(path, root).replace(os.sep, "/")] = code_of(text.read())
    faults = [(*fault, "names") for fault in literal_names(sources, *bound_names(names_table))]
    faults += [(*fault, "scene") for fault in literal_names(sources, *scene_names(scene_table), SCENE_USE, set())]
    for path, line, function, value, namespace in sorted(faults):
        print(f'{path}:{line}: "{value}" passed to {function}: use its constant of {namespace}::')
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
