#!/usr/bin/env python3
"""Compares a window dump (xwd, 32 bits per pixel) with a picture given as
binary PPM on standard input, pixel for pixel over the picture's size. The
picture may stand below and right of the dump's corner by a window frame's
borders and caption (up to 16 and 64 pixels).
   compare_screenshot.py WINDOW.xwd < PICTURE.ppm"""
import struct
import sys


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


def read_ppm(stream):
    data = stream.read()
    tokens = []
    pos = 0
    while len(tokens) < 4:
        while data[pos:pos + 1].isspace():
            pos += 1
        if data[pos:pos + 1] == b"#":
            pos = data.index(b"\n", pos)
            continue
        end = pos
        while not data[end:end + 1].isspace():
            end += 1
        tokens.append(data[pos:end])
        pos = end
    pos += 1
    width, height = int(tokens[1]), int(tokens[2])
    pixels = data[pos:]
    return width, height, [[tuple(pixels[(y * width + x) * 3:(y * width + x) * 3 + 3])
                            for x in range(width)] for y in range(height)]


def main():
    shot_w, shot_h, shot = read_xwd(sys.argv[1])
    pic_w, pic_h, picture = read_ppm(sys.stdin.buffer)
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
