#!/usr/bin/env python3
"""The sound checker against a small pack: sounds and tracks made to the house levels pass, and each fault (a
clipped or a too quiet sound, a DC offset, a one-shot that starts abruptly, a loop or a track that clicks where it
starts again, a menu track too short) is reported against its file. usage: check_sound_test.py [SOX]"""

import math
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
TOOLS = os.path.join(HERE, "..", "..", "..", "tools", "content")
CHECKER = os.path.join(TOOLS, "check_sound.py")
sys.path.insert(0, TOOLS)
import soundkit  # noqa: E402

SOX = "sox"
RATE = 44100


def tone(freq, seconds, amp, attack=0.005, release=0.05, offset=0.0):
    n = int(seconds * RATE)
    a, r = int(attack * RATE), int(release * RATE)
    out = []
    for i in range(n):
        env = min(1.0, i / a if a else 1.0, (n - 1 - i) / r if r else 1.0)
        out.append(offset + amp * env * math.sin(2 * math.pi * freq * i / RATE))
    return out


def loop_tone(freq, seconds, amp):
    """A steady tone; a whole number of cycles makes a clean loop, any other number a click at the seam."""
    n = int(seconds * RATE)
    return [amp * math.sin(2 * math.pi * freq * i / RATE) for i in range(n)]


# name: (samples, loop, problems expected in the checker's lines about it)
SOUNDS = {
    "good": (tone(880, 0.3, 0.25), False, []),
    "good_loop": (loop_tone(440, 0.5, 0.2), True, []),
    "clipped": ([max(-1.0, min(1.0, 3 * v)) for v in tone(440, 0.3, 0.9)], False, ["peak", "loudness"]),
    "faint": (tone(880, 0.3, 0.01), False, ["peak", "loudness"]),
    "offset": (tone(880, 0.3, 0.2, offset=0.05), False, ["DC offset", "away from silence"]),
    "abrupt": (tone(880, 0.3, 0.2, attack=0, release=0), False, ["away from silence"]),
    "clicking_loop": (loop_tone(450.5, 0.5, 0.2), True, ["clicks at its seam"]),
}
# stream: (file, samples per channel, problems expected)
TRACKS = {
    "level2": ("music/smooth.wav", loop_tone(110, 2.0, 0.14), []),
    "main_menu": ("music/short.wav", loop_tone(110, 2.0, 0.14), ["at least"]),
    "level3": ("music/clicking.wav", loop_tone(113.3, 2.0, 0.14), ["clicks at its seam"]),
}


class CheckSoundTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.mkdtemp(prefix="check_sound_")
        for sub in ("cfg", "snd", "music"):
            os.makedirs(os.path.join(cls.folder, sub))
        sounds, streams = [], []
        for name, (samples, loop, _) in SOUNDS.items():
            soundkit.write_wav(os.path.join(cls.folder, "snd", name + ".wav"), RATE, [samples])
            sounds.append('<sound name="%s" group="game" path="snd/%s.wav" loop="%s"/>' %
                          (name, name, "true" if loop else "false"))
        for stream, (path, samples, _) in TRACKS.items():
            soundkit.write_wav(os.path.join(cls.folder, path), RATE, [samples, samples])
            streams.append('<stream name="%s" type="stepbystep"><track path="%s"/></stream>' % (stream, path))
        with open(os.path.join(cls.folder, "cfg", "cfg.xml"), "w", encoding="utf-8") as f:
            f.write("<root><music>%s</music><sounds>%s</sounds></root>" % ("".join(streams), "".join(sounds)))
        result = subprocess.run([sys.executable, CHECKER, "--sox", SOX, cls.folder], stdout=subprocess.PIPE,
                                universal_newlines=True)
        cls.code, cls.lines = result.returncode, result.stdout.splitlines()

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.folder)

    def about(self, path):
        return [line for line in self.lines if "(%s)" % path in line]

    def test_fails_on_faults(self):
        self.assertEqual(self.code, 1, self.lines)

    def test_each_sound_gets_exactly_its_faults(self):
        for name, (_, _, expected) in SOUNDS.items():
            with self.subTest(sound=name):
                lines = self.about("snd/%s.wav" % name)
                for text in expected:
                    self.assertTrue(any(text in line for line in lines), (text, lines))
                self.assertEqual(len(lines), len(expected), lines)

    def test_each_track_gets_exactly_its_faults(self):
        for stream, (path, _, expected) in TRACKS.items():
            with self.subTest(stream=stream):
                lines = self.about(path)
                for text in expected:
                    self.assertTrue(any(text in line for line in lines), (text, lines))
                # Both channels click alike.
                self.assertEqual(len(lines), 2 * len(expected) if "clicks at its seam" in expected else
                                 len(expected), lines)


if __name__ == "__main__":
    if len(sys.argv) > 1 and not sys.argv[1].startswith("-"):
        SOX = sys.argv.pop(1)
    if not shutil.which(SOX):
        print("sox is not installed: the sound checker's test is skipped")
        sys.exit(0)
    unittest.main()
