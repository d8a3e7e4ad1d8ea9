#!/usr/bin/env node
// Writes OPC UA Binary golden vectors made by node-opcua's encoders, one per line:
//   <name> <kind> <hex>
// kind is a built-in type name or a structure name. Every value is fixed, so the
// output only changes when node-opcua's encoding does.
//   node codec-vectors.js [output]        (default: stdout)
//   node codec-vectors.js --check FILE    exit 1 when FILE differs from what node-opcua writes now
//   node codec-vectors.js --bench N M     time node-opcua on the benchmark messages
"use strict";

const fs = require("fs");
const { BinaryStream } = require("node-opcua-binary-stream");
const bt = require("node-opcua-basic-types");
const { NodeId, NodeIdType, ExpandedNodeId, makeNodeId } = require("node-opcua-nodeid");
const { Variant, DataType, VariantArrayType, encodeVariant, decodeVariant } = require("node-opcua-variant");
const { DataValue, encodeDataValue } = require("node-opcua-data-value");
const { DiagnosticInfo, encodeDiagnosticInfo, LocalizedText, QualifiedName } = require("node-opcua-data-model");
const { OpaqueStructure, encodeExtensionObject } = require("node-opcua-extension-object");
const { StatusCodes } = require("node-opcua-status-code");
const types = require("node-opcua-types");

const T0 = new Date(Date.UTC(2024, 2, 1, 12, 0, 0, 0));
const T1 = new Date(Date.UTC(2024, 2, 1, 12, 0, 1, 500));
const GUID = "72962B91-FA75-4AE6-8D28-B404DC7DAF63";

function hexOf(write) {
    const stream = new BinaryStream(1 << 20);
    write(stream);
    return stream.buffer.subarray(0, stream.length).toString("hex");
}

const vectors = [];
function add(name, kind, write) {
    vectors.push([name, kind, hexOf(write)]);
}

// --- built-ins at their edges -------------------------------------------------------------
add("boolean_true", "Boolean", (s) => bt.encodeBoolean(true, s));
add("sbyte_min", "SByte", (s) => bt.encodeSByte(-128, s));
add("byte_max", "Byte", (s) => bt.encodeByte(255, s));
add("int16_min", "Int16", (s) => bt.encodeInt16(-32768, s));
add("uint16_max", "UInt16", (s) => bt.encodeUInt16(65535, s));
add("int32_min", "Int32", (s) => bt.encodeInt32(-2147483648, s));
add("uint32_max", "UInt32", (s) => bt.encodeUInt32(4294967295, s));
add("int64_min", "Int64", (s) => bt.encodeInt64([0x80000000, 0], s));
add("uint64_max", "UInt64", (s) => bt.encodeUInt64([0xffffffff, 0xffffffff], s));
add("float_value", "Float", (s) => bt.encodeFloat(-1.5, s));
add("double_value", "Double", (s) => bt.encodeDouble(Math.PI, s));
add("string_null", "String", (s) => bt.encodeString(null, s));
add("string_empty", "String", (s) => bt.encodeString("", s));
add("string_utf8", "String", (s) => bt.encodeString("Grüße \u{1F600}", s));
add("datetime_value", "DateTime", (s) => bt.encodeDateTime(T0, s));
add("datetime_null", "DateTime", (s) => bt.encodeDateTime(null, s));
add("guid_value", "Guid", (s) => bt.encodeGuid(GUID, s));
add("bytestring_null", "ByteString", (s) => bt.encodeByteString(null, s));
add("bytestring_empty", "ByteString", (s) => bt.encodeByteString(Buffer.alloc(0), s));
add("bytestring_value", "ByteString", (s) => bt.encodeByteString(Buffer.from([0, 1, 2, 0xfe, 0xff]), s));
add("nodeid_two_byte", "NodeId", (s) => bt.encodeNodeId(makeNodeId(255, 0), s));
add("nodeid_four_byte", "NodeId", (s) => bt.encodeNodeId(makeNodeId(65535, 255), s));
add("nodeid_numeric_ns", "NodeId", (s) => bt.encodeNodeId(makeNodeId(1, 256), s));
add("nodeid_numeric_id", "NodeId", (s) => bt.encodeNodeId(makeNodeId(65536, 0), s));
add("nodeid_string", "NodeId", (s) => bt.encodeNodeId(new NodeId(NodeIdType.STRING, "Demo.Static", 2), s));
add("nodeid_guid", "NodeId", (s) => bt.encodeNodeId(new NodeId(NodeIdType.GUID, GUID, 3), s));
add("nodeid_opaque", "NodeId", (s) => bt.encodeNodeId(new NodeId(NodeIdType.BYTESTRING, Buffer.from("abc"), 4), s));
add("expandednodeid_uri", "ExpandedNodeId", (s) =>
    bt.encodeExpandedNodeId(new ExpandedNodeId(NodeIdType.NUMERIC, 5001, 0, "urn:example:ns", 0), s));
