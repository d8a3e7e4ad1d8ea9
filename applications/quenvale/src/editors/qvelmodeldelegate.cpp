/*
 * Picks an editor for a cell of the variant tree, fills it, and writes the result back when the
 * view commits. One rule chain maps an index to an editor kind, and it runs twice: once to build
 * the widget and once to read it, so the two switches over the kinds must stay in step. Many
 * editors carry the content they opened with as a dynamic property, and a commit compares against
 * it so that an untouched editor writes nothing. Beside this editing path, mouse releases open
 * size prompts for arrays and matrices or a context menu. The menu's slots find their row from the
 * stored click position, which must therefore be set before the menu runs.
 */
#include "qvelmodeldelegate.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QCursor>
#include <QDateTimeEdit>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPersistentModelIndex>
#include <QQueue>
#include <QSpinBox>
#include <QTreeView>
#include <QVBoxLayout>

#include "qveldatatypeselector.h"
#include "qvelbytestringeditor.h"
#include "qvelexpandednodeideditor.h"
#include "qvelnameeditors.h"
#include "qvelprompt.h"
#include "qvelscalareditors.h"
#include "qvelspinbox.h"
#include "qvelstringeditor.h"
#include "qvelvarianteditor.h"
#include "qvelvariantmodel.h"

namespace {

using Role = QvelVariantModel::Role;

// One kind may serve several built-in types; where the exact type matters, the value's own type is
// looked at again when the widget is built.
enum class EditorKind {
    None,
    Choice,
    ArrayDialog,
    Enumeration,
    OptionSetDialog,
    CheckBox,
    SignedSpin,
    UnsignedSpin,
    DateTime,
    InlineTyped,
    DialogTyped,
    VariantDialog,
    LineEdit
};

// The default kind means no editor. The definition is looked up while choosing, so createEditor
// can hand it to the enumeration widget without a second search.
struct EditorChoice
{
    EditorKind kind = EditorKind::None;
    UaEnumDefinition enumDefinition;
};

// Used both as the display format and as the text handed to UaDateTime::fromString on commit, so a
// change here affects what is parsed as well as what is shown.
const char kDateTimeFormat[] = "yyyy-MM-ddTHH:mm:ss.zzzZ";
// What the editor showed when it opened; setModelData writes only when it differs.
const char kStartProperty[] = "qvelStartContent";

// Qt yields a default-constructed UaVariant when the role holds no such value, so callers need no
// separate check for a missing role.
UaVariant valueOf(const QModelIndex& index)
{
    return index.data(Role::ValueRole).value<UaVariant>();
}

// The pointer is null when the role holds none; chooseEditor tests it before each use.
QvelTypeCacheInterface* typeCacheOf(const QModelIndex& index)
{
    return index.data(Role::TypeCacheRole).value<QvelTypeCacheInterface*>();
}

bool readOnly(const QModelIndex& index)
{
    return index.data(Role::ReadOnlyRole).toBool();
}

// The first rule that applies wins; setModelData walks the same rules again.
EditorChoice chooseEditor(const QModelIndex& index)
{
    EditorChoice choice;
    // A list of choices outranks the value's type: a cell with choices gets the combo box even
    // when it holds an array or an enumeration.
    if (index.data(Role::ChoicesRole).userType() == QMetaType::QStringList) {
        choice.kind = EditorKind::Choice;
        return choice;
    }
    const UaVariant value = valueOf(index);
    // Arrays are caught before the enumeration rules, so an array of enumeration values opens the
    // dialog for the whole value and not a single drop-down list.
    if (value.isArray() || value.isMatrix()) {
        choice.kind = EditorKind::ArrayDialog;
        return choice;
    }
    // Whatever is neither array, matrix nor scalar keeps the default kind and cannot be edited in
    // place.
    if (value.arrayType() != OpcUa_VariantArrayType_Scalar)
        return choice;
    QvelTypeCacheInterface* typeCache = typeCacheOf(index);
    const UaNodeId dataType = index.data(Role::DataTypeRole).value<UaNodeId>();
    // The item's own definition wins and the type cache is asked only when that is null. This
    // comes before the switch on the built-in type: an Int32 value with a definition gets the name
    // list, one without it falls through to the signed spin box.
    choice.enumDefinition = index.data(Role::EnumDefinitionRole).value<UaEnumDefinition>();
    if (choice.enumDefinition.isNull() && typeCache)
        choice.enumDefinition = typeCache->enumDefinition(dataType);
    if (!choice.enumDefinition.isNull()) {
        choice.kind = EditorKind::Enumeration;
        return choice;
    }
    // Must also precede the switch. Otherwise an option set stored as, say, a UInt32 would be
    // offered as a plain number.
    if (typeCache && !typeCache->optionSetDefinition(dataType).isNull()) {
        choice.kind = EditorKind::OptionSetDialog;
        return choice;
    }
    // Reached only by scalars without an enumeration or option set definition. Types not named
    // here, such as Double and String, are edited as text.
    switch (value.type()) {
    case OpcUa_Types_Null:
    case OpcUa_Types_DiagnosticInfo: break;
    case OpcUa_Types_Boolean: choice.kind = EditorKind::CheckBox; break;
    case OpcUa_Types_SByte:
    case OpcUa_Types_Int16:
    case OpcUa_Types_Int32:
    case OpcUa_Types_Int64: choice.kind = EditorKind::SignedSpin; break;
    case OpcUa_Types_Byte:
    case OpcUa_Types_UInt16:
    case OpcUa_Types_UInt32:
    case OpcUa_Types_UInt64: choice.kind = EditorKind::UnsignedSpin; break;
    case OpcUa_Types_DateTime: choice.kind = EditorKind::DateTime; break;
    case OpcUa_Types_Guid:
    case OpcUa_Types_ByteString:
    case OpcUa_Types_XmlElement:
    case OpcUa_Types_StatusCode: choice.kind = EditorKind::InlineTyped; break;
    case OpcUa_Types_NodeId:
    case OpcUa_Types_ExpandedNodeId:
    case OpcUa_Types_QualifiedName:
    case OpcUa_Types_LocalizedText: choice.kind = EditorKind::DialogTyped; break;
    case OpcUa_Types_ExtensionObject:
    case OpcUa_Types_DataValue:
    case OpcUa_Types_Variant: choice.kind = EditorKind::VariantDialog; break;
    default: choice.kind = EditorKind::LineEdit; break;
    }
    return choice;
}

QWidget* variantDialog(QWidget* parent, const QModelIndex& index)
{
    // The data type is passed along with the value. The caller's view owns the dialog through the
    // parent and editor mechanism; nothing here deletes it.
    auto* dialog = new QvelDialogWidgetVariant(
        readOnly(index) ? QvelDialogWidgetBase::ReadOnly : QvelDialogWidgetBase::NoFlags, typeCacheOf(index), parent,
        Qt::WindowFlags());
    dialog->setValue(valueOf(index), index.data(Role::DataTypeRole).value<UaNodeId>());
    return dialog;
}

QvelWidgetBase* inlineEditor(int builtInType, QvelWidgetBase::QvelWidgetFlags flags, QWidget* parent)
{
    // The default branch stands for StatusCode, the one remaining type that chooseEditor maps to
    // InlineTyped. A type added to that kind needs its own case here, or it would get the status
    // code widget.
    switch (builtInType) {
    case OpcUa_Types_Guid: return new QvelWidgetGuid(flags, parent, Qt::WindowFlags());
    case OpcUa_Types_ByteString: return new QvelWidgetByteString(flags, parent, Qt::WindowFlags());
    case OpcUa_Types_XmlElement: return new QvelWidgetXmlElement(flags, parent, Qt::WindowFlags());
    default: return new QvelWidgetStatusCode(flags, parent, Qt::WindowFlags());
    }
}

QvelDialogWidgetBase* typedDialog(int builtInType, QvelDialogWidgetBase::QvelDialogWidgetFlags flags, QWidget* parent)
{
    // As with the inline editors, the default is the last type of its kind, LocalizedText; a new
    // DialogTyped type needs a case of its own.
    switch (builtInType) {
    case OpcUa_Types_NodeId: return new QvelDialogWidgetNodeId(flags, parent, Qt::WindowFlags());
    case OpcUa_Types_ExpandedNodeId: return new QvelDialogWidgetExpandedNodeId(flags, parent, Qt::WindowFlags());
    case OpcUa_Types_QualifiedName: return new QvelDialogWidgetQualifiedName(flags, parent, Qt::WindowFlags());
    default: return new QvelDialogWidgetLocalizedText(flags, parent, Qt::WindowFlags());
    }
}

// The UTC time of a DateTime, whatever the local time zone.
QDateTime utcDateTime(const UaDateTime& time)
{
    // The text is cut by position: in 2024-03-05T07:08:09.123Z the first 10 characters are the
    // date and the 12 from position 11 are 07:08:09.123. Digits after the milliseconds are
    // dropped, and no time zone conversion takes place.
    const QString text = QString::fromUtf8(time.toString().toUtf8());
    const QDate date = QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd"));
    const QTime clock = QTime::fromString(text.mid(11, 12), QStringLiteral("HH:mm:ss.zzz"));
    return QDateTime(date, clock, Qt::UTC);
}

// Writes value with role 32 when it is good and differs from the item's value.
void writeVariant(QAbstractItemModel* model, const QModelIndex& index, const UaVariant& value, bool ok)
{
    // The comparison reads the model's current value, so editors without a start property still
    // avoid a needless write. A false ok leaves the model untouched.
    if (ok && !(value == valueOf(index)))
        model->setData(index, QVariant::fromValue(value), Role::ValueRole);
}

// Dimensions text as numbers; false for text that is no list of numbers.
bool parseDimensions(const QString& text, UaInt32Array* dimensions)
{
    // Empty parts are kept so that they fail the conversion: "2,3" gives two numbers, while "2,,3"
    // and an empty text are refused.
    const QStringList parts = text.split(QLatin1Char(','), Qt::KeepEmptyParts);
    dimensions->create(OpcUa_UInt32(parts.size()));
    for (int d = 0; d < parts.size(); ++d) {
        bool ok = false;
        (*dimensions)[OpcUa_UInt32(d)] = parts[d].toInt(&ok, 10);
        // The array is already sized and partly filled at this point, so its content must not be
        // used after a false result.
        if (!ok)
            return false;
    }
    return true;
}

// Each element becomes a row of the tree: sizes above the shared limit are refused
// with a message; so is text that is no list of numbers.
bool acceptableSize(const QString& title, const QString& text)
{
    // The parse must come first, because the element count is taken from the parsed array. A
    // single array length is checked the same way, as a list with one entry.
    UaInt32Array dimensions;
    if (!parseDimensions(text, &dimensions)) {
        QvelPrompt::warning(nullptr, title,
                            QvelModelDelegate::tr("'%1' is no list of numbers separated by ','.").arg(text),
                            QMessageBox::Ok);
        return false;
    }
    if (QvelVariantNodeMatrix::elementCount(dimensions) < 0) {
        QvelPrompt::warning(nullptr, title,
                            QvelModelDelegate::tr("A value holds at most %1 elements.").arg(QvelMaxValueElements),
                            QMessageBox::Ok);
        return false;
    }
    return true;
}

} // namespace

