/*
 * Keeps the committed settings rows and, apart from them, a map of edits keyed by row number, and
 * shows the two merged as a table. Program code goes through setValue and value, which work on the
 * committed rows; the view goes through data, setData and sltResetValue, which work with the
 * pending edits. Row numbers tie keyToRow, rows and pendingEdits together, so a row must keep its
 * position. applyChanges copies the edits into the rows but leaves them pending; discardChanges
 * empties the map.
 */
#include "qvelsettingsmodel.h"

#include <QApplication>
#include <QFont>

QvelSettingsModel::QvelSettingsModel(QObject* parent)
    : QAbstractTableModel(parent)
{
}

QvelSettingsModel::~QvelSettingsModel() = default;

// A key without a range, or a value that does not read as a number, passes unchanged. With the
// range 0 to 100, the text "250" reads as 250, exceeds the maximum and comes back as the text
// "100".
QVariant QvelSettingsModel::clamped(const QString& key, const QVariant& value) const
{
    const auto range = ranges.constFind(key);
    if (range == ranges.constEnd())
        return value;
    bool ok = false;
    const double number = value.toDouble(&ok);
    if (!ok)
        return value;
    QVariant bound;
    if (number < range->first)
        bound = range->first;
    else if (number > range->second)
        bound = range->second;
    else
        return value;
    // The bound keeps the incoming type: text stays text, an integer an integer.
    bound.convert(value.userType());
    return bound;
}

void QvelSettingsModel::setValue(const QString& key, const QVariant& value)
{
    const QVariant stored = clamped(key, value);
    const auto found = keyToRow.constFind(key);
    if (found == keyToRow.constEnd()) {
        // The new row's number is the old row count: with three rows stored it is 3, and keyToRow
        // must record that same number. The insert has to happen between beginInsertRows and
        // endInsertRows, or attached views lose track of the rows.
        const int n = static_cast<int>(rows.size());
        beginInsertRows(QModelIndex(), n, n);
        rows.emplace_back(new QvelSettingsEntry{key, stored, QVariant()});
        keyToRow.insert(key, n);
        endInsertRows();
        return;
    }
    // A pending edit on this row stays and goes on covering the new value in the table;
    // applyChanges would then overwrite it.
    rows[*found]->value = stored;
    const QModelIndex cell = index(*found, 1);
    emit dataChanged(cell, cell);
}

QVariant QvelSettingsModel::value(const QString& key, const QVariant& defaultValue)
{
    const bool hasDefault = defaultValue.isValid() && !defaultValue.isNull();
    const auto found = keyToRow.constFind(key);
    if (found == keyToRow.constEnd()) {
        // Asking whether an unknown key is set adds no empty row.
        if (!hasDefault)
            return QVariant();
        setValue(key, defaultValue);
        // setValue has just appended the key's row, so rows.back() is that entry.
        if (hasDefault)
            rows.back()->defaultValue = defaultValue;
        return defaultValue;
    }
    QvelSettingsEntry& row = *rows[*found];
    if (hasDefault)
        row.defaultValue = defaultValue;
    return row.value;
}

void QvelSettingsModel::setDescription(const QString& key, const QString& text)
{
    descriptions.insert(key, text);
}

void QvelSettingsModel::setRange(const QString& key, double minimum, double maximum)
{
    ranges.insert(key, qMakePair(minimum, maximum));
}

void QvelSettingsModel::setStackSettingsEditable(bool editable)
{
    stackSettingsEditable = editable;
}

QMap<QString, QVariant> QvelSettingsModel::changedValues() const
{
    QMap<QString, QVariant> changed;
    for (auto it = pendingEdits.constBegin(); it != pendingEdits.constEnd(); ++it)
        changed.insert(it->key, it->value);
    return changed;
}

void QvelSettingsModel::applyChanges()
{
    for (auto it = pendingEdits.constBegin(); it != pendingEdits.constEnd(); ++it) {
        QvelSettingsEntry& row = *rows[it.key()];
        row.key = it->key;
        row.value = it->value;
    }
}

void QvelSettingsModel::discardChanges()
{
    pendingEdits.clear();
}

int QvelSettingsModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(rows.size());
}

int QvelSettingsModel::columnCount(const QModelIndex&) const
{
    return 2;
}

QVariant QvelSettingsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QVariant();
    if (section == 0)
        return tr("Parameter");
    if (section == 1)
        return tr("Value");
    return QVariant();
}

bool QvelSettingsModel::inTable(const QModelIndex& index) const
{
    return index.isValid() && !index.parent().isValid() && index.row() >= 0 &&
           index.row() < static_cast<int>(rows.size());
}

QVariant QvelSettingsModel::data(const QModelIndex& index, int role) const
{
    if (!inTable(index))
        return QVariant();
    const QvelSettingsEntry& row = *rows[index.row()];
    const auto pending = pendingEdits.constFind(index.row());
    // The pending entry supplies the key and value shown, but its own default is left invalid, so
    // the default and the description come from the committed row.
    const QvelSettingsEntry& shown = pending != pendingEdits.constEnd() ? *pending : row;
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        if (index.column() == 0)
            return shown.key;
        if (index.column() == 1)
            return shown.value;
        return QVariant();
    case Qt::ToolTipRole: {
        const auto text = descriptions.constFind(row.key);
        return text != descriptions.constEnd() ? QVariant(*text) : QVariant();
    }
    case Qt::FontRole:
        // A row with no registered default compares against an invalid variant, so a valid value
        // there is bold too.
        if (shown.value != row.defaultValue) {
            QFont font = QApplication::font();
            font.setWeight(QFont::Bold);
            return font;
        }
        return QVariant();
    default:
        return QVariant();
    }
}

bool QvelSettingsModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || !inTable(index))
        return false;
    auto pending = pendingEdits.find(index.row());
    // The first edit of a row copies its committed key and value, so changing one column leaves
    // the other as it was.
    if (pending == pendingEdits.end()) {
        const QvelSettingsEntry& row = *rows[index.row()];
        pending = pendingEdits.insert(index.row(), QvelSettingsEntry{row.key, row.value, QVariant()});
    }
    if (index.column() == 0) {
        pending->key = value.toString();
        return true;
    }
    if (index.column() == 1) {
        // The range is looked up by the committed key, even when the pending key differs.
        pending->value = clamped(rows[index.row()]->key, value);
        return true;
    }
    return false;
}

Qt::ItemFlags QvelSettingsModel::flags(const QModelIndex& index) const
{
    if (!inTable(index))
        return QAbstractTableModel::flags(index);
    if (!stackSettingsEditable && rows[index.row()]->key.startsWith(QLatin1String("Stack.")))
        return Qt::ItemIsSelectable;
    if (index.column() == 1)
        return Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsEnabled;
    return QAbstractTableModel::flags(index);
}

void QvelSettingsModel::sltResetValue(const QModelIndex& index)
{
    if (!inTable(index) || index.column() != 1)
        return;
    const QVariant defaultValue = rows[index.row()]->defaultValue;
    if (!defaultValue.isValid())
        return;
    // The default goes through setData and so is clamped as well. setData emits no signal, hence
    // the one below, which spans the name and value cells.
    setData(index, defaultValue, Qt::EditRole);
    emit dataChanged(this->index(index.row(), 0), index);
}
