#!/usr/bin/env python3
"""Prints the deb-src entry that apt needs for "apt-get source" of the release's main
component, made from the machine's own apt source entries: the same URIs and Signed-By
as the deb entries of the release suite (from /etc/os-release), so that the project names
no package host of its own. Reads deb822 ".sources" files and one-line ".list" entries,
as apt does (other file names in sources.list.d are ignored).

    apt_deb_src.py [--root DIR]   prints the entry in deb822 form; prints nothing when a
                                  deb-src entry for the release suite exists already;
                                  exits 1 when no deb entry of the release can be copied
    apt_deb_src.py --self-test    checks the reading on made-up source folders
"""
import argparse
import os
import sys
import tempfile

RELEASE_ALIASES = ("stable",)  # a suite named by its alias instead of its codename
COMPONENT = "main"


def release_codename(root):
    try:
        with open(os.path.join(root, "etc/os-release"), encoding="utf-8") as f:
            for line in f:
                key, _, value = line.strip().partition("=")
                if key == "VERSION_CODENAME":
                    return value.strip().strip('"')
    except OSError:
        pass
    return None


def deb822_stanzas(text):
    """Each stanza as {field name in lower case: value}; continuation lines are kept with
    their line breaks (an inline Signed-By key block spans several lines)."""
    stanzas, current, last = [], {}, None
    for line in text.splitlines():
        if line.startswith("#"):
            continue
        if not line.strip():
            if current:
                stanzas.append(current)
            current, last = {}, None
            continue
        if line[0] in " \t" and last is not None:
            current[last] += "\n" + line
            continue
        name, sep, value = line.partition(":")
        if sep:
            last = name.strip().lower()
            current[last] = value.strip()
    if current:
        stanzas.append(current)
    entries = []
    for stanza in stanzas:
        if stanza.get("enabled", "yes").lower() == "no":
            continue
        entries.append({
            "types": stanza.get("types", "").split(),
            "uris": stanza.get("uris", "").split(),
            "suites": stanza.get("suites", "").split(),
            "components": stanza.get("components", "").split(),
            "signed_by": stanza.get("signed-by"),
        })
    return entries


def one_line_entries(text):
    """'deb [option=value ...] URI suite component...' lines."""
    entries = []
    for line in text.splitlines():
        line = line.split("#", 1)[0].strip()
        words = line.split()
        if len(words) < 3 or words[0] not in ("deb", "deb-src"):
            continue
        kind, rest = words[0], line[len(words[0]):].strip()
        options = {}
        if rest.startswith("["):
            inside, _, rest = rest[1:].partition("]")
            for option in inside.split():
                key, _, value = option.partition("=")
                options[key.lower()] = value
        words = rest.split()
        if len(words) < 2:
            continue
        entries.append({
            "types": [kind],
            "uris": [words[0]],
            "suites": [words[1]],
            "components": words[2:],
            "signed_by": options.get("signed-by"),
        })
    return entries


def read_entries(root):
    entries = []
    etc = os.path.join(root, "etc/apt")
    files = [os.path.join(etc, "sources.list")]
    folder = os.path.join(etc, "sources.list.d")
    if os.path.isdir(folder):
        files += [os.path.join(folder, name) for name in sorted(os.listdir(folder))]
    for path in files:
        if not os.path.isfile(path):
            continue
        with open(path, encoding="utf-8", errors="replace") as f:
            text = f.read()
        if path.endswith(".sources"):
            entries += deb822_stanzas(text)
        elif path.endswith(".list"):
            entries += one_line_entries(text)
    return entries


def deb_src_entry(root):
    """(text, ok): the entry to add ("" when one exists already), or ok False."""
    codename = release_codename(root)
    suites = {codename} if codename else set()
    suites.update(RELEASE_ALIASES)
    entries = read_entries(root)

    def of_release(entry):
        return COMPONENT in entry["components"] and any(s in suites for s in entry["suites"])

    if any("deb-src" in e["types"] and of_release(e) for e in entries):
        return "", True
    stanzas, seen = [], set()
    for entry in entries:
        if "deb" not in entry["types"] or not of_release(entry) or not entry["uris"]:
            continue
        suite = next(s for s in entry["suites"] if s in suites)
        key = (tuple(entry["uris"]), suite, entry["signed_by"])
        if key in seen:
            continue
        seen.add(key)
        lines = ["Types: deb-src", "URIs: " + " ".join(entry["uris"]), "Suites: " + suite,
                 "Components: " + COMPONENT]
        signed_by = entry["signed_by"]
        if signed_by:
            # an inline key block starts on the next line
            lines.append("Signed-By:" + ("" if signed_by.startswith("\n") else " ") + signed_by)
        stanzas.append("\n".join(lines) + "\n")
    return "\n".join(stanzas), bool(stanzas)