// The menu has no parent, since the delegate is no widget, and is deleted in the destructor. The
// data type action is kept in a member so that its visibility can be set each time the menu opens.
QvelModelDelegate::QvelModelDelegate(QAbstractItemView* view)
    : QStyledItemDelegate(view)
    , m_view(view)
    , m_menu(new QMenu)
{
    // Without tracking, the viewport would get move events only while a mouse button is held down.
    m_view->viewport()->setAttribute(Qt::WA_MouseTracking);
    m_menu->addAction(tr("Expand All"), this, &QvelModelDelegate::sltExpandAll);
    m_menu->addAction(tr("Collapse All"), this, &QvelModelDelegate::sltCollapseAll);
    m_changeDataTypeAction = m_menu->addAction(tr("Change Data Type..."), this, &QvelModelDelegate::sltChangeDataType);
    m_menu->addAction(tr("Copy Value"), this, &QvelModelDelegate::sltCopyValue);
}

QvelModelDelegate::~QvelModelDelegate()
{
    delete m_menu;
}

// A square at the right end of the cell, as wide as the cell is high. For x from 0 to 99 and
// height 20 the left edge is 99 - 20 + 1 = 80, so the square covers 80 to 99. A cell narrower than
// its height is used whole. Painting and hit testing share this, so the drawn button and the
// clickable area agree.
QRect QvelModelDelegate::buttonRect(const QRect& cell)
{
    if (cell.width() < cell.height())
        return cell;
    return QRect(cell.right() - cell.height() + 1, cell.top(), cell.height(), cell.height());
}

