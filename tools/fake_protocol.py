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


def invitation_plan(scenario):
    """The "invitations" member as timed_member's list of the invitations."""
    return timed_member(scenario, "invitations", "invitation",
                        "[{\"after\": 2.0, \"room\": 12, \"inviter\": \"Mira\"}]", invitation_payload)


# The chat requests a client sends and the command requests of the chat input.
CHAT_MODES = {" ": "room", "#": "team", "'": "all_channels", ")": "guild", '"': "whisper"}


class Short(Exception):
    """A request ends before one of its fields."""


class Reader:
    def __init__(self, payload):
        self.data = payload
        self.at = 0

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


def _room(r):
    # '5' ' ' '!': the quick start alone, or a join with key, room and password. The
    # password's bytes are in the logged payload; the decoded line names only its length.
    r.expect(b" !")
    if r.done():
        return "quick_start", {}
    key = r.number(4)
    room = r.number(4)
    return "join_room", {"key": key, "room": room, "password_length": len(r.take(r.digit()))}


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
}


def log_request(log, cls, payload):
    """Logs a frame the client sent that the fake has no answer for: a chat, chat-command,
    invitation, answer or room-join request decoded as a "chat" line, anything else as a
    "frame" line with its bytes."""
    decoded = decode_chat_request(payload)
    if decoded is None:
        log.write("frame", cls=cls, payload=payload.hex())
    else:
        kind, fields = decoded
        log.write("chat", cls=cls, kind=kind, payload=payload.hex(), **fields)


def decode_chat_request(payload):
    """(kind, fields) of a chat, chat-command, invitation, answer or room-join request, or
    None when the payload is none of them or is cut short or garbled."""
    decoder = CHAT_REQUESTS.get(chr(payload[0])) if payload else None
    if decoder is None:
        return None
    r = Reader(payload)
    r.take(1)
    try:
        kind, fields = decoder(r)
    except Short:
        return None
    return (kind, fields) if r.done() else None
