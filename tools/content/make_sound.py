#!/usr/bin/env python3
"""Renders a sound effect from its recipe with sox: 16-bit mono WAV at 22050 Hz.

A recipe (content/sound/NAME.sox) holds one layer per line: the sox effects that make it from silence, starting
with synth (for example "synth 0.08 sine 1200 fade 0 0.08 0.05"). Lines starting with '#' are comments.
Several layers are mixed. The random numbers of noise are sox's fixed ones (-R), so a recipe always gives the
same bytes; the result is normalised to -3 dB unless a line "keep-level" says otherwise.

usage: make_sound.py SOX RECIPE OUT.wav
"""

import os
import shlex
import subprocess
import sys
import tempfile

FORMAT = ["-r", "22050", "-c", "1", "-b", "16"]


def main(argv):
    if len(argv) != 4:
        sys.stderr.write(__doc__)
        return 2
    sox, recipe, out = argv[1:]
    layers = []
    normalise = True
    with open(recipe, encoding="utf-8") as f:
        for line in f:
            line = line.strip()
            if not line or line.startswith("#"):
                continue
            if line == "keep-level":
                normalise = False
                continue
            layers.append(shlex.split(line))
    if not layers:
        sys.stderr.write("%s: no layer\n" % recipe)
        return 1
    os.makedirs(os.path.dirname(os.path.abspath(out)), exist_ok=True)
    with tempfile.TemporaryDirectory() as work:
        parts = []
        for i, effects in enumerate(layers):
            part = os.path.join(work, "layer%d.wav" % i)
            subprocess.run([sox, "-R", "-n"] + FORMAT + [part] + effects, check=True)
            parts.append(part)
        mixed = os.path.join(work, "mixed.wav")
        if len(parts) == 1:
            os.replace(parts[0], mixed)
        else:
            subprocess.run([sox, "-R", "-m"] + parts + FORMAT + [mixed], check=True)
        tail = ["gain", "-n", "-3"] if normalise else []
        tmp = out + ".tmp.wav"
        subprocess.run([sox, "-R", mixed] + FORMAT + [tmp] + tail, check=True)
        os.replace(tmp, out)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
