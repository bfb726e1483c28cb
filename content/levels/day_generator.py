"""The day generator every café's table of days is written with (content/levels/cafeN.py).

A café module describes its room once with a Cafe (the scene, the guests, the parties at the tables, the stations,
the cooks and the items every day places) and its days with a table DAYS: level number -> a dict of a handful of
numbers (the keys below). It ends with

    if __name__ == "__main__":
        sys.exit(day_generator.main(sys.argv, CAFE, DAYS, {"eNNN.xml": survival_level}))

and so becomes the program the content build runs:

    cafeN.py --list          the files it writes, one name a line
    cafeN.py OUT NAME        writes the file NAME (e.g. l003.xml) to the path OUT

The clients' arrivals of a day are drawn from the day's own seed by a small generator (Draw), so the same table
always gives the same files. The goals of every day stand in goals.tsv beside this file: tools/content/
tune_levels.py --tune plays every day with the player bots, sets the goals from what they earn, writes that file
and the report content/levels/tuning.md.

Keys of a day (all required unless a default is named):
  machines            stations beside the cooks, names of Cafe.stations: machines, baskets, the joker
  cooks               the cook places the day opens (default: all of Cafe.cooks)
  stand, stand_gap    standing clients and the seconds between two of them (a range)
  guests              who stands at the bar (default: every guest whose first level has come); a name written
                      twice comes twice as often
  families, family_gap, family_size   tables: how many, how far apart, members (a range)
  menu                what is ordered, with weights; second: the chance of a second order at the bar;
                      rounds: the chance that a table orders a second round
  vips                which standing visits (by number, from 1) are VIPs (they come as Cafe.vip)
  patience            the clients' patience speed as a share of the base; tidiness: the cooks' soiling
  weights, tasks      the mini-game's piece weights and the runs asked for (coin, happy, clean, speed, ice)
  upgrade             the upgrade offered after a win: func, vis or None
  hard                the hard-mode opening: seconds, clock factor, clients pulled in at once; the hard
                      clients lose patience this much faster (hard_patience)
  seed                the seed of the day's arrivals
  opening             fixed visits before the drawn ones (default none): (time, type, persons, products, vip)
  stand_start         the time of the first drawn standing client (default 1.0)
  family_start        the first table's time: a base and a range added to it (default (0, 6, 12))
  onstart_comix, onfinish_comix   the cutscenes before and after the day (default none)
  featured            what the day's texts promise (default none): product codes its guests order and guests
                      who come, each at least FEATURED_VISITS times and in both halves of the day (where the draw
                      brings one fewer times, the visits nearest to where it is missing order it, or come as that
                      guest, instead); "vip" for a very important guest (the café's VIP guest, on a day of VIP
                      visits, comes as often as they say); "pairs" for more guests ordering two things than on the
                      café's day before; "messy" for cooks who soil at least a tenth faster than on the days
                      either side. A day whose visits do not hold each promise is refused
"""

import os
import sys
import xml.etree.ElementTree as ET

GOALS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "goals.tsv")
# The game's tuning, whose clients' patience speeds and cooks' soiling a day scales.
CFG = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "cfg", "cfg.xml")

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "content"))
import tables  # noqa: E402

# The career's layout (content/tables/career_layout.txt): the levels of each café, as the code numbers them.
LAYOUT = tables.layout()


def cafe_of(level):
    return LAYOUT.cafe_and_day(level)[0]


def day_of(level):
    """The day within its café (1 for a café's first level)."""
    return LAYOUT.cafe_and_day(level)[1]


