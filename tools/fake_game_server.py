#!/usr/bin/env python3
"""A scripted game server for the client's tests: sends the join challenge, checks the
join request, sends the 'S' challenge and checks the 'M' answer, then sets the clock.
Listens on 127.0.0.1 only, logs what it received as JSON lines, and stops by itself after
the scenario's lifetime.

    fake_game_server.py --port 20001 --scenario s.json [--set lifetime=60] --log received.jsonl

Scenario (every member optional):
    {"challenge": 1234, "s_value": 123456, "clock": 1700000000, "lifetime": 20,
     "close_after_clock": false, "stop_when_idle": false,
     "notices": {"code": "'", "every": 2.0}}
A "clock" of "now" sends the current time (the demo's server, tools/demo_game_server.json).
"notices" (off when missing): from the moment the clock was sent to a client, the
notice-code message ('-' followed by the code character, which the client shows as the
text of that code) goes to it at once and then every "every" seconds (0.1 or more), until
it closes or the lifetime ends; each one is logged as a "notice" line with its number.
"""
import select
import sys
import time

import fake_protocol as fp


def join_fields(payload):
    """The join request's fields, or None when it is not well formed."""
    if len(payload) < 2:
        return None
    n = payload[1] - 32
    if not 0 <= n <= 16 or len(payload) != n + 13 or payload[7 + n:9 + n] != b"! ":
        return None
    return {
        "nickname": payload[2:2 + n].decode("cp949", "replace"),
        "lab_shop_counts": [b - 32 for b in payload[2 + n:6 + n]],
        "unit_deck": payload[6 + n] - 32,
        "base_counts": [b - 32 for b in payload[9 + n:11 + n]],
        "token": fp.dec(payload[11 + n:13 + n]),
    }


# The codes the client knows: the notice code's byte lies in '\''..'O'.
NOTICE_CODES = range(ord("'"), ord("O") + 1)
MIN_NOTICE_EVERY = 0.1  # seconds; keeps a mistyped scenario from flooding the client


def notice_plan(scenario):
    """(code byte, seconds between notices) of the "notices" member, None when it is
    missing; raises ValueError when it is malformed."""
    notices = scenario.get("notices")
    if notices is None:
        return None
    if not isinstance(notices, dict):
        raise ValueError("notices: write an object such as {\"code\": \"'\", \"every\": 2.0}")
    code = notices.get("code", "'")
    if not isinstance(code, str) or len(code) != 1 or ord(code) not in NOTICE_CODES:
        raise ValueError("notices.code %r: one character from ' to O" % (code,))
    every = notices.get("every", 2.0)
    if isinstance(every, bool) or not isinstance(every, (int, float)) or every < MIN_NOTICE_EVERY:
        raise ValueError("notices.every %r: seconds, at least %s" % (every, MIN_NOTICE_EVERY))
    return ord(code), float(every)


def serve(args, scenario, log):
    deadline = fp.Deadline(scenario.get("lifetime", 20))
    challenge = scenario.get("challenge", 1234)
    s_value = scenario.get("s_value", 123456)
    try:
        notices = notice_plan(scenario)
    except ValueError as error:
        # The standard handles may lead nowhere: the log says why the fake did not start.
        log.write("bad_scenario", error=str(error))
        sys.exit(str(error))
    server = fp.listen(args.port)
    log.write("listening", port=args.port)
    clients = {}
    # The clients that get notices: when the next one is due and how many were sent.
    notice_due = {}
    notices_sent = {}
    served = False
    while deadline.left() > 0 and not (served and not clients and scenario.get("stop_when_idle")):
        now = time.monotonic()
        for sock in [s for s, due in notice_due.items() if due <= now]:
            try:
                sock.sendall(fp.frame(ord("$"), b"-" + bytes([notices[0]])))
            except OSError:
                # The client went away between two reads: it is done with.
                log.write("closed")
                del clients[sock], notice_due[sock]
                sock.close()
                continue
            notices_sent[sock] += 1
            log.write("notice", code=chr(notices[0]), number=notices_sent[sock])
            notice_due[sock] = now + notices[1]
        wait = min(0.2, deadline.left())
        if notice_due:
            wait = max(0.0, min(wait, min(notice_due.values()) - time.monotonic()))
        ready, _, _ = select.select([server] + list(clients), [], [], wait)
        for sock in ready:
            if sock is server:
                conn, _ = server.accept()
                conn.settimeout(fp.SEND_TIMEOUT)
                served = True
                clients[conn] = fp.FrameCutter()
                conn.sendall(fp.frame(ord("$"), b'"" ' + fp.enc(challenge, 2)))
                log.write("accepted")
                continue
            try:
                chunk = sock.recv(65536)
            except OSError:
                # A client that closes with notices still unread resets the connection.
                chunk = b""
            if not chunk:
                log.write("closed")
                del clients[sock]
                notice_due.pop(sock, None)
                sock.close()
                continue
            for cls, payload in clients[sock].feed(chunk):
                if payload[:1] == b"%":
                    fields = join_fields(payload)
                    token_ok = bool(fields) and fields["token"] % 95 == fp.join_token_low_digit(challenge)
                    log.write("join", cls=cls, well_formed=fields is not None, token_ok=token_ok, fields=fields)
                    if fields:
                        sock.sendall(fp.frame(ord("$"), b"S" + fp.enc(s_value, 5)))
                elif payload[:1] == b"M" and len(payload) == 6:
                    answer = fp.dec(payload[1:6])
                    log.write("m_reply", cls=cls, ok=answer == (s_value ^ fp.C["SERVER_CHALLENGE_XOR"]))
                    clock = scenario.get("clock", 1700000000)
                    if clock == "now":
                        clock = int(time.time())
                    sock.sendall(fp.frame(ord("$"), b"U " + fp.enc(clock, 5)))
                    if scenario.get("close_after_clock"):
                        del clients[sock]
                        sock.close()
                        break
                    if notices is not None and sock not in notice_due:
                        notice_due[sock] = time.monotonic()
                        notices_sent[sock] = 0
                else:
                    log.write("frame", cls=cls, payload=payload.hex())
    for sock in clients:
        sock.close()
    server.close()
    log.write("stopped")


def main():
    fp.run(serve)

if __name__ == "__main__":
    main()
