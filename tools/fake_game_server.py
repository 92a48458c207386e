#!/usr/bin/env python3
"""A scripted game server for the client's tests: sends the join challenge, checks the
join request, sends the 'S' challenge and checks the 'M' answer, then sets the clock.
Listens on 127.0.0.1 only, logs what it received as JSON lines, and stops by itself after
the scenario's lifetime.

    fake_game_server.py --port 20001 --scenario s.json [--set lifetime=60] --log received.jsonl
    fake_game_server.py --self-test [--log result.jsonl]

Scenario (every member optional):
    {"challenge": 1234, "s_value": 123456, "clock": 1700000000, "lifetime": 20,
     "close_after_clock": false, "stop_when_idle": false,
     "notices": {"code": "'", "every": 2.0},
     "chat": [{"after": 0.5, "kind": "room", "sender": "Bob", "text": "hello"}, ...],
     "invitations": [{"after": 2.0, "room": 12, "inviter": "Mira", "title": "..."}, ...]}
A "clock" of "now" sends the current time (the demo's server, tools/demo_game_server.json).
"notices" (off when missing): from the moment the clock was sent to a client, the
notice-code message ('-' followed by the code character, which the client shows as the
text of that code) goes to it at once and then every "every" seconds (0.1 or more), until
it closes or the lifetime ends; each one is logged as a "notice" line with its number.
"chat" (none when missing): chat lines sent to a client "after" seconds from the moment
its clock was sent, in time order, each logged as a "chat_sent" line with its payload in
hex. "kind" is a name or the kind character:
    named lines, with "sender" and "text": room ' ', room_replay '1', whisper '"',
        whisper_echo ')', team '#'
    plain lines, with "text": suffixed '$', info '&', prefixed "'", plain '(', board ',',
        alert '0', guild_notice '3'
    user_value '2': "text" and "value" (4 digits)
    user_info '*': "text" ("[name]" in it), "grade", "mark" (3 digits each), "digit",
        "value" (4 digits), "level" (2 digits)
Texts are written in CP949, at most 94 bytes each; "cut": N drops the last N bytes of the
payload, to try the client's length checks. tools/chat_game_server.json has every kind.
"invitations" (none when missing): room invitations ('B' '@') sent like the chat lines,
"after" seconds from the clock, each logged as an "invitation_sent" line with its number,
room, inviter and payload in hex (the password's bytes as '*'). Members: "inviter"
(required), "title", "password" (texts, "" when missing), "room", "key" (4 digits), "grade",
"level" (3 digits), "players", "slots", "mark" (2 digits), 0 when missing. Accepting one,
the client sends the room join with the invitation's key, room and password, which the
lobby answers as any room join.
"lobby" (off when missing): the menu screens' side of the server, for each client from
the moment its clock was sent:
    {"destinations": [{"kind": 1, "state": "!", "name": "Battle"}, ...],
     "screens": {"2": "'", "3": ")"},
     "rooms": [{"number": 3, "kind": "\"", "icon": 0, "max": 4, "players": 2, "title": "2:2",
                "value_a": 0, "value_b": 0, "password": "", "state": 0, "marks": [0, 0],
                "running": false, "master": "Ann", "lobby": "!", "screen": "\""}, ...],
     "room_screen": "\"",
     "joiners": [{"after": 2.0, "name": "Mira", "level": 12, "grade": 0, "mark": 0,
                  "leave_after": 9.0}, ...],
     "wrong_password_notice": "(", "full_notice": ")", "missing_room_notice": "*"}
After the clock: the screen change to the main lobby ('.' x ' ' ' ' ' ') and one destination
entry ('.' x '!' N4(kind) state S(name), name at most 20 bytes) per destination. The join of
a kind ('5' ' ' '!' N4(kind) N4(value)) and the lobby actions ')' (kind 3) and '+' (kind 7)
answer with the screen change to the lobby screen "screens" names for that kind (default
'!', the battle lobby; "'" is the quest lobby) and the room list ('.' x '$' per room whose
"lobby" is that screen or missing); a join of a kind whose value is a listed room's number
enters that room. A room creation ('5' ' ' '$' ...) enters a room of the player's own: the
screen change to "room_screen" (default '"' the battle room, or '(' the waiting room from the
quest lobby; '0' makes it a replay room) and the room user '.' x '*' of the player as master (the nickname it joined
with, master mark 1). A room join ('5' ' ' '!' N4(key) N4(room) S(password), also the answer
to an invitation) enters a listed room when its "password" (none when missing or empty)
matches and it is not full: the screen change (the room's "screen" or as above), its
"master" (default "방장") with master mark 1, then the player; else the notice code
(message '-') of the refusal. In any room the "joiners" come ('.' x '*') "after" seconds and
leave ('.' x '+') at "leave_after". Leaving the room ('5' ' ' '"') goes back to the lobby
screen and its room list (from a lobby: to the main lobby); leaving the place ('6') to the
main lobby. Each message sent is logged as a "lobby_sent" line (what, payload in hex), each
answer as a "lobby_answer" line (request, answer, reason, and for joins whether the
password matched: "password_ok"). Passwords are never logged: the decoded lines give only
their length, their bytes are '*' in the logged payload, and a room request that does not
decode is logged with its first three bytes only ("withheld": the rest's length).
Received chat and chat-command requests, invitations and their answers ("invite",
"invite_answer" with "answer" decline or busy), request answers, room joins (the password
only by its length), the quick start, the join of a kind ("join_kind"), room creation
("create_room"), leaving ("leave_room", "leave_place"), lobby actions ("lobby_action") and
the channel join ("channel_join") are logged as "chat" lines with "kind", the decoded
fields and the payload in hex; every other frame as a "frame" line. "battle" (off when missing): a battle for each client, from the moment its clock was sent
(after the lobby's first messages when there is a lobby):
    {"after": 2.0, "map": "demo", "player": 7, "mode": 0, "flags": [false, false],
     "answer_moves": true,
     "timeline": [{"at": 0.5, "message": "spawn", "id": 110001, "owner": 7, "name": "Own",
                   "cell": [7, 40], "parts": [0, 1, 2], "focus": 999, ...},
                  {"at": 3.0, "message": "attack", "attacker": 110002, "mode": " ",
                   "target": 110001}, ...]}
"after" seconds from the clock the battle start (' ' '#' N4(player) char(n) map char(mode)
' ' flag1 flag2), with which the client enters the field of "map" as "player"; then each
timeline entry "at" seconds after the start, in time order. With "start_on": "leave_place"
the "after" seconds count instead from the client's first leaving of a place ('6', the back
button of the lab and the skill lab), so that the player can go there first (the battle
comes once per client; "clock", the default, is the timing above). "message" names its
layout and the other members its fields (tools/battle_messages.py): "spawn" ('%': robots,
monsters, towers with "kind" 5 and stationary objects, by the id's range; "focus" 999
selects the own new unit and turns the camera to it), "base" ('O'), "move" ('&', "cell" in
fine cells), "attack" ('(' with "mode" ' ', '"', '&', '!' or '#'), "state" (')' with "code"
and "value"; code '#' sets the hit points), "remove" ("'", the object dies) and "status"
('7'). With
"end": {"at": 20.0, "results": [{"name": "Own", "results": [...]}, ...]}, "end.at" seconds
after the start (not before the timeline's last entry) the battle end (' ' '.') and one
result message ('>') per entry: the player's name and the 23 result numbers in message
order (result 9 the grade 1..6; missing numbers are 0); with "end.room" '"' then the screen
change to the battle room and, with a lobby, the player as that room's master (the room the
lobby then leaves from), as the real server brings the players back after a battle. Each one
sent is logged as a "battle_sent" line (what, after, payload in hex). Every battle request
the client sends (class '$': '(' move, ')' target and unit orders, ',' produce, '=' skill,
';' follow) is logged as a "battle_request" line with "type", the decoded fields ("unit",
"x", "y", "target", ...) and the payload in hex; while "answer_moves" holds (the default),
each move request of a client in the battle is granted with the server's move message for
that unit to the requested cell ('&' mode '!'), logged as a "battle_answer" line.
Replays: whatever the scenario, each replay upload the client sends ('$' 'D' followed by
a text: a recorded line, "I" at the end, or 'H' and a description) is logged as a
"replay_line" line (the text in hex) and sent back to it at once as the echo 'G' followed by
the same text, logged as a "replay_echo" line (payload in hex). In a replay room of the
lobby (room screen '0') the quick start ('5' ' ' '!') starts the battle's start message again
(logged as a "battle_sent" line, what "replay_start"; no timeline: the master's client
uploads the replay's lines), and the end of its upload ("I") ends that battle (' ' '.',
what "replay_end") right after the echo.
Inventory: with "inventory" (an object as tools/item_messages.py describes, or "demo" for
its demo inventory) the player's items, robot designs and skill-deck pages follow the clock
message, each logged as an "inventory_sent" line (the message type and the payload in hex).
The lab and the skill lab: a "screens" entry of '%' (the lab) or '*' (the skill lab) answers
that destination's request with the screen change alone, logged as a "lobby_answer" line with
answer "lab" or "skill_lab". A design save ('$' '7', whatever the scenario) is logged as a
"design_save" line (design, parts, name, voice, payload in hex) and answered with the robot
information '*' of the saved design; a skill-deck request ('$' '=' with '!', '"', '%' or '&')
as a "skill_deck" line (action, tree, skill, slot, page), an equip ('%') or a clear ('&')
answered with the slot message '<' '%' / '<' '&'; each answer is logged as an "item_answer"
line.
The remodel (tools/remodel_scenario.py): a remodel request ('$' 'B', whatever the scenario)
is logged as a "remodel" line (kind, part, item, payload in hex); with "remodel":
{"outcome": "success", "money": 10000} it is answered from the server's copy of the
inventory with the improved part's record, the used-up report of the item and the result
'E', each logged as a "remodel_answer" line (outcome, payload in hex).
The two-sided trade: "trade" (off when missing), a scripted partner whose member keys
tools/trade_scenario.py describes; the join of its destination kind enters the trade and
the player's exchange requests ('$' '?') are answered there, logged as "trade_request" and
"trade_sent" lines.
The exchange shop: "exchange" (off when missing) makes the exchange lobby's rooms stalls
and answers the stall's requests, as tools/exchange_scenario.py describes (its "exchange"
and "exchange_sent" log lines).
The shops: with "shop" (an object as tools/shop_scenario.py describes, or "demo") the lab
shop's and the remodel shop's catalogues follow the inventory, each logged as a "shop_sent"
line (the kind code and the payload in hex); each buy or sell request ('$' '8') is logged as
a "shop_action" line (mode, kind, id, count, digit, payload in hex) and answered with the new
own record and the shop result ('5'), each logged as a "shop_answer" line.
The base screens (tools/base_scenario.py): with "base" ("demo" for the demo's base, or an
object as that module describes) the player's own base parts ('M', 'N') and stored base
configuration ('L') follow the inventory, each logged as an "inventory_sent" line; a
"screens" entry of '3' (the base shop) answers that destination's request with the screen
change '3' '!' and the shop's offer ('4' '*', '4' '+'), logged as "lobby_sent" lines with
the "lobby_answer" answer "base_shop"; the base shop's buy and sell ('$' '8' with list '*' or
'+') are logged as "base_shop" lines (action, list, id, payload in hex) and answered with the
shop result '5' and, for a purchase, the bought part's own record; the base lab's request
('$' 'G') is logged as a "base_lab" line (ids, payload in hex) and answered with 'L'; each
answer is logged as an "item_answer" line.
A malformed scenario stops the fake before it listens, with a "bad_scenario" log line
naming the member.
"""
import contextlib
import json
import os
import select
import socket
import sys
import tempfile
import threading
import time

