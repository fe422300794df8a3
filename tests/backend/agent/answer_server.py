#!/usr/bin/env python3
"""A loopback HTTP server for the agent-link tests: answers every request
with one fixed status and body, records each request (method, path,
Authorization header, body) as a JSON line, and can hold back its first
answers. Usage: answer_server.py PORTFILE RECORDFILE STATUS BODYFILE
[DELAY_FIRST_MS [DELAYED_COUNT]]. The chosen port is written to PORTFILE."""
import http.server
import json
import os
import sys
import threading
import time

port_file, record_file, status, body_file = sys.argv[1:5]
delay_ms = int(sys.argv[5]) if len(sys.argv) > 5 else 0
delayed = int(sys.argv[6]) if len(sys.argv) > 6 else 1
with open(body_file, 'rb') as f:
    body = f.read()
lock = threading.Lock()
seen = [0]


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = 'HTTP/1.1'

    def log_message(self, *args):
        pass

    def answer(self):
        length = int(self.headers.get('Content-Length') or 0)
        data = self.rfile.read(length) if length else b''
        with lock:
            seen[0] += 1
            number = seen[0]
            with open(record_file, 'a') as out:
                out.write(json.dumps({'method': self.command, 'path': self.path,
                                      'auth': self.headers.get('Authorization'),
                                      'content_type': self.headers.get('Content-Type'),
                                      'body': data.decode('utf-8', 'replace')}) + '\n')
        if delay_ms and number <= delayed:
            time.sleep(delay_ms / 1000.0)
        try:
            self.send_response(int(status))
            self.send_header('Content-Length', str(len(body)))
            self.send_header('Connection', 'close')
            self.end_headers()
            self.wfile.write(body)
        except (BrokenPipeError, ConnectionResetError):
            pass

    do_GET = do_POST = do_DELETE = answer


server = http.server.ThreadingHTTPServer(('127.0.0.1', 0), Handler)
server.daemon_threads = True
tmp = port_file + '.new'
with open(tmp, 'w') as f:
    f.write(str(server.server_address[1]))
os.rename(tmp, port_file)
server.serve_forever()
