// The history services: reads of values and updates of values and events, each
// in the services' common frame, with the details sent as extension objects.

#include <clientsdk/libt.h>
#include <clientsdk/uasession.h>

#include "uasession_frame_p.h"
#include "uasession_historydetails_p.h"
#include "uasession_p.h"

#include <opcua_clientapi.h>
#include <opcua_identifiers.h>

#include <functional>
#include <vector>

namespace UaClientSdk {

using namespace ServiceFrameDetail;

namespace {

// The diagnostic-info rule of the list services.
void takeDiagnosticInfos(const char* method, OpcUa_Int32 expected, OpcUa_Int32& noOfDiagnosticInfos,
                         OpcUa_DiagnosticInfo*& stackDiagnosticInfos, UaDiagnosticInfos& diagnosticInfos,
                         UaStatus& status)
{
    // With 3 operations expected, a count of 3 with an array is handed to the caller, 0 or -1
    // leaves the output empty, and 2 turns the status bad. A count of 3 with a null array passes
    // as fitting and also leaves the output empty.
    if (noOfDiagnosticInfos == expected && stackDiagnosticInfos != nullptr) {
        diagnosticInfos.attach(noOfDiagnosticInfos, stackDiagnosticInfos);
        // The array now belongs to diagnosticInfos. The callers still run freeDiagnosticInfos on
        // these two variables, so leaving them set would free it twice.
        stackDiagnosticInfos = nullptr;
        noOfDiagnosticInfos = 0;
    } else if (!diagnosticInfosFit(noOfDiagnosticInfos, expected)) {
        LibT::traceError("Error: UaSession::%s - number of diagnostic infos does not match number of requests",
                         method);
        // Results that were handed out before this point stay with the caller; just the status of
        // the whole call turns bad.
        status = UaStatus(OpcUa_BadStructureMissing);
    }
}

// A read of history values. fill sets the details under the session mutex;
// detach empties the fields that refer to the caller's arrays before the
// details are freed.
// take moves the decoded body of one result into its record.
template <typename Record>
UaStatus historyRead(UaSessionPrivate* d, SessionService service, ServiceSettings& serviceSettings,
                     OpcUa_EncodeableType* detailsType, const std::function<void(void*)>& fill,
                     const std::function<void(void*)>& detach, OpcUa_TimestampsToReturn timestampsToReturn,
                     OpcUa_Boolean releaseContinuationPoints, const UaHistoryReadValueIds& nodesToRead,
                     UaObjectArray<Record>& results, UaDiagnosticInfos& diagnosticInfos,
                     const std::function<void(OpcUa_HistoryReadResult&, Record&)>& take)
{
    // The constructor taking a record writes no entry line, because the public methods have traced
    // it already. It also locks the session mutex, which stays held until frame.unlock().
    ServiceFrame frame(d, serviceRecord(service));
    const char* const method = frame.method();
    // Emptied before any check, so that a refused call does not leave the results of an earlier
    // one behind.
    results.clear();
    diagnosticInfos.clear();
    const OpcUa_UInt32 count = nodesToRead.length();
    UaStatus status;
    // Returning here without frame.end is right: open has not counted a transaction, its checks
    // have traced the exit, and the frame's destructor frees the headers and the mutex. Once open
    // succeeds the transaction is counted, and every path has to reach frame.end, or the session's
    // teardown would wait for ever.
    if (!frame.open(serviceSettings, status, count))
        return status;
    OpcUa_ExtensionObject details;
    OpcUa_ExtensionObject_Initialize(&details);
    void* body = nullptr;
    // The body is allocated inside details and is freed with it. A failure is not returned at once
    // but carried on in created, so that the shared clean-up and frame.end still run.
    OpcUa_StatusCode created = OpcUa_EncodeableObject_CreateExtension(detailsType, &details, &body);
    if (OpcUa_IsGood(created))
        fill(body);
    frame.unlock();

    OpcUa_Int32 noOfResults = 0;
    OpcUa_HistoryReadResult* stackResults = nullptr;
    OpcUa_Int32 noOfDiagnosticInfos = 0;
    OpcUa_DiagnosticInfo* stackDiagnosticInfos = nullptr;
    // When the details could not be created, no request is sent and the creation code takes the
    // place of the call's code.
    OpcUa_StatusCode ret = created;
    if (OpcUa_IsGood(created)) {
        frame.traceCall();
        // The mutex is not held during this blocking call, so other threads can use the session
        // meanwhile. The node list and the arrays that fill has lent to the body are read here and
        // must stay unchanged until it returns.
        ret = OpcUa_ClientApi_HistoryRead(frame.channel, &frame.requestHeader, &details, timestampsToReturn,
                                          releaseContinuationPoints, static_cast<OpcUa_Int32>(count),
                                          nodesToRead.rawData(), &frame.responseHeader, &noOfResults, &stackResults,
                                          &noOfDiagnosticInfos, &stackDiagnosticInfos);
        frame.traceDone(ret);
        // Has to come before the clear below, which frees whatever the body still points to,
        // including arrays that belong to the caller's settings.
        detach(body);
    }
    OpcUa_ExtensionObject_Clear(&details);

    status = UaStatus(ret);
    // The service result counts just when the call itself went through. Uncertain codes are
    // treated as failures: 0x40000000 masked with 0xC0000000 is not 0.
    if (isGoodCode(ret))
        status = UaStatus(frame.responseHeader.ServiceResult);
    if (isGoodCode(ret) && isGoodCode(status.statusCode())) {
        // Results are matched to nodes by position alone, so with another count there is no
        // telling which node a result belongs to, and none is taken.
        if (noOfResults == static_cast<OpcUa_Int32>(count) && stackResults != nullptr) {
            results.create(count);
            for (OpcUa_UInt32 i = 0; i < count; ++i) {
                OpcUa_HistoryReadResult& result = stackResults[i];
                Record& record = results[i];
                // The failure of one node stays in its own record; the status of the whole call
                // remains good, so callers have to look at both.
                record.status = UaStatus(result.StatusCode);
                // An absent continuation point has length 0 or -1 and leaves the record's own one
                // empty. A present one means the server holds more data for this node.
                if (result.ContinuationPoint.Length > 0)
                    record.continuationPoint = result.ContinuationPoint;
                // Called last, with the status and continuation point already in the record, so
                // that take can consult or change them.
                take(result, record);
            }
            takeDiagnosticInfos(method, noOfResults, noOfDiagnosticInfos, stackDiagnosticInfos, diagnosticInfos,
                                status);
        } else {
            LibT::traceError("Error: UaSession::%s - number of results does not match number of requests", method);
            status = UaStatus(OpcUa_BadStructureMissing);
        }
    }
    // Runs on every path past open. It frees an array whose count did not match as well as one
    // whose content has been taken; after a failed call the pointer is usually null and the loop
    // does nothing.
    for (OpcUa_Int32 i = 0; stackResults != nullptr && i < noOfResults; ++i)
        OpcUa_HistoryReadResult_Clear(&stackResults[i]);
    OpcUa_Memory_Free(stackResults);
    freeDiagnosticInfos(noOfDiagnosticInfos, stackDiagnosticInfos);
    // Gets the final status, including a mismatch found above, and comes before frame.end, which
    // lowers the count that the session's destructor waits for; d should not be used after that.
    d->finishServiceCall(serviceSettings, frame.responseHeader, status);
    frame.end(status);
    return status;
}

UaStatus historyReadData(UaSessionPrivate* d, SessionService service, ServiceSettings& serviceSettings,
                         OpcUa_EncodeableType* detailsType, const std::function<void(void*)>& fill,
                         const std::function<void(void*)>& detach, OpcUa_TimestampsToReturn timestampsToReturn,
                         OpcUa_Boolean releaseContinuationPoints, const UaHistoryReadValueIds& nodesToRead,
                         HistoryReadDataResults& results, UaDiagnosticInfos& diagnosticInfos, bool acceptModified)
{
    // Binds the shared read to value records. acceptModified is captured by value and passed on to
    // the decoder; historyReadRawModified is the one caller that sets it.
    return historyRead<HistoryReadDataResult>(
        d, service, serviceSettings, detailsType, fill, detach, timestampsToReturn, releaseContinuationPoints,
        nodesToRead, results, diagnosticInfos,
        [acceptModified](OpcUa_HistoryReadResult& result, HistoryReadDataResult& record) {
            HistoryDetails::takeHistoryData(result, record, acceptModified);
        });
}

// One update entry: its details type, how to fill it under the session mutex, and
// how to empty the fields that refer to the caller's arrays.
struct UpdateEntryBuilder
{
    // Asked once per entry, so the entries of one request may have different details types.
    std::function<OpcUa_EncodeableType*(OpcUa_UInt32 index)> type;
    std::function<void(OpcUa_UInt32 index, void* details)> fill;
    // Gets the body without its index, so one function has to suit every type that type can return
    // for the same builder.
    std::function<void(void* details)> detach;
};

UaStatus historyUpdate(UaSessionPrivate* d, SessionService service, ServiceSettings& serviceSettings,
                       OpcUa_UInt32 count, const UpdateEntryBuilder& builder, UaHistoryUpdateResults& results,
                       UaDiagnosticInfos& diagnosticInfos)
{
    // All entries travel in a single request, one extension object each; the list is not split by
    // the server's limits. The frame follows the same rules as in historyRead: the mutex is held
    // up to unlock, and each path past open ends in frame.end.
    ServiceFrame frame(d, serviceRecord(service));
    const char* const method = frame.method();
    results.clear();
    diagnosticInfos.clear();
    UaStatus status;
    if (!frame.open(serviceSettings, status, count))
        return status;
    // Sized once and never grown. The stack reads the objects as one C array, and growing the
    // vector would move them.
    std::vector<OpcUa_ExtensionObject> details(count);
    std::vector<void*> bodies(count, nullptr);
    OpcUa_StatusCode created = OpcUa_Good;
    for (OpcUa_UInt32 i = 0; i < count; ++i) {
        // Initialised even after an earlier creation failed, because the clean-up loop below
        // clears all count objects and would otherwise work on uninitialised ones.
        OpcUa_ExtensionObject_Initialize(&details[i]);
        // The first failure stops further creation. If entry 1 of 3 fails, entry 0 is already
        // filled, bodies[2] stays null, and nothing is sent.
        if (OpcUa_IsGood(created)) {
            created = OpcUa_EncodeableObject_CreateExtension(builder.type(i), &details[i], &bodies[i]);
            if (OpcUa_IsGood(created))
                builder.fill(i, bodies[i]);
        }
    }
    frame.unlock();

    OpcUa_Int32 noOfResults = 0;
    OpcUa_HistoryUpdateResult* stackResults = nullptr;
    OpcUa_Int32 noOfDiagnosticInfos = 0;
    OpcUa_DiagnosticInfo* stackDiagnosticInfos = nullptr;
    OpcUa_StatusCode ret = created;
    // One failed entry holds back the whole request, so the server never sees part of the list.
    if (OpcUa_IsGood(created)) {
        frame.traceCall();
        ret = OpcUa_ClientApi_HistoryUpdate(frame.channel, &frame.requestHeader, static_cast<OpcUa_Int32>(count),
                                            details.data(), &frame.responseHeader, &noOfResults, &stackResults,
                                            &noOfDiagnosticInfos, &stackDiagnosticInfos);
        frame.traceDone(ret);
    }
    for (OpcUa_UInt32 i = 0; i < count; ++i) {
        // A null body was never created and has nothing lent to it. For the others detach must
        // precede the clear, which would otherwise free the caller's arrays. This also runs when
        // no request was sent, since some entries may have been filled by then.
        if (bodies[i] != nullptr)
            builder.detach(bodies[i]);
        OpcUa_ExtensionObject_Clear(&details[i]);
    }

    status = UaStatus(ret);
    if (isGoodCode(ret))
        status = UaStatus(frame.responseHeader.ServiceResult);
    if (isGoodCode(ret) && isGoodCode(status.statusCode())) {
        // As in a read, results belong to entries by position, so any other count is refused as a
        // whole.
        if (noOfResults == static_cast<OpcUa_Int32>(count) && stackResults != nullptr) {
            // The stack's array is handed over as it is, with no conversion into records. Pointer
            // and count are then reset so that the clean-up below leaves the array alone.
            results.attach(noOfResults, stackResults);
            stackResults = nullptr;
            noOfResults = 0;
            // Passes count, not noOfResults, which has just been set to 0.
            takeDiagnosticInfos(method, static_cast<OpcUa_Int32>(count), noOfDiagnosticInfos, stackDiagnosticInfos,
                                diagnosticInfos, status);
        } else {
            LibT::traceError("Error: UaSession::%s - number of results does not match number of requests", method);
            status = UaStatus(OpcUa_BadStructureMissing);
        }
    }
    // Has work to do just when the results were not handed over, as after a count mismatch.
    for (OpcUa_Int32 i = 0; stackResults != nullptr && i < noOfResults; ++i)
        OpcUa_HistoryUpdateResult_Clear(&stackResults[i]);
    OpcUa_Memory_Free(stackResults);
    freeDiagnosticInfos(noOfDiagnosticInfos, stackDiagnosticInfos);
    d->finishServiceCall(serviceSettings, frame.responseHeader, status);
    frame.end(status);
    return status;
}

} // namespace

UaStatus UaSession::historyReadRawModified(ServiceSettings& serviceSettings,
                                           const HistoryReadRawModifiedSettings& settings,
                                           const UaHistoryReadValueIds& nodesToRead, HistoryReadDataResults& results,
                                           UaDiagnosticInfos& diagnosticInfos)
{
    LibT::traceProgramFlow("--> UaSession::historyReadRawModified count=%u [Session=%u]", nodesToRead.length(),
                           d->status().sessionNumber);
    // The lambda may hold settings by reference because it runs before this call returns. The raw
    // details borrow no arrays from the caller, hence the empty detach; the final true lets the
    // decoder accept modified values too.
    return historyReadData(
        d, SessionService::HistoryReadRawModified, serviceSettings, &OpcUa_ReadRawModifiedDetails_EncodeableType,
        [&](void* body) { HistoryDetails::fill(settings, body); },
        HistoryDetails::none, settings.timestampsToReturn, settings.releaseContinuationPoints, nodesToRead, results,
        diagnosticInfos, true);
}

UaStatus UaSession::historyReadProcessed(ServiceSettings& serviceSettings,
                                         const HistoryReadProcessedSettings& settings,
                                         const UaHistoryReadValueIds& nodesToRead, HistoryReadDataResults& results,
                                         UaDiagnosticInfos& diagnosticInfos)
{
    LibT::traceProgramFlow("--> UaSession::historyReadProcessed count=%u [Session=%u]", nodesToRead.length(),
                           d->status().sessionNumber);
    // These details refer to arrays owned by settings, so unlike the raw read this one needs a
    // real detach function. Modified values are not accepted.
    return historyReadData(
        d, SessionService::HistoryReadProcessed, serviceSettings, &OpcUa_ReadProcessedDetails_EncodeableType,
        [&](void* body) { HistoryDetails::fill(settings, body); },
        HistoryDetails::detachProcessed,
        settings.timestampsToReturn, settings.releaseContinuationPoints, nodesToRead, results, diagnosticInfos, false);
}

UaStatus UaSession::historyReadAtTime(ServiceSettings& serviceSettings, const HistoryReadAtTimeSettings& settings,
                                      const UaHistoryReadValueIds& nodesToRead, HistoryReadDataResults& results,
                                      UaDiagnosticInfos& diagnosticInfos)
{
    LibT::traceProgramFlow("--> UaSession::historyReadAtTime count=%u [Session=%u]", nodesToRead.length(),
                           d->status().sessionNumber);
    // Same pattern as the processed read: the details borrow from settings, and detachAtTime takes
    // the borrowed fields out again before the body is freed.
    return historyReadData(
        d, SessionService::HistoryReadAtTime, serviceSettings, &OpcUa_ReadAtTimeDetails_EncodeableType,
        [&](void* body) { HistoryDetails::fill(settings, body); },
        HistoryDetails::detachAtTime,
        settings.timestampsToReturn, settings.releaseContinuationPoints, nodesToRead, results, diagnosticInfos, false);
}

UaStatus UaSession::historyReadEvent(ServiceSettings& serviceSettings, const HistoryReadEventSettings& settings,
                                     const UaHistoryReadValueIds& nodesToRead, HistoryReadEventResults& results,
                                     UaDiagnosticInfos& diagnosticInfos)
{
    LibT::traceProgramFlow("--> UaSession::historyReadEvent [Session=%u]", d->status().sessionNumber);
    // Goes straight to historyRead, since historyReadData is tied to value records; events have
    // their own record type and decoder.
    return historyRead<HistoryReadEventResult>(
        d, SessionService::HistoryReadEvent, serviceSettings, &OpcUa_ReadEventDetails_EncodeableType,
        [&](void* body) { HistoryDetails::fill(settings, body); },
        HistoryDetails::none, settings.timestampsToReturn, settings.releaseContinuationPoints, nodesToRead, results,
        diagnosticInfos, [](OpcUa_HistoryReadResult& result, HistoryReadEventResult& record) {
            HistoryDetails::takeHistoryEvents(result, record);
        });
}

UaStatus UaSession::historyUpdateEvents(ServiceSettings& serviceSettings, const UpdateEventDetails& updateEventDetails,
                                        UaHistoryUpdateResults& results, UaDiagnosticInfos& diagnosticInfos)
{
    LibT::traceProgramFlow("--> UaSession::historyUpdateEvents");
    UpdateEntryBuilder builder;
    builder.type = [](OpcUa_UInt32) { return &OpcUa_UpdateEventDetails_EncodeableType; };
    // Captures the caller's list by reference, which holds because historyUpdate fills every entry
    // before it returns. The builders in the methods below depend on the same thing.
    builder.fill = [&](OpcUa_UInt32 i, void* body) { HistoryDetails::fill(updateEventDetails[i], body); };
    builder.detach = HistoryDetails::detachUpdateEvents;
    return historyUpdate(d, SessionService::HistoryUpdateEvents, serviceSettings, updateEventDetails.length(), builder,
                         results, diagnosticInfos);
}

UaStatus UaSession::historyUpdateData(ServiceSettings& serviceSettings, const UpdateDataDetails& updateDataDetails,
                                      UaHistoryUpdateResults& results, UaDiagnosticInfos& diagnosticInfos)
{
    LibT::traceProgramFlow("--> UaSession::historyUpdateData [Session=%u]", d->status().sessionNumber);
    UpdateEntryBuilder builder;
    // The type is chosen for each entry from its content, so one request can mix kinds of data
    // update; detachUpdateData therefore has to cope with each of them.
    builder.type = [&](OpcUa_UInt32 i) { return HistoryDetails::typeOf(updateDataDetails[i]); };
    builder.fill = [&](OpcUa_UInt32 i, void* body) { HistoryDetails::fill(updateDataDetails[i], body); };
    builder.detach = HistoryDetails::detachUpdateData;
    return historyUpdate(d, SessionService::HistoryUpdateData, serviceSettings, updateDataDetails.length(), builder,
                         results, diagnosticInfos);
}

UaStatus UaSession::historyDeleteRawModified(ServiceSettings& serviceSettings,
                                             const DeleteRawModifiedDetails& deleteDetails,
                                             UaHistoryUpdateResults& results, UaDiagnosticInfos& diagnosticInfos)
{
    LibT::traceProgramFlow("--> UaSession::historyDeleteRawModified [Session=%u]", d->status().sessionNumber);
    UpdateEntryBuilder builder;
    builder.type = [](OpcUa_UInt32) { return &OpcUa_DeleteRawModifiedDetails_EncodeableType; };
    builder.fill = [&](OpcUa_UInt32 i, void* body) { HistoryDetails::fill(deleteDetails[i], body); };
    // These details borrow nothing from the caller, so there is nothing to take out before they
    // are freed.
    builder.detach = HistoryDetails::none;
    return historyUpdate(d, SessionService::HistoryDeleteRawModified, serviceSettings, deleteDetails.length(), builder,
                         results, diagnosticInfos);
}

UaStatus UaSession::historyDeleteAtTime(ServiceSettings& serviceSettings, const DeleteAtTimeDetails& deleteDetails,
                                        UaHistoryUpdateResults& results, UaDiagnosticInfos& diagnosticInfos)
{
    LibT::traceProgramFlow("--> UaSession::historyDeleteAtTime [Session=%u]", d->status().sessionNumber);
    UpdateEntryBuilder builder;
    builder.type = [](OpcUa_UInt32) { return &OpcUa_DeleteAtTimeDetails_EncodeableType; };
    builder.fill = [&](OpcUa_UInt32 i, void* body) { HistoryDetails::fill(deleteDetails[i], body); };
    // Takes the arrays borrowed from deleteDetails out of the body again; a new field that fill
    // lends has to be emptied there as well, or the caller's memory is freed with the body.
    builder.detach = HistoryDetails::detachDeleteAtTime;
    return historyUpdate(d, SessionService::HistoryDeleteAtTime, serviceSettings, deleteDetails.length(), builder,
                         results, diagnosticInfos);
}

UaStatus UaSession::historyDeleteEvents(ServiceSettings& serviceSettings, const DeleteEventDetails& deleteDetails,
                                        UaHistoryUpdateResults& results, UaDiagnosticInfos& diagnosticInfos)
{
    LibT::traceProgramFlow("--> UaSession::historyDeleteEvents");
    UpdateEntryBuilder builder;
    builder.type = [](OpcUa_UInt32) { return &OpcUa_DeleteEventDetails_EncodeableType; };
    builder.fill = [&](OpcUa_UInt32 i, void* body) { HistoryDetails::fill(deleteDetails[i], body); };
    // As with the other borrowing details, it runs for each created body whether or not the
    // request was sent.
    builder.detach = HistoryDetails::detachDeleteEvents;
    return historyUpdate(d, SessionService::HistoryDeleteEvents, serviceSettings, deleteDetails.length(), builder,
                         results, diagnosticInfos);
}

} // namespace UaClientSdk
