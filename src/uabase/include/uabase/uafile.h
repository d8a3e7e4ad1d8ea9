#pragma once

#include <uabase/uaiodevice.h>
#include <uabase/uastring.h>

#include <cstdio>

// A local file through the file engine. Read and write without truncate keep the
// content ("r+", creating a missing file); write alone cannot be read back through
// this object. Switching between reading and writing flushes first. A name that is
// not well-formed UTF-8 is never opened: it would reach the disk as another name.
class UaFile : public UaIODevice
{
public:
    explicit UaFile(const UaString& fileName);
    ~UaFile() override;

    bool open(int mode) override;
    void close() override;
    OpcUa_Int64 pos() override;
    bool seek(OpcUa_Int64 offset, int origin) override;
    // The size on disk: bytes still buffered in this object are not counted.
    OpcUa_Int64 size() override;
    OpcUa_Int64 read(char* data, OpcUa_Int64 maxSize) override;
    OpcUa_Int64 readLine(char* data, OpcUa_Int64 maxSize) override;
    OpcUa_Int64 write(const char* data, OpcUa_Int64 size) override;
    virtual bool flush();

private:
    UaString m_fileName;
    FILE* m_handle;
    bool m_update;
    bool m_readable;
    OpcUa_Int32 m_lastOperation;
};
