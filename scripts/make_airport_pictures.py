#!/usr/bin/env python3
"""Draws the departure board's airport pictures (content/textures/airport_*.png): a sky, a sun,
the sea and a landmark for each airport, in bright colours. Run again after changing the list;
the flights file names the pictures by their file stem."""
import os
import struct
import zlib

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content", "textures")
SIZE = 128

AIRPORTS = [  # file stem, sky top, sky bottom, landmark colour, landmark
    ("airport_lisbon", (255, 190, 120), (255, 236, 180), (230, 120, 70), "tower"),
    ("airport_madeira", (110, 200, 255), (200, 240, 255), (60, 170, 90), "hills"),
    ("airport_oslo", (120, 150, 230), (210, 220, 255), (240, 240, 250), "peaks"),
    ("airport_reykjavik", (70, 90, 170), (150, 230, 200), (250, 250, 255), "church"),
    ("airport_athens", (90, 170, 255), (220, 240, 255), (250, 245, 225), "temple"),
    ("airport_cairo", (255, 170, 90), (255, 225, 150), (220, 170, 80), "pyramid"),
    ("airport_montreal", (255, 130, 110), (255, 210, 170), (200, 60, 60), "skyline"),
    ("airport_halifax", (90, 160, 220), (190, 225, 245), (230, 60, 60), "lighthouse"),
    ("airport_dublin", (120, 200, 140), (210, 245, 210), (40, 140, 70), "hills"),
    ("airport_edinburgh", (150, 140, 210), (225, 215, 245), (110, 100, 120), "castle"),
    ("airport_nice", (80, 190, 250), (200, 245, 255), (255, 170, 60), "palm"),
    ("airport_palma", (255, 200, 100), (255, 240, 200), (210, 160, 90), "church"),
    ("airport_vienna", (230, 150, 200), (255, 220, 240), (160, 80, 130), "dome"),
    ("airport_split", (100, 210, 230), (210, 250, 250), (240, 230, 200), "tower"),
    ("airport_tenerife", (255, 150, 80), (255, 220, 160), (130, 90, 70), "peaks"),
    ("airport_copenhagen", (110, 180, 255), (215, 235, 255), (90, 190, 170), "skyline"),
    ("airport_marrakesh", (250, 120, 80), (255, 200, 150), (200, 90, 60), "tower"),
    ("airport_malta", (90, 180, 240), (205, 240, 255), (235, 210, 150), "castle"),
]

SEA_TOP, SEA_BOTTOM = (40, 140, 210), (20, 80, 160)
SUN = (255, 235, 90)


def png(path, w, h, pixel):
    rows = b"".join(b"\0" + bytes(c for x in range(w) for c in pixel(x, y)) for y in range(h))
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))


def mix(a, b, t):
    return tuple(int(a[i] + (b[i] - a[i]) * t) for i in range(3))


def landmark(kind, u, v):
    """True where the landmark covers the point (u, v), both 0..1 with v growing downwards and
    the shoreline at v = 0.72."""
    base = 0.72
    if kind == "tower":
        return (0.44 < u < 0.56 and 0.30 < v < base) or (0.40 < u < 0.60 and 0.24 < v < 0.32)
    if kind == "hills":
        return v > base - 0.18 * max(0.0, 1 - ((u - 0.35) / 0.35) ** 2) or \
               v > base - 0.12 * max(0.0, 1 - ((u - 0.75) / 0.3) ** 2)
    if kind == "peaks":
        return v > base - max(0.0, 0.38 - abs(u - 0.4) * 1.1) or v > base - max(0.0, 0.25 - abs(u - 0.75))
    if kind == "church":
        return (0.35 < u < 0.65 and 0.50 < v < base) or (0.46 < u < 0.54 and v > 0.50 - (0.54 - 0.46) * 0 - max(0.0, 0.25 - abs(u - 0.5) * 3) and v < base)
    if kind == "temple":
        cols = 0.30 < u < 0.70 and 0.45 < v < base and int((u - 0.30) / 0.05) % 2 == 0
        roof = 0.27 < u < 0.73 and 0.40 < v <= 0.45
        top = 0.30 < u < 0.70 and v > 0.40 - max(0.0, 0.08 - abs(u - 0.5) * 0.4) and v <= 0.40
        return cols or roof or top
    if kind == "pyramid":
        return v < base and v > base - max(0.0, 0.36 - abs(u - 0.45) * 0.9) or \
               (v < base and v > base - max(0.0, 0.2 - abs(u - 0.78) * 0.9))
    if kind == "skyline":
        for x0, x1, top in ((0.15, 0.27, 0.42), (0.29, 0.38, 0.32), (0.40, 0.52, 0.50), (0.54, 0.62, 0.28),
                            (0.64, 0.76, 0.45), (0.78, 0.86, 0.38)):
            if x0 < u < x1 and top < v < base:
                return True
        return False
    if kind == "lighthouse":
        half = 0.05 + (v - 0.30) * 0.12
        body = 0.30 < v < base and abs(u - 0.5) < half
        return body or (0.44 < u < 0.56 and 0.22 < v <= 0.30)
    if kind == "castle":
        wall = 0.22 < u < 0.78 and 0.48 < v < base
        teeth = 0.22 < u < 0.78 and 0.43 < v <= 0.48 and int((u - 0.22) / 0.056) % 2 == 0
        keep = 0.42 < u < 0.58 and 0.32 < v <= 0.48
        return wall or teeth or keep
    if kind == "palm":
        trunk = abs(u - (0.5 + (base - v) * 0.15)) < 0.025 and 0.35 < v < base
        leaves = ((u - 0.55) / 0.18) ** 2 + ((v - 0.33) / 0.05) ** 2 < 1
        return trunk or leaves
    if kind == "dome":
        body = 0.30 < u < 0.70 and 0.52 < v < base
        dome = ((u - 0.5) / 0.16) ** 2 + ((v - 0.52) / 0.16) ** 2 < 1 and v <= 0.52
        spire = 0.485 < u < 0.515 and 0.28 < v <= 0.37
        return body or dome or spire
    raise ValueError(kind)


def picture(top, bottom, ink, kind):
    def pixel(x, y):
        u, v = (x + 0.5) / SIZE, (y + 0.5) / SIZE
        if landmark(kind, u, v):
            return ink
        if v > 0.72:
            colour = mix(SEA_TOP, SEA_BOTTOM, (v - 0.72) / 0.28)
            # A few light wave stripes.
            if int(v * 40) % 4 == 0 and int(u * 10 + v * 20) % 3 == 0:
                colour = mix(colour, (255, 255, 255), 0.5)
            return colour
        if (u - 0.80) ** 2 + (v - 0.20) ** 2 < 0.011:
            return SUN
        return mix(top, bottom, v / 0.72)
    return pixel


def main():
    os.makedirs(OUT, exist_ok=True)
    for stem, top, bottom, ink, kind in AIRPORTS:
        png(os.path.join(OUT, stem + ".png"), SIZE, SIZE, picture(top, bottom, ink, kind))


if __name__ == "__main__":
    main()
