#!/usr/bin/env python3
"""Plays the café levels of a built pack with the player bots, reports what they earn against the goals, and sets
the goals from it.

    tune_levels.py --sim CAFE_SIM --content DATA [--levels 1-15,21] [--survival 1,2] [--seeds 1-20]
                   [--held-out 1001-1100] [--tune GOALS.tsv [--tune-levels 16-35]] [--jobs N] [--out REPORT.md]
                   [--plays PLAYS.json ... [--prune]] [--check]

Every career level cfg/lNNN.xml of the pack (or those named by --levels) is played by the skilled and the casual
player and once more by the skilled player in hard mode, over the tuning seeds (--seeds, a range A-B or a count N
for 1-N; default 1-5) and, when given, over held-out seeds (--held-out) that the tuning never looks at; every
survival café cfg/eNNN.xml (or those named by --survival; "none" for none) likewise, without hard mode. The plays
run in --jobs processes of CAFE_SIM (cafe_sim --batch -), each playing one after another.

The marks of a day, on the tuning seeds and on the held-out seeds each: the casual player reaches the goal on at
least 95 % of the seeds, the skilled player the expert goal on at least 95 %, the casual player the expert goal on
at most a third (the expert goal is a mark of skill), and the skilled player in hard mode the goal on at least
95 %. A survival café's mark: the skilled player lasts more days than the casual one, on average.

--tune sets the goals of the levels played from the tuning seeds alone, and writes them into the goals file (its
other lines are kept): the goal is a share of what the skilled player earns, rising across each café (SHARE),
held below what the casual player and the skilled one in hard mode earn on their worst seeds; the expert goal
lies between the casual player's upper third and the skilled player's worst seeds. The report then judges the
new goals (what the bots earn does not depend on the goals); build the content again to put them in the pack.
Without --tune the goals are the pack's.

The report, in markdown, gives each level's goals, the money each bot made (lowest, mean and highest), the
clients served and lost, how long the skilled player's day lasts, and the marks; --out writes it to a file, else
it is printed. --check exits with 1 when a bot misses its mark on some seed (and names the runs), so that a test
can hold levels to it. Tune the levels, never the bots.

--plays keeps the results of the plays in a file (JSON), each under its level file's checksum, bot and seed: a
play found in one of the files given is not played again, and the plays of this run are written into the first,
as they come (a run that is stopped keeps them). A level that changes (but for its goals) is played anew; a change
of the game's rules or of the bots wants new files. So the report of the whole career can be written from the
plays that the tunings of its cafés made. --prune drops from the first file the plays of earlier versions of
the levels this run plays (what a file kept under version control needs: the plays of the pack as it is).
"""

import argparse
import concurrent.futures
import hashlib
import json
import math
import os
import re
import subprocess
import sys
import tempfile
import threading
import xml.etree.ElementTree as ET

BOTS = ["skilled", "casual"]
# The plays of a career level: each bot, and the skilled one in hard mode.
HARD = "skilled-hard"
# An hour of game time: a level that does not end by then is reported as such.
MAX_STEPS = 360000
STEP_SECONDS = 0.01
RESULT = re.compile(r"^result (level|survival)=(\d+) money=(-?\d+) (?:code|hiscore)=(-?\d+) steps=(\d+)$")
EVENT = re.compile(r"^\s*\d+\s+[\d.]+ (.*)$")
# The marks: at least this share of the seeds make each, the casual player's expert goal at most a third.
MARK = 0.95
CASUAL_EXPERT = 1.0 / 3.0
# The goal as a share of the skilled player's mean money, from a café's first day to its last: each café asks a
# little more than the one before.
SHARE = {1: (0.5, 0.58), 2: (0.52, 0.62), 3: (0.55, 0.66)}
CAREER = {1: range(1, 16), 2: range(16, 36), 3: range(36, 60)}
# The room kept below a bot's worst tuning seed, for the seeds the tuning never sees (a share of the money). A play
# that lost a VIP misses its mark whatever the goals, so it does not hold them down.
MARGIN = 0.06


