// Untrusted routing table and resolver configuration read into the adapter list: the first byte
// says where the input splits into the route file and the resolver file. Two interfaces of a
// fixed list take their gateway and name servers from them; nothing else may change.
#include "SysSocket.h"
#include "SysSocketLinux.h"

#include "rtstest/CmRuntime.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Holds the name and addresses that its entry only points to, so a record must stay in place while
// the list is in use.
struct If
{
    ifaddrs entry{};
    char name[8];
    sockaddr_in addr{};
    sockaddr_in mask{};
};

If g_ifs[2];

int fakeGetIfAddrs(ifaddrs **pp)
{
    const char *names[2] = {"eth0", "lo"};
    const char *addrs[2] = {"10.0.0.2", "127.0.0.1"};
    for (int i = 0; i < 2; ++i) {
        If &f = g_ifs[i];
        // Each call rebuilds the records from nothing, so one input cannot pass changes on to the
        // next.
        f = If{};
        std::strcpy(f.name, names[i]);
        f.addr.sin_family = AF_INET;
        inet_pton(AF_INET, addrs[i], &f.addr.sin_addr);
        f.mask.sin_family = AF_INET;
        f.mask.sin_addr.s_addr = htonl(0xFF000000u);
        f.entry.ifa_name = f.name;
        f.entry.ifa_flags = IFF_UP;
        f.entry.ifa_addr = reinterpret_cast<sockaddr *>(&f.addr);
        f.entry.ifa_netmask = reinterpret_cast<sockaddr *>(&f.mask);
        f.entry.ifa_next = i == 0 ? &g_ifs[1].entry : nullptr;
    }
    *pp = &g_ifs[0].entry;
    return 0;
}

// Nothing to release: the entries live in g_ifs.
void fakeFreeIfAddrs(ifaddrs *) {}

// Every request fails, so no detail of the host's real interfaces gets into the list by this way.
int noIoctl(int, unsigned long, void *)
{
    return -1;
}

const SysSocketOsCalls kFake = {fakeGetIfAddrs, fakeFreeIfAddrs, noIoctl};
std::string g_route, g_resolver;

void start()
{
    // The static initializer runs once per process; later inputs reuse the started runtime and
    // only rewrite the two files.
    static bool s_started = [] {
        char tmpl[] = "/tmp/rts_adapter_fuzz_XXXXXX";
        if (mkdtemp(tmpl) == nullptr)
            std::abort();
        g_route = std::string(tmpl) + "/route";
        g_resolver = std::string(tmpl) + "/resolv.conf";
        std::ofstream(g_route) << "";
        std::ofstream(g_resolver) << "";
        // The fake calls and both paths are set before CMInit3, so an adapter read during the
        // start already meets them.
        SysSockOsSetCalls(&kFake);
        SysSockOsSetRoutePath(g_route.c_str());
        SysSockOsSetResolverPath(g_resolver.c_str());
        // Static, so the rows outlive this initializer. The row with the empty name ends the
        // table.
        static std::vector<StaticComponent> rows = rtstest::coreComponents();
        rows.push_back({"SysSocket", SysSocket__Entry, 0});
        rows.push_back({"", nullptr, 0});
        if (CMInit3(nullptr, rows.data(), CM_INIT_SETTINGS_OPTIONAL) != ERR_OK)
            std::abort();
        std::atexit([] { CMExit(); });
        return true;
    }();
    (void)s_started;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    start();
    if (size == 0)
        return 0;
    // Scales the first byte to the rest of the input: 0 gives everything to the resolver file, 255
    // everything to the route file. With size 11 and byte 51 the cut is 51 * 10 / 255 = 2, so 2
    // bytes go to the route and 8 to the resolver. The cut cannot exceed size - 1.
    const size_t cut = (static_cast<size_t>(data[0]) * (size - 1)) / 255;
    const char *text = reinterpret_cast<const char *>(data + 1);
    // The stream is a temporary, so the file is written out and closed at the end of the
    // statement, before the hook reads it.
    std::ofstream(g_route, std::ios::binary | std::ios::trunc).write(text, static_cast<std::streamsize>(cut));
    std::ofstream(g_resolver, std::ios::binary | std::ios::trunc)
        .write(text + cut, static_cast<std::streamsize>(size - 1 - cut));
    SysSockOSAdapterHook(CH_INIT_SYSTEM_TASKS);
    RTS_RESULT r = ERR_OK;
    int n = 0;
    for (SOCK_ADAPTER_INFO *a = SysSockGetFirstAdapterInfo(&r); a != nullptr; a = SysSockGetNextAdapterInfo(a, &r)) {
        // The count is checked inside the loop so that a list linked into a ring aborts instead of
        // running forever.
        if (++n > 2 || a->IpAddr.S_un.S_addr == 0)
            std::abort(); // the list holds exactly the two interfaces, their addresses untouched
    }
    if (n != 2)
        std::abort();
    return 0;
}
