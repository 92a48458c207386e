#!/usr/bin/env python3
"""The fake game server's two-sided trade: a scripted partner who trades with the player.
Standard library only; `python3 tools/trade_scenario.py` checks the encoders and the answers
against hand-written bytes.

    "trade": {"kind": 8, "player_id": 1,
              "partner": {"id": 2, "name": "Mira", "level": 20, "grade": 2, "mark": 0},
              "partner_items": [{"slot": 0, "kind": "!", "id": 40, "name": "Thunder Fist", ...}],
              "partner_gold": 2500, "deliver": true}

The join of "kind" (default 8, the ring's exchange) enters the trade, or with "room" (a room
number, which the lobby may list in the exchange lobby ',') the join of that room instead,
so that the ring's exchange stays the exchange lobby's: the screen change '+',
the player's own id ('' 'C' N4(player_id)) and the partner's room user. The player's
requests (class '$', type '?') are answered as a real server would:
    '(' the offer: each offered item comes back as an own slot record ('@' kind N4(player_id)
        D(slot) record, the record taken from the scenario's "inventory" by kind and id), then
        the own GOLD ('@' '$' N4(player_id) N5(amount)); the partner's offer follows: its slot
        records ("partner_items", each an item as tools/item_messages.py describes it, with its
        "slot" 0 to 2) and its GOLD ('@' '$' N4(partner id) N5(partner_gold)).
    '%' the offer taken back: the own side's reset ('@' '%' N4(player_id)).
    '&' the trade accepted: both ready marks ('@' '&'), the own first; then, with "deliver"
        (the default), the partner's items as the player's own item records, and both sides'
        resets, the partner's first.
Each request is logged as a "trade_request" line (what, the decoded fields, payload in hex),
each answer as a "trade_sent" line (what, payload in hex)."""
import sys

import fake_protocol as fp
import item_messages as im

EXCHANGE_TYPE = ord("?")
TRADE_SCREEN = "+"
SLOTS = 3
MAX_AMOUNT = 2000000000


class Trade:
    def __init__(self, member, inventory=None):
        if not isinstance(member, dict):
            raise ValueError("trade: write an object such as {\"partner\": {\"name\": \"Mira\"}}")
        self.kind = member.get("kind", 8)
        self.room = member.get("room")
        if self.room is not None:
            im.number("trade.room", self.room, 4)
        self.player_id = member.get("player_id", 1)
        partner = member.get("partner", {})
        if not isinstance(partner, dict) or not partner.get("name"):
            raise ValueError("trade.partner: an object with a \"name\"")
        self.partner_id = partner.get("id", 2)
        self.partner = {"name": partner["name"], "level": partner.get("level", 1), "grade": partner.get("grade", 0),
                        "mark": partner.get("mark", 0), "master": 1}
        self.partner_items = member.get("partner_items", [])
        for item in self.partner_items:
            if not isinstance(item, dict) or item.get("slot") not in range(SLOTS):
                raise ValueError("trade.partner_items: items with a \"slot\" of 0, 1 or 2")
            im.record(item)  # refuses a malformed item before the fake listens
        self.partner_gold = member.get("partner_gold", 0)
        im.number("trade.partner_gold", self.partner_gold, 5)
        im.number("trade.player_id", self.player_id, 4)
        im.number("trade.partner.id", self.partner_id, 4)
        self.deliver = member.get("deliver", True)
        items = (inventory or {}).get("items", [])
        self.inventory = {(item.get("kind"), item.get("id")): item for item in items}

    def handles(self, cls, payload):
        """True for the requests the trade answers: the join of its kind and the exchange
        requests."""
        if cls == ord("$") and payload[:1] == bytes([EXCHANGE_TYPE]) and payload[1:2] in (b"(", b"%", b"&"):
            return True
        decoded = fp.decode_chat_request(payload)
        if decoded is None:
            return False
        if self.room is not None:
            return decoded[0] == "join_room" and decoded[1]["room"] == self.room
        return decoded[0] == "join_kind" and decoded[1]["room_kind"] == self.kind

    def answer(self, cls, payload, log):
        """The messages that answer one request handled, as (payload, what); the request is
        logged."""
        if payload[:1] != bytes([EXCHANGE_TYPE]):
            log.write("trade_request", what="enter", payload=payload.hex())
            return [(fp.screen_change(TRADE_SCREEN), "screen '+'"),
                    (b" C" + fp.enc(self.player_id, 4), "own id"),
                    (fp.room_user_payload(self.partner_id, self.partner), "partner")]
        mode = chr(payload[1])
        if mode == "(":
            offer = decode_offer(payload)
            if offer is None:
                log.write("trade_request", what="bad_offer", payload=payload.hex())
                return []
            log.write("trade_request", what="offer", payload=payload.hex(), **offer)
            out = []
            for slot, (category, item_id) in enumerate(offer["slots"]):
                item = self.inventory.get((chr(32 + category), item_id)) if item_id else None
                if item is not None:
                    out.append((slot_record(item, self.player_id, slot), "own slot %d" % slot))
            out.append((gold(self.player_id, min(offer["amount"], MAX_AMOUNT)), "own gold"))
            for item in self.partner_items:
                out.append((slot_record(item, self.partner_id, item["slot"]), "partner slot %d" % item["slot"]))
            out.append((gold(self.partner_id, self.partner_gold), "partner gold"))
            return out
        if mode == "%":
            log.write("trade_request", what="withdraw", payload=payload.hex())
            return [(reset(self.player_id), "own reset")]
        log.write("trade_request", what="accept", payload=payload.hex())
        out = [(ready(self.player_id), "own ready"), (ready(self.partner_id), "partner ready")]
        if self.deliver:
            out += [(im.record(item), "received %d" % item["id"]) for item in self.partner_items]
        return out + [(reset(self.partner_id), "partner reset"), (reset(self.player_id), "own reset")]


