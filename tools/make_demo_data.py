#!/usr/bin/env python3
"""Lays out the least client data a demo game folder needs to reach the login window:
the string and text tables, the server list and the login window's two bitmaps
(drawn by gen_shell_resources.py).

Usage: make_demo_data.py GAME_FOLDER [--name-server-port PORT]
"""
import argparse
import json
import os
import subprocess
import sys

STRING_TABLE_TEXTS = 274  # the client's string table has exactly this many slots
TEXT_SLOTS = (1994, 1995, 2014, 2046, 2047, 2049, 2051, 2054)  # what the login road shows


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("folder")
    parser.add_argument("--name-server-port", type=int, default=7000)
    args = parser.parse_args()
    kvaro = os.path.join(args.folder, "kvaro")

    texts = ["demo text %d" % i for i in range(STRING_TABLE_TEXTS)]
    write(os.path.join(kvaro, "kr", "strtbl.dat"), "\0".join(texts).encode("utf-8"))
    lines = "".join("%d\tdemo text %d\n" % (slot, slot) for slot in TEXT_SLOTS)
    write(os.path.join(kvaro, "kr", "zttext.dat"), lines.encode("utf-8"))
    netconfig = {"ports": [args.name_server_port], "server": [{"ipaddr": "127.0.0.1", "kr": "Local demo server"}]}
    write(os.path.join(kvaro, "netconfig.json"), json.dumps(netconfig).encode("utf-8"))

    # The login window's pictures come from the same generator as the program's icons.
    generator = os.path.join(os.path.dirname(os.path.abspath(__file__)), "gen_shell_resources.py")
    subprocess.run([sys.executable, generator, "--bitmaps", os.path.join(kvaro, "common")], check=True)


if __name__ == "__main__":
    main()
