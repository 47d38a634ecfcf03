"""The browser version in Debian's headless Chromium, as a phone shows it, against keepup-devserver.

A test starts a `PlayServer` (the development server serving the page at /play/) and opens one or more
`PhonePage`s on it. The page's `window.keepup.drive(line)` takes the desktop driver's commands.
"""

import json
import os
import shutil
import subprocess
import tempfile
import time
import unittest
import urllib.parse
import urllib.request

from selenium import webdriver
from selenium.webdriver.chrome.service import Service

DEVSERVER = os.environ["KEEPUP_DEVSERVER"]
PLAY = os.environ["KEEPUP_WEB_PLAY"]

# Game seconds a test gives the server to answer: driven frames are cheap and pass in far less wall time
# than they count, less than a loaded machine's server may take to answer.
SERVER_ANSWER_SECONDS = 30.0

# A landscape phone: 915 x 412 CSS pixels at a pixel ratio of 2.6, with touch.
PHONE = {"width": 915, "height": 412, "pixelRatio": 2.6, "touch": True}


class PlayServer:
    """keepup-devserver on a free port with a fresh database, serving the page. Its clients are driven, so
    a game's record may move the ball by hand and run faster than real time."""

    def __init__(self):
        self.folder = tempfile.mkdtemp(prefix="keepup-browser-")
        self.process = subprocess.Popen(
            [DEVSERVER, "--port", "0", "--db", os.path.join(self.folder, "db.sqlite"), "--play", PLAY,
             "--driven-clients"],
            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        line = self.process.stdout.readline()
        if not line.startswith("listening on "):
            raise RuntimeError("the development server did not start: " + line)
        self.origin = "http://" + line.split()[-1]

    def admin(self, method, path, body=None):
        data = json.dumps(body).encode() if body is not None else None
        request = urllib.request.Request(self.origin + path, data=data, method=method,
                                         headers={"Content-Type": "application/json"})
        with urllib.request.urlopen(request) as answer:
            return json.loads(answer.read() or b"null")

    def seed_account(self, **fields):
        return self.admin("POST", "/admin/accounts", fields)["customer_id"]

    def login_token(self, user_name, password="password123"):
        form = urllib.parse.urlencode({"email": user_name, "password": password, "device_id": "android-device-1"})
        with urllib.request.urlopen(self.origin + "/game/api/login", data=form.encode()) as answer:
            return json.loads(answer.read())["access_token"]

    def close(self):
        self.process.terminate()
        self.process.wait(timeout=10)
        self.process.stdout.close()
        shutil.rmtree(self.folder, ignore_errors=True)


class PhonePage:
    """One Chromium with its own profile, showing the page as a phone does."""

    def __init__(self, server, query="?driven", device=PHONE):
        """Opens the page with `query`, or nothing yet when it is None; `device` is the screen it shows on."""
        self.server = server
        self.profile = tempfile.mkdtemp(prefix="keepup-chromium-")
        options = webdriver.ChromeOptions()
        options.binary_location = "/usr/bin/chromium"
        # Sound waits for the person's first gesture, as on a phone.
        for argument in ("--headless=new", "--disable-gpu", "--disable-quic", "--no-first-run",
                         "--disable-background-networking", "--disable-component-update", "--disable-sync",
                         "--enable-unsafe-swiftshader", "--autoplay-policy=document-user-activation-required",
                         "--user-data-dir=" + self.profile):
            options.add_argument(argument)
        if os.getuid() == 0:
            options.add_argument("--no-sandbox")  # Chromium refuses to run as root otherwise
        options.add_experimental_option("mobileEmulation", {"deviceMetrics": device})
        self.browser = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)
        self.browser.set_script_timeout(120)
        if query is not None:
            self.open(query)

    def open(self, query="?driven"):
        self.browser.get(self.server.origin + "/play/" + query)
        self.wait_ready()

    def before_each_load(self, script):
        """Runs `script` in the page before its own scripts each time it loads (to watch what it calls)."""
        self.browser.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": script})

    def reload(self):
        self.browser.refresh()
        self.wait_ready()

    def wait_ready(self):
        self.browser.execute_async_script(
            "const done = arguments[arguments.length - 1]; window.keepup.ready.then(() => done(true));")

    def drive(self, command):
        """The driver's answer to one command."""
        line = self.browser.execute_async_script(
            "const done = arguments[arguments.length - 1]; window.keepup.drive(arguments[0]).then(done);",
            json.dumps(command))
        return json.loads(line)

    def ok(self, command):
        answer = self.drive(command)
        if not answer["ok"]:
            raise AssertionError("%s failed: %s" % (command, answer.get("error")))
        return answer

    def until(self, condition, seconds, wall_ms=None):
        command = {"cmd": "until", "cond": condition, "max_seconds": seconds}
        if wall_ms is not None:
            command["wall_ms"] = wall_ms
        return self.ok(command)["met"]

    def until_answered(self, condition):
        """Waits for what the server's answer brings. Frames go at about real time, so that the game's own
        request time-outs, counted in game time, last as long as a busy machine may take to answer."""
        return self.until(condition, SERVER_ANSWER_SECONDS, wall_ms=16)

    def value_once(self, expression, expected, seconds=10.0):
        """The page's value of the JavaScript `expression` once it is `expected`, or the last one after
        `seconds`: what the browser does after an event may take it a while on a loaded machine."""
        deadline = time.monotonic() + seconds
        while True:
            value = self.browser.execute_script("return " + expression)
            if value == expected or time.monotonic() > deadline:
                return value
            time.sleep(0.05)

    def get(self, name):
        return self.ok({"cmd": "get", "name": name})

    def tap(self, name):
        self.ok({"cmd": "tap", "name": name})

    def type(self, name, text):
        self.ok({"cmd": "type", "name": name, "text": text})

    def prefs(self):
        return self.ok({"cmd": "prefs"})["prefs"]

    def store_login(self, customer_id, token, user_name):
        self.ok({"cmd": "prefs", "set": {"login": "1", "tnc": "1", "customer_id": str(customer_id),
                                         "access_token": token, "user_name": user_name}})
        self.ok({"cmd": "load", "scene": 0})
        self.ok({"cmd": "step", "frames": 2})

    def css_point(self, name):
        """Where an element's middle is, in the page's CSS pixels."""
        x, y = self.get(name)["screen_center"]
        return x / PHONE["pixelRatio"], y / PHONE["pixelRatio"]

    def touch(self, kind, points):
        """A touch event with its fingers: a list of (id, x, y) in CSS pixels."""
        self.browser.execute_cdp_cmd("Input.dispatchTouchEvent", {
            "type": kind, "touchPoints": [{"id": i, "x": x, "y": y} for i, x, y in points]})

    def touch_tap(self, name):
        """One finger put down on the element and lifted."""
        x, y = self.css_point(name)
        self.touch("touchStart", [(0, x, y)])
        self.touch("touchEnd", [])

    def screenshot(self, path):
        self.browser.save_screenshot(path)

    def close(self):
        self.browser.quit()
        shutil.rmtree(self.profile, ignore_errors=True)


class PageTest(unittest.TestCase):
    """A fresh server and a fresh phone for each test. With QUERY "?driven" (the default) time moves only
    by driver commands; with "" the page plays in real time, as a person sees it."""

    QUERY = "?driven"

    def setUp(self):
        self.server = PlayServer()
        self.addCleanup(self.server.close)
        self.page = self.open_page(self.QUERY)

    def open_page(self, query="?driven"):
        page = PhonePage(self.server, query)
        self.addCleanup(page.close)
        return page

    def start_competitive_game(self):
        """Logs a fresh account with attempts in and opens a competitive game; returns its customer id."""
        server, page = self.server, self.page
        customer = server.seed_account(user_name="ada", attempts=3, items=[4, 5, 10])
        page.store_login(customer, server.login_token("ada"), "ada")
        self.assertTrue(page.until_answered({"visible": "MainMenuUI"}))
        page.tap("compeBtn")
        self.assertTrue(page.until_answered({"visible": "CompetitiveGameSelectionUI"}))
        page.tap("compeStartBtn")
        self.assertTrue(page.until_answered({"game_state": "PLAY"}))
        return customer
