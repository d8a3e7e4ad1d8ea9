// ctlsim: one controller node or gateway as a process for CTest fixtures. Prints one line
// "READY 127.0.0.1:<port>" once it listens, ends with code 0 on SIGTERM or when the process
// named by --parent-pid is gone (so a killed ctest leaves none behind).
//
//   ctlsim [--port N] [--parent-pid PID] [--script FILE] [--tls PKI-DIR]
//
// --tls makes channel messages with the secure header go through a TLS server end with the
// PKI's server/server.pem and server/server.key.
//
// The script holds one setting per line ('#' starts a comment):
//   mode node|gateway          what to run (node by default)
//   node-name NAME             the node's name for naming requests and identification
//   auth-type 0|1|2            the session's authentication type
//   user NAME PASSWORD         a user for logins of types 1 and 2
//   gateway-version MAJOR MINOR
//   big-endian 0|1             the byte order the node's channels announce
//   tls-version 1.2|1.3|any    the TLS versions the secure channel accepts
//   tls-relay HOST:PORT        the secure channel hands its TLS bytes to this TLS server
//   symbol-root NAME           a root branch of the symbol tree with one INT leaf "Value"
//   variable NAME CLASS HEX    a variable of the store: type class and value bytes in hex
//   descriptor-order before-result|after-result
//                              where a write's variable descriptor goes (after by default)
//   key-delay MS               making the login key of type 2 takes this much longer
#include "ctlsim/ControllerNode.h"
#include "ctlsim/Gateway.h"
#include "ctlsim/V3Responder.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <openssl/ssl.h>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

volatile sig_atomic_t g_stop = 0;

void onTerm(int) { g_stop = 1; }

struct Settings
{
    std::string mode = "node";
    std::string nodeName = "ctlsim";
    std::uint32_t authType = 1;
    std::map<std::string, std::string> users;
    std::uint16_t gwMajor = 2, gwMinor = 0;
    bool bigEndian = false;
    int tlsVersion = 0;
    std::string tlsRelay;
    std::string tlsDir;
    std::vector<std::string> roots;
    std::vector<ctlsim::V3Variable> variables;
    bool descriptorFirst = false;
    std::uint32_t keyDelayMs = 0;
};

bool hexBytes(const std::string &text, ctlsim::Bytes &out)
{
    if (text.empty() || text.size() % 2 != 0)
        return false;
    out.clear();
    for (size_t i = 0; i < text.size(); i += 2) {
        char *end = nullptr;
        const std::string pair = text.substr(i, 2);
        const unsigned long v = std::strtoul(pair.c_str(), &end, 16);
        if (end != pair.c_str() + 2)
            return false;
        out.push_back(static_cast<std::uint8_t>(v));
    }
    return true;
}

