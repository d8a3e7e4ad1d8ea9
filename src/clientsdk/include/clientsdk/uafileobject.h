#pragma once

#include <clientsdk/uaservicerecords.h>
#include <uabase/uabytestring.h>
#include <uabase/uanodeid.h>
#include <uabase/uastatus.h>

namespace UaClientSdk {

class UaSession;
class UaFileObjectPrivate;

// One FileType object of a server used like a file: each operation is one Call of
// the type's method on the object. The mutex is never held during a call, so any
// thread may use the object; the destructor closes an open file and waits for calls
// still running.
class UaFileObject
{
public:
    // Shares the session's state; without one the object stays unconnected.
    explicit UaFileObject(UaSession* pSession);
    virtual ~UaFileObject();

    // mode: Read 1, Write 2, EraseExisting 4, Append 8, passed unchanged.
    UaStatus open(ServiceSettings& serviceSettings, const UaNodeId& fileNodeId, OpcUa_Byte mode);
    UaStatus close(ServiceSettings& serviceSettings);
    // An empty answer is Good with data empty; the caller decides it is the end.
    UaStatus read(ServiceSettings& serviceSettings, OpcUa_Int32 length, UaByteString& data);
    // The request points at the caller's bytes; nothing is copied.
    UaStatus write(ServiceSettings& serviceSettings, const UaByteString& data);
    UaStatus getPosition(ServiceSettings& serviceSettings, OpcUa_UInt64& position);
    UaStatus setPosition(ServiceSettings& serviceSettings, OpcUa_UInt64 position);

    // For a subclass whose own method opened the file: no call, no checks.
    void attachToOpenFile(const UaNodeId& fileNodeId, OpcUa_UInt32 fileHandle);

protected:
    OpcUa_UInt32 fileHandle() const;
    UaNodeId fileNodeId() const;
    // What a successful close does, for a subclass whose own method closed the file.
    void markClosed();

private:
    UaFileObject(const UaFileObject&) = delete;
    UaFileObject& operator=(const UaFileObject&) = delete;
    UaFileObjectPrivate* d;
};

} // namespace UaClientSdk
