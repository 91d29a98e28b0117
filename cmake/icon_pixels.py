#!/usr/bin/env python3
"""Writes the window icon's PNGs as the value of the X11 _NET_WM_ICON property, a C++ array
of 32-bit words: for each size its width, its height and its pixels as 0xAARRGGBB, not
premultiplied, row by row. The program hands it to the X server as it lies in its image,
with no image decoded or converted at start-up.

Usage: icon_pixels.py OUTPUT.cpp PNG...; each PNG 8-bit RGBA, not interlaced, as
rsvg-convert writes them.
"""

import struct
import sys
import zlib


def chunks(data):
    position = 8
    while position < len(data):
        length, kind = struct.unpack(">I4s", data[position:position + 8])
        yield kind, data[position + 8:position + 8 + length]
        position += 12 + length


def paeth(left, up, corner):
    estimate = left + up - corner
    near = [abs(estimate - value) for value in (left, up, corner)]
    return (left, up, corner)[near.index(min(near))]


def rgba_rows(path):
    with open(path, "rb") as png:
        data = png.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        sys.exit(f"{path}: not a PNG")
    compressed = b""
    for kind, body in chunks(data):
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if (depth, colour, interlace) != (8, 6, 0):
                sys.exit(f"{path}: not 8-bit RGBA without interlacing")
        elif kind == b"IDAT":
            compressed += body
    raw = zlib.decompress(compressed)
    stride = width * 4
    rows, previous = [], bytearray(stride)
    for y in range(height):
        line = raw[y * (stride + 1):(y + 1) * (stride + 1)]
        kind, row = line[0], bytearray(line[1:])
        for x in range(stride):
            left = row[x - 4] if x >= 4 else 0
            corner = previous[x - 4] if x >= 4 else 0
            predicted = (0, left, previous[x], (left + previous[x]) // 2,
                         paeth(left, previous[x], corner))[kind]
            row[x] = (row[x] + predicted) & 0xFF
        rows.append(row)
        previous = row
    return width, height, rows


def argb(rows):
    for row in rows:
        for x in range(0, len(row), 4):
            red, green, blue, alpha = row[x:x + 4]
            yield (alpha << 24) | (red << 16) | (green << 8) | blue


def main(output, pngs):
    words = []
    for path in pngs:
        width, height, rows = rgba_rows(path)
        words += [f"{width}u", f"{height}u", *(f"0x{pixel:08x}u" for pixel in argb(rows))]
    lines = ["// Made by cmake/icon_pixels.py from the icon's PNGs; not to be edited.",
             '#include "platform/qt/window_icon.h"', "", "namespace platform {", "",
             "namespace {", "", "const std::uint32_t kWindowIcon[] = {",
             *("    " + ", ".join(words[i:i + 6]) + "," for i in range(0, len(words), 6)),
             "};", "", "}  // namespace", "",
             "const std::span<const std::uint32_t> WindowIconProperty{kWindowIcon};", "",
             "}  // namespace platform", ""]
    with open(output, "w", encoding="utf-8") as cpp:
        cpp.write("\n".join(lines))


if __name__ == "__main__":
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    main(sys.argv[1], sys.argv[2:])
