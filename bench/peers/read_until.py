"""The heat map as most users would write it with pyserial: read_until(b"@")."""
import sys

import serial

GLYPHS = [(20.0, " "), (25.0, "\u2591"), (29.0, "\u2592"), (33.0, "\u2593"), (37.0, "\u2588")]


def glyph(value):
    for limit, shade in GLYPHS:
        if value < limit:
            return shade
    return " "  # 37 and above, and NaN


def main(path, frames):
    port = serial.Serial(path, 460800, timeout=0.15)
    out = sys.stdout
    for _ in range(frames):
        port.write(b"@")
        reply = b""
        while not reply.endswith(b"@"):  # read_until gives up after the timeout
            reply += port.read_until(b"@")
        reply = reply.decode()
        pieces = reply[:-2].split("|")[:-1]  # only pieces followed by "|"
        values = [float(piece) for piece in pieces]
        for i, value in enumerate(values[:768]):
            out.write(glyph(value))
            if i % 32 == 31:
                out.write("\n")
                out.flush()


if __name__ == "__main__":
    main(sys.argv[1], int(sys.argv[2]))
