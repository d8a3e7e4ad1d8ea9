#!/usr/bin/env node
// Anchor for the stack's read benchmark: a node-opcua client doing awaited Reads of
// N nodes for a while, counted per second of this process's CPU time.
// Usage: read-client.js <url> <nodes> <seconds> [<node ids>]; prints
// {"reads":…,"cpuSeconds":…,"averageMs":…}, the last the mean wall time of one awaited Read.
// With node ids (comma-separated), item i of each Read is node i mod their number;
// without, every item is the server's CurrentTime.
"use strict";

const { OPCUAClient, AttributeIds, MessageSecurityMode, SecurityPolicy } = require("node-opcua");

async function main() {
    const [url, nodesText, secondsText, idsText] = process.argv.slice(2);
    const nodes = parseInt(nodesText, 10) || 1;
    const seconds = parseFloat(secondsText) || 3;
    const client = OPCUAClient.create({
        endpointMustExist: false, securityMode: MessageSecurityMode.None, securityPolicy: SecurityPolicy.None,
        connectionStrategy: { maxRetry: 0 },
    });
    await client.connect(url);
    const session = await client.createSession();
    const toRead = [];
    const ids = idsText ? idsText.split(",") : ["ns=0;i=2258"];
    for (let i = 0; i < nodes; i++) toRead.push({ nodeId: ids[i % ids.length], attributeId: AttributeIds.Value });
    const first = await session.read(toRead);
    if (first.some((v) => (v.statusCode.value & 0xC0000000) !== 0)) throw new Error("a node cannot be read");
    for (let i = 0; i < 20; i++) await session.read(toRead);   // warm-up
    const cpu0 = process.cpuUsage();
    const end = Date.now() + seconds * 1000;
    let reads = 0;
    let totalMs = 0;
    while (Date.now() < end) {
        const t0 = process.hrtime.bigint();
        await session.read(toRead);
        totalMs += Number(process.hrtime.bigint() - t0) / 1e6;
        reads++;
    }
    const cpu = process.cpuUsage(cpu0);
    const averageMs = reads > 0 ? totalMs / reads : 0;
    process.stdout.write(JSON.stringify({ reads, cpuSeconds: (cpu.user + cpu.system) / 1e6, averageMs }) + "\n");
    await session.close();
    await client.disconnect();
}

main().catch((err) => {
    process.stderr.write(`read-client failed: ${err && err.stack ? err.stack : err}\n`);
    process.exit(1);
});
