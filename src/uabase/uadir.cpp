#include <uabase/uadir.h>

#include <uabase/uafileengine.h>

#include <sys/stat.h>

#include "uabase_p.h"

#include <string>

namespace {

const UaWideString& slash()
{
    static const UaWideString s(u"/");
    return s;
}

UaFileEngine* engine()
{
    return UaFileEngine::instance();
}

bool isLinkedDirectory(const UaWideString& path)
{
    std::string p;
    uabase::appendUtf8FromUtf16(p, path.toUtf16(), static_cast<size_t>(path.length()));
    struct stat info;
    return ::lstat(p.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

} // namespace

UaDir::UaDir() {}

UaDir::UaDir(const UaWideString& path) : m_path(fromNativeSeparators(path))
{
    if (m_path.length() == 0)
        m_path = UaWideString(u".");
}

UaDir::~UaDir() {}

UaWideString UaDir::canonicalPath() const
{
    UaFileEngine* e = engine();
    return e ? e->canonicalPath(m_path) : UaWideString();
}

bool UaDir::exists(const UaWideString& name) const
{
    UaFileEngine* e = engine();
    if (e == nullptr)
        return false;
    if (e->isRelative(name))
        return e->exists(m_path + slash() + name);
    return e->exists(name);
}

bool UaDir::mkpath(const UaWideString& path) const
{
    UaFileEngine* e = engine();
    if (e == nullptr)
        return false;
    if (path.length() == 0) {
        OpcUa_Trace_Imp(OPCUA_TRACE_LEVEL_WARNING, "UaDir::mkpath: Empty or null file name(s)!\n");
        return false;
    }
    if (e->exists(path)) {
        OpcUa_Trace_Imp(OPCUA_TRACE_LEVEL_INFO, "UaDir::mkpath: Path already exists!\n");
        return true;
    }
    const UaWideStringList pieces = path.split(slash());
    UaWideString accumulated = path.at(0) == u'/' ? slash() : UaWideString(u"");
    bool result = false;
    for (OpcUa_UInt32 i = 0; i < pieces.count(); ++i) {
        accumulated += pieces[i];
        accumulated += slash();
        if (!e->exists(accumulated))
            result = e->mkdir(accumulated);
    }
    return result;
}

bool UaDir::rmpath(const UaWideString& path) const
{
    UaFileEngine* e = engine();
    if (e == nullptr)
        return false;
    if (path.length() == 0) {
        OpcUa_Trace_Imp(OPCUA_TRACE_LEVEL_WARNING, "UaDir::rmpath: Empty or null file name(s)!\n");
        return false;
    }
    const UaWideString p = fromNativeSeparators(path);
    const bool relative = e->isRelative(p);
    // A relative path is looked for where it is removed: below this directory.
    if (!e->exists(relative ? m_path + slash() + p : p)) {
        OpcUa_Trace_Imp(OPCUA_TRACE_LEVEL_WARNING, "UaDir::rmpath: Specified file path does not exist!\n");
        return false;
    }
    UaWideStringList pieces = p.split(slash());
    bool deepestRemoved = false;
    bool first = true;
    while (pieces.count() > 0) {
        UaWideString candidate = pieces.join(slash());
        if (relative)
            candidate = m_path + slash() + candidate;
        else if (p.at(0) == u'/')
            candidate = slash() + candidate;
        if (!e->rmdir(toNativeSeparators(candidate)))
            break;
        if (first)
            deepestRemoved = true;
        first = false;
        pieces.removeAt(pieces.count() - 1);
    }
    return deepestRemoved;
}

bool UaDir::remove(const UaWideString& fileName) const
{
    UaFileEngine* e = engine();
    return e && e->remove(fileName);
}

bool UaDir::copy(const UaWideString& source, const UaWideString& destination) const
{
    UaFileEngine* e = engine();
    return e && e->copy(source, destination);
}

bool UaDir::rename(const UaWideString& oldName, const UaWideString& newName) const
{
    UaFileEngine* e = engine();
    return e && e->rename(oldName, newName);
}

bool UaDir::link(const UaWideString& existing, const UaWideString& linkName) const
{
    UaFileEngine* e = engine();
    return e && e->link(existing, linkName);
}

bool UaDir::mkdir(const UaWideString& dirName) const
{
    UaFileEngine* e = engine();
    return e && e->mkdir(dirName);
}

bool UaDir::rmdir(const UaWideString& dirName) const
{
    UaFileEngine* e = engine();
    return e && e->rmdir(dirName);
}

bool UaDir::isRelativePath(const UaWideString& path) const
{
    UaFileEngine* e = engine();
    return e && e->isRelative(path);
}

bool UaDir::setCurrent(const UaWideString& path) const
{
    UaFileEngine* e = engine();
    return e && e->setCurrent(path);
}

bool UaDir::createFile(const UaWideString& dirName, const UaWideString& fileName) const
{
    UaFileEngine* e = engine();
    return e && e->createFile(dirName, fileName);
}

OpcUa_UInt16 UaDir::count(const UaWideString& dirName) const
{
    UaFileEngine* e = engine();
    return e ? e->count(dirName) : 0;
}

UaWideStringList UaDir::entryList(const UaWideString& dirName, int filters, int sort) const
{
    UaWideStringList list(10);
    UaFileEngine* e = engine();
    if (e)
        list = e->entryList(dirName, filters, sort);
    return list;
}

OpcUa_UInt16 UaDir::fileCountRecursive(const UaWideString& dirName)
{
    UaDir dir;
    OpcUa_UInt32 total = dir.entryList(dirName, 0x02, 0).count();
    const UaWideStringList subdirectories = dir.entryList(dirName, 0x11, 0);
    for (OpcUa_UInt32 i = 0; i < subdirectories.count() && total < 0xFFFF; ++i) {
        // A linked directory may lead back up the tree.
        if (!isLinkedDirectory(subdirectories[i]))
            total += fileCountRecursive(subdirectories[i]);
    }
    return total > 0xFFFF ? 0xFFFF : static_cast<OpcUa_UInt16>(total);
}

UaWideString UaDir::homePath()
{
    UaFileEngine* e = engine();
    return e ? e->homePath() : UaWideString();
}

UaWideString UaDir::applicationDataPath()
{
    UaFileEngine* e = engine();
    return e ? e->applicationDataPath() : UaWideString();
}

UaWideString UaDir::commonApplicationDataPath()
{
    UaFileEngine* e = engine();
    return e ? e->commonApplicationDataPath() : UaWideString();
}

UaWideString UaDir::toNativeSeparators(const UaWideString& path)
{
    return path;
}

UaWideString UaDir::fromNativeSeparators(const UaWideString& path)
{
    return path;
}

UaUtf8Char UaDir::separator()
{
    return UaUtf8Char('/');
}

UaWideString UaDir::parentPath(const UaWideString& path)
{
    if (path.length() == 0)
        return UaWideString();
    const int last = path.lastIndexOf(u'/');
    if (last < 0)
        return path;
    return path.left(last);
}
