#pragma once

#include <uabase/uatrace.h>

class QvelApplicationInterface;

// The SDK's error trace hook: its error and warning lines become application log
// entries. The SDK calls it on any thread, under its trace mutex; it only queues
// the entry through addLog, which any thread may call.
class QvelTraceHook : public UaTraceHook
{
public:
    // app takes the entries; it must outlive the hook's registration.
    explicit QvelTraceHook(QvelApplicationInterface* app);

    void traceOutput(OpcUa_Int32 level, const char* text, OpcUa_Int32 reserved) override;

private:
    QvelApplicationInterface* m_app;
};
