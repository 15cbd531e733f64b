#!/usr/bin/env python3
"""Writes the mouse's four factory shooting patterns, DefaultData/ShootData_0..3.Shoot.

Each pattern is thirty bullets; a bullet is a left click followed by the cursor movement that
compensates one shot's recoil, then the wait until the next shot:

    down/up of the left button, a horizontal move (x), a vertical move (y) carrying the
    bullet's delay, then two zero moves that end the movement.

The recoil is modelled, not measured: each gun climbs steeply for its first shots and then
settles (y), while the muzzle drifts to one side and later swings back (x), in a fixed
sawtooth so that the files are the same on every run. The four guns differ in fire rate and
in how hard they climb:

    0  rifle           600 rounds/min, steady climb, drifts right then left
    1  submachine gun  900 rounds/min, light climb, small jitter
    2  machine gun     750 rounds/min, heavy climb that settles late
    3  marksman rifle  300 rounds/min, a strong kick per shot, no drift

Run it from the repository root after changing the model and commit its output:
    python3 scripts/make-shoot-data.py
"""

import json
import math
import os

BULLETS = 30
# (name, ms between shots, first-shot climb, settled climb, climb decay, drift amplitude,
#  shot where the drift turns back)
GUNS = [
    ("rifle", 100, 9, 3, 0.18, 3, 12),
    ("submachine gun", 67, 5, 2, 0.25, 1, 6),
    ("machine gun", 80, 7, 4, 0.08, 2, 18),
    ("marksman rifle", 200, 14, 12, 0.5, 0, 0),
]
# Time the click and the horizontal move take before the bullet's own delay.
CLICK_DELAY = 10
MOVE_DELAY = 5


def horizontal(bullet, amplitude, turn):
    """Drift of one shot in pixels: positive to the right."""
    if amplitude == 0:
        return 0
    if turn and bullet >= turn:
        return -amplitude if bullet % 3 else 0
    # A small sawtooth so that consecutive shots do not move alike.
    return amplitude if bullet % 2 else max(0, amplitude - 1)


def vertical(bullet, first, settled, decay):
    """Pull-down of one shot in pixels (the recoil climbs, so the cursor moves down)."""
    return round(settled + (first - settled) * math.exp(-decay * bullet))


def bullet_events(x, y, delay):
    # Horizontal "down" moves left and "up" right; vertical "down" moves up and "up" down.
    hdir = "down" if x < 0 else "up"
    vdir = "down" if y < 0 else "up"
    return [
        {"Action": "down", "Button": 1, "Delay": CLICK_DELAY, "Type": 1},
        {"Action": "up", "Button": 1, "Delay": 0, "Type": 1},
        {"Action": hdir, "Button": abs(x), "Delay": MOVE_DELAY, "Type": 4},
        {"Action": vdir, "Button": abs(y), "Delay": delay, "Type": 5},
        {"Action": hdir, "Button": 0, "Delay": 0, "Type": 4},
        {"Action": vdir, "Button": 0, "Delay": 0, "Type": 5},
    ]


def pattern(name, interval, first, settled, decay, amplitude, turn):
    delay = max(0, interval - CLICK_DELAY - MOVE_DELAY)
    events = []
    for b in range(BULLETS):
        events += bullet_events(horizontal(b, amplitude, turn),
                                vertical(b, first, settled, decay), delay)
    return {"Name": name, "Events": events}


def main():
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "DefaultData")
    for gun, model in enumerate(GUNS):
        document = pattern(*model)
        assert len(document["Events"]) == 6 * BULLETS
        path = os.path.join(root, "ShootData_%d.Shoot" % gun)
        with open(path + ".tmp", "w", encoding="utf-8") as out:
            json.dump(document, out, indent=3)
            out.write("\n")
        os.replace(path + ".tmp", path)


if __name__ == "__main__":
    main()
