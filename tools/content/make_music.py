#!/usr/bin/env python3
"""Renders a tune written as notes into a seamless Ogg Vorbis loop. Every note is played by sox's synthesiser
through one of the instruments below; the voices are mixed and placed in the stereo field, given a little room,
and what rings on past the tune's end (the last notes and the room) is laid over its start, as the next pass
hears it, so the file loops without a click. The loop is brought to the house music level (RMS -20 dBFS, peaks
at -1.5 dBFS at most) and oggenc encodes it with a fixed stream serial number, so the same notes give the same
bytes.

A note table (content/music/NAME.notes), one setting or line of notes per line; a word starting with '#' starts
a comment (a sharp inside a pitch, F#4, is no comment):
  tempo 96                    beats per minute (default 100)
  voice lead mallet -6 -0.3   a voice: its name, instrument, level in dB and place from -1 (left) to 1 (right)
  part A                      starts a part: a stretch of the tune that the form puts in order
  lead E5 1 G5 0.5 r 0.5      notes of a voice in the current part: a pitch (C4, F#3, Bb5), a chord (C4+E4+G4)
                              or r for a rest, and its length in beats; a pitch ending in ! is played louder,
                              one ending in ~ softer. "*4" at the end of a line plays the line four times.
  form A A B A                the parts in playing order; the tune is this, looped
Every voice written in a part lasts as long as the others (a voice left out rests through it).
The drum kit's pitches are k (kick), s (brushed snare), h (closed hat), o (open hat), t (shaker), c (wood click).

usage: make_music.py SOX OGGENC NOTES OUT.ogg
"""

import math
import os
import re
import subprocess
import sys
import tempfile

RATE = 44100
SERIAL = "20240101"
MUSIC_RMS = -20.0
PEAK_CEILING = -1.5
ROOM_SECONDS = 3.0
ROOM = ["reverb", "35", "55", "70", "100", "15", "-5"]
PARALLEL = 4

# An instrument: its partials (wave, multiple of the note's frequency, level, decay in dB per second at A4; the
# decay grows with the pitch), the attack, how long a note rings on after its end, an optional low-pass, and
# a tremolo (rate in Hz, depth in percent) or none.
INSTRUMENTS = {
    # A soft electric piano: a round fundamental, the octave and twelfth dying away sooner.
    "epiano": {"partials": [("sine", 1, 1.0, 4), ("sine", 2, 0.28, 10), ("sine", 3, 0.09, 18),
                            ("sine", 4, 0.035, 30)],
               "attack": 0.004, "release": 0.35, "lowpass": None, "tremolo": None},
    # A marimba-like mallet: a fundamental with its hollow fourth partial struck in.
    "mallet": {"partials": [("sine", 1, 1.0, 10), ("sine", 3.98, 0.16, 45), ("sine", 9.2, 0.04, 90)],
               "attack": 0.002, "release": 0.6, "lowpass": None, "tremolo": None},
    # A small bell or music box, bright and ringing.
    "bell": {"partials": [("sine", 1, 1.0, 7), ("sine", 2.0, 0.3, 12), ("sine", 3.0, 0.12, 20),
                          ("sine", 5.4, 0.05, 40)],
             "attack": 0.002, "release": 1.0, "lowpass": None, "tremolo": None},
    # A nylon string, plucked.
    "pluck": {"partials": [("pluck", 1, 0.7, 0), ("sine", 1, 0.4, 8)],
              "attack": 0.002, "release": 0.4, "lowpass": 3500, "tremolo": None},
    # A round upright-ish bass.
    "bass": {"partials": [("sine", 1, 1.0, 4), ("triangle", 1, 0.3, 7), ("sine", 2, 0.18, 12)],
             "attack": 0.008, "release": 0.12, "lowpass": 1100, "tremolo": None},
    # A warm pad: two triangles a hair apart, breathing in slowly.
    "pad": {"partials": [("triangle", 0.997, 0.5, 0), ("triangle", 1.003, 0.5, 0), ("sine", 2, 0.12, 0)],
            "attack": 0.3, "release": 0.5, "lowpass": 1800, "tremolo": None},
    # A soft flute-like lead with a slow vibrato of the breath.
    "flute": {"partials": [("sine", 1, 1.0, 1), ("sine", 2, 0.12, 2), ("sine", 3, 0.05, 3)],
              "attack": 0.04, "release": 0.15, "lowpass": None, "tremolo": (5, 12)},
}

