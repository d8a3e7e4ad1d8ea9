/*
 * Turns a server id and a list of node records into a byte block and back. The writer puts the
 * server id and the record count first, then for each record the namespace, identifier type,
 * identifier, display name and node class; QDataStream's default makes the integers big-endian.
 * Reading goes through Reader, which compares each length with the bytes left before it reads, and
 * gives up at the first value that does not fit. Both sides must change together, since the block
 * carries no version.
 */
#include "qvelnodemimedata.h"

#include <QDataStream>
#include <QIODevice>
#include <uabase/uabytestring.h>
#include <uabase/uaguid.h>
#include <uabase/uastring.h>

const char QvelNodeMimeType[] = "application/UaNodeInformation";

namespace {

// Namespace, identifier type, a numeric identifier, a zero-length name, node class.
constexpr qint64 minimumRecordSize = 5 * 4;

void writeGuid(QDataStream& out, const OpcUa_Guid& guid)
{
    // The order of the binary encoding of a Guid, whatever the host's byte order.
    unsigned char bytes[16];
    // Lowest byte first: Data1 0x12345678 becomes 78 56 34 12.
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<unsigned char>(guid.Data1 >> (8 * i));
    for (int i = 0; i < 2; ++i) {
        bytes[4 + i] = static_cast<unsigned char>(guid.Data2 >> (8 * i));
        bytes[6 + i] = static_cast<unsigned char>(guid.Data3 >> (8 * i));
    }
    for (int i = 0; i < 8; ++i)
        bytes[8 + i] = guid.Data4[i];
    // Raw, without a length prefix, so the reader takes exactly 16 bytes.
    out.writeRawData(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

OpcUa_Guid guidFromBytes(const unsigned char* bytes)
{
    OpcUa_Guid guid;
    guid.Data1 = 0;
    // Starts at the highest byte, which writeGuid() put last, and shifts it up as the lower ones
    // follow.
    for (int i = 3; i >= 0; --i)
        guid.Data1 = (guid.Data1 << 8) | bytes[i];
    guid.Data2 = static_cast<OpcUa_UInt16>(bytes[4] | (bytes[5] << 8));
    guid.Data3 = static_cast<OpcUa_UInt16>(bytes[6] | (bytes[7] << 8));
    for (int i = 0; i < 8; ++i)
        guid.Data4[i] = bytes[8 + i];
    return guid;
}

// n & (n - 1) clears the lowest set bit, so 64 gives 0 and passes, while 6 leaves 4 and is
// refused.
bool knownNodeClass(quint32 nodeClass)
{
    // Zero and the single bits up to View.
    return nodeClass == 0 || (nodeClass <= 128 && (nodeClass & (nodeClass - 1)) == 0);
}

class Reader
{
public:
    explicit Reader(const QByteArray& block) : m_in(block) {}

    qint64 left() const { return m_in.device()->bytesAvailable(); }
    bool ok() const { return m_in.status() == QDataStream::Ok; }

    bool read(qint32& value)
    {
        if (left() < 4)
            return false;
        m_in >> value;
        return ok();
    }
    bool read(quint32& value)
    {
        if (left() < 4)
            return false;
        m_in >> value;
        return ok();
    }
    bool readRaw(char* buffer, qint64 length)
    {
        // The comparison comes before the cast, so a length beyond the block never reaches it.
        return length <= left() && m_in.readRawData(buffer, static_cast<int>(length)) == length;
    }
    // The text form of a QString, checked before anything is allocated.
    bool readText(QString& text)
    {
        quint32 bytes = 0;
        if (!read(bytes))
            return false;
        // QDataStream's mark for a null QString, which has no characters after it.
        if (bytes == 0xFFFFFFFFu) {
            text = QString();
            return true;
        }
        // The count is in bytes at two per UTF-16 unit, so an odd one cannot be valid: "ab" is
        // stored with 4.
        if ((bytes & 1u) != 0 || bytes > left())
            return false;
        QByteArray raw(static_cast<int>(bytes), Qt::Uninitialized);
        if (!readRaw(raw.data(), bytes))
            return false;
        text.resize(static_cast<int>(bytes / 2));
        const auto* p = reinterpret_cast<const unsigned char*>(raw.constData());
        // The units are big-endian: 00 41 gives 'A'.
        for (int i = 0; i < text.size(); ++i)
            text[i] = QChar(static_cast<ushort>((p[2 * i] << 8) | p[2 * i + 1]));
        return true;
    }

private:
    QDataStream m_in;
};

bool readRecord(Reader& in, QvelNodeMimeRecord& record)
{
    quint32 namespaceIndex = 0;
    quint32 identifierType = 0;
    // The index is stored in 32 bits but a node id holds 16, so a larger value is refused, not
    // cut.
    if (!in.read(namespaceIndex) || !in.read(identifierType) || namespaceIndex > 0xFFFFu)
        return false;
    const OpcUa_UInt16 ns = static_cast<OpcUa_UInt16>(namespaceIndex);
    switch (identifierType) {
    case OpcUa_IdentifierType_Numeric: {
        quint32 id = 0;
        if (!in.read(id))
            return false;
        record.nodeId.setNodeId(id, ns);
        break;
    }
    case OpcUa_IdentifierType_String: {
        QString id;
        if (!in.readText(id))
            return false;
        record.nodeId.setNodeId(UaString(id.toUtf8().constData()), ns);
        break;
    }
    case OpcUa_IdentifierType_Guid: {
        unsigned char bytes[16];
        if (!in.readRaw(reinterpret_cast<char*>(bytes), sizeof bytes))
            return false;
        record.nodeId.setNodeId(UaGuid(guidFromBytes(bytes)), ns);
        break;
    }
    case OpcUa_IdentifierType_Opaque: {
        qint32 length = 0;
        // -1 stands for a null byte string; the upper bound is checked before the buffer is
        // allocated.
        if (!in.read(length) || length < -1 || length > in.left())
            return false;
        QByteArray bytes(length > 0 ? length : 0, Qt::Uninitialized);
        if (!in.readRaw(bytes.data(), bytes.size()))
            return false;
        const UaByteString id = length < 0
            ? UaByteString()
            : UaByteString(length, reinterpret_cast<const OpcUa_Byte*>(bytes.constData()));
        record.nodeId.setNodeId(id, ns);
        break;
    }
    default:
        // The length of an unknown identifier cannot be told, so nothing after it could be found.
        return false;
    }
    return in.readText(record.displayName) && in.read(record.nodeClass) && knownNodeClass(record.nodeClass);
}

} // namespace

// One numeric id named "A" takes 8 bytes for the header and 22 for the record: 4 each for
// namespace, type and identifier, 4 + 2 for the name, 4 for the class.
QByteArray qvelWriteNodeMimeData(qint32 serverId, const QList<QvelNodeMimeRecord>& records)
{
    QByteArray block;
    QDataStream out(&block, QIODevice::WriteOnly);
    out << serverId << static_cast<qint32>(records.size());
    for (const QvelNodeMimeRecord& record : records) {
        const UaNodeId& id = record.nodeId;
        const OpcUa_NodeId* raw = id.toOpcUaNodeId();
        out << static_cast<quint32>(id.namespaceIndex()) << static_cast<quint32>(id.identifierType());
        switch (id.identifierType()) {
        case OpcUa_IdentifierType_Numeric:
            out << static_cast<quint32>(raw->Identifier.Numeric);
            break;
        case OpcUa_IdentifierType_String:
            out << QString::fromUtf8(raw->Identifier.String.strContent,
                                     static_cast<int>(raw->Identifier.String.uLength));
            break;
        case OpcUa_IdentifierType_Guid: {
            OpcUa_Guid empty = {0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};
            // A missing Guid is written as 16 zero bytes, so that the fields after it stay in
            // place.
            writeGuid(out, raw->Identifier.Guid ? *raw->Identifier.Guid : empty);
            break;
        }
        case OpcUa_IdentifierType_Opaque: {
            const OpcUa_ByteString& bytes = raw->Identifier.ByteString;
            // An empty byte string keeps length 0, a null one has -1.
            const qint32 length = bytes.Length < 0 ? -1 : bytes.Length;
            out << length;
            if (length > 0)
                out.writeRawData(reinterpret_cast<const char*>(bytes.Data), length);
            break;
        }
        default:
            break;
        }
        out << record.displayName << static_cast<quint32>(record.nodeClass);
    }
    return block;
}

bool qvelReadNodeMimeData(const QByteArray& block, qint32& serverId, QList<QvelNodeMimeRecord>& records)
{
    records.clear();
    Reader in(block);
    qint32 id = 0;
    qint32 count = 0;
    // Each record takes at least 20 bytes, so with 40 left a count of 3 is refused before
    // reserve() could allocate for it.
    if (!in.read(id) || !in.read(count) || count < 0 || count > in.left() / minimumRecordSize)
        return false;
    QList<QvelNodeMimeRecord> read;
    read.reserve(count);
    for (qint32 i = 0; i < count; ++i) {
        QvelNodeMimeRecord record;
        if (!readRecord(in, record))
            return false;
        read.append(record);
    }
    // Set only after every record was read: on failure serverId keeps its value and records stays
    // empty.
    serverId = id;
    records = read;
    return true;
}
