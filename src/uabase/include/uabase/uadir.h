#pragma once

#include <uabase/uautf8char.h>
#include <uabase/uawidestring.h>

// A directory path with operations over the file engine. Only canonicalPath,
// exists and rmpath use the object's own path; the others take theirs as arguments.
class UaDir
{
public:
    UaDir();
    // "." for an empty path.
    explicit UaDir(const UaWideString& path);
    ~UaDir();

    UaWideString path() const { return m_path; }
    UaWideString canonicalPath() const;
    // A relative name is looked up below this directory.
    bool exists(const UaWideString& name) const;

    // Creates every missing directory of path from the top. True when the path
    // existed or the last directory created; false for an empty path.
    bool mkpath(const UaWideString& path) const;
    // Removes path and then its parents up to the first that is not empty or cannot
    // be removed; a relative path lies below this directory (which itself stays).
    // False when the path is empty or missing, or the deepest directory stayed.
    bool rmpath(const UaWideString& path) const;

    bool remove(const UaWideString& fileName) const;
    bool copy(const UaWideString& source, const UaWideString& destination) const;
    bool rename(const UaWideString& oldName, const UaWideString& newName) const;
    bool link(const UaWideString& existing, const UaWideString& linkName) const;
    bool mkdir(const UaWideString& dirName) const;
    bool rmdir(const UaWideString& dirName) const;
    bool isRelativePath(const UaWideString& path) const;
    bool setCurrent(const UaWideString& path) const;
    bool createFile(const UaWideString& dirName, const UaWideString& fileName) const;
    OpcUa_UInt16 count(const UaWideString& dirName) const;
    UaWideStringList entryList(const UaWideString& dirName, int filters, int sort) const;

    // Files below dirName, in every subdirectory (linked directories are not
    // entered); stops at 65535.
    static OpcUa_UInt16 fileCountRecursive(const UaWideString& dirName);
    static UaWideString homePath();
    static UaWideString applicationDataPath();
    static UaWideString commonApplicationDataPath();
    // The native separator is "/" as well: both conversions return the path as it is.
    static UaWideString toNativeSeparators(const UaWideString& path);
    static UaWideString fromNativeSeparators(const UaWideString& path);
    static UaUtf8Char separator();
    // The part in front of the last "/": whole without one, empty for "/name",
    // null for an empty path.
    static UaWideString parentPath(const UaWideString& path);

private:
    UaWideString m_path;
};
