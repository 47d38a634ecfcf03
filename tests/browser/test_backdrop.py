"""The home screen's stadium: the first frame does not wait for its raster, which the browser makes while
the frames go on, and the picture swapped in is the stadium as the game's own rasteriser draws it."""

import time
import unittest

from keepup_page import PageTest

# How the page decodes the pictures it rasterises: never (held), or failing at once (refused), when the
# game rasterises the picture itself.
HOLD = "Image.prototype.decode = function () { return new Promise(() => {}); };"
REFUSE = "Image.prototype.decode = function () { return Promise.reject(new Error('refused')); };"

# How two screenshots (PNG, base64) differ over the backdrop's strip left of the terms panel: the share of
# the pixels' channels more than a few levels apart. Edges and small details tell rasters apart, and the
# shade over the stadium makes every difference small.
DIFFERENCE = """
    const [first, second, done] = arguments;
    const strip = async (png) => {
        const bytes = Uint8Array.from(atob(png), (c) => c.charCodeAt(0));
        const bitmap = await createImageBitmap(new Blob([bytes], {type: "image/png"}));
        const context = new OffscreenCanvas(bitmap.width, bitmap.height).getContext("2d");
        context.drawImage(bitmap, 0, 0);
        return context.getImageData(0, 0, Math.floor(bitmap.width * 0.12), bitmap.height).data;
    };
    Promise.all([strip(first), strip(second)]).then(([a, b]) => {
        let apart = 0, count = 0;
        for (let i = 0; i < a.length; i += 4, count += 3)
            for (let c = 0; c < 3; ++c) apart += Math.abs(a[i + c] - b[i + c]) > 4 ? 1 : 0;
        done(apart / count);
    });"""


class BackdropInTheBrowser(PageTest):
    QUERY = None  # each page is opened once its decoding is set

    def backdrop(self, decoding=None):
        """A fresh page and a screenshot of its home screen once the rasters it makes are shown, or after a
        few frames for a held one."""
        page = self.open_page(None)
        if decoding:
            page.before_each_load(decoding)
        page.open()
        deadline = time.monotonic() + (1 if decoding == HOLD else 30)
        while time.monotonic() < deadline and page.browser.execute_script(
                "return Module.keepupRasters ? Module.keepupRasters.size : 1") > 0:
            page.ok({"cmd": "step", "frames": 1})
            time.sleep(0.02)
        page.ok({"cmd": "step", "frames": 2})
        self.assertTrue(page.browser.execute_script(
            "return performance.getEntriesByName('keepup-first-frame').length > 0"), "a frame was drawn")
        return page, page.browser.get_screenshot_as_base64()

    def difference(self, page, first, second):
        return page.browser.execute_async_script(DIFFERENCE, first, second)

    def test_the_first_frame_shows_a_quick_stadium_and_the_browsers_raster_matches_the_games(self):
        page, own = self.backdrop(REFUSE)  # the game's own rasteriser, as before the page made rasters
        held_page, quick = self.backdrop(HOLD)
        self.assertGreater(held_page.browser.execute_script("return Module.keepupRasters.size"), 0,
                           "the held raster is still waited for, and the page drew its frames meanwhile")
        _, made = self.backdrop()

        swapped = self.difference(page, own, made)
        meanwhile = self.difference(page, own, quick)
        # Seen: 0.05 % for the browser's raster, 3.4 % for the quick one.
        self.assertLess(swapped, 0.005, "the browser's raster is the same art at the same size")
        self.assertGreater(meanwhile, 0.01, "the quick picture is a smaller raster, scaled")


if __name__ == "__main__":
    unittest.main()
