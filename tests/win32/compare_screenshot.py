#!/usr/bin/env python3
"""Compares a window dump (xwd, 32 bits per pixel) with a PNG picture (8-bit
RGB or RGBA, not interlaced), pixel for pixel over the picture's size. The
picture may stand below and right of the dump's corner by a window frame's
borders and caption (up to 16 and 64 pixels).
   compare_screenshot.py WINDOW.xwd PICTURE.png"""
import struct
import sys
import zlib


def read_xwd(path):
    data = open(path, "rb").read()
    fields = struct.unpack(">25I", data[:100])
    header_size, width, height = fields[0], fields[4], fields[5]
    byte_order, bits_per_pixel, bytes_per_line, ncolors = fields[7], fields[11], fields[12], fields[19]
    if bits_per_pixel != 32:
        sys.exit(f"compare_screenshot: {bits_per_pixel} bits per pixel, not 32")
    start = header_size + ncolors * 12
    rows = []
    for y in range(height):
        row = data[start + y * bytes_per_line:start + y * bytes_per_line + width * 4]
        if byte_order == 0:  # least significant byte first: blue, green, red, pad
            rows.append([(row[i + 2], row[i + 1], row[i]) for i in range(0, len(row), 4)])
        else:
            rows.append([(row[i + 1], row[i + 2], row[i + 3]) for i in range(0, len(row), 4)])
    return width, height, rows


def read_png(path):
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        sys.exit(f"compare_screenshot: {path} is not a PNG file")
    pos = 8
    idat = b""
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    if depth != 8 or colour not in (2, 6) or interlace:
        sys.exit("compare_screenshot: only 8-bit RGB or RGBA PNG without interlacing")
    channels = 3 if colour == 2 else 4
    raw = zlib.decompress(idat)
    stride = width * channels
    rows = []
    previous = bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up = previous[i]
            corner = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + left) & 255
            elif kind == 2:
                line[i] = (line[i] + up) & 255
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                line[i] = (line[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 255
        rows.append([tuple(line[x * channels:x * channels + 3]) for x in range(width)])
        previous = line
    return width, height, rows


def main():
    shot_w, shot_h, shot = read_xwd(sys.argv[1])
    pic_w, pic_h, picture = read_png(sys.argv[2])
    if shot_w < pic_w or shot_h < pic_h:
        sys.exit(f"compare_screenshot: window {shot_w}x{shot_h} smaller than picture {pic_w}x{pic_h}")
    best = None
    for dy in range(0, min(64, shot_h - pic_h) + 1):
        for dx in range(0, min(16, shot_w - pic_w) + 1):
            if shot[dy][dx] != picture[0][0] or shot[dy + pic_h // 2][dx + pic_w // 2] != picture[pic_h // 2][pic_w // 2]:
                continue
            differing = [(x, y) for y in range(pic_h) for x in range(pic_w)
                         if shot[y + dy][x + dx] != picture[y][x]]
            if not differing:
                print(f"compare_screenshot: {pic_w}x{pic_h} pixels equal at ({dx}, {dy})")
                return
            if best is None or len(differing) < len(best[2]):
                best = (dx, dy, differing)
    if best is None:
        sys.exit("compare_screenshot: the picture is nowhere in the window")
    dx, dy, differing = best
    x, y = differing[0]
    sys.exit(f"compare_screenshot: at ({dx}, {dy}) {len(differing)} pixels differ, first at ({x}, {y}): "
             f"window {shot[y + dy][x + dx]}, picture {picture[y][x]}")


main()
