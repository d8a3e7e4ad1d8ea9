// Helpers of the security tests: files of the test PKI, a session callback that
// records connect errors and answers them as told, and a trace recorder.
#pragma once

#include <clientsdk/libt.h>
#include <clientsdk/uasessioncallback.h>

#include <uabase/uabytestring.h>
#include <uabase/uatrace.h>
#include <qvtest/tracerecorder.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <mutex>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace sectest {

inline std::string pki(const std::string& relative) { return std::string(QV_TESTPKI_DIR) + "/" + relative; }

inline std::vector<unsigned char> readBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline UaByteString readFile(const std::string& path)
{
    const std::vector<unsigned char> bytes = readBytes(path);
    return UaByteString(static_cast<OpcUa_Int32>(bytes.size()), bytes.empty() ? nullptr : bytes.data());
}

inline void writeBytes(const std::string& path, const unsigned char* data, size_t length)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(length));
}

// Output of a shell command, and its exit status.
inline std::pair<int, std::string> run(const std::string& command)
{
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return {-1, output};
    char buffer[512];
    size_t n = 0;
    while ((n = fread(buffer, 1, sizeof(buffer), pipe)) > 0)
        output.append(buffer, n);
    return {pclose(pipe), output};
}

typedef std::tuple<int, OpcUa_StatusCode, bool> ConnectError; // step, code, clientSideError

class RecordingCallback : public UaClientSdk::UaSessionCallback
{
public:
    void connectionStatusChanged(OpcUa_UInt32, UaClientSdk::UaClient::ServerStatus) override {}
    bool connectError(OpcUa_UInt32, UaClientSdk::UaClient::ConnectServiceType serviceType, const UaStatus& error,
                      bool clientSideError) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        errors.emplace_back(static_cast<int>(serviceType), error.statusCode(), clientSideError);
        return clientSideError && accepted.count(error.statusCode()) != 0;
    }
    bool sslCertificateValidationFailed(OpcUa_UInt32, const UaStatusCode& status,
                                        const UaByteString& certificate) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        sslFailures.emplace_back(status.statusCode(), certificate.length());
        return acceptSsl;
    }

    std::mutex mutex;
    std::vector<ConnectError> errors;
    std::set<OpcUa_StatusCode> accepted; // codes answered true when asked
    std::vector<std::pair<OpcUa_StatusCode, OpcUa_Int32>> sslFailures;
    bool acceptSsl = false;
};

// Records the SDK's trace lines of every level while it lives, the SDK's own
// trace switched on.
class TraceRecorder : public qvtest::TraceRecorder
{
public:
    TraceRecorder() : qvtest::TraceRecorder(qvtest::TraceHook::All, UaTrace::Data)
    {
        UaClientSdk::LibT::setTraceActive(true);
    }
    ~TraceRecorder() override { UaClientSdk::LibT::setTraceActive(false); }
};

} // namespace sectest
