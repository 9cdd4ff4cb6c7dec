#!/usr/bin/env python3
"""Writes the boot splash of the display (Core/Src/GUI/Display/SplashPicture.cpp): a 480 x 320 picture
of 32 colours in the run-length format of the LCD driver, showing the device name, a few
channels of a pulse pattern and what the instrument is.

The picture is composed in palette indices: the name and the caption are rendered by FreeType
with anti-aliasing, their coverage cut into a few steps that each have a palette entry blended
between the text and the background. The runs are (length, palette index) byte pairs; no run
crosses a row. The data is always RLE_SIZE bytes: runs are split (which leaves the picture
unchanged) until the pairs fill it, so the flash layout does not move when the picture is
redrawn. Needs python3-pil. With --png FILE it also writes the picture as the panel shows it:
tests/display/golden/splash.png is made so, and the firmware's drawing must match it.
Usage: gen_splash.py [--png FILE] [output directory]
"""
import argparse
import pathlib

from PIL import Image, ImageDraw, ImageFont

import glyph_tables

WIDTH, HEIGHT = 480, 320
PALETTE_SIZE = 32
RLE_SIZE = 7990
BOLD = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
REGULAR = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"

BACKGROUND = (8, 16, 32)
NAME = (255, 255, 255)
CAPTION = (176, 190, 210)
ACCENT = (0, 150, 170)
TRACES = [(250, 210, 60), (90, 220, 120), (80, 190, 250), (250, 120, 90)]
NAME_STEPS = 3
CAPTION_STEPS = 1


def rgb565(colour):
    r, g, b = colour
    return (round(r * 31 / 255) << 11) | (round(g * 63 / 255) << 5) | round(b * 31 / 255)


class Palette:
    def __init__(self):
        self.colours = []

    def add(self, colour):
        self.colours.append(colour)
        assert len(self.colours) <= PALETTE_SIZE
        return len(self.colours) - 1

    def ramp(self, fg, steps):
        """Indices of steps + 1 colours from the background (0) to fg (steps)."""
        indices = [0]
        for step in range(1, steps + 1):
            t = step / steps
            indices.append(self.add(tuple(round(b + (f - b) * t) for f, b in zip(fg, BACKGROUND))))
        return indices

    def entries(self):
        padded = self.colours + [BACKGROUND] * (PALETTE_SIZE - len(self.colours))
        return [rgb565(colour) for colour in padded]

    def shown(self):
        """The entries as the panel shows them, widened to 8 bits a field by repeating each
        field's top bits (as the simulator's screenshots do)."""
        flat = []
        for entry in self.entries():
            r, g, b = entry >> 11, (entry >> 5) & 0x3F, entry & 0x1F
            flat += [r << 3 | r >> 2, g << 2 | g >> 4, b << 3 | b >> 2]
        return flat


def draw_text(picture, text, font_path, size, centre_y, ramp):
    """Text centred on the picture, its coverage cut into the ramp's steps (anti-aliased when
    there is more than one)."""
    face = ImageFont.truetype(font_path, size)
    mask = Image.new("L", (WIDTH, HEIGHT), 0)
    draw = ImageDraw.Draw(mask)
    if len(ramp) == 2:
        draw.fontmode = "1"  # one step: FreeType's hinted monochrome rendering
    left, top, right, bottom = draw.textbbox((0, 0), text, font=face)
    draw.text(((WIDTH - (right - left)) / 2 - left, centre_y - (bottom - top) / 2 - top), text,
              font=face, fill=255)
    steps = len(ramp) - 1
    coverage = mask.load()
    pixels = picture.load()
    for y in range(HEIGHT):
        for x in range(WIDTH):
            step = (coverage[x, y] * steps + 127) // 255
            if step:
                pixels[x, y] = ramp[step]


