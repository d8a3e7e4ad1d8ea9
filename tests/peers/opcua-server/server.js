#!/usr/bin/env node
// OPC UA test server for the project's tests. Listens on 127.0.0.1 only, prints
// "READY opc.tcp://127.0.0.1:<port>" once it accepts connections, and ends on
// SIGTERM or when the process named by --parent-pid is gone. --all-policies offers
// every security policy and mode; --certificate/--private-key give its own PEM files,
// --trust/--issuer/--crl the only client certificates it accepts. --user NAME:PASSWORD
// adds a user-name user; --user-cert FILE makes that certificate the only X509 user
// (issued by the --issuer certificates). --directory adds a directory object whose
// QueryServers answers scripted records; --di loads the device-integration model with a
// value of one of its structures; --max-bytestring-length sets the published limit;
// --request-log FILE records discovery requests, index-range reads and channels;
// --service-log FILE records every request as one JSON line; --attribute-values adds an
// enumeration variable, a Byte matrix, and a structure with an optional field, a union and
// an option set whose types attribute-types.xml serves with a dictionary; --broken-values
// adds structure bodies that do not decode and option sets of both kinds (addBrokenValues). --lds runs a local
// discovery server instead; --register-at FILE registers with the discovery server
// whose URL that file holds (READY follows the registration); --hostname NAME puts
// NAME into the endpoint URLs (the server still listens on 127.0.0.1);
// --unresolvable-discovery-host NAME adds opc.tcp://NAME:<port> to the DiscoveryUrls
// that FindServers returns (the endpoints keep theirs); --modelling-rules puts the
// standard modelling rules below ServerCapabilities.ModellingRules, each with the
// NamingRule property the current standard no longer gives them;
// --application-uri URI tells instances registered at one discovery server apart.
// --fixture-tree adds the address-space fixture of addFixtureTree with its two extra
// namespaces; --swap-namespaces registers those two in the other order.
// --history-nodes adds the historizing variables of addHistoryNodes, each with its
// "HA Configuration" object.
// --methods adds the object "Methods" (s=Methods) with Multiply, Echo, Fail and AllTypes
// and the variable s=Methods.CallCounter (see addMethods); it loads attribute-types.xml.
// --images adds image variables under "Images" (see addImages).
// --files adds FileType objects under "Files" (see addFiles). --server-configuration
// (with --private-key) offers push certificate management (see addServerConfiguration);
// --admin-user NAME:PASSWORD adds the user that alone may use it; --update-certificate
// adds UpdateCertificate, whose certificate ApplyChanges puts into the endpoints, and
// the certificate type and key formats it takes.
// --response-delay MS holds every service answer of a session or discovery call for MS
// milliseconds before it is sent (channel opening and errors go out at once).
// --slow-create-items MS: each CreateMonitoredItems makes its items at once, yet the
// server then answers nothing for MS milliseconds (see slowCreateItems).
// --late-create-items MS: each CreateMonitoredItems makes its items at once and its
// answer goes out MS milliseconds later, while every other answer goes out as usual
// (see lateCreateItems). --late-first-subscription MS answers the server's first
// CreateSubscription MS ms late (the subscription made at once); --late-first-items MS
// carries the server's first CreateMonitoredItems out MS ms late, its items made then
// (see lateFirstCalls).
// --late-writes MS: each Write is carried out and answered MS milliseconds after it
// came, while every other service answers as usual (see lateWrites).
// --devices (with --di) fills the device set of addDevices, in the own namespace (pass the
// gateway configuration URI with --application-uri); --namespace-before-di loads
// before-di.xml ahead of the device-integration model, so DI gets the next index.
// --links (with --devices) adds the gateway's data links of addLinks; --link-page (with
// --links) adds what the link folder page reads and calls (addLinkPage).
// --device-page (with --devices) adds the devices Valve and Sensor of addDevicePage.
// --gateway (with --devices) fills the gateway's server folders (see addGateway);
// --gateway-connections gives their servers the configuration of a connection.
// --max-references-per-node N caps each Browse request's RequestedMaxReferencesPerNode at
// N (0, unlimited, becomes N), so results come in parts behind continuation points;
// --node-count-file FILE writes the number of nodes reachable from Root along
// references in both directions, at start and again before each Browse of Root, then
// as that session may browse them (its own nodes counted, nodes hidden from it not).
// --nodeset FILE (repeatable) loads a nodeset file after the standard one (and after
// those of --di, --attribute-values and --export-model). --export-model loads
// export-types.xml: a structure, a structure derived from it, an enumeration, an object
// type and a reference type, and in the server's own namespace s=Demo.Colour, whose
// data type lies in that file, s=Demo.Palette of that object type, which refers to
// Demo.Colour by that reference type; --export-matrices adds s=Demo.Matrix2x2 with a
// 2x2 matrix per type.
// --events installs the condition services (ConditionRefresh answers with RefreshStart and
// RefreshEnd) and adds s=Demo.Events with methods that raise through the Server object a
// BaseEvent with the given Message (RaiseMessage) and a RefreshRequiredEvent (RaiseRefreshRequired),
// and a second notifier, s=SideNotifier, in a namespace of its own (urn:quenvale:test:events).
// --insert-namespace URI registers URI ahead of that namespace, moving it one index up.
// --alarms (with --events) adds s=Demo.Alarm, an AlarmCondition with ConfirmedState and Confirm on the
// source s=Demo.AlarmSource, whose events reach the Server object; s=Demo.Alarms.SetActive(Boolean)
// activates or deactivates it. With --di the alarm also has the properties Transfer (a DI
// TransferResultDataDataType) and Health (a DI DeviceHealthEnumeration), which its events carry.
// --logger-values adds the folder s=Logger with s=Logger.Double, s=Logger.DoubleArray (three
// elements) and s=Logger.Uncertain (a Double whose status is UncertainLastUsableValue), which
// all change every 50 ms, and the String s=Logger.String.
// --dialog-condition (with --events) adds s=Demo.Dialog, a DialogCondition on the source
// s=Demo.DialogSource, whose events reach the Server object: two response options with the
// same text "Same", default response 0; s=Demo.Dialogs.Show(String prompt) opens it and
// s=Demo.Dialogs.Close() closes it; its Respond stores the response in s=Demo.Dialogs.LastResponse.
// --event-history N (with --events) adds s=Demo.EventHistory, an event notifier with the
// HistoryRead bit whose history holds N events ten milliseconds apart ending a minute ago,
// handed out NumValuesPerNode (1000 when 0) per call with continuation points.
// --endless-event-history (with --events) adds s=Demo.EndlessEvents, a notifier whose every
// history read returns 5,000 events and a continuation point; --endless-history adds
// s=Demo.EndlessHistory, a Double whose raw reads always return a continuation point;
// --odd-history adds s=Demo.HistoryOdd, whose history holds NaN, +-Inf and +-DBL_MAX.
// --unfinished-files, --checked-image N and --undecodable-values: objects that overrun
// what they state and values that do not decode (see their functions).
// --perf-variables N adds s=Perf.0 .. s=Perf.<N-1>, writable Doubles holding their index, in
// the folder s=Perf (see addPerfVariables).
// --preload FILE (repeatable) requires FILE before the server is made: a fault of a test's
// own that patches the server's classes, kept beside this file (too-many-operations.js).
"use strict";

const net = require("net");
const path = require("path");
const os = require("os");
const fs = require("fs");
// node-opcua's secure channel module makes a 4096-bit RSA key as it loads, only to warn
// whether this node still decrypts PKCS#1 v1.5 (rerunWithPkcs1 asks that itself, for
// the instances that need it): that key was a third of an instance's start, which the
// test runs pay some eighty times. Its probe is replaced by one that does nothing.
(function skipPkcs1Probe() {
    const Module = require("module");
    const file = path.join(path.dirname(require.resolve("node-opcua-secure-channel")), "verify_pcks1.js");
    const probe = new Module(file);
    probe.filename = file;
    probe.loaded = true;
    probe.exports = { testRSAPKCS1V15_EncryptDecrypt: async () => {} };
    require.cache[file] = probe;
})();
const compileCache = useCompileCache();
const {
    OPCUAServer, Variant, DataType, StatusCodes, VariantArrayType,
    SecurityPolicy, MessageSecurityMode, OPCUACertificateManager, nodesets,
    coerceNodeId, makeExpandedNodeId, QualifiedName, LocalizedText, DataValue,
} = require("node-opcua");

// One row per option: name, the field of opts it sets, its kind (flag: true; int and
// text: the next argument; list: repeatable text), and its line for --help.
const OPTIONS = [
    ["--port", "port", "int", "PORT: listen on PORT (default: a free port below the ephemeral range)"],
    ["--parent-pid", "parentPid", "int", "PID: end when process PID is gone"],
    ["--pki-dir", "pkiDir", "text", "DIR: the server's PKI folder (default: a new temporary folder)"],
    ["--spare-key", "spareKey", "text", "FILE: PKI folder keys the server does not use are copies of FILE (made when missing); without --certificate the server's own key and certificate are shared beside it"],
    ["--max-nodes-per-read", "maxNodesPerRead", "int", "N: publish MaxNodesPerRead N"],
    ["--max-nodes-per-browse", "maxNodesPerBrowse", "int", "N: publish MaxNodesPerBrowse N"],
    ["--big-value-bytes", "bigValueBytes", "int", "N: s=Demo.Big, a ByteString of N bytes"],
    ["--big-array", "bigArray", "int", "N: s=Demo.BigArray, N Doubles that change with s=Demo.Counter"],
    ["--operation-limits", "operationLimits", "int", "N: at most N nodes per read, write, translate and (un)register"],
    ["--history-values", "historyValues", "int", "N: s=Demo.History, a historizing Double with N values"],
    ["--history-nodes", "historyNodes", "flag", "historizing variables with their \"HA Configuration\" objects"],
    ["--all-policies", "allPolicies", "flag", "offer every security policy and mode"],
    ["--certificate", "certificate", "text", "FILE: the server's own PEM certificate"],
    ["--private-key", "privateKey", "text", "FILE: the server's own PEM private key"],
    ["--trust", "trust", "list", "FILE: accept only this client certificate (repeatable)"],
    ["--issuer", "issuers", "list", "FILE: an issuer of the --trust certificates (repeatable)"],
    ["--crl", "crls", "list", "FILE: a revocation list of an --issuer (repeatable)"],
    ["--user", "users", "list", "NAME:PASSWORD: a user-name user (repeatable)"],
    ["--user-cert", "userCerts", "list", "FILE: the only X509 user certificate (repeatable)"],
    ["--endpoints-file", "endpointsFile", "text", "FILE: write the endpoints offered, one a line"],
    ["--counters", "counters", "int", "N: s=Counters.0 .. s=Counters.<N-1>, counting up together"],
    ["--counter-period", "counterPeriod", "int", "MS: the counters' period (default 100)"],
    ["--token-lifetime", "tokenLifetime", "int", "MS: the longest security token granted (at least 2500)"],
    ["--renewed-token-lifetime", "renewedTokenLifetime", "int",
        "MS: after the first CreateSession, tokens are granted at least this lifetime (tells a renewal apart)"],
    ["--directory", "directory", "flag", "a directory object whose QueryServers answers scripted records"],
    ["--di", "di", "flag", "load the device-integration model"],
    ["--attribute-values", "attributeValues", "flag", "an enumeration, a Byte matrix and structures with a dictionary"],
    ["--broken-values", "brokenValues", "flag", "s=Broken: structure bodies that do not decode and both kinds of option set"],
    ["--max-bytestring-length", "maxByteStringLength", "int", "N: publish MaxByteStringLength N"],
    ["--request-log", "requestLog", "text", "FILE: record discovery requests, index-range reads and channels"],
    ["--service-log", "serviceLog", "text", "FILE: record every request as one JSON line"],
    ["--lds", "lds", "flag", "run a local discovery server instead"],
    ["--register-at", "registerAt", "text", "FILE: register with the discovery server whose URL FILE holds"],
    ["--hostname", "hostname", "text", "NAME: put NAME into the endpoint URLs (still listening on 127.0.0.1)"],
    ["--unresolvable-discovery-host", "unresolvableDiscoveryHost", "text", "NAME: add opc.tcp://NAME:<port> to FindServers' DiscoveryUrls"],
    ["--silent-discovery-urls", "silentDiscoveryUrls", "int", "N: add N DiscoveryUrls to FindServers whose port accepts and never answers"],
    ["--modelling-rules", "modellingRules", "flag", "the modelling rules with their NamingRule property"],
    ["--application-uri", "applicationUri", "text", "URI: the server's application URI"],
    ["--fixture-tree", "fixtureTree", "flag", "the address-space fixture under Objects/Fixture, with two namespaces"],
    ["--swap-namespaces", "swapNamespaces", "flag", "register the fixture's two namespaces in the other order"],
    ["--methods", "methods", "flag", "the object s=Methods with Multiply, Echo, Fail, AllTypes and a call counter"],
    ["--images", "images", "flag", "image variables under \"Images\""],
    ["--big-image", "bigImage", "int", "N: s=BigImage, an RGBA PNG of N x N pixels, a new frame ten times a second"],
    ["--response-delay", "responseDelay", "int", "MS: hold every service answer MS milliseconds"],
    ["--slow-create-items", "slowCreateItems", "int", "MS: each CreateMonitoredItems leaves the server busy for MS ms"],
    ["--late-create-items", "lateCreateItems", "int", "MS: each CreateMonitoredItems is answered MS ms late; other services are not held"],
    ["--late-writes", "lateWrites", "int", "MS: each Write is carried out and answered MS ms after it came; other services are not held"],
    ["--late-first-subscription", "lateFirstSubscription", "int", "MS: the first CreateSubscription is answered MS ms late"],
    ["--late-first-items", "lateFirstItems", "int", "MS: the first CreateMonitoredItems is carried out MS ms late"],
    ["--hold-answers-after", "holdAnswersAfter", "int", "N: answer N service requests, then hold every answer until SIGUSR2"],
    ["--hold-answers-on-signal", "holdAnswersOnSignal", "flag", "SIGUSR2 holds every service answer from then on; the next lets them go"],
    ["--devices", "devices", "flag", "(with --di) the device set"],
    ["--namespace-before-di", "namespaceBeforeDi", "flag", "load before-di.xml ahead of the device-integration model"],
    ["--links", "links", "flag", "(with --devices) the gateway's data links"],
    ["--link-page", "linkPage", "flag", "(with --links) what the link folder page reads and calls"],
    ["--device-page", "devicePage", "flag", "(with --devices) the devices Valve and Sensor"],
    ["--gateway", "gateway", "flag", "(with --devices) the gateway's server folders"],
    ["--gateway-connections", "gatewayConnections", "flag", "give the gateway's servers a connection configuration"],
    ["--null-path-target", "nullPathTarget", "text", "NAME: a browse path ending in NAME resolves, Good, to one target whose NodeId is null"],
    ["--targetless-path", "targetlessPaths", "list", "NAME: a browse path ending in NAME resolves Good without any target (repeatable)"],
    ["--max-references-per-node", "maxReferencesPerNode", "int", "N: cap each Browse's references per node at N"],
    ["--node-count-file", "nodeCountFile", "text", "FILE: write the number of nodes reachable from Root"],
    ["--nodeset", "nodesets", "list", "FILE: load a nodeset file after the standard one (repeatable)"],
    ["--export-model", "exportModel", "flag", "load export-types.xml and the s=Demo.Colour and s=Demo.Palette nodes"],
    ["--export-matrices", "exportMatrices", "flag", "s=Demo.Matrix2x2 with a 2x2 matrix per type"],
    ["--events", "events", "flag", "condition services and s=Demo.Events with its raise methods"],
    ["--alarms", "alarms", "flag", "(with --events) the AlarmCondition s=Demo.Alarm"],
    ["--logger-values", "loggerValues", "flag", "the folder s=Logger with changing values"],
    ["--insert-namespace", "insertNamespace", "text", "URI: register URI ahead of the events' namespace"],
    ["--dialog-condition", "dialogCondition", "flag", "(with --events) the DialogCondition s=Demo.Dialog"],
    ["--event-history", "eventHistory", "int", "N: (with --events) s=Demo.EventHistory with N events of history"],
    ["--endless-event-history", "endlessEventHistory", "flag", "(with --events) s=Demo.EndlessEvents: 5,000 events and a continuation point per read, forever"],
    ["--endless-history", "endlessHistory", "flag", "s=Demo.EndlessHistory: a Double whose history reads always return a continuation point"],
    ["--odd-history", "oddHistory", "flag", "s=Demo.HistoryOdd: a Double whose history holds NaN, +-Inf and +-DBL_MAX among ordinary values"],
    ["--perf-variables", "perfVariables", "int", "N: s=Perf.0 .. s=Perf.<N-1>, writable Doubles, in s=Perf"],
    ["--files", "files", "flag", "FileType objects under s=Files"],
    ["--file-bytes", "fileBytes", "int", "N: (with --files) s=Files.Big of N bytes"],
    ["--file-stream", "fileStream", "int", "N: (with --files) s=Files.Stream, N bytes made as they are read, no readable Size"],
    ["--server-configuration", "serverConfiguration", "flag", "(with --private-key) push certificate management"],
    ["--admin-user", "adminUser", "text", "NAME:PASSWORD: the user that alone may use the server configuration"],
    ["--update-certificate", "updateCertificate", "flag", "UpdateCertificate, applied to the endpoints by ApplyChanges"],
    // Objects that overrun what they state and values that do not decode (see addOverruns).
    ["--unfinished-files", "unfinishedFiles", "flag", "(with --files) s=Files.Huge, s=Files.Short and s=Files.Stalled"],
    ["--checked-image", "checkedImage", "int", "N: s=CheckedImage, a PNG of N x N pixels in 16 x 16 checks, new ten times a second"],
    ["--undecodable-values", "undecodableValues", "flag", "s=Undecodable: nodes whose values or texts do not decode or do not fit XML"],
    ["--preload", "preloads", "list", "FILE: require FILE before the server is made (repeatable)"],
];

function usage() {
    const lines = ["usage: node server.js [option ...]", "",
        "Serves OPC UA on 127.0.0.1 and prints \"READY opc.tcp://127.0.0.1:<port>\" once it accepts connections.", "",
        "  --help: print this text and end"];
    for (const [name, , kind, help] of OPTIONS) {
        lines.push(`  ${name}${kind === "flag" ? "" : " " + help.slice(0, help.indexOf(":"))}` +
            `${kind === "flag" ? ": " + help : help.slice(help.indexOf(":"))}`);
    }
    return lines.join("\n") + "\n";
}

function parseArgs(argv) {
    const opts = {
        port: 0, parentPid: 0, pkiDir: "", maxNodesPerRead: 0, maxNodesPerBrowse: 0, bigValueBytes: 0,
    };
    const byName = new Map(OPTIONS.map((row) => [row[0], row]));
    for (let i = 0; i < argv.length; i++) {
        const a = argv[i];
        if (a === "--help" || a === "-h") {
            process.stdout.write(usage());
            process.exit(0);
        }
        const row = byName.get(a);
        if (!row) throw new Error(`unknown option ${a} (--help lists them)`);
        const [, key, kind] = row;
        if (kind === "flag") {
            opts[key] = true;
            continue;
        }
        if (i + 1 >= argv.length) throw new Error(`option ${a} needs a value`);
        const value = argv[++i];
        if (kind === "int") opts[key] = parseInt(value, 10);
        else if (kind === "list") (opts[key] = opts[key] || []).push(value);
        else opts[key] = value;
    }
    return opts;
}

// --spare-key: the certificate managers' own private keys that the server never uses
// (the user folder's, and the server folder's when --private-key gives the server its
// key) are copies of one key that instances share, made once when the file is missing,
// instead of a new 2048-bit RSA key each (the server folder's own key and certificate:
// sharedOwnPairFile).
function seedSpareKeys(keyFile, roots) {
    if (!fs.existsSync(keyFile)) {
        const { privateKey } = require("crypto").generateKeyPairSync("rsa", {
            modulusLength: 2048, privateKeyEncoding: { type: "pkcs8", format: "pem" } });
        // Instances start side by side: each writes its own file and renames it in place.
        const mine = `${keyFile}.${process.pid}`;
        fs.writeFileSync(mine, privateKey, { mode: 0o600 });
        fs.renameSync(mine, keyFile);
    }
    for (const root of roots) {
        const file = path.join(root, "own", "private", "private_key.pem");
        if (fs.existsSync(file)) continue;
        fs.mkdirSync(path.dirname(file), { recursive: true });
        fs.copyFileSync(keyFile, file);
    }
}

// The server folder's own key and certificate, when no --certificate names them: the
// instances that share a spare key share one such pair for each application URI, in a
// file beside the spare key (the key, then the certificate), instead of a new 2048-bit
// key and a self-signed certificate each. The first instance to need it writes the pair
// it made; the others copy it into their folder before the certificate manager starts.
// The certificate names the machine's host names too (and the default URI the host), so
// a tree that moves to another host makes a new pair.
function sharedOwnPairFile(keyFile, applicationUri) {
    const tag = require("crypto").createHash("sha1").update(`${applicationUri || ""}\n${os.hostname()}`)
        .digest("hex").slice(0, 12);
    return path.join(path.dirname(keyFile), `shared-server-${tag}.pem`);
}

function ownPairFiles(root) {
    return { key: path.join(root, "own", "private", "private_key.pem"),
        certificate: path.join(root, "own", "certs", "certificate.pem") };
}

function seedOwnPair(pairFile, root) {
    const own = ownPairFiles(root);
    if (!fs.existsSync(pairFile) || fs.existsSync(own.key) || fs.existsSync(own.certificate)) return;
    const text = fs.readFileSync(pairFile, "utf8");
    const at = text.indexOf("-----BEGIN CERTIFICATE-----");
    if (at <= 0) return;
    fs.mkdirSync(path.dirname(own.key), { recursive: true });
    fs.mkdirSync(path.dirname(own.certificate), { recursive: true });
    fs.writeFileSync(own.key, text.slice(0, at), { mode: 0o600 });
    fs.writeFileSync(own.certificate, text.slice(at));
}

function keepOwnPair(pairFile, root) {
    const own = ownPairFiles(root);
    if (fs.existsSync(pairFile) || !fs.existsSync(own.key) || !fs.existsSync(own.certificate)) return;
    // One file renamed in place: an instance never reads one instance's key with another's certificate.
    const mine = `${pairFile}.${process.pid}`;
    fs.writeFileSync(mine, fs.readFileSync(own.key, "utf8") + fs.readFileSync(own.certificate, "utf8"), { mode: 0o600 });
    fs.renameSync(mine, pairFile);
}

// A free port below the kernel's ephemeral range, so the ports that client sockets
// of parallel tests get from the kernel never take it between this check and the
// server's own listen.
async function freePort() {
    const [low] = fs.readFileSync("/proc/sys/net/ipv4/ip_local_port_range", "utf8")
        .trim().split(/\s+/).map(Number);
    const top = Math.max(2048, Math.min(low || 32768, 65536)) - 1;
    const bottom = Math.max(1024, top - 12000);
    for (let attempt = 0; attempt < 50; attempt++) {
        const port = bottom + Math.floor(Math.random() * (top - bottom));
        const ok = await new Promise((resolve) => {
            const s = net.createServer();
            s.once("error", () => resolve(false));
            s.listen(port, "127.0.0.1", () => s.close(() => resolve(true)));
        });
        if (ok) return port;
    }
    throw new Error("no free port found");
}

// One writable scalar and one array per built-in type, with a sample value each.
// The application URI: as given, else the one the own certificate names, as a real server's would.
function applicationUriOf(opts) {
    if (opts.applicationUri) return opts.applicationUri;
    if (!opts.certificate) return undefined;
    const { X509Certificate } = require("crypto");
    const names = new X509Certificate(fs.readFileSync(opts.certificate)).subjectAltName || "";
    const uri = names.split(", ").find((n) => n.startsWith("URI:"));
    return uri ? uri.slice(4) : undefined;
}

