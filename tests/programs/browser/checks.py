"""What the browser tests share: the failures noted so far, and a free loopback port."""
import socket

SKIPPED = 77  # the exit status ctest takes for a test that could not run here
failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
        print(f"FAILED: {what}", flush=True)
    return condition


def free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]
