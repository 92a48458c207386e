#!/usr/bin/env python3
"""A scripted name server for the client's tests: greets, descrambles the login, accepts
or refuses it from a scenario, redirects to a game server and answers pings. Listens on
127.0.0.1 only, logs what it received (never a password: only whether it matched) as JSON
lines, and stops by itself after the scenario's lifetime.

    fake_name_server.py --port 20000 --scenario s.json [--set redirect.port=20001] --log received.jsonl
    fake_name_server.py --self-test [--log result.jsonl]

Scenario (every member optional):
    {"key": 4660, "greeting": "<raw text instead of the normal greeting>",
     "account": {"id": "tester", "password": "secret"},
     "accept_any_login": false,
     "refuse": "<reason character to refuse every login with>",
     "wrong_password_reason": "&",
     "profile": {"nickname": "Nick", "level": 5, "money": 1000, "guild_state": 0,
                 "unit_decks": 3, "skill_decks": 2},
     "redirect": {"host": "127.0.0.1", "port": 20001},
     "answer_ping": true, "lifetime": 20,
     "stop_when_idle": false}

With "accept_any_login" every well-formed login is accepted whatever its id and password
(the demo's server, tools/demo_name_server.json); "password_ok" in the log still says
whether they were the account's. The chat requests that go to the name server (whispers,
all-channel and guild lines, most chat commands) are logged decoded as "chat" lines, as the
game server logs them; every other unknown frame as a "frame" line with its bytes.
"""
import select
import sys

import fake_protocol as fp

# (key, scrambled login after the type byte as hex, id, password): made by the client's
# scrambler with fixed random numbers (tests/Net/Login_test.cpp prints the same vectors).
VECTORS = [
    (32522, "51282b28286dbd2828c528282828286d282828282c282830286d28d72828282228282a6f2828ba2828cd2828286d2828c52828287a28286d", "\ud14c\uc2a4\ud130", "pw"),
    (4660, "40282834282838284828472828342828492828283a283a46283a282828283a2854602848284928282828283428472849285a285a28342855", "tester", "secret"),
]


def profile_payload(profile):
    nick = profile.get("nickname", "Nick").encode("cp949")
    body = bytearray(b" " * (88 + len(nick)))
    body[0:2] = b" !"

    def put(offset, value, digits):
        body[offset:offset + digits] = fp.enc(value, digits)

    put(2, profile.get("level", 5), 2)
    put(4, profile.get("experience", 1234), 5)
    put(9, profile.get("money", 1000), 5)
    put(42, profile.get("guild_state", 0), 1)
    put(76, len(nick), 1)
    body[77:77 + len(nick)] = nick
    n = len(nick)
    put(77 + n, profile.get("unit_decks", 3), 1)
    put(78 + n, profile.get("word1", 0), 1)
    put(79 + n, profile.get("skill_decks", 2), 1)
    return bytes(body)


def self_test(log_path=None):
    """Descrambles the fixed vectors; with a log file the outcome is one JSON line there."""
    log = fp.Log(log_path) if log_path else None
    for key, scrambled, ident, password in VECTORS:
        try:
            got = fp.descramble_login(bytes.fromhex(scrambled), key)
        except ValueError as error:
            got = str(error)
        if got != (ident.encode("cp949"), password.encode("cp949")):
            if log:
                log.write("self_test", ok=False, key=key)
            sys.exit("vector for key %d gives %r" % (key, got))
    if log:
        log.write("self_test", ok=True, vectors=len(VECTORS))
    else:
        print("self-test: %d vectors pass" % len(VECTORS))


def serve(args, scenario, log):
    deadline = fp.Deadline(scenario.get("lifetime", 20))
    server = fp.listen(args.port)
    log.write("listening", port=args.port)
    account = scenario.get("account", {"id": "tester", "password": "secret"})
    key = scenario.get("key", 4660)
    clients = {}
    served = False
    while deadline.left() > 0 and not (served and not clients and scenario.get("stop_when_idle")):
        ready, _, _ = select.select([server] + list(clients), [], [], min(0.2, deadline.left()))
        for sock in ready:
            if sock is server:
                conn, _ = server.accept()
                conn.settimeout(fp.SEND_TIMEOUT)
                served = True
                clients[conn] = fp.FrameCutter()
                greeting = scenario.get("greeting")
                data = greeting.encode("latin-1") if greeting is not None else b"U R Connected 2 NS 1.6." + str(key).encode()
                conn.sendall(data)
                log.write("accepted")
                continue
            chunk = sock.recv(65536)
            if not chunk:
                log.write("closed")
                del clients[sock]
                sock.close()
                continue
            for cls, payload in clients[sock].feed(chunk):
                handle(sock, cls, payload, scenario, account, key, log)
    for sock in clients:
        sock.close()
    server.close()
    log.write("stopped")


def handle(sock, cls, payload, scenario, account, key, log):
    if cls == 0x22 and payload[:1] == b" ":
        try:
            ident, password = fp.descramble_login(payload[1:], key)
        except ValueError as error:
            log.write("bad_login", reason=str(error))
            return
        matches = ident == account["id"].encode("cp949") and password == account["password"].encode("cp949")
        accepted = matches or bool(scenario.get("accept_any_login"))
        log.write("login", id=ident.decode("cp949", "replace"), password_ok=matches, scrambled_length=len(payload) - 1,
                  accepted=accepted and not scenario.get("refuse"))
        reason = scenario.get("refuse") or (None if accepted else scenario.get("wrong_password_reason", "&"))
        if reason:
            sock.sendall(fp.frame(0x22, b"  " + reason.encode("latin-1")))
            return
        sock.sendall(fp.frame(0x22, profile_payload(scenario.get("profile", {}))))
        redirect = scenario.get("redirect")
        if redirect:
            host = redirect.get("host", "127.0.0.1").encode()
            sock.sendall(fp.frame(0x22, b"!" + fp.s(host) + fp.enc(redirect["port"], 4)))
    elif cls == 0x22 and payload[:1] == b"&" and len(payload) == 2:
        answer = bool(scenario.get("answer_ping", True))
        if answer:
            sock.sendall(fp.frame(0x22, b"$" + payload[1:2]))
        log.write("ping", sequence=payload[1] - 32, answered=answer)
    else:
        # The chat's whispers, all-channel and guild lines and most chat commands go to the
        # name server: logged decoded like the game server's.
        fp.log_request(log, cls, payload)


def main():
    fp.run(serve, self_test)

if __name__ == "__main__":
    main()