import base_scenario as bs
import battle_messages as bm
import exchange_scenario as es
import fake_protocol as fp
import item_messages as im
import remodel_scenario as rs
import trade_scenario as ts
import shop_scenario as ss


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


def timed_plan(scenario):
    """The chat lines and the invitations in one list of (seconds after the clock, payload,
    log event, its fields), in time order (chat lines first among equal times); raises
    ValueError when either member is malformed."""
    timed = [(after, payload, "chat_sent", {"number": number, "kind": fp.chat_kind(line)[0]})
             for after, payload, line, number in fp.chat_plan(scenario)]
    # An invitation carries the room's password: its bytes are '*' in the logged payload.
    timed += [(after, payload, "invitation_sent",
               {"number": number, "room": entry.get("room", 0), "inviter": entry["inviter"],
                "payload": fp.masked(payload, [fp.invitation_password_span(payload)]).hex()})
              for after, payload, entry, number in fp.invitation_plan(scenario)]
    timed.sort(key=lambda entry: entry[0])
    return timed


# The notices the lobby refuses a room join with, by default: codes '(', ')' and '*'.
REFUSALS = {"wrong_password_notice": "(", "full_notice": ")", "missing_room_notice": "*"}
# The user ids of the room users the fake invents: the player, a room's master, joiners.
PLAYER_ID, MASTER_ID, FIRST_JOINER_ID = 1, 2, 10
# The screens of "screens" that are places, not lobbies: the lab and the skill lab.
PLACE_SCREENS = {"%": "lab", "*": "skill_lab"}
# --- the remodel: its screen is a place too ---
PLACE_SCREENS.update(rs.PLACE_SCREENS)


class Lobby:
    """The "lobby" member, checked once: the payloads of the destinations and the rooms, the
    lobby screen of each destination kind, the room screens, the joiners and the refusal
    codes. Raises ValueError naming the member when something is wrong."""

    def __init__(self, spec):
        if not isinstance(spec, dict):
            raise ValueError("lobby: write an object such as {\"destinations\": [...], \"rooms\": [...]}")
        self.destinations = [payload for _, payload in
                             fp.listed(spec, "destinations", "lobby.destinations", fp.destination_payload)]
        self.rooms = fp.listed(spec, "rooms", "lobby.rooms", fp.room_entry_payload)
        numbers = [room["number"] for room, _ in self.rooms]
        if len(set(numbers)) != len(numbers):
            raise ValueError("lobby.rooms: two rooms have the same number")
        for index, (room, _) in enumerate(self.rooms, 1):
            for member in ("lobby", "screen"):
                if member in room:
                    try:
                        fp.character(member, room[member], fp.SCREEN_CHARACTERS)
                    except ValueError as error:
                        raise ValueError("lobby.rooms %d: %s" % (index, error)) from None
            master = room.get("master", "")
            try:
                fp.cp949("master", master, fp.MAX_ROOM_USER_NAME)
            except ValueError as error:
                raise ValueError("lobby.rooms %d: %s" % (index, error)) from None
        screens = spec.get("screens", {})
        if not isinstance(screens, dict):
            raise ValueError("lobby.screens: write an object such as {\"1\": \"!\", \"2\": \"'\"}")
        self.screens = {}
        for kind, screen in screens.items():
            if not kind.isdigit():
                raise ValueError("lobby.screens %r: a destination kind number" % kind)
            fp.character("lobby.screens %s" % kind, screen, fp.SCREEN_CHARACTERS)
            self.screens[int(kind)] = screen
        self.room_screen = spec.get("room_screen")
        if self.room_screen is not None:
            fp.character("lobby.room_screen", self.room_screen, '"(0')
        self.refusals = {}
        for member, default in REFUSALS.items():
            code = spec.get(member, default)
            if not isinstance(code, str) or len(code) != 1 or ord(code) not in NOTICE_CODES:
                raise ValueError("lobby.%s %r: one character from ' to O" % (member, code))
            self.refusals[member] = code.encode("ascii")
        self.joiners = []
        joiners = spec.get("joiners", [])
        if not isinstance(joiners, list):
            raise ValueError("lobby.joiners: write a list such as [{\"after\": 2, \"name\": \"Mira\"}]")
        for index, joiner in enumerate(joiners, 1):
            try:
                self.joiners.append(self.joiner(index, joiner))
            except ValueError as error:
                raise ValueError("lobby.joiners %d: %s" % (index, error)) from None

    @staticmethod
    def joiner(index, joiner):
        """(seconds, '.' '*' payload, seconds or None, '.' '+' payload, name) of one joiner."""
        if not isinstance(joiner, dict) or "name" not in joiner:
            raise ValueError("write an object with a \"name\"")
        after = joiner.get("after", 0)
        leave = joiner.get("leave_after")
        for member, value in (("after", after), ("leave_after", leave)):
            if value is not None and (isinstance(value, bool) or not isinstance(value, (int, float))
                                      or not 0 <= value < 3600):
                raise ValueError("%s %r: seconds, 0 up to 3600" % (member, value))
        if leave is not None and leave <= after:
            raise ValueError("leave_after %r: later than after %r" % (leave, after))
        user = dict(joiner, master=0)
        return (float(after), fp.room_user_payload(FIRST_JOINER_ID + index - 1, user),
                None if leave is None else float(leave), fp.room_user_left_payload(joiner["name"]), joiner["name"])

    def lobby_screen_of(self, kind):
        return self.screens.get(kind, "!")

    def room_list(self, screen):
        return [(room, payload) for room, payload in self.rooms if room.get("lobby", screen) == screen]

    def room_screen_of(self, lobby_screen, room=None):
        if room is not None and "screen" in room:
            return room["screen"]
        if self.room_screen is not None:
            return self.room_screen
        return "(" if lobby_screen == "'" else '"'


class LobbySession:
    """Where one client is (the main lobby, a lobby screen, a room) and what it has to get
    later (the joiners of its room). answer() gives the messages for one request, due()
    the timed ones; each is (payload, what) and what names it in the log."""

    def __init__(self, lobby, nickname):
        self.lobby = lobby
        self.nickname = nickname
        self.lobby_screen = None  # the lobby screen character, None on the main lobby
        self.room = None          # the room number, 0 for a room the player made
        self.screen = None        # the room's screen character ('0' a replay room)
        self.later = []           # (monotonic time, payload, what)

    def main_lobby(self):
        self.lobby_screen = None
        self.leave_room()
        return [(fp.screen_change(" "), "screen ' '")] + [(payload, "destination") for payload in self.lobby.destinations]

    def enter_lobby(self, screen):
        self.leave_room()
        self.lobby_screen = screen
        return [(fp.screen_change(screen), "screen %r" % screen)] + [
            (payload, "room %d" % room["number"]) for room, payload in self.lobby.room_list(screen)]

    def leave_room(self):
        self.room = None
        self.screen = None
        self.later = []

    def enter_room(self, number, screen, users, now):
        self.room = number
        self.screen = screen
        out = [(fp.screen_change(screen), "screen %r" % screen)]
        for user_id, user in users:
            out.append((fp.room_user_payload(user_id, user), "user %s" % user["name"]))
        self.later = []
        for after, joined, leave, left, name in self.lobby.joiners:
            self.later.append((now + after, joined, "user %s" % name))
            if leave is not None:
                self.later.append((now + leave, left, "user %s left" % name))
        self.later.sort(key=lambda entry: entry[0])
        return out

    def due(self, now):
        out = []
        while self.later and self.later[0][0] <= now:
            _, payload, what = self.later.pop(0)
            out.append((payload, what))
        return out

    def refuse(self, member):
        return [(b"-" + self.lobby.refusals[member], "refusal %s" % member)]

    def answer(self, kind, fields, now):
        """The messages that answer one decoded request, and a log line's fields or None."""
        player = {"name": self.nickname, "level": 1}
        if kind in ("join_kind", "lobby_action"):
            if kind == "lobby_action":
                room_kind = fp.LOBBY_ACTION_KINDS.get(fields["action"])
                if room_kind is None:
                    return [], None
                value = 0
            else:
                room_kind, value = fields["room_kind"], fields["value"]
            room = self.find(value) if value else None
            if room is not None:
                return self.join(room, None, now)
            screen = self.lobby.lobby_screen_of(room_kind)
            if screen in PLACE_SCREENS:
                # The lab and the skill lab are places of their own: no room list.
                self.leave_room()
                self.lobby_screen = None
                return [(fp.screen_change(screen), "screen %r" % screen)], {"answer": PLACE_SCREENS[screen]}
            return self.enter_lobby(screen), {"answer": "lobby"}
        if kind == "join_room":
            return self.join(self.find(fields["room"]), fields, now)
        if kind == "create_room":
            screen = self.lobby.room_screen_of(self.lobby_screen)
            return self.enter_room(0, screen, [(PLAYER_ID, dict(player, master=1))], now), {"answer": "room"}
        if kind == "leave_room":
            if self.room is not None:
                return self.enter_lobby(self.lobby_screen or "!"), {"answer": "lobby"}
            return self.main_lobby(), {"answer": "main lobby"}
        if kind == "leave_place":
            return self.main_lobby(), {"answer": "main lobby"}
        if kind == "quick_start" and self.room is not None and self.screen == "0":
            # The replay room's start: the caller starts the replay's battle.
            return [], {"answer": "replay"}
        return [], None

    def find(self, number):
        for room, _ in self.lobby.rooms:
            if room["number"] == number:
                return room
        return None

    def join(self, room, fields, now):
        """Enters a listed room or refuses it; the password is compared, never logged."""
        if room is None:
            return self.refuse("missing_room_notice"), {"answer": "refused", "reason": "missing"}
        result = {"room": room["number"]}
        if fields is not None:
            # The join request's own bytes hold the password; the fake compares them again
            # here from the request kept by the caller.
            result["password_ok"] = fields["_password"] == room.get("password", "").encode("cp949") \
                if room.get("password") else True
            if not result["password_ok"]:
                return self.refuse("wrong_password_notice"), dict(result, answer="refused", reason="password")
        if room.get("players", 1) >= room.get("max", 4):
            return self.refuse("full_notice"), dict(result, answer="refused", reason="full")
        screen = self.lobby.room_screen_of(self.lobby_screen, room)
        master = room.get("master") or "방장"
        users = [(MASTER_ID, {"name": master, "master": 1, "level": room.get("master_level", 10)}),
                 (PLAYER_ID, {"name": self.nickname, "level": 1})]
        return self.enter_room(room["number"], screen, users, now), dict(result, answer="room")


