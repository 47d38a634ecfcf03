"""The person's first gesture: the sound starts with the first touch or key, and the first touch takes
the page full screen and locks it in landscape."""

import unittest

from keepup_page import PageTest

# What the page asks for, in order. Headless Chromium then refuses the orientation lock, as a browser
# without one would.
WATCH_ASKS = """
    window.asked = [];
    const fullscreen = Element.prototype.requestFullscreen;
    Element.prototype.requestFullscreen = function (options) {
        asked.push("full screen");
        return fullscreen.call(this, options);
    };
    const lock = ScreenOrientation.prototype.lock;
    ScreenOrientation.prototype.lock = function (orientation) {
        asked.push(orientation);
        return lock.call(this, orientation);
    };"""


class FirstTouchInTheBrowser(PageTest):
    QUERY = None  # opened once the page's asks are watched

    def setUp(self):
        super().setUp()
        self.page.before_each_load(WATCH_ASKS)
        self.page.open()
        self.page.ok({"cmd": "step", "frames": 2})

    def assertScreen(self, expected, message=None):
        """The sound's state, whether the page is full screen, and what it asked for."""
        # The sound device opens once the first frame is shown.
        seen = self.page.value_once("""{sound: Module.SDL2 ? Module.SDL2.audioContext.state : "no device",
                                        asked: window.asked,
                                        full: document.fullscreenElement === document.documentElement}""", expected)
        self.assertEqual(seen, expected, message)

    def test_the_first_touch_starts_the_sound_and_takes_the_screen_in_landscape_once(self):
        page = self.page
        self.assertScreen({"sound": "suspended", "full": False, "asked": []})
        page.touch_tap("tncPanel")
        self.assertScreen({"sound": "running", "full": True, "asked": ["full screen", "landscape"]})
        page.browser.execute_async_script("document.exitFullscreen().then(arguments[arguments.length - 1]);")
        page.touch_tap("tncPanel")
        self.assertScreen({"sound": "running", "full": False, "asked": ["full screen", "landscape"]},
                          "left full screen stays left")

    def test_the_first_key_starts_the_sound_without_taking_the_screen(self):
        for kind in ("keyDown", "keyUp"):
            self.page.browser.execute_cdp_cmd("Input.dispatchKeyEvent", {
                "type": kind, "windowsVirtualKeyCode": 65, "key": "a", "code": "KeyA", "text": "a"})
        self.assertScreen({"sound": "running", "full": False, "asked": []})


if __name__ == "__main__":
    unittest.main()
