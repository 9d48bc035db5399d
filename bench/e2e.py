"""Every viewer against the same sensor through a real pseudo-terminal: at the line's own pace
in pieces of several sizes (CPU, reads, wake-ups, frame rate, latency), unpaced (frames per
second against the sensor alone), and the system calls of one frame. Run by bench/run, which
builds what it needs first; e2e.py BIN [paced] [unpaced] [calls] runs parts of it.

Knobs: BENCH_ROUNDS (4), BENCH_SECONDS (10, each paced window), BENCH_PIECES ("1 16 64 512"),
BENCH_HEATMAP (another heatmap build, an earlier revision say, to measure in its place)."""
import os
import re
import signal
import statistics
import subprocess
import sys
import tempfile
import time

from processes import start_sim, stop, seconds_of

BIN = sys.argv[1]
PEERS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "peers")
ROUNDS = int(os.environ.get("BENCH_ROUNDS", "4"))
SECONDS = float(os.environ.get("BENCH_SECONDS", "10"))
PYTHON = "/usr/bin/python3"  # the Debian interpreter that carries python3-serial
LINE_RATE = 46080  # bytes a second of 460800 baud 8N1
PIECES = [int(n) for n in os.environ.get("BENCH_PIECES", "1 16 64 512").split()]
# Another build of heatmap (an earlier revision, say) can stand in for comparison.
HEATMAP = os.environ.get("BENCH_HEATMAP", f"{BIN}/heatmap")
FOREVER = "1000000000"  # frames: the run is ended by its measurer


def viewers(path):
    """Each side's command on the line at path, heatmap first."""
    return [
        ("heatmap", [HEATMAP, "-d", path]),
        ("minimal C loop", [f"{BIN}/raw-viewer", path, FOREVER]),
        ("pyserial reading in_waiting", [PYTHON, f"{PEERS}/in_waiting.py", path, FOREVER]),
        ("pyserial read_until", [PYTHON, f"{PEERS}/read_until.py", path, FOREVER]),
    ]


def percentile(values, fraction):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(fraction * len(ordered)))]


def paced_run(piece_bytes, command):
    """One window of paced-line: its figures, and the latency of each frame in it (us)."""
    output = subprocess.run(
        [f"{BIN}/paced-line", "--piece-bytes", str(piece_bytes), "--bytes-per-second",
         str(LINE_RATE), "--warm-up", "1", "--seconds", str(SECONDS), "--", *command],
        stdout=subprocess.PIPE, text=True, check=True, timeout=120).stdout.splitlines()
    words = output[0].split()
    figures = {key: float(value) for key, value in zip(words[0::2], words[1::2])}
    seconds = figures["frames"] / figures["fps"]
    return {
        "cpu": 100 * figures["cpu"],
        "reads": figures["reads"] / figures["frames"],
        "wakeups": figures["wakeups"] / seconds,
        "fps": figures["fps"],
        "limit": figures["limit"],
    }, [float(v) for v in output[1].split()[1:]]


def paced():
    names = [name for name, _ in viewers("{pty}")]
    print(f"Paced: {LINE_RATE:,} bytes/s, each piece written when its last byte would arrive; "
          f"output to a pipe; medians of {ROUNDS} rounds of {SECONDS:g} s, sides taking turns; "
          "latency from the reply's last byte leaving the sensor to the frame's last row "
          "arriving, over all frames.")
    print()
    print("| delivery | side | CPU (% of a core) | reads/frame | wake-ups/s | frames/s "
          "(line limit) | latency p50 | latency p99 |")
    print("|---|---|---:|---:|---:|---:|---:|---:|")
    verdicts = []
    for piece in PIECES:
        runs = {name: [] for name in names}
        latencies = {name: [] for name in names}
        for _ in range(ROUNDS):
            for name, command in viewers("{pty}"):
                figures, frame_latencies = paced_run(piece, command)
                runs[name].append(figures)
                latencies[name] += frame_latencies
        medians = {name: {key: statistics.median(r[key] for r in runs[name])
                          for key in runs[name][0]} for name in names}
        for name in names:
            m = medians[name]
            print(f"| {piece}-byte pieces | {name} | {m['cpu']:.2f} % | {m['reads']:,.0f} | "
                  f"{m['wakeups']:,.0f} | {m['fps']:.3f} ({100 * m['fps'] / m['limit']:.2f} %) "
                  f"| {percentile(latencies[name], 0.5) / 1000:.2f} ms | "
                  f"{percentile(latencies[name], 0.99) / 1000:.2f} ms |")
        verdicts.append(verdict(piece, medians, latencies["heatmap"]))
    print()
    for line in verdicts:
        print(line)


