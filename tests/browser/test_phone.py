"""The page as a phone shows it: the canvas follows rotation at the pixel ratio, upright it asks to be
turned, the screen stays awake while the page shows, and the back gesture is the game's Back."""

import unittest

from keepup_page import PHONE, PageTest


class PhoneInTheBrowser(PageTest):
    QUERY = None  # each test opens the page, some after watching what it calls

    def screen(self):
        return self.page.browser.execute_script("""
            const canvas = document.getElementById("canvas");
            return {width: canvas.width, height: canvas.height, css: innerWidth,
                    turn: getComputedStyle(document.getElementById("turn")).display !== "none"};""")

    def rotate(self, width, height):
        self.page.browser.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
            "width": width, "height": height, "deviceScaleFactor": PHONE["pixelRatio"], "mobile": True})
        # The page hears of its new size when the browser next renders it, however fast the game's frames go.
        self.page.browser.execute_async_script("""
            const done = arguments[arguments.length - 1];
            requestAnimationFrame(() => requestAnimationFrame(() => done(true)));""")
        self.page.ok({"cmd": "step", "frames": 3})

    def test_the_canvas_follows_rotation_at_the_pixel_ratio_and_upright_the_page_asks_to_turn(self):
        page = self.page
        page.open()
        page.ok({"cmd": "step", "frames": 2})
        landscape = self.screen()
        self.assertAlmostEqual(landscape["width"], 915 * PHONE["pixelRatio"], delta=2)
        self.assertFalse(landscape["turn"])

        self.rotate(412, 915)
        upright = self.screen()
        self.assertTrue(upright["turn"], "upright, the page asks to turn the phone")
        self.assertAlmostEqual(upright["width"], 412 * PHONE["pixelRatio"], delta=2)

        self.rotate(800, 360)
        turned = self.screen()
        self.assertFalse(turned["turn"])
        self.assertAlmostEqual(turned["width"], 800 * PHONE["pixelRatio"], delta=2)
        self.assertAlmostEqual(turned["height"], 360 * PHONE["pixelRatio"], delta=2)
        centre = page.get("tncPanel")["screen_center"]
        self.assertAlmostEqual(centre[0], turned["width"] / 2, delta=2, msg="the interface is laid out anew")
        self.assertAlmostEqual(centre[1], turned["height"] / 2, delta=2)

    def test_the_screen_is_kept_awake_while_the_page_shows_and_again_when_it_comes_back(self):
        page = self.page
        page.before_each_load("""
            window.wakeLocks = [];
            const request = WakeLock.prototype.request;
            WakeLock.prototype.request = function (type) {
                return request.call(this, type).then((lock) => (wakeLocks.push(lock), lock));
            };""")
        page.open()
        page.ok({"cmd": "step", "frames": 2})

        released = "wakeLocks.map((lock) => lock.released)"
        self.assertEqual(page.value_once(released, [False]), [False], "the game keeps the screen awake")
        window = page.browser.execute_cdp_cmd("Browser.getWindowForTarget", {})["windowId"]

        def show(state):
            page.browser.execute_cdp_cmd("Browser.setWindowBounds", {
                "windowId": window, "bounds": {"windowState": state}})

        show("minimized")
        self.assertEqual(page.value_once(released, [True]), [True], "a hidden page loses its lock")
        show("normal")
        self.assertEqual(page.value_once(released, [True, False]), [True, False],
                         "shown again, the page takes a new one")

    def test_the_back_gesture_closes_the_screen_on_top_as_the_games_back_does(self):
        server, page = self.server, self.page
        page.open()
        customer = server.seed_account(user_name="ada")
        page.store_login(customer, server.login_token("ada"), "ada")
        page.tap("StoreBtn")
        self.assertTrue(page.until_answered({"visible": "PlayerSelectionUI"}))
        page.browser.execute_script("history.back();")
        self.assertTrue(page.until({"hidden": "PlayerSelectionUI"}, 2.0))
        self.assertTrue(page.get("MainMenuUI")["visible"])
        self.assertTrue(page.browser.current_url.endswith("/play/?driven"), "the page itself stays")


if __name__ == "__main__":
    unittest.main()
