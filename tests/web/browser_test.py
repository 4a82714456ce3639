#!/usr/bin/python3
"""The web build's page in headless Chromium, at a phone's size and pixel ratio with touch
emulation, driven through the DevTools protocol (tests/web/cdp.py), against the page served on
this machine:

- the first level drawn: the water, each boat in its box and the HUD's label;
- level 1 played with touch swipes (the level's shortest solution, from the harbour model) to the
  win window, its button pressed, level 2 loaded; the page reloaded and the record found at
  level 2;
- a boat that bounces (one the model says is blocked) is heard: after the first touch the audio
  worklet receives samples that are not silent;
- the page hidden (visibilitychange) saves the record;
- the page in Japanese when the browser's language is Japanese, with no unknown glyph boxes.

    tests/web/browser_test.py --page build/web/page [--picture docs/screenshot-web.png]

--picture keeps the level-1 screenshot (the README's picture). Exit status 0 when every test
passed.
"""
import argparse
import json
import os
import sys
import threading
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "app",
                                "web"))
from cdp import Chromium, DevToolsError  # noqa: E402
import serve  # noqa: E402

PAGE_DIR = None
PICTURE = None
URL = None

# A phone in portrait: CSS pixels and the pixel ratio (1170 x 2532 pixels).
PHONE = dict(width=390, height=844, ratio=3)

# A swipe's drag in CSS pixels: a swipe counts from 5% of the screen's width or height.
DRAG = 60


def distance(a, b):
    return max(abs(x - y) for x, y in zip(a, b))


def centre(box):
    left, top, width, height = box
    return left + width / 2, top + height / 2


def inside(point, box, margin=0.0):
    left, top, width, height = box
    return (left - margin <= point[0] <= left + width + margin and
            top - margin <= point[1] <= top + height + margin)


def open_water(board, margin=8.0):
    """Points of the harbour's water, on a grid inside its area, that no boat covers."""
    left, top, width, height = board["area"]
    points = []
    for i in range(1, 12):
        for j in range(1, 12):
            p = (left + width * (0.04 + 0.92 * i / 12), top + height * (0.04 + 0.92 * j / 12))
            if not any(inside(p, b["box"], margin) for b in board["boats"] if not b["gone"]):
                points.append(p)
    return points


class Harbour(unittest.TestCase):
    """One page in a browser of its own per test (a fresh profile: a new player). The level's
    boats, their places on the screen, the swipes that clear it and the buttons come from the
    page itself (window.harbour.board, app/web/BoardStatus.h), so the tests follow the levels and
    the camera as they change."""

    lang = None

    def setUp(self):
        self.browser = Chromium(lang=self.lang)
        self.addCleanup(self.browser.close)
        self.page = self.browser.new_page(**PHONE)

    def open(self, query=""):
        self.page.navigate(URL + query)
        self.page.wait_for("window.harbour && window.harbour.scene.startsWith('Level') && "
                           "window.harbour.frames > 30", timeout=60)

    def said(self):
        return "; the page said:\n" + "\n".join(self.page.console()[-20:])

    def board(self):
        return self.page.evaluate("window.harbour.board")

    def still_board(self, timeout=30):
        """The board once no boat moves."""
        try:
            return self.page.wait_for("(() => { const b = window.harbour.board; "
                                      "return b && b.still && b.boats.length ? b : null; })()",
                                      timeout=timeout)
        except DevToolsError as e:
            self.fail(f"the board did not come to rest: {e}")

    def pixels(self, points):
        """The canvas's colours at points in CSS pixels, as 0-255 RGB."""
        return self.page.evaluate(
            "(() => { const c = document.getElementById('harbour').getContext('2d'); "
            f"return {json.dumps([list(p) for p in points])}.map(([x, y]) => Array.from("
            f"c.getImageData(Math.floor(x * {PHONE['ratio']}), Math.floor(y * {PHONE['ratio']}),"
            " 1, 1).data.slice(0, 3))); })()")

    def water(self, board):
        """The water's colour: what most open water points show, and the share that shows it."""
        colours = self.pixels(open_water(board))
        self.assertGreater(len(colours), 20, "no open water in the harbour's area")
        best = max(colours, key=lambda c: sum(distance(c, o) <= 12 for o in colours))
        return best, sum(distance(best, o) <= 12 for o in colours) / len(colours)

    def wait_pixel(self, point, test, what, timeout=20):
        deadline = time.monotonic() + timeout
        while True:
            rgb = self.pixels([point])[0]
            if test(rgb):
                return rgb
            if time.monotonic() > deadline:
                self.fail(f"{what}: the pixel at {point} stayed {rgb}" + self.said())
            time.sleep(0.1)

    def stored_record(self):
        prefs = self.page.evaluate("localStorage.getItem('harbour:prefs.json')")
        if not prefs:
            return None
        record = json.loads(prefs)["values"]["dataCreatePlayerObscured"]["s"]
        return json.loads(record)

    def swipe(self, board, boat, way):
        """Swipes boat `boat` (its index on the board) along `way` (+1 or -1) from its centre;
        the boat as it was."""
        b = board["boats"][boat]
        towards = next(w["towards"] for w in b["ways"] if w["way"] == way)
        x, y = b["centre"]
        self.page.swipe(x, y, x + towards[0] * DRAG, y + towards[1] * DRAG)
        return b

    def wait_moved(self, boat, before, what):
        """Waits until the boat has left or its centre has moved from where it was."""
        try:
            self.page.wait_for(
                f"(() => {{ const b = window.harbour.board.boats[{boat}]; return b.gone || "
                f"Math.hypot(b.centre[0] - {before[0]}, b.centre[1] - {before[1]}) > 2; }})()",
                timeout=10)
        except DevToolsError:
            self.fail(f"{what} did not move" + self.said())


