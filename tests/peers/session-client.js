#!/usr/bin/env node
// A second client for the tests of a server's session diagnostics: opens one
// anonymous session without security at the URL, prints "SESSION" once it is
// active, and closes it (printing "CLOSED") when its standard input ends.
// Usage: session-client.js <url> <session-name>
"use strict";

const fs = require("fs");
const os = require("os");
const path = require("path");
const { OPCUAClient, MessageSecurityMode, SecurityPolicy, OPCUACertificateManager } = require("node-opcua");

async function main() {
    const [url, name] = process.argv.slice(2);
    const folder = fs.mkdtempSync(path.join(os.tmpdir(), "ua-session-client-"));
    const client = OPCUAClient.create({
        applicationName: name || "session-client", endpointMustExist: false,
        securityMode: MessageSecurityMode.None, securityPolicy: SecurityPolicy.None,
        connectionStrategy: { maxRetry: 0 },
        clientCertificateManager: new OPCUACertificateManager({
            automaticallyAcceptUnknownCertificate: true, rootFolder: folder,
        }),
    });
    try {
        await client.connect(url);
        const session = await client.createSession();
        process.stdout.write("SESSION\n");
        await new Promise((resolve) => {
            process.stdin.on("end", resolve);
            process.stdin.on("close", resolve);
            process.stdin.resume();
        });
        await session.close();
        await client.disconnect();
        process.stdout.write("CLOSED\n");
    } finally {
        fs.rmSync(folder, { recursive: true, force: true });
    }
}

main().catch((err) => {
    process.stderr.write(`session-client failed: ${err && err.stack ? err.stack : err}\n`);
    process.exit(1);
});
