"""heatmap --publish against brokers written here that misbehave: how long the start takes to
draw its first frame with a broker that takes the connection and never answers (against the
same viewer without --publish), and the memory the viewer holds at most while a broker answers
each CONNECT with a CONNACK claiming 256 MiB and sends zeros behind it (against the same viewer
without --publish), with how many tries it made and whether it ever said "connected".
Run by bench/run.

Usage: broker_faults.py BIN_DIR"""
import os
import socket
import statistics
import subprocess
import sys
import threading
import time

from processes import start_sim, stop

BIN = sys.argv[1]
STARTS = 5
FLOOD_SECONDS = float(os.environ.get("BENCH_FLOOD_SECONDS", "20"))
HUGE_CONNACK = bytes([0x20, 0xFF, 0xFF, 0xFF, 0x7F])
ZEROS = bytes(1 << 20)


class Broker:
    """Takes each connection on a loopback port and hands it to behave in a thread of its own."""

    def __init__(self, behave):
        self.listener = socket.socket()
        self.listener.bind(("127.0.0.1", 0))
        self.listener.listen(16)
        self.port = self.listener.getsockname()[1]
        self.tries = 0
        self.behave = behave
        threading.Thread(target=self.serve, daemon=True).start()

    def serve(self):
        while True:
            try:
                connection, _ = self.listener.accept()
            except OSError:
                return
            self.tries += 1
            threading.Thread(target=self.behave, args=(connection,), daemon=True).start()


def silent(connection):
    with connection:
        while connection.recv(4096):
            pass


def huge_connack(connection):
    """The CONNACK's header, then zeros for as long as the client takes them (256 MiB at most)."""
    with connection:
        try:
            connection.recv(4096)
            connection.sendall(HUGE_CONNACK)
            for _ in range(256):
                connection.sendall(ZEROS)
        except OSError:
            pass


def viewer(device, *options):
    return subprocess.Popen([f"{BIN}/heatmap", "-d", device, *options], stdout=subprocess.PIPE,
                            stderr=subprocess.PIPE)


def seconds_to_first_frame(*options):
    sim, device = start_sim(BIN, "--fps", "10")
    start = time.perf_counter()
    heatmap = viewer(device, *options)
    heatmap.stdout.readline()  # the first line of the first frame
    taken = time.perf_counter() - start
    stop(heatmap)
    stop(sim)
    return taken


def peak_memory_kib(pid):
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    return 0


def drain(stream, into):
    for line in iter(stream.readline, b""):
        into.append(line)


def memory_under_flood(*options):
    """The viewer's peak resident memory over FLOOD_SECONDS, and what it said on stderr."""
    sim, device = start_sim(BIN, "--fps", "10")
    heatmap = viewer(device, *options)
    said = []
    threading.Thread(target=drain, args=(heatmap.stderr, said), daemon=True).start()
    threading.Thread(target=drain, args=(heatmap.stdout, []), daemon=True).start()
    time.sleep(FLOOD_SECONDS)
    peak = peak_memory_kib(heatmap.pid)
    stop(heatmap)
    stop(sim)
    return peak, b"".join(said).decode(errors="replace")


def main():
    quiet = Broker(silent)
    url = f"mqtt://127.0.0.1:{quiet.port}"
    plain = statistics.median(seconds_to_first_frame() for _ in range(STARTS))
    silent_start = statistics.median(
        seconds_to_first_frame("--publish", url) for _ in range(STARTS))
    print(f"  first frame drawn, broker silent after the TCP connection: {silent_start:.3f} s "
          f"(without --publish {plain:.3f} s; median of {STARTS})")

    plain_peak, _ = memory_under_flood()
    flood = Broker(huge_connack)
    peak, said = memory_under_flood("--publish", f"mqtt://127.0.0.1:{flood.port}")
    print(f"  peak memory over {FLOOD_SECONDS:.0f} s of CONNACKs claiming 256 MiB: "
          f"{peak / 1024:.1f} MiB (without --publish {plain_peak / 1024:.1f} MiB), "
          f"{flood.tries} tries, 'connected' said {said.count(': connected')} times")
    if said:
        print(f"  it said: {said.splitlines()[0]}")


main()
