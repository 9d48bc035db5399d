"""heatmap --serve's figures: what ten browsers (event-stream clients) on /frames cost the
viewer at the sensor's real pace, against none; and how long a frame takes from its reply's
"@" to its event reaching a client on loopback. Run by bench/run, which builds what it needs.

Usage: serve.py BIN_DIR"""
import os
import select
import signal
import socket
import statistics
import subprocess
import sys
import time
import tty

BIN = sys.argv[1]
RUNS = int(os.environ.get("BENCH_RUNS", "5"))
CLIENTS = 10
WINDOW_SECONDS = 10.0
LATENCY_FRAMES = 300
LATENCY_PACE = 1 / 30  # seconds between replies: well within what the viewer keeps up with
REPLY = ("|".join(f"{20 + (i % 170) / 10:.2f}" for i in range(768)) + "|\n@").encode()


def free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


def cpu_seconds(pid):
    """Time the process has run on a CPU, summed over its threads, in seconds."""
    total = 0
    for task in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{task}/schedstat") as stat:
                total += int(stat.read().split()[0])
        except FileNotFoundError:
            pass  # a thread that just ended
    return total / 1e9


def serve(device):
    """heatmap on device, serving on a free port: the process and the port."""
    port = free_port()
    heatmap = subprocess.Popen([f"{BIN}/heatmap", "-d", device, "--serve",
                                f"127.0.0.1:{port}"], stdout=subprocess.DEVNULL,
                               stderr=subprocess.PIPE, text=True)
    line = heatmap.stderr.readline()
    if not line.startswith("serving "):
        raise RuntimeError(f"heatmap said {line!r}")
    return heatmap, port


def stop(process):
    process.send_signal(signal.SIGTERM)
    process.wait(timeout=20)


def open_streams(port, count):
    streams = []
    for _ in range(count):
        stream = socket.create_connection(("127.0.0.1", port))
        stream.sendall(b"GET /frames HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n")
        stream.setblocking(False)
        streams.append(stream)
    return streams


def drain(streams, seconds):
    """Reads every stream for that long, as browsers would; the bytes each got."""
    got = {stream: 0 for stream in streams}
    deadline = time.monotonic() + seconds
    while (left := deadline - time.monotonic()) > 0:
        ready = select.select(streams, [], [], left)[0] if streams else time.sleep(left) or []
        for stream in ready:
            got[stream] += len(stream.recv(1 << 20))
    return got


def cpu_cost():
    sim = subprocess.Popen([f"{BIN}/heatmap-sim", "--fps", "0", "--bytes-per-second", "46080"],
                           stdout=subprocess.PIPE, text=True)
    device = sim.stdout.readline().strip()
    heatmap, port = serve(device)
    costs = {0: [], CLIENTS: []}
    try:
        time.sleep(1.0)  # past start-up
        for _ in range(RUNS):
            for count in costs:  # in turns, so that the machine's noise falls on both alike
                streams = open_streams(port, count)
                drain(streams, 1.0)
                before = cpu_seconds(heatmap.pid)
                got = drain(streams, WINDOW_SECONDS)
                costs[count].append(cpu_seconds(heatmap.pid) - before)
                if any(size == 0 for size in got.values()):
                    raise RuntimeError("a stream got nothing")
                for stream in streams:
                    stream.close()
    finally:
        stop(heatmap)
        stop(sim)
    none, ten = (statistics.median(costs[count]) / WINDOW_SECONDS for count in costs)
    print(f"At 46080 bytes/s (the sensor's line), heatmap --serve, median of {RUNS} windows of "
          f"{WINDOW_SECONDS:.0f} s: no browser {100 * none:.2f}% of one core, {CLIENTS} event "
          f"streams {100 * ten:.2f}%: {CLIENTS} browsers cost {100 * (ten - none):.2f}% of a "
          f"core more")


class Sensor:
    def __init__(self):
        self.master, self.slave = os.openpty()
        tty.setraw(self.slave)
        self.path = os.ttyname(self.slave)


def arrivals_in(stream, buffers, now, seen):
    """Notes when each complete event first arrived: seen[(stream, frame)] = time."""
    buffers[stream] += stream.recv(1 << 20)
    while b"\n\n" in buffers[stream]:
        event, buffers[stream] = buffers[stream].split(b"\n\n", 1)
        at = event.find(b"data: {\"frame\":")  # behind the chunk's size line
        if at >= 0:
            frame = int(event[at + 15:event.index(b",", at)])
            seen.setdefault((stream, frame), now)


def delays_of_one_run():
    """Milliseconds from each reply's "@" to its event at each of the clients. One thread and
    one select for the sensor and every client, so that no lock or thread switch of the
    measuring side adds to what is measured."""
    sensor = Sensor()
    heatmap, port = serve(sensor.path)
    streams = open_streams(port, CLIENTS)
    buffers = {stream: b"" for stream in streams}
    sent, seen, asked, next_reply = {}, {}, False, time.monotonic() + 0.5
    deadline = time.monotonic() + LATENCY_FRAMES * LATENCY_PACE + 30
    try:
        while (len(sent) < LATENCY_FRAMES or len(seen) < LATENCY_FRAMES * CLIENTS) and \
                time.monotonic() < deadline:
            wait = max(0.0, next_reply - time.monotonic()) if asked else 1.0
            ready = select.select([sensor.master, *streams], [], [], wait)[0]
            now = time.perf_counter()
            for source in ready:
                if source is sensor.master:
                    asked = asked or b"@" in os.read(sensor.master, 64)
                else:
                    arrivals_in(source, buffers, now, seen)
            if asked and time.monotonic() >= next_reply and len(sent) < LATENCY_FRAMES:
                os.write(sensor.master, REPLY)
                sent[len(sent) + 1] = time.perf_counter()
                asked, next_reply = False, time.monotonic() + LATENCY_PACE
    finally:
        stop(heatmap)
        for fd in (sensor.master, sensor.slave):
            os.close(fd)
    if len(seen) < LATENCY_FRAMES * CLIENTS:
        raise RuntimeError(f"{LATENCY_FRAMES * CLIENTS - len(seen)} events never arrived")
    return sorted((at - sent[frame]) * 1000 for (_, frame), at in seen.items())


def latency():
    runs = []
    for _ in range(RUNS):
        delays = delays_of_one_run()
        at = lambda q: delays[min(len(delays) - 1, int(q * len(delays)))]  # noqa: E731
        runs.append((at(0.99), at(0.5), delays[-1]))
    p99, median, largest = sorted(runs)[len(runs) // 2]
    print(f"From the reply's \"@\" to its event at a client on loopback (which bounds its leaving "
          f"the server), {LATENCY_FRAMES} frames to each of {CLIENTS} streams, the run of median "
          f"p99 of {RUNS}: median {median:.2f} ms, p99 {p99:.2f} ms, largest {largest:.2f} ms "
          f"; p99 of every run: "
          f"{', '.join(f'{run[0]:.2f}' for run in runs)} ms")


if __name__ == "__main__":
    cpu_cost()
    latency()
