"""The battle's messages for the fake game server: the battle start that enters the client
into a field, the object messages that create, move, change and remove the units of a
battle, and the reading of the battle requests the client sends back. Payload byte 0 is
the message type; numbers are printable base-95 digits (fake_protocol.enc), "char" values
one byte (value + 32). Standard library only.

Server messages (payload layouts):
    battle start  ' ' '#' N4(player) char(n) map name (UTF-8, n bytes) char(mode) ' '
                  flag1 flag2 (flags '!' or ' ')
    spawn '%'     N4(id) N4(owner) N4(slot) char(L) name, then with k = 14 + L: char(kind)
                  N3(cell x) N3(cell y) N3(level) N2(speed) N4(unit flags) N3(hit points)
                  N2(defence) char(sight) N2(first part + 1) N2(second part + 1)
                  N2(weapon + 1) N2(focus) N2(attack) char(max range) char(min range)
                  N2(attack period); kind 5 (a base form): N2(base model + 1) for the first,
                  second, third, fifth, fourth and sixth model in that byte order, style,
                  target class and special kind (each char(its character code)), N4(replaced id);
                  any other kind: the base values N3(hit points) N2(attack) char(defence)
                  N2(attack period) char(max range) char(min range) N2(speed) char(sight),
                  the bonus values in the same order as N3 / N2 of value + 4000, style,
                  target class, special kind (char(character code) each), char(rank) and, when given, the
                  extra part models char(1) char(2) char(3) N2(4), then the form code (a raw
                  byte)
    base 'O'      N4(id) N4(owner) char(L) name N3(cell x) N3(cell y), N2(model + 1) for the
                  first, second, third, fifth, fourth and sixth base model in that byte
                  order, N3(max hit points) N3(hit points) N2(defence) N2(sight)
                  N2(attack period) N2(attack) N2(max range) N2(min range) two blanks
                  N2(speed) N2(style) N2(target class) N4(replaced id)
    move '&'      N4(id) N3(cell x) N3(cell y) four blanks, the mode byte ('!' a walk, '"'
                  a jump with its sound, ' ' the echo of an own move)
    attack '('    N4(attacker) mode weapon, then for mode ' ' or '"' N4(target); '&' five
                  N4 targets (0 for none); '!' N3(cell x) N3(cell y) N4(target); '#' nothing
    state ')'     N4(id) code N4(value + 4000); code '#' sets the hit points
    remove "'"    N4(id)
    status '7'    four blanks N4(value a) N4(value b) N2(kind) N3(cell x) N3(cell y)
                  N4(target) N4(delay, 10 ms) N4(duration, 10 ms; 0 lasts 1000000 ms)
    battle end    ' ' '.'
    result '>'    four blanks char(n) name (CP949, 1..20 bytes) one blank, then the 23
                  results in the widths of RESULT_WIDTHS (result 9 is the grade 1..6)
    back to room  '.' ' ' ' ' '"' ' ' (the screen change to the battle room, "end.room")

Requests (class '$'), decoded by decode_request into (type, fields):
    '(' N4(unit) N3(x) N3(y)                           "move"
    ')' N4(unit) ' ' ' ' ' ' mode N4(target)           "target" (style ' ')
    ')' N4(unit) ' ' ' ' style mode N3 N3 N4(target)   "target" (style '!' or '"')
    ')' N4(unit) ' ' char(command) mode mode N3 N3 N4  "unit_order"
    ',' char(n)                                        "produce"
    '=' '#' '!' '!' char(row) ' ' N4 N3 N3 char(deck)  "skill"
    ';' '!' N4(id - 1000001)                           "follow"
"""
import fake_protocol as fp

REQUEST_CLASS = 0x24
MAX_NAME = 20          # the spawn messages refuse longer names
MAX_MAP_NAME = 94      # the largest length a char carries
BONUS_OFFSET = 4000
STATE_OFFSET = 4000
TARGET_SLOTS = 5
ROBOT_STATS = ("hit_points", "attack", "defence", "attack_period", "max_range", "min_range", "speed", "sight")
# The base-value and bonus widths, in ROBOT_STATS order: digits, or 1 for a char.
BASE_WIDTHS = (3, 2, "c", 2, "c", "c", 2, "c")
BONUS_WIDTHS = (3, 2, 2, 2, 2, 2, 2, 2)
# The byte order of the six base models (the fourth and fifth change places on the wire).
BASE_MODEL_ORDER = (0, 1, 2, 4, 3, 5)
MOVE_MODES = ' !"'
# The digits of results 1 to 23 of a result message.
RESULT_WIDTHS = (3, 3, 3, 3, 1, 3, 3, 2, 1, 1, 1, 4, 1, 1, 1, 1, 1, 4, 4, 1, 2, 2, 1)
ATTACK_MODES = ' "&!#'


