/*
 * Presents revocation lists as rows of a flat table, with number, dates, issuer parts and file
 * name as text. Validity uses the codes and overlay icons of the certificate model, and is worked
 * out at each request, so the two tables show the same condition in the same way.
 */
#include "qvelcrlmodel.h"

#include <QIcon>
#include <clientsdk/uaclock.h>
#include <uapkicpp/uapkirecords.h>

#include "qvelcertificatemodel.h"
#include "qvelicon.h"
#include "qvelpkitext.h"

QvelCRLItem::QvelCRLItem(const QString& fileName, const UaPkiRevocationList& list)
    : fileName(fileName), revocationList(list)
{
}

QvelCRLItem::~QvelCRLItem()
{
    qDeleteAll(children);
}

QvelCRLModel::QvelCRLModel(int listKind, QObject* parent)
    : QvelFlatModel<QvelCRLItem>(parent), m_listKind(listKind)
{
}

void QvelCRLModel::addRevocationList(const UaPkiRevocationList& list, const QString& fileName)
{
    append(new QvelCRLItem(fileName, list));
}

// Follows the certificate rule, with the next update in place of the end date.
int QvelCRLModel::validityState(const UaPkiRevocationList& list)
{
    const UaDateTime now = UaClientSdk::UaClock::current()->now();
    if (now < list.lastUpdate())
        return QvelCertificateModel::NotYetValid;
    const UaDateTime next = list.nextUpdate();
    // A CRL may come without a next update. It then has no end to compare with, so it counts as
    // valid once its start has passed.
    if (next.isNull())
        return QvelCertificateModel::Valid;
    if (next < now)
        return QvelCertificateModel::Expired;
    // A next update 10 days away gives ExpiresSoon, one 20 days away gives Valid.
    return now.daysTo(next) < 15 ? QvelCertificateModel::ExpiresSoon : QvelCertificateModel::Valid;
}

int QvelCRLModel::columnCount(const QModelIndex&) const
{
    return ColumnCount;
}

QVariant QvelCRLModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.column() >= ColumnCount)
        return QVariant();
    const QvelCRLItem* item = itemOf(index);
    const UaPkiRevocationList& list = item->revocationList;
    switch (role) {
    case Qt::DisplayRole:
        break;
    case Qt::DecorationRole:
        if (index.column() != 0)
            return QVariant();
        // A CRL has no trust state, so the base icon is the same for each row and only the overlay
        // varies.
        return qvelValidityIcon(qvelIcon(QStringLiteral(":/brimlet/images/on.png")), validityState(list));
    case Qt::ToolTipRole:
        switch (validityState(list)) {
        case QvelCertificateModel::NotYetValid:
            return tr("The CRL is not yet valid");
        case QvelCertificateModel::ExpiresSoon:
            return tr("The CRL will expire soon");
        case QvelCertificateModel::Expired:
            return tr("The CRL has expired");
        default:
            return QVariant();
        }
    // This role holds the DER bytes, while in the certificate model it holds the state and the
    // bytes are one role higher. Code that serves both models must not mix them up.
    case Qt::UserRole:
        return qvelpki::toBytes(list.toDER());
    default:
        return QVariant();
    }
    switch (index.column()) {
    case 0:
        return QString::number(list.crlNumber());
    case 1:
        return qvelpki::localTime(list.lastUpdate());
    case 2:
        return qvelpki::localTime(list.nextUpdate());
    case 3:
    case 4:
    case 5:
    case 6:
    case 7:
        // Columns 3 to 7 map to name parts 0 to 4, one column earlier than in the certificate
        // table.
        return qvelpki::namePart(list.issuer(), index.column() - 3);
    default:
        return item->fileName;
    }
}

QVariant QvelCRLModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QVariant();
    // The order has to match the column numbers in data(), with the file name last as its default
    // case.
    static const char* const headers[ColumnCount] = {
        QT_TR_NOOP("Number"),   QT_TR_NOOP("Valid From"), QT_TR_NOOP("Next Update"),
        QT_TR_NOOP("Organization"), QT_TR_NOOP("OrganizationUnit"), QT_TR_NOOP("Locality"),
        QT_TR_NOOP("State"),    QT_TR_NOOP("Country"),    QT_TR_NOOP("Filename")};
    if (section < 0 || section >= ColumnCount)
        return QVariant();
    return tr(headers[section]);
}
