#pragma once

#include <QAbstractItemModel>
#include <QList>

#include <uabase/uaarrays.h>
#include <uabase/uadatavalue.h>

#include <memory>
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
    // The same, taking the arrays over without copying a value.
    void takeValues(std::vector<std::unique_ptr<UaDataValues>> values);

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    QString timeText(const OpcUa_DateTime& time) const;
    // The value of a row; null outside the rows.
    const OpcUa_DataValue* valueAt(int row) const;

    QvelApplicationInterface* m_pAppInterface;
    // The rows, arrays in the order given; a read's arrays are kept as they came.
    std::vector<std::unique_ptr<UaDataValues>> m_values;
    // Row of each array's first value; m_rowCount after the last.
    std::vector<size_t> m_firstRows;
    size_t m_rowCount = 0;
    bool m_bShowUtc;
};
