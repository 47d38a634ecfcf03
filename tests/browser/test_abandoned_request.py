"""A request the game gives up on is stopped in the browser: its late answer never reaches the program,
which has freed what the request wrote into."""

import os
import signal
import time
import unittest

from keepup_page import PageTest, PhonePage, PlayServer

# How each of the page's requests ended, by path: "load" when an answer came in, "abort" when stopped.
WATCH_REQUESTS = """
window.requestEnds = {};
const open = XMLHttpRequest.prototype.open;
XMLHttpRequest.prototype.open = function (method, url, ...rest) {
  const path = new URL(url, location.href).pathname;
  for (const end of ["load", "abort"]) {
    this.addEventListener(end, () => (window.requestEnds[path] ||= []).push(end));
  }
  return open.call(this, method, url, ...rest);
};
"""

LOGIN = "/game/api/login"
# A small screen: the game's time-out is counted in frames, which cost less to draw here.
SMALL_SCREEN = {"width": 320, "height": 180, "pixelRatio": 1, "touch": True}


class AbandonedRequestInTheBrowser(PageTest):
    def setUp(self):
        self.server = PlayServer()
        self.addCleanup(self.server.close)
        self.page = PhonePage(self.server, None, SMALL_SCREEN)
        self.addCleanup(self.page.close)
        self.page.before_each_load(WATCH_REQUESTS)
        self.page.open()

    def login_ends(self):
        return self.page.browser.execute_script("return window.requestEnds[arguments[0]] || []", LOGIN)

    def log_in(self):
        self.page.type("EmailField", "ada@example.test")
        self.page.type("PassField", "password123")
        self.page.tap("userLoginSubmitBtn")

    def test_a_login_the_game_gave_up_on_is_stopped_and_the_next_one_logs_in(self):
        server, page = self.server, self.page
        server.seed_account(user_name="ada")
        page.ok({"cmd": "prefs", "set": {"tnc": "1"}})
        page.ok({"cmd": "load", "scene": 0})
        page.ok({"cmd": "step", "frames": 2})

        # The server holds the answer back, then stands still until the game has given up waiting.
        server.admin("POST", "/admin/faults", {"path": LOGIN, "delay_ms": 1000})
        page.tap("loginMenu")
        self.log_in()
        page.ok({"cmd": "step", "frames": 2})
        os.kill(server.process.pid, signal.SIGSTOP)
        try:
            page.ok({"cmd": "step", "seconds": 25})
            self.assertEqual(self.login_ends(), ["abort"])
        finally:
            os.kill(server.process.pid, signal.SIGCONT)

        deadline = time.monotonic() + 30
        while not server.admin("GET", "/admin/requests?path=" + LOGIN) and time.monotonic() < deadline:
            time.sleep(0.1)
        self.assertEqual(len(server.admin("GET", "/admin/requests?path=" + LOGIN)), 1, "the server answered")
        page.ok({"cmd": "step", "frames": 30, "wall_ms": 10})
        self.assertEqual(self.login_ends(), ["abort"], "the late answer never came in")

        page.tap("closeMenu(msgBoxPanel)")
        self.log_in()
        self.assertTrue(page.until_answered({"text": "infoText", "equals": "Login Successful"}))
        self.assertEqual(self.login_ends(), ["abort", "load"])


if __name__ == "__main__":
    unittest.main()
