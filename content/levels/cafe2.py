#!/usr/bin/env python3
"""Café 2, "The Harbour Café": its twenty career days (cfg/l016.xml ... cfg/l035.xml) and its survival café
(cfg/e002.xml), written from the table DAYS below by the shared day generator (day_generator.py, which describes
the table's keys and the program's command line).

    cafe2.py --list          the files it writes, one name a line
    cafe2.py OUT NAME        writes the file NAME (e.g. l016.xml) to the path OUT

The café opens a little easier than the Corner Café's last day and grows harder to its last; each new thing
comes on a day of its own, every two or three days, and the day's texts announce it (content/text/en.txt: mnNN and
breif_text_lNN). What a day's texts promise stands in its "featured" list; the generator brings it often enough
and refuses a day that does not hold it. The goals come from content/levels/goals.tsv, which
tools/content/tune_levels.py --tune writes from what the player bots earn.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import day_generator  # noqa: E402

SCENE = "cfg/scene_cafe2.xml"
# The guests, each with its clients/client record in cfg.xml: the harbour's sailors, fishers and its captain (who
# comes only as the VIP), and the Corner Café's regulars who find their way to the quay. At the bar from the level
# named here on.
SKINS = ["sailor", "fisher", "captain", "tourist", "student", "artist", "clerk", "granny", "mum", "dad", "kid"]
STAND_FROM = {"sailor": 16, "tourist": 16, "student": 16, "fisher": 17, "artist": 20, "granny": 27}
# The parties at the tables, each from its level on: crews, fishing families and visitors.
PARTIES = [(16, ["sailor", "sailor"]), (16, ["tourist", "tourist"]), (16, ["student", "tourist"]),
           (17, ["fisher", "fisher"]), (17, ["sailor", "fisher"]), (19, ["fisher", "mum", "kid"]),
           (19, ["dad", "kid", "fisher"]), (19, ["sailor", "sailor", "fisher"]), (21, ["tourist", "tourist", "kid"]),
           (21, ["mum", "dad", "kid"]), (24, ["fisher", "fisher", "sailor", "sailor"]),
           (24, ["mum", "dad", "kid", "kid"]), (26, ["artist", "student", "tourist"]),
           (29, ["granny", "sailor", "kid", "kid"]), (32, ["fisher", "mum", "kid", "kid"])]
# The stations a day may set beside the cooks: the item, what it hands out and the skin it is placed with (the
# basket shows its product). The lemonade tap stands as the item colamachine: the heroine knows a machine by its
# item's name.
STATIONS = {"colamachine": ("1000", None), "coffeemachine": ("0600", None), "material02": ("1100", "1100"),
            "super_material": ("super", None)}
# The heroine's ways to the stations and to the soup cook's counter, which opens on day 3.
STATION_EDGES = {
    "table04": [("table03", "table04")],
    "colamachine": [("table04", "colamachine"), ("hub_bar", "colamachine")],
    "coffeemachine": [("colamachine", "coffeemachine"), ("hub_bar", "coffeemachine")],
    "material02": [("colamachine", "material02"), ("hub_bar", "material02"), ("client_place03", "material02")],
    "super_material": [("hub_left", "super_material"), ("table01", "super_material")],
}
COOKS = [("worker01", "teacook"), ("worker02", "fishcook"), ("worker03", "pastrycook"), ("worker04", "soupcook")]
FIRST_COOKS = ["worker01", "worker02", "worker03"]
ROOM = ["floor01", "decor_lamp01", "decor_lamp02", "worker_table01", "bar_counter01", "client_table01",
        "client_table02"]
PLACES = ["table01", "table02", "table03", "table04", "client_place01", "client_place02", "client_place03",
          "client01", "client02", "client03", "client_sit_place01", "client_sit_place02", "client_sit01",
          "client_sit02", "wash_stand", "trash_bin", "boss", "bonus"]
INDICATORS = ["status_bubble_worker%02d" % n for n in range(1, 5)] + \
             ["status_hp_worker%02d" % n for n in range(1, 5)] + \
             ["status_%s_client%02d" % (k, n) for n in range(1, 4) for k in ("bubble", "hp")] + \
             ["status_%s_client_sit%02d" % (k, n) for n in range(1, 3) for k in ("bubble", "hp")]
# The mini-game's weights (coin, happy, clean, speed, ice): all five from the start; the freeze day weighs the ice.
WEIGHTS = (3, 2, 2, 2, 1)
WEIGHTS_ICE = (3, 2, 2, 2, 2)

# The harbour's captain is its VIP: a regular at the bar who must not leave unhappy.
CAFE = day_generator.Cafe(2, "cafe2.py", SCENE, SKINS, STAND_FROM, PARTIES, STATIONS, STATION_EDGES, COOKS, ROOM,
                          PLACES, INDICATORS, vip="captain")

# The menus as the café grows: tea, fish rolls and cupcakes; chowder from day 3; lemonade from day 5; coffee from
# day 7; shrimp cones from day 8.
# The combinations with a machine's half (a lemonade, a coffee or a cone joined to a dish) stay rare: the
# machine's half must be taken first, and a day full of them turns on whether the player has learnt that.
M1 = {"0100": 3, "0800": 4, "0200": 3, "0108": 1}
M2 = {"0100": 3, "0800": 4, "0200": 3, "0108": 1, "0208": 1}
M3 = {"0100": 2, "0800": 3, "0200": 2, "0900": 3, "0108": 1, "0208": 1}
M4 = {"0100": 2, "0800": 3, "0200": 2, "0900": 3, "0108": 1, "0809": 2, "0109": 1}
M5 = dict(M4, **{"1000": 3})
M7 = dict(M5, **{"0600": 2})
M8 = dict(M7, **{"1100": 2})
M12 = dict(M8, **{"0810": 1, "0910": 0.5})
M15 = dict(M12, **{"0811": 1, "0206": 0.5})

# One entry per day (the keys are day_generator's; the goals are in goals.tsv). featured: what the day's texts
# promise, each of which its visits bring often and all day (a product code, or a guest), or that the day holds
# against the days around it ("pairs", "messy").
DAYS = {
    16: dict(machines=[], cooks=FIRST_COOKS, stand=18, stand_gap=(5, 7.5), families=3, family_gap=(22, 30),
             family_size=(2, 2), menu=M1, second=0.1, rounds=0.0, vips=[], patience=0.95, tidiness=1.0,
             weights=WEIGHTS, tasks=(1, 1, 0, 0, 0), upgrade=None, hard=(10, 2, 2), hard_patience=1.3, seed=216,
             onstart_comix="cafe2_start", featured=["0800", "sailor"]),
    17: dict(machines=[], cooks=FIRST_COOKS, stand=18, stand_gap=(5.5, 8), families=3, family_gap=(20, 28),
             family_size=(2, 2), menu=M2, second=0.15, rounds=0.1, vips=[], patience=0.9, tidiness=1.0,
             weights=WEIGHTS, tasks=(2, 1, 0, 1, 0), upgrade="func", hard=(10, 2, 2), hard_patience=1.3, seed=217,
             featured=["fisher"]),
    18: dict(machines=[], stand=15, stand_gap=(5.5, 8), families=3, family_gap=(20, 26), family_size=(2, 3),
             menu=M3, second=0.15, rounds=0.15, vips=[], patience=0.9, tidiness=1.0, weights=WEIGHTS,
             tasks=(2, 1, 1, 1, 0), upgrade="vis", hard=(12, 2, 2), hard_patience=1.35, seed=218,
             featured=["0900"]),
    19: dict(machines=[], stand=15, stand_gap=(5, 7.5), families=4, family_gap=(18, 24), family_size=(3, 3),
             menu=M4, second=0.15, rounds=0.2, vips=[], patience=0.9, tidiness=1.0, weights=WEIGHTS,
             tasks=(2, 2, 1, 1, 0), upgrade=None, hard=(12, 2, 2), hard_patience=1.35, seed=219,
             featured=["0809", "fisher"]),
    20: dict(machines=["colamachine"], stand=16, stand_gap=(5, 7.5), families=4, family_gap=(18, 24),
             family_size=(2, 3), menu=M5, second=0.2, rounds=0.2, vips=[], patience=0.95, tidiness=1.1,
             weights=WEIGHTS, tasks=(3, 2, 1, 1, 0), upgrade="func", hard=(12, 2, 3), hard_patience=1.35, seed=220,
             featured=["1000"]),
    21: dict(machines=["colamachine"], stand=17, stand_gap=(5, 7), families=4, family_gap=(17, 23),
             family_size=(2, 3), menu=M5, second=0.2, rounds=0.25, vips=[6], patience=0.95, tidiness=1.1,
             weights=WEIGHTS, tasks=(3, 2, 1, 2, 0), upgrade=None, hard=(14, 2, 3), hard_patience=1.35, seed=221,
             featured=["captain"]),
    22: dict(machines=["colamachine", "coffeemachine"], stand=17, stand_gap=(5, 7), families=4,
             family_gap=(17, 23), family_size=(2, 3), menu=M7, second=0.2, rounds=0.25, vips=[], patience=0.8,
             tidiness=1.1, weights=WEIGHTS, tasks=(3, 2, 2, 2, 0), upgrade="vis", hard=(14, 2, 3),
             hard_patience=1.3, seed=222, featured=["0600"]),
    23: dict(machines=["colamachine", "coffeemachine", "material02"], stand=18, stand_gap=(4.5, 7), families=4,
             family_gap=(16, 22), family_size=(2, 3), menu=M8, second=0.25, rounds=0.25, vips=[], patience=0.95,
             tidiness=1.2, weights=WEIGHTS, tasks=(3, 2, 2, 2, 1), upgrade=None, hard=(14, 2, 3),
             hard_patience=1.35, seed=223, featured=["1100"]),
    24: dict(machines=["colamachine", "coffeemachine", "material02"], stand=18, stand_gap=(4.5, 6.5), families=5,
             family_gap=(15, 21), family_size=(4, 4), menu=M8, second=0.25, rounds=0.3, vips=[9], patience=1.0,
             tidiness=1.2, weights=WEIGHTS, tasks=(3, 3, 2, 2, 1), upgrade="func", hard=(15, 2, 3),
             hard_patience=1.4, seed=224, featured=["captain"]),
    25: dict(machines=["colamachine", "coffeemachine", "material02", "super_material"], stand=19,
             stand_gap=(4.5, 6.5), families=5, family_gap=(15, 21), family_size=(3, 4), menu=M8, second=0.25,
             rounds=0.3, vips=[], patience=0.85, tidiness=1.2, weights=WEIGHTS, tasks=(4, 3, 2, 2, 1),
             upgrade=None, hard=(15, 2, 3), hard_patience=1.4, seed=225, featured=[]),
    26: dict(machines=["colamachine", "coffeemachine", "material02", "super_material"], stand=19,
             stand_gap=(4.5, 6.5), families=5, family_gap=(15, 20), family_size=(3, 4), menu=M8, second=0.25,
             rounds=0.3, vips=[], patience=0.9, tidiness=1.25, weights=WEIGHTS_ICE, tasks=(3, 3, 2, 2, 3),
             upgrade="vis", hard=(15, 2, 3), hard_patience=1.45, seed=226, featured=[]),
    27: dict(machines=["colamachine", "coffeemachine", "material02", "super_material"], stand=20,
             stand_gap=(4.5, 6.5), families=5, family_gap=(15, 20), family_size=(3, 4), menu=M12, second=0.3,
             rounds=0.3, vips=[], patience=0.9, tidiness=1.25, weights=WEIGHTS, tasks=(4, 3, 2, 2, 2),
             upgrade=None, hard=(16, 2, 3), hard_patience=1.35, seed=227, featured=["0810"]),
    28: dict(machines=["colamachine", "coffeemachine", "material02", "super_material"], stand=20,
             stand_gap=(4.5, 6), families=5, family_gap=(14, 20), family_size=(3, 4), menu=M12, second=0.3,
             rounds=0.35, vips=[5, 15], patience=0.85, tidiness=1.3, weights=WEIGHTS, tasks=(4, 3, 2, 3, 2),
             upgrade="func", hard=(16, 2, 4), hard_patience=1.4, seed=228, featured=["captain"]),
    29: dict(machines=["colamachine", "coffeemachine", "material02", "super_material"], stand=22,
             stand_gap=(4, 6), families=6, family_gap=(13, 18), family_size=(3, 4), menu=M12, second=0.3,
             rounds=0.35, vips=[], patience=0.9, tidiness=1.3, weights=WEIGHTS, tasks=(4, 3, 3, 3, 2),
             upgrade="vis", hard=(16, 2, 4), hard_patience=1.45, seed=229, featured=[]),
    30: dict(machines=["colamachine", "coffeemachine", "material02", "super_material"], stand=22,
             stand_gap=(4.3, 6.3), families=6, family_gap=(13, 18), family_size=(3, 4), menu=M15, second=0.3,
             rounds=0.35, vips=[12], patience=0.95, tidiness=1.3, weights=WEIGHTS, tasks=(5, 3, 3, 3, 2),
             upgrade=None, hard=(17, 2, 4), hard_patience=1.4, seed=230,
             guests=["tourist", "tourist", "tourist", "sailor", "student", "artist"], featured=["tourist", "0811"]),
    31: dict(machines=["colamachine", "coffeemachine", "material02", "super_material"], stand=23,
             stand_gap=(4, 6), families=6, family_gap=(13, 18), family_size=(3, 4), menu=M15, second=0.3,
             rounds=0.4, vips=[], patience=0.8, tidiness=1.6, weights=WEIGHTS, tasks=(5, 4, 3, 3, 2),
             upgrade="func", hard=(17, 2, 4), hard_patience=1.5, seed=524, featured=["messy"]),
    32: dict(machines=["colamachine", "coffeemachine", "material02", "super_material"], stand=22,
             stand_gap=(4.2, 6), families=5, family_gap=(12, 17), family_size=(4, 4), menu=M15, second=0.3,
             rounds=0.4, vips=[], patience=0.65, tidiness=1.35, weights=WEIGHTS, tasks=(5, 4, 3, 3, 3),
             upgrade=None, hard=(18, 2, 4), hard_patience=1.5, seed=574,
             guests=["fisher", "fisher", "fisher", "sailor"], featured=["fisher"]),
    33: dict(machines=["colamachine", "coffeemachine", "material02", "super_material"], stand=22,
             stand_gap=(4.2, 5.8), families=6, family_gap=(12, 17), family_size=(3, 4), menu=M15, second=0.35,
             rounds=0.4, vips=[8, 20], patience=0.9, tidiness=1.4, weights=WEIGHTS, tasks=(5, 4, 3, 4, 3),
             upgrade="vis", hard=(18, 2, 4), hard_patience=1.5, seed=233, featured=[]),
    34: dict(machines=["colamachine", "coffeemachine", "material02", "super_material"], stand=22,
             stand_gap=(4, 5.6), families=6, family_gap=(12, 16), family_size=(3, 4), menu=M15, second=0.35,
             rounds=0.45, vips=[3, 12, 21], patience=0.8, tidiness=1.4, weights=WEIGHTS, tasks=(6, 4, 3, 4, 3),
             upgrade=None, hard=(18, 2, 5), hard_patience=1.55, seed=1148, featured=["captain"]),
    35: dict(machines=["colamachine", "coffeemachine", "material02", "super_material"], stand=24,
             stand_gap=(4, 5.5), families=6, family_gap=(11, 16), family_size=(3, 4), menu=M15, second=0.35,
             rounds=0.45, vips=[], patience=0.9, tidiness=1.45, weights=WEIGHTS, tasks=(6, 5, 4, 4, 3),
             upgrade="func", hard=(20, 2, 5), hard_patience=1.4, seed=235, onfinish_comix="cafe2_end",
             featured=[]),
}


# The survival game: what the guests order (each template's order lists: the chance of the list, then the orders
# with their weights) and who comes as the money grows.
SURVIVAL_ORDERS = [
    ("counter", [(100, [("0100", 3), ("0800", 4), ("0200", 3), ("0108", 1)]), (20, [("0100", 1), ("0800", 1)])]),
    ("counter_late", [(100, [("0100", 2), ("0800", 3), ("0200", 2), ("0900", 3), ("1000", 2), ("0108", 1),
                             ("0809", 1), ("0810", 1)]),
                      (35, [("0100", 1), ("0900", 1), ("1000", 1)])]),
    ("table", [(100, [("0100", 1), ("0800", 1), ("0200", 1), ("0108", 1)]), (30, [("0800", 1)])]),
    ("table_late", [(100, [("0800", 1), ("0900", 1), ("0200", 1), ("0809", 1), ("1000", 1)]),
                    (40, [("0900", 1), ("1000", 1)])]),
]
SURVIVAL_STAGES = [
    (250, [(2, "client", ["sailor"], 6, 10, "counter"), (1, "client", ["tourist"], 7, 11, "counter"),
           (1, "family", ["sailor", "sailor"], 20, 28, "table")]),
    (600, [(2, "client", ["fisher"], 5, 8, "counter_late"), (1, "client", ["sailor"], 5, 8, "counter_late"),
           (1, "family", ["fisher", "mum", "kid"], 16, 24, "table_late")]),
    (1100, [(1, "client", ["fisher"], 4, 7, "counter_late"), (1, "client", ["student"], 4, 7, "counter_late"),
            (1, "family", ["sailor", "sailor", "fisher"], 14, 20, "table_late")]),
    (1700, [(1, "client", ["sailor"], 3, 6, "counter_late"), (1, "client", ["fisher"], 3, 6, "counter_late"),
            (1, "family", ["fisher", "fisher", "sailor", "sailor"], 12, 18, "table_late")]),
]
# The soup cook joins on day 2, the lemonade tap on day 3.
SOUP_COOK = ["table04", "worker04", "status_bubble_worker04", "status_hp_worker04"]


def survival_level():
    return day_generator.survival_level(
        CAFE, "Café 2's survival game: guests without end, faster day after day. Three cooks open; the soup cook "
        "joins on day 2, the lemonade tap on day 3; upgrades come on days 2, 3 and 4. Three lives: the fourth "
        "unhappy guest ends the game. Written by content/levels/cafe2.py.", WEIGHTS, set(SOUP_COOK),
        ["colamachine"], SURVIVAL_ORDERS, SURVIVAL_STAGES,
        [(2, "func", SOUP_COOK), (3, "vis", ["colamachine"]), (4, "func", [])])


if __name__ == "__main__":
    sys.exit(day_generator.main(sys.argv, CAFE, DAYS, {"e002.xml": survival_level}))
