#!/usr/bin/env python3
"""The day generator's rules without the game: guests at the bar keep apart from their doubles without changing
the rest of the day, what a day's briefing features comes often enough and all day long, and a day whose
briefing promises what its visits do not hold is refused."""

import os
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "content", "levels"))
import day_generator as dg  # noqa: E402


def cafe(apart):
    return dg.Cafe(1, "test", "cfg/scene.xml", ["student", "granny", "clerk", "tourist"],
                   {"student": 1, "granny": 1, "clerk": 1, "tourist": 1}, [(1, ["student", "granny"])], {}, {},
                   [("worker01", "teacook")], [], [], [], vip="granny", apart=apart)


def day(**changes):
    spec = dict(stand=40, stand_gap=(3, 6), families=2, family_gap=(20, 30), family_size=(2, 2),
                menu={"0100": 1, "0200": 1}, second=0.2, rounds=0.2, vips=[7, 20], seed=7)
    spec.update(changes)
    return spec


class DayGeneratorTest(unittest.TestCase):
    def test_guests_keep_apart_from_their_doubles(self):
        for guests in (None, ["student", "student", "clerk"]):
            with self.subTest(guests=guests):
                spec = day(guests=guests) if guests else day()
                plain, apart = dg.visits(cafe(False), 1, spec), dg.visits(cafe(True), 1, spec)
                bar = [v[2][0] for v in apart if v[1] == "client"]
                # Four guests keep apart from the last two; with two to choose from, from the last one.
                if guests is None:
                    self.assertTrue(all(bar[i] not in bar[i - 2:i] for i in range(2, len(bar))), bar)
                self.assertTrue(all(a != b for a, b in zip(bar, bar[1:])), bar)
                # Only the looks change: the times, the orders, the VIPs and the tables stay.
                strip = [(t, kind, tuple(p) if kind == "family" else (), tuple(o), vip)
                         for t, kind, p, o, vip in plain]
                self.assertEqual(strip, [(t, kind, tuple(p) if kind == "family" else (), tuple(o), vip)
                                         for t, kind, p, o, vip in apart])
                self.assertEqual([v[2][0] for v in apart if v[4]], ["granny", "granny"])
        # With one guest to choose from, the guest comes as drawn.
        lonely = [v[2][0] for v in dg.visits(cafe(True), 1, day(guests=["clerk"], vips=[])) if v[1] == "client"]
        self.assertEqual(set(lonely), {"clerk"})

    def test_a_day_holds_what_it_promises(self):
        for featured, refused in ((["0100", "tourist"], False), (["vip"], False), (["0700"], True),
                                  (["artist"], True)):
            with self.subTest(featured=featured):
                spec = day(guests=["tourist", "student"], featured=featured)
                visits = dg.visits(cafe(True), 1, spec)
                if refused:
                    with self.assertRaises(SystemExit):
                        dg.check_featured(cafe(True), 1, spec, visits)
                else:
                    dg.check_featured(cafe(True), 1, spec, visits)
        spec = day(vips=[], featured=["vip"])
        with self.assertRaises(SystemExit):
            dg.check_featured(cafe(True), 1, spec, dg.visits(cafe(True), 1, spec))

    def test_a_featured_thing_comes_all_day(self):
        # A product and a guest of the bar that the draw brings rarely: each comes at least three times, in both
        # halves of the day, and nothing else of the day changes.
        rare = dict(menu={"0100": 40, "0200": 40, "0300": 1}, guests=["student"] * 20 + ["clerk"] * 20 + ["tourist"],
                    vips=[])
        middle = dg.day_middle(dg.visits(cafe(False), 1, day(**rare)))

        def spread(thing, visits):
            times = [visits[i][0] for i in dg.featured_visits(thing, visits)]
            return len(times) >= dg.FEATURED_VISITS and min(times) <= middle < max(times)

        for featured in (["0300"], ["tourist"], ["0300", "tourist"]):
            with self.subTest(featured=featured):
                plain = dg.visits(cafe(False), 1, day(**rare))
                spec = day(featured=featured, **rare)
                promoted = dg.visits(cafe(False), 1, spec)
                dg.check_featured(cafe(False), 1, spec, promoted)
                for thing in featured:
                    self.assertFalse(spread(thing, plain), thing)
                    self.assertTrue(spread(thing, promoted), thing)
                # The same visits at the same times; only those promoted order or look otherwise.
                self.assertEqual([v[:2] for v in plain], [v[:2] for v in promoted])
                self.assertLessEqual(sum(1 for a, b in zip(plain, promoted) if a != b),
                                     dg.FEATURED_VISITS * len(featured))
        # A VIP visit is left as drawn; a thing the day cannot bring is refused.
        promoted = dg.visits(cafe(False), 1, day(menu=rare["menu"], featured=["0300"]))
        self.assertTrue(all(v[2] == ["granny"] and "0300" not in v[3] for v in promoted if v[4]))
        for featured in (["0700"], ["artist"]):
            spec = day(featured=featured)
            with self.assertRaises(SystemExit):
                dg.check_featured(cafe(False), 1, spec, dg.visits(cafe(False), 1, spec))

    def test_promises_against_the_days_around(self):
        days = {1: day(second=0.0, rounds=0.0, tidiness=1.0), 2: day(second=0.6, rounds=0.6, tidiness=1.2),
                3: day(second=0.0, rounds=0.0, tidiness=1.0)}
        for level, featured, refused in ((2, "pairs", False), (3, "pairs", True), (1, "pairs", True),
                                         (2, "messy", False), (3, "messy", True)):
            with self.subTest(level=level, featured=featured):
                spec = dict(days[level], featured=[featured])
                visits = dg.visits(cafe(False), level, spec)
                if refused:
                    with self.assertRaises(SystemExit):
                        dg.check_featured(cafe(False), level, spec, visits, days)
                else:
                    dg.check_featured(cafe(False), level, spec, visits, days)


if __name__ == "__main__":
    unittest.main()
