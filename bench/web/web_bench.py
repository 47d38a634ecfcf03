"""The browser version in headless Chromium as a phone, against the development server:
- bytes the browser downloads (compressed, as sent) on a first visit and on a second one;
- time from navigation to the first drawn frame, against a bare SDL page built the same way, taking turns
  in one run;
- processor time per drawn frame of a practice game at 1280 x 720, against the desktop game (KEEPUP_GAME)
  in a window of its own X server doing the same steps at the same size, taking turns in one run; a frame
  counts as drawn when the game drew and showed it (one whose picture is unchanged is neither).
  The goal is judged by the page's process (the renderer: the page's thread with the compositor and raster
  threads beside it) against the desktop game's one process: each is the program drawing its frames and
  handing them over. What then puts them on the screen is left out of both: the X server for the
  desktop, Chromium's GPU and browser processes for the page. Those are counted too, in the figure of all
  Chromium's processes, with the bare SDL page's cost per frame beside it (a canvas of the same size
  shown every frame): what the browser spends whatever the page draws.
Usage: web_bench.py [ROUNDS] (the environment as for the browser tests). Goals: a first visit of at most
8 MB, a first frame and a drawn frame each at most twice the bare page's and the desktop's."""

import json
import os
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "browser"))

from keepup_page import PHONE, PhonePage, PlayServer  # noqa: E402

GAME = os.environ["KEEPUP_GAME"]
SCREEN = {"width": 1280, "height": 720, "pixelRatio": 1, "touch": False}
MEASURED_SECONDS = 3

# Milliseconds from navigation to the first drawn frame, and to the steps before it the page passes: its
# files in (the last of script, program and data), the program running, the game set up.
FIRST_FRAME = """
    const done = arguments[arguments.length - 1];
    const at = (name) => { const mark = performance.getEntriesByName(name)[0]; return mark ? mark.startTime : null; };
    const seen = () => {
        const first = at("keepup-first-frame");
        if (first === null) return setTimeout(seen, 5);
        const files = performance.getEntriesByType("resource").filter((entry) => /[.](js|wasm|data)$/.test(entry.name));
        const asked = ((window.Module && Module.arguments) || []).find((argument) => argument.startsWith("window.renderer="));
        done({"files in": Math.max(...files.map((entry) => entry.responseEnd)), "program running": at("keepup-main"),
              "game set up": at("keepup-set-up"), "first frame": first,
              "renderer": asked ? asked.split("=")[1] : "auto"});
    };
    seen();"""
PHASES = ("files in", "program running", "game set up", "first frame")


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
    """Milliseconds from navigation to the first frame and to the steps before it (those the page has)."""
    page = PhonePage(server, None)
    try:
        page.browser.get(server.origin + path)
        return page.browser.execute_async_script(FIRST_FRAME)
    finally:
        page.close()


def practice_game_steps(drive):
    """Brings a logged-in game from its home menu into play with the ball high and rising, so that it is
    still in play when the measured span ends."""
    for command in ({"cmd": "until", "cond": {"visible": "PracticePlayBtn"}, "max_seconds": 5},
                    {"cmd": "step", "seconds": 1, "wall_ms": 3},  # the ads come in before the gate opens
                    {"cmd": "tap", "name": "PracticePlayBtn"},
                    {"cmd": "until", "cond": {"scene": 1}, "max_seconds": 25},
                    {"cmd": "until", "cond": {"game_state": "PLAY"}, "max_seconds": 10},
                    {"cmd": "set", "name": "Balls[0]", "position": [0.0, 4.0], "velocity": [0.0, 6.0]}):
        answer = drive(command)
        if not answer["ok"] or answer.get("met") is False:
            raise RuntimeError("%s failed: %s" % (command, answer))


def processor_seconds(pids):
    """User and system time of the processes that still run, in seconds."""
    total = 0
    for pid in pids:
        try:
            with open("/proc/%d/stat" % pid) as stat:
                fields = stat.read().rsplit(")", 1)[1].split()
            total += int(fields[11]) + int(fields[12])
        except (OSError, IndexError):
            pass
    return total / os.sysconf("SC_CLK_TCK")


def descendants(root):
    """The processes started under `root`, however deep."""
    children = {}
    for name in os.listdir("/proc"):
        if name.isdigit():
            try:
                with open("/proc/%s/stat" % name) as stat:
                    children.setdefault(int(stat.read().rsplit(")", 1)[1].split()[1]), []).append(int(name))
            except (OSError, IndexError):
                pass
    found, waiting = [], [root]
    while waiting:
        for child in children.get(waiting.pop(), []):
            found.append(child)
            waiting.append(child)
    return found


