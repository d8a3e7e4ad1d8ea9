/*
 * Shows history values as a flat table of four columns that formats each cell on demand.
 * takeValues keeps the arrays and notes the row at which each one starts; valueAt uses these
 * starts to find the value behind a row, and data turns it into text or a colour. setValues copies
 * its input and then goes the same way. The UTC setting is read once in the constructor, so a
 * later change does not reach an existing model.
 */
#include "qvelnonnumericmodel.h"

#include <QColor>
#include <QDateTime>

#include <algorithm>
#include <limits>

#include "qvelhistoryplugin.h"
#include <uabase/uadatetime.h>
#include <uabase/uastatuscode.h>
#include <uabase/uavariant.h>

namespace {
QString text(const UaString& value)
{
    return QString::fromUtf8(value.toUtf8());
}
} // namespace

// m_pAppInterface must stay declared before m_bShowUtc, whose initialiser uses it. Without an
// initialised plug-in the pointer is null and the UTC flag false.
QvelNonNumericModel::QvelNonNumericModel(QObject* parent)
    : QAbstractItemModel(parent),
      m_pAppInterface(QvelHistoryPlugin::instance() ? QvelHistoryPlugin::instance()->appInterface() : nullptr),
      m_bShowUtc(m_pAppInterface
                 && m_pAppInterface->setting(QStringLiteral("General.ShowUTCTimestamps"), QVariant()).toBool())
{
}

void QvelNonNumericModel::setValues(const QList<UaDataValues*>& values)
{
    std::vector<std::unique_ptr<UaDataValues>> copies;
    for (const UaDataValues* array : values) {
        if (array && array->length() > 0)
            copies.push_back(std::make_unique<UaDataValues>(*array));
    }
    takeValues(std::move(copies));
}

void QvelNonNumericModel::takeValues(std::vector<std::unique_ptr<UaDataValues>> values)
{
    // Old rows go in a removal of their own, so views see the count fall to 0 before new rows are
    // announced. An empty model skips this, as a range from 0 to -1 is not valid.
    if (m_rowCount > 0) {
        beginRemoveRows(QModelIndex(), 0, int(m_rowCount) - 1);
        m_values.clear();
        m_firstRows.clear();
        m_rowCount = 0;
        endRemoveRows();
    }
    size_t count = 0;
    for (const auto& array : values)
        count += array ? array->length() : 0;
    // Qt counts rows in int, so a larger total leaves the table empty instead of overflowing.
    if (count == 0 || count > size_t(std::numeric_limits<int>::max()))
        return;
    // All rows of a read in one insertion.
    beginInsertRows(QModelIndex(), 0, int(count) - 1);
    for (auto& array : values) {
        if (!array || array->length() == 0)
            continue;
        // The start is the total so far: lengths 3 and 2 give starts 0 and 3 and a row count of 5.
        m_firstRows.push_back(m_rowCount);
        m_rowCount += array->length();
        m_values.push_back(std::move(array));
    }
    endInsertRows();
}

const OpcUa_DataValue* QvelNonNumericModel::valueAt(int row) const
{
    if (row < 0 || size_t(row) >= m_rowCount)
        return nullptr;
    // The first start above the row lies one past the wanted array. With starts 0 and 3, row 2
    // stops at index 1 and gives array 0, offset 2; row 3 reaches the end and gives array 1,
    // offset 0.
    const auto after = std::upper_bound(m_firstRows.begin(), m_firstRows.end(), size_t(row));
    const size_t array = size_t(after - m_firstRows.begin()) - 1;
    return &(*m_values[array])[OpcUa_UInt32(size_t(row) - m_firstRows[array])];
}

QModelIndex QvelNonNumericModel::index(int row, int column, const QModelIndex& parent) const
{
    if (parent.isValid() || row < 0 || size_t(row) >= m_rowCount || column < 0 || column > 3)
        return QModelIndex();
    return createIndex(row, column);
}

QModelIndex QvelNonNumericModel::parent(const QModelIndex&) const
{
    return QModelIndex();
}

int QvelNonNumericModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rowCount);
}

int QvelNonNumericModel::columnCount(const QModelIndex&) const
{
    return 4;
}

QVariant QvelNonNumericModel::data(const QModelIndex& index, int role) const
{
    const OpcUa_DataValue* value = index.isValid() ? valueAt(index.row()) : nullptr;
    if (!value || index.column() > 3)
        return QVariant();
    const OpcUa_StatusCode code = value->StatusCode;
    if (role == Qt::ForegroundRole) {
        if (code & 0x80000000U)
            return QColor(QStringLiteral("red"));
        if (code & 0x40000000U)
            return QColor(QStringLiteral("orange"));
        return QVariant();
    }
    if (role != Qt::DisplayRole)
        return QVariant();
    switch (index.column()) {
    case 0:
        return timeText(value->SourceTimestamp);
    case 1:
        return timeText(value->ServerTimestamp);
    case 2:
        return text(UaVariant(value->Value).toString());
    default:
        // Eight digits with leading zeros: a code of 0 shows as 0x00000000.
        return tr("%1 (0x%2)").arg(text(UaStatusCode(code).toString())).arg(code, 8, 16, QLatin1Char('0'));
    }
}

QVariant QvelNonNumericModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QVariant();
    switch (section) {
    case 0:
        return tr("Source Timestamp");
    case 1:
        return tr("Server Timestamp");
    case 2:
        return tr("Value");
    case 3:
        return tr("Status");
    default:
        return QVariant();
    }
}

Qt::ItemFlags QvelNonNumericModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsDropEnabled;
}

QString QvelNonNumericModel::timeText(const OpcUa_DateTime& time) const
{
    const UaDateTime dateTime(time);
    // A timestamp the server did not send is empty, not the year 1601.
    if (dateTime.isNull())
        return QString();
    if (m_bShowUtc)
        return text(dateTime.toString());
    // An invalid QDateTime formats as an empty string, so without the application interface the
    // cell stays blank.
    const QDateTime local = m_pAppInterface ? m_pAppInterface->toQDateTime(dateTime) : QDateTime();
    return local.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz"));
}
