#pragma once

#include <QModelIndex>
#include <QWidget>

#include "qveldiscoverysetting.h"

class QAction;
class QComboBox;
class QSortFilterProxyModel;
class QTreeView;
class QvelDiscoveryCBInterface;
class QvelDiscoveryModel;
class QvelDiscoveryNode;

// The panel in which the user finds a server: the discovery tree with an endpoint
// filter, a context menu and keys for adding, editing, re-browsing and removing
// entries. The callback must outlive the widget; the destructor still uses it.
class QvelDiscoveryWidget : public QWidget
{
    Q_OBJECT
public:
    QvelDiscoveryWidget(int discoveryKind, QvelDiscoveryCBInterface* callback, int timeout,
                        const QString& sessionName, QWidget* parent = nullptr);
    ~QvelDiscoveryWidget() override;

    QvelDiscoverySetting currentDiscoverySetting() const;
    // False when the model did not store the setting.
    bool addToRecentlyUsed(const QvelDiscoverySetting& setting);

    QvelDiscoveryModel* model() const { return m_model; }
    QTreeView* view() const { return m_view; }
    QComboBox* filterBox() const { return m_filter; }

signals:
    void endpointSelected(const QvelDiscoverySetting& serverConfig);
    void endpointActivated(const QvelDiscoverySetting& serverConfig);
    void comServerSelected(const QvelDiscoverySetting& serverConfig);
    void comServerActivated(const QvelDiscoverySetting& serverConfig);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private slots:
    void sltRowsInserted();
    void sltContextMenu(const QPoint& pos);
    void sltEditUrl();
    void sltRebrowse();
    void sltRemove();
    void sltCurrentChanged(const QModelIndex& index);
    void sltDoubleClicked(const QModelIndex& index);
    void sltCurrentFilterChanged(int iIndex);

private:
    QvelDiscoveryNode* nodeAt(const QModelIndex& proxyIndex) const;
    // Asks for a URL until the model takes it or the user cancels; node null: adding.
    void urlInputLoop(QvelDiscoveryNode* target, bool adding);
    void restoreSettings();
    void saveSettings();

    QComboBox* m_filter;
    QTreeView* m_view;
    QvelDiscoveryCBInterface* m_callback;
    QvelDiscoveryModel* m_model;
    QSortFilterProxyModel* m_proxy;
    QAction* m_rebrowse;
    QAction* m_remove;
    QAction* m_editUrl;
    qint32 m_discoveryKind;
};
