"""Generator modules. Each exposes generate() -> {path relative to the repository: text}."""
import importlib

# One entry per module; add a module here to have uagen.py and the drift test run it.
MODULES = [
    "statuscodes",
    "identifiers",
    "uabase_statusnames",
    "types",
    "clientapi",
    "builtintypes",
    "ns0names",
]


def run_all():
    outputs = {}
    for name in MODULES:
        module = importlib.import_module("generators." + name)
        for rel, text in module.generate().items():
            if rel in outputs:
                raise RuntimeError("%s is written by two modules" % rel)
            outputs[rel] = text
    return outputs
