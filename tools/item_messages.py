"""The fake game server's inventory: the item records ('/', '0', '1', '2'), robot designs
('*') and skill-deck pages ('<' ' ') it sends after the login, written from a scenario's
"inventory" member, and the demo inventory the README's demo plays with. Standard library
only; `python3 tools/item_messages.py` checks the encoders against hand-written bytes.

    "inventory": {"items": [{"kind": " ", "id": 3, "name": "Iron Strider", ...}, ...],
                  "designs": [{"number": 1, "name": "Warden", "parts": [3, 4, 5, 0],
                               "voice": 2}, ...],
                  "decks": [{"page": 0, "points": 12, "shared": 3, "learned": [1, 0, 0, 0, 0],
                             "slots": [[1, 1], [0, 0], ...]}, ...]}

An item's members are the record's fields: "kind" (' ', '!', '"' or '#'), "id", "name"
(CP949, at most 21 characters), "type", "catalog", "base", "load", the kind's block ("s1"
to "s3" for ' ', "a1" to "a3" for '!', "b1" to "b9" for '"'), "stats" (member name -> value,
the names "HP", "AC", "Damage", "SRange", "Range", "stat6", "Regen", "Speed", "Delay",
"Watt", "stat13", "stat14", "stat15", "PDamage", "stat17"), "price", "level_req", "level",
"rune", "rates" ([a, b, c]: hundredths for parts, whole values for '#' items) and "expiry".
Missing members are 0."""
import sys

import fake_protocol as fp

RECORD_TYPES = {" ": b"/", "!": b"0", '"': b"1", "#": b"2"}
# The stats on the wire, in their order, each as two digits of the value plus 4000.
WIRE_STATS = ("HP", "AC", "Damage", "SRange", "Range", "stat6", "Regen", "Speed", "Delay", "Watt",
              "stat13", "stat14", "stat15", "PDamage")
STAT_BIAS = 4000
MAX_ITEM_NAME = 21
MAX_DESIGN_NAME = 16
DESIGNS = 30
SKILL_SLOTS = 12
SKILL_TREES = 5
SKILL_PAGES = 3


def number(member, value, digits, low=0):
    if isinstance(value, bool) or not isinstance(value, int) or not low <= value < low + 95 ** digits:
        raise ValueError("%s %r: a whole number from %d up to %d" % (member, value, low, low + 95 ** digits - 1))
    return fp.enc(value - low, digits)


def raw_byte(member, value):
    """A byte value sent as itself plus 32."""
    return number(member, value, 1)


def name_field(member, text, limit):
    data = fp.cp949(member, text, limit)
    return raw_byte(member + " length", len(data)) + data


def record(item):
    """The payload of one item record message, type byte first."""
    kind = item.get("kind")
    if kind not in RECORD_TYPES:
        raise ValueError("kind %r: one of ' ', '!', '\"', '#'" % (kind,))
    e = lambda member: item.get(member, 0)
    out = RECORD_TYPES[kind]
    out += number("id", e("id"), 2) + name_field("name", item.get("name", ""), MAX_ITEM_NAME)
    out += number("type", e("type"), 2) + number("catalog", e("catalog"), 2, low=-1)
    out += number("base", e("base"), 2) + number("load", e("load"), 2)
    if kind == " ":
        out += number("s1", e("s1"), 2) + number("s2", e("s2"), 2) + number("s3", e("s3"), 4)
    elif kind == "!":
        out += number("a1", e("a1"), 3) + number("a2", e("a2"), 2) + number("a3", e("a3"), 2)
    elif kind == '"':
        out += b"".join(number("b%d" % k, e("b%d" % k), 2) for k in range(1, 6))
        out += raw_byte("b6", e("b6")) + raw_byte("b7", e("b7")) + number("b8", e("b8"), 2)
        out += raw_byte("b9", e("b9")) + number("unused", 0, 2) + number("unused", 0, 2)
    stats = item.get("stats", {})
    unknown = set(stats) - set(WIRE_STATS) - {"stat17"}
    if unknown:
        raise ValueError("stats %r: no such stat" % (sorted(unknown),))
    out += b"".join(number(name, stats.get(name, 0), 2, low=-STAT_BIAS) for name in WIRE_STATS)
    out += number("stat17", stats.get("stat17", 0), 4)
    out += number("price", e("price"), 5) + number("level_req", e("level_req"), 2) + number("level", e("level"), 2)
    out += raw_byte("rune", e("rune"))
    rates = item.get("rates", [0, 0, 0])
    if not isinstance(rates, list) or len(rates) != 3:
        raise ValueError("rates %r: write [a, b, c]" % (rates,))
    out += b"".join(number("rate", r, 3) for r in rates)
    return out + number("expiry", e("expiry"), 5)