def parse_range(text, name):
    """ "3" -> 1..3, "5-9" -> 5..9, "1,4-6" -> 1, 4, 5, 6."""
    out = []
    for part in text.split(","):
        part = part.strip()
        match = re.match(r"^(\d+)(?:-(\d+))?$", part)
        if not match:
            raise SystemExit("tune_levels: %s: write N, A-B or a list of them, not %r" % (name, text))
        low, high = int(match.group(1)), int(match.group(2) or match.group(1))
        out += list(range(low, high + 1))
    return out


def seed_list(text, name):
    if re.match(r"^\d+$", text):
        return list(range(1, int(text) + 1))
    return parse_range(text, name)


class Sims:
    """The cafe_sim processes of a run, one for each thread that plays: each plays the runs handed to it one after
    another (cafe_sim --batch -), so that only its first run pays for the start of a process."""

    def __init__(self, sim, content):
        self.sim, self.content = sim, content
        self.mine = threading.local()
        self.lock = threading.Lock()
        self.processes = []

    def play(self, args):
        """One run of cafe_sim with these arguments (the content's left out): its output, its exit status and what
        it wrote on standard error."""
        process = getattr(self.mine, "process", None)
        if process is None:
            # A file, not a pipe, takes standard error: nobody has to read it while the runs go on. It is read
            # where it stands (pread), never by moving the offset the process writes at.
            errors = tempfile.TemporaryFile()
            process = subprocess.Popen([self.sim, "--batch", "-", "--content", self.content], stdin=subprocess.PIPE,
                                       stdout=subprocess.PIPE, stderr=errors, text=True)
            process.errors = errors
            self.mine.process = process
            with self.lock:
                self.processes.append(process)
        start = os.fstat(process.errors.fileno()).st_size
        out, status = [], None
        try:
            process.stdin.write(" ".join(args) + "\n")
            process.stdin.flush()
            while True:
                line = process.stdout.readline()
                if not line:
                    break
                if line.startswith("end status="):
                    status = int(line[len("end status="):])
                    break
                out.append(line)
        except BrokenPipeError:
            pass
        if status is None:
            # The process ended in the middle of the run: the next run starts another.
            status = process.wait()
            self.mine.process = None
        end = os.fstat(process.errors.fileno()).st_size
        return "".join(out), status, os.pread(process.errors.fileno(), end - start, start).decode(errors="replace")

    def close(self):
        """Ends the processes: each ends when its list of runs does."""
        for process in self.processes:
            try:
                process.stdin.close()
            except BrokenPipeError:
                pass
            process.wait()
            process.stdout.close()
            process.errors.close()


def run(sims, level, survival, bot, seed):
    """One play: the money, the result code (career), clients served and lost, the days reached (survival)."""
    hard = bot == HARD
    args = [str(level), "--seed", str(seed), "--player", "skilled" if hard else bot, "--max-steps", str(MAX_STEPS)]
    if survival:
        args.append("--survival")
    if hard:
        args.append("--hard")
    stdout, status, stderr = sims.play(args)
    out = {"money": None, "code": None, "served": 0, "lost": 0, "days": 1, "ended": status == 0,
           "seconds": 0.0}
    for line in stdout.splitlines():
        match = RESULT.match(line)
        if match:
            out["money"] = int(match.group(3))
            out["code"] = int(match.group(4))
            out["seconds"] = int(match.group(5)) * STEP_SECONDS
            continue
        event = EVENT.match(line)
        if not event:
            continue
        text = event.group(1)
        if text.startswith("leave ") and text.endswith(" happy"):
            out["served"] += 1
        elif text.startswith("leave ") and text.endswith(" unhappy"):
            out["lost"] += 1
        elif text.startswith("day "):
            out["days"] = max(out["days"], int(text.split()[1]))
    if out["money"] is None:
        raise SystemExit("tune_levels: %s gave no result (status %d): %s" %
                         (" ".join([sims.sim] + args), status, stderr.strip()[-400:]))
    return out


GOAL_ATTRIBUTE = re.compile(rb'(<params\b[^>]*?)\s+(?:normal|expert)="[^"]*"')


