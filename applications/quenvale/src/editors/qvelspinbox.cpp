#include "qvelspinbox.h"

#include <QLineEdit>
#include <QLocale>
#include <QRegularExpression>
#include <QVariant>
#include <limits>

namespace {

template <typename T>
bool parseNumber(const QString& text, T* number)
{
    bool ok = false;
    if (std::numeric_limits<T>::is_signed) {
        *number = T(QVariant(text).toLongLong(&ok));
    } else {
        // The unsigned conversion would take a sign and wrap it.
        if (text.startsWith(QLatin1Char('-')) || text.startsWith(QLatin1Char('+')))
            return false;
        *number = T(QVariant(text).toULongLong(&ok));
    }
    return ok;
}

template <typename T>
QValidator::State validateNumber(const QString& plain, T minimum, T maximum, T* number)
{
    if (plain.isEmpty() || plain == QLatin1String("-"))
        return QValidator::Intermediate;
    T parsed = 0;
    if (!parseNumber(plain, &parsed) || parsed < minimum || parsed > maximum) {
        // A number beyond the range stays as typed, so the editor can refuse it
        // visibly; dropping the key would leave a different number.
        static const QRegularExpression digits(QStringLiteral("^[-+]?[0-9]+$"));
        const bool sign = plain.startsWith(QLatin1Char('-')) || plain.startsWith(QLatin1Char('+'));
        if (digits.match(plain).hasMatch() && (std::numeric_limits<T>::is_signed || !sign))
            return QValidator::Intermediate;
        return QValidator::Invalid;
    }
    if (number)
        *number = parsed;
    return QValidator::Acceptable;
}

// Where value + step * steps lands, saturated at the bounds: the product and the
// sum can both leave 64 bits.
template <typename T>
T steppedValue(T value, T step, int steps, T minimum, T maximum)
{
    if (steps == 0)
        return value;
    T distance = 0;
    T result = 0;
    if (steps > 0) {
        if (__builtin_mul_overflow(step, T(steps), &distance) || __builtin_add_overflow(value, distance, &result) ||
            result > maximum)
            return maximum;
        return result;
    }
    // -steps fits every type here: the magnitude of INT_MIN fits 64 bits.
    const T magnitude = T(-qint64(steps));
    if (__builtin_mul_overflow(step, magnitude, &distance) || __builtin_sub_overflow(value, distance, &result) ||
        result < minimum)
        return minimum;
    return result;
}

template <typename T>
QAbstractSpinBox::StepEnabled enabledSteps(bool readOnly, T value, T minimum, T maximum)
{
    QAbstractSpinBox::StepEnabled steps = QAbstractSpinBox::StepNone;
    if (readOnly)
        return steps;
    if (value < maximum)
        steps |= QAbstractSpinBox::StepUpEnabled;
    if (value > minimum)
        steps |= QAbstractSpinBox::StepDownEnabled;
    return steps;
}

} // namespace

QvelSpinBoxBase::QvelSpinBoxBase(int builtInType, QWidget* parent)
    : QAbstractSpinBox(parent)
    , m_builtInType(builtInType)
{
}

QString QvelSpinBoxBase::text() const
{
    return lineEdit()->text();
}

void QvelSpinBoxBase::fixup(QString& input) const
{
    input.remove(locale().groupSeparator());
}

QString QvelSpinBoxBase::plainText(const QString& input) const
{
    QString plain = input.trimmed();
    fixup(plain);
    return plain;
}

void QvelSpinBoxBase::showText(const QString& text)
{
    lineEdit()->setText(text);
}

QvelSpinBoxSigned::QvelSpinBoxSigned(int builtInType, QWidget* parent)
    : QvelSpinBoxBase(builtInType, parent)
{
    switch (builtInType) {
    case 2: setRange(-128, 127); break;
    case 4: setRange(-32768, 32767); break;
    case 6: setRange(std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max()); break;
    case 8: setRange(std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max()); break;
    default: setRange(0, 99); break;
    }
    setSingleStep(1);
    m_value = m_minimum;
    showText(QString::number(m_value));
    connect(lineEdit(), &QLineEdit::textEdited, this, &QvelSpinBoxSigned::sltEditFinished);
}

