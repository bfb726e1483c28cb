#!/usr/bin/env python3
"""Café 1, "The Corner Café": its fifteen career days (cfg/l001.xml ... cfg/l015.xml) and its survival café
(cfg/e001.xml), written from the table DAYS below.

    cafe1.py --list          the files it writes, one name a line
    cafe1.py OUT NAME        writes the file NAME (e.g. l003.xml) to the path OUT

A day is a handful of numbers: the goals, the stations that stand in the café, how many clients come and how
quickly, what they order, which of them are VIPs, how patient they are, the mini-game's weights and the tasks,
the upgrade offered after a win and the hard-mode opening. The clients' arrivals are drawn from the day's own
seed by a small generator, so the same table always gives the same files. The day-1 tutorial has its own fixed
opening: its steps need one client at the first bar place, then one at the second, then five more (the three
bar places and both tables) before the rush lesson. tools/content/tune_levels.py plays every day with the
player bots and writes content/levels/tuning.md; the goals below are set from it.
"""

import sys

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
# The base patience speeds of cfg.xml, which a day scales.
BASE_PATIENCE = {"student": 1.6, "granny": 1.2, "clerk": 2.0, "mum": 1.5, "dad": 1.4, "kid": 2.2, "tourist": 1.3,
                 "artist": 1.8}
BASE_TIDINESS_DOWN = {"teacook": 3.0, "pastrycook": 3.0, "sandwichcook": 3.0}
# The mini-game's weights (coin, happy, clean, speed, ice) as the days bring the bonus types in.
WEIGHTS_EARLY = (3, 2, 2, 0, 0)
WEIGHTS_SPEED = (3, 2, 2, 2, 0)
WEIGHTS_ALL = (3, 2, 2, 2, 1)
# The stations of the last days: the three machines and the ice cream basket.
LATE = ["colamachine", "coffeemachine", "candymachine", "material01"]

