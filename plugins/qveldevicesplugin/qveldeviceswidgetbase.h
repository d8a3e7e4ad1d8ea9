#pragma once

#include <QStringList>
#include <QWidget>

#include <quenvale/qvelplugininterface.h>

// The page interface of the devices document: the document hands each page its node
// with setNode while the page is switched off, and switches it on and off with setActive.
class QvelDevicesWidgetBase : public QWidget, public QvelDocumentWidgetInterface
{
    Q_OBJECT
    Q_INTERFACES(QvelDocumentWidgetInterface)
public:
    QvelDevicesWidgetBase(QvelApplicationInterface* applicationInterface, QWidget* parent);

    // nodeKind: 0 folder, 1 topology element or device, 2 functional group, 3 configurable object.
    virtual void setNode(const UaNodeId& node, int nodeKind, const QStringList& namespaceUris,
                         ProjectServerId serverId) = 0;
    virtual void refresh() = 0;
    // The document passes false as second argument.
    virtual void setActive(bool active, bool second);
    // verb: the model change verb mask of the event.
    virtual void modelChanged(const UaNodeId& node, quint32 verb) = 0;

protected:
    QvelApplicationInterface* applicationInterface;
    ProjectServerId serverId = ProjectServerId(-1);
};
