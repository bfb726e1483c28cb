#!/usr/bin/env python3
"""A player of a café day by real X input, for the scripts that drive the real game: it reads what happens from
the game's "play:" lines (QUILLORY_DEBUG) and clicks the café's places with xdotool, one click at a time, as a
quick player who serves the guests would.

    cafe_player.py --log ERRORS --content DIR --window WID [--seconds N] [--until TEXT] [--moves FILE]

ERRORS is the game's standard error as it grows; the day played is the one of the last "play: level start" line
in it (its level file cfg/lNNN.xml, or cfg/eNNN.xml for a survival game, in the unpacked pack DIR names the
cooks and the stations, its scene the places to click). The player stops when a "play:" line starts with TEXT
(default "level over"), after N seconds (default 600), or when the game's window is gone; its exit status is 0
when it saw TEXT, 1 when the time ran out. With --moves each click and what came of it is written to FILE.

What it knows is what the lines tell: a guest arrives (her order is to be taken), thinks, orders a product,
is served, pays and orders again or leaves; a cook works, has a product ready, breaks down and is washed; a
machine has its product ready and gives it; the heroine takes, joins, serves and throws away. Its choice, most
pressing first: serve what the hands hold to a guest who wants it, wash a broken cook (fetching the brush), take
a ready product a guest wants (or a part of a pair a guest wants), start an idle cook for a product wanted and
not yet coming, take an order, and throw away what nobody wants when both hands are full. A click that brings
nothing within a few seconds leaves its place alone for a while.
"""
import argparse
import os
import re
import subprocess
import sys
import time
import xml.etree.ElementTree as ET

from patience import patience

SUPER = "super"
BRUSH = "wash"
# Seconds a click may take to show its effect: the heroine walks across the room first.
CLICK_LIMIT = 6.0
# Seconds a place that refused a click is left alone.
REFUSED_PAUSE = 2.5


def parts(product):
    """The single products a product is made of: "0102" -> ["0100", "0200"], "0300" -> ["0300"]."""
    if len(product) != 4 or not product.isdigit() or product[2:] == "00":
        return [product]
    return [product[:2] + "00", product[2:] + "00"]


def join(a, b):
    """Two single products joined as the game joins them (the lower part number first)."""
    x, y = a[:2], b[:2]
    return x + y if int(x) < int(y) else y + x


def can_join(a, b):
    return len(a) == 4 and len(b) == 4 and a != b and a[2:] == "00" and b[2:] == "00" and \
        a.isdigit() and b.isdigit()


def centre(item):
    region = [int(float(v)) for v in item.get("rgn", "").split()]
    if len(region) >= 6 and len(region) % 2 == 0:
        xs, ys = region[0::2], region[1::2]
        return (min(xs) + max(xs)) // 2, (min(ys) + max(ys)) // 2
    return int(float(item.get("pos_x", "0"))), int(float(item.get("pos_y", "0")))


class Room:
    """The day's places: where each is clicked, what each cook makes and what each machine gives."""

    def __init__(self, content, level, survival):
        level_file = os.path.join(content, "cfg", "%s%03d.xml" % ("e" if survival else "l", level))
        level_root = ET.parse(level_file).getroot()
        scene_root = ET.parse(os.path.join(content, level_root.get("doc"))).getroot()
        cfg_root = ET.parse(os.path.join(content, "cfg", "cfg.xml")).getroot()
        cook_products = {w.get("name"): w.get("product") for w in cfg_root.iter("worker")}
        placed = {o.get("name"): o for o in level_root.iter("object")}
        scene = {o.get("name"): o for o in scene_root.iter("object")}
        self.at = {name: centre(item) for name, item in scene.items() if name in placed and item.get("rgn")}
        self.cooks = {}      # worker -> product
        self.machines = {}   # machine -> product
        for name, item in placed.items():
            if name.startswith("worker") and item.get("skin") in cook_products:
                self.cooks[name] = cook_products[item.get("skin")]
            elif name in scene and scene[name].get("class") == "period_item":
                self.machines[name] = scene[name].get("thing", "")

    @staticmethod
    def place_of(name):
        """The place clicked for a guest or a cook: client03 -> client_place03, worker02 -> table02."""
        if name.startswith("client_sit"):
            return "client_sit_place" + name[len("client_sit"):]
        if name.startswith("client"):
            return "client_place" + name[len("client"):]
        if name.startswith("worker"):
            return "table" + name[len("worker"):]
        return name


