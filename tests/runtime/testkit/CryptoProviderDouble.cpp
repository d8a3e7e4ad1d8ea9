// CryptoProviderDouble.cpp: the recording CryptoRegisterProvider.
#include "rtstest/CryptoProviderDouble.h"

#include <cstring>

namespace {
std::vector<rtstest::CryptoRegistration> g_calls;
}

namespace rtstest {

RTS_RESULT recordCryptoRegistration(struct tagCryptoProvider *pProvider)
{
    if (pProvider == nullptr)
        return ERR_PARAMETER;
    rtstest::CryptoRegistration r;
    // The record's layout is this struct's: seven fields in the same order.
    std::memcpy(&r, pProvider, sizeof r);
    g_calls.push_back(r);
    return g_calls.size() == 1 ? ERR_OK : ERR_FAILED;
}

const std::vector<CryptoRegistration> &cryptoRegistrations()
{
    return g_calls;
}

void resetCryptoRegistrations()
{
    g_calls.clear();
}

} // namespace rtstest