const kScalars = [
    ["Boolean", DataType.Boolean, true],
    ["SByte", DataType.SByte, -5],
    ["Byte", DataType.Byte, 200],
    ["Int16", DataType.Int16, -1234],
    ["UInt16", DataType.UInt16, 54321],
    ["Int32", DataType.Int32, -123456],
    ["UInt32", DataType.UInt32, 4000000000],
    ["Int64", DataType.Int64, [0xffffffff, 0xfffffff0]],
    ["UInt64", DataType.UInt64, [0x1, 0x2]],
    ["Float", DataType.Float, 1.5],
    ["Double", DataType.Double, 3.25],
    ["String", DataType.String, "Hello"],
    ["DateTime", DataType.DateTime, new Date(Date.UTC(2024, 2, 1, 12, 0, 0))],
    ["Guid", DataType.Guid, "72962B91-FA75-4AE6-8D28-B404DC7DAF63"],
    ["ByteString", DataType.ByteString, Buffer.from([1, 2, 3])],
    ["XmlElement", DataType.XmlElement, "<a>1</a>"],
    ["NodeId", DataType.NodeId, coerceNodeId("ns=1;s=Demo")],
    ["ExpandedNodeId", DataType.ExpandedNodeId, makeExpandedNodeId(42, 1)],
    ["StatusCode", DataType.StatusCode, StatusCodes.BadNodeIdUnknown],
    ["QualifiedName", DataType.QualifiedName, new QualifiedName({ namespaceIndex: 1, name: "Name" })],
    ["LocalizedText", DataType.LocalizedText, new LocalizedText({ locale: "en", text: "Text" })],
];

function addDemo(server, opts) {
    const addressSpace = server.engine.addressSpace;
    const ns = addressSpace.getOwnNamespace();
    const demo = ns.addFolder(addressSpace.rootFolder.objects, { browseName: "Demo", nodeId: "s=Demo" });

    for (const [name, dataType, sample] of kScalars) {
        ns.addVariable({
            componentOf: demo, browseName: name, nodeId: `s=Demo.${name}`,
            dataType: DataType[dataType], accessLevel: "CurrentRead | CurrentWrite",
            userAccessLevel: "CurrentRead | CurrentWrite",
            value: new Variant({ dataType, arrayType: VariantArrayType.Scalar, value: sample }),
        });
        ns.addVariable({
            componentOf: demo, browseName: `${name}Array`, nodeId: `s=Demo.${name}Array`,
            dataType: DataType[dataType], valueRank: 1, arrayDimensions: [3],
            accessLevel: "CurrentRead | CurrentWrite", userAccessLevel: "CurrentRead | CurrentWrite",
            value: new Variant({ dataType, arrayType: VariantArrayType.Array, value: [sample, sample, sample] }),
        });
    }

    ns.addVariable({
        componentOf: demo, browseName: "Matrix", nodeId: "s=Demo.Matrix",
        dataType: "Double", valueRank: 2, arrayDimensions: [2, 3],
        accessLevel: "CurrentRead | CurrentWrite", userAccessLevel: "CurrentRead | CurrentWrite",
        value: new Variant({
            dataType: DataType.Double, arrayType: VariantArrayType.Matrix,
            dimensions: [2, 3], value: new Float64Array([1, 2, 3, 4, 5, 6]),
        }),
    });

    // A ByteString big enough that reading it needs several chunks (--big-value-bytes).
    if (opts.bigValueBytes) {
        const big = Buffer.alloc(opts.bigValueBytes);
        for (let i = 0; i < big.length; i++) big[i] = i & 0xff;
        ns.addVariable({
            componentOf: demo, browseName: "Big", nodeId: "s=Demo.Big",
            dataType: "ByteString", accessLevel: "CurrentRead", userAccessLevel: "CurrentRead",
            value: new Variant({ dataType: DataType.ByteString, value: big }),
        });
    }

    let counter = 0;
    const changing = ns.addVariable({
        componentOf: demo, browseName: "Counter", nodeId: "s=Demo.Counter",
        dataType: "UInt32", accessLevel: "CurrentRead", userAccessLevel: "CurrentRead",
        value: new Variant({ dataType: DataType.UInt32, value: 0 }),
    });
    // --big-array N: an array beyond a client's decoding limits that changes on the
    // counter's tick, so every message that carries the counter carries it too. It
    // takes turns between two arrays made once: a new one each tick cost the server a
    // core at 8e6 elements.
    const bigArrays = opts.bigArray > 0
        ? [new Float64Array(opts.bigArray), new Float64Array(opts.bigArray).fill(1)] : null;
    const bigArray = bigArrays && ns.addVariable({
        componentOf: demo, browseName: "BigArray", nodeId: "s=Demo.BigArray",
        dataType: "Double", valueRank: 1, arrayDimensions: [opts.bigArray],
        accessLevel: "CurrentRead", userAccessLevel: "CurrentRead",
        value: new Variant({ dataType: DataType.Double, arrayType: VariantArrayType.Array, value: bigArrays[0] }),
    });
    whileInUse(server, () => {
        counter = (counter + 1) >>> 0;
        changing.setValueFromSource(new Variant({ dataType: DataType.UInt32, value: counter }));
        if (bigArray) {
            bigArray.setValueFromSource(new Variant({
                dataType: DataType.Double, arrayType: VariantArrayType.Array, value: bigArrays[counter & 1] }));
        }
    }, 100);

    // Add(a, b) -> (sum, text of the sum)
    const method = ns.addMethod(demo, {
        browseName: "Add", nodeId: "s=Demo.Add",
        inputArguments: [
            { name: "a", dataType: DataType.Int32, description: "first operand" },
            { name: "b", dataType: DataType.Int32, description: "second operand" },
        ],
        outputArguments: [
            { name: "sum", dataType: DataType.Int32, description: "a + b" },
            { name: "text", dataType: DataType.String, description: "the sum as text" },
        ],
    });
    method.bindMethod((inputArguments, _context, callback) => {
        const sum = (inputArguments[0].value + inputArguments[1].value) | 0;
        callback(null, {
            statusCode: StatusCodes.Good,
            outputArguments: [
                { dataType: DataType.Int32, value: sum },
                { dataType: DataType.String, value: String(sum) },
            ],
        });
    });
}

// --history-values N: s=Demo.History, a historizing Double whose history holds the
// values 0 .. N-1, one second apart and ending a minute ago.
function addHistory(server, count) {
    const addressSpace = server.engine.addressSpace;
    const ns = addressSpace.getOwnNamespace();
    const demo = addressSpace.findNode(`ns=${ns.index};s=Demo`);
    const node = ns.addVariable({
        componentOf: demo, browseName: "History", nodeId: "s=Demo.History", dataType: "Double",
        accessLevel: "CurrentRead | HistoryRead", userAccessLevel: "CurrentRead | HistoryRead",
        historizing: true,
    });
    addressSpace.installHistoricalDataNode(node, { maxOnlineValues: Math.max(1000, count) });
    const start = Date.now() - 60000 - count * 1000;
    for (let i = 0; i < count; i++) {
        node.setValueFromSource(new Variant({ dataType: DataType.Double, value: i }), StatusCodes.Good,
            new Date(start + i * 1000));
    }
}

// --history-nodes: historizing variables in s=Demo, each with ten values one second
// apart ending a minute ago and a "HA Configuration" object (Stepped false unless
// named): s=Demo.HistoryString (String), s=Demo.HistoryInt32Array (Int32 array),
// s=Demo.HistoryBad (every stored value BadNoData), s=Demo.HistoryStepped (Stepped
// true) and s=Demo.HistoryNoRead (Double whose UserAccessLevel lacks HistoryRead).
function addHistoryNodes(server) {
    const addressSpace = server.engine.addressSpace;
    const ns = addressSpace.getOwnNamespace();
    const demo = addressSpace.findNode(`ns=${ns.index};s=Demo`);
    const count = 10;
    const start = Date.now() - 60000 - count * 1000;
    const make = (name, dataType, valueRank, valueOf, status) => {
        const node = ns.addVariable({
            componentOf: demo, browseName: name, nodeId: `s=Demo.${name}`, dataType,
            ...(valueRank === 1 ? { valueRank: 1, arrayDimensions: [0] } : {}),
            accessLevel: "CurrentRead | HistoryRead", userAccessLevel: "CurrentRead | HistoryRead",
            historizing: true,
        });
        addressSpace.installHistoricalDataNode(node, { maxOnlineValues: 1000 });
        for (let i = 0; i < count; i++) {
            node.setValueFromSource(valueOf(i), status, new Date(start + i * 1000));
        }
        return node;
    };
    make("HistoryString", "String", -1, (i) => new Variant({ dataType: DataType.String, value: `text ${i}` }),
        StatusCodes.Good);
    make("HistoryInt32Array", "Int32", 1, (i) => new Variant({
        dataType: DataType.Int32, arrayType: VariantArrayType.Array, value: new Int32Array([i, i + 1, i + 2]),
    }), StatusCodes.Good);
    make("HistoryBad", "Double", -1, (i) => new Variant({ dataType: DataType.Double, value: i }),
        StatusCodes.BadNoData);
    const stepped = make("HistoryStepped", "Double", -1,
        (i) => new Variant({ dataType: DataType.Double, value: i % 3 }), StatusCodes.Good);
    stepped.$historicalDataConfiguration.stepped.setValueFromSource({ dataType: DataType.Boolean, value: true });
    const noRead = make("HistoryNoRead", "Double", -1, (i) => new Variant({ dataType: DataType.Double, value: i }),
        StatusCodes.Good);
    // Installing the history grants HistoryRead; this node's user may not use it.
    noRead.userAccessLevel = 0x01;
}

// --counters N [--counter-period MS]: s=Counters.0 .. s=Counters.<N-1>, UInt32
// variables in the folder s=Counters that all count up by one together every MS
// milliseconds (100 unless given), so subscriptions see a steady, known stream.
function addCounters(server, count, periodMs) {
    const addressSpace = server.engine.addressSpace;
    const ns = addressSpace.getOwnNamespace();
    const folder = ns.addFolder(addressSpace.rootFolder.objects, { browseName: "Counters", nodeId: "s=Counters" });
    const nodes = [];
    // Each child added would install every child of the folder as a property of the
    // folder's object again (quadratic: 20,000 counters took minutes); none needs them.
    const frugal = addressSpace.isFrugal;
    addressSpace.isFrugal = true;
    for (let i = 0; i < count; i++) {
        nodes.push(ns.addVariable({
            componentOf: folder, browseName: `Counter${i}`, nodeId: `s=Counters.${i}`,
            dataType: "UInt32", accessLevel: "CurrentRead", userAccessLevel: "CurrentRead",
            value: new Variant({ dataType: DataType.UInt32, value: 0 }),
        }));
    }
    addressSpace.isFrugal = frugal;
    let value = 0;
    whileInUse(server, () => {
        value = (value + 1) >>> 0;
        for (const node of nodes) node.setValueFromSource(new Variant({ dataType: DataType.UInt32, value }));
    }, periodMs > 0 ? periodMs : 100);
}

// --perf-variables N: s=Perf.0 .. s=Perf.<N-1>, Double variables in the folder s=Perf
// that any user may read and write, each starting at its own index; the timed read
// and write tests run over them.
function addPerfVariables(server, count) {
    const addressSpace = server.engine.addressSpace;
    const ns = addressSpace.getOwnNamespace();
    const folder = ns.addFolder(addressSpace.rootFolder.objects, { browseName: "Perf", nodeId: "s=Perf" });
    for (let i = 0; i < count; i++) {
        ns.addVariable({
            componentOf: folder, browseName: `Perf${i}`, nodeId: `s=Perf.${i}`,
            dataType: "Double", accessLevel: "CurrentRead | CurrentWrite",
            userAccessLevel: "CurrentRead | CurrentWrite",
            value: new Variant({ dataType: DataType.Double, value: i }),
        });
    }
}

// --directory: the directory object (i=141) of a global discovery server in its own
// namespace, whose QueryServers (i=151) lists the records of kDirectoryRecords from
// StartingRecordId on, at most MaxRecordsToReturn of them when that is not 0.
const kGdsNamespaceUri = "http://opcfoundation.org/UA/GDS/";
const kDirectoryResetTime = new Date(Date.UTC(2024, 0, 15, 8, 30, 0));
const kDirectoryRecords = [
    [3, "Boiler", "opc.tcp://boiler:4840", ["DA"]],
    [5, "Press", "opc.tcp://press:4840", ["DA", "HD"]],
    [9, "Conveyor", "opc.tcp://conveyor:48010", []],
];

function addDirectory(server) {
    const { ServerOnNetwork } = require("node-opcua");
    const addressSpace = server.engine.addressSpace;
    const ns = addressSpace.registerNamespace(kGdsNamespaceUri);
    const directory = ns.addObject({
        organizedBy: addressSpace.rootFolder.objects, browseName: "Directory", nodeId: "i=141",
    });
    const method = ns.addMethod(directory, {
        browseName: "QueryServers", nodeId: "i=151",
        inputArguments: [
            { name: "StartingRecordId", dataType: DataType.UInt32 },
            { name: "MaxRecordsToReturn", dataType: DataType.UInt32 },
            { name: "ApplicationName", dataType: DataType.String },
            { name: "ApplicationUri", dataType: DataType.String },
            { name: "ProductUri", dataType: DataType.String },
            { name: "ServerCapabilities", dataType: DataType.String, valueRank: 1 },
        ],
        outputArguments: [
            { name: "LastCounterResetTime", dataType: DataType.DateTime },
            { name: "Servers", dataType: coerceNodeId("i=12189"), valueRank: 1 },
        ],
    });
    method.bindMethod((inputArguments, _context, callback) => {
        const start = inputArguments[0].value;
        const max = inputArguments[1].value;
        let records = kDirectoryRecords.filter(([id]) => id >= start);
        if (max) records = records.slice(0, max);
        const servers = records.map(([recordId, serverName, discoveryUrl, serverCapabilities]) =>
            new ServerOnNetwork({ recordId, serverName, discoveryUrl, serverCapabilities }));
        callback(null, {
            statusCode: StatusCodes.Good,
            outputArguments: [
                { dataType: DataType.DateTime, value: kDirectoryResetTime },
                { dataType: DataType.ExtensionObject, arrayType: VariantArrayType.Array, value: servers },
            ],
        });
    });
}

// --di: s=Demo.TransferResult, a TransferResultDataDataType value of the device-
// integration model, whose structures arrive with their definitions and a dictionary.
function addDeviceIntegrationValue(server) {
    const addressSpace = server.engine.addressSpace;
    const ns = addressSpace.getOwnNamespace();
    const di = addressSpace.getNamespaceIndex("http://opcfoundation.org/UA/DI/");
    const demo = addressSpace.findNode(`ns=${ns.index};s=Demo`);
    const dataType = addressSpace.findNode(`ns=${di};i=15889`);
    const value = addressSpace.constructExtensionObject(dataType, {
        sequenceNumber: 7, endOfResults: true,
        parameterDefs: [
            { nodePath: [new QualifiedName({ namespaceIndex: di, name: "Speed" })], statusCode: StatusCodes.Good },
            { nodePath: [], statusCode: StatusCodes.BadNodeIdUnknown },
        ],
    });
    ns.addVariable({
        componentOf: demo, browseName: "TransferResult", nodeId: "s=Demo.TransferResult", dataType,
        accessLevel: "CurrentRead", userAccessLevel: "CurrentRead",
        value: new Variant({ dataType: DataType.ExtensionObject, value }),
    });
}

// --devices: under DeviceSet (i=5001 of DI), in the own namespace (ns=1):
//   Pump (s=Devices.Pump) of PumpType, which lies two HasSubtype levels below DeviceType
//     (PumpType -> RotatingDeviceType -> DeviceType); its children:
//     Zeta (FunctionalGroupType) through HasOrderedComponent, so it comes first though it
//       sorts last; Alpha (FunctionalGroupType); Config (ConfigurableObjectType);
//     Hidden (BaseObjectType); Twin twice (s=...Twin1, then s=...Twin2), both
//       FunctionalGroupType; Shared (FunctionalGroupType) through Organizes and HasComponent.
//   Gateway (s=Devices.Gateway) of GatewayType (a DeviceType) with one object of each
//     configuration type ns=1;i=1001 .. 1021, each a subtype of TopologyElementType.
const kConfigurationTypes = [
    [1001, "UaServers"], [1002, "ComDaServers"], [1004, "UaServer"], [1006, "ComDaServer"],
    [1007, "Links"], [1009, "XmlDaServers"], [1010, "XmlDaServer"], [1012, "ComAeServer"],
    [1013, "ComAeServers"], [1020, "ComHdaServer"], [1021, "ComHdaServers"],
];

function addDevices(server) {
    const addressSpace = server.engine.addressSpace;
    const ns = addressSpace.getOwnNamespace();
    const di = addressSpace.getNamespaceIndex("http://opcfoundation.org/UA/DI/");
    if (di < 0) throw new Error("--devices needs --di");
    const diNode = (id) => addressSpace.findNode(`ns=${di};i=${id}`);
    const deviceSet = diNode(5001);
    const deviceType = diNode(1002);
    const functionalGroupType = diNode(1005);

    const rotating = ns.addObjectType({ browseName: "RotatingDeviceType", nodeId: "s=RotatingDeviceType",
        subtypeOf: deviceType });
    const pumpType = ns.addObjectType({ browseName: "PumpType", nodeId: "s=PumpType", subtypeOf: rotating });
    const gatewayType = ns.addObjectType({ browseName: "GatewayType", nodeId: "s=GatewayType",
        subtypeOf: deviceType });

    const pump = ns.addObject({ componentOf: deviceSet, browseName: "Pump", nodeId: "s=Devices.Pump",
        typeDefinition: pumpType });
    const child = (name, id, typeDefinition) =>
        ns.addObject({ browseName: name, nodeId: `s=Devices.Pump.${id}`, typeDefinition });
    const zeta = child("Zeta", "Zeta", functionalGroupType);
    pump.addReference({ referenceType: "HasOrderedComponent", nodeId: zeta });
    const plain = [
        child("Alpha", "Alpha", functionalGroupType),
        child("Config", "Config", diNode(1004)),
        child("Hidden", "Hidden", addressSpace.findNode("i=58")),
        child("Twin", "Twin1", functionalGroupType),
        child("Twin", "Twin2", functionalGroupType),
    ];
    for (const node of plain) pump.addReference({ referenceType: "HasComponent", nodeId: node });
    const shared = child("Shared", "Shared", functionalGroupType);
    pump.addReference({ referenceType: "Organizes", nodeId: shared });
    pump.addReference({ referenceType: "HasComponent", nodeId: shared });

    const gateway = ns.addObject({ componentOf: deviceSet, browseName: "Gateway", nodeId: "s=Devices.Gateway",
        typeDefinition: gatewayType });
    for (const [id, name] of kConfigurationTypes) {
        const type = ns.addObjectType({ browseName: `${name}Type`, nodeId: `i=${id}`, subtypeOf: diNode(1001) });
        ns.addObject({ componentOf: gateway, browseName: name, nodeId: `s=Devices.Gateway.${name}`,
            typeDefinition: type });
    }
}

// --device-page: under DeviceSet, Valve (s=Devices.Valve, DeviceType) with the HasProperty
// variables a to e (String "A" to "E"; c answers BadDeviceFailure), a ParameterSet (DI
// browse name) holding b (Double 2.5, CurrentRead | CurrentWrite, whose Write the server
// refuses with BadNotWritable), a (Int32 array [1, 2] of ValveStateType, CurrentRead only),
// C (ValveStateType 3 "Running", CurrentRead | CurrentWrite) and d (Double, CurrentRead |
// CurrentWrite, BadSensorFailure), and a MethodSet (DI browse name) with the methods M1 to
// M7 (no arguments), each first a component of Valve; M7 has no Description (its read answers
// BadAttributeIdInvalid). Sensor (s=Devices.Sensor) has no ParameterSet; its MethodSet only
// organizes the method S1, which no object has as component.
function addDevicePage(server) {
    const addressSpace = server.engine.addressSpace;
    const ns = addressSpace.getOwnNamespace();
    const di = addressSpace.getNamespaceIndex("http://opcfoundation.org/UA/DI/");
    const deviceSet = addressSpace.findNode(`ns=${di};i=5001`);
    const deviceType = addressSpace.findNode(`ns=${di};i=1002`);
    const diName = (name) => new QualifiedName({ name, namespaceIndex: di });
    const valve = ns.addObject({ componentOf: deviceSet, browseName: "Valve", nodeId: "s=Devices.Valve",
        typeDefinition: deviceType });
    for (const name of ["a", "b", "c", "d", "e"]) {
        const property = ns.addVariable({ propertyOf: valve, browseName: name, nodeId: `s=Devices.Valve.${name}`,
            dataType: "String", accessLevel: "CurrentRead", userAccessLevel: "CurrentRead" });
        property.setValueFromSource(new Variant({ dataType: DataType.String, value: name.toUpperCase() }),
            name === "c" ? StatusCodes.BadDeviceFailure : StatusCodes.Good);
    }
    const states = ns.addEnumerationType({ browseName: "ValveStateType",
        enumeration: ["Closed", "Opening", "Open", "Running"] });
    const parameterSet = ns.addObject({ componentOf: valve, browseName: diName("ParameterSet"),
        nodeId: "s=Devices.Valve.ParameterSet" });
    const parameter = (name, dataType, accessLevel, description, extra) => ns.addVariable({ componentOf: parameterSet,
        browseName: name, nodeId: `s=Devices.Valve.ParameterSet.${name}`, dataType, accessLevel,
        userAccessLevel: accessLevel, description, ...extra });
    const rw = "CurrentRead | CurrentWrite";
    parameter("b", "Double", rw, "Refused", { value: {
        get: () => new Variant({ dataType: DataType.Double, value: 2.5 }),
        set: () => StatusCodes.BadNotWritable } });
    parameter("a", states, "CurrentRead", "Positions", { valueRank: 1, arrayDimensions: [2] })
        .setValueFromSource(new Variant({ dataType: DataType.Int32, arrayType: VariantArrayType.Array,
            value: new Int32Array([1, 2]) }));
    parameter("C", states, rw, "State").setValueFromSource(new Variant({ dataType: DataType.Int32, value: 3 }));
    parameter("d", "Double", rw, "Broken").setValueFromSource(new Variant({ dataType: DataType.Double, value: 0 }),
        StatusCodes.BadSensorFailure);
    const methodSet = ns.addObject({ componentOf: valve, browseName: diName("MethodSet"),
        nodeId: "s=Devices.Valve.MethodSet" });
    for (let i = 1; i <= 7; i++) {
        // The device is the first parent an inverse browse meets.
        const method = ns.addMethod(valve, { browseName: `M${i}`, nodeId: `s=Devices.Valve.M${i}`,
            description: i === 7 ? undefined : `Method ${i}`, inputArguments: [], outputArguments: [] });
        method.bindMethod((args, context, callback) => callback(null, { statusCode: StatusCodes.Good }));
        methodSet.addReference({ referenceType: "HasComponent", nodeId: method });
        if (i === 7) {
            const read = method.readAttribute.bind(method);
            method.readAttribute = (context, attributeId, ...rest) => (attributeId === 5
                ? new DataValue({ statusCode: StatusCodes.BadAttributeIdInvalid })
                : read(context, attributeId, ...rest));
        }
    }
    const sensor = ns.addObject({ componentOf: deviceSet, browseName: "Sensor", nodeId: "s=Devices.Sensor",
        typeDefinition: deviceType });
    const sensorMethods = ns.addObject({ componentOf: sensor, browseName: diName("MethodSet"),
        nodeId: "s=Devices.Sensor.MethodSet" });
    const orphan = ns.addMethod(sensorMethods, { browseName: "S1", nodeId: "s=Devices.Sensor.S1",
        inputArguments: [], outputArguments: [] });
    orphan.bindMethod((args, context, callback) => callback(null, { statusCode: StatusCodes.Good }));
    sensorMethods.removeReference({ referenceType: "HasComponent", nodeId: orphan.nodeId });
    sensorMethods.addReference({ referenceType: "Organizes", nodeId: orphan });
}

