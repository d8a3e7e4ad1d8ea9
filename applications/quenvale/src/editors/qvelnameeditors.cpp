/*
 * Shows a LocalizedText or a QualifiedName as a pair of Qt fields and turns what the fields hold
 * back into the SDK type. The inline and the dialog editors use the same free functions to create,
 * place, read and fill their fields. A change in either field runs the editor's slot, which reads
 * both fields again and emits the pair, first as a variant and then as its own type. Constructors
 * connect the fields last, so building an editor emits nothing.
 */
#include "qvelnameeditors.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>

namespace {

// Queued connections look up argument types at run time, so the types the signals carry are
// registered before an editor can emit. Each constructor calls this; registering a type again just
// yields the same id.
void registerTypes()
{
    qRegisterMetaType<UaVariant>("UaVariant");
    qRegisterMetaType<UaLocalizedText>("UaLocalizedText");
    qRegisterMetaType<UaQualifiedName>("UaQualifiedName");
}

// The temporary byte array lasts until the end of the full expression, long enough for the
// UaString constructor to read it.
UaString toUaString(const QString& text)
{
    return UaString(text.toUtf8().constData());
}

QString toQString(const UaString& text)
{
    return QString::fromUtf8(text.toUtf8());
}

QLineEdit* newLine()
{
    QLineEdit* edit = new QLineEdit;
    // Not cut at 32767 characters, so a long value comes back whole.
    edit->setMaxLength(-1);
    return edit;
}

QLineEdit* newLocale()
{
    QLineEdit* edit = new QLineEdit;
    edit->setMaximumWidth(40);
    return edit;
}

// A spin box starts with the range 0 to 99, which would clamp larger indexes. The range set here
// is that of an unsigned 16-bit number, so reading the value back as OpcUa_UInt16 loses nothing.
QSpinBox* newNamespace()
{
    QSpinBox* spin = new QSpinBox;
    spin->setRange(0, 65535);
    return spin;
}

// Inline: side by side; bit 2 read-only, framed unless the flags are exactly 1.
void placeInline(QvelWidgetBase* editor, QvelWidgetBase::QvelWidgetFlags flags, QLineEdit* line,
                 QAbstractSpinBox* spin, QLineEdit* second)
{
    const bool readOnly = flags.testFlag(QvelWidgetBase::ReadOnly);
    const bool framed = flags != QvelWidgetBase::QvelWidgetFlags(QvelWidgetBase::HideFrame);
    // Installing the layout on the editor makes each widget added below a child of it, so the
    // parentless fields are deleted with the editor.
    QHBoxLayout* layout = new QHBoxLayout(editor);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    if (line) {
        line->setReadOnly(readOnly);
        line->setFrame(framed);
        layout->addWidget(line);
    }
    if (spin) {
        spin->setReadOnly(readOnly);
        spin->setFrame(framed);
        layout->addWidget(spin);
    }
    second->setReadOnly(readOnly);
    second->setFrame(framed);
    layout->addWidget(second);
}

// Dialog: two captioned columns at the top; bit 1 read-only.
void placeInDialog(QVBoxLayout* dialogLayout, bool readOnly, const char* firstLabel, QWidget* first,
                   const char* secondLabel, QLineEdit* second)
{
    // QWidget has no setReadOnly, so the first field is cast to both kinds it can be; the cast
    // that does not fit gives null and is skipped.
    if (auto* line = qobject_cast<QLineEdit*>(first))
        line->setReadOnly(readOnly);
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(first))
        spin->setReadOnly(readOnly);
    second->setReadOnly(readOnly);
    QGridLayout* grid = new QGridLayout;
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setVerticalSpacing(2);
    grid->addWidget(new QLabel(QString::fromLatin1(firstLabel)), 0, 0);
    grid->addWidget(first, 1, 0);
    grid->addWidget(new QLabel(QString::fromLatin1(secondLabel)), 0, 1);
    grid->addWidget(second, 1, 1);
    // Index 0 puts the pair above whatever the dialog layout already holds. Inserting the grid
    // also gives its labels and fields their parent.
    dialogLayout->insertLayout(0, grid);
}

// Any text is accepted in both fields, empty included, so ok is only ever set to true. It may be
// null.
UaLocalizedText readLocalizedText(const QLineEdit* locale, const QLineEdit* text, bool* ok)
{
    if (ok)
        *ok = true;
    return UaLocalizedText(toUaString(locale->text()), toUaString(text->text()));
}

// Each setText that changes its field emits at once, while the other field may still be old. Going
// from (en, Pump) to (de, Pumpe) emits (de, Pump) and then (de, Pumpe); showing an equal value
// emits nothing.
void showLocalizedText(QLineEdit* locale, QLineEdit* text, const UaLocalizedText& value)
{
    locale->setText(toQString(value.locale()));
    text->setText(toQString(value.text()));
}

