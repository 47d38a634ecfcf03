"""The browser version in headless Chromium as a phone, against the development server:
- bytes the browser downloads (compressed, as sent) on a first visit and on a second one;
- time from navigation to the first drawn frame, against a bare SDL page built the same way, taking turns
  in one run.
Usage: web_bench.py [ROUNDS] (the environment as for the browser tests). Goals: a first visit of at most
8 MB, a first frame at most twice the bare page's."""

import os
import statistics
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "browser"))

from keepup_page import PhonePage, PlayServer  # noqa: E402

FIRST_FRAME = """
    const done = arguments[arguments.length - 1];
    const seen = () => {
        const mark = performance.getEntriesByName("keepup-first-frame")[0];
        mark ? done(mark.startTime) : setTimeout(seen, 5);
    };
    seen();"""


def downloaded_bytes(page):
    """Bytes this page load took from the network: each body as sent (compressed) and its headers, for
    every file not answered by the service worker. The browser reports a body that the service worker's
    own download shared as headers only, so the body's size is counted wherever headers went out."""
    return page.browser.execute_script("""
        return performance.getEntriesByType("navigation").concat(performance.getEntriesByType("resource"))
            .filter((entry) => entry.transferSize > 0)
            .reduce((sum, entry) => sum + Math.max(entry.transferSize, entry.encodedBodySize + 300), 0);""")


def visits(server):
    page = PhonePage(server, "")
    try:
        page.browser.execute_async_script("""
            const done = arguments[arguments.length - 1];
            const controlled = () => navigator.serviceWorker.controller ? done(true) : setTimeout(controlled, 50);
            navigator.serviceWorker.ready.then(controlled);""")
        first = downloaded_bytes(page)
        page.reload()
        second = downloaded_bytes(page)
        return first, second
    finally:
        page.close()


def first_frame_ms(server, path):
    page = PhonePage(server, None)
    try:
        page.browser.get(server.origin + path)
        return page.browser.execute_async_script(FIRST_FRAME)
    finally:
        page.close()


def main(rounds):
    server = PlayServer()
    try:
        first, second = visits(server)
        print("first visit:  %.2f MB downloaded (goal: at most 8 MB)" % (first / 1e6))
        print("second visit: %.3f MB downloaded" % (second / 1e6))
        game, bare = [], []
        for _ in range(rounds):
            game.append(first_frame_ms(server, "/play/?noworker"))
            bare.append(first_frame_ms(server, "/play/bare.html"))
        ratio = statistics.median(game) / statistics.median(bare)
        print("navigation to first frame: game %.0f ms, bare SDL page %.0f ms (medians of %d): %.2fx "
              "(goal: at most 2x)" % (statistics.median(game), statistics.median(bare), rounds, ratio))
    finally:
        server.close()


if __name__ == "__main__":
    main(int(sys.argv[1]) if len(sys.argv) > 1 else 5)
