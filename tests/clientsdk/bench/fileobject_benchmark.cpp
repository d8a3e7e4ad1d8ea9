// Copying a 50 MB FileType object into memory through UaFileObject (open, Reads of
// half the byte-string limit until the empty one, close), beside repeated Reads of a
// ByteString variable of one such chunk on the same session and server. Compare
// bytes_per_second: the proxy should keep at least 0.7 of the raw Read rate.

#include <clientsdk/uafileobject.h>
#include <clientsdk/uasession.h>

#include <uabase/uaplatformsetup.h>
#include <uabase/uastructurearrays.h>

#include <benchmark/benchmark.h>
#include <qvtest/stackbench.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

using namespace UaClientSdk;

namespace {

const int kFileBytes = 50 * 1024 * 1024;

// One chunk of the session's default limit: half of 16646145, even.
const int kChunk = 8323072;

// The platform comes up before the session object reads its settings.
struct Platform
{
    Platform() { UaPlatformSetup::init(); }
    ~Platform() { UaPlatformSetup::cleanup(); }
};

struct Fixture
{
    Fixture()
        : server({"--files", "--file-bytes", std::to_string(kFileBytes), "--big-value-bytes", std::to_string(kChunk)})
    {
        SessionConnectInfo info;
        info.SessionName = "file object benchmark";
        SessionSecurityInfo security;
        const UaStatus status = session.connect(server.url().c_str(), info, security, nullptr);
        connected = status.isGood();
        if (!connected)
            std::fprintf(stderr, "connect to %s: 0x%08x\n", server.url().c_str(), unsigned(status.statusCode()));
    }
    ~Fixture()
    {
        ServiceSettings settings;
        if (connected)
            session.disconnect(settings, OpcUa_True);
    }
    Platform platform;
    qvbench::TestServer server;
    UaSession session;
    bool connected = false;
};

Fixture& fixture()
{
    static Fixture f;
    return f;
}

void fileObjectCopy(benchmark::State& state)
{
    Fixture& f = fixture();
    if (!f.connected) {
        state.SkipWithError("cannot connect");
        return;
    }
    ServiceSettings settings;
    settings.callTimeout = 60000;
    const OpcUa_Int32 chunk = OpcUa_Int32(f.session.maxByteStringLength() / 2 & ~1u);
    std::int64_t bytes = 0;
    for (auto _ : state) {
        UaFileObject file(&f.session);
        if (file.open(settings, UaNodeId(UaString("Files.Big"), 1), 1).isNotGood()) {
            state.SkipWithError("open failed");
            break;
        }
        std::vector<OpcUa_Byte> content;
        content.reserve(size_t(kFileBytes));
        UaByteString data;
        do {
            data.clear();
            if (file.read(settings, chunk, data).isNotGood()) {
                state.SkipWithError("read failed");
                break;
            }
            content.insert(content.end(), data.data(), data.data() + (data.length() > 0 ? data.length() : 0));
        } while (data.length() > 0);
        file.close(settings);
        if (content.size() != size_t(kFileBytes)) {
            state.SkipWithError("short copy");
            break;
        }
        bytes += std::int64_t(content.size());
    }
    state.SetBytesProcessed(bytes);
}
BENCHMARK(fileObjectCopy)->UseRealTime()->Unit(benchmark::kMillisecond)->MinTime(3.0);

void rawChunkRead(benchmark::State& state)
{
    Fixture& f = fixture();
    if (!f.connected) {
        state.SkipWithError("cannot connect");
        return;
    }
    ServiceSettings settings;
    settings.callTimeout = 60000;
    UaReadValueIds ids;
    ids.create(1);
    UaNodeId(UaString("Demo.Big"), 1).copyTo(&ids[0].NodeId);
    ids[0].AttributeId = OpcUa_Attributes_Value;
    UaDataValues values;
    UaDiagnosticInfos diagnostics;
    std::int64_t bytes = 0;
    for (auto _ : state) {
        const UaStatus status = f.session.read(settings, 0, OpcUa_TimestampsToReturn_Neither, ids, values, diagnostics);
        if (status.isNotGood() || values.length() != 1 || values[0].Value.Datatype != OpcUa_Types_ByteString) {
            state.SkipWithError("read failed");
            break;
        }
        bytes += values[0].Value.Value.ByteString.Length;
    }
    state.SetBytesProcessed(bytes);
}
BENCHMARK(rawChunkRead)->UseRealTime()->Unit(benchmark::kMillisecond)->MinTime(3.0);

} // namespace