class Phone(Harbour):
    def test_the_first_level_is_drawn(self):
        self.open()
        board = self.still_board()
        self.assertEqual(board["scene"], "Level1")
        self.assertIn("Level 1", self.page.evaluate("window.harbour.texts"))
        self.assertEqual(self.page.evaluate("[canvas.width, canvas.height]".replace(
            "canvas", "document.getElementById('harbour')")), [1170, 2532])
        # The water is one colour wherever no boat is...
        water, share = self.water(board)
        self.assertGreater(share, 0.9, f"the open water is not one colour ({water} at {share:.0%})")
        # ...and each boat covers its own box: along its middle, across most of its length, the
        # picture is not the water.
        for b in board["boats"]:
            left, top, width, height = b["box"]
            self.assertTrue(inside(b["centre"], b["box"]))
            self.assertTrue(inside(b["centre"], board["area"]), f"{b['name']} is not in the harbour")
            row = b["axis"] == "row"
            line = [(left + width * f, top + height / 2) if row else
                    (left + width / 2, top + height * f) for f in (0.2, 0.35, 0.5, 0.65, 0.8)]
            hull = [c for c in self.pixels(line) if distance(c, water) > 40]
            self.assertGreaterEqual(len(hull), 3, f"{b['name']} is not drawn in {b['box']}")
        if PICTURE:
            self.page.screenshot(PICTURE)

    def test_level_1_played_with_swipes_to_the_next_level_and_found_again_after_a_reload(self):
        self.open()
        board = self.still_board()
        solution = board["solution"]
        self.assertTrue(solution, "the model found no way to clear the level")
        water, _ = self.water(board)
        for step, move in enumerate(solution):
            board = self.still_board()
            self.assertFalse(self.page.evaluate("window.harbour.board.buttons.some("
                                                "(b) => b.operation === 'NextLevel')"),
                             f"the level was won after {step} of {len(solution)} swipes")
            was = self.swipe(board, move["boat"], move["way"])
            self.wait_moved(move["boat"], was["centre"], was["name"])
        # The last boat has left: its place shows the water again.
        self.wait_pixel(was["centre"], lambda rgb: distance(rgb, water) <= 16,
                        f"the place {was['name']} left")
        # The win window opens with its button, which the picture shows once it is open.
        try:
            button = self.page.wait_for(
                "window.harbour.board.buttons.find((b) => b.operation === 'NextLevel')",
                timeout=30)
        except DevToolsError:
            self.fail("the win window did not open" + self.said())
        left, top, width, height = button["box"]
        colour = [c * 255 for c in button["colour"][:3]]
        self.wait_pixel((left + width * 0.1, top + height / 2),
                        lambda rgb: distance(rgb, colour) <= 12, "the win window's button")
        self.page.tap(*centre(button["box"]))
        self.page.wait_for("window.harbour.scene === 'Level2'", timeout=20)
        self.assertEqual(self.stored_record()["currentLevel"], 2)
        self.page.reload()
        self.page.wait_for("window.harbour && window.harbour.scene === 'Level2' && "
                           "window.harbour.frames > 10", timeout=60)

    def test_a_bounce_is_heard_after_the_first_touch(self):
        self.open()
        board = self.still_board()
        # The first touch (on open water) lets the page start its sound.
        self.page.tap(*open_water(board)[0])
        self.page.wait_for("window.harbour.audio.mode === 'worklet' && "
                           "window.harbour.audio.state === 'running'", timeout=20)
        # A boat whose way is blocked, as the model sees it: swiped, it touches what is in its
        # way and slides back to its place (the collision's cue).
        bounces = [(i, w["way"]) for i, b in enumerate(board["boats"]) for w in b["ways"]
                   if w.get("outcome") == "stays"]
        self.assertTrue(bounces, "no boat of the level bounces back to its place")
        boat, way = bounces[0]
        quiet = self.page.wait_for("window.harbour.audio.worklet", timeout=10)
        was = self.swipe(board, boat, way)
        self.wait_moved(boat, was["centre"], was["name"])
        self.page.wait_for(f"window.harbour.audio.worklet.nonSilent > {quiet['nonSilent']}",
                           timeout=10)
        self.assertGreater(self.page.evaluate("window.harbour.audio.worklet.peak"), 0.01)
        # Back at its place, give or take the frame's step it sailed past the touch (a quarter of
        # its beam is more than a step at any frame rate the game runs at).
        back = self.still_board()["boats"][boat]
        self.assertFalse(back["gone"])
        self.assertLess(distance(back["centre"], was["centre"]), min(was["box"][2:]) / 4,
                        "the boat did not come back to its place")

    def test_hiding_the_page_saves_the_record(self):
        self.open()
        self.assertIsNone(self.stored_record(), "a new player's record was saved before a pause")
        self.page.evaluate("Object.defineProperty(document, 'visibilityState', "
                           "{value: 'hidden', configurable: true}); "
                           "document.dispatchEvent(new Event('visibilitychange'))")
        record = self.stored_record()
        self.assertIsNotNone(record, "hiding the page saved nothing")
        self.assertEqual(record["currentLevel"], 1)
        self.assertGreater(record["createdTimestamp"], 1600000000)


