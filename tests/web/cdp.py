"""A small Chrome DevTools Protocol client: headless Chromium started with a fresh profile, one page,
commands answered in order, events kept for those who wait on them. Debian's python3-websocket."""

import ctypes
import json
import os
import re
import signal
import shutil
import subprocess
import tempfile
import time

import websocket


def _end_with_parent():
    """In the child: Chromium gets SIGTERM when the test's process ends, even killed (PR_SET_PDEATHSIG)."""
    ctypes.CDLL("libc.so.6", use_errno=True).prctl(1, signal.SIGTERM)


class Browser:
    def __init__(self, chromium="/usr/bin/chromium", profile=None):
        self.profile = profile or tempfile.mkdtemp(prefix="donut-web-")
        self.owns_profile = profile is None
        args = [
            chromium, "--headless=new", "--no-sandbox", "--remote-debugging-port=0",
            "--user-data-dir=" + self.profile, "--no-first-run", "--no-default-browser-check",
            "--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--ignore-gpu-blocklist",
            "--autoplay-policy=user-gesture-required", "--disable-background-timer-throttling",
            "about:blank",
        ]
        self.process = subprocess.Popen(args, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True,
                                        preexec_fn=_end_with_parent)
        endpoint = None
        deadline = time.time() + 30
        while time.time() < deadline:
            line = self.process.stderr.readline()
            if not line:
                break
            m = re.search(r"DevTools listening on (ws://\S+)", line)
            if m:
                endpoint = m.group(1)
                break
        if not endpoint:
            self.close()
            raise RuntimeError("Chromium did not start its DevTools endpoint")
        port = re.search(r":(\d+)/", endpoint).group(1)
        self.browser_ws = websocket.create_connection(endpoint, timeout=60)
        self.next_id = 0
        targets = self._browser_call("Target.getTargets")["targetInfos"]
        page = next(t for t in targets if t["type"] == "page")
        self.ws = websocket.create_connection(
            "ws://127.0.0.1:%s/devtools/page/%s" % (port, page["targetId"]), timeout=60)
        self.events = []

    def _browser_call(self, method, **params):
        self.next_id += 1
        self.browser_ws.send(json.dumps({"id": self.next_id, "method": method, "params": params}))
        while True:
            msg = json.loads(self.browser_ws.recv())
            if msg.get("id") == self.next_id:
                if "error" in msg:
                    raise RuntimeError("%s: %s" % (method, msg["error"]))
                return msg["result"]

    def call(self, method, **params):
        self.next_id += 1
        wanted = self.next_id
        self.ws.send(json.dumps({"id": wanted, "method": method, "params": params}))
        while True:
            msg = json.loads(self.ws.recv())
            if msg.get("id") == wanted:
                if "error" in msg:
                    raise RuntimeError("%s: %s" % (method, msg["error"]))
                return msg["result"]
            if "method" in msg:
                self.events.append(msg)

    def evaluate(self, expression, await_promise=False):
        result = self.call("Runtime.evaluate", expression=expression, returnByValue=True, awaitPromise=await_promise)
        if "exceptionDetails" in result:
            raise RuntimeError("page: %s: %s" % (expression, result["exceptionDetails"]))
        return result["result"].get("value")

    def wait_for(self, expression, seconds, what):
        deadline = time.time() + seconds
        while time.time() < deadline:
            value = self.evaluate(expression)
            if value:
                return value
            time.sleep(0.1)
        raise AssertionError("timed out after %s s waiting for %s" % (seconds, what))

    def close(self):
        try:
            self.process.terminate()
            self.process.wait(timeout=10)
        except Exception:
            self.process.kill()
        if self.owns_profile:
            shutil.rmtree(self.profile, ignore_errors=True)
