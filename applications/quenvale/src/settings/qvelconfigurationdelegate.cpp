/*
 * Builds each value editor as a container whose layout holds the real editor first and the reset
 * button second. createEditor, setEditorData and setModelData pick the kind of editor by the same
 * tests in the same order, wordKeyOf and then isUnsigned, and the static casts rely on that: a new
 * kind must be added to all three. The view knows just the container, so the later calls reach the
 * widget inside through editorOf.
 */
#include "qvelconfigurationdelegate.h"

#include <QAbstractProxyModel>
#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QLayout>
#include <limits>

#include "qvelconfigurationbutton.h"
#include "qvelicon.h"
#include "qvelsettingsmodel.h"

namespace {

struct WordKey
{
    const char* key;
    // The list does not own its words; those of the static table below last as long as the
    // program.
    std::initializer_list<const char*> words;
};

// The stored words are the item texts, untranslated: the program reads them back.
const WordKey wordKeys[] = {
    {"General.LogLevel", {"ERROR", "WARNING", "INFO", "FUNCTION", "DATA", "PARANOID", "ALL"}},
    {"Trace.SDKTraceLevel", {"Errors", "Warning", "Info", "InterfaceCall", "CtorDtor", "ProgramFlow", "Data"}},
    {"Trace.StackTraceLevel", {"ERROR", "WARNING", "SYSTEM", "INFO", "DEBUG", "CONTENT", "ALL"}},
    {"General.TypeDictionaryMode", {"FirstUse", "Off", "Connect", "Reconnect"}},
    {"DaPlugin.MonitoringMode.Default", {"Disabled", "Sampling", "Reporting"}},
};

// Reads the name from column 0 of the index's row, so an index in the value column finds its key.
// The whole name must match, case included; null means that no word list applies.
const WordKey* wordKeyOf(const QModelIndex& index)
{
    const QString key = index.model()->index(index.row(), 0, index.parent()).data().toString();
    for (const WordKey& entry : wordKeys) {
        if (key == QLatin1String(entry.key))
            return &entry;
    }
    return nullptr;
}

// The default editor of unsigned values stops at the largest int and would store
// that, or zero, for a larger value on a mere visit; this one holds every value.
bool isUnsigned(const QModelIndex& index)
{
    return index.data(Qt::EditRole).userType() == QMetaType::UInt;
}

QWidget* editorOf(QWidget* container)
{
    // createEditor adds the editor to the layout ahead of the button, so item 0 is the editor. A
    // container that is null or has no layout gives null.
    QLayoutItem* first = container && container->layout() ? container->layout()->itemAt(0) : nullptr;
    return first ? first->widget() : nullptr;
}

} // namespace

QWidget* QvelConfigurationDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                                 const QModelIndex& index) const
{
    if (!index.model())
        return nullptr;
    QWidget* container = new QWidget(parent);
    QWidget* editor = nullptr;
    if (const WordKey* words = wordKeyOf(index)) {
        QComboBox* box = new QComboBox(container);
        for (const char* word : words->words)
            box->addItem(QString::fromLatin1(word));
        box->setFrame(false);
        editor = box;
    } else if (isUnsigned(index)) {
        QDoubleSpinBox* box = new QDoubleSpinBox(container);
        box->setDecimals(0);
        // A double holds every 32-bit unsigned integer exactly, so 4294967295 comes back unchanged
        // when setModelData casts the value to uint.
        box->setRange(0, std::numeric_limits<uint>::max());
        box->setFrame(false);
        editor = box;
    } else {
        editor = QStyledItemDelegate::createEditor(container, option, index);
    }
    if (!editor) {
        // The base class may have no editor for the value's type. The container is already a child
        // of the view's widget and would stay there empty.
        delete container;
        return nullptr;
    }
    editor->setAutoFillBackground(true);
    // Spare width goes to the editor, leaving the button at its own size.
    editor->setSizePolicy(QSizePolicy::MinimumExpanding, editor->sizePolicy().verticalPolicy());

    // The cast gives null for a model that is not a proxy. The button is still shown then, but
    // stays unconnected, as it does over a source that is not a QvelSettingsModel.
    auto* proxy = qobject_cast<QAbstractProxyModel*>(const_cast<QAbstractItemModel*>(index.model()));
    auto* button = new QvelConfigurationButton(index, proxy, container);
    button->setIcon(qvelIcon(QStringLiteral(":/images/reset.png")));
    button->setToolTip(tr("Reset to default value"));
    if (auto* settings = proxy ? qobject_cast<QvelSettingsModel*>(proxy->sourceModel()) : nullptr)
        connect(button, &QvelConfigurationButton::indexClicked, settings, &QvelSettingsModel::sltResetValue);

    QHBoxLayout* layout = new QHBoxLayout(container);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(editor);
    layout->addWidget(button);
    // Focus given to the container passes to the editor, so the user can type at once.
    container->setFocusProxy(editor);
    return container;
}

void QvelConfigurationDelegate::setEditorData(QWidget* container, const QModelIndex& index) const
{
    QWidget* editor = editorOf(container);
    if (!index.model() || !editor)
        return;
    if (wordKeyOf(index)) {
        // A stored word outside the list selects nothing rather than a wrong item.
        QComboBox* box = static_cast<QComboBox*>(editor);
        box->setCurrentIndex(box->findText(index.data().toString(), Qt::MatchExactly | Qt::MatchCaseSensitive));
        return;
    }
    if (isUnsigned(index)) {
        static_cast<QDoubleSpinBox*>(editor)->setValue(index.data(Qt::EditRole).toUInt());
        return;
    }
    // The base class fills the user property of the widget it is given, so it needs the inner
    // editor, not the plain container.
    QStyledItemDelegate::setEditorData(editor, index);
}

void QvelConfigurationDelegate::setModelData(QWidget* container, QAbstractItemModel* model,
                                             const QModelIndex& index) const
{
    QWidget* editor = editorOf(container);
    if (!index.model() || !editor)
        return;
    if (wordKeyOf(index)) {
        // Nothing selected (a stored word outside the list) keeps the stored word:
        // an empty one would count as changed and be invalid.
        const QComboBox* box = static_cast<QComboBox*>(editor);
        if (box->currentIndex() >= 0)
            model->setData(index, box->currentText(), Qt::EditRole);
        return;
    }
    if (isUnsigned(index)) {
        // Cast back so the model receives a uint, the type isUnsigned tests for, and not a double.
        model->setData(index, static_cast<uint>(static_cast<QDoubleSpinBox*>(editor)->value()), Qt::EditRole);
        return;
    }
    QStyledItemDelegate::setModelData(editor, model, index);
}

void QvelConfigurationDelegate::updateEditorGeometry(QWidget* container, const QStyleOptionViewItem& option,
                                                     const QModelIndex& index) const
{
    QStyleOptionViewItem item = option;
    // The style needs the cell's text, icon and check state to place the text rectangle; with
    // them, the editor leaves an icon or check box uncovered.
    initStyleOption(&item, index);
    const QWidget* widget = item.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    const QRect rect = style->subElementRect(QStyle::SE_ItemViewItemText, &item, widget);
    if (QWidget* editor = editorOf(container))
        editor->setGeometry(rect);
    container->setGeometry(rect);
}