def number(member, value, digits, low=0):
    """value as `digits` base-95 digits; ValueError naming the member when out of range."""
    if isinstance(value, bool) or not isinstance(value, int) or not low <= value < low + 95 ** digits:
        raise ValueError("%s %r: a whole number from %d up to %d" % (member, value, low, low + 95 ** digits - 1))
    return fp.enc(value - low, digits)


def char(member, value):
    return number(member, value, 1)


def raw(member, value):
    """One raw byte, written as given: a one-character text of a printable ASCII character."""
    if not isinstance(value, str) or len(value) != 1 or not 32 <= ord(value) <= 126:
        raise ValueError("%s %r: one printable character" % (member, value))
    return value.encode("ascii")


def code(member, value):
    """A one-character text sent as its character code in one digit (' ' goes as char(32)),
    as the spawn's style, target class and special kind are read."""
    if not isinstance(value, str) or len(value) != 1 or not 0 <= ord(value) < 95:
        raise ValueError("%s %r: one character below code 95" % (member, value))
    return char(member, ord(value))


def model(member, value):
    """A part or base model: -1 for none, sent plus 1 as two digits."""
    return number(member, value, 2, low=-1)


def name_field(member, text, limit=MAX_NAME):
    data = fp.cp949(member, text, limit)
    return char(member + " length", len(data)) + data


def cell(member, entry):
    value = entry.get(member)
    if not isinstance(value, list) or len(value) != 2:
        raise ValueError("%s %r: write [x, y] in fine cells" % (member, value))
    return number(member + " x", value[0], 3) + number(member + " y", value[1], 3)


def battle_start(entry):
    """' ' '#': the field-entry message of the battle, for "map" (UTF-8) and "player"."""
    name = entry.get("map")
    if not isinstance(name, str) or not name:
        raise ValueError("map %r: the map's base name" % (name,))
    data = name.encode("utf-8")
    if len(data) > MAX_MAP_NAME:
        raise ValueError("map %r: at most %d bytes" % (name, MAX_MAP_NAME))
    flags = entry.get("flags", [False, False])
    if not isinstance(flags, list) or len(flags) != 2:
        raise ValueError("flags %r: write [flag1, flag2]" % (flags,))
    return (b" #" + number("player", entry.get("player", 1), 4) + char("map length", len(data)) + data
            + char("mode", entry.get("mode", 0)) + b" " + b"".join(b"!" if f else b" " for f in flags))


