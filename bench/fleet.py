"""heatmap --fleet's figures: SENSORS publishers (fleet-publishers, one client each, with their
wills, availability and retained state) at FPS frames a second into one local mosquitto, and
one heatmap --fleet on them: its CPU (all its threads) and memory with --serve --quiet, then
with --live in a 160 x 48 tmux window (true colour); beside them, one heatmap --subscribe
--quiet per sensor, their CPU and memory summed. Run by bench/run.

Usage: fleet.py BIN_DIR"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

from processes import free_port, start_broker, stop, threads_cpu_seconds

BIN = sys.argv[1]
SENSORS = int(os.environ.get("BENCH_SENSORS", "50"))
FPS = 10
WINDOW_SECONDS = float(os.environ.get("BENCH_WINDOW", "20"))
SETTLE_SECONDS = 3  # every sensor seen, every retained message taken


def memory_kib(pid, field):
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith(field + ":"):
                return int(line.split()[1])
    return 0


def measure(pids):
    """CPU share of one core over the window and memory now, summed over pids."""
    time.sleep(SETTLE_SECONDS)
    start = sum(threads_cpu_seconds(pid) for pid in pids)
    time.sleep(WINDOW_SECONDS)
    cpu = (sum(threads_cpu_seconds(pid) for pid in pids) - start) / WINDOW_SECONDS
    rss = sum(memory_kib(pid, "VmRSS") for pid in pids) / 1024
    peak = sum(memory_kib(pid, "VmHWM") for pid in pids) / 1024
    return cpu, rss, peak


def fleet_served(url):
    port = free_port()
    fleet = subprocess.Popen([f"{BIN}/heatmap", "--fleet", f"{url}/bench", "--serve",
                              f"127.0.0.1:{port}", "--quiet"],
                             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        return measure([fleet.pid])
    finally:
        stop(fleet)


def fleet_live(url, folder):
    socket_path = os.path.join(folder, "tmux")
    tmux = [shutil.which("tmux"), "-S", socket_path]
    subprocess.run(tmux + ["-f", "/dev/null", "new-session", "-d", "-x", "160", "-y", "48",
                           "env", "COLORTERM=truecolor", f"{BIN}/heatmap", "--fleet",
                           f"{url}/bench", "--live"], check=True)
    try:
        pid = int(subprocess.run(tmux + ["display-message", "-p", "#{pane_pid}"],
                                 capture_output=True, text=True, check=True).stdout)
        return measure([pid])
    finally:
        subprocess.run(tmux + ["kill-server"], check=False)


def subscribers(url):
    viewers = [subprocess.Popen([f"{BIN}/heatmap", "--subscribe", f"{url}/bench/room{i}",
                                 "--quiet"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
               for i in range(SENSORS)]
    try:
        return measure([viewer.pid for viewer in viewers])
    finally:
        for viewer in viewers:
            stop(viewer)


def main():
    with tempfile.TemporaryDirectory() as folder:
        broker, port = start_broker(folder)
        url = f"mqtt://127.0.0.1:{port}"
        runs = 3 * (SETTLE_SECONDS + WINDOW_SECONDS) + 30
        publishers = subprocess.Popen([f"{BIN}/fleet-publishers", url, "bench", str(SENSORS),
                                       str(FPS), str(int(runs))], stderr=subprocess.DEVNULL)
        try:
            time.sleep(2)
            figures = {"heatmap --fleet --serve --quiet": fleet_served(url)}
            if shutil.which("tmux"):
                figures["heatmap --fleet --live, 160 x 48"] = fleet_live(url, folder)
            figures[f"{SENSORS} x heatmap --subscribe --quiet"] = subscribers(url)
        finally:
            stop(publishers)
            stop(broker)
    print(f"{SENSORS} sensors at {FPS} frames a second into one mosquitto, a window of "
          f"{WINDOW_SECONDS:.0f} s:")
    for what, (cpu, rss, peak) in figures.items():
        print(f"  {what:<40} {100 * cpu:6.2f}% of a core, {rss:6.1f} MiB resident "
              f"({peak:.1f} MiB at most)")


if __name__ == "__main__":
    main()
