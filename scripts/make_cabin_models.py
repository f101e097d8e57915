#!/usr/bin/env python3
"""Writes the cabin's low-poly models that are easier to lay out by numbers than by hand, in
content/models: the side walls (CabinWallLeft, CabinWallRight) with their window panes
(WindowPanesLeft, WindowPanesRight), and the outside seen through the windows (Clouds, Wings).

A wall model lies in the unit box of its scene object, which is scaled to the wall's size, so
every measure below (metres, from the wall's centre) is divided by that size. The wall is built
of panels around real window openings, so the sky, the clouds and the sea beyond it are seen
through them; the panes are a separate, see-through object. Run it again after moving a window,
a door or a row:  python3 scripts/make_cabin_models.py
"""
import json
import math
import os
import random

# The wall objects in content/scenes/Gameplay.json: centre and size in metres.
CENTRE = (1.1, 1.9)            # y, z of the wall's centre (x is its own)
SIZE = (0.2, 2.2, 10.2)        # thickness, height, length
Z0, Z1 = CENTRE[1] - SIZE[2] / 2, CENTRE[1] + SIZE[2] / 2

# Window openings: centre height, width along the cabin, height.
WIN_Y, WIN_W, WIN_H = 1.45, 0.36, 0.58
ROWS = [1.0 + 0.9 * k for k in range(5)]          # seat rows
SIDES = {
    # Left: none by the front door (z -2.45..-1.55) or the rear door (5.95..6.85).
    "Left": {"sign": 1, "windows": [-0.8, 0.1] + ROWS + [5.5],
             "bins": [-0.8, 0.1] + ROWS + [5.5], "housing": [(-1.25, 5.93)]},
    # Right: the galley window above the jump seat (-2.35, the crew's "Window"), none by the
    # crew locker (-2.0..-1.4) or in the lavatory at the back (from 6.05). No bin over the
    # galley window: it reaches higher, for the crew to look out of standing.
    "Right": {"sign": -1, "windows": [-2.35, -0.8, 0.1] + ROWS + [5.5],
              "bins": [-1.7, -0.8, 0.1] + ROWS + [5.5], "housing": [(Z0, -2.62), (-2.08, 6.0)]},
}
# Windows that reach higher than the rest: z -> top.
TALL = {"Right": {-2.35: 1.98}}
BIN_LEN = 0.86

WALL, TRIM, FRAME = "#ECE6D8", "#DCD8CE", "#C9CED6"


def unit(x, y, z):
    return [round(x / SIZE[0], 4), round((y - CENTRE[0]) / SIZE[1], 4), round((z - CENTRE[1]) / SIZE[2], 4)]


def unit_size(x, y, z):
    return [round(x / SIZE[0], 4), round(y / SIZE[1], 4), round(z / SIZE[2], 4)]


def box(x, y, z, sx, sy, sz, color, shape="box", **extra):
    """A box by its centre (x inward from the wall's centre, y up from the floor, z along the
    cabin) and size, all in metres."""
    part = {"shape": shape, "center": unit(x, y, z), "size": unit_size(sx, sy, sz), "color": color}
    part.update(extra)
    return part


def wall(side):
    s = SIDES[side]
    sign = s["sign"]
    t = SIZE[0]
    parts = []
    lo, hi = WIN_Y - WIN_H / 2, WIN_Y + WIN_H / 2
    top = {w: TALL.get(side, {}).get(w, hi) for w in s["windows"]}
    # Below the windows, the whole length.
    parts.append(box(0, lo / 2, CENTRE[1], t, lo, SIZE[2], WALL))
    # Between the windows, pillars up to the ceiling; above each window, a panel.
    edges = [Z0]
    for w in sorted(s["windows"]):
        edges += [w - WIN_W / 2, w + WIN_W / 2]
    edges.append(Z1)
    for a, b in zip(edges[0::2], edges[1::2]):
        if b - a > 0.001:
            parts.append(box(0, (lo + SIZE[1]) / 2, (a + b) / 2, t, SIZE[1] - lo, b - a, WALL))
    for w in s["windows"]:
        parts.append(box(0, (top[w] + SIZE[1]) / 2, w, t, SIZE[1] - top[w], WIN_W, WALL))
    # A raised frame around each opening on the cabin side.
    fx, ft, fw = sign * (t / 2 + 0.006), 0.012, 0.05
    for w in s["windows"]:
        h, y = top[w] - lo, (top[w] + lo) / 2
        parts.append(box(fx, top[w] + fw / 2, w, ft, fw, WIN_W + 2 * fw, FRAME))
        parts.append(box(fx, lo - fw / 2, w, ft, fw, WIN_W + 2 * fw, FRAME))
        parts.append(box(fx, y, w - WIN_W / 2 - fw / 2, ft, h, fw, FRAME))
        parts.append(box(fx, y, w + WIN_W / 2 + fw / 2, ft, h, fw, FRAME))
    # Half the ceiling, reaching to the aisle, with its light strip.
    parts.append(box(sign * 1.2, 2.224, CENTRE[1], 2.2, 0.05, SIZE[2], "#F4F1EA"))
    parts.append(box(sign * 1.9, 2.195, CENTRE[1], 0.3, 0.01, SIZE[2] * 0.96, "#FFF8E6"))
    # The overhead bins: a housing, and a door with a latch over every row.
    for h0, h1 in s["housing"]:
        parts.append(box(sign * 0.35, 1.98, (h0 + h1) / 2, 0.5, 0.44, h1 - h0, TRIM))
    for z in s["bins"]:
        parts.append(box(sign * 0.604, 1.975, z, 0.024, 0.39, BIN_LEN, "#F6F4EE", "bevelBox", bevel=0.02))
        parts.append(box(sign * 0.618, 1.81, z, 0.008, 0.044, 0.3, "#7A8292"))
    # The kick strip along the floor.
    parts.append(box(sign * 0.15, 0.066, CENTRE[1], 0.1, 0.132, SIZE[2], "#8E98A8"))
    return {"format": 1, "name": "CabinWall" + side,
            "comment": "Written by scripts/make_cabin_models.py. A side wall in the unit box of its object "
                       "(0.2 x 2.2 x 10.2 m): panels around the window openings, window frames, overhead bins "
                       "over every row and half the ceiling reaching to the aisle.",
            "parts": parts}


