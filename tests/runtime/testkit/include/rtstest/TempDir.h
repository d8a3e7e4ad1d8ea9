// TempDir.h: a fresh directory removed with everything in it at scope end, and an INI writer.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace rtstest {

class TempDir
{
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir &) = delete;
    TempDir &operator=(const TempDir &) = delete;

    const std::string &path() const { return m_path; }
    std::string file(const std::string &name) const { return m_path + "/" + name; }
    // Writes text into a file below the directory; answers its full path.
    std::string write(const std::string &name, const std::string &text) const;

private:
    std::string m_path;
};

// Builds INI text: sections in order, "key=value" lines, optional raw lines (comments ...).
class IniWriter
{
public:
    IniWriter &section(const std::string &name);
    IniWriter &key(const std::string &key, const std::string &value);
    IniWriter &key(const std::string &key, long long value);
    IniWriter &raw(const std::string &line);
    std::string text() const { return m_text; }
    // Writes into the directory; answers the full path.
    std::string writeTo(const TempDir &dir, const std::string &name) const { return dir.write(name, m_text); }

private:
    std::string m_text;
};

} // namespace rtstest
