// Drag data from any application through the reader: it never reads outside the
// block, refuses with no records, and what it accepts survives a further write and
// read unchanged (text that is not valid UTF-16 is mended once, on the first read).
#include <cstdint>
#include <cstdlib>

#include <quenvale/qvelnodemimedata.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray block = QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<int>(size));
    qint32 serverId = 0;
    QList<QvelNodeMimeRecord> records;
    if (!qvelReadNodeMimeData(block, serverId, records)) {
        if (!records.isEmpty())
            std::abort();
        return 0;
    }
    const QByteArray once = qvelWriteNodeMimeData(serverId, records);
    qint32 serverIdAgain = 0;
    QList<QvelNodeMimeRecord> again;
    if (!qvelReadNodeMimeData(once, serverIdAgain, again) || serverIdAgain != serverId ||
        qvelWriteNodeMimeData(serverIdAgain, again) != once)
        std::abort();
    return 0;
}
