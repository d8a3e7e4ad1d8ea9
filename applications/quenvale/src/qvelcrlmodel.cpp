/*
 * Presents certificate revocation lists as rows of a Qt item model, with validity shown by icon
 * and tooltip. The items hang below a hidden root, and each index carries its item's pointer,
 * which itemOf() turns back into the item. addRevocationList() puts every list directly under the
 * root, so the view is flat although index() and parent() can handle deeper levels. Validity is
 * not stored but worked out against the current time on each request, so an unchanged row can
 * change state.
 */
#include "qvelcrlmodel.h"

#include <QIcon>
#include <clientsdk/uaclock.h>
#include <uapkicpp/uapkirecords.h>

#include "qvelcertificatemodel.h"
#include "qvelpkitext.h"

using qvelpki::fromUa;

QvelCRLItem::QvelCRLItem(const QString& fileName, const UaPkiRevocationList& list)
    : fileName(fileName), revocationList(list)
{
}

// An item owns its children, so deleting one deletes the whole branch below it.
QvelCRLItem::~QvelCRLItem()
{
    qDeleteAll(children);
}

QvelCRLModel::QvelCRLModel(int listKind, QObject* parent)
    : QAbstractItemModel(parent), m_root(new QvelCRLItem), m_listKind(listKind)
{
}

QvelCRLModel::~QvelCRLModel()
{
    clear();
    delete m_root;
}

void QvelCRLModel::addRevocationList(const UaPkiRevocationList& list, const QString& fileName)
{
    // From the append on, the item belongs to the root. Its parent is set before endInsertRows(),
    // because views may ask for the new row as soon as that call signals them.
    QvelCRLItem* item = new QvelCRLItem(fileName, list);
    const int row = m_root->children.size();
    beginInsertRows(QModelIndex(), row, row);
    m_root->children.append(item);
    item->parent = m_root;
    endInsertRows();
}

void QvelCRLModel::clear()
{
    // Without rows the range below would be 0 to -1, which beginRemoveRows() does not accept.
    if (m_root->children.isEmpty())
        return;
    beginRemoveRows(QModelIndex(), 0, m_root->children.size() - 1);
    qDeleteAll(m_root->children);
    m_root->children.clear();
    endRemoveRows();
}

// The order of the tests matters: a list from the future is NotYetValid whatever its next update
// says, and one without a next update has no end and is Valid. After that, 14 days left gives
// ExpiresSoon and 15 gives Valid. A next update equal to now is not yet Expired.
int QvelCRLModel::validityState(const UaPkiRevocationList& list)
{
    const UaDateTime now = UaClientSdk::UaClock::current()->now();
    if (now < list.lastUpdate())
        return QvelCertificateModel::NotYetValid;
    const UaDateTime next = list.nextUpdate();
    if (next.isNull())
        return QvelCertificateModel::Valid;
    if (next < now)
        return QvelCertificateModel::Expired;
    return now.daysTo(next) < 15 ? QvelCertificateModel::ExpiresSoon : QvelCertificateModel::Valid;
}

// An invalid index stands for the root, so callers treat the top level like any other. A valid
// index must come from this model, since its pointer is cast without a check.
QvelCRLItem* QvelCRLModel::itemOf(const QModelIndex& index) const
{
    return index.isValid() ? static_cast<QvelCRLItem*>(index.internalPointer()) : m_root;
}

QModelIndex QvelCRLModel::index(int row, int column, const QModelIndex& parent) const
{
    const QvelCRLItem* item = itemOf(parent);
    if (column < 0 || column >= ColumnCount || row < 0 || row >= item->children.size())
        return QModelIndex();
    return createIndex(row, column, item->children.at(row));
}

QModelIndex QvelCRLModel::parent(const QModelIndex& index) const
{
    if (!index.isValid())
        return QModelIndex();
    // Items directly under the root report no parent, which keeps the root itself out of the view.
    // For deeper items the parent's row is its position among its own siblings, and the column is
    // 0 by Qt's convention.
    QvelCRLItem* up = itemOf(index)->parent;
    if (!up || up == m_root)
        return QModelIndex();
    return createIndex(up->parent->children.indexOf(up), 0, up);
}

int QvelCRLModel::rowCount(const QModelIndex& parent) const
{
    return itemOf(parent)->children.size();
}

int QvelCRLModel::columnCount(const QModelIndex&) const
{
    return ColumnCount;
}

bool QvelCRLModel::hasChildren(const QModelIndex& parent) const
{
    // The top level claims children even while the model is empty; use rowCount() to learn whether
    // there are lists.
    return !parent.isValid() || !itemOf(parent)->children.isEmpty();
}

Qt::ItemFlags QvelCRLModel::flags(const QModelIndex& index) const
{
    return index.isValid() ? Qt::ItemIsSelectable | Qt::ItemIsEnabled : Qt::NoItemFlags;
}

// Display text leaves the first switch and is chosen by column in the second; the other roles
// return at once. The tooltip and the DER bytes are the same for every column of a row.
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
        // One icon per row is enough, so the other columns have none.
        if (index.column() != 0)
            return QVariant();
        return qvelValidityIcon(QIcon(QStringLiteral(":/brimlet/images/on.png")), validityState(list));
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
        return fromUa(list.issuer().organization);
    case 4:
        return fromUa(list.issuer().organizationUnit);
    case 5:
        return fromUa(list.issuer().locality);
    case 6:
        return fromUa(list.issuer().state);
    case 7:
        return fromUa(list.issuer().country);
    // The last column, the file name, lands here; the check at the top has already turned away
    // larger columns.
    default:
        return item->fileName;
    }
}

QVariant QvelCRLModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QVariant();
    // The order must match the column cases in data(). QT_TR_NOOP only marks the texts for
    // extraction; tr() translates them on each call, so a change of language takes effect.
    static const char* const headers[ColumnCount] = {
        QT_TR_NOOP("Number"),   QT_TR_NOOP("Valid From"), QT_TR_NOOP("Next Update"),
        QT_TR_NOOP("Organization"), QT_TR_NOOP("OrganizationUnit"), QT_TR_NOOP("Locality"),
        QT_TR_NOOP("State"),    QT_TR_NOOP("Country"),    QT_TR_NOOP("Filename")};
    if (section < 0 || section >= ColumnCount)
        return QVariant();
    return tr(headers[section]);
}
