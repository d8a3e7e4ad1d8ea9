#!/usr/bin/env node
// Anchor for the stack's read benchmark: a node-opcua client doing awaited Reads of
// N nodes for a while, counted per second of this process's CPU time.
// Usage: read-client.js <url> <nodes> <seconds>; prints {"reads":…,"cpuSeconds":…}.
"use strict";

const { OPCUAClient, AttributeIds, MessageSecurityMode, SecurityPolicy } = require("node-opcua");

async function main() {
    const [url, nodesText, secondsText] = process.argv.slice(2);
    const nodes = parseInt(nodesText, 10) || 1;
    const seconds = parseFloat(secondsText) || 3;
    const client = OPCUAClient.create({
        endpointMustExist: false, securityMode: MessageSecurityMode.None, securityPolicy: SecurityPolicy.None,
        connectionStrategy: { maxRetry: 0 },
    });
    await client.connect(url);
    const session = await client.createSession();
    const toRead = [];
    for (let i = 0; i < nodes; i++) toRead.push({ nodeId: "ns=0;i=2258", attributeId: AttributeIds.Value });
    for (let i = 0; i < 20; i++) await session.read(toRead);   // warm-up
    const cpu0 = process.cpuUsage();
    const end = Date.now() + seconds * 1000;
    let reads = 0;
    while (Date.now() < end) {
        await session.read(toRead);
        reads++;
    }
    const cpu = process.cpuUsage(cpu0);
    process.stdout.write(JSON.stringify({ reads, cpuSeconds: (cpu.user + cpu.system) / 1e6 }) + "\n");
    await session.close();
    await client.disconnect();
}

main().catch((err) => {
    process.stderr.write(`read-client failed: ${err && err.stack ? err.stack : err}\n`);
    process.exit(1);
});