def join_password(payload):
    """The password bytes of a '5' ' ' '!' N4 N4 S(password) join, for the comparison only."""
    return payload[12:12 + payload[11] - 32]


# The class of the client's replay uploads ('$' 'D').
REPLAY_CLASS = 0x24
# The class of the lab's and the skill lab's requests ('$' '7', '$' '=').
ITEM_CLASS = 0x24


def serve(args, scenario, log):
    deadline = fp.Deadline(scenario.get("lifetime", 20))
    challenge = scenario.get("challenge", 1234)
    s_value = scenario.get("s_value", 123456)
    try:
        notices = notice_plan(scenario)
        timed = timed_plan(scenario)
        lobby = Lobby(scenario["lobby"]) if "lobby" in scenario else None
        battle = bm.Battle(scenario["battle"]) if "battle" in scenario else None
        inventory = scenario.get("inventory")
        # --- the remodel: each client's answers come from a copy of its inventory ---
        owned = (im.DEMO_INVENTORY if inventory == "demo" else inventory) or {}
        remodel_spec = scenario.get("remodel")
        if remodel_spec is not None:
            rs.Remodel(remodel_spec, owned)
        remodels = {}
        inventory_member = im.DEMO_INVENTORY if inventory == "demo" else inventory
        inventory = im.payloads(inventory_member) if inventory else []
        # The two-sided trade's partner, who knows the player's items.
        trade = ts.Trade(scenario["trade"], inventory_member) if "trade" in scenario else None
        exchange = es.Exchange(scenario["exchange"]) if "exchange" in scenario else None
        # --- the lab shop and the remodel shop (tools/shop_scenario.py) ---
        owned_items = (inventory_member or {}).get("items", [])
        shop = ss.Shop(scenario["shop"], owned_items) if "shop" in scenario else None
        # --- the base screens ---
        base = bs.BaseShop(scenario["base"]) if "base" in scenario else None
        if base is not None:
            PLACE_SCREENS.update(bs.PLACE_SCREENS)
            inventory += base.login_messages()
        # The battle's messages go with the timed ones, or wait for the request that starts it.
        started_battle = []
        if battle is not None:
            planned = [(after, payload, "battle_sent", {"what": what}) for after, payload, what in battle.plan()]
            if battle.start_on == "clock":
                timed += planned
                timed.sort(key=lambda entry: entry[0])
            else:
                started_battle = planned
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
    # The clients that get the timed messages: (when the clock went, index of the next one).
    timed_next = {}
    # The same for a battle that a request starts: (when it came, index of the next one), and
    # the clients whose battle was started (once each).
    battle_next = {}
    battle_started = set()
    # The clients in the lobby, and the nickname each joined with.
    sessions = {}
    nicknames = {}
    # The clients that got the battle start, and those whose replay battle runs.
    in_battle = set()
    replaying = set()
    served = False

    def send_lobby(sock, messages, request=None):
        for payload, what in messages:
            sock.sendall(fp.frame(ord("$"), payload))
            log.write("lobby_sent", what=what, payload=payload.hex(), **({"request": request} if request else {}))

    def drop(sock):
        log.write("closed")
        del clients[sock]
        notice_due.pop(sock, None)
        timed_next.pop(sock, None)
        battle_next.pop(sock, None)
        battle_started.discard(sock)
        sessions.pop(sock, None)
        nicknames.pop(sock, None)
        in_battle.discard(sock)
        replaying.discard(sock)
        remodels.pop(sock, None)
        sock.close()

    while deadline.left() > 0 and not (served and not clients and scenario.get("stop_when_idle")):
        now = time.monotonic()
        for plan, schedule in ((timed, timed_next), (started_battle, battle_next)):
            for sock in [s for s, (start, i) in schedule.items() if start + plan[i][0] <= now]:
                start, i = schedule[sock]
                try:
                    while i < len(plan) and start + plan[i][0] <= now:
                        after, payload, event, fields = plan[i]
                        sock.sendall(fp.frame(ord("$"), payload))
                        i += 1
                        log.write(event, after=after, **dict({"payload": payload.hex()}, **fields))
                        if event == "battle_sent" and fields["what"] == "battle_start":
                            in_battle.add(sock)
                        if event == "battle_sent" and fields["what"] == "room" and sock in sessions:
                            # Back in the battle's room, as its master.
                            session = sessions[sock]
                            player = {"name": session.nickname, "level": 1, "master": 1}
                            room = session.enter_room(0, chr(payload[3]), [(PLAYER_ID, player)], time.monotonic())
                            send_lobby(sock, room[1:])
                except OSError:
                    drop(sock)
                    continue
                if i < len(plan):
                    schedule[sock] = (start, i)
                else:
                    del schedule[sock]
        for sock in [s for s, session in sessions.items() if session.later and session.later[0][0] <= now]:
            try:
                send_lobby(sock, sessions[sock].due(now))
            except OSError:
                drop(sock)
        for sock in [s for s, due in notice_due.items() if due <= now]:
            try:
                sock.sendall(fp.frame(ord("$"), b"-" + bytes([notices[0]])))
            except OSError:
                # The client went away between two reads: it is done with.
                drop(sock)
                continue
            notices_sent[sock] += 1
            log.write("notice", code=chr(notices[0]), number=notices_sent[sock])
            notice_due[sock] = now + notices[1]
        wait = min(0.2, deadline.left())
        due = list(notice_due.values()) + [start + timed[i][0] for start, i in timed_next.values()]
        due += [start + started_battle[i][0] for start, i in battle_next.values()]
        due += [session.later[0][0] for session in sessions.values() if session.later]
        if due:
            wait = max(0.0, min(wait, min(due) - time.monotonic()))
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
                drop(sock)
                continue
            for cls, payload in clients[sock].feed(chunk):
                if payload[:1] == b"%":
                    fields = join_fields(payload)
                    token_ok = bool(fields) and fields["token"] % 95 == fp.join_token_low_digit(challenge)
                    log.write("join", cls=cls, well_formed=fields is not None, token_ok=token_ok, fields=fields)
                    if fields:
                        nicknames[sock] = fields["nickname"]
                        sock.sendall(fp.frame(ord("$"), b"S" + fp.enc(s_value, 5)))
                elif payload[:1] == b"M" and len(payload) == 6:
                    answer = fp.dec(payload[1:6])
                    log.write("m_reply", cls=cls, ok=answer == (s_value ^ fp.C["SERVER_CHALLENGE_XOR"]))
                    clock = scenario.get("clock", 1700000000)
                    if clock == "now":
                        clock = int(time.time())
                    sock.sendall(fp.frame(ord("$"), b"U " + fp.enc(clock, 5)))
                    for payload in inventory:
                        sock.sendall(fp.frame(ord("$"), payload))
                        log.write("inventory_sent", type=chr(payload[0]), payload=payload.hex())
                    for payload in shop.payloads if shop is not None else []:
                        sock.sendall(fp.frame(ord("$"), payload))
                        log.write("shop_sent", code=chr(payload[1]), payload=payload.hex())
                    if scenario.get("close_after_clock"):
                        del clients[sock]
                        sock.close()
                        break
                    if notices is not None and sock not in notice_due:
                        notice_due[sock] = time.monotonic()
                        notices_sent[sock] = 0
                    if timed and sock not in timed_next:
                        timed_next[sock] = (time.monotonic(), 0)
                    if lobby is not None and sock not in sessions:
                        sessions[sock] = LobbySession(lobby, nicknames.get(sock, ""))
                        send_lobby(sock, sessions[sock].main_lobby())
                elif trade is not None and trade.handles(cls, payload):
                    # The two-sided trade: its entry and the player's offer, withdrawal and
                    # acceptance (before the stall's, which takes every other exchange request).
                    for answer, what in trade.answer(cls, payload, log):
                        sock.sendall(fp.frame(ord("$"), answer))
                        log.write("trade_sent", what=what, payload=answer.hex())
                elif exchange is not None and exchange.takes(cls, payload, sessions.get(sock)):
                    # The exchange shop's stall and its requests (tools/exchange_scenario.py).
                    for answer, what in exchange.answer(sock, cls, payload, sessions.get(sock), log):
                        sock.sendall(fp.frame(ord("$"), answer))
                        log.write("exchange_sent", what=what, payload=answer.hex())
                elif cls == REPLAY_CLASS and payload[:1] == b"D":
                    # A replay upload: a line, the end "I" or the description 'H' comes
                    # back to the sender as the echo the room's clients play.
                    echo = b"G" + payload[1:]
                    log.write("replay_line", text=payload[1:].hex())
                    sock.sendall(fp.frame(ord("$"), echo))
                    log.write("replay_echo", payload=echo.hex())
                    if payload[1:] == b"I" and sock in replaying:
                        # The replay's data ended: so does its battle.
                        replaying.discard(sock)
                        sock.sendall(fp.frame(ord("$"), bm.battle_end()))
                        log.write("battle_sent", what="replay_end", payload=bm.battle_end().hex())
                elif cls == ITEM_CLASS and im.decode_design_save(payload) is not None:
                    # The lab's save: the server confirms it with the saved design.
                    fields = im.decode_design_save(payload)
                    log.write("design_save", payload=payload.hex(), **fields)
                    answer = im.saved_design(fields)
                    if answer is not None:
                        sock.sendall(fp.frame(ord("$"), answer))
                        log.write("item_answer", request="design_save", payload=answer.hex())
                elif cls == ITEM_CLASS and base is not None and (bs.decode_shop_action(payload) is not None
                                                                 or bs.decode_lab_request(payload) is not None):
                    # --- the base screens: the shop's buy and sell, the lab's configuration ---
                    shop_fields = bs.decode_shop_action(payload)
                    if shop_fields is not None:
                        answers, outcome = base.answer_shop_action(shop_fields)
                        log.write("base_shop", payload=payload.hex(), outcome=outcome, **shop_fields)
                    else:
                        lab_fields = bs.decode_lab_request(payload)
                        answers = base.answer_lab_request(lab_fields)
                        log.write("base_lab", payload=payload.hex(), **lab_fields)
                    for answer in answers:
                        sock.sendall(fp.frame(ord("$"), answer))
                        log.write("item_answer", request="base", payload=answer.hex())
                elif cls == ITEM_CLASS and rs.decode_request(payload) is not None:
                    # --- the remodel: logged, and answered as the server would ---
                    fields = rs.decode_request(payload)
                    log.write("remodel", payload=payload.hex(), **fields)
                    if remodel_spec is not None:
                        session = remodels.setdefault(sock, rs.Remodel(remodel_spec, owned))
                        answers, outcome = session.answer(fields)
                        for answer in answers:
                            sock.sendall(fp.frame(ord("$"), answer))
                            log.write("remodel_answer", outcome=outcome, payload=answer.hex())
                elif cls == ITEM_CLASS and shop is not None and ss.decode_action(payload) is not None:
                    # The shops' buy and sell: the new own record and the shop result.
                    fields = ss.decode_action(payload)
                    log.write("shop_action", payload=payload.hex(), **fields)
                    for answer, what in shop.answer(fields):
                        sock.sendall(fp.frame(ord("$"), answer))
                        log.write("shop_answer", what=what, payload=answer.hex())
                elif cls == ITEM_CLASS and im.decode_deck_request(payload) is not None:
                    # The skill lab's requests; an equip or a clear comes back as the slot message.
                    fields = im.decode_deck_request(payload)
                    log.write("skill_deck", payload=payload.hex(), **fields)
                    answer = im.deck_answer(fields)
                    if answer is not None:
                        sock.sendall(fp.frame(ord("$"), answer))
                        log.write("item_answer", request="skill_deck", payload=answer.hex())
                else:
                    ordered = bm.decode_request(cls, payload)
                    if ordered is not None:
                        kind, fields = ordered
                        log.write("battle_request", cls=cls, type=kind, payload=payload.hex(), **fields)
                        if kind == "move" and battle is not None and battle.answer_moves and sock in in_battle:
                            answer = bm.answer_move(fields)
                            sock.sendall(fp.frame(ord("$"), answer))
                            log.write("battle_answer", unit=fields["unit"], x=fields["x"], y=fields["y"],
                                      payload=answer.hex())
                        continue
                    decoded = fp.log_request(log, cls, payload)
                    if decoded is not None and started_battle and decoded[0] == battle.start_on \
                            and sock not in battle_started:
                        battle_started.add(sock)
                        battle_next[sock] = (time.monotonic(), 0)
                    if decoded is None or sock not in sessions:
                        continue
                    kind, fields = decoded
                    if kind == "join_room":
                        fields = dict(fields, _password=join_password(payload))
                    messages, outcome = sessions[sock].answer(kind, fields, time.monotonic())
                    if outcome is not None and outcome["answer"] == "base_shop" and base is not None:
                        messages = [(payload, "base shop") for payload in base.shop_messages()]
                    if outcome is not None:
                        log.write("lobby_answer", request=kind, **outcome)
                    send_lobby(sock, messages, kind)
                    if outcome is not None and outcome["answer"] == "replay" and battle is not None:
                        sock.sendall(fp.frame(ord("$"), battle.start))
                        log.write("battle_sent", what="replay_start", payload=battle.start.hex())
                        replaying.add(sock)
    for sock in clients:
        sock.close()
    server.close()
    log.write("stopped")


