"""The person's first gesture: the sound starts with the first touch or key, and the first touch takes
the page full screen and locks it in landscape."""

import unittest

from keepup_page import PageTest

# Headless Chromium cannot lock the orientation: the page's asks are kept and then refused as it would.
WATCH_ORIENTATION = """
    window.orientationLocks = [];
    const lock = ScreenOrientation.prototype.lock;
    ScreenOrientation.prototype.lock = function (orientation) {
        orientationLocks.push(orientation);
        return lock.call(this, orientation);
    };"""


class FirstTouchInTheBrowser(PageTest):
    QUERY = None

    def screen(self, page):
        """The sound's state once a pending start settles, whether the page is full screen, the locks asked."""
        return page.browser.execute_async_script("""
            const done = arguments[arguments.length - 1];
            const audio = Module.SDL2.audioContext;
            const settled = audio.state === "suspended" ? Promise.race([
                new Promise((resolve) => audio.addEventListener("statechange", resolve, {once: true})),
                new Promise((resolve) => setTimeout(resolve, 500))]) : Promise.resolve();
            settled.then(() => done({sound: audio.state, full: document.fullscreenElement === document.documentElement,
                                     locks: window.orientationLocks || []}));""")

    def test_the_first_touch_starts_the_sound_and_takes_the_screen_in_landscape_once(self):
        page = self.page
        page.before_each_load(WATCH_ORIENTATION)
        page.open()
        page.ok({"cmd": "step", "frames": 2})
        self.assertEqual(self.screen(page), {"sound": "suspended", "full": False, "locks": []})

        page.touch_tap("tncPanel")
        self.assertEqual(self.screen(page), {"sound": "running", "full": True, "locks": ["landscape"]})
        page.browser.execute_script("document.exitFullscreen();")
        page.touch_tap("tncPanel")
        self.assertEqual(self.screen(page), {"sound": "running", "full": False, "locks": ["landscape"]},
                         "left full screen stays left")

    def test_the_first_key_starts_the_sound_without_taking_the_screen(self):
        page = self.page
        page.open()
        page.ok({"cmd": "step", "frames": 2})
        for kind in ("keyDown", "keyUp"):
            page.browser.execute_cdp_cmd("Input.dispatchKeyEvent", {
                "type": kind, "windowsVirtualKeyCode": 65, "key": "a", "code": "KeyA", "text": "a"})
        self.assertEqual(self.screen(page), {"sound": "running", "full": False, "locks": []})


if __name__ == "__main__":
    unittest.main()
