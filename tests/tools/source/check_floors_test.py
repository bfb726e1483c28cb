#!/usr/bin/env python3
"""The floor check against small trees: each include that points up is named, the rest pass."""

import os
import subprocess
import sys
import tempfile
import unittest

CHECK = os.path.join(os.path.dirname(__file__), "..", "..", "..", "tools", "source", "check_floors.py")


def run_on(files):
    with tempfile.TemporaryDirectory() as root:
        for path, text in files.items():
            os.makedirs(os.path.dirname(os.path.join(root, path)), exist_ok=True)
            with open(os.path.join(root, path), "w", encoding="utf-8") as out:
                out.write(text)
        done = subprocess.run([sys.executable, CHECK, root], capture_output=True, text=True, check=False)
        return done.returncode, done.stdout.splitlines()


class CheckFloorsTest(unittest.TestCase):
    def test_includes_point_down_only(self):
        cases = [
            # (file, its include, the fault or None)
            ("engine/a.cpp", "board/level/x.h", "engine/a.cpp: includes board/level/x.h"),
            ("board/a.cpp", "engine/ui/x.h", None),
            ("cafe/items/a.cpp", "cafe/hud/kboard_hud.h", "cafe/items/a.cpp: includes cafe/hud/kboard_hud.h"),
            ("cafe/world/a.h", "cafe/screen/cafe_screen.h", "cafe/world/a.h: includes cafe/screen/cafe_screen.h"),
            ("cafe/screen/a.cpp", "cafe/board/kc_board_game3.h", None),
            ("cafe/board/a.cpp", "harness/cafe_harness.h", "cafe/board/a.cpp: includes harness/cafe_harness.h"),
            ("shell/app/a.cpp", "harness/cafe_harness.h", "shell/app/a.cpp: includes harness/cafe_harness.h"),
            ("shell/screens/a.h", "shell/app/kc_engine3.h", "shell/screens/a.h: includes shell/app/kc_engine3.h"),
            ("shell/screens/a.cpp", "shell/app/navigator.h", None),
            ("shell/app/a.cpp", "shell/app/kc_engine3.h", None),
            ("harness/a.cpp", "cafe/minigame/kc_mini_game.h", None),
            ("rasterizer/a.cpp", "platform/x.h", "rasterizer/a.cpp: includes platform/x.h"),
            ("graphics/a.cpp", "<vector>", None),
        ]
        for path, included, fault in cases:
            with self.subTest(path=path, included=included):
                line = f'#include "{included}"\n' if not included.startswith("<") else f"#include {included}\n"
                status, faults = run_on({path: line})
                self.assertEqual(faults, [fault] if fault else [])
                self.assertEqual(status, 1 if fault else 0)


if __name__ == "__main__":
    unittest.main()