bool readScript(const char *path, Settings &s)
{
    std::ifstream in(path);
    if (!in) {
        std::fprintf(stderr, "ctlsim: cannot read %s\n", path);
        return false;
    }
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        line = line.substr(0, line.find('#'));
        std::istringstream words(line);
        std::string key;
        if (!(words >> key))
            continue;
        bool ok = true;
        if (key == "mode") {
            ok = static_cast<bool>(words >> s.mode) && (s.mode == "node" || s.mode == "gateway");
        } else if (key == "node-name") {
            ok = static_cast<bool>(words >> s.nodeName);
        } else if (key == "auth-type") {
            ok = static_cast<bool>(words >> s.authType) && s.authType <= 2;
        } else if (key == "user") {
            std::string name, password;
            ok = static_cast<bool>(words >> name >> password);
            s.users[name] = password;
        } else if (key == "gateway-version") {
            ok = static_cast<bool>(words >> s.gwMajor >> s.gwMinor);
        } else if (key == "big-endian") {
            int v = 0;
            ok = static_cast<bool>(words >> v) && v >= 0 && v <= 1;
            s.bigEndian = v == 1;
        } else if (key == "tls-version") {
            std::string v;
            ok = static_cast<bool>(words >> v) && (v == "1.2" || v == "1.3" || v == "any");
            s.tlsVersion = v == "1.2" ? TLS1_2_VERSION : v == "1.3" ? TLS1_3_VERSION : 0;
        } else if (key == "tls-relay") {
            ok = static_cast<bool>(words >> s.tlsRelay);
        } else if (key == "symbol-root") {
            std::string name;
            ok = static_cast<bool>(words >> name);
            s.roots.push_back(name);
        } else if (key == "descriptor-order") {
            std::string v;
            ok = static_cast<bool>(words >> v) && (v == "before-result" || v == "after-result");
            s.descriptorFirst = v == "before-result";
        } else if (key == "key-delay") {
            ok = static_cast<bool>(words >> s.keyDelayMs);
        } else if (key == "variable") {
            ctlsim::V3Variable v;
            std::string hex;
            ok = static_cast<bool>(words >> v.name >> v.typeClass >> hex) && hexBytes(hex, v.value);
            s.variables.push_back(v);
        } else {
            ok = false;
        }
        if (!ok) {
            std::fprintf(stderr, "ctlsim: %s:%d: cannot use '%s'\n", path, number, line.c_str());
            return false;
        }
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    unsigned long port = 0;
    long parent = 0;
    Settings settings;
    for (int i = 1; i < argc; ++i) {
        bool hasValue = i + 1 < argc;
        if (!std::strcmp(argv[i], "--port") && hasValue) {
            port = std::strtoul(argv[++i], nullptr, 10);
        } else if (!std::strcmp(argv[i], "--parent-pid") && hasValue) {
            parent = std::strtol(argv[++i], nullptr, 10);
        } else if (!std::strcmp(argv[i], "--script") && hasValue) {
            if (!readScript(argv[++i], settings))
                return 2;
        } else if (!std::strcmp(argv[i], "--tls") && hasValue) {
            settings.tlsDir = argv[++i];
        } else {
            std::fprintf(stderr, "usage: ctlsim [--port N] [--parent-pid PID] [--script FILE] [--tls PKI-DIR]\n");
            return 2;
        }
    }
    if (port > 65535) {
        std::fprintf(stderr, "ctlsim: port %lu out of range\n", port);
        return 2;
    }
    struct sigaction sa{};
    sa.sa_handler = onTerm;
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGINT, &sa, nullptr);

    ctlsim::V3Responder responder;
    responder.identity.nodeName = settings.nodeName;
    responder.authType = settings.authType;
    if (!settings.users.empty())
        responder.users = settings.users;
    for (const std::string &name : settings.roots) {
        ctlsim::V3Symbol root;
        root.name = name;
        root.branch = true;
        ctlsim::V3Symbol leaf;
        leaf.name = "Value";
        leaf.typeClass = 7;
        leaf.size = 2;
        root.children.push_back(leaf);
        responder.roots.push_back(root);
    }
    responder.variables = settings.variables;
    responder.descriptorFirst = settings.descriptorFirst;
    responder.keyDelayMs = settings.keyDelayMs;
    // Ready means able to answer a login: a login key made at the first login took longer on
    // a busy machine than the client waits for an answer.
    if (settings.authType == 2)
        responder.publicKeyPem();

    std::unique_ptr<ctlsim::ControllerNode> node;
    std::unique_ptr<ctlsim::GatewayTcp> gateway;
    std::uint16_t listening = 0;
    try {
        if (settings.mode == "gateway") {
            // Each connection gets its own gateway logic; the responder is shared, and the
            // gateway's one thread is the only one that calls it.
            gateway = std::make_unique<ctlsim::GatewayTcp>(
                [&settings, &responder](ctlsim::GatewayServer &g) {
                    g.script().major = settings.gwMajor;
                    g.script().minor = settings.gwMinor;
                    g.setMessageHandler([&responder](const ctlsim::Bytes &, const ctlsim::Bytes &m) {
                        std::vector<std::string> ignored;
                        return responder.handle(m, ignored);
                    });
                },
                static_cast<std::uint16_t>(port));
            listening = gateway->port();
        } else {
            node = std::make_unique<ctlsim::ControllerNode>(static_cast<std::uint16_t>(port));
            ctlsim::NodeIdentity id = node->identity();
            id.nodeName = settings.nodeName;
            node->setIdentity(id);
            node->useV3Responder(&responder);
            ctlsim::Layer4Server::Script l4;
            l4.bigEndian = settings.bigEndian;
            if (!settings.tlsDir.empty() || !settings.tlsRelay.empty()) {
                l4.secure = true;
                l4.secureOptions.certFile = settings.tlsDir + "/server/server.pem";
                l4.secureOptions.keyFile = settings.tlsDir + "/server/server.key";
                l4.secureOptions.minVersion = l4.secureOptions.maxVersion = settings.tlsVersion;
                l4.secureOptions.relay = settings.tlsRelay;
                // A bad certificate shows now rather than at the first secure message.
                if (settings.tlsRelay.empty())
                    ctlsim::SecureChannelServer check(l4.secureOptions);
            }
            node->setLayer4Script(l4);
            listening = node->port();
        }
    } catch (const std::exception &e) {
        std::fprintf(stderr, "ctlsim: %s\n", e.what());
        return 1;
    }
    std::printf("READY 127.0.0.1:%u\n", static_cast<unsigned>(listening));
    std::fflush(stdout);
    while (!g_stop) {
        if (parent > 0 && ::kill(static_cast<pid_t>(parent), 0) != 0 && errno == ESRCH)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    if (node && !node->violations().empty())
        for (const std::string &v : node->violations())
            std::fprintf(stderr, "violation: %s\n", v.c_str());
    return 0;
}