// --gateway: the gateway's server folders UaServers (AddServerEx declares 9 input
// arguments) and UaServersEx (a second 1001 folder whose AddServerEx declares 12),
// ComDaServers, ComAeServers, ComHdaServers and XmlDaServers. Each folder holds two
// servers of its type (Alpha and Beta), one of another kind (Stranger) and one whose
// type has the same number in another namespace (Foreign); UaServers also holds Broken
// between Alpha and Beta, whose ParameterSet has no ServerStatus. A server object has
// a DI "ParameterSet" with the Strings Name, ServerStatus ("Connected") and ServerUrl;
// a folder has a DI "MethodSet" with AddServer (name, ProgId, host name; XML DA: name,
// URL) or AddServerEx, and RemoveServer (name), which add and delete server objects.
// Arguments a client may leave null are declared BaseDataType. The object
// s=GatewayControl below Objects steers the fixture: Fail(method, index) makes the next
// call of that method answer BadInvalidState (index < 0) or Good with BadInvalidArgument
// for input argument index; SetStatus(name, text) sets the ServerStatus of the servers
// of that name; Reset() puts the initial servers back.
// --gateway-connections: each server of its folder's type also has, in its
// ParameterSet, WatchdogTime (UInt32) and by kind NodeName and ProgId (COM), DisableWrite
// (Boolean; DA Alpha only) or DisableAckCondition (AE); a UA server SecurityPolicy,
// MessageSecurityMode, UserTokenType (UInt32 codes), UserName, ConnectTimeout,
// ServiceTimeout, WatchdogTimeout, MaxOperationsPerServiceCall, NamespacePrefixOption,
// and in its variant the five Disable...Check overrides (UaServers/Beta and
// UaServersEx/Beta; UaServersEx/Partial lacks DisableNonceLengthCheck) and ReverseConnect,
// ClientEndpointUrl and ServerCertificate (UaServersEx). Its MethodSet has
// UpdateConfiguration (the page's arguments, written into the variables), for UA also
// UpdateSessionUser(token type, user name, password), and Connect and Disconnect, which
// set ServerStatus to "Connected" and "Disconnected". UaServers/Alpha holds the watchdog
// time 10000000 and the policy code 7. A server added by AddServerEx keeps its prefix code.
const kGatewayFolders = [
    // folder, server type, add method, the stranger's type
    { name: "UaServers", type: 1004, add: "AddServerEx", extended: false, stranger: 1006 },
    { name: "UaServersEx", type: 1004, add: "AddServerEx", extended: true, stranger: 1006, folderType: 1001 },
    { name: "ComDaServers", type: 1006, add: "AddServer", stranger: 1012 },
    { name: "ComAeServers", type: 1012, add: "AddServer", stranger: 1006 },
    { name: "ComHdaServers", type: 1020, add: "AddServer", stranger: 1012 },
    { name: "XmlDaServers", type: 1010, add: "AddServer", xml: true, stranger: 1006 },
];

function addGateway(server, connections) {
    const addressSpace = server.engine.addressSpace;
    const ns = addressSpace.getOwnNamespace();
    const other = addressSpace.registerNamespace("urn:quenvale:test:gateway-other");
    const di = addressSpace.getNamespaceIndex("http://opcfoundation.org/UA/DI/");
    const diName = (name) => new QualifiedName({ name, namespaceIndex: di });
    const gateway = addressSpace.findNode(`ns=${ns.index};s=Devices.Gateway`);
    const type = (id) => addressSpace.findNode(`ns=${ns.index};i=${id}`);
    const foreignTypes = new Map();
    const foreignType = (id) => {
        if (!foreignTypes.has(id)) {
            foreignTypes.set(id, other.addObjectType({ browseName: `Foreign${id}Type`, nodeId: `i=${id}` }));
        }
        return foreignTypes.get(id);
    };
    const argument = (name, dataType) => ({ name, dataType, valueRank: -1 });
    const string = DataType.String;
    const anyType = DataType.Variant; // BaseDataType
    const uaArguments = [argument("Name", string), argument("EndpointUrl", string),
        argument("SecurityPolicy", anyType), argument("SecurityMode", anyType), argument("UserTokenType", anyType),
        argument("UserName", anyType), argument("Password", anyType), argument("NamespacePrefix", DataType.Int32),
        argument("Flags", DataType.UInt32)];
    const reverseArguments = [argument("ReverseConnect", DataType.Boolean), argument("ClientEndpointUrl", anyType),
        argument("ServerCertificate", anyType)];
    let failures = new Map();
    let counter = 0;
    // node-opcua refuses a null variant even for a BaseDataType argument: the
    // arguments of the request being served are checked against declarations in
    // which a BaseDataType argument that came as null takes any value rank.
    const pendingArguments = new Map();
    server.on("request", (request) => {
        if (request.schema.name !== "CallRequest") return;
        for (const call of request.methodsToCall || []) {
            pendingArguments.set(call.methodId.toString(), call.inputArguments || []);
        }
    });
    const acceptNulls = (method) => {
        const declared = method.getInputArguments.bind(method);
        method.getInputArguments = () => {
            const sent = pendingArguments.get(method.nodeId.toString()) || [];
            return declared().map((d, i) => (sent[i] && sent[i].dataType === DataType.Null
                && d.dataType.value === DataType.Variant ? { name: d.name, dataType: d.dataType, valueRank: 0 } : d));
        };
    };
    const folders = [];

    const failure = (method, args) => {
        const index = failures.get(method);
        if (index === undefined) return null;
        failures.delete(method);
        if (index < 0) return { statusCode: StatusCodes.BadInvalidState };
        return { statusCode: StatusCodes.Good,
            inputArgumentResults: args.map((_, i) => (i === index ? StatusCodes.BadInvalidArgument : StatusCodes.Good)) };
    };

    function addServerObject(folder, record) {
        const id = `Gateway.${folder.name}.${record.id}`;
        const object = ns.addObject({ componentOf: folder.node, browseName: record.name, nodeId: `s=${id}`,
            typeDefinition: record.foreign ? foreignType(record.type) : type(record.type) });
        const parameterSet = ns.addObject({ componentOf: object, browseName: diName("ParameterSet"),
            nodeId: `s=${id}.ParameterSet` });
        const variable = (name, value) => ns.addVariable({ componentOf: parameterSet, browseName: name,
            nodeId: `s=${id}.${name}`, dataType: "String", accessLevel: "CurrentRead", userAccessLevel: "CurrentRead",
            value: new Variant({ dataType: DataType.String, value }) });
        variable("Name", record.name);
        if (!record.broken) record.status = variable("ServerStatus", record.statusText || "Connected");
        const url = variable("ServerUrl", record.url);
        record.node = object;
        folder.records.push(record);
        if (connections && !record.foreign && record.type === folder.type && !record.broken) {
            addConnection(folder, record, object, parameterSet, id, url);
        }
    }

    // The configuration of one connection: its variables and the methods that write them.
    function addConnection(folder, record, object, parameterSet, id, url) {
        const typed = (name, dataType, value) => ns.addVariable({ componentOf: parameterSet, browseName: name,
            nodeId: `s=${id}.${name}`, dataType, accessLevel: "CurrentRead", userAccessLevel: "CurrentRead",
            value: new Variant({ dataType: DataType[dataType], value }) });
        const set = (variable, dataType, value) => variable.setValueFromSource(
            new Variant({ dataType: DataType[dataType], value }));
        const methodSet = ns.addObject({ componentOf: object, browseName: diName("MethodSet"),
            nodeId: `s=${id}.MethodSet` });
        // Components of the MethodSet alone, so the server object's deletion meets each once;
        // a call on the object still finds them.
        const method = (name, inputArguments, body) => {
            const m = ns.addMethod(methodSet, { browseName: name, nodeId: `s=${id}.${name}`, inputArguments,
                outputArguments: [] });
            acceptNulls(m);
            m.bindMethod((args, context, callback) => {
                const refused = failure(name, args);
                callback(null, refused || { statusCode: body(args) });
            });
        };
        const has = (v) => v && v.dataType !== DataType.Null;
        method("Connect", [], () => { set(record.status, "String", "Connected"); return StatusCodes.Good; });
        method("Disconnect", [], () => { set(record.status, "String", "Disconnected"); return StatusCodes.Good; });
        const ua = folder.add === "AddServerEx";
        const watchdog = typed("WatchdogTime", "UInt32", record.id === "Alpha" && folder.name === "UaServers"
            ? 10000000 : 5000);
        if (folder.xml) {
            method("UpdateConfiguration", [argument("Url", string), argument("WatchdogTime", DataType.UInt32)],
                (args) => { set(url, "String", args[0].value); set(watchdog, "UInt32", args[1].value);
                    return StatusCodes.Good; });
            return;
        }
        if (!ua) {
            const nodeName = typed("NodeName", "String", "plant");
            const progId = typed("ProgId", "String", `Vendor.${record.name}.1`);
            const optionName = folder.type === 1006 ? "DisableWrite" : folder.type === 1012 ? "DisableAckCondition" : null;
            const option = optionName && !(folder.type === 1006 && record.id === "Beta")
                ? typed(optionName, "Boolean", false) : null;
            const declared = [argument("ProgId", string), argument("NodeName", string),
                argument("WatchdogTime", DataType.UInt32), ...(option ? [argument(optionName, DataType.Boolean)] : [])];
            method("UpdateConfiguration", declared, (args) => {
                set(progId, "String", args[0].value);
                set(nodeName, "String", args[1].value);
                set(watchdog, "UInt32", args[2].value);
                if (option) set(option, "Boolean", args[3].value);
                return StatusCodes.Good;
            });
            return;
        }
        const variant = record.variant || {};
        const code = (name, value) => typed(name, "UInt32", value);
        const policy = code("SecurityPolicy", record.id === "Alpha" && folder.name === "UaServers" ? 7 : 0);
        const mode = code("MessageSecurityMode", 0);
        const token = code("UserTokenType", 0);
        const userName = typed("UserName", "String", "");
        const times = ["ConnectTimeout", "ServiceTimeout", "WatchdogTimeout", "MaxOperationsPerServiceCall"]
            .map((name, i) => typed(name, "UInt32", [15000, 10000, 5000, 0][i]));
        const prefix = code("NamespacePrefixOption", record.prefix || 0);
        const overrideNames = ["DisableCertificateTimeCheck", "DisableCertificateRevocationCheck",
            "DisableCertificateHostNameCheck", "DisableApplicationUriCheck", "DisableNonceLengthCheck"];
        const overrides = variant.overrides
            ? overrideNames.slice(0, variant.partial ? 4 : 5).map((name) => typed(name, "Boolean", false)) : [];
        const reverse = variant.reverse ? [typed("ReverseConnect", "Boolean", false),
            typed("ClientEndpointUrl", "String", ""), typed("ServerCertificate", "ByteString", Buffer.alloc(0))] : [];
        const full = overrides.length === 5;
        const declared = [argument("ServerUrl", string), argument("SecurityPolicy", anyType),
            argument("MessageSecurityMode", anyType), argument("NamespacePrefixOption", DataType.Int32),
            ...["ConnectTimeout", "WatchdogTime", "WatchdogTimeout", "ServiceTimeout", "MaxOperations"]
                .map((n) => argument(n, DataType.UInt32)),
            ...(full ? overrideNames.map((n) => argument(n, DataType.Boolean)) : []),
            ...(reverse.length ? reverseArguments : [])];
        method("UpdateConfiguration", declared, (args) => {
            set(url, "String", args[0].value);
            if (has(args[1])) set(policy, "UInt32", args[1].value);
            if (has(args[2])) set(mode, "UInt32", args[2].value);
            set(prefix, "UInt32", args[3].value);
            // The arguments' order: connect timeout, watchdog time, watchdog timeout, service timeout.
            set(times[0], "UInt32", args[4].value);
            set(watchdog, "UInt32", args[5].value);
            set(times[2], "UInt32", args[6].value);
            set(times[1], "UInt32", args[7].value);
            set(times[3], "UInt32", args[8].value);
            let next = 9;
            if (full) for (const o of overrides) set(o, "Boolean", args[next++].value);
            if (reverse.length) {
                set(reverse[0], "Boolean", args[next].value);
                set(reverse[1], "String", has(args[next + 1]) ? args[next + 1].value : "");
                set(reverse[2], "ByteString", has(args[next + 2]) && args[next + 2].value ? args[next + 2].value
                    : Buffer.alloc(0));
            }
            return StatusCodes.Good;
        });
        method("UpdateSessionUser", [argument("UserTokenType", anyType), argument("UserName", anyType),
            argument("Password", anyType)], (args) => {
            if (has(args[0])) set(token, "UInt32", args[0].value);
            set(userName, "String", has(args[1]) ? args[1].value : "");
            record.password = has(args[2]) ? args[2].value : "";
            return StatusCodes.Good;
        });
    }
    function initial(folder) {
        for (const record of folder.records) addressSpace.deleteNode(record.node);
        folder.records = [];
        const url = (name) => (folder.xml ? `http://xmlda.local/${name}` : folder.add === "AddServerEx"
            ? `opc.tcp://${name.toLowerCase()}.local:4840` : `opc.com://host/${name}.1`);
        addServerObject(folder, { id: "Alpha", name: "Alpha", type: folder.type, url: url("Alpha"),
            variant: { reverse: !!folder.extended } });
        if (folder.name === "UaServers") {
            addServerObject(folder, { id: "Broken", name: "Broken", type: folder.type, url: url("Broken"), broken: true });
        }
        addServerObject(folder, { id: "Beta", name: "Beta", type: folder.type, url: url("Beta"),
            statusText: "Disconnected", variant: { overrides: true, reverse: !!folder.extended } });
        if (connections && folder.name === "UaServersEx") {
            addServerObject(folder, { id: "Partial", name: "Partial", type: folder.type, url: url("Partial"),
                variant: { overrides: true, partial: true, reverse: true } });
        }
        addServerObject(folder, { id: "Stranger", name: "Stranger", type: folder.stranger, url: url("Stranger") });
        addServerObject(folder, { id: "Foreign", name: "Foreign", type: folder.type, url: url("Foreign"),
            foreign: true });
    }

    for (const spec of kGatewayFolders) {
        let node = addressSpace.findNode(`ns=${ns.index};s=Devices.Gateway.${spec.name}`);
        if (!node) {
            node = ns.addObject({ componentOf: gateway, browseName: spec.name, nodeId: `s=Devices.Gateway.${spec.name}`,
                typeDefinition: type(spec.folderType) });
        }
        const folder = { ...spec, node, records: [] };
        folders.push(folder);
        const methodSet = ns.addObject({ componentOf: node, browseName: diName("MethodSet"),
            nodeId: `s=Gateway.${spec.name}.MethodSet` });
        const method = (name, inputArguments, body) => {
            const m = ns.addMethod(node, { browseName: name, nodeId: `s=Gateway.${spec.name}.${name}`,
                inputArguments, outputArguments: [] });
            acceptNulls(m);
            m.bindMethod((args, context, callback) => {
                const refused = failure(name, args);
                callback(null, refused || { statusCode: body(args) });
            });
            methodSet.addReference({ referenceType: "HasComponent", nodeId: m });
        };
        const text = (v) => (v && v.value !== null && v.value !== undefined ? String(v.value) : "");
        if (spec.add === "AddServerEx") {
            method("AddServerEx", spec.extended ? [...uaArguments, ...reverseArguments] : uaArguments, (args) => {
                addServerObject(folder, { id: `N${++counter}`, name: text(args[0]), type: spec.type, url: text(args[1]),
                    statusText: "Disconnected", prefix: args[7].value, variant: { reverse: !!spec.extended } });
                return StatusCodes.Good;
            });
        } else {
            const names = spec.xml ? ["Name", "Url"] : ["Name", "ProgId", "HostName"];
            method("AddServer", names.map((n) => argument(n, string)), (args) => {
                const url = spec.xml ? text(args[1]) : `opc.com://${text(args[2])}/${text(args[1])}`;
                addServerObject(folder, { id: `N${++counter}`, name: text(args[0]), type: spec.type, url,
                    statusText: "Disconnected" });
                return StatusCodes.Good;
            });
        }
        method("RemoveServer", [argument("Name", string)], (args) => {
            const found = folder.records.filter((r) => r.name === text(args[0]));
            if (!found.length) return StatusCodes.BadNotFound;
            for (const record of found) addressSpace.deleteNode(record.node);
            folder.records = folder.records.filter((r) => !found.includes(r));
            return StatusCodes.Good;
        });
        initial(folder);
    }

    const control = ns.addObject({ organizedBy: addressSpace.rootFolder.objects, browseName: "GatewayControl",
        nodeId: "s=GatewayControl" });
    const controlMethod = (name, inputArguments, body) => {
        const m = ns.addMethod(control, { browseName: name, nodeId: `s=GatewayControl.${name}`, inputArguments,
            outputArguments: [] });
        m.bindMethod((args, context, callback) => callback(null, { statusCode: body(args) }));
    };
    controlMethod("Fail", [argument("Method", string), argument("Index", DataType.Int32)], (args) => {
        failures.set(args[0].value, args[1].value);
        return StatusCodes.Good;
    });
    controlMethod("SetStatus", [argument("Name", string), argument("Status", string)], (args) => {
        for (const folder of folders) {
            for (const record of folder.records) {
                if (record.name === args[0].value && record.status) {
                    record.status.setValueFromSource(new Variant({ dataType: DataType.String, value: args[1].value }));
                }
            }
        }
        return StatusCodes.Good;
    });
    controlMethod("Reset", [], () => {
        failures = new Map();
        for (const folder of folders) initial(folder);
        return StatusCodes.Good;
    });
}

// --links: the link namespace "urn:tarrowind:gateway/Link/" and, in the gateway's link
// folder Links (type ns=1;i=1007), Organizes references to the links LinkA, LinkB and
// LinkC (type ns=1;i=1008; LinkC has no Deadband) and to the object NotALink. A link has
// the variables Active, ActualSamplingInterval, Deadband, LinkStatus, SamplingInterval,
// SourceNode, SourceValue, TargetDataType, TargetNode, WriteStatus (names in ns=1) and
// the methods Modify(name, source, target, sampling, deadband, active) and Remove (names
// in the link namespace); the folder has AddDaLink with Modify's arguments. The object
// Gateway/EditMode has BeginEditMode, EndEditMode and AbortEditMode: the abort puts the
// links back as they were at BeginEditMode. Gateway/LinkControl steers the faults:
// FailInputArgument(i) makes the next Modify answer Bad for input argument i,
// RefuseAbort(true) makes AbortEditMode answer Bad and keep the changes, Reset() puts
// the first three links back. Demo gets Twice (Organizes and HasComponent) and History
// (AccessLevel CurrentRead | HistoryRead).
const kLinkUri = "urn:tarrowind:gateway/Link/";

function addLinks(server, linkPage) {
    const addressSpace = server.engine.addressSpace;
    const ns = addressSpace.getOwnNamespace();
    const linkNs = addressSpace.registerNamespace(kLinkUri);
    const gateway = addressSpace.findNode(`ns=${ns.index};s=Devices.Gateway`);
    const folder = addressSpace.findNode(`ns=${ns.index};s=Devices.Gateway.Links`);
    const linkType = ns.addObjectType({ browseName: "DaLinkType", nodeId: "i=1008" });
    const demo = addressSpace.findNode(`ns=${ns.index};s=Demo`);
    const twice = ns.addObject({ organizedBy: demo, browseName: "Twice", nodeId: "s=Demo.Twice" });
    demo.addReference({ referenceType: "HasComponent", nodeId: twice });
    ns.addVariable({ componentOf: demo, browseName: "History", nodeId: "s=Demo.History", dataType: "Double",
        accessLevel: "CurrentRead | HistoryRead", userAccessLevel: "CurrentRead | HistoryRead",
        value: new Variant({ dataType: DataType.Double, value: 1 }) });
    ns.addObject({ organizedBy: folder, browseName: "NotALink", nodeId: "s=Links.NotALink" });

    const initial = () => [
        { id: "A", name: "LinkA", source: `ns=${ns.index};s=Demo.Double`, target: `ns=${ns.index};s=Demo.Float`,
            sampling: 500, deadband: 0.5, active: true, deadbandNode: true },
        { id: "B", name: "LinkB", source: `ns=${ns.index};s=Demo.Int32`, target: `ns=${ns.index};s=Demo.Int16`,
            sampling: 1000, deadband: 0, active: false, deadbandNode: true },
        { id: "C", name: "LinkC", source: `ns=${ns.index};s=Demo.Byte`, target: `ns=${ns.index};s=Demo.UInt16`,
            sampling: 250, deadband: 0, active: true, deadbandNode: false },
    ];
    let links = [];
    let counter = 0;
    let failArgument = -1;
    let refuseAbort = false;
    let snapshot = null;
    const nodes = new Map();
    const linkArguments = [
        ["Name", DataType.String], ["SourceNode", DataType.NodeId], ["TargetNode", DataType.NodeId],
        ["SamplingInterval", DataType.Double], ["Deadband", DataType.Double], ["Active", DataType.Boolean],
    ].map(([name, dataType]) => ({ name, dataType, valueRank: -1 }));
    const fromArguments = (record, args) => {
        record.name = args[0].value;
        record.source = args[1].value ? args[1].value.toString() : "";
        record.target = args[2].value ? args[2].value.toString() : "";
        record.sampling = args[3].value;
        record.deadband = args[4].value;
        record.active = args[5].value;
    };
    // The next Modify refused by LinkControl, once.
    const refusal = (args) => {
        if (failArgument < 0) return null;
        const results = args.map((_, i) => (i === failArgument ? StatusCodes.BadInvalidArgument : StatusCodes.Good));
        failArgument = -1;
        return { statusCode: StatusCodes.BadInvalidArgument, inputArgumentResults: results };
    };

    function createNode(record) {
        const object = ns.addObject({ organizedBy: folder, browseName: record.name, nodeId: `s=Link.${record.id}`,
            typeDefinition: linkType });
        const variable = (name, dataType, value) => ns.addVariable({ componentOf: object, browseName: name,
            nodeId: `s=Link.${record.id}.${name}`, dataType, accessLevel: "CurrentRead",
            userAccessLevel: "CurrentRead", value: new Variant({ dataType: DataType[dataType], value }) });
        const node = (text) => (text ? coerceNodeId(text) : coerceNodeId("i=0"));
        variable("Active", "Boolean", record.active);
        variable("ActualSamplingInterval", "Double", record.sampling);
        if (record.deadbandNode) variable("Deadband", "Double", record.deadband);
        variable("LinkStatus", "Int32", 0);
        variable("SamplingInterval", "Double", record.sampling);
        variable("SourceNode", "NodeId", node(record.source));
        variable("SourceValue", "Double", 0);
        variable("TargetDataType", "NodeId", coerceNodeId("i=11"));
        variable("TargetNode", "NodeId", node(record.target));
        variable("WriteStatus", "StatusCode", StatusCodes.Good);
        const modify = linkNs.addMethod(object, { browseName: "Modify", nodeId: `s=Link.${record.id}.Modify`,
            inputArguments: linkArguments, outputArguments: [] });
        modify.bindMethod((args, context, callback) => {
            const refused = refusal(args);
            if (refused) return callback(null, refused);
            fromArguments(record, args);
            rebuild(record);
            callback(null, { statusCode: StatusCodes.Good });
        });
        const remove = linkNs.addMethod(object, { browseName: "Remove", nodeId: `s=Link.${record.id}.Remove`,
            inputArguments: [], outputArguments: [] });
        remove.bindMethod((args, context, callback) => {
            links = links.filter((r) => r !== record);
            deleteNode(record);
            callback(null, { statusCode: StatusCodes.Good });
        });
        nodes.set(record.id, object);
    }
    function deleteNode(record) {
        const object = nodes.get(record.id);
        if (!object) return;
        nodes.delete(record.id);
        addressSpace.deleteNode(object);
    }
    function rebuild(record) {
        deleteNode(record);
        createNode(record);
    }
    function setLinks(records) {
        for (const record of links) deleteNode(record);
        links = records.map((r) => ({ ...r }));
        for (const record of links) createNode(record);
    }
    setLinks(initial());

    const addLink = linkNs.addMethod(folder, { browseName: "AddDaLink", nodeId: "s=Links.AddDaLink",
        inputArguments: linkArguments, outputArguments: [] });
    addLink.bindMethod((args, context, callback) => {
        const record = { id: `N${++counter}`, deadbandNode: true };
        fromArguments(record, args);
        links.push(record);
        createNode(record);
        callback(null, { statusCode: StatusCodes.Good });
    });

    const editMode = ns.addObject({ componentOf: gateway, browseName: "EditMode", nodeId: "s=Gateway.EditMode" });
    const method = (owner, namespace, name, inputArguments, body) => {
        const m = namespace.addMethod(owner, { browseName: name, nodeId: `s=${owner.nodeId.value}.${name}`,
            inputArguments, outputArguments: [] });
        m.bindMethod((args, context, callback) => callback(null, { statusCode: body(args) }));
    };
    // Names the link page makes fail once (--link-page).
    const failEditMode = new Set();
    const editModeMethods = (owner) => {
        const refused = (name) => failEditMode.delete(name);
        method(owner, linkNs, "BeginEditMode", [], () => {
            if (refused("BeginEditMode")) return StatusCodes.BadInvalidState;
            snapshot = links.map((r) => ({ ...r }));
            return StatusCodes.Good;
        });
        method(owner, linkNs, "EndEditMode", [], () => {
            if (refused("EndEditMode")) return StatusCodes.BadInvalidState;
            snapshot = null;
            return StatusCodes.Good;
        });
        method(owner, linkNs, "AbortEditMode", [], () => {
            if (refused("AbortEditMode") || refuseAbort || !snapshot) return StatusCodes.BadInvalidState;
            setLinks(snapshot);
            snapshot = null;
            return StatusCodes.Good;
        });
    };
    editModeMethods(editMode);
    const control = ns.addObject({ componentOf: gateway, browseName: "LinkControl", nodeId: "s=Gateway.LinkControl" });
    method(control, ns, "FailInputArgument", [{ name: "Index", dataType: DataType.Int32, valueRank: -1 }], (args) => {
        failArgument = args[0].value;
        return StatusCodes.Good;
    });
    method(control, ns, "RefuseAbort", [{ name: "Refuse", dataType: DataType.Boolean, valueRank: -1 }], (args) => {
        refuseAbort = args[0].value;
        return StatusCodes.Good;
    });
    const resets = [];
    method(control, ns, "Reset", [], () => {
        failArgument = -1;
        refuseAbort = false;
        snapshot = null;
        failEditMode.clear();
        setLinks(initial());
        for (const reset of resets) reset();
        return StatusCodes.Good;
    });
    if (linkPage) addLinkPage({ server, addressSpace, ns, linkNs, gateway, folder, addLink, control, method,
        editModeMethods, failEditMode, resets });
}

