#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 Zarp 32 contributors
# SPDX-License-Identifier: MIT

"""Turns the bitmap strikes of the layouts' font into outline fonts of pixel squares.

  form-fonts.py SOURCE.ttf OUT_DIR

Windows's font mapper draws no bitmap-only TrueType font through Qt, and Qt
there reads no strike of one, so each strike (cell heights 13, 16, 20) and
its bold travel as outline fonts: one square per inked pixel, merged into one
rectangle per run in a row. The em is the cell height, so at a pixel size of
the cell height one square covers one device pixel and, drawn without
antialiasing, the pixels come out as the bitmaps. The glyphs are those the
Linux build registers from the same file: every character from U+0020 to
U+FFFF the font maps, clipped to the cell's rows and to the room the Linux
build draws in, and bold as it makes it there: the glyph drawn a second time
one pixel to the right, one pixel wider.

Writes zarp32-form-CELL.ttf and zarp32-form-CELL-bold.ttf, family
"Zarp32 Form CELL", regular and bold weight.
"""

import os
import sys

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib import TTFont
from fontTools.ttLib.tables.E_B_D_T_ import BitAlignedBitmapMixin

CELLS = (13, 16, 20)
# Font units per pixel; integer squares stay exact at any ppem that is the cell.
UNITS = 64
# Room left of a glyph's origin, and past its advance, that the Linux build
# draws a glyph into before it looks for ink.
LEFT_ROOM = 4


def family(cell):
    return "Zarp32 Form %d" % cell


def file_name(cell, bold):
    return "zarp32-form-%d%s.ttf" % (cell, "-bold" if bold else "")


def strike_of(source, cell):
    """The strike's sizes and each glyph's bitmap with its metrics, which the
    glyph carries itself or shares with its index subtable."""
    for strike, glyphs in zip(source["EBLC"].strikes, source["EBDT"].strikeData):
        size = strike.bitmapSizeTable
        if size.ppemY == cell:
            bitmaps = {}
            for table in strike.indexSubTables:
                for name in table.names:
                    glyph = glyphs[name]
                    bitmaps[name] = (glyph, glyph.metrics if hasattr(glyph, "metrics") else table.metrics)
            return size, bitmaps
    raise SystemExit("form-fonts.py: the font has no strike of %d pixels" % cell)


def horizontal(metrics):
    """Bearings and advance of small and of big glyph metrics alike."""
    if hasattr(metrics, "Advance"):
        return metrics.BearingX, metrics.BearingY, metrics.Advance
    return metrics.horiBearingX, metrics.horiBearingY, metrics.horiAdvance


def pixels(bitmap, metrics, ascent, descent):
    """The inked pixels of a bitmap as (column from the origin, row from the cell's top)."""
    bearing_x, bearing_y, advance = horizontal(metrics)
    # Rows are bit-aligned in formats 2, 5 and 7 and start on a byte in the others.
    stride = metrics.width if isinstance(bitmap, BitAlignedBitmapMixin) else (metrics.width + 7) // 8 * 8
    data = bitmap.imageData
    inked = set()
    for y in range(metrics.height):
        for x in range(metrics.width):
            bit = y * stride + x
            if data[bit // 8] & (0x80 >> (bit % 8)):
                column = bearing_x + x
                line = ascent - bearing_y + y
                if -LEFT_ROOM <= column < advance + 2 * LEFT_ROOM and 0 <= line < ascent + descent:
                    inked.add((column, line))
    return inked


def outline(inked, ascent):
    """A glyph of one clockwise rectangle per run of inked pixels in a row."""
    pen = TTGlyphPen(None)
    for line in sorted({y for _, y in inked}):
        columns = sorted(x for x, y in inked if y == line)
        start = 0
        while start < len(columns):
            end = start
            while end + 1 < len(columns) and columns[end + 1] == columns[end] + 1:
                end += 1
            left, right = columns[start] * UNITS, (columns[end] + 1) * UNITS
            top, bottom = (ascent - line) * UNITS, (ascent - line - 1) * UNITS
            pen.moveTo((left, bottom))
            pen.lineTo((left, top))
            pen.lineTo((right, top))
            pen.lineTo((right, bottom))
            pen.closePath()
            start = end + 1
    return pen.glyph()


def build(source, cell, bold):
    size, bitmaps = strike_of(source, cell)
    ascent, descent = size.hori.ascender, -size.hori.descender
    extra = 1 if bold else 0
    characters = {c: name for c, name in source.getBestCmap().items()
                  if 0x20 <= c <= 0xFFFF and not 0xD800 <= c <= 0xDFFF}
    order = [".notdef"] + sorted(set(characters.values()) - {".notdef"}, key=source.getGlyphID)
    glyphs = {".notdef": TTGlyphPen(None).glyph()}
    advances = {".notdef": 0}
    for name in order[1:]:
        if name in bitmaps:
            bitmap, metrics = bitmaps[name]
            inked = pixels(bitmap, metrics, ascent, descent)
            advance = horizontal(metrics)[2]
        else:
            # A glyph a strike lacks is drawn from its empty outline: blank, at
            # the font's own advance in whole pixels.
            inked = set()
            advance = round(source["hmtx"][name][0] * cell / source["head"].unitsPerEm)
        if bold:
            inked |= {(x + 1, y) for x, y in inked}
        glyphs[name] = outline(inked, ascent)
        advances[name] = advance + extra

    font = FontBuilder(cell * UNITS, isTTF=True)
    font.setupGlyphOrder(order)
    font.setupCharacterMap(characters)
    font.setupGlyf(glyphs)
    glyf = font.font["glyf"]
    font.setupHorizontalMetrics(
        {name: (advances[name] * UNITS, getattr(glyf[name], "xMin", 0)) for name in order})
    font.setupHorizontalHeader(ascent=ascent * UNITS, descent=-descent * UNITS, lineGap=0)
    style = "Bold" if bold else "Regular"
    font.setupNameTable({"familyName": family(cell), "styleName": style,
                         "uniqueFontIdentifier": "%s %s" % (family(cell), style),
                         "fullName": "%s %s" % (family(cell), style) if bold else family(cell),
                         "psName": "Zarp32Form%d-%s" % (cell, style)})
    original = source["OS/2"]
    font.setupOS2(usWeightClass=700 if bold else 400, fsSelection=0x20 if bold else 0x40,
                  sTypoAscender=ascent * UNITS, sTypoDescender=-descent * UNITS, sTypoLineGap=0,
                  usWinAscent=ascent * UNITS, usWinDescent=descent * UNITS,
                  ulCodePageRange1=original.ulCodePageRange1, ulCodePageRange2=original.ulCodePageRange2,
                  ulUnicodeRange1=original.ulUnicodeRange1, ulUnicodeRange2=original.ulUnicodeRange2,
                  ulUnicodeRange3=original.ulUnicodeRange3, ulUnicodeRange4=original.ulUnicodeRange4)
    font.font["head"].macStyle = 1 if bold else 0
    # Qt underlines a bitmap face two pixels thick, centred a pixel below the
    # baseline; an outline font says so itself.
    font.setupPost(underlinePosition=-UNITS, underlineThickness=2 * UNITS)
    return font


def main():
    if len(sys.argv) != 3:
        raise SystemExit(__doc__.strip().splitlines()[2].strip())
    source = TTFont(sys.argv[1])
    os.makedirs(sys.argv[2], exist_ok=True)
    for cell in CELLS:
        for bold in (False, True):
            build(source, cell, bold).save(os.path.join(sys.argv[2], file_name(cell, bold)))


if __name__ == "__main__":
    main()