def panes(side):
    s = SIDES[side]
    lo = WIN_Y - WIN_H / 2
    tops = {w: TALL.get(side, {}).get(w, WIN_Y + WIN_H / 2) for w in s["windows"]}
    parts = [box(0, (lo + tops[w]) / 2, w, 0.006, tops[w] - lo, WIN_W, "#DDEEFF") for w in s["windows"]]
    return {"format": 1, "name": "WindowPanes" + side,
            "comment": "Written by scripts/make_cabin_models.py. The see-through panes in the openings of the "
                       "side wall whose unit box it shares.",
            "parts": parts}


def clouds():
    """Fair-weather cumulus far below and out to the horizon: clusters of flattened spheres,
    placed by a fixed seed so the sky is the same in every run. In metres from the Clouds object,
    which sits 30 m below the cabin floor."""
    rng = random.Random(7)
    parts = []

    def cluster(x, y, z, size):
        for _ in range(rng.randint(3, 5)):
            dx, dz = rng.uniform(-0.7, 0.7) * size, rng.uniform(-0.7, 0.7) * size
            w = size * rng.uniform(0.6, 1.0)
            parts.append({"shape": "sphere", "center": [round(x + dx, 1), round(y + 30 + rng.uniform(0, 0.15) * size, 1), round(z + dz, 1)],
                          "size": [round(w * 1.6, 1), round(w * 0.45, 1), round(w * 1.2, 1)], "sides": 7,
                          "color": rng.choice(["#F6F8FB", "#EEF2F7", "#FFFFFF"])})

    # Below the wings, both sides, from near to far.
    for side in (-1, 1):
        for _ in range(9):
            d = rng.uniform(60, 900)
            a = rng.uniform(-70, 70) * math.pi / 180
            cluster(side * (8 + d * math.cos(a)), rng.uniform(-45, -28), d * math.sin(a), rng.uniform(18, 45))
    # Tall banks near the horizon, seen when looking straight out.
    for side in (-1, 1):
        for _ in range(5):
            a = rng.uniform(-60, 60) * math.pi / 180
            d = rng.uniform(1300, 2000)
            cluster(side * d * math.cos(a), rng.uniform(-30, 10), d * math.sin(a), rng.uniform(90, 160))
    return {"format": 1, "name": "Clouds",
            "comment": "Written by scripts/make_cabin_models.py. Clouds around the aircraft, in metres from the Clouds object.",
            "parts": parts}


def wings():
    """A low wing on each side with its engine, in metres from the Wings object (which sits just
    under the cabin floor, level with row 2)."""
    parts = []
    grey, dark, engine = "#C9CED6", "#8E96A2", "#A7AEB8"
    sweep = 27
    for side in (-1, 1):
        sx = float(side)
        r = [0, -side * sweep, 0]
        t = math.tan(sweep * math.pi / 180)
        # The wing, root to tip, in two tapering panels swept back.
        for x0, x1, chord in ((2.2, 8.0, 3.0), (8.0, 15.0, 1.8)):
            xm = (x0 + x1) / 2
            parts.append({"shape": "box", "center": [round(sx * xm, 2), 0, round(xm * t * 0.9, 2)],
                          "size": [round((x1 - x0) / math.cos(sweep * math.pi / 180), 2), 0.22, chord], "rotation": r, "color": grey})
        # The winglet at the tip.
        parts.append({"shape": "box", "center": [round(sx * 15.2, 2), 0.7, round(15.2 * t * 0.9 + 0.3, 2)],
                      "size": [0.12, 1.5, 1.2], "rotation": [0, -side * sweep, side * -8], "color": grey})
        # The engine under the wing, on its pylon.
        parts.append({"shape": "cylinder", "center": [sx * 5.2, -0.9, 0.6], "radius": 0.75, "height": 3.0,
                      "rotation": [90, 0, 0], "sides": 14, "color": engine})
        parts.append({"shape": "cylinder", "center": [sx * 5.2, -0.9, -0.92], "radius": 0.62, "height": 0.05,
                      "rotation": [90, 0, 0], "sides": 14, "color": "#3A3F48"})
        parts.append({"shape": "box", "center": [sx * 5.2, -0.35, 1.3], "size": [0.25, 0.6, 2.2], "color": dark})
        # The fairing where the wing meets the fuselage.
        parts.append({"shape": "box", "center": [sx * 2.3, -0.15, 1.6], "size": [0.5, 0.5, 3.6], "color": dark})
    return {"format": 1, "name": "Wings",
            "comment": "Written by scripts/make_cabin_models.py. The wings and engines seen from the windows.",
            "parts": parts}


def write(model):
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content", "models")
    path = os.path.join(root, model["name"] + ".json")
    with open(path, "w") as f:
        f.write('{"format": 1, "name": "%s",\n "comment": %s,\n "parts": [\n' % (model["name"], json.dumps(model["comment"])))
        f.write(",\n".join("  " + json.dumps(p) for p in model["parts"]))
        f.write("\n ]}\n")


if __name__ == "__main__":
    for side in SIDES:
        write(wall(side))
        write(panes(side))
    write(clouds())
    write(wings())