def spawn(entry):
    """'%': a robot, monster, tower or stationary object (the id decides the class)."""
    e = entry.get
    out = b"%" + number("id", e("id"), 4) + number("owner", e("owner", 0), 4) + number("slot", e("slot", 0), 4)
    out += name_field("name", e("name", ""))
    kind = e("kind", 0)
    hit_points = e("hit_points", 100)
    parts = e("parts", [-1, -1, -1])
    if not isinstance(parts, list) or len(parts) != 3:
        raise ValueError("parts %r: write [first, second, weapon] (-1 for none)" % (parts,))
    out += (char("kind", kind) + cell("cell", entry) + number("level", e("level", 1), 3) + number("speed", e("speed", 0), 2)
            + number("unit_flags", e("unit_flags", 0), 4) + number("hit_points", hit_points, 3)
            + number("defence", e("defence", 0), 2) + char("sight", e("sight", 0))
            + b"".join(model("parts %d" % i, p) for i, p in enumerate(parts))
            + number("focus", e("focus", 0), 2) + number("attack", e("attack", 0), 2)
            + char("max_range", e("max_range", 0)) + char("min_range", e("min_range", 0))
            + number("attack_period", e("attack_period", 0), 2))
    if kind == 5:
        models = e("base_models", [-1] * 6)
        if not isinstance(models, list) or len(models) != 6:
            raise ValueError("base_models %r: six models (-1 for none)" % (models,))
        out += b"".join(model("base_models %d" % i, models[i]) for i in BASE_MODEL_ORDER)
        out += code("style", e("style", " ")) + code("target_class", e("target_class", " ")) + code("special", e("special", " "))
        return out + number("replaced", e("replaced", 0), 4)
    totals = {stat: e(stat, 0) for stat in ROBOT_STATS}
    totals["hit_points"] = hit_points
    base = dict(totals, **e("base", {}))
    bonus = e("bonus", {})
    for member, values in (("base", base), ("bonus", bonus)):
        unknown = set(values) - set(ROBOT_STATS)
        if unknown:
            raise ValueError("%s: unknown value %s" % (member, sorted(unknown)[0]))
    for stat, width in zip(ROBOT_STATS, BASE_WIDTHS):
        member = "base." + stat
        out += char(member, base[stat]) if width == "c" else number(member, base[stat], width)
    for stat, width in zip(ROBOT_STATS, BONUS_WIDTHS):
        out += number("bonus." + stat, bonus.get(stat, 0), width, low=-BONUS_OFFSET)
    out += code("style", e("style", " ")) + code("target_class", e("target_class", " ")) + code("special", e("special", " "))
    out += char("rank", e("rank", 0))
    extras = e("extras")
    if extras is not None:
        if not isinstance(extras, list) or len(extras) != 4:
            raise ValueError("extras %r: four extra part models" % (extras,))
        out += char("extras 1", extras[0]) + char("extras 2", extras[1]) + char("extras 3", extras[2])
        out += number("extras 4", extras[3], 2)
        if "form" in entry:
            out += raw("form", e("form"))
    elif "form" in entry:
        raise ValueError("form: needs the extras before it")
    return out


def base(entry):
    """'O': a base."""
    e = entry.get
    models = e("base_models", [-1] * 6)
    if not isinstance(models, list) or len(models) != 6:
        raise ValueError("base_models %r: six models (-1 for none)" % (models,))
    hit_points = e("hit_points", 500)
    return (b"O" + number("id", e("id"), 4) + number("owner", e("owner", 0), 4) + name_field("name", e("name", ""))
            + cell("cell", entry) + b"".join(model("base_models %d" % i, models[i]) for i in BASE_MODEL_ORDER)
            + number("max_hit_points", e("max_hit_points", hit_points), 3) + number("hit_points", hit_points, 3)
            + number("defence", e("defence", 0), 2) + number("sight", e("sight", 0), 2)
            + number("attack_period", e("attack_period", 0), 2) + number("attack", e("attack", 0), 2)
            + number("max_range", e("max_range", 0), 2) + number("min_range", e("min_range", 0), 2) + b"  "
            + number("speed", e("speed", 0), 2) + number("style", e("style", 0), 2)
            + number("target_class", e("target_class", 0), 2) + number("replaced", e("replaced", 0), 4))


def move(entry):
    """'&': the server's move of a unit to a fine cell."""
    mode = entry.get("mode", "!")
    if mode not in MOVE_MODES or len(mode) != 1:
        raise ValueError("mode %r: one of %r" % (mode, MOVE_MODES))
    return b"&" + number("id", entry.get("id"), 4) + cell("cell", entry) + b"    " + mode.encode("ascii")


def attack(entry):
    """'(': an attack; "targets" for mode '&', "cell" and "target" for '!', "target" for ' ' and '"'."""
    mode = entry.get("mode", " ")
    if mode not in ATTACK_MODES or len(mode) != 1:
        raise ValueError("mode %r: one of %r" % (mode, ATTACK_MODES))
    out = b"(" + number("attacker", entry.get("attacker"), 4) + mode.encode("ascii") + raw("weapon", entry.get("weapon", " "))
    if mode in ' "':
        return out + number("target", entry.get("target"), 4)
    if mode == "&":
        targets = entry.get("targets")
        if not isinstance(targets, list) or not 1 <= len(targets) <= TARGET_SLOTS:
            raise ValueError("targets %r: one to five target ids" % (targets,))
        targets = targets + [0] * (TARGET_SLOTS - len(targets))
        return out + b"".join(number("targets %d" % i, t, 4) for i, t in enumerate(targets))
    if mode == "!":
        return out + cell("cell", entry) + number("target", entry.get("target", 0), 4)
    return out


def state(entry):
    """')': a state change; "code" '#' with "value" sets the hit points."""
    return (b")" + number("id", entry.get("id"), 4) + raw("code", entry.get("code", "#"))
            + number("value", entry.get("value", 0), 4, low=-STATE_OFFSET))


