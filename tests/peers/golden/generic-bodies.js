#!/usr/bin/env node
// Writes the binary bodies of a few standard structures and of the types in
// generic-fixture.bsd as node-opcua encodes them, one per line:
//   <name> <type> <hex>
// The generic value tests decode each body with a definition read from a bsd file
// and write it again byte for byte. Every value is fixed.
//   node generic-bodies.js [output]        (default: stdout)
//   node generic-bodies.js --check FILE    exit 1 when FILE differs from what node-opcua writes now
"use strict";

const fs = require("fs");
const path = require("path");
const { BinaryStream } = require("node-opcua-binary-stream");
const { NodeId } = require("node-opcua-nodeid");
const { DataType } = require("node-opcua-variant");
const { DiagnosticInfo, LocalizedText } = require("node-opcua-data-model");
const { StatusCodes } = require("node-opcua-status-code");
const { DataTypeFactory, getStandardDataTypeFactory } = require("node-opcua-factory");
const { parseBinaryXSD } = require("node-opcua-schemas");
const types = require("node-opcua-types");

function hexOf(value) {
    const stream = new BinaryStream(1 << 16);
    value.encode(stream);
    return stream.buffer.subarray(0, stream.length).toString("hex");
}

function standardBodies(add) {
    const application = new types.ApplicationDescription({
        applicationUri: "urn:quenvale:test",
        productUri: "urn:quenvale",
        applicationName: new LocalizedText({ locale: "en", text: "Quenvale" }),
        applicationType: types.ApplicationType.Client,
        gatewayServerUri: null,
        discoveryProfileUri: "",
        discoveryUrls: ["opc.tcp://localhost:4840", "opc.tcp://[::1]:4840"],
    });
    add("application", "ApplicationDescription", application);
    add("endpoint", "EndpointDescription", new types.EndpointDescription({
        endpointUrl: "opc.tcp://localhost:4840/UA",
        server: application,
        serverCertificate: Buffer.from([0x30, 0x82, 0x01, 0x0a]),
        securityMode: types.MessageSecurityMode.SignAndEncrypt,
        securityPolicyUri: "http://opcfoundation.org/UA/SecurityPolicy#Basic256Sha256",
        userIdentityTokens: [
            new types.UserTokenPolicy({ policyId: "anonymous", tokenType: types.UserTokenType.Anonymous }),
            new types.UserTokenPolicy({
                policyId: "user",
                tokenType: types.UserTokenType.UserName,
                securityPolicyUri: "http://opcfoundation.org/UA/SecurityPolicy#Basic256Sha256",
            }),
        ],
        transportProfileUri: "http://opcfoundation.org/UA-Profile/Transport/uatcp-uasc-uabinary",
        securityLevel: 3,
    }));
    add("argument", "Argument", new types.Argument({
        name: "Speed",
        dataType: new NodeId(NodeId.NodeIdType.NUMERIC, DataType.Double, 0),
        valueRank: 1,
        arrayDimensions: [4],
        description: new LocalizedText({ locale: "", text: "metres per second" }),
    }));
    add("enum_value", "EnumValueType", new types.EnumValueType({
        value: [0, 5],
        displayName: new LocalizedText({ text: "Five" }),
        description: new LocalizedText({ locale: "en", text: "the fifth" }),
    }));
    add("structure_definition", "StructureDefinition", new types.StructureDefinition({
        defaultEncodingId: new NodeId(NodeId.NodeIdType.NUMERIC, 5001, 2),
        baseDataType: new NodeId(NodeId.NodeIdType.NUMERIC, 22, 0),
        structureType: types.StructureType.StructureWithOptionalFields,
        fields: [
            new types.StructureField({
                name: "Id",
                dataType: new NodeId(NodeId.NodeIdType.NUMERIC, DataType.Int32, 0),
                valueRank: -1,
                maxStringLength: 0,
                isOptional: false,
            }),
            new types.StructureField({
                name: "Tags",
                description: new LocalizedText({ text: "free text" }),
                dataType: new NodeId(NodeId.NodeIdType.NUMERIC, DataType.String, 0),
                valueRank: 1,
                arrayDimensions: [0],
                maxStringLength: 64,
                isOptional: true,
            }),
        ],
    }));
}

async function fixtureBodies(add) {
    const xml = fs.readFileSync(path.join(__dirname, "generic-fixture.bsd"), "utf8");
    const factory = new DataTypeFactory([getStandardDataTypeFactory()]);
    const ids = {};
    let next = 100;
    const idProvider = {
        getDataTypeAndEncodingId(name) {
            if (!ids[name]) {
                const at = next;
                next += 10;
                const id = (n) => new NodeId(NodeId.NodeIdType.NUMERIC, n, 1);
                ids[name] = {
                    dataTypeNodeId: id(at),
                    binaryEncodingNodeId: id(at + 1),
                    xmlEncodingNodeId: id(at + 2),
                    jsonEncodingNodeId: id(at + 3),
                };
            }
            return ids[name];
        },
    };
    await parseBinaryXSD(xml, idProvider, factory);
    const type = (name) => factory.getStructureInfoByTypeName(name).constructor;
    const Point = type("Point");
    const Shape = type("Shape");
    const Flags = type("Flags");
    const Fixture = type("Fixture");
    const flags = (value, valid) => new Flags({ value: Buffer.from(value), validBits: Buffer.from(valid) });

    add("fixture_point", "Point", new Point({ x: 1.5, y: -2 }));
    add("fixture_shape_label", "Shape", new Shape({ switchField: 2, label: "round" }));
    add("fixture_flags", "Flags", flags([0x05, 0x02], [0xff, 0x03]));
    add("fixture_full", "Fixture", new Fixture({
        id: 7,
        note: "hi",
        colour: 2,
        access: 5,
        flags: flags([0x05], [0x07]),
        points: [new Point({ x: 1.5, y: -2 }), new Point({ x: 0, y: 0 })],
        shape: new Shape({ switchField: 3, centre: new Point({ x: 4, y: 8 }) }),
        diagnostics: new DiagnosticInfo({
            symbolicId: 3,
            additionalInfo: "x",
            innerStatusCode: StatusCodes.BadTimeout,
            innerDiagnosticInfo: new DiagnosticInfo({ locale: 1 }),
        }),
    }));
    add("fixture_minimal", "Fixture", new Fixture({ id: -1, access: 0, flags: flags([0x00], [0x00]), points: [] }));
}

async function generate() {
    const lines = [];
    const add = (name, kind, value) => lines.push(`${name} ${kind} ${hexOf(value)}`);
    standardBodies(add);
    await fixtureBodies(add);
    return lines.join("\n") + "\n";
}

async function main() {
    const args = process.argv.slice(2);
    const text = await generate();
    if (args[0] === "--check") {
        const committed = fs.readFileSync(args[1], "utf8");
        if (committed !== text) {
            console.error(`${args[1]} differs from what node-opcua writes now; regenerate it`);
            process.exit(1);
        }
        return;
    }
    if (args[0])
        fs.writeFileSync(args[0], text);
    else
        process.stdout.write(text);
}

main().catch((error) => {
    console.error(error);
    process.exit(1);
});
