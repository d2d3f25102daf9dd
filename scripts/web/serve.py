#!/usr/bin/env python3
"""Serves a folder on 127.0.0.1 for the browser build: gzip when the browser accepts it, the
types a browser needs for wasm and the manifest, and no caching of its own (the page's service
worker decides). Usage: serve.py DIR [--port N] [--tally] (0 picks a free port; the address is
printed). With --tally, each answer's bytes on the wire (headers and body), the moment its request
came (milliseconds since 1970) and its path follow on a line of their own, for measuring what a
visit downloads and by when."""
import argparse
import functools
import gzip
import http.server
import io
import os
import sys
import threading
import time

TYPES = {".wasm": "application/wasm", ".js": "text/javascript", ".json": "application/json",
         ".webmanifest": "application/manifest+json", ".mp3": "audio/wav", ".plist": "text/xml",
         ".ttf": "font/ttf"}
COMPRESS = (".wasm", ".js", ".json", ".html", ".webmanifest", ".mp3", ".plist", ".ttf", ".png")


class Counted:
    """A socket writer that counts what goes through it."""

    def __init__(self, inner):
        self.inner = inner
        self.count = 0

    def write(self, data):
        self.count += len(data)
        return self.inner.write(data)

    def __getattr__(self, name):
        return getattr(self.inner, name)


class Handler(http.server.SimpleHTTPRequestHandler):
    cache = {}
    tally = False
    lock = threading.Lock()

    def setup(self):
        super().setup()
        if self.tally:
            self.wfile = Counted(self.wfile)

    def handle_one_request(self):
        before = self.wfile.count if self.tally else 0
        # A kept-alive connection waits here for its next request, so the moment is taken when
        # the request line has come.
        self.asked = None
        super().handle_one_request()
        if self.tally and self.wfile.count > before and getattr(self, "path", None):
            with self.lock:  # one whole line at a time from the server's threads
                sys.stdout.write("%d %d %s\n" % (self.wfile.count - before,
                                                  self.asked or time.time() * 1000, self.path))
                sys.stdout.flush()

    def parse_request(self):
        self.asked = time.time() * 1000
        return super().parse_request()

    def guess_type(self, path):
        return TYPES.get(os.path.splitext(path)[1], None) or super().guess_type(path)

    def end_headers(self):
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def log_message(self, *args):
        pass

    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            path = os.path.join(path, "index.html")
        accepts = "gzip" in self.headers.get("Accept-Encoding", "")
        if not (accepts and path.endswith(COMPRESS) and os.path.isfile(path)):
            return super().send_head()
        stamp = os.stat(path).st_mtime_ns
        hit = self.cache.get(path)
        if not hit or hit[0] != stamp:
            with open(path, "rb") as f:
                hit = (stamp, gzip.compress(f.read(), 6))
            self.cache[path] = hit
        self.send_response(200)
        self.send_header("Content-Type", self.guess_type(path))
        self.send_header("Content-Encoding", "gzip")
        self.send_header("Content-Length", str(len(hit[1])))
        self.send_header("Vary", "Accept-Encoding")
        self.end_headers()
        return io.BytesIO(hit[1])


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("folder")
    ap.add_argument("--port", type=int, default=8000)
    ap.add_argument("--tally", action="store_true", help="print each answer's size on the wire")
    a = ap.parse_args()
    Handler.tally = a.tally
    handler = functools.partial(Handler, directory=a.folder)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", a.port), handler)
    print("http://127.0.0.1:%d/" % server.server_address[1], flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    sys.exit(main())