# The chat lines of tools/chat_game_server.json as the client must receive them, written
# out by hand from the line layouts: S(x) is a length byte (length + 32) and the bytes.
CHAT_WIRE = [
    b"# " b"#Bob" b" " b'"hi',
    b"#1" b"#Bob" b" " b'"gg',
    b'#"' b"#Amy" b" " b"$\xbe\xc8\xb3\xe7",
    b"#)" b"#Amy" b" " b'"ok',
    b"##" b"#Bob" b" " b'"go',
    b"#$" b"#Bob",
    b"#&" b"$a%&b",
    b"#'" b"#Amy",
    b"#(" b"$note",
    b"#," b"*board line",
    b"#0" b"%alert",
    b"#2" b"'[Bob] 7" b" " b"  ,~",
    b"#3" b"*\xb1\xe6\xb5\xe5: meet",
    b"#*" b"+[Bob] lobby" b"  #" b"  ," b"!" b"  " b" !*8" b" J",
]

# An invitation as the client must receive it, written out by hand from its layout.
INVITATION = {"after": 0, "room": 12, "key": 3456, "inviter": "Mira", "grade": 7, "level": 104, "password": "pw",
              "title": "Fri", "players": 2, "slots": 8, "mark": 40}
INVITATION_WIRE = (b"B@" b"   ," b"  DD" b"$Mira" b"  '" b" !)" b" " b'"pw' b"#Fri" b' "' b" (" b" " b" H")

# Requests a client sends, built by hand: (class, payload, kind or None, fields).
REQUESTS = [
    (0x24, b'" ' b'"hi', "chat_text", {"mode": " ", "mode_name": "room", "text": "hi"}),
    (0x24, b'"#' b"$\xbe\xc8\xb3\xe7", "chat_text", {"mode": "#", "mode_name": "team", "text": "\uc548\ub155"}),
    (0x23, b'")' b'"gg', "chat_text", {"mode": ")", "mode_name": "guild", "text": "gg"}),
    (0x23, b"\"'" b"!x", "chat_text", {"mode": "'", "mode_name": "all_channels", "text": "x"}),
    (0x24, b'" ' b"!=", "chat_text", {"mode": " ", "mode_name": "room", "text": "="}),
    (0x23, b'"-!', "chat_toggle", {"flag": 1}),
    (0x23, b'#"' b"#Amy" b" " b'"hi', "whisper", {"mode": '"', "name": "Amy", "digit": 0, "text": "hi"}),
    (0x23, b"9 " b"   !" b"   *", "user_query", {"mode": 0, "first": 1, "second": 10}),
    (0x24, b"9!" b"#Bob", "user_query", {"mode": 1, "name": "Bob"}),
    (0x24, b"9\"" b"   +" b"   4", "user_query", {"mode": 2, "first": 11, "second": 20}),
    (0x23, b'9"', "guild_where", {}),
    (0x23, b'A%"', "guild_info", {}),
    (0x23, b"A%  ", "guild_member", {"mode": "%", "digit": 0, "name": ""}),
    (0x23, b'A"' b"#Zed" b" ", "guild_command", {"mode": '"', "name": "Zed"}),
    (0x23, b"A&" b"#Zed", "guild_command", {"mode": "&", "name": "Zed"}),
    (0x23, b"A%#" b"#Zed" b" ", "guild_command", {"mode": "%", "name": "Zed"}),
    (0x23, b"A#" b"!" b"#Zed", "guild_member", {"mode": "#", "digit": 1, "name": "Zed"}),
    (0x23, b"A(" b"!" b"#Zed" b" ", "guild_member", {"mode": "(", "digit": 1, "name": "Zed"}),
    (0x23, b"A," b"$Nick", "guild_command", {"mode": ",", "name": "Nick"}),
    (0x23, b"A-" b" #" b"hey", "guild_notice", {"text": "hey"}),
    (0x23, b"A+" b"   #/", "withdraw", {"amount": 300}),
    (0x23, b"A/" b"    !", "deposit", {"amount": 1}),
    (0x24, b"<" b"#Bob" b"    *", "transfer", {"name": "Bob", "amount": 10}),
    (0x23, b"C", "request_c", {}),
    (0x24, b'E"$', "user_menu", {"choice": 4}),
    (0x24, b"E!" b"#Bob" b" ", "user_menu_text", {"name": "Bob"}),
    (0x24, b"@@" b"$Mira" b" ", "invite", {"name": "Mira"}),
    (0x24, b"@A" b"$Mira" b" ", "invite_answer", {"name": "Mira", "answer": "decline"}),
    (0x24, b"@C" b"$Mira" b" ", "invite_answer", {"name": "Mira", "answer": "busy"}),
    (0x24, b":\"" b"  !!", "request_answer", {"answer": 2, "request_id": 96}),
    (0x24, b"5 !" b"  DD" b"   ," b'"pw', "join_room", {"key": 3456, "room": 12, "password_length": 2}),
    (0x24, b"5 !" b"    " b"   ," b" ", "join_room", {"key": 0, "room": 12, "password_length": 0}),
    (0x24, b"5 !", "quick_start", {}),
    (0x24, b"5 !" b"   !" b"    ", "join_kind", {"room_kind": 1, "value": 0}),
    (0x24, b"5 !" b"   #" b"  +J", "join_kind", {"room_kind": 3, "value": 1087}),
    (0x24, b'5 "', "leave_room", {}),
    (0x24, b"5 )", "lobby_action", {"action": ")"}),
    (0x24, b"5 &", "lobby_action", {"action": "&"}),
    (0x24, b"6", "leave_place", {}),
    (0x24, b"5 $" b"$" b"!!" b"!*" b"  " b"  " b" " b"     " b"(2:2 %&go" b"$1234" b" " b" ", "create_room",
     {"players": 4, "level_min": 96, "level_max": 105, "second_min": 0, "second_max": 0, "mode": 0, "zero": 0,
      "name": "2:2 %&go", "password_length": 4, "value": 0, "quest": 0}),
    (0x22, b"!%" b"#ch1" b"   !", "channel_join", {"name": "ch1", "number": 1}),
    # Cut short, garbled or trailing bytes: logged as plain frames.
    (0x24, b"@A" b"$Mira", None, None),
    (0x24, b"@B" b"$Mira" b" ", None, None),
    (0x24, b"5 !" b"  DD" b"   ," b'"p', None, None),
    (0x24, b'5 "x', None, None),
    (0x24, b"5 !" b"   !" b"   ", None, None),
    (0x24, b"5 $" b"$" b"!!" b"!*" b"  " b"  " b" " b"     " b"(2:2 %&go" b"$1234" b" ", None, None),
    (0x24, b"6 ", None, None),
    (0x22, b"!%" b"#ch1" b"  ", None, None),
    (0x24, b'" ' b'"h', None, None),
    (0x24, b'" ' b'"hi!', None, None),
    (0x24, b'"x' b'"hi', None, None),
    (0x23, b'#"' b"#Amy", None, None),
    (0x24, b"9!", None, None),
    (0x23, b"A+" b"  ", None, None),
    (0x23, b"A-" b" %" b"hey", None, None),
    (0x23, b"Az", None, None),
    (0x23, b"A(" b"!" b"#Zed", None, None),
    (0x24, b'"', None, None),
    (0x24, b"Z", None, None),
]

