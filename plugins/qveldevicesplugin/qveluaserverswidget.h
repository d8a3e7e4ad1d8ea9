#pragma once

#include "qveldevicesplaceholderpage.h"

// Stands in for the UA server list page until it is built.
class QvelUaServersWidget : public QvelDevicesPlaceholderPage
{
    Q_OBJECT
public:
    QvelUaServersWidget(QvelApplicationInterface* applicationInterface, QWidget* parent)
        : QvelDevicesPlaceholderPage(tr("UA server list page"), applicationInterface, parent)
    {
    }

signals:
    // Asks the document to select child, found below parent, in the tree.
    void sigEditNodeId(unsigned int serverId, const UaNodeId& parentNodeId, const UaNodeId& childNodeId);
};
