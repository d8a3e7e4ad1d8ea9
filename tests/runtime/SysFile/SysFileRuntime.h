// The real component manager running the settings, events, SysFile and SysDir over a
// temporary directory whose INI configures the file component.
#pragma once

#include "CmpSettings.h"
#include "SysDir.h"
#include "SysFile.h"
#include "SysFileInternal.h"
#include "rtstest/CmRuntime.h"
#include "rtstest/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <vector>

class SysFileRuntime : public rtstest::CmRuntimeFixture
{
protected:
    // Starts the manager with "[SysFile]" holding the given lines (plus further raw INI text).
    void startWith(const std::string &sysFileLines, const std::string &more = "")
    {
        ini = dir.write("rt.cfg", "[SysFile]\n" + sysFileLines + more);
        auto rows = rtstest::coreComponents();
        rows.push_back({"SysFile", SysFile__Entry, 0});
        rows.push_back({"SysDir", SysDir__Entry, 0});
        ASSERT_EQ(startCm(rows, CM_INIT_SETTINGS_OPTIONAL, ini.c_str()), ERR_OK);
    }
    void TearDown() override
    {
        CmRuntimeFixture::TearDown();
        EXPECT_EQ(log.count("Pool leak"), 0u);
    }

    std::string resolve(const std::string &name, RTS_RESULT *pResult = nullptr)
    {
        char buf[255];
        RTS_RESULT r = SysFileGetFullPath(name.c_str(), buf, sizeof buf);
        if (pResult != nullptr)
            *pResult = r;
        return r == ERR_OK ? std::string(buf) : std::string();
    }
    std::string read(const std::string &path) const
    {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    bool exists(const std::string &path) const
    {
        struct stat st{};
        return lstat(path.c_str(), &st) == 0;
    }
    std::string mkdirs(const std::string &rel)
    {
        std::string p = dir.path();
        size_t pos = 0;
        while (pos != std::string::npos) {
            size_t next = rel.find('/', pos);
            p = dir.path() + "/" + rel.substr(0, next);
            ::mkdir(p.c_str(), 0777);
            pos = next == std::string::npos ? next : next + 1;
        }
        return p;
    }
    // Every placeholder entry: "name=path" (path replaced by the virtual parent with flags 2).
    std::vector<std::string> placeholders(RTS_UI32 flags = 1)
    {
        std::vector<std::string> out;
        RTS_RESULT r;
        RTS_HANDLE h = SysFileGetFirstConfiguredPath(nullptr, 0, nullptr, 0, &r);
        for (;;) {
            char path[255], ph[100];
            h = SysFileGetNextConfiguredPath2(h, path, sizeof path, ph, sizeof ph, flags, &r);
            if (r != ERR_OK)
                break;
            out.push_back(std::string(ph) + "=" + path);
        }
        return out;
    }
    // The placeholder list as stored: "name=path", with "^parent" when it has a virtual parent.
    std::vector<std::string> entries() const
    {
        std::vector<std::string> out;
        if (g_sf.pPlaceholders == nullptr)
            return out;
        for (const FpNode *n = g_sf.pPlaceholders->pHead; n != nullptr; n = n->pNext) {
            std::string e = std::string(n->fp.szWildcards) + "=" + n->fp.szPath;
            if (const char *vp = FpVParent(&n->fp))
                e += std::string("^") + vp;
            out.push_back(e);
        }
        return out;
    }
    // The standard directory inside the temporary one, with a final "/".
    std::string stdDir() const { return dir.path() + "/std/"; }

    rtstest::TempDir dir;
    std::string ini;
};