# Scenarios that must not start: (scenario, a word the reason has).
BAD_SCENARIOS = [
    ({"chat": [{"kind": "shout", "text": "x"}]}, "kind"),
    ({"chat": [{"kind": "room", "sender": "Bob", "text": "\U0001F600"}]}, "CP949"),
    ({"chat": [{"kind": "room", "text": "no sender"}]}, "sender"),
    ({"chat": [{"after": -1, "kind": "plain", "text": "x"}]}, "after"),
    ({"chat": [{"kind": "plain", "text": "x" * 95}]}, "94"),
    ({"chat": [{"kind": "user_info", "text": "[a]", "level": 9025}]}, "level"),
    ({"chat": {"kind": "plain"}}, "list"),
    ({"invitations": [{"room": 12}]}, "inviter"),
    ({"invitations": [{"inviter": "Mira", "room": 95 ** 4}]}, "room"),
    ({"invitations": [{"inviter": "Mira", "after": "soon"}]}, "after"),
    ({"invitations": [{"inviter": "x" * 224}]}, "223"),
    ({"invitations": {"inviter": "Mira"}}, "list"),
    ({"lobby": {"rooms": {"number": 1}}}, "list"),
    ({"lobby": {"joiners": [{"name": "\U0001F600"}]}}, "CP949"),
    ({"inventory": {"items": [{"kind": "?"}]}}, "kind"),
]


class Failed(Exception):
    pass


def check(ok, what):
    if not ok:
        raise Failed(what)


def read_log(path):
    with open(path, encoding="utf-8") as f:
        return [json.loads(line) for line in f]


class Args:
    def __init__(self, port):
        self.port = port


def check_frames():
    with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "chat_game_server.json"), encoding="utf-8") as f:
        plan = fp.chat_plan(json.load(f))
    check([entry[1] for entry in plan] == CHAT_WIRE, "chat lines differ from the hand-written bytes")
    check(sorted(fp.chat_kind(entry[2])[0] for entry in plan) == sorted(fp.CHAT_KINDS), "a chat kind is missing")
    # The kind character names the kind too; "cut" shortens the payload.
    check(fp.chat_payload({"kind": "1", "sender": "Bob", "text": "gg", "cut": 2}) == b"#1#Bob \"", "cut")
    check(fp.invitation_payload(INVITATION) == INVITATION_WIRE, "invitation differs from the hand-written bytes")
    # Missing members are empty texts and zeros.
    check(fp.invitation_payload({"inviter": "A"}) == b"B@" + b" " * 8 + b"!A" + b" " * 7 + b"  " + b" " * 7,
          "invitation defaults")
    for cls, payload, kind, fields in REQUESTS:
        got = fp.decode_chat_request(payload)
        check(got == (None if kind is None else (kind, fields)), "request %r gives %r" % (payload, got))


def check_bad_scenarios(folder):
    for number, (scenario, word) in enumerate(BAD_SCENARIOS):
        path = os.path.join(folder, "bad%d.jsonl" % number)
        try:
            serve(Args(0), scenario, fp.Log(path))
            check(False, "scenario %r started" % (scenario,))
        except SystemExit:
            pass
        lines = read_log(path)
        check(len(lines) == 1 and lines[0]["event"] == "bad_scenario" and word in lines[0]["error"],
              "scenario %r logs %r" % (scenario, lines))


def check_round_trip(folder):
    """A client over a real socket: joins, gets the chat lines and the invitation after the clock, sends
    chat requests (each frame with the NUL the client writes after it) and leaves."""
    probe = socket.socket()
    probe.bind(("127.0.0.1", 0))
    port = probe.getsockname()[1]
    probe.close()
    path = os.path.join(folder, "round.jsonl")
    scenario = {"challenge": 77, "s_value": 5555, "lifetime": 10, "stop_when_idle": True,
                "chat": [{"after": 0.3, "kind": "plain", "text": "later"},
                         {"after": 0, "kind": "room", "sender": "Bob", "text": "hi"}],
                "invitations": [dict(INVITATION, after=0.2)]}
    server = threading.Thread(target=serve, args=(Args(port), scenario, fp.Log(path)))
    server.start()
    conn = None
    try:
        for _ in range(100):
            if os.path.exists(path) and "listening" in open(path).read():
                break
            time.sleep(0.05)
        conn = socket.create_connection(("127.0.0.1", port), timeout=5)
        cutter = fp.FrameCutter()
        pending = []

        def next_payload():
            while not pending:
                chunk = conn.recv(4096)
                check(chunk, "the fake closed early")
                pending.extend(payload for _, payload in cutter.feed(chunk))
            return pending.pop(0)

        check(next_payload()[:3] == b'"" ', "challenge")
        nick = b"Nick"
        token = fp.enc(fp.join_token_low_digit(77), 2)
        conn.sendall(fp.frame(0x24, b"%" + fp.s(nick) + b"    " + b" " + b"! " + b"  " + token) + b"\0")
        check(next_payload()[:1] == b"S", "challenge 'S'")
        conn.sendall(fp.frame(0x24, b"M" + fp.enc(5555 ^ fp.C["SERVER_CHALLENGE_XOR"], 5)) + b"\0")
        check(next_payload()[:1] == b"U", "clock")
        check(next_payload() == b'# #Bob "hi', "first chat line")
        got = next_payload()
        check(got == INVITATION_WIRE, "invitation %r" % got)
        got = next_payload()
        check(got == b"#(%later", "second chat line %r" % got)
        for cls, payload, _, _ in REQUESTS:
            conn.sendall(fp.frame(cls, payload) + b"\0")
    finally:
        if conn:
            conn.close()
        server.join()
    lines = read_log(path)
    sent = [line for line in lines if line["event"] == "chat_sent"]
    check([(line["number"], line["kind"], line["payload"]) for line in sent]
          == [(2, "room", b'# #Bob "hi'.hex()), (1, "plain", b"#(%later".hex())], "chat_sent lines %r" % sent)
    invited = [line for line in lines if line["event"] == "invitation_sent"]
    check([(line["number"], line["room"], line["inviter"], line["payload"]) for line in invited]
          == [(1, 12, "Mira", INVITATION_WIRE.replace(b'"pw', b'"**').hex())], "invitation_sent lines %r" % invited)
    received = [line for line in lines if line["event"] in ("chat", "frame")]
    check(len(received) == len(REQUESTS), "%d requests logged" % len(received))
    for line, (cls, payload, kind, fields) in zip(received, REQUESTS):
        # Passwords travel in the payload but are logged as '*' bytes only.
        decoded = fp.decode_request(payload)
        shown = payload if decoded is None else fp.masked(payload, decoded[2])
        withheld = decoded is None and payload[:1] == fp.ROOM_REQUEST
        if withheld:
            shown = payload[:3]
            check(line.pop("withheld") == len(payload) - 3, "logged %r" % line)
        check(line["payload"] == shown.hex() and line["cls"] == cls, "logged %r" % line)
        check(b"pw" not in bytes.fromhex(line["payload"]) and b"1234" not in bytes.fromhex(line["payload"]),
              "a password is logged in %r" % line)
        if kind is None:
            check(line["event"] == "frame" and len(line) == 3, "logged %r" % line)
        else:
            rest = {k: v for k, v in line.items() if k not in ("event", "cls", "kind", "payload")}
            check(line["event"] == "chat" and line["kind"] == kind and rest == fields, "logged %r" % line)


# A lobby and the conversation a client has with it: (request frame or None for the
# messages that follow the clock, the messages the fake must answer with), every byte
# written out by hand from the layouts. The password "k3y!" must never reach the log.
SECRET = "k3y!"
LOBBY = {
    "destinations": [{"kind": 1, "state": "!", "name": "Battle"}, {"kind": 2, "state": "&", "name": "Quest"}],
    "screens": {"2": "'", "3": ")"},
    "rooms": [{"number": 3, "kind": '"', "max": 4, "players": 2, "title": "2:2", "password": SECRET, "master": "Ann"},
              {"number": 5, "kind": "$", "icon": 7, "max": 8, "players": 8, "title": "full", "running": True,
               "value_a": 10, "value_b": 20, "state": 1, "marks": [4, 5]}],
    "joiners": [{"after": 0, "name": "Mira", "level": 12, "leave_after": 0.2}],
}
LOBBY_INVITATION = {"after": 0, "room": 3, "key": 3456, "inviter": "Ann", "password": SECRET, "title": "2:2",
                    "players": 2, "slots": 4}
