"""A small driver for headless Chromium over the DevTools protocol (Debian's chromium and
python3-websocket), for the web build's browser tests and its benchmark.

    with Chromium(lang="ja") as browser:
        page = browser.new_page(width=390, height=844, ratio=3, touch=True)
        page.navigate("http://127.0.0.1:8123/")
        page.wait_for("window.harbour.scene.startsWith('Level')")

Chromium is found on PATH (or $CHROMIUM); it runs with a fresh profile folder of its own, makes no
connection to any other site (the background services are off), and is stopped with the object.
As root it needs --no-sandbox; as anyone else it keeps its sandbox.
"""
import base64
import json
import os
import shutil
import subprocess
import tempfile
import time
import urllib.request

import websocket


class DevToolsError(RuntimeError):
    pass


def find_chromium():
    for name in (os.environ.get("CHROMIUM"), "chromium", "chromium-browser", "google-chrome"):
        if name and shutil.which(name):
            return shutil.which(name)
    raise DevToolsError("no chromium on PATH (install Debian's chromium, or set CHROMIUM)")


class Chromium:
    def __init__(self, lang=None, extra_args=()):
        self.profile = tempfile.mkdtemp(prefix="harbour-chromium-")
        args = [find_chromium(), "--headless=new", "--disable-gpu", "--no-first-run",
                "--no-default-browser-check", "--disable-background-networking",
                "--disable-component-update", "--disable-sync", "--disable-quic",
                "--disable-extensions", "--mute-audio", "--remote-debugging-port=0",
                "--user-data-dir=" + self.profile]
        if hasattr(os, "geteuid") and os.geteuid() == 0:
            args.append("--no-sandbox")
        if lang:
            # On Linux the headless browser's pages take their languages (navigator.language)
            # from --accept-lang; --lang sets its own user interface's.
            args += ["--lang=" + lang, "--accept-lang=" + lang]
        args.extend(extra_args)
        args.append("about:blank")
        self.process = subprocess.Popen(args, stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL)
        port_file = os.path.join(self.profile, "DevToolsActivePort")
        deadline = time.monotonic() + 30
        while not os.path.exists(port_file) or os.path.getsize(port_file) == 0:
            if self.process.poll() is not None or time.monotonic() > deadline:
                self.close()
                raise DevToolsError("chromium did not start (no DevToolsActivePort)")
            time.sleep(0.05)
        with open(port_file) as f:
            port = int(f.readline())
        with urllib.request.urlopen(f"http://127.0.0.1:{port}/json/version", timeout=10) as r:
            url = json.load(r)["webSocketDebuggerUrl"]
        self.socket = websocket.create_connection(url, timeout=60, suppress_origin=True)
        self.next_id = 0
        self.events = []

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    def close(self):
        try:
            if getattr(self, "socket", None):
                self.socket.close()
        finally:
            if self.process.poll() is None:
                self.process.terminate()
                try:
                    self.process.wait(10)
                except subprocess.TimeoutExpired:
                    self.process.kill()
                    self.process.wait()
            shutil.rmtree(self.profile, ignore_errors=True)

    def call(self, method, params=None, session=None, timeout=60):
        self.next_id += 1
        message = {"id": self.next_id, "method": method, "params": params or {}}
        if session:
            message["sessionId"] = session
        self.socket.send(json.dumps(message))
        deadline = time.monotonic() + timeout
        while True:
            self.socket.settimeout(max(0.01, deadline - time.monotonic()))
            try:
                reply = json.loads(self.socket.recv())
            except websocket.WebSocketTimeoutException:
                raise DevToolsError(f"{method}: no answer in {timeout} s") from None
            if reply.get("id") == self.next_id:
                if "error" in reply:
                    raise DevToolsError(f"{method}: {reply['error'].get('message')}")
                return reply.get("result", {})
            if "method" in reply:
                self.events.append(reply)

    def pump(self, seconds):
        """Reads the events that arrive within `seconds`."""
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            self.socket.settimeout(max(0.01, deadline - time.monotonic()))
            try:
                reply = json.loads(self.socket.recv())
            except websocket.WebSocketTimeoutException:
                return
            if "method" in reply:
                self.events.append(reply)

    def new_page(self, width=390, height=844, ratio=3, touch=True, mobile=True):
        target = self.call("Target.createTarget", {"url": "about:blank"})["targetId"]
        session = self.call("Target.attachToTarget",
                            {"targetId": target, "flatten": True})["sessionId"]
        return Page(self, session, width, height, ratio, touch, mobile)


