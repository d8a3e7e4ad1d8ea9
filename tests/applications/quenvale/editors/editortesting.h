// Conversions that several editor tests use.
#pragma once

#include <QString>
#include <uabase/uanodeid.h>
#include <uabase/uastring.h>

inline QString text(const UaString& s)
{
    return QString::fromUtf8(s.toUtf8());
}

inline UaNodeId ns0(int id)
{
    return UaNodeId(OpcUa_UInt32(id), 0);
}
