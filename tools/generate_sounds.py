#!/usr/bin/python3
"""Generates the trainer's two sound effects into resources/sounds/ with the standard library only:
"start.wav", a bright rising two-note chime when an exercise begins, and "Ding.wav", a bell stroke
when it ends. Both are 44.1 kHz, 16-bit mono and shorter than 1.5 s."""

import math
import os
import struct
import sys
import wave

RATE = 44100
ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
SOUNDS = os.path.join(ROOT, "resources", "sounds")


def envelope(t, attack, decay):
    """A fast linear attack followed by an exponential decay."""
    if t < attack:
        return t / attack
    return math.exp(-(t - attack) / decay)


def tone(t, freq, partials):
    return sum(level * math.sin(2 * math.pi * freq * ratio * t) for ratio, level in partials)


def start_cue():
    """Two quick notes a fifth apart (E6, B6) with a little shimmer: clear over music."""
    length = 0.55
    partials = ((1.0, 1.0), (2.0, 0.35), (3.0, 0.12))
    notes = ((0.0, 1318.5), (0.12, 1975.5))
    out = []
    for i in range(int(length * RATE)):
        t = i / RATE
        v = 0.0
        for begin, freq in notes:
            if t >= begin:
                dt = t - begin
                v += envelope(dt, 0.004, 0.11 if begin == 0.0 else 0.16) * tone(dt, freq, partials)
        out.append(v)
    return out


def bell():
    """A struck bell: inharmonic partials that die away at different rates."""
    length = 1.35
    base = 880.0
    # (frequency ratio, level, decay in seconds) of a small bell's main partials.
    partials = ((0.5, 0.25, 0.9), (1.0, 1.0, 0.7), (1.19, 0.35, 0.45), (1.56, 0.3, 0.35),
                (2.0, 0.28, 0.3), (2.76, 0.2, 0.2), (5.4, 0.1, 0.08))
    out = []
    for i in range(int(length * RATE)):
        t = i / RATE
        strike = min(1.0, t / 0.002)
        v = sum(level * math.exp(-t / decay) * math.sin(2 * math.pi * base * ratio * t)
                for ratio, level, decay in partials)
        out.append(strike * v)
    return out


def write(path, samples, peak=0.8):
    # Fade the last 50 ms to silence so the file ends without a click.
    fade = int(0.05 * RATE)
    for i in range(fade):
        samples[-fade + i] *= 1.0 - i / fade
    top = max(abs(s) for s in samples) or 1.0
    frames = b"".join(struct.pack("<h", int(round(s / top * peak * 32767))) for s in samples)
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(frames)


def main():
    os.makedirs(SOUNDS, exist_ok=True)
    write(os.path.join(SOUNDS, "start.wav"), start_cue())
    write(os.path.join(SOUNDS, "Ding.wav"), bell())
    return 0


if __name__ == "__main__":
    sys.exit(main())
