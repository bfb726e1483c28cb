#!/usr/bin/env python3
"""Checks the built pack's sounds and music against the house levels and for clicks (see soundkit for the
measures). Reads cfg/cfg.xml of the staging folder for the sounds (and which of them loop) and the music streams.

Sound effects (16-bit WAV):
  peak between -18 and -1 dBFS; loudness between -23 and -14 dBFS (the house level is -16; quiet ones such as
  the pointer's glint and the cooks' work loops sit up to 7 dB below it); no DC offset; a one-shot starts and
  ends at silence and lasts at most 3 s; a loop's seam jumps no more than the wave beside it.
Music (any file sox reads, Ogg Vorbis in the pack):
  peak at most -1 dBFS; RMS of the whole track between -24 and -18 dBFS, so that it sits under the effects;
  the seam where the track starts again is smooth in both channels; the menu's and café 1's tracks last a minute
  at least.

usage: check_sound.py [--report] [--sox SOX] DATA_DIR
  --report   prints every sound's and track's figures as well
"""

import array
import os
import subprocess
import sys
import xml.etree.ElementTree as ET

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import soundkit  # noqa: E402

PEAK_MAX = -1.0
EFFECT_PEAK_MIN = -18.0
EFFECT_LOUDNESS = (-23.0, -14.0)
MUSIC_RMS = (-24.0, -18.0)
DC_MAX = 0.01
EDGE_MAX = -40.0
ONE_SHOT_SECONDS = 3.0
LONG_STREAMS = {"main_menu": 60.0, "level1": 60.0}
# A seam may jump twice as far as the wave beside it, plus a step too small to hear; in music that step is the
# lossy codec's own error near the file's ends (about 0.01 of full scale at the quality the pack uses).
SEAM_FACTOR, SEAM_FLOOR, MUSIC_SEAM_FLOOR = 2.0, 0.002, 0.01
TOLERANCE = 0.05  # dB


