#pragma once

#include <QList>
#include <QString>
#include <uapkicpp/uapkirevocationlist.h>

#include "qvelflatmodel.h"

// One row of a revocation list model; the hidden root holds the rows as children.
class QvelCRLItem
{
public:
    QvelCRLItem() = default;
    QvelCRLItem(const QString& fileName, const UaPkiRevocationList& list);
    ~QvelCRLItem();

    QString fileName;
    UaPkiRevocationList revocationList;
    QvelCRLItem* parent = nullptr;
    QList<QvelCRLItem*> children;

private:
    Q_DISABLE_COPY(QvelCRLItem)
};

// A flat, read-only list of certificate revocation lists, shown through a sort proxy.
class QvelCRLModel : public QvelFlatModel<QvelCRLItem>
{
    Q_OBJECT
public:
    static const int ColumnCount = 9;
    static const int FileNameColumn = 8;

    explicit QvelCRLModel(int listKind, QObject* parent = nullptr);

    void addRevocationList(const UaPkiRevocationList& list, const QString& fileName);
    int listKind() const { return m_listKind; }
    // A QvelCertificateModel::ValidityState by the replaceable clock. A list
    // without next update never expires; one whose this update lies ahead is not yet valid.
    static int validityState(const UaPkiRevocationList& list);

    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:

    int m_listKind;
};
