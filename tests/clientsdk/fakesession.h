// The set-up the fake-stack session tests share: trace lines captured into a
// recorder, and a session state on a connected fake channel with an activated
// session.
#pragma once

#include <clientsdk/libt.h>

#include <qvtest/tracerecorder.h>
#include "uasession_p.h"

#include <uabase/uatrace.h>

namespace qvtest {

inline void startTraceCapture(TraceRecorder& recorder)
{
    UaTrace::setBufferedTrace(OpcUa_False, 6);
    UaTrace::setTraceHook(&recorder);
    UaTrace::setHookOnly(OpcUa_True);
    UaClientSdk::LibT::setTraceActive(true);
}

inline void stopTraceCapture()
{
    UaClientSdk::LibT::setTraceActive(false);
    UaTrace::setTraceHook(nullptr);
    UaTrace::setHookOnly(OpcUa_False);
}

// `state` gets a new session state either way; the result is the channel's.
inline OpcUa_StatusCode openFakeSession(UaClientSdk::UaSessionPrivate*& state)
{
    state = new UaClientSdk::UaSessionPrivate;
    const OpcUa_StatusCode status = OpcUa_Channel_Connect(
        state->calls().hChannel, "opc.tcp://fake", OpcUa_TransportProfile_UaTcp, nullptr, nullptr, nullptr, nullptr,
        nullptr, nullptr, nullptr, 60000, OpcUa_MessageSecurityMode_None, nullptr, nullptr, 0);
    state->attachActivatedSession(UaNodeId(4711, 0));
    return status;
}

} // namespace qvtest
