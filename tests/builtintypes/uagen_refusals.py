#!/usr/bin/env python3
"""The built-in table generator stops with a clear message and writes nothing when its inputs
no longer fit: an override that no longer applies, a missing type or id, a field type that
resolves to nothing."""
import copy
import json
import os
import sys
import tempfile
import unittest

UAGEN = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "uagen")
sys.path.insert(0, os.path.abspath(UAGEN))

import uagen  # noqa: E402
from generators import builtintypes, common  # noqa: E402

with open(builtintypes.OVERRIDES, "r", encoding="utf-8") as f:
    BASE = json.load(f)


class Refusals(unittest.TestCase):
    def run_with(self, overrides=None, drop_id=None):
        """Runs uagen.py --out into an empty folder; returns the error text."""
        saved_path, saved_csv = builtintypes.OVERRIDES, common.read_csv
        with tempfile.TemporaryDirectory() as tmp:
            path = os.path.join(tmp, "overrides.json")
            with open(path, "w", encoding="utf-8") as f:
                json.dump(overrides if overrides is not None else BASE, f)
            builtintypes.OVERRIDES = path
            if drop_id:
                common.read_csv = lambda e, n: [r for r in saved_csv(e, n) if r[0] != drop_id]
            out = os.path.join(tmp, "out")
            argv = sys.argv
            sys.argv = ["uagen.py", "--out", out]
            try:
                with self.assertRaises(builtintypes.GenError) as ctx:
                    uagen.main()
            finally:
                sys.argv = argv
                builtintypes.OVERRIDES, common.read_csv = saved_path, saved_csv
            self.assertFalse(os.path.exists(out), "nothing is written")
            return str(ctx.exception)

    def test_enumeration_override_no_longer_applies(self):
        ov = copy.deepcopy(BASE)
        ov["enum_values"]["AccessLevelType"]["dictionary"][4] = ["HistoryWrite", 8]
        self.assertIn("AccessLevelType no longer applies", self.run_with(ov))

    def test_added_enumeration_already_there(self):
        ov = copy.deepcopy(BASE)
        ov["new_enums"][0]["name"] = "IdType"
        self.assertIn("IdType, which the dictionary now has", self.run_with(ov))

    def test_added_field_already_there(self):
        ov = copy.deepcopy(BASE)
        ov["new_fields"][0]["name"] = "LocaleIds"
        self.assertIn("WriterGroupDataType.LocaleIds, which the dictionary now has", self.run_with(ov))

    def test_added_field_anchor_missing(self):
        ov = copy.deepcopy(BASE)
        ov["new_fields"][1]["after"] = "NoSuchField"
        self.assertIn("after NoSuchField, which is missing", self.run_with(ov))

    def test_retyped_field_no_longer_applies(self):
        ov = copy.deepcopy(BASE)
        ov["retyped_fields"][0]["dictionary"] = "opc:UInt16"
        self.assertIn("FieldMetaData.FieldFlags no longer applies", self.run_with(ov))

    def test_override_for_a_missing_type(self):
        ov = copy.deepcopy(BASE)
        ov["enum_values"]["NoSuchEnum"] = {"dictionary": [], "table": []}
        self.assertIn("NoSuchEnum: not in the dictionary", self.run_with(ov))

    def test_missing_id(self):
        self.assertIn("no id for ReadRequest_Encoding_DefaultBinary",
                      self.run_with(drop_id="ReadRequest_Encoding_DefaultBinary"))
        self.assertIn("no id for PermissionType", self.run_with(drop_id="PermissionType"))

    def test_field_type_resolves_to_nothing(self):
        ov = copy.deepcopy(BASE)
        ov["new_fields"][0]["type"] = "tns:NoSuchType"
        self.assertIn("WriterGroupDataType.HeaderLayoutUri: type tns:NoSuchType resolves to nothing",
                      self.run_with(ov))

    def test_unchanged_inputs_generate(self):
        enums, table, order, passes = builtintypes.build_model()
        self.assertEqual((len(enums), len(table)), (43, 258))
        self.assertEqual([len(p) for p in passes], [226, 23, 5, 2, 2])


if __name__ == "__main__":
    unittest.main()