// --link-page: the Links folder gets, as components, a ParameterSet (DI name) with the
// variables AddLinksActive (Boolean true), DefaultDeadband (Double 0.5),
// DefaultSamplingInterval (Double 250) and MasterStatus (UInt32 0), all in ns=1; a
// MethodSet (DI name) with AddDaLink (the folder's), AddLinkFolder(Name), CSVExport,
// CSVImport, Modify(SamplingInterval, Deadband, Active) and Remove, in the link
// namespace; and EditMode (link namespace) with the edit-mode methods of Gateway/EditMode.
// The folder methods are its components too. Links2 (type ns=1;i=1007, no links) has the
// same without MasterStatus. Modify writes the three variables; AddLinkFolder adds a link
// folder below Gateway; Remove answers Good and keeps the folder. Gateway/LinkControl
// gets FailEditMode(Name): the next call of that edit-mode method answers
// BadInvalidState; FailFolderArgument(Index, Uncertain): the next folder Modify answers
// BadInvalidArgument, or UncertainNotAllNodesAvailable with the call Good, for that
// argument; FailFolderArgumentResult(Index): the next folder Modify answers Good with
// BadTypeMismatch for that argument; FailFolderService(Name): the next Call request of that
// folder method fails as a service; FailFolderMethod(Name): the next call of that folder method answers
// BadInvalidState; SetMasterStatus(Value, Bad): the Links folder's MasterStatus, with
// BadWaitingForInitialData as status when Bad; DropMasterStatus deletes that variable.
// Reset puts the variables back.
function addLinkPage({ server, addressSpace, ns, linkNs, gateway, folder, addLink, control, method, editModeMethods,
    failEditMode, resets }) {
    const di = addressSpace.getNamespaceIndex("http://opcfoundation.org/UA/DI/");
    const diName = (name) => new QualifiedName({ name, namespaceIndex: di });
    const linkName = (name) => new QualifiedName({ name, namespaceIndex: linkNs.index });
    let folderArgument = null;
    const failFolderMethod = new Set();
    let folderCounter = 0;
    function addParts(owner, id, withMaster) {
        const parameters = ns.addObject({ componentOf: owner, browseName: diName("ParameterSet"),
            nodeId: `s=${id}.ParameterSet` });
        const variable = (name, dataType, value) => ns.addVariable({ componentOf: parameters, browseName: name,
            nodeId: `s=${id}.${name}`, dataType, value: new Variant({ dataType: DataType[dataType], value }) });
        const vars = {
            active: variable("AddLinksActive", "Boolean", true),
            deadband: variable("DefaultDeadband", "Double", 0.5),
            sampling: variable("DefaultSamplingInterval", "Double", 250),
        };
        vars.addMaster = () => { vars.master = variable("MasterStatus", "UInt32", 0); };
        if (withMaster) vars.addMaster();
        const methods = ns.addObject({ componentOf: owner, browseName: diName("MethodSet"),
            nodeId: `s=${id}.MethodSet` });
        const folderMethod = (name, inputArguments, body) => {
            const m = linkNs.addMethod(methods, { browseName: linkName(name), nodeId: `s=${id}.MethodSet.${name}`,
                inputArguments, outputArguments: [] });
            owner.addReference({ referenceType: "HasComponent", nodeId: m });
            m.bindMethod((args, context, callback) => callback(null,
                failFolderMethod.delete(name) ? { statusCode: StatusCodes.BadInvalidState } : body(args)));
        };
        if (addLink) methods.addReference({ referenceType: "HasComponent", nodeId: addLink });
        const argument = (name, dataType) => ({ name, dataType, valueRank: -1 });
        folderMethod("AddLinkFolder", [argument("Name", DataType.String)], (args) => {
            const name = args[0].value || "Unnamed";
            ns.addObject({ componentOf: gateway, browseName: name, nodeId: `s=Devices.Gateway.Folder${++folderCounter}`,
                typeDefinition: addressSpace.findNode(`ns=${ns.index};i=1007`) });
            return { statusCode: StatusCodes.Good };
        });
        folderMethod("CSVExport", [], () => ({ statusCode: StatusCodes.Good }));
        folderMethod("CSVImport", [], () => ({ statusCode: StatusCodes.Good }));
        folderMethod("Modify", [argument("SamplingInterval", DataType.Double), argument("Deadband", DataType.Double),
            argument("Active", DataType.Boolean)], (args) => {
            if (folderArgument && folderArgument.resultOnly) {
                const { index } = folderArgument;
                folderArgument = null;
                return { statusCode: StatusCodes.Good,
                    inputArgumentResults: args.map((_, i) => (i === index ? StatusCodes.BadTypeMismatch : StatusCodes.Good)) };
            }
            if (folderArgument) {
                const { index, uncertain } = folderArgument;
                folderArgument = null;
                const code = uncertain ? StatusCodes.UncertainNotAllNodesAvailable : StatusCodes.BadInvalidArgument;
                const results = args.map((_, i) => (i === index ? code : StatusCodes.Good));
                if (!uncertain) return { statusCode: StatusCodes.BadInvalidArgument, inputArgumentResults: results };
                return { statusCode: StatusCodes.Good, inputArgumentResults: results };
            }
            vars.sampling.setValueFromSource({ dataType: DataType.Double, value: args[0].value });
            vars.deadband.setValueFromSource({ dataType: DataType.Double, value: args[1].value });
            vars.active.setValueFromSource({ dataType: DataType.Boolean, value: args[2].value });
            return { statusCode: StatusCodes.Good };
        });
        folderMethod("Remove", [], () => ({ statusCode: StatusCodes.Good }));
        const editMode = ns.addObject({ componentOf: owner, browseName: linkName("EditMode"),
            nodeId: `s=${id}.EditMode` });
        editModeMethods(editMode);
        resets.push(() => {
            vars.active.setValueFromSource({ dataType: DataType.Boolean, value: true });
            vars.deadband.setValueFromSource({ dataType: DataType.Double, value: 0.5 });
            vars.sampling.setValueFromSource({ dataType: DataType.Double, value: 250 });
            if (!withMaster) return;
            if (!addressSpace.findNode(vars.master.nodeId)) vars.addMaster();
            vars.master.setValueFromSource({ dataType: DataType.UInt32, value: 0 });
        });
        return vars;
    }
    const main = addParts(folder, "Links", true);
    const second = ns.addObject({ componentOf: gateway, browseName: "Links2", nodeId: "s=Devices.Gateway.Links2",
        typeDefinition: addressSpace.findNode(`ns=${ns.index};i=1007`) });
    addParts(second, "Links2", false);

    const argument = (name, dataType) => ({ name, dataType, valueRank: -1 });
    method(control, ns, "FailEditMode", [argument("Name", DataType.String)], (args) => {
        failEditMode.add(args[0].value);
        return StatusCodes.Good;
    });
    method(control, ns, "FailFolderArgument", [argument("Index", DataType.Int32), argument("Uncertain", DataType.Boolean)],
        (args) => {
            folderArgument = { index: args[0].value, uncertain: args[1].value };
            return StatusCodes.Good;
        });
    method(control, ns, "FailFolderArgumentResult", [argument("Index", DataType.Int32)], (args) => {
        folderArgument = { index: args[0].value, resultOnly: true };
        return StatusCodes.Good;
    });
    // The next Call request that calls that folder method fails as a whole (BadTooManyOperations).
    const failFolderService = new Set();
    const { CallResponse } = require("node-opcua-service-call");
    const onCall = server._on_CallRequest.bind(server);
    server._on_CallRequest = (message, channel) => {
        const names = (message.request.methodsToCall || []).map((c) => String(c.methodId.value).split(".").pop());
        const hit = names.find((name) => failFolderService.has(name));
        if (!hit) return onCall(message, channel);
        failFolderService.delete(hit);
        return server._apply_on_SessionObject(CallResponse, message, channel,
            (session, sendResponse, sendError) => sendError(StatusCodes.BadTooManyOperations));
    };
    method(control, ns, "FailFolderService", [argument("Name", DataType.String)], (args) => {
        failFolderService.add(args[0].value);
        return StatusCodes.Good;
    });
    method(control, ns, "FailFolderMethod", [argument("Name", DataType.String)], (args) => {
        failFolderMethod.add(args[0].value);
        return StatusCodes.Good;
    });
    method(control, ns, "DropMasterStatus", [], () => {
        addressSpace.deleteNode(main.master);
        return StatusCodes.Good;
    });
    method(control, ns, "SetMasterStatus", [argument("Value", DataType.UInt32), argument("Bad", DataType.Boolean)],
        (args) => {
            main.master.setValueFromSource({ dataType: DataType.UInt32, value: args[0].value },
                args[1].value ? StatusCodes.BadWaitingForInitialData : StatusCodes.Good);
            return StatusCodes.Good;
        });
}

// --fixture-tree: nodes for the address-space tests, in the server's own namespace:
//   Objects/X/T (located by walking up); Objects/Fixture with
//     Wide: 250 children, first "Ordered C", "Ordered A", "Ordered B" through
//       HasOrderedComponent, then "Zeta", "alpha" and "Item 000" .. "Item 244";
//     Twice: one object reached through Organizes and HasComponent;
//     Property (PropertyType) and SubProperty (a subtype of PropertyType);
//     IconA and IconB of IconType, whose "Icon" property holds a PNG (the instances have none);
//     Deep1/Deep2/Deep3 (Deep3 five levels below Root; X organizes Deep1 too);
//     Collect/A/A1, A2 and Collect/B/B1, B2;
//     MarkerA and MarkerB, s=Marker in each extra namespace, each with a String
//       s=Marker.Tag of "A" or "B";
//     RaiseModelChange(kind, affected): kind 0 raises a BaseModelChangeEvent on the
//       Server object, any other a GeneralModelChangeEvent with one change of verb 4.
const kFixtureNamespaces = ["urn:quenvale:test:fixture-a", "urn:quenvale:test:fixture-b"];
// A 1x1 PNG image.
const kIconPng = Buffer.from(
    "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8DwHwAFBQIAX8jx0gAAAABJRU5ErkJggg==", "base64");

function addFixtureTree(server, swapNamespaces) {
    const { ModelChangeStructureDataType } = require("node-opcua");
    const addressSpace = server.engine.addressSpace;
    const ns = addressSpace.getOwnNamespace();
    const objects = addressSpace.rootFolder.objects;

    const x = ns.addFolder(objects, { browseName: "X", nodeId: "s=X" });
    ns.addObject({ organizedBy: x, browseName: "T", nodeId: "s=X.T" });

    const fixture = ns.addFolder(objects, { browseName: "Fixture", nodeId: "s=Fixture" });
    const wide = ns.addFolder(fixture, { browseName: "Wide", nodeId: "s=Fixture.Wide" });
    for (const name of ["Ordered C", "Ordered A", "Ordered B"]) {
        ns.addObject({
            browseName: name, nodeId: `s=Fixture.Wide.${name}`,
            references: [{ referenceType: "HasOrderedComponent", isForward: false, nodeId: wide.nodeId }],
        });
    }
    const names = ["Zeta", "alpha"];
    for (let i = 0; names.length < 247; i++) names.push(`Item ${String(i).padStart(3, "0")}`);
    for (const name of names) ns.addObject({ organizedBy: wide, browseName: name, nodeId: `s=Fixture.Wide.${name}` });

    ns.addObject({
        organizedBy: fixture, browseName: "Twice", nodeId: "s=Fixture.Twice",
        references: [{ referenceType: "HasComponent", isForward: false, nodeId: fixture.nodeId }],
    });

    ns.addVariable({
        propertyOf: fixture, browseName: "Property", nodeId: "s=Fixture.Property", dataType: "Double",
        value: new Variant({ dataType: DataType.Double, value: 1.5 }),
    });
    const subPropertyType = ns.addVariableType({
        browseName: "SubPropertyType", nodeId: "s=SubPropertyType", subtypeOf: "PropertyType", dataType: "Double",
    });
    ns.addVariable({
        componentOf: fixture, browseName: "SubProperty", nodeId: "s=Fixture.SubProperty", dataType: "Double",
        typeDefinition: subPropertyType, value: new Variant({ dataType: DataType.Double, value: 2.5 }),
    });

    const iconType = ns.addObjectType({ browseName: "IconType", nodeId: "s=IconType" });
    ns.addVariable({
        propertyOf: iconType, browseName: new QualifiedName({ namespaceIndex: 0, name: "Icon" }),
        nodeId: "s=IconType.Icon", dataType: coerceNodeId("i=2003"),
        value: new Variant({ dataType: DataType.ByteString, value: kIconPng }),
    });
    for (const name of ["IconA", "IconB"]) {
        ns.addObject({ organizedBy: fixture, browseName: name, nodeId: `s=Fixture.${name}`, typeDefinition: iconType });
    }

    let parent = fixture;
    for (const name of ["Deep1", "Deep2", "Deep3"]) {
        parent = ns.addFolder(parent, { browseName: name, nodeId: `s=Fixture.${name}` });
    }
    x.addReference({ referenceType: "Organizes", isForward: true, nodeId: "ns=1;s=Fixture.Deep1" });

    const collect = ns.addFolder(fixture, { browseName: "Collect", nodeId: "s=Fixture.Collect" });
    for (const branch of ["A", "B"]) {
        const folder = ns.addFolder(collect, { browseName: branch, nodeId: `s=Fixture.Collect.${branch}` });
        for (const leaf of [`${branch}1`, `${branch}2`]) {
            ns.addObject({ organizedBy: folder, browseName: leaf, nodeId: `s=Fixture.Collect.${leaf}` });
        }
    }

    const uris = swapNamespaces ? [...kFixtureNamespaces].reverse() : kFixtureNamespaces;
    const extra = new Map(uris.map((uri) => [uri, addressSpace.registerNamespace(uri)]));
    kFixtureNamespaces.forEach((uri, i) => {
        const marker = extra.get(uri).addObject({ organizedBy: fixture, browseName: `Marker${"AB"[i]}`, nodeId: "s=Marker" });
        extra.get(uri).addVariable({
            componentOf: marker, browseName: "Tag", nodeId: "s=Marker.Tag", dataType: "String",
            value: new Variant({ dataType: DataType.String, value: "AB"[i] }),
        });
    });

    const method = ns.addMethod(fixture, {
        browseName: "RaiseModelChange", nodeId: "s=Fixture.RaiseModelChange",
        inputArguments: [
            { name: "kind", dataType: DataType.UInt32 },
            { name: "affected", dataType: DataType.NodeId },
        ],
        outputArguments: [],
    });
    method.bindMethod((inputArguments, _context, callback) => {
        const serverObject = addressSpace.rootFolder.objects.server;
        if (inputArguments[0].value === 0) {
            serverObject.raiseEvent("BaseModelChangeEventType", {});
        } else {
            const change = new ModelChangeStructureDataType({
                affected: inputArguments[1].value, affectedType: coerceNodeId("i=61"), verb: 4,
            });
            serverObject.raiseEvent("GeneralModelChangeEventType", {
                changes: { dataType: DataType.ExtensionObject, arrayType: VariantArrayType.Array, value: [change] },
            });
        }
        callback(null, { statusCode: StatusCodes.Good, outputArguments: [] });
    });
}

// --attribute-values: s=Demo.State of an enumeration whose value 2 is "Running",
// s=Demo.ByteMatrix, a Byte 2x3 matrix, and values of the types of attribute-types.xml:
// s=Demo.Settings (Speed 1.5, optional Label absent), s=Demo.Choice (union, Name "left")
// and s=Demo.Flags (option set, Quiet set).
function addAttributeValues(server) {
    const addressSpace = server.engine.addressSpace;
    const ns = addressSpace.getOwnNamespace();
    const demo = addressSpace.findNode(`ns=${ns.index};s=Demo`);
    const states = ns.addEnumerationType({
        browseName: "MachineStateType", nodeId: "s=MachineStateType",
        enumeration: ["Stopped", "Starting", "Running"],
    });
    ns.addVariable({
        componentOf: demo, browseName: "State", nodeId: "s=Demo.State", dataType: states,
        accessLevel: "CurrentRead | CurrentWrite", userAccessLevel: "CurrentRead | CurrentWrite",
        value: new Variant({ dataType: DataType.Int32, value: 2 }),
    });
    ns.addVariable({
        componentOf: demo, browseName: "ByteMatrix", nodeId: "s=Demo.ByteMatrix",
        dataType: "Byte", valueRank: 2, arrayDimensions: [2, 3],
        accessLevel: "CurrentRead", userAccessLevel: "CurrentRead",
        value: new Variant({
            dataType: DataType.Byte, arrayType: VariantArrayType.Matrix,
            dimensions: [2, 3], value: new Uint8Array([1, 2, 3, 4, 5, 6]),
        }),
    });
    const types = addressSpace.getNamespaceIndex("urn:quenvale:test:attribute-types");
    const settings = addressSpace.findNode(`ns=${types};i=3001`);
    const choice = addressSpace.findNode(`ns=${types};i=3002`);
    for (const [name, dataType, value] of [
        ["Settings", settings, addressSpace.constructExtensionObject(settings, { speed: 1.5 })],
        ["Choice", choice, addressSpace.constructExtensionObject(choice, { switchField: 2, name: "left" })],
    ]) {
        ns.addVariable({
            componentOf: demo, browseName: name, nodeId: `s=Demo.${name}`, dataType,
            accessLevel: "CurrentRead", userAccessLevel: "CurrentRead",
            value: new Variant({ dataType: DataType.ExtensionObject, value }),
        });
    }
    ns.addVariable({
        componentOf: demo, browseName: "Flags", nodeId: "s=Demo.Flags",
        dataType: addressSpace.findNode(`ns=${types};i=3003`),
        accessLevel: "CurrentRead", userAccessLevel: "CurrentRead",
        value: new Variant({ dataType: DataType.UInt16, value: 2 }),
    });
}

