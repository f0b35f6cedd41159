#!/usr/bin/env python3
"""Lists the include cycles between the program's folders.

A folder depends on another when one of its files includes a header of the other
("folder/File.h"). app/ puts the program together and may include anything, so it is left
out of the graph. Prints every edge that lies on a cycle and exits 1 when there is one;
with --graph it prints the whole folder graph first.
"""
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
FOLDERS = ["ui", "machine", "main", "editors", "pictures", "disk", "link", "cpu6502", "controls"]
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"/]+)/[^"]+"', re.M)


def folder_graph():
    edges = {f: {} for f in FOLDERS}
    for folder in FOLDERS:
        top = os.path.join(ROOT, folder)
        for dirpath, _, files in os.walk(top):
            for name in sorted(files):
                if not name.endswith((".h", ".cpp")):
                    continue
                path = os.path.join(dirpath, name)
                with open(path, encoding="utf-8", errors="replace") as f:
                    text = f.read()
                for target in INCLUDE.findall(text):
                    if target != folder and target in edges:
                        edges[folder].setdefault(target, []).append(os.path.relpath(path, ROOT))
    return edges


def strongly_connected(edges):
    index, low, stack, on_stack, groups = {}, {}, [], set(), []

    def visit(v):
        index[v] = low[v] = len(index)
        stack.append(v)
        on_stack.add(v)
        for w in edges[v]:
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on_stack:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            group = set()
            while True:
                w = stack.pop()
                on_stack.discard(w)
                group.add(w)
                if w == v:
                    break
            groups.append(group)

    for v in edges:
        if v not in index:
            visit(v)
    return [g for g in groups if len(g) > 1]


def main():
    edges = folder_graph()
    if "--graph" in sys.argv:
        for folder in FOLDERS:
            for target in sorted(edges[folder]):
                print(f"{folder} -> {target} ({len(edges[folder][target])} files)")
    cycles = strongly_connected(edges)
    for group in cycles:
        print("include cycle between: " + ", ".join(sorted(group)))
        for a in sorted(group):
            for b in sorted(edges[a]):
                if b in group:
                    print(f"  {a} -> {b}: " + ", ".join(sorted(set(edges[a][b]))))
    if not cycles:
        print("no include cycles between folders outside app/")
    return 1 if cycles else 0


if __name__ == "__main__":
    sys.exit(main())
