"""The live view's cost at the sensor's real pace: heatmap --live against heatmap-sim at 10
frames a second through a line of 46080 bytes/s, drawing on a pseudo-terminal held here (120 x 40
unless said, TERM=xterm-256color). Prints its CPU share (from /proc/PID/schedstat) and the bytes it
writes to the terminal per frame: the shade glyphs, the scrolling frames, and the colour picture
that fills the window (what --live draws in colour) at three window sizes, smooth and not. Run by
bench/run, which builds first."""
import fcntl
import os
import re
import signal
import struct
import subprocess
import sys
import tempfile
import termios
import threading
import time

from processes import cpu_seconds

BIN = sys.argv[1]
SECONDS = float(os.environ.get("BENCH_LIVE_SECONDS", "10"))
FRAME = re.compile(rb"frame (\d+)  ")


class Terminal:
    """The master of a pseudo-terminal, read all the time so that the viewer never waits."""

    def __init__(self, columns=120, rows=40):
        self.master, self.slave = os.openpty()
        fcntl.ioctl(self.slave, termios.TIOCSWINSZ, struct.pack("HHHH", rows, columns, 0, 0))
        self.lock = threading.Lock()
        self.bytes = 0
        self.last_frame = 0  # the number on the live view's status line
        self.lines = 0  # line feeds: the scrolling frames have 24 each
        self.reader = threading.Thread(target=self.read, daemon=True)
        self.reader.start()

    def read(self):
        tail = b""
        while True:
            try:
                chunk = os.read(self.master, 65536)
            except OSError:
                return
            if not chunk:
                return
            numbers = FRAME.findall(tail + chunk)
            with self.lock:
                self.bytes += len(chunk)
                self.lines += chunk.count(b"\n")
                if numbers:
                    self.last_frame = int(numbers[-1])
            tail = chunk[-32:]

    def counts(self):
        with self.lock:
            frames = self.last_frame if self.last_frame else self.lines / 24
            return self.bytes, frames


def start_sim():
    sim = subprocess.Popen([f"{BIN}/heatmap-sim", "--fps", "10", "--bytes-per-second", "46080"],
                           stdout=subprocess.PIPE, text=True)
    return sim, sim.stdout.readline().strip()


def environment_with(settings):
    env = {k: v for k, v in os.environ.items() if k not in ("COLORTERM", "NO_COLOR")}
    env.update(settings, TERM="xterm-256color")
    return env


def measure(name, options, environment, columns=120, rows=40):
    sim, path = start_sim()
    terminal = Terminal(columns, rows)
    env = environment_with(environment)
    try:
        viewer = subprocess.Popen([f"{BIN}/heatmap", "-d", path, *options],
                                  stdin=terminal.slave, stdout=terminal.slave,
                                  stderr=subprocess.PIPE, env=env)
        time.sleep(1.5)  # past start-up
        cpu, (written, frame) = cpu_seconds(viewer.pid), terminal.counts()
        time.sleep(SECONDS)
        cpu = cpu_seconds(viewer.pid) - cpu
        written_after, frame_after = terminal.counts()
        if "--live" in options:
            os.write(terminal.master, b"q")
            expected = 0
        else:  # the scrolling frames take no keys
            viewer.send_signal(signal.SIGTERM)
            expected = -signal.SIGTERM
        status = viewer.wait(timeout=10)
        if status != expected:
            raise SystemExit(f"heatmap {' '.join(options)} ended with {status}: "
                             f"{viewer.stderr.read()}")
    finally:
        sim.send_signal(signal.SIGTERM)
        sim.wait(timeout=10)
        os.close(terminal.slave)
    frames = frame_after - frame
    print(f"- {name}: {frames / SECONDS:.1f} frames/s, viewer CPU {100 * cpu / SECONDS:.2f}% of "
          f"one core, {(written_after - written) / frames / 1024:.1f} KiB written per frame")
    return cpu / SECONDS, (written_after - written) / frames


def count_writes(frames=20):
    """Write calls to the terminal of a whole --frames run, from strace."""
    sim, path = start_sim()
    terminal = Terminal()
    try:
        with tempfile.TemporaryDirectory() as work:
            trace = os.path.join(work, "trace")
            subprocess.run(["strace", "-f", "-o", trace, "-e", "trace=write", f"{BIN}/heatmap",
                            "-d", path, "--live", "--color", "always", "--frames", str(frames)],
                           stdin=terminal.slave, stdout=terminal.slave, check=True, timeout=60,
                           env=environment_with({"COLORTERM": "truecolor"}))
            writes = [line for line in open(trace) if re.search(r"write\(1, ", line)]
    finally:
        sim.send_signal(signal.SIGTERM)
        sim.wait(timeout=10)
        os.close(terminal.slave)
    # Besides the frames: entering the screen, the line that waits for the first frame, leaving.
    print(f"- write calls to the terminal (strace) for {frames} frames: {len(writes) - 3} "
          f"(and 3 more: entering the screen, the waiting line, leaving it)")


if __name__ == "__main__":
    print()
    print("== The live view at the sensor's pace (heatmap --live; heatmap-sim --fps 10 "
          "--bytes-per-second 46080)")
    print(f"On a 120 x 40 pseudo-terminal, TERM=xterm-256color, {SECONDS:.0f} s each:")
    measure("shade glyphs (--color never)", ["--live", "--color", "never"], {})
    measure("for comparison, without --live (the scrolling frames)", [], {})
    count_writes()
    print()
    print("The colour picture that fills the window (--live --color always, "
          "COLORTERM=truecolor):")
    for columns, rows in ((80, 24), (120, 40), (240, 70)):
        for smooth in ([], ["--smooth"]):
            measure(f"{columns} x {rows}{' --smooth' if smooth else ''}",
                    ["--live", "--color", "always", *smooth],
                    {"COLORTERM": "truecolor"}, columns, rows)
    for smooth in ([], ["--smooth"]):
        measure(f"120 x 40{' --smooth' if smooth else ''}, 256-colour cube",
                ["--live", "--color", "always", *smooth], {})
