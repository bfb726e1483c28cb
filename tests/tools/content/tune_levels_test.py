#!/usr/bin/env python3
"""The tuning script's rules without the game: how it reads seed ranges, where it sets the goals from what the
bots earn, and how it judges a day's marks."""

import os
import stat
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "tools", "content"))
import tune_levels as tl  # noqa: E402


def plays(money, code=0):
    return [{"money": m, "code": code, "ended": True} for m in money]


class TuneLevelsTest(unittest.TestCase):
    def test_seed_ranges(self):
        for text, seeds in (("3", [1, 2, 3]), ("5-7", [5, 6, 7]), ("1,4-5", [1, 4, 5]), ("1001-1003", [1001, 1002,
                                                                                                   1003])):
            with self.subTest(text=text):
                self.assertEqual(tl.seed_list(text, "--seeds"), seeds)
        with self.assertRaises(SystemExit):
            tl.seed_list("1..3", "--seeds")

    def test_goals_sit_between_the_players(self):
        # Café 2: the skilled player earns about 1000, the casual one 700-800, hard mode 850.
        skilled = list(range(950, 1050, 5))
        casual = list(range(700, 800, 5))
        hard = [850] * 20
        money = {level: {"skilled": skilled, "casual": casual, tl.HARD: hard} for level in (16, 35)}
        goals = tl.tuned_goals([16, 35], money)
        for level, share in ((16, tl.SHARE[2][0]), (35, tl.SHARE[2][1])):
            goal, expert, notes = goals[level]
            with self.subTest(level=level):
                # The goal is the café's share of the skilled player's mean, on a multiple of 5.
                self.assertEqual(goal, tl.down5(share * tl.mean(skilled)))
                self.assertEqual(notes, [])
                # The expert goal lies above the casual player's upper third and below the skilled player's worst.
                self.assertGreater(expert, tl.quantile(casual, 2 / 3) * (1 + tl.MARGIN))
                self.assertLess(expert, min(skilled) * (1 - tl.MARGIN))
        self.assertLess(goals[16][0], goals[35][0])

    def test_a_weak_casual_player_holds_the_goal_down(self):
        money = {16: {"skilled": [1000] * 20, "casual": [400] * 20, tl.HARD: [900] * 20}}
        goal, expert, notes = tl.tuned_goals([16], money)[16]
        self.assertEqual(goal, tl.down5(400 * (1 - tl.MARGIN)))
        self.assertIn("goal held below its share", notes[0])
        # No room between the players: the expert goal keeps to the skilled player and says so.
        money = {16: {"skilled": [800] * 20, "casual": [800] * 20, tl.HARD: [800] * 20}}
        goal, expert, notes = tl.tuned_goals([16], money)[16]
        self.assertEqual(expert, tl.down5(800 * (1 - tl.MARGIN)))
        self.assertTrue(any("no room for the expert goal" in note for note in notes))

    def test_marks(self):
        ok = {"skilled": plays([1000] * 20), "casual": plays([700] * 19 + [900]), tl.HARD: plays([800] * 20)}
        self.assertTrue(tl.Marks(ok, 600, 950).ok())
        cases = [
            # One casual seed in twenty may miss the goal; two may not.
            ("casual goal", dict(ok, casual=plays([500] * 2 + [700] * 18)), 600, 950),
            # A VIP lost is a miss, whatever the money.
            ("VIP lost", dict(ok, skilled=plays([1000] * 18) + plays([2000] * 2, code=3)), 600, 950),
            # The casual player may reach the expert goal on at most a third of the seeds.
            ("casual expert", dict(ok, casual=plays([960] * 7 + [700] * 13)), 600, 950),
            ("hard goal", dict(ok, **{tl.HARD: plays([500] * 2 + [800] * 18)}), 600, 950),
        ]
        for name, day, goal, expert in cases:
            with self.subTest(name=name):
                self.assertFalse(tl.Marks(day, goal, expert).ok())

    def test_kept_plays_are_not_played_again(self):
        with tempfile.TemporaryDirectory() as tmp:
            # A stand-in for the game's harness that plays the runs read on standard input (cafe_sim --batch -)
            # and counts its plays and its starts.
            sim, count, starts = (os.path.join(tmp, name) for name in ("sim", "count", "starts"))
            with open(sim, "w") as f:
                f.write("#!/bin/sh\necho x >> %s\nwhile read run; do echo x >> %s\n"
                        "echo 'result level=1 money=500 code=1 steps=100'; echo 'end status=0'; done\n"
                        % (starts, count))
            os.chmod(sim, stat.S_IRWXU)
            os.makedirs(os.path.join(tmp, "cfg"))
            level = os.path.join(tmp, "cfg", "l001.xml")

            def write_level(expert, guests=10):
                with open(level, "w") as f:
                    f.write('<level><params normal="400" expert="%d"/><guests n="%d"/></level>' % (expert, guests))

            def played(*extra):
                before = os.path.getsize(count) // 2 if os.path.exists(count) else 0
                args = ["tune_levels", "--sim", sim, "--content", tmp, "--levels", "1", "--seeds", "2", "--jobs",
                        "1", "--out", os.path.join(tmp, "report.md")]
                for path in extra:
                    args += [path] if path.startswith("--") else ["--plays", os.path.join(tmp, path)]
                self.assertEqual(tl.main(args), 0)
                return os.path.getsize(count) // 2 - before

            write_level(450)
            self.assertEqual(played("a.json"), 6)  # two seeds, three plays each
            # One process played them all.
            self.assertEqual(os.path.getsize(starts) // 2, 1)
            self.assertEqual(played("a.json"), 0)
            # Kept plays are read from every file given and written into the first.
            self.assertEqual(played("b.json", "a.json"), 0)
            self.assertEqual(played("b.json"), 0)
            # New goals change nothing the bots do; a level that changed otherwise is played anew.
            write_level(455)
            self.assertEqual(played("b.json"), 0)
            write_level(455, guests=11)
            self.assertEqual(played("b.json"), 6)
            # Pruned, the first file keeps only the plays of the level as it is now.
            self.assertEqual(len(tl.read_plays([os.path.join(tmp, "b.json")])), 12)
            self.assertEqual(played("b.json", "--prune"), 0)
            self.assertEqual(len(tl.read_plays([os.path.join(tmp, "b.json")])), 6)
            with open(os.path.join(tmp, "a.json"), "w") as f:
                f.write("[1, 2")
            with self.assertRaises(SystemExit):
                played("a.json")

    def test_a_run_without_a_result_stops_the_tuning_with_its_error(self):
        with tempfile.TemporaryDirectory() as tmp:
            os.makedirs(os.path.join(tmp, "cfg"))
            with open(os.path.join(tmp, "cfg", "l001.xml"), "w") as f:
                f.write('<level><params normal="400" expert="450"/></level>')
            for name, script in (
                    # One run plays, the next one's process ends in the middle of it.
                    ("ends", "read run; echo 'result level=1 money=5 code=1 steps=1'; echo 'end status=0'\n"
                             "read run; echo 'cafe_sim: out of memory' >&2; exit 3\n"),
                    # The process lives on, but the run gives no result line.
                    ("fails", "while read run; do echo 'cafe_sim: cfg/l001.xml could not be loaded' >&2; "
                              "echo 'end status=3'; done\n")):
                with self.subTest(name=name):
                    sim = os.path.join(tmp, name)
                    with open(sim, "w") as f:
                        f.write("#!/bin/sh\n" + script)
                    os.chmod(sim, stat.S_IRWXU)
                    with self.assertRaises(SystemExit) as stopped:
                        tl.main(["tune_levels", "--sim", sim, "--content", tmp, "--levels", "1", "--seeds", "2",
                                 "--jobs", "1", "--out", os.path.join(tmp, "report.md")])
                    self.assertIn("status 3", str(stopped.exception))
                    self.assertIn("out of memory" if name == "ends" else "could not be loaded",
                                  str(stopped.exception))


if __name__ == "__main__":
    unittest.main()
