// CryptoProviderDouble.h: a recording CryptoRegisterProvider for components that offer random
// bytes, without the cryptography component. Like the real one it keeps the first provider and
// answers 1 to later ones. A test offers it under that name through a probe's interface rows,
// where the components look it up.
#pragma once

#include "CmpFrame.h"

#include <vector>

extern "C" {
struct tagCryptoProvider;
}

namespace rtstest {

struct CryptoRegistration
{
    RTS_UI32 structSize;
    RTS_UI32 cmpId;
    RTS_HANDLE hProvider;
    RTS_UI32 providerInterfaceSize;
    RTS_UI32 providerVersion;
    RTS_UI32 providerCapabilities;
    RTS_UI32 providerFlags;
};

// The recording registration.
RTS_RESULT recordCryptoRegistration(struct tagCryptoProvider *pProvider);
// Every call, in order (the record as it was at the call).
const std::vector<CryptoRegistration> &cryptoRegistrations();
void resetCryptoRegistrations();

} // namespace rtstest