# One entry per day. Keys:
#   goal, expert        money goals (set from the tuning report)
#   machines            stations beside the cooks (STATIONS): machines, the ice cream basket, the joker
#   stand, stand_gap    standing clients and the seconds between two of them (a range)
#   families, family_gap, family_size   tables: how many, how far apart, members (a range)
#   menu                what is ordered, with weights; second: the chance of a second order at the bar;
#                       rounds: the chance that a table orders a second round
#   vips                which standing visits (by number, from 1) are VIPs
#   patience            the clients' patience speed as a share of the base; tidiness: the cooks' soiling
#   weights, tasks      the mini-game's piece weights and the runs asked for (coin, happy, clean, speed, ice)
#   upgrade             the upgrade offered after a win: func or vis
#   hard                the hard-mode opening: seconds, clock factor, clients pulled in at once; the hard
#                       clients lose patience this much faster (hard_patience)
#   onstart_comix, onfinish_comix   the cutscenes of cfg/comix.xml played before and after the day (optional)
DAYS = {
    1: dict(goal=280, expert=400, machines=[], stand=6, stand_gap=(7, 10), families=1, family_gap=(20, 30),
            family_size=(2, 2), menu={"0100": 3, "0200": 3, "0300": 2}, second=0.0, rounds=0.0, vips=[],
            patience=0.8, tidiness=1.0, weights=WEIGHTS_EARLY, tasks=(0, 0, 1, 0, 0), upgrade=None,
            hard=(8, 2, 1), hard_patience=1.3, seed=101, onstart_comix="intro"),
    2: dict(goal=300, expert=405, machines=[], stand=10, stand_gap=(6, 9), families=2, family_gap=(22, 30),
            family_size=(2, 2), menu={"0100": 3, "0200": 3, "0300": 2, "0102": 1}, second=0.0, rounds=0.0,
            vips=[], patience=0.8, tidiness=1.0, weights=WEIGHTS_EARLY, tasks=(1, 0, 0, 0, 0), upgrade="func",
            hard=(10, 2, 1), hard_patience=1.3, seed=102),
    3: dict(goal=320, expert=440, machines=["colamachine"], stand=11, stand_gap=(6, 9), families=2,
            family_gap=(20, 28), family_size=(2, 3), menu={"0100": 3, "0200": 3, "0300": 2, "0500": 2, "0102": 1},
            second=0.1, rounds=0.0, vips=[], patience=0.85, tidiness=1.0, weights=WEIGHTS_EARLY,
            tasks=(1, 1, 0, 0, 0), upgrade="vis", hard=(10, 2, 2), hard_patience=1.3, seed=103),
    4: dict(goal=330, expert=480, machines=["colamachine"], stand=12, stand_gap=(5, 8), families=3,
            family_gap=(18, 26), family_size=(2, 3),
            menu={"0100": 3, "0200": 3, "0300": 3, "0500": 2, "0102": 1, "0203": 1}, second=0.15, rounds=0.2,
            vips=[], patience=0.85, tidiness=1.0, weights=WEIGHTS_SPEED, tasks=(1, 1, 0, 1, 0), upgrade=None,
            hard=(10, 2, 2), hard_patience=1.3, seed=104),
    5: dict(goal=340, expert=510, machines=["colamachine"], stand=13, stand_gap=(5, 8), families=3,
            family_gap=(18, 24), family_size=(2, 3),
            menu={"0100": 3, "0200": 3, "0300": 3, "0500": 2, "0102": 1, "0203": 1, "0103": 1}, second=0.15,
            rounds=0.25, vips=[6], patience=0.9, tidiness=1.0, weights=WEIGHTS_SPEED, tasks=(2, 1, 0, 1, 0),
            upgrade="func", hard=(12, 2, 2), hard_patience=1.3, seed=105),
    6: dict(goal=350, expert=560, machines=["colamachine", "coffeemachine"], stand=14, stand_gap=(5, 8),
            families=3, family_gap=(18, 24), family_size=(2, 3),
            menu={"0100": 3, "0200": 3, "0300": 2, "0500": 2, "0600": 2, "0102": 1, "0203": 1}, second=0.2,
            rounds=0.25, vips=[], patience=0.9, tidiness=1.0, weights=WEIGHTS_SPEED, tasks=(2, 1, 1, 1, 0),
            upgrade="vis", hard=(12, 2, 2), hard_patience=1.35, seed=106),
    7: dict(goal=355, expert=600, machines=["colamachine", "coffeemachine"], stand=14, stand_gap=(5, 7),
            families=4, family_gap=(16, 22), family_size=(2, 4),
            menu={"0100": 3, "0200": 3, "0300": 3, "0500": 2, "0600": 2, "0102": 1, "0203": 1, "0103": 1},
            second=0.2, rounds=0.3, vips=[], patience=0.95, tidiness=1.2, weights=WEIGHTS_ALL,
            tasks=(2, 1, 1, 1, 1), upgrade=None, hard=(12, 2, 2), hard_patience=1.35, seed=107),
    8: dict(goal=360, expert=630, machines=["colamachine", "coffeemachine"], stand=15, stand_gap=(4, 7),
            families=4, family_gap=(16, 22), family_size=(2, 4),
            menu={"0100": 3, "0200": 3, "0300": 3, "0500": 2, "0600": 2, "0102": 1, "0203": 1, "0103": 1},
            second=0.2, rounds=0.3, vips=[5], patience=0.95, tidiness=1.2, weights=WEIGHTS_ALL,
            tasks=(2, 2, 1, 1, 1), upgrade="func", hard=(14, 2, 3), hard_patience=1.35, seed=108),
    9: dict(goal=360, expert=640, machines=["colamachine", "coffeemachine"], stand=16, stand_gap=(5, 7.5),
            families=4, family_gap=(15, 21), family_size=(2, 4),
            menu={"0100": 2, "0200": 3, "0300": 3, "0500": 2, "0600": 2, "0102": 2, "0203": 2, "0103": 1},
            second=0.25, rounds=0.3, vips=[], patience=0.9, tidiness=1.3, weights=WEIGHTS_ALL,
            tasks=(3, 2, 1, 1, 1), upgrade="vis", hard=(14, 2, 3), hard_patience=1.35, seed=109),
    10: dict(goal=365, expert=650, machines=["colamachine", "coffeemachine", "candymachine"], stand=16,
             stand_gap=(5, 7.5), families=4, family_gap=(15, 20), family_size=(2, 4),
             menu={"0100": 2, "0200": 3, "0300": 3, "0400": 2, "0500": 2, "0600": 2, "0102": 2, "0203": 1,
                   "0103": 1}, second=0.25, rounds=0.3, vips=[], patience=0.9, tidiness=1.3,
             weights=WEIGHTS_ALL, tasks=(3, 2, 1, 2, 1), upgrade=None, hard=(14, 2, 3), hard_patience=1.4,
             seed=110),
    11: dict(goal=390, expert=665, machines=LATE, stand=17,
             stand_gap=(4.5, 6.5), families=5, family_gap=(14, 19), family_size=(2, 4),
             menu={"0100": 2, "0200": 3, "0300": 3, "0400": 2, "0500": 2, "0600": 2, "0700": 2, "0102": 2, "0203": 2,
                   "0103": 1}, second=0.25, rounds=0.35, vips=[7], patience=1.0, tidiness=1.4,
             weights=WEIGHTS_ALL, tasks=(3, 2, 2, 2, 1), upgrade="func", hard=(15, 2, 3), hard_patience=1.4,
             seed=111),
    12: dict(goal=410, expert=670, machines=LATE, stand=18,
             stand_gap=(4.5, 7), families=5, family_gap=(14, 19), family_size=(2, 4),
             menu={"0100": 2, "0200": 3, "0300": 3, "0400": 2, "0500": 2, "0600": 2, "0700": 2, "0102": 2, "0203": 2,
                   "0103": 2}, second=0.3, rounds=0.35, vips=[], patience=0.95, tidiness=1.4,
             weights=WEIGHTS_ALL, tasks=(3, 2, 2, 2, 2), upgrade="vis", hard=(15, 2, 3), hard_patience=1.4,
             seed=112),
    13: dict(goal=430, expert=720, machines=LATE + ["super_material"], stand=19,
             stand_gap=(4, 6), families=5, family_gap=(13, 18), family_size=(3, 4),
             menu={"0100": 2, "0200": 3, "0300": 3, "0400": 2, "0500": 2, "0600": 2, "0700": 2, "0102": 2, "0203": 2,
                   "0103": 2}, second=0.3, rounds=0.4, vips=[11], patience=1.0, tidiness=1.5,
             weights=WEIGHTS_ALL, tasks=(4, 2, 2, 2, 2), upgrade=None, hard=(16, 2, 4), hard_patience=1.4,
             seed=113),
    14: dict(goal=450, expert=760, machines=LATE + ["super_material"], stand=20,
             stand_gap=(4, 6), families=5, family_gap=(13, 18), family_size=(3, 4),
             menu={"0100": 2, "0200": 3, "0300": 3, "0400": 2, "0500": 2, "0600": 2, "0700": 2, "0102": 2, "0203": 2,
                   "0103": 2, "0207": 1}, second=0.3, rounds=0.4, vips=[8], patience=1.05, tidiness=1.5,
             weights=WEIGHTS_ALL, tasks=(4, 3, 2, 2, 2), upgrade="func", hard=(16, 2, 4), hard_patience=1.45,
             seed=114),
    15: dict(goal=460, expert=800, machines=LATE + ["super_material"], stand=21,
             stand_gap=(4, 6), families=6, family_gap=(12, 17), family_size=(3, 4),
             menu={"0100": 2, "0200": 3, "0300": 3, "0400": 2, "0500": 2, "0600": 2, "0700": 2, "0102": 2, "0203": 2,
                   "0103": 2, "0207": 1}, second=0.35, rounds=0.4, vips=[12], patience=1.05, tidiness=1.6,
             weights=WEIGHTS_ALL, tasks=(4, 3, 2, 2, 2), upgrade="vis", hard=(18, 2, 4), hard_patience=1.45,
             seed=115, onfinish_comix="cafe1_end"),
}


