"""heatmap --publish and --subscribe's figures. 50 publishing heatmaps, each on its own
simulated sensor at the line's pace (46080 bytes/s), into one local mosquitto, with one
mosquitto_sub on tavrel/#: the CPU --publish adds to a viewer (against plain viewers running
beside them), the broker's CPU, frames lost while the broker is up, and the latency from a
reply's last byte to its frame at mosquitto_sub (on one more publisher whose sensor this script
plays); then heatmap --subscribe's CPU against the direct viewer's. Run by bench/run.

Usage: mqtt.py BIN_DIR"""
import os
import re
import select
import socket
import statistics
import subprocess
import sys
import tempfile
import time
import tty

from processes import free_port, start_broker, stop, threads_cpu_seconds

BIN = sys.argv[1]
PUBLISHERS = int(os.environ.get("BENCH_PUBLISHERS", "50"))
PLAIN = 5  # viewers without --publish beside them, the reference
WINDOW_SECONDS = float(os.environ.get("BENCH_WINDOW", "20"))
LATENCY_FRAMES = 300
LINE = ["--fps", "0", "--bytes-per-second", "46080"]
REPLY = ("|".join(f"{20 + (i % 170) / 10:.2f}" for i in range(768)) + "|\n@").encode()
FRAME = re.compile(rb'^(\d+\.\d+) (tavrel/[^ ]+)/frame \{"frame":(\d+),')


def start_sim():
    sim = subprocess.Popen([f"{BIN}/heatmap-sim", *LINE], stdout=subprocess.PIPE, text=True)
    return sim, sim.stdout.readline().strip()