class Page:
    def __init__(self, browser, session, width, height, ratio, touch, mobile):
        self.browser, self.session = browser, session
        self.width, self.height, self.ratio = width, height, ratio
        self.call("Runtime.enable")
        self.call("Page.enable")
        self.call("Emulation.setDeviceMetricsOverride",
                  {"width": width, "height": height, "deviceScaleFactor": ratio,
                   "mobile": mobile})
        if touch:
            self.call("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 5})

    def call(self, method, params=None, timeout=60):
        return self.browser.call(method, params, self.session, timeout)

    def console(self):
        """The page's console lines and uncaught errors so far."""
        lines = []
        for e in self.browser.events:
            if e.get("sessionId") != self.session:
                continue
            if e["method"] == "Runtime.consoleAPICalled":
                lines.append(" ".join(str(a.get("value", a.get("description", "")))
                                      for a in e["params"]["args"]))
            elif e["method"] == "Runtime.exceptionThrown":
                d = e["params"]["exceptionDetails"]
                lines.append("uncaught: " + d.get("exception", {}).get("description", d["text"]))
        return lines

    def navigate(self, url):
        self.call("Page.navigate", {"url": url})

    def reload(self):
        self.call("Page.reload", {"ignoreCache": True})

    def evaluate(self, expression, timeout=60):
        r = self.call("Runtime.evaluate", {"expression": expression, "returnByValue": True,
                                           "awaitPromise": True}, timeout)
        if "exceptionDetails" in r:
            d = r["exceptionDetails"]
            raise DevToolsError(f"{expression}: " +
                                d.get("exception", {}).get("description", d.get("text", "")))
        return r["result"].get("value")

    def wait_for(self, expression, timeout=30, interval=0.05):
        """Waits until `expression` is true in the page; the last value, or DevToolsError."""
        deadline = time.monotonic() + timeout
        while True:
            try:
                value = self.evaluate(expression)
            except DevToolsError:
                value = None
            if value:
                return value
            if time.monotonic() > deadline:
                raise DevToolsError(f"waited {timeout} s for {expression}; the page said:\n" +
                                    "\n".join(self.console()[-20:]))
            time.sleep(interval)

    def touch(self, kind, x, y, identifier=0):
        points = [] if kind == "touchEnd" else [{"x": x, "y": y, "id": identifier}]
        self.call("Input.dispatchTouchEvent", {"type": kind, "touchPoints": points})

    def swipe(self, x0, y0, x1, y1, steps=8, step_seconds=1 / 60):
        """A finger put down at (x0, y0) in CSS pixels, moved in a line to (x1, y1), lifted."""
        self.touch("touchStart", x0, y0)
        for i in range(1, steps + 1):
            time.sleep(step_seconds)
            self.touch("touchMove", x0 + (x1 - x0) * i / steps, y0 + (y1 - y0) * i / steps)
        time.sleep(step_seconds)
        self.touch("touchEnd", x1, y1)

    def tap(self, x, y):
        self.touch("touchStart", x, y)
        time.sleep(0.05)
        self.touch("touchEnd", x, y)

    def screenshot(self, path):
        data = self.call("Page.captureScreenshot", {"format": "png"})["data"]
        with open(path, "wb") as f:
            f.write(base64.b64decode(data))
