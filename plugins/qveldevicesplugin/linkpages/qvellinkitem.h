#pragma once

#include <QString>

#include <atomic>

#include <uabase/uanodeid.h>
#include <uabase/uavariant.h>

// One data link of a link folder: it copies its source variable to its target.
class QvelLinkItem
{
public:
    enum Flag { Modified = 1, New = 2, Removed = 4 };

    QString name;
    UaNodeId nodeId;
    UaNodeId sourceNode;
    UaNodeId targetNode;
    UaVariant sourceValue;
    UaNodeId targetDataType;
    bool active = false;
    qint32 linkStatus = 0;
    OpcUa_StatusCode writeStatus = OpcUa_BadWaitingForInitialData;
    double samplingInterval = 0;
    double actualSamplingInterval = 0;
    double deadband = 0;
    UaNodeId modifyMethodId;
    UaNodeId removeMethodId;
    UaNodeId linkStatusNodeId;
    UaNodeId writeStatusNodeId;
    UaNodeId sourceValueNodeId;
    int flags = 0;
    // Unique in the program's life: the link page finds its monitored links by it, so
    // a record made by a later reload is never taken for one that is gone.
    const quint64 serial = nextSerial();

private:
    static quint64 nextSerial()
    {
        static std::atomic<quint64> counter{0};
        return ++counter;
    }
};
