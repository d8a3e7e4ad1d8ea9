/*
 * Edits an OPC UA NodeId through a namespace spin box, an identifier type list and an identifier
 * text field, in an inline and a dialog editor. The functions in QvelNodeIdFields serve both:
 * applyType gives the text field the rules and starting text of the chosen type, readNodeId parses
 * the three fields and showNodeId fills them. The list index doubles as the OPC UA identifier
 * type, 0 to 3. Changing the type resets the identifier, so the type has to be set before the
 * text.
 */
#include "qvelnodeideditor.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QUuid>
#include <uabase/uabytestring.h>
#include <uabase/uaguid.h>
#include <uabase/uastring.h>

namespace {

// Numeric identifiers are unsigned 32-bit: digits only, up to 4294967295.
class UInt32Validator : public QValidator
{
public:
    using QValidator::QValidator;
    // Returning Invalid makes the line edit refuse the keystroke, so 4294967295 can be typed but
    // 4294967296 cannot. Empty is Intermediate, so the field can be cleared before a new number is
    // typed.
    State validate(QString& input, int&) const override
    {
        if (input.isEmpty())
            return Intermediate;
        for (const QChar c : input) {
            // isDigit is also true for digits of other scripts; the comparison with '9' keeps
            // those out.
            if (!c.isDigit() || c.unicode() > '9')
                return Invalid;
        }
        bool ok = false;
        input.toUInt(&ok, 10);
        return ok ? Acceptable : Invalid;
    }
};

} // namespace

