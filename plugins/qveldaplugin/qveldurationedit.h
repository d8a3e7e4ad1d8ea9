#pragma once

#include <QAbstractSpinBox>

#include <limits>

// A span of milliseconds shown as hh:mm:ss.zzz. Unlike a time of day it does not
// wrap at 24 hours: the hours grow as far as the span needs.
class QvelDurationEdit : public QAbstractSpinBox
{
    Q_OBJECT
public:
    explicit QvelDurationEdit(QWidget* parent = nullptr);

    qint64 value() const { return m_value; }
    qint64 minimum() const { return m_minimum; }
    qint64 maximum() const { return m_maximum; }
    // The value is brought into the new range.
    void setMinimum(qint64 minimum);
    void setMaximum(qint64 maximum);

    static QString format(qint64 milliseconds);
    // -1 when text is not hh:mm:ss.zzz with minutes and seconds below 60.
    static qint64 parse(const QString& text);

    QValidator::State validate(QString& input, int& pos) const override;
    void fixup(QString& input) const override;
    void stepBy(int steps) override;

public slots:
    // Clamped to the range; emits valueChanged when the value changes.
    void setValue(qint64 milliseconds);

signals:
    void valueChanged(qint64 milliseconds);

protected:
    StepEnabled stepEnabled() const override;

private:
    void edited(const QString& text);

    qint64 m_value = 0;
    qint64 m_minimum = 0;
    qint64 m_maximum = std::numeric_limits<qint64>::max() / 2;
};
