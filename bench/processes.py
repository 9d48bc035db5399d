"""What every side-by-side script does with the programs it measures."""
import os
import signal
import socket
import subprocess
import time


def start_sim(bin_dir, *options):
    """heatmap-sim with options, and the slave's path it prints first."""
    sim = subprocess.Popen([f"{bin_dir}/heatmap-sim", *options], stdout=subprocess.PIPE, text=True)
    return sim, sim.stdout.readline().strip()


def stop(process, timeout=20):
    process.send_signal(signal.SIGTERM)
    process.wait(timeout=timeout)


def cpu_seconds(pid):
    """Time the process has run on a CPU, in seconds (nanosecond resolution)."""
    with open(f"/proc/{pid}/schedstat") as stat:
        return int(stat.read().split()[0]) / 1e9


def threads_cpu_seconds(pid):
    """Time the process has run on a CPU, summed over its threads, in seconds."""
    total = 0
    for task in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{task}/schedstat") as stat:
                total += int(stat.read().split()[0])
        except FileNotFoundError:
            pass  # a thread that just ended
    return total / 1e9


def free_port():
    """A loopback port nobody listens on just now (the kernel's pick)."""
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


def seconds_of(command):
    """How long command takes to run to its end, its output thrown away."""
    start = time.perf_counter()
    subprocess.run(command, stdout=subprocess.DEVNULL, check=True, timeout=600)
    return time.perf_counter() - start


def start_broker(folder):
    """A local mosquitto of the benchmark's own, and its port."""
    port = free_port()
    config = os.path.join(folder, "mosquitto.conf")
    with open(config, "w") as out:
        out.write(f"listener {port} 127.0.0.1\nallow_anonymous true\npersistence false\n"
                  f"user {os.environ.get('USER', 'root')}\nmax_queued_messages 1000\nset_tcp_nodelay true\n")
    broker = subprocess.Popen(["/usr/sbin/mosquitto", "-c", config], stderr=subprocess.DEVNULL)
    for _ in range(500):
        try:
            socket.create_connection(("127.0.0.1", port)).close()
            return broker, port
        except ConnectionRefusedError:
            time.sleep(0.01)
    raise RuntimeError("mosquitto did not start")