def design(entry):
    """'*': one robot design by number, name, part ids (' ', '!', '"', '#') and voice set."""
    parts = entry.get("parts", [0, 0, 0, 0])
    if not isinstance(parts, list) or len(parts) != 4:
        raise ValueError("parts %r: write the four part ids" % (parts,))
    out = b"*" + number("number", entry.get("number"), 2, low=0)
    if not 1 <= entry.get("number") <= DESIGNS:
        raise ValueError("number %r: a design from 1 to %d" % (entry.get("number"), DESIGNS))
    out += name_field("design name", entry.get("name", ""), MAX_DESIGN_NAME) + number("unused", 0, 2)
    out += b"".join(number("part", p, 2) for p in parts)
    return out + number("voice", entry.get("voice", 0), 2)


def deck(entry):
    """'<' ' ': one whole skill-deck page: points, learned masks and the twelve slots."""
    learned = entry.get("learned", [0] * SKILL_TREES)
    slots = entry.get("slots", [[0, 0]] * SKILL_SLOTS)
    if not isinstance(learned, list) or len(learned) != SKILL_TREES:
        raise ValueError("learned %r: five masks" % (learned,))
    if not isinstance(slots, list) or len(slots) != SKILL_SLOTS or any(len(s) != 2 for s in slots):
        raise ValueError("slots %r: twelve [tree, skill] pairs" % (slots,))
    page = entry.get("page", 0)
    if page not in range(SKILL_PAGES):
        raise ValueError("page %r: 0, 1 or 2" % (page,))
    out = b"< " + number("points", entry.get("points", 0), 3) + number("shared", entry.get("shared", 0), 3)
    out += b"".join(number("learned", m, 3) for m in learned)
    out += b"".join(raw_byte("tree", t) + raw_byte("skill", k) for t, k in slots)
    return out + raw_byte("page", page)


def payloads(inventory):
    """Every payload of an inventory in the order the server sends them: items, then the
    designs that mount them, then the skill pages."""
    if not isinstance(inventory, dict):
        raise ValueError("inventory %r: an object" % (inventory,))
    out = [record(item) for item in inventory.get("items", [])]
    out += [design(entry) for entry in inventory.get("designs", [])]
    out += [deck(entry) for entry in inventory.get("decks", [])]
    return out



# --- The lab's and the skill lab's requests and the server's confirmations ---------------
# The design save ('7' N4(design) N4 x 4 (part ids) 16 blanks N4 16 blanks S(name) N2(voice)):
# the first four part ids are the design's parts, the fifth number is not read here.
SAVE_GAP = b" " * 16
DECK_SUB_CODES = {"!": "learn", '"': "forget", "%": "equip", "&": "clear"}


def decode_design_save(payload):
    """The fields of a design save request, or None when it is not one."""
    if payload[:1] != b"7" or len(payload) < 1 + 16 + 16 + 4 + 16 + 1 + 2:
        return None
    if payload[17:33] != SAVE_GAP or payload[37:53] != SAVE_GAP:
        return None
    length = payload[53] - 32
    if length < 0 or len(payload) != 54 + length + 2:
        return None
    try:
        name = payload[54:54 + length].decode("cp949")
    except UnicodeDecodeError:
        return None
    numbers = [fp.dec(payload[1 + 4 * k:5 + 4 * k]) for k in range(4)]
    return {"design": numbers[0], "parts": numbers[1:4] + [fp.dec(payload[33:37])], "name": name,
            "voice": fp.dec(payload[-2:])}


def saved_design(fields):
    """The robot-info message that confirms a save: the design as the request wrote it (the
    name cut to what the design holds), or None when the request names no design."""
    if not 1 <= fields["design"] <= DESIGNS or any(not 0 <= p < 95 ** 2 for p in fields["parts"]):
        return None
    name = fields["name"]
    while len(name.encode("cp949")) > MAX_DESIGN_NAME:
        name = name[:-1]
    return design({"number": fields["design"], "name": name, "parts": fields["parts"],
                   "voice": fields["voice"] if 0 <= fields["voice"] < 95 ** 2 else 0})


