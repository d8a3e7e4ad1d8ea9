#pragma once

#include <QComboBox>
#include <QString>

// The editor of the "Color" column: every colour name Qt knows, with its colour.
class QvelColorListEditor : public QComboBox
{
    Q_OBJECT
    Q_PROPERTY(QString color READ color WRITE setColor USER true)
public:
    explicit QvelColorListEditor(QWidget* parent = nullptr);
    QString color() const;
    // Selects the entry of that name, whatever its case; none when no entry has it.
    void setColor(const QString& color);
};
