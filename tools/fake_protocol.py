"""Shared by the fake name and game servers: the frame format, the printable numbers, the
login descrambler and the constants the client shares with its servers, read from
Source/Net/ProtocolConstants.h so that both sides always agree. Standard library only."""
import argparse
import json
import os
import re
import socket
import sys
import time

# A send that a client does not take within this many seconds ends the fake (sockets are
# only read after select says so, so this bounds nothing but a stuck send).
SEND_TIMEOUT = 5

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CONSTANTS_FILE = os.path.join(ROOT, "Source", "Net", "ProtocolConstants.h")


def load_constants(path=CONSTANTS_FILE):
    """NAME -> int or list of ints, from the 'constexpr <type> NAME = value;' lines."""
    constants = {}
    pattern = re.compile(r"constexpr\s+[\w:]+\s+(\w+)(\[\])?\s*=\s*([^;]+);")
    with open(path, encoding="utf-8") as f:
        for line in f:
            m = pattern.search(line)
            if not m:
                continue
            name, is_list, value = m.group(1), m.group(2), m.group(3).strip()
            if is_list:
                constants[name] = [int(v.strip(), 0) for v in value.strip("{} ").split(",") if v.strip()]
            else:
                constants[name] = int(value, 0)
    return constants


C = load_constants()


