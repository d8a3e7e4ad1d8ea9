#pragma once
// Field values of fabricated events for the list and view tests.
#include <uabase/uanodeid.h>
#include <uabase/uavariant.h>

#include "qveleventtypes.h"

namespace eventfields {

inline void put(QvelEvent& e, const QString& key, const UaVariant& value)
{
    EventFieldValue v;
    v.value = value;
    e.eventFields.insert(key, v);
}

inline UaVariant nodeId(OpcUa_UInt32 id, OpcUa_UInt16 ns = 0)
{
    UaVariant v;
    v.setNodeId(UaNodeId(id, ns));
    return v;
}

inline UaVariant boolean(bool b)
{
    UaVariant v;
    v.setBool(b ? OpcUa_True : OpcUa_False);
    return v;
}

} // namespace eventfields
