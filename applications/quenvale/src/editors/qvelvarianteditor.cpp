/*
 * Shows an OPC UA value in a tree dialog and in a one-line widget that opens that dialog. Each
 * setValue on the dialog builds a new model, and the result is later read back from it, so
 * setArrayDimensions has an effect only after setValue. The line widget keeps value, data type and
 * dimensions itself, lends them to a temporary dialog on a click, and takes the edited value only
 * if the dialog was accepted and the model could deliver one. It can also swap its value for a
 * default made from the type cache's definitions.
 */
#include "qvelvarianteditor.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>
#include <uabase/uaextensionobject.h>
#include <uabase/uagenericoptionsetvalue.h>
#include <uabase/uagenericstructurevalue.h>

#include "qvelmodeldelegate.h"
#include "qvelprompt.h"
#include "qvelvariantmodel.h"

namespace {
// MatrixKind makes makeDefault take its count from the dimensions, ArrayKind from the length;
// ScalarKind uses neither.
enum { ScalarKind = 0, ArrayKind = 1, MatrixKind = 2 };
} // namespace

QvelDialogWidgetVariant::QvelDialogWidgetVariant(QvelDialogWidgetFlags flags, QvelTypeCacheInterface* typeCache,
                                                 QWidget* parent, Qt::WindowFlags windowFlags)
    : QvelDialogWidgetComplex(flags, parent, windowFlags)
    , m_typeCache(typeCache)
    , m_treeView(new QTreeView)
{
    resize(480, 640);
    m_treeView->setItemDelegate(new QvelModelDelegate(m_treeView));
    m_treeView->setAlternatingRowColors(true);
    // Position 0 puts the tree before whatever the layout already holds.
    m_layout->insertWidget(0, m_treeView);
}

void QvelDialogWidgetVariant::setValue(const UaVariant& value, const UaNodeId& dataType)
{
    // The view does not own its model, so the old one is kept here and deleted at the end, once
    // the view has moved to the new one. On the first call it is null and the delete does nothing.
    QAbstractItemModel* previous = m_treeView->model();
    auto* model = new QvelVariantModel(value, dataType, m_typeCache, this);
    // Only the flag matters here: the model is asked at once whether it can give a value back, and
    // the answer decides whether editing is offered.
    bool holds = false;
    model->value(&holds);
    // A value the tree cannot hold would come back empty: it is shown, never written.
    if (!holds && !m_flags.testFlag(ReadOnly)) {
        m_flags |= ReadOnly;
        setWindowTitle(QStringLiteral("Value"));
        m_buttonBox->button(QDialogButtonBox::Ok)->hide();
        m_buttonBox->button(QDialogButtonBox::Cancel)->setText(tr("Close"));
    }
    // Both settings reach the model before the view does, so the first flags and roles the view
    // asks for already reflect them.
    model->setReadOnly(m_flags.testFlag(ReadOnly));
    model->setNoResize(m_flags.testFlag(NoResize));
    m_treeView->setModel(model);
    m_treeView->expandAll();
    m_treeView->resizeColumnToContents(0);
    // Rows come and go when arrays are resized or a union or identifier type switches.
    auto refit = [this] {
        m_treeView->expandAll();
        m_treeView->resizeColumnToContents(0);
    };
    // The model is the sender, so these connections end when a later setValue deletes it and never
    // pile up.
    connect(model, &QAbstractItemModel::rowsInserted, this, refit);
    connect(model, &QAbstractItemModel::rowsRemoved, this, refit);
    delete previous;
}

UaVariant QvelDialogWidgetVariant::value(bool* ok) const
{
    const auto* model = qobject_cast<const QvelVariantModel*>(m_treeView->model());
    if (!model) {
        if (ok)
            *ok = false;
        return UaVariant();
    }
    return model->value(ok);
}

void QvelDialogWidgetVariant::setArrayDimensions(int valueRank, const UaInt32Array& arrayDimensions)
{
    if (auto* model = qobject_cast<QvelVariantModel*>(m_treeView->model()))
        model->setArrayDimensions(valueRank, arrayDimensions);
}

