/*
 * Presents certificates as rows of a flat table, with trust shown as text and icon and validity as
 * an overlay and tooltip. Each item pairs a certificate with a file name and a state, and the list
 * kind given to the constructor decides whether that state affects the status text. data() works
 * out validity against the SDK's clock at every request, so nothing about it is stored and a row
 * can change its look on a later repaint without a model signal.
 */
#include "qvelcertificatemodel.h"

#include <QPainter>
#include <QPixmap>
#include <clientsdk/uaclock.h>
#include <uapkicpp/uapkirecords.h>

#include "qvelicon.h"
#include "qvelpkitext.h"

using qvelpki::fromUa;

QvelCertificateItem::QvelCertificateItem(int state, const QString& fileName, const UaPkiCertificate& certificate)
    : state(state), fileName(fileName), certificate(certificate)
{
}

QvelCertificateItem::~QvelCertificateItem()
{
    // An item owns its children, so deleting the root frees the rows below it.
    qDeleteAll(children);
}

// Marks the base icon with a warning when expiry is near and with an error for the other states
// that are not valid, both expired and not yet valid. A missing base or overlay image leaves the
// icon unmarked instead of blank.
QIcon qvelValidityIcon(const QIcon& base, int validityState)
{
    if (validityState == QvelCertificateModel::Valid)
        return base;
    const QPixmap pixmap = base.pixmap(64, 64, QIcon::Normal, QIcon::Off);
    if (pixmap.isNull())
        return base;
    // Pixmaps share their data until written to, so painting on this copy leaves the base icon's
    // pixmap untouched.
    QPixmap copy = pixmap;
    const QPixmap overlay(validityState == QvelCertificateModel::ExpiresSoon
                              ? QStringLiteral(":/brimlet/images/overlay_warning.png")
                              : QStringLiteral(":/brimlet/images/overlay_error.png"));
    if (!overlay.isNull()) {
        QPainter painter(&copy);
        // A pixmap from an icon can be smaller than the 64 by 64 asked for, so the overlay is
        // stretched to the real size.
        painter.drawPixmap(QRect(0, 0, copy.width(), copy.height()), overlay);
    }
    return QIcon(copy);
}

QvelCertificateModel::QvelCertificateModel(int listKind, QObject* parent)
    : QvelFlatModel<QvelCertificateItem>(parent), m_listKind(listKind)
{
}

void QvelCertificateModel::addCertificate(const UaPkiCertificate& certificate, const QString& fileName, int state)
{
    // The list keeps a single row for the own certificate: a second one overwrites the first in
    // place, which leaves row numbers and selection alone. Other states append without a check for
    // duplicates.
    if (state == StateOwnCertificate) {
        for (int row = 0; row < m_root->children.size(); ++row) {
            QvelCertificateItem* item = m_root->children.at(row);
            if (item->state != StateOwnCertificate)
                continue;
            item->certificate = certificate;
            item->fileName = fileName;
            emit dataChanged(index(row, 0), index(row, ColumnCount - 1));
            return;
        }
    }
    append(new QvelCertificateItem(state, fileName, certificate));
}

// Emits no change signal, so rows already on screen keep the old icon until the view repaints
// them.
void QvelCertificateModel::setOwnCertificateIcon(const QIcon& icon)
{
    m_ownCertificateIcon = icon;
}

int QvelCertificateModel::validityState(const UaPkiCertificate& certificate)
{
    // The time is read once so that all comparisons below use the same moment. Both limits are
    // inclusive, since only a strictly earlier or later time fails.
    const UaDateTime now = UaClientSdk::UaClock::current()->now();
    const UaDateTime from = certificate.validFrom();
    const UaDateTime to = certificate.validTo();
    if (now < from)
        return NotYetValid;
    if (to < now)
        return Expired;
    // With 14 days left the result is ExpiresSoon, with 15 it is Valid.
    return now.daysTo(to) < 15 ? ExpiresSoon : Valid;
}

int QvelCertificateModel::columnCount(const QModelIndex&) const
{
    return ColumnCount;
}

