/*
 * Gives file tests a private temporary folder, with helpers that take paths relative to it, and
 * converts between wide and standard strings for calls and comparisons.
 */
#pragma once

// A fresh mkdtemp folder per test, removed afterwards, and helpers between
// UaWideString paths and std::string.

#include <uabase/uastring.h>
#include <uabase/uawidestring.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace uafilestest {

inline UaWideString W(const std::string& s)
{
    return UaWideString(s.c_str());
}

inline std::string S(const UaWideString& w)
{
    // The marker keeps a null string apart from an empty one in comparisons and test output.
    if (w.isNull())
        return "<null>";
    return UaString(w.toUtf16() ? w.toUtf16() : u"").toUtf8();
}

inline std::vector<std::string> names(const UaWideStringList& list)
{
    std::vector<std::string> out;
    for (OpcUa_UInt32 i = 0; i < list.count(); ++i)
        out.push_back(S(list[i]));
    return out;
}

class TempDirTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp needs the six X characters at the end and replaces them in place, so the buffer
        // must be writable and afterwards holds the real folder name.
        std::string pattern = (std::filesystem::temp_directory_path() / "uafiles_XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_root = pattern;
    }
    void TearDown() override
    {
        std::error_code ignored;
        // Gives the owner access to the root folder again in case a test took it away, since
        // removal would fail otherwise. The error code keeps both calls from throwing.
        std::filesystem::permissions(m_root, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
        std::filesystem::remove_all(m_root, ignored);
    }
    std::string path(const std::string& relative) const { return m_root + "/" + relative; }
    void writeFile(const std::string& relative, const std::string& content) const
    {
        // The temporary stream is closed at the end of the statement, so the content is written
        // out before the method returns. Parent folders must already exist.
        std::ofstream(path(relative), std::ios::binary) << content;
    }
    std::string readFile(const std::string& relative) const
    {
        // A file that cannot be opened reads as an empty string.
        std::ifstream in(path(relative), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    bool isDir(const std::string& relative) const { return std::filesystem::is_directory(path(relative)); }
    bool exists(const std::string& relative) const { return std::filesystem::exists(path(relative)); }

    std::string m_root;
};

} // namespace uafilestest