class Draw:
    """A small generator of its own (a 32-bit linear congruential one), so that the files never depend on the
    python version's random module."""

    def __init__(self, seed):
        self.state = seed & 0xFFFFFFFF

    def unit(self):
        self.state = (self.state * 1664525 + 1013904223) & 0xFFFFFFFF
        return self.state / 4294967296.0

    def between(self, low, high):
        return low + (high - low) * self.unit()

    def whole(self, low, high):
        return min(high, low + int((high - low + 1) * self.unit()))

    def pick(self, weights):
        total = sum(weights.values())
        r = self.unit() * total
        for key in sorted(weights):
            r -= weights[key]
            if r < 0:
                return key
        return sorted(weights)[-1]


def num(value):
    """A number as the level reader wants it: no exponent, '.' for decimals, no needless zeros."""
    text = ("%.2f" % value).rstrip("0").rstrip(".")
    return text if text not in ("", "-0") else "0"


def visits(day):
    """The day's arrivals: (time, type, persons, products, vip), each kind in ascending time."""
    spec = DAYS[day]
    draw = Draw(spec["seed"])
    out = []
    if day == 1:
        # The tutorial's opening: the first guest (tea), the second (a cupcake and a sandwich together), then
        # three at the bar and two tables for the rush lesson; the lesson takes their orders.
        out += [(1, "client", ["student"], ["0100"], False), (2, "client", ["clerk"], ["0203"], False)]
        out += [(3, "client", ["granny"], ["0100"], False), (3.5, "client", ["student"], ["0200"], False),
                (4, "client", ["clerk"], ["0300"], False)]
        out += [(3, "family", ["granny", "student"], ["0200"], False),
                (3.5, "family", ["clerk", "student"], ["0100"], False)]
        time = 60.0
    else:
        time = 1.0
    at_bar = [skin for skin in SKINS if STAND_FROM.get(skin, 99) <= day]
    for n in range(1, spec["stand"] + 1):
        person = at_bar[draw.whole(0, len(at_bar) - 1)]
        # The café's VIP is the lady from the bank on the corner: patient, but she must not leave unhappy.
        if n in spec["vips"]:
            person = "granny"
        products = [draw.pick(spec["menu"])]
        if draw.unit() < spec["second"]:
            products.append(draw.pick({k: v for k, v in spec["menu"].items() if k.endswith("00")}))
        out.append((round(time, 1), "client", [person], products, n in spec["vips"]))
        time += draw.between(*spec["stand_gap"])
    time = 60.0 + draw.between(4, 10) if day == 1 else draw.between(6, 12)
    for n in range(spec["families"]):
        low, high = spec["family_size"]
        parties = [party for since, party in PARTIES if since <= day and low <= len(party) <= high]
        persons = list(parties[draw.whole(0, len(parties) - 1)])
        products = [draw.pick(spec["menu"])]
        if draw.unit() < spec["rounds"]:
            products.append(draw.pick(spec["menu"]))
        out.append((round(time, 1), "family", persons, products, False))
        time += draw.between(*spec["family_gap"])
    return out


