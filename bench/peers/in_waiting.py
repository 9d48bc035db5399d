"""A tuned pyserial heat map: reads whatever is waiting, draws a line at a time."""
import sys

import serial

SHADES = " \u2591\u2592\u2593\u2588"


def glyph(value):
    if not 20.0 <= value < 37.0:
        return " "
    return SHADES[1 + (value >= 25.0) + (value >= 29.0) + (value >= 33.0)]


def main(path, frames):
    port = serial.Serial(path, 460800, timeout=0.15)
    out = sys.stdout
    for _ in range(frames):
        port.write(b"@")
        reply = bytearray()
        while b"@" not in reply:
            reply += port.read(max(1, port.in_waiting))
        pieces = reply[:-2].decode().split("|")[:-1]
        values = [float(piece) for piece in pieces][:768]
        for row in range(0, len(values) - 31, 32):
            out.write("".join(glyph(v) for v in values[row:row + 32]) + "\n")
            out.flush()
        rest = len(values) % 32
        if rest:
            out.write("".join(glyph(v) for v in values[-rest:]))


if __name__ == "__main__":
    main(sys.argv[1], int(sys.argv[2]))
