#!/usr/bin/python3
"""Builds the embedded resources of Ostrel Delay into resources/.

Run through tools/make_resources.sh, which fetches the pinned Inter package and
installs the Debian packages this script needs (python3-fonttools, python3-brotli).

Outputs (file names fix the binary-data resource names, e.g. Inter-Regular.ttf ->
InterRegular_ttf):
  Inter-Regular.ttf, Inter-Medium.ttf, Inter-SemiBold.ttf
      TrueType faces converted from the package's WOFF2 web fonts. JUCE 7 cannot
      switch OpenType features on, so the digits 0-9 are remapped in every cmap
      subtable to their tabular ("tnum") glyphs; the legacy family name (name ID 1)
      is set to "Inter" for all three weights so every platform reports the same
      family, with the weight as the subfamily. The small triangles U+25BE and
      U+25B4, which the editor's disclosure buttons use and Inter lacks, are added
      as scaled composites of Inter's black triangles.
  LICENSE.txt
      Inter's licence text exactly as shipped in the package.
  OstrelDelay_OD_Octagon_Spectrum_80x80.png
      The product mark, drawn here: an octagon filled with a spectrum gradient with
      the letters OD cut out of it, 80 x 80, 8-bit RGB, 8 x 8 supersampled.

The output is byte-for-byte repeatable: no timestamps are written (the font's own
head.modified is kept, PNG has no time chunk) and zlib output is deterministic.
"""

import argparse
import math
import shutil
import struct
import sys
import zlib
from pathlib import Path

from fontTools.ttLib import TTFont

WEIGHTS = ("Regular", "Medium", "SemiBold")
DIGITS = [ord(c) for c in "0123456789"]
MARK_FILE = "OstrelDelay_OD_Octagon_Spectrum_80x80.png"


# ---- Fonts --------------------------------------------------------------------------

def tnum_mapping(font):
    """Glyph-to-glyph mapping of every single substitution reached from 'tnum'."""
    gsub = font["GSUB"].table
    lookup_indices = set()
    for record in gsub.FeatureList.FeatureRecord:
        if record.FeatureTag == "tnum":
            lookup_indices.update(record.Feature.LookupListIndex)
    if not lookup_indices:
        raise SystemExit("font has no tnum feature")

    mapping = {}
    for index in sorted(lookup_indices):
        lookup = gsub.LookupList.Lookup[index]
        for sub in lookup.SubTable:
            if lookup.LookupType == 7:  # extension wrapper
                sub = sub.ExtSubTable
            if getattr(sub, "LookupType", 1) != 1 or not hasattr(sub, "mapping"):
                continue
            for source, target in sub.mapping.items():
                if mapping.setdefault(source, target) != target:
                    raise SystemExit(f"conflicting tnum targets for {source}")
    return mapping


def make_digits_tabular(font):
    mapping = tnum_mapping(font)
    for table in font["cmap"].tables:
        if not table.isUnicode():
            continue
        for code in DIGITS:
            glyph = table.cmap.get(code)
            if glyph is None:
                continue
            table.cmap[code] = mapping.get(glyph, glyph)


# The editor's disclosure buttons use the small triangles U+25BE and U+25B4, which Inter
# lacks; they are added as scaled composites of its black triangles (U+25BC, U+25B2).
SMALL_TRIANGLES = {0x25BE: 0x25BC, 0x25B4: 0x25B2}
SMALL_TRIANGLE_SCALE = 0.7


