#pragma once

#include <QAbstractItemModel>
#include <QList>
#include <QRecursiveMutex>
#include <QString>
#include <QVector>

#include <quenvale/qvelapplicationinterface.h>

#include "qveleventtypes.h"

class QvelEventNodeMonitored;

// The "Alarms" tab: one row per condition and condition branch, kept up to date by
// the servers' condition events and the RefreshStart/RefreshEnd protocol. GUI thread.
class QvelAlarmModel : public QAbstractItemModel
{
    Q_OBJECT
public:
    QvelAlarmModel(QvelApplicationInterface* appInterface, bool showDate, QObject* parent = nullptr);

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool removeRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;

    UaVariant conditionId(int row) const;
    UaVariant eventId(int row) const;
    EventFieldMap eventFields(int row) const;
    int serverId(int row) const;
    void setCurrentRow(int row, bool on);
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

    QvelApplicationInterface* m_app;
    bool m_showUtc;
    QString m_timeFormat;
    bool m_showRetainIfFalse = false;
    QVector<QvelEvent> m_rows;
    // A slot connected to the row signals may call data while a batch holds it.
    mutable QRecursiveMutex m_rowsMutex;
    QList<uint> m_refreshingHandles;
};
