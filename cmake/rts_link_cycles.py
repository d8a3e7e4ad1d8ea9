#!/usr/bin/env python3
"""Fails when the links among the runtime targets form a cycle, or when a runtime source links in
a way the link graph cannot show.

Reads the file rts_write_links (cmake/RtsComponent.cmake) writes: one line per target, the
target first, then the runtime targets it links. Prints every cycle found, as a path.

With --sources, also reads its list of runtime places ("portable" or "os", then a file or a
folder) and fails on a weak symbol in any of them (an upward call the links do not show) and on
pthread.h in a portable one (threads belong to the Linux half)."""
import os
import re
import sys

SOURCE_EXTENSIONS = (".c", ".h", ".cpp", ".hpp")
WEAK = re.compile(r"^\s*#\s*pragma\s+weak\b|__attribute__\s*\(\(\s*weak\b", re.MULTILINE)
PTHREAD = re.compile(r"^\s*#\s*include\s*[<\"]pthread\.h[>\"]", re.MULTILINE)


def cycles(graph):
    found, state = [], {}

    def visit(node, path):
        state[node] = 1
        path.append(node)
        for nxt in graph.get(node, ()):
            if state.get(nxt) == 1:
                found.append(path[path.index(nxt):] + [nxt])
            elif nxt not in state:
                visit(nxt, path)
        path.pop()
        state[node] = 2

    for node in sorted(graph):
        if node not in state:
            visit(node, [])
    return found


def files_of(place):
    if os.path.isfile(place):
        yield place
        return
    for root, _, names in os.walk(place):
        for name in sorted(names):
            if name.endswith(SOURCE_EXTENSIONS):
                yield os.path.join(root, name)


def hidden_links(places):
    """Lines naming each weak symbol and each portable pthread.h include."""
    kinds = {}
    for kind, place in places:
        for path in files_of(place):
            path = os.path.realpath(path)
            # A file of the Linux half stays "os" however else it is listed.
            kinds[path] = "os" if kinds.get(path) == "os" or kind == "os" else "portable"
    found = []
    for path in sorted(kinds):
        with open(path, encoding="utf-8", errors="replace") as f:
            text = f.read()
        if WEAK.search(text):
            found.append("weak symbol (an upward call the links do not show): " + path)
        if kinds[path] == "portable" and PTHREAD.search(text):
            found.append("pthread.h outside the Linux half: " + path)
    return found


def read_places(path):
    places = []
    with open(path, encoding="utf-8") as f:
        for line in f:
            kind, _, place = line.strip().partition(" ")
            if place:
                places.append((kind, place))
    return places


def main(argv):
    path = argv[0]
    graph = {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            words = line.split()
            if words:
                graph[words[0]] = words[1:]
    found = cycles(graph)
    for c in found:
        print("link cycle: " + " -> ".join(c))
    hidden = []
    if len(argv) == 3 and argv[1] == "--sources":
        hidden = hidden_links(read_places(argv[2]))
        for h in hidden:
            print(h)
    if not found and not hidden:
        print(f"no link cycle among {len(graph)} runtime targets")
    return 1 if found or hidden else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
