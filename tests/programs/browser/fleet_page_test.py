"""The --fleet page in a real browser (headless Chromium over the DevTools protocol), against the
real heatmap binary viewing three heatmap-demo publishers (one turned, one counting people) on a
mosquitto of the test's own: one canvas per sensor, painted in its shape, with its name, max,
people and online; a killed publisher's tile says offline; a tile's link opens its sensor's page,
which draws that sensor's frames.

Usage: fleet_page_test.py HEATMAP HEATMAP_DEMO [--screenshot PATH]
With --screenshot it also writes the README's picture of the page.
Exits 77 (skipped) when Chromium or mosquitto cannot start."""
import argparse
import os
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from checks import SKIPPED, check, failures, free_port  # noqa: E402
from devtools import Browser, BrowserUnavailable  # noqa: E402

WIDTH, HEIGHT = 1000, 640
PREFIX = "bldg"


class Processes:
    """What the test starts, each ended by its own PID."""

    def __init__(self):
        self.running = {}

    def start(self, name, argv, **options):
        self.running[name] = subprocess.Popen(argv, stdout=subprocess.DEVNULL, **options)
        return self.running[name]

    def kill(self, name):
        process = self.running.pop(name)
        process.kill()
        process.wait(timeout=20)

    def stop_all(self):
        for name in list(self.running):
            process = self.running.pop(name)
            process.terminate()
            try:
                process.wait(timeout=20)
            except subprocess.TimeoutExpired:
                process.kill()


def start_broker(processes, folder):
    mosquitto = shutil.which("mosquitto") or "/usr/sbin/mosquitto"
    if not os.access(mosquitto, os.X_OK):
        return None
    port = free_port()
    config = os.path.join(folder, "mosquitto.conf")
    with open(config, "w") as out:
        out.write(f"listener {port} 127.0.0.1\nallow_anonymous true\n")
    processes.start("broker", [mosquitto, "-c", config], stderr=subprocess.DEVNULL)
    deadline = time.monotonic() + 10
    while time.monotonic() < deadline:
        try:
            socket.create_connection(("127.0.0.1", port), timeout=1).close()
            return f"mqtt://127.0.0.1:{port}"
        except OSError:
            time.sleep(0.05)
    return None


def start_fleet(processes, heatmap, demo, broker):
    publishers = {"kitchen": [], "hall/north": ["--rotate", "90"],
                  "office": ["--detect", "--people", "2"]}
    for name, extra in publishers.items():
        processes.start(name, [demo, "--quiet", "--publish", broker, "--topic",
                               f"{PREFIX}/{name}"] + extra, stderr=subprocess.DEVNULL)
    port = free_port()
    viewer = processes.start("fleet", [heatmap, "--fleet", f"{broker}/{PREFIX}", "--serve",
                                       f"127.0.0.1:{port}", "--quiet"],
                             stderr=subprocess.PIPE, text=True)
    serving = f"serving http://127.0.0.1:{port}/\n"
    for _ in range(5):
        line = viewer.stderr.readline()
        if line == serving:
            return f"http://127.0.0.1:{port}/"
    raise RuntimeError(f"heatmap did not say {serving!r}")


def tile_facts(tab):
    return tab.evaluate("""[...document.querySelectorAll('#tiles .tile')].map((tile) => ({
        name: tile.querySelector('.name').textContent,
        href: tile.getAttribute('href'),
        width: tile.querySelector('canvas').width, height: tile.querySelector('canvas').height,
        people: tile.querySelector('.people').textContent,
        max: tile.querySelector('.max').textContent,
        online: tile.querySelector('.online').textContent}))""")


def run_test(tab, processes):
    # A canvas is 300 wide until its first frame sizes it to the sensor's grid.
    check(tab.wait_for("document.querySelectorAll('#tiles canvas').length === 3 && "
                       "[...document.querySelectorAll('#tiles canvas')]"
                       ".every((c) => c.width === 32 || c.width === 24)"),
          "three tiles, each painted")
    tiles = {tile["name"]: tile for tile in tile_facts(tab)}
    check(list(tiles) == ["hall/north", "kitchen", "office"], f"in name order: {list(tiles)}")
    check((tiles["kitchen"]["width"], tiles["kitchen"]["height"]) == (32, 24), "4:3 canvas")
    check((tiles["hall/north"]["width"], tiles["hall/north"]["height"]) == (24, 32),
          "the turned sensor's canvas is 3:4")
    check(tiles["office"]["people"].startswith("people "), "people where counted")
    check(tiles["kitchen"]["people"] == "", "no people where not counted")
    check(all(tile["max"].startswith("max ") and tile["online"] == "online"
              for tile in tiles.values()), f"max and online: {tiles}")
    check(tiles["hall/north"]["href"] == "sensor/hall/north/", "a tile's link")
    check(tab.wait_for("document.getElementById('totals').textContent.startsWith("
                       "'sensors 3  online 3')"), "the totals")
    processes.kill("kitchen")
    check(tab.wait_for("[...document.querySelectorAll('#tiles .tile')].some((tile) => "
                       "tile.querySelector('.name').textContent === 'kitchen' && "
                       "tile.querySelector('.online').textContent === 'offline')", timeout=6),
          "a killed publisher's tile says offline")
    tab.evaluate("document.querySelector('#tiles .tile[href=\"sensor/office/\"]').click()")
    check(tab.wait_for("location.pathname === '/sensor/office/'"), "the link opens its page")
    check(tab.wait_for("Number(document.getElementById('frame').textContent) > 0"),
          "the sensor's page draws its frames")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("heatmap")
    parser.add_argument("demo")
    parser.add_argument("--screenshot")
    options = parser.parse_args()
    folder = tempfile.mkdtemp(prefix="fleet-page-")
    processes = Processes()
    try:
        broker = start_broker(processes, folder)
        if broker is None:
            print("SKIPPED: the fleet page test needs mosquitto")
            return SKIPPED
        url = start_fleet(processes, options.heatmap, options.demo, broker)
        try:
            browser = Browser(log_path=os.environ.get("BROWSER_LOG", os.devnull))
        except BrowserUnavailable as why:
            print(f"SKIPPED: the fleet page test needs a browser: {why}")
            return SKIPPED
        try:
            tab = browser.open(url, WIDTH, HEIGHT)
            if options.screenshot:
                tab.wait_for("[...document.querySelectorAll('#tiles canvas')]"
                             ".filter((c) => c.width !== 300).length === 3")
                time.sleep(2)
                with open(options.screenshot, "wb") as out:
                    out.write(tab.screenshot())
            run_test(tab, processes)
        finally:
            browser.close()
    finally:
        processes.stop_all()
        shutil.rmtree(folder, ignore_errors=True)
    print("FAILED" if failures else "passed", f"({len(failures)} failures)")
    return 1 if failures else 0


if __name__ == "__main__":
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    sys.exit(main())
