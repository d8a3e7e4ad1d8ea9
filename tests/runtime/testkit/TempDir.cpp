#include "rtstest/TempDir.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace rtstest {

TempDir::TempDir()
{
    std::string templ = (std::filesystem::temp_directory_path() / "rtstest.XXXXXX").string();
    if (mkdtemp(templ.data()) == nullptr)
        throw std::runtime_error("mkdtemp failed");
    m_path = templ;
}

TempDir::~TempDir()
{
    std::error_code ec;
    std::filesystem::remove_all(m_path, ec);
}

std::string TempDir::write(const std::string &name, const std::string &text) const
{
    std::filesystem::path p = std::filesystem::path(m_path) / name;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out)
        throw std::runtime_error("cannot write " + p.string());
    return p.string();
}

IniWriter &IniWriter::section(const std::string &name)
{
    m_text += "[" + name + "]\n";
    return *this;
}

IniWriter &IniWriter::key(const std::string &key, const std::string &value)
{
    m_text += key + "=" + value + "\n";
    return *this;
}

IniWriter &IniWriter::key(const std::string &key, long long value)
{
    return this->key(key, std::to_string(value));
}

IniWriter &IniWriter::raw(const std::string &line)
{
    m_text += line + "\n";
    return *this;
}

} // namespace rtstest