// The button belongs to writable values of variable length in the second column; kind 0 has no
// size to change.
bool QvelModelDelegate::hasArrayButton(const QModelIndex& index)
{
    return index.column() == 1 && !readOnly(index) && index.data(Role::ArrayKindRole).toInt() != 0 &&
           index.data(Role::VariableLengthRole).toBool();
}

void QvelModelDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyledItemDelegate::paint(painter, option, index);
    if (!hasArrayButton(index))
        return;
    QStyleOptionButton button;
    button.state = option.state;
    button.direction = option.direction;
    button.palette = option.palette;
    button.fontMetrics = option.fontMetrics;
    button.text = QStringLiteral("...");
    button.rect = buttonRect(option.rect);
    // The style option describes the cell, not the button in it. The cursor is therefore mapped to
    // viewport coordinates, the ones option.rect uses, and the hover state is removed when it lies
    // outside the square.
    const QPoint cursor = m_view->viewport()->mapFromGlobal(QCursor::pos());
    if (!button.rect.contains(cursor))
        button.state &= ~QStyle::State_MouseOver;
    else if (QApplication::mouseButtons() == Qt::LeftButton)
        button.state |= QStyle::State_Sunken;
    QApplication::style()->drawControl(QStyle::CE_PushButton, &button, painter, nullptr);
}

