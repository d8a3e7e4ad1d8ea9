#!/usr/bin/env python3
"""Fails when the links among the runtime targets form a cycle.

Reads the file rts_write_links (cmake/RtsComponent.cmake) writes: one line per target, the
target first, then the runtime targets it links. Prints every cycle found, as a path."""
import sys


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


def main(path):
    graph = {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            words = line.split()
            if words:
                graph[words[0]] = words[1:]
    found = cycles(graph)
    for c in found:
        print("link cycle: " + " -> ".join(c))
    if not found:
        print(f"no link cycle among {len(graph)} runtime targets")
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
