// Small helpers the view's source files share.
#pragma once

#include <QString>

#include <uabase/uastring.h>

namespace qvelserverdiagnostic {

// Neither the Bad nor the Uncertain bit.
inline bool isGood(OpcUa_StatusCode code)
{
    return (code & 0xC0000000u) == 0;
}

inline QString text(const UaString& value)
{
    return QString::fromUtf8(value.toUtf8());
}

inline QString text(const OpcUa_String& value)
{
    return text(UaString(&value));
}

} // namespace qvelserverdiagnostic