def decode_offer(payload):
    """{"slots": [(category, id)] * 3, "amount"} of the offer '?' '(' ..., or None."""
    if len(payload) != 2 + SLOTS * 5 + 5:
        return None
    slots = []
    for k in range(SLOTS):
        at = 2 + 5 * k
        slots.append((payload[at] - 32, fp.dec(payload[at + 1:at + 5])))
    return {"slots": slots, "amount": fp.dec(payload[2 + SLOTS * 5:])}


def slot_record(item, user_id, slot):
    """'@' kind N4(user) D(slot) and the record."""
    body = im.record(item)[1:]
    return b"@" + item["kind"].encode() + fp.enc(user_id, 4) + bytes([32 + slot]) + body


def gold(user_id, amount):
    return b"@$" + fp.enc(user_id, 4) + fp.enc(amount, 5)


def reset(user_id):
    return b"@%" + fp.enc(user_id, 4)


def ready(user_id):
    return b"@&" + fp.enc(user_id, 4)


class _Log:
    def __init__(self):
        self.lines = []

    def write(self, event, **fields):
        self.lines.append(dict(fields, event=event))


def self_test():
    failures = []

    def check(ok, what):
        if not ok:
            failures.append(what)

    inventory = {"items": [{"kind": "#", "id": 8, "name": "Kit", "type": 7}]}
    partner_item = {"slot": 1, "kind": "!", "id": 40, "name": "Fist"}
    trade = Trade({"partner": {"name": "Mira", "id": 2}, "partner_items": [partner_item], "partner_gold": 20},
                  inventory)
    check(trade.handles(0x24, b"5 !" + fp.enc(8, 4) + fp.enc(0, 4)), "the join of kind 8 enters the trade")
    check(not trade.handles(0x24, b"5 !" + fp.enc(3, 4) + fp.enc(0, 4)), "another kind is the lobby's")
    by_room = Trade({"partner": {"name": "Mira"}, "room": 31}, inventory)
    check(by_room.handles(0x24, b"5 !" + fp.enc(0, 4) + fp.enc(31, 4) + b" "), "the join of room 31 enters the trade")
    check(not by_room.handles(0x24, b"5 !" + fp.enc(8, 4) + fp.enc(0, 4)), "with a room the kind is the lobby's")
    log = _Log()
    entered = trade.answer(0x24, b"5 !" + fp.enc(8, 4) + fp.enc(0, 4), log)
    check([p for p, _ in entered][:2] == [fp.screen_change("+"), b" C" + b"   !"], "screen '+' and the own id %r" % entered)
    offer = b"?(" + b"#" + fp.enc(8, 4) + b" " + fp.enc(0, 4) + b" " + fp.enc(0, 4) + fp.enc(1500, 5)
    check(trade.handles(0x24, offer), "the offer is the trade's")
    answers = trade.answer(0x24, offer, log)
    check(log.lines[-1]["slots"] == [(3, 8), (0, 0), (0, 0)] and log.lines[-1]["amount"] == 1500, "offer decoded")
    check([w for _, w in answers] == ["own slot 0", "own gold", "partner slot 1", "partner gold"], "offer answers")
    check(answers[0][0][:7] == b"@#" + b"   !" + b" " and answers[0][0][7:] == im.record(inventory["items"][0])[1:],
          "the own slot record %r" % answers[0][0])
    check(answers[1][0] == b"@$" + b"   !" + b"   /k", "the own GOLD %r" % answers[1][0])
    check(answers[2][0][:7] == b"@!" + b'   "' + b"!", "the partner's slot record")
    accepted = trade.answer(0x24, b"?&", log)
    check([w for _, w in accepted] == ["own ready", "partner ready", "received 40", "partner reset", "own reset"],
          "accept answers %r" % [w for _, w in accepted])
    check(accepted[0][0] == b"@&   !" and accepted[4][0] == b"@%   !", "ready and reset bytes")
    check(trade.answer(0x24, b"?%", log) == [(b"@%   !", "own reset")], "withdraw")
    check(decode_offer(b"?(") is None, "a short offer does not decode")
    for bad in ({"partner": {}}, {"partner": {"name": "M"}, "partner_items": [{"kind": "!"}]}, []):
        try:
            Trade(bad)
            check(False, "%r accepted" % (bad,))
        except ValueError:
            pass
    for failure in failures:
        print("FAIL:", failure)
    print("trade_scenario self-test:", "failed" if failures else "ok")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(self_test())
