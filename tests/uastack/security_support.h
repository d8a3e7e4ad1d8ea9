#pragma once

// Shared pieces of the crypto and PKI tests: the test PKI made at set-up, files,
// and the openssl command as oracle.

#include <uastack/opcua.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace sectest {

inline std::string pkiDir() { return QV_TESTPKI_DIR; }
inline std::string pkiPath(const std::string& rel) { return pkiDir() + "/" + rel; }

inline std::vector<unsigned char> readBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void writeBytes(const std::string& path, const unsigned char* data, size_t len)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(len));
}

// Runs a shell command; returns its exit status and fills its standard output.
inline int run(const std::string& cmd, std::string* output = nullptr)
{
    const bool merged = cmd.find("2>&1") != std::string::npos;
    FILE* pipe = popen((merged ? cmd : cmd + " 2>/dev/null").c_str(), "r");
    if (!pipe)
        return -1;
    std::string out;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, pipe)) > 0)
        out.append(buf, n);
    int rc = pclose(pipe);
    if (output)
        *output = out;
    return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

inline std::string hex(const unsigned char* p, size_t n)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string s;
    for (size_t i = 0; i < n; ++i) {
        s += digits[p[i] >> 4];
        s += digits[p[i] & 15];
    }
    return s;
}

// A byte string owned by the test, pointing into a vector.
inline OpcUa_ByteString view(std::vector<unsigned char>& v)
{
    OpcUa_ByteString b;
    b.Length = static_cast<OpcUa_Int32>(v.size());
    b.Data = v.empty() ? nullptr : v.data();
    return b;
}

// A private folder for one test's files.
class TempDir
{
public:
    TempDir()
    {
        char tmpl[] = "/tmp/qvsecXXXXXX";
        m_path = mkdtemp(tmpl) ? tmpl : "/tmp";
    }
    ~TempDir() { run("rm -rf '" + m_path + "'"); }
    std::string file(const std::string& name) const { return m_path + "/" + name; }
    const std::string& path() const { return m_path; }
private:
    std::string m_path;
};

} // namespace sectest
