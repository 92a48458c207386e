"""The fake game server's base screens: the player's own base parts ('M' bodies, 'N' the
other parts) and stored base configuration ('L') sent after the login, the base shop's
offer ('4' '*', '4' '+') sent when the client enters the base shop, and the answers to the
base shop's buy and sell requests ('$' '8' with list '*' or '+') and to the base lab's
configuration request ('$' 'G'). Standard library only; `python3 tools/base_scenario.py`
checks the encoders against hand-written bytes.

    "base": "demo" (the demo's base below) or
            {"own": [{"list": "*", "id": 1, "name": "Stone Keep", ...}, ...],
             "offer": [{"list": "+", "id": 31, "name": "Iron Tower", ...}, ...],
             "config": [1, 0, 0, 0, 0, 0], "money": 50000, "luck": 0, "first_new_id": 60}

A part's members are the record's fields: "list" ('*' a base body, '+' the other parts),
"id", "name" (CP949, at most 21 characters), "type" (the base slot of a '+' part: 1 ARM,
2 BACK, 3 BOOSTER, 4 FRONT, 5 TOP), "catalog", "base" (-999..3000), "load", "a1"; for '+'
also "a2", "a3", "b1" to "b5", "s2", "b6" and "b7" (byte values); then "s1", "price" and
"level_req". Missing members are 0. "config" is the stored configuration's ids in the
order BODY ARM BACK BOOSTER FRONT TOP. A purchase is answered with the shop result '5'
(action ' ', outcome ' ', the money left after the price) and the bought part as a new own
record (ids from "first_new_id" on); a sale with the shop result '5' (action '!') and the
money after the sale; a configuration request with 'L' of the six ids it names. A request
for an id the lists do not hold is answered with outcome '"' (a refusal).
"""
import sys

import fake_protocol as fp

MAX_NAME = 21
LISTS = ("*", "+")
OWN_TYPES = {"*": b"M", "+": b"N"}
BUY, SELL = ord(" "), ord("!")
SHOP_ACTION = ord("8")
LAB_REQUEST = ord("G")
# The place the ring's destination reaches: the base shop's screen character.
BASE_SHOP_SCREEN = "3"
PLACE_SCREENS = {BASE_SHOP_SCREEN: "base_shop"}


def number(member, value, digits, low=0):
    if isinstance(value, bool) or not isinstance(value, int) or not low <= value < low + 95 ** digits:
        raise ValueError("%s %r: a whole number from %d up to %d" % (member, value, low, low + 95 ** digits - 1))
    return fp.enc(value - low, digits)


def record(part):
    """The record of one base part as the messages carry it (after their type bytes)."""
    if not isinstance(part, dict) or part.get("list") not in LISTS:
        raise ValueError("base part %r: write an object with \"list\" '*' or '+'" % (part,))
    e = lambda member: part.get(member, 0)
    name = fp.cp949("name", part.get("name", ""), MAX_NAME)
    base = e("base")
    if isinstance(base, int) and not isinstance(base, bool) and base < 0:
        base += 4000  # the client reads a value above 3000 as a negative one
    out = number("id", e("id"), 2) + number("name length", len(name), 1) + name
    out += number("type", e("type"), 2) + number("catalog", e("catalog"), 2, low=-1)
    out += number("base", base, 2) + number("load", e("load"), 2) + number("a1", e("a1"), 3)
    if part["list"] == "+":
        out += b"".join(number(m, e(m), 2) for m in ("a2", "a3", "b1", "b2", "b3", "b4", "b5", "s2"))
        out += number("b6", e("b6"), 1) + number("b7", e("b7"), 1)
    return out + number("s1", e("s1"), 4) + number("price", e("price"), 5) + number("level_req", e("level_req"), 2)


def own_message(part):
    return OWN_TYPES[part["list"]] + record(part)


def offer_message(part):
    return b"4" + part["list"].encode("ascii") + record(part)


def config_message(ids):
    if not isinstance(ids, list) or len(ids) != 6:
        raise ValueError("base.config %r: six ids, BODY ARM BACK BOOSTER FRONT TOP" % (ids,))
    return b"L" + b"".join(number("base.config", i, 2) for i in ids)


