#!/usr/bin/env python3
"""Check the Pixlor character set text files (charset1.txt, charset2.txt).

Each file must hold exactly 128 glyphs, $00..$7F in order, each 8 rows of
8 characters ('.' clear, '#' set). The block glyphs must be exact quadrants.
Usage: check_charrom.py [--show CODE ...]   (CODE in hex, e.g. 41 or 7F)
"""
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
FILES = ["charset1.txt", "charset2.txt"]
HEADER = re.compile(r"^: \$([0-9A-F]{2}) (\S.*)$")


def parse(path):
    glyphs = []  # list of (code, name, rows)
    cur = None
    with open(path, encoding="ascii") as f:
        for lineno, raw in enumerate(f, 1):
            line = raw.rstrip("\r\n")
            if not line.strip() or line.startswith(";"):
                continue
            if line.startswith(":"):
                m = HEADER.match(line)
                if not m:
                    raise ValueError(f"{path}:{lineno}: bad header {line!r}")
                if cur is not None and len(cur[2]) != 8:
                    raise ValueError(f"{path}:{lineno}: glyph ${cur[0]:02X} has {len(cur[2])} rows")
                cur = (int(m.group(1), 16), m.group(2), [])
                glyphs.append(cur)
                continue
            if cur is None:
                raise ValueError(f"{path}:{lineno}: pixel row before first header")
            if len(line) != 8 or set(line) - set(".#"):
                raise ValueError(f"{path}:{lineno}: bad pixel row {line!r}")
            if len(cur[2]) >= 8:
                raise ValueError(f"{path}:{lineno}: glyph ${cur[0]:02X} has more than 8 rows")
            cur[2].append(line)
    if cur is not None and len(cur[2]) != 8:
        raise ValueError(f"{path}: glyph ${cur[0]:02X} has {len(cur[2])} rows")
    if len(glyphs) != 128:
        raise ValueError(f"{path}: {len(glyphs)} glyphs, expected 128")
    for i, (code, _, _) in enumerate(glyphs):
        if code != i:
            raise ValueError(f"{path}: glyph #{i} has code ${code:02X}, expected ${i:02X}")
    return glyphs


def quad(tl, tr, bl, br):
    rows = []
    for r in range(8):
        top = r < 4
        left = "####" if (tl if top else bl) else "...."
        right = "####" if (tr if top else br) else "...."
        rows.append(left + right)
    return rows


EXACT = {
    0x20: quad(0, 0, 0, 0),
    0x60: quad(0, 0, 0, 0),
    0x61: quad(1, 0, 1, 0),
    0x62: quad(0, 0, 1, 1),
    0x6C: quad(0, 0, 0, 1),
    0x7B: quad(0, 0, 1, 0),
    0x7C: quad(0, 1, 0, 0),
    0x7E: quad(1, 0, 0, 0),
    0x7F: quad(1, 0, 0, 1),
}


def main(argv):
    show = []
    if len(argv) > 1 and argv[1] == "--show":
        show = [int(x, 16) for x in argv[2:]]
    errors = 0
    sets = {}
    for name in FILES:
        path = os.path.join(HERE, name)
        try:
            glyphs = parse(path)
        except (OSError, ValueError) as e:
            print(f"FAIL: {e}")
            errors += 1
            continue
        sets[name] = glyphs
        for code, want in EXACT.items():
            if glyphs[code][2] != want:
                print(f"FAIL: {name}: ${code:02X} is not the exact block glyph")
                errors += 1
        names = {g[1] for g in glyphs}
        print(f"{name}: 128 glyphs, $00..$7F, {len(names)} distinct names")
    if len(sets) == 2:
        a, b = sets[FILES[0]], sets[FILES[1]]
        for code in EXACT:
            if a[code][2] != b[code][2]:
                print(f"FAIL: ${code:02X} differs between the two sets")
                errors += 1
    for name, glyphs in sets.items():
        for code in show:
            c, n, rows = glyphs[code]
            print(f"\n{name} ${c:02X} {n}")
            for r in rows:
                print("  " + r)
    print("OK" if errors == 0 else f"{errors} error(s)")
    return 0 if errors == 0 else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv))
