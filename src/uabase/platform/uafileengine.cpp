// The file engine on POSIX and the C library.

#include <uabase/uafileengine.h>

#include <uabase/uadir.h>
#include <uabase/uastring.h>

#include "../uabase_p.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

UaFileEngine* g_engine = nullptr;

std::string toPath(const UaWideString& path)
{
    std::string out;
    if (path.length() > 0)
        uabase::appendUtf8FromUtf16(out, path.toUtf16(), static_cast<size_t>(path.length()));
    return out;
}

UaWideString fromPath(const std::string& path)
{
    return UaWideString(path.c_str());
}

// Absolute values only, as the XDG base directory rules ask; empty counts as unset.
const char* absoluteEnv(const char* name)
{
    const char* value = std::getenv(name);
    if (value == nullptr || value[0] != '/')
        return nullptr;
    return value;
}

const int kEndOfList = 0;

} // namespace

UaFileEngine* UaFileEngine::instance()
{
    if (g_engine == nullptr)
        g_engine = new (std::nothrow) UaFileEngine;
    return g_engine;
}

void UaFileEngine::deleteInstance()
{
    delete g_engine;
    g_engine = nullptr;
}

bool UaFileEngine::remove(const UaWideString& fileName)
{
    if (::unlink(toPath(fileName).c_str()) != 0) {
        OpcUa_Trace_Imp(OPCUA_TRACE_LEVEL_ERROR, "UaFileEngine::remove: Invalid File Handle. GetLastError reports %d\n",
                        errno);
        return false;
    }
    return true;
}

bool UaFileEngine::copy(const UaWideString& source, const UaWideString& destination)
{
    std::error_code error;
    const bool copied = std::filesystem::copy_file(toPath(source), toPath(destination),
                                                   std::filesystem::copy_options::overwrite_existing, error);
    if (!copied || error) {
        OpcUa_Trace_Imp(OPCUA_TRACE_LEVEL_ERROR, "UaFileEngine::copy: Could not write into the ini file!\n");
        OpcUa_Trace_Imp(OPCUA_TRACE_LEVEL_ERROR, "Error code: %d\n", error.value());
        return false;
    }
    return true;
}

bool UaFileEngine::rename(const UaWideString& oldName, const UaWideString& newName)
{
    return std::rename(toPath(oldName).c_str(), toPath(newName).c_str()) == 0;
}

bool UaFileEngine::link(const UaWideString& existing, const UaWideString& linkName)
{
    return ::link(toPath(existing).c_str(), toPath(linkName).c_str()) == 0;
}

bool UaFileEngine::mkdir(const UaWideString& dirName)
{
    if (::mkdir(toPath(UaDir::fromNativeSeparators(dirName)).c_str(), 0777) != 0) {
        OpcUa_Trace_Imp(OPCUA_TRACE_LEVEL_ERROR, "UaFileEngine::mkdir: Invalid File Handle. GetLastError reports %d\n",
                        errno);
        return false;
    }
    return true;
}

bool UaFileEngine::rmdir(const UaWideString& dirName)
{
    if (::rmdir(toPath(dirName).c_str()) != 0) {
        OpcUa_Trace_Imp(OPCUA_TRACE_LEVEL_ERROR, "UaFileEngine::rmdir: Invalid File Handle. GetLastError reports %d\n",
                        errno);
        return false;
    }
    return true;
}

bool UaFileEngine::isRelative(const UaWideString& path)
{
    const UaWideString p = UaDir::fromNativeSeparators(path);
    return p.length() == 0 || p.at(0) != u'/';
}

bool UaFileEngine::setCurrent(const UaWideString& path)
{
    return ::chdir(toPath(UaDir::fromNativeSeparators(path)).c_str()) == 0;
}

bool UaFileEngine::createFile(const UaWideString& dirName, const UaWideString& fileName)
{
    const std::string path = toPath(UaDir::fromNativeSeparators(dirName)) + "/" + toPath(fileName);
    const int fd = ::open(path.c_str(), O_CREAT | O_EXCL | O_RDWR | O_CLOEXEC, 0666);
    if (fd < 0 || ::close(fd) != 0) {
        OpcUa_Trace_Imp(OPCUA_TRACE_LEVEL_ERROR,
                        "UaFileEngine::createFile: Invalid File Handle. GetLastError reports %d\n", errno);
        return false;
    }
    return true;
}

bool UaFileEngine::exists(const UaWideString& path)
{
    return ::access(toPath(UaDir::fromNativeSeparators(path)).c_str(), F_OK) == 0;
}

