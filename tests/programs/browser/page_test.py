"""The --serve page in a real browser (headless Chromium over the DevTools protocol), against the
real heatmap binary fed known frames on a pseudo-terminal: the picture shows each cell's colour in
its place (checked in the browser's own rendering against the server's /frame.png of the same
frame), the figures beside it are the frame's, the pointer reads a cell (and follows it as frames
come), pause holds the picture and resume shows the latest frame, the page's own rotation turns the
picture, a narrow window keeps the picture large, the range control refuses what heatmap's --range
refuses, the page starts with heatmap's --range and --smooth (its smooth picture the server's,
pixel for pixel), and the page comes back by itself after heatmap restarts.

Usage: page_test.py HEATMAP [--screenshot PATH --demo HEATMAP_DEMO]
With --demo it only takes the README's screenshot of the page over heatmap-demo's frames.
Exits 77 (skipped) when Chromium cannot start."""
import argparse
import json
import os
import select
import struct
import subprocess
import sys
import time
import tty
import urllib.error
import urllib.request

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from checks import SKIPPED, check, failures, free_port  # noqa: E402
from devtools import Browser, BrowserUnavailable  # noqa: E402
from png import Picture  # noqa: E402

# One of every band; their mean, 27.751666…, is shown to two decimals.
VALUES = ["10.00", "22.51", "27.25", "31.00", "35.75", "40.00"]
ROWS, COLS = 24, 32
WIDTH, HEIGHT = 1000, 640


def known_value(row, col, shift):
    return VALUES[(row + col + shift) % len(VALUES)]


