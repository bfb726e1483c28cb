#!/usr/bin/env python3
"""Café 1, "The Corner Café": its fifteen career days (cfg/l001.xml ... cfg/l015.xml) and its survival café
(cfg/e001.xml), written from the table DAYS below by the shared day generator (day_generator.py, which describes
the table's keys and the program's command line).

    cafe1.py --list          the files it writes, one name a line
    cafe1.py OUT NAME        writes the file NAME (e.g. l003.xml) to the path OUT

The day-1 tutorial has its own fixed opening: its steps need one client at the first bar place, then one at the
second, then five more (the three bar places and both tables) before the rush lesson. The goals stand in
goals.tsv.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import day_generator  # noqa: E402

SCENE = "cfg/scene_cafe1.xml"
# The guests, each with its clients/client record in cfg.xml. At the bar: the first day's three and, day by day,
# the others from the day named here (the kid only comes with a grown-up, to a table).
SKINS = ["student", "granny", "clerk", "mum", "dad", "kid", "tourist", "artist"]
STAND_FROM = {"student": 1, "granny": 1, "clerk": 1, "tourist": 3, "artist": 5, "mum": 7, "dad": 9}
# The parties at the tables, each from its day on: families of mum, dad and kid, and friends.
PARTIES = [(1, ["student", "student"]), (1, ["granny", "clerk"]), (2, ["mum", "kid"]), (3, ["tourist", "tourist"]),
           (3, ["granny", "student", "clerk"]), (4, ["dad", "kid"]), (4, ["mum", "dad", "kid"]),
           (5, ["student", "artist"]), (6, ["granny", "mum", "kid"]), (7, ["mum", "dad", "kid", "kid"]),
           (8, ["clerk", "clerk", "artist"]), (9, ["tourist", "tourist", "kid"]),
           (10, ["granny", "granny", "artist", "student"])]
# The stations a day may set beside the cooks: the item, what it hands out and the skin it is placed with (the
# ice cream basket shows its product).
STATIONS = {"colamachine": ("0500", None), "coffeemachine": ("0600", None), "candymachine": ("0400", None),
            "material01": ("0700", "0700"), "super_material": ("super", None)}
COOKS = [("worker01", "teacook"), ("worker02", "pastrycook"), ("worker03", "sandwichcook")]
# The items every day places: the room, the cooks and their counters, the bar, the tables, the stations, the
# heroine, the money popups and every indicator.
ROOM = ["floor01", "decor_plant01", "decor_plant02", "worker_table01", "bar_counter01", "client_table01",
        "client_table02"]
PLACES = ["table01", "table02", "table03", "client_place01", "client_place02", "client_place03", "client01",
          "client02", "client03", "client_sit_place01", "client_sit_place02", "client_sit01", "client_sit02",
          "wash_stand", "trash_bin", "boss", "bonus"]
INDICATORS = ["status_bubble_worker01", "status_hp_worker01", "status_bubble_worker02", "status_hp_worker02",
              "status_bubble_worker03", "status_hp_worker03", "status_bubble_client01", "status_hp_client01",
              "status_bubble_client02", "status_hp_client02", "status_bubble_client03", "status_hp_client03",
              "status_bubble_client_sit01", "status_hp_client_sit01", "status_bubble_client_sit02",
              "status_hp_client_sit02"]
# The mini-game's weights (coin, happy, clean, speed, ice) as the days bring the bonus types in.
WEIGHTS_EARLY = (3, 2, 2, 0, 0)
WEIGHTS_SPEED = (3, 2, 2, 2, 0)
WEIGHTS_ALL = (3, 2, 2, 2, 1)
# The day of the full tables: fewer mood pieces, so the guests stay happy by quick service more than by luck.
WEIGHTS_FULL_TABLES = (3, 1, 2, 2, 1)
# The stations of the last days: the three machines and the ice cream basket.
LATE = ["colamachine", "coffeemachine", "candymachine", "material01"]

# The tutorial's opening: the first guest (tea), the second (a cupcake and a sandwich together), then three at the
# bar and two tables for the rush lesson; the lesson takes their orders. The drawn guests come after a minute.
TUTORIAL_OPENING = [(1, "client", ["student"], ["0100"], False), (2, "client", ["clerk"], ["0203"], False),
                    (3, "client", ["granny"], ["0100"], False), (3.5, "client", ["student"], ["0200"], False),
                    (4, "client", ["clerk"], ["0300"], False),
                    (3, "family", ["granny", "student"], ["0200"], False),
                    (3.5, "family", ["clerk", "student"], ["0100"], False)]

# One entry per day (the keys are day_generator's). featured: what the day's briefing promises ("vip": the
# lady from the bank comes as a very important guest).
DAYS = {
    1: dict(machines=[], stand=10, stand_gap=(6, 9), families=2, family_gap=(20, 30),
            family_size=(2, 2), menu={"0100": 3, "0200": 3, "0300": 2}, second=0.0, rounds=0.0, vips=[],
            patience=0.9, tidiness=1.0, weights=WEIGHTS_EARLY, tasks=(0, 0, 1, 0, 0), upgrade=None,
            hard=(8, 2, 1), hard_patience=1.3, seed=101, opening=TUTORIAL_OPENING, stand_start=60.0,
            family_start=(60.0, 4, 10), onstart_comix="intro", featured=["0100", "0200", "0300"]),
    2: dict(machines=[], stand=14, stand_gap=(6, 8.5), families=3, family_gap=(26, 34),
            family_size=(2, 2), menu={"0100": 3, "0200": 3, "0300": 2, "0102": 6}, second=0.45, rounds=0.0,
            vips=[], patience=1.0, tidiness=1.0, weights=WEIGHTS_EARLY, tasks=(1, 0, 0, 0, 0), upgrade="func",
            hard=(10, 2, 1), hard_patience=1.3, seed=102, featured=["0102"]),
    3: dict(machines=["colamachine"], stand=18, stand_gap=(5.5, 8), families=3,
            family_gap=(26, 34), family_size=(2, 3), menu={"0100": 3, "0200": 3, "0300": 2, "0500": 2, "0102": 5},
            second=0.2, rounds=0.0, vips=[], patience=1.05, tidiness=1.0, weights=WEIGHTS_EARLY,
            tasks=(1, 1, 0, 0, 0), upgrade="vis", hard=(10, 2, 2), hard_patience=1.3, seed=103,
            featured=["0500", "tourist"]),
    4: dict(machines=["colamachine"], stand=17, stand_gap=(5, 8), families=4,
            family_gap=(22, 30), family_size=(2, 3),
            menu={"0100": 3, "0200": 3, "0300": 3, "0500": 2, "0102": 1, "0203": 1}, second=0.15, rounds=0.2,
            vips=[], patience=0.95, tidiness=1.0, weights=WEIGHTS_SPEED, tasks=(1, 1, 0, 1, 0), upgrade=None,
            hard=(10, 2, 2), hard_patience=1.3, seed=104, featured=["0203"]),
    5: dict(machines=["colamachine"], stand=17, stand_gap=(5, 8), families=4,
            family_gap=(22, 28), family_size=(2, 3),
            menu={"0100": 3, "0200": 3, "0300": 3, "0500": 2, "0102": 1, "0203": 1, "0103": 1}, second=0.15,
            rounds=0.25, vips=[6], patience=0.9, tidiness=1.0, weights=WEIGHTS_SPEED, tasks=(2, 1, 0, 1, 0),
            upgrade="func", hard=(12, 2, 2), hard_patience=1.3, seed=105, featured=["vip"]),
    6: dict(machines=["colamachine", "coffeemachine"], stand=14, stand_gap=(5, 8),
            families=3, family_gap=(18, 24), family_size=(2, 3),
            menu={"0100": 3, "0200": 3, "0300": 2, "0500": 2, "0600": 2, "0102": 1, "0203": 1}, second=0.2,
            rounds=0.25, vips=[], patience=0.9, tidiness=1.0, weights=WEIGHTS_SPEED, tasks=(2, 1, 1, 1, 0),
            upgrade="vis", hard=(12, 2, 2), hard_patience=1.35, seed=106, featured=["0600"]),
    7: dict(machines=["colamachine", "coffeemachine"], stand=14, stand_gap=(5, 7),
            families=4, family_gap=(17, 23), family_size=(2, 4),
            menu={"0100": 3, "0200": 3, "0300": 3, "0500": 2, "0600": 2, "0102": 1, "0203": 1, "0103": 1},
            second=0.2, rounds=0.3, vips=[], patience=0.88, tidiness=1.2, weights=WEIGHTS_ALL,
            tasks=(2, 1, 1, 1, 1), upgrade=None, hard=(12, 2, 2), hard_patience=1.35, seed=107,
            featured=["0300"]),
    8: dict(machines=["colamachine", "coffeemachine"], stand=19, stand_gap=(4, 7),
            families=4, family_gap=(22, 28), family_size=(2, 4),
            menu={"0100": 3, "0200": 3, "0300": 3, "0500": 2, "0600": 2, "0102": 1, "0203": 1, "0103": 1},
            second=0.2, rounds=0.3, vips=[5], patience=0.95, tidiness=1.2, weights=WEIGHTS_FULL_TABLES,
            tasks=(2, 2, 1, 1, 1), upgrade="func", hard=(14, 2, 3), hard_patience=1.35, seed=108,
            featured=["vip"]),
    9: dict(machines=["colamachine", "coffeemachine"], stand=18, stand_gap=(4.5, 7),
            families=4, family_gap=(15, 21), family_size=(2, 4),
            menu={"0100": 2, "0200": 3, "0300": 3, "0500": 2, "0600": 2, "0102": 2, "0203": 2, "0103": 1},
            second=0.25, rounds=0.3, vips=[], patience=1.0, tidiness=1.3, weights=WEIGHTS_ALL,
            tasks=(3, 2, 1, 1, 1), upgrade="vis", hard=(14, 2, 3), hard_patience=1.35, seed=109,
            featured=["0200"]),
    10: dict(machines=["colamachine", "coffeemachine", "candymachine"], stand=18,
             stand_gap=(4.5, 7), families=4, family_gap=(15, 20), family_size=(2, 4),
             menu={"0100": 2, "0200": 3, "0300": 3, "0400": 2, "0500": 2, "0600": 2, "0102": 2, "0203": 1,
                   "0103": 1}, second=0.25, rounds=0.3, vips=[], patience=1.0, tidiness=1.3,
             weights=WEIGHTS_ALL, tasks=(3, 2, 1, 2, 1), upgrade=None, hard=(14, 2, 3), hard_patience=1.4,
             seed=110, featured=["0400"]),
    11: dict(machines=LATE, stand=17,
             stand_gap=(4.5, 6.5), families=5, family_gap=(14, 19), family_size=(2, 4),
             menu={"0100": 2, "0200": 3, "0300": 3, "0400": 2, "0500": 2, "0600": 2, "0700": 2, "0102": 2, "0203": 2,
                   "0103": 1}, second=0.2, rounds=0.35, vips=[7], patience=0.85, tidiness=1.4,
             weights=WEIGHTS_ALL, tasks=(3, 2, 2, 2, 1), upgrade="func", hard=(15, 2, 3), hard_patience=1.4,
             seed=111, featured=["0700", "vip"]),
    12: dict(machines=LATE, stand=18,
             stand_gap=(4.5, 7), families=5, family_gap=(14, 19), family_size=(2, 4),
             menu={"0100": 2, "0200": 3, "0300": 3, "0400": 2, "0500": 2, "0600": 2, "0700": 2, "0102": 2, "0203": 2,
                   "0103": 2}, second=0.3, rounds=0.35, vips=[], patience=0.95, tidiness=1.4,
             weights=WEIGHTS_ALL, tasks=(3, 2, 2, 2, 2), upgrade="vis", hard=(15, 2, 3), hard_patience=1.4,
             seed=112, featured=["0200"]),
    13: dict(machines=LATE + ["super_material"], stand=19,
             stand_gap=(4, 6), families=5, family_gap=(13, 18), family_size=(3, 4),
             menu={"0100": 2, "0200": 3, "0300": 3, "0400": 2, "0500": 2, "0600": 2, "0700": 2, "0102": 2, "0203": 2,
                   "0103": 2}, second=0.3, rounds=0.4, vips=[11], patience=0.95, tidiness=1.5,
             weights=WEIGHTS_ALL, tasks=(4, 2, 2, 2, 2), upgrade=None, hard=(16, 2, 4), hard_patience=1.4,
             seed=113, featured=["vip"]),
    14: dict(machines=LATE + ["super_material"], stand=21,
             stand_gap=(4.5, 6.5), families=5, family_gap=(13, 18), family_size=(3, 4),
             menu={"0100": 2, "0200": 3, "0300": 3, "0400": 2, "0500": 2, "0600": 2, "0700": 2, "0102": 2, "0203": 2,
                   "0103": 2, "0207": 1}, second=0.3, rounds=0.4, vips=[8], patience=0.95, tidiness=1.5,
             weights=WEIGHTS_ALL, tasks=(4, 3, 2, 2, 2), upgrade="func", hard=(16, 2, 4), hard_patience=1.45,
             seed=114, featured=["vip"]),
    15: dict(machines=LATE + ["super_material"], stand=22,
             stand_gap=(4.5, 6.5), families=6, family_gap=(12, 17), family_size=(3, 4),
             menu={"0100": 2, "0200": 3, "0300": 3, "0400": 2, "0500": 2, "0600": 2, "0700": 2, "0102": 2, "0203": 2,
                   "0103": 2, "0207": 1}, second=0.25, rounds=0.4, vips=[12], patience=0.75, tidiness=1.6,
             weights=WEIGHTS_ALL, tasks=(4, 3, 2, 2, 2), upgrade="vis", hard=(18, 2, 4), hard_patience=1.45,
             seed=115, onfinish_comix="cafe1_end", featured=[]),
}


# The heroine's ways to the stations, added to the scene's graph by the days that place them (an edge to an item
# that is not placed would break every way).
STATION_EDGES = {
    "colamachine": [("table03", "colamachine"), ("hub_bar", "colamachine")],
    "coffeemachine": [("hub_bar", "coffeemachine"), ("colamachine", "coffeemachine")],
    "candymachine": [("coffeemachine", "candymachine")],
    "material01": [("hub_bar", "material01"), ("candymachine", "material01")],
    "super_material": [("hub_bar", "super_material"), ("material01", "super_material")],
}

# The café's VIP is the lady from the bank on the corner: patient, but she must not leave unhappy.
CAFE = day_generator.Cafe(1, "cafe1.py", SCENE, SKINS, STAND_FROM, PARTIES, STATIONS, STATION_EDGES, COOKS, ROOM,
                          PLACES, INDICATORS, vip="granny", apart=True)


# The survival game: what the guests order (each template's order lists: the chance of the list, then the orders
# with their weights) and who comes as the money grows.
SURVIVAL_ORDERS = [
    ("counter", [(100, [("0100", 3), ("0200", 3), ("0102", 1)]), (20, [("0100", 1), ("0200", 1)])]),
    ("counter_late", [(100, [("0100", 2), ("0200", 2), ("0300", 2), ("0500", 2), ("0102", 1), ("0203", 1),
                             ("0103", 1)]),
                      (35, [("0100", 1), ("0300", 1), ("0500", 1)])]),
    ("table", [(100, [("0100", 1), ("0200", 1), ("0102", 1)]), (30, [("0200", 1)])]),
    ("table_late", [(100, [("0100", 1), ("0200", 1), ("0300", 1), ("0203", 1), ("0500", 1)]),
                    (40, [("0100", 1), ("0500", 1)])]),
]
SURVIVAL_STAGES = [
    (200, [(2, "client", ["student"], 6, 10, "counter"), (1, "client", ["granny"], 7, 11, "counter"),
           (1, "family", ["mum", "kid"], 20, 28, "table")]),
    (500, [(2, "client", ["clerk"], 5, 8, "counter_late"), (1, "client", ["tourist"], 5, 8, "counter_late"),
           (1, "family", ["mum", "dad", "kid"], 16, 24, "table_late")]),
    (900, [(1, "client", ["clerk"], 4, 7, "counter_late"), (1, "client", ["artist"], 4, 7, "counter_late"),
           (1, "family", ["tourist", "tourist", "kid"], 14, 20, "table_late")]),
    (1400, [(1, "client", ["clerk"], 3, 6, "counter_late"), (1, "client", ["student"], 3, 6, "counter_late"),
            (1, "family", ["mum", "dad", "kid", "kid"], 12, 18, "table_late")]),
]
# The third cook joins on day 2, the cola machine on day 3.
THIRD_COOK = ["table03", "worker03", "status_bubble_worker03", "status_hp_worker03"]


def survival_level():
    return day_generator.survival_level(
        CAFE, "Café 1's survival game: clients without end, faster day after day. Two cooks open; the sandwich cook "
        "joins on day 2, the cola machine on day 3; upgrades come on days 2, 3 and 4. Three lives: the fourth "
        "unhappy client ends the game. Written by content/levels/cafe1.py.", WEIGHTS_ALL, set(THIRD_COOK),
        ["colamachine"], SURVIVAL_ORDERS, SURVIVAL_STAGES,
        [(2, "func", THIRD_COOK), (3, "vis", ["colamachine"]), (4, "func", [])])


if __name__ == "__main__":
    sys.exit(day_generator.main(sys.argv, CAFE, DAYS, {"e001.xml": survival_level}))
