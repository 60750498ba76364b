#!/usr/bin/python3
"""The web page in headless Chromium, as a phone: 1080 x 1920 with touch. A fresh install accepts the
privacy policy by a tap, plays level 1 to its result screen by touch drags (tapping through the ad
stand-ins' panels as a player would), and after a reload the stored level has gone up and the policy
is not asked again. On the way: a hidden page pauses the game and flushes the settings, the browser
going offline reaches the game's reachability, and the heaviest level's logic time per frame is
measured in the page (median under 1 ms); at the end Escape, the back key, closes the game. Screenshots of the menu and of a level go to the folder
given by --shots.

Usage: web_test.py BUILD_WEB_DIR [--shots DIR]   (exit 0 passed, 1 failed)
"""

import argparse
import base64
import functools
import http.server
import json
import math
import os
import statistics
import sys
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from cdp import Browser  # noqa: E402

WIDTH, HEIGHT = 1080, 1920
# The catalogue's heaviest level by object count (as bench/level_frame_bench plays it), stored as
# the level to play next: levels count from 0 in the settings.
HEAVIEST_LEVEL = 18
LOGIC_BUDGET_MS = 1.0
RESTART = "Canvas/GamePlay/Restart"  # shown while a level is played
RATING_CLOSE = "Rating/Popup/Box/Close"
LEVEL_KEY = "LevelNo"  # the game's stored next level, in its own (default) namespace


class Quiet(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


def serve(folder):
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), functools.partial(Quiet, directory=folder))
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


