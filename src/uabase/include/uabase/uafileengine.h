#pragma once

#include <uabase/uawidestring.h>

#include <cstdio>

// File-system access of the SDK. Paths use "/" as separator; "\" is an ordinary
// file-name character. Failures are results (false, -1, null, empty) and, where
// the operation says so, a line on the stack's trace carrying errno.
class UaAbstractFileEngine
{
public:
    virtual ~UaAbstractFileEngine() {}

    virtual bool remove(const UaWideString& fileName) = 0;
    // Overwrites an existing destination.
    virtual bool copy(const UaWideString& source, const UaWideString& destination) = 0;
    virtual bool rename(const UaWideString& oldName, const UaWideString& newName) = 0;
    // Hard link linkName to the existing file.
    virtual bool link(const UaWideString& existing, const UaWideString& linkName) = 0;
    // One directory; its parent must exist.
    virtual bool mkdir(const UaWideString& dirName) = 0;
    // One empty directory.
    virtual bool rmdir(const UaWideString& dirName) = 0;
    virtual bool falseQuery() = 0;
    virtual bool isRelative(const UaWideString& path) = 0;
    virtual bool setCurrent(const UaWideString& path) = 0;
    // Creates dirName/fileName new and empty; false when it exists.
    virtual bool createFile(const UaWideString& dirName, const UaWideString& fileName) = 0;
    virtual bool exists(const UaWideString& path) = 0;
    // Mode as for fopen ("t" is dropped); null on failure.
    virtual FILE* open(const UaWideString& fileName, const UaWideString& mode) = 0;
    // Whole elements transferred; -1 without a handle.
    virtual OpcUa_Int64 write(const void* data, OpcUa_UInt64 elementSize, OpcUa_UInt64 count, FILE* file) = 0;
    virtual OpcUa_Int64 read(void* buffer, OpcUa_UInt64 elementSize, OpcUa_UInt64 count, FILE* file) = 0;
    // Up to maxSize - 1 bytes, the newline kept; the length, or -1 at the end or on error.
    virtual OpcUa_Int64 readLine(char* buffer, OpcUa_UInt64 maxSize, FILE* file) = 0;
    virtual OpcUa_Int64 pos(FILE* file) = 0;
    // Origin 0 start, 1 current, 2 end. A refused seek keeps the position.
    virtual bool seek(OpcUa_Int64 offset, FILE* file, int origin) = 0;
    virtual bool flush(FILE* file) = 0;
    virtual bool close(FILE* file) = 0;
    // Size on disk; -1 when the file cannot be opened.
    virtual OpcUa_Int64 size(const UaWideString& fileName) = 0;
    // Absolute path with "." and ".." resolved as text against the current
    // directory; links are not followed.
    virtual UaWideString canonicalPath(const UaWideString& path) = 0;
    // Filters: 0x01 directories, 0x02 files (neither or both: all kinds), 0x10 no "."
    // and "..", 0x40 no read-only entries. Sort: 0 none, 1 by name ignoring ASCII case.
    // Each entry is dirName + "/" + name.
    virtual UaWideStringList entryList(const UaWideString& dirName, int filters, int sort) = 0;
    // Entries including "." and ".."; stops at 65535.
    virtual OpcUa_UInt16 count(const UaWideString& dirName) = 0;
    virtual UaWideString homePath() = 0;
    virtual UaWideString applicationDataPath() = 0;
    virtual UaWideString commonApplicationDataPath() = 0;
};

class UaFileEngine : public UaAbstractFileEngine
{
public:
    // The process-wide engine, created on first use (from the main thread, before
    // other threads use files); null only when it cannot be allocated.
    static UaFileEngine* instance();
    // Called by the last platform clean-up; the next instance() creates a new engine.
    static void deleteInstance();

    UaFileEngine() {}
    ~UaFileEngine() override {}

    bool remove(const UaWideString& fileName) override;
    bool copy(const UaWideString& source, const UaWideString& destination) override;
    bool rename(const UaWideString& oldName, const UaWideString& newName) override;
    bool link(const UaWideString& existing, const UaWideString& linkName) override;
    bool mkdir(const UaWideString& dirName) override;
    bool rmdir(const UaWideString& dirName) override;
    bool falseQuery() override { return false; }
    bool isRelative(const UaWideString& path) override;
    bool setCurrent(const UaWideString& path) override;
    bool createFile(const UaWideString& dirName, const UaWideString& fileName) override;
    bool exists(const UaWideString& path) override;
    FILE* open(const UaWideString& fileName, const UaWideString& mode) override;
    OpcUa_Int64 write(const void* data, OpcUa_UInt64 elementSize, OpcUa_UInt64 count, FILE* file) override;
    OpcUa_Int64 read(void* buffer, OpcUa_UInt64 elementSize, OpcUa_UInt64 count, FILE* file) override;
    OpcUa_Int64 readLine(char* buffer, OpcUa_UInt64 maxSize, FILE* file) override;
    OpcUa_Int64 pos(FILE* file) override;
    bool seek(OpcUa_Int64 offset, FILE* file, int origin) override;
    bool flush(FILE* file) override;
    bool close(FILE* file) override;
    OpcUa_Int64 size(const UaWideString& fileName) override;
    UaWideString canonicalPath(const UaWideString& path) override;
    UaWideStringList entryList(const UaWideString& dirName, int filters, int sort) override;
    OpcUa_UInt16 count(const UaWideString& dirName) override;
    // $HOME.
    UaWideString homePath() override;
    // $XDG_CONFIG_HOME, else ~/.config.
    UaWideString applicationDataPath() override;
    // The first entry of $XDG_CONFIG_DIRS, else /etc/xdg.
    UaWideString commonApplicationDataPath() override;
};