def self_test():
    cases = [
        # (files, expected output or None for a failure)
        ({"etc/os-release": 'VERSION_CODENAME=bookworm\n',
          "etc/apt/sources.list.d/debian.sources":
              "Types: deb\n# a comment\nURIs: file:/srv/mirror/debian\nSuites: bookworm bookworm-updates\n"
              "Components: main\nSigned-By: /usr/share/keyrings/a.gpg\n\n"
              "Types: deb\nURIs: file:/srv/mirror/debian-security\nSuites: bookworm-security\n"
              "Components: main\nSigned-By: /usr/share/keyrings/a.gpg\n",
          "etc/apt/sources.list.d/other.sources.disabled":
              "Types: deb\nURIs: file:/srv/other\nSuites: bookworm\nComponents: main\n",
          "etc/apt/sources.list.d/third.sources":
              "Types: deb\nURIs: file:/srv/third\nSuites: nodistro\nComponents: main\n"},
         "Types: deb-src\nURIs: file:/srv/mirror/debian\nSuites: bookworm\nComponents: main\n"
         "Signed-By: /usr/share/keyrings/a.gpg\n"),
        ({"etc/os-release": 'VERSION_CODENAME="bookworm"\n',
          "etc/apt/sources.list":
              "# deb file:/srv/commented bookworm main\n"
              "deb [arch=amd64 signed-by=/k.gpg] file:/srv/one/debian bookworm main contrib\n"
              "deb file:/srv/one/debian bookworm-updates main\n"},
         "Types: deb-src\nURIs: file:/srv/one/debian\nSuites: bookworm\nComponents: main\nSigned-By: /k.gpg\n"),
        ({"etc/os-release": "VERSION_CODENAME=bookworm\n",
          "etc/apt/sources.list.d/debian.sources":
              "Types: deb deb-src\nURIs: file:/srv/mirror/debian\nSuites: bookworm\nComponents: main\n"},
         ""),
        ({"etc/os-release": "VERSION_CODENAME=bookworm\n",
          "etc/apt/sources.list.d/debian.sources":
              "Types: deb\nURIs: file:/srv/mirror/debian\nSuites: stable\nComponents: main\n"
              "Signed-By:\n -----BEGIN PGP PUBLIC KEY BLOCK-----\n .\n -----END PGP PUBLIC KEY BLOCK-----\n"},
         "Types: deb-src\nURIs: file:/srv/mirror/debian\nSuites: stable\nComponents: main\n"
         "Signed-By:\n -----BEGIN PGP PUBLIC KEY BLOCK-----\n .\n -----END PGP PUBLIC KEY BLOCK-----\n"),
        ({"etc/os-release": "VERSION_CODENAME=bookworm\n",
          "etc/apt/sources.list.d/debian.sources":
              "Enabled: no\nTypes: deb\nURIs: file:/srv/mirror/debian\nSuites: bookworm\nComponents: main\n"},
         None),
    ]
    for number, (files, expected) in enumerate(cases):
        with tempfile.TemporaryDirectory() as root:
            for name, text in files.items():
                path = os.path.join(root, name)
                os.makedirs(os.path.dirname(path), exist_ok=True)
                with open(path, "w", encoding="utf-8") as f:
                    f.write(text)
            text, ok = deb_src_entry(root)
            got = text if ok else None
            if got != expected:
                sys.exit("case %d: got %r, expected %r" % (number, got, expected))
    print("self-test: %d cases pass" % len(cases))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", default="/")
    parser.add_argument("--self-test", action="store_true")
    args = parser.parse_args()
    if args.self_test:
        self_test()
        return
    text, ok = deb_src_entry(args.root)
    if not ok:
        sys.exit("no deb entry of the release suite with component %s in %s/etc/apt" % (COMPONENT, args.root.rstrip("/")))
    sys.stdout.write(text)


if __name__ == "__main__":
    main()