INVITED_STEP = 7  # the step that accepts the invitation: its join frame is read from it
MAIN_LOBBY_WIRE = [b".    ", b". !" b"   !" b"!" b"&Battle", b". !" b'   "' b"&" b"%Quest"]
ROOMS_WIRE = [
    b". $" b"   #" b'"' b" " b" " b" $" b' "' b"#2:2" b"   " b"   " b"!" b" " b" " b" " b" " b" ",
    b". $" b"   %" b"$" b"'" b" " b" (" b" (" b"$full" b"  *" b"  4" b" " b"!" b" " b"%" b"$" b"!",
]
ANN_WIRE = b". *" b"    " b'   "' b"#Ann" b"   " b"   " b" *" b"     " b"!" b"  " b"  " b"  " b" "
NICK_WIRE = b". *" b"    " b"   !" b"$Nick" b"   " b"   " b" !" b"     " b" " b"  " b"  " b"  " b" "
NICK_MASTER_WIRE = b". *" b"    " b"   !" b"$Nick" b"   " b"   " b" !" b"     " b"!" b"  " b"  " b"  " b" "
MIRA_WIRE = [b". *" b"    " b"   *" b"$Mira" b"   " b"   " b" ," b"     " b" " b"  " b"  " b"  " b" ",
             b". +" b"        " b"$Mira"]
CREATE = b"5 $" b"$" b"  " b"  " b"  " b"  " b" " b"     " b"(2:2 %&go" b"$" + SECRET.encode() + b" " b" "
CONVERSATION = [
    (None, MAIN_LOBBY_WIRE + [fp.invitation_payload(LOBBY_INVITATION)]),
    (b"5 !" b"   !" b"    ", [b".  ! "] + ROOMS_WIRE),                          # the battle lobby
    (b"5 !" b"    " b"   #" b"$k3y?", [b"-("]),                                   # a wrong password
    (b"5 !" b"    " b"   %" b" ", [b"-)"]),                                       # a full room
    (b"5 !" b"    " b"   )" b" ", [b"-*"]),                                       # no such room
    (b"5 !" b"    " b"   #" b"$" + SECRET.encode(), [b'.  " ', ANN_WIRE, NICK_WIRE] + MIRA_WIRE),
    (b'5 "', [b".  ! "] + ROOMS_WIRE),                                           # out of the room
    (b"5 !" b"  DD" b"   #" b"$" + SECRET.encode(), [b'.  " ', ANN_WIRE, NICK_WIRE] + MIRA_WIRE),  # invited
    (b'5 "', [b".  ! "] + ROOMS_WIRE),
    (CREATE, [b'.  " ', NICK_MASTER_WIRE] + MIRA_WIRE),                           # a room of one's own
    (b'5 "', [b".  ! "] + ROOMS_WIRE),
    (b"5 )", [b".  ) "] + ROOMS_WIRE),                                           # a lobby action
    (b"5 !" b'   "' b"    ", [b".  ' "] + ROOMS_WIRE),                          # the quest lobby
    (CREATE, [b".  ( ", NICK_MASTER_WIRE] + MIRA_WIRE),                           # its waiting room
    (b"6", MAIN_LOBBY_WIRE),                                                     # back to the main lobby
    (b'5 "', MAIN_LOBBY_WIRE),
]
# The answers the fake logs, in order: (request, answer, reason, password matched).
LOBBY_ANSWERS = [("join_kind", "lobby", None, None), ("join_room", "refused", "password", False),
                 ("join_room", "refused", "full", True), ("join_room", "refused", "missing", None),
                 ("join_room", "room", None, True), ("leave_room", "lobby", None, None),
                 ("join_room", "room", None, True), ("leave_room", "lobby", None, None),
                 ("create_room", "room", None, None), ("leave_room", "lobby", None, None),
                 ("lobby_action", "lobby", None, None), ("join_kind", "lobby", None, None),
                 ("create_room", "room", None, None), ("leave_place", "main lobby", None, None),
                 ("leave_room", "main lobby", None, None)]
BAD_LOBBIES = [
    ([], "object"),
    ({"destinations": [{"kind": 1, "name": "x" * 21}]}, "20"),
    ({"destinations": [{"name": "Battle"}]}, "kind"),
    ({"rooms": [{"number": 1}, {"number": 1}]}, "same number"),
    ({"rooms": [{"number": 1, "title": "x" * 95}]}, "94"),
    ({"rooms": [{"number": 1, "players": -1}]}, "players"),
    ({"rooms": [{"number": 1, "marks": [1]}]}, "marks"),
    ({"screens": {"battle": "!"}}, "kind number"),
    ({"room_screen": "!"}, "room_screen"),
    ({"wrong_password_notice": "z"}, "wrong_password_notice"),
    ({"joiners": [{"after": 1}]}, "name"),
    ({"joiners": [{"name": "Mira", "after": 2, "leave_after": 1}]}, "leave_after"),
]


@contextlib.contextmanager
def joined_client(port, scenario, path):
    """The fake serving the scenario on the port, logging to path, and a client over a real
    socket joined to it through both challenges up to the clock: yields the socket and the
    reader of the next payload; closes the socket and waits for the fake afterwards."""
    server = threading.Thread(target=serve, args=(Args(port), scenario, fp.Log(path)))
    server.start()
    conn = None
    try:
        for _ in range(100):
            if os.path.exists(path) and "listening" in open(path).read():
                break
            time.sleep(0.05)
        conn = socket.create_connection(("127.0.0.1", port), timeout=5)
        cutter = fp.FrameCutter()
        pending = []

        def next_payload():
            while not pending:
                chunk = conn.recv(4096)
                check(chunk, "the fake closed early")
                pending.extend(payload for _, payload in cutter.feed(chunk))
            return pending.pop(0)

        check(next_payload()[:3] == b'"" ', "challenge")
        token = fp.enc(fp.join_token_low_digit(77), 2)
        conn.sendall(fp.frame(0x24, b"%" + fp.s(b"Nick") + b"    " + b" " + b"! " + b"  " + token) + b"\0")
        check(next_payload()[:1] == b"S", "challenge 'S'")
        conn.sendall(fp.frame(0x24, b"M" + fp.enc(5555 ^ fp.C["SERVER_CHALLENGE_XOR"], 5)) + b"\0")
        check(next_payload()[:1] == b"U", "clock")
        yield conn, next_payload
    finally:
        if conn:
            conn.close()
        server.join()


def check_lobby(folder):
    """A client over a real socket: joins, then walks the lobby conversation, checking every
    byte of every answer, the decoded log and that the password never shows in it."""
    probe = socket.socket()
    probe.bind(("127.0.0.1", 0))
    port = probe.getsockname()[1]
    probe.close()
    path = os.path.join(folder, "lobby.jsonl")
    scenario = {"challenge": 77, "s_value": 5555, "lifetime": 10, "stop_when_idle": True, "lobby": LOBBY,
                "invitations": [LOBBY_INVITATION]}
    invitation = None
    with joined_client(port, scenario, path) as (conn, next_payload):
        for step, (request, answers) in enumerate(CONVERSATION):
            if step == INVITED_STEP:
                # Accepting the invitation: the client's join frame takes key, room and
                # password from the invitation it received.
                n = invitation[10] - 32
                start, end = fp.invitation_password_span(invitation)
                accepted = b"5 !" + invitation[6:10] + invitation[2:6] + bytes([end - start + 32]) + invitation[start:end]
                check(accepted == request and n == 3, "the invitation gives the join %r" % accepted)
            if request is not None:
                conn.sendall(fp.frame(0x24, request) + b"\0")
            for number, wire in enumerate(answers):
                got = next_payload()
                check(got == wire, "step %d answer %d: %r, expected %r" % (step, number, got, wire))
                if got[:2] == b"B@":
                    invitation = got
    with open(path, encoding="utf-8") as f:
        text = f.read()
    check(SECRET not in text and SECRET.encode().hex() not in text, "the password is in the log")
    lines = [json.loads(line) for line in text.splitlines()]
    answers = [(line["request"], line["answer"], line.get("reason"), line.get("password_ok"))
               for line in lines if line["event"] == "lobby_answer"]
    check(answers == LOBBY_ANSWERS, "lobby answers %r" % answers)
    requests = [line for line in lines if line["event"] == "chat"]
    check(len(requests) == len(CONVERSATION) - 1, "%d requests logged" % len(requests))
    created = [line for line in requests if line["kind"] == "create_room"]
    check(created and all(line["name"] == "2:2 %&go" and line["password_length"] == len(SECRET) for line in created),
          "create_room lines %r" % created)
    sent = [bytes.fromhex(line["payload"]) for line in lines if line["event"] == "lobby_sent"]
    check(sent == [wire for _, answers in CONVERSATION for wire in answers if wire[:2] != b"B@"], "lobby_sent lines")
    # The demo's scenario is one the fake accepts.
    with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "demo_game_server.json"), encoding="utf-8") as f:
        demo = json.load(f)
    try:
        Lobby(demo["lobby"])
        timed_plan(demo)
        notice_plan(demo)
    except ValueError as error:
        check(False, "demo_game_server.json: %s" % error)
    for lobby, word in BAD_LOBBIES:
        try:
            Lobby(lobby)
            check(False, "lobby %r accepted" % (lobby,))
        except ValueError as error:
            check(word in str(error), "lobby %r: %s" % (lobby, error))


# The battle's messages as the client must receive them, written out by hand from their
# layouts: (timeline entry, payload).
OWN, ENEMY = 110001, 110002
OWN_WIRE = b" ,1v"     # 110001 = 12 x 95^2 + 17 x 95 + 86
ENEMY_WIRE = b" ,1w"
ROBOT = {"message": "spawn", "id": OWN, "owner": 7, "slot": 1, "name": "Own", "cell": [7, 40], "speed": 30,
         "unit_flags": 0x1001, "hit_points": 100, "defence": 5, "sight": 8, "parts": [0, 1, 2], "focus": 999,
         "attack": 20, "max_range": 6, "attack_period": 100, "style": "!"}
ROBOT_WIRE = (b"%" + OWN_WIRE + b"   '" b"   !" b"#Own"
              b" " b"  '" b"  H" b"  !" b" >" b"  K," b" !%" b" %" b"("    # kind .. sight
              b" !" b' "' b" #" b"*Q" b" 4" b"&" b" " b"!%"             # parts .. attack period
              b" !%" b" 4" b"%" b"!%" b"&" b" " b" >" b"("               # base values
              b" J*" + b"J*" * 7 +                                         # bonus values (0 + 4000)
              b"A" b"@" b"@" b" ")                                         # style, class, special (char of the code), rank
