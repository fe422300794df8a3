#!/usr/bin/env python3
"""Loopback HTTP(S) server for the URL client's tests.

Listens on 127.0.0.1 (a free port, written to <dir>/port once listening) and
appends every request it receives, before answering it, as one JSON line to
<dir>/requests.jsonl: method, request target, version, the header lines in
the order received, the body, and the client's port (one port per
connection, so reused connections show). The path chooses the answer:

  /body?size=N          200, N pattern bytes, Content-Length, Last-Modified
  /status?code=N        that status with a small body and Last-Modified
  /redirect?to=URL      302 to URL
  /loop                 302 to itself, for ever
  /answer?code=N&location=URL  status N with that Location and a small body
  /length?value=V&value=W&size=N  the Content-Length texts as given, N
                        pattern bytes, then the connection closes
  /interim              a 102 interim answer, then 200 "after interim"
  /stall                reads nothing more, answers nothing
  /stall-after?bytes=N  headers announcing 2N bytes, N bytes, then nothing
  /short                announces 100 bytes, sends 40, closes
  /pieces?count=N&size=S  N flushed pieces of S pattern bytes, 20 ms apart
  /chunked              a chunked body of three chunks
  /ims                  304 when If-Modified-Since is the fixture's date
  /range                206 with the asked slice of the 64-byte pattern

With --tls CERT KEY it speaks HTTPS with that certificate. It ends when its
parent process goes away.
"""
import argparse
import json
import os
import ssl
import sys
import threading
import time
import urllib.parse
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

LAST_MODIFIED = "Wed, 21 Oct 2015 07:28:00 GMT"


def pattern(size, start=0):
    return bytes(((i * 31 + 7) & 0xFF) for i in range(start, start + size))


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    log_lock = threading.Lock()
    log_path = None

    def log_message(self, format, *args):
        pass

    def record(self, body):
        entry = {
            "method": self.command,
            "target": self.path,
            "version": self.request_version,
            "headers": [[k, v] for k, v in self.headers.items()],
            "body": body.decode("latin-1"),
            "peer": self.client_address[1],
        }
        with Handler.log_lock:
            with open(Handler.log_path, "a", encoding="utf-8") as log:
                log.write(json.dumps(entry) + "\n")
                log.flush()

    def answer(self, code, body, headers=()):
        self.send_response(code)
        for name, value in headers:
            self.send_header(name, value)
        if code in (204, 304):
            self.end_headers()
            return
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        if self.command != "HEAD":
            self.wfile.write(body)

    def wait_for_close(self, seconds=30):
        self.connection.settimeout(seconds)
        try:
            while self.connection.recv(4096):
                pass
        except OSError:
            pass
        self.close_connection = True

    def handle_any(self):
        length = int(self.headers.get("Content-Length") or 0)
        body = self.rfile.read(length) if length else b""
        self.record(body)

        parsed = urllib.parse.urlsplit(self.path)
        query = urllib.parse.parse_qs(parsed.query)
        route = parsed.path

        def number(name, default):
            return int(query.get(name, [default])[0])

        if route == "/body":
            self.answer(200, pattern(number("size", 1024)), [("Last-Modified", LAST_MODIFIED)])
        elif route == "/status":
            self.answer(number("code", 200), b"status body", [("Last-Modified", LAST_MODIFIED)])
        elif route == "/redirect":
            self.answer(302, b"moved", [("Location", query["to"][0])])
        elif route == "/loop":
            self.answer(302, b"again", [("Location", "/loop")])
        elif route == "/answer":
            headers = [("Location", query["location"][0])] if "location" in query else []
            self.answer(number("code", 200), b"answer body", headers)
        elif route == "/length":
            self.send_response(200)
            for value in query.get("value", []):
                self.send_header("Content-Length", value)
            self.send_header("Connection", "close")
            self.end_headers()
            self.wfile.write(pattern(number("size", 4)))
            self.wfile.flush()
            self.close_connection = True
        elif route == "/interim":
            self.wfile.write(b"HTTP/1.1 102 Processing\r\n\r\n")
            self.wfile.flush()
            self.answer(200, b"after interim")
        elif route == "/stall":
            self.wait_for_close()
        elif route == "/stall-after":
            size = number("bytes", 100)
            self.send_response(200)
            self.send_header("Content-Length", str(2 * size))
            self.end_headers()
            self.wfile.write(pattern(size))
            self.wfile.flush()
            self.wait_for_close()
        elif route == "/short":
            self.send_response(200)
            self.send_header("Content-Length", "100")
            self.end_headers()
            self.wfile.write(pattern(40))
            self.wfile.flush()
            self.close_connection = True
        elif route == "/pieces":
            count, size = number("count", 4), number("size", 100)
            self.send_response(200)
            self.send_header("Content-Length", str(count * size))
            self.end_headers()
            try:
                for index in range(count):
                    self.wfile.write(pattern(size, index * size))
                    self.wfile.flush()
                    time.sleep(0.02)
            except OSError:
                self.close_connection = True
        elif route == "/chunked":
            self.send_response(200)
            self.send_header("Transfer-Encoding", "chunked")
            self.end_headers()
            for chunk in (b"first,", b"second,", b"third"):
                self.wfile.write(b"%x\r\n%s\r\n" % (len(chunk), chunk))
                self.wfile.flush()
            self.wfile.write(b"0\r\n\r\n")
        elif route == "/ims":
            if self.headers.get("If-Modified-Since") == LAST_MODIFIED:
                self.send_response(304)
                self.send_header("Last-Modified", LAST_MODIFIED)
                self.end_headers()
            else:
                self.answer(200, b"fresh rules", [("Last-Modified", LAST_MODIFIED)])
        elif route == "/range":
            whole = pattern(64)
            asked = self.headers.get("Range", "")
            first, _, last = asked.partition("=")[2].partition("-")
            if asked.startswith("bytes=") and first.isdigit() and last.isdigit():
                first, last = int(first), min(int(last), len(whole) - 1)
                self.answer(206, whole[first:last + 1],
                            [("Content-Range", "bytes %d-%d/%d" % (first, last, len(whole)))])
            else:
                self.answer(200, whole)
        else:
            self.answer(404, b"no such route")

    do_GET = do_HEAD = do_POST = do_PUT = do_DELETE = handle_any


class Server(ThreadingHTTPServer):
    daemon_threads = True
    # Tests open many connections at once; the default backlog of 5 would
    # drop some and leave them to a one second retry.
    request_queue_size = 128


def watch_parent(parent):
    while os.getppid() == parent:
        time.sleep(0.5)
    os._exit(0)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--dir", required=True)
    parser.add_argument("--tls", nargs=2, metavar=("CERT", "KEY"))
    args = parser.parse_args()

    Handler.log_path = os.path.join(args.dir, "requests.jsonl")
    open(Handler.log_path, "w").close()
    server = Server(("127.0.0.1", 0), Handler)
    if args.tls:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(args.tls[0], args.tls[1])
        server.socket = context.wrap_socket(server.socket, server_side=True)

    port_path = os.path.join(args.dir, "port")
    with open(port_path + ".tmp", "w") as out:
        out.write(str(server.server_address[1]))
    os.rename(port_path + ".tmp", port_path)

    threading.Thread(target=watch_parent, args=(os.getppid(),), daemon=True).start()
    try:
        server.serve_forever(poll_interval=0.1)
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
