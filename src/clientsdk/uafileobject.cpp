/*
 * Drives one file on an OPC UA server through method calls on its node, keeping the node id, the
 * file handle and the open state between calls. A call to the server starts in enter, which checks
 * connection and state, takes what it needs under the mutex, runs without the mutex while the
 * server works, and ends in leave. The count inCall covers that unlocked time: the destructor
 * waits for it to reach zero before it frees the shared private object. A file must be opened or
 * attached before it can be read, written, positioned or closed.
 */
#include <clientsdk/libt.h>
#include <clientsdk/uaclock.h>
#include <clientsdk/uafileobject.h>
#include <clientsdk/uaservicerecords.h>
#include <clientsdk/uasession.h>

#include "uaserverobjects_p.h"
#include <uabase/uamutex.h>
#include <uabase/uavariant.h>

#include <opcua_identifiers.h>

#include <atomic>

namespace UaClientSdk {

namespace {

std::atomic<OpcUa_UInt32> s_fileObjects{0};

} // namespace

// The state behind a UaFileObject. handle, nodeId, open and inCall are guarded by mutex;
// objectNumber and session are set once in the constructor and read without it.
class UaFileObjectPrivate
{
public:
    // The session object made here is owned and freed by the destructor. Without a given session
    // it is a default one, so enter needs no null check.
    explicit UaFileObjectPrivate(UaSession* pSession)
        : objectNumber(++s_fileObjects), session(pSession ? new UaSession(*pSession) : new UaSession())
    {
    }
    ~UaFileObjectPrivate() { delete session; }

    // Steps 1 to 4 of every call: trace, connection and state. Locks the mutex; on
    // a refusal it is unlocked again and false comes back with the status.
    bool enter(const char* name, bool mustBeOpen, UaStatus& status)
    {
        LibT::traceProgramFlow("--> UaFileObject::%s [FileObject=%u]", name, objectNumber);
        mutex.lock();
        if (session->serverStatus() != UaClient::Connected) {
            mutex.unlock();
            LibT::traceProgramFlow("<-- UaFileObject::%s [ret=OpcUa_BadConnectionClosed] - Server not connected",
                                   name);
            status = OpcUa_BadConnectionClosed;
            return false;
        }
        // open passes false and the other calls pass true: a second open while open is true, or a
        // read while it is false, ends here and nothing is sent.
        if (open != mustBeOpen) {
            mutex.unlock();
            LibT::traceProgramFlow(mustBeOpen ? "<-- UaFileObject::%s [ret=OpcUa_BadInvalidState] - File is not opened"
                                              : "<-- UaFileObject::%s [ret=OpcUa_BadInvalidState] - File is already opened",
                                   name);
            status = OpcUa_BadInvalidState;
            return false;
        }
        return true;
    }
    // Fills object and handle while the mutex is held, counts the call and unlocks.
    void prepare(MethodCallRequest& request, OpcUa_UInt32 methodId, OpcUa_Int32 inputs, bool withHandle)
    {
        request.objectId = nodeId;
        request.methodId = UaNodeId(methodId, 0);
        request.inputArguments.create(inputs);
        // The handle takes argument 0, so a call's own argument goes to index 1: read asks for 2
        // inputs and fills in the length after prepare returns.
        if (withHandle) {
            request.inputArguments[0].Datatype = OpcUa_Types_UInt32;
            request.inputArguments[0].Value.UInt32 = handle;
        }
        // Counted before the unlock: otherwise the destructor could see zero between the two and
        // free the object under the call.
        ++inCall;
        mutex.unlock();
    }
    UaStatus call(ServiceSettings& settings, const MethodCallRequest& request, MethodCallResult& result)
    {
        return callMethod(session, settings, request, result);
    }
    // Good with one output stays; Good with another count is BadStructureMissing.
    static void checkOutputs(const char* name, const MethodCallResult& result, UaStatus& status)
    {
        // Callers read outputArguments[0] straight after this, so 0 or 2 outputs must turn a good
        // status bad; a status that is not good is kept.
        if (isGoodCode(status.statusCode()) && result.outputArguments.length() != 1) {
            LibT::traceError("Error: UaFileObject::%s - number of call output arguments does not match method definition",
                             name);
            status = OpcUa_BadStructureMissing;
        }
    }
    UaStatus leave(const char* name, const UaStatus& status)
    {
        mutex.lock();
        --inCall;
        // After this unlock the destructor may free the object, so the lines below use only the
        // arguments and no member.
        mutex.unlock();
        LibT::traceProgramFlow("<-- UaFileObject::%s [ret=0x%lx]", name, (unsigned long)status.statusCode());
        return status;
    }

