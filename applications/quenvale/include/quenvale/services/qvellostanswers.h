#pragma once

#include <algorithm>
#include <clientsdk/uasession.h>
#include <opcua_identifiers.h>
#include <uabase/uaarrays.h>
#include <uabase/uavariant.h>

// Creations whose answer was lost. A call that ended without the server's answer may
// have been carried out: what a subscription holds is asked of the server before
// anything is made again, and what it made is taken up. The data access rows and the
// address space's model-change item do so alike.

// A call that ended without the server's answer.
inline bool qvelAnswerLost(OpcUa_StatusCode status)
{
    switch (status) {
    case OpcUa_BadTimeout:
    case OpcUa_BadRequestTimeout:
    case OpcUa_BadRequestInterrupted:
    case OpcUa_BadCommunicationError:
    case OpcUa_BadNoCommunication:
    case OpcUa_BadDisconnect:
    case OpcUa_BadConnectionClosed:
    case OpcUa_BadSecureChannelClosed:
        return true;
    default:
        return false;
    }
}

// The wait before the next question or try after lost answers in a row: 1 s after the
// first, doubling up to 30 s.
inline int qvelLostAnswerDelayMs(int lost)
{
    return std::min(30000, 1000 << std::min(std::max(lost, 1) - 1, 5));
}

// What a subscription holds on the server, as the Server object's GetMonitoredItems
// answers it.
struct QvelHeldItems
{
    UaStatus status; // of the Call service
    UaStatus result; // of the method; BadUnexpectedError for an answer of another shape
    UaUInt32Array serverHandles;
    UaUInt32Array clientHandles; // at the same positions
    // The lists are what the server holds.
    bool listed() const { return status.isGood() && result.isGood(); }
};

// Any thread but the GUI thread: the call waits for the server.
inline QvelHeldItems qvelHeldItems(UaClientSdk::UaSession& session, UaClientSdk::ServiceSettings settings,
                                   OpcUa_UInt32 subscriptionId)
{
    QvelHeldItems held;
    UaClientSdk::MethodCallRequest request;
    request.objectId = UaNodeId(OpcUa_UInt32(OpcUaId_Server), 0);
    request.methodId = UaNodeId(OpcUa_UInt32(OpcUaId_Server_GetMonitoredItems), 0);
    request.inputArguments.create(1);
    UaVariant(subscriptionId).copyTo(&request.inputArguments[0]);
    UaClientSdk::MethodCallResult result;
    held.status = session.call(settings, request, result);
    held.result = result.status;
    if (!held.listed())
        return held;
    if (result.outputArguments.length() == 2) {
        UaVariant(result.outputArguments[0]).toUInt32Array(held.serverHandles);
        UaVariant(result.outputArguments[1]).toUInt32Array(held.clientHandles);
    }
    if (result.outputArguments.length() != 2 || held.serverHandles.length() != held.clientHandles.length())
        held.result = UaStatus(OpcUa_BadUnexpectedError);
    return held;
}
