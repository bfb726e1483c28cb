#!/usr/bin/env python3
"""Plays the café levels of a built pack with the player bots and reports what they earn against the goals.

    tune_levels.py --sim CAFE_SIM --content DATA [--levels 1,2,...] [--seeds N] [--jobs N]
                   [--out REPORT.md] [--check]

Every career level cfg/lNNN.xml of the pack (or those named by --levels) is played by the skilled and the casual
player over seeds 1..N (default 5), and once more by the skilled player in hard mode; every survival café
cfg/eNNN.xml likewise, without hard mode. The report, in markdown, gives for each level its goal and expert goal,
the money each bot made (lowest, average and highest over the seeds), the clients served and lost, and whether
the bots make their marks: the skilled player the expert goal and the casual player the goal, on every seed, and
the skilled player the goal in hard mode. With --out it is written to the file, else printed. With --check the
program exits with 1 when a bot misses its mark on some seed (it then names the runs), so that a test can hold
the levels to it. Tune the levels, never the bots.
"""

import argparse
import concurrent.futures
import os
import re
import subprocess
import sys
import xml.etree.ElementTree as ET

BOTS = ["skilled", "casual"]
# The plays of a career level: each bot, and the skilled one in hard mode.
HARD = "skilled-hard"
# An hour of game time: a level that does not end by then is reported as such.
MAX_STEPS = 360000
RESULT = re.compile(r"^result (level|survival)=(\d+) money=(-?\d+) (?:code|hiscore)=(-?\d+) steps=(\d+)$")
EVENT = re.compile(r"^\s*\d+\s+[\d.]+ (.*)$")


def run(sim, content, level, survival, bot, seed):
    """One play: the money, the result code (career), clients served and lost, the days reached (survival)."""
    hard = bot == HARD
    args = [sim, str(level), "--content", content, "--seed", str(seed), "--player", "skilled" if hard else bot,
            "--max-steps", str(MAX_STEPS)]
    if survival:
        args.append("--survival")
    if hard:
        args.append("--hard")
    done = subprocess.run(args, capture_output=True, text=True)
    out = {"money": None, "code": None, "served": 0, "lost": 0, "days": 1, "ended": done.returncode == 0}
    for line in done.stdout.splitlines():
        match = RESULT.match(line)
        if match:
            out["money"] = int(match.group(3))
            out["code"] = int(match.group(4))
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
                         (" ".join(args), done.returncode, done.stderr.strip()[-400:]))
    return out


def goals(content, name):
    params = ET.parse(os.path.join(content, "cfg", name)).getroot().find("params")
    return int(params.get("normal", "0")), int(params.get("expert", "0"))


def spread(values):
    return "%d / %d / %d" % (min(values), round(sum(values) / len(values)), max(values))


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--sim", required=True, help="the cafe_sim program")
    parser.add_argument("--content", required=True, help="the built pack's data folder")
    parser.add_argument("--levels", help="career levels to play, e.g. 1,2 (default: all, and the survival cafés)")
    parser.add_argument("--seeds", type=int, default=5)
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 1)
    parser.add_argument("--out", help="write the report here")
    parser.add_argument("--check", action="store_true", help="exit 1 when a bot misses its mark")
    options = parser.parse_args(argv[1:])

    names = sorted(f for f in os.listdir(os.path.join(options.content, "cfg")) if re.match(r"^[le]\d{3}\.xml$", f))
    if options.levels:
        wanted = {"l%03d.xml" % int(n) for n in options.levels.split(",")}
        names = [n for n in names if n in wanted]
        if len(names) != len(wanted):
            raise SystemExit("tune_levels: no such level in %s: %s" % (options.content, options.levels))
    seeds = range(1, options.seeds + 1)
    jobs = {}
    with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, options.jobs)) as pool:
        for name in names:
            for bot in BOTS + ([] if name.startswith("e") else [HARD]):
                for seed in seeds:
                    jobs[(name, bot, seed)] = pool.submit(run, options.sim, options.content, int(name[1:4]),
                                                          name.startswith("e"), bot, seed)
    results = {key: job.result() for key, job in jobs.items()}

    misses = []
    career = ["| day | goal | expert | skilled: money (low / mean / high) | served / lost (mean) | "
              "casual: money (low / mean / high) | served / lost (mean) | hard, skilled: money (low / mean / high) "
              "| served / lost (mean) | marks |",
              "|---|---|---|---|---|---|---|---|---|---|---|"]
    survival = ["| café | skilled: money (low / mean / high) | days | casual: money (low / mean / high) | days |",
                "|---|---|---|---|---|"]
    for name in names:
        row = {bot: [results[(name, bot, seed)] for seed in seeds] for bot in BOTS + [HARD]
               if (name, bot, 1) in results}
        if name.startswith("e"):
            survival.append("| %d | %s | %s | %s | %s |" % (
                int(name[1:4]), spread([r["money"] for r in row["skilled"]]),
                spread([r["days"] for r in row["skilled"]]), spread([r["money"] for r in row["casual"]]),
                spread([r["days"] for r in row["casual"]])))
            continue
        goal, expert = goals(options.content, name)
        marks = []
        for bot, mark in (("skilled", expert), ("casual", goal), (HARD, goal)):
            for seed, result in zip(seeds, row[bot]):
                if not result["ended"] or result["money"] < mark or result["code"] == 3:
                    why = " (a VIP was lost)" if result["code"] == 3 else \
                        " (the level did not end)" if not result["ended"] else ""
                    misses.append("%s %s seed %d: money %d against %d%s" % (
                        name, bot, seed, result["money"], mark, why))
                    marks.append(bot)
        verdict = "ok" if not marks else "missed by " + ", ".join(sorted(set(marks)))
        cells = []
        for bot in BOTS + [HARD]:
            cells.append(spread([r["money"] for r in row[bot]]))
            cells.append("%.1f / %.1f" % (sum(r["served"] for r in row[bot]) / len(row[bot]),
                                          sum(r["lost"] for r in row[bot]) / len(row[bot])))
        career.append("| %d | %d | %d | %s | %s | %s | %s | %s | %s | %s |" % (
            (int(name[1:4]), goal, expert) + tuple(cells) + (verdict,)))

    report = ["# Café levels against the player bots", "",
              "Written by `tools/content/tune_levels.py` from the built pack: every level played by the skilled "
              "and the casual player bot (`cafe/harness/player_cafe_bot.h`) over seeds 1 to %d. Money, clients "
              "served and clients lost are given as lowest / mean / highest over the seeds. The marks: the "
              "skilled player reaches the expert goal and the casual player the goal on every seed, and the "
              "skilled player the goal in hard mode." %
              options.seeds, "", "## Career", ""] + career
    if len(survival) > 2:
        report += ["", "## Survival", "", "Money is the score; days are the days reached."] + [""] + survival
    if misses:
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