class Japanese(Harbour):
    lang = "ja"

    def test_the_page_speaks_the_browsers_language_with_every_glyph_shown(self):
        self.open()
        texts = self.page.evaluate("window.harbour.texts")
        self.assertIn("レベル 1", texts)
        unknown = self.page.evaluate(
            "window.harbour.texts.map((t) => [t, HarbourPage.unknownGlyphs(t, false) + "
            "HarbourPage.unknownGlyphs(t, true)]).filter(([t, n]) => n > 0)")
        self.assertEqual(unknown, [], "texts with glyphs no font could show")
        # The check itself sees a glyph no font has.
        self.assertEqual(self.page.evaluate("HarbourPage.unknownGlyphs('\\u{10FFFD}A', false)"), 1)


def main():
    global PAGE_DIR, PICTURE, URL
    parser = argparse.ArgumentParser(description="the web build in headless Chromium")
    parser.add_argument("--page", required=True, help="the built page (build/web/page)")
    parser.add_argument("--picture", help="where to keep the level-1 screenshot")
    args, rest = parser.parse_known_args()
    PAGE_DIR, PICTURE = os.path.abspath(args.page), args.picture
    if not os.path.exists(os.path.join(PAGE_DIR, "index.html")):
        print(f"browser_test: no page in {PAGE_DIR}; build it with scripts/web.sh --build",
              file=sys.stderr)
        return 2
    server = serve.serve(PAGE_DIR, 0)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    URL = "http://127.0.0.1:%d/" % server.server_address[1]
    try:
        result = unittest.main(argv=[sys.argv[0]] + rest, exit=False, verbosity=2).result
    finally:
        server.shutdown()
    print(f"{result.testsRun - len(result.failures) - len(result.errors)} passed, "
          f"{len(result.failures) + len(result.errors)} failed")
    return 0 if result.wasSuccessful() else 1


if __name__ == "__main__":
    sys.exit(main())