add("expandednodeid_server", "ExpandedNodeId", (s) =>
    bt.encodeExpandedNodeId(new ExpandedNodeId(NodeIdType.STRING, "x", 1, null, 7), s));
add("expandednodeid_both", "ExpandedNodeId", (s) =>
    bt.encodeExpandedNodeId(new ExpandedNodeId(NodeIdType.NUMERIC, 70000, 300, "urn:a", 2), s));
add("statuscode_value", "StatusCode", (s) => bt.encodeStatusCode(StatusCodes.BadNodeIdUnknown, s));
add("qualifiedname_value", "QualifiedName", (s) =>
    new QualifiedName({ namespaceIndex: 1, name: "Temperature" }).encode(s));
add("localizedtext_empty", "LocalizedText", (s) => new LocalizedText({}).encode(s));
add("localizedtext_locale", "LocalizedText", (s) => new LocalizedText({ locale: "de-DE" }).encode(s));
add("localizedtext_text", "LocalizedText", (s) => new LocalizedText({ text: "Hallo" }).encode(s));
add("localizedtext_both", "LocalizedText", (s) => new LocalizedText({ locale: "en", text: "Hello" }).encode(s));

add("variant_null", "Variant", (s) => encodeVariant(new Variant({ dataType: DataType.Null }), s));
add("variant_int32", "Variant", (s) => encodeVariant(new Variant({ dataType: DataType.Int32, value: -7 }), s));
add("variant_double", "Variant", (s) => encodeVariant(new Variant({ dataType: DataType.Double, value: 2.5 }), s));
add("variant_string", "Variant", (s) => encodeVariant(new Variant({ dataType: DataType.String, value: "abc" }), s));
add("variant_nodeid", "Variant", (s) =>
    encodeVariant(new Variant({ dataType: DataType.NodeId, value: makeNodeId(2258) }), s));
add("variant_localizedtext", "Variant", (s) =>
    encodeVariant(new Variant({ dataType: DataType.LocalizedText, value: new LocalizedText({ text: "t" }) }), s));
add("variant_uint16_array", "Variant", (s) =>
    encodeVariant(new Variant({ dataType: DataType.UInt16, arrayType: VariantArrayType.Array,
                                value: new Uint16Array([1, 2, 65535]) }), s));
add("variant_string_array", "Variant", (s) =>
    encodeVariant(new Variant({ dataType: DataType.String, arrayType: VariantArrayType.Array,
                                value: ["a", null, ""] }), s));
add("variant_empty_array", "Variant", (s) =>
    encodeVariant(new Variant({ dataType: DataType.Double, arrayType: VariantArrayType.Array,
                                value: new Float64Array([]) }), s));
add("variant_variant_array", "Variant", (s) =>
    encodeVariant(new Variant({ dataType: DataType.Variant, arrayType: VariantArrayType.Array,
                                value: [new Variant({ dataType: DataType.Boolean, value: true }),
                                        new Variant({ dataType: DataType.String, value: "v" })] }), s));
add("variant_matrix", "Variant", (s) =>
    encodeVariant(new Variant({ dataType: DataType.Int32, arrayType: VariantArrayType.Matrix,
                                dimensions: [2, 3], value: new Int32Array([1, 2, 3, 4, 5, 6]) }), s));

add("datavalue_empty", "DataValue", (s) => encodeDataValue(new DataValue({}), s));
add("datavalue_value", "DataValue", (s) =>
    encodeDataValue(new DataValue({ value: { dataType: DataType.Double, value: 1.25 } }), s));
add("datavalue_status", "DataValue", (s) =>
    encodeDataValue(new DataValue({ statusCode: StatusCodes.BadWaitingForInitialData }), s));
