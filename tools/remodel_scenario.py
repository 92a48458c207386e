"""The fake game server's remodel: it reads the client's remodel request ('$' 'B' kind N4(part)
N4(item)) and answers as the game server does, from its own copy of the player's inventory:
the improved part's record, the used-up report of the '#' item (the item action result
'5' '!' '#' N4(item) ' ' N5(money) N4(luck)) and the remodel result ('E', the outcome in
byte 5: ' ' success, '!' failure, '"' refused). Standard library only;
`python3 tools/remodel_scenario.py` checks the decoder and the answers against hand-written
bytes.

    "remodel": {"outcome": "success", "money": 10000}

"outcome" is "success" (the default), "failure" (the part comes back as it was, the item is
still used up) or "refused" (the result alone). An ordinary item or one of type 7, 8, 11 or
12 raises the part's level by one, its "HP" by 20 and adds "+" to its name (while it fits);
a rune (type 70) puts its rune code on the part (74 for the demo's Watt Cell, the catalogue
number minus 6626 for the runes 6700 to 6711), the rune remover (6712) takes it off. A
request naming a part or an item the player does not own is refused. "money" (default
10000) is the amount the item action result reports."""
import sys

import fake_protocol as fp
import item_messages as im

# The remodel screen as a destination of the lobby: a "screens" entry of '/' answers with the
# screen change alone, as for the lab.
PLACE_SCREENS = {"/": "remodel"}
REQUEST_TYPE = b"B"
RESULT_TYPE = b"E"
OUTCOMES = {"success": b" ", "failure": b"!", "refused": b'"'}
RUNE_TYPE = 70
RUNE_REMOVER = 6712
FIRST_RUNE, LAST_RUNE = 6700, 6711
DEMO_RUNE_CODE = 74
HP_STEP = 20


def decode_request(payload):
    """The fields of a remodel request, or None when the payload is not one."""
    if payload[:1] != REQUEST_TYPE or len(payload) != 10 or payload[1] not in b' !"':
        return None
    return {"kind": chr(payload[1]), "part": fp.dec(payload[2:6]), "item": fp.dec(payload[6:10])}


class Remodel:
    """The "remodel" member and the inventory it works on, checked once; raises ValueError
    naming the member when something is wrong."""

    def __init__(self, spec, inventory):
        if not isinstance(spec, dict):
            raise ValueError("remodel: write an object such as {\"outcome\": \"success\"}")
        self.outcome = spec.get("outcome", "success")
        if self.outcome not in OUTCOMES:
            raise ValueError("remodel.outcome %r: one of %s" % (self.outcome, ", ".join(sorted(OUTCOMES))))
        self.money = spec.get("money", 10000)
        im.number("remodel.money", self.money, 5)
        items = inventory.get("items", []) if isinstance(inventory, dict) else []
        self.items = {(item.get("kind"), item.get("id")): dict(item) for item in items}

    def answer(self, fields):
        """The payloads that answer one decoded request, in order, and the outcome's name."""
        part = self.items.get((fields["kind"], fields["part"]))
        item = self.items.get(("#", fields["item"]))
        if part is None or item is None or self.outcome == "refused":
            return [RESULT_TYPE + b"    " + OUTCOMES["refused"]], "refused"
        out = []
        if self.outcome == "success":
            improved = improve(part, item)
            self.items[(fields["kind"], fields["part"])] = improved
            out.append(im.record(improved))
        else:
            out.append(im.record(part))
        del self.items[("#", fields["item"])]
        out.append(b"5!#" + fp.enc(fields["item"], 4) + b" " + fp.enc(self.money, 5) + fp.enc(0, 4))
        out.append(RESULT_TYPE + b"    " + OUTCOMES[self.outcome])
        return out, self.outcome


def improve(part, item):
    """The part as the remodel with the item leaves it."""
    better = dict(part, stats=dict(part.get("stats", {})))
    if item.get("type") == RUNE_TYPE:
        catalog = item.get("catalog", 0)
        if catalog == RUNE_REMOVER:
            better["rune"] = 0
        elif FIRST_RUNE <= catalog <= LAST_RUNE:
            better["rune"] = catalog - FIRST_RUNE + DEMO_RUNE_CODE
        else:
            better["rune"] = DEMO_RUNE_CODE
        return better
    better["level"] = min(part.get("level", 0) + 1, 95 ** 2 - 1)
    better["stats"]["HP"] = part.get("stats", {}).get("HP", 0) + HP_STEP
    name = part.get("name", "")
    if len((name + "+").encode("cp949")) <= im.MAX_ITEM_NAME:
        better["name"] = name + "+"
    return better


def self_test():
    failures = []

    def check(ok, what):
        if not ok:
            failures.append(what)

    request = b"B " + b"   !" + b"   (" + b""
    check(decode_request(request) == {"kind": " ", "part": 1, "item": 8}, "request %r" % (request,))
    for bad in (request[:-1], request + b" ", b"B$" + request[2:], b"C" + request[1:]):
        check(decode_request(bad) is None, "request %r decoded" % (bad,))

    remodel = Remodel({}, im.DEMO_INVENTORY)
    answers, outcome = remodel.answer({"kind": " ", "part": 1, "item": 8})
    check(outcome == "success" and len(answers) == 3, "the success's answers %r" % (answers,))
    part = dict(im.DEMO_INVENTORY["items"][0], name="Iron Strider+", level=11,
                stats={"HP": 140, "AC": 4, "Speed": 5})
    check(answers[0] == im.record(part), "the improved record")
    check(answers[1] == b"5!#" + b"   (" + b" " + fp.enc(10000, 5) + b"    ", "the used-up report %r" % (answers[1],))
    check(answers[2] == b"E    " + b" ", "the result %r" % (answers[2],))
    # The item is gone now: a second request with it is refused.
    check(remodel.answer({"kind": " ", "part": 1, "item": 8}) == ([b'E    "'], "refused"), "a used item refused")
    rune, _ = remodel.answer({"kind": '"', "part": 3, "item": 9})
    check(rune[0] == im.record(dict(im.DEMO_INVENTORY["items"][2], rune=DEMO_RUNE_CODE)), "the rune put on")

    failing = Remodel({"outcome": "failure"}, im.DEMO_INVENTORY)
    answers, _ = failing.answer({"kind": "!", "part": 2, "item": 8})
    check(answers[0] == im.record(im.DEMO_INVENTORY["items"][1]) and answers[2] == b"E    !", "the failure")
    for bad in ({"outcome": "maybe"}, {"money": -1}, []):
        try:
            Remodel(bad, im.DEMO_INVENTORY)
            check(False, "remodel %r accepted" % (bad,))
        except ValueError:
            pass
    for failure in failures:
        print("FAIL", failure)
    print("remodel_scenario self-test:", "FAILED" if failures else "passed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(self_test())
