"""The fake game server's lab shop and remodel shop: the catalogues it sends after the
login (the item-list messages '4' with the shop's kind code, ' '..'#' for the lab shop and
'%'..'(' for the remodel shop), and the answers to the shops' buy and sell requests
('$' '8' mode kind N4(id) N2(count) D(digit)). Standard library only;
`python3 tools/shop_scenario.py` checks the encoders against hand-written bytes.

    "shop": {"lab": [item, ...], "remodel": [item, ...], "money": 10000, "first_id": 100}
    "shop": "demo"

Items are written as tools/item_messages.py describes them ("kind", "id", "name", "price",
"level_req", ...). A buy of a listed item ('8' ' ' kind id) is answered with a new own
record of that item under the next free id (from "first_id", default 100) and the shop
result '5' ' ' kind N4(id) ' ' N5(money) N4(luck) with the money less its price; a sale
('8' '!' kind id) of an item the player owns (the demo inventory's, or one bought) with
'5' '!' kind N4(id) ' ' and the money plus six tenths of its price; anything else with the
refusal '5' mode kind N4(id) '!' (no such item)."""
import sys

import fake_protocol as fp
import item_messages as im

LAB_CODES = {" ": b" ", "!": b"!", '"': b'"', "#": b"#"}
REMODEL_CODES = {" ": b"%", "!": b"&", '"': b"'", "#": b"("}
KINDS = (" ", "!", '"', "#")
SALE_RATE = 0.6

DEMO_SHOP = {
    "money": 10000,
    "first_id": 100,
    "lab": [
        {"kind": " ", "id": 41, "name": "Dune Runner", "type": 1, "catalog": 204, "base": 35, "s1": 50, "s2": 3,
         "s3": 10, "stats": {"HP": 100, "AC": 3, "Speed": 6, "Range": 2}, "price": 900, "level_req": 1, "level": 8},
        {"kind": " ", "id": 42, "name": "Bastion Legs", "type": 1, "catalog": 201, "base": 60, "s1": 90, "s2": 4,
         "s3": 24, "stats": {"HP": 220, "AC": 8, "Speed": 2}, "price": 2600, "level_req": 4, "level": 30},
        {"kind": "!", "id": 43, "name": "Hook Arms", "type": 2, "catalog": 203, "base": 18, "load": 10, "a1": 24,
         "a2": 2, "a3": 1, "stats": {"HP": 30, "Damage": 5}, "price": 600, "level_req": 1, "level": 6},
        {"kind": '"', "id": 44, "name": "Pulse Rifle", "type": 3, "catalog": 206, "base": 28, "load": 18, "b1": 7,
         "b2": 10, "b3": 2, "b4": 12, "b5": 1, "b6": 1, "b7": 32, "b8": 3,
         "stats": {"Damage": 12, "Range": 7, "Delay": 9}, "price": 1400, "level_req": 2, "level": 10},
        {"kind": "#", "id": 45, "name": "Repair Kit", "type": 7, "catalog": 1021, "price": 250, "level_req": 1},
    ],
    "remodel": [
        {"kind": "#", "id": 51, "name": "Tuning Oil", "type": 8, "catalog": 1023, "price": 500, "level_req": 1,
         "stats": {"stat17": 3}},
    ],
}


class Shop:
    """One scenario's shops: the catalogue messages and the state the answers keep."""

    def __init__(self, member, owned=()):
        if member == "demo":
            member = DEMO_SHOP
        if not isinstance(member, dict):
            raise ValueError("shop %r: an object or \"demo\"" % (member,))
        for key in ("lab", "remodel"):
            if not isinstance(member.get(key, []), list):
                raise ValueError("shop %s: a list of items" % key)
        self.money = member.get("money", 10000)
        self.next_id = member.get("first_id", 100)
        im.number("shop money", self.money, 5)
        im.number("shop first_id", self.next_id, 2)
        self.catalogue = {}
        self.payloads = []
        for key, codes in (("lab", LAB_CODES), ("remodel", REMODEL_CODES)):
            for item in member.get(key, []):
                record = im.record(item)  # checks the item; its type byte is replaced
                self.payloads.append(b"4" + codes[item["kind"]] + record[1:])
                self.catalogue[(item["kind"], item.get("id", 0))] = item
        # What the player owns: (kind, id) -> item.
        self.owned = {(item["kind"], item["id"]): item for item in owned}

    def answer(self, fields):
        """[(payload, what)] answering a decoded shop request."""
        mode, kind, item_id = fields["mode"], fields["kind"], fields["id"]
        if mode == " " and (kind, item_id) in self.catalogue:
            item = dict(self.catalogue[(kind, item_id)], id=self.next_id)
            self.next_id += 1
            self.owned[(kind, item["id"])] = item
            self.money = max(0, self.money - item.get("price", 0))
            return [(im.record(item), "own_record"), (result(" ", kind, item_id, " ", self.money), "bought")]
        if mode == "!" and (kind, item_id) in self.owned:
            item = self.owned.pop((kind, item_id))
            self.money = min(95 ** 5 - 1, self.money + int(item.get("price", 0) * SALE_RATE))
            return [(result("!", kind, item_id, " ", self.money), "sold")]
        return [(result(mode, kind, item_id, "!", self.money), "refused")]


def result(mode, kind, item_id, outcome, money, luck=0):
    """The shop result '5' mode kind N4(id) outcome N5(money) N4(luck)."""
    return (b"5" + mode.encode("latin-1") + kind.encode("latin-1") + fp.enc(item_id, 4)
            + outcome.encode("latin-1") + fp.enc(money, 5) + fp.enc(luck, 4))


def decode_action(payload):
    """The fields of a shop request '8' mode kind N4(id) N2(count) D(digit), or None."""
    if len(payload) != 10 or payload[:1] != b"8" or chr(payload[1]) not in " !" or chr(payload[2]) not in KINDS:
        return None
    return {"mode": chr(payload[1]), "kind": chr(payload[2]), "id": fp.dec(payload[3:7]),
            "count": fp.dec(payload[7:9]), "digit": payload[9] - 32}


def self_test():
    shop = Shop({"lab": [{"kind": "!", "id": 3, "name": "A", "price": 100}], "money": 1000, "first_id": 7},
                owned=[{"kind": " ", "id": 1, "price": 50}])
    assert shop.payloads[0][:2] == b"4!" and shop.payloads[0][2:] == im.record(
        {"kind": "!", "id": 3, "name": "A", "price": 100})[1:]
    fields = decode_action(b"8 !" + fp.enc(3, 4) + b"  " + b" ")
    assert fields == {"mode": " ", "kind": "!", "id": 3, "count": 0, "digit": 0}, fields
    (record, what_record), (bought, what) = shop.answer(fields)
    assert what_record == "own_record" and record[:1] == b"0" and what == "bought"
    assert bought == b"5 !" + b"   #" + b" " + fp.enc(900, 5) + b"    ", bought
    (sold, what), = shop.answer({"mode": "!", "kind": " ", "id": 1})
    assert what == "sold" and sold == b"5! " + b"   !" + b" " + fp.enc(930, 5) + b"    ", sold
    (refused, what), = shop.answer({"mode": "!", "kind": " ", "id": 1})
    assert what == "refused" and refused[7:8] == b"!"
    assert decode_action(b"8 $" + fp.enc(3, 4) + b"   ") is None
    Shop("demo", owned=im.DEMO_INVENTORY["items"])
    print("shop_scenario: ok")


if __name__ == "__main__":
    sys.exit(self_test())
