"""What every side-by-side script does with the programs it measures."""
import signal
import subprocess
import time


def start_sim(bin_dir, *options):
    """heatmap-sim with options, and the slave's path it prints first."""
    sim = subprocess.Popen([f"{bin_dir}/heatmap-sim", *options], stdout=subprocess.PIPE, text=True)
    return sim, sim.stdout.readline().strip()


def stop(process):
    process.send_signal(signal.SIGTERM)
    process.wait(timeout=10)


def cpu_seconds(pid):
    """Time the process has run on a CPU, in seconds (nanosecond resolution)."""
    with open(f"/proc/{pid}/schedstat") as stat:
        return int(stat.read().split()[0]) / 1e9


def seconds_of(command):
    """How long command takes to run to its end, its output thrown away."""
    start = time.perf_counter()
    subprocess.run(command, stdout=subprocess.DEVNULL, check=True, timeout=600)
    return time.perf_counter() - start
