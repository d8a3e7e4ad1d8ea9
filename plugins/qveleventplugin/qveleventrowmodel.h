#pragma once

#include <QAbstractItemModel>
#include <QString>
#include <QVector>

#include <quenvale/qvelapplicationinterface.h>

#include "qveleventtypes.h"

// What the "Events" and "Alarms" lists share: a flat table of nine columns over
// their events, the current row marked for its colours, and the time format.
class QvelEventRowModel : public QAbstractItemModel
{
    Q_OBJECT
public:
    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    void setCurrentRow(int row, bool selected);
    QString timeFormat() const { return m_timeFormat; }

protected:
    QvelEventRowModel(QvelApplicationInterface* appInterface, bool showDate, QObject* parent);

    // A field's text in this list's time format.
    QVariant valueText(const UaVariant& value) const;

    static constexpr int columns = 9;
    QvelApplicationInterface* m_app;
    bool m_showUtc;
    QString m_timeFormat;
    QVector<QvelEvent> m_rows;
};
