#!/usr/bin/env node
// Anchor for the stack's connect benchmark: a node-opcua client opening secure
// channels (HEL, ACK, OPN) under Basic256Sha256 SignAndEncrypt with the test PKI's
// client certificate, the server certificate given up front.
// Usage: connect-client.js <url> <testpki-dir> <count>; prints {"connects":…,"msPerConnect":…}.
"use strict";

const fs = require("fs");
const os = require("os");
const path = require("path");
const { OPCUAClient, MessageSecurityMode, SecurityPolicy, OPCUACertificateManager } = require("node-opcua");
const { readCertificate } = require("node-opcua-crypto");

async function main() {
    const [url, pki, countText] = process.argv.slice(2);
    const count = parseInt(countText, 10) || 20;
    const clientCertificateManager = new OPCUACertificateManager({
        automaticallyAcceptUnknownCertificate: true,
        rootFolder: fs.mkdtempSync(path.join(os.tmpdir(), "ua-bench-client-pki-")),
    });
    const options = {
        applicationUri: "urn:quenvale:test:client", endpointMustExist: false,
        securityMode: MessageSecurityMode.SignAndEncrypt,
        securityPolicy: SecurityPolicy.Basic256Sha256, connectionStrategy: { maxRetry: 0 },
        certificateFile: path.join(pki, "client/client.pem"), privateKeyFile: path.join(pki, "client/client.key"),
        serverCertificate: readCertificate(path.join(pki, "server/server.der")), clientCertificateManager,
    };
    let total = 0;
    for (let i = 0; i < count + 2; i++) {
        const client = OPCUAClient.create(options);
        const start = process.hrtime.bigint();
        await client.connect(url);
        const ms = Number(process.hrtime.bigint() - start) / 1e6;
        if (i >= 2) total += ms;   // two warm-up rounds
        await client.disconnect();
    }
    process.stdout.write(JSON.stringify({ connects: count, msPerConnect: total / count }) + "\n");
}

main().catch((err) => {
    process.stderr.write(`connect-client failed: ${err && err.stack ? err.stack : err}\n`);
    process.exit(1);
});
