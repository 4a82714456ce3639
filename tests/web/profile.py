#!/usr/bin/python3
"""Where the page's time goes from the navigation to the first level frame: headless Chromium's
sampling profiler (the DevTools protocol's Profiler domain) over one fresh load, the functions
with the most time of their own and in total, and the page's frames up to the level's.

    tests/web/profile.py --page build/web/page [--loads N] [--top N] [--out profile.cpuprofile]

Build the page with the function names kept for names that say something (otherwise wasm
functions show as numbers):
    cmake -S . -B build/web -DHARBOUR_WEB_PROFILE=ON && scripts/web.sh --build
The .cpuprofile opens in DevTools' Performance panel.
"""
import argparse
import collections
import json
import os
import sys
import threading

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, here)
sys.path.insert(0, os.path.join(here, "..", "..", "app", "web"))
from cdp import Chromium  # noqa: E402
import serve  # noqa: E402


def load(url, interval_us):
    with Chromium() as browser:
        page = browser.new_page(width=390, height=844, ratio=3)
        page.call("Profiler.enable")
        page.call("Profiler.setSamplingInterval", {"interval": interval_us})
        page.call("Profiler.start")
        page.navigate(url)
        first = page.wait_for("window.harbour && window.harbour.firstLevelFrameMs", timeout=60)
        profile = page.call("Profiler.stop")["profile"]
        status = page.evaluate(
            "({runtimeMs: window.harbour.runtimeMs, frames: window.harbour.startFrames, "
            "fetched: performance.getEntriesByType('resource').map((e) => "
            "[e.name.split('/').pop(), Math.round(e.startTime), Math.round(e.responseEnd)])})")
    return first, status, profile


def summary(profile, top):
    nodes = {n["id"]: n for n in profile["nodes"]}
    parent = {}
    for n in profile["nodes"]:
        for c in n.get("children", []):
            parent[c] = n["id"]
    # Sample times: the gaps between samples, each charged to its sample's node.
    deltas = profile.get("timeDeltas", [])
    samples = profile.get("samples", [])
    self_ms = collections.Counter()
    total_ms = collections.Counter()
    for node_id, delta in zip(samples[1:], deltas[1:]):
        ms = delta / 1000.0
        n = nodes[node_id]
        name = n["callFrame"]["functionName"] or "(anonymous " + os.path.basename(
            n["callFrame"].get("url", "")) + ")"
        self_ms[name] += ms
        seen = set()
        at = node_id
        while at is not None:
            f = nodes[at]["callFrame"]["functionName"] or "(anonymous)"
            if f not in seen:
                total_ms[f] += ms
                seen.add(f)
            at = parent.get(at)
    print(f"  most time of their own (of {sum(self_ms.values()):.0f} ms sampled):")
    for name, ms in self_ms.most_common(top):
        print(f"    {ms:7.1f} ms  {name[:110]}")
    print("  most time in total:")
    for name, ms in total_ms.most_common(top):
        print(f"    {ms:7.1f} ms  {name[:110]}")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--page", required=True)
    parser.add_argument("--loads", type=int, default=1)
    parser.add_argument("--top", type=int, default=25)
    parser.add_argument("--interval", type=int, default=200, help="sampling, microseconds")
    parser.add_argument("--out", help="where to keep the last load's .cpuprofile")
    args = parser.parse_args()
    server = serve.serve(os.path.abspath(args.page), 0)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    url = "http://127.0.0.1:%d/" % server.server_address[1]
    try:
        for n in range(args.loads):
            first, status, profile = load(url, args.interval)
            if args.out:
                with open(args.out, "w") as f:
                    json.dump(profile, f)
            print(f"load {n + 1}: the first level frame at {first:.0f} ms, the module ready at "
                  f"{status['runtimeMs']:.0f} ms; fetched (start, end): {status['fetched']}; "
                  f"frames (end, scene, work): {status['frames']}")
            summary(profile, args.top)
    finally:
        server.shutdown()
    return 0


if __name__ == "__main__":
    sys.exit(main())
