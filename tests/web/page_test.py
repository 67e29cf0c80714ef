"""The page in headless Chromium: builds it (scripts/web --no-serve), serves build-web/ on a
loopback port, and checks that the home screen draws and that the settings store's file is
kept in the browser's storage across a reload. Exit code 77 (skipped) when the machine has no
emscripten or when a library's source package cannot be had; the reason is one line."""

import http.server
import os
import subprocess
import sys
import threading
import zlib
import struct

sys.path.insert(0, os.path.dirname(__file__))
from cdp import Browser  # noqa: E402

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
BUILD = os.environ.get("ARENA_WEB_BUILD", os.path.join(ROOT, "build-web"))
SKIP = 77


def build():
    if subprocess.call(["sh", "-c", "command -v emcc"], stdout=subprocess.DEVNULL) != 0:
        print("SKIPPED: emscripten is not installed (scripts/setup installs it)")
        sys.exit(SKIP)
    r = subprocess.run(["bash", os.path.join(ROOT, "scripts/web"), "--no-serve"], capture_output=True, text=True)
    if r.returncode != 0:
        why = [line for line in r.stderr.splitlines() if "cannot fetch the source" in line]
        if why:
            print("SKIPPED: " + why[0])
            sys.exit(SKIP)
        sys.stderr.write(r.stdout[-4000:] + r.stderr[-4000:])
        raise SystemExit("the page did not build")


def serve():
    handler = lambda *a: http.server.SimpleHTTPRequestHandler(*a, directory=BUILD)  # noqa: E731
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    server.RequestHandlerClass.log_message = lambda *a: None
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def pixels(png_path):
    """RGB rows of an 8-bit RGB or RGBA PNG, as Chromium writes them."""
    data = open(png_path, "rb").read()
    pos, chunks, width, height, kind = 8, b"", 0, 0, 0
    while pos < len(data):
        n = struct.unpack(">I", data[pos:pos + 4])[0]
        tag, body = data[pos + 4:pos + 8], data[pos + 8:pos + 8 + n]
        if tag == b"IHDR":
            width, height, _, kind = struct.unpack(">IIBB", body[:10])
        elif tag == b"IDAT":
            chunks += body
        pos += 12 + n
    step = 4 if kind == 6 else 3
    raw, rows, prev = zlib.decompress(chunks), [], bytearray(width * step)
    stride = width * step
    for y in range(height):
        f, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - step] if i >= step else 0
            b, c = prev[i], prev[i - step] if i >= step else 0
            if f == 1: line[i] = (line[i] + a) & 255
            elif f == 2: line[i] = (line[i] + b) & 255
            elif f == 3: line[i] = (line[i] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append([tuple(line[x * step:x * step + 3]) for x in range(width)])
        prev = line
    return rows


def colours_in(rows, x0, y0, x1, y1):
    return {rows[y][x] for y in range(y0, y1, 4) for x in range(x0, x1, 4)}


def main():
    build()
    server = serve()
    url = f"http://127.0.0.1:{server.server_address[1]}/index.html"
    failures = []
    browser = Browser(width=960, height=540)
    try:
        browser.navigate(url)
        ready = "typeof Module !== 'undefined' && Module.arenaFrames > 60"
        browser.wait_for(ready, 60, "the home screen's first frames")
        shot = browser.screenshot(os.path.join(BUILD, "home.png"))
        rows = pixels(shot)
        # The home screen fills the canvas: a scene and widgets, not the page's black.
        for name, box in {"whole": (0, 0, 960, 540), "top half": (0, 0, 960, 270), "bottom half": (0, 270, 960, 540)}.items():
            if len(colours_in(rows, *box)) < 8:
                failures.append(f"home screen: the {name} of the canvas is nearly one colour")
        if browser.eval("!!document.getElementById('loading')"):
            failures.append("home screen: the loading line is still shown")
        # The store writes its file on the first flush; the page keeps it in the browser's storage.
        browser.eval("Module.arenaPersist && Module.arenaPersist()")
        browser.wait_for("Module.arenaStorage === true", 10, "the browser's storage")
        browser.navigate(url)
        browser.wait_for(ready, 60, "the home screen after a reload")
        if not browser.eval("(() => { try { return FS.stat('/data/settings.db').size > 0 } catch (e) { return false } })()"):
            failures.append("reload: the settings file did not come back from the browser's storage")
    finally:
        browser.close()
        server.shutdown()
    for f in failures:
        print("FAILED: " + f)
    if not failures:
        print("the page: home screen drawn, settings kept across a reload")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