// The two issuer lists show one set text whatever the state; only the trusted list tells the
// states apart.
QVariant QvelCertificateModel::statusText(int state) const
{
    switch (m_listKind) {
    case IssuerList:
        return tr("Known Issuer");
    case TlsIssuerList:
        return tr("Trusted");
    case TrustedList:
        break;
    default:
        return QVariant();
    }
    switch (state) {
    case StateUntrusted:
        return tr("Untrusted");
    case StateTrusted:
        return tr("Trusted");
    case StateOwnCertificate:
        return tr("Own Certificate");
    default:
        return QVariant();
    }
}

QIcon QvelCertificateModel::baseIcon(int state) const
{
    switch (state) {
    case StateUntrusted:
        return qvelIcon(QStringLiteral(":/brimlet/images/clearlog.png"));
    case StateTrusted:
        return qvelIcon(QStringLiteral(":/brimlet/images/on.png"));
    case StateOwnCertificate:
        return m_ownCertificateIcon;
    default:
        return QIcon();
    }
}

namespace {

// Puts the separator before each element but the first, so a and b give "a, b" and an empty array
// gives an empty string. The separator is translated in the model's context, because a free
// function has none.
QString joined(const UaStringArray& texts)
{
    QString text;
    for (OpcUa_UInt32 i = 0; i < texts.length(); ++i) {
        const QString element = fromUa(UaString(&texts[i]));
        text += i == 0 ? element : QvelCertificateModel::tr(", %1").arg(element);
    }
    return text;
}

} // namespace

QVariant QvelCertificateModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.column() >= ColumnCount)
        return QVariant();
    const QvelCertificateItem* item = itemOf(index);
    const UaPkiCertificate& certificate = item->certificate;
    switch (role) {
    case Qt::DisplayRole:
        break;
    case Qt::DecorationRole:
        if (index.column() != 0)
            return QVariant();
        return qvelValidityIcon(baseIcon(item->state), validityState(certificate));
    case Qt::ToolTipRole:
        switch (validityState(certificate)) {
        case NotYetValid:
            return tr("The certificate is not yet valid");
        case ExpiresSoon:
            return tr("The certificate will expire soon");
        case Expired:
            return tr("The certificate has expired");
        default:
            return QVariant();
        }
    // The user roles give other code the raw data of a row. The DER bytes, and the thumbprint
    // taken from them, are encoded anew at each request.
    case Qt::UserRole:
        return item->state;
    case Qt::UserRole + 1:
        return qvelpki::toBytes(certificate.toDER());
    case Qt::UserRole + 2:
        return qvelpki::thumbprint(qvelpki::toBytes(certificate.toDER()));
    default:
        return QVariant();
    }
    switch (index.column()) {
    case 0:
        return statusText(item->state);
    case 1:
        return fromUa(certificate.subject().commonName);
    case 2:
        return qvelpki::localTime(certificate.validFrom());
    case 3:
        return qvelpki::localTime(certificate.validTo());
    case 4:
    case 5:
    case 6:
    case 7:
    case 8:
        // Columns 4 to 8 map to name parts 0 to 4, so column 6, Locality, asks for part 2.
        return qvelpki::namePart(certificate.issuer(), index.column() - 4);
    case 9:
        return fromUa(certificate.info().uri);
    case 10:
        return joined(certificate.info().dnsNames);
    case 11:
        return joined(certificate.info().ipAddresses);
    default:
        return item->fileName;
    }
}

QVariant QvelCertificateModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QVariant();
    // The order has to match the column numbers in data(). The texts are only marked here and
    // translated on each request.
    static const char* const headers[ColumnCount] = {
        QT_TR_NOOP("Status"),     QT_TR_NOOP("Name"),        QT_TR_NOOP("Valid From"),
        QT_TR_NOOP("Valid To"),   QT_TR_NOOP("Organization"), QT_TR_NOOP("OrganizationUnit"),
        QT_TR_NOOP("Locality"),   QT_TR_NOOP("State"),       QT_TR_NOOP("Country"),
        QT_TR_NOOP("AppURI"),     QT_TR_NOOP("DomainName"),  QT_TR_NOOP("IP"),
        QT_TR_NOOP("Filename")};
    if (section < 0 || section >= ColumnCount)
        return QVariant();
    return tr(headers[section]);
}
