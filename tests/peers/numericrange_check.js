// Independent reader of index range texts: runs the program given as argument,
// which prints our parse of each text, and compares validity and bounds with
// node-opcua-numeric-range. Known differences are listed with their reasons; an
// unlisted difference, or a listed one that no longer occurs, fails the check.
"use strict";
const { execFileSync } = require("child_process");
const { NumericRange, NumericRangeType } = require("node-opcua-numeric-range");

const KNOWN = {
    "": "an empty text is BadInvalidArgument here; node-opcua reads a single index NaN",
    "1:": "an open range end is refused here; node-opcua reads it as NaN and accepts it",
    ":2": "an open range start is refused here; node-opcua reads it as NaN and accepts it",
    "1,": "an empty dimension is refused here; node-opcua reads it as NaN and accepts it",
    ",1": "an empty dimension is refused here; node-opcua reads it as NaN and accepts it",
    "5,1:": "an open range end is refused here; node-opcua reads it as NaN and accepts it",
    "1,2,3": "node-opcua reads at most two dimensions; this parser takes any number",
    "1:2,3:4,5:6": "node-opcua reads at most two dimensions; this parser takes any number",
    "4294967296": "indexes are unsigned 32-bit here; node-opcua keeps any JavaScript number",
    "99999999999999999999": "indexes are unsigned 32-bit here; node-opcua keeps any JavaScript number",
};

const program = process.argv[2];
if (!program) {
    console.error("usage: node numericrange_check.js <program printing range texts>");
    process.exit(2);
}
const output = execFileSync(program, { encoding: "utf8" });

function nodeBounds(nr) {
    switch (nr.type) {
        case NumericRangeType.SingleValue: return [[nr.value, nr.value]];
        case NumericRangeType.ArrayRange: return [nr.value];
        case NumericRangeType.MatrixRange: return nr.value;
        default: return [];
    }
}

let compared = 0;
let unexpected = 0;
const seenKnown = new Set();
for (const line of output.split("\n")) {
    if (!line) continue;
    const [hex, status, ...dims] = line.split("\t");
    const text = Buffer.from(hex, "hex").toString("utf8");
    const ours = { valid: status === "00000000", bounds: dims.map((d) => d.split(":").map(Number)) };
    const nr = new NumericRange(text);
    const theirs = { valid: nr.isValid() && !nr.isEmpty(), bounds: nodeBounds(nr) };
    let same = ours.valid === theirs.valid;
    if (same && ours.valid) {
        same = JSON.stringify(ours.bounds) === JSON.stringify(theirs.bounds);
    }
    compared++;
    if (same) {
        if (text in KNOWN) {
            console.error("listed difference no longer occurs: %j", text);
            unexpected++;
        }
        continue;
    }
    if (text in KNOWN) {
        seenKnown.add(text);
        console.log("difference %j: ours %s %j, node-opcua %s %j: %s", text, ours.valid ? "valid" : "invalid",
            ours.bounds, theirs.valid ? "valid" : "invalid", theirs.bounds, KNOWN[text]);
        continue;
    }
    console.error("unexpected difference %j: ours %s %j, node-opcua %s %j", text, ours.valid ? "valid" : "invalid",
        ours.bounds, theirs.valid ? "valid" : "invalid", theirs.bounds);
    unexpected++;
}
console.log("range texts compared: %d, listed differences: %d, unexpected: %d", compared, seenKnown.size, unexpected);
process.exit(unexpected === 0 && compared > 0 ? 0 : 1);