class Cafe:
    """What every day of one café shares.

    number          the café (1-3); module: the program that writes its files (named in their comments)
    scene           the scene document every day names
    skins           the guests with a clients/client record, in the order the overrides list them
    stand_from      the first level on which each guest comes to the bar (a guest not named never stands)
    parties         (first level, persons) of the parties at the tables
    stations        item name -> (product, skin) of the stations a day may set beside the cooks
    station_edges   item name (a station, or the counter of a cook not every day opens) -> the heroine's ways to
                    it, added by the days that place it (an edge to an item that is not placed would break every way)
    cooks           (item name, skin) of the cook places
    room, places    the items every day places: the room's (anim idle) and the places'
    indicators      the status items every day places
    vip             the guest a VIP visit brings
    apart           the guests at the bar keep apart from their own likes (default False): see apart_from_likes
    A day scales the patience speeds and the cooks' soiling that cfg.xml gives the guests and the cooks.
    """

    def __init__(self, number, module, scene, skins, stand_from, parties, stations, station_edges, cooks, room,
                 places, indicators, vip, apart=False):
        self.number, self.module, self.scene = number, module, scene
        self.apart = apart
        self.skins, self.stand_from, self.parties = skins, stand_from, parties
        self.stations, self.station_edges = stations, station_edges
        self.cooks, self.room, self.places, self.indicators = cooks, room, places, indicators
        self.vip = vip
        root = ET.parse(CFG).getroot()
        self.base_patience = {c.get("name"): float(c.get("client_patience_speed"))
                              for c in root.findall("clients/client")}
        self.base_tidiness = {w.get("name"): float(w.get("tidiness_down")) for w in root.findall("workers/worker")}
        # What each guest pays when happy, to keep a day's worth when a guest is swapped for another.
        self.base_pay = {c.get("name"): float(c.get("client_money01_g", "0")) for c in root.findall("clients/client")}
        missing = [skin for skin in skins if skin not in self.base_patience] + \
                  [skin for _, skin in cooks if skin not in self.base_tidiness]
        if missing:
            raise SystemExit("%s: no record in cfg.xml for %s" % (module, ", ".join(missing)))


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


def apart_from_likes(cafe, person, at_bar, recent, ahead=()):
    """The guest who stands at the bar in place of the one drawn (person): the bar has three places, so a guest
    who looks like one of the last two to come (recent) or a VIP due next (ahead) would stand beside a double of
    itself. Another guest of the day comes instead, the one closest in patience and pay, so that the day stays
    as hard and as rich. With too few guests to keep apart from all of them, the guest keeps apart from the
    last one; with nobody else to choose, the drawn guest stays. No draw is made, so the rest of the day is
    unchanged."""
    def distance(skin):
        patience, pay = cafe.base_patience, cafe.base_pay
        return abs(patience[skin] - patience[person]) / patience[person] + \
            abs(pay[skin] - pay[person]) / max(pay[person], 1.0)

    ahead = list(ahead)
    for near in (recent + ahead, recent[-1:] + ahead, recent[-1:]):
        if person not in near:
            return person
        others = [skin for skin in dict.fromkeys(at_bar) if skin not in near]
        if others:
            return min(others, key=distance)
    return person


def visits(cafe, level, spec):
    """The day's arrivals: (time, type, persons, products, vip), each kind in ascending time."""
    draw = Draw(spec["seed"])
    out = list(spec.get("opening", []))
    time = spec.get("stand_start", 1.0)
    at_bar = spec.get("guests") or [skin for skin in cafe.skins if cafe.stand_from.get(skin, 10 ** 6) <= level]
    recent = []
    for n in range(1, spec["stand"] + 1):
        person = at_bar[draw.whole(0, len(at_bar) - 1)]
        if cafe.apart:
            # A VIP who comes next, or the one after, is a neighbour too.
            ahead = [cafe.vip for k in (n + 1, n + 2) if k in spec["vips"]]
            person = apart_from_likes(cafe, person, at_bar, recent, ahead)
        if n in spec["vips"]:
            person = cafe.vip
        recent = (recent + [person])[-2:]
        products = [draw.pick(spec["menu"])]
        if draw.unit() < spec["second"]:
            products.append(draw.pick({k: v for k, v in spec["menu"].items() if k.endswith("00")}))
        out.append((round(time, 1), "client", [person], products, n in spec["vips"]))
        time += draw.between(*spec["stand_gap"])
    base, low, high = spec.get("family_start", (0, 6, 12))
    time = base + draw.between(low, high)
    for n in range(spec["families"]):
        low, high = spec["family_size"]
        parties = [party for since, party in cafe.parties if since <= level and low <= len(party) <= high]
        persons = list(parties[draw.whole(0, len(parties) - 1)])
        products = [draw.pick(spec["menu"])]
        if draw.unit() < spec["rounds"]:
            products.append(draw.pick(spec["menu"]))
        out.append((round(time, 1), "family", persons, products, False))
        time += draw.between(*spec["family_gap"])
    return promote_featured(cafe, level, spec, out)


