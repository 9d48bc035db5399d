"""heatmap --serve's figures: what ten browsers (event-stream clients) on /frames cost the
viewer at the sensor's real pace, against none; how long a frame takes from its reply's "@" to
its event reaching a client on loopback; and what hostile clients get out of it: the memory
left after requests of endless header lines, the short requests answered while 200
connections trickle their heads, the largest answer to a request of many ranges, and what 40
large pictures at once cost. Run by bench/run, which builds what it needs.

Usage: serve.py BIN_DIR [FIGURE...]   (cost, latency, headers, slowloris, ranges, pictures;
every one when none is named)"""
import os
import select
import socket
import statistics
import subprocess
import sys
import time
import tty

from processes import free_port, stop, threads_cpu_seconds

BIN = sys.argv[1]
RUNS = int(os.environ.get("BENCH_RUNS", "5"))
CLIENTS = 10
WINDOW_SECONDS = 10.0
LATENCY_FRAMES = 300
LATENCY_PACE = 1 / 30  # seconds between replies: well within what the viewer keeps up with
REPLY = ("|".join(f"{20 + (i % 170) / 10:.2f}" for i in range(768)) + "|\n@").encode()


def serve(device, *extra):
    """heatmap on device, serving on a free port: the process and the port."""
    port = free_port()
    heatmap = subprocess.Popen([f"{BIN}/heatmap", "-d", device, "--serve",
                                f"127.0.0.1:{port}", *extra], stdout=subprocess.DEVNULL,
                               stderr=subprocess.PIPE, text=True)
    line = heatmap.stderr.readline()
    if not line.startswith("serving "):
        raise RuntimeError(f"heatmap said {line!r}")
    return heatmap, port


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
                before = threads_cpu_seconds(heatmap.pid)
                got = drain(streams, WINDOW_SECONDS)
                costs[count].append(threads_cpu_seconds(heatmap.pid) - before)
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


def resident_kib(pid, field="VmRSS:"):
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith(field):
                return int(line.split()[1])
    return 0


def exchange(port, request, timeout=10.0, source="127.0.0.1"):
    """The whole answer to one request sent as raw bytes; b"" when none came in time."""
    with socket.socket() as client:
        client.settimeout(timeout)
        try:
            client.bind((source, 0))
            client.connect(("127.0.0.1", port))
            client.sendall(request)
            answer = b""
            while chunk := client.recv(1 << 20):
                answer += chunk
            return answer
        except OSError:
            return b""


def simulated(*extra):
    """heatmap serving heatmap-sim's frames at the line's pace, its first frame in."""
    sim = subprocess.Popen([f"{BIN}/heatmap-sim", "--fps", "0", "--bytes-per-second", "46080"],
                           stdout=subprocess.PIPE, text=True)
    heatmap, port = serve(sim.stdout.readline().strip(), "--quiet", *extra)
    while not exchange(port, b"GET /frame.json HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"
                       ).startswith(b"HTTP/1.1 200"):
        time.sleep(0.05)
    return sim, heatmap, port


def header_flood(port, size):
    """One request of size bytes of short header lines; the bytes the server took."""
    line = b"X: a\r\n" * 10000
    sent = 0
    with socket.create_connection(("127.0.0.1", port)) as client:
        try:
            client.sendall(b"GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n")
            while sent < size:
                sent += client.send(line)
        except OSError:
            pass  # cut off
    return sent


def header_attack():
    sim, heatmap, port = simulated()
    try:
        before = resident_kib(heatmap.pid)
        taken = [header_flood(port, 150 << 20) for _ in range(4)]
        time.sleep(1.0)
        after = resident_kib(heatmap.pid)
    finally:
        stop(heatmap)
        stop(sim)
    print(f"Four requests of 150 MiB of short header lines: the server took "
          f"{', '.join(f'{n / (1 << 20):.2f}' for n in taken)} MiB of them; resident memory "
          f"{before / 1024:.1f} MiB before, {after / 1024:.1f} MiB after")