// The constructor takes the name first, the reverse of the order on screen. No input fails, as the
// spin box keeps the index within 0 to 65535.
UaQualifiedName readQualifiedName(const QSpinBox* ns, const QLineEdit* name, bool* ok)
{
    if (ok)
        *ok = true;
    return UaQualifiedName(toUaString(name->text()), OpcUa_UInt16(ns->value()));
}

// The name goes in first, so a listener sees the new name with the old index before the full pair:
// from 1:A to 2:B the editor emits 1:B, then 2:B.
void showQualifiedName(QSpinBox* ns, QLineEdit* name, const UaQualifiedName& value)
{
    name->setText(toQString(value.name()));
    ns->setValue(value.namespaceIndex());
}

template <typename T>
UaVariant toVariant(const T& value)
{
    return UaVariant(value);
}

// An array of the right element type is refused too: the editors show one value, and arrayType is
// 0 for a scalar.
bool isScalarOf(const UaVariant& value, int type)
{
    return value.type() == type && value.arrayType() == 0;
}

} // namespace

QvelWidgetLocalizedText::QvelWidgetLocalizedText(QvelWidgetFlags flags, QWidget* parent, Qt::WindowFlags windowFlags)
    : QvelWidgetBase(flags, parent, windowFlags)
    , m_locale(newLocale())
    , m_text(newLine())
{
    registerTypes();
    placeInline(this, flags, m_locale, nullptr, m_text);
    connect(m_locale, &QLineEdit::textChanged, this, &QvelWidgetLocalizedText::sltLocalizedTextChanged);
    connect(m_text, &QLineEdit::textChanged, this, &QvelWidgetLocalizedText::sltLocalizedTextChanged);
}

UaLocalizedText QvelWidgetLocalizedText::localizedText(bool* ok) const
{
    return readLocalizedText(m_locale, m_text, ok);
}

void QvelWidgetLocalizedText::setLocalizedText(const UaLocalizedText& localizedText)
{
    showLocalizedText(m_locale, m_text, localizedText);
}

void QvelWidgetLocalizedText::setLocale(const QString& locale)
{
    m_locale->setText(locale);
}

void QvelWidgetLocalizedText::setText(const QString& text)
{
    m_text->setText(text);
}

UaVariant QvelWidgetLocalizedText::value(bool* ok) const
{
    return toVariant(localizedText(ok));
}

// A variant of another type, an array or a failed conversion leaves both fields as they are and
// emits nothing.
void QvelWidgetLocalizedText::setValue(const UaVariant& value)
{
    UaLocalizedText localizedText;
    if (isScalarOf(value, OpcUa_Types_LocalizedText) && value.toLocalizedText(localizedText) == OpcUa_Good)
        setLocalizedText(localizedText);
}

// Both signals read the fields afresh, so if a directly connected slot on valueChanged alters a
// field, the second signal carries the altered text.
void QvelWidgetLocalizedText::sltLocalizedTextChanged()
{
    emit valueChanged(value());
    emit localizedTextChanged(localizedText());
}

QvelWidgetQualifiedName::QvelWidgetQualifiedName(QvelWidgetFlags flags, QWidget* parent, Qt::WindowFlags windowFlags)
    : QvelWidgetBase(flags, parent, windowFlags)
    , m_namespace(newNamespace())
    , m_name(newLine())
{
    registerTypes();
    placeInline(this, flags, nullptr, m_namespace, m_name);
    connect(m_namespace, QOverload<int>::of(&QSpinBox::valueChanged), this,
            &QvelWidgetQualifiedName::sltQualifiedNameChanged);
    connect(m_name, &QLineEdit::textChanged, this, &QvelWidgetQualifiedName::sltQualifiedNameChanged);
}

UaQualifiedName QvelWidgetQualifiedName::qualifiedName(bool* ok) const
{
    return readQualifiedName(m_namespace, m_name, ok);
}

void QvelWidgetQualifiedName::setQualifiedName(const UaQualifiedName& qualifiedName)
{
    showQualifiedName(m_namespace, m_name, qualifiedName);
}

// Wraps rather than clamps: 65537 becomes 1 and -1 becomes 65535, where the spin box alone would
// give 65535 and 0.
void QvelWidgetQualifiedName::setNamespaceIndex(int namespaceIndex)
{
    m_namespace->setValue(namespaceIndex & 0xFFFF);
}

void QvelWidgetQualifiedName::setName(const QString& name)
{
    m_name->setText(name);
}

UaVariant QvelWidgetQualifiedName::value(bool* ok) const
{
    return toVariant(qualifiedName(ok));
}

