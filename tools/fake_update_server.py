#!/usr/bin/env python3
"""A scripted update server for the launcher's tests and demo. Listens on 127.0.0.1 (port
5006 unless told otherwise), plays the update conversation from a script, logs every
request it received as JSON lines, and stops after one conversation or its lifetime.

    fake_update_server.py --script script.json --log received.jsonl [--port 5006] [--host 127.0.0.1]
                          [--lifetime 20]
    fake_update_server.py --self-test

The conversation: the launcher sends "%4<protocol>", "%1<launcher version>" (each answered
with the ack), "%2<game version>" (answered with the download server), then "%3" before each
list line; after the end line (first field -1) it sends nothing more and closes. Every reply
is one send with no line end, and the server never sends ahead.

Script (every member optional):
    {"download_server": "127.0.0.1:8080", "lines": ["1 files/a.dat 1 0 \\\\", "-1"],
     "ack": "OK", "close_after_lines": null, "stall": false, "lifetime": 20}
"lines" are text encoded as CP949. "close_after_lines": n closes the connection after the
n-th line; "stall": true accepts the connection and never answers.
"""
import argparse
import json
import socket
import sys
import time


class Log:
    def __init__(self, path):
        self.path = path

    def write(self, record):
        with open(self.path, "a", encoding="utf-8") as f:
            f.write(json.dumps(record, ensure_ascii=False) + "\n")


def bind(host, port, deadline):
    # A previous run may still be closing: retry for a while instead of failing at once.
    while True:
        server = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        server.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        try:
            server.bind((host, port))
            server.listen(1)
            return server
        except OSError:
            server.close()
            if time.time() > deadline:
                raise
            time.sleep(0.2)


def is_end(line):
    fields = line.lstrip(b" ").split(b" ")
    return fields[0].startswith(b"-1") and (len(fields[0]) == 2 or not fields[0][2:3].isdigit())


def converse(connection, script, log, deadline):
    connection.settimeout(max(0.1, deadline - time.time()))

    def request(expected_prefix):
        data = connection.recv(512)
        log.write({"event": "recv", "data": data.decode("cp949", "replace"), "ok": data.startswith(expected_prefix)})
        if not data:
            raise EOFError
        return data

    if script.get("stall"):
        log.write({"event": "stalling"})
        while time.time() < deadline:
            if not connection.recv(512):
                log.write({"event": "closed_by_launcher"})
                return
        return
    ack = script.get("ack", "OK").encode("cp949")
    request(b"%4")
    connection.sendall(ack)
    request(b"%1")
    connection.sendall(ack)
    request(b"%2")
    connection.sendall(script.get("download_server", "127.0.0.1:80").encode("cp949"))
    close_after = script.get("close_after_lines")
    for number, text in enumerate(script.get("lines", ["-1"]), start=1):
        request(b"%3")
        line = text.encode("cp949")
        connection.sendall(line)
        log.write({"event": "sent", "line": text})
        if close_after is not None and number >= close_after:
            log.write({"event": "closing_early"})
            return
        if is_end(line):
            break
    # The launcher sends nothing more after the end line: it closes.
    rest = connection.recv(512)
    log.write({"event": "closed_by_launcher" if not rest else "unexpected", "data": rest.decode("cp949", "replace")})


def serve(port, script, log, lifetime, host="127.0.0.1"):
    deadline = time.time() + lifetime
    server = bind(host, port, deadline)
    server.settimeout(max(0.1, deadline - time.time()))
    log.write({"event": "listening", "port": server.getsockname()[1]})
    try:
        connection, _ = server.accept()
    except socket.timeout:
        log.write({"event": "no_connection"})
        return
    finally:
        server.close()
    log.write({"event": "accepted"})
    try:
        converse(connection, script, log, deadline)
    except (EOFError, OSError) as error:
        log.write({"event": "connection_ended", "detail": str(error)})
    finally:
        connection.close()
    log.write({"event": "done"})


def self_test():
    import os
    import tempfile
    import threading
    folder = tempfile.mkdtemp()
    log_path = os.path.join(folder, "log.jsonl")
    script = {"download_server": "h:1", "lines": ["1 a 1", "-1"]}
    thread = threading.Thread(target=serve, args=(0, script, Log(log_path), 5))
    listener = socket.socket()
    thread.start()
    time.sleep(0.3)
    port = json.loads(open(log_path).readline())["port"]
    listener.close()
    client = socket.create_connection(("127.0.0.1", port))
    replies = []
    for message in (b"%416777216", b"%11.0.0.3", b"%20, 0, 0, 0", b"%3", b"%3"):
        client.sendall(message)
        replies.append(client.recv(256))
    client.close()
    thread.join()
    assert replies == [b"OK", b"OK", b"h:1", b"1 a 1", b"-1"], replies
    print("fake_update_server self-test passed")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--port", type=int, default=5006)
    parser.add_argument("--host", default="127.0.0.1", choices=["127.0.0.1", "127.0.0.2"],
                        help="a loopback address (the second one tests the launcher's host setting)")
    parser.add_argument("--script")
    parser.add_argument("--log")
    parser.add_argument("--lifetime", type=float, default=None)
    parser.add_argument("--self-test", action="store_true")
    args = parser.parse_args()
    if args.self_test:
        self_test()
        return
    with open(args.script, encoding="utf-8") as f:
        script = json.load(f)
    lifetime = args.lifetime if args.lifetime is not None else script.get("lifetime", 20)
    serve(args.port, script, Log(args.log), lifetime, args.host)
    sys.exit(0)


if __name__ == "__main__":
    main()