# How often a featured product or guest comes at the least, and the halves of the day it comes in.
FEATURED_VISITS = 3
# How much faster the cooks of a messy day soil than on the days either side, at the least.
MESSY = 1.1


def featured_visits(thing, day_visits):
    """The indices of the visits that bring the thing (a product ordered, or a guest among the persons)."""
    return [i for i, (_, _, persons, products, _) in enumerate(day_visits) if thing in products or thing in persons]


def day_middle(day_visits):
    times = [v[0] for v in day_visits]
    return (min(times) + max(times)) / 2.0


def promote_featured(cafe, level, spec, day_visits):
    """The day's visits with each featured product and guest brought at least FEATURED_VISITS times and in both
    halves of the day. Where the draw brings one fewer times, a visit that does not bring it orders it in place of
    its first order (a product on the day's menu), or comes as it: a guest of the day's bar stands in for the
    first guest of a standing visit, a party of the day's tables with that guest sits down in place of a table's.
    The visit is taken where the thing is missing: in a half of the day without it, else in the half with fewer,
    the one furthest from the visits that bring it and from the day's ends. VIP visits are left as drawn, and so
    is the café's VIP guest on a day of VIP visits. No draw is made."""
    out = [(t, kind, list(persons), list(products), vip) for t, kind, persons, products, vip in day_visits]
    if not out:
        return out
    at_bar = spec.get("guests") or [skin for skin in cafe.skins if cafe.stand_from.get(skin, 10 ** 6) <= level]
    low, high = spec["family_size"]
    times = [v[0] for v in out]
    middle = day_middle(out)
    for thing in spec.get("featured", []):
        product = thing in spec["menu"]
        if not product and thing == cafe.vip and spec["vips"]:
            continue
        parties = [party for since, party in cafe.parties if since <= level and low <= len(party) <= high and
                   thing in party]

        def can_bring(i):
            t, kind, persons, products, vip = out[i]
            if vip:
                return False
            if product:
                return True
            if kind == "client":
                return thing in at_bar and not (cafe.apart and near_at_bar(out, i, thing))
            return bool(parties)

        while True:
            hits = featured_visits(thing, out)
            halves = [[i for i in hits if out[i][0] <= middle], [i for i in hits if out[i][0] > middle]]
            if len(hits) >= FEATURED_VISITS and all(halves):
                break
            half = 0 if not halves[0] else 1 if not halves[1] else 0 if len(halves[0]) <= len(halves[1]) else 1
            candidates = [i for i in range(len(out))
                          if i not in hits and (out[i][0] <= middle) == (half == 0) and can_bring(i)]
            if not candidates:
                break
            marks = [out[h][0] for h in hits] + [min(times), max(times)]
            pick = max(candidates, key=lambda i: (min(abs(out[i][0] - m) for m in marks), -i))
            t, kind, persons, products, vip = out[pick]
            if product:
                products[0] = thing
            elif kind == "client":
                persons[0] = thing
            else:
                same = [p for p in parties if len(p) == len(persons)]
                persons[:] = list((same or parties)[0])
    return [(t, kind, persons, products, vip) for t, kind, persons, products, vip in out]


def near_at_bar(day_visits, index, guest):
    """Whether the guest stands among the two at the bar before or after the standing visit."""
    stand = [i for i, v in enumerate(day_visits) if v[1] == "client"]
    k = stand.index(index)
    return any(day_visits[i][2][0] == guest for i in stand[max(0, k - 2):k] + stand[k + 1:k + 3])


