#!/usr/bin/env python3
"""Draws the studio's in-house ad pictures (content/ads/inhouse/*.png): an icon, a wide and a
tall picture per app, bright gradients with a simple emblem; and the game's own icon
(content/textures/Icon.png). Run again after changing the list."""
import math
import os
import struct
import zlib

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content", "ads", "inhouse")

APPS = [  # file stem, top colour, bottom colour, emblem colour, emblem
    ("paper_planes", (255, 196, 87), (255, 110, 97), (255, 255, 255), "plane"),
    ("harbour_hop", (96, 205, 255), (40, 110, 220), (255, 235, 120), "wave"),
    ("snack_stack", (160, 235, 130), (40, 170, 120), (255, 120, 160), "stack"),
]


def png(path, w, h, pixel):
    rows = b"".join(b"\0" + bytes(c for x in range(w) for c in pixel(x, y)) for y in range(h))
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))


def picture(w, h, top, bottom, ink, emblem):
    cx, cy, r = w / 2, h / 2, min(w, h) * 0.32
    def pixel(x, y):
        t = y / max(1, h - 1)
        base = tuple(int(a + (b - a) * t) for a, b in zip(top, bottom))
        dx, dy = (x - cx) / r, (y - cy) / r
        inside = False
        if emblem == "plane":  # a paper dart
            inside = abs(dy) < 0.9 * (1 - (dx + 1) / 2) and -1 < dx < 1
        elif emblem == "wave":  # a sun over a wave
            inside = dx * dx + (dy + 0.3) ** 2 < 0.35 or (dy > 0.35 + 0.2 * math.sin(dx * 4) and dy < 0.75 and abs(dx) < 1.2)
        elif emblem == "stack":  # three stacked blocks
            inside = any(abs(dy - k * 0.6) < 0.25 and abs(dx) < 0.9 - 0.2 * k for k in (-1, 0, 1))
        # sparkles
        sparkle = ((x * 7 + y * 13) % 97 == 0)
        return ink if inside else ((255, 255, 255) if sparkle else base)
    return pixel


os.makedirs(OUT, exist_ok=True)
for stem, top, bottom, ink, emblem in APPS:
    png(os.path.join(OUT, stem + "_icon.png"), 128, 128, picture(128, 128, top, bottom, ink, emblem))
    png(os.path.join(OUT, stem + "_wide.png"), 480, 270, picture(480, 270, top, bottom, ink, emblem))
    png(os.path.join(OUT, stem + "_tall.png"), 270, 480, picture(270, 480, top, bottom, ink, emblem))
# The game's own icon, shown on its in-house app-open screen (textures/Icon.png).
TEXTURES = os.path.join(OUT, "..", "..", "textures")
png(os.path.join(TEXTURES, "Icon.png"), 128, 128, picture(128, 128, (120, 220, 255), (70, 90, 200), (255, 255, 255), "plane"))
print("in-house pictures written to", os.path.normpath(OUT))