def levels(kind, length):
    """One channel's logic levels over length samples, by kind of pattern."""
    if kind == "clock":
        return [(i // 40) % 2 for i in range(length)]
    if kind == "pulse":
        return [1 if 50 <= i % 160 < 90 else 0 for i in range(length)]
    if kind == "double":
        return [1 if (40 <= i % 200 < 64) or (88 <= i % 200 < 112) else 0 for i in range(length)]
    bits = "0110100111010010"
    return [int(bits[(i // 25) % len(bits)]) for i in range(length)]


def draw_traces(picture, palette):
    draw = ImageDraw.Draw(picture)
    left, right, top, pitch, swing = 40, 440, 170, 26, 12
    for channel, (kind, colour) in enumerate(zip(("clock", "pulse", "double", "data"), TRACES)):
        index = palette.add(colour)
        base = top + channel * pitch + swing
        values = levels(kind, right - left)
        points = []
        for i, level in enumerate(values):
            x = left + i
            y = base - level * swing
            if i and level != values[i - 1]:
                points.append((x, base - values[i - 1] * swing))
            points.append((x, y))
        draw.line(points, fill=index, width=2)


def compose():
    palette = Palette()
    palette.add(BACKGROUND)
    picture = Image.new("P", (WIDTH, HEIGHT), 0)
    draw_text(picture, "Kelvo", BOLD, 104, 82, palette.ramp(NAME, NAME_STEPS))
    accent = palette.add(ACCENT)
    ImageDraw.Draw(picture).rectangle([60, 146, WIDTH - 61, 148], fill=accent)
    draw_traces(picture, palette)
    draw_text(picture, "8-channel pulse & pattern generator", REGULAR, 20, 292,
              palette.ramp(CAPTION, CAPTION_STEPS))
    return picture, palette


def runs(picture):
    """(length, index) pairs, row by row, each at most 255 long."""
    pixels = picture.load()
    pairs = []
    for y in range(HEIGHT):
        x = 0
        while x < WIDTH:
            start = x
            while x < WIDTH and x - start < 255 and pixels[x, y] == pixels[start, y]:
                x += 1
            pairs.append([x - start, pixels[start, y]])
    return pairs


def fill_to_size(pairs):
    """Splits the longest runs until the pairs take exactly RLE_SIZE bytes."""
    if 2 * len(pairs) > RLE_SIZE:
        raise SystemExit(f"the picture needs {2 * len(pairs)} bytes, more than {RLE_SIZE}")
    while 2 * len(pairs) < RLE_SIZE:
        longest = max(range(len(pairs)), key=lambda i: pairs[i][0])
        length, index = pairs[longest]
        if length < 2:
            raise SystemExit("no run left to split")
        pairs[longest:longest + 1] = [[length // 2, index], [length - length // 2, index]]
    return pairs


def rows_of(pairs):
    rows, row, filled = [], [], 0
    for length, index in pairs:
        row.append((length, index))
        filled += length
        if filled == WIDTH:
            rows.append(row)
            row, filled = [], 0
    assert not row and len(rows) == HEIGHT
    return rows


def source(palette, pairs):
    lines = [
        "// Generated by tools/gen_splash.py; do not edit.",
        "// The boot splash: (run length, palette index) pairs, one picture row per line.",
        '#include "RlePicture.h"',
        "",
        "// clang-format off",
        "// RGB565, high byte first in memory.",
        f"static const uint16_t splashPalette[{PALETTE_SIZE}] = {{",
    ]
    entries = palette.entries()
    for start in range(0, PALETTE_SIZE, 8):
        swapped = [((c & 0xFF) << 8) | (c >> 8) for c in entries[start:start + 8]]
        lines.append("    " + " ".join(f"0x{c:04X}," for c in swapped))
    lines += ["};", "", f"static const uint8_t splashData[{RLE_SIZE}] = {{"]
    for row in rows_of(pairs):
        lines.append("    " + " ".join(f"{length},{index}," for length, index in row))
    lines += [
        "};",
        "// clang-format on",
        "",
        f"const RleImage RlePicture = {{{HEIGHT}, {WIDTH}, splashPalette, splashData, "
        "sizeof splashData};",
        "",
    ]
    return "\n".join(lines)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--png", help="also write the picture as PNG")
    parser.add_argument("out", nargs="?", default=str(glyph_tables.GUI_SOURCES))
    args = parser.parse_args()
    picture, palette = compose()
    needed = len(runs(picture))
    pairs = fill_to_size(runs(picture))
    (pathlib.Path(args.out) / "SplashPicture.cpp").write_text(source(palette, pairs))
    if args.png:
        picture.putpalette(palette.shown())
        picture.convert("RGB").save(args.png, optimize=True)
    print(f"splash: {len(palette.colours)} colours, {needed} runs, padded to {len(pairs)} "
          f"pairs ({RLE_SIZE} bytes)")


if __name__ == "__main__":
    main()
