#!/usr/bin/env node
// Anchor for the subscription benchmark: a node-opcua client with one subscription
// monitoring s=Counters.0 .. s=Counters.<N-1>, counting the data change
// notifications it receives for a while, per second of this process's CPU time.
// Usage: subscribe-client.js <url> <items> <seconds> [publishing interval ms];
// prints {"notifications":…,"cpuSeconds":…}.
"use strict";

const {
    OPCUAClient, AttributeIds, MessageSecurityMode, SecurityPolicy, ClientSubscription, ClientMonitoredItemGroup,
    TimestampsToReturn,
} = require("node-opcua");

async function main() {
    const [url, itemsText, secondsText, intervalText] = process.argv.slice(2);
    const items = parseInt(itemsText, 10) || 1000;
    const seconds = parseFloat(secondsText) || 3;
    const interval = parseFloat(intervalText) || 100;
    const client = OPCUAClient.create({
        endpointMustExist: false, securityMode: MessageSecurityMode.None, securityPolicy: SecurityPolicy.None,
        connectionStrategy: { maxRetry: 0 },
    });
    await client.connect(url);
    const session = await client.createSession();
    const subscription = ClientSubscription.create(session, {
        requestedPublishingInterval: interval, requestedLifetimeCount: 1000, requestedMaxKeepAliveCount: 10,
        maxNotificationsPerPublish: 0, publishingEnabled: true, priority: 0,
    });
    await new Promise((resolve) => subscription.once("started", resolve));
    const toMonitor = [];
    for (let i = 0; i < items; i++) toMonitor.push({ nodeId: `ns=1;s=Counters.${i}`, attributeId: AttributeIds.Value });
    const group = ClientMonitoredItemGroup.create(subscription, toMonitor,
        { samplingInterval: 0, discardOldest: true, queueSize: 10 }, TimestampsToReturn.Both);
    let notifications = 0;
    group.on("changed", () => { notifications++; });
    await new Promise((resolve) => group.once("initialized", resolve));
    await new Promise((resolve) => setTimeout(resolve, 4000)); // warm-up: JIT and heap settle
    notifications = 0;
    const cpu0 = process.cpuUsage();
    await new Promise((resolve) => setTimeout(resolve, seconds * 1000));
    const cpu = process.cpuUsage(cpu0);
    const counted = notifications;
    process.stdout.write(JSON.stringify({ notifications: counted, cpuSeconds: (cpu.user + cpu.system) / 1e6 }) + "\n");
    await subscription.terminate();
    await session.close();
    await client.disconnect();
}

main().catch((err) => {
    process.stderr.write(`subscribe-client failed: ${err && err.stack ? err.stack : err}\n`);
    process.exit(1);
});
