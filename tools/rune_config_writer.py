#!/usr/bin/env python3
"""Writes rune tables ("rune_config.txt") as the client reads them: CP949 text, a "#Rune"
header line and a spare line, then one record per rune opened by "RUNE" and closed by ";",
with the keys Num, Name, Nick, Effect, Resource (five integers) and EfDesc (one to three
pieces separated by ','), and "#End" at the end. Lines end with LF (the client opens the
file in text mode).

Usage:
    rune_config_writer.py FILE            the demo runes (tools/demo_data.py) into FILE
    rune_config_writer.py --self-test     checks the layout
Standard library only.
"""
import os
import sys


def record(number, name, nick, effect, resources, lines):
    """One record's lines (str) for a rune: lines is a list of one to three effect texts."""
    out = ["RUNE", "Num %d" % number, "Name %s" % name, "Nick %s" % nick, "Effect %s" % effect,
           "Resource %s" % " ".join("%d" % v for v in resources), "EfDesc %s" % ",".join(lines), ";"]
    return out


def encode(runes, header="#Rune table"):
    """The file of runes, each a tuple (number, name, nick, effect, resources, lines)."""
    lines = [header, ""]
    for rune in runes:
        lines.extend(record(*rune))
        lines.append("")
    lines.append("#End")
    return "".join(text + "\n" for text in lines).encode("cp949")


def write(path, runes):
    data = encode(runes)
    temporary = path + ".part"
    with open(temporary, "wb") as f:
        f.write(data)
    os.replace(temporary, path)


def self_test():
    data = encode([(1, "불꽃", "fire", "atk 1,2,3", (1, 2, 3, 4, 50), ["a", "b"])])
    text = data.decode("cp949")
    assert text == ("#Rune table\n\nRUNE\nNum 1\nName 불꽃\nNick fire\nEffect atk 1,2,3\n"
                    "Resource 1 2 3 4 50\nEfDesc a,b\n;\n\n#End\n"), text
    print("rune_config_writer: ok")


def main(argv):
    if argv == ["--self-test"]:
        self_test()
        return 0
    if len(argv) != 1:
        print(__doc__, file=sys.stderr)
        return 2
    sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
    import demo_data  # noqa: E402
    write(argv[0], demo_data.RUNES)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
