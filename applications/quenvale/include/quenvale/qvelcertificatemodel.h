#pragma once

#include <QIcon>
#include <QList>
#include <QString>
#include <uapkicpp/uapkicertificate.h>

#include "qvelflatmodel.h"

// One row of a certificate list; the hidden root holds the rows as children.
class QvelCertificateItem
{
public:
    QvelCertificateItem() = default;
    QvelCertificateItem(int state, const QString& fileName, const UaPkiCertificate& certificate);
    ~QvelCertificateItem();

    int state = 0;
    QString fileName;
    UaPkiCertificate certificate;
    QvelCertificateItem* parent = nullptr;
    QList<QvelCertificateItem*> children;

private:
    Q_DISABLE_COPY(QvelCertificateItem)
};

// A flat, read-only list of certificates with their trust state and validity;
// shown through a sort proxy, so it never sorts itself.
class QvelCertificateModel : public QvelFlatModel<QvelCertificateItem>
{
    Q_OBJECT
public:
    enum CertificateListKind
    {
        TrustedList = 0,
        IssuerList = 1,
        TlsIssuerList = 2
    };
    enum CertificateState
    {
        StateUntrusted = 0,
        StateTrusted = 1,
        StateOwnCertificate = 2
    };
    enum ValidityState
    {
        Valid = 0,
        NotYetValid = 1,
        ExpiresSoon = 2,
        Expired = 3
    };
    static const int ColumnCount = 13;
    static const int FileNameColumn = 12;

    explicit QvelCertificateModel(int listKind, QObject* parent = nullptr);

    // A second own certificate replaces the first one in place.
    void addCertificate(const UaPkiCertificate& certificate, const QString& fileName, int state);
    void setOwnCertificateIcon(const QIcon& icon);
    int listKind() const { return m_listKind; }
    // By the replaceable clock, so the borders are exact in tests.
    static int validityState(const UaPkiCertificate& certificate);

    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QVariant statusText(int state) const;
    QIcon baseIcon(int state) const;

    QIcon m_ownCertificateIcon;
    int m_listKind;
};

// The base icon as it is for a valid entry, or a 64 x 64 copy of it under the
// warning (ExpiresSoon) or error overlay.
QIcon qvelValidityIcon(const QIcon& base, int validityState);