def visit_xml(visit):
    time, kind, persons, products, vip = visit
    attrs = " ".join('person%d="%s"' % (i + 1, p) for i, p in enumerate(persons))
    vip_attr = ' isVip="1"' if vip else ""
    params = "".join('<param name="%s"/>' % p for p in products)
    return '    <time_point time="%s" type="%s" %s%s>%s</time_point>' % (num(time), kind, attrs, vip_attr, params)


def objects_xml(cafe, machines, cooks=None, stopped=(), hidden_machines=()):
    """The day's placements. Items named in stopped are placed but wait for their stage (survival); hidden
    machines stand ready, hidden, after the others."""
    cooks = [name for name, _ in cafe.cooks] if cooks is None else cooks

    def stop(name):
        return ' stop="true"' if name in stopped else ""

    lines = ["  <objects>"]
    for name in cafe.room:
        lines.append('    <object name="%s" anim="idle"/>' % name)
    for name, skin in cafe.cooks:
        if name in cooks:
            lines.append('    <object name="%s" skin="%s"%s/>' % (name, skin, stop(name)))
    for name in cafe.places:
        if name.startswith("table") and "worker" + name[len("table"):] not in cooks:
            continue
        anim = ' anim="pack"' if name.startswith("client_") and "place" in name else \
            ' anim="idle"' if name.startswith("table") or name in ("wash_stand", "trash_bin") else ""
        lines.append('    <object name="%s"%s%s/>' % (name, anim, stop(name)))
    def machine(name, hidden):
        skin = cafe.stations[name][1]
        lines.append('    <object name="%s"%s anim="idle"%s/>' % (name, ' skin="%s"' % skin if skin else "",
                                                                  ' stop="true"' if hidden else ""))

    for name in machines:
        machine(name, False)
    for name in cafe.indicators:
        if name.startswith("status_") and name.split("_")[-1].startswith("worker") and \
                name.split("_")[-1] not in cooks:
            continue
        lines.append('    <object name="%s"%s/>' % (name, stop(name)))
    for name in hidden_machines:
        machine(name, True)
    lines.append("  </objects>")
    return lines


def graph_xml(cafe, machines, cooks=None):
    """The ways the day's stations add: those of its machines and of its cooks' counters (station_edges may name
    a table), each only when every station or counter it joins is placed."""
    cooks = [name for name, _ in cafe.cooks] if cooks is None else cooks
    tables = ["table" + name[len("worker"):] for name, _ in cafe.cooks]
    placed_tables = [t for t in tables if "worker" + t[len("table"):] in cooks]
    optional = set(cafe.stations) | set(tables)
    placed = set(machines) | set(placed_tables)
    keys = list(machines) + [t for t in placed_tables if t in cafe.station_edges]
    edges = [e for m in keys for e in cafe.station_edges[m] if all(p in placed or p not in optional for p in e)]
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


def read_goals(path=GOALS):
    """level -> (goal, expert goal), from the lines "LEVEL<TAB>GOAL<TAB>EXPERT" of goals.tsv ('#' a comment)."""
    goals = {}
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.split("#", 1)[0].strip()
            if not line:
                continue
            fields = line.split("\t")
            if len(fields) != 3 or not all(v.isdigit() for v in fields):
                raise SystemExit("%s:%d: write LEVEL<TAB>GOAL<TAB>EXPERT" % (path, number))
            goals[int(fields[0])] = (int(fields[1]), int(fields[2]))
    return goals


def pairs_share(day_visits):
    """The share of the visits that order two things."""
    return sum(1 for v in day_visits if len(v[3]) > 1) / float(max(1, len(day_visits)))


