#!/usr/bin/env python3
"""The game in a real browser: headless Chromium opens the web build as a phone would and
plays through it by touch, tilt and keys, the way a player does.

    tests/web/browser_test.py BUILD_DIR OUT_DIR

First the HTTP client on its own page meets a document, a 404, answers past its size cap, a
redirect and a stalled server. Then a first visit claims the welcome gift with a tap, goes through the menu by taps, rides a race
holding the throttle with one finger while another presses the horn and the device is tilted
left and right, lets the crash run to the results page and checks the ride paid. Then the page
is reloaded and the balance must still be there, read back from the browser's storage. A
picture of the race is saved as OUT_DIR/race.png and the figures as OUT_DIR/figures.json.
Exits 0 when every step holds; otherwise says which step failed, with the game's last log.
"""
import base64
import gzip
import http.server
import json
import math
import subprocess
import sys
import threading
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import devtools  # noqa: E402

ROOT = Path(__file__).resolve().parents[2]
WIDTH, HEIGHT = 1280, 720


class Failed(Exception):
    pass


def check(condition, what):
    if not condition:
        raise Failed(what)


class Game:
    def __init__(self, page):
        self.page = page
        self.fingers = {}
        self.adverts_closed = 0

    def button(self, name):
        return self.page.eval("Module.lrFindButton && Module.lrFindButton(%s)" % json.dumps(name))

    def wait_button(self, name, timeout, close_adverts=True):
        """Waits until the button is on screen, a tap on it would reach it, and it has come to
        rest (pages slide and pop in). An advert in the way is closed as a player would."""
        deadline = time.time() + timeout
        seen, still = None, 0
        while time.time() < deadline:
            if close_adverts and name != "AdClose":
                advert = self.button("AdClose")
                if advert and advert["reached"]:
                    try:
                        self.tap("AdClose", 3)
                        self.adverts_closed += 1
                    except Failed:
                        pass  # it went by itself
                    continue
            b = self.button(name)
            if b and b["reached"]:
                still = still + 1 if seen and abs(b["x"] - seen["x"]) < 0.5 and abs(b["y"] - seen["y"]) < 0.5 else 0
                seen = b
                if still >= 3:
                    return b
            else:
                seen, still = None, 0
            time.sleep(0.05)
        raise Failed("the button %s did not come within %g s" % (name, timeout))

    def _touch(self, kind):
        points = [{"x": x, "y": y, "id": i, "radiusX": 8, "radiusY": 8, "force": 1}
                  for i, (x, y) in sorted(self.fingers.items())]
        self.page.call("Input.dispatchTouchEvent", type=kind, touchPoints=points)

    def finger_down(self, finger, name, timeout=10):
        b = self.wait_button(name, timeout)
        self.fingers[finger] = (b["x"], b["y"])
        self._touch("touchStart")

    def finger_up(self, finger):
        del self.fingers[finger]
        # The points still down stay in the list; the one gone is the one lifted.
        self._touch("touchEnd" if not self.fingers else "touchMove")

    def tap(self, name, timeout=10):
        self.finger_down(9, name, timeout)
        time.sleep(0.08)
        self.finger_up(9)

    def key(self, key, code, vk):
        for kind in ("keyDown", "keyUp"):
            self.page.call("Input.dispatchKeyEvent", type=kind, key=key, code=code, windowsVirtualKeyCode=vk)
            time.sleep(0.05)

    def tilt(self, degrees):
        # The phone lies level, turned to landscape (its top to the left), and its right side
        # dips by this much: in the device's own frame that lifts its top edge.
        self.page.call("DeviceOrientation.setDeviceOrientationOverride", alpha=0, beta=degrees, gamma=0)

    def store(self):
        return self.page.eval("Module.lrStore()")

    def log(self):
        return self.page.eval("Module.lrLog ? Module.lrLog.slice() : []") or []

    def logged(self, text):
        return any(text in line for line in self.log())

    def wait_storage_quiet(self, timeout=10):
        self.page.wait_for("Module.lrStorage && Module.lrStorage.loaded && !Module.lrStorage.running && "
                           "!Module.lrStorage.scheduled", timeout, "the store's copy to the browser's storage")

    def screenshot(self, path):
        shot = self.page.call("Page.captureScreenshot", format="png",
                              clip={"x": 0, "y": 0, "width": WIDTH, "height": HEIGHT, "scale": 1})
        Path(path).write_bytes(base64.b64decode(shot["data"]))