def visit_xml(visit):
    time, kind, persons, products, vip = visit
    attrs = " ".join('person%d="%s"' % (i + 1, p) for i, p in enumerate(persons))
    vip_attr = ' isVip="1"' if vip else ""
    params = "".join('<param name="%s"/>' % p for p in products)
    return '    <time_point time="%s" type="%s" %s%s>%s</time_point>' % (num(time), kind, attrs, vip_attr, params)


def objects_xml(machines, survival=False):
    lines = ["  <objects>"]
    for name in ROOM:
        lines.append('    <object name="%s" anim="idle"/>' % name)
    for name, skin in COOKS:
        # Survival opens with two cooks: the third joins on day 2.
        stop = ' stop="true"' if survival and name == "worker03" else ""
        lines.append('    <object name="%s" skin="%s"%s/>' % (name, skin, stop))
    for name in PLACES:
        anim = ' anim="pack"' if name.startswith("client_") and "place" in name else \
            ' anim="idle"' if name.startswith("table") or name in ("wash_stand", "trash_bin") else ""
        stop = ' stop="true"' if survival and name == "table03" else ""
        lines.append('    <object name="%s"%s%s/>' % (name, anim, stop))
    for name in machines:
        skin = STATIONS[name][1]
        lines.append('    <object name="%s"%s anim="idle"/>' % (name, ' skin="%s"' % skin if skin else ""))
    for name in INDICATORS:
        stop = ' stop="true"' if survival and name.endswith("worker03") else ""
        lines.append('    <object name="%s"%s/>' % (name, stop))
    lines.append("  </objects>")
    return lines


