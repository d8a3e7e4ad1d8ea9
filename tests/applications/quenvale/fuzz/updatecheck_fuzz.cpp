// Version files from any server: parsed, compared and judged without reading
// outside the body; a version that passes the check compares both ways alike.
#include <QUrl>
#include <cstdint>
#include <cstdlib>

#include "qvelupdatecheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray body = QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<int>(size));
    const QvelUpdateCheck::VersionFile file = QvelUpdateCheck::parse(body);
    const QString current = QvelUpdateCheck::currentVersion();
    if (QvelUpdateCheck::isVersion(file.version)) {
        const int ahead = QvelUpdateCheck::compare(file.version, current);
        const int behind = QvelUpdateCheck::compare(current, file.version);
        if ((ahead > 0) != (behind < 0) || (ahead == 0) != (behind == 0))
            std::abort();
    }
    const QUrl source(QStringLiteral("https://updates.example.com/version.txt"));
    (void)QvelUpdateCheck::isAllowedDownload(source, QUrl(file.address));
    (void)QvelUpdateCheck::isAllowedSource(QUrl(file.address));
    return 0;
}
