#!/usr/bin/env python3
"""Serves the web page's folder on 127.0.0.1, as any static host would, and
keeps a log of every path asked for. Run alone (make web-serve) it prints
the address and serves until stopped. Usage: serve_site.py SITE [--port N]"""
import argparse
import functools
import http.server
import threading


class _Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".js": "text/javascript"}

    def __init__(self, *args, log, quiet, **kwargs):
        self._log = log
        self._quiet = quiet
        super().__init__(*args, **kwargs)

    def do_GET(self):
        self._log.append(self.path)
        super().do_GET()

    def log_message(self, format, *args):
        if not self._quiet:
            super().log_message(format, *args)


class Site:
    """The folder served on 127.0.0.1 from a thread; requests lists every
    path asked for, in order."""

    def __init__(self, folder, port=0, quiet=True):
        self.requests = []
        handler = functools.partial(_Handler, directory=str(folder), log=self.requests, quiet=quiet)
        self._server = http.server.ThreadingHTTPServer(("127.0.0.1", port), handler)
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
