#!/usr/bin/env python3
"""Writes part-description files ("ztpartdesc.dat") as the client reads them: CP949 text,
one line per piece of description with four TAB-separated fields (the catalogue number N
as the server sends it, the line index 0 or 1, the item name, the text), CR LF line ends,
"//" comments. Texts are escaped for the client's reader: a line feed becomes \\n, a carriage
return \\r, a TAB \\t, the layout's wide break U+0011 U+0004 \\m, the formatter's placeholder
U+0011 U+0001 \\v, and a backslash \\\\.

Usage:
    partdesc_writer.py FILE            the demo descriptions (tools/demo_data.py) into FILE
    partdesc_writer.py --self-test     checks the escapes and the layout
Standard library only.
"""
import os
import sys

ESCAPES = [("\\", "\\\\"), ("\n", "\\n"), ("\r", "\\r"), ("\t", "\\t"), ("\x11\x04", "\\m"), ("\x11\x01", "\\v")]


def escape(text):
    """The text as the file's fourth field."""
    for plain, escaped in ESCAPES:
        text = text.replace(plain, escaped)
    return text


def line(number, index, name, text, comment=None):
    """One file line without its line end, as CP949 bytes."""
    out = "%d\t%d\t%s\t%s" % (number, index, name, escape(text))
    if comment:
        out += " //" + comment
    return out.encode("cp949")


def encode(entries, header=None):
    """The file of entries (number, name, line 0, line 1); empty lines are left out. Each text
    is written as one file line; a header becomes a comment line at the top."""
    lines = []
    if header:
        lines.append(("// " + header).encode("cp949"))
    for number, name, first, second in entries:
        for index, text in ((0, first), (1, second)):
            if text:
                lines.append(line(number, index, name, text))
    return b"".join(piece + b"\r\n" for piece in lines)


def write(path, entries, header=None):
    data = encode(entries, header)
    temporary = path + ".part"
    with open(temporary, "wb") as f:
        f.write(data)
    os.replace(temporary, path)


def self_test():
    assert escape("a\nb") == "a\\nb"
    assert escape("c:\\x") == "c:\\\\x"
    assert escape("\x11\x04") == "\\m"
    data = encode([(3, "이름", "하나\n둘", ""), (4, "B", "", "x")], header="test")
    text = data.decode("cp949")
    assert text == "// test\r\n3\t0\t이름\t하나\\n둘\r\n4\t1\tB\tx\r\n", text
    assert line(5, 0, "A", "t", comment="c") == b"5\t0\tA\tt //c"
    print("partdesc_writer: ok")


def main(argv):
    if argv == ["--self-test"]:
        self_test()
        return 0
    if len(argv) != 1:
        print(__doc__, file=sys.stderr)
        return 2
    sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
    import demo_data  # noqa: E402
    write(argv[0], demo_data.PART_DESCRIPTIONS, header=demo_data.PART_DESCRIPTIONS_HEADER)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
