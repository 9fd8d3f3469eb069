#!/usr/bin/env python3
"""Puts the web page together: index.html with its style inline and a
Content-Security-Policy that allows the page's own files only, one script
(the zip library, the core's loader, the page's code), the core and the
icon. Usage: make-site.py --page DIR --zip FILE --core JS --icon PNG
--version V --out DIR"""
import argparse
import base64
import hashlib
import pathlib
import shutil

parser = argparse.ArgumentParser()
for option in ("page", "zip", "core", "icon", "version", "out"):
    parser.add_argument("--" + option, required=True)
args = parser.parse_args()

page = pathlib.Path(args.page)
core = pathlib.Path(args.core)
out = pathlib.Path(args.out)
out.mkdir(parents=True, exist_ok=True)

style = (page / "page.css").read_text(encoding="utf-8")
style_hash = base64.b64encode(hashlib.sha256(style.encode("utf-8")).digest()).decode()
# The worker is the page's own script; the icon and downloads are the
# page's own files and blobs it made. Nothing may be sent or fetched else.
csp = "; ".join([
    "default-src 'none'",
    "script-src 'self'",
    "worker-src 'self'",
    "connect-src 'self'",
    "img-src 'self'",
    f"style-src 'sha256-{style_hash}'",
    "base-uri 'none'",
    "form-action 'none'",
])
html = (page / "index.html").read_text(encoding="utf-8")
for key, value in (("@CSP@", csp), ("@STYLE@", style), ("@VERSION@", args.version)):
    if key not in html:
        raise SystemExit(f"make-site: {key} missing from index.html")
    html = html.replace(key, value)
(out / "index.html").write_text(html, encoding="utf-8")

parts = [
    pathlib.Path(args.zip).read_text(encoding="utf-8"),
    core.read_text(encoding="utf-8"),
    (page / "carvelin-page.js").read_text(encoding="utf-8"),
]
(out / "carvelin.js").write_text("\n;\n".join(parts), encoding="utf-8")
shutil.copyfile(core.with_suffix(".wasm"), out / "carvelin.wasm")
shutil.copyfile(args.icon, out / "carvelin.png")
