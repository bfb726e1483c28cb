#!/usr/bin/env python3
"""The reader of the tables code and content share (tools/content/tables.py): the career's layout at its
boundaries, and the names table's patterns, ranges and the constants the code gets of them."""

import os
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "..", "tools", "content"))
import tables  # noqa: E402


def table_file(folder, name, text):
    path = os.path.join(folder, name)
    with open(path, "w", encoding="utf-8") as out:
        out.write(text)
    return path


class LayoutTest(unittest.TestCase):
    def test_levels_run_on_from_cafe_to_cafe(self):
        layout = tables.layout()
        self.assertEqual((layout.cafes, layout.last_level, layout.max_days), (3, 59, 24))
        for level, cafe, day in ((1, 1, 1), (15, 1, 15), (16, 2, 1), (35, 2, 20), (36, 3, 1), (59, 3, 24)):
            self.assertEqual(layout.cafe_and_day(level), (cafe, day))
            self.assertEqual(layout.level_of(cafe, day), level)
        self.assertEqual(layout.level_of(1, 15) + 1, layout.first_level(2))
        for level in (0, 60):
            self.assertRaises(ValueError, layout.cafe_and_day, level)
        self.assertRaises(ValueError, layout.level_of, 2, 21)

    def test_a_table_out_of_order_is_refused(self):
        with tempfile.TemporaryDirectory() as folder:
            for text in ("1 15\n3 20\n", "1 0\n", "1 15 extra\n", "# nothing\n"):
                with self.subTest(text=text):
                    self.assertRaises(tables.TableError, tables.layout, table_file(folder, "layout.txt", text))


NAMES = """# a small table
[dialog menu]
page/{left,right}_page
day_%02d  days
pic_%d
[dialog shared_a shared_b]
btn_yes
[question]
quit
[notice]
hint
[loc]
text_%s_%02d  a,b  1..2
ask_%s  @question,@notice
"""


class NamesTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.layout = tables.Layout([2, 3])

    def tearDown(self):
        self.folder.cleanup()

    def names(self, text):
        return tables.Names(table_file(self.folder.name, "names.txt", text), self.layout)

    def test_patterns_stand_for_every_name_of_their_ranges(self):
        names = self.names(NAMES)
        self.assertEqual(list(names.dialogs), ["menu", "shared_a", "shared_b"])
        self.assertEqual(names.bound("menu"), ["page/left_page", "page/right_page", "day_01", "day_02", "day_03"])
        self.assertEqual(names.bound("shared_b"), ["btn_yes"])
        self.assertEqual(names.expand(names.section("loc")),
                         ["text_a_01", "text_a_02", "text_b_01", "text_b_02", "ask_quit", "ask_hint"])

    def test_the_code_gets_a_constant_a_name(self):
        header = tables.names_header(self.names(NAMES))
        for line in ('inline constexpr char kDayN[] = "day_%02d";',
                     'inline constexpr char kPicN[] = "pic_%d";',
                     'inline constexpr char kLeftPage[] = "left_page";',
                     'inline constexpr char kSharedB[] = "shared_b";',
                     'inline constexpr char kTextXN[] = "text_%s_%02d";',
                     "namespace question {"):
            self.assertIn(line, header)
        self.assertEqual(tables.identifier("Match3PosX"), "kMatch3PosX")
        self.assertEqual(tables.identifier("cafe%d_button"), "kCafeNButton")

    def test_faults_of_the_table_are_refused(self):
        for text in ("quit\n", "[dialog]\n", "[loc]\ntext_%d_%d  1..2\n", "[loc]\nday_%d  a,b\n",
                     "[loc]\nx_%d  1,,2\n", "[ui]\ngoal_text\ngoal-text\n"):
            with self.subTest(text=text):
                with self.assertRaises(tables.TableError):
                    names = self.names(text)
                    names.expand(names.section("loc"))
                    tables.names_header(names)


if __name__ == "__main__":
    unittest.main()