BATTLE_WIRE = [
    ({"message": "move", "id": OWN, "cell": [7, 40]}, b"&" + OWN_WIRE + b"  '" b"  H" b"    " b"!"),
    ({"message": "move", "id": OWN, "cell": [95, 1], "mode": '"'}, b"&" + OWN_WIRE + b" ! " b"  !" b"    " b'"'),
    ({"message": "state", "id": OWN, "code": "#", "value": 80}, b")" + OWN_WIRE + b"#" b"  Jz"),
    ({"message": "state", "id": OWN, "code": "$", "value": -4000}, b")" + OWN_WIRE + b"$" b"    "),
    ({"message": "remove", "id": ENEMY}, b"'" + ENEMY_WIRE),
    ({"message": "attack", "attacker": ENEMY, "target": OWN}, b"(" + ENEMY_WIRE + b"  " + OWN_WIRE),
    ({"message": "attack", "attacker": ENEMY, "mode": "&", "weapon": "<", "targets": [OWN, 3]},
     b"(" + ENEMY_WIRE + b"&<" + OWN_WIRE + b"   #" + b"    " * 3),
    ({"message": "attack", "attacker": ENEMY, "mode": "!", "weapon": "G", "cell": [7, 40], "target": 0},
     b"(" + ENEMY_WIRE + b"!G" b"  '" b"  H" b"    "),
    ({"message": "attack", "attacker": OWN, "mode": "#"}, b"(" + OWN_WIRE + b"# "),
    ({"message": "status", "value_a": 1, "value_b": 2, "kind": 40, "cell": [3, 4], "target": OWN, "delay": 10,
      "duration": 0}, b"7" b"    " b"   !" b'   "' b" H" b"  #" b"  $" + OWN_WIRE + b"   *" b"    "),
    ({"message": "base", "id": 260001, "owner": 7, "name": "B", "cell": [4, 43], "base_models": [0, 1, 2, 3, 4, 5],
      "hit_points": 400, "max_hit_points": 500, "defence": 3, "sight": 9, "attack": 7, "max_range": 5, "speed": 0,
      "style": 1, "target_class": 2, "replaced": 0},
     b"O" b" <lq" b"   '" b"!B" b"  $" b"  K" b" !" b' "' b" #" b" %" b" $" b" &" b" %9" b" $4" b" #" b" )" b"  " b" '" b" %" b"  " b"  "
     b"  " b" !" b' "' b"    "),
    (ROBOT, ROBOT_WIRE),
    (dict(ROBOT, extras=[1, 2, 3, 4], form="!"), ROBOT_WIRE + b'!"#' b" $" b"!"),
]
# Requests the client sends in a battle, built by hand: (payload, type or None, fields).
BATTLE_REQUESTS = [
    (b"(" + OWN_WIRE + b"  '" b"  <", "move", {"unit": OWN, "x": 7, "y": 28}),
    (b")" + OWN_WIRE + b"   " b"!" + ENEMY_WIRE, "target", {"unit": OWN, "style": " ", "mode": "!", "target": ENEMY}),
    (b")" + OWN_WIRE + b"  " b'"!' b"  (" b"  )" + ENEMY_WIRE, "target",
     {"unit": OWN, "style": '"', "mode": "!", "x": 8, "y": 9, "target": ENEMY}),
    (b")" + OWN_WIRE + b" !" b"  " b"   " b"   " + OWN_WIRE, "unit_order",
     {"unit": OWN, "command": 1, "mode": " ", "x": 0, "y": 0, "target": OWN}),
    (b"," b"#", "produce", {"number": 3}),
    (b"=#!!" b"\"" b" " + OWN_WIRE + b" !x" b"  '" b"!", "skill", {"row": 2, "object": OWN, "x": 183, "y": 7, "deck": 1}),
    (b";!" b"    ", "follow", {"object": 1000001}),
    (b"(" + OWN_WIRE + b"  '" b"  ", None, None),                    # cut short
    (b"(" + OWN_WIRE + b"  '" b"  <" b"!", None, None),              # a byte after its end
    (b")" + OWN_WIRE + b" !" b" ", None, None),                      # the mode differs from its copy
    (b")" + OWN_WIRE + b"  " b"#!" b"  (" b"  )" + ENEMY_WIRE, None, None),  # no such style
    (b"=#!?" b"\"" b" " + OWN_WIRE + b" !x" b"  '" b"!", None, None),
]
# A result message written out by hand: "Own", results 1..23 with the grade 6.
RESULT = {"name": "Own", "results": [1, 2, 3, 4, 5, 6, 7, 8, 6, 1, 9, 1200, 1, 0, 3, 0, 0, 5000, 95, 2, 1000, 99, 4]}
RESULT_WIRE = (b">" b"    " b"#Own" b" "
               b"  !" b'  "' b"  #" b"  $" b"%" b"  &" b"  '" b" (" b"&" b"!" b")"   # results 1 .. 11
               b"  ,\\" b"!" b" " b"#" b" " b" "                                     # 1200 = 12 x 95 + 60, .. 17
               b"  T\\" b"  ! " b'"' b"*R" b"!$" b"$")                              # 5000 = 52 x 95 + 60, .. 23
BAD_BATTLES = [
    ({"map": "demo", "end": []}, "end"),
    ({"map": "demo", "timeline": [{"at": 5, "message": "remove", "id": OWN}], "end": {"at": 4}}, "end.at"),
    ({"map": "demo", "end": {"results": [{"name": ""}]}}, "name"),
    ({"map": "demo", "end": {"results": [{"name": "x" * 21}]}}, "20"),
    ({"map": "demo", "end": {"results": [{"name": "x", "results": [0] * 24}]}}, "23"),
    ({"map": "demo", "end": {"results": [{"name": "x", "results": [0] * 8 + [95]}]}}, "results 9"),
    ([], "object"),
    ({}, "map"),
    ({"map": "x" * 95}, "94"),
    ({"map": "demo", "after": -1}, "after"),
    ({"map": "demo", "timeline": {}}, "list"),
    ({"map": "demo", "timeline": [{"message": "explode"}]}, "message"),
    ({"map": "demo", "timeline": [{"message": "move", "id": OWN}]}, "cell"),
    ({"map": "demo", "timeline": [{"message": "spawn", "id": OWN, "cell": [1, 1], "hit_points": 95 ** 3}]},
     "hit_points"),
    ({"map": "demo", "timeline": [{"message": "spawn", "id": OWN, "cell": [1, 1], "name": "x" * 21}]}, "20"),
    ({"map": "demo", "timeline": [{"message": "spawn", "id": OWN, "cell": [1, 1], "bonus": {"luck": 1}}]}, "luck"),
    ({"map": "demo", "timeline": [{"message": "state", "id": OWN, "code": "##"}]}, "code"),
    ({"map": "demo", "timeline": [{"message": "attack", "attacker": OWN, "mode": "&", "targets": []}]}, "targets"),
    ({"map": "demo", "timeline": [{"at": "soon", "message": "remove", "id": OWN}]}, "at"),
    ({"map": "demo", "answer_moves": 1}, "answer_moves"),
    ({"map": "demo", "end": {"room": "("}}, "room"),
    ({"map": "demo", "start_on": "quick_start"}, "start_on"),
]


def check_battle(folder):
    """The battle's messages against hand-written bytes and the offsets of their layouts,
    the request decoder on hand-built frames, the refusal of bad battles, the demo's battle
    scenario, and a round trip over a socket: the battle start and the timeline after the
    clock, a move request granted with the unit's move, every request logged decoded."""
    for entry, wire in BATTLE_WIRE:
        got = bm.payload(entry)
        check(got == wire, "%s gives %r, expected %r" % (entry, got, wire))
    # The offsets of the robot spawn: k = 14 + the name's length.
    k = 14 + 3
    check(ROBOT_WIRE[k + 28:k + 30] == fp.enc(999, 2) and ROBOT_WIRE[k + 66:k + 67] == b"A" and len(ROBOT_WIRE) == k + 70,
          "the robot spawn's offsets")
    tower = bm.payload(dict(ROBOT, kind=5, base_models=[0, 1, 2, 3, 4, 5], replaced=OWN))
    check(tower[k] == 5 + 32 and tower[k + 36:k + 48] == b' ! " # % $ &' and tower[k + 48:k + 51] == b"A@@"
          and tower[k + 51:] == OWN_WIRE, "the tower spawn %r" % tower)
    check(bm.result(RESULT) == RESULT_WIRE, "the result gives %r" % bm.result(RESULT))
    check(bm.battle_end() == b" .", "the battle end")
    check(bm.battle_start({"map": "demo", "player": 7, "mode": 3, "flags": [True, False]})
          == b" #" b"   '" b"$demo" b"#" b" " b"! ", "the battle start")
    check(bm.answer_move({"unit": OWN, "x": 7, "y": 28}) == b"&" + OWN_WIRE + b"  '" b"  <" b"    " b"!", "the move answer")
    for payload, kind, fields in BATTLE_REQUESTS:
        got = bm.decode_request(0x24, payload)
        check(got == (None if kind is None else (kind, fields)), "request %r gives %r" % (payload, got))
    check(bm.decode_request(0x23, BATTLE_REQUESTS[0][0]) is None, "a battle request of another class")
    for spec, word in BAD_BATTLES:
        try:
            bm.Battle(spec)
            check(False, "battle %r accepted" % (spec,))
        except ValueError as error:
            check(word in str(error), "battle %r: %s" % (spec, error))
    with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "battle_game_server.json"), encoding="utf-8") as f:
        demo = json.load(f)
    try:
        bm.Battle(demo["battle"])
        Lobby(demo["lobby"])
        timed_plan(demo)
    except ValueError as error:
        check(False, "battle_game_server.json: %s" % error)

    probe = socket.socket()
    probe.bind(("127.0.0.1", 0))
    port = probe.getsockname()[1]
    probe.close()
    path = os.path.join(folder, "battle.jsonl")
    battle = {"after": 0, "map": "demo", "player": 7,
              "timeline": [dict(BATTLE_WIRE[1][0], at=0.2),
                           dict(ROBOT, at=0.4)],
              "end": {"at": 0.4, "results": [RESULT], "room": '"'}}
    scenario = {"challenge": 77, "s_value": 5555, "lifetime": 10, "stop_when_idle": True, "battle": battle}
    with joined_client(port, scenario, path) as (conn, next_payload):
        check(next_payload() == b" #" b"   '" b"$demo" b" " b" " b"  ", "battle start")
        check(next_payload() == BATTLE_WIRE[1][1], "the timeline's move")
        check(next_payload() == ROBOT_WIRE, "the timeline's spawn")
        check(next_payload() == b" .", "the battle end")
        check(next_payload() == RESULT_WIRE, "the result")
        check(next_payload() == b". " b' "' b" ", "back to the battle room")
        for payload, _, _ in BATTLE_REQUESTS:
            conn.sendall(fp.frame(0x24, payload) + b"\0")
        check(next_payload() == bm.answer_move(BATTLE_REQUESTS[0][2]), "the move request's answer")
    lines = read_log(path)
    sent = [(line["what"], line["payload"]) for line in lines if line["event"] == "battle_sent"]
    check(sent == [("battle_start", bm.battle_start(battle).hex()), ("move", BATTLE_WIRE[1][1].hex()),
                   ("spawn", ROBOT_WIRE.hex()), ("battle_end", b" .".hex()), ("result", RESULT_WIRE.hex()),
                   ("room", b'.  " '.hex())],
          "battle_sent lines %r" % sent)
    requests = [line for line in lines if line["event"] == "battle_request"]
    expected = [(kind, fields) for _, kind, fields in BATTLE_REQUESTS if kind is not None]
    check([(line["type"], {k: v for k, v in line.items() if k not in ("event", "cls", "type", "payload")})
           for line in requests] == expected, "battle_request lines %r" % requests)
    answers = [(line["unit"], line["x"], line["y"]) for line in lines if line["event"] == "battle_answer"]
    check(answers == [(OWN, 7, 28)], "battle_answer lines %r" % answers)
    frames = [line for line in lines if line["event"] == "frame"]
    check(len(frames) == len(BATTLE_REQUESTS) - len(expected), "%d undecoded requests logged" % len(frames))

    # A battle that leaving a place starts: nothing of it before the first '6', its start and
    # timeline after it, and no second battle for a second one.
    path = os.path.join(folder, "battle-on-leave.jsonl")
    battle = {"after": 0.2, "start_on": "leave_place", "map": "demo", "player": 7,
              "timeline": [dict(BATTLE_WIRE[1][0], at=0.1)]}
    scenario = {"challenge": 77, "s_value": 5555, "lifetime": 10, "stop_when_idle": True, "lobby": {},
                "battle": battle}
    with joined_client(port, scenario, path) as (conn, next_payload):
        check(next_payload() == fp.screen_change(" "), "the main lobby")
        time.sleep(0.5)
        conn.sendall(fp.frame(0x24, b"6") + b"\0")
        check(next_payload() == fp.screen_change(" "), "the main lobby again, before the battle")
        check(next_payload() == bm.battle_start(battle), "the battle start after leaving")
        check(next_payload() == BATTLE_WIRE[1][1], "the timeline after the start")
        conn.sendall(fp.frame(0x24, b"6") + b"\0")
        time.sleep(0.5)
        conn.sendall(fp.frame(0x24, b"6") + b"\0")
        check([next_payload(), next_payload()] == [fp.screen_change(" ")] * 2, "a second battle started")
    sent = [line["what"] for line in read_log(path) if line["event"] == "battle_sent"]
    check(sent == ["battle_start", "move"], "battle_sent lines %r" % sent)


