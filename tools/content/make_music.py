#!/usr/bin/env python3
"""Renders a tune written as notes into Ogg Vorbis: every voice is played note by note by sox's synthesiser,
the voices are mixed, given a little room and normalised, and oggenc encodes the result with a fixed stream
serial number, so the same notes give the same bytes.

A note table (content/music/NAME.notes), one setting or note per line; a word starting with '#' starts a
comment:
  tempo 96                  beats per minute (default 100)
  repeat 2                  how many times the whole tune is played (default 1)
  voice lead pluck -8       a new voice: its name, sox synth wave (sine, square, triangle, sawtooth, pluck) and
                            its level in dB
  C4 1  E4 0.5  r 0.5       notes of the current voice: pitch (C4, F#3, Bb5) or r for a rest, and the length
                            in beats; several on a line
All voices should last equally long; a shorter one is padded with silence.

usage: make_music.py SOX OGGENC NOTES OUT.ogg
"""

import os
import subprocess
import sys
import tempfile

RATE = "44100"
SERIAL = "20240101"


def parse(path):
    tempo, repeat, voices = 100.0, 1, []
    with open(path, encoding="utf-8") as f:
        for number, raw in enumerate(f, 1):
            # A comment is a word starting with '#' and what follows (a sharp stands inside a pitch: F#4).
            words = raw.split()
            line = []
            for word in words:
                if word.startswith("#"):
                    break
                line.append(word)
            if not line:
                continue
            if line[0] == "tempo":
                tempo = float(line[1])
            elif line[0] == "repeat":
                repeat = int(line[1])
            elif line[0] == "voice":
                voices.append({"name": line[1], "wave": line[2], "gain": float(line[3]), "notes": []})
            else:
                if not voices or len(line) % 2:
                    raise SystemExit("%s:%d: notes come in pairs after a voice line" % (path, number))
                for pitch, beats in zip(line[0::2], line[1::2]):
                    voices[-1]["notes"].append((pitch, float(beats)))
    return tempo, repeat, voices


def render_voice(sox, voice, beat, repeat, out):
    chain = []
    for pitch, beats in voice["notes"] * repeat:
        seconds = "%.4f" % (beats * beat)
        if pitch == "r":
            chain += ["synth", seconds, "sine", "0", "gain", "-200", ":"]
        else:
            fade = "%.4f" % min(0.02, beats * beat / 4)
            chain += ["synth", seconds, voice["wave"], "%" + str(semitones(pitch)), "fade", "0", seconds, fade, ":"]
    chain = chain[:-1]
    subprocess.run([sox, "-R", "-n", "-r", RATE, "-c", "1", "-b", "16", out] + chain +
                   ["gain", "%.1f" % voice["gain"]], check=True)


NAMES = {"C": -9, "D": -7, "E": -5, "F": -4, "G": -2, "A": 0, "B": 2}


def semitones(pitch):
    """Semitones from A4 (sox's %N notation)."""
    step = NAMES[pitch[0]]
    rest = pitch[1:]
    while rest and rest[0] in "#b":
        step += 1 if rest[0] == "#" else -1
        rest = rest[1:]
    return step + (int(rest) - 4) * 12


def main(argv):
    if len(argv) != 5:
        sys.stderr.write(__doc__)
        return 2
    sox, oggenc, notes, out = argv[1:]
    tempo, repeat, voices = parse(notes)
    if not voices:
        sys.stderr.write("%s: no voice\n" % notes)
        return 1
    beat = 60.0 / tempo
    os.makedirs(os.path.dirname(os.path.abspath(out)), exist_ok=True)
    with tempfile.TemporaryDirectory() as work:
        parts = []
        for i, voice in enumerate(voices):
            part = os.path.join(work, "voice%d.wav" % i)
            render_voice(sox, voice, beat, repeat, part)
            parts.append(part)
        mixed = os.path.join(work, "mixed.wav")
        mix = [sox, "-R"] + (["-m"] + parts if len(parts) > 1 else parts)
        subprocess.run(mix + ["-r", RATE, "-c", "2", "-b", "16", mixed, "reverb", "30", "50", "60", "gain", "-n",
                              "-4"], check=True)
        tmp = out + ".tmp"
        subprocess.run([oggenc, "-Q", "-q", "3", "-s", SERIAL, "-o", tmp, mixed], check=True)
        os.replace(tmp, out)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
