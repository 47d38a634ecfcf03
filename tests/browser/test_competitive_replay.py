"""A competitive game of up to 40 s played in the browser by a scripted player, joystick and jump only, is
replayed by the server to exactly the time the page claimed: the browser's simulation gives the same bits
as the server's. How long the player lasts depends on the obstacles; the replay must agree either way."""

import unittest

from keepup_page import PageTest

# The player runs under the ball and jumps when it comes down near his head, reading the game's state
# every other frame. It runs inside the page: one WebDriver call per frame would take minutes.
KEEP_UP = """
const [maxSeconds, done] = [arguments[0], arguments[arguments.length - 1]];
const drive = async (command) => JSON.parse(await window.keepup.drive(JSON.stringify(command)));
(async () => {
  let state = await drive({cmd: "state"});
  let jumping = false;
  while (state.game_state === "PLAY" && state.GameTime < maxSeconds) {
    const [bx, by] = state.ball.position, [px, py] = state.player.position;
    const lead = state.ball.velocity[0] * 0.15;
    await drive({cmd: "axis", name: "Horizontal",
                 value: Math.max(-1, Math.min(1, (bx + lead - px) * 3))});
    const jump = by - py < 2.2 && state.ball.velocity[1] < 0 && Math.abs(bx - px) < 0.8;
    if (jump !== jumping) await drive({cmd: "button", name: "Jump", down: jump});
    jumping = jump;
    await drive({cmd: "step", frames: 2});
    state = await drive({cmd: "state"});
  }
  await drive({cmd: "axis", name: "Horizontal", value: 0});
  await drive({cmd: "button", name: "Jump", down: false});
  done(state);
})();
"""


class CompetitiveReplayInTheBrowser(PageTest):
    def test_a_game_played_with_the_joystick_and_jump_is_recorded_with_its_replayed_time(self):
        server, page = self.server, self.page
        customer = self.start_competitive_game()

        page.browser.execute_async_script(KEEP_UP, 40.0)
        self.assertTrue(page.until({"game_state": "GAMEOVER"}, 60.0))
        self.assertTrue(page.until_answered({"all": [{"visible": "msgBoxPanel"},
                                                     {"text": "infoText",
                                                      "equals": "Game score is recorded successfully"}]}), page.get("infoText").get("text"))
        played = page.ok({"cmd": "state"})["GameTime"]
        self.assertGreater(played, 2.0, "a game with flights of the ball, jumps and runs")

        record = server.admin("GET", "/admin/games?customer_id=%d" % customer)[0]
        claimed = ((record["hours"] * 60 + record["minutes"]) * 60 + record["seconds"]) * 1000 + record["milliseconds"]
        self.assertEqual(record["status"], 2)
        self.assertEqual(record["replayed_ms"], claimed, "the server's replay gives the time the page sent")


if __name__ == "__main__":
    unittest.main()