def slowloris():
    """200 connections from four loopback addresses send their heads a byte a second while one
    browser asks for /frame.json again and again for 10 s, each within 2 s."""
    sim, heatmap, port = simulated()
    slow = []
    try:
        for i in range(200):
            client = socket.socket()
            client.bind((f"127.0.0.{2 + i % 4}", 0))
            client.connect(("127.0.0.1", port))
            client.sendall(b"GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: ")
            slow.append(client)
        answered, asked, delays = 0, 0, []
        end, next_byte = time.monotonic() + 10, 0.0
        while time.monotonic() < end:
            if time.monotonic() >= next_byte:
                for client in slow:
                    try:
                        client.send(b"a", socket.MSG_DONTWAIT)
                    except OSError:
                        pass  # cut off by the server
                next_byte = time.monotonic() + 1
            start = time.monotonic()
            asked += 1
            if exchange(port, b"GET /frame.json HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n",
                        timeout=2).startswith(b"HTTP/1.1 200"):
                answered += 1
                delays.append((time.monotonic() - start) * 1000)
        cut = sum(1 for client in slow if select.select([client], [], [], 0)[0])
    finally:
        for client in slow:
            client.close()
        stop(heatmap)
        stop(sim)
    median = f"{statistics.median(delays):.2f} ms" if delays else "none"
    print(f"200 connections trickling their request heads a byte a second for 10 s: {answered} "
          f"of {asked} requests for /frame.json answered within 2 s (median {median}); "
          f"{cut} of the 200 cut off by the server by then")


def ranges():
    sim, heatmap, port = simulated()
    try:
        target = b"GET /frame.png HTTP/1.1\r\nHost: 127.0.0.1\r\n"
        whole = exchange(port, target + b"\r\n", timeout=60)
        many = b"bytes=0-" + b",0-" * 2599
        start = time.monotonic()
        ranged = exchange(port, target + b"Range: " + many + b"\r\n\r\n", timeout=60)
        took = time.monotonic() - start
    finally:
        stop(heatmap)
        stop(sim)
    print(f"/frame.png, {len(whole) / 1e3:.1f} kB whole; asked with 2,600 ranges of the whole "
          f"body: {ranged.split(b' ', 2)[1].decode()}, {len(ranged) / 1e3:.1f} kB in "
          f"{took:.3f} s")


def picture_burst(port, pid, scales):
    """Asks for /frame.png at each scale, every request sent at once; what came back."""
    before, cpu_before, start = resident_kib(pid), threads_cpu_seconds(pid), time.monotonic()
    clients = [socket.create_connection(("127.0.0.1", port)) for _ in scales]
    for client, scale in zip(clients, scales):
        client.sendall(f"GET /frame.png?scale={scale} HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"
                       .encode())
    statuses = []
    for client in clients:
        answer = b""
        while chunk := client.recv(1 << 20):
            answer += chunk
        statuses.append(answer.split(b" ", 2)[1].decode() if answer else "none")
        client.close()
    took, cpu = time.monotonic() - start, threads_cpu_seconds(pid) - cpu_before
    counts = ", ".join(f"{statuses.count(s)} x {s}" for s in sorted(set(statuses)))
    return (f"{counts} in {took:.2f} s, {cpu:.2f} s of CPU ({cpu / took:.2f} cores); resident "
            f"memory {before / 1024:.1f} MiB before, {resident_kib(pid, 'VmHWM:') / 1024:.1f} MiB "
            f"at the peak, {resident_kib(pid) / 1024:.1f} MiB after")


def pictures():
    """40 browsers ask at once for large pictures of a smoothed frame: all the same one, then
    each another scale (61 to 100)."""
    sim, heatmap, port = simulated("--smooth")
    try:
        same = picture_burst(port, heatmap.pid, [100] * 40)
        different = picture_burst(port, heatmap.pid, range(61, 101))
    finally:
        stop(heatmap)
        stop(sim)
    print(f"40 requests at once for /frame.png?scale=100 (smooth): {same}")
    print(f"40 requests at once for /frame.png?scale=61 to 100 (smooth): {different}")


FIGURES = {"cost": cpu_cost, "latency": latency, "headers": header_attack,
           "slowloris": slowloris, "ranges": ranges, "pictures": pictures}

if __name__ == "__main__":
    for name in sys.argv[2:] or FIGURES:
        FIGURES[name]()
        sys.stdout.flush()