QWidget* QvelModelDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const
{
    const EditorChoice choice = chooseEditor(index);
    const bool locked = readOnly(index);
    const QvelWidgetBase::QvelWidgetFlags inlineFlags =
        locked ? QvelWidgetBase::HideFrame | QvelWidgetBase::ReadOnly : QvelWidgetBase::HideFrame;
    const QvelDialogWidgetBase::QvelDialogWidgetFlags dialogFlags =
        locked ? QvelDialogWidgetBase::ReadOnly : QvelDialogWidgetBase::NoFlags;
    // The signals are not const but createEditor is, hence the cast.
    auto* self = const_cast<QvelModelDelegate*>(this);
    // The commit must come first: it makes the view call setModelData while the editor still
    // exists, and closing then releases the editor. The drop-down editors use this so that picking
    // an entry takes effect at once.
    auto commitAndClose = [self](QWidget* editor) {
        emit self->commitData(editor);
        emit self->closeEditor(editor);
    };
    const UaVariant value = valueOf(index);
    switch (choice.kind) {
    case EditorKind::None: return nullptr;
    case EditorKind::Choice: {
        auto* combo = new QComboBox(parent);
        combo->addItems(index.data(Role::ChoicesRole).toStringList());
        // A text that is not in the list gives index -1, and the start content is then empty, so
        // picking any non-empty entry counts as a change.
        combo->setCurrentIndex(combo->findText(index.data(Qt::DisplayRole).toString(), Qt::MatchExactly));
        combo->setProperty(kStartProperty, combo->currentText());
        // Connected after the current index is set; otherwise the initial selection would itself
        // commit and close the editor.
        connect(combo, QOverload<int>::of(&QComboBox::currentIndexChanged), self,
                [commitAndClose, combo] { commitAndClose(combo); });
        return combo;
    }
    case EditorKind::ArrayDialog:
    case EditorKind::OptionSetDialog:
    case EditorKind::VariantDialog: return variantDialog(parent, index);
    case EditorKind::Enumeration: {
        auto* editor = new QvelWidgetEnum(choice.enumDefinition, inlineFlags, parent, Qt::WindowFlags());
        editor->setValue(value);
        bool ok = false;
        const OpcUa_Int32 start = editor->enumValue(&ok);
        // When the widget reports no valid number the start is left invalid, which setModelData
        // tells apart from a start of 0.
        editor->setProperty(kStartProperty, ok ? QVariant(start) : QVariant());
        connect(editor, &QvelWidgetEnum::enumValueChanged, self, [commitAndClose, editor] { commitAndClose(editor); });
        return editor;
    }
    case EditorKind::CheckBox: {
        auto* box = new QCheckBox(parent);
        OpcUa_Boolean checked = OpcUa_False;
        value.toBool(checked);
        box->setChecked(checked != OpcUa_False);
        box->setAutoFillBackground(true);
        box->setEnabled(!locked);
        box->setProperty(kStartProperty, box->isChecked());
        return box;
    }
    case EditorKind::SignedSpin:
    case EditorKind::UnsignedSpin: {
        // Signed and unsigned values take separate conversions because the upper half of the
        // UInt64 range does not fit a signed 64-bit number.
        const QString text = index.data(Qt::EditRole).toString();
        QvelSpinBoxBase* spin = nullptr;
        if (choice.kind == EditorKind::SignedSpin) {
            auto* signedSpin = new QvelSpinBoxSigned(value.type(), parent);
            signedSpin->setValue(text.toLongLong(nullptr, 10));
            spin = signedSpin;
        } else {
            auto* unsignedSpin = new QvelSpinBoxUnsigned(value.type(), parent);
            unsignedSpin->setValue(text.toULongLong(nullptr, 10));
            spin = unsignedSpin;
        }
        spin->setFrame(false);
        if (locked)
            spin->setEnabled(false);
        else
            spin->selectAll();
        // The text is compared on commit and not the number, so it has to be taken after the value
        // is set.
        spin->setProperty(kStartProperty, spin->text());
        return spin;
    }
    case EditorKind::DateTime: {
        auto* edit = new QDateTimeEdit(parent);
        edit->setAutoFillBackground(true);
        edit->setFrame(false);
        edit->setEnabled(!locked);
        // The digits edited are UTC under any local time zone.
        edit->setTimeSpec(Qt::UTC);
        edit->setDisplayFormat(QString::fromLatin1(kDateTimeFormat));
        // DateTime counts from the start of 1601, which is the lower bound here.
        edit->setDateTimeRange(QDateTime(QDate(1601, 1, 1), QTime(0, 0), Qt::UTC),
                               QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59, 999), Qt::UTC));
        UaDateTime time;
        value.toDateTime(time);
        edit->setDateTime(utcDateTime(time));
        // Read back from the editor and not from the value, so that whatever the editor rounds or
        // limits is not mistaken for an edit. A stored .1234567 second shows as .123 and stays
        // .1234567 unless the user changes something.
        edit->setProperty(kStartProperty, edit->dateTime());
        return edit;
    }
    case EditorKind::InlineTyped: {
        // No start content is stored for this kind or for the dialogs; writeVariant compares the
        // result with the model's value instead.
        QvelWidgetBase* editor = inlineEditor(value.type(), inlineFlags, parent);
        editor->setValue(value);
        return editor;
    }
    case EditorKind::DialogTyped: {
        QvelDialogWidgetBase* dialog = typedDialog(value.type(), dialogFlags, parent);
        dialog->setValue(value);
        return dialog;
    }
    case EditorKind::LineEdit: {
        auto* edit = new QLineEdit(parent);
        edit->setFrame(false);
        edit->setText(index.data(Qt::EditRole).toString());
        edit->setEnabled(!locked);
        edit->setProperty(kStartProperty, edit->text());
        return edit;
    }
    }
    return nullptr;
}

