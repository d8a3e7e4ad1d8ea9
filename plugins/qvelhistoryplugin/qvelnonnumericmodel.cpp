#include "qvelnonnumericmodel.h"

#include <QColor>
#include <QDateTime>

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

QvelNonNumericModel::QvelNonNumericModel(QObject* parent)
    : QAbstractItemModel(parent),
      m_pAppInterface(QvelHistoryPlugin::instance() ? QvelHistoryPlugin::instance()->appInterface() : nullptr),
      m_bShowUtc(m_pAppInterface
                 && m_pAppInterface->setting(QStringLiteral("General.ShowUTCTimestamps"), QVariant()).toBool())
{
}

void QvelNonNumericModel::setValues(const QList<UaDataValues*>& values)
{
    if (!m_values.empty()) {
        beginRemoveRows(QModelIndex(), 0, int(m_values.size()) - 1);
        m_values.clear();
        endRemoveRows();
    }
    size_t count = 0;
    for (const UaDataValues* array : values)
        count += array ? array->length() : 0;
    if (count == 0)
        return;
    beginInsertRows(QModelIndex(), 0, int(count) - 1);
    m_values.reserve(count);
    for (const UaDataValues* array : values) {
        if (!array)
            continue;
        for (OpcUa_UInt32 i = 0; i < array->length(); ++i)
            m_values.emplace_back((*array)[i]);
    }
    endInsertRows();
}

QModelIndex QvelNonNumericModel::index(int row, int column, const QModelIndex& parent) const
{
    if (parent.isValid() || row < 0 || row >= int(m_values.size()) || column < 0 || column > 3)
        return QModelIndex();
    return createIndex(row, column);
}

QModelIndex QvelNonNumericModel::parent(const QModelIndex&) const
{
    return QModelIndex();
}

int QvelNonNumericModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_values.size());
}

int QvelNonNumericModel::columnCount(const QModelIndex&) const
{
    return 4;
}

QVariant QvelNonNumericModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= int(m_values.size()) || index.column() > 3)
        return QVariant();
    const UaDataValue& value = m_values[size_t(index.row())];
    const OpcUa_StatusCode code = value.statusCode();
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
        return timeText(value.sourceTimestamp());
    case 1:
        return timeText(value.serverTimestamp());
    case 2:
        return value.value() ? text(UaVariant(*value.value()).toString()) : QString();
    default:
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
    if (m_bShowUtc)
        return text(dateTime.toString());
    const QDateTime local = m_pAppInterface ? m_pAppInterface->toQDateTime(dateTime) : QDateTime();
    return local.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz"));
}
