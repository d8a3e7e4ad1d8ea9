#pragma once

#include <uastack/opcua.h>

// Abstract byte device: opened in a mode, read, written, positioned, closed.
// Open mode bits: 0x01 read, 0x02 write, 0x04 truncate, 0x08 append, 0x10 text.
class UaIODevice
{
public:
    UaIODevice() {}
    virtual ~UaIODevice() {}

    virtual bool open(int mode) = 0;
    virtual void close() = 0;
    // -1 when closed.
    virtual OpcUa_Int64 pos() = 0;
    // Origin 0 start, 1 current, 2 end; false when closed or refused.
    virtual bool seek(OpcUa_Int64 offset, int origin) = 0;
    // -1 when closed or unknown.
    virtual OpcUa_Int64 size() = 0;
    // Bytes read, -1 when refused.
    virtual OpcUa_Int64 read(char* data, OpcUa_Int64 maxSize) = 0;
    // Line length, -1 when refused or at the end.
    virtual OpcUa_Int64 readLine(char* data, OpcUa_Int64 maxSize) = 0;
    // Bytes written, -1 when refused.
    virtual OpcUa_Int64 write(const char* data, OpcUa_Int64 size) = 0;

private:
    UaIODevice(const UaIODevice&) = delete;
    UaIODevice& operator=(const UaIODevice&) = delete;
};