// Left empty because createEditor has already loaded the value. The view also calls this when data
// changes under an open editor, and reloading then would overwrite what the user has typed.
void QvelModelDelegate::setEditorData(QWidget*, const QModelIndex&) const {}

void QvelModelDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    // The kind is worked out from the index as it is now, not as it was when the editor opened.
    // The casts below turn a mismatch between kind and widget into no write.
    const EditorChoice choice = chooseEditor(index);
    const QVariant start = editor->property(kStartProperty);
    switch (choice.kind) {
    case EditorKind::None: return;
    case EditorKind::Choice:
        if (auto* combo = qobject_cast<QComboBox*>(editor)) {
            if (combo->currentText() != start.toString())
                model->setData(index, combo->currentText(), Qt::EditRole);
        }
        return;
    case EditorKind::ArrayDialog:
    case EditorKind::OptionSetDialog:
    case EditorKind::VariantDialog:
        if (auto* dialog = qobject_cast<QvelDialogWidgetVariant*>(editor)) {
            // A value the tree cannot hold reports it through the flag and writes nothing.
            bool ok = false;
            // The value is read before the dialog's result is looked at; a dialog that was
            // cancelled still writes nothing.
            const UaVariant edited = dialog->value(&ok);
            if (dialog->result() == QDialog::Accepted)
                writeVariant(model, index, edited, ok);
        }
        return;
    case EditorKind::Enumeration:
        if (auto* enumEditor = qobject_cast<QvelWidgetEnum*>(editor)) {
            bool ok = false;
            const OpcUa_Int32 chosen = enumEditor->enumValue(&ok);
            // The isValid test matters for 0: an invalid start also converts to 0, and without the
            // test choosing 0 for a value that had no valid number would be dropped.
            if (ok && !(start.isValid() && start.toInt() == chosen))
                model->setData(index, QVariant(qlonglong(chosen)), Qt::EditRole);
        }
        return;
    case EditorKind::CheckBox:
        if (auto* box = qobject_cast<QCheckBox*>(editor)) {
            if (box->isChecked() != start.toBool())
                model->setData(index, QVariant::fromValue(UaVariant(OpcUa_Boolean(box->isChecked()))),
                               Role::ValueRole);
        }
        return;
    case EditorKind::SignedSpin:
    case EditorKind::UnsignedSpin: {
        auto* spin = choice.kind == EditorKind::SignedSpin ? static_cast<QvelSpinBoxBase*>(
                                                                 qobject_cast<QvelSpinBoxSigned*>(editor))
                                                           : qobject_cast<QvelSpinBoxUnsigned*>(editor);
        // A failed cast and an unchanged text end here alike, so a value that was merely looked at
        // raises no range warning.
        if (!spin || spin->text() == start.toString())
            return;
        // A copy, because validate takes its text and position by reference and may alter them.
        QString text = spin->text();
        int pos = 0;
        // Anything short of Acceptable is refused, including text that is only the beginning of a
        // number. The limits for the message come from whichever of the two spin box classes this
        // is.
        if (spin->validate(text, pos) != QValidator::Acceptable) {
            const auto* signedSpin = qobject_cast<QvelSpinBoxSigned*>(spin);
            const auto* unsignedSpin = qobject_cast<QvelSpinBoxUnsigned*>(spin);
            const QString low = signedSpin ? QString::number(signedSpin->minimum())
                                           : QString::number(unsignedSpin ? unsignedSpin->minimum() : 0);
            const QString high = signedSpin ? QString::number(signedSpin->maximum())
                                            : QString::number(unsignedSpin ? unsignedSpin->maximum() : 0);
            QvelPrompt::warning(editor, tr("Invalid Value"),
                                tr("'%1' is no value between %2 and %3; nothing was written.")
                                    .arg(spin->text(), low, high),
                                QMessageBox::Ok);
            return;
        }
        model->setData(index, spin->text(), Qt::EditRole);
        return;
    }
    case EditorKind::DateTime:
        if (auto* edit = qobject_cast<QDateTimeEdit*>(editor)) {
            // The editor keeps milliseconds only: an untouched one keeps the ticks.
            if (edit->dateTime() == start.toDateTime())
                return;
            // Formatted with the display format, so milliseconds are the finest part written once
            // the user has changed the time.
            const QString text = edit->dateTime().toUTC().toString(QString::fromLatin1(kDateTimeFormat));
            UaVariant time;
            time.setDateTime(UaDateTime::fromString(UaString(text.toUtf8().constData())));
            model->setData(index, QVariant::fromValue(time), Role::ValueRole);
        }
        return;
    case EditorKind::InlineTyped:
        if (auto* inlineWidget = qobject_cast<QvelWidgetBase*>(editor)) {
            bool ok = false;
            const UaVariant edited = inlineWidget->value(&ok);
            writeVariant(model, index, edited, ok);
        }
        return;
    case EditorKind::DialogTyped:
        if (auto* dialog = qobject_cast<QvelDialogWidgetBase*>(editor)) {
            // Cancelling ends here before the dialog is asked for a value.
            if (dialog->result() != QDialog::Accepted)
                return;
            bool ok = false;
            const UaVariant edited = dialog->value(&ok);
            writeVariant(model, index, edited, ok);
        }
        return;
    case EditorKind::LineEdit:
        if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
            // The text goes to the model as typed under the edit role; no conversion or check
            // takes place here.
            if (edit->text() != start.toString())
                model->setData(index, edit->text(), Qt::EditRole);
        }
        return;
    }
}

