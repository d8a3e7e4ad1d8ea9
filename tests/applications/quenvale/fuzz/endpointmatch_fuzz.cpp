// Endpoint URLs a server returns against the configured one: the first line of the
// input is the configured URL, the rest the endpoint's. A URL matches itself.
#include <QString>
#include <cstdint>
#include <cstdlib>

#include "qvelendpointmatch.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<int>(size));
    const int cut = bytes.indexOf('\n');
    const QString configured = QString::fromUtf8(cut < 0 ? bytes : bytes.left(cut));
    const QString endpoint = QString::fromUtf8(cut < 0 ? QByteArray() : bytes.mid(cut + 1));
    (void)qvelSchemesMatch(configured, endpoint);
    (void)qvelUrlsMatchExactly(configured, endpoint);
    if (!qvelUrlsMatchExactly(endpoint, endpoint) && qvelUrlsMatchExactly(endpoint, configured) &&
        configured == endpoint)
        std::abort();
    return 0;
}
