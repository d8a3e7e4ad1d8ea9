/*
 * Asks the user for a server and a node id, and makes a given node the application's current one.
 * The constructor fills the combo box from the application, each item carrying the server id as
 * its data, and the getters and setters pass straight to the two input widgets. makeCurrent()
 * touches neither widget: it works from its arguments alone and hands its work to a flow.
 */
#include "qvelcustomnodeiddialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "qvelnodeideditor.h"
#include <quenvale/jobs/qvelflow.h>

QvelCustomNodeIdDialog::QvelCustomNodeIdDialog(QvelApplicationInterface* app, QWidget* parent, Qt::WindowFlags flags)
    : QDialog(parent, flags)
    , serverCombo(new QComboBox)
    , nodeIdEditor(new QvelWidgetNodeId(QvelWidgetBase::NoFlags))
{
    const QList<uint> ids = app->serverIds();
    for (uint id : ids)
        serverCombo->addItem(QIcon(), app->serverName(id), id);
    QLabel* serverLabel = new QLabel(tr("Server:"));
    QLabel* nodeIdLabel = new QLabel(tr("NodeId:"));
    QDialogButtonBox* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    QVBoxLayout* layout = new QVBoxLayout(this);
    layout->addWidget(serverLabel);
    layout->addWidget(serverCombo);
    layout->addWidget(nodeIdLabel);
    layout->addWidget(nodeIdEditor);
    layout->addWidget(buttons);
    setWindowTitle(tr("Add Custom Node"));

    // Without a server there is nothing to accept, so only Cancel stays usable.
    if (ids.isEmpty()) {
        for (QWidget* widget : std::initializer_list<QWidget*>{serverLabel, serverCombo, nodeIdLabel, nodeIdEditor,
                                                               buttons->button(QDialogButtonBox::Ok)})
            widget->setEnabled(false);
    }
}

ProjectServerId QvelCustomNodeIdDialog::serverId() const
{
    return serverCombo->currentIndex() < 0 ? 0 : serverCombo->currentData().toUInt();
}

void QvelCustomNodeIdDialog::setServerId(ProjectServerId serverId)
{
    // An id that is not listed makes findData() return -1, which clears the selection, so
    // serverId() then gives 0.
    serverCombo->setCurrentIndex(serverCombo->findData(serverId));
}

UaNodeId QvelCustomNodeIdDialog::nodeId() const
{
    return nodeIdEditor->nodeId();
}

void QvelCustomNodeIdDialog::setNodeId(const UaNodeId& nodeId)
{
    nodeIdEditor->setNodeId(nodeId);
}

void QvelCustomNodeIdDialog::makeCurrent(QvelApplicationInterface* app, QvelFlows& flows, ProjectServerId serverId,
                                         const UaNodeId& nodeId)
{
    // typeInfoFetch() may give an empty function; a no-op takes its place so that step() gets
    // something it can call.
    std::function<void()> fetch = app->typeInfoFetch(serverId, QList<UaNodeId>() << nodeId);
    if (!fetch)
        fetch = [] {};
    // nodeId is a reference here, so the lambda keeps its own copy for when it runs.
    flows.step(std::move(fetch), [app, serverId, nodeId] {
        int nodeClass = 0;
        app->typeInfo(serverId, nodeId, nullptr, nullptr, nullptr, nullptr, nullptr, &nodeClass);
        app->setCurrentNode(serverId, nodeId, nodeClass);
    });
}
