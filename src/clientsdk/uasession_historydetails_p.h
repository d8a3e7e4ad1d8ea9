// The details records of the history services, built from the caller's settings
// for the synchronous and the begin operations alike. They borrow the caller's
// arrays; the detach functions give them back before the record is cleared.
#pragma once

#include <clientsdk/uaservicerecords.h>
#include <opcua_identifiers.h>

namespace UaClientSdk {
namespace HistoryDetails {

// Has the same signature as the detach functions and does nothing, so it can stand in for one
// where a fill sets no borrowed array: raw or modified reads, event reads and raw deletes.
inline void none(void*) {}

// The overload is chosen by the settings type, but body is untyped and the cast is unchecked. The
// caller must pass a record of exactly the structure that this overload casts to.
inline void fill(const HistoryReadRawModifiedSettings& settings, void* body)
{
    auto* details = static_cast<OpcUa_ReadRawModifiedDetails*>(body);
    details->IsReadModified = settings.isReadModified;
    details->StartTime = settings.startTime.toOpcUaDateTime();
    details->EndTime = settings.endTime.toOpcUaDateTime();
    details->NumValuesPerNode = settings.numValuesPerNode;
    details->ReturnBounds = settings.returnBounds;
}

inline void fill(const HistoryReadProcessedSettings& settings, void* body)
{
    auto* details = static_cast<OpcUa_ReadProcessedDetails*>(body);
    details->StartTime = settings.startTime.toOpcUaDateTime();
    details->EndTime = settings.endTime.toOpcUaDateTime();
    details->ProcessingInterval = settings.processingInterval;
    // Count and pointer describe the caller's own array: two aggregate types give a count of 2 and
    // the address of the caller's first element. The const_cast only satisfies the field's type.
    // The settings must stay alive and unchanged until detachProcessed has run.
    details->NoOfAggregateType = static_cast<OpcUa_Int32>(settings.aggregateTypes.length());
    details->AggregateType = const_cast<OpcUa_NodeId*>(settings.aggregateTypes.rawData());
    details->AggregateConfiguration = settings.aggregateConfiguration;
}

// Clearing a record frees the arrays it points to, elements included. With the count at 0 and the
// pointer null, the clear finds nothing here and the caller's node ids survive.
inline void detachProcessed(void* body)
{
    auto* details = static_cast<OpcUa_ReadProcessedDetails*>(body);
    details->NoOfAggregateType = 0;
    details->AggregateType = nullptr;
}

inline void fill(const HistoryReadAtTimeSettings& settings, void* body)
{
    auto* details = static_cast<OpcUa_ReadAtTimeDetails*>(body);
    details->NoOfReqTimes = static_cast<OpcUa_Int32>(settings.requestedTimes.length());
    details->ReqTimes = const_cast<OpcUa_DateTime*>(settings.requestedTimes.rawData());
    details->UseSimpleBounds = settings.useSimpleBounds;
}

// Must run after the request no longer needs the times, since the record then reads as having
// none.
inline void detachAtTime(void* body)
{
    auto* details = static_cast<OpcUa_ReadAtTimeDetails*>(body);
    details->NoOfReqTimes = 0;
    details->ReqTimes = nullptr;
}

inline void fill(const HistoryReadEventSettings& settings, void* body)
{
    auto* details = static_cast<OpcUa_ReadEventDetails*>(body);
    details->NumValuesPerNode = settings.numValuesPerNode;
    details->StartTime = settings.startTime.toOpcUaDateTime();
    details->EndTime = settings.endTime.toOpcUaDateTime();
    // No detach function touches Filter, so whatever copyTo puts here stays with the record until
    // it is cleared.
    settings.eventFilter.copyTo(details->Filter);
}

// Both data details structures share one layout.
static_assert(sizeof(OpcUa_UpdateDataDetails) == sizeof(OpcUa_UpdateStructureDataDetails), "same layout");

// Picks the type that body must be created with before the matching fill runs. An entry with
// isStructureData set gets the structure data type, so the server sees that type id although fill
// writes both kinds in the same way.
inline OpcUa_EncodeableType* typeOf(const UpdateDataDetail& entry)
{
    return entry.isStructureData ? &OpcUa_UpdateStructureDataDetails_EncodeableType
                                 : &OpcUa_UpdateDataDetails_EncodeableType;
}

inline void fill(const UpdateDataDetail& entry, void* body)
{
    // This cast is used for structure data too, so it relies on both types having the same members
    // in the same order. Keep that in mind if either definition changes.
    auto* details = static_cast<OpcUa_UpdateDataDetails*>(body);
    entry.nodeId.copyTo(&details->NodeId);
    details->PerformInsertReplace = entry.performInsertReplace;
    details->NoOfUpdateValues = static_cast<OpcUa_Int32>(entry.dataValues.length());
    details->UpdateValues = const_cast<OpcUa_DataValue*>(entry.dataValues.rawData());
}

// Serves both data details types, as fill does. NodeId is left alone because it was not borrowed.
inline void detachUpdateData(void* body)
{
    auto* details = static_cast<OpcUa_UpdateDataDetails*>(body);
    details->NoOfUpdateValues = 0;
    details->UpdateValues = nullptr;
}

inline void fill(const DeleteRawModifiedDetail& entry, void* body)
{
    auto* details = static_cast<OpcUa_DeleteRawModifiedDetails*>(body);
    entry.nodeId.copyTo(&details->NodeId);
    details->IsDeleteModified = entry.isDeleteModified;
    details->StartTime = entry.startTime.toOpcUaDateTime();
    details->EndTime = entry.endTime.toOpcUaDateTime();
}

inline void fill(const DeleteAtTimeDetail& entry, void* body)
{
    auto* details = static_cast<OpcUa_DeleteAtTimeDetails*>(body);
    entry.nodeId.copyTo(&details->NodeId);
    details->NoOfReqTimes = static_cast<OpcUa_Int32>(entry.reqTimes.length());
    // Borrowed like the times of an at-time read, so this record needs detachDeleteAtTime before
    // it is cleared.
    details->ReqTimes = const_cast<OpcUa_DateTime*>(entry.reqTimes.rawData());
}

inline void detachDeleteAtTime(void* body)
{
    auto* details = static_cast<OpcUa_DeleteAtTimeDetails*>(body);
    details->NoOfReqTimes = 0;
    details->ReqTimes = nullptr;
}

inline void fill(const UpdateEventDetail& entry, void* body)
{
    auto* details = static_cast<OpcUa_UpdateEventDetails*>(body);
    entry.nodeId.copyTo(&details->NodeId);
    details->PerformInsertReplace = entry.performInsertReplace;
    // This record mixes both kinds of member: NodeId and Filter are filled through copyTo and
    // remain with the record, while EventData below points into the entry and is all that
    // detachUpdateEvents resets.
    entry.eventFilter.copyTo(details->Filter);
    details->NoOfEventData = static_cast<OpcUa_Int32>(entry.eventData.length());
    details->EventData = const_cast<OpcUa_HistoryEventFieldList*>(entry.eventData.rawData());
}

inline void detachUpdateEvents(void* body)
{
    auto* details = static_cast<OpcUa_UpdateEventDetails*>(body);
    details->NoOfEventData = 0;
    details->EventData = nullptr;
}

inline void fill(const DeleteEventDetail& entry, void* body)
{
    auto* details = static_cast<OpcUa_DeleteEventDetails*>(body);
    entry.nodeId.copyTo(&details->NodeId);
    details->NoOfEventIds = static_cast<OpcUa_Int32>(entry.eventIds.length());
    // Each byte string in the array also points to bytes of the caller. A clear without
    // detachDeleteEvents would release those as well as the array.
    details->EventIds = const_cast<OpcUa_ByteString*>(entry.eventIds.rawData());
}

inline void detachDeleteEvents(void* body)
{
    auto* details = static_cast<OpcUa_DeleteEventDetails*>(body);
    details->NoOfEventIds = 0;
    details->EventIds = nullptr;
}

// What the synchronous and the completion handlers take from a history result.
// The decoded body of a history result, when it is a standard structure of that type.
inline void* decodedBody(const OpcUa_ExtensionObject& body, OpcUa_UInt32 typeId)
{
    const OpcUa_EncodeableType* type = body.Body.EncodeableObject.Type;
    // The order of the tests matters: type is followed only once the encoding says the body is a
    // decoded object and the pointer is not null. Type ids are unique only within a namespace, so
    // a type from another namespace with the same number is refused; a null or empty URI counts as
    // the standard one.
    if (body.Encoding != OpcUa_ExtensionObjectEncoding_EncodeableObject || type == nullptr ||
        body.Body.EncodeableObject.Object == nullptr || type->TypeId != typeId ||
        (type->NamespaceUri != nullptr && type->NamespaceUri[0] != '\0'))
        return nullptr;
    // The object still belongs to the extension object. Callers may take arrays out of it but must
    // not free it.
    return body.Body.EncodeableObject.Object;
}

// The values (and, for modified values, their modification infos) move into the
// record without copying; any other body leaves both empty.
inline void takeHistoryData(OpcUa_HistoryReadResult& result, HistoryReadDataResult& record, bool acceptModified)
{
    if (auto* data = static_cast<OpcUa_HistoryData*>(decodedBody(result.HistoryData, OpcUaId_HistoryData))) {
        if (data->NoOfDataValues > 0 && data->DataValues != nullptr) {
            // attach hands the array to the record, and the source is then emptied so that it has
            // a single owner. With 3 values, the record holds 3 and the response 0, and clearing
            // the response later does not free them.
            record.dataValues.attach(data->NoOfDataValues, data->DataValues);
            data->DataValues = nullptr;
            data->NoOfDataValues = 0;
        }
        // A plain history data body ends the search even when it holds no values.
        return;
    }
    // A caller that did not ask for modified values gets an empty record, not an error, if such a
    // body arrives.
    if (!acceptModified)
        return;
    if (auto* modified =
            static_cast<OpcUa_HistoryModifiedData*>(decodedBody(result.HistoryData, OpcUaId_HistoryModifiedData))) {
        if (modified->NoOfDataValues > 0 && modified->DataValues != nullptr) {
            record.dataValues.attach(modified->NoOfDataValues, modified->DataValues);
            modified->DataValues = nullptr;
            modified->NoOfDataValues = 0;
        }
        // Moved independently of the values, and the two lengths are not compared: 3 values with 0
        // infos fill only dataValues. Check both lengths before pairing them by index.
        if (modified->NoOfModificationInfos > 0 && modified->ModificationInfos != nullptr) {
            record.modificationInfos.attach(modified->NoOfModificationInfos, modified->ModificationInfos);
            modified->ModificationInfos = nullptr;
            modified->NoOfModificationInfos = 0;
        }
    }
}

// The events of a history result move into the record without copying.
inline void takeHistoryEvents(OpcUa_HistoryReadResult& result, HistoryReadEventResult& record)
{
    auto* events = static_cast<OpcUa_HistoryEvent*>(decodedBody(result.HistoryData, OpcUaId_HistoryEvent));
    // A body of another type comes back as null and is treated like an empty event list: the
    // record is left untouched and no error is reported.
    if (events != nullptr && events->NoOfEvents > 0 && events->Events != nullptr) {
        record.events.attach(events->NoOfEvents, events->Events);
        events->Events = nullptr;
        events->NoOfEvents = 0;
    }
}

} // namespace HistoryDetails
} // namespace UaClientSdk
