#!/usr/bin/env python3
"""Writes the game's placeholder sounds: short tones, sweeps and noise bursts as 16-bit mono
WAV files under assets/Audio/Clips, and the audio settings that list them.

The output depends on nothing but this file (no random module: noise comes from a fixed LCG), so
running it again gives the same bytes.

    python3 tools/generate_sounds.py [--out assets/Audio]
"""

import argparse
import json
import math
import os
import struct
import wave

RATE = 22050


class Noise:
    """A small linear congruential generator: the same noise on every run."""

    def __init__(self, seed):
        self.state = seed & 0xFFFFFFFF

    def next(self):
        self.state = (1664525 * self.state + 1013904223) & 0xFFFFFFFF
        return (self.state / 0xFFFFFFFF) * 2.0 - 1.0


def envelope(i, n, attack=0.01, release=0.08):
    t = i / RATE
    length = n / RATE
    a = min(1.0, t / attack) if attack > 0 else 1.0
    r = min(1.0, (length - t) / release) if release > 0 else 1.0
    return max(0.0, min(a, r))


def tone(freq, seconds, volume=0.5, attack=0.005, release=0.05, freq_end=None, harmonics=(1.0,)):
    n = int(seconds * RATE)
    out = []
    phase = 0.0
    for i in range(n):
        f = freq if freq_end is None else freq + (freq_end - freq) * i / max(1, n - 1)
        phase += 2.0 * math.pi * f / RATE
        s = sum(h * math.sin(phase * (k + 1)) for k, h in enumerate(harmonics)) / sum(harmonics)
        out.append(s * volume * envelope(i, n, attack, release))
    return out


def noise(seconds, volume=0.4, seed=1, release=0.05, smooth=0.0):
    n = int(seconds * RATE)
    gen = Noise(seed)
    out = []
    last = 0.0
    for i in range(n):
        last = last * smooth + gen.next() * (1.0 - smooth)
        out.append(last * volume * envelope(i, n, 0.002, release))
    return out


def silence(seconds):
    return [0.0] * int(seconds * RATE)


def join(*parts):
    out = []
    for part in parts:
        out.extend(part)
    return out


def mix(*parts):
    n = max(len(p) for p in parts)
    return [sum(p[i] for p in parts if i < len(p)) for i in range(n)]


def notes(sequence, step, volume=0.35, harmonics=(1.0, 0.3)):
    return join(*[tone(f, step, volume, 0.005, step * 0.4, harmonics=harmonics) if f else silence(step)
                  for f in sequence])


def main_theme():
    # A calm four-bar loop: melody over a soft bass, 4 s, starting and ending at rest.
    c, d, e, g, a = 523.25, 587.33, 659.25, 783.99, 880.0
    melody = notes([e, g, a, g, e, d, c, d, e, g, e, d, c, 0, c, 0], 0.25, 0.25)
    bass = notes([130.81, 130.81, 174.61, 196.0], 1.0, 0.18, harmonics=(1.0, 0.5, 0.25))
    return mix(melody, bass)


SOUNDS = {
    # id: (samples, parallel copies beyond the first)
    "main_theme": (main_theme, 0),
    "button_click": (lambda: mix(tone(1800, 0.03, 0.4, 0.001, 0.02), noise(0.02, 0.15, 3, 0.015)), 2),
    "popup_open": (lambda: tone(440, 0.15, 0.4, 0.005, 0.06, freq_end=880), 0),
    "popup_close": (lambda: tone(880, 0.13, 0.4, 0.005, 0.06, freq_end=440), 0),
    "reward_popup_open": (lambda: join(tone(660, 0.08, 0.4), tone(990, 0.12, 0.4)), 0),
    "items_merge": (lambda: join(tone(520, 0.06, 0.45), tone(780, 0.06, 0.45), tone(1040, 0.12, 0.45)), 1),
    "chest_open": (lambda: join(noise(0.08, 0.35, 7, 0.05, 0.6), tone(700, 0.2, 0.4, freq_end=1200)), 0),
    "dialogue_popup_typing": (lambda: join(*[join(tone(1200 + 90 * k, 0.025, 0.3, 0.001, 0.015), silence(0.035))
                                            for k in range(5)]), 0),
    "energy_currency_collect": (lambda: tone(900, 0.18, 0.4, freq_end=1500, harmonics=(1.0, 0.4)), 2),
    "soft_currency_collect": (lambda: join(tone(1318, 0.06, 0.4), tone(1760, 0.14, 0.4)), 2),
    "hard_currency_collect_1": (lambda: join(tone(1568, 0.07, 0.4), tone(2093, 0.15, 0.35)), 1),
    "hard_currency_collect_2": (lambda: join(tone(1397, 0.07, 0.4), tone(1865, 0.15, 0.35)), 1),
    "hard_currency_collect_3": (lambda: join(tone(1760, 0.07, 0.4), tone(2349, 0.15, 0.35)), 1),
    "congratulation": (lambda: notes([523.25, 659.25, 783.99, 1046.5, 0, 1046.5], 0.12, 0.35), 0),
    "energy_action": (lambda: tone(300, 0.12, 0.4, freq_end=180, harmonics=(1.0, 0.5)), 1),
    "success": (lambda: join(tone(784, 0.1, 0.4), tone(1175, 0.22, 0.4)), 0),
    "item_generation": (lambda: mix(tone(600, 0.12, 0.35, freq_end=1000), noise(0.06, 0.1, 11, 0.04, 0.3)), 2),
    "energy_wheel_spinning": (lambda: join(*[join(noise(0.015, 0.35, 20 + k, 0.01, 0.2), silence(0.06))
                                            for k in range(24)]), 0),
}


def write_wav(path, samples):
    frames = b"".join(struct.pack("<h", int(max(-1.0, min(1.0, s)) * 32767)) for s in samples)
    with wave.open(path, "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(frames)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    here = os.path.dirname(os.path.abspath(__file__))
    parser.add_argument("--out", default=os.path.join(here, "..", "assets", "Audio"))
    args = parser.parse_args()

    clips = os.path.join(args.out, "Clips")
    os.makedirs(clips, exist_ok=True)
    rows = []
    for sound_id, (make, parallel) in SOUNDS.items():
        write_wav(os.path.join(clips, sound_id + ".wav"), make())
        rows.append({"SoundId": sound_id, "ParallelSoundsCount": parallel,
                     "AudioClip": "Audio/Clips/" + sound_id + ".wav"})
    settings = {
        "MaxSoundsCount": 5,
        "Sounds": rows,
        "MusicAudioMixer": {"Name": "Music", "Groups": [{"Name": "Master", "Volume": 0.6}]},
        "SoundAudioMixer": {"Name": "Sound", "Groups": [{"Name": "Master", "Volume": 1.0}]},
    }
    with open(os.path.join(args.out, "AudioSettings.json"), "w", encoding="utf-8") as out:
        json.dump(settings, out, indent=2)
        out.write("\n")
    print("wrote {} clips and AudioSettings.json to {}".format(len(rows), os.path.normpath(args.out)))


if __name__ == "__main__":
    main()
