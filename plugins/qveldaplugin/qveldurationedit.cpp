/*
 * Edits a span of milliseconds as text. m_value is the reference and the line edit follows it:
 * typing reaches edited(), which adopts a text once it parses into the range, while steps, range
 * changes and outside callers go through setValue(), which clamps. parse() reports unreadable text
 * as -1, which lies below any range starting at 0 or higher, so edited() and validate() reject it
 * with their range test.
 */
#include "qveldurationedit.h"

#include <QLineEdit>
#include <QRegularExpression>

#include <algorithm>

QvelDurationEdit::QvelDurationEdit(QWidget* parent) : QAbstractSpinBox(parent)
{
    lineEdit()->setText(format(m_value));
    // textEdited reports the user's edits but not setText(), so rewriting the text does not come
    // back into edited().
    connect(lineEdit(), &QLineEdit::textEdited, this, &QvelDurationEdit::edited);
    // Finishing the input normalises the text: 1:2:3.5 becomes 01:02:03.500.
    connect(this, &QAbstractSpinBox::editingFinished, this, [this] { lineEdit()->setText(format(m_value)); });
}

QString QvelDurationEdit::format(qint64 milliseconds)
{
    const qint64 ms = std::max<qint64>(milliseconds, 0);
    return QStringLiteral("%1:%2:%3.%4")
        .arg(ms / 3600000, 2, 10, QLatin1Char('0'))
        .arg((ms / 60000) % 60, 2, 10, QLatin1Char('0'))
        .arg((ms / 1000) % 60, 2, 10, QLatin1Char('0'))
        .arg(ms % 1000, 3, 10, QLatin1Char('0'));
}

qint64 QvelDurationEdit::parse(const QString& input)
{
    // Twelve hour digits keep the sum inside qint64: 999999999999 hours are about 3.6e18 ms, the
    // limit is about 9.2e18.
    static const QRegularExpression pattern(QStringLiteral("^(\\d{1,12}):(\\d{1,2}):(\\d{1,2})\\.(\\d{1,3})$"));
    const QRegularExpressionMatch match = pattern.match(input.trimmed());
    if (!match.hasMatch())
        return -1;
    const qint64 hours = match.captured(1).toLongLong();
    const qint64 minutes = match.captured(2).toLongLong();
    const qint64 seconds = match.captured(3).toLongLong();
    // "1.5" reads as 500 ms, as the field shows it.
    const qint64 millis = match.captured(4).leftJustified(3, QLatin1Char('0')).toLongLong();
    if (minutes > 59 || seconds > 59)
        return -1;
    return ((hours * 60 + minutes) * 60 + seconds) * 1000 + millis;
}

void QvelDurationEdit::setMinimum(qint64 minimum)
{
    m_minimum = minimum;
    // The other bound gives way, so the range is never empty when setValue() clamps to it.
    m_maximum = std::max(m_maximum, minimum);
    setValue(m_value);
}

void QvelDurationEdit::setMaximum(qint64 maximum)
{
    m_maximum = maximum;
    m_minimum = std::min(m_minimum, maximum);
    setValue(m_value);
}

void QvelDurationEdit::setValue(qint64 milliseconds)
{
    const qint64 value = std::min(std::max(milliseconds, m_minimum), m_maximum);
    const bool changed = value != m_value;
    m_value = value;
    // A focused text that already means this value stays as typed; rewriting it would disturb the
    // cursor.
    if (lineEdit()->text() != format(value) && !(hasFocus() && parse(lineEdit()->text()) == value))
        lineEdit()->setText(format(value));
    if (changed)
        emit valueChanged(value);
}

QValidator::State QvelDurationEdit::validate(QString& input, int&) const
{
    static const QRegularExpression partial(QStringLiteral("^\\d{0,12}(:\\d{0,2}(:\\d{0,2}(\\.\\d{0,3})?)?)?$"));
    const qint64 value = parse(input);
    if (value >= m_minimum && value <= m_maximum)
        return QValidator::Acceptable;
    // 00:75:00.000 or a value out of range is Intermediate, not Invalid, so the user can type on
    // and correct it.
    return partial.match(input.trimmed()).hasMatch() ? QValidator::Intermediate : QValidator::Invalid;
}

void QvelDurationEdit::fixup(QString& input) const
{
    // Text left unfinished is replaced by the last accepted value.
    input = format(m_value);
}

void QvelDurationEdit::stepBy(int steps)
{
    setValue(m_value + qint64(steps) * 1000);
}

QAbstractSpinBox::StepEnabled QvelDurationEdit::stepEnabled() const
{
    StepEnabled enabled = StepNone;
    if (m_value > m_minimum)
        enabled |= StepDownEnabled;
    if (m_value < m_maximum)
        enabled |= StepUpEnabled;
    return enabled;
}

void QvelDurationEdit::edited(const QString& input)
{
    const qint64 value = parse(input);
    if (value >= m_minimum && value <= m_maximum && value != m_value) {
        m_value = value;
        emit valueChanged(value);
    }
}