# The drum kit: each piece a short sox chain of its own (its length in seconds first).
DRUMS = {
    "k": (0.25, ["synth", "{len}", "sine", "110/45", "synth", "{len}", "exp", "amod", "{rate}", "0", "0", "0", "30",
                 "fade", "h", "0.002"]),
    "s": (0.2, ["synth", "{len}", "pinknoise", "gain", "-6", "bandpass", "2200", "1800", "synth", "{len}", "exp", "amod",
                "{rate}", "0", "0", "0", "22", "fade", "h", "0.004", "gain", "3"]),
    "h": (0.06, ["synth", "{len}", "whitenoise", "gain", "-6", "highpass", "7000", "synth", "{len}", "exp", "amod", "{rate}",
                 "0", "0", "0", "20", "fade", "h", "0.001", "gain", "-2"]),
    "o": (0.3, ["synth", "{len}", "whitenoise", "gain", "-6", "highpass", "6000", "synth", "{len}", "exp", "amod", "{rate}",
                "0", "0", "0", "25", "fade", "h", "0.002", "gain", "-3"]),
    "t": (0.09, ["synth", "{len}", "pinknoise", "gain", "-6", "highpass", "4500", "lowpass", "11000", "fade", "q", "0.025",
                 "{len}", "0.06"]),
    "c": (0.05, ["synth", "{len}", "sine", "1700", "synth", "{len}", "exp", "amod", "{rate}", "0", "0", "0", "30",
                 "fade", "h", "0.001", "gain", "-4"]),
}
ACCENT = {"!": 1.4, "~": 0.55, "": 1.0}
NAMES = {"C": -9, "D": -7, "E": -5, "F": -4, "G": -2, "A": 0, "B": 2}
PITCH = re.compile(r"^([A-G])([#b]*)(-?\d)$")


class TuneError(Exception):
    pass


def frequency(pitch):
    match = PITCH.match(pitch)
    if not match:
        raise TuneError("not a pitch: %s" % pitch)
    step = NAMES[match.group(1)] + match.group(2).count("#") - match.group(2).count("b")
    return 440.0 * 2 ** ((step + (int(match.group(3)) - 4) * 12) / 12.0)


def words_of(raw):
    words = []
    for word in raw.split():
        if word.startswith("#"):
            break
        words.append(word)
    return words


def parse(path):
    tune = {"tempo": 100.0, "voices": {}, "order": [], "parts": {}, "form": []}
    part = None
    with open(path, encoding="utf-8") as f:
        for number, raw in enumerate(f, 1):
            line = words_of(raw)
            if not line:
                continue
            where = "%s:%d" % (path, number)
            try:
                if line[0] == "tempo":
                    tune["tempo"] = float(line[1])
                    if not 20 <= tune["tempo"] <= 400:
                        raise TuneError("tempo out of 20..400")
                elif line[0] == "voice":
                    name, instrument = line[1], line[2]
                    if instrument not in INSTRUMENTS and instrument != "drums":
                        raise TuneError("no instrument %s" % instrument)
                    pan = float(line[4]) if len(line) > 4 else 0.0
                    tune["voices"][name] = {"instrument": instrument, "gain": float(line[3]),
                                            "pan": max(-1.0, min(1.0, pan))}
                    tune["order"].append(name)
                elif line[0] == "part":
                    part = tune["parts"].setdefault(line[1], {})
                elif line[0] == "form":
                    tune["form"] = line[1:]
                elif line[0] in tune["voices"]:
                    if part is None:
                        raise TuneError("notes before the first part")
                    notes, times = line[1:], 1
                    if notes and notes[-1].startswith("*"):
                        times = int(notes.pop()[1:])
                    if len(notes) % 2:
                        raise TuneError("notes come in pairs of pitch and length")
                    pairs = [(p, float(b)) for p, b in zip(notes[0::2], notes[1::2])]
                    if any(b <= 0 for _, b in pairs):
                        raise TuneError("a length must be above 0")
                    part.setdefault(line[0], []).extend(pairs * times)
                else:
                    raise TuneError("unknown word %s" % line[0])
            except (IndexError, ValueError, TuneError) as error:
                raise SystemExit("%s: %s" % (where, error))
    if not tune["voices"] or not tune["form"]:
        raise SystemExit("%s: a tune needs a voice and a form" % path)
    for name in tune["form"]:
        if name not in tune["parts"]:
            raise SystemExit("%s: the form names no part %s" % (path, name))
    for name, part in tune["parts"].items():
        lengths = {voice: sum(b for _, b in notes) for voice, notes in part.items()}
        if len(set(lengths.values())) > 1:
            raise SystemExit("%s: the voices of part %s last different lengths: %s" % (
                path, name, ", ".join("%s %g" % item for item in sorted(lengths.items()))))
    return tune