add("datavalue_all", "DataValue", (s) =>
    encodeDataValue(new DataValue({ value: { dataType: DataType.UInt32, value: 42 },
                                    statusCode: StatusCodes.UncertainLastUsableValue,
                                    sourceTimestamp: T0, sourcePicoseconds: 10,
                                    serverTimestamp: T1, serverPicoseconds: 20 }), s));

add("diagnosticinfo_empty", "DiagnosticInfo", (s) => encodeDiagnosticInfo(new DiagnosticInfo({}), s));
add("diagnosticinfo_all", "DiagnosticInfo", (s) =>
    encodeDiagnosticInfo(new DiagnosticInfo({
        symbolicId: 1, namespaceURI: 2, locale: 3, localizedText: 4, additionalInfo: "more",
        innerStatusCode: StatusCodes.BadTimeout,
        innerDiagnosticInfo: new DiagnosticInfo({ symbolicId: 5, additionalInfo: "inner" }) }), s));
add("diagnosticinfo_locale", "DiagnosticInfo", (s) =>
    encodeDiagnosticInfo(new DiagnosticInfo({ locale: 9 }), s));
add("diagnosticinfo_localizedtext", "DiagnosticInfo", (s) =>
    encodeDiagnosticInfo(new DiagnosticInfo({ localizedText: 8 }), s));

add("extensionobject_empty", "ExtensionObject", (s) => encodeExtensionObject(null, s));
add("extensionobject_known", "ExtensionObject", (s) =>
    encodeExtensionObject(new types.EUInformation({ namespaceUri: "http://www.opcfoundation.org/UA/units/un/cefact",
                                                    unitId: 4408652, displayName: { text: "°C" },
                                                    description: { text: "degree Celsius" } }), s));
add("extensionobject_unknown", "ExtensionObject", (s) =>
    encodeExtensionObject(new OpaqueStructure(makeNodeId(5001, 2), Buffer.from([1, 2, 3, 4])), s));

// --- structures -----------------------------------------------------------------------------
const requestHeader = () => new types.RequestHeader({
    authenticationToken: new NodeId(NodeIdType.BYTESTRING, Buffer.from("0123456789abcdef"), 0),
    timestamp: T0, requestHandle: 42, returnDiagnostics: 0x3ff, auditEntryId: "audit",
    timeoutHint: 10000, additionalHeader: null });
const responseHeader = () => new types.ResponseHeader({
    timestamp: T1, requestHandle: 42, serviceResult: StatusCodes.Good,
    serviceDiagnostics: new DiagnosticInfo({}), stringTable: ["s0", "s1"], additionalHeader: null });

function struct(name, value) {
    vectors.push([name, value.schema.name, hexOf((s) => value.encode(s))]);
}

struct("request_header", requestHeader());
struct("read_request", new types.ReadRequest({
    requestHeader: requestHeader(), maxAge: 500, timestampsToReturn: 2 /* Both */,
    nodesToRead: [
        { nodeId: makeNodeId(2258), attributeId: 13 },
        { nodeId: new NodeId(NodeIdType.STRING, "Demo.Static.Scalar.Double", 2), attributeId: 13,
          indexRange: "0:2", dataEncoding: { namespaceIndex: 0, name: "Default Binary" } }] }));
struct("read_response", new types.ReadResponse({
    responseHeader: responseHeader(),
    results: [
        new DataValue({ value: { dataType: DataType.DateTime, value: T0 }, sourceTimestamp: T0, serverTimestamp: T1 }),
        new DataValue({ statusCode: StatusCodes.BadNodeIdUnknown }),
        new DataValue({ value: { dataType: DataType.Double, arrayType: VariantArrayType.Array,
                                 value: new Float64Array([1.5, -2.25]) } })],
    diagnosticInfos: [] }));
const endpoint = () => new types.EndpointDescription({
    endpointUrl: "opc.tcp://localhost:4840/UA/Server",
    server: { applicationUri: "urn:example:server", productUri: "urn:example:product",
              applicationName: { locale: "en", text: "Example Server" },
              applicationType: 0 /* Server */, gatewayServerUri: null,
              discoveryProfileUri: null, discoveryUrls: ["opc.tcp://localhost:4840"] },
    serverCertificate: Buffer.from([0x30, 0x82, 0x01, 0x0a]),
    securityMode: 3 /* SignAndEncrypt */,
    securityPolicyUri: "http://opcfoundation.org/UA/SecurityPolicy#Basic256Sha256",
    userIdentityTokens: [
        { policyId: "anonymous", tokenType: 0 /* Anonymous */ },
        { policyId: "username", tokenType: 1 /* UserName */,
          securityPolicyUri: "http://opcfoundation.org/UA/SecurityPolicy#Basic256Sha256" }],
    transportProfileUri: "http://opcfoundation.org/UA-Profile/Transport/uatcp-uasc-uabinary",
    securityLevel: 3 });
