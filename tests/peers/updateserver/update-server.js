#!/usr/bin/env node
// Loopback HTTP server for the update check's tests. GET /version?body=TEXT
// answers TEXT as the version file (text/plain), after delay=MS milliseconds when
// given; any other path answers 404. With --tls CERT KEY it speaks HTTPS instead.
// Prints "READY <port>" once listening on 127.0.0.1; ends when its standard input
// closes (the test ended) or on SIGTERM.
"use strict";

const http = require("http");
const https = require("https");
const fs = require("fs");

function handle(request, response) {
    const url = new URL(request.url, "http://127.0.0.1");
    if (request.method !== "GET" || url.pathname !== "/version") {
        response.writeHead(404, { "Content-Type": "text/plain" });
        response.end("not found\n");
        return;
    }
    const body = Buffer.from(url.searchParams.get("body") || "", "latin1");
    const delay = parseInt(url.searchParams.get("delay") || "0", 10);
    setTimeout(() => {
        response.writeHead(200, { "Content-Type": "text/plain", "Content-Length": body.length });
        response.end(body);
    }, delay);
}

const args = process.argv.slice(2);
let server;
if (args[0] === "--tls") {
    server = https.createServer({ cert: fs.readFileSync(args[1]), key: fs.readFileSync(args[2]) }, handle);
} else {
    server = http.createServer(handle);
}
server.listen(0, "127.0.0.1", () => {
    process.stdout.write(`READY ${server.address().port}\n`);
});
process.stdin.on("end", () => process.exit(0));
process.stdin.resume();
process.on("SIGTERM", () => process.exit(0));
