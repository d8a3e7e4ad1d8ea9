#pragma once

#include "qveldevicesplaceholderpage.h"

// Stands in for the COM server list page until it is built.
class QvelComServersWidget : public QvelDevicesPlaceholderPage
{
    Q_OBJECT
public:
    QvelComServersWidget(int serverKind, QvelApplicationInterface* applicationInterface, QWidget* parent)
        : QvelDevicesPlaceholderPage(tr("COM server list page"), applicationInterface, parent), m_serverKind(serverKind)
    {
    }

    // 1 COM DA, 2 COM AE, 3 COM HDA, 4 XML DA.
    int serverKind() const { return m_serverKind; }

signals:
    // Asks the document to select child, found below parent, in the tree.
    void sigEditNodeId(unsigned int serverId, const UaNodeId& parentNodeId, const UaNodeId& childNodeId);

private:
    int m_serverKind;
};
