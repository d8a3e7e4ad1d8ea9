/*
 * Provides inline editors for a Guid, a status code and an enumeration, each wrapping a single Qt
 * control that holds the current value. Masks on the two text fields fix the shape of the input,
 * and the getters parse the text at each call. Setting a value only changes the control; the
 * control's change signal runs the slot, which emits the variant and then the typed value. Setting
 * what is already shown therefore emits nothing.
 */
#include "qvelscalareditors.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLineEdit>
#include <limits>

namespace {

void registerTypes()
{
    qRegisterMetaType<UaVariant>("UaVariant");
    qRegisterMetaType<UaGuid>("UaGuid");
    qRegisterMetaType<UaStatusCode>("UaStatusCode");
}

// The control fills the editor, takes its focus and hands its focus loss on.
void fill(QvelWidgetBase* editor, QWidget* control)
{
    QHBoxLayout* layout = new QHBoxLayout(editor);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(control);
    editor->setFocusProxy(control);
    control->installEventFilter(editor);
}

void setUpLine(QLineEdit* edit, QvelWidgetBase::QvelWidgetFlags flags, const QString& mask)
{
    edit->setInputMask(mask);
    edit->setReadOnly(flags.testFlag(QvelWidgetBase::ReadOnly));
    // The frame is dropped only when HideFrame is the sole flag; together with ReadOnly it stays.
    edit->setFrame(flags != QvelWidgetBase::QvelWidgetFlags(QvelWidgetBase::HideFrame));
}

bool isScalarOf(const UaVariant& value, int type)
{
    return value.type() == type && value.arrayType() == 0;
}

} // namespace

QvelWidgetGuid::QvelWidgetGuid(QvelWidgetFlags flags, QWidget* parent, Qt::WindowFlags windowFlags)
    : QvelWidgetBase(flags, parent, windowFlags)
    , m_lineEdit(new QLineEdit(this))
{
    registerTypes();
    setUpLine(m_lineEdit, flags, QStringLiteral("\\{HHHHHHHH-HHHH-HHHH-HHHH-HHHHHHHHHHHH\\}"));
    fill(this, m_lineEdit);
    connect(m_lineEdit, &QLineEdit::textChanged, this, &QvelWidgetGuid::sltGuidChanged);
}

UaGuid QvelWidgetGuid::guid(bool* ok) const
{
    if (ok)
        *ok = false;
    UaGuid guid;
    const OpcUa_StatusCode status = guid.fromString(UaString(m_lineEdit->text().toUtf8().constData()));
    // Only a status of good severity counts; an uncertain one is reported as a failure too.
    if (ok)
        *ok = UaStatusCode(status).isGood();
    return guid;
}

void QvelWidgetGuid::setGuid(const UaGuid& guid)
{
    m_lineEdit->setText(QString::fromUtf8(guid.toString().toUtf8()));
}

UaVariant QvelWidgetGuid::value(bool* ok) const
{
    // Read before ok is tested, since guid(ok) sets it. If ok was passed and the text does not
    // parse, the variant stays empty; without ok it is filled regardless.
    const UaGuid current = guid(ok);
    UaVariant result;
    if (!ok || *ok)
        result.setGuid(current);
    return result;
}

void QvelWidgetGuid::setValue(const UaVariant& value)
{
    UaGuid guid;
    if (isScalarOf(value, OpcUa_Types_Guid) && value.toGuid(guid) == OpcUa_Good)
        setGuid(guid);
}

void QvelWidgetGuid::sltGuidChanged()
{
    emit valueChanged(value());
    emit guidChanged(guid());
}

QvelWidgetStatusCode::QvelWidgetStatusCode(QvelWidgetFlags flags, QWidget* parent, Qt::WindowFlags windowFlags)
    : QvelWidgetBase(flags, parent, windowFlags)
    , m_lineEdit(new QLineEdit(this))
{
    registerTypes();
    // 0 and x are mask characters in their own right, so they are escaped to appear literally,
    // followed by eight required hex digits.
    setUpLine(m_lineEdit, flags, QStringLiteral("\\0\\xHHHHHHHH"));
    fill(this, m_lineEdit);
    connect(m_lineEdit, &QLineEdit::textChanged, this, &QvelWidgetStatusCode::sltStatusCodeChanged);
}

