// Independent reader of our node id texts: runs the program given as argument,
// parses each text with node-opcua-nodeid and checks type, namespace and value.
"use strict";
const { execFileSync } = require("child_process");
const { coerceNodeId } = require("node-opcua-nodeid");

const program = process.argv[2];
if (!program) {
    console.error("usage: node nodeid_check.js <program printing node id texts>");
    process.exit(2);
}
const output = execFileSync(program, { encoding: "utf8", maxBuffer: 64 * 1024 * 1024 });
// Our identifier types 0..3 are node-opcua's 1..4.
const TYPES = { 0: 1, 1: 2, 2: 3, 3: 4 };
let checked = 0;
let failed = 0;
for (const line of output.split("\n")) {
    if (!line) continue;
    const [type, ns, value, textHex] = line.split("\t");
    const text = Buffer.from(textHex, "hex").toString("utf8");
    let id;
    try {
        id = coerceNodeId(text);
    } catch (e) {
        console.error("not read: %s (%s)", text.slice(0, 80), e.message);
        failed++;
        continue;
    }
    let actual;
    switch (id.identifierType) {
        case 1: actual = String(id.value); break;
        case 2: actual = Buffer.from(id.value, "utf8").toString("hex"); break;
        case 3: actual = String(id.value).toUpperCase(); break;
        case 4: actual = Buffer.from(id.value || []).toString("hex"); break;
        default: actual = "?";
    }
    if (id.identifierType !== TYPES[type] || id.namespace !== Number(ns) || actual !== value) {
        console.error("mismatch for %s: got type %d ns %d value %s", text.slice(0, 80),
            id.identifierType, id.namespace, String(actual).slice(0, 80));
        failed++;
    }
    checked++;
}
console.log("node ids read: %d, mismatches: %d", checked, failed);
process.exit(failed === 0 && checked > 0 ? 0 : 1);
