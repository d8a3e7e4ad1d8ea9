#!/usr/bin/env python3
"""Writes the generated sources of the stack layer from the schema files in schema/.

Each module in generators/ makes some of the files; this script runs them all.
    uagen.py                write every output into the source tree
    uagen.py --check        regenerate in memory and fail on any difference
    uagen.py --out DIR      write into DIR instead of the source tree
"""
import argparse
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

from generators import common, run_all  # noqa: E402


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--check", action="store_true",
                        help="compare with the checked-in files instead of writing")
    parser.add_argument("--out", help="output root (default: the repository)")
    args = parser.parse_args()

    root = os.path.abspath(args.out) if args.out else common.REPO_ROOT
    outputs = run_all()
    if args.check:
        drift = []
        for rel, text in sorted(outputs.items()):
            path = os.path.join(root, rel)
            try:
                with open(path, "r", encoding="utf-8", newline="") as f:
                    current = f.read()
            except FileNotFoundError:
                current = None
            if current != text:
                drift.append(rel)
        for rel in drift:
            print("uagen: %s differs from the generator output" % rel, file=sys.stderr)
        if drift:
            print("uagen: run tools/uagen/uagen.py and commit the result", file=sys.stderr)
            return 1
        print("uagen: %d files up to date" % len(outputs))
        return 0

    for rel, text in sorted(outputs.items()):
        path = os.path.join(root, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8", newline="") as f:
            f.write(text)
    print("uagen: wrote %d files" % len(outputs))
    return 0


if __name__ == "__main__":
    sys.exit(main())