# Replay uploads and their echoes: a recorded line, a line of 300 bytes, the description
# and the end.
REPLAY_UPLOADS = [b"&" + b"!" * 15, b"%" + b"r" * 299, b"HMapName: demo\n`Team 1 Nick\n`", b"I"]


def check_replay(folder):
    """Each replay upload comes back as its 'G' echo, in order, and is logged with it; in a
    replay room the quick start starts the battle and the upload's end ends it."""
    probe = socket.socket()
    probe.bind(("127.0.0.1", 0))
    port = probe.getsockname()[1]
    probe.close()
    path = os.path.join(folder, "replay.jsonl")
    scenario = {"challenge": 77, "s_value": 5555, "lifetime": 10, "stop_when_idle": True}
    with joined_client(port, scenario, path) as (conn, next_payload):
        for text in REPLAY_UPLOADS:
            conn.sendall(fp.frame(0x24, b"D" + text) + b"\0")
            got = next_payload()
            check(got == b"G" + text, "the echo of %r is %r" % (text[:20], got[:20]))
    lines = read_log(path)
    logged = [bytes.fromhex(line["text"]) for line in lines if line["event"] == "replay_line"]
    check(logged == REPLAY_UPLOADS, "replay_line lines %r" % logged)
    echoes = [bytes.fromhex(line["payload"]) for line in lines if line["event"] == "replay_echo"]
    check(echoes == [b"G" + text for text in REPLAY_UPLOADS], "replay_echo lines %r" % echoes)

    # A replay room: the room the player makes is one; its quick start starts the battle
    # (no timeline) and the end of the upload ends it after the echo.
    probe = socket.socket()
    probe.bind(("127.0.0.1", 0))
    port = probe.getsockname()[1]
    probe.close()
    path = os.path.join(folder, "replay-room.jsonl")
    battle = {"after": 3000, "map": "demo", "player": 7, "timeline": [{"at": 1, "message": "remove", "id": OWN}]}
    scenario = {"challenge": 77, "s_value": 5555, "lifetime": 10, "stop_when_idle": True,
                "lobby": {"room_screen": "0"}, "battle": battle}
    create = next(payload for cls, payload, kind, _ in REQUESTS if kind == "create_room")
    with joined_client(port, scenario, path) as (conn, next_payload):
        check(next_payload() == fp.screen_change(" "), "the main lobby")
        conn.sendall(fp.frame(0x24, create) + b"\0")
        check(next_payload() == fp.screen_change("0"), "the replay room")
        check(next_payload()[:3] == b". *", "the player in the room")
        conn.sendall(fp.frame(0x24, b"5 !") + b"\0")
        check(next_payload() == bm.battle_start(battle), "the replay's battle start")
        conn.sendall(fp.frame(0x24, b"D" + REPLAY_UPLOADS[0]) + b"\0")
        check(next_payload() == b"G" + REPLAY_UPLOADS[0], "an echo in the replay's battle")
        conn.sendall(fp.frame(0x24, b"DI") + b"\0")
        check(next_payload() == b"GI", "the end's echo")
        check(next_payload() == bm.battle_end(), "the replay's battle end")
    sent = [line["what"] for line in read_log(path) if line["event"] == "battle_sent"]
    check(sent == ["replay_start", "replay_end"], "replay room battle_sent lines %r" % sent)


def check_items(folder):
    """The lab and the skill lab over a socket: the inventory after the clock, the lab's and
    the skill lab's destinations answered with their screen changes alone, a design save
    answered with the saved design and an equip with its slot message, each logged decoded."""
    probe = socket.socket()
    probe.bind(("127.0.0.1", 0))
    port = probe.getsockname()[1]
    probe.close()
    path = os.path.join(folder, "items.jsonl")
    scenario = {"challenge": 77, "s_value": 5555, "lifetime": 10, "stop_when_idle": True, "inventory": "demo",
                "lobby": {"screens": {"3": "%", "7": "*"}}}
    save = b"7" + b"   !" + b"   $" + b"   &" + b"   #" + b" " * 16 + b"    " + b" " * 16 + b"&Warden" + b" !"
    with joined_client(port, scenario, path) as (conn, next_payload):
        inventory = im.payloads(im.DEMO_INVENTORY)
        check([next_payload() for _ in inventory] == inventory, "the inventory after the clock")
        check(next_payload() == fp.screen_change(" "), "the main lobby")
        conn.sendall(fp.frame(0x24, b"5 )") + b"\0")
        check(next_payload() == fp.screen_change("%"), "the lab's screen change")
        conn.sendall(fp.frame(0x24, save) + b"\0")
        check(next_payload() == b"*" + b" !" + b"&Warden" + b"  " + b" $" + b" &" + b" #" + b"  " + b" !",
              "the saved design")
        conn.sendall(fp.frame(0x24, b"6") + b"\0")
        check(next_payload() == fp.screen_change(" "), "back to the main lobby")
        conn.sendall(fp.frame(0x24, b"5 !" b"   '" b"    ") + b"\0")
        check(next_payload() == fp.screen_change("*"), "the skill lab's screen change (kind 7 joined)")
        conn.sendall(fp.frame(0x24, b"=%" b'!" ' b"  ") + b"\0")
        check(next_payload() == b"<%" b'!" ' b" ", "the equip's slot message")
    lines = read_log(path)
    saves = [line for line in lines if line["event"] == "design_save"]
    check(len(saves) == 1 and saves[0]["payload"] == save.hex() and saves[0]["parts"] == [4, 6, 3, 0]
          and saves[0]["design"] == 1 and saves[0]["name"] == "Warden", "design_save lines %r" % saves)
    decks = [line for line in lines if line["event"] == "skill_deck"]
    check(len(decks) == 1 and decks[0]["action"] == "equip" and decks[0]["slot"] == 0, "skill_deck lines %r" % decks)
    answers = [line["answer"] for line in lines if line["event"] == "lobby_answer"]
    check(answers == ["lab", "main lobby", "skill_lab"], "lobby_answer lines %r" % answers)


def self_test(log_path=None):
    """Checks the chat lines and the invitation against hand-written bytes, the request decoder on
    hand-built frames, the refusal of bad scenarios and a round trip over a socket."""
    log = fp.Log(log_path) if log_path else None
    with tempfile.TemporaryDirectory() as folder:
        try:
            check_frames()
            check_bad_scenarios(folder)
            check_round_trip(folder)
            check_lobby(folder)
            check_battle(folder)
            check_replay(folder)
            check_items(folder)
            check(im.self_test() == 0, "the inventory's messages")
            es.self_test(check)
        except Failed as error:
            if log:
                log.write("self_test", ok=False, error=str(error))
            sys.exit("self-test: %s" % error)
    if log:
        log.write("self_test", ok=True, kinds=len(CHAT_WIRE), invitations=1, requests=len(REQUESTS),
                  lobby_steps=len(CONVERSATION), battle_messages=len(BATTLE_WIRE),
                  battle_requests=len(BATTLE_REQUESTS), replay_uploads=len(REPLAY_UPLOADS))
    else:
        print("self-test: %d chat kinds, the invitation, %d requests, %d lobby steps, %d battle messages, %d battle"
              " requests and %d replay uploads pass" % (len(CHAT_WIRE), len(REQUESTS), len(CONVERSATION),
                                                       len(BATTLE_WIRE), len(BATTLE_REQUESTS), len(REPLAY_UPLOADS)))


def main():
    fp.run(serve, self_test)

if __name__ == "__main__":
    main()
