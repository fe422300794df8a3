#!/usr/bin/env python3
"""Loopback range server for the streaming tests and benchmark.

Serves the files below --root on 127.0.0.1 (a free port, written to
<dir>/port once listening). GET /<path> with "Range: bytes=a-b" answers 206
with that slice; without a range, 200 with the whole file.

Faults, for the next N file requests (set by GET /_fault?mode=M&times=N&ms=D):
  short        the announced length, but half the body, then the connection closes
  delay        sleeps D ms before answering
  notfound     404
  ignorerange  200 with the whole file, whatever the range
  notmodified  304
GET /_log answers the file requests so far as JSON lines (path, range,
cookie); GET /_clear forgets them. It ends when its parent process goes away.
"""
import argparse
import json
import os
import re
import threading
import time
import urllib.parse
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

STATE_LOCK = threading.Lock()
FAULT = {"mode": "", "times": 0, "ms": 0}
LOG = []


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    root = "."

    def log_message(self, format, *args):
        pass

    def small(self, code, body=b""):
        self.send_response(code)
        if code != 304:
            self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        if code != 304:
            self.wfile.write(body)

    def do_GET(self):
        url = urllib.parse.urlsplit(self.path)
        query = urllib.parse.parse_qs(url.query)
        if url.path == "/_fault":
            with STATE_LOCK:
                FAULT["mode"] = query.get("mode", [""])[0]
                FAULT["times"] = int(query.get("times", ["1"])[0])
                FAULT["ms"] = int(query.get("ms", ["0"])[0])
            return self.small(200, b"ok")
        if url.path == "/_log":
            with STATE_LOCK:
                body = "".join(json.dumps(e) + "\n" for e in LOG).encode()
            return self.small(200, body)
        if url.path == "/_clear":
            with STATE_LOCK:
                LOG.clear()
            return self.small(200, b"ok")

        name = urllib.parse.unquote(url.path).lstrip("/")
        path = os.path.realpath(os.path.join(self.root, name))
        range_text = self.headers.get("Range", "")
        with STATE_LOCK:
            LOG.append({"path": "/" + name, "range": range_text, "cookie": self.headers.get("Cookie", "")})
            mode = ""
            if FAULT["times"] > 0:
                FAULT["times"] -= 1
                mode = FAULT["mode"]
            delay = FAULT["ms"]
        if mode == "delay":
            time.sleep(delay / 1000.0)
        if mode == "notfound" or not path.startswith(os.path.realpath(self.root)) or not os.path.isfile(path):
            return self.small(404, b"not found")
        if mode == "notmodified":
            return self.small(304)
        size = os.path.getsize(path)
        first, last = 0, size - 1
        partial = False
        match = re.fullmatch(r"bytes=(\d+)-(\d+)", range_text)
        if match and mode != "ignorerange":
            first, last = int(match.group(1)), min(int(match.group(2)), size - 1)
            partial = True
            if first > last:
                self.send_response(416)
                self.send_header("Content-Range", "bytes */%d" % size)
                self.send_header("Content-Length", "0")
                self.end_headers()
                return
        length = last - first + 1
        self.send_response(206 if partial else 200)
        if partial:
            self.send_header("Content-Range", "bytes %d-%d/%d" % (first, last, size))
        self.send_header("Content-Length", str(length))
        self.end_headers()
        send = length // 2 if mode == "short" else length
        with open(path, "rb") as f:
            f.seek(first)
            while send > 0:
                piece = f.read(min(send, 1 << 20))
                if not piece:
                    break
                self.wfile.write(piece)
                send -= len(piece)
        if mode == "short":
            self.wfile.flush()
            self.close_connection = True


def watch_parent(parent):
    while os.getppid() == parent:
        time.sleep(0.2)
    os._exit(0)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--dir", required=True)
    parser.add_argument("--root", required=True)
    args = parser.parse_args()
    Handler.root = args.root
    server = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    # Clients that give up early (time-outs, short answers) are expected.
    server.handle_error = lambda request, address: None
    server.daemon_threads = True
    port_path = os.path.join(args.dir, "port")
    with open(port_path + ".tmp", "w") as out:
        out.write(str(server.server_address[1]))
    os.rename(port_path + ".tmp", port_path)
    threading.Thread(target=watch_parent, args=(os.getppid(),), daemon=True).start()
    server.serve_forever(poll_interval=0.1)


if __name__ == "__main__":
    main()