void QvelSpinBoxSigned::setMinimum(qint64 minimum)
{
    m_minimum = minimum;
}

void QvelSpinBoxSigned::setMaximum(qint64 maximum)
{
    m_maximum = maximum;
}

void QvelSpinBoxSigned::setRange(qint64 minimum, qint64 maximum)
{
    setMinimum(minimum);
    setMaximum(maximum);
}

void QvelSpinBoxSigned::setSingleStep(qint64 step)
{
    if (step >= 0)
        m_singleStep = step;
}

void QvelSpinBoxSigned::setValue(qint64 value)
{
    if (value == m_value || value < m_minimum || value > m_maximum)
        return;
    m_value = value;
    const QString text = QString::number(value);
    showText(text);
    emit valueChanged(value);
    emit valueChanged(text);
}

QValidator::State QvelSpinBoxSigned::validate(QString& input, int&) const
{
    return validateNumber<qint64>(plainText(input), m_minimum, m_maximum, nullptr);
}

void QvelSpinBoxSigned::stepBy(int steps)
{
    if (steps != 0)
        setValue(steppedValue(m_value, m_singleStep, steps, m_minimum, m_maximum));
}

QAbstractSpinBox::StepEnabled QvelSpinBoxSigned::stepEnabled() const
{
    return enabledSteps(isReadOnly(), m_value, m_minimum, m_maximum);
}

void QvelSpinBoxSigned::sltEditFinished()
{
    // Typing updates the value silently; the text stays as typed.
    validateNumber<qint64>(plainText(lineEdit()->text()), m_minimum, m_maximum, &m_value);
}

QvelSpinBoxUnsigned::QvelSpinBoxUnsigned(int builtInType, QWidget* parent)
    : QvelSpinBoxBase(builtInType, parent)
{
    switch (builtInType) {
    case 3: setRange(0, 255); break;
    case 5: setRange(0, 65535); break;
    case 7: setRange(0, std::numeric_limits<quint32>::max()); break;
    case 9: setRange(0, std::numeric_limits<quint64>::max()); break;
    default: setRange(0, 99); break;
    }
    setSingleStep(1);
    m_value = 0;
    showText(QString::number(m_value));
    connect(lineEdit(), &QLineEdit::textEdited, this, &QvelSpinBoxUnsigned::sltEditFinished);
}

void QvelSpinBoxUnsigned::setMinimum(quint64 minimum)
{
    m_minimum = minimum;
}

void QvelSpinBoxUnsigned::setMaximum(quint64 maximum)
{
    m_maximum = maximum;
}

void QvelSpinBoxUnsigned::setRange(quint64 minimum, quint64 maximum)
{
    setMinimum(minimum);
    setMaximum(maximum);
}

void QvelSpinBoxUnsigned::setSingleStep(quint64 step)
{
    m_singleStep = step;
}

void QvelSpinBoxUnsigned::setValue(quint64 value)
{
    if (value == m_value || value < m_minimum || value > m_maximum)
        return;
    m_value = value;
    const QString text = QString::number(value);
    showText(text);
    emit valueChanged(value);
    emit valueChanged(text);
}

QValidator::State QvelSpinBoxUnsigned::validate(QString& input, int&) const
{
    return validateNumber<quint64>(plainText(input), m_minimum, m_maximum, nullptr);
}

void QvelSpinBoxUnsigned::stepBy(int steps)
{
    if (steps != 0)
        setValue(steppedValue(m_value, m_singleStep, steps, m_minimum, m_maximum));
}

QAbstractSpinBox::StepEnabled QvelSpinBoxUnsigned::stepEnabled() const
{
    return enabledSteps(isReadOnly(), m_value, m_minimum, m_maximum);
}

void QvelSpinBoxUnsigned::sltEditFinished()
{
    validateNumber<quint64>(plainText(lineEdit()->text()), m_minimum, m_maximum, &m_value);
}
