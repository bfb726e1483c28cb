#!/usr/bin/env python3
"""Checks that the source tree's quoted includes point down its floors only.

Every folder of the house is a floor (platform, framework, rasterizer, graphics, engine, board, cafe, harness,
shell); a file may include its own floor and those below it, never one above. Inside the café, its rules (world,
rules, board, items, products, tasks, tutorial, upgrades) include nothing of its view (screen, hud, minigame,
debriefing, comix). The shell's screens do not include the game application (shell/app/kc_engine3.h): what they use
is handed in. Prints each include that points the wrong way and exits 1 when there is one.

Usage: check_floors.py SOURCE_ROOT
"""

import os
import re
import sys

# Each floor with the floors it may include (besides its own).
FLOORS = {
    "platform": set(),
    "framework": {"platform"},
    "rasterizer": set(),
    "graphics": {"platform", "framework", "rasterizer"},
    "engine": {"platform", "framework", "rasterizer", "graphics"},
    "board": {"platform", "framework", "rasterizer", "graphics", "engine"},
    "cafe": {"platform", "framework", "rasterizer", "graphics", "engine", "board"},
    "harness": {"platform", "framework", "rasterizer", "graphics", "engine", "board", "cafe"},
    "shell": {"platform", "framework", "rasterizer", "graphics", "engine", "board", "cafe"},
}
CAFE_RULES = {"world", "rules", "board", "items", "products", "tasks", "tutorial", "upgrades"}
CAFE_VIEW = {"screen", "hud", "minigame", "debriefing", "comix"}
# Within a floor: a folder with the headers it may not include.
KEPT_APART = {
    "shell/screens/": {"shell/app/kc_engine3.h"},
}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def wrong_way(source: str, included: str) -> bool:
    for folder, headers in KEPT_APART.items():
        if source.startswith(folder) and included in headers:
            return True
    floor = source.split("/")[0]
    target = included.split("/")[0]
    if target not in FLOORS or target == floor:
        if floor == "cafe" and target == "cafe":
            return source.split("/")[1] in CAFE_RULES and included.split("/")[1] in CAFE_VIEW
        return False
    return target not in FLOORS[floor]


def main() -> int:
    if len(sys.argv) != 2:
        print(__doc__.strip().splitlines()[-1], file=sys.stderr)
        return 2
    root = sys.argv[1]
    faults = []
    for floor in FLOORS:
        for folder, _, files in os.walk(os.path.join(root, floor)):
            for name in sorted(files):
                if not name.endswith((".h", ".cpp")):
                    continue
                path = os.path.join(folder, name)
                source = os.path.relpath(path, root).replace(os.sep, "/")
                with open(path, encoding="utf-8", errors="replace") as text:
                    for included in INCLUDE.findall(text.read()):
                        if wrong_way(source, included):
                            faults.append(f"{source}: includes {included}")
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
