"""Paths and readers shared by the generator modules."""
import csv
import os

HERE = os.path.dirname(os.path.abspath(__file__))
UAGEN_DIR = os.path.dirname(HERE)
REPO_ROOT = os.path.dirname(os.path.dirname(UAGEN_DIR))
SCHEMA_DIR = os.path.join(UAGEN_DIR, "schema")
GEN_DIR = "src/uastack/gen"          # relative to the repository root


def schema_path(edition, name):
    return os.path.join(SCHEMA_DIR, edition, name)


def read_csv_rows(edition, name, columns):
    """Rows of a schema CSV; only the first `columns` fields are split, the rest
    (free text that may hold commas) stays in the last field."""
    rows = []
    with open(schema_path(edition, name), "r", encoding="utf-8", newline="") as f:
        for line in f:
            line = line.rstrip("\r\n")
            if not line.strip():
                continue
            fields = line.split(",", columns - 1)
            if len(fields) < columns - 1:
                raise ValueError("%s: malformed row %r" % (name, line))
            rows.append([x.strip() for x in fields])
    return rows


def read_csv(edition, name):
    with open(schema_path(edition, name), "r", encoding="utf-8", newline="") as f:
        return [row for row in csv.reader(f) if row]


def banner(source):
    return ("/* Written by tools/uagen/uagen.py from %s; do not edit, fix the generator. */\n"
            % source)


def header(guard, source, body):
    return (banner(source)
            + "#ifndef %s\n#define %s\n\n" % (guard, guard)
            + body
            + "\n#endif /* %s */\n" % guard)