// --broken-values: the folder s=Broken with values whose bodies do not decode, and option
// sets of both kinds. The types carry no codec in this server: each DataType answers its
// DataTypeDefinition read itself, and every value is sent as the bytes given here.
//   s=BrokenTypes.Sample (Count Int32, Values Int32[], Name String), encoding
//     s=BrokenTypes.Sample.Binary; s=Broken.Good holds Count 7, Values [1, 2], Name "ok";
//     s=Broken.Long the same and 4 bytes more; s=Broken.Short its first 10 bytes;
//     s=Broken.Nowhere the good body under the encoding id s=Broken.NoSuchEncoding;
//     s=Broken.HugeArray a Values length of 0x7fffffff; s=Broken.HugeString a Name length
//     of 0x7ffffff0.
//   s=BrokenTypes.Loop (Depth Int32, Inner Loop: a type that contains itself); s=Broken.Loop
//     holds 1024 bytes of 0x01.
//   s=BrokenTypes.Grid (Label String, Cells Int32 of value rank 2); s=Broken.Grid holds
//     Label "grid" and Cells [2, 3] of 1 to 6, its dimensions first.
//   s=Broken.Known: a body of the standard's EUInformation (binary i=889) whose NamespaceUri
//     claims 0x7ffffff0 bytes.
//   s=BrokenTypes.Access: a UInt32 option set with OptionSetValues Read, Write, Exec;
//     s=Broken.Access holds 5 (Read and Exec).
//   s=BrokenTypes.Tools: a subtype of OptionSet with its own encoding s=BrokenTypes.Tools.Binary
//     and the bits Cut, Drill, Mill; s=Broken.Tools holds Value 0x05, ValidBits 0x07.
//   s=Broken.LongArray: 70,000 Int32, more elements than a client's decoder takes.
//   s=Broken.Counter: an Int32 counting up every 100 ms, the row that must go on.
function addBrokenValues(server) {
    const { StructureDefinition, StructureField, EnumDefinition, EnumField } = require("node-opcua-types");
    const { OpaqueStructure } = require("node-opcua-extension-object");
    const { AttributeIds } = require("node-opcua");
    const addressSpace = server.engine.addressSpace;
    const ns = addressSpace.getOwnNamespace();
    const id = (text) => coerceNodeId(`ns=${ns.index};s=${text}`);
    const folder = ns.addFolder(addressSpace.rootFolder.objects, { browseName: "Broken", nodeId: "s=Broken" });
    const answerDefinition = (dataType, definition) => {
        const read = dataType.readAttribute.bind(dataType);
        dataType.readAttribute = (context, attributeId, ...rest) => attributeId === AttributeIds.DataTypeDefinition
            ? new DataValue({ statusCode: StatusCodes.Good,
                value: { dataType: DataType.ExtensionObject, value: definition } })
            : read(context, attributeId, ...rest);
    };
    const addType = (name, subtypeOf, withEncoding) => {
        const dataType = ns.createDataType({
            browseName: name, nodeId: `s=BrokenTypes.${name}`, isAbstract: false, subtypeOf,
        });
        if (withEncoding) {
            const encoding = ns.addObject({
                browseName: { name: "Default Binary", namespaceIndex: 0 }, nodeId: `s=BrokenTypes.${name}.Binary`,
                typeDefinition: "i=76",
            });
            dataType.addReference({ referenceType: "HasEncoding", nodeId: encoding.nodeId });
        }
        return dataType;
    };
    const field = (name, dataType, valueRank = -1) => new StructureField({ name, dataType, valueRank, isOptional: false });
    const sample = addType("Sample", "Structure", true);
    answerDefinition(sample, new StructureDefinition({
        defaultEncodingId: id("BrokenTypes.Sample.Binary"), baseDataType: coerceNodeId("i=22"), structureType: 0,
        fields: [field("Count", coerceNodeId("i=6")), field("Values", coerceNodeId("i=6"), 1),
            field("Name", coerceNodeId("i=12"))],
    }));
    const loop = addType("Loop", "Structure", true);
    answerDefinition(loop, new StructureDefinition({
        defaultEncodingId: id("BrokenTypes.Loop.Binary"), baseDataType: coerceNodeId("i=22"), structureType: 0,
        fields: [field("Depth", coerceNodeId("i=6")), field("Inner", loop.nodeId)],
    }));
    const grid = addType("Grid", "Structure", true);
    answerDefinition(grid, new StructureDefinition({
        defaultEncodingId: id("BrokenTypes.Grid.Binary"), baseDataType: coerceNodeId("i=22"), structureType: 0,
        fields: [field("Label", coerceNodeId("i=12")), field("Cells", coerceNodeId("i=6"), 2)],
    }));
    const optionSet = (name, subtypeOf, withEncoding, bits) => {
        const dataType = addType(name, subtypeOf, withEncoding);
        answerDefinition(dataType, new EnumDefinition({
            fields: bits.map((bit, value) => new EnumField({ name: bit, value, displayName: bit })),
        }));
        ns.addVariable({
            propertyOf: dataType, browseName: { name: "OptionSetValues", namespaceIndex: 0 },
            nodeId: `s=BrokenTypes.${name}.OptionSetValues`, dataType: "LocalizedText", valueRank: 1,
            value: new Variant({ dataType: DataType.LocalizedText, arrayType: VariantArrayType.Array,
                value: bits.map((text) => new LocalizedText({ text })) }),
        });
        return dataType;
    };
    const access = optionSet("Access", "UInt32", false, ["Read", "Write", "Exec"]);
    const tools = optionSet("Tools", coerceNodeId("i=12755"), true, ["Cut", "Drill", "Mill"]);

    const int32 = (v) => { const b = Buffer.alloc(4); b.writeInt32LE(v); return b; };
    const uint32 = (v) => { const b = Buffer.alloc(4); b.writeUInt32LE(v); return b; };
    const text = (t) => Buffer.concat([int32(Buffer.byteLength(t)), Buffer.from(t)]);
    const good = Buffer.concat([int32(7), int32(2), int32(1), int32(2), text("ok")]);
    // Variants copy their ExtensionObject through its constructor: this one takes a copy too.
    class RawBody extends OpaqueStructure {
        constructor(encoding, body) {
            super(encoding instanceof OpaqueStructure ? encoding.nodeId : encoding,
                encoding instanceof OpaqueStructure ? encoding.buffer : body);
        }
    }
    const raw = (encoding, body) => new Variant({ dataType: DataType.ExtensionObject,
        value: new RawBody(encoding, body) });
    const sampleEncoding = id("BrokenTypes.Sample.Binary");
    const values = [
        ["Good", sample, raw(sampleEncoding, good)],
        ["Long", sample, raw(sampleEncoding, Buffer.concat([good, Buffer.from([0xde, 0xad, 0xbe, 0xef])]))],
        ["Short", sample, raw(sampleEncoding, good.subarray(0, 10))],
        ["Nowhere", sample, raw(id("Broken.NoSuchEncoding"), good)],
        ["HugeArray", sample, raw(sampleEncoding, Buffer.concat([int32(7), uint32(0x7fffffff)]))],
        ["HugeString", sample, raw(sampleEncoding, Buffer.concat([int32(7), int32(0), uint32(0x7ffffff0),
            Buffer.from("ab")]))],
        ["Loop", loop, raw(id("BrokenTypes.Loop.Binary"), Buffer.alloc(1024, 1))],
        ["Grid", grid, raw(id("BrokenTypes.Grid.Binary"), Buffer.concat([text("grid"), int32(2), int32(2), int32(3),
            ...[1, 2, 3, 4, 5, 6].map(int32)]))],
        ["Known", coerceNodeId("i=887"), raw(coerceNodeId("i=889"), Buffer.concat([uint32(0x7ffffff0),
            Buffer.from("ab")]))],
        ["Access", access, new Variant({ dataType: DataType.UInt32, value: 5 })],
        ["Tools", tools, raw(id("BrokenTypes.Tools.Binary"), Buffer.concat([int32(1), Buffer.from([5]),
            int32(1), Buffer.from([7])]))],
    ];
    for (const [name, dataType, value] of values) {
        ns.addVariable({
            componentOf: folder, browseName: name, nodeId: `s=Broken.${name}`, dataType,
            accessLevel: "CurrentRead", userAccessLevel: "CurrentRead",
            minimumSamplingInterval: 100, value: { get: () => value },
        });
    }
    ns.addVariable({
        componentOf: folder, browseName: "LongArray", nodeId: "s=Broken.LongArray", dataType: "Int32", valueRank: 1,
        accessLevel: "CurrentRead", userAccessLevel: "CurrentRead",
        value: new Variant({ dataType: DataType.Int32, arrayType: VariantArrayType.Array,
            value: new Int32Array(70000) }),
    });
    const counting = ns.addVariable({
        componentOf: folder, browseName: "Counter", nodeId: "s=Broken.Counter", dataType: "Int32",
        accessLevel: "CurrentRead", userAccessLevel: "CurrentRead",
        value: new Variant({ dataType: DataType.Int32, value: 0 }),
    });
    let counter = 0;
    whileInUse(server, () => {
        counter = (counter + 1) | 0;
        counting.setValueFromSource(new Variant({ dataType: DataType.Int32, value: counter }));
    }, 100);
}

// --methods: under the object s=Methods, Multiply(Int32 a, Int32 b) -> Int32 product,
// Echo(DateTime) -> DateTime, Fail() answering BadInvalidArgument, Mismatch() declaring
// a String output and answering a Boolean, and AllTypes with
// an enumeration (ServerState), a structure (Range), an option set (SampleFlags) and
// a Double array of dimension [5] among its inputs and outputs. Every call that
// reaches a method counts up s=Methods.CallCounter (UInt32).
function addMethods(server) {
    const addressSpace = server.engine.addressSpace;
    const ns = addressSpace.getOwnNamespace();
    const methods = ns.addObject({
        organizedBy: addressSpace.rootFolder.objects, browseName: "Methods", nodeId: "s=Methods",
    });
    let calls = 0;
    ns.addVariable({
        componentOf: methods, browseName: "CallCounter", nodeId: "s=Methods.CallCounter", dataType: "UInt32", minimumSamplingInterval: 100,
        value: { get: () => new Variant({ dataType: DataType.UInt32, value: calls }) },
    });
    const add = (name, inputArguments, outputArguments, answer) => {
        const method = ns.addMethod(methods, {
            browseName: name, nodeId: `s=Methods.${name}`, inputArguments, outputArguments,
        });
        method.bindMethod((args, _context, callback) => {
            calls++;
            callback(null, answer(args));
        });
    };
    add("Multiply",
        [{ name: "a", dataType: DataType.Int32, description: "first factor" }, { name: "b", dataType: DataType.Int32 }],
        [{ name: "product", dataType: DataType.Int32 }],
        (args) => ({
            statusCode: StatusCodes.Good,
            outputArguments: [{ dataType: DataType.Int32, value: args[0].value * args[1].value }],
        }));
    add("Echo", [{ name: "time", dataType: DataType.DateTime }], [{ name: "time", dataType: DataType.DateTime }],
        (args) => ({ statusCode: StatusCodes.Good, outputArguments: [{ dataType: DataType.DateTime, value: args[0].value }] }));
    add("Fail", [], [{ name: "never", dataType: DataType.Int32 }],
        () => ({ statusCode: StatusCodes.BadInvalidArgument }));
    // Declares a String and answers a Boolean.
    add("Mismatch", [], [{ name: "text", dataType: DataType.String }],
        () => ({ statusCode: StatusCodes.Good, outputArguments: [{ dataType: DataType.Boolean, value: true }] }));
    const types = addressSpace.getNamespaceIndex("urn:quenvale:test:attribute-types");
    const all = [
        { name: "state", dataType: coerceNodeId("i=852") },
        { name: "range", dataType: coerceNodeId("i=884") },
        { name: "flags", dataType: coerceNodeId(`ns=${types};i=3003`) },
        { name: "values", dataType: DataType.Double, valueRank: 1, arrayDimensions: [5] },
        { name: "text", dataType: DataType.String },
        { name: "on", dataType: DataType.Boolean },
        { name: "when", dataType: DataType.DateTime },
        { name: "id", dataType: DataType.Guid },
        { name: "node", dataType: DataType.NodeId },
        { name: "status", dataType: DataType.StatusCode },
        { name: "label", dataType: DataType.LocalizedText },
        { name: "count", dataType: DataType.UInt16 },
    ];
    // Its outputs echo the scalar inputs' types; the method itself answers nothing.
    add("AllTypes", all, all, () => ({ statusCode: StatusCodes.BadNotImplemented }));
}

// The FileType methods bound once on the type's own method nodes (i=11580 to
// i=11593), so calls by those ids reach every object registered here. Each open
// handle works on its own copy of the content: load(masks) gives it at the open,
// store(data) takes a written copy at Close (a trust list's Close stores nothing).
function fileObjects(addressSpace) {
    if (addressSpace.qvFiles) return addressSpace.qvFiles;
    const states = new Map();
    addressSpace.qvFiles = states;
    const bind = (id, run) => {
        addressSpace.findNode(`i=${id}`).bindMethod((args, context, callback) => {
            const state = context.object && states.get(context.object.nodeId.toString());
            if (!state) return callback(null, { statusCode: StatusCodes.BadNotSupported });
            try {
                callback(null, (state.refusal && state.refusal(context)) || run(state, args));
            } catch (e) {
                callback(null, { statusCode: StatusCodes.BadInternalError });
            }
        });
    };
    const handle = (state, args) => state.handles.get(args[0].value);
    const good = (outputArguments) => ({ statusCode: StatusCodes.Good, outputArguments: outputArguments || [] });
    const uint64 = (value) => ({ dataType: DataType.UInt64, arrayType: VariantArrayType.Scalar, value: [0, value] });
    bind(11580, (state, args) => {
        const mode = args[0].value;
        if ((mode & ~15) || !(mode & 3) || ((mode & 12) && !(mode & 2))) return { statusCode: StatusCodes.BadInvalidArgument };
        if ((mode & 2) && !state.writable) return { statusCode: StatusCodes.BadNotWritable };
        const data = (mode & 4) ? Buffer.alloc(0) : state.load(15);
        return good([{ dataType: DataType.UInt32, value: state.open({ mode, position: (mode & 8) ? data.length : 0, data }) }]);
    });
    bind(11583, (state, args) => {
        const h = handle(state, args);
        if (!h) return { statusCode: StatusCodes.BadInvalidArgument };
        state.handles.delete(args[0].value);
        if ((h.mode & 2) && state.store) state.store(h.data);
        return good();
    });
    bind(11585, (state, args) => {
        const h = handle(state, args);
        if (!h || !(h.mode & 1)) return { statusCode: StatusCodes.BadInvalidState };
        const fault = state.readFault && state.readFault(h);
        if (fault) return { statusCode: fault };
        if (state.generated !== undefined) {
            // Made as it is read: the object need not fit into the server's memory.
            const n = Math.max(0, Math.min(args[1].value, state.generated - h.position));
            h.position += n;
            return good([{ dataType: DataType.ByteString, value: Buffer.alloc(n, 0x5a) }]);
        }
        if (state.endless) return good([{ dataType: DataType.ByteString, value: h.data.subarray(0, 100) }]);
        const chunk = h.data.subarray(h.position, h.position + Math.max(0, args[1].value));
        h.position += chunk.length;
        return good([{ dataType: DataType.ByteString, value: chunk }]);
    });
    bind(11588, (state, args) => {
        const h = handle(state, args);
        if (!h || !(h.mode & 2)) return { statusCode: StatusCodes.BadInvalidState };
        const bytes = args[1].value || Buffer.alloc(0);
        const grown = Buffer.alloc(Math.max(h.data.length, h.position + bytes.length));
        h.data.copy(grown);
        bytes.copy(grown, h.position);
        h.data = grown;
        h.position += bytes.length;
        return good();
    });
    bind(11590, (state, args) => {
        const h = handle(state, args);
        return h ? good([uint64(h.position)]) : { statusCode: StatusCodes.BadInvalidArgument };
    });
    bind(11593, (state, args) => {
        const h = handle(state, args);
        if (!h) return { statusCode: StatusCodes.BadInvalidArgument };
        const position = args[1].value;
        h.position = Math.min(Array.isArray(position) ? position[1] : position, h.data.length);
        return good();
    });
    return states;
}

// A registered file object: its handles, numbered from 1.
function fileState(fields) {
    const state = { handles: new Map(), next: 1, ...fields };
    state.open = (h) => { const id = state.next++; state.handles.set(id, h); return id; };
    return state;
}

// --files: under the folder s=Files, s=Files.Writable (a FileType object over an empty
// temporary file), s=Files.ReadOnly (Writable false, 5000 bytes of a counting pattern)
// and s=Files.Sub, an object of the FileType subtype LogFileType (in
// "urn:quenvale:test:fixture-a" with --fixture-tree, else the own namespace).
// --file-bytes N adds s=Files.Big, read-only, of N bytes. s=Files.Failing and
// s=Files.Endless misbehave on Read (see below).
function addFiles(server, inFixture, bigBytes, streamBytes) {
    const addressSpace = server.engine.addressSpace;
    const own = addressSpace.getOwnNamespace();
    const fileType = addressSpace.findObjectType("FileType");
    const folder = own.addFolder(addressSpace.rootFolder.objects, { browseName: "Files", nodeId: "s=Files" });
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), "qv-files-"));
    process.on("exit", () => fs.rmSync(dir, { recursive: true, force: true }));
    const states = fileObjects(addressSpace);
    const add = (ns, type, name, writable, content) => {
        const file = path.join(dir, name);
        fs.writeFileSync(file, content);
        const object = type.instantiate({
            namespace: ns, browseName: { namespaceIndex: ns.index, name }, nodeId: `ns=${ns.index};s=Files.${name}`,
            organizedBy: folder,
        });
        object.getPropertyByName("Writable").setValueFromSource({ dataType: DataType.Boolean, value: writable });
        object.getPropertyByName("UserWritable").setValueFromSource({ dataType: DataType.Boolean, value: writable });
        object.getPropertyByName("OpenCount").setValueFromSource({ dataType: DataType.UInt16, value: 0 });
        object.getPropertyByName("Size").bindVariable({
            get: () => new Variant({ dataType: DataType.UInt64, arrayType: VariantArrayType.Scalar, value: [0, fs.statSync(file).size] }),
        }, true);
        // A read-only object never changes: its content is read once.
        const fixed = writable ? null : fs.readFileSync(file);
        states.set(object.nodeId.toString(), fileState({
            writable, load: () => fixed || fs.readFileSync(file), store: (data) => fs.writeFileSync(file, data),
        }));
    };
    const subNs = inFixture ? addressSpace.getNamespace("urn:quenvale:test:fixture-a") : own;
    const sub = subNs.addObjectType({ browseName: "LogFileType", subtypeOf: fileType });
    const pattern = Buffer.alloc(5000);
    for (let i = 0; i < pattern.length; i++) pattern[i] = i % 251;
    add(own, fileType, "Writable", true, Buffer.alloc(0));
    add(own, fileType, "ReadOnly", false, pattern);
    add(subNs, sub, "Sub", true, Buffer.from("log\n"));
    if (bigBytes > 0) add(own, fileType, "Big", false, Buffer.alloc(bigBytes, 0x5a));
    // Two that misbehave on Read: Failing answers its second Read with BadDeviceFailure,
    // Endless answers every Read with 100 bytes while its Size says 1000.
    add(own, fileType, "Failing", false, pattern);
    add(own, fileType, "Endless", false, pattern.subarray(0, 1000));
    const failing = states.get(`ns=${own.index};s=Files.Failing`);
    failing.readFault = (h) => (h.reads = (h.reads || 0) + 1) === 2 ? StatusCodes.BadDeviceFailure : null;
    states.get(`ns=${own.index};s=Files.Endless`).endless = true;
    if (streamBytes > 0) addStreamedFile(addressSpace, own, fileType, folder, states, streamBytes);
}

// --file-stream N: s=Files.Stream, read-only, whose N bytes (0x5a) are made as they are read
// and whose Size cannot be read (BadNotReadable), as a device's log that has no size.
function addStreamedFile(addressSpace, own, fileType, folder, states, bytes) {
    const object = fileType.instantiate({
        namespace: own, browseName: { namespaceIndex: own.index, name: "Stream" }, nodeId: `ns=${own.index};s=Files.Stream`,
        organizedBy: folder,
    });
    object.getPropertyByName("Writable").setValueFromSource({ dataType: DataType.Boolean, value: false });
    object.getPropertyByName("UserWritable").setValueFromSource({ dataType: DataType.Boolean, value: false });
    object.getPropertyByName("OpenCount").setValueFromSource({ dataType: DataType.UInt16, value: 0 });
    object.getPropertyByName("Size").bindVariable({
        timestamped_get: () => new DataValue({ statusCode: StatusCodes.BadNotReadable }),
    }, true);
    states.set(object.nodeId.toString(), fileState({ writable: false, generated: bytes, load: () => Buffer.alloc(0) }));
}

// TrustListDataType in the binary encoding: SpecifiedLists, then the four lists
// (trusted certificates and CRLs, issuer certificates and CRLs) as ByteString arrays.
function encodeTrustList(masks, lists) {
    const parts = [];
    const u32 = (v) => { const b = Buffer.alloc(4); b.writeUInt32LE(v >>> 0); parts.push(b); };
    u32(masks);
    for (const list of lists) {
        u32(list.length);
        for (const item of list) { u32(item.length); parts.push(item); }
    }
    return Buffer.concat(parts);
}

function decodeTrustList(data) {
    let at = 0;
    const i32 = () => { if (at + 4 > data.length) throw new Error("short"); const v = data.readInt32LE(at); at += 4; return v; };
    const masks = i32() >>> 0;
    const lists = [];
    for (let n = 0; n < 4; n++) {
        const count = i32();
        const list = [];
        for (let k = 0; k < Math.max(0, count); k++) {
            const length = i32();
            if (length < 0 || at + length > data.length) throw new Error("short");
            list.push(Buffer.from(data.subarray(at, at + length)));
            at += length;
        }
        lists.push(list);
    }
    if (at !== data.length) throw new Error("long");
    return { masks, lists };
}

