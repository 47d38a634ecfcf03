"""The canvas shows the picture the game drew, though each frame hands it only the part that changed: a
menu, a game in motion and the footballer moved by touch all match the game's own picture, pixel for
pixel."""

import unittest

from keepup_page import PageTest

# Pixels where the canvas differs from a screenshot the program wrote (its own picture of the frame shown).
DIFFERENCE = """
    const [path, done] = arguments;
    const picture = await createImageBitmap(new Blob([FS.readFile(path)], {type: "image/png"}),
                                            {colorSpaceConversion: "none", premultiplyAlpha: "none"});
    const drawn = new OffscreenCanvas(picture.width, picture.height).getContext("2d");
    drawn.drawImage(picture, 0, 0);
    const canvas = document.getElementById("canvas");
    if (canvas.width !== picture.width || canvas.height !== picture.height) {
        return done(`canvas ${canvas.width}x${canvas.height}, picture ${picture.width}x${picture.height}`);
    }
    const want = drawn.getImageData(0, 0, picture.width, picture.height).data;
    const got = canvas.getContext("2d").getImageData(0, 0, canvas.width, canvas.height).data;
    let differing = 0;
    for (let i = 0; i < want.length; i += 4) {
        if (want[i] !== got[i] || want[i + 1] !== got[i + 1] || want[i + 2] !== got[i + 2]) ++differing;
    }
    done(differing);"""


class CanvasInTheBrowser(PageTest):
    def differing_pixels(self):
        self.page.ok({"cmd": "screenshot", "path": "/tmp/shown.png"})
        return self.page.browser.execute_async_script(
            "(async (...args) => {" + DIFFERENCE + "})(arguments[0], arguments[arguments.length - 1]);",
            "/tmp/shown.png")

    def test_the_canvas_matches_the_games_picture_as_parts_of_it_change(self):
        server, page = self.server, self.page
        customer = server.seed_account(user_name="ada")
        page.store_login(customer, server.login_token("ada"), "ada")
        self.assertTrue(page.until({"visible": "PracticePlayBtn"}, 5.0))
        page.ok({"cmd": "step", "seconds": 1, "wall_ms": 3})
        self.assertEqual(self.differing_pixels(), 0, "the home menu")

        page.tap("PracticePlayBtn")
        self.assertTrue(page.until({"scene": 1}, 25.0))
        self.assertTrue(page.until({"game_state": "PLAY"}, 10.0))
        page.ok({"cmd": "set", "name": "Balls[0]", "position": [0.0, 4.0], "velocity": [3.0, 6.0]})
        page.ok({"cmd": "step", "frames": 20})
        self.assertEqual(self.differing_pixels(), 0, "the ball in flight")

        stick_x, stick_y = page.css_point("Joystick")
        page.touch("touchStart", [(0, stick_x, stick_y)])
        page.touch("touchMove", [(0, stick_x + 40, stick_y)])
        page.ok({"cmd": "step", "frames": 12})
        page.touch("touchEnd", [])
        page.ok({"cmd": "step", "frames": 2})
        self.assertEqual(self.differing_pixels(), 0, "the footballer run and the joystick let go")


if __name__ == "__main__":
    unittest.main()
