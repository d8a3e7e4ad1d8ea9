// A node dropped as the address space drags it: onto the middle of a view's viewport
// it enters, moves and drops, each event sent at once.
#pragma once

#include <QCoreApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QWidget>

#include <quenvale/qvelnodemimedata.h>
#include <uabase/uanodeid.h>
#include <uabase/uastring.h>

namespace qvtest {

// The node name of namespace 1 on the window's server serverId, shown as name.
inline void dropNode(QWidget* viewport, qint32 serverId, const char* name,
                     OpcUa_NodeClass nodeClass = OpcUa_NodeClass_Variable)
{
    QMimeData data;
    data.setData(QLatin1String(QvelNodeMimeType),
                 qvelWriteNodeMimeData(serverId, {{UaNodeId(UaString(name), 1), QLatin1String(name),
                                                   OpcUa_UInt32(nodeClass)}}));
    const QPoint at(viewport->width() / 2, viewport->height() / 2);
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &enter);
    QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &move);
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &drop);
}

} // namespace qvtest