def known_reply(shift):
    pieces = [known_value(i // COLS, i % COLS, shift) for i in range(ROWS * COLS)]
    return ("|".join(pieces) + "|\n@").encode()


def float32(value):
    return struct.unpack("f", struct.pack("f", float(value)))[0]


class Sensor:
    """The device's end of a pseudo-terminal: answers a request with a reply when told to."""

    def __init__(self):
        self.master, self.slave = os.openpty()
        tty.setraw(self.slave)  # no echo before heatmap sets the line up itself
        self.path = os.ttyname(self.slave)

    def answer(self, reply, timeout=10):
        deadline = time.monotonic() + timeout
        request = b""
        while b"@" not in request:
            left = deadline - time.monotonic()
            if left <= 0 or not select.select([self.master], [], [], left)[0]:
                raise TimeoutError("heatmap sent no request")
            request += os.read(self.master, 64)
        os.write(self.master, reply)

    def close(self):
        os.close(self.master)
        os.close(self.slave)


class Heatmap:
    """The real binary serving on a port; ended only by its own PID."""

    def __init__(self, argv, port):
        self.process = subprocess.Popen(argv + ["--serve", f"127.0.0.1:{port}", "--quiet"],
                                        stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                                        text=True)
        line = self.process.stderr.readline()
        if line != f"serving http://127.0.0.1:{port}/\n":
            self.stop()
            raise RuntimeError(f"heatmap said {line!r}")
        self.url = f"http://127.0.0.1:{port}/"

    def stop(self):
        self.process.terminate()
        self.process.wait(timeout=20)


def fetch(url):
    try:
        with urllib.request.urlopen(url, timeout=10) as reply:
            return reply.status, reply.read()
    except urllib.error.HTTPError as refused:
        return refused.code, refused.read()


def canvas_box(tab):
    box = tab.evaluate("(() => { const b = document.getElementById('picture')"
                       ".getBoundingClientRect(); return [b.left, b.top, b.width, b.height]; })()")
    return dict(zip(("left", "top", "width", "height"), box))


def shown_colours(tab, rows, cols):
    """The colour at each cell's centre in a screenshot of the picture: {(row, col): rgb}."""
    box = canvas_box(tab)
    x0, y0 = int(box["left"]), int(box["top"])
    clip = {"x": x0, "y": y0, "width": int(box["width"]) + 2, "height": int(box["height"]) + 2}
    shot = Picture(tab.screenshot(clip))
    colours = {}
    for row in range(rows):
        for col in range(cols):
            x = box["left"] + (col + 0.5) * box["width"] / cols - x0
            y = box["top"] + (row + 0.5) * box["height"] / rows - y0
            colours[(row, col)] = shot.rgb(int(x), int(y))
    return colours


def check_picture(tab, served, turned, what):
    """Every cell shows the colour the server's picture gives its reading; turned(row, col)
    maps a cell as shown to the cell of the served frame."""
    rows, cols = tab.evaluate("[state.shown.rows, state.shown.cols]")
    wrong = [(cell, colour, served.rgb(*reversed(turned(*cell))))
             for cell, colour in shown_colours(tab, rows, cols).items()
             if colour != served.rgb(*reversed(turned(*cell)))]
    check(not wrong, f"{what}: {len(wrong)} cells in the wrong colour, first {wrong[:3]}")


def shown_text(tab, element):
    return tab.evaluate(f"document.getElementById('{element}').textContent")


def two_decimals(value):
    """A reading as the page and the status line show it: two decimals at most."""
    return f"{value:.2f}".rstrip("0").rstrip(".")


def check_figures(tab, frame, what):
    """The figures beside the picture are the frame's, as the server sent them, to two decimals
    at most."""
    for name in ("min", "max", "mean"):
        text = shown_text(tab, name)
        check(text == two_decimals(frame[name]), f"{what}: {name} shown {text}, "
              f"frame has {frame[name]}")
    cells = frame["readings"]
    first_max = cells.index(max(v for v in cells if v is not None))
    expected = f"at row {first_max // frame['cols']}, col {first_max % frame['cols']}"
    check(shown_text(tab, "max-cell") == expected,
          f"{what}: max cell shown {shown_text(tab, 'max-cell')!r}, expected {expected!r}")


def served_frame(url):
    status, body = fetch(url + "frame.json")
    check(status == 200, f"/frame.json answered {status}")
    status, picture = fetch(url + "frame.png?scale=1")
    check(status == 200, f"/frame.png answered {status}")
    return json.loads(body), Picture(picture)


def wait_for_frame(tab, number, what):
    return check(tab.wait_for(f"document.getElementById('frame').textContent === '{number}'"),
                 f"{what}: the page never showed frame {number}")


def check_first_frames(tab, sensor, server):
    check(tab.wait_for("document.getElementById('waiting').hidden === false && "
                       "document.readyState === 'complete'"), "no waiting note at first")
    check(shown_text(tab, "waiting") == "waiting for frames\u2026", "waiting note's text")
    check(fetch(server.url + "frame.json")[0] == 503, "/frame.json before the first frame")
    for shift in (0, 1):
        sensor.answer(known_reply(shift))
        if not wait_for_frame(tab, shift + 1, f"frame {shift + 1}"):
            return
        frame, picture = served_frame(server.url)
        check([float32(v) for v in frame["readings"]] ==
              [float32(known_value(i // COLS, i % COLS, shift)) for i in range(ROWS * COLS)],
              "the served readings are the ones sent")
        check(tab.evaluate("document.getElementById('waiting').hidden"), "waiting note stays")
        check_picture(tab, picture, lambda row, col: (row, col), f"frame {shift + 1}")
        check_figures(tab, frame, f"frame {shift + 1}")
    return picture


def check_pointer(tab):
    box = canvas_box(tab)
    row, col = 2, 3
    tab.move_pointer(box["left"] + (col + 0.5) * box["width"] / COLS,
                     box["top"] + (row + 0.5) * box["height"] / ROWS)
    expected = f"{float(known_value(row, col, 1)):g} \u00b0C at row {row}, col {col}"
    check(tab.wait_for(f"document.getElementById('pointer').textContent === '{expected}'", 5),
          f"pointer shows {shown_text(tab, 'pointer')!r}, expected {expected!r}")


def check_pointer_follows(tab, sensor, server):
    """A pointer held still reads its cell of each new frame; the frame's picture."""
    row, col = 2, 3
    sensor.answer(known_reply(2))
    if wait_for_frame(tab, 3, "frame 3"):
        expected = f"{float(known_value(row, col, 2)):g} \u00b0C at row {row}, col {col}"
        check(shown_text(tab, "pointer") == expected,
              f"pointer held still shows {shown_text(tab, 'pointer')!r} at frame 3, "
              f"expected {expected!r}")
    return served_frame(server.url)[1]


def check_pause(tab, sensor, server, frame_number):
    """Paused, a frame that comes is not shown; resumed, it is at once."""
    tab.evaluate("document.getElementById('pause').click()")
    sensor.answer(known_reply(frame_number - 1))
    time.sleep(0.5)
    shown = shown_text(tab, "frame")
    check(shown == str(frame_number - 1), f"paused, the page showed frame {shown}")
    tab.evaluate("document.getElementById('pause').click()")
    shown = shown_text(tab, "frame")
    check(shown == str(frame_number),
          f"resumed, the page shows frame {shown}, not the latest ({frame_number})")
    frame, picture = served_frame(server.url)
    check_picture(tab, picture, lambda row, col: (row, col), "resumed")
    return picture


def resize(tab, width, height):
    tab.call("Emulation.setDeviceMetricsOverride",
             {"width": width, "height": height, "deviceScaleFactor": 1, "mobile": False})
    time.sleep(0.3)


def check_narrow_window(tab):
    """Narrower than 700 px the picture stands above the panel, its view 70% of the window
    high, and fills that view, also after the window was smaller still."""
    resize(tab, 320, 480)
    resize(tab, 600, 800)
    view = tab.evaluate("(() => { const v = document.getElementById('view'); "
                        "return [v.clientWidth, v.clientHeight]; })()")
    box = canvas_box(tab)
    check(view[1] == 560, f"a narrow window's view is {view[1]} px high, not 70% of 800")
    fits = round(box["width"]) == view[0] - 24 or round(box["height"]) == view[1] - 24
    check(fits, f"the picture {box['width']} x {box['height']} does not fill its view "
          f"{view[0]} x {view[1]}")
    resize(tab, WIDTH, HEIGHT)


def check_range_text(tab):
    """The range control takes what heatmap's --range takes, as floats."""
    for text, taken in (("20:20.0000001", False), ("1e+01:4e+01", True), ("1e39:1e40", False),
                        ("37:20", False), ("auto", False), ("", False), ("20:37", True)):
        tab.evaluate("(() => { const r = document.getElementById('range'); "
                     f"r.value = {json.dumps(text)}; r.dispatchEvent(new Event('change')); }})()")
        refused = tab.evaluate("document.getElementById('range').getAttribute('aria-invalid')")
        check(refused == ("false" if taken else "true"),
              f"range {text!r} {'refused' if taken else 'taken'}")


def canvas_pixels(tab):
    return tab.evaluate("(() => { const c = document.getElementById('picture'); return "
                        "Array.from(c.getContext('2d').getImageData(0, 0, c.width, c.height)"
                        ".data); })()")


def check_start_settings(browser, heatmap):
    """heatmap --range written with an exponent and --smooth: the page starts with both, and its
    smooth picture is the server's, pixel for pixel."""
    sensor = Sensor()
    server, _ = serve_on_a_free_port([heatmap, "-d", sensor.path, "--range", "0.0001:40",
                                      "--smooth"])
    try:
        tab = browser.open(server.url, WIDTH, HEIGHT)
        check(tab.wait_for("document.readyState === 'complete'"), "the page never loaded")
        shown = tab.evaluate("[document.getElementById('range').value, state.range.min, "
                             "state.range.max, document.getElementById('smooth').checked]")
        check(shown == ["1e-04:40", 0.0001, 40, True],
              f"the page started with {shown}, not heatmap's --range 0.0001:40 --smooth")
        # Readings of many values, so that rounding between the cells shows in some pixels.
        readings = [f"{15 + (i * 7919 % 2500) / 100:.2f}" for i in range(ROWS * COLS)]
        sensor.answer(("|".join(readings) + "|\n@").encode())
        if not wait_for_frame(tab, 1, "smooth"):
            return
        status, body = fetch(server.url + "frame.png?scale=20")
        check(status == 200, f"/frame.png?scale=20 answered {status}")
        served = Picture(body)
        pixels = canvas_pixels(tab)
        width = COLS * 20
        wrong = [(x, y) for y in range(ROWS * 20) for x in range(width)
                 if tuple(pixels[(y * width + x) * 4:(y * width + x) * 4 + 3]) != served.rgb(x, y)]
        check(not wrong, f"smooth: {len(wrong)} pixels unlike the server's, first {wrong[:3]}")
    finally:
        server.stop()
        sensor.close()


def check_rotation(tab, picture):
    tab.evaluate("document.getElementById('rotate').click()")
    check(tab.evaluate("state.shown.rows === 32 && state.shown.cols === 24"),
          "a quarter turn makes the picture 32 rows of 24")
    # Turned clockwise: the cell shown at (row, col) is the frame's (23 - col, row).
    check_picture(tab, picture, lambda row, col: (ROWS - 1 - col, row), "turned a quarter")
    tab.evaluate("for (let i = 0; i < 3; ++i) document.getElementById('rotate').click()")


def check_restart(tab, argv_of, port):
    """heatmap ends and starts again on the same port: the page waits, then follows it."""
    sensor = Sensor()
    server = Heatmap(argv_of(sensor.path), port)
    try:
        sensor.answer(known_reply(4))
        if wait_for_frame(tab, 1, "after the restart"):
            frame, picture = served_frame(server.url)
            check_picture(tab, picture, lambda row, col: (row, col), "after the restart")
    finally:
        server.stop()
        sensor.close()


# The ring the page draws around each person heatmap --detect found, and its radius in pixels.
PERSON_MARK = [53, 224, 255]
PERSON_RING_PIXELS = 18

RING_PIXELS = """(() => {
  const context = picture.getContext("2d");
  return state.frame.persons.map((person) => {
    const x = (person.col + 0.5) * 20, y = Math.floor((person.row + 0.5) * 20);
    for (const across of [%d, -%d]) {
      const at = Math.floor(x + across);
      if (at >= 0 && at < picture.width)
        return Array.from(context.getImageData(at, y, 1, 1).data).slice(0, 3);
    }
    return null;
  });
})()""" % (PERSON_RING_PIXELS, PERSON_RING_PIXELS)


def check_persons(browser, heatmap):
    """heatmap --detect on the recorded scene of two people: the page rings each of them and
    says how many there are."""
    scene = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "data",
                         "people-2.rec")
    server, _ = serve_on_a_free_port([heatmap, "--replay", scene, "--speed", "4", "--detect"])
    try:
        tab = browser.open(server.url, WIDTH, HEIGHT)
        if not check(tab.wait_for("state.frame !== null && state.frame.people === 2", 30),
                     "the page never showed the scene's two people"):
            return
        shown = tab.evaluate("[document.getElementById('people').textContent, "
                             "document.getElementById('people').hidden, state.frame.people, "
                             f"{RING_PIXELS}]")
        check(shown[0] == str(shown[2]) and not shown[1],
              f"people shown {shown[0]!r} (hidden {shown[1]}) for a frame of {shown[2]}")
        check(len(shown[3]) == shown[2] and all(ring == PERSON_MARK for ring in shown[3]),
              f"the rings around the people have the colours {shown[3]}")
    finally:
        server.stop()


def serve_on_a_free_port(argv):
    """Heatmap on a port nobody else took in the meantime."""
    for attempt in range(5):
        try:
            port = free_port()
            return Heatmap(argv, port), port
        except RuntimeError:
            if attempt == 4:
                raise


def run_test(browser, heatmap):
    argv_of = lambda device: [heatmap, "-d", device]  # noqa: E731
    sensor = Sensor()
    server, port = serve_on_a_free_port(argv_of(sensor.path))
    tab = browser.open(server.url, WIDTH, HEIGHT)
    try:
        picture = check_first_frames(tab, sensor, server)
        if picture is not None:
            check_pointer(tab)
            picture = check_pointer_follows(tab, sensor, server)
            picture = check_pause(tab, sensor, server, 4)
            check_rotation(tab, picture)
            check_narrow_window(tab)
            check_range_text(tab)
            check(tab.evaluate("document.getElementById('people').hidden"),
                  "without --detect the page says nothing of people")
    finally:
        server.stop()
        sensor.close()
    check(tab.wait_for("document.getElementById('waiting').hidden === false"),
          "no waiting note once heatmap has gone")
    check_restart(tab, argv_of, port)
    check_start_settings(browser, heatmap)
    check_persons(browser, heatmap)


def take_screenshot(browser, demo, path):
    """The README's picture: the page over the demo's moving scene, pointer on the warm body."""
    server, _ = serve_on_a_free_port([demo])
    try:
        tab = browser.open(server.url, WIDTH, HEIGHT)
        tab.wait_for("Number(document.getElementById('frame').textContent) >= 20")
        box = canvas_box(tab)
        tab.move_pointer(box["left"] + box["width"] * 0.7, box["top"] + box["height"] * 0.45)
        time.sleep(0.3)
        with open(path, "wb") as out:
            out.write(tab.screenshot())
    finally:
        server.stop()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("heatmap")
    parser.add_argument("--demo")
    parser.add_argument("--screenshot")
    options = parser.parse_args()
    try:
        browser = Browser(log_path=os.environ.get("BROWSER_LOG", os.devnull))
    except BrowserUnavailable as why:
        print(f"SKIPPED: the page test needs a browser: {why}")
        return SKIPPED
    try:
        if options.demo:
            take_screenshot(browser, options.demo, options.screenshot)
        else:
            run_test(browser, options.heatmap)
    finally:
        browser.close()
    print("FAILED" if failures else "passed", f"({len(failures)} failures)")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
