#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <uabase/uanodeid.h>

// The byte block that carries dragged address-space nodes between views and
// applications, under QvelNodeMimeType. Only QtCore is needed, so the reader can
// be fuzzed without the GUI.
extern const char QvelNodeMimeType[];

struct QvelNodeMimeRecord
{
    UaNodeId nodeId;
    QString displayName;
    OpcUa_UInt32 nodeClass = 0;
};

QByteArray qvelWriteNodeMimeData(qint32 serverId, const QList<QvelNodeMimeRecord>& records);

// False for a block that is truncated, has a negative count or length, a count or
// length beyond the bytes left, an unknown identifier type, a namespace index above
// 65535, or an unknown node class; records is then empty.
// The block may come from any application.
bool qvelReadNodeMimeData(const QByteArray& block, qint32& serverId, QList<QvelNodeMimeRecord>& records);
