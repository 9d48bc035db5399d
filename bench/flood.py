"""heatmap --subscribe under a flood: a broker written here for the purpose takes the
subscriber's connection and sends it valid frames on PREFIX/frame at a fixed rate (10 and
10,000 a second), paced in 10 ms batches; the subscriber's CPU (all its threads, from
/proc/PID/task/*/schedstat) over a window, scrolling to /dev/null and in the live view on a
pseudo-terminal of 80 x 24, with the default --max-fps 20; and, for what the cap saves,
the live view at --max-fps 10000. Run by bench/run.

Usage: flood.py BIN_DIR"""
import fcntl
import os
import pty
import select
import socket
import struct
import subprocess
import sys
import termios
import threading
import time

from processes import stop, threads_cpu_seconds

BIN = sys.argv[1]
WINDOW_SECONDS = float(os.environ.get("BENCH_WINDOW", "10"))
PREFIX = "tavrel/flood"
READINGS = ",".join(f"{20 + (i % 170) / 10:.2f}" for i in range(768))


def packet(kind, body):
    """An MQTT packet: its type byte, the remaining length, the body."""
    length, encoded = len(body), b""
    while True:
        byte, length = length & 0x7F, length >> 7
        encoded += bytes([byte | (0x80 if length else 0)])
        if not length:
            return bytes([kind]) + encoded + body


def publish(topic, payload):
    name = topic.encode()
    return packet(0x30, struct.pack(">H", len(name)) + name + payload.encode())


class FloodingBroker:
    """Answers CONNECT, SUBSCRIBE and PINGREQ just enough, then floods the frame topic."""

    def __init__(self, rate):
        self.rate = rate
        self.listener = socket.create_server(("127.0.0.1", 0))
        self.port = self.listener.getsockname()[1]
        self.stopping = False
        self.sent = 0
        self.thread = threading.Thread(target=self.serve, daemon=True)
        self.thread.start()

    def read_packet(self, client):
        head = client.recv(1)
        if not head:
            return None, b""
        length, shift = 0, 0
        while True:
            byte = client.recv(1)[0]
            length |= (byte & 0x7F) << shift
            shift += 7
            if not byte & 0x80:
                break
        body = b""
        while len(body) < length:
            body += client.recv(length - len(body))
        return head[0], body

    def answer(self, client):
        kind, body = self.read_packet(client)
        if kind == 0x10:
            client.sendall(packet(0x20, b"\0\0"))
        elif kind == 0x82:
            client.sendall(packet(0x90, body[:2] + b"\0"))
        elif kind == 0xC0:
            client.sendall(packet(0xD0, b""))
        return kind

    def serve(self):
        try:
            self.flood()
        except OSError:
            pass  # the subscriber went, or the listener was closed

    def flood(self):
        client, _ = self.listener.accept()
        client.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
        while self.answer(client) != 0x10:
            pass
        start, number = time.monotonic(), 0
        while not self.stopping:
            if select.select([client], [], [], 0)[0] and self.answer(client) is None:
                return
            due = int((time.monotonic() - start) * self.rate)
            batch = b"".join(publish(f"{PREFIX}/frame",
                                     f'{{"frame":{n + 1},"rows":24,"cols":32,"readings":[{READINGS}]}}')
                             for n in range(number, due))
            if batch:
                client.sendall(batch)
                self.sent += due - number
                number = due
            time.sleep(0.01)

    def close(self):
        self.stopping = True
        self.listener.close()


def drain(master, stopping):
    while not stopping.is_set():
        if select.select([master], [], [], 0.1)[0]:
            try:
                os.read(master, 1 << 16)
            except OSError:
                return


def measure(rate, live, *options):
    broker = FloodingBroker(rate)
    url = f"mqtt://127.0.0.1:{broker.port}/{PREFIX}"
    stopping, drainer = threading.Event(), None
    if live:
        master, slave = pty.openpty()
        fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", 24, 80, 0, 0))
        viewer = subprocess.Popen([f"{BIN}/heatmap", "--subscribe", url, "--live", *options],
                                  stdin=slave,
                                  stdout=slave, stderr=subprocess.DEVNULL,
                                  env={**os.environ, "TERM": "xterm-256color"})
        os.close(slave)
        drainer = threading.Thread(target=drain, args=(master, stopping), daemon=True)
        drainer.start()
    else:
        viewer = subprocess.Popen([f"{BIN}/heatmap", "--subscribe", url, *options],
                                  stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        time.sleep(2.0)
        sent, before = broker.sent, threads_cpu_seconds(viewer.pid)
        time.sleep(WINDOW_SECONDS)
        used = (threads_cpu_seconds(viewer.pid) - before) / WINDOW_SECONDS
        arrived = (broker.sent - sent) / WINDOW_SECONDS
    finally:
        stop(viewer)
        broker.close()
        stopping.set()
        if drainer:
            drainer.join()
            os.close(master)
    print(f"  {rate:>6} frames a second ({arrived:.0f} sent), "
          f"{'--live (80 x 24)' if live else 'scrolling'}{''.join(' ' + o for o in options)}: "
          f"{100 * used:.2f}% of a core")


if __name__ == "__main__":
    print(f"heatmap --subscribe against a broker flooding it with valid frames, --max-fps 20, "
          f"a window of {WINDOW_SECONDS:.0f} s:")
    for live in (False, True):
        for rate in (10, 10000):
            measure(rate, live)
    measure(10000, True, "--max-fps", "10000")  # what the cap saves
