#pragma once

#include <QList>

#include "qveleventrowmodel.h"

// The list of events of the "Events" and "Event History" tabs: newest last, at most
// "EventsPlugin.MaxEventLogEntries" rows. GUI thread only.
class QvelEventModel : public QvelEventRowModel
{
    Q_OBJECT
public:
    QvelEventModel(QvelApplicationInterface* appInterface, bool showDate, QObject* parent = nullptr);

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool removeRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;

    EventFieldMap eventFields(int row) const;
    unsigned int serverId(int row) const;

public slots:
    void clear();
    void sltNewEvents(QList<QvelEvent> events);

private:
    QVariant text(const QvelEvent& event, int column) const;

    quint32 m_maxEntries;
};