class Cafe:
    """The café as the lines tell it."""

    def __init__(self):
        self.guests = {}     # guest -> [state, product, since]: state "order", "think", "wants" or "eats"
        self.cooks = {}      # worker -> [state, product]: "idle", "working", "ready" or "broken"
        self.ready = {}      # machine -> its product is there to take
        self.hands = ["", ""]
        self.over = False

    def hold(self, product):
        if not self.hands[0]:
            self.hands[0] = product
        else:
            self.hands[1] = product

    def drop(self, product):
        for i in (0, 1):
            if self.hands[i] == product:
                self.hands[i] = ""
                break
        if not self.hands[0] and self.hands[1]:
            self.hands = [self.hands[1], ""]

    def apply(self, event, now):
        words = event.split()
        if not words:
            return
        kind = words[0]
        if kind == "arrive":
            self.guests[words[1]] = ["order", "", now]
        elif kind == "think" and words[1] in self.guests:
            self.guests[words[1]][0] = "think"
        elif kind == "order":
            self.guests[words[1]] = ["wants", words[2], now]
        elif kind == "serve":
            if words[1] in self.guests:
                self.guests[words[1]][0] = "eats"
            self.drop(words[2])
        elif kind == "leave":
            self.guests.pop(words[1], None)
        elif kind == "work":
            self.cooks[words[1]] = ["working", ""]
        elif kind == "ready":
            if words[1].startswith("worker"):
                self.cooks[words[1]] = ["ready", words[2]]
            else:
                self.ready[words[1]] = True
        elif kind == "taken":
            self.ready[words[1]] = False
        elif kind == "broke":
            self.cooks[words[1]] = ["broken", ""]
        elif kind == "washed":
            self.cooks[words[1]] = ["working", ""]
        elif kind == "wash":
            self.drop(BRUSH)
        elif kind == "take":
            self.hold(words[1])
            if words[2].startswith("table"):
                self.cooks["worker" + words[2][len("table"):]] = ["idle", ""]
        elif kind == "join":
            joined = words[1]
            for i in (0, 1):
                if self.hands[i] and self.hands[i] != joined and self.hands[i] in parts(joined):
                    self.hands[i] = joined
                    break
            if words[2].startswith("table"):
                self.cooks["worker" + words[2][len("table"):]] = ["idle", ""]
        elif kind == "trash":
            i = 1 if self.hands[1] else 0
            self.hands[i] = ""
        elif kind == "level" and len(words) > 1 and words[1] in ("over", "end"):
            self.over = True


def fits(hand, want):
    return bool(hand) and (hand == want or hand == SUPER)


class Player:
    def __init__(self, room, cafe):
        self.room = room
        self.cafe = cafe
        self.refused = {}   # place -> time until which it is left alone

    def free(self, place, now):
        return self.refused.get(place, 0) <= now and place in self.room.at

    def waiting(self):
        """The guests who wait for a product, the longest waiting first."""
        guests = [(g[2], name, g[1]) for name, g in self.cafe.guests.items() if g[0] == "wants" and g[1]]
        return [(name, want) for _, name, want in sorted(guests)]

    def decide(self, now):
        """The next click: (place, the events that tell it was taken up), or None."""
        cafe, room = self.cafe, self.room
        hands = cafe.hands
        free_hand = not hands[0] or not hands[1]
        waiting = self.waiting()

        # Serve what the hands hold.
        for name, want in waiting:
            place = room.place_of(name)
            if (fits(hands[0], want) or fits(hands[1], want)) and self.free(place, now):
                return place, ("serve " + name + " ",)

        # A broken cook makes nothing until washed.
        broken = [w for w, c in sorted(cafe.cooks.items()) if c[0] == "broken"]
        if broken:
            if BRUSH in hands:
                place = room.place_of(broken[0])
                if self.free(place, now):
                    return place, ("wash " + broken[0],)
            elif free_hand:
                for machine, product in room.machines.items():
                    if product == BRUSH and self.free(machine, now):
                        return machine, ("take " + BRUSH + " ",)

        # What the guests still need, once the hands are counted: whole products and the parts of pairs.
        needed = []
        spare = [h for h in hands if h and h != BRUSH]
        for name, want in waiting:
            held = next((h for h in spare if fits(h, want)), None)
            if held is not None:
                spare.remove(held)
                continue
            pieces = parts(want)
            if len(pieces) == 2:
                half = next((h for h in spare if h in pieces), None)
                if half is not None:
                    spare.remove(half)
                    needed.append((pieces[1] if half == pieces[0] else pieces[0], want))
                    continue
            needed.append((want, want))
            if len(pieces) == 2:
                needed += [(p, want) for p in pieces]

        def takes(product):
            """Whether the hands can take the product so that it serves a need."""
            if free_hand:
                return True
            return any(can_join(h, product) and any(w == join(h, product) for _, w in needed) for h in hands)

        wanted = {p for p, _ in needed}
        # Take a ready product somebody needs.
        for worker, (state, product) in sorted(cafe.cooks.items()):
            place = room.place_of(worker)
            if state == "ready" and product in wanted and takes(product) and self.free(place, now):
                return place, ("take " + product + " " + place, "join ")
        for machine, product in room.machines.items():
            if cafe.ready.get(machine) and product in wanted and takes(product) and self.free(machine, now):
                return machine, ("take " + product + " " + machine, "join ")
        # The joker serves any whole product a guest waits for.
        if free_hand and needed and SUPER not in hands:
            for machine, product in room.machines.items():
                if product == SUPER and cafe.ready.get(machine) and self.free(machine, now):
                    return machine, ("take " + SUPER + " ",)

        # Start an idle cook whose product is needed and not on its way.
        coming = {c[1] for c in cafe.cooks.values() if c[0] == "ready"}
        coming |= {room.cooks.get(w) for w, c in cafe.cooks.items() if c[0] == "working"}
        for worker, product in sorted(room.cooks.items()):
            state = cafe.cooks.get(worker, ["idle", ""])[0]
            place = room.place_of(worker)
            if state == "idle" and product in wanted and product not in coming and self.free(place, now):
                return place, ("work " + worker,)

        # Take an order, the longest waiting guest first.
        for _, name in sorted((g[2], name) for name, g in cafe.guests.items() if g[0] == "order"):
            place = room.place_of(name)
            if self.free(place, now):
                return place, ("think " + name,)

        # Both hands full of what nobody needs: throw away.
        if not free_hand and not any(h in wanted or any(fits(h, w) for _, w in waiting) for h in hands):
            for machine in ("trash_bin",):
                if self.free(machine, now):
                    return machine, ("trash ",)
        return None


