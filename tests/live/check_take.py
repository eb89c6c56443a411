#!/usr/bin/env python3
"""Checks a corvalent-live recording against its replay and the probe's capture.

    check_take.py TAKE_DIR REPLAY.wav CAPTURE.f32 PERIOD_FRAMES

The replay's samples equal the recorded output bit for bit; the output is not
the input (the pedal processed it); and what the probe heard on the JACK
ports is the recorded output, period by period.
"""
import array
import struct
import sys


def wav_data(path):
    """The bytes of a WAV file's data chunk."""
    with open(path, "rb") as f:
        blob = f.read()
    if blob[:4] != b"RIFF" or blob[8:12] != b"WAVE":
        sys.exit(f"{path}: not a WAV file")
    at = 12
    while at + 8 <= len(blob):
        kind, size = struct.unpack_from("<4sI", blob, at)
        if kind == b"data":
            return blob[at + 8 : at + 8 + size]
        at += 8 + size + (size & 1)
    sys.exit(f"{path}: no data chunk")


def floats(data):
    values = array.array("f")
    values.frombytes(data)
    return values


def main():
    take, replay_path, capture_path = sys.argv[1:4]
    recorded = wav_data(f"{take}/output.wav")
    replayed = wav_data(replay_path)
    played = wav_data(f"{take}/input.wav")
    if len(recorded) == 0 or len(recorded) != len(replayed):
        sys.exit(f"replay has {len(replayed)} bytes of samples, the recording {len(recorded)}")
    if recorded != replayed:
        first = next(i for i in range(len(recorded)) if recorded[i] != replayed[i])
        sys.exit(f"replay differs from the recorded output from sample {first // 4}")
    output = floats(recorded)
    # Where the input sounds, the pedal changed it audibly, not by rounding.
    sounding_input = [(a, b) for a, b in zip(output, floats(played)) if abs(b) > 1e-3]
    differing = sum(1 for a, b in sounding_input if abs(a - b) > 1e-3)
    if not sounding_input or differing < len(sounding_input) // 2:
        sys.exit(f"only {differing} of {len(sounding_input)} sounding input samples came out "
                 "changed")

    with open(capture_path, "rb") as f:
        capture = floats(f.read())
    # Period by period: an xrun costs the capture a period here and there, so
    # most of its periods, not all, are found among the recorded ones. Both
    # start on a period's first frame.
    period = 2 * int(sys.argv[4])
    recorded_periods = {output[i : i + period].tobytes() for i in range(0, len(output), period)}
    heard = [capture[i : i + period] for i in range(0, len(capture) - period + 1, period)]
    sounding = [p for p in heard if max(abs(v) for v in p) > 1e-3]
    found = sum(1 for p in sounding if p.tobytes() in recorded_periods)
    if not sounding or len(sounding) < len(heard) // 2 or found < 0.9 * len(sounding):
        sys.exit(f"of {len(heard)} periods the probe heard, {len(sounding)} sound and "
                 f"{found} of those are recorded output")
    print(f"check_take: replay equals the recording ({len(output) // 2} frames), "
          f"{differing} of {len(sounding_input)} sounding input samples came out changed; of {len(sounding)} sounding periods "
          f"the probe heard, {found} are recorded output")


main()
