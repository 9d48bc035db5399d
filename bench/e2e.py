"""Frames per second through a real pseudo-terminal, side by side, and the viewer's cost at
the sensor's real pace. Run by bench/run, which builds what it needs first."""
import os
import re
import signal
import statistics
import subprocess
import sys
import tempfile
import time

BIN = sys.argv[1]
PEERS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "peers")
RUNS = int(os.environ.get("BENCH_RUNS", "5"))
PYTHON = "/usr/bin/python3"  # the Debian interpreter that carries python3-serial


def start_sim(*options):
    sim = subprocess.Popen([f"{BIN}/heatmap-sim", *options], stdout=subprocess.PIPE, text=True)
    return sim, sim.stdout.readline().strip()


def stop(process):
    process.send_signal(signal.SIGTERM)
    process.wait(timeout=10)


def seconds_of(command):
    start = time.perf_counter()
    subprocess.run(command, stdout=subprocess.DEVNULL, check=True, timeout=600)
    return time.perf_counter() - start


def side_by_side():
    sim, path = start_sim("--fps", "0")
    sides = [
        ("sensor alone (requests and discards)", [f"{BIN}/raw-viewer", path, "20000",
                                                  "--discard"], 20000),
        ("ours: heatmap's poll loop (heatmap-poll)", [f"{BIN}/heatmap-poll", path, "10000"],
         10000),
        ("peer 2a: pyserial read_until", [PYTHON, f"{PEERS}/read_until.py", path, "100"], 100),
        ("peer 2b: pyserial in_waiting", [PYTHON, f"{PEERS}/in_waiting.py", path, "2000"], 2000),
        ("limit: C, raw read(255) + strtof", [f"{BIN}/raw-viewer", path, "10000"], 10000),
    ]
    rates = {name: [] for name, _, _ in sides}
    try:
        # Rounds of every side in turn, so that the machine's noise falls on all of them alike.
        for _ in range(RUNS):
            for name, command, frames in sides:
                rates[name].append(frames / seconds_of(command))
    finally:
        stop(sim)
    results = [(name, statistics.median(rates[name])) for name, _, _ in sides]
    ours = results[1][1]
    print(f"| side | frames/s (median of {RUNS}) | ours / side |")
    print("|---|---:|---:|")
    for name, fps in results:
        print(f"| {name} | {fps:,.0f} | {ours / fps:.2f} |")
    print()
    print(f"ours / peer 2a = {ours / results[2][1]:.0f}x (target >= 50x); "
          f"ours / peer 2b = {ours / results[3][1]:.1f}x (target >= 3x); "
          f"limit / ours = {results[4][1] / ours:.2f} (ours no slower than 1.3x the limit)")
    sensor_margin = results[0][1] / max(fps for _, fps in results[1:])
    print(f"sensor alone / fastest viewer = {sensor_margin:.1f}x")


def cpu_seconds(pid):
    """Time the process has run on a CPU, in seconds (nanosecond resolution)."""
    with open(f"/proc/{pid}/schedstat") as stat:
        return int(stat.read().split()[0]) / 1e9


def real_pace():
    sim, path = start_sim("--fps", "0", "--bytes-per-second", "46080")
    try:
        viewer = subprocess.Popen([f"{BIN}/heatmap-poll", path, "100000000"],
                                  stdout=subprocess.DEVNULL)
        time.sleep(1.0)  # past start-up
        seconds = 10.0
        before = cpu_seconds(viewer.pid)
        time.sleep(seconds)
        cpu = cpu_seconds(viewer.pid) - before
        viewer.send_signal(signal.SIGTERM)
        viewer.wait()
        print(f"At 46080 bytes/s (460800 baud 8N1, 255-byte pieces): viewer CPU "
              f"{cpu * 1000:.1f} ms in {seconds:.0f} s = {100 * cpu / seconds:.2f}% of one core "
              f"(target <= 1%)")
    finally:
        stop(sim)
    # A fresh sensor: the one above was left in the middle of a reply.
    sim, path = start_sim("--fps", "0", "--bytes-per-second", "46080")
    try:
        count_system_calls(path)
    finally:
        stop(sim)


def count_system_calls(path):
    with tempfile.TemporaryDirectory() as work:
        trace = os.path.join(work, "trace")
        subprocess.run(["strace", "-o", trace, "-e", "trace=read,write",
                        f"{BIN}/heatmap-poll", path, "1"], stdout=subprocess.DEVNULL,
                       check=True)
        lines = open(trace).read().splitlines()
        first = next(i for i, l in enumerate(lines) if re.search(r'write\(\d+, "@", 1\)', l))
        port = re.search(r"write\((\d+),", lines[first]).group(1)
        frame = [l for l in lines[first:] if re.match(r"\w+\(", l)]  # calls, not exit notes
        requests = sum(1 for l in frame if l.startswith(f"write({port},"))
        reads = [l for l in frame if l.startswith(f"read({port},")]
        largest = max(int(re.search(r"= (\d+)$", l).group(1)) for l in reads)
        asked = {re.search(r", (\d+)\) +=", l).group(1) for l in reads}
        stdout_writes = sum(1 for l in frame if l.startswith("write(1,"))
        others = len(frame) - requests - len(reads) - stdout_writes
        print(f"System calls of one frame (strace -e trace=read,write): {requests} write of the "
              f"request, {len(reads)} reads (each asking {', '.join(sorted(asked))} bytes, "
              f"largest result {largest}), {stdout_writes} writes to standard output, "
              f"{others} other reads or writes")
    summary = subprocess.run(["strace", "-c", "-S", "calls", f"{BIN}/heatmap-poll", path, "1"],
                             stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True,
                             check=True).stderr
    print("strace -c of a whole one-frame run (start-up included):")
    print(summary.rstrip())


if __name__ == "__main__":
    side_by_side()
    print()
    real_pace()
