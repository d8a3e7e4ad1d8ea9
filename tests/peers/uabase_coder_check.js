// node-opcua as the independent coder for the SDK's binary encoder and decoder.
// Runs the program given as argument: its "write" lines must equal node-opcua's
// encodings and decode to the expected values here; node-opcua's encodings are
// then handed to its "read" mode, which decodes and checks them.
"use strict";
const fs = require("fs");
const os = require("os");
const path = require("path");
const { execFileSync } = require("child_process");
const { BinaryStream } = require("node-opcua-binary-stream");
const bt = require("node-opcua-basic-types");
const { DataType, VariantArrayType, Variant, encodeVariant } = require("node-opcua-variant");
const { encodeExtensionObject, decodeExtensionObject } = require("node-opcua-extension-object");
const types = require("node-opcua-types");

const program = process.argv[2];
if (!program) {
    console.error("usage: node uabase_coder_check.js <uabase_coder_vectors>");
    process.exit(2);
}

const endpoint = () => new types.EndpointDescription({
    endpointUrl: "opc.tcp://localhost:4840/UA/Server",
    server: { applicationUri: "urn:example:server", productUri: "urn:example:product",
              applicationName: { locale: "en", text: "Example Server" },
              applicationType: 0, gatewayServerUri: null,
              discoveryProfileUri: null, discoveryUrls: ["opc.tcp://localhost:4840"] },
    serverCertificate: Buffer.from([0x30, 0x82, 0x01, 0x0a]),
    securityMode: 3,
    securityPolicyUri: "http://opcfoundation.org/UA/SecurityPolicy#Basic256Sha256",
    userIdentityTokens: [
        { policyId: "anonymous", tokenType: 0, issuedTokenType: null, issuerEndpointUrl: null,
          securityPolicyUri: null },
        { policyId: "username", tokenType: 1, issuedTokenType: null, issuerEndpointUrl: null,
          securityPolicyUri: "http://opcfoundation.org/UA/SecurityPolicy#Basic256Sha256" }],
    transportProfileUri: "http://opcfoundation.org/UA-Profile/Transport/uatcp-uasc-uabinary",
    securityLevel: 3 });

function hexOf(write) {
    const stream = new BinaryStream(1 << 16);
    write(stream);
    return stream.buffer.subarray(0, stream.length).toString("hex");
}

const ours = {
    string_abc: (s) => bt.encodeString("abc", s),
    string_null: (s) => bt.encodeString(null, s),
    variant_int32_array: (s) => encodeVariant(new Variant({ dataType: DataType.Int32,
        arrayType: VariantArrayType.Array, value: new Int32Array([1, 2, 3]) }), s),
    endpoint_description: (s) => encodeExtensionObject(endpoint(), s),
};

let failed = 0;
const expectHex = { string_abc: "03000000616263", string_null: "ffffffff" };
const output = execFileSync(program, ["write"], { encoding: "utf8" });
let seen = 0;
for (const line of output.split("\n")) {
    if (!line) continue;
    const [name, hex] = line.split(" ");
    seen++;
    const theirs = hexOf(ours[name]);
    if (hex !== theirs || (expectHex[name] && hex !== expectHex[name])) {
        console.error("bytes differ for %s:\n ours   %s\n theirs %s", name, hex, theirs);
        failed++;
    }
    if (name === "endpoint_description") {
        const decoded = decodeExtensionObject(new BinaryStream(Buffer.from(hex, "hex")));
        if (!(decoded instanceof types.EndpointDescription) ||
            JSON.stringify(decoded.toJSON()) !== JSON.stringify(endpoint().toJSON())) {
            console.error("our endpoint description decodes to other fields");
            failed++;
        }
    }
}
if (seen !== Object.keys(ours).length) {
    console.error("expected %d vectors from our encoder, got %d", Object.keys(ours).length, seen);
    failed++;
}

const file = path.join(fs.mkdtempSync(path.join(os.tmpdir(), "uabase-coder-")), "vectors.txt");
fs.writeFileSync(file, Object.entries(ours).map(([n, w]) => n + " " + hexOf(w)).join("\n") + "\n");
try {
    process.stdout.write(execFileSync(program, ["read", file], { encoding: "utf8" }));
} catch (e) {
    process.stdout.write(String(e.stdout || ""));
    process.stderr.write(String(e.stderr || ""));
    failed++;
}
fs.rmSync(path.dirname(file), { recursive: true, force: true });
console.log("coder vectors: %d mismatches", failed);
process.exit(failed === 0 ? 0 : 1);
