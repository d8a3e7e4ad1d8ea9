#!/usr/bin/env node
// Reverse-connect helper for the tests: opens connections to a client's listening
// URL, sends each a ReverseHello and pipes it to an OPC UA server, as a server
// behind a firewall would.
// Usage: reverse-forwarder.js --client URL --server URL [--server-uri URI]
//        [--endpoint-url URL (default: --server)] [--connections N (default 1)]
// Prints "READY" once every ReverseHello went out; ends when its standard input
// closes (the test ended) or on SIGTERM.
"use strict";

const net = require("net");

function parseArgs(argv) {
    const opts = { connections: 1, serverUri: "urn:quenvale:test:server" };
    for (let i = 0; i < argv.length; i++) {
        const a = argv[i];
        const next = () => {
            if (i + 1 >= argv.length) throw new Error(`option ${a} needs a value`);
            return argv[++i];
        };
        switch (a) {
        case "--client": opts.client = next(); break;
        case "--server": opts.server = next(); break;
        case "--server-uri": opts.serverUri = next(); break;
        case "--endpoint-url": opts.endpointUrl = next(); break;
        case "--connections": opts.connections = parseInt(next(), 10); break;
        default: throw new Error(`unknown option ${a}`);
        }
    }
    if (!opts.client || !opts.server) throw new Error("--client and --server are needed");
    if (opts.endpointUrl === undefined) opts.endpointUrl = opts.server;
    return opts;
}

function hostPort(url) {
    const m = /^opc\.tcp:\/\/(\[[^\]]+\]|[^:/]+)(?::(\d+))?/.exec(url);
    if (!m) throw new Error(`not an opc.tcp URL: ${url}`);
    return { host: m[1].replace(/^\[|\]$/g, ""), port: m[2] ? parseInt(m[2], 10) : 4840 };
}

function uaString(text) {
    const bytes = Buffer.from(text, "utf8");
    const length = Buffer.alloc(4);
    length.writeInt32LE(bytes.length);
    return Buffer.concat([length, bytes]);
}

function reverseHello(serverUri, endpointUrl) {
    const body = Buffer.concat([uaString(serverUri), uaString(endpointUrl)]);
    const header = Buffer.alloc(8);
    header.write("RHEF", 0, "ascii");
    header.writeUInt32LE(8 + body.length, 4);
    return Buffer.concat([header, body]);
}

// Connects to the client (a few tries: it may be arming), sends the ReverseHello and
// pipes to a new server connection.
function forwardOne(opts) {
    const client = hostPort(opts.client);
    const server = hostPort(opts.server);
    return new Promise((resolve, reject) => {
        let tries = 0;
        const attempt = () => {
            const toClient = net.connect(client.port, client.host);
            progress.state = `connecting (try ${tries + 1})`;
            toClient.once("error", (err) => {
                progress.lastError = String(err && err.code ? err.code : err);
                if (++tries < 50) setTimeout(attempt, 100);
                else reject(err);
            });
            toClient.once("connect", () => {
                toClient.removeAllListeners("error");
                toClient.setNoDelay(true);
                toClient.pause();
                const toServer = net.connect(server.port, server.host, () => {
                    toServer.setNoDelay(true);
                    toClient.pipe(toServer);
                    toServer.pipe(toClient);
                    toClient.resume();
                });
                const end = () => { toClient.destroy(); toServer.destroy(); };
                toClient.on("error", end).on("close", end);
                toServer.on("error", end).on("close", end);
                progress.state = "connected, sending the ReverseHello";
                toClient.write(reverseHello(opts.serverUri, opts.endpointUrl), () => resolve());
            });
        };
        attempt();
    });
}

// What a forwarder that is not READY after a while is doing, for the failing test's log.
const progress = { connection: 0, state: "starting", lastError: "none" };

async function main() {
    const opts = parseArgs(process.argv.slice(2));
    const watch = setInterval(() => {
        process.stderr.write(`reverse-forwarder: not ready: connection ${progress.connection + 1} of ` +
                             `${opts.connections} to ${opts.client}: ${progress.state}, last error ${progress.lastError}\n`);
    }, 10000);
    for (let i = 0; i < opts.connections; i++) {
        progress.connection = i;
        await forwardOne(opts);
    }
    clearInterval(watch);
    process.stdout.write("READY\n");
    process.stdin.on("end", () => process.exit(0));
    process.stdin.on("close", () => process.exit(0));
    process.stdin.resume();
    process.on("SIGTERM", () => process.exit(0));
}

main().catch((err) => {
    process.stderr.write(`reverse-forwarder failed: ${err && err.stack ? err.stack : err}\n`);
    process.exit(1);
});
