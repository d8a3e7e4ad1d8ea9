// The settings file as any hand may leave it: read a key, set it, read the file again. The
// input's first line names "section/key", the rest is the file. A set of a key that reads back
// changes the file by exactly the difference of the value lengths; after any successful set the
// key reads back as set from the file, and a second set of the same length never changes the
// file's size (a file never grows by repetition).
#include "SettingsBackend.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string g_path;

size_t fileSize()
{
    struct stat st{};
    if (stat(g_path.c_str(), &st) != 0)
        std::abort();
    return static_cast<size_t>(st.st_size);
}

bool containsNoCase(const std::string &hay, const char *needle)
{
    size_t n = std::strlen(needle);
    for (size_t i = 0; i + n <= hay.size(); ++i)
        if (strncasecmp(hay.data() + i, needle, n) == 0)
            return true;
    return false;
}

std::string readBack(const std::string &sec, const std::string &key)
{
    char buf[8] = "";
    RTS_I32 len = sizeof buf;
    if (SettgBeGetStringValue(sec.c_str(), key.c_str(), buf, &len) != ERR_OK)
        std::abort();
    return buf;
}

// Single-file functions over the same text in memory: lookups and removals stay in the cache.
void fileLevel(const std::string &text, const std::string &sec, const std::string &key)
{
    RTS_RESULT r;
    RTS_HANDLE h = IniOpen2((g_path + ".mem").c_str(), text.data(), text.size(), &r);
    if (h == nullptr)
        return;
    char buf[16];
    RTS_I32 len = sizeof buf;
    (void)IniReadValue(h, sec.c_str(), key.c_str(), buf, &len);
    char *raw = nullptr;
    (void)IniReadValue2(h, sec.c_str(), key.c_str(), &raw);
    (void)IniRemoveKey(h, IniFindSection(h, sec.c_str()), key.c_str());
    (void)IniRemoveAllKeys(h, IniFindSection(h, sec.c_str()));
    (void)IniRemoveKey(h, "[foreign]", key.c_str()); // a position outside the cache
    IniDelete(h);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    char tmpl[] = "/dev/shm/settings_fuzz_XXXXXX";
    char tmpl2[] = "/tmp/settings_fuzz_XXXXXX";
    const char *dir = mkdtemp(tmpl);
    if (dir == nullptr)
        dir = mkdtemp(tmpl2);
    if (dir == nullptr)
        std::abort();
    g_path = std::string(dir) + "/m.ini";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const char *text0 = reinterpret_cast<const char *>(data);
    const char *nl = static_cast<const char *>(std::memchr(text0, '\n', size));
    if (nl == nullptr)
        return 0;
    std::string sel(text0, nl);
    std::string text(nl + 1, text0 + size);
    size_t slash = sel.find('/');
    if (slash == std::string::npos)
        return 0;
    std::string sec = sel.substr(0, slash), key = sel.substr(slash + 1);
    // Longer section names match by their first 32 characters on purpose; references name
    // other files of this machine.
    if (sec.empty() || key.empty() || sec.size() > 31 || key.size() > 31 || containsNoCase(text, "FileReference"))
        return 0;
    fileLevel(text, sec, key);

    std::ofstream(g_path, std::ios::binary | std::ios::trunc) << text;
    if (SettgSetDatabaseName(g_path.c_str()) != ERR_OK) {
        SettgBeExit();
        return 0;
    }
    RTS_I32 need = 0;
    RTS_RESULT had = SettgBeGetStringValue(sec.c_str(), key.c_str(), nullptr, &need);
    size_t before = fileSize();
    if (SettgBeSetStringValue(sec.c_str(), key.c_str(), "v", 1) == ERR_OK) {
        size_t after = fileSize();
        if (had == ERR_OK && after != before - static_cast<size_t>(need - 1) + 1)
            std::abort();
        SettgBeExit();
        if (SettgSetDatabaseName(g_path.c_str()) != ERR_OK || readBack(sec, key) != "v")
            std::abort();
        // A value runs to its line end, so the old one may have held a header (of a section
        // that makes the file write-protected, say): then the second set is refused.
        RTS_RESULT again = SettgBeSetStringValue(sec.c_str(), key.c_str(), "w", 1);
        if (again == ERR_OK) {
            if (fileSize() != after)
                std::abort();
            SettgBeExit();
            if (SettgSetDatabaseName(g_path.c_str()) != ERR_OK || readBack(sec, key) != "w")
                std::abort();
        } else if (again != ERR_NO_ACCESS_RIGHTS) {
            std::abort();
        }
    }
    SettgBeExit();
    return 0;
}
