// A settings database over a temporary directory; every test starts without one.
#pragma once

#include "SettingsBackend.h"
#include "rtstest/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>

class SettingsFixture : public ::testing::Test
{
protected:
    void TearDown() override { SettgBeExit(); }

    std::string master(const std::string &text) { return dir.write("m.ini", text); }
    std::string read(const std::string &name) const
    {
        std::ifstream in(dir.file(name), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // Every write replaces the file, so a new inode shows that a write happened.
    ino_t inode(const std::string &name) const
    {
        struct stat st{};
        stat(dir.file(name).c_str(), &st);
        return st.st_ino;
    }
    RTS_RESULT open(const std::string &text)
    {
        return SettgSetDatabaseName(master(text).c_str());
    }

    rtstest::TempDir dir;
};
