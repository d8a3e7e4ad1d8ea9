#pragma once

#include <uabase/uastring.h>
#include <uabase/uaarrays.h>

// The parts of a distinguished name; an empty part is left out of a built name.
struct UaPkiNameParts
{
    UaString organization;
    UaString organizationUnit;
    UaString locality;
    UaString state;
    UaString country;
    UaString commonName;
    UaString domainComponent;
};

// Certificate data beyond the name.
struct UaPkiExtensionData
{
    UaString uri;
    UaStringArray ipAddresses;
    UaStringArray dnsNames;
    UaString eMail;
    OpcUa_Int32 validTime = 0;
    // 0: a random serial number is chosen.
    OpcUa_Int32 serialNumber = 0;
    OpcUa_Int32 startTimeOffset = 0;
};
