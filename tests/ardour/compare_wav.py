#!/usr/bin/env python3
"""Compares the samples of two 32-bit float WAV files, whatever else their
headers hold (Ardour writes broadcast-wave chunks).

    compare_wav.py A.wav B.wav [BOUND]

Prints the frame count and, where they differ, how many samples differ, from
which frame and by how much at most; exits 1 if any two samples differ by
more than BOUND (0: every sample equal).
"""
import array
import struct
import sys


def float_samples(path):
    with open(path, "rb") as f:
        blob = f.read()
    if blob[:4] != b"RIFF" or blob[8:12] != b"WAVE":
        sys.exit(f"{path}: not a WAV file")
    channels = encoding = bits = None
    at = 12
    while at + 8 <= len(blob):
        kind, size = struct.unpack_from("<4sI", blob, at)
        if kind == b"fmt ":
            encoding, channels = struct.unpack_from("<HH", blob, at + 8)
            bits = struct.unpack_from("<H", blob, at + 22)[0]
            if encoding == 0xFFFE:  # WAVE_FORMAT_EXTENSIBLE: the sub-format's tag
                encoding = struct.unpack_from("<H", blob, at + 32)[0]
        elif kind == b"data":
            if (encoding, bits) != (3, 32):
                sys.exit(f"{path}: not 32-bit float samples")
            samples = array.array("f")
            samples.frombytes(blob[at + 8 : at + 8 + size])
            return channels, samples
        at += 8 + size + (size & 1)
    sys.exit(f"{path}: no data chunk")


def main():
    (channels_a, a), (channels_b, b) = float_samples(sys.argv[1]), float_samples(sys.argv[2])
    if channels_a != channels_b or len(a) != len(b):
        sys.exit(f"{channels_a} channels x {len(a) // channels_a} frames against "
                 f"{channels_b} channels x {len(b) // channels_b} frames")
    bound = float(sys.argv[3]) if len(sys.argv) > 3 else 0.0
    differing = [i for i in range(len(a)) if a[i] != b[i]]
    frames = len(a) // channels_a
    if not differing:
        print(f"{frames} frames of {channels_a} channels, every sample equal")
        return
    largest = max(abs(a[i] - b[i]) for i in differing)
    report = (f"{len(differing)} of {len(a)} samples differ, from frame "
              f"{differing[0] // channels_a}, by up to {largest:.3g} (bound {bound:g})")
    if largest > bound:
        sys.exit(report)
    print(report)

main()
