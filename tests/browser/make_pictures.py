"""Not a test: makes the README's pictures of the browser version on a phone (915 x 412 at a pixel ratio
of 2.6). Usage: make_pictures.py FOLDER (the environment as for the browser tests)."""

import os
import sys

from keepup_page import PhonePage, PlayServer


def main(folder):
    server = PlayServer()
    page = PhonePage(server)
    try:
        customer = server.seed_account(user_name="ada", coins=1250, attempts=4, items=[4, 5, 10, 7])
        page.store_login(customer, server.login_token("ada"), "ada")
        page.ok({"cmd": "step", "seconds": 3, "wall_ms": 3})
        page.until_answered({"text": "GoldCoinsTxt", "equals": "1250"})
        page.screenshot(os.path.join(folder, "browser_home.png"))

        page.tap("StoreBtn")
        page.until_answered({"all": [{"visible": "PlayerSelectionUI"}, {"net_idle": True}]})
        page.ok({"cmd": "step", "seconds": 1, "wall_ms": 2})
        page.screenshot(os.path.join(folder, "browser_shop.png"))
        page.ok({"cmd": "key", "name": "AC Back"})
        page.ok({"cmd": "step", "frames": 10})

        page.tap("PracticePlayBtn")
        page.until_answered({"game_state": "PLAY"})
        page.ok({"cmd": "set", "name": "Balls[0]", "position": [0.5, 1.5], "velocity": [0.0, 0.0]})
        page.ok({"cmd": "step", "seconds": 0.6})
        page.screenshot(os.path.join(folder, "browser_game.png"))
    finally:
        page.close()
        server.close()


if __name__ == "__main__":
    main(sys.argv[1])