def level_sum(content, name):
    """The checksum of a level file, its goals left out: what the bots earn does not depend on them."""
    with open(os.path.join(content, "cfg", name), "rb") as f:
        text = f.read()
    while True:
        stripped = GOAL_ATTRIBUTE.sub(rb"\1", text)
        if stripped == text:
            return hashlib.sha256(text).hexdigest()[:16]
        text = stripped


def play_key(name, checksum, bot, seed):
    return "%s %s %s %d" % (name, checksum, bot, seed)


def read_plays(paths):
    """The plays kept in the files (those that do not exist yet are empty)."""
    kept = {}
    for path in paths:
        if not os.path.exists(path):
            continue
        try:
            with open(path, encoding="utf-8") as f:
                data = json.load(f)
        except (OSError, ValueError) as error:
            raise SystemExit("tune_levels: %s: not a file of plays (%s)" % (path, error))
        if not isinstance(data, dict):
            raise SystemExit("tune_levels: %s: not a file of plays" % path)
        kept.update(data)
    return kept


def write_plays(path, plays):
    tmp = path + ".tmp"
    # A play a line, in order: a file kept under version control changes by the lines of the plays that changed.
    lines = ["%s:%s" % (json.dumps(key), json.dumps(plays[key], sort_keys=True, separators=(",", ":")))
             for key in sorted(plays)]
    with open(tmp, "w", encoding="utf-8", newline="\n") as f:
        f.write("{\n" + ",\n".join(lines) + "\n}\n")
    os.replace(tmp, path)


def quantile(values, q):
    ordered = sorted(values)
    if len(ordered) == 1:
        return float(ordered[0])
    position = q * (len(ordered) - 1)
    low = int(math.floor(position))
    high = min(low + 1, len(ordered) - 1)
    return ordered[low] + (ordered[high] - ordered[low]) * (position - low)


def mean(values):
    return sum(values) / len(values)