def events(tune):
    """Every sounding note as (voice, start beat, length in beats, pitch, loudness), and the tune's length."""
    out, start = [], 0.0
    for name in tune["form"]:
        part = tune["parts"][name]
        length = max(sum(b for _, b in notes) for notes in part.values())
        for voice, notes in part.items():
            at = start
            for pitch, beats in notes:
                if pitch != "r":
                    for one in pitch.split("+"):
                        mark = one[-1] if one[-1] in "!~" else ""
                        out.append((voice, at, beats, one.rstrip("!~"), ACCENT[mark]))
                at += beats
        start += length
    return out, start


def note_chain(instrument, pitch, length, ring):
    """The sox effects of one note: `length` samples sounding and `ring` more dying away, mixed down to one
    channel; the lane's input has as many channels as the widest instrument has partials."""
    total = length + ring
    seconds = total / float(RATE)
    if instrument == "drums":
        if pitch not in DRUMS:
            raise TuneError("no drum %s" % pitch)
        natural, chain = DRUMS[pitch]
        sound = min(total, int(natural * RATE))
        values = {"{len}": "%ds" % sound, "{rate}": "%.4f" % (RATE / float(sound))}
        return [values.get(w, w) for w in chain] + ["remix", "1", "pad", "0", "%ds" % (total - sound)]
    spec = INSTRUMENTS[instrument]
    f = frequency(pitch)
    bright = math.sqrt(f / 440.0)
    waves, envelopes, weights = [], [], []
    for c, (wave, multiple, level, decay) in enumerate(spec["partials"]):
        waves += [wave, "%.3f" % (f * multiple)]
        drop = min(180.0, decay * bright * seconds)  # dB over the whole note; sox takes 200 at most
        envelopes += ["exp", "amod", "%.5f" % (1.0 / seconds), "0", "0", "0", "%.2f" % (drop / 2.0)]
        weights.append("%dv%.4f" % (c + 1, level))
    chain = ["synth", "%ds" % total] + waves + ["synth", "%ds" % total] + envelopes + ["remix", ",".join(weights)]
    if spec["lowpass"]:
        chain += ["lowpass", str(spec["lowpass"])]
    if spec["tremolo"]:
        chain += ["tremolo", str(spec["tremolo"][0]), str(spec["tremolo"][1])]
    attack = min(spec["attack"], length / float(RATE) / 2)
    return chain + ["fade", "q", "%.4f" % attack, "%ds" % total, "%ds" % ring]


def lanes_of(tune, notes, beat):
    """Shares each voice's notes out to lanes, so that a note rings on under the next: a lane takes a note once
    the one before has died away. Returns {voice: [[(start sample, length, ring, pitch, loudness)...]...]}."""
    lanes = {}
    for voice, at, beats, pitch, loud in sorted(notes, key=lambda n: (n[0], n[1])):
        instrument = tune["voices"][voice]["instrument"]
        release = 0.05 if instrument == "drums" else INSTRUMENTS[instrument]["release"]
        start = int(round(at * beat * RATE))
        length = int(round((at + beats) * beat * RATE)) - start
        ring = int(release * RATE)
        voice_lanes = lanes.setdefault(voice, [])
        for lane in voice_lanes:
            last = lane[-1]
            if last[0] + last[1] + last[2] <= start:
                lane.append((start, length, ring, pitch, loud))
                break
        else:
            voice_lanes.append([(start, length, ring, pitch, loud)])
    return lanes


def render_lane(sox, instrument, lane, out):
    width = 1 if instrument == "drums" else len(INSTRUMENTS[instrument]["partials"])
    chain, at = [], 0
    for start, length, ring, pitch, loud in lane:
        if start > at:
            chain += ["synth", "%ds" % (start - at), "sine", "0", "remix", "1", ":"]
        chain += note_chain(instrument, pitch, length, ring) + ["vol", "%.3f" % (0.25 * loud), ":"]
        at = start + length + ring
    return [sox, "-R", "-r", str(RATE), "-c", str(width), "-n", "-c", "1", "-e", "floating-point", "-b", "32",
            out] + chain[:-1]