namespace QvelNodeIdFields {

// The order is fixed: the index has to equal the identifier type that showNodeId and readNodeId
// work with.
void fillTypes(QComboBox* combo)
{
    combo->addItems({QObject::tr("Numeric"), QObject::tr("String"), QObject::tr("Guid"), QObject::tr("Opaque")});
}

void applyType(QLineEdit* edit, int index)
{
    // setValidator does not delete the validator it replaces, so old ones would pile up as
    // children of the edit with each type change. The validator is detached before it is deleted,
    // so the edit is not left using a deleted object.
    QValidator* old = const_cast<QValidator*>(edit->validator());
    edit->setValidator(nullptr);
    delete old;
    // Cleared before new text is set, since a mask left from the Guid type would reshape it.
    edit->setInputMask(QString());
    switch (index) {
    case 0:
        edit->setValidator(new UInt32Validator(edit));
        edit->setText(QStringLiteral("0"));
        break;
    case 1:
        edit->setText(QString());
        break;
    case 2:
        // The braces are escaped because the mask syntax reserves them; each H stands for one
        // required hex digit.
        edit->setInputMask(QStringLiteral("\\{HHHHHHHH-HHHH-HHHH-HHHH-HHHHHHHHHHHH\\}"));
        edit->setText(QUuid().toString());
        break;
    case 3:
        // The pattern does not ask for an even number of digits, but readNodeId does: 0x0 fails
        // there, while 0x0A is one byte.
        edit->setValidator(new QRegularExpressionValidator(
            QRegularExpression(QStringLiteral("0x[\\da-fA-F]*"), QRegularExpression::CaseInsensitiveOption), edit));
        edit->setText(QStringLiteral("0x0"));
        break;
    default:
        break;
    }
}

UaNodeId readNodeId(const QSpinBox* spin, const QComboBox* combo, const QLineEdit* edit, bool* ok)
{
    if (ok)
        *ok = false;
    const OpcUa_UInt16 ns = OpcUa_UInt16(spin->value());
    const QString text = edit->text();
    switch (combo->currentIndex()) {
    case 0: {
        bool converted = false;
        const uint number = text.toUInt(&converted, 10);
        // A caller that passes ok gets a default UaNodeId for unreadable digits; without ok the
        // result is numeric 0 in the chosen namespace.
        if (ok) {
            *ok = converted;
            if (!converted)
                return UaNodeId();
        }
        return UaNodeId(OpcUa_UInt32(converted ? number : 0), ns);
    }
    case 1:
        if (ok)
            *ok = true;
        return UaNodeId(UaString(text.toUtf8().constData()), ns);
    case 2: {
        UaGuid guid;
        const OpcUa_StatusCode status = guid.fromString(UaString(text.toUtf8().constData()));
        // Good means neither of the two top bits.
        if (status & 0xC0000000u)
            return UaNodeId();
        if (ok)
            *ok = true;
        return UaNodeId(guid, ns);
    }
    case 3: {
        // One leading "0x" only: a second one is not part of the digits.
        QString digits = text;
        if (digits.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
            digits.remove(0, 2);
        static const QRegularExpression hex(QStringLiteral("^([\\da-fA-F]{2})*$"));
        // Checked before fromHex, which skips characters that are not hex and does not refuse an
        // odd count. 0x0A1B passes and gives the bytes 0A 1B, 0x0A1 fails, and no digits at all
        // give an empty byte string.
        if (!hex.match(digits).hasMatch())
            return UaNodeId();
        if (ok)
            *ok = true;
        const QByteArray bytes = QByteArray::fromHex(digits.toLatin1());
        return UaNodeId(UaByteString(bytes.size(), reinterpret_cast<const OpcUa_Byte*>(bytes.constData())), ns);
    }
    default:
        return UaNodeId();
    }
}

void showNodeId(QSpinBox* spin, QComboBox* combo, QLineEdit* edit, const UaNodeId& nodeId)
{
    spin->setValue(nodeId.namespaceIndex());
    // Has to come before the text: a changed index runs applyType through the combo slot, which
    // overwrites the identifier with the starting text of that type.
    combo->setCurrentIndex(nodeId.identifierType());
    QString text = QString::fromUtf8(nodeId.identifierToString().toUtf8());
    // An opaque identifier without bytes shows empty, which reads back the same.
    if (nodeId.identifierType() == 3 && text.compare(QLatin1String("0x"), Qt::CaseInsensitive) == 0)
        text.clear();
    edit->setText(text);
}

} // namespace QvelNodeIdFields

namespace {

using namespace QvelNodeIdFields;

// Callers pass nodeId(ok) and ok in one call; the node id is read before this body runs, so *ok is
// already set. A failed read gives an empty variant, but only if ok was passed.
UaVariant toVariant(const UaNodeId& nodeId, bool* ok)
{
    UaVariant result;
    if (!ok || *ok)
        result.setNodeId(nodeId);
    return result;
}

bool isScalarNodeId(const UaVariant& value)
{
    return value.type() == 17 && value.arrayType() == 0;
}

void registerTypes()
{
    qRegisterMetaType<UaVariant>("UaVariant");
    qRegisterMetaType<UaNodeId>("UaNodeId");
}

} // namespace

QvelWidgetNodeId::QvelWidgetNodeId(QvelWidgetFlags flags, QWidget* parent, Qt::WindowFlags windowFlags)
    : QvelWidgetBase(flags, parent, windowFlags)
    , m_namespace(new QSpinBox(this))
    , m_identifier(new QLineEdit(this))
    , m_type(new QComboBox(this))
{
    registerTypes();
    const bool readOnly = flags.testFlag(ReadOnly);
    const bool framed = flags != QvelWidgetFlags(HideFrame);
    m_namespace->setRange(0, 65535);
    m_namespace->setMaximumWidth(50);
    m_namespace->setReadOnly(readOnly);
    m_namespace->setFrame(framed);
    fillTypes(m_type);
    m_type->setMinimumWidth(80);
    // QComboBox has no read-only mode, so it is disabled instead.
    m_type->setEnabled(!readOnly);
    m_type->setFrame(framed);
    // fillTypes made entry 0 current with nothing connected yet, so the matching numeric rules are
    // applied by hand.
    applyType(m_identifier, 0);
    m_identifier->setReadOnly(readOnly);
    m_identifier->setFrame(framed);
    QHBoxLayout* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(m_namespace);
    layout->addWidget(m_type);
    layout->addWidget(m_identifier);
    // Connected ahead of sltNodeIdChanged on the same signal, as Qt calls slots in connection
    // order. The other way round, a switch from String to Numeric would first read the old text,
    // say abc, as a number.
    connect(m_type, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &QvelWidgetNodeId::sltComboIndexChanged);
    connect(m_namespace, QOverload<int>::of(&QSpinBox::valueChanged), this, &QvelWidgetNodeId::sltNodeIdChanged);
    connect(m_type, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &QvelWidgetNodeId::sltNodeIdChanged);
    connect(m_identifier, &QLineEdit::textChanged, this, &QvelWidgetNodeId::sltNodeIdChanged);
}

UaNodeId QvelWidgetNodeId::nodeId(bool* ok) const
{
    return readNodeId(m_namespace, m_type, m_identifier, ok);
}

void QvelWidgetNodeId::setNodeId(const UaNodeId& nodeId)
{
    showNodeId(m_namespace, m_type, m_identifier, nodeId);
}

UaVariant QvelWidgetNodeId::value(bool* ok) const
{
    return toVariant(nodeId(ok), ok);
}

void QvelWidgetNodeId::setValue(const UaVariant& value)
{
    UaNodeId nodeId;
    if (isScalarNodeId(value) && value.toNodeId(nodeId) == 0)
        setNodeId(nodeId);
}

void QvelWidgetNodeId::sltComboIndexChanged(int iIndex)
{
    applyType(m_identifier, iIndex);
}

// value() without ok always fills the variant, so valueChanged also carries a node id while the
// text is still unreadable.
void QvelWidgetNodeId::sltNodeIdChanged()
{
    emit valueChanged(value());
    emit nodeIdChanged(nodeId());
}

QvelDialogWidgetNodeId::QvelDialogWidgetNodeId(QvelDialogWidgetFlags flags, QWidget* parent,
                                               Qt::WindowFlags windowFlags)
    : QvelDialogWidgetBase(flags, parent, windowFlags)
    , m_namespace(new QSpinBox)
    , m_identifier(new QLineEdit)
    , m_type(new QComboBox)
{
    registerTypes();
    const bool readOnly = flags.testFlag(ReadOnly);
    m_namespace->setMaximum(65535);
    m_namespace->setReadOnly(readOnly);
    fillTypes(m_type);
    m_type->setEnabled(!readOnly);
    applyType(m_identifier, 0);
    m_identifier->setReadOnly(readOnly);
    QGridLayout* grid = new QGridLayout;
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setVerticalSpacing(2);
    grid->addWidget(new QLabel(tr("NsIndex:")), 0, 0);
    grid->addWidget(new QLabel(tr("IdentifierType:")), 0, 1);
    grid->addWidget(new QLabel(tr("Identifier:")), 0, 2);
    grid->addWidget(m_namespace, 1, 0);
    grid->addWidget(m_type, 1, 1);
    grid->addWidget(m_identifier, 1, 2);
    m_layout->insertLayout(0, grid);
    // As in the inline editor, the slot that resets the identifier has to be connected ahead of
    // sltNodeIdChanged.
    connect(m_type, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &QvelDialogWidgetNodeId::sltComboIndexChanged);
    connect(m_namespace, QOverload<int>::of(&QSpinBox::valueChanged), this,
            &QvelDialogWidgetNodeId::sltNodeIdChanged);
    connect(m_type, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &QvelDialogWidgetNodeId::sltNodeIdChanged);
    connect(m_identifier, &QLineEdit::textChanged, this, &QvelDialogWidgetNodeId::sltNodeIdChanged);
}

UaNodeId QvelDialogWidgetNodeId::nodeId(bool* ok) const
{
    return readNodeId(m_namespace, m_type, m_identifier, ok);
}

void QvelDialogWidgetNodeId::setNodeId(const UaNodeId& nodeId)
{
    showNodeId(m_namespace, m_type, m_identifier, nodeId);
}

UaVariant QvelDialogWidgetNodeId::value(bool* ok) const
{
    return toVariant(nodeId(ok), ok);
}

// Arrays, other types and failed conversions leave the fields alone.
void QvelDialogWidgetNodeId::setValue(const UaVariant& value)
{
    UaNodeId nodeId;
    if (isScalarNodeId(value) && value.toNodeId(nodeId) == 0)
        setNodeId(nodeId);
}

void QvelDialogWidgetNodeId::sltComboIndexChanged(int iIndex)
{
    applyType(m_identifier, iIndex);
}

void QvelDialogWidgetNodeId::sltNodeIdChanged()
{
    emit valueChanged(value());
    emit nodeIdChanged(nodeId());
}
