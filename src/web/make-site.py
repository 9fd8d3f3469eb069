#!/usr/bin/env python3
"""Puts the web page together: index.html with its style inline and a
Content-Security-Policy that allows the page's own files only (also as
HTTP headers for static hosts, in _headers), one script (the zip library,
the demuxer, the core's loader, the page's code, its list and its sound
tracks) that also runs as the worker, the core as a script of its own (the WebAssembly module in base64, so that a page
opened from disk can read it), the icon, the web manifest and the service
worker that keeps these files for offline use. Usage: make-site.py --page
DIR --zip FILE --demux FILE --core JS --icon PNG --app-icon PNG...
--version V --out DIR
(--icon: the page's own, 48 pixels; --app-icon: the installed app's, named
carvelin-SIZE.png)"""
import argparse
import base64
import hashlib
import json
import pathlib
import shutil

parser = argparse.ArgumentParser()
for option in ("page", "zip", "demux", "core", "icon", "version", "out"):
    parser.add_argument("--" + option, required=True)
parser.add_argument("--app-icon", action="append", default=[])
args = parser.parse_args()

page = pathlib.Path(args.page)
core = pathlib.Path(args.core)
out = pathlib.Path(args.out)
out.mkdir(parents=True, exist_ok=True)

style = (page / "page.css").read_text(encoding="utf-8")
style_hash = base64.b64encode(hashlib.sha256(style.encode("utf-8")).digest()).decode()
# The worker is the page's own script, started from a blob of its text
# (a page opened from disk may start no other); the service worker is the
# page's own file. Compiling the core needs 'wasm-unsafe-eval'. The icon,
# the manifest and the service worker's copies are the page's own files;
# downloads are blobs the page made. Nothing may be sent or fetched else.
csp = "; ".join([
    "default-src 'none'",
    "script-src 'self' 'wasm-unsafe-eval'",
    "worker-src 'self' blob:",
    "connect-src 'self'",
    "img-src 'self'",
    "manifest-src 'self'",
    f"style-src 'sha256-{style_hash}'",
    "base-uri 'none'",
    "form-action 'none'",
])
html = (page / "index.html").read_text(encoding="utf-8")
for key, value in (("@CSP@", csp), ("@STYLE@", style), ("@VERSION@", args.version)):
    if key not in html:
        raise SystemExit(f"make-site: {key} missing from index.html")
    html = html.replace(key, value)

parts = [
    pathlib.Path(args.zip).read_text(encoding="utf-8"),
    pathlib.Path(args.demux).read_text(encoding="utf-8"),
    core.read_text(encoding="utf-8"),
    (page / "row-view.js").read_text(encoding="utf-8"),
    (page / "audio-track.js").read_text(encoding="utf-8"),
    (page / "carvelin-page.js").read_text(encoding="utf-8"),
]
# One function holds the whole script, so that the page can start its
# worker from the function's own text.
script = "function carvelinScript() {\n" + "\n;\n".join(parts) + "\n}\ncarvelinScript();\n"
wasm = core.with_suffix(".wasm").read_bytes()
wasm_script = f"self.carvelinWasm = '{base64.b64encode(wasm).decode()}';\n"


def png_size(data):
    """The width of a PNG (its icons are square)."""
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise SystemExit("make-site: an icon is not a PNG")
    return int.from_bytes(data[16:20], "big")


icon_files = {"carvelin.png": pathlib.Path(args.icon).read_bytes()}
for app_icon in args.app_icon:
    path = pathlib.Path(app_icon)
    icon_files[path.name] = path.read_bytes()
icons = [(name, png_size(data)) for name, data in icon_files.items()]
manifest = json.dumps({
    "name": "Carvelin", "short_name": "Carvelin",
    "description": "SAMI (.smi) and SubRip (.srt) subtitles to clean UTF-8 SubRip files",
    "start_url": "./index.html", "scope": "./", "display": "standalone",
    "background_color": "#e9ebee", "theme_color": "#1e3e6e",
    "icons": [{"src": name, "sizes": f"{size}x{size}", "type": "image/png", "purpose": "any"}
              for name, size in icons],
}, indent=1) + "\n"

files = {
    "index.html": html.encode("utf-8"),
    "carvelin.js": script.encode("utf-8"),
    "carvelin-wasm.js": wasm_script.encode("ascii"),
    "manifest.webmanifest": manifest.encode("utf-8"),
    **icon_files,
}
# The service worker's cache is named after what it keeps, so a new build
# replaces the copies of the last.
digest = hashlib.sha256(b"".join(files.values())).hexdigest()[:16]
worker = (page / "service-worker.js").read_text(encoding="utf-8")
for key, value in (("@CACHE@", f"carvelin-{digest}"), ("@FILES@", json.dumps(["./", *files]))):
    if key not in worker:
        raise SystemExit(f"make-site: {key} missing from service-worker.js")
    worker = worker.replace(key, value)
files["service-worker.js"] = worker.encode("utf-8")
# The same policy for every file, for hosts that read a _headers file
# (README has the nginx and Apache forms).
files["_headers"] = (f"/*\n  Content-Security-Policy: {csp}\n"
                     "  X-Content-Type-Options: nosniff\n").encode("utf-8")

for name, data in files.items():
    (out / name).write_bytes(data)
# The module of an earlier build's layout, which the packages would carry.
stale = out / "carvelin.wasm"
if stale.exists():
    stale.unlink()