struct("endpoint_description", endpoint());
struct("create_session_request", new types.CreateSessionRequest({
    requestHeader: requestHeader(),
    clientDescription: { applicationUri: "urn:example:client", applicationName: { text: "Client" },
                         applicationType: 1 /* Client */ },
    serverUri: "urn:example:server", endpointUrl: "opc.tcp://localhost:4840", sessionName: "session 1",
    clientNonce: Buffer.alloc(32, 7), clientCertificate: null, requestedSessionTimeout: 1200000,
    maxResponseMessageSize: 0 }));
struct("publish_response", new types.PublishResponse({
    responseHeader: responseHeader(), subscriptionId: 7, availableSequenceNumbers: [3, 4],
    moreNotifications: false,
    notificationMessage: {
        sequenceNumber: 4, publishTime: T1,
        notificationData: [new types.DataChangeNotification({
            monitoredItems: [
                { clientHandle: 1, value: new DataValue({ value: { dataType: DataType.Float, value: 0.5 },
                                                          sourceTimestamp: T0 }) },
                { clientHandle: 2, value: new DataValue({ statusCode: StatusCodes.BadOutOfRange }) }],
            diagnosticInfos: [] })] },
    results: [StatusCodes.Good], diagnosticInfos: [] }));
struct("event_filter", new types.EventFilter({
    selectClauses: [
        { typeDefinitionId: makeNodeId(2041), browsePath: [{ namespaceIndex: 0, name: "Message" }],
          attributeId: 13 },
        { typeDefinitionId: makeNodeId(2041), browsePath: [{ namespaceIndex: 0, name: "Severity" }],
          attributeId: 13 }],
    whereClause: { elements: [{
        filterOperator: 14 /* OfType */,
        filterOperands: [new types.LiteralOperand({ value: { dataType: DataType.NodeId, value: makeNodeId(2041) } })] }] } }));
struct("browse_result", new types.BrowseResult({
    statusCode: StatusCodes.Good, continuationPoint: Buffer.from([9, 9]),
    references: [{
        referenceTypeId: makeNodeId(35), isForward: true, nodeId: new ExpandedNodeId(NodeIdType.NUMERIC, 2253, 0),
        browseName: { namespaceIndex: 0, name: "Server" }, displayName: { text: "Server" },
        nodeClass: 1 /* Object */, typeDefinition: new ExpandedNodeId(NodeIdType.NUMERIC, 2004, 0) }] }));
struct("service_fault", new types.ServiceFault({
    responseHeader: new types.ResponseHeader({ timestamp: T1, requestHandle: 9,
                                               serviceResult: StatusCodes.BadSessionIdInvalid }) }));
struct("channel_security_token", new types.ChannelSecurityToken({
    channelId: 1, tokenId: 2, createdAt: T0, revisedLifetime: 3600000 }));

// Every v1.04 structure whose fields node-opcua (built on a later schema) lays out the
// same way, with node-opcua's default field values: field order and widths across the schema.
const path = require("path");
const bsd = fs.readFileSync(path.join(__dirname, "../../../tools/uagen/schema/v1.04/Opc.Ua.Types.bsd"), "utf8");
const pseudo = new Set(["XmlElement", "NodeId", "ExpandedNodeId", "DiagnosticInfo", "QualifiedName", "LocalizedText",
                        "DataValue", "ExtensionObject", "Variant", "TwoByteNodeId", "FourByteNodeId", "NumericNodeId",
                        "StringNodeId", "GuidNodeId", "ByteStringNodeId"]);

const aliases = { NumericRange: "String" };   // same bytes on the wire

function nodeFields(name) {
    const schema = types[name] && types[name].schema;
    if (!schema)
        return null;
    const base = schema.baseType && types[schema.baseType] ? nodeFields(schema.baseType) : [];
    return base.concat(schema.fields.map((f) => f.name.toLowerCase() + ":" + (aliases[f.fieldType] || f.fieldType)));
}

