#!/usr/bin/python3
"""The web build's figures, in one run (after scripts/web.sh --test, which builds everything
this needs, and the native build's level_frames):

- the page's size: the module, its content and the page, as they are and gzip-compressed (what a
  server sends);
- page load to the first level frame in headless Chromium from this machine (the median of
  --loads fresh loads, each with a fresh profile: a new player through the boot), with the
  machine's load average;
- the largest level (level 6, ?level=6) in Chromium at a phone's 1170x2532: each frame's work
  (step, packing, drawing on the canvas) and the frames the page shows per second;
- one frame of level 6 (the step and the packing, without the canvas) in WebAssembly under Node
  beside the same frame natively, alternating three times each, and their ratio.

    tests/web/bench.py [--build build] [--loads N]
"""
import argparse
import gzip
import json
import os
import statistics
import subprocess
import sys
import threading
import time

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, here)
sys.path.insert(0, os.path.join(here, "..", "..", "app", "web"))
from cdp import Chromium  # noqa: E402
import serve  # noqa: E402


def kb(n):
    return f"{n / 1024:.0f} KB"


def sizes(page):
    total_raw = total_gz = 0
    print("size (as built, gzip -9):")
    for name in ("harbour.wasm", "harbour.data", "index.html"):
        data = open(os.path.join(page, name), "rb").read()
        packed = len(gzip.compress(data, 9))
        total_raw += len(data)
        total_gz += packed
        print(f"  {name:13} {kb(len(data)):>8}  {kb(packed):>8}")
    print(f"  {'together':13} {kb(total_raw):>8}  {kb(total_gz):>8}")


def chromium(url, loads_wanted):
    loads, ready = [], []
    before = os.getloadavg()[0]
    for _ in range(loads_wanted):
        with Chromium() as browser:
            page = browser.new_page(width=390, height=844, ratio=3)
            page.navigate(url)
            loads.append(page.wait_for("window.harbour && window.harbour.firstLevelFrameMs",
                                       timeout=60))
            ready.append(page.evaluate("window.harbour.runtimeMs"))
    # Other work on the machine slows the page many times over: the figure says how busy it was.
    print(f"page load to the first level frame: median {statistics.median(loads):.0f} ms, the "
          f"module ready at {statistics.median(ready):.0f} ms (loads: "
          f"{', '.join(f'{v:.0f}' for v in loads)}; load average {before:.1f} before, "
          f"{os.getloadavg()[0]:.1f} after, on {os.cpu_count()} cores)")
    with Chromium() as browser:
        page = browser.new_page(width=390, height=844, ratio=3)
        page.navigate(url + "?level=6")
        page.wait_for("window.harbour && window.harbour.scene === 'Level6' && "
                      "window.harbour.frames > 120", timeout=60)
        first = page.evaluate("window.harbour.frames")
        start = time.monotonic()
        time.sleep(5)
        frames = page.evaluate("window.harbour.frames") - first
        seconds = time.monotonic() - start
        work = page.evaluate("window.harbour.workMs.slice(-300)")
        draw = page.evaluate("window.harbour.drawMs")
    work.sort()
    print(f"level 6 in Chromium at 1170x2532: {frames / seconds:.1f} frames a second; a frame's "
          f"work median {statistics.median(work):.2f} ms, 95th percentile "
          f"{work[int(len(work) * 0.95)]:.2f} ms, longest {work[-1]:.2f} ms "
          f"(the last frame's canvas drawing {draw:.2f} ms)")


def frames(build, web):
    native = os.path.join(build, "level_frames")
    wasm = os.path.join(web, "level_frames.js")
    runs = {"native": [], "wasm": []}
    for _ in range(3):
        for what, command in (("native", [native, "6", "600"]),
                              ("wasm", ["node", "--no-experimental-fetch", wasm, "6", "600"])):
            out = subprocess.run(command, capture_output=True, text=True, check=True).stdout
            runs[what].append(json.loads(out.strip().splitlines()[-1]))
    n = statistics.median(r["msPerFrame"] for r in runs["native"])
    w = statistics.median(r["msPerFrame"] for r in runs["wasm"])
    print(f"level 6, one frame (step and packing): native {n * 1000:.1f} us, wasm under Node "
          f"{w * 1000:.1f} us: {w / n:.2f} times the native frame "
          f"({runs['wasm'][0]['items']} draw items)")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default=os.path.join(here, "..", "..", "build"))
    parser.add_argument("--loads", type=int, default=9, help="fresh page loads to time")
    args = parser.parse_args()
    web = os.path.join(args.build, "web")
    page = os.path.join(web, "page")
    sizes(page)
    server = serve.serve(page, 0)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    try:
        chromium("http://127.0.0.1:%d/" % server.server_address[1], args.loads)
    finally:
        server.shutdown()
    frames(args.build, web)
    return 0


if __name__ == "__main__":
    sys.exit(main())
