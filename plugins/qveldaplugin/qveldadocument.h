#pragma once

#include <QItemSelection>
#include <QTableView>

#include <quenvale/qvelapplicationinterface.h>
#include <quenvale/jobs/qvelflow.h>

class QAction;
class QMenu;

// The table of a data access view: its context menu for the rows, the header menu
// for the columns, the four settings dialogs and the view's part of the project.
class QvelDaDocument : public QTableView, public QvelDocumentWidgetInterface
{
    Q_OBJECT
    Q_INTERFACES(QvelDocumentWidgetInterface)
public:
    explicit QvelDaDocument(QvelApplicationInterface* app, QWidget* parent = nullptr);

    void setModel(QAbstractItemModel* model) override;
    void saveSettings(QSettings* settings) override;
    void restoreSettings(QSettings* settings, const ServerIdMap& serverIdMap) override;

    QAction* removeAction() const { return m_remove; }
    QAction* subscriptionAction() const { return m_subscription; }
    QAction* itemAction() const { return m_item; }
    QAction* publishingAction() const { return m_publishing; }
    QAction* monitoringAction() const { return m_monitoring; }
    QAction* addNodeAction() const { return m_addNode; }
    QMenu* contextMenu() const { return m_contextMenu; }
    QMenu* headerMenu() const { return m_headerMenu; }
    QMenu* columnsMenu() const { return m_columnsMenu; }

public slots:
    void sltRemove();
    void sltConfigureSubscriptionProperties();
    void sltConfigureMonitoredItemProperties();
    void sltSetPublishingMode();
    void sltSetMonitoringMode();
    void sltAddNode();
    void sltHeaderContextMenu(const QPoint& position);
    void sltContextMenu(const QPoint& position);
    void sltSetAsDefaultHeader();
    void sltToggleColumn(QAction* action);
    void sltSelectionChanged(const QItemSelection& selected);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void syncColumnActions();

    QvelApplicationInterface* m_app;
    QAction* m_remove;
    QAction* m_subscription;
    QAction* m_item;
    QAction* m_publishing;
    QAction* m_monitoring;
    QAction* m_addNode;
    QMenu* m_contextMenu;
    QMenu* m_headerMenu;
    QMenu* m_columnsMenu;
    // The read of a custom node's name before its row is added.
    QvelFlows m_flows;
};
