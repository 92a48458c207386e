"""The exchange shop's side of the fake game server (tools/fake_game_server.py): the
exchange lobby's rooms are stalls, and the stall's requests get the server's replies.

Scenario member "exchange" (off when missing):
    {"buyer": "Mira", "sell_on_open": true}
- A room creation ('$' '5' ' ' '$' ...) while the client is in the exchange lobby (screen
  ',') opens the player's own stall: the screen change '2' ' '. Logged as an "exchange"
  line with request "open_stall".
- The exchange requests ('$' '?' and a mode): ')' register D(category) N2(id) N5(price) is
  answered with the entry '@' ')' D N2 N5; '*' withdraw D N2 with the removal '@' '*' D N2;
  '+' buy D N2 with the removal; ',' opens a closed stall ('@' '.') or closes an open one
  ('@' '/'). While "sell_on_open" holds (the default), opening the stall brings the buyer
  "buyer" (default "Mira", the room user '.' '*') who buys every registered entry at once,
  the last one last ('@' '*' for each): the owner's client then sends the leave request
  ('$' '6'), which the lobby answers.
Each request is logged as an "exchange" line (request, the decoded fields, payload in hex),
each reply as an "exchange_sent" line (what, payload in hex).
"""
import fake_protocol as fp

# The buyer's room-user id.
BUYER_ID = 77


class Exchange:
    def __init__(self, spec):
        if not isinstance(spec, dict):
            raise ValueError("exchange: write an object such as {\"buyer\": \"Mira\"}")
        self.buyer = spec.get("buyer", "Mira")
        fp.cp949("exchange.buyer", self.buyer, 20)
        self.sell_on_open = bool(spec.get("sell_on_open", True))
        # Per client: the registered entries (category, id) and whether the stall is open.
        self.stalls = {}

    @staticmethod
    def is_stall_request(cls, payload):
        return cls == 0x24 and payload[:1] == b"?" and len(payload) >= 2

    def takes(self, cls, payload, session):
        """Whether the frame is the exchange's: its requests, and a room creation in the
        exchange lobby."""
        if self.is_stall_request(cls, payload):
            return True
        return (cls == 0x24 and payload[:3] == b"5 $" and session is not None
                and getattr(session, "lobby_screen", None) == ",")

    def answer(self, sock, cls, payload, session, log):
        """The replies to one request, as (payload, what) pairs; logs the request."""
        if not self.is_stall_request(cls, payload):
            log.write("exchange", request="open_stall", payload=payload.hex())
            self.stalls[sock] = {"entries": [], "open": False}
            if session is not None:
                session.lobby_screen = None
            return [(fp.screen_change("2", " "), "screen '2' ' '")]
        stall = self.stalls.setdefault(sock, {"entries": [], "open": False})
        mode = payload[1:2]
        body = payload[2:]
        if mode == b")" and len(body) >= 8:
            category, item, price = body[0] - 32, fp.dec(body[1:3]), fp.dec(body[3:8])
            log.write("exchange", request="register", category=category, id=item, price=price, payload=payload.hex())
            stall["entries"].append((category, item))
            return [(b"@)" + bytes([category + 32]) + fp.enc(item, 2) + fp.enc(price, 5), "entry")]
        if mode in (b"*", b"+") and len(body) >= 3:
            category, item = body[0] - 32, fp.dec(body[1:3])
            log.write("exchange", request="withdraw" if mode == b"*" else "buy", category=category, id=item,
                      payload=payload.hex())
            if (category, item) in stall["entries"]:
                stall["entries"].remove((category, item))
            return [(b"@*" + bytes([category + 32]) + fp.enc(item, 2), "removal")]
        if mode == b",":
            log.write("exchange", request="close_stall" if stall["open"] else "open_stall_sale", payload=payload.hex())
            stall["open"] = not stall["open"]
            if not stall["open"]:
                return [(b"@/", "stall closed")]
            out = [(b"@.", "stall open")]
            if self.sell_on_open:
                out.append((fp.room_user_payload(BUYER_ID, {"name": self.buyer, "level": 12}), "buyer"))
                for category, item in stall["entries"]:
                    out.append((b"@*" + bytes([category + 32]) + fp.enc(item, 2), "sold"))
                stall["entries"] = []
            return out
        log.write("exchange", request="unknown", payload=payload.hex())
        return []


def self_test(check):
    """The replies of one stall from its opening to its sale, checked byte for byte."""
    class Log:
        def __init__(self):
            self.lines = []

        def write(self, event, **fields):
            self.lines.append(dict(fields, event=event))

    class Session:
        lobby_screen = ","

    log = Log()
    exchange = Exchange({"buyer": "Bo"})
    session = Session()
    check(exchange.takes(0x24, b"5 $$", session), "a room creation in the exchange lobby is the exchange's")
    check(not exchange.takes(0x24, b"5 $$", None), "without a lobby session it is not")
    check(exchange.answer(1, 0x24, b"5 $$", session, log) == [(b".  2 ", "screen '2' ' '")], "the own stall")
    check(not exchange.takes(0x24, b"5 $$", session), "the stall is no lobby")
    register = b"?)" + b"!" + fp.enc(33, 2) + fp.enc(5000, 5)
    check(exchange.answer(1, 0x24, register, None, log) == [(b"@)!" + fp.enc(33, 2) + fp.enc(5000, 5), "entry")],
          "the registered entry")
    replies = exchange.answer(1, 0x24, b"?,", None, log)
    check([what for _, what in replies] == ["stall open", "buyer", "sold"], "opened and sold: %r" % replies)
    check(replies[2][0] == b"@*!" + fp.enc(33, 2), "the sold entry's removal")
    check(exchange.answer(1, 0x24, b"?,", None, log) == [(b"@/", "stall closed")], "closed again")
    check([line["request"] for line in log.lines] == ["open_stall", "register", "open_stall_sale", "close_stall"],
          "logged requests")