UaStatusCode QvelWidgetStatusCode::statusCode(bool* ok) const
{
    bool converted = false;
    // Base 16 accepts the 0x prefix: 0x80010000 gives 2147549184.
    const uint code = m_lineEdit->text().toUInt(&converted, 16);
    if (ok)
        *ok = converted;
    return UaStatusCode(converted ? code : 0);
}

void QvelWidgetStatusCode::setStatusCode(const UaStatusCode& statusCode)
{
    // Padded to eight digits so that the mask is filled: code 31 becomes 0x0000001f.
    m_lineEdit->setText(QStringLiteral("0x%1").arg(statusCode.statusCode(), 8, 16, QLatin1Char('0')));
}

UaVariant QvelWidgetStatusCode::value(bool* ok) const
{
    const UaStatusCode current = statusCode(ok);
    UaVariant result;
    if (!ok || *ok)
        result.setStatusCode(current.statusCode());
    return result;
}

void QvelWidgetStatusCode::setValue(const UaVariant& value)
{
    OpcUa_StatusCode code = 0;
    if (isScalarOf(value, OpcUa_Types_StatusCode) && value.toStatusCode(code) == OpcUa_Good)
        setStatusCode(code);
}

void QvelWidgetStatusCode::sltStatusCodeChanged()
{
    emit valueChanged(value());
    emit statusCodeChanged(statusCode());
}

QvelWidgetEnum::QvelWidgetEnum(UaEnumDefinition definition, QvelWidgetFlags flags, QWidget* parent,
                               Qt::WindowFlags windowFlags)
    : QvelWidgetBase(flags, parent, windowFlags)
    , m_comboBox(new QComboBox(this))
{
    registerTypes();
    for (int i = 0; i < definition.childrenCount(); ++i) {
        const UaEnumValue entry = definition.child(i);
        // Value 2 named Auto is listed as 2 (Auto). The number is inserted first, so a percent
        // sign in the name is not taken for a placeholder. The value is also stored as item data,
        // which setEnumValue searches.
        m_comboBox->addItem(QIcon(),
                            QStringLiteral("%1 (%2)").arg(entry.value()).arg(QString::fromUtf8(entry.name().toUtf8())),
                            int(entry.value()));
    }
    // A combo box has no read-only mode, so it is disabled instead.
    m_comboBox->setEnabled(!flags.testFlag(ReadOnly));
    m_comboBox->setFrame(flags != QvelWidgetFlags(HideFrame));
    fill(this, m_comboBox);
    // After the entries, so the first one current is no change.
    connect(m_comboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &QvelWidgetEnum::sltEnumValueChanged);
}

OpcUa_Int32 QvelWidgetEnum::enumValue(bool* ok) const
{
    if (m_comboBox->currentIndex() < 0)
        return 0;
    if (ok)
        *ok = true;
    return OpcUa_Int32(m_comboBox->currentData().toInt());
}

// A number with no entry gives index -1, which clears the selection; of entries with the same
// number the first is chosen.
void QvelWidgetEnum::setEnumValue(OpcUa_Int32 value)
{
    m_comboBox->setCurrentIndex(m_comboBox->findData(int(value)));
}

UaVariant QvelWidgetEnum::value(bool* ok) const
{
    UaVariant result;
    result.setInt32(enumValue(ok));
    return result;
}

// Types not listed below leave the selection alone. UInt16 shares the Int32 path, as its whole
// range fits.
void QvelWidgetEnum::setValue(const UaVariant& value)
{
    if (value.arrayType() != 0)
        return;
    OpcUa_Int32 number = 0;
    switch (value.type()) {
    case OpcUa_Types_Int32:
    case OpcUa_Types_UInt16:
        if (value.toInt32(number) == OpcUa_Good)
            setEnumValue(number);
        break;
    case OpcUa_Types_UInt32: {
        // Read unsigned and compared before the cast: 3000000000 would turn into -1294967296 and
        // could select a negative entry.
        OpcUa_UInt32 unsignedNumber = 0;
        if (value.toUInt32(unsignedNumber) != OpcUa_Good)
            break;
        // Above the Int32 range no entry can match.
        if (unsignedNumber > OpcUa_UInt32(std::numeric_limits<OpcUa_Int32>::max()))
            m_comboBox->setCurrentIndex(-1);
        else
            setEnumValue(OpcUa_Int32(unsignedNumber));
        break;
    }
    default:
        break;
    }
}

void QvelWidgetEnum::sltEnumValueChanged()
{
    emit valueChanged(value());
    emit enumValueChanged(enumValue());
}