// Widgets listed here fill the cell. A new in-cell editor class that derives from none of them
// must be added, or it would be placed like a dialog.
void QvelModelDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                             const QModelIndex&) const
{
    if (qobject_cast<QLineEdit*>(editor) || qobject_cast<QvelSpinBoxBase*>(editor) ||
        qobject_cast<QvelWidgetBase*>(editor) || qobject_cast<QCheckBox*>(editor) ||
        qobject_cast<QDateTimeEdit*>(editor) || qobject_cast<QComboBox*>(editor)) {
        editor->setGeometry(option.rect);
        return;
    }
    // Dialog editors are windows beside the cell.
    QWidget* parent = editor->parentWidget();
    // A top-level window is placed in screen coordinates while option.rect is relative to the
    // parent, hence the mapping.
    editor->move(parent ? parent->mapToGlobal(option.rect.topLeft()) : option.rect.topLeft());
}

bool QvelModelDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                    const QModelIndex& index)
{
    // The base class goes first, so that a click on an item's check box is handled there and never
    // opens a prompt or the menu.
    const bool base = QStyledItemDelegate::editorEvent(event, model, option, index);
    const QEvent::Type type = event->type();
    const bool mouse = type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease ||
                       type == QEvent::MouseButtonDblClick || type == QEvent::MouseMove;
    if (base || !mouse)
        return base;
    if (type == QEvent::MouseMove)
        return true;
    const auto* mouseEvent = static_cast<QMouseEvent*>(event);
    // Computed from the same cell rectangle as in paint, so it is the square the user sees.
    const QRect square = buttonRect(option.rect);
    // Only a drawn button takes the press; elsewhere the view selects as usual.
    if (type == QEvent::MouseButtonPress && square.contains(mouseEvent->pos()) && hasArrayButton(index))
        return true;
    if (type != QEvent::MouseButtonRelease || index.row() < 0 || index.column() < 0 || !model)
        return base;
    if (mouseEvent->button() == Qt::LeftButton && index.column() == 1 && !readOnly(index) &&
        (index.flags() & Qt::ItemIsEnabled)) {
        // A left release on a writable value whose length is not variable is reported as handled
        // without opening anything.
        if (!index.data(Role::VariableLengthRole).toBool())
            return true;
        const int arrayKind = index.data(Role::ArrayKindRole).toInt();
        // Kind 1 is asked for one length and kind 2 for a list of dimensions. A release beside the
        // square falls through to the base result.
        if (square.contains(mouseEvent->pos()) && arrayKind == 1) {
            editArrayLength(model, index);
            return true;
        }
        if (square.contains(mouseEvent->pos()) && arrayKind == 2) {
            editMatrixDimensions(model, index);
            return true;
        }
        return base;
    }
    if (mouseEvent->button() != Qt::RightButton || !qobject_cast<QTreeView*>(m_view))
        return base;
    bool isInt = false;
    const int valueRank = index.data(Role::ValueRankRole).toInt(&isInt);
    const bool changeable = index.data(Role::DataTypeChangeableRole).toBool();
    // The action needs an integer value rank. A rank of -1 or of 1 and above already fixes the
    // shape, so it then shows only if the data type may change; ranks such as 0 or -2 leave the
    // shape open and show it in any case.
    m_changeDataTypeAction->setVisible(isInt && ((valueRank != -1 && valueRank < 1) || changeable));
    // Stored before exec, since the chosen action's slot runs inside that call and looks up its
    // row from this position.
    m_menuPosition = mouseEvent->globalPos();
    m_menu->exec(m_menuPosition);
    return true;
}

