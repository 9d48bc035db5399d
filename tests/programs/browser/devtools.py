"""A headless Chromium driven over the DevTools protocol on a pipe (--remote-debugging-pipe):
the browser reads commands on descriptor 3 and writes replies on descriptor 4, each message
JSON ending in a NUL byte. Used by the page test; it starts and ends only its own browser."""
import base64
import json
import os
import select
import shutil
import signal
import tempfile
import time

FLAGS = [
    "--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
    "--disable-background-networking", "--disable-component-update", "--disable-sync",
    "--remote-debugging-pipe",
]


class BrowserUnavailable(Exception):
    """Chromium is missing or does not start here."""


class Browser:
    def __init__(self, executable="chromium", log_path=os.devnull):
        path = shutil.which(executable)
        if path is None:
            raise BrowserUnavailable(f"{executable} is not installed")
        self.profile = tempfile.mkdtemp(prefix="heatmap-browser-")
        flags = FLAGS + [f"--user-data-dir={self.profile}"]
        if os.geteuid() == 0:
            flags.append("--no-sandbox")  # Chromium's sandbox refuses to run as root
        self._next_id = 0
        self._buffer = b""
        self._pid = self._spawn([path, *flags, "about:blank"], log_path)
        try:
            self.call("Browser.getVersion", timeout=30)
        except (OSError, RuntimeError, TimeoutError) as failure:
            self.close()
            raise BrowserUnavailable(f"{executable} does not answer: {failure}") from failure

    def _spawn(self, argv, log_path):
        commands_r, self._commands = os.pipe()
        self._replies, replies_w = os.pipe()
        log = os.open(log_path, os.O_WRONLY | os.O_CREAT | os.O_APPEND, 0o644)
        actions = [
            (os.POSIX_SPAWN_OPEN, 0, os.devnull, os.O_RDONLY, 0),
            (os.POSIX_SPAWN_DUP2, log, 1), (os.POSIX_SPAWN_DUP2, log, 2),
            (os.POSIX_SPAWN_DUP2, commands_r, 3), (os.POSIX_SPAWN_DUP2, replies_w, 4),
        ]
        try:
            return os.posix_spawn(argv[0], argv, os.environ, file_actions=actions)
        finally:
            for fd in (commands_r, replies_w, log):
                os.close(fd)

    def call(self, method, params=None, session=None, timeout=20):
        self._next_id += 1
        message = {"id": self._next_id, "method": method, "params": params or {}}
        if session:
            message["sessionId"] = session
        os.write(self._commands, json.dumps(message).encode() + b"\0")
        deadline = time.monotonic() + timeout
        while True:
            reply = self._read(deadline)
            if reply.get("id") != self._next_id:
                continue  # an event, or another session's news
            if "error" in reply:
                raise RuntimeError(f"{method}: {reply['error']}")
            return reply["result"]

    def _read(self, deadline):
        while b"\0" not in self._buffer:
            left = deadline - time.monotonic()
            if left <= 0 or not select.select([self._replies], [], [], left)[0]:
                raise TimeoutError("the browser did not answer in time")
            chunk = os.read(self._replies, 1 << 20)
            if not chunk:
                raise RuntimeError("the browser closed its pipe")
            self._buffer += chunk
        message, self._buffer = self._buffer.split(b"\0", 1)
        return json.loads(message)

    def open(self, url, width, height):
        """A new tab of width x height CSS pixels (one device pixel each) showing url."""
        target = self.call("Target.createTarget", {"url": "about:blank"})["targetId"]
        session = self.call("Target.attachToTarget", {"targetId": target, "flatten": True})
        tab = Tab(self, session["sessionId"])
        tab.call("Emulation.setDeviceMetricsOverride",
                 {"width": width, "height": height, "deviceScaleFactor": 1, "mobile": False})
        tab.call("Page.navigate", {"url": url})
        return tab

    def close(self):
        for fd in (self._commands, self._replies):
            try:
                os.close(fd)
            except OSError:
                pass
        try:
            os.kill(self._pid, signal.SIGTERM)
            os.waitpid(self._pid, 0)
        except (ChildProcessError, ProcessLookupError):
            pass
        shutil.rmtree(self.profile, ignore_errors=True)


class Tab:
    def __init__(self, browser, session):
        self.browser = browser
        self.session = session

    def call(self, method, params=None):
        return self.browser.call(method, params, self.session)

    def evaluate(self, expression):
        result = self.call("Runtime.evaluate", {"expression": expression, "returnByValue": True})
        if "exceptionDetails" in result:
            raise RuntimeError(f"{expression}: {result['exceptionDetails']}")
        return result["result"].get("value")

    def wait_for(self, expression, timeout=15):
        """Waits until expression is true in the page; false at the deadline."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            try:
                if self.evaluate(expression):
                    return True
            except RuntimeError:
                pass  # the page is still loading
            time.sleep(0.05)
        return False

    def screenshot(self, clip=None):
        """The tab (or the clip's box of it) as the browser rendered it: PNG bytes."""
        params = {"format": "png"}
        if clip:
            params["clip"] = dict(clip, scale=1)
        return base64.b64decode(self.call("Page.captureScreenshot", params)["data"])

    def move_pointer(self, x, y):
        self.call("Input.dispatchMouseEvent", {"type": "mouseMoved", "x": x, "y": y})
