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
