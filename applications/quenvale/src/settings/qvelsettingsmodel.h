#pragma once

#include <QAbstractTableModel>
#include <QMap>
#include <QPair>
#include <QString>
#include <QVariant>
#include <memory>
#include <vector>

struct QvelSettingsEntry
{
    QString key;
    QVariant value;
    QVariant defaultValue;
};

// Every configuration key with its value, default, description and range, as a
// two-column table. Rows are only ever appended, so a key's row number never
// changes. Edits through the table wait as pending edits until applied. GUI
// thread only; no lock.
class QvelSettingsModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit QvelSettingsModel(QObject* parent = nullptr);
    ~QvelSettingsModel() override;

    // Stores value clamped to the key's range; an unknown key gets a new row.
    void setValue(const QString& key, const QVariant& value);
    // The committed value (pending edits are not seen). A non-null defaultValue is
    // registered as the key's default; an unknown key is added with it, and the
    // default comes back as given, unclamped.
    QVariant value(const QString& key, const QVariant& defaultValue = QVariant());
    void setDescription(const QString& key, const QString& text);
    // The stored value is only clamped the next time it is stored.
    void setRange(const QString& key, double minimum, double maximum);
    void setStackSettingsEditable(bool editable);

    QMap<QString, QVariant> changedValues() const;
    void applyChanges();
    void discardChanges();

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

public slots:
    // Puts the row's registered default back as a pending edit. A row without a
    // registered default is left alone: resetting it would store an invalid value.
    void sltResetValue(const QModelIndex& index);

private:
    QVariant clamped(const QString& key, const QVariant& value) const;
    bool inTable(const QModelIndex& index) const;

    std::vector<std::unique_ptr<QvelSettingsEntry>> rows;
    QMap<QString, int> keyToRow;
    QMap<QString, QString> descriptions;
    QMap<QString, QPair<double, double>> ranges;
    QMap<int, QvelSettingsEntry> pendingEdits;
    bool stackSettingsEditable = true;
};