def page_processes(processes):
    """The page's own processes (Chromium's renderers) among `processes`."""
    found = []
    for pid in processes:
        try:
            with open("/proc/%d/cmdline" % pid, "rb") as line:
                if b"--type=renderer" in line.read():
                    found.append(pid)
        except OSError:
            pass
    return found


class ProcessorSpan:
    """Since its start: processor seconds of all the browser's processes and of the page's, and seconds the
    page's own thread was busy."""

    def __init__(self, page):
        self.page = page
        self.all = descendants(page.browser.service.process.pid)
        self.renderers = page_processes(self.all)
        page.browser.execute_cdp_cmd("Performance.enable", {})
        self.start = self.now()

    def now(self):
        return processor_seconds(self.all), processor_seconds(self.renderers), page_busy_seconds(self.page)

    def spent(self):
        return [end - start for end, start in zip(self.now(), self.start)]


def browser_frame(server, account):
    """Per drawn game frame of the page, processor milliseconds of all the browser's processes, of the
    page's process and of the page's own thread; drawn frames a second; the share of a core all took."""
    page = PhonePage(server, "?driven", SCREEN)
    try:
        canvas = page.browser.execute_script("const c = document.querySelector('canvas'); return [c.width, c.height];")
        if canvas != [SCREEN["width"], SCREEN["height"]]:
            raise RuntimeError("the canvas is %s, not the size asked for" % canvas)
        page.store_login(server.seed_account(user_name=account), server.login_token(account), account)
        practice_game_steps(page.drive)
        # Only the frames the game drew and showed count: one whose picture is unchanged is neither.
        presented = "return Module._keepup_presented_frames();"
        span, shown = ProcessorSpan(page), page.browser.execute_script(presented)
        answer = page.ok({"cmd": "step", "seconds": MEASURED_SECONDS, "paced": True})
        everything, renderer, thread = span.spent()
        drawn = max(page.browser.execute_script(presented) - shown, 1)
        return (1000 * everything / drawn, 1000 * renderer / drawn, 1000 * thread / drawn,
                drawn / answer["wall_seconds"], everything / answer["wall_seconds"])
    finally:
        page.close()


def bare_frame(server):
    """The same figures for the bare SDL page, which clears and shows its whole canvas every frame."""
    page = PhonePage(server, None, SCREEN)
    try:
        page.browser.get(server.origin + "/play/bare.html")
        page.browser.execute_async_script(FIRST_FRAME)
        # Its main loop draws and shows a frame at every frame of the browser's, which these count.
        page.browser.execute_script(
            "window.framesSeen = 0; const seen = () => { ++window.framesSeen; requestAnimationFrame(seen); }; seen();")
        span, began = ProcessorSpan(page), time.monotonic()
        time.sleep(MEASURED_SECONDS)
        everything, renderer, thread = span.spent()
        wall = time.monotonic() - began
        drawn = max(page.browser.execute_script("return window.framesSeen;"), 1)
        return (1000 * everything / drawn, 1000 * renderer / drawn, 1000 * thread / drawn, drawn / wall,
                everything / wall)
    finally:
        page.close()


def page_busy_seconds(page):
    """How long the page's own thread has been busy: the game's frames without the GPU process's drawing."""
    metrics = page.browser.execute_cdp_cmd("Performance.getMetrics", {})["metrics"]
    return next(metric["value"] for metric in metrics if metric["name"] == "TaskDuration")


class VirtualDisplay:
    """An X server of its own, on a display it picks."""

    def __init__(self):
        ready, told = os.pipe()
        self.process = subprocess.Popen(["Xvfb", "-displayfd", str(told), "-screen", "0", "1600x1000x24",
                                         "-nolisten", "tcp"], pass_fds=(told,), stderr=subprocess.DEVNULL)
        os.close(told)
        with os.fdopen(ready) as number:
            self.name = ":" + number.readline().strip()

    def close(self):
        self.process.terminate()
        self.process.wait(timeout=10)


