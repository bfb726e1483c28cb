"""Shared by the sound tools: reading and writing 16-bit WAV files, and the measures the house levels are stated
in (standard library only).

Levels are in dB relative to full scale (dBFS):
  peak      the largest sample magnitude;
  loudness  the RMS of the loudest 50 ms window (windows every 10 ms) after the broadcast loudness weighting (a
            high-pass below 38 Hz and a 4 dB shelf above 1.7 kHz, as the ear hears), which tells short sounds
            apart better than the RMS of the whole file, where a long silent tail would count;
  rms       the RMS of the whole file.
A loop's seam is judged as a click would be heard: the jump from the last frame back to the first is compared with
the jumps next to it, after the slope is taken out (a smooth wave continues its slope; a click does not).
"""

import array
import math
import sys
import wave

WINDOW_SECONDS = 0.05
HOP_SECONDS = 0.01
SILENT_DB = -120.0


def db(value):
    return 20.0 * math.log10(value) if value > 1e-6 else SILENT_DB


def read_wav(path):
    """Returns (rate, channels): one list of floats in -1..1 per channel. Only 16-bit PCM is read."""
    with wave.open(path, "rb") as f:
        if f.getsampwidth() != 2:
            raise ValueError("%s: %d-bit samples, 16 expected" % (path, 8 * f.getsampwidth()))
        rate, count, frames = f.getframerate(), f.getnchannels(), f.readframes(f.getnframes())
    samples = array.array("h")
    samples.frombytes(frames)
    if sys.byteorder == "big":
        samples.byteswap()
    return rate, [[v / 32768.0 for v in samples[c::count]] for c in range(count)]


def write_wav(path, rate, channels):
    """Writes 16-bit PCM; samples are rounded and held within full scale."""
    count, frames = len(channels), len(channels[0])
    samples = array.array("h", bytes(2 * count * frames))
    for c, channel in enumerate(channels):
        for i, v in enumerate(channel):
            samples[i * count + c] = max(-32768, min(32767, int(round(v * 32768.0))))
    if sys.byteorder == "big":
        samples.byteswap()
    with wave.open(path, "wb") as f:
        f.setnchannels(count)
        f.setsampwidth(2)
        f.setframerate(rate)
        f.writeframes(samples.tobytes())


def read_f32(path):
    """Raw little-endian 32-bit float samples, one channel."""
    samples = array.array("f")
    with open(path, "rb") as f:
        data = f.read()
    samples.frombytes(data[: len(data) // 4 * 4])
    if sys.byteorder == "big":
        samples.byteswap()
    return samples.tolist()


def peak_db(channels):
    return db(max((abs(v) for channel in channels for v in channel), default=0.0))


def rms_db(channels):
    total = sum(v * v for channel in channels for v in channel)
    count = sum(len(channel) for channel in channels)
    return db(math.sqrt(total / count)) if count else SILENT_DB


def _biquad(samples, b, a):
    b0, b1, b2 = (x / a[0] for x in b)
    a1, a2 = a[1] / a[0], a[2] / a[0]
    out, x1, x2, y1, y2 = [], 0.0, 0.0, 0.0, 0.0
    for x in samples:
        y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2
        out.append(y)
        x1, x2, y1, y2 = x, x1, y, y1
    return out


def weighted(rate, samples):
    """The loudness weighting: a 4 dB high shelf from about 1.7 kHz and a high-pass at 38 Hz."""
    gain, fc, q = 3.999843853973347, 1681.974450955533, 0.7071752369554196
    big_a = 10 ** (gain / 40.0)
    w0 = 2.0 * math.pi * fc / rate
    alpha, cosw = math.sin(w0) / (2.0 * q), math.cos(w0)
    root = 2.0 * math.sqrt(big_a) * alpha
    shelf_b = (big_a * ((big_a + 1) + (big_a - 1) * cosw + root), -2 * big_a * ((big_a - 1) + (big_a + 1) * cosw),
               big_a * ((big_a + 1) + (big_a - 1) * cosw - root))
    shelf_a = ((big_a + 1) - (big_a - 1) * cosw + root, 2 * ((big_a - 1) - (big_a + 1) * cosw),
               (big_a + 1) - (big_a - 1) * cosw - root)
    fc, q = 38.13547087602444, 0.5003270373238773
    w0 = 2.0 * math.pi * fc / rate
    alpha, cosw = math.sin(w0) / (2.0 * q), math.cos(w0)
    pass_b = ((1 + cosw) / 2, -(1 + cosw), (1 + cosw) / 2)
    pass_a = (1 + alpha, -2 * cosw, 1 - alpha)
    return _biquad(_biquad(samples, shelf_b, shelf_a), pass_b, pass_a)


def loudness_db(rate, channels):
    """The weighted RMS of the loudest 50 ms window (over all channels); the whole file when shorter."""
    frames = len(channels[0]) if channels else 0
    if frames == 0:
        return SILENT_DB
    channels = [weighted(rate, channel) for channel in channels]
    window = min(frames, max(1, int(rate * WINDOW_SECONDS)))
    hop = max(1, int(rate * HOP_SECONDS))
    sums = [0.0] * (frames + 1)
    for i in range(frames):
        sums[i + 1] = sums[i] + sum(channel[i] * channel[i] for channel in channels)
    best = 0.0
    for start in range(0, frames - window + 1, hop):
        best = max(best, sums[start + window] - sums[start])
    best = max(best, sums[frames] - sums[frames - window])
    return db(math.sqrt(best / (window * len(channels))))


def seam(rate, channel, span_seconds=0.01):
    """How a loop's seam compares with its neighbourhood: (jump, neighbours), the largest second difference
    across the seam and the largest one within span_seconds on either side of it, in full-scale units. A seam
    that clicks has a jump well above its neighbours."""
    n = len(channel)
    span = max(4, min(n // 4, int(rate * span_seconds)))

    def second(i):
        return abs(channel[(i + 1) % n] - 2.0 * channel[i % n] + channel[(i - 1) % n])

    jump = max(second(n - 1), second(n))
    neighbours = max(max(second(n - 1 - k), second(n + k)) for k in range(1, span))
    return jump, neighbours


def edge_db(channel):
    """The level of the first and the last sample: a one-shot sound that starts or stops away from silence jumps
    there, and clicks."""
    if not channel:
        return SILENT_DB, SILENT_DB
    return db(abs(channel[0])), db(abs(channel[-1]))
