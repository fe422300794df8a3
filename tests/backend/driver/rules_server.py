#!/usr/bin/env python3
"""A loopback server for the driver-rules download tests.

GET /rules.txt answers the bytes of <dir>/rules.txt with the Last-Modified
text of <dir>/lastmod, or 304 when the request's If-Modified-Since equals that
text. GET /slow waits longer than the client's time-out. Every request's path
and If-Modified-Since header is appended to <dir>/requests.txt. The port goes
to <dir>/port once the server listens."""
import http.server
import os
import sys
import time

folder = sys.argv[1]


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def do_GET(self):
        since = self.headers.get("If-Modified-Since")
        with open(os.path.join(folder, "requests.txt"), "a") as log:
            log.write("%s %s\n" % (self.path, since if since is not None else "-"))
        if self.path == "/slow":
            time.sleep(10)
            return
        if self.path != "/rules.txt":
            self.send_response(404)
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        with open(os.path.join(folder, "lastmod")) as f:
            lastmod = f.read().strip()
        if since == lastmod:
            self.send_response(304)
            self.end_headers()
            return
        with open(os.path.join(folder, "rules.txt"), "rb") as f:
            body = f.read()
        self.send_response(200)
        self.send_header("Last-Modified", lastmod)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)


server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
with open(os.path.join(folder, "port.tmp"), "w") as f:
    f.write(str(server.server_address[1]))
os.rename(os.path.join(folder, "port.tmp"), os.path.join(folder, "port"))
server.serve_forever()