FILE* UaFileEngine::open(const UaWideString& fileName, const UaWideString& mode)
{
    std::string m = toPath(mode);
    m.erase(std::remove(m.begin(), m.end(), 't'), m.end());
    return std::fopen(toPath(fileName).c_str(), m.c_str());
}

OpcUa_Int64 UaFileEngine::write(const void* data, OpcUa_UInt64 elementSize, OpcUa_UInt64 count, FILE* file)
{
    if (file == nullptr || (data == nullptr && count > 0 && elementSize > 0))
        return -1;
    if (elementSize == 0 || count == 0)
        return 0;
    if (count > static_cast<OpcUa_UInt64>(INT64_MAX) / elementSize)
        return -1;
    return static_cast<OpcUa_Int64>(std::fwrite(data, elementSize, count, file));
}

OpcUa_Int64 UaFileEngine::read(void* buffer, OpcUa_UInt64 elementSize, OpcUa_UInt64 count, FILE* file)
{
    if (file == nullptr || (buffer == nullptr && count > 0 && elementSize > 0))
        return -1;
    if (elementSize == 0 || count == 0)
        return 0;
    if (count > static_cast<OpcUa_UInt64>(INT64_MAX) / elementSize)
        return -1;
    return static_cast<OpcUa_Int64>(std::fread(buffer, elementSize, count, file));
}

OpcUa_Int64 UaFileEngine::readLine(char* buffer, OpcUa_UInt64 maxSize, FILE* file)
{
    if (file == nullptr || buffer == nullptr || maxSize < 2)
        return -1;
    const int n = maxSize > static_cast<OpcUa_UInt64>(INT_MAX) ? INT_MAX : static_cast<int>(maxSize);
    if (std::fgets(buffer, n, file) == nullptr)
        return -1;
    return static_cast<OpcUa_Int64>(std::strlen(buffer));
}

OpcUa_Int64 UaFileEngine::pos(FILE* file)
{
    if (file == nullptr)
        return -1;
    return static_cast<OpcUa_Int64>(::ftello(file));
}

bool UaFileEngine::seek(OpcUa_Int64 offset, FILE* file, int origin)
{
    if (file == nullptr)
        return false;
    int whence;
    switch (origin) {
    case 0: whence = SEEK_SET; break;
    case 1: whence = SEEK_CUR; break;
    case 2: whence = SEEK_END; break;
    default: return false;
    }
    // A refused seek leaves the position where it was.
    return ::fseeko(file, static_cast<off_t>(offset), whence) == 0;
}

bool UaFileEngine::flush(FILE* file)
{
    return file != nullptr && std::fflush(file) == 0;
}

bool UaFileEngine::close(FILE* file)
{
    return file != nullptr && std::fclose(file) == 0;
}

OpcUa_Int64 UaFileEngine::size(const UaWideString& fileName)
{
    FILE* file = std::fopen(toPath(fileName).c_str(), "rb");
    if (file == nullptr)
        return -1;
    OpcUa_Int64 result = -1;
    if (::fseeko(file, 0, SEEK_END) == 0)
        result = static_cast<OpcUa_Int64>(::ftello(file));
    std::fclose(file);
    return result;
}

UaWideString UaFileEngine::canonicalPath(const UaWideString& path)
{
    const std::string p = toPath(UaDir::fromNativeSeparators(path));
    if (p.empty())
        return UaWideString();
    std::string full;
    if (p[0] != '/') {
        std::vector<char> cwd(PATH_MAX);
        while (::getcwd(cwd.data(), cwd.size()) == nullptr) {
            if (errno != ERANGE) {
                OpcUa_Trace_Imp(OPCUA_TRACE_LEVEL_ERROR,
                                "UaFileEngine::canonicalPath: Could not canonicalize the path !!!\n");
                OpcUa_Trace_Imp(OPCUA_TRACE_LEVEL_ERROR, "Error code: %d\n", errno);
                return UaWideString();
            }
            cwd.resize(cwd.size() * 2);
        }
        full = cwd.data();
        full += '/';
    }
    full += p;

    std::vector<std::string> segments;
    size_t start = 0;
    while (start <= full.size()) {
        size_t end = full.find('/', start);
        if (end == std::string::npos)
            end = full.size();
        const std::string segment = full.substr(start, end - start);
        if (segment.empty() || segment == ".") {
        } else if (segment == "..") {
            if (!segments.empty())
                segments.pop_back();
        } else {
            segments.push_back(segment);
        }
        start = end + 1;
    }
    std::string result;
    for (const std::string& segment : segments)
        result += "/" + segment;
    if (result.empty())
        result = "/";
    return fromPath(result);
}

