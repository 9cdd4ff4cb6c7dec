#!/usr/bin/env python3
"""Writes the two text fonts of the display from Debian's TrueType fonts:

  Core/Src/GUI/Display/FontNotoMono16x25.cpp  Font_NotoMono16x25, Noto Mono (fonts-noto-mono) at 25 px
  Core/Src/GUI/Display/Font11x18.cpp          Font_11x18, DejaVu Sans Mono (fonts-dejavu-core) at 17 px

Each glyph is rendered by FreeType with its hinting, without anti-aliasing (Pillow's mono mode),
centred by its advance in the cell, with the font's highest ink on the cell's top row. Needs
python3-pil. Usage: gen_fonts.py [output directory]
"""
import pathlib
import sys

from PIL import Image, ImageDraw, ImageFont

import glyph_tables

CODES = range(32, 127)


class TextFont:
    def __init__(self, descriptor, table, file_name, ttf, pixel_size, width, height):
        self.descriptor = descriptor
        self.table = table
        self.file_name = file_name
        self.ttf = ttf
        self.pixel_size = pixel_size
        self.width = width
        self.height = height


FONTS = [
    TextFont("Font_NotoMono16x25", "NotoMono16x25", "FontNotoMono16x25.cpp",
             "/usr/share/fonts/truetype/noto/NotoMono-Regular.ttf", 25, 16, 25),
    TextFont("Font_11x18", "Font11x18", "Font11x18.cpp",
             "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf", 17, 11, 18),
]


def render(font):
    """The glyphs of codes 32 to 126, and the count of ink pixels that fell outside the cell."""
    face = ImageFont.truetype(font.ttf, font.pixel_size)
    top = min(face.getbbox(chr(code))[1] for code in CODES if code != 32)
    margin = 4
    glyphs = []
    clipped = 0
    for code in CODES:
        canvas = Image.new("1", (font.width + 2 * margin, font.height + 2 * margin), 0)
        draw = ImageDraw.Draw(canvas)
        draw.fontmode = "1"
        left = round((font.width - face.getlength(chr(code))) / 2)
        draw.text((margin + left, margin - top), chr(code), font=face, fill=1)
        pixels = canvas.load()
        ink = sum(1 for x in range(canvas.width) for y in range(canvas.height) if pixels[x, y])
        glyph = [[1 if pixels[margin + x, margin + y] else 0 for x in range(font.width)]
                 for y in range(font.height)]
        clipped += ink - sum(map(sum, glyph))
        glyphs.append(glyph)
    return glyphs, clipped


def main():
    out = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else glyph_tables.GUI_SOURCES
    for font in FONTS:
        glyphs, clipped = render(font)
        note = (f"{pathlib.Path(font.ttf).name} at {font.pixel_size} px in {font.width} x "
                f"{font.height} cells, codes 32 to 126.")
        glyph_tables.write_font(out / font.file_name, "gen_fonts.py", font.descriptor, font.table,
                                font.width, font.height, True, glyphs, note)
        print(f"{font.descriptor}: {len(glyphs)} glyphs, {clipped} ink pixels outside the cell")


if __name__ == "__main__":
    main()
