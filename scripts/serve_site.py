#!/usr/bin/env python3
"""Serves the web page's folder on 127.0.0.1, as any static host would, with
the headers its _headers file gives every file (the Content-Security-Policy),
and keeps a log of every path asked for. Run alone (make web-serve) it
prints the address and serves until stopped, on another free port when the
one asked for is taken. Usage: serve_site.py SITE [--port N]"""
import argparse
import errno
import functools
import http.server
import pathlib
import sys
import threading


def site_headers(folder):
    """The headers of the site's _headers file (Netlify's and Cloudflare
    Pages' form: a path pattern, then indented "Name: value" lines) for
    its one pattern, /*; none when there is no such file."""
    path = pathlib.Path(folder, "_headers")
    if not path.exists():
        return []
    headers = []
    for line in path.read_text(encoding="utf-8").splitlines():
        if line.startswith((" ", "\t")) and ":" in line:
            name, value = line.strip().split(":", 1)
            headers.append((name.strip(), value.strip()))
    return headers


class _Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".js": "text/javascript"}

    def __init__(self, *args, log, quiet, headers, **kwargs):
        self._log = log
        self._quiet = quiet
        self._headers = headers
        super().__init__(*args, **kwargs)

    def do_GET(self):
        self._log.append(self.path)
        super().do_GET()

    def end_headers(self):
        for name, value in self._headers:
            self.send_header(name, value)
        super().end_headers()

    def log_message(self, format, *args):
        if not self._quiet:
            super().log_message(format, *args)


class Site:
    """The folder served on 127.0.0.1 from a thread; requests lists every
    path asked for, in order."""

    def __init__(self, folder, port=0, quiet=True, headers=True):
        self.requests = []
        handler = functools.partial(_Handler, directory=str(folder), log=self.requests, quiet=quiet,
                                    headers=site_headers(folder) if headers else [])
        try:
            self._server = http.server.ThreadingHTTPServer(("127.0.0.1", port), handler)
        except OSError as error:
            if error.errno != errno.EADDRINUSE or port == 0:
                raise
            print(f"serve_site: port {port} is taken; another free port is used", file=sys.stderr)
            self._server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        self.port = self._server.server_address[1]
        self.url = f"http://127.0.0.1:{self.port}/"
        self._thread = threading.Thread(target=self._server.serve_forever, daemon=True)

    def __enter__(self):
        self._thread.start()
        return self

    def __exit__(self, *exc):
        self._server.shutdown()
        self._server.server_close()


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("site")
    parser.add_argument("--port", type=int, default=8017)
    args = parser.parse_args()
    with Site(args.site, args.port, quiet=False) as site:
        print(f"Carvelin's page is served at {site.url} (Ctrl+C stops it)", flush=True)
        try:
            threading.Event().wait()
        except KeyboardInterrupt:
            pass


if __name__ == "__main__":
    main()
