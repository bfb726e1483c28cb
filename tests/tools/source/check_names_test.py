#!/usr/bin/env python3
"""The names check against small trees and a small table: a table's name passed as a literal is named, the rest
pass."""

import os
import subprocess
import sys
import tempfile
import unittest

CHECK = os.path.join(os.path.dirname(__file__), "..", "..", "..", "tools", "source", "check_names.py")

TABLE = """
[dialog debriefing_dialog]
{start,menu}
[sound game]
click
[message]
onshow
[texture]
cafe_%d  1..3
briefing_%02d
"""
SCENE = """
[animation worker]
idle_green
[part status_bubble]
client
[record workers/worker]
name
work_time
[tutorial_item]
table01
"""
# A file that binds names through the constants: it makes FindChild and Play binding functions of the names table,
# SetAnimation and XmlReadFloat of the scene's.
BOUND = ("void A() { FindChild(names::ui::kStart); sounds->Play(names::sound::kClick); }\n"
         "void S() { SetAnimation(scene::animation::kIdleGreen); XmlReadFloat(e, scene::record::kWorkTime, t); }\n")


def run_on(source):
    with tempfile.TemporaryDirectory() as root:
        files = {"cafe/bound.cpp": BOUND, "cafe/a.cpp": source, "table.txt": TABLE, "scene.txt": SCENE}
        for path, text in files.items():
            os.makedirs(os.path.dirname(os.path.join(root, path)), exist_ok=True)
            with open(os.path.join(root, path), "w", encoding="utf-8") as out:
                out.write(text)
        done = subprocess.run([sys.executable, CHECK, root, os.path.join(root, "table.txt"),
                               os.path.join(root, "scene.txt")], capture_output=True, text=True, check=False)
        return done.returncode, [line.split(":", 2)[2].strip() for line in done.stdout.splitlines()]


class CheckNamesTest(unittest.TestCase):
    def test_literals_where_a_bound_name_belongs(self):
        cases = [
            # (source, the literals refused)
            ('void B() { mMenu = FindChild("menu"); }', ["menu"]),
            ('void B() { sounds->Play(loud ? "click" : "start"); }', ["click", "start"]),
            ('void B() { FindChild(\n    "start"); }', ["start"]),
            ('void B() { mEffect->SendMessage(on ? "onshow" : "on_add"); }', ["onshow"]),
            ('void B() { Draw(SetImage("cafe_2"), SetImage("briefing_07")); }', ["cafe_2", "briefing_07"]),
            # The scene's names where its constants belong; its "name" key and its linter-only lists pass.
            ('void B() { SetAnimation(idle ? "idle_green" : "client"); }', ["client", "idle_green"]),
            ('void B() { XmlReadFloat(e, "work_time", t); XmlReadText(e, "name", 9); Lock("table01"); }',
             ["work_time"]),
            # Names the table does not hold, comments, other calls and patterns filled through NameOf pass.
            ('void B() { FindChild("ghost"); SendMessage("on_add"); }', []),
            ('void B() { FindChild(names::ui::kMenu); } // FindChild("menu")\n/* Play("click") */', []),
            ('void B() { Trace("menu"); Note("start"); Other("click"); }', []),
            ('void B() { FindChild(NameOf(names::texture::kCafeN, 2)); }', []),
        ]
        for source, refused in cases:
            with self.subTest(source=source):
                status, faults = run_on(source)
                self.assertEqual([f.split('"')[1] for f in faults], sorted(refused))
                self.assertEqual(status, 1 if refused else 0)


if __name__ == "__main__":
    unittest.main()