for (const m of bsd.matchAll(/<opc:StructuredType Name="([A-Za-z0-9]+)"[^>]*>([\s\S]*?)<\/opc:StructuredType>/g)) {
    const name = m[1];
    if (pseudo.has(name) || typeof types[name] !== "function")
        continue;
    const counts = new Set([...m[2].matchAll(/LengthField="([A-Za-z0-9]+)"/g)].map((x) => x[1]));
    const fields = [...m[2].matchAll(/<opc:Field Name="([A-Za-z0-9]+)" TypeName="[a-z]+:([A-Za-z0-9]+)"/g)]
        .filter((x) => !counts.has(x[1])).map((x) => x[1].toLowerCase() + ":" + x[2]);
    const theirs = nodeFields(name);
    if (!theirs || theirs.join(",") !== fields.join(","))
        continue;   // a layout the later schema changed
    let hex;
    try {
        hex = hexOf((s) => new types[name]().encode(s));
    } catch (e) {
        continue;   // abstract in node-opcua
    }
    vectors.push(["default_" + name, name, hex]);
}

// --- benchmark anchor -----------------------------------------------------------------------
function benchMessages(dataValues, references) {
    const results = [];
    for (let i = 0; i < dataValues; i++)
        results.push(new DataValue({ value: { dataType: DataType.Double, value: i * 0.5 },
                                     statusCode: StatusCodes.Good, sourceTimestamp: T0, serverTimestamp: T1 }));
    const read = new types.ReadResponse({ responseHeader: responseHeader(), results });
    const refs = [];
    for (let i = 0; i < references; i++)
        refs.push({ referenceTypeId: makeNodeId(47), isForward: true,
                    nodeId: new ExpandedNodeId(NodeIdType.STRING, "Demo.Node." + i, 2),
                    browseName: { namespaceIndex: 2, name: "Node" + i }, displayName: { text: "Node " + i },
                    nodeClass: 2 /* Variable */, typeDefinition: new ExpandedNodeId(NodeIdType.NUMERIC, 63, 0) });
    const browse = new types.BrowseResponse({ responseHeader: responseHeader(),
                                              results: [{ statusCode: StatusCodes.Good, references: refs }] });
    return { read, browse };
}

function timeIt(fn, minMs) {
    let n = 0;
    const start = process.hrtime.bigint();
    let elapsed = 0;
    while (elapsed < minMs * 1e6) {
        fn();
        n++;
        elapsed = Number(process.hrtime.bigint() - start);
    }
    return elapsed / n;   // ns per run
}

function bench(dataValues, references) {
    const { read, browse } = benchMessages(dataValues, references);
    const out = {};
    for (const [name, msg, Ctor] of [["ReadResponse", read, types.ReadResponse],
                                     ["BrowseResponse", browse, types.BrowseResponse]]) {
        const size = msg.binaryStoreSize();
        const bytes = hexOf((s) => msg.encode(s));
        const buffer = Buffer.from(bytes, "hex");
        const enc = timeIt(() => { const s = new BinaryStream(size); msg.encode(s); }, 1000);
        const dec = timeIt(() => { const m = new Ctor(); m.decode(new BinaryStream(buffer)); }, 1000);
        out[name] = { bytes: size, encodeNs: enc, decodeNs: dec,
                      encodeMBps: size / enc * 1e3, decodeMBps: size / dec * 1e3 };
    }
    return out;
}

const args = process.argv.slice(2);
if (args[0] === "--bench") {
    process.stdout.write(JSON.stringify(bench(Number(args[1] || 10000), Number(args[2] || 1000))) + "\n");
} else {
    const text = vectors.map((v) => v.join(" ")).join("\n") + "\n";
    if (args[0] === "--check") {
        const current = fs.readFileSync(args[1], "utf8");
        if (current !== text) {
            process.stderr.write(args[1] + " differs from node-opcua's encoding: regenerate it with " +
                                 "node tests/peers/golden/codec-vectors.js " + args[1] + "\n");
            process.exit(1);
        }
        process.stdout.write(vectors.length + " vectors match\n");
    } else if (args[0])
        fs.writeFileSync(args[0], text);
    else
        process.stdout.write(text);
}