class Checker:
    def __init__(self, data, sox, report):
        self.data, self.sox, self.report = data, sox, report
        self.problems = []

    def problem(self, where, text):
        self.problems.append("%s: %s" % (where, text))

    def check_seam(self, where, rate, channels, floor=SEAM_FLOOR):
        for c, channel in enumerate(channels):
            jump, beside = soundkit.seam(rate, channel)
            if self.report:
                print("%-22s seam of channel %d: jumps %.4f, the wave beside it %.4f" % ("", c + 1, jump, beside))
            if jump > SEAM_FACTOR * beside + floor:
                self.problem(where, "the loop clicks at its seam (channel %d jumps %.4f, the wave beside it %.4f)" %
                             (c + 1, jump, beside))

    def effect(self, name, path, loop):
        where = "sound %s (%s)" % (name, path)
        try:
            rate, channels = soundkit.read_wav(os.path.join(self.data, path))
        except (OSError, ValueError, EOFError) as error:
            self.problem(where, "does not read: %s" % error)
            return
        if not channels or not channels[0]:
            self.problem(where, "is empty")
            return
        seconds = len(channels[0]) / float(rate)
        peak, loud = soundkit.peak_db(channels), soundkit.loudness_db(rate, channels)
        if self.report:
            print("%-22s %-4s %5.2f s  peak %6.1f dBFS  loudness %6.1f dBFS" %
                  (name, "loop" if loop else "", seconds, peak, loud))
        if peak > PEAK_MAX + TOLERANCE or peak < EFFECT_PEAK_MIN:
            self.problem(where, "peak %.1f dBFS outside %.0f..%.0f" % (peak, EFFECT_PEAK_MIN, PEAK_MAX))
        if not EFFECT_LOUDNESS[0] <= loud <= EFFECT_LOUDNESS[1]:
            self.problem(where, "loudness %.1f dBFS outside %.0f..%.0f" % (loud, EFFECT_LOUDNESS[0],
                                                                          EFFECT_LOUDNESS[1]))
        for c, channel in enumerate(channels):
            offset = sum(channel) / len(channel)
            if abs(offset) > DC_MAX:
                self.problem(where, "DC offset %.3f in channel %d" % (offset, c + 1))
        if loop:
            self.check_seam(where, rate, channels)
            return
        if seconds > ONE_SHOT_SECONDS:
            self.problem(where, "%.1f s long; a sound effect lasts %.0f s at most" % (seconds, ONE_SHOT_SECONDS))
        for c, channel in enumerate(channels):
            head, tail = soundkit.edge_db(channel)
            if max(head, tail) > EDGE_MAX:
                self.problem(where, "starts or ends away from silence (%.0f / %.0f dBFS in channel %d): it clicks" %
                             (head, tail, c + 1))

    def sox_raw(self, path, *trim):
        """The samples of a stretch of the file, one list per channel."""
        count = int(self.sox_info(path, "-c"))
        raw = subprocess.run([self.sox, path, "-t", "raw", "-e", "floating-point", "-b", "32", "-L", "-"] +
                             ["trim"] + list(trim), check=True, stdout=subprocess.PIPE).stdout
        samples = array.array("f")
        samples.frombytes(raw[: len(raw) // 4 * 4])
        if sys.byteorder == "big":
            samples.byteswap()
        return [samples[c::count].tolist() for c in range(count)]

    def sox_info(self, path, what):
        return subprocess.run([self.sox, "--i", what, path], check=True, stdout=subprocess.PIPE,
                              universal_newlines=True).stdout.strip()

    def music(self, stream, path):
        where = "music %s (%s)" % (stream, path)
        full = os.path.join(self.data, path)
        if not os.path.isfile(full):
            self.problem(where, "missing")
            return
        try:
            rate = int(float(self.sox_info(full, "-r")))
            frames = int(self.sox_info(full, "-s"))
            stats = subprocess.run([self.sox, full, "-n", "stats"], check=True, stderr=subprocess.PIPE,
                                   universal_newlines=True).stderr
        except (subprocess.CalledProcessError, ValueError) as error:
            self.problem(where, "does not read: %s" % error)
            return
        figures = {}
        for line in stats.splitlines():
            for key in ("Pk lev dB", "RMS lev dB", "DC offset"):
                if line.startswith(key):
                    figures[key] = [float(v) for v in line[len(key):].split()]
        if len(figures) != 3:
            self.problem(where, "sox gives no figures")
            return
        peak, rms = figures["Pk lev dB"][0], figures["RMS lev dB"][0]
        offsets = [abs(v) for v in figures["DC offset"]]
        seconds = frames / float(rate)
        if self.report:
            print("%-22s      %5.1f s  peak %6.1f dBFS  RMS %6.1f dBFS" % (stream, seconds, peak, rms))
        if peak > PEAK_MAX + TOLERANCE:
            self.problem(where, "peak %.1f dBFS above %.0f" % (peak, PEAK_MAX))
        if not MUSIC_RMS[0] <= rms <= MUSIC_RMS[1]:
            self.problem(where, "RMS %.1f dBFS outside %.0f..%.0f" % (rms, MUSIC_RMS[0], MUSIC_RMS[1]))
        if max(offsets) > DC_MAX:
            self.problem(where, "DC offset %.3f" % max(offsets))
        if seconds < LONG_STREAMS.get(stream, 0.0):
            self.problem(where, "%.0f s long; this stream's music lasts %.0f s at least" %
                         (seconds, LONG_STREAMS[stream]))
        span = min(frames // 2, rate // 20)
        head = self.sox_raw(full, "0", "%ds" % span)
        tail = self.sox_raw(full, "-%ds" % span)
        self.check_seam(where, rate, [h + t for h, t in zip(head, tail)], MUSIC_SEAM_FLOOR)

    def run(self):
        try:
            root = ET.parse(os.path.join(self.data, "cfg", "cfg.xml")).getroot()
        except (OSError, ET.ParseError) as error:
            self.problem("cfg/cfg.xml", "does not read: %s" % error)
            return
        seen = set()
        for sound in root.findall("sounds/sound"):
            path = sound.get("path", "")
            if path in seen:
                continue
            seen.add(path)
            self.effect(sound.get("name", "?"), path, sound.get("loop") == "true")
        for stream in root.findall("music/stream"):
            for track in stream.findall("track"):
                path = track.get("path", "")
                if path not in seen:
                    seen.add(path)
                    self.music(stream.get("name", "?"), path)


def main(argv):
    args, report, sox = argv[1:], False, "sox"
    while args and args[0].startswith("--"):
        if args[0] == "--report":
            report, args = True, args[1:]
        elif args[0] == "--sox" and len(args) > 1:
            sox, args = args[1], args[2:]
        else:
            break
    if len(args) != 1:
        sys.stderr.write(__doc__)
        return 2
    checker = Checker(args[0], sox, report)
    checker.run()
    for line in checker.problems:
        print(line)
    print("%d problem%s" % (len(checker.problems), "" if len(checker.problems) == 1 else "s"))
    return 1 if checker.problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
