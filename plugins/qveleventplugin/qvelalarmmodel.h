#pragma once

#include <QList>
#include <QRecursiveMutex>

#include "qveleventrowmodel.h"

class QvelEventNodeMonitored;

// The "Alarms" tab: one row per condition and condition branch, kept up to date by
// the servers' condition events and the RefreshStart/RefreshEnd protocol. GUI thread.
class QvelAlarmModel : public QvelEventRowModel
{
    Q_OBJECT
public:
    QvelAlarmModel(QvelApplicationInterface* appInterface, bool showDate, QObject* parent = nullptr);

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool removeRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;

    UaVariant conditionId(int row) const;
    UaVariant eventId(int row) const;
    EventFieldMap eventFields(int row) const;
    int serverId(int row) const;
    void removeServer(uint serverId);
    void serverStatusChanged(uint serverId, QvelConnectionStatus status, const NamespaceMap& namespaceMap);
    // The lock around the rows, for commands that walk them while they call servers.
    QRecursiveMutex& rowsMutex() const { return m_rowsMutex; }

public slots:
    void clear();
    void sltNewEvents(QList<QvelEvent> events);
    void sltRemoveItem(QvelEventNodeMonitored* item);
    void sltShowRetainIfFalse(bool show);

private:
    void removeRow(int row);

    bool m_showRetainIfFalse = false;
    // A slot connected to the row signals may call data while a batch holds it.
    mutable QRecursiveMutex m_rowsMutex;
    QList<uint> m_refreshingHandles;
};
