/*
 * Two spin boxes, one signed and one unsigned, share a base that handles the displayed text and
 * keeps the built-in type, while each subclass keeps its own range, step and value. They are
 * separate because neither 64-bit type covers the other: quint64 reaches 18446744073709551615,
 * qint64 goes below zero. Typed text passes through validate, arrow and wheel steps through
 * stepBy, and code sets the number with setValue.
 */
#pragma once

#include <QAbstractSpinBox>
#include <QString>

// Integer cells of the eight OPC UA integer types: 64-bit value, range and step,
// which QSpinBox (int only) cannot hold.
class QvelSpinBoxBase : public QAbstractSpinBox
{
    Q_OBJECT
    Q_PROPERTY(QString text READ text)
public:
    explicit QvelSpinBoxBase(int builtInType, QWidget* parent = nullptr);

    // The line edit's text exactly as shown; the item delegate writes it back.
    QString text() const;
    // Drops the locale's group separators.
    void fixup(QString& input) const override;
    // Pure again although QAbstractSpinBox implements it, so a subclass without its own stepping
    // cannot be instantiated.
    void stepBy(int steps) override = 0;

protected:
    // The input without white space and group separators.
    QString plainText(const QString& input) const;
    void showText(const QString& text);

    // Fixed at construction: a cell of another type needs a new editor.
    const int m_builtInType;
};

class QvelSpinBoxSigned : public QvelSpinBoxBase
{
    Q_OBJECT
    Q_PROPERTY(qint64 minimum READ minimum WRITE setMinimum)
    Q_PROPERTY(qint64 maximum READ maximum WRITE setMaximum)
    Q_PROPERTY(qint64 singleStep READ singleStep WRITE setSingleStep)
    Q_PROPERTY(qint64 value READ value WRITE setValue)
public:
    explicit QvelSpinBoxSigned(int builtInType, QWidget* parent = nullptr);

    qint64 minimum() const { return m_minimum; }
    void setMinimum(qint64 minimum);
    qint64 maximum() const { return m_maximum; }
    void setMaximum(qint64 maximum);
    void setRange(qint64 minimum, qint64 maximum);
    qint64 singleStep() const { return m_singleStep; }
    // A negative step is ignored.
    void setSingleStep(qint64 step);
    qint64 value() const { return m_value; }

    QValidator::State validate(QString& input, int& pos) const override;
    void stepBy(int steps) override;

public slots:
    void setValue(qint64 value);

signals:
    // Overloaded, so a connect by member pointer has to pick one with qOverload.
    void valueChanged(qint64 value);
    void valueChanged(const QString& text);

protected:
    StepEnabled stepEnabled() const override;

private slots:
    void sltEditFinished();

private:
    qint64 m_minimum = 0;
    qint64 m_maximum = 99;
    qint64 m_singleStep = 1;
    qint64 m_value = 0;
};

// Not a template over the number type, because moc rejects Q_OBJECT in class templates; a change
// to the signed class usually has to be repeated here.
class QvelSpinBoxUnsigned : public QvelSpinBoxBase
{
    Q_OBJECT
    Q_PROPERTY(quint64 minimum READ minimum WRITE setMinimum)
    Q_PROPERTY(quint64 maximum READ maximum WRITE setMaximum)
    Q_PROPERTY(quint64 singleStep READ singleStep WRITE setSingleStep)
    Q_PROPERTY(quint64 value READ value WRITE setValue)
public:
    explicit QvelSpinBoxUnsigned(int builtInType, QWidget* parent = nullptr);

    quint64 minimum() const { return m_minimum; }
    void setMinimum(quint64 minimum);
    quint64 maximum() const { return m_maximum; }
    void setMaximum(quint64 maximum);
    void setRange(quint64 minimum, quint64 maximum);
    quint64 singleStep() const { return m_singleStep; }
    // A negative argument cannot be recognised here: -1 arrives as 18446744073709551615.
    void setSingleStep(quint64 step);
    quint64 value() const { return m_value; }

    QValidator::State validate(QString& input, int& pos) const override;
    // Qt passes a negative count for a step down, so its sign matters before it is combined with
    // the unsigned step.
    void stepBy(int steps) override;

public slots:
    void setValue(quint64 value);

signals:
    void valueChanged(quint64 value);
    void valueChanged(const QString& text);

protected:
    StepEnabled stepEnabled() const override;

private slots:
    void sltEditFinished();

private:
    quint64 m_minimum = 0;
    quint64 m_maximum = 99;
    quint64 m_singleStep = 1;
    quint64 m_value = 0;
};
