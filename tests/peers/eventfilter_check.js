// node-opcua decodes the EventFilter that our SDK wrote as a binary ExtensionObject
// and must find the same select and where clauses.
"use strict";
const { execFileSync } = require("child_process");
const { BinaryStream } = require("node-opcua-binary-stream");
const { decodeExtensionObject } = require("node-opcua-extension-object");
const { DataType, Variant } = require("node-opcua-variant");
const { coerceNodeId } = require("node-opcua-nodeid");
const types = require("node-opcua-types");

const program = process.argv[2];
if (!program) {
    console.error("usage: node eventfilter_check.js <uabase_eventfilter_bytes>");
    process.exit(2);
}

const select = (type, path, attributeId, indexRange) => new types.SimpleAttributeOperand({
    typeDefinitionId: coerceNodeId(type),
    browsePath: path.map((name) => ({ namespaceIndex: 0, name })),
    attributeId,
    indexRange: indexRange || null,
});

const expected = new types.EventFilter({
    selectClauses: [
        select("ns=0;i=2041", ["Message"], 13),
        select("ns=0;i=2041", ["Severity"], 13),
        select("ns=0;i=2915", ["EnabledState", "Id"], 13, "0:1"),
        select("ns=0;i=2041", [], 1),
    ],
    whereClause: new types.ContentFilter({
        elements: [
            new types.ContentFilterElement({ filterOperator: 10, filterOperands: [
                new types.ElementOperand({ index: 1 }), new types.ElementOperand({ index: 2 })] }),
            new types.ContentFilterElement({ filterOperator: 4, filterOperands: [
                select("ns=0;i=2041", ["Severity"], 13),
                new types.LiteralOperand({ value: new Variant({ dataType: DataType.UInt16, value: 500 }) })] }),
            new types.ContentFilterElement({ filterOperator: 14, filterOperands: [
                new types.LiteralOperand({ value: new Variant({ dataType: DataType.NodeId,
                                                                value: coerceNodeId("ns=0;i=2041") }) })] }),
        ],
    }),
});

const hex = execFileSync(program, [], { encoding: "utf8" }).trim();
const stream = new BinaryStream(Buffer.from(hex, "hex"));
const decoded = decodeExtensionObject(stream);
let failed = 0;
if (!(decoded instanceof types.EventFilter)) {
    console.error("not decoded as an EventFilter: %s", decoded && decoded.constructor.name);
    process.exit(1);
}
if (stream.length !== hex.length / 2) {
    console.error("%d bytes left over", hex.length / 2 - stream.length);
    failed++;
}
// node-opcua reads an absent index range as "NaN" and builds one as "<Empty>": both are none.
const noRange = (key, value) =>
    key === "indexRange" && (value === "NaN" || value === "NumericRange:<Empty>") ? null : value;
const theirs = JSON.stringify(decoded.toJSON(), noRange);
const ours = JSON.stringify(expected.toJSON(), noRange);
if (theirs !== ours) {
    console.error("decoded filter differs:\n decoded  %s\n expected %s", theirs, ours);
    failed++;
}
// The operands keep their kinds, not only their fields.
const kinds = decoded.whereClause.elements.map((e) => e.filterOperands.map((o) => o.constructor.name).join(","));
const wanted = ["ElementOperand,ElementOperand", "SimpleAttributeOperand,LiteralOperand", "LiteralOperand"];
if (kinds.join(";") !== wanted.join(";")) {
    console.error("operand kinds %s, expected %s", kinds.join(";"), wanted.join(";"));
    failed++;
}
if (failed) process.exit(1);
console.log("EventFilter decoded with %d select clauses and %d where elements",
            decoded.selectClauses.length, decoded.whereClause.elements.length);
