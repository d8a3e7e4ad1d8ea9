// Shared by the trust list tests: whole files, the output of a command (openssl as
// the oracle) and a certificate's SHA-1 thumbprint as openssl prints it.
#pragma once

#include <cctype>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

namespace qvtest {

inline std::string readAll(const std::string& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline std::string run(const std::string& command)
{
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return output;
    char buffer[512];
    for (size_t n; (n = fread(buffer, 1, sizeof(buffer), pipe)) > 0;)
        output.append(buffer, n);
    pclose(pipe);
    return output;
}

// openssl's SHA-1 fingerprint of a DER certificate, without colons.
inline std::string sha1Of(const std::string& derFile)
{
    const std::string text = run("openssl x509 -inform DER -in '" + derFile + "' -noout -fingerprint -sha1");
    std::string hex;
    for (char c : text.substr(text.find('=') + 1))
        if (std::isxdigit(static_cast<unsigned char>(c)))
            hex += c;
    return hex;
}

} // namespace qvtest