def result_message(action, list_code, item, outcome, money, luck):
    return b"5" + bytes([action, list_code]) + fp.enc(item, 4) + bytes([outcome]) + fp.enc(money, 5) + fp.enc(luck, 4)


def decode_shop_action(payload):
    """The base shop's request '8' mode list N4(id) N2(count) D(digit) for list '*' or '+',
    as its fields, or None for any other payload (the other shops' requests)."""
    if len(payload) != 10 or payload[0] != SHOP_ACTION or payload[1] not in (BUY, SELL) \
            or chr(payload[2]) not in LISTS:
        return None
    return {"action": "buy" if payload[1] == BUY else "sell", "list": chr(payload[2]), "id": fp.dec(payload[3:7])}


def decode_lab_request(payload):
    """The base lab's request 'G' N4 x 6 as its ids, or None."""
    if len(payload) != 25 or payload[0] != LAB_REQUEST:
        return None
    return {"ids": [fp.dec(payload[1 + 4 * i:5 + 4 * i]) for i in range(6)]}


# The demo's base: a body mounted with an arm and a top, a spare front, and the shop's offer
# of a second body and a part of each slot. The catalogue numbers are models of the demo's
# description file (tools/gxdesc_writer.py): the building, the robot's body and arm, the tree.
DEMO_BASE = {
    "own": [
        {"list": "*", "id": 1, "name": "Stone Keep", "catalog": 20, "load": 60, "a1": 400, "s1": 0, "price": 3000,
         "level_req": 1},
        {"list": "+", "id": 11, "name": "Bolt Turret", "type": 1, "catalog": 2, "load": 40, "a1": 25, "b2": 12,
         "b1": 3, "b3": 6, "b6": 33, "price": 1800, "level_req": 1},
        {"list": "+", "id": 12, "name": "Signal Mast", "type": 5, "catalog": 21, "load": 30, "a2": 15, "price": 900,
         "level_req": 1},
        {"list": "+", "id": 13, "name": "Iron Gate", "type": 4, "catalog": 1, "load": 50, "base": 20, "price": 1500,
         "level_req": 1},
    ],
    "offer": [
        {"list": "*", "id": 2, "name": "Granite Hold", "catalog": 20, "load": 80, "a1": 600, "s1": 0, "price": 5200,
         "level_req": 5},
        {"list": "+", "id": 21, "name": "Storm Battery", "type": 1, "catalog": 2, "load": 55, "a1": 40, "b2": 18,
         "b6": 34, "price": 2600, "level_req": 3},
        {"list": "+", "id": 22, "name": "Shield Wall", "type": 2, "catalog": 1, "load": 45, "base": 35,
         "price": 2100, "level_req": 1},
        {"list": "+", "id": 23, "name": "Jet Booster", "type": 3, "catalog": 2, "load": 25, "s2": 8, "price": 1700,
         "level_req": 1},
        {"list": "+", "id": 24, "name": "Watch Tower", "type": 5, "catalog": 21, "load": 35, "a2": 22, "price": 1900,
         "level_req": 1},
    ],
    "config": [1, 11, 0, 0, 0, 12],
    "money": 50000,
    "luck": 0,
    "first_new_id": 60,
}


