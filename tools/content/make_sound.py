#!/usr/bin/env python3
"""Renders a sound effect from its recipe with sox: 16-bit mono WAV at 44100 Hz, the mixer's own rate.

A recipe (content/sound/NAME.sox) holds one layer per line: the sox effects that make it from silence, starting
with synth (for example "synth 0.08 sine 1200 fade h 0.004 0.08 0.05"; ':' plays chains one after another).
The layers are mixed. Lines starting with '#' are comments. Settings, each on a line of its own:
  level DB         the sound's loudness against the house level (default 0; see HOUSE_LOUDNESS)
  loop SECONDS     a seamless loop of that length: what the layers play past its end is laid over its start, as
                   the next pass would hear it (a ringing note carries on into the start)
  crossfade SEC    with loop: the SEC seconds past the end fade into the start instead (for steady noise, whose
                   end and start have nothing in common)
A sound that does not loop gets 3 ms fades at both ends and loses its silent tail, so it never starts or stops
with a click. The result is brought to its loudness (the loudest 50 ms) with its peak held at -1 dBFS at most.
The random numbers of noise are sox's fixed ones (-R), so a recipe always gives the same bytes.

usage: make_sound.py SOX RECIPE OUT.wav
"""

import math
import os
import shlex
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import soundkit  # noqa: E402

RATE = 44100
HOUSE_LOUDNESS = -16.0  # dBFS, the loudest 50 ms of a sound at level 0
PEAK_CEILING = -1.0  # dBFS
EDGE_FADE = 0.003
SILENCE = 10 ** (-80 / 20.0)


def parse(path):
    layers, settings = [], {"level": 0.0, "loop": None, "crossfade": None}
    with open(path, encoding="utf-8") as f:
        for number, raw in enumerate(f, 1):
            line = raw.strip()
            if not line or line.startswith("#"):
                continue
            words = shlex.split(line)
            if words[0] in settings:
                if len(words) != 2:
                    raise SystemExit("%s:%d: %s takes one number" % (path, number, words[0]))
                try:
                    settings[words[0]] = float(words[1])
                except ValueError:
                    raise SystemExit("%s:%d: %s takes one number" % (path, number, words[0]))
            elif words[0] == "synth":
                layers.append(words)
            else:
                raise SystemExit("%s:%d: a layer starts with synth" % (path, number))
    if not layers:
        raise SystemExit("%s: no layer" % path)
    if settings["crossfade"] is not None and settings["loop"] is None:
        raise SystemExit("%s: crossfade without loop" % path)
    return layers, settings


def render(sox, layers, work):
    """Renders every layer at once (one sox each) and mixes them."""
    parts, running = [], []
    for i, effects in enumerate(layers):
        part = os.path.join(work, "layer%d.f32" % i)
        parts.append(part)
        running.append(subprocess.Popen([sox, "-R", "-r", str(RATE), "-c", "1", "-n", "-t", "raw", "-e",
                                         "floating-point", "-b", "32", "-L", part] + effects))
    if [process.wait() for process in running].count(0) != len(running):
        raise SystemExit("sox failed on a layer")
    mixed = []
    for part in parts:
        samples = soundkit.read_f32(part)
        if len(samples) > len(mixed):
            mixed += [0.0] * (len(samples) - len(mixed))
        for k, v in enumerate(samples):
            mixed[k] += v
    return mixed


def make_loop(samples, seconds, crossfade):
    length = int(round(seconds * RATE))
    if crossfade is None:
        # Wrap: every pass past the end sounds over the start of the next.
        out = samples[:length] + [0.0] * max(0, length - len(samples))
        for k in range(length, len(samples)):
            out[k % length] += samples[k]
        return out
    fade = int(round(crossfade * RATE))
    if fade > length or len(samples) < length + fade:
        raise SystemExit("the layers must play the loop and its crossfade (%.3f s)" % (seconds + crossfade))
    out = samples[:length]
    for k in range(fade):
        t = (k + 0.5) / fade
        out[k] = samples[k] * math.sin(t * math.pi / 2) + samples[length + k] * math.cos(t * math.pi / 2)
    return out


def finish_one_shot(samples):
    end = len(samples)
    while end > 0 and abs(samples[end - 1]) < SILENCE:
        end -= 1
    samples = samples[:end]
    fade = min(len(samples) // 2, int(EDGE_FADE * RATE))
    for k in range(fade):
        samples[k] *= k / fade
        samples[-1 - k] *= k / fade
    return samples


def level_gain(samples, level):
    """The gain in dB that brings the sound to the house loudness plus level, without its peak passing the
    ceiling."""
    loud = soundkit.loudness_db(RATE, [samples])
    peak = soundkit.peak_db([samples])
    if peak <= soundkit.SILENT_DB:
        raise SystemExit("the layers make silence")
    return min(HOUSE_LOUDNESS + level - loud, PEAK_CEILING - peak)


def main(argv):
    if len(argv) != 4:
        sys.stderr.write(__doc__)
        return 2
    sox, recipe, out = argv[1:]
    layers, settings = parse(recipe)
    with tempfile.TemporaryDirectory() as work:
        samples = render(sox, layers, work)
    if settings["loop"] is not None:
        samples = make_loop(samples, settings["loop"], settings["crossfade"])
    else:
        samples = finish_one_shot(samples)
    if not samples:
        sys.stderr.write("%s: the layers make silence\n" % recipe)
        return 1
    scale = 10 ** (level_gain(samples, settings["level"]) / 20.0)
    os.makedirs(os.path.dirname(os.path.abspath(out)), exist_ok=True)
    tmp = out + ".tmp"
    soundkit.write_wav(tmp, RATE, [[v * scale for v in samples]])
    os.replace(tmp, out)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