def viewer(device, *options):
    return subprocess.Popen([f"{BIN}/heatmap", "-d", device, *options],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


class Arrivals:
    """mosquitto_sub on tavrel/#, each frame's arrival (its receiver's clock) by topic."""

    def __init__(self, port):
        self.process = subprocess.Popen(
            ["/usr/bin/mosquitto_sub", "-h", "127.0.0.1", "-p", str(port), "-t", "tavrel/#",
             "-F", "%U %t %p"], stdout=subprocess.PIPE)
        self.buffer = b""
        self.frames = {}  # topic -> {frame number: arrival}

    def take(self):
        self.buffer += os.read(self.process.stdout.fileno(), 1 << 20)
        *lines, self.buffer = self.buffer.split(b"\n")
        for line in lines:
            found = FRAME.match(line)
            if found:
                topic = found.group(2).decode()
                self.frames.setdefault(topic, {})[int(found.group(3))] = float(found.group(1))

    def lost(self):
        """Frames missing between the first and last each publisher's topic got."""
        return sum(max(seen) - min(seen) + 1 - len(seen) for seen in self.frames.values())


class Sensor:
    """A pseudo-terminal this script answers on as the sensor does: each reply in pieces of
    PIECE bytes, each written when its last byte would arrive at the line's pace, noting when
    the reply's last byte went."""

    PIECE = 64

    def __init__(self):
        self.master, self.slave = os.openpty()
        tty.setraw(self.slave)
        self.path = os.ttyname(self.slave)
        self.sent = {}
        self.pieces = []  # (due, bytes) of the reply on its way

    def due(self):
        return self.pieces[0][0] if self.pieces else None

    def asked(self):
        if b"@" not in os.read(self.master, 64):
            return
        start = time.monotonic()
        self.pieces = [(start + (at + len(REPLY[at:at + self.PIECE])) / 46080,
                        REPLY[at:at + self.PIECE]) for at in range(0, len(REPLY), self.PIECE)]

    def send_due(self):
        while self.pieces and self.pieces[0][0] <= time.monotonic():
            os.write(self.master, self.pieces.pop(0)[1])
            if not self.pieces:
                self.sent[len(self.sent) + 1] = time.time()


def run_window(arrivals, sensor, seconds):
    deadline = time.monotonic() + seconds
    while (left := deadline - time.monotonic()) > 0:
        due = sensor.due()
        wait = left if due is None else max(0.0, min(left, due - time.monotonic()))
        for source in select.select([arrivals.process.stdout, sensor.master], [], [], wait)[0]:
            if source is sensor.master:
                sensor.asked()
            else:
                arrivals.take()
        sensor.send_due()


def publishing_figures(folder, extra):
    broker, port = start_broker(folder)
    url = f"mqtt://127.0.0.1:{port}"
    arrivals = Arrivals(port)
    sims = [start_sim() for _ in range(PUBLISHERS + PLAIN)]
    publishers = [viewer(device, "--publish", url, "--topic", f"tavrel/bench/{i}", *extra)
                  for i, (_, device) in enumerate(sims[:PUBLISHERS])]
    plain = [viewer(device) for _, device in sims[PUBLISHERS:]]
    sensor = Sensor()
    timed = viewer(sensor.path, "--publish", url, "--topic", "tavrel/bench/timed", *extra)
    try:
        run_window(arrivals, sensor, 3.0)  # past start-up
        arrivals.frames.clear()
        warm = len(sensor.sent)
        watched = [*publishers, *plain, broker]
        before = {p.pid: threads_cpu_seconds(p.pid) for p in watched}
        run_window(arrivals, sensor, WINDOW_SECONDS)
        used = {p.pid: (threads_cpu_seconds(p.pid) - before[p.pid]) / WINDOW_SECONDS
                for p in watched}
        lost = arrivals.lost()
        got = sum(len(seen) for topic, seen in arrivals.frames.items()
                  if topic != "tavrel/bench/timed")
        while len(sensor.sent) < warm + LATENCY_FRAMES:
            run_window(arrivals, sensor, 1.0)
        run_window(arrivals, sensor, 0.5)  # the last frames' arrival
    finally:
        for process in [*publishers, *plain, timed, arrivals.process]:
            stop(process)
        for sim, _ in sims:
            stop(sim)
        stop(broker)
    publishing = statistics.mean(used[p.pid] for p in publishers)
    direct = statistics.mean(used[p.pid] for p in plain)
    timed_frames = arrivals.frames.get("tavrel/bench/timed", {})
    timed_sent = {n: at for n, at in sensor.sent.items() if n > warm}
    delays = sorted((timed_frames[n] - at) * 1000 for n, at in timed_sent.items()
                    if n in timed_frames)
    at = lambda q: delays[min(len(delays) - 1, int(q * len(delays)))]  # noqa: E731
    print(f"{PUBLISHERS} publishing heatmaps {' '.join(extra) or '(defaults)'} at the line's pace "
          f"into one mosquitto, one mosquitto_sub on tavrel/#, a window of {WINDOW_SECONDS:.0f} s:")
    print(f"  a viewer: {100 * direct:.2f}% of a core plain, {100 * publishing:.2f}% with --publish"
          f": --publish adds {100 * (publishing - direct):.2f}%")
    print(f"  the broker: {100 * used[broker.pid]:.1f}% of a core; "
          f"{got / WINDOW_SECONDS:.0f} frames a second reached mosquitto_sub")
    print(f"  frames lost while the broker was up: {lost} of {got}")
    print(f"  reply's last byte to its frame at mosquitto_sub, {len(delays)} frames: "
          f"median {at(0.5):.2f} ms, p99 {at(0.99):.2f} ms, largest {delays[-1]:.2f} ms; "
          f"{len(timed_sent) - len(delays)} never arrived")


def subscribing_figures(folder):
    broker, port = start_broker(folder)
    sim, device = start_sim()
    publisher = viewer(device, "--publish", f"mqtt://127.0.0.1:{port}", "--topic", "tavrel/one")
    direct_sim, direct_device = start_sim()
    direct = viewer(direct_device)
    subscriber = subprocess.Popen([f"{BIN}/heatmap", "--subscribe",
                                   f"mqtt://127.0.0.1:{port}/tavrel/one"],
                                  stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        time.sleep(3.0)
        before = {p.pid: threads_cpu_seconds(p.pid) for p in (direct, subscriber)}
        time.sleep(WINDOW_SECONDS)
        used = {p.pid: (threads_cpu_seconds(p.pid) - before[p.pid]) / WINDOW_SECONDS
                for p in (direct, subscriber)}
    finally:
        for process in (subscriber, direct, publisher, sim, direct_sim, broker):
            stop(process)
    print(f"  heatmap --subscribe drawing one remote sensor: {100 * used[subscriber.pid]:.2f}% of "
          f"a core; the direct viewer on its own sensor: {100 * used[direct.pid]:.2f}%")


if __name__ == "__main__":
    with tempfile.TemporaryDirectory() as folder:
        publishing_figures(folder, [])  # a picture every second
        publishing_figures(folder, ["--publish-image-every", "0"])
        subscribing_figures(folder)