QvelEditWidgetVariant::QvelEditWidgetVariant(QvelEditWidgetFlags flags, QvelTypeCacheInterface* typeCache,
                                             QWidget* parent, Qt::WindowFlags windowFlags)
    : QvelEditWidgetComplex(flags, parent, windowFlags)
    , m_typeCache(typeCache)
    , m_lineEdit(new QLineEdit)
    , m_button(new QToolButton)
{
    auto* layout = new QHBoxLayout;
    layout->setContentsMargins(0, 0, 0, 0);
    m_lineEdit->setReadOnly(true);
    m_button->setText(QStringLiteral("..."));
    layout->addWidget(m_lineEdit);
    layout->addWidget(m_button);
    setLayout(layout);
    connect(m_button, &QToolButton::clicked, this, &QvelEditWidgetVariant::sltShowDialogWidget);
    // m_value is still empty and its type lies below Boolean, so the line starts with the hint to
    // click the button.
    m_lineEdit->setText(displayText());
}

UaVariant QvelEditWidgetVariant::value(bool* ok) const
{
    if (ok)
        *ok = m_valid;
    return m_value;
}

void QvelEditWidgetVariant::setValue(const UaVariant& value, const UaNodeId& dataType)
{
    m_value = value;
    m_dataType = dataType;
    // A value given from outside clears the failure that an earlier default may have left.
    m_valid = true;
    m_lineEdit->setText(displayText());
}

void QvelEditWidgetVariant::setArrayDimensions(int valueRank, const UaInt32Array& arrayDimensions)
{
    m_valueRank = valueRank;
    m_arrayDimensions = arrayDimensions;
}

void QvelEditWidgetVariant::setDataType(const UaNodeId& dataType)
{
    // The null pointer is allowed because makeDefault dereferences the dimensions only for
    // MatrixKind.
    applyDefault(dataType, ScalarKind, 0, nullptr);
}

void QvelEditWidgetVariant::setArrayDataType(const UaNodeId& dataType, int length)
{
    applyDefault(dataType, ArrayKind, length, nullptr);
}

void QvelEditWidgetVariant::setMatrixDataType(const UaNodeId& dataType, UaInt32Array dimensions)
{
    // The parameter is this method's own copy, which makeDefault may set to zeros.
    applyDefault(dataType, MatrixKind, 0, &dimensions);
}

void QvelEditWidgetVariant::applyDefault(const UaNodeId& dataType, int arrayKind, int length,
                                         UaInt32Array* dimensions)
{
    if (!m_typeCache)
        return;
    m_dataType = dataType;
    // The default goes into a local first, so a failure partway leaves m_value as it was.
    UaVariant made;
    m_valid = makeDefault(dataType, arrayKind, length, dimensions, &made);
    if (m_valid)
        m_value = made;
    m_lineEdit->setText(displayText());
}

