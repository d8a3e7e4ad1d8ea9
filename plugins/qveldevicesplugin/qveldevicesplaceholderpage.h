#pragma once

#include <QLabel>
#include <QStringList>

#include "qveldeviceswidgetbase.h"

// A page that only says what it is and records what the document asks of it, until
// the page itself is built. Each record is one line: "setActive 1", "setNode <node>
// <kind> <server>", "refresh", "modelChanged <node> <verb>"; a page switched off
// notes whether its server still has a session ("setActive 0 session" or "... none").
class QvelDevicesPlaceholderPage : public QvelDevicesWidgetBase
{
    Q_OBJECT
public:
    QvelDevicesPlaceholderPage(const QString& title, QvelApplicationInterface* applicationInterface,
                               QWidget* parent);

    void setNode(const UaNodeId& node, int nodeKind, const QStringList& namespaceUris,
                 ProjectServerId serverId) override;
    void refresh() override;
    void setActive(bool active, bool second) override;
    void modelChanged(const UaNodeId& node, quint32 verb) override;
    void saveSettings(QSettings*) override {}
    void restoreSettings(QSettings*, const ServerIdMap&) override {}

    QStringList calls() const { return m_calls; }
    void clearCalls() { m_calls.clear(); }
    UaNodeId node() const { return m_node; }
    int nodeKind() const { return m_nodeKind; }
    QStringList namespaceUris() const { return m_namespaceUris; }
    ProjectServerId pageServerId() const { return serverId; }
    bool isActive() const { return m_active; }

private:
    void showState();

    QString m_title;
    QLabel* m_label;
    QStringList m_calls;
    UaNodeId m_node;
    int m_nodeKind = 0;
    QStringList m_namespaceUris;
    bool m_active = false;
};