def remove(entry):
    """"'": the object dies."""
    return b"'" + number("id", entry.get("id"), 4)


def status(entry):
    """'7': a timed status effect on a target, or an effect object at a cell (target 0)."""
    e = entry.get
    return (b"7" + b"    " + number("value_a", e("value_a", 0), 4) + number("value_b", e("value_b", 0), 4)
            + number("kind", e("kind", 0), 2) + cell("cell", dict(entry, cell=e("cell", [0, 0])))
            + number("target", e("target", 0), 4) + number("delay", e("delay", 0), 4)
            + number("duration", e("duration", 0), 4))


def alliance(entry):
    """'3': one alliance table, "table" (0..10), with its "players" (at most 110 ids)."""
    e = entry.get
    players = e("players", [])
    if not isinstance(players, list) or len(players) > 110:
        raise ValueError("write \"players\" as a list of at most 110 player ids")
    return (b"3" + char("table", e("table", 0)) + char("players", len(players))
            + b"".join(number("players", p, 4) for p in players))


def battle_end():
    """' ' '.': the battle is over."""
    return b" ."


def result(entry):
    """'>': one player's result, "name" (1..20 bytes in CP949) and "results", the 23 whole
    numbers in message order (missing ones are 0)."""
    name = entry.get("name")
    if not isinstance(name, str) or not name:
        raise ValueError("name %r: the player's name" % (name,))
    values = entry.get("results", [])
    if not isinstance(values, list) or len(values) > len(RESULT_WIDTHS):
        raise ValueError("results %r: at most %d numbers in message order" % (values, len(RESULT_WIDTHS)))
    values = values + [0] * (len(RESULT_WIDTHS) - len(values))
    return (b">" + b"    " + name_field("name", name) + b" "
            + b"".join(number("results %d" % (i + 1), v, w) for i, (v, w) in enumerate(zip(values, RESULT_WIDTHS))))


MESSAGES = {"spawn": spawn, "base": base, "move": move, "attack": attack, "state": state, "remove": remove,
            "status": status, "alliance": alliance}


def payload(entry):
    """The payload of one timeline entry by its "message" member."""
    if not isinstance(entry, dict) or entry.get("message") not in MESSAGES:
        raise ValueError("write an object whose \"message\" is one of %s" % ", ".join(sorted(MESSAGES)))
    return MESSAGES[entry["message"]](entry)


# What starts a battle: the clock message, or the first request of the kind named (as the
# fake game server logs its kind) that the client sends after it.
START_EVENTS = ("clock", "leave_place")