bool QvelEditWidgetVariant::makeDefault(const UaNodeId& dataType, int arrayKind, int length,
                                        UaInt32Array* dimensions, UaVariant* result) const
{
    const int builtInType = m_typeCache->builtInType(dataType, UaEnumDefinition());
    int count = length;
    // For a matrix the passed length is ignored. Dimensions 2 and 3 ask for 6 elements; 2 and 0
    // ask for none, and both are then set to 0, so an empty matrix has a single form.
    if (arrayKind == MatrixKind) {
        count = QvelVariantNodeMatrix::elementCount(*dimensions);
        if (count == 0) {
            for (OpcUa_UInt32 d = 0; d < dimensions->length(); ++d)
                (*dimensions)[d] = 0;
        }
    }
    // Each element becomes a row of the dialog's tree.
    if (arrayKind != ScalarKind && (count < 0 || count > QvelMaxValueElements))
        return false;
    const int definitionType = m_typeCache->definitionType(dataType);
    // An option set's matrix has no form the value tree holds, neither as
    // ExtensionObjects (a numeric base gives none) nor as numbers (its bits).
    if (arrayKind == MatrixKind && definitionType == 3 && builtInType != OpcUa_Types_ExtensionObject)
        return false;
    // The built-in ids run without a gap from Boolean, 1, to LocalizedText, 21. An option set with
    // a numeric base also ends here, as a scalar or an array, and gets plain numbers.
    if (builtInType >= OpcUa_Types_Boolean && builtInType <= OpcUa_Types_LocalizedText) {
        if (arrayKind == ScalarKind)
            *result = defaultScalar(builtInType);
        else
            *result = defaultElements(builtInType, count, arrayKind == MatrixKind ? dimensions : nullptr);
        return true;
    }
    if (builtInType != OpcUa_Types_ExtensionObject) {
        *result = m_value;
        return true;
    }
    // Arrays and matrices share this path: count default elements are made as one flat array, and
    // a matrix is folded from it at the end. Scalars return from within their branch.
    UaVariant elements;
    if (definitionType == 1) {
        const UaStructureDefinition definition = m_typeCache->structureDefinition(dataType);
        if (arrayKind == ScalarKind && definition.isUnion())
            return UaGenericUnionValue(definition).toVariant(*result).isGood();
        if (arrayKind == ScalarKind)
            return UaGenericStructureValue(definition).toVariant(*result).isGood();
        if (definition.isUnion()) {
            UaGenericUnionArray array(definition);
            array.create(count);
            if (array.toVariant(elements).isBad())
                return false;
        } else {
            UaGenericStructureArray array(definition);
            array.create(count);
            if (array.toVariant(elements).isBad())
                return false;
        }
    } else if (definitionType == 3) {
        const UaOptionSetDefinition definition = m_typeCache->optionSetDefinition(dataType);
        if (arrayKind == ScalarKind)
            return UaGenericOptionSetValue(definition).toVariant(*result).isGood();
        UaGenericOptionSetArray array(definition);
        array.create(count);
        if (array.toVariant(elements).isBad())
            return false;
    } else {
        *result = m_value;
        return true;
    }
    if (arrayKind == ArrayKind) {
        *result = elements;
        return true;
    }
    // An option set of a numeric base gives no ExtensionObjects to hold as a matrix.
    if (elements.type() != OpcUa_Types_ExtensionObject)
        return false;
    // The flat list and the dimensions must agree: count came from these same dimensions, so 2 by
    // 3 meets six objects.
    UaExtensionObjectArray objects;
    elements.toExtensionObjectArray(objects);
    UaVariant matrix;
    if (OpcUa_IsBad(matrix.setExtensionObjectMatrix(objects, *dimensions, false)))
        return false;
    *result = matrix;
    return true;
}

QString QvelEditWidgetVariant::displayText() const
{
    // Only Boolean, 1, to Guid, 14, are written out. An Int32, 6, appears as text, while a
    // ByteString, 15, or an ExtensionObject, 22, gives the hint.
    const int type = m_value.type();
    if (type >= OpcUa_Types_Boolean && type <= OpcUa_Types_Guid)
        return QString::fromUtf8(m_value.toFullString().toUtf8());
    return tr("Click '...' to display value");
}

void QvelEditWidgetVariant::sltShowDialogWidget()
{
    // Only the two lowest bits of the widget's flags are passed on to the dialog.
    QvelDialogWidgetVariant dialog(QvelDialogWidgetBase::QvelDialogWidgetFlags(int(m_flags) & 3), m_typeCache, this,
                                   Qt::WindowFlags());
    dialog.setValue(m_value, m_dataType);
    dialog.setArrayDimensions(m_valueRank, m_arrayDimensions);
    dialog.move(mapToGlobal(m_lineEdit->pos()));
    if (QvelPrompt::exec(dialog) != QDialog::Accepted)
        return;
    bool ok = false;
    const UaVariant edited = dialog.value(&ok);
    // A value the tree cannot hold comes back empty: the old one stays.
    if (!ok)
        return;
    // The members are updated before the signal, so a slot that calls value() already gets the
    // edited value.
    m_value = edited;
    m_valid = true;
    m_lineEdit->setText(displayText());
    emit valueChanged(m_value);
}
