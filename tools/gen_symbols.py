#!/usr/bin/env python3
"""Writes the icon font of the display, Symbols_24x24 (Core/Src/GUI/Display/Symbols24x24.cpp).

Sixteen 24 x 24 icons selected by the characters " " to "/". Each is drawn at eight times the
size, reduced by averaging and cut at half coverage. Needs python3-pil.
Usage: gen_symbols.py [output directory]
"""
import math
import pathlib
import sys

from PIL import Image, ImageDraw, ImageFont

import glyph_tables

SIZE = 24
S = 8  # supersampling factor
N = SIZE * S
STROKE = 2 * S
QUESTION_FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"


def canvas():
    image = Image.new("L", (N, N), 0)
    return image, ImageDraw.Draw(image)


def p(x, y):
    """A point in icon pixels, to the supersampled canvas."""
    return (x * S, y * S)


def span(x0, y0, x1, y1):
    """The supersampled pixels of icon pixels (x0, y0) up to, not including, (x1, y1)."""
    return [p(x0, y0), (x1 * S - 1, y1 * S - 1)]


def box(draw):
    draw.rectangle(span(2, 2, 22, 22), outline=255, width=STROKE)


def stroke(draw, points):
    draw.line([p(*point) for point in points], fill=255, width=STROKE, joint="curve")
    for point in (points[0], points[-1]):
        x, y = p(*point)
        draw.ellipse([x - S, y - S, x + S, y + S], fill=255)


def house():
    image, draw = canvas()
    draw.polygon([p(12, 2), p(23, 12), p(1, 12)], fill=255)
    draw.rectangle(span(4, 11, 20, 22), fill=255)
    draw.rectangle(span(10, 15, 14, 22), fill=0)
    return image


def close():
    image, draw = canvas()
    box(draw)
    stroke(draw, [(7, 7), (17, 17)])
    stroke(draw, [(17, 7), (7, 17)])
    return image


def unchecked():
    image, draw = canvas()
    box(draw)
    return image


def checked():
    image, draw = canvas()
    box(draw)
    stroke(draw, [(6, 12.5), (10, 16.5), (18, 7)])
    return image


def arrow_right():
    image, draw = canvas()
    draw.rectangle(span(2, 10, 14, 14), fill=255)
    draw.polygon([p(12, 3), p(22, 12), p(12, 21)], fill=255)
    return image


def backspace():
    image, draw = canvas()
    draw.polygon([p(1, 12), p(8, 4), p(23, 4), p(23, 20), p(8, 20)], fill=255)
    draw.polygon([p(4, 12), p(9.5, 6), p(21, 6), p(21, 18), p(9.5, 18)], fill=0)
    stroke(draw, [(11, 8.5), (18, 15.5)])
    stroke(draw, [(18, 8.5), (11, 15.5)])
    return image


def menu():
    image, draw = canvas()
    for y in (4, 11, 18):
        draw.rectangle(span(2, y, 22, y + 2), fill=255)
    return image


def help_mark():
    image, draw = canvas()
    face = ImageFont.truetype(QUESTION_FONT, 23 * S)
    left, top, right, bottom = draw.textbbox((0, 0), "?", font=face)
    draw.text(((N - (right - left)) / 2 - left, (N - (bottom - top)) / 2 - top), "?",
              font=face, fill=255)
    return image


def edit():
    image, draw = canvas()
    box(draw)
    stroke(draw, [(7, 17), (17, 7)])
    return image


def insert():
    """A plus in a box: a new entry."""
    image, draw = canvas()
    box(draw)
    stroke(draw, [(12, 7), (12, 17)])
    stroke(draw, [(7, 12), (17, 12)])
    return image


def remove():
    """A minus in a box: the entry goes."""
    image, draw = canvas()
    box(draw)
    stroke(draw, [(7, 12), (17, 12)])
    return image


def warning():
    image, draw = canvas()
    draw.polygon([p(12, 1), p(23.5, 22), p(0.5, 22)], fill=255)
    draw.polygon([p(12, 5.5), p(20, 20), p(4, 20)], fill=0)
    draw.rectangle(span(11, 9, 13, 15), fill=255)
    draw.rectangle(span(11, 16.5, 13, 18.5), fill=255)
    return image


def cog():
    image, draw = canvas()
    centre = N / 2
    teeth = 8
    outer, inner = 11.5 * S, 8.5 * S
    points = []
    for tooth in range(teeth):
        for edge, radius in ((-0.26, inner), (-0.17, outer), (0.17, outer), (0.26, inner)):
            angle = 2 * math.pi * (tooth + 0.5 + edge) / teeth
            points.append((centre + radius * math.cos(angle), centre + radius * math.sin(angle)))
    draw.polygon(points, fill=255)
    hole = 3.5 * S
    draw.ellipse([centre - hole, centre - hole, centre + hole, centre + hole], fill=0)
    return image


def icons():
    """(name, image) by code from 32 on."""
    right = arrow_right()
    return [
        ("home", house()),
        ("close", close()),
        ("unchecked", unchecked()),
        ("checked", checked()),
        ("back", right.transpose(Image.FLIP_LEFT_RIGHT)),
        ("forward", right),
        ("backspace", backspace()),
        ("up", right.transpose(Image.ROTATE_90)),
        ("menu", menu()),
        ("help", help_mark()),
        ("edit", edit()),
        ("insert", insert()),
        ("warning", warning()),
        ("busy", cog()),
        ("down", right.transpose(Image.ROTATE_270)),
        ("remove", remove()),
    ]


def bitmap(image):
    small = image.resize((SIZE, SIZE), Image.BOX)
    pixels = small.load()
    return [[1 if pixels[x, y] >= 128 else 0 for x in range(SIZE)] for y in range(SIZE)]


def main():
    out = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else glyph_tables.GUI_SOURCES
    names, images = zip(*icons())
    glyphs = [bitmap(image) for image in images]
    glyph_tables.write_font(out / "Symbols24x24.cpp", "gen_symbols.py", "Symbols_24x24",
                            "Symbols24x24", SIZE, SIZE, False, glyphs,
                            "Icons drawn by the generator, codes 32 to 47.", names)
    print(f"Symbols_24x24: {len(glyphs)} icons")


if __name__ == "__main__":
    main()