def run_all(commands):
    """Runs the commands, PARALLEL at a time."""
    running, failed = [], 0
    for command in commands:
        if len(running) >= PARALLEL:
            failed += running.pop(0).wait() != 0
        running.append(subprocess.Popen(command))
    failed += sum(p.wait() != 0 for p in running)
    if failed:
        raise SystemExit("sox failed")


def mix_command(sox, files):
    """sox adding up the files at their own levels (one file is simply read)."""
    inputs = []
    for f in files:
        inputs += ["-v", "1", f]
    return [sox, "-R"] + (["-m"] if len(files) > 1 else []) + inputs


def stats(sox, path):
    text = subprocess.run([sox, path, "-n", "stats"], check=True, stderr=subprocess.PIPE,
                          universal_newlines=True).stderr
    figures = {}
    for line in text.splitlines():
        for key in ("Pk lev dB", "RMS lev dB"):
            if line.startswith(key):
                figures[key] = float(line[len(key):].split()[0])
    return figures["Pk lev dB"], figures["RMS lev dB"]


def main(argv):
    if len(argv) != 5:
        sys.stderr.write(__doc__)
        return 2
    sox, oggenc, path, out = argv[1:]
    tune = parse(path)
    beat = 60.0 / tune["tempo"]
    try:
        notes, beats = events(tune)
        loop = int(round(beats * beat * RATE))
        lanes = lanes_of(tune, notes, beat)
        with tempfile.TemporaryDirectory() as work:
            commands, voice_files = [], []
            for v, voice in enumerate(tune["order"]):
                spec = tune["voices"][voice]
                files = []
                for k, lane in enumerate(lanes.get(voice, [])):
                    files.append(os.path.join(work, "v%d_%d.wav" % (v, k)))
                    commands.append(render_lane(sox, spec["instrument"], lane, files[-1]))
                if files:
                    voice_files.append((spec, files))
            run_all(commands)
            # Each voice: its lanes mixed, at its level, placed by equal-power panning.
            commands, stereo = [], []
            for i, (spec, files) in enumerate(voice_files):
                angle = (spec["pan"] + 1.0) * math.pi / 4.0
                g = 10 ** (spec["gain"] / 20.0)
                stereo.append(os.path.join(work, "voice%d.wav" % i))
                commands.append(mix_command(sox, files) + ["-c", "2", "-e", "floating-point", "-b", "32", stereo[-1],
                                "remix", "1v%.4f" % (g * math.cos(angle)), "1v%.4f" % (g * math.sin(angle))])
            run_all(commands)
            # The mix in its room, rung out; then what sounds past the loop's end is laid over its start.
            full = os.path.join(work, "full.wav")
            subprocess.run(mix_command(sox, stereo) + ["-e", "floating-point", "-b", "32", full, "pad", "0", "%ds" % int(ROOM_SECONDS * RATE),
                            "gain", "-6"] + ROOM, check=True)
            head, tail, wrapped = (os.path.join(work, n) for n in ("head.wav", "tail.wav", "wrapped.wav"))
            subprocess.run([sox, full, head, "trim", "0", "%ds" % loop], check=True)
            subprocess.run([sox, full, tail, "trim", "%ds" % loop], check=True)
            subprocess.run([sox, "-m", "-v", "1", head, "-v", "1", tail, "-e", "floating-point", "-b", "32",
                            wrapped], check=True)
            peak, rms = stats(sox, wrapped)
            gain = min(MUSIC_RMS - rms, PEAK_CEILING - peak)
            final = os.path.join(work, "final.wav")
            subprocess.run([sox, "-R", wrapped, "-b", "16", "-e", "signed-integer", final, "gain", "%.2f" % gain],
                           check=True)
            os.makedirs(os.path.dirname(os.path.abspath(out)), exist_ok=True)
            tmp = out + ".tmp"
            subprocess.run([oggenc, "-Q", "-q", "4", "-s", SERIAL, "-o", tmp, final], check=True)
            os.replace(tmp, out)
    except TuneError as error:
        raise SystemExit("%s: %s" % (path, error))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