// --server-configuration: push certificate management of ServerConfiguration
// (i=12637) over the instance's PKI folder (<pki-dir>/server): the default group's
// TrustList (i=12642) read with OpenWithMasks and written with Open and
// CloseAndUpdate, AddCertificate and RemoveCertificate (by SHA-1 thumbprint),
// CreateSigningRequest for the server's key (openssl), GetRejectedList and
// ApplyChanges. The methods are bound on the types' method nodes as for --files.
// With --admin-user every one of them, the trust list's file methods too, needs a
// SignAndEncrypt channel (BadSecurityModeInsufficient) and that user's SecurityAdmin
// role (BadUserAccessDenied).
function addServerConfiguration(server, pkiRoot, privateKeyFile, adminOnly, updateCertificate) {
    const crypto = require("crypto");
    const { execFileSync } = require("child_process");
    const addressSpace = server.engine.addressSpace;
    const states = fileObjects(addressSpace);
    const folders = ["trusted/certs", "trusted/crl", "issuers/certs", "issuers/crl"].map((f) => path.join(pkiRoot, f));
    for (const f of folders) fs.mkdirSync(f, { recursive: true });
    const der = (file) => {
        const bytes = fs.readFileSync(file);
        if (bytes[0] === 0x30) return bytes;
        const text = bytes.toString("latin1");
        const body = text.replace(/-----[^-]+-----/g, "").replace(/\s+/g, "");
        return Buffer.from(body, "base64");
    };
    const filesOf = (folder) => fs.readdirSync(folder).map((f) => path.join(folder, f)).filter((f) => fs.statSync(f).isFile());
    const load = (masks) => encodeTrustList(masks, folders.map((f, i) => (masks & (1 << i)) ? filesOf(f).sort().map(der) : []));
    const sha1 = (bytes) => crypto.createHash("sha1").update(bytes).digest("hex").toUpperCase();
    const { WellKnownRoles } = require("node-opcua");
    const refusal = (context) => {
        if (!adminOnly) return null;
        const session = context && context.session;
        const mode = session && session.channel ? session.channel.securityMode : 0;
        if (mode !== MessageSecurityMode.SignAndEncrypt) return { statusCode: StatusCodes.BadSecurityModeInsufficient };
        const roles = context.getCurrentUserRoles ? context.getCurrentUserRoles() : [];
        if (!roles.some((r) => r.namespace === 0 && r.value === WellKnownRoles.SecurityAdmin)) {
            return { statusCode: StatusCodes.BadUserAccessDenied };
        }
        return null;
    };
    const trustList = fileState({ writable: true, load, refusal });
    states.set("ns=0;i=12642", trustList);
    const reindex = () => reindexTrust(server.serverCertificateManager, folders, der);

    const bindOn = (id, run) => addressSpace.findNode(`i=${id}`).bindMethod((args, context, callback) => {
        try {
            callback(null, refusal(context) || run(args, context));
        } catch (e) {
            process.stderr.write(`method i=${id} failed: ${e.message}\n`);
            callback(null, { statusCode: StatusCodes.BadInternalError });
        }
    });
    const good = (outputArguments) => ({ statusCode: StatusCodes.Good, outputArguments: outputArguments || [] });
    bindOn(12543, (args) => good([{ dataType: DataType.UInt32, value: trustList.open({ mode: 1, position: 0, data: load(args[0].value) }) }]));
    bindOn(12546, (args) => {
        const h = trustList.handles.get(args[0].value);
        if (!h || !(h.mode & 2)) return { statusCode: StatusCodes.BadInvalidState };
        trustList.handles.delete(args[0].value);
        let decoded;
        try {
            decoded = decodeTrustList(h.data);
        } catch (e) {
            return { statusCode: StatusCodes.BadTypeMismatch };
        }
        decoded.lists.forEach((list, i) => {
            if (!(decoded.masks & (1 << i))) return;
            for (const f of filesOf(folders[i])) fs.unlinkSync(f);
            for (const item of list) fs.writeFileSync(path.join(folders[i], `${sha1(item)}${i & 1 ? ".crl" : ".der"}`), item);
        });
        reindex();
        return good([{ dataType: DataType.Boolean, value: false }]);
    });
    bindOn(12548, (args) => {
        const certificate = args[0].value;
        if (!certificate || certificate.length === 0) return { statusCode: StatusCodes.BadCertificateInvalid };
        fs.writeFileSync(path.join(folders[args[1].value ? 0 : 2], `${sha1(certificate)}.der`), certificate);
        reindex();
        return good();
    });
    bindOn(12550, (args) => {
        const thumbprint = String(args[0].value || "").toUpperCase();
        const folder = folders[args[1].value ? 0 : 2];
        const found = filesOf(folder).filter((f) => sha1(der(f)) === thumbprint);
        if (found.length === 0) return { statusCode: StatusCodes.BadInvalidArgument };
        for (const f of found) fs.unlinkSync(f);
        reindex();
        return good();
    });
    bindOn(12731, (args) => {
        // "CN=a/O=b" or "CN=a,O=b" as openssl's "/CN=a/O=b"; none: the server's own name.
        const subject = String(args[2].value || "CN=Quenvale Test Server");
        const slashed = "/" + subject.replace(/^\//, "").split(/[,/]/).map((p) => p.trim()).join("/");
        // node-opcua's PKI module leaves OPENSSL_CONF naming no file; openssl gets its own.
        const env = { ...process.env };
        delete env.OPENSSL_CONF;
        const request = execFileSync("openssl", ["req", "-new", "-key", privateKeyFile, "-subj", slashed, "-outform", "DER"],
            { env });
        return good([{ dataType: DataType.ByteString, value: request }]);
    });
    bindOn(12775, () => {
        const rejected = path.join(pkiRoot, "rejected");
        const list = fs.existsSync(rejected) ? filesOf(rejected).map(der) : [];
        return good([{ dataType: DataType.ByteString, arrayType: VariantArrayType.Array, value: list }]);
    });
    // --update-certificate: the certificate waits for ApplyChanges, which swaps it into
    // the endpoints; the server keeps its key, so only a certificate for that key works.
    let pending = null;
    if (updateCertificate) {
        // The default group's certificate type and the key formats it takes.
        const fixed = (id, variant) => addressSpace.findNode(id).bindVariable({ get: () => variant }, true);
        fixed("i=14161", new Variant({ dataType: DataType.NodeId, arrayType: VariantArrayType.Array,
            value: [coerceNodeId("i=12560")] }));
        fixed("i=12639", new Variant({ dataType: DataType.String, arrayType: VariantArrayType.Array,
            value: ["PEM", "PFX"] }));
        bindOn(12616, (args) => {
            const certificate = args[2].value;
            if (!certificate || certificate.length === 0) return { statusCode: StatusCodes.BadCertificateInvalid };
            pending = Buffer.from(certificate);
            return good([{ dataType: DataType.Boolean, value: true }]);
        });
    }
    bindOn(12734, () => {
        if (pending) {
            for (const endpoint of server.endpoints) {
                endpoint._certificateChain = pending;
                for (const description of endpoint.endpointDescriptions()) description.serverCertificate = pending;
            }
            server.$$certificateChain = pending;
            server.$$certificate = pending;
            pending = null;
        }
        return good();
    });
}

// The certificate manager that checks client certificates learns of changes in its folders
// only from a poll every few seconds, and one that sees an old file go before it sees the
// new one has meanwhile no issuer or trust for a client: connects fail with
// BadCertificateChainIncomplete for seconds after a trust list write. So what the methods
// of --server-configuration write goes into its index at once, in the form its own
// folder watch gives it (trusted and issuer certificates by SHA-1, revocation lists by
// their issuer); the watch finds the same later.
function reindexTrust(manager, folders, der) {
    if (!manager || !manager._thumbs) return;
    const { makeSHA1Thumbprint, exploreCertificateRevocationList } = require("node-opcua-crypto");
    const filesOf = (folder) => fs.readdirSync(folder).map((f) => path.join(folder, f))
        .filter((f) => fs.statSync(f).isFile());
    for (const folder of folders) {
        for (const name of Object.keys(manager._filenameToHash)) {
            if (path.resolve(path.dirname(name)) === path.resolve(folder)) delete manager._filenameToHash[name];
        }
    }
    const certificates = (folder, index) => {
        for (const key of Object.keys(index)) delete index[key];
        for (const filename of filesOf(folder)) {
            try {
                const certificate = der(filename);
                const fingerprint = makeSHA1Thumbprint(certificate).toString("hex");
                index[fingerprint] = { certificate, filename };
                manager._filenameToHash[filename] = fingerprint;
            } catch (e) {
                process.stderr.write(`trust index: ${filename} skipped: ${e.message}\n`);
            }
        }
    };
    const crls = (folder, index) => {
        for (const key of Object.keys(index)) delete index[key];
        for (const filename of filesOf(folder)) {
            try {
                const crlInfo = exploreCertificateRevocationList(der(filename));
                const entry = index[crlInfo.tbsCertList.issuerFingerprint] ||
                    (index[crlInfo.tbsCertList.issuerFingerprint] = { crls: [], serialNumbers: {} });
                entry.crls.push({ crlInfo, filename });
                for (const revoked of crlInfo.tbsCertList.revokedCertificates) {
                    if (!entry.serialNumbers[revoked.userCertificate]) {
                        entry.serialNumbers[revoked.userCertificate] = revoked.revocationDate;
                    }
                }
            } catch (e) {
                process.stderr.write(`trust index: ${filename} skipped: ${e.message}\n`);
            }
        }
    };
    certificates(folders[0], manager._thumbs.trusted);
    crls(folders[1], manager._thumbs.crl);
    certificates(folders[2], manager._thumbs.issuers.certs);
    crls(folders[3], manager._thumbs.issuersCrl);
}

// A PNG chunk: length, type, data and the CRC-32 of type and data.
const pngCrcTable = Array.from({ length: 256 }, (_, n) => {
    let c = n;
    for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    return c >>> 0;
});
function pngChunk(type, data) {
    const body = Buffer.concat([Buffer.from(type, "ascii"), data]);
    let c = 0xffffffff;
    for (const b of body) c = pngCrcTable[(c ^ b) & 0xff] ^ (c >>> 8);
    const length = Buffer.alloc(4);
    length.writeUInt32BE(data.length);
    const sum = Buffer.alloc(4);
    sum.writeUInt32BE((c ^ 0xffffffff) >>> 0);
    return Buffer.concat([length, body, sum]);
}

// --images: under the folder s=Images, s=Images.Live (ImagePNG) changing ten times a
// second, s=Images.Array (an Image array), s=Images.NoImage (a ByteString whose bytes
// are no image) and s=Images.Huge (a PNG whose header declares 100000 x 100000 pixels).
function addImages(server) {
    const addressSpace = server.engine.addressSpace;
    const ns = addressSpace.getOwnNamespace();
    const images = ns.addFolder(addressSpace.rootFolder.objects, { browseName: "Images", nodeId: "s=Images" });
    const zlib = require("zlib");
    const chunk = pngChunk;
    // A grey 8-bit PNG of width x height; the pixel rows only when rows is set.
    const png = (width, height, shade, rows) => {
        const header = Buffer.alloc(13);
        header.writeUInt32BE(width, 0);
        header.writeUInt32BE(height, 4);
        header[8] = 8;
        header[9] = 0;
        const raw = rows ? Buffer.alloc((width + 1) * height, shade) : Buffer.alloc(1 + width, shade);
        for (let y = 0; rows && y < height; y++) raw[y * (width + 1)] = 0;
        raw[0] = 0;
        return Buffer.concat([Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
            chunk("IHDR", header), chunk("IDAT", zlib.deflateSync(raw)), chunk("IEND", Buffer.alloc(0))]);
    };
    let frame = 0;
    const live = ns.addVariable({
        componentOf: images, browseName: "Live", nodeId: "s=Images.Live", dataType: "ImagePNG",
        value: new Variant({ dataType: DataType.ByteString, value: png(32, 24, 0, true) }),
    });
    whileInUse(server, () => {
        frame = (frame + 1) % 256;
        live.setValueFromSource(new Variant({ dataType: DataType.ByteString, value: png(32, 24, frame, true) }));
    }, 100);
    ns.addVariable({
        componentOf: images, browseName: "Array", nodeId: "s=Images.Array", dataType: "Image", valueRank: 1,
        value: new Variant({ dataType: DataType.ByteString, arrayType: VariantArrayType.Array,
            value: [png(4, 4, 9, true)] }),
    });
    ns.addVariable({
        componentOf: images, browseName: "NoImage", nodeId: "s=Images.NoImage", dataType: "ByteString",
        value: new Variant({ dataType: DataType.ByteString, value: Buffer.from("no image at all") }),
    });
    ns.addVariable({
        componentOf: images, browseName: "Huge", nodeId: "s=Images.Huge", dataType: "ImagePNG",
        value: new Variant({ dataType: DataType.ByteString, value: png(100000, 100000, 0, false) }),
    });
}

// --big-image N: s=BigImage (ImagePNG), a black RGBA PNG of N x N pixels whose bytes are
// small (16384 x 16384 pixels, 1 GiB decoded, are about 1 MB), with a frame counter in
// a text chunk, so every 100 ms brings a new value. The pixel data is one compressed
// block of rows repeated: each copy ends with a full flush, so none refers back to
// another, and the checksum of all-zero data is known without reading it.
function addBigImage(server, side) {
    const zlib = require("zlib");
    const ns = server.engine.addressSpace.getOwnNamespace();
    const chunk = pngChunk;
    const header = Buffer.alloc(13);
    header.writeUInt32BE(side, 0);
    header.writeUInt32BE(side, 4);
    header[8] = 8; // bits per sample
    header[9] = 6; // RGBA
    const rowBytes = 1 + 4 * side; // filter byte 0, then black transparent pixels
    const rowsPerBlock = side % 16 === 0 ? 16 : 1;
    const block = zlib.deflateRawSync(Buffer.alloc(rowBytes * rowsPerBlock),
        { level: 9, finishFlush: zlib.constants.Z_FULL_FLUSH });
    const blocks = side / rowsPerBlock;
    const total = rowBytes * side;
    const adler = Buffer.alloc(4);
    adler.writeUInt32BE(((((total % 65521) * 65536) >>> 0) + 1) >>> 0); // zeros: a = 1, b = length
    const stream = Buffer.concat([Buffer.from([0x78, 0xda]), ...Array(blocks).fill(block),
        zlib.deflateRawSync(Buffer.alloc(0)), adler]);
    const start = Buffer.concat([Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
        chunk("IHDR", header), chunk("IDAT", stream)]);
    const end = chunk("IEND", Buffer.alloc(0));
    const frame = (n) => Buffer.concat([start, chunk("tEXt", Buffer.from(`Frame\0${n}`, "latin1")), end]);
    let count = 0;
    const variable = ns.addVariable({
        organizedBy: server.engine.addressSpace.rootFolder.objects, browseName: "BigImage", nodeId: "s=BigImage",
        dataType: "ImagePNG", value: new Variant({ dataType: DataType.ByteString, value: frame(0) }),
    });
    whileInUse(server, () => {
        variable.setValueFromSource(new Variant({ dataType: DataType.ByteString, value: frame(++count) }));
    }, 100);
}

// --silent-discovery-urls N: FindServers also announces N discovery URLs on a loopback
// port of this process that takes connections and never answers, so every
// GetEndpoints on them waits for its client's time-out.
async function addSilentDiscoveryUrls(server, count) {
    const net = require("net");
    const held = [];
    const silent = net.createServer((socket) => { held.push(socket); socket.on("error", () => {}); });
    await new Promise((resolve) => silent.listen(0, "127.0.0.1", resolve));
    silent.unref();
    const port = silent.address().port;
    const own = server.getDiscoveryUrls.bind(server);
    const extra = Array.from({ length: count }, (_, i) => `opc.tcp://127.0.0.1:${port}/silent/${i}`);
    server.getDiscoveryUrls = () => [...own(), ...extra];
}

// --request-log FILE: one line per FindServers and GetEndpoints request (its type,
// RequestHandle, EndpointUrl as JSON, so null and "" differ, and AuditEntryId), per Read with an index range (its RequestHandle and
// the range of the first node) and per secure channel opened, so a test can check
// what reached the server.
// --events: condition services and the event-raising methods of s=Demo.Events.
function addEvents(server) {
    const addressSpace = server.engine.addressSpace;
    addressSpace.installAlarmsAndConditionsService();
    const ns = addressSpace.getOwnNamespace();
    const notifier = addressSpace.rootFolder.objects.server;
    addressSpace.registerNamespace("urn:quenvale:test:events").addObject({
        organizedBy: addressSpace.rootFolder.objects, browseName: "SideNotifier", nodeId: "s=SideNotifier",
        eventNotifier: 0x01,
    });
    const events = ns.addObject({
        organizedBy: addressSpace.rootFolder.objects, browseName: "Events", nodeId: "s=Demo.Events",
    });
    const raiseMessage = ns.addMethod(events, {
        browseName: "RaiseMessage", nodeId: "s=Demo.Events.RaiseMessage",
        inputArguments: [{ name: "message", dataType: DataType.String, description: "the event's Message" }],
        outputArguments: [],
    });
    raiseMessage.bindMethod((inputArguments, _context, callback) => {
        notifier.raiseEvent("BaseEventType", {
            message: { dataType: DataType.LocalizedText, value: { text: inputArguments[0].value } },
            severity: { dataType: DataType.UInt16, value: 500 },
            sourceName: { dataType: DataType.String, value: "Demo.Events" },
        });
        callback(null, { statusCode: StatusCodes.Good, outputArguments: [] });
    });
    const raiseRefresh = ns.addMethod(events, {
        browseName: "RaiseRefreshRequired", nodeId: "s=Demo.Events.RaiseRefreshRequired",
        inputArguments: [], outputArguments: [],
    });
    raiseRefresh.bindMethod((_inputArguments, _context, callback) => {
        notifier.raiseEvent("RefreshRequiredEventType", {});
        callback(null, { statusCode: StatusCodes.Good, outputArguments: [] });
    });
}

// --dialog-condition: node-opcua has no dialog behaviour of its own; state, prompt and
// Respond are kept here.
function addDialogCondition(server) {
    const addressSpace = server.engine.addressSpace;
    const ns = addressSpace.getOwnNamespace();
    const source = ns.addObject({
        organizedBy: addressSpace.rootFolder.objects, browseName: "DialogSource", nodeId: "s=Demo.DialogSource",
        eventNotifier: 0x01, eventSourceOf: addressSpace.rootFolder.objects.server,
    });
    const dialog = ns.instantiateCondition("DialogConditionType", {
        componentOf: source, conditionSource: source, browseName: "Dialog", nodeId: "s=Demo.Dialog",
        conditionName: "TestDialog",
    });
    const set = (name, dataType, value, arrayType) =>
        dialog.getChildByName(name).setValueFromSource(new Variant({ dataType, value, arrayType }));
    const dialogState = dialog.getChildByName("DialogState");
    const setOpen = (open) => {
        dialogState.getPropertyByName("Id").setValueFromSource(new Variant({ dataType: DataType.Boolean, value: open }));
        dialogState.setValueFromSource(new Variant({ dataType: DataType.LocalizedText,
                                                     value: { text: open ? "Active" : "Inactive" } }));
    };
    set("ResponseOptionSet", DataType.LocalizedText, [{ text: "Same" }, { text: "Same" }], VariantArrayType.Array);
    set("DefaultResponse", DataType.Int32, 0);
    set("OkResponse", DataType.Int32, 0);
    set("CancelResponse", DataType.Int32, 1);
    set("LastResponse", DataType.Int32, -1);
    set("Prompt", DataType.LocalizedText, { text: "" });
    dialog.setEnabledState(true);
    setOpen(false);
    const folder = ns.addObject({
        organizedBy: addressSpace.rootFolder.objects, browseName: "Dialogs", nodeId: "s=Demo.Dialogs",
    });
    const lastResponse = ns.addVariable({
        componentOf: folder, browseName: "LastResponse", nodeId: "s=Demo.Dialogs.LastResponse", dataType: "Int32",
        value: new Variant({ dataType: DataType.Int32, value: -1 }),
    });
    const raise = (open, message) =>
        dialog.raiseNewCondition({ message, severity: 500, quality: StatusCodes.Good, retain: open });
    const show = ns.addMethod(folder, {
        browseName: "Show", nodeId: "s=Demo.Dialogs.Show",
        inputArguments: [{ name: "prompt", dataType: DataType.String, description: "the dialog's prompt" }],
        outputArguments: [],
    });
    show.bindMethod((inputArguments, _context, callback) => {
        set("Prompt", DataType.LocalizedText, { text: inputArguments[0].value });
        setOpen(true);
        raise(true, "Dialog shown");
        callback(null, { statusCode: StatusCodes.Good, outputArguments: [] });
    });
    const close = ns.addMethod(folder, {
        browseName: "Close", nodeId: "s=Demo.Dialogs.Close", inputArguments: [], outputArguments: [],
    });
    close.bindMethod((_inputArguments, _context, callback) => {
        setOpen(false);
        raise(false, "Dialog closed");
        callback(null, { statusCode: StatusCodes.Good, outputArguments: [] });
    });
    // Clients call the type's Respond (i=9069) on the condition object.
    const respond = (inputArguments, context, callback) => {
        if (context.object && context.object !== dialog)
            return callback(null, { statusCode: StatusCodes.BadMethodInvalid, outputArguments: [] });
        const index = inputArguments[0] ? inputArguments[0].value : -1;
        if (!Number.isInteger(index) || index < 0 || index > 1)
            return callback(null, { statusCode: StatusCodes.BadInvalidArgument, outputArguments: [] });
        lastResponse.setValueFromSource(new Variant({ dataType: DataType.Int32, value: index }));
        set("LastResponse", DataType.Int32, index);
        setOpen(false);
        raise(false, "Dialog answered");
        callback(null, { statusCode: StatusCodes.Good, outputArguments: [] });
    };
    addressSpace.findNode("i=9069").bindMethod(respond);
    const own = dialog.getMethodByName("Respond");
    if (own && own.nodeId.toString() !== "ns=0;i=9069")
        own.bindMethod(respond);
}

// --event-history N: a notifier whose history node-opcua would not keep by itself.
function addEventHistory(server, count) {
    const addressSpace = server.engine.addressSpace;
    const ns = addressSpace.getOwnNamespace();
    const { HistoryReadResult, HistoryEvent, HistoryEventFieldList, ReadEventDetails } = require("node-opcua-types");
    const notifier = ns.addObject({
        organizedBy: addressSpace.rootFolder.objects, browseName: "EventHistory", nodeId: "s=Demo.EventHistory",
        eventNotifier: 0x05,
    });
    const last = Date.now() - 60000;
    const stored = [];
    for (let i = 0; i < count; i++) {
        stored.push({
            time: new Date(last - (count - 1 - i) * 10), severity: 100 + (i % 900), message: `Stored event ${i}`,
            eventId: Buffer.from(`stored-${i}`),
        });
    }
    const fieldOf = (event, clause) => {
        const name = (clause.browsePath || []).map((q) => q.name).join("/");
        switch (name) {
            case "EventId": return new Variant({ dataType: DataType.ByteString, value: event.eventId });
            case "EventType": return new Variant({ dataType: DataType.NodeId, value: coerceNodeId("i=2041") });
            case "Time": case "ReceiveTime": return new Variant({ dataType: DataType.DateTime, value: event.time });
            case "Severity": return new Variant({ dataType: DataType.UInt16, value: event.severity });
            case "Message": return new Variant({ dataType: DataType.LocalizedText, value: { text: event.message } });
            case "SourceName": return new Variant({ dataType: DataType.String, value: "Demo.EventHistory" });
            case "SourceNode": return new Variant({ dataType: DataType.NodeId, value: notifier.nodeId });
            default: return new Variant({ dataType: DataType.Null });
        }
    };
    notifier.historyRead = async (_context, details, _indexRange, _dataEncoding, continuationData) => {
        if (!(details instanceof ReadEventDetails))
            return new HistoryReadResult({ statusCode: StatusCodes.BadHistoryOperationUnsupported });
        if (continuationData.releaseContinuationPoints)
            return new HistoryReadResult({ statusCode: StatusCodes.Good });
        const from = Math.min(details.startTime.getTime(), details.endTime.getTime());
        const to = Math.max(details.startTime.getTime(), details.endTime.getTime());
        const inRange = stored.filter((e) => e.time.getTime() >= from && e.time.getTime() <= to);
        const point = continuationData.continuationPoint;
        const offset = point && point.length ? parseInt(point.toString(), 10) : 0;
        const perCall = details.numValuesPerNode > 0 ? details.numValuesPerNode : 1000;
        const slice = inRange.slice(offset, offset + perCall);
        const clauses = (details.filter && details.filter.selectClauses) || [];
        const events = slice.map((e) => new HistoryEventFieldList({ eventFields: clauses.map((c) => fieldOf(e, c)) }));
        const next = offset + slice.length;
        return new HistoryReadResult({
            statusCode: StatusCodes.Good,
            continuationPoint: next < inRange.length ? Buffer.from(String(next)) : null,
            historyData: new HistoryEvent({ events }),
        });
    };
}

// --endless-event-history: a notifier that never runs out of history: every read that
// does not release returns 5,000 events and a continuation point.
function addEndlessEventHistory(server) {
    const addressSpace = server.engine.addressSpace;
    const ns = addressSpace.getOwnNamespace();
    const { HistoryReadResult, HistoryEvent, HistoryEventFieldList, ReadEventDetails } = require("node-opcua-types");
    const notifier = ns.addObject({
        organizedBy: addressSpace.rootFolder.objects, browseName: "EndlessEvents", nodeId: "s=Demo.EndlessEvents",
        eventNotifier: 0x05,
    });
    const perCall = 5000;
    let calls = 0;
    notifier.historyRead = async (_context, details, _indexRange, _dataEncoding, continuationData) => {
        if (!(details instanceof ReadEventDetails))
            return new HistoryReadResult({ statusCode: StatusCodes.BadHistoryOperationUnsupported });
        if (continuationData.releaseContinuationPoints)
            return new HistoryReadResult({ statusCode: StatusCodes.Good });
        const call = calls++;
        const time = new Date(Date.now() - 60000);
        const clauses = (details.filter && details.filter.selectClauses) || [];
        const fieldOf = (k, clause) => {
            switch ((clause.browsePath || []).map((q) => q.name).join("/")) {
                case "EventId": return new Variant({ dataType: DataType.ByteString, value: Buffer.from(`endless-${call}-${k}`) });
                case "EventType": return new Variant({ dataType: DataType.NodeId, value: coerceNodeId("i=2041") });
                case "Time": case "ReceiveTime": return new Variant({ dataType: DataType.DateTime, value: time });
                case "Severity": return new Variant({ dataType: DataType.UInt16, value: 500 });
                case "Message": return new Variant({ dataType: DataType.LocalizedText, value: { text: `Endless ${call}.${k}` } });
                case "SourceName": return new Variant({ dataType: DataType.String, value: "Demo.EndlessEvents" });
                default: return new Variant({ dataType: DataType.Null });
            }
        };
        const events = [];
        for (let k = 0; k < perCall; k++)
            events.push(new HistoryEventFieldList({ eventFields: clauses.map((c) => fieldOf(k, c)) }));
        return new HistoryReadResult({
            statusCode: StatusCodes.Good, continuationPoint: Buffer.from(`endless-${call}`),
            historyData: new HistoryEvent({ events }),
        });
    };
}

// --endless-history: s=Demo.EndlessHistory, a historizing Double whose raw reads each
// return NumValuesPerNode values (1000 when 0) a millisecond apart from the start time
// on, and always a continuation point, until released.
function addEndlessHistory(server) {
    const addressSpace = server.engine.addressSpace;
    const ns = addressSpace.getOwnNamespace();
    const { HistoryReadResult, HistoryData, ReadRawModifiedDetails } = require("node-opcua-types");
    const node = ns.addVariable({
        organizedBy: addressSpace.rootFolder.objects, browseName: "EndlessHistory", nodeId: "s=Demo.EndlessHistory",
        dataType: "Double", accessLevel: "CurrentRead | HistoryRead", userAccessLevel: "CurrentRead | HistoryRead",
        historizing: true, value: new Variant({ dataType: DataType.Double, value: 0 }),
    });
    node.historyRead = async (_context, details, _indexRange, _dataEncoding, continuationData) => {
        if (!(details instanceof ReadRawModifiedDetails))
            return new HistoryReadResult({ statusCode: StatusCodes.BadHistoryOperationUnsupported });
        if (continuationData.releaseContinuationPoints)
            return new HistoryReadResult({ statusCode: StatusCodes.Good });
        const point = continuationData.continuationPoint;
        const offset = point && point.length ? parseInt(point.toString(), 10) : 0;
        const perCall = Math.min(details.numValuesPerNode > 0 ? details.numValuesPerNode : 1000, 100000);
        const start = details.startTime ? details.startTime.getTime() : Date.now() - 3600000;
        const dataValues = [];
        for (let k = 0; k < perCall; k++) {
            const time = new Date(start + (offset + k) % 3600000);
            dataValues.push(new DataValue({
                value: new Variant({ dataType: DataType.Double, value: (offset + k) % 100 }),
                sourceTimestamp: time, serverTimestamp: time, statusCode: StatusCodes.Good,
            }));
        }
        return new HistoryReadResult({
            statusCode: StatusCodes.Good, continuationPoint: Buffer.from(String(offset + perCall)),
            historyData: new HistoryData({ dataValues }),
        });
    };
}

// --odd-history: s=Demo.HistoryOdd, a historizing Double with twelve values one second
// apart ending a minute ago: 0 .. 6 with NaN, +Inf, -Inf, +DBL_MAX and -DBL_MAX between.
function addOddHistory(server) {
    const addressSpace = server.engine.addressSpace;
    const ns = addressSpace.getOwnNamespace();
    const node = ns.addVariable({
        organizedBy: addressSpace.rootFolder.objects, browseName: "HistoryOdd", nodeId: "s=Demo.HistoryOdd",
        dataType: "Double", accessLevel: "CurrentRead | HistoryRead", userAccessLevel: "CurrentRead | HistoryRead",
        historizing: true,
    });
    addressSpace.installHistoricalDataNode(node, { maxOnlineValues: 1000 });
    const values = [0, 1, NaN, 2, Infinity, 3, -Infinity, 4, Number.MAX_VALUE, 5, -Number.MAX_VALUE, 6];
    const start = Date.now() - 60000 - values.length * 1000;
    values.forEach((value, i) => node.setValueFromSource(new Variant({ dataType: DataType.Double, value }),
        StatusCodes.Good, new Date(start + i * 1000)));
}

// --alarms: one alarm condition and the method that switches it.
function addAlarms(server) {
    const addressSpace = server.engine.addressSpace;
    const ns = addressSpace.getOwnNamespace();
    const source = ns.addObject({
        organizedBy: addressSpace.rootFolder.objects, browseName: "AlarmSource", nodeId: "s=Demo.AlarmSource",
        eventNotifier: 0x01, eventSourceOf: addressSpace.rootFolder.objects.server,
    });
    // The alarm watches a value of its own; only SetActive switches it.
    const input = ns.addVariable({
        componentOf: source, browseName: "Input", nodeId: "s=Demo.AlarmSource.Input", dataType: "Double",
        value: new Variant({ dataType: DataType.Double, value: 0 }),
    });
    const alarm = ns.instantiateAlarmCondition("AlarmConditionType", {
        componentOf: source, conditionSource: source, browseName: "Alarm", nodeId: "s=Demo.Alarm",
        conditionName: "TestAlarm", inputNode: input, optionals: ["ConfirmedState", "Confirm"],
    });
    alarm.setEnabledState(true);
    const di = addressSpace.getNamespaceIndex("http://opcfoundation.org/UA/DI/");
    if (di > 0) {
        const transferType = addressSpace.findNode(`ns=${di};i=15889`);
        ns.addVariable({
            propertyOf: alarm, browseName: "Transfer", nodeId: "s=Demo.Alarm.Transfer", dataType: transferType,
            value: new Variant({
                dataType: DataType.ExtensionObject,
                value: addressSpace.constructExtensionObject(transferType, { sequenceNumber: 3, endOfResults: false }),
            }),
        });
        ns.addVariable({
            propertyOf: alarm, browseName: "Health", nodeId: "s=Demo.Alarm.Health",
            dataType: addressSpace.findNode(`ns=${di};i=6244`),
            value: new Variant({ dataType: DataType.Int32, value: 2 }),
        });
    }
    const folder = ns.addObject({
        organizedBy: addressSpace.rootFolder.objects, browseName: "Alarms", nodeId: "s=Demo.Alarms",
    });
    const setActive = ns.addMethod(folder, {
        browseName: "SetActive", nodeId: "s=Demo.Alarms.SetActive",
        inputArguments: [{ name: "active", dataType: DataType.Boolean, description: "the alarm's ActiveState" }],
        outputArguments: [],
    });
    setActive.bindMethod((inputArguments, _context, callback) => {
        if (inputArguments[0].value) {
            alarm.activateAlarm();
            alarm.raiseNewCondition({ message: "Alarm active", severity: 800, quality: StatusCodes.Good, retain: true });
        } else {
            alarm.deactivateAlarm();
            alarm.raiseNewCondition({ message: "Alarm inactive", severity: 100, quality: StatusCodes.Good, retain: true });
        }
        callback(null, { statusCode: StatusCodes.Good, outputArguments: [] });
    });
}

function logRequests(server, file) {
    fs.writeFileSync(file, "");
    server.on("request", (request) => {
        const name = request.schema.name;
        const header = request.requestHeader;
        if (name === "FindServersRequest" || name === "GetEndpointsRequest") {
            const url = JSON.stringify(request.endpointUrl === undefined ? null : request.endpointUrl);
            fs.appendFileSync(file, `${name} ${header.requestHandle} ${url} ${header.auditEntryId || ""}\n`);
        } else if (name === "ReadRequest" && request.nodesToRead && request.nodesToRead.length &&
                   request.nodesToRead[0].indexRange && !request.nodesToRead[0].indexRange.isEmpty()) {
            fs.appendFileSync(file, `${name} ${header.requestHandle} ${request.nodesToRead[0].indexRange.toString()}\n`);
        }
    });
    server.on("newChannel", () => fs.appendFileSync(file, "Channel\n"));
}

// A request's fields as plain JSON values: byte strings in base64, node ids as
// their text, 64-bit integers as decimal text, secrets left out.
function plainValue(value, depth) {
    if (value === null || value === undefined) return null;
    if (typeof value === "bigint") return value.toString();
    if (typeof value === "function") return undefined;
    if (typeof value !== "object") return value;
    if (depth > 12) return "...";
    if (Buffer.isBuffer(value)) return value.toString("base64");
    if (value instanceof Date) return value.toISOString();
    if (Array.isArray(value) || ArrayBuffer.isView(value)) return Array.from(value, (v) => plainValue(v, depth + 1));
    const type = value.constructor && value.constructor.name;
    if (type === "NodeId" || type === "ExpandedNodeId" || type === "QualifiedName") return value.toString();
    const out = {};
    for (const key of Object.keys(value)) {
        if (key === "schema" || key.startsWith("_")) continue;
        out[key] = /password/i.test(key) ? "(left out)" : plainValue(value[key], depth + 1);
    }
    return out;
}

// --logger-values: numeric variables that change every 50 ms, one of them with an
// Uncertain status, and a String beside them.
function addLoggerValues(server) {
    const addressSpace = server.engine.addressSpace;
    const ns = addressSpace.getOwnNamespace();
    const folder = ns.addFolder(addressSpace.rootFolder.objects, { browseName: "Logger", nodeId: "s=Logger" });
    const variable = (name, dataType, extra) => ns.addVariable({
        componentOf: folder, browseName: name, nodeId: `s=Logger.${name}`, dataType,
        accessLevel: "CurrentRead", userAccessLevel: "CurrentRead", ...extra,
    });
    const scalar = variable("Double", "Double", {});
    const array = variable("DoubleArray", "Double", { valueRank: 1, arrayDimensions: [3] });
    const uncertain = variable("Uncertain", "Double", {});
    variable("String", "String", {}).setValueFromSource(new Variant({ dataType: DataType.String, value: "text" }));
    let step = 0;
    const tick = () => {
        step += 1;
        const value = step * 0.5;
        scalar.setValueFromSource(new Variant({ dataType: DataType.Double, value }));
        array.setValueFromSource(new Variant({
            dataType: DataType.Double, arrayType: VariantArrayType.Array,
            value: new Float64Array([value, value + 1, value + 2]),
        }));
        uncertain.setValueFromSource(new Variant({ dataType: DataType.Double, value }),
            StatusCodes.UncertainLastUsableValue);
    };
    tick();
    whileInUse(server, tick, 50);
}

// --service-log FILE: one JSON line per request of any service: its name, the
// RequestHandle, the client's Timestamp of the request (ISO 8601, to the millisecond;
// how far apart a client sent two requests, free of the network's and the log's
// delays), the name of the session it belongs to (null outside sessions) and its
// fields. Parallel tests share an instance, so each finds its own lines by a mark of
// its own, such as its session name.
function logServices(server, file) {
    fs.writeFileSync(file, "");
    server.on("request", (request) => {
        const header = request.requestHeader || {};
        let session = null;
        if (request.schema.name === "CreateSessionRequest") {
            session = request.sessionName || null;
        } else if (header.authenticationToken) {
            const found = server.getSession(header.authenticationToken);
            session = found ? found.sessionName : null;
        }
        const fields = {};
        for (const key of Object.keys(request)) {
            if (key === "requestHeader" || key === "schema" || key.startsWith("_")) continue;
            fields[key] = /password/i.test(key) ? "(left out)" : plainValue(request[key], 0);
        }
        const stamp = header.timestamp;
        const sent = stamp instanceof Date && !isNaN(stamp) ? stamp.toISOString() : null;
        const line = { name: request.schema.name, requestHandle: header.requestHandle, timestamp: sent, session,
                       fields };
        fs.appendFileSync(file, JSON.stringify(line) + "\n");
    });
}

// --max-references-per-node and --node-count-file: the "request" event runs before
// the service, so the cap and the count are in place when the Browse is answered.
function browseLimits(server, maxReferences, countFile) {
    const rootId = coerceNodeId("i=84");
    const writeCount = (context) => {
        const addressSpace = server.engine.addressSpace;
        const seen = new Set();
        const queue = [addressSpace.findNode(rootId)];
        seen.add(queue[0].nodeId.toString());
        while (queue.length) {
            const node = queue.shift();
            for (const ref of node.allReferences()) {
                const target = addressSpace.findNode(ref.nodeId);
                if (!target || seen.has(target.nodeId.toString())) continue;
                if (context && context.isBrowseAccessRestricted(target)) continue;
                seen.add(target.nodeId.toString());
                queue.push(target);
            }
        }
        fs.writeFileSync(countFile, `${seen.size}\n`);
    };
    if (countFile) writeCount(null);
    server.on("request", (request) => {
        if (request.schema.name !== "BrowseRequest") return;
        if (maxReferences > 0 && (request.requestedMaxReferencesPerNode === 0 ||
                                  request.requestedMaxReferencesPerNode > maxReferences)) {
            request.requestedMaxReferencesPerNode = maxReferences;
        }
        if (countFile && (request.nodesToBrowse || []).some((d) => d.nodeId.toString() === "ns=0;i=84")) {
            const session = server.getSession(request.requestHeader.authenticationToken);
            writeCount(session ? session.sessionContext : null);
        }
    });
}

// --export-model: a variable of the own namespace typed by the enumeration of
// export-types.xml, and an object of its object type that refers to that variable by
// its reference type, so exported nodes refer to a second namespace.
// --export-matrices (with --export-model): a 2x2 matrix of every built-in type of the
// Demo folder (s=Demo.Matrix2x2.<Type>). A separate option, since node-opcua's nodeset
// loader reads no Matrix values and refuses a file that holds them.
function addExportModel(server, matricesToo) {
    const addressSpace = server.engine.addressSpace;
    const ns = addressSpace.getOwnNamespace();
    const types = addressSpace.getNamespaceIndex("urn:quenvale:test:export-types");
    const demo = addressSpace.findNode(`ns=${ns.index};s=Demo`);
    const colour = ns.addVariable({
        componentOf: demo, browseName: "Colour", nodeId: "s=Demo.Colour",
        dataType: addressSpace.findNode(`ns=${types};i=4003`),
        accessLevel: "CurrentRead", userAccessLevel: "CurrentRead",
        value: new Variant({ dataType: DataType.Int32, value: 1 }),
    });
    const palette = ns.addObject({
        organizedBy: demo, browseName: "Palette", nodeId: "s=Demo.Palette",
        typeDefinition: addressSpace.findNode(`ns=${types};i=4501`),
    });
    palette.addReference({ referenceType: addressSpace.findNode(`ns=${types};i=4502`), nodeId: colour.nodeId });
    if (!matricesToo) return;
    const matrices = ns.addFolder(demo, { browseName: "Matrix2x2", nodeId: "s=Demo.Matrix2x2" });
    for (const [name, dataType, sample] of kScalars) {
        ns.addVariable({
            componentOf: matrices, browseName: name, nodeId: `s=Demo.Matrix2x2.${name}`,
            dataType: DataType[dataType], valueRank: 2, arrayDimensions: [2, 2],
            accessLevel: "CurrentRead", userAccessLevel: "CurrentRead",
            value: new Variant({ dataType, arrayType: VariantArrayType.Matrix, dimensions: [2, 2],
                                 value: [sample, sample, sample, sample] }),
        });
    }
}

// Values that change on a timer change only while a client has a session: the servers of
// a test run wait idle for most of it, and their timers were all an idle server spent.
// The values go on from where they stood when a session comes again.
function whileInUse(server, tick, periodMs) {
    let timer = null;
    const update = () => {
        const inUse = server.currentSessionCount > 0;
        if (inUse && !timer) {
            timer = setInterval(tick, periodMs);
            timer.unref();
        } else if (!inUse && timer) {
            clearInterval(timer);
            timer = null;
        }
    };
    server.on("create_session", update);
    // The closed session still counts while its event is handled.
    server.on("session_closed", () => setImmediate(update));
    update();
}

function watchParent(pid, stop) {
    if (!pid) return;
    const t = setInterval(() => {
        try { process.kill(pid, 0); } catch (e) { if (e.code === "ESRCH") stop("parent gone"); }
    }, 1000);
    t.unref();
}

// Basic128Rsa15 needs PKCS#1 v1.5 decryption, which newer Node versions refuse
// unless started with the revert flag.
function pkcs1DecryptionRefused() {
    const crypto = require("crypto");
    const { privateKey, publicKey } = crypto.generateKeyPairSync("rsa", { modulusLength: 1024 });
    const padding = crypto.constants.RSA_PKCS1_PADDING;
    try {
        crypto.privateDecrypt({ key: privateKey, padding }, crypto.publicEncrypt({ key: publicKey, padding }, Buffer.from("x")));
        return false;
    } catch (e) {
        return true;
    }
}

// Runs this script again under the revert flag, passing signals on; true when it did.
function rerunWithPkcs1() {
    const flag = "--security-revert=CVE-2023-46809";
    if (process.execArgv.includes(flag) || !pkcs1DecryptionRefused()) return false;
    const { spawn } = require("child_process");
    const child = spawn(process.execPath, [...process.execArgv, flag, ...process.argv.slice(1)], { stdio: "inherit" });
    for (const sig of ["SIGTERM", "SIGINT"]) process.on(sig, () => child.kill(sig));
    child.on("exit", (code, signal) => process.exit(code === null ? (signal ? 1 : 0) : code));
    return true;
}

// --response-delay: every answer of a service ("MSG") leaves the server late, in order.
// --null-path-target NAME: TranslateBrowsePathsToNodeIds answers every path whose last
// element is NAME and that resolves with Good and the single target ns=0;i=0, as a
// gateway whose configuration lost that node.
function nullPathTarget(server, name) {
    const { BrowsePathTarget } = require("node-opcua");
    const engine = server.engine;
    const translate = engine.translateBrowsePath.bind(engine);
    engine.translateBrowsePath = async (browsePath) => {
        const result = await translate(browsePath);
        const elements = (browsePath.relativePath && browsePath.relativePath.elements) || [];
        const last = elements[elements.length - 1];
        if (last && last.targetName && last.targetName.name === name && result.statusCode.value === 0) {
            result.targets = [new BrowsePathTarget({ targetId: makeExpandedNodeId(0, 0),
                remainingPathIndex: 0xFFFFFFFF })];
        }
        return result;
    };
}

// --targetless-path NAME: TranslateBrowsePathsToNodeIds answers every path whose last
// element is one of the NAMEs with Good and no target at all.
function targetlessPaths(server, names) {
    const engine = server.engine;
    const translate = engine.translateBrowsePath.bind(engine);
    engine.translateBrowsePath = async (browsePath) => {
        const result = await translate(browsePath);
        const elements = (browsePath.relativePath && browsePath.relativePath.elements) || [];
        const last = elements[elements.length - 1];
        if (last && last.targetName && names.includes(last.targetName.name)) {
            result.statusCode = StatusCodes.Good;
            result.targets = [];
        }
        return result;
    };
}

function delayResponses(ms) {
    if (!(ms > 0)) return;
    const { ServerSecureChannelLayer } = require("node-opcua-secure-channel");
    const send = ServerSecureChannelLayer.prototype.send_response;
    ServerSecureChannelLayer.prototype.send_response = function (msgType, response, message, callback) {
        if (msgType !== "MSG") return send.call(this, msgType, response, message, callback);
        setTimeout(() => send.call(this, msgType, response, message, callback), ms);
    };
}

// --slow-create-items: a server that needs long for many items. The items are made
// (and sampled) at once, but for MS ms after each CreateMonitoredItems no service
// answer of any session goes out, that call's included, as while such a server is
// busy. Channel opening still goes through.
function slowCreateItems(server, ms) {
    if (!(ms > 0)) return;
    const { ServerSecureChannelLayer } = require("node-opcua-secure-channel");
    let busyUntil = 0;
    server.on("request", (request) => {
        if (request.schema.name === "CreateMonitoredItemsRequest") busyUntil = Date.now() + ms;
    });
    const send = ServerSecureChannelLayer.prototype.send_response;
    ServerSecureChannelLayer.prototype.send_response = function (msgType, response, message, callback) {
        const wait = busyUntil - Date.now();
        if (msgType !== "MSG" || wait <= 0) return send.call(this, msgType, response, message, callback);
        setTimeout(() => send.call(this, msgType, response, message, callback), wait);
    };
}

// --late-create-items: a server whose CreateMonitoredItems answers come late, as from a
// busy back end, while it stays free for every other service. The items are made (and
// sampled, and published) at once; only that answer waits MS ms.
function lateCreateItems(ms) {
    if (!(ms > 0)) return;
    const { ServerSecureChannelLayer } = require("node-opcua-secure-channel");
    const send = ServerSecureChannelLayer.prototype.send_response;
    ServerSecureChannelLayer.prototype.send_response = function (msgType, response, message, callback) {
        const name = response && response.schema && response.schema.name;
        if (msgType !== "MSG" || name !== "CreateMonitoredItemsResponse") {
            return send.call(this, msgType, response, message, callback);
        }
        setTimeout(() => send.call(this, msgType, response, message, callback), ms);
    };
}

// --late-writes: a server in front of a slow device. Reads are answered at once, while
// each Write reaches its nodes, and is answered, MS ms after it came: a client whose call
// time-out is shorter sees no answer, yet the value changes later.
function lateWrites(ms) {
    if (!(ms > 0)) return;
    const write = OPCUAServer.prototype._on_WriteRequest;
    OPCUAServer.prototype._on_WriteRequest = function (message, channel) {
        setTimeout(() => write.call(this, message, channel), ms);
    };
}

// --late-first-subscription, --late-first-items: a server whose first answer of a kind
// comes late, and the next in time, as from a back end busy for a moment. The
// subscription is made at once and only its answer waits; the items are made only when
// their call is carried out, MS ms after it came.
function lateFirstCalls(subscriptionMs, itemsMs) {
    if (subscriptionMs > 0) {
        const { ServerSecureChannelLayer } = require("node-opcua-secure-channel");
        const send = ServerSecureChannelLayer.prototype.send_response;
        let late = true;
        ServerSecureChannelLayer.prototype.send_response = function (msgType, response, message, callback) {
            const name = response && response.schema && response.schema.name;
            if (msgType !== "MSG" || name !== "CreateSubscriptionResponse" || !late) {
                return send.call(this, msgType, response, message, callback);
            }
            late = false;
            setTimeout(() => send.call(this, msgType, response, message, callback), subscriptionMs);
        };
    }
    if (itemsMs > 0) {
        const { OPCUAServer } = require("node-opcua");
        const carry = OPCUAServer.prototype._on_CreateMonitoredItemsRequest;
        let late = true;
        OPCUAServer.prototype._on_CreateMonitoredItemsRequest = function (message, channel) {
            if (!late) return carry.call(this, message, channel);
            late = false;
            setTimeout(() => carry.call(this, message, channel), itemsMs);
        };
    }
}

// --- Objects that overrun what they state, and values that do not decode ---

// --unfinished-files (with --files): s=Files.Huge, whose Size says 2^62 and whose every
// Read answers the full length asked for; s=Files.Short, whose Size says 10000 while
// its Reads end after 3000 bytes; s=Files.Stalled, whose Size says 1000 and whose
// second Read is never answered (the client's call time-out ends it).
function addUnfinishedFiles(server) {
    const addressSpace = server.engine.addressSpace;
    const own = addressSpace.getOwnNamespace();
    const fileType = addressSpace.findObjectType("FileType");
    const folder = addressSpace.findNode(`ns=${own.index};s=Files`);
    const states = addressSpace.qvFiles;
    const add = (name, size, state) => {
        const object = fileType.instantiate({
            namespace: own, browseName: { namespaceIndex: own.index, name }, nodeId: `ns=${own.index};s=Files.${name}`,
            organizedBy: folder,
        });
        object.getPropertyByName("Writable").setValueFromSource({ dataType: DataType.Boolean, value: false });
        object.getPropertyByName("UserWritable").setValueFromSource({ dataType: DataType.Boolean, value: false });
        object.getPropertyByName("OpenCount").setValueFromSource({ dataType: DataType.UInt16, value: 0 });
        object.getPropertyByName("Size").setValueFromSource(
            { dataType: DataType.UInt64, arrayType: VariantArrayType.Scalar, value: size });
        states.set(object.nodeId.toString(), fileState({ writable: false, load: () => Buffer.alloc(0), ...state }));
    };
    // Made as it is read, without end: the generator never runs out.
    add("Huge", [0x40000000, 0], { generated: Number.MAX_SAFE_INTEGER });
    add("Short", [0, 10000], { generated: 3000 });
    add("Stalled", [0, 1000], { generated: 1000 });
    const stalled = states.get(`ns=${own.index};s=Files.Stalled`);
    stalled.stall = (h) => (h.reads = (h.reads || 0) + 1) === 2;
    // The Read method answers through its callback; a stalled Read never calls it.
    const read = addressSpace.findNode("i=11585");
    const bound = read._asyncExecutionFunction;
    read.bindMethod(function (args, context, callback) {
        const state = context.object && states.get(context.object.nodeId.toString());
        const h = state && state.handles.get(args[0].value);
        if (h && state.stall && state.stall(h)) return;
        bound.call(this, args, context, callback);
    });
}

// --checked-image N: s=CheckedImage (ImagePNG), an opaque palette PNG of N x N pixels
// (N a multiple of 16) in 16 x 16 checks of two colours, whose bytes stay small; a frame
// counter in a text chunk makes every 100 ms a new value.
function addCheckedImage(server, side) {
    const zlib = require("zlib");
    const ns = server.engine.addressSpace.getOwnNamespace();
    const header = Buffer.alloc(13);
    header.writeUInt32BE(side, 0);
    header.writeUInt32BE(side, 4);
    header[8] = 8; // bits per index
    header[9] = 3; // palette
    const palette = Buffer.from([0x1f, 0x4e, 0x8c, 0xf2, 0xa3, 0x2c]);
    const field = side / 16;
    const row = (first) => {
        const r = Buffer.alloc(1 + side);
        for (let x = 0; x < side; x++) r[1 + x] = (Math.floor(x / field) + first) % 2;
        return r;
    };
    // One field's rows, compressed once per colour order; each ends with a full flush.
    const rows = [0, 1].map((first) => Buffer.concat(Array(field).fill(row(first))));
    const blocks = rows.map((raw) => zlib.deflateRawSync(raw, { level: 9, finishFlush: zlib.constants.Z_FULL_FLUSH }));
    let a = 1;
    let b = 0;
    for (let y = 0; y < 16; y++) {
        const raw = rows[y % 2];
        for (let i = 0; i < raw.length; i++) {
            a += raw[i];
            if (a >= 65521) a -= 65521;
            b += a;
            if (b >= 65521) b -= 65521;
        }
    }
    const adler = Buffer.alloc(4);
    adler.writeUInt32BE(((b << 16) | a) >>> 0);
    const stream = Buffer.concat([Buffer.from([0x78, 0xda]), ...Array.from({ length: 16 }, (_, y) => blocks[y % 2]),
        zlib.deflateRawSync(Buffer.alloc(0)), adler]);
    const start = Buffer.concat([Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
        pngChunk("IHDR", header), pngChunk("PLTE", palette), pngChunk("IDAT", stream)]);
    const end = pngChunk("IEND", Buffer.alloc(0));
    const frame = (n) => Buffer.concat([start, pngChunk("tEXt", Buffer.from(`Frame\0${n}`, "latin1")), end]);
    let count = 0;
    const variable = ns.addVariable({
        organizedBy: server.engine.addressSpace.rootFolder.objects, browseName: "CheckedImage", nodeId: "s=CheckedImage",
        dataType: "ImagePNG", value: new Variant({ dataType: DataType.ByteString, value: frame(0) }),
    });
    whileInUse(server, () => {
        variable.setValueFromSource(new Variant({ dataType: DataType.ByteString, value: frame(++count) }));
    }, 100);
}

// --undecodable-values: in a namespace of its own (urn:quenvale:test:undecodable), the
// folder s=Undecodable with s=Undecodable.Short (a Range whose body has 4 of its 16
// bytes), s=Undecodable.Limit (an Argument whose Name is longer than any limit),
// s=Undecodable.Long (a Range with 4 bytes behind its body), s=Undecodable.Nul (a
// Double whose Description holds a NUL), s=Undecodable.Control (a Double whose
// DisplayName holds U+0001) and s=Undecodable.Fine, a plain Double.
function addUndecodableValues(server) {
    const { OpaqueStructure } = require("node-opcua-extension-object");
    const addressSpace = server.engine.addressSpace;
    const ns = addressSpace.registerNamespace("urn:quenvale:test:undecodable");
    const folder = ns.addFolder(addressSpace.rootFolder.objects, { browseName: "Undecodable", nodeId: "s=Undecodable" });
    // The library copies a value through its class's constructor, given the value.
    class RawBody extends OpaqueStructure {
        constructor(nodeId, buffer) {
            if (nodeId instanceof OpaqueStructure) super(nodeId.nodeId, nodeId.buffer);
            else super(nodeId, buffer);
        }
    }
    const range = (bytes) => new RawBody(coerceNodeId("i=886"), bytes);
    const body = Buffer.alloc(16);
    body.writeDoubleLE(1, 0);
    body.writeDoubleLE(2, 8);
    const add = (name, dataType, value, extra) => ns.addVariable({
        componentOf: folder, browseName: name, nodeId: `s=Undecodable.${name}`, dataType,
        value, ...(extra || {}),
    });
    // The raw bodies go out as they are, past the library's check of the value.
    const raw = (name, opaque) => add(name, "Range", undefined).bindVariable({
        timestamped_get: () => {
            const value = new DataValue({ value: { dataType: DataType.ExtensionObject, value: null }, statusCode: StatusCodes.Good });
            value.value.value = opaque;
            return value;
        },
    }, true);
    raw("Short", range(body.subarray(0, 4)));
    // An Argument whose Name claims 0x7ffffff0 bytes: past every limit, which fails the
    // whole answer that carries it.
    const limit = Buffer.alloc(8);
    limit.writeInt32LE(0x7ffffff0, 0);
    add("Limit", "Argument", undefined).bindVariable({
        timestamped_get: () => {
            const value = new DataValue({ value: { dataType: DataType.ExtensionObject, value: null }, statusCode: StatusCodes.Good });
            value.value.value = new RawBody(coerceNodeId("i=298"), limit);
            return value;
        },
    }, true);
    raw("Long", range(Buffer.concat([body, Buffer.from([1, 2, 3, 4])])));
    add("Nul", "Double", new Variant({ dataType: DataType.Double, value: 1 }),
        { description: new LocalizedText({ locale: "en", text: "Before\u0000After" }) });
    add("Control", "Double", new Variant({ dataType: DataType.Double, value: 2 }),
        { displayName: new LocalizedText({ locale: "en", text: "Bell\u0001Here" }) });
    add("Fine", "Double", new Variant({ dataType: DataType.Double, value: 3 }));
}

// --hold-answers-after N, --hold-answers-on-signal: a server that stops answering, as
// a hung one does, while its connections stay open. Held answers keep their order;
// each SIGUSR2 turns holding on or off, and turning it off sends what was held. Each
// turn is told by a line "ANSWERS HELD|LET GO <n>" (n counts the turns): two signals
// sent before the process ran merge into one, so a test sends the next only once it
// has seen the line of the last.
function holdAnswers(after, onSignal) {
    if (!(after > 0) && !onSignal) return;
    const { ServerSecureChannelLayer } = require("node-opcua-secure-channel");
    let answered = 0;
    let turns = 0;
    let holding = false;
    const held = [];
    const send = ServerSecureChannelLayer.prototype.send_response;
    ServerSecureChannelLayer.prototype.send_response = function (msgType, response, message, callback) {
        if (msgType !== "MSG") return send.call(this, msgType, response, message, callback);
        if (after > 0 && answered >= after) holding = true;
        if (!holding) {
            answered++;
            return send.call(this, msgType, response, message, callback);
        }
        held.push(() => send.call(this, msgType, response, message, callback));
    };
    process.on("SIGUSR2", () => {
        holding = !holding;
        if (!holding) {
            after = 0; // once let go, the count holds nothing again
            for (const go of held.splice(0)) go();
        }
        console.log(`ANSWERS ${holding ? "HELD" : "LET GO"} ${++turns}`);
    });
}

async function main() {
    const opts = parseArgs(process.argv.slice(2));
    for (const file of opts.preloads || []) require(path.resolve(file));
    delayResponses(opts.responseDelay);
    holdAnswers(opts.holdAnswersAfter, opts.holdAnswersOnSignal);
    if (opts.allPolicies && rerunWithPkcs1()) return;
    const port = opts.port || await freePort();
    const pkiDir = opts.pkiDir || fs.mkdtempSync(path.join(os.tmpdir(), "ua-peer-pki-"));
    if (opts.lds) {
        const stop = await runLds(port, pkiDir);
        watchParent(opts.parentPid, stop);
        return;
    }

    if (opts.spareKey) {
        seedSpareKeys(opts.spareKey, [path.join(pkiDir, "user"), ...(opts.privateKey ? [path.join(pkiDir, "server")] : [])]);
    }
    const ownPair = opts.spareKey && !opts.certificate && !opts.privateKey
        ? sharedOwnPairFile(opts.spareKey, applicationUriOf(opts)) : null;
    if (ownPair) seedOwnPair(ownPair, path.join(pkiDir, "server"));
    // With --trust only the given client certificates (whose issuers and their
    // revocation lists come with --issuer and --crl) are accepted.
    const serverCertificateManager = new OPCUACertificateManager({
        automaticallyAcceptUnknownCertificate: !opts.trust, rootFolder: path.join(pkiDir, "server"),
    });
    if (opts.trust) {
        await serverCertificateManager.initialize();
        const { readCertificate, readCertificateRevocationList } = require("node-opcua-crypto");
        for (const file of opts.trust) await serverCertificateManager.trustCertificate(readCertificate(file));
        for (const file of opts.issuers || []) await serverCertificateManager.addIssuer(readCertificate(file));
        for (const file of opts.crls || []) {
            await serverCertificateManager.addRevocationList(await readCertificateRevocationList(file));
        }
    }
    const userCertificateManager = new OPCUACertificateManager({
        automaticallyAcceptUnknownCertificate: !opts.userCerts, rootFolder: path.join(pkiDir, "user"),
    });
    if (opts.userCerts) {
        await userCertificateManager.initialize();
        const { readCertificate, readCertificateRevocationList } = require("node-opcua-crypto");
        for (const file of opts.userCerts) await userCertificateManager.trustCertificate(readCertificate(file));
        // User certificates come from the same issuers as the client certificates.
        for (const file of opts.issuers || []) await userCertificateManager.addIssuer(readCertificate(file));
        for (const file of opts.crls || []) {
            await userCertificateManager.addRevocationList(await readCertificateRevocationList(file));
        }
    }
    const users = new Map([...(opts.users || []), ...(opts.adminUser ? [opts.adminUser] : [])].map((u) => {
        const colon = u.indexOf(":");
        return [u.slice(0, colon), u.slice(colon + 1)];
    }));
    const adminName = opts.adminUser ? opts.adminUser.slice(0, opts.adminUser.indexOf(":")) : null;
    const { makeRoles, WellKnownRoles } = require("node-opcua");
    const userManager = { isValidUser: (name, password) => users.has(name) && users.get(name) === password };
    // --admin-user: that user alone has the SecurityAdmin role.
    if (adminName) {
        userManager.getUserRoles = (name) => makeRoles(name === adminName
            ? [WellKnownRoles.AuthenticatedUser, WellKnownRoles.SecurityAdmin] : [WellKnownRoles.AuthenticatedUser]);
    }

    // Parallel test binaries share one instance: room for far more sessions than they open.
    const serverCapabilities = { maxSessions: 1000, operationLimits: {} };
    if (opts.maxNodesPerRead) serverCapabilities.operationLimits.maxNodesPerRead = opts.maxNodesPerRead;
    if (opts.maxNodesPerBrowse) serverCapabilities.operationLimits.maxNodesPerBrowse = opts.maxNodesPerBrowse;
    if (opts.maxByteStringLength) serverCapabilities.maxByteStringLength = opts.maxByteStringLength;
    // --operation-limits N: at most N nodes per read, write, translate and (un)register.
    if (opts.operationLimits) {
        for (const limit of ["maxNodesPerRead", "maxNodesPerWrite", "maxNodesPerTranslateBrowsePathsToNodeIds",
            "maxNodesPerRegisterNodes"]) {
            serverCapabilities.operationLimits[limit] = opts.operationLimits;
        }
    }

    const registration = opts.registerAt
        ? { registerServerMethod: 3 /* LDS */,
            discoveryServerEndpointUrl: fs.readFileSync(opts.registerAt, "utf8").trim() }
        : {};
    const server = new OPCUAServer({
        port, host: "127.0.0.1", hostname: opts.hostname || "127.0.0.1", ...registration,
        nodeset_filename: [nodesets.standard,
            ...(opts.namespaceBeforeDi ? [path.join(__dirname, "before-di.xml")] : []),
            ...(opts.di ? [nodesets.di] : []),
            ...(opts.attributeValues || opts.methods ? [path.join(__dirname, "attribute-types.xml")] : []),
            ...(opts.exportModel ? [path.join(__dirname, "export-types.xml")] : []),
            ...(opts.nodesets || [])],
        securityPolicies: opts.allPolicies
            ? [SecurityPolicy.None, SecurityPolicy.Basic128Rsa15, SecurityPolicy.Basic256, SecurityPolicy.Basic256Sha256,
                SecurityPolicy.Aes128_Sha256_RsaOaep, SecurityPolicy.Aes256_Sha256_RsaPss]
            : [SecurityPolicy.None],
        securityModes: opts.allPolicies
            ? [MessageSecurityMode.None, MessageSecurityMode.Sign, MessageSecurityMode.SignAndEncrypt]
            : [MessageSecurityMode.None],
        ...(opts.certificate ? { certificateFile: opts.certificate } : {}),
        ...(opts.privateKey ? { privateKeyFile: opts.privateKey } : {}),
        serverCertificateManager, userCertificateManager, userManager,
        serverCapabilities, maxConnectionsPerEndpoint: 1000,
        ...(opts.tokenLifetime ? { defaultSecureTokenLifetime: opts.tokenLifetime } : {}),
        buildInfo: { productName: "quenvale test server" },
        ...(applicationUriOf(opts) ? { serverInfo: { applicationUri: applicationUriOf(opts) } } : {}),
    });

    watchParent(opts.parentPid, stopOnSignals(() => server.shutdown(0)));
    if (opts.renewedTokenLifetime) {
        // The layer's floor is read at every grant: raised once a session exists on an
        // open channel, the renewals get another lifetime than the first token had.
        const { ServerSecureChannelLayer } = require("node-opcua-secure-channel");
        server.on("create_session", () => {
            ServerSecureChannelLayer.g_MinimumSecureTokenLifetime = opts.renewedTokenLifetime;
        });
    }

    await server.initialize();
    if (ownPair) keepOwnPair(ownPair, path.join(pkiDir, "server"));
    addDemo(server, opts);
    if (opts.historyValues) addHistory(server, opts.historyValues);
    if (opts.historyNodes) addHistoryNodes(server);
    if (opts.counters) addCounters(server, opts.counters, opts.counterPeriod);
    if (opts.perfVariables) addPerfVariables(server, opts.perfVariables);
    if (opts.directory) addDirectory(server);
    if (opts.di) addDeviceIntegrationValue(server);
    if (opts.fixtureTree) addFixtureTree(server, opts.swapNamespaces);
    if (opts.devices) addDevices(server);
    if (opts.links) addLinks(server, opts.linkPage);
    if (opts.devicePage) addDevicePage(server);
    if (opts.gateway) addGateway(server, opts.gatewayConnections);
    if (opts.attributeValues) addAttributeValues(server);
    if (opts.brokenValues) addBrokenValues(server);
    if (opts.exportModel) addExportModel(server, opts.exportMatrices);
    if (opts.insertNamespace) server.engine.addressSpace.registerNamespace(opts.insertNamespace);
    if (opts.events) addEvents(server);
    if (opts.alarms) addAlarms(server);
    if (opts.events && opts.dialogCondition) addDialogCondition(server);
    if (opts.events && opts.eventHistory > 0) addEventHistory(server, opts.eventHistory);
    if (opts.events && opts.endlessEventHistory) addEndlessEventHistory(server);
    if (opts.endlessHistory) addEndlessHistory(server);
    if (opts.oddHistory) addOddHistory(server);
    if (opts.methods) addMethods(server);
    if (opts.images) addImages(server);
    if (opts.bigImage > 0) addBigImage(server, opts.bigImage);
    if (opts.loggerValues) addLoggerValues(server);
    if (opts.files) addFiles(server, opts.fixtureTree, opts.fileBytes, opts.fileStream);
    if (opts.serverConfiguration) {
        addServerConfiguration(server, path.join(pkiDir, "server"), opts.privateKey, !!opts.adminUser,
            !!opts.updateCertificate);
    }
    if (opts.files && opts.unfinishedFiles) addUnfinishedFiles(server);
    if (opts.checkedImage > 0) addCheckedImage(server, opts.checkedImage);
    if (opts.undecodableValues) addUndecodableValues(server);
    if (opts.nullPathTarget) nullPathTarget(server, opts.nullPathTarget);
    if (opts.targetlessPaths) targetlessPaths(server, opts.targetlessPaths);
    if (opts.requestLog) logRequests(server, opts.requestLog);
    if (opts.serviceLog) logServices(server, opts.serviceLog);
    if (opts.slowCreateItems) slowCreateItems(server, opts.slowCreateItems);
    lateCreateItems(opts.lateCreateItems);
    lateWrites(opts.lateWrites);
    lateFirstCalls(opts.lateFirstSubscription, opts.lateFirstItems);
    if (opts.modellingRules) addModellingRules(server);
    // FindServers rebuilds the list from the endpoints on every call.
    if (opts.unresolvableDiscoveryHost) {
        const own = server.getDiscoveryUrls.bind(server);
        server.getDiscoveryUrls = () => [...own(), `opc.tcp://${opts.unresolvableDiscoveryHost}:${port}`];
    }
    if (opts.silentDiscoveryUrls > 0) await addSilentDiscoveryUrls(server, opts.silentDiscoveryUrls);
    if (opts.maxReferencesPerNode || opts.nodeCountFile) {
        browseLimits(server, opts.maxReferencesPerNode || 0, opts.nodeCountFile);
    }
    const registered = opts.registerAt
        ? new Promise((resolve) => server.once("serverRegistered", resolve)) : null;
    await server.start();
    if (registered) await registered;
    // One line per endpoint: message security mode, security policy URI, URL.
    if (opts.endpointsFile) {
        const lines = [];
        for (const endpoint of server.endpoints) {
            for (const d of endpoint.endpointDescriptions()) {
                lines.push(`${d.securityMode} ${d.securityPolicyUri} ${d.endpointUrl}`);
            }
        }
        fs.writeFileSync(opts.endpointsFile, lines.join("\n") + "\n");
    }
    compileCache.save();
    process.stdout.write(`READY opc.tcp://127.0.0.1:${port}\n`);
}

// --modelling-rules: Mandatory, Optional, ExposesItsArray, OptionalPlaceholder and
// MandatoryPlaceholder organized below i=2996, with NamingRule 1, 2, 3, 2, 1.
function addModellingRules(server) {
    const addressSpace = server.engine.addressSpace;
    const folder = addressSpace.findNode("i=2996");
    const own = addressSpace.getOwnNamespace();
    const { QualifiedName } = require("node-opcua");
    for (const [id, namingRule] of [[78, 1], [80, 2], [83, 3], [11508, 2], [11510, 1]]) {
        const rule = addressSpace.findNode(`i=${id}`);
        if (!folder || !rule) continue;
        folder.addReference({ referenceType: "Organizes", nodeId: rule.nodeId });
        own.addVariable({
            propertyOf: rule, browseName: new QualifiedName({ name: "NamingRule", namespaceIndex: 0 }),
            dataType: "NamingRuleType", value: { dataType: DataType.Int32, value: namingRule },
        });
    }
}

// node-opcua's modules were compiled again at every start, 0.2 s of a start's 2.4 s of
// processor time, and the asan tests alone start some 120 servers: V8's code for them is
// kept beside the modules (keyed by node's version, the file and its text) and taken up
// by the next start. Made once a start is ready, so it holds the functions it ran, and
// before it says so: writing it held the first client's connect up for seconds.
function useCompileCache() {
    const Module = require("module");
    const vm = require("vm");
    const crypto = require("crypto");
    const none = { save() {} };
    // V8 refuses code made under other flags: a start under the PKCS#1 revert flag wrote
    // every module's code again, and the next plain start wrote it back.
    const flags = crypto.createHash("sha1").update(process.execArgv.join("\0")).digest("hex").slice(0, 8);
    const dir = path.join(__dirname, "..", "node_modules", ".cache",
        `qv-v8-${process.version}-${process.arch}-${flags}`);
    try { fs.mkdirSync(dir, { recursive: true }); } catch (e) { return none; }
    const load = vm.constants && vm.constants.USE_MAIN_CONTEXT_DEFAULT_LOADER;
    const made = [];
    const compile = Module.prototype._compile;
    Module.prototype._compile = function compileCached(content, filename) {
        if (!filename.includes(`${path.sep}node_modules${path.sep}`)) return compile.call(this, content, filename);
        const file = path.join(dir, crypto.createHash("sha1").update(filename).update("\0").update(content).digest("hex"));
        let cachedData;
        try { cachedData = fs.readFileSync(file); } catch (e) { /* not made yet */ }
        const script = new vm.Script(Module.wrap(content), {
            filename, cachedData, ...(load ? { importModuleDynamically: load } : {}),
        });
        if (!cachedData || script.cachedDataRejected) made.push([script, file]);
        const mod = this;
        const require = (id) => mod.require(id);
        require.resolve = (request, options) => Module._resolveFilename(request, mod, false, options);
        require.resolve.paths = (request) => Module._resolveLookupPaths(request, mod);
        require.main = process.mainModule;
        require.extensions = Module._extensions;
        require.cache = Module._cache;
        return script.runInThisContext({ displayErrors: true })
            .call(mod.exports, mod.exports, require, mod, filename, path.dirname(filename));
    };
    return {
        // Written whole under another name first: starts beside this one read it meanwhile.
        save() {
            for (const [script, file] of made.splice(0)) {
                const part = `${file}.${process.pid}`;
                try {
                    fs.writeFileSync(part, script.createCachedData());
                    fs.renameSync(part, file);
                } catch (e) {
                    try { fs.unlinkSync(part); } catch (e2) { /* never written */ }
                }
            }
        },
    };
}

// Shuts down once on SIGTERM, SIGINT or the returned function, and exits.
function stopOnSignals(shutdown) {
    let stopping = false;
    const stop = async (why) => {
        if (stopping) return;
        stopping = true;
        process.stderr.write(`stopping: ${why}\n`);
        const force = setTimeout(() => process.exit(0), 3000);
        force.unref();
        try { await shutdown(); } catch (e) { /* exiting anyway */ }
        process.exit(0);
    };
    process.on("SIGTERM", () => stop("SIGTERM"));
    process.on("SIGINT", () => stop("SIGINT"));
    return stop;
}

// --lds: a local discovery server on 127.0.0.1 that takes every registering server.
async function runLds(port, pkiDir) {
    const { OPCUADiscoveryServer } = require("node-opcua-server-discovery");
    const { OPCUAServerEndPoint } = require("node-opcua-server");
    const serverCertificateManager = new OPCUACertificateManager({
        automaticallyAcceptUnknownCertificate: true, rootFolder: path.join(pkiDir, "lds"),
    });
    const lds = new OPCUADiscoveryServer({ port, serverCertificateManager, hostname: "127.0.0.1" });
    // The library's own endpoint listens on every interface; this one on loopback only.
    lds._delayInit = async () => {
        const endPoint = new OPCUAServerEndPoint({
            port, host: "127.0.0.1", certificateChain: lds.getCertificateChain(),
            certificateManager: lds.serverCertificateManager, privateKey: lds.getPrivateKey(),
            serverInfo: lds.serverInfo,
        });
        endPoint.addStandardEndpointDescriptions({
            allowAnonymous: true, userTokenTypes: [], hostname: "127.0.0.1", disableDiscovery: true,
            securityModes: [MessageSecurityMode.None, MessageSecurityMode.Sign, MessageSecurityMode.SignAndEncrypt],
            securityPolicies: [SecurityPolicy.None, SecurityPolicy.Basic256Sha256],
        });
        lds.endpoints.push(endPoint);
        endPoint.on("message", (message, channel) => lds.on_request(message, channel));
    };
    const stop = stopOnSignals(() => lds.shutdown());
    await lds.start();
    compileCache.save();
    process.stdout.write(`READY opc.tcp://127.0.0.1:${port}\n`);
    return stop;
}

main().catch((err) => {
    process.stderr.write(`server failed: ${err && err.stack ? err.stack : err}\n`);
    process.exit(1);
});
