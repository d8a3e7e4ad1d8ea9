/*
 * Marshals service calls between tables of caller addresses and request or response structures,
 * driven by the field descriptors. A request is built as a shallow copy that borrows the caller's
 * memory and is passed to the transport behind the channel handle. For a synchronous call the
 * response's fields are then moved out, so the caller owns what they point to; a failure or a
 * ServiceFault yields initialised outputs with a filled header instead. The asynchronous path
 * builds the request the same way but leaves the response to the callback.
 */
#include "serviceengine_p.h"

#include <uastack/opcua_memory.h>

#include "apiguard.h"
#include "transport_p.h"
#include "typeengine.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace uastack {
namespace net {

namespace {

unsigned char* fieldAt(void* object, std::uint32_t offset)
{
    return static_cast<unsigned char*>(object) + offset;
}

// The request structure while it is encoded: on the caller's stack when it fits,
// which every request type of the layer does, else on the heap. Its fields borrow
// the caller's values, so it is freed without clearing.
class BorrowedRequest
{
public:
    BorrowedRequest() = default;
    // m_request may point into m_local, so a copy would refer to the other object's buffer or free
    // the same heap block twice.
    BorrowedRequest(const BorrowedRequest&) = delete;
    BorrowedRequest& operator=(const BorrowedRequest&) = delete;
    ~BorrowedRequest()
    {
        if (m_request != m_local)
            OpcUa_Memory_Free(m_request);
    }
    // Uninitialised: borrowRequest sets every field.
    void* create(const OpcUa_EncodeableType* type)
    {
        // A 200-byte structure uses m_local; one of 1500 bytes is allocated.
        m_request = type->AllocationSize <= sizeof(m_local) ? m_local : OpcUa_Memory_Alloc(type->AllocationSize);
        return m_request;
    }
    void* get() const { return m_request; }

private:
    // Aligned for any ordinary type, since the request structure is laid directly over these
    // bytes.
    alignas(std::max_align_t) unsigned char m_local[1024];
    void* m_request = nullptr;
};

// The request's fields from the caller's addresses.
OpcUa_StatusCode borrowRequest(const OpcUa_EncodeableType* type, const void* const* in, BorrowedRequest& borrowed)
{
    if (!in[0])
        return OpcUa_BadInvalidArgument;   // the request header
    void* request = borrowed.create(type);
    if (!request)
        return OpcUa_BadOutOfMemory;
    // Slots run ahead of field numbers, because an array takes two. Header, array, scalar are
    // fields 0, 1, 2 but slots 0, 1-2, 3.
    std::size_t slot = 0;
    for (OpcUa_Int32 i = 0; i < type->NoOfFields; ++i) {
        const OpcUa_FieldDescriptor& f = type->Fields[i];
        if (f.IsArray) {
            // The count's address must be given even for an empty array; the array pointer itself
            // may be null when the count is zero or negative.
            const OpcUa_Int32 count = *static_cast<const OpcUa_Int32*>(in[slot]);
            const void* array = in[slot + 1];
            slot += 2;
            // An early return leaves later fields unset. That is harmless because both callers
            // skip the transport on a bad status and the destructor looks at no field.
            if (count > 0 && !array)
                return OpcUa_BadInvalidArgument;
            std::memcpy(fieldAt(request, f.CountOffset), &count, sizeof(count));
            // Copies the pointer, not the elements, so the caller's array must stay alive until
            // the transport returns.
            std::memcpy(fieldAt(request, f.Offset), &array, sizeof(array));
        } else {
            // Also shallow: strings and nested arrays inside the value remain the caller's. A null
            // address stands for the type's initial value.
            if (in[slot])
                std::memcpy(fieldAt(request, f.Offset), in[slot], elementSize(f.Kind, f.StructType));
            else
                initializeElement(f.Kind, f.StructType, fieldAt(request, f.Offset));
            ++slot;
        }
    }
    return OpcUa_Good;
}

// Moves the response's fields into the caller's variables and frees the response.
// Outputs the caller left NULL are freed; what moved out is not emptied first.
void moveResponse(const OpcUa_EncodeableType* type, void* response, void* const* out)
{
    std::size_t slot = 0;
    for (OpcUa_Int32 i = 0; i < type->NoOfFields; ++i) {
        const OpcUa_FieldDescriptor& f = type->Fields[i];
        if (f.IsArray) {
            // The caller gets an array only with both its count and its pointer; with either one
            // missing the array is released.
            if (out[slot] && out[slot + 1]) {
                std::memcpy(out[slot], fieldAt(response, f.CountOffset), sizeof(OpcUa_Int32));
                std::memcpy(out[slot + 1], fieldAt(response, f.Offset), sizeof(void*));
            } else {
                OpcUa_Int32 count = 0;
                void* array = nullptr;
                std::memcpy(&count, fieldAt(response, f.CountOffset), sizeof(count));
                std::memcpy(&array, fieldAt(response, f.Offset), sizeof(array));
                clearArray(f.Kind, f.StructType, array, count);
            }
            slot += 2;
        } else {
            if (out[slot])
                std::memcpy(out[slot], fieldAt(response, f.Offset), elementSize(f.Kind, f.StructType));
            else
                releaseElement(f.Kind, f.StructType, fieldAt(response, f.Offset));
            ++slot;
        }
    }
    // Frees just the outer block. Clearing the structure here would destroy memory that now
    // belongs to the caller.
    OpcUa_Memory_Free(response);
}

// Initialised outputs; the header's ServiceResult carries `status`.
void failOutputs(const OpcUa_EncodeableType* type, void* const* out, OpcUa_StatusCode status,
                 OpcUa_ResponseHeader* faultHeader)
{
    void* response = nullptr;
    // A newly created response holds the initial value of every field, so moving it out sets all
    // outputs without separate code for each type.
    if (OpcUa_IsBad(OpcUa_EncodeableObject_Create(const_cast<OpcUa_EncodeableType*>(type), &response))) {
        // Out of memory: at least the header says why.
        if (out[0]) {
            OpcUa_ResponseHeader_Initialize(static_cast<OpcUa_ResponseHeader*>(out[0]));
            static_cast<OpcUa_ResponseHeader*>(out[0])->ServiceResult = status;
        }
        return;
    }
    auto* header = static_cast<OpcUa_ResponseHeader*>(response);   // every response begins with it
    if (faultHeader) {
        *header = *faultHeader;
        // The header's contents have moved to the new response. Resetting the source keeps the
        // later delete of the fault from freeing them again.
        OpcUa_ResponseHeader_Initialize(faultHeader);
    } else {
        header->ServiceResult = status;
    }
    moveResponse(type, response, out);
}

} // namespace

OpcUa_StatusCode invokeService(OpcUa_Channel channel, const OpcUa_EncodeableType* requestType, const void* const* in,
                               const OpcUa_EncodeableType* responseType, void* const* out)
{
    return apiGuard([&]() -> OpcUa_StatusCode {
        // The header is the one output that is required, since it carries the service result.
        if (!out[0])
            return OpcUa_BadInvalidArgument;
        if (!channel) {
            failOutputs(responseType, out, OpcUa_BadInvalidArgument, nullptr);
            return OpcUa_BadInvalidArgument;
        }
        void* response = nullptr;
        OpcUa_EncodeableType* type = nullptr;
        OpcUa_StatusCode s;
        {
            // The inner scope ends the borrowed request before any output is written.
            BorrowedRequest request;
            s = borrowRequest(requestType, in, request);
            if (OpcUa_IsGood(s))
                s = transportOf(channel)->call(requestType, request.get(), responseType, &response, &type);
        }
        if (OpcUa_IsBad(s)) {
            failOutputs(responseType, out, s, nullptr);
            return s;
        }
        // Descriptors are compared by address. The call still returns Good, as the transport
        // delivered an answer; the caller finds the server's error in the header's ServiceResult.
        if (type != responseType) {   // a ServiceFault: its header, empty outputs
            auto* fault = static_cast<OpcUa_ServiceFault*>(response);
            failOutputs(responseType, out, OpcUa_Good, &fault->ResponseHeader);
            // Deletes through the actual type, because the response has the fault's layout and not
            // that of responseType.
            OpcUa_EncodeableObject_Delete(type, &response);
            return OpcUa_Good;
        }
        moveResponse(responseType, response, out);
        return OpcUa_Good;
    });
}

OpcUa_StatusCode beginService(OpcUa_Channel channel, const OpcUa_EncodeableType* requestType, const void* const* in,
                              const OpcUa_EncodeableType* responseType, OpcUa_Channel_PfnRequestComplete callback,
                              void* callbackData)
{
    return apiGuard([&]() -> OpcUa_StatusCode {
        if (!channel || !callback)
            return OpcUa_BadInvalidArgument;
        // Lives only until begin returns, which suffices because the transport borrows the request
        // for the call alone. There are no outputs to fill, so an early failure shows only in the
        // return value.
        BorrowedRequest request;
        const OpcUa_StatusCode s = borrowRequest(requestType, in, request);
        if (OpcUa_IsBad(s))
            return s;
        return transportOf(channel)->begin(requestType, request.get(), responseType, callback, callbackData);
    });
}

} // namespace net
} // namespace uastack