    UaMutex mutex;
    const OpcUa_UInt32 objectNumber;
    UaSession* session;
    OpcUa_Int32 inCall = 0;
    UaNodeId nodeId;
    OpcUa_UInt32 handle = 0;
    bool open = false;
};

UaFileObject::UaFileObject(UaSession* pSession) : d(new UaFileObjectPrivate(pSession))
{
    LibT::traceCtorDtor("Ctor UaFileObject");
}

UaFileObject::~UaFileObject()
{
    LibT::traceCtorDtor("--> Dtor UaFileObject");
    d->mutex.lock();
    const bool open = d->open;
    d->mutex.unlock();
    if (open) {
        ServiceSettings settings;
        close(settings);
    }
    d->mutex.lock();
    // Waits in steps of 10 ms with the mutex released, since leave needs it to count down.
    while (d->inCall != 0) {
        d->mutex.unlock();
        UaClock::current()->sleep(10);
        d->mutex.lock();
    }
    d->mutex.unlock();
    delete d;
    LibT::traceCtorDtor("<-- Dtor UaFileObject");
}

UaStatus UaFileObject::open(ServiceSettings& serviceSettings, const UaNodeId& fileNodeId, OpcUa_Byte mode)
{
    UaStatus status;
    if (!d->enter("open", false, status))
        return status;
    // prepare is not used here, because it fills in the stored node id, and that is set only once
    // the open has succeeded.
    MethodCallRequest request;
    request.objectId = fileNodeId;
    request.methodId = UaNodeId(OpcUaId_FileType_Open, 0);
    request.inputArguments.create(1);
    request.inputArguments[0].Datatype = OpcUa_Types_Byte;
    request.inputArguments[0].Value.Byte = mode;
    ++d->inCall;
    d->mutex.unlock();

    MethodCallResult result;
    status = d->call(serviceSettings, request, result);
    UaFileObjectPrivate::checkOutputs("open", result, status);
    if (isGoodCode(status.statusCode())) {
        OpcUa_UInt32 handle = 0;
        status = UaVariant(result.outputArguments[0]).toUInt32(handle);
        // The three fields change together under the mutex, and only once the handle was
        // converted; a failure before this leaves the object not open.
        if (status.isGood()) {
            d->mutex.lock();
            d->handle = handle;
            d->nodeId = fileNodeId;
            d->open = true;
            d->mutex.unlock();
        }
    }
    return d->leave("open", status);
}

UaStatus UaFileObject::close(ServiceSettings& serviceSettings)
{
    UaStatus status;
    if (!d->enter("close", true, status))
        return status;
    MethodCallRequest request;
    d->prepare(request, OpcUaId_FileType_Close, 1, true);
    MethodCallResult result;
    status = d->call(serviceSettings, request, result);
    // Only a good answer ends the open state. After a failure the handle is kept and close can be
    // called again.
    if (isGoodCode(status.statusCode()))
        markClosed();
    return d->leave("close", status);
}

UaStatus UaFileObject::read(ServiceSettings& serviceSettings, OpcUa_Int32 length, UaByteString& data)
{
    UaStatus status;
    if (!d->enter("read", true, status))
        return status;
    MethodCallRequest request;
    d->prepare(request, OpcUaId_FileType_Read, 2, true);
    request.inputArguments[1].Datatype = OpcUa_Types_Int32;
    request.inputArguments[1].Value.Int32 = length;
    MethodCallResult result;
    status = d->call(serviceSettings, request, result);
    UaFileObjectPrivate::checkOutputs("read", result, status);
    if (isGoodCode(status.statusCode())) {
        OpcUa_Variant& out = result.outputArguments[0];
        // Both tests are needed: an array of ByteStrings has the same Datatype, but its union
        // holds an array and not one ByteString.
        if (out.ArrayType != OpcUa_VariantArrayType_Scalar || out.Datatype != OpcUa_Types_ByteString) {
            LibT::traceError("Error: UaFileObject::read - returned argument for data is not a ByteString");
            status = OpcUa_BadStructureMissing;
        } else {
            // The buffer passes to data without a copy; the variant is then emptied so that result
            // does not free it as well.
            data.attach(&out.Value.ByteString);
            OpcUa_ByteString_Initialize(&out.Value.ByteString);
        }
    }
    return d->leave("read", status);
}

UaStatus UaFileObject::write(ServiceSettings& serviceSettings, const UaByteString& data)
{
    UaStatus status;
    if (!d->enter("write", true, status))
        return status;
    MethodCallRequest request;
    d->prepare(request, OpcUaId_FileType_Write, 2, true);
    // Borrowed for the call only: cleared again before the request frees it.
    OpcUa_Variant& bytes = request.inputArguments[1];
    bytes.Datatype = OpcUa_Types_ByteString;
    bytes.Value.ByteString.Length = data.length();
    bytes.Value.ByteString.Data = const_cast<OpcUa_Byte*>(data.data());
    MethodCallResult result;
    status = d->call(serviceSettings, request, result);
    OpcUa_ByteString_Initialize(&bytes.Value.ByteString);
    return d->leave("write", status);
}

UaStatus UaFileObject::getPosition(ServiceSettings& serviceSettings, OpcUa_UInt64& position)
{
    UaStatus status;
    if (!d->enter("getPosition", true, status))
        return status;
    MethodCallRequest request;
    d->prepare(request, OpcUaId_FileType_GetPosition, 1, true);
    MethodCallResult result;
    status = d->call(serviceSettings, request, result);
    UaFileObjectPrivate::checkOutputs("getPosition", result, status);
    if (isGoodCode(status.statusCode()))
        status = UaVariant(result.outputArguments[0]).toUInt64(position);
    return d->leave("getPosition", status);
}

UaStatus UaFileObject::setPosition(ServiceSettings& serviceSettings, OpcUa_UInt64 position)
{
    UaStatus status;
    if (!d->enter("setPosition", true, status))
        return status;
    MethodCallRequest request;
    d->prepare(request, OpcUaId_FileType_SetPosition, 2, true);
    request.inputArguments[1].Datatype = OpcUa_Types_UInt64;
    request.inputArguments[1].Value.UInt64 = position;
    MethodCallResult result;
    status = d->call(serviceSettings, request, result);
    return d->leave("setPosition", status);
}

// Takes a handle that is already open on the server, with no call and no check of connection or
// state. The destructor will close this file like one opened here.
void UaFileObject::attachToOpenFile(const UaNodeId& fileNodeId, OpcUa_UInt32 fileHandle)
{
    LibT::traceProgramFlow("--> UaFileObject::attachToOpenFile [FileObject=%u]", d->objectNumber);
    d->mutex.lock();
    d->handle = fileHandle;
    d->nodeId = fileNodeId;
    d->open = true;
    d->mutex.unlock();
    LibT::traceProgramFlow("<-- UaFileObject::attachToOpenFile");
}

OpcUa_UInt32 UaFileObject::fileHandle() const
{
    UaMutexGuard guard(&d->mutex);
    return d->handle;
}

// Still the last file's node after a close, since markClosed resets only the state and the handle.
UaNodeId UaFileObject::fileNodeId() const
{
    UaMutexGuard guard(&d->mutex);
    return d->nodeId;
}

// Changes the local state only and sends nothing. Once it has run, the destructor sends no Close
// and a read or write is refused.
void UaFileObject::markClosed()
{
    UaMutexGuard guard(&d->mutex);
    d->open = false;
    d->handle = 0;
}

} // namespace UaClientSdk