void QvelModelDelegate::editArrayLength(QAbstractItemModel* model, const QModelIndex& index)
{
    // The model may change while the prompt is open. A persistent index follows the item when rows
    // move and turns invalid when the item is removed, which is tested before the write.
    const QPersistentModelIndex item(index);
    const int current = index.data(Role::LengthRole).toString().toInt();
    QInputDialog dialog;
    dialog.setWindowTitle(tr("Array Size"));
    dialog.setLabelText(tr("Enter the new Array Size:"));
    dialog.setInputMode(QInputDialog::IntInput);
    // The input accepts any non-negative int; the limit on elements is applied afterwards by
    // acceptableSize, which tells the user why a size is refused.
    dialog.setIntRange(0, 2147483647);
    dialog.setIntValue(current);
    if (QvelPrompt::exec(dialog) != QDialog::Accepted || !item.isValid())
        return;
    const int length = dialog.intValue();
    if (length == current || !acceptableSize(dialog.windowTitle(), QString::number(length)))
        return;
    // The length travels as text because this role also carries matrix dimensions such as "2,3".
    model->setData(item, QString::number(length), Role::LengthRole);
}

void QvelModelDelegate::editMatrixDimensions(QAbstractItemModel* model, const QModelIndex& index)
{
    const QPersistentModelIndex item(index);
    const QString text = index.data(Role::LengthRole).toString();
    const UaInt32Array fixed = index.data(Role::ArrayDimensionsRole).value<UaInt32Array>();
    QDialog dialog;
    dialog.setWindowTitle(tr("Matrix Dimensions"));
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(tr("Enter the new Matrix Dimensions:")));
    QList<QSpinBox*> spins;
    QLineEdit* edit = nullptr;
    // Declared dimensions get spin boxes built from them and the current text; without any, the
    // user types the list freely. The layout hands the widgets to the dialog, which deletes them
    // when it goes out of scope.
    if (fixed.length() > 0) {
        auto* row = new QHBoxLayout;
        spins = qvelDimensionSpinBoxes(row, fixed, text);
        layout->addLayout(row);
    } else {
        edit = new QLineEdit(text);
        layout->addWidget(edit);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal);
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    // A role-38 text that is no list of numbers shows zeros; leaving them writes nothing.
    const QString shown = edit ? text : qvelDimensionsText(spins);
    if (QvelPrompt::exec(dialog) != QDialog::Accepted || !item.isValid())
        return;
    const QString chosen = edit ? edit->text() : qvelDimensionsText(spins);
    // Unchanged input is sorted out before the size check, so confirming the dialog without an
    // edit brings up no warning. Changing "2,3" to "2,x" does bring one up and writes nothing.
    if (chosen == text || chosen == shown || !acceptableSize(dialog.windowTitle(), chosen))
        return;
    model->setData(item, chosen, Role::LengthRole);
}

