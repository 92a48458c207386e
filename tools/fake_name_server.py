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
     "channels": [{"name": "ch1", "number": 1, "text": "Beginners", "kind": 14, "users": 12,
                   "capacity": 100, "level": [0, 10], "second_rating": [0, 0]}, ...],
     "redirect_on_channel_join": false,
     "answer_ping": true, "lifetime": 20,
     "stop_when_idle": false}

"channels" (none when missing): after the profile, one channel-list message ('8', class
0x22) per channel, in the listed order; "name" and "number" are required, "kind" too (the
ring slot: 11 battle lobby, 19 the special lobby, 2..7, 9 and 12..17 the other icons), the
rest is 0 or empty when missing ("capacity" 100). Without "redirect_on_channel_join" the
redirect follows the profile (and the channels) at once; with it the redirect is sent only
when the client joins a listed channel (0x22 '!' '%' S(name) N4(number)), which is logged
as a "chat" line of kind "channel_join" with its name and number, followed by a
"channel_redirect" line saying whether the channel was listed and the redirect sent.
"notice_board" (none when missing): texts sent after the channels as notice-board chat lines
(mode ','), in order, which the client's channel-select board collects: its first line equal
to the board's opening text is skipped, and the line holding its closing text completes it.
"lobby_actions" (none when missing): {")": "%", "+": "*"} answers the lobby action ('$' '5' ' '
and the action character, which the main lobby's destination ring sends to the name server)
with the screen change ('.' x ' ' screen ' ') to the screen named for it, logged as a
"lobby_answer" line (action, screen, payload in hex); other actions are only logged.
"guild" (off when missing): the guild square's houses after the login and the player's guild
members in answer to the guild information request; the player's guild id and mark go into
the profile. Its members are described in tools/guild_scenario.py.
A malformed scenario stops the fake before it listens, with a "bad_scenario" log line.

With "accept_any_login" every well-formed login is accepted whatever its id and password
(the demo's server, tools/demo_name_server.json); "password_ok" in the log still says
whether they were the account's. The chat requests that go to the name server (whispers,
all-channel and guild lines, most chat commands) are logged decoded as "chat" lines, as the
game server logs them; every other unknown frame as a "frame" line with its bytes. A replay
description ('$' 'D' 'H' and the replay's header lines, which a replay room's master sends
to the name server) is logged as a "replay_line" line (the text in hex) and sent back at
once as the echo 'G' 'H' with the same text, logged as a "replay_echo" line.
"""
import select
import sys

import fake_protocol as fp
import guild_scenario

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
    # The guild scenario's player guild.
    guild_id, guild_mark = guild_scenario.profile_values(profile.get("_scenario", {}))
    put(30, guild_id, 4)
    put(34, guild_mark, 4)
    put(76, len(nick), 1)
    body[77:77 + len(nick)] = nick
    n = len(nick)
    put(77 + n, profile.get("unit_decks", 3), 1)
    put(78 + n, profile.get("word1", 0), 1)
    put(79 + n, profile.get("skill_decks", 2), 1)
    return bytes(body)


# Two channels and their '8' messages as the client must receive them, written out by hand:
# one unread byte, S(name), N4(number), S(text), D(kind), N2 users, capacity, level min and
# max, N3 second-rating min and max, two N3 zeros and one unread byte.
CHANNELS = [
    {"name": "ch1", "number": 1, "text": "Beginners", "kind": 14, "users": 12, "capacity": 100, "level": [0, 10]},
    {"name": "\uace0\uc218", "number": 96, "kind": 11, "users": 100, "capacity": 100, "second_rating": [300, 96]},
]
CHANNEL_WIRE = [
    b"8" b" " b"#ch1" b"   !" b")Beginners" b"." b" ," b"!%" b"  " b" *" b"   " b"   " b"   " b"   " b" ",
    b"8" b" " b"$\xb0\xed\xbc\xf6" b"  !!" b" " b"+" b"!%" b"!%" b"  " b"  " b" #/" b" !!" b"   " b"   " b" ",
]
BAD_SCENARIOS = [
    ({"channels": {"name": "ch1"}}, "list"),
    ({"channels": [{"number": 1, "kind": 11}]}, "name"),
    ({"channels": [{"name": "ch1", "number": 1, "kind": 95}]}, "kind"),
    ({"channels": [{"name": "ch1", "number": 1, "kind": 11, "users": 9025}]}, "users"),
    ({"channels": [{"name": "ch1", "number": 1, "kind": 11, "level": 3}]}, "level"),
    ({"notice_board": "[News]"}, "notice_board"),
    ({"notice_board": ["[News]", 7]}, "notice_board"),
    ({"lobby_actions": {")": "?"}}, "lobby_actions"),
    ({"lobby_actions": [")"]}, "lobby_actions"),
]


class Failed(Exception):
    pass


def check(ok, what):
    if not ok:
        raise Failed(what)


def check_channel_road(folder, on_join):
    """A client over a real socket logs in with the fixed vector, gets the profile and the
    channels, and (on_join) gets the redirect only after joining a listed channel."""
    import json
    import os
    import socket
    import threading
    import time

    class Args:
        pass
    probe = socket.socket()
    probe.bind(("127.0.0.1", 0))
    args = Args()
    args.port = probe.getsockname()[1]
    probe.close()
    path = os.path.join(folder, "channels-%d.jsonl" % on_join)
    key, scrambled, _, _ = VECTORS[1]
    scenario = {"key": key, "lifetime": 10, "stop_when_idle": True, "channels": CHANNELS,
                "redirect": {"host": "127.0.0.1", "port": 7001}, "redirect_on_channel_join": on_join,
                "lobby_actions": {")": "%"}}
    server = threading.Thread(target=serve, args=(args, scenario, fp.Log(path)))
    server.start()
    conn = None
    try:
        for _ in range(100):
            if os.path.exists(path) and "listening" in open(path).read():
                break
            time.sleep(0.05)
        conn = socket.create_connection(("127.0.0.1", args.port), timeout=5)
        cutter = fp.FrameCutter()
        pending = []
        greeting = b"U R Connected 2 NS 1.6." + str(key).encode()
        got = b""
        while len(got) < len(greeting):
            chunk = conn.recv(len(greeting) - len(got))
            check(chunk, "no greeting")
            got += chunk
        check(got == greeting, "greeting %r" % got)

        def next_frame():
            while not pending:
                chunk = conn.recv(4096)
                check(chunk, "the fake closed early")
                pending.extend(cutter.feed(chunk))
            return pending.pop(0)

        conn.sendall(fp.frame(0x22, b" " + bytes.fromhex(scrambled)) + b"\0")
        check(next_frame()[1][:2] == b" !", "profile")
        for wire in CHANNEL_WIRE:
            cls, payload = next_frame()
            check((cls, payload) == (0x22, wire), "channel %r" % payload)
        redirect = (0x22, b"!" + fp.s(b"127.0.0.1") + fp.enc(7001, 4))
        if on_join:
            # An unlisted channel gets no answer; the listed one gets the redirect.
            conn.sendall(fp.frame(0x22, b"!%" + fp.s(b"ch9") + fp.enc(9, 4)) + b"\0")
            conn.sendall(fp.frame(0x22, b"!%" + fp.s(b"ch1") + fp.enc(1, 4)) + b"\0")
        check(next_frame() == redirect, "redirect")
        # A replay room master's description comes back as its echo.
        description = b"HMapName: demo\n`"
        conn.sendall(fp.frame(0x24, b"D" + description) + b"\0")
        check(next_frame() == (0x24, b"G" + description), "the replay description's echo")
        # The ring's lobby actions: a listed one moves the client to its screen, others
        # are only logged.
        conn.sendall(fp.frame(0x24, b"5 +") + b"\0")
        conn.sendall(fp.frame(0x24, b"5 )") + b"\0")
        check(next_frame() == (0x24, b".  % "), "the lobby action's screen change")
    finally:
        if conn:
            conn.close()
        server.join()
    with open(path, encoding="utf-8") as f:
        lines = [json.loads(line) for line in f]
    joins = [(line["name"], line["number"]) for line in lines if line.get("kind") == "channel_join"]
    answers = [(line["name"], line["listed"], line["sent"]) for line in lines if line["event"] == "channel_redirect"]
    expected = ([("ch9", 9), ("ch1", 1)], [("ch9", False, False), ("ch1", True, True)]) if on_join else ([], [])
    check((joins, answers) == expected, "logged %r %r" % (joins, answers))
    moves = [(line["action"], line["screen"]) for line in lines if line["event"] == "lobby_answer"]
    check(moves == [(")", "%")], "lobby_answer lines %r" % moves)


def check_board():
    """The notice-board lines as the client must receive them: '#' ',' S(text)."""
    got = board_plan({"notice_board": ["[News]", "\uc18c\uc2dd"]})
    check(got == [b"#," + bytes([32 + 6]) + b"[News]", b"#," + bytes([32 + 4]) + "\uc18c\uc2dd".encode("cp949")],
          "notice board payloads %r" % (got,))


def check_bad_scenarios(folder):
    import json
    import os
    for number, (scenario, word) in enumerate(BAD_SCENARIOS):
        path = os.path.join(folder, "bad%d.jsonl" % number)

        class Args:
            port = 0
        try:
            serve(Args(), scenario, fp.Log(path))
            check(False, "scenario %r started" % (scenario,))
        except SystemExit:
            pass
        with open(path, encoding="utf-8") as f:
            lines = [json.loads(line) for line in f]
        check(len(lines) == 1 and lines[0]["event"] == "bad_scenario" and word in lines[0]["error"],
              "scenario %r logs %r" % (scenario, lines))


def self_test(log_path=None):
    """Descrambles the fixed vectors, checks the channel messages against hand-written bytes,
    refuses bad scenarios and runs the login, channel list, channel join and redirect over a
    socket, both with the redirect at once and on the join; with a log file the outcome is
    one JSON line there."""
    import tempfile
    log = fp.Log(log_path) if log_path else None
    try:
        for key, scrambled, ident, password in VECTORS:
            try:
                got = fp.descramble_login(bytes.fromhex(scrambled), key)
            except ValueError as error:
                got = str(error)
            check(got == (ident.encode("cp949"), password.encode("cp949")), "vector for key %d gives %r" % (key, got))
        check([payload for _, payload in channel_plan({"channels": CHANNELS})] == CHANNEL_WIRE,
              "channels differ from the hand-written bytes")
        # The demo's channels are ones the fake accepts.
        import json
        import os
        with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "demo_name_server.json"),
                  encoding="utf-8") as f:
            try:
                check(len(channel_plan(json.load(f))) == 8, "demo_name_server.json: a ring has eight channels")
            except ValueError as error:
                check(False, "demo_name_server.json: %s" % error)
        check_board()
        with tempfile.TemporaryDirectory() as folder:
            check_bad_scenarios(folder)
            for on_join in (False, True):
                check_channel_road(folder, on_join)
    except Failed as error:
        if log:
            log.write("self_test", ok=False, error=str(error))
        sys.exit("self-test: %s" % error)
    if log:
        log.write("self_test", ok=True, vectors=len(VECTORS), channels=len(CHANNELS))
    else:
        print("self-test: %d vectors, %d channels and the channel road pass" % (len(VECTORS), len(CHANNELS)))


def lobby_actions_plan(scenario):
    """The "lobby_actions" member checked: action character -> screen character."""
    actions = scenario.get("lobby_actions", {})
    if not isinstance(actions, dict):
        raise ValueError("lobby_actions: write an object such as {\")\": \"%\"}")
    for action, screen in actions.items():
        fp.character("lobby_actions %r" % action, action)
        fp.character("lobby_actions %s" % action, screen, fp.SCREEN_CHARACTERS)
    return actions


def channel_plan(scenario):
    """[(channel, payload)] of the "channels" member; ValueError when it is malformed."""
    return fp.listed(scenario, "channels", "channel", fp.channel_payload)


def board_plan(scenario):
    """The '#' ',' payloads of the "notice_board" member; ValueError when it is malformed."""
    board = scenario.get("notice_board", [])
    if not isinstance(board, list) or not all(isinstance(text, str) for text in board):
        raise ValueError("notice_board: write a list of texts such as [\"[News]\", \"line\", \"[End]\"]")
    return [fp.chat_payload({"kind": "board", "text": text}) for text in board]


def serve(args, scenario, log):
    try:
        channels = channel_plan(scenario)
        board = board_plan(scenario)
        lobby_actions_plan(scenario)
        guild_scenario.plan(scenario)
    except ValueError as error:
        log.write("bad_scenario", error=str(error))
        sys.exit(str(error))
    scenario = dict(scenario, _channels=channels, _board=board)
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
            try:
                chunk = sock.recv(65536)
            except OSError:
                # A client that ends with answers still unread resets the connection.
                chunk = b""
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


# The class of the client's replay uploads ('$' 'D').
REPLAY_CLASS = 0x24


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
        sock.sendall(fp.frame(0x22, profile_payload(dict(scenario.get("profile", {}), _scenario=scenario))))
        for _, payload in scenario["_channels"]:
            sock.sendall(fp.frame(0x22, payload))
        for payload in scenario["_board"]:
            sock.sendall(fp.frame(ord("$"), payload))
        # The guild scenario: the guild square's houses.
        guild_scenario.after_login(sock, scenario, log)
        if not scenario.get("redirect_on_channel_join"):
            send_redirect(sock, scenario)
    elif cls == 0x22 and payload[:1] == b"&" and len(payload) == 2:
        answer = bool(scenario.get("answer_ping", True))
        if answer:
            sock.sendall(fp.frame(0x22, b"$" + payload[1:2]))
        log.write("ping", sequence=payload[1] - 32, answered=answer)
    elif cls == REPLAY_CLASS and payload[:2] == b"DH":
        # A replay room master's description of the replay it opened comes here, and goes
        # back as the echo that the room's clients show.
        echo = b"G" + payload[1:]
        log.write("replay_line", text=payload[1:].hex())
        sock.sendall(fp.frame(ord("$"), echo))
        log.write("replay_echo", payload=echo.hex())
    else:
        # The chat's whispers, all-channel and guild lines and most chat commands go to the
        # name server: logged decoded like the game server's.
        decoded = fp.log_request(log, cls, payload)
        # The guild scenario: the guild's members for the guild screen.
        guild_scenario.answer(sock, decoded, scenario, log)
        if decoded and decoded[0] == "lobby_action" and decoded[1]["action"] in scenario.get("lobby_actions", {}):
            # The ring's lobby actions come here: the listed ones move the client to their screen.
            screen = scenario["lobby_actions"][decoded[1]["action"]]
            sock.sendall(fp.frame(ord("$"), fp.screen_change(screen)))
            log.write("lobby_answer", request="lobby_action", action=decoded[1]["action"], screen=screen,
                      payload=fp.screen_change(screen).hex())
        if decoded and decoded[0] == "channel_join" and cls == 0x22 and scenario.get("redirect_on_channel_join"):
            _, fields = decoded
            known = any(channel.get("name") == fields["name"] and channel.get("number") == fields["number"]
                        for channel, _ in scenario["_channels"])
            sent = known and send_redirect(sock, scenario)
            log.write("channel_redirect", name=fields["name"], number=fields["number"], listed=known, sent=bool(sent))


def send_redirect(sock, scenario):
    """Sends the redirect to the game server when the scenario has one; True when sent."""
    redirect = scenario.get("redirect")
    if not redirect:
        return False
    host = redirect.get("host", "127.0.0.1").encode()
    sock.sendall(fp.frame(0x22, b"!" + fp.s(host) + fp.enc(redirect["port"], 4)))
    return True


def main():
    fp.run(serve, self_test)

if __name__ == "__main__":
    main()
