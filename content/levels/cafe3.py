#!/usr/bin/env python3
"""Café 3, "The Garden Café": its twenty-four career days (cfg/l036.xml ... cfg/l059.xml) and its survival café
(cfg/e003.xml), written from the table DAYS below by the shared day generator (day_generator.py, which describes
the table's keys and the program's command line).

    cafe3.py --list          the files it writes, one name a line
    cafe3.py OUT NAME        writes the file NAME (e.g. l036.xml) to the path OUT

The career's last café opens a little easier than the Harbour Café's last day and climbs to the hardest days of
the game; each new thing comes on a day of its own, every two or three days, and the day's texts announce it
(content/text/en.txt: breif_lNN on the career map and breif_text_lNN in the briefing). What a day's texts promise
stands in its "featured" list; the generator brings it often enough and refuses a day that does not hold it. The
goals come from content/levels/goals.tsv, which tools/content/tune_levels.py --tune writes from what the player bots
earn.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import day_generator  # noqa: E402

SCENE = "cfg/scene_cafe3.xml"
# The guests, each with its clients/client record in cfg.xml: the garden's own (the gardener from the
# allotments, the cyclist on her way through, the grandpa who sold Mia the glasshouse and comes as the VIP), the
# regulars who followed Mia from town and, on the days the texts say so, her friends from the harbour. At the bar
# from the level named here on.
SKINS = ["gardener", "cyclist", "grandpa", "student", "tourist", "artist", "clerk", "granny", "mum", "dad", "kid",
         "sailor", "fisher"]
STAND_FROM = {"student": 36, "tourist": 36, "artist": 36, "gardener": 37, "clerk": 39, "cyclist": 41,
              "grandpa": 44, "granny": 48}
# The parties at the tables, each from its level on: friends and families from town, then the garden's own, and
# the crews from the harbour who come for the last days.
PARTIES = [(36, ["student", "tourist"]), (36, ["tourist", "tourist"]), (36, ["mum", "kid"]),
           (36, ["student", "artist", "tourist"]), (37, ["gardener", "gardener"]), (37, ["gardener", "mum", "kid"]),
           (39, ["mum", "dad", "kid"]), (39, ["dad", "kid", "kid"]), (41, ["cyclist", "cyclist"]),
           (41, ["cyclist", "student", "tourist"]), (44, ["grandpa", "kid"]), (44, ["grandpa", "granny", "kid"]),
           (49, ["gardener", "gardener", "kid", "kid"]), (49, ["cyclist", "cyclist", "cyclist", "cyclist"]),
           (49, ["grandpa", "gardener", "mum", "kid"]), (49, ["mum", "dad", "kid", "kid"]),
           (55, ["sailor", "fisher", "sailor"]), (55, ["fisher", "fisher", "kid", "kid"])]
# The stations a day may set beside the cooks: the item, what it hands out and the skin it is placed with (the
# basket shows its product). The heroine knows a machine by its item's name: the juice press stands as the item
# material04, the lemonade tap as colamachine.
STATIONS = {"material04": ("1300", None), "coffeemachine": ("0600", None), "colamachine": ("1000", None),
            "super_material": ("super", None), "material03": ("1400", "1400")}
# The heroine's ways to the stations and to the fourth cook's counter, which opens on day 5.
STATION_EDGES = {
    "table04": [("table03", "table04"), ("hub_bar", "table04")],
    "material04": [("hub_drinks", "material04"), ("table04", "material04")],
    "coffeemachine": [("hub_drinks", "coffeemachine"), ("material04", "coffeemachine")],
    "colamachine": [("hub_drinks", "colamachine"), ("coffeemachine", "colamachine")],
    "super_material": [("hub_drinks", "super_material"), ("colamachine", "super_material")],
    "material03": [("hub_drinks", "material03"), ("client_place03", "material03")],
}
COOKS = [("worker01", "saladcook"), ("worker02", "pastrycook"), ("worker03", "teacook"),
         ("worker04", "sandwichcook")]
FIRST_COOKS = ["worker01", "worker02", "worker03"]
ROOM = ["floor01", "decor_hanging01", "decor_hanging02", "decor_plant01", "decor_plant02", "worker_table01",
        "bar_counter01", "client_table01", "client_table02"]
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

# The grandpa who sold Mia the glasshouse is the garden's VIP: patient, but he must not leave unhappy.
CAFE = day_generator.Cafe(3, "cafe3.py", SCENE, SKINS, STAND_FROM, PARTIES, STATIONS, STATION_EDGES, COOKS, ROOM,
                          PLACES, INDICATORS, vip="grandpa")

# The stations as the café grows: the juice press on day 3, the berries basket on day 8, the coffee machine on
# day 10, the lemonade tap on day 12 and the joker's dome on day 15.
S38 = ["material04"]
S43 = S38 + ["material03"]
S45 = S43 + ["coffeemachine"]
S47 = S45 + ["colamachine"]
S50 = S47 + ["super_material"]

# The menus: salads, cupcakes and tea; tea with a salad from day 2; juice from day 3; sandwiches from day 5; the
# garden lunch (a salad with a juice) from day 7; berries from day 8; coffee from day 10; lemonade from day 12;
# cupcakes with berries and tea with juice from day 13.
M36 = {"1200": 4, "0100": 3, "0200": 3, "0212": 1}
M37 = dict(M36, **{"0112": 1})
M38 = dict(M37, **{"1300": 3})
M40 = dict(M38, **{"0300": 3, "0312": 1})
M42 = dict(M40, **{"1213": 3})
M43 = dict(M42, **{"1400": 2})
M45 = dict(M43, **{"0600": 2})
M47 = dict(M45, **{"1000": 2})
M48 = dict(M47, **{"0214": 2, "0113": 1})
# Calmer mixes for the days whose rush is long: fewer orders that want a machine's half first.
M44 = dict(M43, **{"1213": 2})
M54 = dict(M48, **{"1213": 1, "0214": 1})

# One entry per day (the keys are day_generator's; the goals are in goals.tsv). featured: what the day's texts
# promise, each of which its visits bring often and all day (a product code, or a guest), or that the day holds
# against the days around it ("pairs", "messy").
DAYS = {
    36: dict(machines=[], cooks=FIRST_COOKS, stand=19, stand_gap=(5, 7), families=3, family_gap=(22, 30),
             family_size=(2, 2), menu=M36, second=0.1, rounds=0.0, vips=[], patience=0.9, tidiness=1.0,
             weights=WEIGHTS, tasks=(1, 1, 0, 0, 0), upgrade=None, hard=(12, 2, 2), hard_patience=1.3, seed=336,
             onstart_comix="cafe3_start", featured=["1200"]),
    37: dict(machines=[], cooks=FIRST_COOKS, stand=17, stand_gap=(5.5, 7.5), families=3, family_gap=(20, 28),
             family_size=(2, 3), menu=M37, second=0.15, rounds=0.1, vips=[], patience=0.9, tidiness=1.0,
             weights=WEIGHTS, tasks=(2, 1, 0, 1, 0), upgrade="func", hard=(12, 2, 2), hard_patience=1.3, seed=337,
             featured=["gardener", "0112"]),
    38: dict(machines=S38, cooks=FIRST_COOKS, stand=17, stand_gap=(5.5, 7.5), families=3, family_gap=(20, 26),
             family_size=(2, 3), menu=M38, second=0.15, rounds=0.15, vips=[], patience=0.9, tidiness=1.0,
             weights=WEIGHTS, tasks=(2, 1, 1, 1, 0), upgrade="vis", hard=(12, 2, 2), hard_patience=1.35, seed=338,
             featured=["1300"]),
    39: dict(machines=S38, cooks=FIRST_COOKS, stand=18, stand_gap=(5, 7.5), families=4, family_gap=(18, 24),
             family_size=(3, 3), menu=M38, second=0.2, rounds=0.2, vips=[], patience=0.95, tidiness=1.05,
             weights=WEIGHTS, tasks=(2, 2, 1, 1, 0), upgrade=None, hard=(14, 2, 3), hard_patience=1.35, seed=339,
             featured=["dad"]),
    40: dict(machines=S38, stand=19, stand_gap=(5, 7.5), families=4, family_gap=(18, 24), family_size=(2, 3),
             menu=M40, second=0.2, rounds=0.2, vips=[], patience=0.95, tidiness=1.1, weights=WEIGHTS,
             tasks=(3, 2, 1, 1, 0), upgrade="func", hard=(14, 2, 3), hard_patience=1.4, seed=340,
             featured=["0300", "0312"]),
    41: dict(machines=S38, stand=19, stand_gap=(5, 7), families=4, family_gap=(17, 23), family_size=(2, 3),
             menu=M40, second=0.2, rounds=0.25, vips=[], patience=0.95, tidiness=1.1, weights=WEIGHTS,
             tasks=(3, 2, 1, 2, 0), upgrade=None, hard=(14, 2, 3), hard_patience=1.4, seed=341,
             featured=["cyclist"]),
    42: dict(machines=S38, stand=20, stand_gap=(5, 7), families=4, family_gap=(17, 23), family_size=(2, 3),
             menu=M42, second=0.25, rounds=0.25, vips=[], patience=0.85, tidiness=1.1, weights=WEIGHTS,
             tasks=(3, 2, 2, 2, 0), upgrade="vis", hard=(15, 2, 3), hard_patience=1.4, seed=444,
             featured=["1213"]),
    43: dict(machines=S43, stand=20, stand_gap=(4.8, 7), families=4, family_gap=(16, 22), family_size=(2, 3),
             menu=M43, second=0.25, rounds=0.25, vips=[], patience=0.88, tidiness=1.2, weights=WEIGHTS,
             tasks=(3, 2, 2, 2, 1), upgrade=None, hard=(15, 2, 3), hard_patience=1.4, seed=343,
             featured=["1400"]),
    44: dict(machines=S43, stand=21, stand_gap=(4.8, 6.8), families=5, family_gap=(15, 21), family_size=(2, 3),
             menu=M44, second=0.25, rounds=0.3, vips=[], patience=0.8, tidiness=1.2, weights=WEIGHTS,
             tasks=(4, 2, 2, 2, 1), upgrade="func", hard=(16, 2, 3), hard_patience=1.45, seed=663,
             featured=["grandpa"]),
    45: dict(machines=S45, stand=21, stand_gap=(4.8, 6.8), families=5, family_gap=(15, 21), family_size=(2, 3),
             menu=M45, second=0.25, rounds=0.3, vips=[], patience=0.88, tidiness=1.2, weights=WEIGHTS,
             tasks=(4, 3, 2, 2, 1), upgrade=None, hard=(16, 2, 3), hard_patience=1.45, seed=345,
             featured=["0600"]),
    46: dict(machines=S45, stand=22, stand_gap=(4.6, 6.6), families=5, family_gap=(15, 20), family_size=(2, 3),
             menu=M45, second=0.25, rounds=0.3, vips=[12], patience=0.75, tidiness=1.25, weights=WEIGHTS,
             tasks=(4, 3, 2, 2, 2), upgrade=None, hard=(16, 2, 4), hard_patience=1.45, seed=728,
             featured=["grandpa"]),
    47: dict(machines=S47, stand=22, stand_gap=(4.6, 6.6), families=5, family_gap=(15, 20), family_size=(3, 3),
             menu=M47, second=0.3, rounds=0.3, vips=[], patience=0.85, tidiness=1.25, weights=WEIGHTS,
             tasks=(4, 3, 2, 3, 2), upgrade="vis", hard=(17, 2, 4), hard_patience=1.5, seed=347,
             featured=["1000"]),
    48: dict(machines=S47, stand=23, stand_gap=(4.5, 6.5), families=5, family_gap=(14, 20), family_size=(2, 3),
             menu=M48, second=0.3, rounds=0.35, vips=[], patience=0.92, tidiness=1.3, weights=WEIGHTS,
             tasks=(5, 3, 2, 3, 2), upgrade=None, hard=(17, 2, 4), hard_patience=1.5, seed=348,
             featured=["granny", "0214", "0113"]),
    49: dict(machines=S47, stand=22, stand_gap=(4.5, 6.5), families=5, family_gap=(14, 19), family_size=(4, 4),
             menu=M48, second=0.3, rounds=0.35, vips=[], patience=0.92, tidiness=1.3, weights=WEIGHTS,
             tasks=(5, 3, 3, 3, 2), upgrade="func", hard=(18, 2, 4), hard_patience=1.5, seed=349,
             featured=["gardener", "cyclist"]),
    50: dict(machines=S50, stand=23, stand_gap=(4.4, 6.4), families=6, family_gap=(13, 18), family_size=(3, 4),
             menu=M48, second=0.3, rounds=0.35, vips=[], patience=0.92, tidiness=1.3, weights=WEIGHTS,
             tasks=(5, 3, 3, 3, 2), upgrade=None, hard=(18, 2, 4), hard_patience=1.5, seed=350, featured=[]),
    51: dict(machines=S50, stand=22, stand_gap=(4.4, 6.2), families=6, family_gap=(13, 18), family_size=(3, 4),
             menu=M48, second=0.3, rounds=0.4, vips=[], patience=0.78, tidiness=1.35, weights=WEIGHTS_ICE,
             tasks=(5, 3, 3, 3, 4), upgrade=None, hard=(18, 2, 4), hard_patience=1.55, seed=351, featured=[]),
    52: dict(machines=S50, stand=24, stand_gap=(4.2, 6), families=6, family_gap=(13, 18), family_size=(3, 4),
             menu=M48, second=0.35, rounds=0.4, vips=[], patience=0.75, tidiness=1.35, weights=WEIGHTS,
             tasks=(6, 4, 3, 3, 3), upgrade="vis", hard=(19, 2, 4), hard_patience=1.55, seed=352,
             guests=["cyclist", "cyclist", "cyclist", "gardener", "student"], featured=["cyclist"]),
    53: dict(machines=S50, stand=25, stand_gap=(4.2, 6), families=6, family_gap=(12, 17), family_size=(3, 4),
             menu=M48, second=0.35, rounds=0.4, vips=[6, 22], patience=0.8, tidiness=1.4, weights=WEIGHTS,
             tasks=(6, 4, 3, 4, 3), upgrade=None, hard=(19, 2, 5), hard_patience=1.55, seed=353,
             featured=["grandpa"]),
    54: dict(machines=S50, stand=21, stand_gap=(4.2, 5.8), families=6, family_gap=(12, 17), family_size=(3, 4),
             menu=M54, second=0.35, rounds=0.45, vips=[], patience=0.72, tidiness=1.6, weights=WEIGHTS,
             tasks=(6, 4, 4, 4, 3), upgrade=None, hard=(20, 2, 5), hard_patience=1.6, seed=354, featured=["messy"]),
    55: dict(machines=S50, stand=24, stand_gap=(4, 5.8), families=6, family_gap=(12, 16), family_size=(3, 4),
             menu=M48, second=0.35, rounds=0.45, vips=[], patience=0.8, tidiness=1.45, weights=WEIGHTS,
             tasks=(7, 4, 4, 4, 3), upgrade="func", hard=(20, 2, 5), hard_patience=1.6, seed=355,
             guests=["sailor", "fisher", "sailor", "fisher", "gardener", "cyclist"], featured=["sailor", "fisher"]),
    56: dict(machines=S50, stand=20, stand_gap=(4.4, 6), families=5, family_gap=(11, 16), family_size=(3, 4),
             menu=M48, second=0.45, rounds=0.45, vips=[10, 20], patience=0.72, tidiness=1.45, weights=WEIGHTS,
             tasks=(7, 5, 4, 4, 3), upgrade=None, hard=(21, 2, 5), hard_patience=1.6, seed=756,
             featured=["grandpa", "pairs"]),
    57: dict(machines=S50, stand=20, stand_gap=(3.9, 5.5), families=7, family_gap=(11, 15), family_size=(3, 3),
             menu=M48, second=0.4, rounds=0.5, vips=[], patience=0.7, tidiness=1.5, weights=WEIGHTS,
             tasks=(7, 5, 4, 5, 3), upgrade="vis", hard=(22, 2, 6), hard_patience=1.65, seed=357, featured=[]),
    58: dict(machines=S50, stand=24, stand_gap=(3.8, 5.4), families=7, family_gap=(10, 15), family_size=(3, 4),
             menu=M54, second=0.4, rounds=0.5, vips=[15], patience=0.8, tidiness=1.55, weights=WEIGHTS,
             tasks=(8, 5, 4, 5, 4), upgrade=None, hard=(22, 2, 6), hard_patience=1.65, seed=458,
             featured=["grandpa"]),
    59: dict(machines=S50, stand=22, stand_gap=(3.7, 5.3), families=8, family_gap=(10, 14), family_size=(3, 4),
             menu=M48, second=0.45, rounds=0.5, vips=[8, 18], patience=0.75, tidiness=1.6, weights=WEIGHTS,
             tasks=(8, 6, 5, 5, 4), upgrade=None, hard=(24, 2, 6), hard_patience=1.7, seed=705,
             onfinish_comix="ending", featured=["grandpa", "sailor"]),
}


# The survival game: what the guests order (each template's order lists: the chance of the list, then the orders
# with their weights) and who comes as the money grows. A day orders only what stands open by then: the stage of
# day N (the money of its points) takes the templates of that day.
ORDERS = {1: [("1200", 4), ("0100", 3), ("0200", 3), ("0212", 1)]}
ORDERS[2] = ORDERS[1] + [("0300", 3), ("0312", 1), ("0112", 1)]
ORDERS[3] = ORDERS[2] + [("1300", 3), ("1213", 2)]
ORDERS[4] = ORDERS[3] + [("1400", 2), ("0214", 1)]
SECOND = {1: [("1200", 1), ("0100", 1)], 2: [("1200", 1), ("0100", 1), ("0300", 1)],
          3: [("1200", 1), ("1300", 1), ("0300", 1)], 4: [("1200", 1), ("1300", 1), ("1400", 1)]}
SURVIVAL_ORDERS = [("counter%d" % day, [(100, ORDERS[day]), (20 + 5 * day, SECOND[day])]) for day in ORDERS] + \
                  [("table%d" % day, [(100, [(code, 1) for code, _ in ORDERS[day]]), (30, SECOND[day])])
                   for day in ORDERS]
SURVIVAL_STAGES = [
    (300, [(2, "client", ["gardener"], 6, 10, "counter1"), (1, "client", ["student"], 7, 11, "counter1"),
           (1, "family", ["gardener", "gardener"], 20, 28, "table1")]),
    (700, [(2, "client", ["cyclist"], 5, 8, "counter2"), (1, "client", ["gardener"], 5, 8, "counter2"),
           (1, "family", ["gardener", "mum", "kid"], 16, 24, "table2")]),
    (1200, [(1, "client", ["cyclist"], 4, 7, "counter3"), (1, "client", ["grandpa"], 4, 7, "counter3"),
            (1, "family", ["grandpa", "granny", "kid"], 14, 20, "table3")]),
    (1800, [(1, "client", ["cyclist"], 3, 6, "counter4"), (1, "client", ["gardener"], 3, 6, "counter4"),
            (1, "family", ["cyclist", "cyclist", "cyclist", "cyclist"], 12, 18, "table4")]),
]
# The sandwich cook joins on day 2, the juice press on day 3, the berries basket on day 4.
SANDWICH_COOK = ["table04", "worker04", "status_bubble_worker04", "status_hp_worker04"]


def survival_level():
    return day_generator.survival_level(
        CAFE, "Café 3's survival game: guests without end, faster day after day. Three cooks open; the sandwich "
        "cook joins on day 2, the juice press on day 3 and the berries basket on day 4; upgrades come on days 2, 3 "
        "and 4. Three lives: the fourth unhappy guest ends the game. Written by content/levels/cafe3.py.", WEIGHTS,
        set(SANDWICH_COOK), ["material04", "material03"], SURVIVAL_ORDERS, SURVIVAL_STAGES,
        [(2, "func", SANDWICH_COOK), (3, "vis", ["material04"]), (4, "func", ["material03"])])


if __name__ == "__main__":
    sys.exit(day_generator.main(sys.argv, CAFE, DAYS, {"e003.xml": survival_level}))