# The heroine's ways to the stations, added to the scene's graph by the days that place them (an edge to an item
# that is not placed would break every way).
STATION_EDGES = {
    "colamachine": [("table03", "colamachine"), ("hub_bar", "colamachine")],
    "coffeemachine": [("hub_bar", "coffeemachine"), ("colamachine", "coffeemachine")],
    "candymachine": [("coffeemachine", "candymachine")],
    "material01": [("hub_bar", "material01"), ("candymachine", "material01")],
    "super_material": [("hub_bar", "super_material"), ("material01", "super_material")],
}


def graph_xml(machines):
    edges = [e for m in machines for e in STATION_EDGES[m] if all(p in machines or p not in STATIONS for p in e)]
    if not edges:
        return []
    lines = ['  <graphs>', '    <graph name="boss">', "      <edges>"]
    lines += ['        <edge p1="%s" p2="%s"/>' % edge for edge in edges]
    lines += ["      </edges>", "    </graph>", "  </graphs>"]
    return lines


def partparams(weights):
    coin, happy, clean, speed, ice = weights
    return ('  <partparams bonus_coin="%s" bonus_happy="%s" bonus_clean="%s" bonus_speed="%s" bonus_ice="%s" '
            'speed="300"/>' % (num(coin), num(happy), num(clean), num(speed), num(ice)))


def career_level(day):
    spec = DAYS[day]
    upgrade = ' upgrade="%s"' % spec["upgrade"] if spec["upgrade"] else ""
    upgrade += "".join(' %s="%s"' % (key, spec[key]) for key in ("onstart_comix", "onfinish_comix") if key in spec)
    out = ['<?xml version="1.0" encoding="utf-8"?>',
           "<!-- Café 1, day %d: written by content/levels/cafe1.py from its table; edit the table, not this"
           " file. -->" % day,
           '<level doc="%s"%s>' % (SCENE, upgrade),
           '  <params normal="%d" expert="%d"/>' % (spec["goal"], spec["expert"]),
           partparams(spec["weights"]),
           '  <achparams coin="%d" happy="%d" clean="%d" speed="%d" ice="%d"/>' % spec["tasks"]]
    delay, mult, extra = spec["hard"]
    out.append('  <hard_mode_desc start_delay="%s" start_time_passed_mult="%s" additional_clients="%d"/>' %
               (num(delay), num(mult), extra))
    if spec["patience"] != 1.0:
        out.append("  <override_clients>")
        for skin in SKINS:
            out.append('    <client name="%s" client_patience_speed="%s"/>' %
                       (skin, num(BASE_PATIENCE[skin] * spec["patience"])))
        out.append("  </override_clients>")
    out.append("  <override_clients_hard>")
    for skin in SKINS:
        out.append('    <client name="%s" client_patience_speed="%s"/>' %
                   (skin, num(BASE_PATIENCE[skin] * spec["patience"] * spec["hard_patience"])))
    out.append("  </override_clients_hard>")
    if spec["tidiness"] != 1.0:
        out.append("  <override_workers>")
        for _, skin in COOKS:
            out.append('    <worker name="%s" tidiness_down="%s"/>' %
                       (skin, num(BASE_TIDINESS_DOWN[skin] * spec["tidiness"])))
        out.append("  </override_workers>")
    out += objects_xml(spec["machines"])
    out += graph_xml(spec["machines"])
    out.append("  <events_queue>")
    out += [visit_xml(v) for v in visits(day)]
    out.append("  </events_queue>")
    out.append("</level>")
    return "\n".join(out) + "\n"