def add_small_triangles(font):
    from fontTools.ttLib.tables._g_l_y_f import Glyph, GlyphComponent

    glyf, hmtx = font["glyf"], font["hmtx"]
    cmap = font.getBestCmap()
    order = list(font.getGlyphOrder())
    for small, large in sorted(SMALL_TRIANGLES.items()):
        if small in cmap:
            continue
        base = cmap[large]
        base_glyph = glyf[base]
        base_glyph.recalcBounds(glyf)
        s = SMALL_TRIANGLE_SCALE
        advance = round(hmtx[base][0] * s)
        width = (base_glyph.xMax - base_glyph.xMin) * s
        centre_y = (base_glyph.yMin + base_glyph.yMax) / 2

        component = GlyphComponent()
        component.glyphName = base
        component.x = round((advance - width) / 2 - base_glyph.xMin * s)
        component.y = round(centre_y * (1 - s))  # keeps the vertical centre
        component.flags = 0
        component.transform = [[s, 0], [0, s]]

        glyph = Glyph()
        glyph.numberOfContours = -1
        glyph.components = [component]

        name = f"uni{small:04X}"
        order.append(name)
        font.setGlyphOrder(order)
        glyf.glyphOrder = order
        glyf.glyphs[name] = glyph
        glyph.recalcBounds(glyf)
        hmtx[name] = (advance, glyph.xMin)
        for table in font["cmap"].tables:
            if table.isUnicode():
                table.cmap[small] = name


def set_family(font, weight):
    names = font["name"]
    for record in list(names.names):
        if record.nameID in (16, 17):
            names.removeNames(nameID=record.nameID)
    for record in names.names:
        if record.nameID == 1:
            record.string = "Inter"
        elif record.nameID == 2:
            record.string = weight


def verify_font(path, weight):
    font = TTFont(path)
    assert "glyf" in font, f"{path.name} is not TrueType"
    family = {r.toUnicode() for r in font["name"].names if r.nameID == 1}
    assert family == {"Inter"}, f"{path.name} family {family}"
    assert not any(r.nameID == 16 for r in font["name"].names)
    cmap = font.getBestCmap()
    advances = {font["hmtx"][cmap[c]][0] for c in DIGITS}
    assert len(advances) == 1, f"{path.name} digit advances differ: {advances}"
    for small in SMALL_TRIANGLES:
        assert small in cmap, f"{path.name} lacks U+{small:04X}"
    glyphs = [cmap[c] for c in DIGITS]
    print(f"  {path.name}: {path.stat().st_size} bytes, family Inter / {weight}, "
          f"digits {glyphs[0]}..{glyphs[-1]} all {advances.pop()} units wide")


def build_fonts(inter_dir, out_dir):
    for weight in WEIGHTS:
        source = inter_dir / "web" / f"Inter-{weight}.woff2"
        font = TTFont(source, recalcTimestamp=False)
        if "glyf" not in font:
            raise SystemExit(f"{source} has no TrueType outlines")
        font.flavor = None
        make_digits_tabular(font)
        add_small_triangles(font)
        set_family(font, weight)
        target = out_dir / f"Inter-{weight}.ttf"
        font.save(target, reorderTables=True)
        verify_font(target, weight)


# ---- Product mark -------------------------------------------------------------------

SIZE = 80
SUPERSAMPLE = 8
BACKGROUND = (0x08, 0x09, 0x0F)  # the header surface the mark sits on
INK = (0x07, 0x09, 0x0E)         # letters and engraved rim
# Spectrum from the editor's violet accent through blue, cyan and green to warm amber.
SPECTRUM = [(0.00, (0x8E, 0x53, 0xFF)), (0.30, (0x4F, 0x7D, 0xFF)),
            (0.55, (0x35, 0xC8, 0xE6)), (0.78, (0x58, 0xDA, 0x80)),
            (1.00, (0xFF, 0xD1, 0x8A))]
CENTRE = 40.0
OCTAGON_APOTHEM = 37.5
RIM_OUTER, RIM_INNER = 34.6, 33.4
NORMALS = [(math.cos(k * math.pi / 4), math.sin(k * math.pi / 4)) for k in range(8)]


def octagon_distance(x, y):
    """Largest projection on the eight edge normals: the octagon's 'radius' of (x, y)."""
    dx, dy = x - CENTRE, y - CENTRE
    return max(dx * nx + dy * ny for nx, ny in NORMALS)


def in_ring(x, y, cx, cy, rx, ry, stroke):
    outer = ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1.0
    inner = ((x - cx) / (rx - stroke)) ** 2 + ((y - cy) / (ry - stroke)) ** 2 < 1.0
    return outer and not inner