def desktop_frame(server, display, account):
    """Processor milliseconds per drawn frame of the desktop game in a window, drawn frames a second, and
    the share of a core it took."""
    api = server.origin
    with tempfile.TemporaryDirectory(prefix="keepup-bench-") as data:
        game = subprocess.Popen(
            [GAME, "--drive", "--window", "--data-dir", data, "--seed", "3",
             "--set", "window.width=%d" % SCREEN["width"], "--set", "window.height=%d" % SCREEN["height"],
             "--set", "server.game_api=" + api + "/game/api/", "--set", "server.web_api=" + api + "/web/api/",
             "--set", "server.web_root=" + api + "/"],
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True,
            env=dict(os.environ, DISPLAY=display.name, SDL_AUDIODRIVER="dummy"))

        def drive(command):
            game.stdin.write(json.dumps(command) + "\n")
            game.stdin.flush()
            return json.loads(game.stdout.readline())

        try:
            customer = server.seed_account(user_name=account)
            for command in ({"cmd": "prefs", "set": {"login": "1", "tnc": "1", "customer_id": str(customer),
                                                     "access_token": server.login_token(account),
                                                     "user_name": account}},
                            {"cmd": "load", "scene": 0}, {"cmd": "step", "frames": 2}):
                drive(command)
            practice_game_steps(drive)
            answer = drive({"cmd": "step", "seconds": MEASURED_SECONDS, "paced": True})
            drawn = max(answer["presented"], 1)
            return (1000 * answer["cpu_seconds"] / drawn, drawn / answer["wall_seconds"],
                    answer["cpu_seconds"] / answer["wall_seconds"])
        finally:
            drive({"cmd": "quit"})
            game.wait(timeout=30)


def main(rounds):
    server = PlayServer()
    try:
        first, second = visits(server)
        print("first visit:  %.2f MB downloaded (goal: at most 8 MB)" % (first / 1e6))
        print("second visit: %.3f MB downloaded" % (second / 1e6))
        game, bare = [], []
        for _ in range(rounds):
            game.append(first_frame_ms(server, "/play/?noworker"))
            # The bare page draws with the renderer the game's page asks for, as its start-up includes it.
            bare.append(first_frame_ms(server, "/play/bare.html?renderer=" + game[-1]["renderer"]))
        print("navigation to first frame, phone screen %dx%d at %.1f, renderer %s (milliseconds from navigation, "
              "medians of %d):" % (PHONE["width"], PHONE["height"], PHONE["pixelRatio"], game[0]["renderer"], rounds))
        for phase in PHASES:
            print("  %-16s game %6.0f   bare SDL page %6s" % (
                phase, statistics.median(turn[phase] for turn in game),
                "%.0f" % statistics.median(turn[phase] for turn in bare) if bare[0][phase] is not None else "-"))
        ratio = statistics.median(t["first frame"] for t in game) / statistics.median(t["first frame"] for t in bare)
        print("  first frame: %.2fx the bare page's (goal: at most 2x)" % ratio)
        display = VirtualDisplay()
        try:
            browser, bare_page, desktop = [], [], []
            for turn in range(rounds):
                browser.append(browser_frame(server, "browser%d" % turn))
                bare_page.append(bare_frame(server))
                desktop.append(desktop_frame(server, display, "desktop%d" % turn))
        finally:
            display.close()

        def median(figures, index):
            return statistics.median(turn[index] for turn in figures)

        print("drawn frame at %dx%d (processor milliseconds per drawn frame; the page's thread: milliseconds busy; "
              "medians of %d):" % (SCREEN["width"], SCREEN["height"], rounds))
        print("  %-38s %8s %8s %8s %8s %8s" % ("", "all", "page's", "page's", "drawn", "% of a"))
        print("  %-38s %8s %8s %8s %8s %8s" % ("", "Chromium", "process", "thread", "a second", "core"))
        for name, figures in (("game in the browser, practice in play", browser), ("bare SDL page", bare_page)):
            print("  %-38s %8.2f %8.2f %8.2f %8.0f %8.0f" % (name, median(figures, 0), median(figures, 1),
                                                            median(figures, 2), median(figures, 3),
                                                            100 * median(figures, 4)))
        desktop_ms = median(desktop, 0)
        print("  %-38s %8.2f %8s %8s %8.0f %8.0f" % ("desktop keepup, its one process", desktop_ms, "", "",
                                                    median(desktop, 1), 100 * median(desktop, 2)))
        print("  the page's process %.2fx the desktop's process (the goal: at most 2x); all Chromium %.2fx, "
              "the page's thread alone %.2fx" % (median(browser, 1) / desktop_ms, median(browser, 0) / desktop_ms,
                                                 median(browser, 2) / desktop_ms))
    finally:
        server.close()


if __name__ == "__main__":
    main(int(sys.argv[1]) if len(sys.argv) > 1 else 5)