def verdict(piece, medians, latencies):
    ours, c_loop = medians["heatmap"], medians["minimal C loop"]
    text = (f"{piece}-byte pieces: heatmap {ours['cpu']:.2f} % of a core, "
            f"{100 * ours['fps'] / ours['limit']:.2f} % of the line's frame rate, "
            f"latency p99 {percentile(latencies, 0.99) / 1000:.2f} ms; CPU against the minimal C "
            f"loop {ours['cpu'] / c_loop['cpu']:.2f}")
    return text


def unpaced():
    sim, path = start_sim(BIN, "--fps", "0")
    counts = {"heatmap": 10000, "minimal C loop": 10000, "pyserial reading in_waiting": 2000,
              "pyserial read_until": 100}
    sides = [
        ("sensor alone (requests, reads 64 KiB at a time, discards)",
         [f"{BIN}/raw-viewer", path, "20000", "--discard"], 20000),
        ("reads of 255 bytes alone", [f"{BIN}/raw-viewer", path, "20000", "--reads-only"],
         20000),
        ("a frame's system calls alone (19 reads of 255, 24 rows written; no parsing)",
         [f"{BIN}/raw-viewer", path, "20000", "--calls-only"], 20000),
    ]
    for name, command in viewers(path):
        count = str(counts[name])
        command = command[:-1] + [count] if command[-1] == FOREVER else command + ["--frames",
                                                                                   count]
        sides.append((name, command, counts[name]))
    rates = {name: [] for name, _, _ in sides}
    try:
        for _ in range(ROUNDS + 1):
            for name, command, frames in sides:
                rates[name].append(frames / seconds_of(command))
    finally:
        stop(sim)
    fps = {name: statistics.median(rates[name]) for name in rates}
    alone = fps[sides[0][0]]
    print(f"Unpaced (heatmap-sim --fps 0, replies made in advance), output to /dev/null, "
          f"medians of {ROUNDS + 1} runs:")
    print()
    print("| side | frames/s | of the sensor alone |")
    print("|---|---:|---:|")
    for name, _, _ in sides:
        print(f"| {name} | {fps[name]:,.0f} | {fps[name] / alone:.2f} |")
    print()
    print(f"heatmap: {fps['heatmap'] / alone:.2f} of the sensor alone")


def count_system_calls():
    # heatmap-sim's own paced line writes 255-byte pieces.
    sim, path = start_sim(BIN, "--fps", "0", "--bytes-per-second", str(LINE_RATE))
    try:
        with tempfile.TemporaryDirectory() as work:
            trace = os.path.join(work, "trace")
            subprocess.run(["strace", "-o", trace, HEATMAP, "-d", path, "--frames", "2"],
                           stdout=subprocess.DEVNULL, check=True)
            lines = open(trace).read().splitlines()
    finally:
        stop(sim)
    # The second frame: the first also holds the output's one-time set-up.
    first = [i for i, l in enumerate(lines) if re.search(r'write\(\d+, "@", 1\)', l)][-1]
    port = re.search(r"write\((\d+),", lines[first]).group(1)
    calls = [l for l in lines[first:] if re.match(r"\w+\(", l)]  # calls, not exit notes
    last_row = [i for i, l in enumerate(calls) if l.startswith("write(1,")][-1]
    frame = calls[:last_row + 1]
    reads = [l for l in frame if l.startswith(f"read({port},")]
    largest = max(int(re.search(r"= (\d+)$", l).group(1)) for l in reads)
    asked = {re.search(r", (\d+)\) +=", l).group(1) for l in reads}
    requests = sum(1 for l in frame if l.startswith(f"write({port},"))
    rows = sum(1 for l in frame if l.startswith("write(1,"))
    others = sorted({l.split("(")[0] for l in frame} - {"read", "write"})
    print(f"System calls of a frame on a 255-byte line (strace, the second frame, from the "
          f"request to the last row): {requests} write of the request, {len(reads)} reads (each asking "
          f"{', '.join(sorted(asked))} bytes, largest result {largest}), {rows} writes to "
          f"standard output, {len(frame) - requests - len(reads) - rows} other calls"
          f"{' (' + ', '.join(others) + ')' if others else ''}")


if __name__ == "__main__":
    parts = sys.argv[2:] or ["paced", "unpaced", "calls"]
    for part in parts:
        {"paced": paced, "unpaced": unpaced, "calls": count_system_calls}[part]()
        print()
