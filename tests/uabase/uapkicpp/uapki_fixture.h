#pragma once
// Helpers shared by the PKI tests: the openssl command as oracle, temporary
// folders, name and extension records.

#include <uapkicpp/uapkirecords.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace uapkitest {

struct CommandResult
{
    int status;
    std::string output;
};

// Runs the openssl command; only its exit status and printed fields are compared.
inline CommandResult openssl(const std::string& args)
{
    std::string command = std::string(QV_OPENSSL) + " " + args + " 2>/dev/null";
    CommandResult result{-1, {}};
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return result;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof(buffer), pipe)) > 0)
        result.output.append(buffer, n);
    int status = pclose(pipe);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

class TempFolder
{
public:
    TempFolder()
    {
        char templ[] = "/tmp/uapkiXXXXXX";
        m_path = mkdtemp(templ);
    }
    ~TempFolder() { std::system(("rm -rf " + m_path).c_str()); }
    std::string file(const char* name) const { return m_path + "/" + name; }
    std::string folder(const char* name) const
    {
        std::string path = file(name);
        mkdir(path.c_str(), 0700);
        return path;
    }
    const std::string& path() const { return m_path; }

private:
    std::string m_path;
};

inline UaPkiNameParts names(const char* commonName)
{
    UaPkiNameParts parts;
    parts.commonName = commonName;
    parts.organization = "Quenvale Test";
    parts.country = "DE";
    return parts;
}

inline UaPkiExtensionData extensionData(const char* uri = "urn:host:app")
{
    UaPkiExtensionData info;
    info.uri = uri;
    info.validTime = 3600 * 24 * 365;
    return info;
}

inline std::string toString(const UaString& text)
{
    return text.toUtf8() ? text.toUtf8() : "";
}

} // namespace uapkitest
