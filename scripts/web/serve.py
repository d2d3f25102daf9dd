#!/usr/bin/env python3
"""Serves a folder on 127.0.0.1 for the browser build: gzip when the browser accepts it, the
types a browser needs for wasm and the manifest, and the caching a host should give the site:
files with a content hash in their name may be kept for ever, the page and its service worker
are checked each time. Usage: serve.py DIR [--port N] [--tally] [--max-age S] [--hang-when FILE]
(0 picks a free port; the address is printed). With --tally, each answer's bytes on the wire
(headers and body), the moment its request came (milliseconds since 1970) and its path follow on a
line of their own, for measuring what a visit downloads and by when. --max-age lets browsers keep
every file for S seconds, as some hosts do; with --hang-when, while FILE exists, requests are
taken and never answered (a network that connects but hangs). DIR may be a symbolic link, which a
test repoints to deploy another version at the same address."""
import argparse
import functools
import re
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


HASHED = re.compile(r"\.[0-9a-f]{16}(\.[^./]*)?$")


class Handler(http.server.SimpleHTTPRequestHandler):
    cache = {}
    tally = False
    max_age = None
    hang_when = None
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
        if not super().parse_request():
            return False
        while self.hang_when and os.path.exists(self.hang_when):
            time.sleep(0.2)  # until the test lets the network answer again
        return True

    def guess_type(self, path):
        return TYPES.get(os.path.splitext(path)[1], None) or super().guess_type(path)

    def end_headers(self):
        path = self.path.split("?")[0]
        if self.max_age is not None:
            self.send_header("Cache-Control", "max-age=%d" % self.max_age)
        elif HASHED.search(path):
            self.send_header("Cache-Control", "max-age=31536000, immutable")
        else:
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
        path = os.path.realpath(path)  # a repointed link serves its new target's files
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
    ap.add_argument("--max-age", type=int, help="let browsers keep every file this long")
    ap.add_argument("--hang-when", help="hang every request while this file exists")
    a = ap.parse_args()
    Handler.tally = a.tally
    Handler.max_age = a.max_age
    Handler.hang_when = a.hang_when
    handler = functools.partial(Handler, directory=a.folder)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", a.port), handler)
    print("http://127.0.0.1:%d/" % server.server_address[1], flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    sys.exit(main())