def xdotool(*args):
    """xdotool's status, under a limit that stretches with the machine's load (patience.py)."""
    try:
        return subprocess.run(["xdotool"] + list(args), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                              timeout=10 * patience()).returncode
    except subprocess.TimeoutExpired:
        return 1


def click(window, x, y):
    xdotool("mousemove", "--window", window, str(x), str(y))
    xdotool("click", "1")


def window_alive(window):
    return xdotool("getwindowname", window) == 0


class Log:
    """The game's "play:" lines as the file grows."""

    def __init__(self, path):
        self.path = path
        self.offset = 0
        self.rest = b""

    def new_events(self):
        try:
            with open(self.path, "rb") as f:
                f.seek(self.offset)
                data = f.read()
        except OSError:
            return []
        self.offset += len(data)
        data = self.rest + data
        lines = data.split(b"\n")
        self.rest = lines.pop()
        return [l.decode("utf-8", "replace")[len("play: "):] for l in lines if l.startswith(b"play: ")]


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--log", required=True)
    parser.add_argument("--content", required=True)
    parser.add_argument("--window", required=True)
    parser.add_argument("--seconds", type=float, default=600)
    parser.add_argument("--until", default="level over")
    parser.add_argument("--moves")
    args = parser.parse_args(argv)

    log = Log(args.log)
    events = log.new_events()
    starts = [i for i, e in enumerate(events) if e.startswith("level start ")]
    if not starts:
        print("cafe_player: no 'play: level start' line in %s" % args.log, file=sys.stderr)
        return 2
    start = events[starts[-1]].split()
    level, survival = int(start[2]), len(start) > 3 and start[3] == "survival"
    room = Room(args.content, level, survival)
    cafe = Cafe()
    player = Player(room, cafe)
    moves = open(args.moves, "a", buffering=1) if args.moves else None
    begin = now = time.monotonic()
    for event in events[starts[-1] + 1:]:
        cafe.apply(event, now)
        if event.startswith(args.until):
            return 0

    pending = None   # (place, signs, clicked at, seconds it may take)
    last_alive_check = begin
    while now - begin < args.seconds:
        time.sleep(0.05)
        now = time.monotonic()
        for event in log.new_events():
            cafe.apply(event, now)
            if moves:
                moves.write("%7.2f   %s\n" % (now - begin, event))
            if event.startswith(args.until):
                return 0
            if pending and any(event.startswith(sign) for sign in pending[1]):
                pending = None
        if pending and now - pending[2] > pending[3]:
            if moves:
                moves.write("%7.2f refused %s\n" % (now - begin, pending[0]))
            player.refused[pending[0]] = now + REFUSED_PAUSE
            pending = None
        if pending is None:
            choice = player.decide(now)
            if choice:
                place, signs = choice
                x, y = room.at[place]
                click(args.window, x, y)
                # A busy machine slows the game's frames and the walk with them.
                pending = (place, signs, time.monotonic(), CLICK_LIMIT * patience())
                if moves:
                    moves.write("%7.2f click %s at %d,%d (hands %s)\n" % (now - begin, place, x, y, cafe.hands))
        if now - last_alive_check > 5:
            last_alive_check = now
            if not window_alive(args.window):
                print("cafe_player: the game's window is gone", file=sys.stderr)
                return 1
    return 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