def check_featured(cafe, level, spec, day_visits, days=None):
    """Refuses a day whose texts promise what its visits do not hold, or whose VIPs are not among its visits. days:
    the café's table, for the promises made against the days around (default: none made)."""
    def refuse(what):
        raise SystemExit("%s: level %d promises %s" % (cafe.module, level, what))

    missing = [n for n in spec["vips"] if n > spec["stand"]]
    if missing:
        raise SystemExit("%s: level %d has VIP visits %s but only %d standing visits" %
                         (cafe.module, level, missing, spec["stand"]))
    middle = day_middle(day_visits) if day_visits else 0.0
    for thing in spec.get("featured", []):
        if thing == "vip" or (thing == cafe.vip and spec["vips"]):
            if not any(vip for _, _, _, _, vip in day_visits):
                refuse("%s, but no very important guest comes" % thing)
        elif thing == "pairs":
            before = (days or {}).get(level - 1)
            if before is None:
                refuse("more guests ordering two things, with no day before it in its table")
            share, earlier = pairs_share(day_visits), pairs_share(visits(cafe, level - 1, before))
            if share <= earlier:
                refuse("more guests ordering two things, but %.0f %% do against %.0f %% the day before" %
                       (100 * share, 100 * earlier))
        elif thing == "messy":
            around = [(days or {}).get(n) for n in (level - 1, level + 1)]
            if any(d is None for d in around):
                refuse("messier cooks, with no day on either side of it in its table")
            if any(spec["tidiness"] < MESSY * d["tidiness"] for d in around):
                refuse("messier cooks, but they soil %s times as fast against %s and %s on the days either side" %
                       (num(spec["tidiness"]), num(around[0]["tidiness"]), num(around[1]["tidiness"])))
        else:
            hits = [day_visits[i][0] for i in featured_visits(thing, day_visits)]
            if not hits:
                refuse("%s, which none of its visits brings" % thing)
            if len(hits) < FEATURED_VISITS or min(hits) > middle or max(hits) <= middle:
                refuse("%s, which comes %d times (at %s): it must come %d times, in both halves of the day" %
                       (thing, len(hits), ", ".join(num(t) for t in hits), FEATURED_VISITS))


def career_level(cafe, level, spec, days=None):
    goals = read_goals()
    if level not in goals:
        raise SystemExit("%s: level %d has no goals in %s (tools/content/tune_levels.py --tune writes them)" %
                         (cafe.module, level, GOALS))
    goal, expert = goals[level]
    day_visits = visits(cafe, level, spec)
    check_featured(cafe, level, spec, day_visits, days)
    attrs = "".join(' %s="%s"' % (key, spec[key]) for key in ("upgrade", "onstart_comix", "onfinish_comix")
                    if spec.get(key))
    out = ['<?xml version="1.0" encoding="utf-8"?>',
           "<!-- Café %d, day %d: written by content/levels/%s from its table; edit the table, not this"
           " file. -->" % (cafe.number, day_of(level), cafe.module),
           '<level doc="%s"%s>' % (cafe.scene, attrs),
           '  <params normal="%d" expert="%d"/>' % (goal, expert),
           partparams(spec["weights"]),
           '  <achparams coin="%d" happy="%d" clean="%d" speed="%d" ice="%d"/>' % spec["tasks"]]
    delay, mult, extra = spec["hard"]
    out.append('  <hard_mode_desc start_delay="%s" start_time_passed_mult="%s" additional_clients="%d"/>' %
               (num(delay), num(mult), extra))
    if spec["patience"] != 1.0:
        out.append("  <override_clients>")
        for skin in cafe.skins:
            out.append('    <client name="%s" client_patience_speed="%s"/>' %
                       (skin, num(cafe.base_patience[skin] * spec["patience"])))
        out.append("  </override_clients>")
    out.append("  <override_clients_hard>")
    for skin in cafe.skins:
        out.append('    <client name="%s" client_patience_speed="%s"/>' %
                   (skin, num(cafe.base_patience[skin] * spec["patience"] * spec["hard_patience"])))
    out.append("  </override_clients_hard>")
    cooks = spec.get("cooks", [name for name, _ in cafe.cooks])
    if spec["tidiness"] != 1.0:
        out.append("  <override_workers>")
        for name, skin in cafe.cooks:
            if name in cooks:
                out.append('    <worker name="%s" tidiness_down="%s"/>' %
                           (skin, num(cafe.base_tidiness[skin] * spec["tidiness"])))
        out.append("  </override_workers>")
    out += objects_xml(cafe, spec["machines"], cooks)
    out += graph_xml(cafe, spec["machines"], cooks)
    out.append("  <events_queue>")
    out += [visit_xml(v) for v in day_visits]
    out.append("  </events_queue>")
    out.append("</level>")
    return "\n".join(out) + "\n"


