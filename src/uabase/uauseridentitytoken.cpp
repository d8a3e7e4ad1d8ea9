#include <uabase/uauseridentitytoken.h>

#include "uabase_p.h"

namespace {

void wipe(void* data, size_t size)
{
    volatile unsigned char* p = static_cast<volatile unsigned char*>(data);
    while (size--)
        *p++ = 0;
}

} // namespace

// A UaString is one pointer to its shared private.
static_assert(sizeof(UaString) == sizeof(UaStringPrivate*), "UaString layout");

UaUserIdentityTokenUserPassword::~UaUserIdentityTokenUserPassword()
{
    UaStringPrivate* d = *reinterpret_cast<UaStringPrivate* const*>(&password);
    // Another holder still reads the text; the empty private is shared by all.
    if (d && d->refs.load() == 1) {
        const OpcUa_CharA* text = OpcUa_String_GetRawString(&d->str);
        if (text)
            wipe(const_cast<OpcUa_CharA*>(text), OpcUa_String_StrSize(&d->str));
    }
}

UaUserIdentityTokenCertificate::~UaUserIdentityTokenCertificate()
{
    if (privateKey.length() > 0)
        wipe(const_cast<OpcUa_Byte*>(privateKey.data()), static_cast<size_t>(privateKey.length()));
}