def decode_deck_request(payload):
    """The fields of a skill-deck request ('=' sub tree skill slot-or-blank ' ' page), or None."""
    if len(payload) != 7 or payload[:1] != b"=" or chr(payload[1]) not in DECK_SUB_CODES or payload[5:6] != b" ":
        return None
    action = DECK_SUB_CODES[chr(payload[1])]
    # Slot 0 is written as a blank too: only an equip and a clear name a slot.
    if action in ("learn", "forget"):
        if payload[4:5] != b" ":
            return None
        slot = None
    else:
        slot = payload[4] - 32
    return {"action": action, "tree": payload[2] - 32, "skill": payload[3] - 32, "slot": slot,
            "page": payload[6] - 32}


def deck_answer(fields):
    """The '<' slot message that confirms an equip ('%') or a clear ('&'), or None for the
    other requests (and for a slot or page out of range)."""
    code = {"equip": b"%", "clear": b"&"}.get(fields["action"])
    if code is None or fields["slot"] is None or not 0 <= fields["slot"] < SKILL_SLOTS \
            or not 0 <= fields["page"] < SKILL_PAGES or not 0 <= fields["tree"] <= SKILL_TREES:
        return None
    return b"<" + code + bytes([fields["tree"] + 32, fields["skill"] + 32, fields["slot"] + 32, fields["page"] + 32])


# The demo's inventory: a body, arms and a weapon of each of two lines, a spare part and two
# consumables, the two designs they make and a skill page with three skills equipped. The
# catalogue numbers pick the parts' families (the client's kind character of each catalogue
# slot): the first line's arms and weapon and the spare arms are of family '!', the second
# line's of family '"', so that the spare arms fit the first design.
DEMO_INVENTORY = {
    "items": [
        {"kind": " ", "id": 1, "name": "Iron Strider", "type": 1, "catalog": 201, "base": 40, "load": 0,
         "s1": 60, "s2": 3, "s3": 12, "stats": {"HP": 120, "AC": 4, "Speed": 5}, "price": 1200, "level_req": 1,
         "level": 10, "rune": 0, "rates": [100, 100, 100]},
        {"kind": "!", "id": 2, "name": "Rivet Arms", "type": 2, "catalog": 202, "base": 20, "load": 15,
         "a1": 30, "a2": 2, "a3": 1, "stats": {"HP": 40, "Damage": 6}, "price": 800, "level_req": 1, "level": 10},
        {"kind": '"', "id": 3, "name": "Spark Cannon", "type": 3, "catalog": 206, "base": 30, "load": 20,
         "b1": 8, "b2": 12, "b3": 2, "b4": 14, "b5": 1, "b6": 1, "b7": 32, "b8": 3, "b9": 0,
         "stats": {"Damage": 14, "Range": 6, "Delay": 10}, "price": 1500, "level_req": 2, "level": 12},
        {"kind": " ", "id": 4, "name": "Granite Walker", "type": 1, "catalog": 204, "base": 55, "load": 0,
         "s1": 80, "s2": 4, "s3": 20, "stats": {"HP": 180, "AC": 7, "Speed": 3}, "price": 2400, "level_req": 5,
         "level": 35},
        {"kind": "!", "id": 5, "name": "Vice Grips", "type": 2, "catalog": 203, "base": 25, "load": 22,
         "a1": 44, "a2": 3, "a3": 2, "stats": {"HP": 60, "Damage": 9}, "price": 1900, "level_req": 5, "level": 35},
        {"kind": '"', "id": 6, "name": "Hail Mortar", "type": 3, "catalog": 205, "base": 45, "load": 30,
         "b1": 10, "b2": 20, "b3": 3, "b4": 24, "b5": 2, "b6": 2, "b7": 32, "b8": 5, "b9": 0,
         "stats": {"Damage": 22, "Range": 9, "Delay": 16}, "price": 3100, "level_req": 6, "level": 40},
        {"kind": "!", "id": 7, "name": "Scrap Claws", "type": 2, "catalog": 209, "base": 10, "load": 8,
         "a1": 18, "a2": 1, "a3": 1, "stats": {"HP": 20, "Damage": 4}, "price": 300, "level_req": 1, "level": 5},
        {"kind": "#", "id": 8, "name": "Repair Kit", "type": 7, "catalog": 1021, "base": 0, "load": 0,
         "price": 250, "level_req": 1, "rates": [0, 0, 0]},
        {"kind": "#", "id": 9, "name": "Watt Cell", "type": 70, "catalog": 1022, "base": 5, "load": 0,
         "stats": {"Watt": 30}, "price": 400, "level_req": 1, "rates": [1, 2, 3]},
    ],
    "designs": [
        {"number": 1, "name": "Warden", "parts": [1, 2, 3, 0], "voice": 1},
        {"number": 2, "name": "Bulwark", "parts": [4, 5, 6, 9], "voice": 2},
    ],
    "decks": [
        {"page": 0, "points": 12, "shared": 3, "learned": [3, 1, 0, 0, 0],
         "slots": [[1, 1], [1, 2], [2, 1]] + [[0, 0]] * 9},
    ],
}