UaWideStringList UaFileEngine::entryList(const UaWideString& dirName, int filters, int sort)
{
    const std::string dir = toPath(dirName);
    DIR* handle = ::opendir(dir.c_str());
    if (handle == nullptr) {
        OpcUa_Trace_Imp(OPCUA_TRACE_LEVEL_ERROR,
                        "UaFileEngine::entryList: Invalid File Handle. GetLastError reports %d\n", errno);
        return UaWideStringList(0);
    }
    const bool dirsOnly = (filters & 0x01) && !(filters & 0x02);
    const bool filesOnly = (filters & 0x02) && !(filters & 0x01);
    UaWideStringList list;
    for (;;) {
        errno = kEndOfList;
        const dirent* entry = ::readdir(handle);
        if (entry == nullptr)
            break;
        const std::string name = entry->d_name;
        if ((filters & 0x10) && (name == "." || name == ".."))
            continue;
        const std::string full = dir + "/" + name;
        struct stat info;
        bool isDir = false;
        bool readOnly = false;
        if (::stat(full.c_str(), &info) == 0) {
            isDir = S_ISDIR(info.st_mode);
            readOnly = (info.st_mode & S_IWUSR) == 0;
        } else if (::lstat(full.c_str(), &info) == 0) {
            // A dangling link: listed as a file.
            readOnly = (info.st_mode & S_IWUSR) == 0;
        }
        if (dirsOnly && !isDir)
            continue;
        if (filesOnly && isDir)
            continue;
        if ((filters & 0x40) && readOnly)
            continue;
        // Geometric growth: folders may hold tens of thousands of entries.
        if (list.count() == list.capacity())
            list.setGrowStep(list.count() < 10 ? 10 : list.count());
        list.append(fromPath(full));
    }
    const int error = errno;
    ::closedir(handle);
    if (error != kEndOfList) {
        OpcUa_Trace_Imp(OPCUA_TRACE_LEVEL_ERROR, "UaFileEngine::entryList: GetLastError reports %d\n", error);
        list.clear();
    }
    switch (sort) {
    case 0: break;
    case 1: list.sort(true, false); break;
    case 2:
    case 4: OpcUa_Trace_Imp(OPCUA_TRACE_LEVEL_WARNING, "UaFileEngine::entryList: Unhandled sort!!!\n"); break;
    default: OpcUa_Trace_Imp(OPCUA_TRACE_LEVEL_WARNING, "UaFileEngine::entryList: Invalid sort!!!\n"); break;
    }
    return list;
}

OpcUa_UInt16 UaFileEngine::count(const UaWideString& dirName)
{
    DIR* handle = ::opendir(toPath(UaDir::fromNativeSeparators(dirName)).c_str());
    if (handle == nullptr) {
        OpcUa_Trace_Imp(OPCUA_TRACE_LEVEL_ERROR, "UaFileEngine::count: Invalid File Handle. GetLastError reports %d\n",
                        errno);
        return 0;
    }
    OpcUa_UInt16 n = 0;
    for (;;) {
        errno = kEndOfList;
        if (::readdir(handle) == nullptr)
            break;
        if (n < 0xFFFF)
            ++n;
    }
    const int error = errno;
    ::closedir(handle);
    if (error != kEndOfList) {
        OpcUa_Trace_Imp(OPCUA_TRACE_LEVEL_ERROR, "UaFileEngine::count: Invalid File Handle. GetLastError reports %d\n",
                        error);
        return 0;
    }
    return n;
}

UaWideString UaFileEngine::homePath()
{
    const char* home = std::getenv("HOME");
    return home && home[0] ? fromPath(home) : UaWideString();
}

UaWideString UaFileEngine::applicationDataPath()
{
    if (const char* config = absoluteEnv("XDG_CONFIG_HOME"))
        return fromPath(config);
    const char* home = std::getenv("HOME");
    return home && home[0] ? fromPath(std::string(home) + "/.config") : UaWideString();
}

UaWideString UaFileEngine::commonApplicationDataPath()
{
    if (const char* dirs = std::getenv("XDG_CONFIG_DIRS")) {
        const std::string list = dirs;
        const std::string first = list.substr(0, list.find(':'));
        if (!first.empty() && first[0] == '/')
            return fromPath(first);
    }
    return fromPath("/etc/xdg");
}
