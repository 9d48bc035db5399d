"""What keeping costs: the viewer's CPU at the sensor's pace with and without --record, the
size of a recording, and how fast a replay runs beside the live poll loop. Run by bench/run,
which builds what it needs first; prints the figures of keeping in docs/performance.md."""
import datetime
import os
import signal
import statistics
import subprocess
import sys
import tempfile
import time

from processes import start_sim, stop, cpu_seconds, seconds_of

BIN = sys.argv[1]
RUNS = int(os.environ.get("BENCH_RUNS", "5"))
LINE_RATE = "46080"  # bytes a second of 460800 baud 8N1
CPU_SECONDS = 10.0
FAST_FRAMES = 10000


def viewers_cpu(work, extras):
    """CPU shares of heatmap -d LINK, once with each of extras, side by side over the same
    CPU_SECONDS at the line's pace, so that the machine's noise falls on all of them alike.
    Fresh sensors each time: a viewer stopped mid-reply leaves the next one half a reply."""
    sims, viewers = [], []
    try:
        for i, extra in enumerate(extras):
            link = os.path.join(work, f"link{i}")
            sims.append(start_sim(BIN, "--fps", "0", "--bytes-per-second", LINE_RATE, "--link",
                                  link)[0])
            viewers.append(subprocess.Popen([f"{BIN}/heatmap", "-d", link, *extra],
                                            stdout=subprocess.DEVNULL))
        time.sleep(1.0)  # past start-up
        before = [cpu_seconds(viewer.pid) for viewer in viewers]
        time.sleep(CPU_SECONDS)
        after = [cpu_seconds(viewer.pid) for viewer in viewers]
    finally:
        for process in viewers + sims:
            stop(process)
    return [(a - b) / CPU_SECONDS for a, b in zip(after, before)]


def frames_per_second(record):
    """The pace of a recording: records a second between its first and last."""
    with open(record, "rb") as file:
        file.readline()
        times = []
        while line := file.readline():
            stamp, count = line.split()
            times.append(datetime.datetime.fromisoformat(stamp.decode().rstrip("Z")))
            file.seek(int(count) + 1, os.SEEK_CUR)
    return (len(times) - 1) / (times[-1] - times[0]).total_seconds()


def recording_cost(work):
    plain, recording, ratios, paces = [], [], [], []
    for run in range(RUNS):
        record = os.path.join(work, f"pace{run}.rec")
        sides = [[], ["--record", record]]
        flip = run % 2 == 1  # each in either place in turn
        shares = viewers_cpu(work, sides[::-1] if flip else sides)
        viewing, with_record = shares[::-1] if flip else shares
        paces.append(frames_per_second(record))
        os.remove(record)
        plain.append(viewing)
        recording.append(with_record)
        ratios.append(with_record / viewing)
    viewing, with_record = statistics.median(plain), statistics.median(recording)
    fps = statistics.median(paces)
    print(f"At {LINE_RATE} bytes/s ({fps:.2f} frames/s), viewer CPU (median of {RUNS} x "
          f"{CPU_SECONDS:.0f} s, the two side by side): viewing {100 * viewing:.3f}% of one core "
          f"({viewing / fps * 1e6:.0f} us a frame), viewing and recording "
          f"{100 * with_record:.3f}% ({with_record / fps * 1e6:.0f} us a frame); recording "
          f"costs {100 * (statistics.median(ratios) - 1):+.1f}% (runs from "
          f"{100 * (min(ratios) - 1):+.1f}% to {100 * (max(ratios) - 1):+.1f}%)")


def recording_size(record):
    with open(record, "rb") as file:
        header = len(file.readline())
        records = replies = 0
        while line := file.readline():
            count = int(line.split()[1])
            file.seek(count + 1, os.SEEK_CUR)
            records += 1
            replies += count
    total = os.path.getsize(record)
    per_frame = (total - header) / records
    print(f"Recording size: {per_frame:,.1f} bytes a frame for replies of {replies / records:,.1f} "
          f"bytes (+{100 * (per_frame * records / replies - 1):.2f}% for the record lines); "
          f"one hour at 10 frames/s = {per_frame * 36000 / 1e6:,.0f} MB")


def replay_speed(work):
    record = os.path.join(work, "fast.rec")
    sim, path = start_sim(BIN, "--fps", "0")
    try:
        subprocess.run([f"{BIN}/heatmap", "-d", path, "--frames", str(FAST_FRAMES),
                        "--record", record], stdout=subprocess.DEVNULL, check=True)
        recording_size(record)
        live, replay = [], []
        for _ in range(RUNS):
            live.append(FAST_FRAMES / seconds_of(
                [f"{BIN}/heatmap", "-d", path, "--frames", str(FAST_FRAMES)]))
            replay.append(FAST_FRAMES / seconds_of(
                [f"{BIN}/heatmap", "--replay", record, "--speed", "0"]))
    finally:
        stop(sim)
    live_fps, replay_fps = statistics.median(live), statistics.median(replay)
    print(f"| {FAST_FRAMES:,} frames, output to /dev/null | frames/s (median of {RUNS}) |")
    print("|---|---:|")
    print(f"| live, unpaced sensor (heatmap -d, heatmap-sim --fps 0) | {live_fps:,.0f} |")
    print(f"| replay of its recording (heatmap --replay --speed 0) | {replay_fps:,.0f} |")
    print(f"replay / live = {replay_fps / live_fps:.2f}")


if __name__ == "__main__":
    print()
    print("== Keeping: recording at the line's pace, the size of a recording, replay speed")
    with tempfile.TemporaryDirectory() as work:
        recording_cost(work)
        replay_speed(work)
