"""What the page stores lasts: a login and a competitive result waiting for the server survive a reload
made at once, and the waiting result is recorded by the server afterwards, as one game."""

import unittest

from keepup_page import PageTest


class ReloadInTheBrowser(PageTest):
    def test_the_login_and_a_pending_competitive_result_survive_a_reload(self):
        server, page = self.server, self.page
        customer = self.start_competitive_game()
        page.ok({"cmd": "step", "frames": 60})
        page.ok({"cmd": "network", "reachable": False})
        width = page.ok({"cmd": "state"})["Width"]
        page.ok({"cmd": "set", "name": "Players[0]", "position": [-width + 1.5, -2.7]})
        page.ok({"cmd": "set", "name": "Balls[0]", "position": [width - 1.0, -4.2], "velocity": [0.0, -10.0]})
        self.assertTrue(page.until({"game_state": "GAMEOVER"}, 3.0))
        self.assertTrue(page.until({"visible": "msgBoxPanel"}, 3.0))
        self.assertEqual(page.prefs()["status"], "1")

        page.reload()
        prefs = page.prefs()
        self.assertEqual(prefs["login"], "1")
        self.assertEqual(prefs["customer_id"], str(customer))
        self.assertEqual(prefs["status"], "1", "the result still waits")
        self.assertTrue(page.until_answered({"all": [{"visible": "msgBoxPanel"},
                                                     {"text": "infoText",
                                                      "equals": "Game score is recorded successfully"}]}), page.get("infoText").get("text"))
        page.ok({"cmd": "step", "seconds": 5, "wall_ms": 1})
        # The retry ticks every 10 s of game time whether or not an earlier send still waits for its answer,
        # and driven frames on a loaded machine can outrun the answer: a send or two, one game recorded.
        self.assertGreaterEqual(len(server.admin("GET", "/admin/requests?path=/game/api/game_completed")), 1)
        games = server.admin("GET", "/admin/games?customer_id=%d" % customer)
        self.assertEqual([game["status"] for game in games], [2])
        self.assertEqual(page.prefs()["status"], "0", "nothing waits any more")


if __name__ == "__main__":
    unittest.main()