SURVIVAL = """  <events_queue>
    <templates>
      <order_template name="counter">
        <stand prob="1">
          <order_list prob="100"><order name="0100" prob="3"/><order name="0200" prob="3"/><order name="0102" prob="1"/></order_list>
          <order_list prob="20"><order name="0100" prob="1"/><order name="0200" prob="1"/></order_list>
        </stand>
      </order_template>
      <order_template name="counter_late">
        <stand prob="1">
          <order_list prob="100"><order name="0100" prob="2"/><order name="0200" prob="2"/><order name="0300" prob="2"/><order name="0500" prob="2"/><order name="0102" prob="1"/><order name="0203" prob="1"/><order name="0103" prob="1"/></order_list>
          <order_list prob="35"><order name="0100" prob="1"/><order name="0300" prob="1"/><order name="0500" prob="1"/></order_list>
        </stand>
      </order_template>
      <order_template name="table">
        <stand prob="1">
          <order_list prob="100"><order name="0100" prob="1"/><order name="0200" prob="1"/><order name="0102" prob="1"/></order_list>
          <order_list prob="30"><order name="0200" prob="1"/></order_list>
        </stand>
      </order_template>
      <order_template name="table_late">
        <stand prob="1">
          <order_list prob="100"><order name="0100" prob="1"/><order name="0200" prob="1"/><order name="0300" prob="1"/><order name="0203" prob="1"/><order name="0500" prob="1"/></order_list>
          <order_list prob="40"><order name="0100" prob="1"/><order name="0500" prob="1"/></order_list>
        </stand>
      </order_template>
    </templates>
    <stages>
      <stage points="200">
        <time_point_template prob="2" type="client" person1="student" time_min="6" time_max="10" order_template="counter"/>
        <time_point_template prob="1" type="client" person1="granny" time_min="7" time_max="11" order_template="counter"/>
        <time_point_template prob="1" type="family" person1="mum" person2="kid" time_min="20" time_max="28" order_template="table"/>
      </stage>
      <stage points="500">
        <time_point_template prob="2" type="client" person1="clerk" time_min="5" time_max="8" order_template="counter_late"/>
        <time_point_template prob="1" type="client" person1="tourist" time_min="5" time_max="8" order_template="counter_late"/>
        <time_point_template prob="1" type="family" person1="mum" person2="dad" person3="kid" time_min="16" time_max="24" order_template="table_late"/>
      </stage>
      <stage points="900">
        <time_point_template prob="1" type="client" person1="clerk" time_min="4" time_max="7" order_template="counter_late"/>
        <time_point_template prob="1" type="client" person1="artist" time_min="4" time_max="7" order_template="counter_late"/>
        <time_point_template prob="1" type="family" person1="tourist" person2="tourist" person3="kid" time_min="14" time_max="20" order_template="table_late"/>
      </stage>
      <stage points="1400">
        <time_point_template prob="1" type="client" person1="clerk" time_min="3" time_max="6" order_template="counter_late"/>
        <time_point_template prob="1" type="client" person1="student" time_min="3" time_max="6" order_template="counter_late"/>
        <time_point_template prob="1" type="family" person1="mum" person2="dad" person3="kid" person4="kid" time_min="12" time_max="18" order_template="table_late"/>
      </stage>
    </stages>
  </events_queue>
  <stages>
    <stage num="2" upgrade="func"><object name="table03"/><object name="worker03"/><object name="status_bubble_worker03"/><object name="status_hp_worker03"/></stage>
    <stage num="3" upgrade="vis"><object name="colamachine"/></stage>
    <stage num="4" upgrade="func"/>
  </stages>
"""


def survival_level():
    out = ['<?xml version="1.0" encoding="utf-8"?>',
           "<!-- Café 1's survival game: clients without end, faster day after day. Two cooks open; the sandwich"
           " cook joins on day 2, the cola machine on day 3; upgrades come on days 2, 3 and 4. Three lives: the"
           " fourth unhappy client ends the game. Written by content/levels/cafe1.py. -->",
           '<level doc="%s">' % SCENE,
           '  <params normal="0" expert="0"/>',
           partparams(WEIGHTS_ALL)]
    objects = objects_xml([], survival=True)
    # The cola machine stands ready, hidden, until its day.
    objects.insert(-1, '    <object name="colamachine" anim="idle" stop="true"/>')
    out += objects
    out += graph_xml(["colamachine"])
    out.append(SURVIVAL.rstrip("\n"))
    out.append("</level>")
    return "\n".join(out) + "\n"


def files():
    return ["l%03d.xml" % day for day in sorted(DAYS)] + ["e001.xml"]


def write(name):
    if name == "e001.xml":
        return survival_level()
    if name.startswith("l") and name.endswith(".xml") and name[1:4].isdigit() and int(name[1:4]) in DAYS:
        return career_level(int(name[1:4]))
    raise SystemExit("cafe1.py: no level %s" % name)


def main(argv):
    if argv[1:] == ["--list"]:
        print("\n".join(files()))
        return 0
    if len(argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    text = write(argv[2])
    with open(argv[1], "w", encoding="utf-8", newline="\n") as out:
        out.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