def down5(value):
    return int(value // 5 * 5)


def cafe_of(level):
    for cafe, levels in CAREER.items():
        if level in levels:
            return cafe
    return max(CAREER)


def tuned_goals(levels, money):
    """The goals of the levels (in order) from the tuning seeds' money (money[level][bot] = list): level -> (goal,
    expert, notes). A day whose casual player or hard mode holds its goal below the café's rising share is noted:
    the day itself wants easing, not the goals of the days around it."""
    shares, out = {}, {}
    for level in levels:
        skilled, casual, hard = (money[level][b] for b in ("skilled", "casual", HARD))
        cafe = cafe_of(level)
        first, last = CAREER[cafe][0], CAREER[cafe][-1]
        start, end = SHARE[cafe]
        target = start + (end - start) * (level - first) / max(1, last - first)
        cap = min(min(casual), min(hard)) * (1 - MARGIN)
        shares[level] = (min(target, cap / mean(skilled)), target, cap)
    previous = None
    for level in levels:
        skilled, casual = money[level]["skilled"], money[level]["casual"]
        cafe = cafe_of(level)
        share, target, cap = shares[level]
        goal = down5(share * mean(skilled))
        high = min(skilled) * (1 - MARGIN)
        low = quantile(casual, 2.0 / 3.0) * (1 + MARGIN)
        notes = []
        if share < target - 1e-9:
            notes.append("goal held below its share %.2f by the casual player or hard mode" % target)
        if previous is not None and cafe_of(previous[0]) == cafe and share < previous[1] - 1e-9:
            notes.append("its goal is a smaller share than the day before's")
        previous = (level, share)
        if high < low:
            notes.append("no room for the expert goal between the casual player's upper third (%d) and the "
                         "skilled player's worst seeds (%d)" % (low, high))
            expert = down5(high)
        else:
            expert = down5((high + low) / 2)
        out[level] = (goal, max(expert, goal + 5), notes)
    return out


def read_goals_file(path):
    lines, goals = [], {}
    if os.path.exists(path):
        with open(path, encoding="utf-8") as f:
            lines = f.read().splitlines()
    for line in lines:
        fields = line.split("#", 1)[0].strip().split("\t")
        if len(fields) == 3 and all(v.isdigit() for v in fields):
            goals[int(fields[0])] = (int(fields[1]), int(fields[2]))
    return lines, goals


def write_goals_file(path, new):
    lines, goals = read_goals_file(path)
    goals.update(new)
    header = [line for line in lines if line.startswith("#")] or [
        "# The goal and the expert goal of every career day: LEVEL<TAB>GOAL<TAB>EXPERT. Written by",
        "# tools/content/tune_levels.py --tune from what the player bots earn (content/levels/tuning.md)."]
    body = ["%d\t%d\t%d" % (level, goal, expert) for level, (goal, expert) in sorted(goals.items())]
    tmp = path + ".tmp"
    with open(tmp, "w", encoding="utf-8", newline="\n") as f:
        f.write("\n".join(header + body) + "\n")
    os.replace(tmp, path)


def pack_goals(content, name):
    params = ET.parse(os.path.join(content, "cfg", name)).getroot().find("params")
    return int(params.get("normal", "0")), int(params.get("expert", "0"))


def spread(values):
    return "%d / %d / %d" % (min(values), round(mean(values)), max(values))


def percent(hits, total):
    return "%d %%" % round(100.0 * hits / total) if total else "-"


class Marks:
    """The four marks of a career day over a set of seeds."""

    def __init__(self, plays, goal, expert):
        def reached(results, mark):
            return [r["ended"] and r["money"] >= mark and r["code"] != 3 for r in results]
        self.n = len(plays["skilled"])
        self.casual_goal = reached(plays["casual"], goal)
        self.skilled_expert = reached(plays["skilled"], expert)
        self.casual_expert = reached(plays["casual"], expert)
        self.hard_goal = reached(plays[HARD], goal)

    def ok(self):
        return (sum(self.casual_goal) >= MARK * self.n and sum(self.skilled_expert) >= MARK * self.n and
                sum(self.casual_expert) <= CASUAL_EXPERT * self.n and sum(self.hard_goal) >= MARK * self.n)

    def cells(self):
        return [percent(sum(self.casual_goal), self.n), percent(sum(self.skilled_expert), self.n),
                percent(sum(self.casual_expert), self.n), percent(sum(self.hard_goal), self.n)]


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--sim", required=True, help="the cafe_sim program")
    parser.add_argument("--content", required=True, help="the built pack's data folder")
    parser.add_argument("--levels", help="career levels to play, e.g. 1-15,21 (default: all)")
    parser.add_argument("--survival", help="survival cafés to play, e.g. 1,2, or none (default: all, or none "
                                           "when --levels is given)")
    parser.add_argument("--seeds", default="5", help="the tuning seeds: N (1-N) or ranges (default 5)")
    parser.add_argument("--held-out", help="seeds the tuning never sees, played for the report (ranges)")
    parser.add_argument("--tune", metavar="GOALS", help="set the goals from the tuning seeds and write this file")
    parser.add_argument("--tune-levels", help="the levels whose goals --tune sets (default: all played)")
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 1)
    parser.add_argument("--out", help="write the report here")
    parser.add_argument("--plays", action="append", default=[], metavar="PLAYS",
                        help="plays kept from earlier runs (JSON); this run's are written into the first")
    parser.add_argument("--prune", action="store_true",
                        help="drop from the first plays file the plays of the played levels' earlier versions")
    parser.add_argument("--check", action="store_true", help="exit 1 when a bot misses its mark on a seed")
    options = parser.parse_args(argv[1:])

    available = sorted(f for f in os.listdir(os.path.join(options.content, "cfg"))
                       if re.match(r"^[le]\d{3}\.xml$", f))
    names = [n for n in available if n.startswith("l")]
    if options.levels:
        wanted = ["l%03d.xml" % n for n in parse_range(options.levels, "--levels")]
        missing = [n for n in wanted if n not in available]
        if missing:
            raise SystemExit("tune_levels: no such level in %s: %s" % (options.content, ", ".join(missing)))
        names = wanted
    survival_names = [n for n in available if n.startswith("e")] if not options.levels else []
    if options.survival:
        survival_names = [] if options.survival == "none" else \
            ["e%03d.xml" % n for n in parse_range(options.survival, "--survival")]
        missing = [n for n in survival_names if n not in available]
        if missing:
            raise SystemExit("tune_levels: no such survival café in %s: %s" % (options.content, ", ".join(missing)))
    tuning = seed_list(options.seeds, "--seeds")
    held = parse_range(options.held_out, "--held-out") if options.held_out else []
    if set(tuning) & set(held):
        raise SystemExit("tune_levels: the held-out seeds must be seeds the tuning does not play")

    kept = read_plays(options.plays)
    sums = {name: level_sum(options.content, name) for name in names + survival_names}
    jobs, results = {}, {}
    sims = Sims(options.sim, options.content)
    try:
        with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, options.jobs)) as pool:
            for name in names + survival_names:
                survival = name.startswith("e")
                for bot in BOTS + ([] if survival else [HARD]):
                    for seed in tuning + held:
                        key = play_key(name, sums[name], bot, seed)
                        if key in kept:
                            results[(name, bot, seed)] = kept[key]
                            continue
                        jobs[(name, bot, seed)] = pool.submit(run, sims, int(name[1:4]), survival, bot, seed)
            for count, (key, job) in enumerate(jobs.items(), 1):
                results[key] = job.result()
                if options.plays:
                    name, bot, seed = key
                    kept[play_key(name, sums[name], bot, seed)] = results[key]
                if count % 200 == 0:
                    print("tune_levels: %d of %d plays" % (count, len(jobs)), file=sys.stderr)
                    # A long run that is stopped keeps what it played.
                    if options.plays:
                        write_plays(options.plays[0], kept)
    finally:
        sims.close()
    if options.plays:
        if options.prune:
            kept = {key: play for key, play in kept.items()
                    if key.split(" ")[0] not in sums or key.split(" ")[1] == sums[key.split(" ")[0]]}
        write_plays(options.plays[0], kept)

    def plays(name, seeds):
        return {bot: [results[(name, bot, s)] for s in seeds] for bot in BOTS + [HARD] if (name, bot, seeds[0]) in
                results}

    goals = {name: pack_goals(options.content, name) for name in names}
    notes = {}
    if options.tune:
        tuned = parse_range(options.tune_levels, "--tune-levels") if options.tune_levels else \
            [int(n[1:4]) for n in names]
        money = {int(n[1:4]): {bot: [r["money"] for r in runs if r["code"] != 3] or [0]
                               for bot, runs in plays(n, tuning).items()}
                 for n in names if int(n[1:4]) in tuned}
        new = tuned_goals(sorted(money), money)
        write_goals_file(options.tune, {level: new[level][:2] for level in new})
        for name in names:
            level = int(name[1:4])
            if level in new:
                goals[name] = new[level][:2]
                notes[name] = new[level][2]

    misses = []
    career = ["| day | café, day | goal | expert | goal / skilled | skilled: money (low / mean / high) | "
              "served / lost | minutes | casual: money | served / lost | hard, skilled: money | "
              "tuned: casual goal / skilled expert / casual expert / hard goal | "
              "held out: casual goal / skilled expert / casual expert / hard goal | marks |",
              "|" + "---|" * 14]
    survival_rows = ["| café | skilled: money (low / mean / high) | days (low / mean / high) | casual: money | "
                     "days | marks |", "|" + "---|" * 6]
    for name in survival_names:
        row = plays(name, tuning + held)
        longer = mean([r["days"] for r in row["skilled"]]) > mean([r["days"] for r in row["casual"]])
        survival_rows.append("| %d | %s | %s | %s | %s | %s |" % (
            int(name[1:4]), spread([r["money"] for r in row["skilled"]]), spread([r["days"] for r in row["skilled"]]),
            spread([r["money"] for r in row["casual"]]), spread([r["days"] for r in row["casual"]]),
            "ok" if longer else "the skilled player does not last longer"))
        if not longer:
            misses.append("%s: the skilled player does not last longer than the casual one" % name)
    verdicts = {}
    for name in names:
        level = int(name[1:4])
        goal, expert = goals[name]
        row = plays(name, tuning + held)
        tuned_marks = Marks(plays(name, tuning), goal, expert)
        held_marks = Marks(plays(name, held), goal, expert) if held else None
        failed = [which for which, marks in (("tuning", tuned_marks), ("held-out", held_marks))
                  if marks and not marks.ok()]
        verdicts[level] = (tuned_marks.ok(), held_marks.ok() if held_marks else None)
        if options.check:
            for bot, mark in (("skilled", expert), ("casual", goal), (HARD, goal)):
                for seed, result in zip(tuning + held, row[bot]):
                    if not result["ended"] or result["money"] < mark or result["code"] == 3:
                        why = " (a VIP was lost)" if result["code"] == 3 else \
                            " (the level did not end)" if not result["ended"] else ""
                        misses.append("%s %s seed %d: money %d against %d%s" % (name, bot, seed, result["money"],
                                                                                  mark, why))
        elif failed:
            misses.append("%s: misses its marks on the %s seeds" % (name, " and the ".join(failed)))
        cafe = cafe_of(level)
        cells = ["%d" % level, "%d, %d" % (cafe, level - CAREER[cafe][0] + 1), "%d" % goal, "%d" % expert,
                 "%.2f" % (goal / mean([r["money"] for r in row["skilled"]]))]
        for bot in BOTS + [HARD]:
            cells.append(spread([r["money"] for r in row[bot]]))
            if bot != HARD:
                cells.append("%.1f / %.1f" % (mean([r["served"] for r in row[bot]]),
                                              mean([r["lost"] for r in row[bot]])))
            if bot == "skilled":
                cells.append("%.1f" % (mean([r["seconds"] for r in row[bot]]) / 60.0))
        cells.append(" / ".join(tuned_marks.cells()))
        cells.append(" / ".join(held_marks.cells()) if held_marks else "-")
        verdict = "ok" if not failed else "missed on the " + " and the ".join(failed) + " seeds"
        cells.append(verdict + ("; " + "; ".join(notes[name]) if notes.get(name) else ""))
        career.append("| " + " | ".join(cells) + " |")

    def seeds_text(seeds):
        return "none" if not seeds else "%d-%d" % (seeds[0], seeds[-1]) if seeds == list(
            range(seeds[0], seeds[-1] + 1)) else ", ".join(map(str, seeds))

    passed_tuned = sum(1 for t, _ in verdicts.values() if t)
    passed_held = sum(1 for _, h in verdicts.values() if h)
    report = ["# Café levels against the player bots", "",
              "Written by `tools/content/tune_levels.py` from the built pack: every day played by the skilled and "
              "the casual player bot (`harness/player_cafe_bot.h`), and by the skilled one in hard mode. "
              "Tuning seeds: %s; held-out seeds, which the tuning never looked at: %s. Money is given as lowest / "
              "mean / highest over all those seeds; served and lost are clients, on average; minutes are the "
              "skilled player's day." % (seeds_text(tuning), seeds_text(held)), "",
              "The marks of a day, on the tuning seeds and on the held-out seeds each: the casual player reaches "
              "the goal on at least 95 % of the seeds, the skilled player the expert goal on at least 95 %, the "
              "casual player the expert goal on at most a third of them, and the skilled player in hard mode the "
              "goal on at least 95 %. The goal is set as a share of what the skilled player earns (goal / "
              "skilled), rising across each café.", "",
              "Days that make their marks: %d of %d on the tuning seeds%s." % (
                  passed_tuned, len(verdicts), ", %d of %d on the held-out seeds" % (passed_held, len(verdicts))
                  if held else ""), "", "## Career", ""] + career
    if survival_names:
        report += ["", "## Survival", "", "Money is the score; days are the days reached. Over all the seeds "
                   "above; the mark: the skilled player lasts longer than the casual one.", ""] + survival_rows
    if misses and not options.check:
        report += ["", "## Missed marks", ""] + ["- " + miss for miss in misses]
    text = "\n".join(report) + "\n"
    if options.out:
        with open(options.out, "w", encoding="utf-8", newline="\n") as out:
            out.write(text)
    else:
        sys.stdout.write(text)
    if options.check and misses:
        for miss in misses:
            print("tune_levels: " + miss, file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