class Battle:
    """The "battle" member, checked once: the start message "after" seconds from the clock
    (or from the request that "start_on" names), then the timeline, each entry "at" seconds
    after the start; whether move requests are answered; and, when "end" is given, the
    battle end "end.at" seconds after the start (not before the timeline's last entry)
    followed by one result message per entry of "end.results". Raises ValueError naming the
    member when something is wrong."""

    def __init__(self, spec):
        if not isinstance(spec, dict):
            raise ValueError("battle: write an object such as {\"map\": \"demo\", \"timeline\": [...]}")
        self.after = spec.get("after", 1.0)
        if isinstance(self.after, bool) or not isinstance(self.after, (int, float)) or not 0 <= self.after < 3600:
            raise ValueError("battle.after %r: seconds, 0 up to 3600" % (self.after,))
        self.start_on = spec.get("start_on", "clock")
        if self.start_on not in START_EVENTS:
            raise ValueError("battle.start_on %r: one of %s" % (self.start_on, ", ".join(START_EVENTS)))
        try:
            self.start = battle_start(spec)
        except ValueError as error:
            raise ValueError("battle.%s" % error) from None
        self.player = spec.get("player", 1)
        self.answer_moves = spec.get("answer_moves", True)
        if not isinstance(self.answer_moves, bool):
            raise ValueError("battle.answer_moves %r: true or false" % (self.answer_moves,))
        timeline = spec.get("timeline", [])
        if not isinstance(timeline, list):
            raise ValueError("battle.timeline: write a list such as [{\"at\": 0.5, \"message\": \"spawn\", ...}]")
        self.timeline = []
        for index, entry in enumerate(timeline, 1):
            try:
                at = entry.get("at", 0) if isinstance(entry, dict) else None
                if isinstance(at, bool) or not isinstance(at, (int, float)) or not 0 <= at < 3600:
                    raise ValueError("at %r: seconds after the start, 0 up to 3600" % (at,))
                self.timeline.append((float(at), payload(entry), entry["message"]))
            except ValueError as error:
                raise ValueError("battle.timeline %d: %s" % (index, error)) from None
        self.timeline.sort(key=lambda item: item[0])
        self.end = None
        if "end" in spec:
            self.end = self._end(spec["end"])

    def _end(self, end):
        if not isinstance(end, dict):
            raise ValueError("battle.end: write an object such as {\"at\": 20, \"results\": [...]}")
        at = end.get("at", self.timeline[-1][0] if self.timeline else 0)
        last = self.timeline[-1][0] if self.timeline else 0
        if isinstance(at, bool) or not isinstance(at, (int, float)) or not last <= at < 3600:
            raise ValueError("battle.end.at %r: seconds after the start, from the timeline's last entry (%g) up to 3600"
                             % (at, last))
        results = end.get("results", [])
        if not isinstance(results, list):
            raise ValueError("battle.end.results: write a list such as [{\"name\": \"Own\", \"results\": [...]}]")
        out = [(float(at), battle_end(), "battle_end")]
        for index, entry in enumerate(results, 1):
            try:
                if not isinstance(entry, dict):
                    raise ValueError("write an object with \"name\" and \"results\"")
                out.append((float(at), result(entry), "result"))
            except ValueError as error:
                raise ValueError("battle.end.results %d: %s" % (index, error)) from None
        # The server then takes the players back to the battle's room, where the result
        # scene the client collected shows over the room.
        room = end.get("room")
        if room is not None:
            if room != '"':
                raise ValueError("battle.end.room %r: '\"', the battle room" % (room,))
            out.append((float(at), fp.screen_change(room), "room"))
        return out

    def plan(self):
        """(seconds after the clock or the starting request, payload, what) of the start,
        every timeline entry, and the end with its results (in that order at one time)."""
        out = [(float(self.after), self.start, "battle_start")]
        out += [(self.after + at, data, what) for at, data, what in self.timeline]
        out += [(self.after + at, data, what) for at, data, what in self.end or []]
        return out


def answer_move(fields):
    """The server's move message that grants a move request: the unit walks to the cell."""
    return move({"id": fields["unit"], "cell": [fields["x"], fields["y"]], "mode": "!"})


def _move(r):
    return "move", {"unit": r.number(4), "x": r.number(3), "y": r.number(3)}


def _order(r):
    # ')' N4(unit) ' ', then ' ' and the style for a target order, or char(command) and the
    # mode twice for a unit order (a unit order of command 0 reads as a target order).
    unit = r.number(4)
    r.expect(b" ")
    second = r.byte()
    if second != " ":
        mode = r.byte()
        if r.byte() != mode:
            raise fp.Short()
        return "unit_order", {"unit": unit, "command": ord(second) - 32, "mode": mode, "x": r.number(3),
                              "y": r.number(3), "target": r.number(4)}
    style = r.byte()
    if style == " ":
        return "target", {"unit": unit, "style": style, "mode": r.byte(), "target": r.number(4)}
    if style not in '!"':
        raise fp.Short()
    return "target", {"unit": unit, "style": style, "mode": r.byte(), "x": r.number(3), "y": r.number(3),
                      "target": r.number(4)}


def _produce(r):
    return "produce", {"number": r.digit()}


def _skill(r):
    r.expect(b"#!!")
    row = r.digit()
    r.expect(b" ")
    return "skill", {"row": row, "object": r.number(4), "x": r.number(3), "y": r.number(3), "deck": r.digit()}


def _follow(r):
    r.expect(b"!")
    return "follow", {"object": r.number(4) + 1000001}


REQUESTS = {"(": _move, ")": _order, ",": _produce, "=": _skill, ";": _follow}


def decode_request(cls, payload):
    """(type, fields) of a battle request, or None when the frame is none (or is cut short,
    garbled or has bytes after its end)."""
    if cls != REQUEST_CLASS or not payload:
        return None
    decoder = REQUESTS.get(chr(payload[0]))
    if decoder is None:
        return None
    r = fp.Reader(payload)
    r.take(1)
    try:
        kind, fields = decoder(r)
    except fp.Short:
        return None
    return (kind, fields) if r.done() else None