def self_test():
    failures = []

    def check(ok, what):
        if not ok:
            failures.append(what)

    # A '#' record by hand: id 9, name "Cell", type 70, catalog 1022 (sent as 1023).
    expected = (b"2" + fp.enc(9, 2) + bytes([4 + 32]) + b"Cell" + fp.enc(70, 2) + fp.enc(1023, 2)
                + fp.enc(5, 2) + fp.enc(0, 2) + fp.enc(4000, 2) * 9 + fp.enc(4030, 2) + fp.enc(4000, 2) * 4
                + fp.enc(0, 4) + fp.enc(400, 5) + fp.enc(1, 2) + fp.enc(0, 2) + b" "
                + fp.enc(1, 3) + fp.enc(2, 3) + fp.enc(3, 3) + fp.enc(0, 5))
    got = record({"kind": "#", "id": 9, "name": "Cell", "type": 70, "catalog": 1022, "base": 5,
                  "stats": {"Watt": 30}, "price": 400, "level_req": 1, "rates": [1, 2, 3]})
    check(got == expected, "'#' record bytes: %r" % (got,))
    check(design({"number": 2, "name": "Ox", "parts": [4, 5, 6, 9], "voice": 12})
          == b"*" + fp.enc(2, 2) + b"\"Ox" + fp.enc(0, 2) + fp.enc(4, 2) + fp.enc(5, 2) + fp.enc(6, 2)
          + fp.enc(9, 2) + fp.enc(12, 2), "design bytes")
    page = deck({"page": 1, "points": 7, "shared": 2, "learned": [5, 0, 0, 0, 1],
                 "slots": [[1, 3]] + [[0, 0]] * 11})
    check(len(page) == 48 and page[:2] == b"< " and page[47] == 33 and page[23:25] == b"!#", "deck layout")
    for bad in ({"kind": "?"}, {"kind": " ", "name": "x" * 22}, {"kind": " ", "stats": {"Luck": 1}}):
        try:
            record(bad)
            check(False, "record %r accepted" % (bad,))
        except ValueError:
            pass
    check(len(payloads(DEMO_INVENTORY)) == 12, "the demo inventory's messages")
    # The lab's save of design 2 (parts 4, 5, 6 and item 9, voice 3) by hand, and its answer.
    save = (b"7" + b'   "' + b"   $" + b"   %" + b"   &" + b" " * 16 + b"   )" + b" " * 16 + b"$Ox 7" + b" #")
    fields = decode_design_save(save)
    check(fields == {"design": 2, "parts": [4, 5, 6, 9], "name": "Ox 7", "voice": 3}, "save fields %r" % (fields,))
    check(saved_design(fields) == b"*" + b' "' + b"$Ox 7" + b"  " + b" $" + b" %" + b" &" + b" )" + b" #",
          "the save's answer")
    for bad in (save[:-1], save + b" ", save[:17] + b"x" + save[18:]):
        check(decode_design_save(bad) is None, "save %r decoded" % (bad,))
    check(saved_design(dict(fields, design=0)) is None, "design 0 saved")
    # Equip tree 2 skill 3 into slot 4 of page 1, clear slot 4, learn: by hand.
    for request, decoded, answer in (
            (b"=%" b'"#$' b" !", {"action": "equip", "tree": 2, "skill": 3, "slot": 4, "page": 1}, b"<%" b'"#$!'),
            (b"=&" b'"#$' b" !", {"action": "clear", "tree": 2, "skill": 3, "slot": 4, "page": 1}, b"<&" b'"#$!'),
            (b"=!" b'"# ' b" !", {"action": "learn", "tree": 2, "skill": 3, "slot": None, "page": 1}, None)):
        got = decode_deck_request(request)
        check(got == decoded, "deck request %r gives %r" % (request, got))
        check(got is not None and deck_answer(got) == answer, "deck answer of %r" % (request,))
    for bad in (b"=%" b'"#$' b" ", b"=$" b'"#$' b" !", b"=%" b'"#$' b"x!", b"=!" b'"#$' b" !"):
        check(decode_deck_request(bad) is None, "deck request %r decoded" % (bad,))
    check(deck_answer({"action": "equip", "tree": 1, "skill": 1, "slot": 12, "page": 0}) is None, "slot 12 answered")
    for failure in failures:
        print("FAIL", failure)
    print("item_messages self-test:", "FAILED" if failures else "passed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(self_test())