void QvelWidgetQualifiedName::setValue(const UaVariant& value)
{
    UaQualifiedName qualifiedName;
    if (isScalarOf(value, OpcUa_Types_QualifiedName) && value.toQualifiedName(qualifiedName) == OpcUa_Good)
        setQualifiedName(qualifiedName);
}

void QvelWidgetQualifiedName::sltQualifiedNameChanged()
{
    emit valueChanged(value());
    emit qualifiedNameChanged(qualifiedName());
}

QvelDialogWidgetLocalizedText::QvelDialogWidgetLocalizedText(QvelDialogWidgetFlags flags, QWidget* parent,
                                                             Qt::WindowFlags windowFlags)
    : QvelDialogWidgetBase(flags, parent, windowFlags)
    , m_locale(newLocale())
    , m_text(newLine())
{
    registerTypes();
    placeInDialog(m_layout, flags.testFlag(ReadOnly), "Locale:", m_locale, "Text:", m_text);
    connect(m_locale, &QLineEdit::textChanged, this, &QvelDialogWidgetLocalizedText::sltLocalizedTextChanged);
    connect(m_text, &QLineEdit::textChanged, this, &QvelDialogWidgetLocalizedText::sltLocalizedTextChanged);
}

UaLocalizedText QvelDialogWidgetLocalizedText::localizedText(bool* ok) const
{
    return readLocalizedText(m_locale, m_text, ok);
}

void QvelDialogWidgetLocalizedText::setLocalizedText(const UaLocalizedText& localizedText)
{
    showLocalizedText(m_locale, m_text, localizedText);
}

void QvelDialogWidgetLocalizedText::setLocale(const QString& locale)
{
    m_locale->setText(locale);
}

void QvelDialogWidgetLocalizedText::setText(const QString& text)
{
    m_text->setText(text);
}

// No input sets ok to false here, so the variant always holds a LocalizedText, even with both
// fields empty.
UaVariant QvelDialogWidgetLocalizedText::value(bool* ok) const
{
    return toVariant(localizedText(ok));
}

void QvelDialogWidgetLocalizedText::setValue(const UaVariant& value)
{
    UaLocalizedText localizedText;
    if (isScalarOf(value, OpcUa_Types_LocalizedText) && value.toLocalizedText(localizedText) == OpcUa_Good)
        setLocalizedText(localizedText);
}

void QvelDialogWidgetLocalizedText::sltLocalizedTextChanged()
{
    emit valueChanged(value());
    emit localizedTextChanged(localizedText());
}

QvelDialogWidgetQualifiedName::QvelDialogWidgetQualifiedName(QvelDialogWidgetFlags flags, QWidget* parent,
                                                             Qt::WindowFlags windowFlags)
    : QvelDialogWidgetBase(flags, parent, windowFlags)
    , m_namespace(newNamespace())
    , m_name(newLine())
{
    registerTypes();
    placeInDialog(m_layout, flags.testFlag(ReadOnly), "NsIndex:", m_namespace, "Name:", m_name);
    connect(m_namespace, QOverload<int>::of(&QSpinBox::valueChanged), this,
            &QvelDialogWidgetQualifiedName::sltQualifiedNameChanged);
    connect(m_name, &QLineEdit::textChanged, this, &QvelDialogWidgetQualifiedName::sltQualifiedNameChanged);
}

UaQualifiedName QvelDialogWidgetQualifiedName::qualifiedName(bool* ok) const
{
    return readQualifiedName(m_namespace, m_name, ok);
}

void QvelDialogWidgetQualifiedName::setQualifiedName(const UaQualifiedName& qualifiedName)
{
    showQualifiedName(m_namespace, m_name, qualifiedName);
}

// Same wrap as in the inline editor: 65536 becomes 0, where the spin box would stop at 65535.
void QvelDialogWidgetQualifiedName::setNamespaceIndex(int namespaceIndex)
{
    m_namespace->setValue(namespaceIndex & 0xFFFF);
}

void QvelDialogWidgetQualifiedName::setName(const QString& name)
{
    m_name->setText(name);
}

UaVariant QvelDialogWidgetQualifiedName::value(bool* ok) const
{
    return toVariant(qualifiedName(ok));
}

void QvelDialogWidgetQualifiedName::setValue(const UaVariant& value)
{
    UaQualifiedName qualifiedName;
    if (isScalarOf(value, OpcUa_Types_QualifiedName) && value.toQualifiedName(qualifiedName) == OpcUa_Good)
        setQualifiedName(qualifiedName);
}

// Runs once for each field that changes, so setQualifiedName with a new name and a new index gets
// here twice.
void QvelDialogWidgetQualifiedName::sltQualifiedNameChanged()
{
    emit valueChanged(value());
    emit qualifiedNameChanged(qualifiedName());
}