# Letter geometry: cap height 30 px, stroke 5 px, optically centred pair.
CAP_TOP, CAP_BOTTOM, STROKE = 25.0, 55.0, 5.2
LETTER_RY = (CAP_BOTTOM - CAP_TOP) / 2
O_CX, O_RX = 28.6, 11.2
D_STEM_LEFT, D_BOWL_RX = 43.0, 11.0
D_BOWL_CX = D_STEM_LEFT + STROKE


def in_letters(x, y):
    cy = CAP_TOP + LETTER_RY
    if in_ring(x, y, O_CX, cy, O_RX, LETTER_RY, STROKE):
        return True
    if CAP_TOP <= y <= CAP_BOTTOM and D_STEM_LEFT <= x <= D_BOWL_CX:
        return True
    return x >= D_BOWL_CX and in_ring(x, y, D_BOWL_CX, cy, D_BOWL_RX, LETTER_RY, STROKE)


def spectrum(t):
    t = min(max(t, 0.0), 1.0)
    for (t0, c0), (t1, c1) in zip(SPECTRUM, SPECTRUM[1:]):
        if t <= t1:
            f = (t - t0) / (t1 - t0)
            return tuple(a + (b - a) * f for a, b in zip(c0, c1))
    return SPECTRUM[-1][1]


def sample_colour(x, y):
    d = octagon_distance(x, y)
    if d > OCTAGON_APOTHEM:
        return BACKGROUND
    if RIM_INNER <= d <= RIM_OUTER or in_letters(x, y):
        return INK
    # Diagonal sweep, top-left to bottom-right, slightly darker towards the bottom.
    t = ((x - 4.0) + (y - 4.0) * 0.55) / (72.0 * 1.55)
    shade = 1.0 - 0.18 * (y / SIZE)
    return tuple(c * shade for c in spectrum(t))


def render_mark():
    rows = []
    n = SUPERSAMPLE
    offsets = [(i + 0.5) / n for i in range(n)]
    for py in range(SIZE):
        row = bytearray([0])  # filter type None
        for px in range(SIZE):
            acc = [0.0, 0.0, 0.0]
            for oy in offsets:
                for ox in offsets:
                    c = sample_colour(px + ox, py + oy)
                    acc[0] += c[0]; acc[1] += c[1]; acc[2] += c[2]
            row.extend(int(round(v / (n * n))) for v in acc)
        rows.append(bytes(row))
    return b"".join(rows)


def png_chunk(tag, data):
    return (struct.pack(">I", len(data)) + tag + data
            + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF))


def write_png(path, raw):
    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 2, 0, 0, 0)  # 8-bit RGB
    path.write_bytes(b"\x89PNG\r\n\x1a\n" + png_chunk(b"IHDR", header)
                     + png_chunk(b"IDAT", zlib.compress(raw, 9)) + png_chunk(b"IEND", b""))


def verify_png(path):
    data = path.read_bytes()
    assert data[:8] == b"\x89PNG\r\n\x1a\n"
    width, height, depth, colour_type = struct.unpack(">IIBB", data[16:26])
    assert (width, height, depth, colour_type) == (SIZE, SIZE, 8, 2)
    print(f"  {path.name}: {len(data)} bytes, {width} x {height}, 8-bit RGB")


# ---- Main ---------------------------------------------------------------------------

def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--inter", type=Path, required=True,
                        help="unpacked inter-ui npm package (its 'package' folder)")
    parser.add_argument("--out", type=Path, required=True, help="resources folder")
    args = parser.parse_args()
    args.out.mkdir(parents=True, exist_ok=True)

    build_fonts(args.inter, args.out)

    licence = args.out / "LICENSE.txt"
    shutil.copyfile(args.inter / "LICENSE.txt", licence)
    print(f"  {licence.name}: {licence.stat().st_size} bytes")

    mark = args.out / MARK_FILE
    write_png(mark, render_mark())
    verify_png(mark)
    return 0


if __name__ == "__main__":
    sys.exit(main())
