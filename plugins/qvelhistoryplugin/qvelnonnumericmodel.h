#pragma once

#include <QAbstractItemModel>
#include <QList>

#include <uabase/uaarrays.h>
#include <uabase/uadatavalue.h>

#include <vector>

class QvelApplicationInterface;

// The history values of one trend item as a table: source and server timestamp,
// value text and status; rows of Bad values red, of Uncertain ones orange.
class QvelNonNumericModel : public QAbstractItemModel
{
    Q_OBJECT
public:
    explicit QvelNonNumericModel(QObject* parent = nullptr);

    // Replaces all rows by own copies of the values, arrays in list order.
    void setValues(const QList<UaDataValues*>& values);

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    QString timeText(const OpcUa_DateTime& time) const;

    QvelApplicationInterface* m_pAppInterface;
    std::vector<UaDataValue> m_values;
    bool m_bShowUtc;
};
