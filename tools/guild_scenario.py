#!/usr/bin/env python3
"""The guild side of the fake name server: the houses of the guild square, sent after the
login, and the members of the player's guild, sent when the client asks for its guild's
information ('#' 'A' '%' '$', which the guild screen sends when it opens).

Scenario member (off when missing), read by tools/fake_name_server.py:
    "guild": {"id": 77, "mark": 41,
              "houses": [{"number": 3, "id": 77, "name": "Wolves", "second": "Alpha",
                          "mark": 41, "members": 25, "max": 30, "info": [1, 2, 3, 4, 5, 6],
                          "grade": 2, "lines": ["first", "", ""]}, ...],
              "members": [{"name": "Mira", "kind": 3, "points": 1200, "text": "officer",
                           "value": 12}, ...]}
"id" and "mark" are the player's own guild id and mark in the login profile (offsets 30 and
34, four digits each). Each house goes as one ':' '*' message after the profile, logged as a
"guild_house_sent" line; each member as one ':' '.' message in answer to the information
request, logged as a "guild_member_sent" line, after a "guild_answer" line. Texts are CP949:
house names at most 20 bytes, second names and lines at most 12, member names at most 15,
member texts exactly 10 (padded with blanks). "info" are infoA (2 digits), infoB, infoC (5),
infoD (4), infoE and infoF (4 digits).

    guild_scenario.py --self-test
"""
import sys

import fake_protocol as fp

NAME_CLASS = ord("$")


def text(value, limit, what):
    data = value.encode("cp949")
    if len(data) > limit:
        raise ValueError("%s %r: at most %d bytes" % (what, value, limit))
    return data


def house_payload(house):
    """':' '*' N4(id) S(name) S(second) N4(mark) N4(number) N2 N5 N5 N4 N2(members) N2(max)
    N4 N4 D(grade) D(line lengths) x 3 and the lines."""
    info = list(house.get("info", [0, 0, 0, 0, 0, 0])) + [0] * 6
    lines = list(house.get("lines", [])) + ["", "", ""]
    lines = [text(line, 12, "line") for line in lines[:3]]
    return (b":*" + fp.enc(house.get("id", 0), 4) + fp.s(text(house.get("name", ""), 20, "house name"))
            + fp.s(text(house.get("second", ""), 12, "second name")) + fp.enc(house.get("mark", 0), 4)
            + fp.enc(house["number"], 4) + fp.enc(info[0], 2) + fp.enc(info[1], 5) + fp.enc(info[2], 5)
            + fp.enc(info[3], 4) + fp.enc(house.get("members", 0), 2) + fp.enc(house.get("max", 0), 2)
            + fp.enc(info[4], 4) + fp.enc(info[5], 4) + fp.enc(house.get("grade", 0), 1)
            + b"".join(fp.enc(len(line), 1) for line in lines) + b"".join(lines))


def member_payload(member):
    """':' '.' D(name length) D(kind) name N5(points) the 10 text bytes N2(value)."""
    name = text(member["name"], 15, "member name")
    if not name:
        raise ValueError("member name: at least one byte")
    body = text(member.get("text", ""), 10, "member text").ljust(10, b" ")
    return (b":." + fp.enc(len(name), 1) + fp.enc(member.get("kind", 0), 1) + name
            + fp.enc(member.get("points", 0), 5) + body + fp.enc(member.get("value", 0), 2))


def plan(scenario):
    """(houses, members) payloads of the "guild" member; ValueError when it is malformed."""
    guild = scenario.get("guild")
    if guild is None:
        return [], []
    if not isinstance(guild, dict):
        raise ValueError("guild: write an object such as {\"id\": 77, \"houses\": [...]}")
    houses = [house_payload(house) for house in guild.get("houses", [])]
    members = [member_payload(member) for member in guild.get("members", [])]
    return houses, members


def profile_values(scenario):
    """The profile's guild id and mark."""
    guild = scenario.get("guild") or {}
    return guild.get("id", 0), guild.get("mark", 0)


def after_login(sock, scenario, log):
    houses, _ = plan(scenario)
    for number, payload in enumerate(houses):
        sock.sendall(fp.frame(NAME_CLASS, payload))
        log.write("guild_house_sent", number=number, payload=payload.hex())


def answer(sock, decoded, scenario, log):
    """Answers the guild information request with the members; True when it did."""
    if not decoded or decoded[0] != "guild_info_request" or scenario.get("guild") is None:
        return False
    _, members = plan(scenario)
    log.write("guild_answer", request="guild_info_request", members=len(members))
    for number, payload in enumerate(members):
        sock.sendall(fp.frame(NAME_CLASS, payload))
        log.write("guild_member_sent", number=number, payload=payload.hex())
    return True


def self_test():
    house = house_payload({"number": 3, "id": 77, "name": "Wolves", "second": "Alpha", "mark": 41, "members": 25,
                           "max": 30, "info": [1, 2, 3, 4, 5, 6], "grade": 2, "lines": ["ab"]})
    expected = (b":*" + fp.enc(77, 4) + b"&Wolves" + b"%Alpha" + fp.enc(41, 4) + fp.enc(3, 4) + fp.enc(1, 2)
                + fp.enc(2, 5) + fp.enc(3, 5) + fp.enc(4, 4) + fp.enc(25, 2) + fp.enc(30, 2) + fp.enc(5, 4)
                + fp.enc(6, 4) + b'"' + b'"  ' + b"ab")
    assert house == expected, house
    member = member_payload({"name": "Mira", "kind": 3, "points": 1200, "text": "officer", "value": 12})
    assert member == b":.$#Mira" + fp.enc(1200, 5) + b"officer   " + fp.enc(12, 2), member
    for bad in ({"guild": []}, {"guild": {"houses": [{"number": 1, "name": "x" * 21}]}},
                {"guild": {"members": [{"name": "n" * 16}]}}, {"guild": {"members": [{"name": ""}]}}):
        try:
            plan(bad)
            raise SystemExit("self-test: %r was taken" % (bad,))
        except ValueError:
            pass
    print("self-test: the house and member messages pass")


if __name__ == "__main__":
    if sys.argv[1:] == ["--self-test"]:
        self_test()
    else:
        sys.exit(__doc__)
