#pragma once

#include <QDialog>
#include <quenvale/qvelapplicationinterface.h>

class QComboBox;
class QvelFlows;
class QvelWidgetNodeId;

// A server of the project and a node id typed by hand. The server list is read
// once, at construction; without servers the dialog can only be cancelled.
class QvelCustomNodeIdDialog : public QDialog
{
    Q_OBJECT
public:
    explicit QvelCustomNodeIdDialog(QvelApplicationInterface* app, QWidget* parent = nullptr,
                                    Qt::WindowFlags flags = Qt::WindowFlags());

    // 0 when no entry is current.
    ProjectServerId serverId() const;
    // An id no server has leaves no entry current.
    void setServerId(ProjectServerId serverId);
    // Null when the editor's text does not parse.
    UaNodeId nodeId() const;
    void setNodeId(const UaNodeId& nodeId);

    // After an accepted dialog: the chosen node becomes the current one once its class
    // has been read beside the window, in a flow of flows.
    static void makeCurrent(QvelApplicationInterface* app, QvelFlows& flows, ProjectServerId serverId,
                            const UaNodeId& nodeId);

    QComboBox* serverCombo;
    QvelWidgetNodeId* nodeIdEditor;
};