def open_page(page, url):
    """Navigates and waits for the game's first frame."""
    page.call("Page.navigate", url=url)
    page.wait_for("typeof Module !== 'undefined' && Module.lrLog && "
                  "Module.lrLog.some(l => l.indexOf('first frame shown') >= 0)", 60, "the game's first frame",
                  interval=0.01)


def frame_intervals(page, seconds):
    """The times between the frames the browser presented, over a while, in ms."""
    script = """new Promise((done) => {
        const gaps = [];
        let last = performance.now();
        const end = last + %d;
        const tick = (now) => {
            gaps.push(now - last); last = now;
            if (now < end) requestAnimationFrame(tick); else done(gaps);
        };
        requestAnimationFrame(tick);
    })""" % int(seconds * 1000)
    return page.call("Runtime.evaluate", expression=script, awaitPromise=True, returnByValue=True)["result"]["value"]


def measure_ride(page, url, figures):
    """A free ride by the built-in rider, as `lanerush --mode free --autopilot --seed 4` rides
    it on the desktop: the game's work per frame over its last 600 frames, and how often the
    browser presented one."""
    page.call("Page.navigate", url=url)
    page.wait_for("typeof Module !== 'undefined' && Module.lrLog && "
                  "Module.lrLog.some(l => l.indexOf('first frame shown') >= 0)", 60, "the ride's first frame")
    time.sleep(12)
    gaps = sorted(frame_intervals(page, 8)[2:])
    work = page.eval("Module.lrFrameWork()")
    figures["ride_1280x720"] = {"work_median_ms": round(work["median_ms"], 1), "work_p95_ms": round(work["p95_ms"], 1),
                                "frames": work["frames"],
                                "presented_interval_median_ms": round(gaps[len(gaps) // 2], 1),
                                "presented_interval_p95_ms": round(gaps[len(gaps) * 95 // 100], 1)}


DOC = '<GameData><Coins RateCoins="50"/></GameData>'


class ProbeHandler(http.server.BaseHTTPRequestHandler):
    """The HTTP client's page and the answers its transfers meet: a document, a 404, bodies
    past the cap with and without a length, a redirect and a server that stalls."""
    probe_dir = None

    def log_message(self, *args):
        pass

    def send(self, status, body=b"", headers=(), length=True):
        self.send_response(status)
        for k, v in headers:
            self.send_header(k, v)
        if length:
            self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def do_GET(self):
        big = b"x" * (200 * 1024)
        if self.path == "/":
            page = b'<!doctype html><script>var Module = {};</script><script src="lanerush_http_probe.js"></script>'
            self.send(200, page, [("Content-Type", "text/html")])
        elif self.path.startswith("/lanerush_http_probe."):
            kind = "application/wasm" if self.path.endswith(".wasm") else "text/javascript"
            self.send(200, (self.probe_dir / self.path[1:]).read_bytes(), [("Content-Type", kind)])
        elif self.path == "/doc":
            self.send(200, DOC.encode(), [("Content-Type", "application/xml")])
        elif self.path == "/missing":
            self.send(404, b"not here")
        elif self.path == "/big-announced":
            self.send(200, big)
        elif self.path == "/big-unannounced":
            self.close_connection = True
            self.send(200, big, [("Connection", "close")], length=False)
        elif self.path == "/to-doc":
            self.send(302, b"", [("Location", "/doc")])
        elif self.path == "/stall":
            self.send_response(200)
            self.send_header("Content-Length", "100")
            self.end_headers()
            self.wfile.flush()
            time.sleep(5)
        else:
            self.send(404)


def check_http(probe_dir, out_dir):
    """The HTTP client in a page: the outcomes and the limits the desktop's test holds it to."""
    ProbeHandler.probe_dir = probe_dir
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), ProbeHandler)
    server.daemon_threads = True
    threading.Thread(target=server.serve_forever, daemon=True).start()
    browser = devtools.Browser(WIDTH, HEIGHT, log=open(out_dir / "chromium-http.log", "wb"))
    try:
        page = browser.page
        page.call("Runtime.enable")
        start = time.time()
        page.call("Page.navigate", url="http://127.0.0.1:%d/" % server.server_address[1])
        got = {r["name"]: r for r in page.wait_for("typeof Module !== 'undefined' && Module.lrProbe", 20, "the HTTP transfers", interval=0.02)}
        took = time.time() - start
    finally:
        browser.close()
        server.shutdown()
    cases = [  # name, ok, status, the body when ok or a part of the error
        ("/doc", True, 200, DOC),
        ("/missing", False, 404, "404"),
        ("/big-announced", False, 200, "larger than 65536 bytes"),
        ("/big-unannounced", False, 200, "larger than 65536 bytes"),
        ("/to-doc", True, 200, DOC),
        ("/stall", False, 200, "timed out"),
        ("ftp://127.0.0.1/doc", False, 0, "only http and https"),
    ]
    for name, ok, status, text in cases:
        r = got.get(name)
        check(r is not None, "a result for %s" % name)
        check(r["ok"] == ok and r["status"] == status,
              "%s: ok %s status %s (wanted %s %s, error %r)" % (name, r["ok"], r["status"], ok, status, r["error"]))
        if ok:
            check(r["body"] == text, "%s: the body" % name)
        else:
            check(text in r["error"], "%s: %r" % (name, r["error"]))
            # A transfer cut short brings no half document (a 404 keeps its page, as on the desktop).
            check(status == 404 or r["bytes"] == 0, "%s: no half document" % name)
    check(got["active after"]["count"] == 0, "no transfer left")
    check(took < 4.5, "the stalled server cut off by the 1 s limit, not by the server (%.1f s)" % took)


def play(url, out_dir):
    figures = {}
    browser = devtools.Browser(WIDTH, HEIGHT, log=open(out_dir / "chromium.log", "wb"))
    try:
        page = browser.page
        page.call("Runtime.enable")
        page.call("Page.enable")
        page.call("Emulation.setDeviceMetricsOverride", width=WIDTH, height=HEIGHT, deviceScaleFactor=1,
                  mobile=True, screenWidth=WIDTH, screenHeight=HEIGHT,
                  screenOrientation={"type": "landscapePrimary", "angle": 90})
        page.call("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=5)
        game = Game(page)
        game.tilt(0)
        try:
            # A first visit: the welcome gift is the first thing a player can touch.
            open_page(page, url)
            page.wait_for("Module.lrFindButton('claimBtnClick') && Module.lrFindButton('claimBtnClick').reached",
                          30, "the welcome gift", interval=0.01)
            # From the page's own clock: 0 is when the page was asked for.
            figures["start_ms"] = page.eval("Object.assign({interactive: Math.round(performance.now())}, "
                                            "Object.fromEntries(Object.entries(Module.lrTimes).map("
                                            "([k, v]) => [k, Math.round(v)])))")
            check(page.eval("!!document.createElement('canvas').getContext('webgl2')"), "WebGL 2 is there")
            cash0 = game.store().get("CarsTotalcash", 0)
            game.tap("claimBtnClick")
            page.wait_for("Module.lrStore().CarsTotalcash === %d" % (cash0 + 500), 10, "the gift's 500 coins")
            check(game.store().get("IsGotWelcomeGift") == "true", "the gift is recorded as claimed")
            # The game asked for full screen at its first start; the page went at the first tap.
            page.wait_for("!!document.fullscreenElement", 5, "full screen from the first tap")
            check(page.eval("typeof AL !== 'undefined' && Object.values(AL.contexts).every("
                            "c => c.audioCtx.state === 'running')"), "the sound started with the first tap")

            # Through the menu to a day ride on one-way traffic, all by taps.
            game.tap("SignInNo", 20)
            game.tap("ShowModesNow")
            game.tap("ShowDayNightmodeselection")
            game.tap("Daymodeoneway")
            game.tap("Playbuttonclicked")

            # The race: the start is on tilt. One finger holds the throttle from the moment it
            # shows, the first ride's help is tapped away with another, the device leans right
            # and then left, and a second finger sounds the horn while the first holds on.
            game.finger_down(0, "Accelnow", 20)
            game.tap("Helpclosebutton")
            game.key("f", "KeyF", 70)  # a magnet, so the ride collects the coins on its way
            game.tilt(15)
            page.wait_for("Module.lrInput().source === 'sensor' && Module.lrInput().x > 0.2", 5,
                          "the device's tilt to the right reaching the game")
            time.sleep(0.6)
            game.tap("Hornbutton")
            check(page.eval("Module.lrInput().x") > 0.2, "the tilt holds while a second finger taps")
            game.tilt(-15)
            page.wait_for("Module.lrInput().x < -0.2", 5, "the tilt to the left")
            time.sleep(0.6)
            game.tilt(0)
            game.screenshot(out_dir / "race.png")
            # Straight on at full throttle, a fresh magnet now and then, until the traffic ends
            # the ride; the resume page then runs out by itself.
            deadline = time.time() + 150
            magnet = time.time()
            while not game.logged("RunActions pageType=PreLF") and not game.logged("RunActions pageType=LC"):
                check(time.time() < deadline, "the ride to end in traffic")
                if time.time() - magnet > 4:
                    game.key("f", "KeyF", 70)
                    magnet = time.time()
                time.sleep(0.2)
            game.finger_up(0)
            page.wait_for("Module.lrLog.some(l => l.indexOf('RunActions pageType=LC') >= 0)", 60,
                          "the results page")
            page.wait_for("Module.lrLog.filter(l => l.indexOf('] cash +') >= 0).length >= 2", 10,
                          "the results page paying the ride's coins")
            paid = game.store()["CarsTotalcash"]
            check(paid > cash0 + 500, "the ride paid coins (balance %d)" % paid)
            figures["cash_after_ride"] = paid
            game.wait_storage_quiet()
            syncs = page.eval("Module.lrStorage.syncs")
            check(syncs > 0, "the store reached the browser's storage")
            figures["storage_copies"] = syncs
            figures["storage_copy_longest_ms"] = round(page.eval("Module.lrStorage.longestMs"), 1)

            # The page hidden (the player switches apps): the game pauses at once and the store
            # is handed to the browser's storage then and there; shown again, it goes on.
            page.eval("""(() => {
                window.lrHidden = true;
                for (const name of ['hidden', 'visibilityState'])
                    Object.defineProperty(document, name, { configurable: true,
                        get: () => name === 'hidden' ? window.lrHidden : (window.lrHidden ? 'hidden' : 'visible') });
                document.dispatchEvent(new Event('visibilitychange'));
            })()""")
            check(page.eval("Module.lrLog[Module.lrLog.length - 1]").endswith("app: paused"),
                  "the game paused inside the page's own notice")
            page.wait_for("Module.lrStorage.syncs > %d" % syncs, 5, "the store handed on as the page hid")
            page.eval("window.lrHidden = false; document.dispatchEvent(new Event('visibilitychange'))")
            page.wait_for("Module.lrLog.some(l => l.endsWith('app: resumed'))", 5, "the game going on")

            # A reload keeps the cash: the balance comes back from the browser's storage.
            start = time.time()
            page.eval("window.lrBeforeReload = true")
            page.call("Page.reload", ignoreCache=True)
            page.wait_for("!window.lrBeforeReload && typeof Module !== 'undefined' && Module.lrLog && "
                          "Module.lrLog.some(l => l.indexOf('first frame shown') >= 0)", 60, "the reloaded game")
            check(any(c.endswith("app: closing") for c in page.console),
                  "the quit hooks ran as the page was closed for the reload")
            after = game.store()
            check(after.get("CarsTotalcash") == paid,
                  "the balance after a reload (%s, was %d)" % (after.get("CarsTotalcash"), paid))
            check(game.button("claimBtnClick") is None or not game.button("claimBtnClick")["reached"],
                  "no second welcome gift")
            game.wait_button("SignInNo", 30)
            figures["reload_to_menu_s"] = round(time.time() - start, 3)
            game.tap("SignInNo")

            # The tilt follows the screen however the phone is turned: each way up, the side that
            # is on the right dipping reads as a tilt to the right.
            for kind, angle, beta, gamma in [("portraitPrimary", 0, 0, 15), ("landscapePrimary", 90, 15, 0),
                                             ("portraitSecondary", 180, 0, -15),
                                             ("landscapeSecondary", 270, -15, 0)]:
                page.call("Emulation.setDeviceMetricsOverride", width=WIDTH, height=HEIGHT, deviceScaleFactor=1,
                          mobile=True, screenWidth=WIDTH, screenHeight=HEIGHT,
                          screenOrientation={"type": kind, "angle": angle})
                page.call("DeviceOrientation.setDeviceOrientationOverride", alpha=0, beta=beta, gamma=gamma)
                page.wait_for("Module.lrInput().x > 0.2", 5, "the tilt to the right held %s" % kind)
            page.call("Emulation.setDeviceMetricsOverride", width=WIDTH, height=HEIGHT, deviceScaleFactor=1,
                      mobile=True, screenWidth=WIDTH, screenHeight=HEIGHT,
                      screenOrientation={"type": "landscapePrimary", "angle": 90})
            game.tilt(0)

            # A game controller plugged in: its B button is the back key, which asks whether to
            # leave the game (online, on the exit page the configuration links); Stay stays.
            game.wait_button("ShowModesNow", 10)
            page.eval("""(() => {
                const pad = window.lrPad = { id: 'Test pad (STANDARD GAMEPAD)', index: 0, connected: true,
                    mapping: 'standard', timestamp: performance.now(), axes: [0, 0, 0, 0],
                    buttons: Array.from({ length: 17 }, () => ({ pressed: false, touched: false, value: 0 })) };
                navigator.getGamepads = () => [pad, null, null, null];
                window.dispatchEvent(Object.assign(new Event('gamepadconnected'), { gamepad: pad }));
            })()""")
            page.wait_for("Module.lrLog.some(l => l.indexOf('Input: controller') >= 0)", 5, "the controller")
            for pressed in (True, False):
                page.eval("lrPad.buttons[1] = { pressed: %s, touched: %s, value: %d }; lrPad.timestamp = performance.now()"
                          % (("true", "true", 1) if pressed else ("false", "false", 0)))
                time.sleep(0.2)
            game.tap("WebBack", 5)
            page.wait_for("!Module.lrFindButton('WebBack')", 5, "the exit page to go")
            # A second tab of the game waits its turn rather than write over the first one's store.
            second = browser.new_page(url)
            try:
                second.wait_for("document.getElementById('message') && document.getElementById('message')"
                                ".textContent.indexOf('already open in another tab') >= 0", 30,
                                "the second tab to say the game is open in another")
            finally:
                browser.close_page(second)
            check(game.button("ShowModesNow") is not None, "the first tab plays on")

            measure_ride(page, url.split("?")[0] + "?mode=free&autopilot&seed=4&verbose", figures)
            return figures
        except Exception:
            try:
                game.screenshot(out_dir / "failure.png")
                sys.stderr.write("browser test: the game's last log lines:\n  " +
                                 "\n  ".join(game.log()[-40:]) + "\n")
            except Exception as e:  # the page itself may be gone
                sys.stderr.write("browser test: no page to look at (%s)\n" % e)
            sys.stderr.write("browser test: console:\n  " + "\n  ".join(page.console[-20:]) + "\n")
            raise
    finally:
        browser.close()


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    build_dir, out_dir = Path(sys.argv[1]), Path(sys.argv[2])
    out_dir.mkdir(parents=True, exist_ok=True)
    server = subprocess.Popen([sys.executable, str(ROOT / "scripts" / "serve-web"), str(build_dir), "--port", "0"],
                              stdout=subprocess.PIPE, stderr=open(out_dir / "server.log", "wb"), text=True)
    try:
        line = server.stdout.readline()
        check("http://" in line, "the page server to start: %r" % line)
        url = line.split("http://", 1)[1].split()[0]
        check_http(build_dir.parent.parent / "tests" / "web", out_dir)
        figures = play("http://%s?seed=7&verbose" % url, out_dir)
        size = 0
        for name in ("index.html", "lanerush.js", "lanerush.wasm", "lanerush.data"):
            size += len(gzip.compress((build_dir / name).read_bytes(), 9))
        figures["download_gzip_bytes"] = size
        (out_dir / "figures.json").write_text(json.dumps(figures, indent=2) + "\n")
        print("browser test: passed: " + json.dumps(figures))
        return 0
    except (Failed, TimeoutError, RuntimeError, ConnectionError) as e:
        print("browser test: FAILED: %s" % e)
        return 1
    finally:
        server.terminate()
        server.wait()


if __name__ == "__main__":
    sys.exit(main())
