#pragma once

#include <QAbstractItemModel>
#include <QList>
#include <QString>
#include <QVector>

#include <quenvale/qvelapplicationinterface.h>

#include "qveleventtypes.h"

// The list of events of the "Events" and "Event History" tabs: newest last, at most
// "EventsPlugin.MaxEventLogEntries" rows. GUI thread only.
class QvelEventModel : public QAbstractItemModel
{
    Q_OBJECT
public:
    QvelEventModel(QvelApplicationInterface* appInterface, bool showDate, QObject* parent = nullptr);

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool removeRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;

    EventFieldMap eventFields(int row) const;
    unsigned int serverId(int row) const;
    void setCurrentRow(int row, bool selected);
    QString timeFormat() const { return m_timeFormat; }

public slots:
    void clear();
    void sltNewEvents(QList<QvelEvent> events);

private:
    QVariant text(const QvelEvent& event, int column) const;

    QvelApplicationInterface* m_app;
    bool m_showUtc;
    QString m_timeFormat;
    QVector<QvelEvent> m_rows;
    quint32 m_maxEntries;
};