class Phone:
    def __init__(self, browser, url):
        self.b = browser
        self.url = url
        b = browser
        b.call("Runtime.enable")
        b.call("Page.enable")
        b.call("Emulation.setDeviceMetricsOverride", width=WIDTH, height=HEIGHT, deviceScaleFactor=1, mobile=True)
        b.call("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=5)

    def open(self, reload=False):
        if reload:
            self.b.call("Page.reload", ignoreCache=True)
        else:
            self.b.call("Page.navigate", url=self.url)
        self.b.wait_for("typeof Module !== 'undefined' && Module.donutPage && Module.donutPage.frames.length > 5",
                        60, "the game's first frames")

    def query(self):
        return json.loads(self.b.evaluate("JSON.stringify(Module.donutPage.query())"))

    def touch(self, kind, x=None, y=None):
        points = [] if kind == "touchEnd" else [{"x": x, "y": y, "id": 1}]
        self.b.call("Input.dispatchTouchEvent", type=kind, touchPoints=points)

    def tap(self, rect):
        x, y = rect["x"] + rect["width"] / 2, rect["y"] + rect["height"] / 2
        self.touch("touchStart", x, y)
        time.sleep(0.1)
        self.touch("touchEnd")

    def button(self, path):
        return next((b for b in self.query()["buttons"] if b["path"] == path), None)

    def wait_button(self, path, seconds):
        deadline = time.time() + seconds
        while time.time() < deadline:
            q = self.query()
            self.answer_panels(q)
            found = next((b for b in q["buttons"] if b["path"] == path), None)
            if found and not any(o["modal"] for o in q["overlays"]):
                return found
            time.sleep(0.2)
        raise AssertionError("no button %s within %s s; the screen: %s" % (path, seconds, self.query()))

    # A launch may put an app-open ad (watched) and a rating pop-up ("later") before the menu; done
    # once neither has shown for two seconds.
    def clear_screen(self, seconds=30):
        deadline = time.time() + seconds
        quiet_since = time.time()
        while time.time() < deadline:
            q = self.query()
            rating = next((b for b in q["buttons"] if b["path"] == RATING_CLOSE), None)
            if self.answer_panels(q) or q["paused"]:
                quiet_since = time.time()
            elif rating:
                self.tap(rating)
                quiet_since = time.time()
            elif time.time() - quiet_since > 2:
                return
            time.sleep(0.2)
        raise AssertionError("the launch did not reach its menu; the screen: %s" % self.query())

    # Back from the home screen a phone may show an app-open ad first (its panel is watched).
    def wait_running(self, seconds):
        deadline = time.time() + seconds
        while time.time() < deadline:
            q = self.query()
            if not q["paused"]:
                return
            self.answer_panels(q)
            time.sleep(0.2)
        raise AssertionError("the game did not go on when the page was shown again: %s" % self.query())

    # A full-screen ad's panel is watched to its end, the consent form consented to.
    def answer_panels(self, q):
        for panel in q["overlays"]:
            for label in ("Watch to the end", "Consent"):
                button = next((b for b in panel["buttons"] if b["label"] == label), None)
                if button:
                    self.tap(button)
                    time.sleep(0.3)
                    return True
        return False

    # At half size, as the gallery's other pictures (540 x 960).
    def screenshot(self, path, width=WIDTH, height=HEIGHT):
        clip = {"x": 0, "y": 0, "width": width, "height": height, "scale": 0.5}
        data = self.b.call("Page.captureScreenshot", format="png", clip=clip)["data"]
        with open(path, "wb") as f:
            f.write(base64.b64decode(data))

    def stored(self):
        """The settings as the page read them at start: {(ns, key): value}."""
        rows = self.b.evaluate("JSON.stringify(Module.donutStore.loaded)")
        return {(r[0], r[1]): r[3] for r in json.loads(rows)}

    def settle_store(self):
        self.b.wait_for("Module.donutStore.settled()", 20, "the settings' transactions to complete")
        assert self.b.evaluate("Module.donutStore.failed") == 0, "a settings transaction failed"

    # Steers as a player would: the finger down, swept left and right across a fifth of the screen.
    def drag_for(self, seconds, shot=None):
        x0, y = WIDTH * 0.5, HEIGHT * 0.7
        self.touch("touchStart", x0, y)
        start = time.time()
        shot_taken = False
        while time.time() - start < seconds:
            t = time.time() - start
            phase = (t % 4) / 4
            offset = (phase * 4 - 1 if phase < 0.5 else 3 - phase * 4) * WIDTH * 0.1
            self.touch("touchMove", x0 + offset, y)
            if shot and not shot_taken and t > seconds * 0.4:
                self.screenshot(shot)
                shot_taken = True
            time.sleep(0.05)
        self.touch("touchEnd")


    # The logic times of the frames played in a level (its Restart button shown) while the finger
    # steers for about `seconds`, in half-second slices.
    def level_frames(self, seconds):
        x0, y = WIDTH * 0.5, HEIGHT * 0.7
        self.touch("touchStart", x0, y)
        deadline = time.time() + 20
        while not self.button(RESTART):
            if time.time() > deadline:
                raise AssertionError("the level did not start; the screen: %s" % self.query())
            time.sleep(0.2)
        kept = []
        start = time.time()
        while time.time() - start < seconds:
            self.b.evaluate("Module.donutPage.frames = []")
            slice_start = time.time()
            while time.time() - slice_start < 0.5:
                t = time.time() - start
                self.touch("touchMove", x0 + math.sin(t * 1.5) * WIDTH * 0.1, y)
                time.sleep(0.05)
            frames = json.loads(self.b.evaluate("JSON.stringify(Module.donutPage.frames)"))
            if self.button(RESTART):
                kept += [f[0] for f in frames if not f[2]]
        self.touch("touchEnd")
        return kept


def set_hidden(phone, hidden):
    phone.b.evaluate(
        "Object.defineProperty(document, 'visibilityState', {value: '%s', configurable: true});"
        "Object.defineProperty(document, 'hidden', {value: %s, configurable: true});"
        "document.dispatchEvent(new Event('visibilitychange'))" % ("hidden" if hidden else "visible",
                                                                   "true" if hidden else "false"))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("web_dir")
    parser.add_argument("--shots")
    args = parser.parse_args()
    server = serve(os.path.abspath(args.web_dir))
    browser = Browser()
    failures = []
    try:
        phone = Phone(browser, "http://127.0.0.1:%d/" % server.server_port)
        phone.open()
        # A fresh install asks for the policy first; a tap accepts it.
        accept = phone.wait_button("PolicyPanel/Box/Accept", 30)
        phone.tap(accept)
        # The first touch lets the page start its sound.
        browser.wait_for("Module.donutAudio.context !== null", 5, "Web Audio to start on the first touch")
        phone.clear_screen()
        if args.shots:
            phone.screenshot(os.path.join(args.shots, "web-menu.png"))

        # Hidden: paused at once and the settings flushed; shown again: running.
        set_hidden(phone, True)
        assert phone.query()["paused"], "a hidden page did not pause the game"
        phone.settle_store()
        set_hidden(phone, False)
        phone.wait_running(10)

        # The browser's offline event is the device's reachability.
        browser.call("Network.enable")
        browser.call("Network.emulateNetworkConditions", offline=True, latency=0, downloadThroughput=-1,
                     uploadThroughput=-1)
        browser.wait_for("!Module.donutPage.query().online", 5, "the game to see the browser offline")
        browser.call("Network.emulateNetworkConditions", offline=False, latency=0, downloadThroughput=-1,
                     uploadThroughput=-1)
        browser.wait_for("Module.donutPage.query().online", 5, "the game to see the browser online")
        time.sleep(1)
        phone.answer_panels(phone.query())

        # Level 1 by touch: drags until the result screen shows.
        phone.drag_for(14, shot=os.path.join(args.shots, "web-level.png") if args.shots else None)
        result = phone.wait_button("Canvas/LevelComplete/Plain", 300)
        phone.tap(result)
        time.sleep(2)
        phone.answer_panels(phone.query())
        time.sleep(1)
        phone.settle_store()
        before = phone.stored()

        # A reload reads what the first visit stored.
        phone.open(reload=True)
        after = phone.stored()
        key = LEVEL_KEY
        assert ("", key) in after, "no stored level after level 1: %s" % sorted(after)
        first = before.get(("", key), 0)
        print("web: stored level %s before the reload's visit began, %s after level 1" % (first, after[("", key)]))
        assert after[("", key)] >= 1 and after[("", key)] > first, "the stored level did not go up"
        assert ("", "PrivacyPolicy") in after, "the accepted policy was not stored"
        time.sleep(2)
        assert not phone.button("PolicyPanel/Box/Accept"), "the policy was asked again after the reload"

        # The heaviest level: stored as the next one, played by drags, its frames' logic timed.
        phone.settle_store()
        browser.evaluate(
            "new Promise((done) => { const tx = Module.donutStore.db.transaction('prefs', 'readwrite');"
            " tx.objectStore('prefs').put({t: 0, v: %d}, ['', '%s']); tx.oncomplete = done; })" % (HEAVIEST_LEVEL - 1, key),
            await_promise=True)
        phone.open(reload=True)
        phone.clear_screen()
        running = phone.level_frames(8)
        assert len(running) > 20, "too few frames played in the heaviest level: %d" % len(running)
        median = statistics.median(running)
        p99 = sorted(running)[int(len(running) * 0.99)]
        print("web: heaviest level (L%d), %d frames: logic median %.3f ms, p99 %.3f ms" %
              (HEAVIEST_LEVEL, len(running), median, p99))
        assert median < LOGIC_BUDGET_MS, "the logic median %.3f ms is over %s ms" % (median, LOGIC_BUDGET_MS)

        # A desktop browser's landscape window: the portrait game as a column between bars.
        if args.shots:
            browser.call("Emulation.setDeviceMetricsOverride", width=1280, height=720, deviceScaleFactor=1,
                         mobile=False)
            time.sleep(2)
            phone.screenshot(os.path.join(args.shots, "web-landscape.png"), 1280, 720)

        # Escape is the phone's back key, with which the game closes itself: the page stops, saved.
        phone.answer_panels(phone.query())
        for kind in ("keyDown", "keyUp"):
            browser.call("Input.dispatchKeyEvent", type=kind, key="Escape", code="Escape", windowsVirtualKeyCode=27)
        browser.wait_for("Module.donutPage.query().quit", 10, "the back key to close the game")
        browser.wait_for("document.getElementById('message').textContent.includes('closed')", 5,
                         "the page to say the game was closed")
        phone.settle_store()
    except AssertionError as e:
        failures.append(str(e))
    finally:
        errors = [e for e in browser.events if e.get("method") == "Runtime.exceptionThrown"]
        for e in errors:
            failures.append("page exception: %s" % json.dumps(e["params"])[:500])
        browser.close()
        server.shutdown()
    for f in failures:
        print("web test FAILED: " + f)
    if not failures:
        print("web test passed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