// Looks up what lies at the stored position at the time of the call, in whichever column was
// clicked. The result is invalid over empty space.
QModelIndex QvelModelDelegate::menuIndex() const
{
    return m_view->indexAt(m_view->viewport()->mapFromGlobal(m_menuPosition));
}

void QvelModelDelegate::expandOrCollapse(bool expand)
{
    auto* tree = qobject_cast<QTreeView*>(m_view);
    if (!tree)
        return;
    QModelIndex index = menuIndex();
    // Child rows hang under column 0, so a click in another column is moved there first. An
    // invalid index stays invalid and is caught by the next test.
    if (index.column() != 0)
        index = index.sibling(index.row(), 0);
    if (!index.isValid())
        return;
    // Walks the subtree level by level, without recursion. Descendants are collapsed too, so
    // opening the item again later shows its children closed.
    QQueue<QModelIndex> queue;
    queue.enqueue(index);
    while (!queue.isEmpty()) {
        const QModelIndex item = queue.dequeue();
        if (expand)
            tree->expand(item);
        else
            tree->collapse(item);
        const QAbstractItemModel* model = item.model();
        for (int row = 0; row < model->rowCount(item); ++row)
            queue.enqueue(model->index(row, 0, item));
    }
}

void QvelModelDelegate::sltExpandAll()
{
    expandOrCollapse(true);
}

void QvelModelDelegate::sltCollapseAll()
{
    expandOrCollapse(false);
}

void QvelModelDelegate::sltChangeDataType()
{
    const QModelIndex index = menuIndex();
    QAbstractItemModel* model = m_view->model();
    if (!index.isValid() || !model)
        return;
    const bool changeable = index.data(Role::DataTypeChangeableRole).toBool();
    bool isInt = false;
    int valueRank = index.data(Role::ValueRankRole).toInt(&isInt);
    // With no integer rank in the model the selector starts from 0.
    if (!isInt)
        valueRank = 0;
    QvelDataTypeSelector selector(changeable, index.data(Role::DataTypeRole).value<UaNodeId>(), valueRank,
                                  index.data(Role::ArrayDimensionsRole).value<UaInt32Array>(),
                                  index.data(Role::ArrayKindRole).toInt(), index.data(Role::LengthRole).toString());
    if (QvelPrompt::exec(selector) != QDialog::Accepted)
        return;
    const int arrayType = selector.arrayType();
    const QString dimensions = selector.dimensions();
    // Array type 0 has no size, and an empty dimensions text leaves the size alone.
    const bool resize = arrayType != 0 && !dimensions.isEmpty();
    // Checked before the first write, so a refused size leaves kind, data type and length as they
    // were.
    if (resize && !acceptableSize(tr("Change Data Type"), dimensions))
        return;
    // Each write may rebuild the model's rows: the item is looked up again before each.
    model->setData(menuIndex(), arrayType, Role::ArrayKindRole);
    if (changeable)
        model->setData(menuIndex(), QVariant::fromValue(selector.dataType()), Role::DataTypeRole);
    // Written last, once the item already has the array kind these dimensions are meant for.
    if (resize)
        model->setData(menuIndex(), dimensions, Role::LengthRole);
}

void QvelModelDelegate::sltCopyValue()
{
    if (!qobject_cast<QTreeView*>(m_view))
        return;
    // The edit text of the clicked cell is copied, so the column under the cursor decides what
    // reaches the clipboard.
    const QModelIndex index = menuIndex();
    if (index.isValid())
        QApplication::clipboard()->setText(index.data(Qt::EditRole).toString(), QClipboard::Clipboard);
}
