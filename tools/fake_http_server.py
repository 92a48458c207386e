#!/usr/bin/env python3
"""A scripted HTTP download server for the launcher's tests and demo. Listens on 127.0.0.1
only (port 0 picks a free one), speaks HTTP/1.1 with keep-alive, logs every request (path
and headers) as JSON lines, and stops by itself after its lifetime.

    fake_http_server.py --routes routes.json --log requests.jsonl [--port 0] [--lifetime 30]
    fake_http_server.py --self-test

Routes file: {"/path": {"status": 200, "mode": "length", ...}, ...}, each member optional:
    "body": "text"          the body as UTF-8 text, or
    "body_file": "path"     the body read from a file, or
    "size": n               n bytes of a fixed pattern (byte i is i % 251)
    "mode": "length"        Content-Length and the whole body (the default)
            "close"         no Content-Length: the body, then the connection is closed
            "chunked"       Transfer-Encoding: chunked in pieces of 1000 bytes
            "truncated"     Content-Length of the whole body, only "cut" bytes fewer sent, closed
            "slow"          Content-Length, pieces of "piece" bytes with "delay" seconds between
Unknown paths get 404. The first log line is {"event": "listening", "port": <port>}.
"""
import argparse
import http.server
import json
import sys
import threading
import time


def pattern(size):
    return bytes(i % 251 for i in range(size))


def route_body(route):
    if "body" in route:
        return route["body"].encode("utf-8")
    if "body_file" in route:
        with open(route["body_file"], "rb") as f:
            return f.read()
    return pattern(route.get("size", 0))


class Log:
    def __init__(self, path):
        self.path = path
        self.lock = threading.Lock()

    def write(self, record):
        with self.lock:
            with open(self.path, "a", encoding="utf-8") as f:
                f.write(json.dumps(record, ensure_ascii=False) + "\n")


def make_handler(routes, log):
    class Handler(http.server.BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.1"

        def log_message(self, *args):
            pass

        def do_GET(self):
            log.write({"event": "request", "method": "GET", "path": self.path,
                       "headers": {k: v for k, v in self.headers.items()}})
            route = routes.get(self.path)
            if route is None:
                body = b"not found"
                self.send_response(404)
                self.send_header("Content-Length", str(len(body)))
                self.end_headers()
                self.wfile.write(body)
                return
            status = route.get("status", 200)
            body = route_body(route)
            mode = route.get("mode", "length")
            self.send_response(status)
            for name, value in route.get("headers", {}).items():
                self.send_header(name, value)
            if mode == "close":
                self.send_header("Connection", "close")
                self.end_headers()
                self.wfile.write(body)
                self.close_connection = True
            elif mode == "chunked":
                self.send_header("Transfer-Encoding", "chunked")
                self.end_headers()
                for i in range(0, len(body), 1000):
                    piece = body[i:i + 1000]
                    self.wfile.write(b"%x\r\n" % len(piece) + piece + b"\r\n")
                self.wfile.write(b"0\r\n\r\n")
            elif mode == "truncated":
                self.send_header("Content-Length", str(len(body)))
                self.end_headers()
                self.wfile.write(body[:max(0, len(body) - route.get("cut", 1))])
                self.wfile.flush()
                self.close_connection = True
            elif mode == "slow":
                self.send_header("Content-Length", str(len(body)))
                self.end_headers()
                piece = route.get("piece", 1024)
                try:
                    for i in range(0, len(body), piece):
                        self.wfile.write(body[i:i + piece])
                        self.wfile.flush()
                        time.sleep(route.get("delay", 0.2))
                except OSError:
                    log.write({"event": "client_gone", "path": self.path})
                    self.close_connection = True
            else:
                self.send_header("Content-Length", str(len(body)))
                self.end_headers()
                self.wfile.write(body)
            log.write({"event": "served", "path": self.path, "status": status, "mode": mode, "bytes": len(body)})

    return Handler


def self_test():
    import tempfile
    import os
    import urllib.request
    folder = tempfile.mkdtemp()
    log_path = os.path.join(folder, "log.jsonl")
    routes = {"/a": {"body": "hello"}, "/c": {"size": 3000, "mode": "chunked"}}
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), make_handler(routes, Log(log_path)))
    threading.Thread(target=server.serve_forever, daemon=True).start()
    port = server.server_address[1]
    opener = urllib.request.build_opener(urllib.request.ProxyHandler({}))
    assert opener.open("http://127.0.0.1:%d/a" % port).read() == b"hello"
    assert opener.open("http://127.0.0.1:%d/c" % port).read() == pattern(3000)
    try:
        opener.open("http://127.0.0.1:%d/missing" % port)
        raise AssertionError("404 expected")
    except urllib.error.HTTPError as error:
        assert error.code == 404
    server.shutdown()
    print("fake_http_server self-test passed")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--port", type=int, default=0)
    parser.add_argument("--routes")
    parser.add_argument("--log")
    parser.add_argument("--lifetime", type=float, default=30)
    parser.add_argument("--self-test", action="store_true")
    args = parser.parse_args()
    if args.self_test:
        self_test()
        return
    with open(args.routes, encoding="utf-8") as f:
        routes = json.load(f)
    log = Log(args.log)
    http.server.ThreadingHTTPServer.daemon_threads = True
    server = http.server.ThreadingHTTPServer(("127.0.0.1", args.port), make_handler(routes, log))
    threading.Timer(args.lifetime, server.shutdown).start()
    log.write({"event": "listening", "port": server.server_address[1]})
    server.serve_forever()
    log.write({"event": "stopped"})
    sys.exit(0)


if __name__ == "__main__":
    main()