def survival_level(cafe, comment, weights, stopped, hidden_machines, templates, stages, day_stages):
    """A survival game's file: guests without end, drawn from order templates and arrival templates that change
    with the money made (stages), and what each survival day brings (day_stages).

    comment          what the file says of itself
    weights          the mini-game's piece weights
    stopped          items placed but held back for a later day; hidden_machines: machines placed hidden likewise
    templates        (name, [(chance, [(product, weight), ...]), ...]): each order template's order lists
    stages           (points, [(weight, type, persons, time_min, time_max, template), ...]): the arrivals from the
                     money given on
    day_stages       (day, upgrade kind, [item, ...]): the items each day opens and the upgrade it offers
    """
    out = ['<?xml version="1.0" encoding="utf-8"?>', "<!-- %s -->" % comment, '<level doc="%s">' % cafe.scene,
           '  <params normal="0" expert="0"/>', partparams(weights)]
    out += objects_xml(cafe, [], stopped=stopped, hidden_machines=hidden_machines)
    out += graph_xml(cafe, hidden_machines)
    out += ["  <events_queue>", "    <templates>"]
    for name, lists in templates:
        out += ['      <order_template name="%s">' % name, '        <stand prob="1">']
        for chance, orders in lists:
            out.append('          <order_list prob="%d">%s</order_list>' % (
                chance, "".join('<order name="%s" prob="%d"/>' % order for order in orders)))
        out += ["        </stand>", "      </order_template>"]
    out += ["    </templates>", "    <stages>"]
    for points, arrivals in stages:
        out.append('      <stage points="%d">' % points)
        for weight, kind, persons, low, high, template in arrivals:
            out.append('        <time_point_template prob="%d" type="%s" %s time_min="%s" time_max="%s" '
                       'order_template="%s"/>' % (weight, kind, " ".join('person%d="%s"' % (i + 1, p)
                                                                          for i, p in enumerate(persons)),
                                                  num(low), num(high), template))
        out.append("      </stage>")
    out += ["    </stages>", "  </events_queue>", "  <stages>"]
    for day, kind, items in day_stages:
        objects = "".join('<object name="%s"/>' % item for item in items)
        out.append('    <stage num="%d" upgrade="%s"%s' % (day, kind, ">%s</stage>" % objects if objects else "/>"))
    out += ["  </stages>", "</level>"]
    return "\n".join(out) + "\n"


def check_table(cafe, days):
    """Refuses a table whose levels are not its café's."""
    for level in days:
        if not 1 <= level <= LAYOUT.last_level or cafe_of(level) != cafe.number:
            raise SystemExit("%s: level %d is not a day of café %d" % (cafe.module, level, cafe.number))


def files(days, survival):
    return ["l%03d.xml" % level for level in sorted(days)] + sorted(survival)


def write(cafe, days, survival, name):
    if name in survival:
        return survival[name]()
    if name.startswith("l") and name.endswith(".xml") and name[1:4].isdigit() and int(name[1:4]) in days:
        level = int(name[1:4])
        return career_level(cafe, level, days[level], days)
    raise SystemExit("%s: no level %s" % (cafe.module, name))


def main(argv, cafe, days, survival):
    """The program of a café module: survival maps the survival file's name to the function that writes it."""
    check_table(cafe, days)
    if argv[1:] == ["--list"]:
        print("\n".join(files(days, survival)))
        return 0
    if len(argv) != 3:
        print(sys.modules["__main__"].__doc__, file=sys.stderr)
        return 2
    text = write(cafe, days, survival, argv[2])
    with open(argv[1], "w", encoding="utf-8", newline="\n") as out:
        out.write(text)
    return 0
