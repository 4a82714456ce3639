#!/usr/bin/python3
"""The web build's page in headless Chromium, at a phone's size and pixel ratio with touch
emulation, driven through the DevTools protocol (tests/web/cdp.py), against the page served on
this machine:

- the first level drawn: the water, the boats and the HUD where the level puts them;
- level 1 played with touch swipes to the win window, its button pressed, level 2 loaded; the
  page reloaded and the record found at level 2;
- a boat that bounces is heard: after the first touch the audio worklet receives samples that
  are not silent;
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
from cdp import Chromium  # noqa: E402
import serve  # noqa: E402

PAGE_DIR = None
PICTURE = None
URL = None

# A phone in portrait: CSS pixels and the pixel ratio (1170 x 2532 pixels).
PHONE = dict(width=390, height=844, ratio=3)

# Level 1 seen from above (as tests/app/DesktopXvfbTest.cpp has it): the camera shows 24 world
# units of height, world -X up the screen and +Z to the right; its shortest solution is C left,
# then B down, then A right. Boat centres in the world (x, z) and their drag in CSS pixels.
BOAT = (0.93, 0.36, 0.24)
WATER = (0.16, 0.51, 0.71)
CARD = (0.97, 0.97, 0.94)
A, B, C = (0.0, 0.75), (0.75, 3.0), (3.0, 2.25)


def at(world, width=PHONE["width"], height=PHONE["height"]):
    """A world point of level 1 in the page's CSS pixels."""
    ppu = height / 24.0
    x, z = world
    return width / 2 + z * ppu, height / 2 + x * ppu


def near(rgb, colour, tolerance=10):
    return all(abs(c * 255 - v) <= tolerance for c, v in zip(colour, rgb))


class Harbour(unittest.TestCase):
    """One page in a browser of its own per test (a fresh profile: a new player)."""

    lang = None

    def setUp(self):
        self.browser = Chromium(lang=self.lang)
        self.addCleanup(self.browser.close)
        self.page = self.browser.new_page(**PHONE)

    def open(self, query=""):
        self.page.navigate(URL + query)
        self.page.wait_for("window.harbour && window.harbour.scene.startsWith('Level') && "
                           "window.harbour.frames > 30", timeout=60)

    def pixel(self, css_x, css_y):
        """The canvas's colour at a point in CSS pixels, as 0-255 RGB."""
        ratio = PHONE["ratio"]
        return self.page.evaluate(
            f"Array.from(document.getElementById('harbour').getContext('2d')"
            f".getImageData({int(css_x * ratio)}, {int(css_y * ratio)}, 1, 1).data.slice(0, 3))")

    def wait_pixel(self, point, test, what, timeout=20):
        deadline = time.monotonic() + timeout
        while True:
            rgb = self.pixel(*point)
            if test(rgb):
                return rgb
            if time.monotonic() > deadline:
                self.fail(f"{what}: the pixel at {point} stayed {rgb}; the page said:\n" +
                          "\n".join(self.page.console()[-20:]))
            time.sleep(0.1)

    def stored_record(self):
        prefs = self.page.evaluate("localStorage.getItem('harbour:prefs.json')")
        if not prefs:
            return None
        record = json.loads(prefs)["values"]["dataCreatePlayerObscured"]["s"]
        return json.loads(record)

    def swipe(self, boat, dx, dy):
        x, y = at(boat)
        self.page.swipe(x, y, x + dx, y + dy)


class Phone(Harbour):
    def test_the_first_level_is_drawn(self):
        self.open()
        status = self.page.evaluate("window.harbour")
        self.assertEqual(status["scene"], "Level1")
        self.assertIn("Level 1", status["texts"])
        self.assertEqual(self.page.evaluate("[canvas.width, canvas.height]".replace(
            "canvas", "document.getElementById('harbour')")), [1170, 2532])
        for boat in (A, B, C):
            self.assertTrue(near(self.pixel(*at(boat)), BOAT), f"no boat at {boat}")
        self.assertTrue(near(self.pixel(*at((-3.0, -3.0))), WATER, 16), "no water in the harbour")
        if PICTURE:
            self.page.screenshot(PICTURE)

    def test_level_1_played_with_swipes_to_the_next_level_and_found_again_after_a_reload(self):
        self.open()
        # Drags of 60 CSS pixels: a swipe counts from 5% of the screen's width or height.
        for boat, dx, dy in ((C, -60, 0), (B, 0, 60), (A, 60, 0)):
            self.swipe(boat, dx, dy)
            # The boat has left its place once water shows at its centre.
            self.wait_pixel(at(boat), lambda rgb: not near(rgb, BOAT), f"the boat at {boat} sails")
            time.sleep(0.3)
        w, h = PHONE["width"], PHONE["height"]
        self.wait_pixel((w / 2, h * 0.4), lambda rgb: near(rgb, CARD), "the win window", 30)
        self.page.tap(w / 2, h * 0.571)
        self.page.wait_for("window.harbour.scene === 'Level2'", timeout=20)
        self.assertEqual(self.stored_record()["currentLevel"], 2)
        self.page.reload()
        self.page.wait_for("window.harbour && window.harbour.scene === 'Level2' && "
                           "window.harbour.frames > 10", timeout=60)

    def test_a_bounce_is_heard_after_the_first_touch(self):
        self.open()
        # The first touch (on open water) lets the page start its sound.
        self.page.tap(*at((-6.0, -3.0)))
        self.page.wait_for("window.harbour.audio.mode === 'worklet' && "
                           "window.harbour.audio.state === 'running'", timeout=20)
        before = self.page.wait_for("window.harbour.audio.worklet", timeout=10)
        # Boat A cannot go right while B is in its way: it bounces back (the collision's cue).
        self.swipe(A, 60, 0)
        self.page.wait_for(f"window.harbour.audio.worklet.nonSilent > {before['nonSilent']}",
                           timeout=10)
        stats = self.page.evaluate("window.harbour.audio.worklet")
        self.assertGreater(stats["peak"], 0.01)
        self.wait_pixel(at(A), lambda rgb: near(rgb, BOAT), "the boat comes back to its place")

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