class BaseShop:
    """The "base" member, checked once, and each client's own parts and money as the
    requests change them. Raises ValueError naming the member when something is wrong."""

    def __init__(self, spec):
        spec = DEMO_BASE if spec == "demo" else spec
        if not isinstance(spec, dict):
            raise ValueError("base: write \"demo\" or an object such as {\"own\": [...], \"offer\": [...]}")
        self.own = [dict(part) for part in spec.get("own", [])]
        self.offer = [dict(part) for part in spec.get("offer", [])]
        for part in self.own + self.offer:
            record(part)
        self.config = list(spec.get("config", [0] * 6))
        config_message(self.config)
        self.money = spec.get("money", 0)
        self.luck = spec.get("luck", 0)
        number("base.money", self.money, 5)
        number("base.luck", self.luck, 4)
        self.next_id = spec.get("first_new_id", 60)

    def login_messages(self):
        """The own parts and the stored configuration, after the login."""
        return [own_message(part) for part in self.own] + [config_message(self.config)]

    def shop_messages(self):
        """Entering the base shop: the screen change that empties its lists, then the offer."""
        return [fp.screen_change(BASE_SHOP_SCREEN, "!")] + [offer_message(part) for part in self.offer]

    def answer_shop_action(self, fields):
        """The messages that answer a buy or a sale, and the outcome's name."""
        action = BUY if fields["action"] == "buy" else SELL
        code = ord(fields["list"])
        pool = self.offer if action == BUY else self.own
        part = next((p for p in pool if p["list"] == fields["list"] and p["id"] == fields["id"]), None)
        if part is None:
            return [result_message(action, code, fields["id"], ord('"'), self.money, self.luck)], "refused"
        if action == BUY:
            self.money = max(0, self.money - part.get("price", 0))
            bought = dict(part, id=self.next_id)
            self.next_id += 1
            self.own.append(bought)
            return [result_message(action, code, fields["id"], ord(" "), self.money, self.luck),
                    own_message(bought)], "bought"
        self.money = min(95 ** 5 - 1, self.money + part.get("price", 0) * 6 // 10)
        self.own.remove(part)
        return [result_message(action, code, fields["id"], ord(" "), self.money, self.luck)], "sold"

    def answer_lab_request(self, fields):
        ids = [i if 0 <= i < 95 ** 2 else 0 for i in fields["ids"]]
        self.config = ids
        return [config_message(ids)]


def self_test():
    # A '*' record by hand: id 1, name "Keep", type 0, catalog 20 (sent as 21), base 0,
    # load 60, a1 400, s1 0, price 3000, level 1.
    got = record({"list": "*", "id": 1, "name": "Keep", "catalog": 20, "load": 60, "a1": 400, "price": 3000,
                  "level_req": 1})
    assert fp.enc(400, 3) == b" $4" and fp.enc(3000, 5) == b"   ?W"
    want = b" !" b"$Keep" b"  " b" 5" b"  " b" \\" + fp.enc(400, 3) + b"    " + fp.enc(3000, 5) + b" !"
    assert got == want, (got, want)
    # A '+' record with a negative base value: sent plus 4000.
    plus = record({"list": "+", "id": 2, "name": "A", "type": 2, "base": -999, "b6": 33})
    assert plus[:2] == b' "' and plus[2:4] == b"!A" and plus[4:6] == b' "' and plus[8:10] == fp.enc(3001, 2), plus
    assert plus[31:33] == b"A ", plus
    # The requests: a buy of '+' 21, a sale of '*' 1, another shop's request, the lab's.
    assert decode_shop_action(b"8 +" + fp.enc(21, 4) + b"   ") == {"action": "buy", "list": "+", "id": 21}
    assert decode_shop_action(b"8!*" + fp.enc(1, 4) + b"   ") == {"action": "sell", "list": "*", "id": 1}
    assert decode_shop_action(b"8!#" + fp.enc(1, 4) + b"   ") is None
    assert decode_lab_request(b"G" + b"".join(fp.enc(i, 4) for i in (1, 11, 0, 0, 0, 12))) == \
        {"ids": [1, 11, 0, 0, 0, 12]}
    # The demo: a purchase gives the result and the new own record; the lab's answer.
    shop = BaseShop("demo")
    messages, outcome = shop.answer_shop_action({"action": "buy", "list": "+", "id": 21})
    assert outcome == "bought" and messages[0] == b"5 +" + fp.enc(21, 4) + b" " + fp.enc(47400, 5) + fp.enc(0, 4)
    assert messages[1][:1] == b"N" and messages[1][1:3] == fp.enc(60, 2), messages
    assert shop.answer_shop_action({"action": "sell", "list": "+", "id": 99})[1] == "refused"
    assert shop.answer_lab_request({"ids": [1, 11, 0, 0, 13, 12]}) == [b"L" + b"".join(
        fp.enc(i, 2) for i in (1, 11, 0, 0, 13, 12))]
    assert shop.shop_messages()[0].endswith(b" 3!")
    print("base scenario: ok")


if __name__ == "__main__":
    self_test()
    sys.exit(0)
