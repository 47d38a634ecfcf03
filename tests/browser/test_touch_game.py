"""A practice game played by touch on a phone: two fingers at once on the joystick and the jump button,
until the ball falls and the game over shows the ad panel."""

import unittest

from keepup_page import PageTest


class TouchGameInTheBrowser(PageTest):
    def test_a_practice_game_played_by_touch_reaches_the_game_over_and_the_ad_panel(self):
        server, page = self.server, self.page
        customer = server.seed_account(user_name="ada")
        page.store_login(customer, server.login_token("ada"), "ada")
        self.assertTrue(page.until({"visible": "PracticePlayBtn"}, 5.0))
        page.ok({"cmd": "step", "seconds": 1, "wall_ms": 3})  # the ads come in before the gate opens

        page.touch_tap("PracticePlayBtn")
        self.assertTrue(page.until({"scene": 1}, 25.0))
        self.assertTrue(page.until({"game_state": "PLAY"}, 10.0))

        # One finger pushes the joystick to the right and holds it while another presses jump.
        stick_x, stick_y = page.css_point("Joystick")
        jump_x, jump_y = page.css_point("JumpButton")
        start = page.ok({"cmd": "state"})["player"]["position"]
        page.touch("touchStart", [(0, stick_x, stick_y)])
        page.touch("touchMove", [(0, stick_x + 40, stick_y)])
        page.touch("touchStart", [(0, stick_x + 40, stick_y), (1, jump_x, jump_y)])
        page.ok({"cmd": "step", "frames": 6})
        self.assertGreater(page.get("Joystick")["value"], 0.2)
        moved = page.ok({"cmd": "state"})["player"]["position"]
        self.assertGreater(moved[0], start[0] + 0.1, "the held joystick runs the footballer right")
        self.assertGreater(moved[1], start[1] + 0.1, "the second finger made him jump")
        page.touch("touchEnd", [(0, stick_x + 40, stick_y)])
        page.touch("touchEnd", [])
        page.ok({"cmd": "step", "frames": 2})
        self.assertEqual(page.get("Joystick")["value"], 0.0, "lifting the finger lets the joystick go")

        self.assertTrue(page.until({"game_state": "GAMEOVER"}, 60.0), "the ball falls in the end")
        self.assertTrue(page.until({"visible": "adObj"}, 10.0), "the ad panel follows the game over")
        self.assertTrue(page.get("AdCard[0]")["visible"])


if __name__ == "__main__":
    unittest.main()