def enc(v, n):
    return bytes(((v // 95 ** k) % 95) + 32 for k in range(n - 1, -1, -1))


def dec(b):
    v = 0
    for c in b:
        v = v * 95 + (c - 32)
    return v % 2 ** 32


def s(text):
    return bytes([len(text) + 32]) + text


def frame(cls, payload):
    n = len(payload)
    return bytes([0x9E, n // 95 + 32, cls, n % 95 + 32]) + payload + b"\x9f"


class FrameCutter:
    """Cuts a byte stream into payloads the way the client does."""

    def __init__(self):
        self.data = b""

    def feed(self, chunk):
        self.data += chunk
        out = []
        while True:
            i = self.data.find(b"\x9e")
            if i < 0:
                self.data = b""
                return out
            self.data = self.data[i:]
            if len(self.data) < 4:
                return out
            size = (self.data[1] - 32) * 95 + (self.data[3] - 32) + 5
            if size < 5:
                self.data = self.data[1:]
                continue
            if len(self.data) < size:
                return out
            if self.data[size - 1] != 0x9F:
                self.data = self.data[1:]
                continue
            out.append((self.data[2], self.data[4:size - 1]))
            self.data = self.data[size:]


def unshift(b, key):
    k = key & 0xFF
    if b < 32 or b > 126:
        return b
    v = b - k
    if v < 32:
        v += 95
    return v


def descramble_login(block, key):
    """The scrambled login bytes (after the type byte) -> (id bytes, password bytes)."""
    period = C["LOGIN_INSERT_PERIOD"]
    plain, inserted = [], []
    i = 0
    for j in range(50):
        plain.append(block[i])
        i += 1
        if (j + key % period) % period == 0:
            inserted.append((j, block[i]))
            i += 1
    if i != len(block):
        raise ValueError("scrambled login has %d bytes, expected %d" % (len(block), i))
    j, extra = inserted[0]
    random = (extra - 32 - (key % 95) * C["LOGIN_INSERT_KEY_MUL"] - plain[j]) % 95
    for j, extra in inserted:
        if extra != 32 + (random + (key % 95) * C["LOGIN_INSERT_KEY_MUL"] + plain[j]) % 95:
            raise ValueError("inserted byte after %d does not match" % j)
    inverse = pow(C["LOGIN_HEADER_MUL"], -1, 95)
    length = ((plain[0] - 32 - random - key % 95) * inverse) % 95
    if length > 49:
        raise ValueError("login length %d" % length)
    grid = [0] * 49
    for column in range(7):
        for row in range(7):
            grid[row * 7 + column] = plain[1 + column * 7 + row]
    start = (key % 49 + random * C["LOGIN_START_MUL"]) % 49
    step = C["LOGIN_GRID_STEPS"][(key % 4 + random) % 4]
    text = bytes(unshift(grid[(start + i * step) % 49], key) for i in range(length))
    # S(id) S(password) '!' ' '
    n = text[0] - 32
    ident = text[1:1 + n]
    m = text[1 + n] - 32
    password = text[2 + n:2 + n + m]
    if text[2 + n + m:] != b"! ":
        raise ValueError("login text does not end in '! '")
    return ident, password


def join_token_low_digit(challenge):
    return (challenge * C["JOIN_TOKEN_MUL"] + C["JOIN_TOKEN_ADD"]) % 95


class Log:
    """One JSON object per line, flushed at once so that a test can read it any time."""

    def __init__(self, path):
        self.file = open(path, "a", encoding="utf-8") if path else None

    def write(self, event, **fields):
        fields["event"] = event
        line = json.dumps(fields, ensure_ascii=True)
        if self.file:
            self.file.write(line + "\n")
            self.file.flush()
        else:
            print(line, flush=True)


def listen(port):
    server = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    server.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    server.bind(("127.0.0.1", port))
    server.listen(4)
    return server


def check_port(port):
    if not 1 <= port <= 32767:
        sys.exit("port %d: choose 1..32767" % port)


def detach_output(log_path):
    """With a log file the fake writes nothing else: its standard handles go to the null
    device, so that a test runner waiting for the test's output does not wait for it."""
    if not log_path:
        return
    null = os.open(os.devnull, os.O_RDWR)
    for fd in (0, 1, 2):
        os.dup2(null, fd)


def apply_setting(scenario, setting):
    """One --set MEMBER=VALUE: VALUE is read as JSON (a bare word stays a string), and a
    dotted MEMBER reaches into nested objects, which are made when missing."""
    path, sep, text = setting.partition("=")
    if not sep or not path:
        sys.exit("--set %r: write MEMBER=VALUE" % setting)
    try:
        value = json.loads(text)
    except ValueError:
        value = text
    keys = path.split(".")
    target = scenario
    for key in keys[:-1]:
        if not isinstance(target.get(key), dict):
            target[key] = {}
        target = target[key]
    target[keys[-1]] = value


def run(serve, self_test=None):
    """The command line shared by the fakes: --port, --scenario (a JSON file), --set (one
    scenario member over the file's, as MEMBER=JSON; may be repeated) and --log; with
    self_test, also --self-test, which runs it instead of serving."""
    parser = argparse.ArgumentParser()
    parser.add_argument("--port", type=int, required=self_test is None)
    parser.add_argument("--scenario")
    parser.add_argument("--set", action="append", default=[], metavar="MEMBER=JSON")
    parser.add_argument("--log")
    if self_test is not None:
        parser.add_argument("--self-test", action="store_true")
    args = parser.parse_args()
    if self_test is not None and args.self_test:
        detach_output(args.log)
        self_test(args.log)
        return
    check_port(args.port)
    scenario = {}
    if args.scenario:
        with open(args.scenario, encoding="utf-8") as f:
            scenario = json.load(f)
    for setting in args.set:
        apply_setting(scenario, setting)
    detach_output(args.log)
    serve(args, scenario, Log(args.log))


class Deadline:
    def __init__(self, seconds):
        self.end = time.monotonic() + seconds

    def left(self):
        return max(0.0, self.end - time.monotonic())


# --- Chat -------------------------------------------------------------------------------
# The chat lines a server relays to the client: payload type '#', then the kind byte. A
# "named" line carries the sender (S(name), one unread byte, S(text)); a "plain" line
# S(text) and, for some kinds, printable numbers after it.
CHAT_KINDS = {
    # name: (kind byte, layout)
    "room": (" ", "named"),
    "room_replay": ("1", "named"),
    "whisper": ('"', "named"),
    "whisper_echo": (")", "named"),
    "team": ("#", "named"),
    "suffixed": ("$", "plain"),
    "info": ("&", "plain"),
    "prefixed": ("'", "plain"),
    "plain": ("(", "plain"),
    "board": (",", "plain"),
    "alert": ("0", "plain"),
    "user_value": ("2", "user_value"),
    "guild_notice": ("3", "plain"),
    "user_info": ("*", "user_info"),
}
CHAT_KIND_NAMES = {byte: name for name, (byte, _) in CHAT_KINDS.items()}
# The byte the client skips: after the sender name of a named line, after the text of
# a '2' line, and the two before the 4-digit value of a '*' line.
CHAT_FILLER = b" "
MAX_STRING = 94  # the largest length a printable length byte carries

# Printable numbers of the chat lines: (member, digits), in wire order after the text.
CHAT_NUMBERS = {
    "user_value": [("value", 4)],
    "user_info": [("grade", 3), ("mark", 3), ("digit", 1), ("value", 4), ("level", 2)],
}


def chat_string(member, text):
    """S(text) in CP949; ValueError when the text cannot travel."""
    if not isinstance(text, str):
        raise ValueError("%s %r: write a text" % (member, text))
    try:
        data = text.encode("cp949")
    except UnicodeEncodeError:
        raise ValueError("%s %r: not writable in CP949" % (member, text)) from None
    if len(data) > MAX_STRING:
        raise ValueError("%s %r: %d bytes in CP949, at most %d" % (member, text, len(data), MAX_STRING))
    return s(data)


def chat_kind(line):
    """(name, kind byte, layout) of a scenario line's "kind": a name of CHAT_KINDS or the
    kind character itself."""
    kind = line.get("kind")
    if kind in CHAT_KINDS:
        return (kind,) + CHAT_KINDS[kind]
    if isinstance(kind, str) and kind in CHAT_KIND_NAMES:
        name = CHAT_KIND_NAMES[kind]
        return (name,) + CHAT_KINDS[name]
    raise ValueError("chat kind %r: one of %s or its kind character" % (kind, ", ".join(CHAT_KINDS)))


def chat_payload(line):
    """The '#' payload of one scenario chat line; ValueError when a member is wrong.
    "cut" (optional) drops that many bytes from the end, for the client's length checks."""
    name, kind, layout = chat_kind(line)
    payload = b"#" + kind.encode("ascii")
    if layout == "named":
        payload += chat_string("sender", line.get("sender")) + CHAT_FILLER
    payload += chat_string("text", line.get("text", ""))
    if layout == "user_value":
        payload += CHAT_FILLER
    for member, digits in CHAT_NUMBERS.get(layout, []):
        value = line.get(member, 0)
        if isinstance(value, bool) or not isinstance(value, int) or not 0 <= value < 95 ** digits:
            raise ValueError("%s %r: a whole number 0..%d" % (member, value, 95 ** digits - 1))
        if member == "value" and layout == "user_info":
            payload += CHAT_FILLER * 2
        payload += enc(value, digits)
    cut = line.get("cut", 0)
    if isinstance(cut, bool) or not isinstance(cut, int) or not 0 <= cut < len(payload) - 1:
        raise ValueError("cut %r: a whole number 0..%d" % (cut, len(payload) - 2))
    return payload[:len(payload) - cut]


def timed_member(scenario, member, label, example, payload_of):
    """A scenario member that lists messages sent "after" seconds from the clock, as a list
    of (seconds, payload, entry, its number in the member from 1), sorted by time (entries
    of one time keep their order); [] when it is missing; ValueError naming the entry as
    label and its number when it is malformed."""
    entries = scenario.get(member)
    if entries is None:
        return []
    if not isinstance(entries, list):
        raise ValueError("%s: write a list such as %s" % (member, example))
    plan = []
    for number, entry in enumerate(entries, 1):
        if not isinstance(entry, dict):
            raise ValueError("%s %d: write an object" % (label, number))
        after = entry.get("after", 0)
        if isinstance(after, bool) or not isinstance(after, (int, float)) or not 0 <= after < 3600:
            raise ValueError("%s %d: after %r: seconds, 0 up to 3600" % (label, number, after))
        try:
            plan.append((float(after), payload_of(entry), entry, number))
        except ValueError as error:
            raise ValueError("%s %d: %s" % (label, number, error)) from None
    plan.sort(key=lambda item: item[0])
    return plan


def chat_plan(scenario):
    """The "chat" member as timed_member's list of the chat lines."""
    return timed_member(scenario, "chat", "chat line",
                        "[{\"after\": 0.5, \"kind\": \"room\", \"sender\": \"A\", \"text\": \"hi\"}]", chat_payload)


# --- Room invitations ---------------------------------------------------------------------
# The invitation another player sends ('B' '@'): room N4, key N4, the inviter's name behind
# a length byte, the grade and level N3 each, one unread byte, the room password and the
# room title behind length bytes, the two room counts N2 each, one unread byte, the
# inviter's guild mark N2. Length bytes here are raw (length + 32) and may pass '~'.
INVITATION_FILLER = b" "
MAX_RAW_LENGTH = 255 - 32
INVITATION_NUMBERS = [("room", 4), ("key", 4), ("grade", 3), ("level", 3), ("players", 2), ("slots", 2), ("mark", 2)]


def raw_string(member, text):
    """A length byte and the CP949 bytes of text, up to what one raw byte can announce."""
    if not isinstance(text, str):
        raise ValueError("%s %r: write a text" % (member, text))
    try:
        data = text.encode("cp949")
    except UnicodeEncodeError:
        raise ValueError("%s %r: not writable in CP949" % (member, text)) from None
    if len(data) > MAX_RAW_LENGTH:
        raise ValueError("%s %r: %d bytes in CP949, at most %d" % (member, text, len(data), MAX_RAW_LENGTH))
    return bytes([len(data) + 32]) + data


def invitation_payload(entry):
    """The 'B' '@' payload of one scenario invitation; ValueError when a member is wrong."""
    numbers = {}
    for member, digits in INVITATION_NUMBERS:
        value = entry.get(member, 0)
        if isinstance(value, bool) or not isinstance(value, int) or not 0 <= value < 95 ** digits:
            raise ValueError("%s %r: a whole number 0..%d" % (member, value, 95 ** digits - 1))
        numbers[member] = enc(value, digits)
    if "inviter" not in entry:
        raise ValueError("inviter: the inviting player's name is missing")
    return (b"B@" + numbers["room"] + numbers["key"] + raw_string("inviter", entry["inviter"])
            + numbers["grade"] + numbers["level"] + INVITATION_FILLER
            + raw_string("password", entry.get("password", "")) + raw_string("title", entry.get("title", ""))
            + numbers["players"] + numbers["slots"] + INVITATION_FILLER + numbers["mark"])


def invitation_password_span(payload):
    """(start, end) of the room password in an invitation payload built above: after 'B' '@',
    the room and key, the inviter behind its length byte, two 3-digit numbers and a filler."""
    start = 2 + 4 + 4 + 1 + (payload[10] - 32) + 3 + 3 + 1 + 1
    return start, start + payload[start - 1] - 32


def invitation_plan(scenario):
    """The "invitations" member as timed_member's list of the invitations."""
    return timed_member(scenario, "invitations", "invitation",
                        "[{\"after\": 2.0, \"room\": 12, \"inviter\": \"Mira\"}]", invitation_payload)


# --- Lobby, rooms and channels ------------------------------------------------------------
# What the servers send for the menu screens: the channel list ('8', name server), the
# screen change ('.' x ' ' screen sub), the main lobby's destinations ('.' x '!'), the room
# list entries ('.' x '$') and the room users ('.' x '*' joined, '.' x '+' left). Byte 1 of a
# '.' message is not read by the client: it is a blank here.
ROOM_GROUP = b". "
MAX_DESTINATION_NAME = 20  # bytes; the ring refuses longer names
MAX_ROOM_USER_NAME = 20    # bytes; the user list shows longer ones as an error text
SCREEN_CHARACTERS = " !\"#$%&'()*+,-./012345"


def number(member, value, digits, low=0):
    """A whole number low..95^digits-1 (a digit may stand for low - 1 when low is negative)."""
    if isinstance(value, bool) or not isinstance(value, int) or not low <= value < 95 ** digits + min(low, 0):
        raise ValueError("%s %r: a whole number %d..%d" % (member, value, low, 95 ** digits - 1 + min(low, 0)))
    return enc(value - min(low, 0), digits) if low >= 0 else bytes([value + 32])


def character(member, value, allowed=None):
    """One printable raw byte given as a one-character text."""
    if not isinstance(value, str) or len(value) != 1 or not " " <= value <= "~" or (allowed and value not in allowed):
        raise ValueError("%s %r: one character%s" % (member, value, " of %r" % allowed if allowed else " from ' ' to '~'"))
    return value.encode("ascii")


def cp949(member, text, limit):
    if not isinstance(text, str):
        raise ValueError("%s %r: write a text" % (member, text))
    try:
        data = text.encode("cp949")
    except UnicodeEncodeError:
        raise ValueError("%s %r: not writable in CP949" % (member, text)) from None
    if len(data) > limit:
        raise ValueError("%s %r: %d bytes in CP949, at most %d" % (member, text, len(data), limit))
    return data


def screen_change(screen, sub=" "):
    """'.' x ' ' screen sub: the screen character ' ' is the main lobby, '!' the battle lobby,
    "'" the quest lobby, '"' the battle room, '(' the waiting room."""
    return ROOM_GROUP + b" " + character("screen", screen, SCREEN_CHARACTERS) + character("sub", sub)


def destination_payload(entry):
    """'.' x '!' N4(kind) state S(name) of one main-lobby destination."""
    if not isinstance(entry, dict):
        raise ValueError("write an object such as {\"kind\": 1, \"state\": \"!\", \"name\": \"Battle\"}")
    name = cp949("name", entry.get("name", ""), MAX_DESTINATION_NAME)
    return (ROOM_GROUP + b"!" + number("kind", entry.get("kind"), 4) + character("state", entry.get("state", "!"))
            + bytes([len(name) + 32]) + name)


def room_entry_payload(room):
    """'.' x '$' of one room of the room list: N4(number) kind D(icon) D(0) N2(max) N2(players)
    S(title) N3(value A) N3(value B) D(password flag) D(state) D(0) D(mark 2) D(mark 1) and
    the running byte ('!' running, ' ' not)."""
    if not isinstance(room, dict):
        raise ValueError("write an object such as {\"number\": 1, \"title\": \"2:2\", \"max\": 4, \"players\": 1}")
    marks = room.get("marks", [0, 0])
    if not isinstance(marks, list) or len(marks) != 2:
        raise ValueError("marks %r: two guild marks [mark 1, mark 2]" % (marks,))
    password = room.get("password", "")
    cp949("password", password, 48)
    return (ROOM_GROUP + b"$" + number("number", room.get("number"), 4) + character("kind", room.get("kind", '"'))
            + number("icon", room.get("icon", 0), 1) + b" "
            + number("max", room.get("max", 4), 2) + number("players", room.get("players", 1), 2)
            + s(cp949("title", room.get("title", ""), MAX_STRING))
            + number("value_a", room.get("value_a", 0), 3) + number("value_b", room.get("value_b", 0), 3)
            + (b"!" if password else b" ") + number("state", room.get("state", 0), 1) + b" "
            + number("mark 2", marks[1], 1) + number("mark 1", marks[0], 1)
            + (b"!" if room.get("running") else b" "))


def room_user_payload(user_id, user):
    """'.' x '*' of one user in the room: 4 unread bytes, N4(id), S(name), 3 unread bytes,
    N3(guild mark) N2(level) N5(value) D(master mark, -1..94) N2(grade) N2(value 2), 2 unread
    bytes and D(last value)."""
    name = cp949("name", user.get("name", ""), MAX_ROOM_USER_NAME)
    return (ROOM_GROUP + b"*" + b"    " + number("id", user_id, 4) + bytes([len(name) + 32]) + name + b"   "
            + number("mark", user.get("mark", 0), 3) + number("level", user.get("level", 1), 2)
            + number("value", user.get("value", 0), 5) + number("master", user.get("master", 0), 1, low=-1)
            + number("grade", user.get("grade", 0), 2) + number("value_2", user.get("value_2", 0), 2) + b"  "
            + number("last", user.get("last", 0), 1))


def room_user_left_payload(name):
    """'.' x '+' with 8 unread bytes and S(name)."""
    data = cp949("name", name, MAX_ROOM_USER_NAME)
    return ROOM_GROUP + b"+" + b" " * 8 + bytes([len(data) + 32]) + data


def channel_payload(channel):
    """'8' of one channel as the channel-select scene reads it: one unread byte, S(name),
    N4(number), S(text), D(kind), N2 users, capacity, level min, level max, N3 second-rating
    min, max and two unread values, and one final unread digit."""
    if not isinstance(channel, dict):
        raise ValueError("write an object such as {\"name\": \"ch1\", \"number\": 1, \"kind\": 11}")
    level = channel.get("level", [0, 0])
    rating = channel.get("second_rating", [0, 0])
    for member, pair in (("level", level), ("second_rating", rating)):
        if not isinstance(pair, list) or len(pair) != 2:
            raise ValueError("%s %r: [minimum, maximum]" % (member, pair))
    return (b"8" + b" " + s(cp949("name", channel.get("name"), MAX_STRING)) + number("number", channel.get("number"), 4)
            + s(cp949("text", channel.get("text", ""), MAX_STRING)) + number("kind", channel.get("kind"), 1)
            + number("users", channel.get("users", 0), 2) + number("capacity", channel.get("capacity", 100), 2)
            + number("level min", level[0], 2) + number("level max", level[1], 2)
            + number("second-rating min", rating[0], 3) + number("second-rating max", rating[1], 3)
            + enc(0, 3) + enc(0, 3) + b" ")


def listed(scenario, member, label, payload_of):
    """[(entry, payload)] of a list member; ValueError naming the entry when it is wrong."""
    entries = scenario.get(member, [])
    if not isinstance(entries, list):
        raise ValueError("%s: write a list" % member)
    out = []
    for index, entry in enumerate(entries, 1):
        try:
            out.append((entry, payload_of(entry)))
        except ValueError as error:
            raise ValueError("%s %d: %s" % (label, index, error)) from None
    return out


# The chat requests a client sends and the command requests of the chat input.
CHAT_MODES = {" ": "room", "#": "team", "'": "all_channels", ")": "guild", '"': "whisper"}


class Short(Exception):
    """A request ends before one of its fields."""


class Reader:
    def __init__(self, payload):
        self.data = payload
        self.at = 0
        self.secrets = []  # (start, end) of the bytes that must not be logged

    def take(self, n):
        if n < 0 or self.at + n > len(self.data):
            raise Short()
        part = self.data[self.at:self.at + n]
        self.at += n
        return part

    def byte(self):
        return chr(self.take(1)[0])

    def digit(self):
        return self.take(1)[0] - 32

    def number(self, digits):
        return dec(self.take(digits))

    def string(self):
        return text_of(self.take(self.digit()))

    def expect(self, raw):
        if self.take(len(raw)) != raw:
            raise Short()

    def done(self):
        return self.at == len(self.data)


def text_of(data):
    # The raw bytes are in the logged payload; an undecodable byte must not stop the log.
    return data.decode("cp949", "replace")


def _chat_text(r):
    mode = r.byte()
    if mode == "-":
        return "chat_toggle", {"flag": r.digit()}
    if mode not in CHAT_MODES:
        raise Short()
    return "chat_text", {"mode": mode, "mode_name": CHAT_MODES[mode], "text": r.string()}


def _whisper(r):
    mode = r.byte()
    return "whisper", {"mode": mode, "name": r.string(), "digit": r.digit(), "text": r.string()}


def _user_query(r):
    mode = r.digit()
    if mode == 2 and r.done():
        return "guild_where", {}
    if mode == 1:
        return "user_query", {"mode": 1, "name": r.string()}
    return "user_query", {"mode": mode, "first": r.number(4), "second": r.number(4)}


def _guild(r):
    mode = r.byte()
    if mode in "+/":
        return ("withdraw" if mode == "+" else "deposit"), {"amount": r.number(5)}
    if mode == "-":
        return "guild_notice", {"text": text_of(r.take(r.number(2)))}
    rest = r.data[r.at:]
    if mode == "%" and rest in (b'"', b"$"):
        r.take(1)
        return ("guild_info" if rest == b'"' else "guild_info_request"), {}
    # 'A' mode S(name) [' '] (a guild command) or 'A' mode D(digit) S(name) [' '] (a member
    # command): the one whose lengths meet the end of the frame.
    for kind, prefix, fields_of, blank in GUILD_SHAPES.get(mode, []):
        t = Reader(rest)
        try:
            t.expect(prefix)
            fields = fields_of(t)
            t.expect(blank)
        except Short:
            continue
        if t.done():
            r.take(len(rest))
            fields["mode"] = mode
            return kind, fields
    raise Short()


def _command_name(t):
    return {"name": t.string()}


def _member_name(t):
    return {"digit": t.digit(), "name": t.string()}


# Guild request mode -> the shapes it may take: (kind, bytes before the fields, the fields,
# bytes after them).
GUILD_SHAPES = {}
for _mode in "\"$012345678":
    GUILD_SHAPES[_mode] = [("guild_command", b"", _command_name, b" ")]
for _mode in "!&,":
    GUILD_SHAPES[_mode] = [("guild_command", b"", _command_name, b"")]
GUILD_SHAPES["#"] = [("guild_command", b"", _command_name, b""), ("guild_member", b"", _member_name, b"")]
GUILD_SHAPES["%"] = [("guild_command", b"#", _command_name, b" "), ("guild_member", b"", _member_name, b"")]
GUILD_SHAPES["("] = [("guild_member", b"", _member_name, b" ")]


def _transfer(r):
    return "transfer", {"name": r.string(), "amount": r.number(5)}


def _request_c(r):
    return "request_c", {}


def _user_menu(r):
    which = r.byte()
    if which == '"':
        return "user_menu", {"choice": r.digit()}
    if which == "!":
        fields = {"name": r.string()}
        r.expect(b" ")
        return "user_menu_text", fields
    raise Short()


INVITE_ANSWERS = {"A": "decline", "C": "busy"}


def _invite(r):
    # '@' mode S(name) ' ': an invitation of the player ('@') or the answer to one.
    mode = r.byte()
    fields = {"name": r.string()}
    r.expect(b" ")
    if mode == "@":
        return "invite", fields
    if mode not in INVITE_ANSWERS:
        raise Short()
    fields["answer"] = INVITE_ANSWERS[mode]
    return "invite_answer", fields


def _request_answer(r):
    return "request_answer", {"answer": r.digit(), "request_id": r.number(4)}


def _secret_length(r):
    """Takes S(secret) and marks its bytes, so that the logged payload never shows them."""
    n = r.digit()
    start = r.at
    r.take(n)
    r.secrets.append((start, start + n))
    return n


# The lobby actions the destination ring sends, by the destination kind they stand for.
LOBBY_ACTION_KINDS = {")": 3, "+": 7}


def _room(r):
    # '5' ' ' then: '!' alone the quick start; '!' N4 N4 the join of a kind; '!' N4(key)
    # N4(room) S(password) the join of a room; '$' ... the creation of a room; '"' leaving
    # the room; any other single byte a lobby action or a slot choice. Passwords are logged
    # only by their length, and their bytes are masked in the logged payload.
    r.expect(b" ")
    which = r.byte()
    if which == "!":
        if r.done():
            return "quick_start", {}
        first = r.number(4)
        second = r.number(4)
        if r.done():
            return "join_kind", {"room_kind": first, "value": second}
        return "join_room", {"key": first, "room": second, "password_length": _secret_length(r)}
    if which == "$":
        fields = {"players": r.digit(), "level_min": r.number(2), "level_max": r.number(2),
                  "second_min": r.number(2), "second_max": r.number(2), "mode": r.digit(), "zero": r.number(5),
                  "name": r.string(), "password_length": _secret_length(r), "value": r.digit(), "quest": r.digit()}
        return "create_room", fields
    if which == '"' and r.done():
        return "leave_room", {}
    if r.done():
        return "lobby_action", {"action": which}
    raise Short()


def _leave_place(r):
    return "leave_place", {}


def _channel_join(r):
    # 0x22 '!' '%' S(name) N4(number): the channel chosen on channel select.
    r.expect(b"%")
    return "channel_join", {"name": r.string(), "number": r.number(4)}


CHAT_REQUESTS = {
    '"': _chat_text,
    "#": _whisper,
    "9": _user_query,
    "A": _guild,
    "<": _transfer,
    "C": _request_c,
    "E": _user_menu,
    "@": _invite,
    ":": _request_answer,
    "5": _room,
    "6": _leave_place,
    "!": _channel_join,
}


def log_request(log, cls, payload):
    """Logs a frame the client sent: a chat, chat-command, invitation, answer, room, lobby
    or channel request decoded as a "chat" line (passwords masked), anything else as a
    "frame" line with its bytes. Returns the decoded (kind, fields) or None."""
    decoded = decode_request(payload)
    if decoded is None:
        if payload[:1] == ROOM_REQUEST:
            # A room request that does not decode may still hold a password: only its
            # head is shown, and how many bytes were withheld.
            log.write("frame", cls=cls, payload=payload[:3].hex(), withheld=len(payload) - len(payload[:3]))
        else:
            log.write("frame", cls=cls, payload=payload.hex())
        return None
    kind, fields, secrets = decoded
    log.write("chat", cls=cls, kind=kind, payload=masked(payload, secrets).hex(), **fields)
    return kind, fields


SECRET_MASK = ord("*")
ROOM_REQUEST = b"5"  # the type of the requests that carry room passwords


def masked(payload, secrets):
    """The payload with every secret byte replaced by '*'."""
    out = bytearray(payload)
    for start, end in secrets:
        out[start:end] = bytes([SECRET_MASK]) * (end - start)
    return bytes(out)


def decode_request(payload):
    """(kind, fields, secret spans) of a known request, or None when the payload is none of
    them or is cut short or garbled."""
    decoder = CHAT_REQUESTS.get(chr(payload[0])) if payload else None
    if decoder is None:
        return None
    r = Reader(payload)
    r.take(1)
    try:
        kind, fields = decoder(r)
    except Short:
        return None
    return (kind, fields, r.secrets) if r.done() else None


def decode_chat_request(payload):
    """(kind, fields) of a known request, or None (see decode_request)."""
    decoded = decode_request(payload)
    return None if decoded is None else decoded[:2]
