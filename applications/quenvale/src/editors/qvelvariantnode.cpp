/*
 * Turns OPC UA variants into a tree of editable rows for a Qt item model and builds variants back
 * from those rows. A value node picks a kind for what it is given and fills its child rows; scalar
 * rows carry the leaf values, complex rows split node ids and data values into parts, and array
 * and matrix rows group elements that the value node above them collects. Storing into a scalar or
 * switch row calls back the node registered on it, which rebuilds the row that depends on the
 * choice. Parents own their children, and most rows are built detached and then attached between a
 * begin and an end call, which reach the view when the node has a QvelVariantModel. Reading goes
 * from the leaves upwards, and value(bool*) first checks that the tree can still give back a
 * complete value.
 */
#include "qvelvariantnode.h"

#include <QAbstractItemModel>
#include <QCoreApplication>
#include <QVariant>
#include <cmath>
#include <cstring>
#include <limits>
#include <uastack/opcua_memory.h>

#include "qvelrawbody.h"
#include "qvelvariantmodel.h"

namespace {

// Builds a numeric id in namespace 0, where the standard gives each built-in type its own type
// number as id: ns0(6) is Int32. The dataTypeId() methods rely on this when no definition supplies
// an id.
UaNodeId ns0(int identifier)
{
    return UaNodeId(OpcUa_UInt32(identifier), 0);
}

// Separates the types that a variant's union holds through a pointer to a body from those it holds
// inline. elementOf() and collectElements() choose their way of copying by it; a type in the wrong
// group would have its bytes taken for a pointer, or a pointer taken for its bytes.
bool holdsPointer(int type)
{
    switch (type) {
    case OpcUa_Types_Guid:
    case OpcUa_Types_NodeId:
    case OpcUa_Types_ExpandedNodeId:
    case OpcUa_Types_QualifiedName:
    case OpcUa_Types_LocalizedText:
    case OpcUa_Types_ExtensionObject:
    case OpcUa_Types_DataValue:
    case OpcUa_Types_DiagnosticInfo:
        return true;
    default:
        return false;
    }
}

// Element k of an array or matrix variant, as a scalar of its own (a Variant
// element as the variant it is). The caller keeps k below the element count.
UaVariant elementOf(const UaVariant& value, int k)
{
    // Arrays and matrices keep their element pointer in different members of the union, so
    // ArrayType decides which one is read.
    const OpcUa_Variant& raw = *value.toOpcUaVariant();
    const int type = raw.Datatype;
    const char* data = static_cast<const char*>(raw.ArrayType == OpcUa_VariantArrayType_Matrix
                                                    ? raw.Value.Matrix.Value.Array
                                                    : raw.Value.Array.Value.Array);
    // An empty array may have no buffer at all; the result is then a null variant rather than a
    // read through null.
    if (!data)
        return UaVariant();
    // The buffer is walked in bytes because the element type is known at run time only: element 3
    // of an Int32 array starts at byte 12. Widening k first keeps the product out of 32-bit
    // arithmetic.
    const char* element = data + size_t(k) * UaVariant::elementSize(type);
    if (type == OpcUa_Types_Variant)
        return UaVariant(*reinterpret_cast<const OpcUa_Variant*>(element));
    // A view of the element that the copy below makes owned.
    OpcUa_Variant view;
    // Zeroing also leaves ArrayType at 0, which marks the view as a scalar.
    std::memset(&view, 0, sizeof(view));
    view.Datatype = OpcUa_Byte(type);
    // The pointer members of the union share one storage, so Guid stands for whichever pointer the
    // type needs. It points into the source array, which means the view owns nothing and must not
    // be cleared.
    if (holdsPointer(type))
        view.Value.Guid = reinterpret_cast<OpcUa_Guid*>(const_cast<char*>(element));
    else
        std::memcpy(&view.Value, element, UaVariant::elementSize(type));
    return UaVariant(view);
}

// Counts elements for both shapes; a scalar counts as 0. addMatrixChild() compares the result with
// the product of the dimensions.
int elementCountOf(const UaVariant& value)
{
    // A null array is marked by a negative length and counts as empty here, so callers can use the
    // result as a loop bound.
    if (value.isArray())
        return qMax(0, value.arraySize());
    if (value.isMatrix())
        return qMax(0, value.matrixElementCount());
    return 0;
}

// An array (dimensions null) or matrix of type made from scalar elements of that
// type; an element of another type leaves its slot at the type's zero value.
UaVariant collectElements(int type, const QVector<UaVariant>& elements, const UaInt32Array* dimensions)
{
    const OpcUa_UInt32 size = UaVariant::elementSize(type);
    const int count = elements.size();
    // A matrix holds exactly the product of its dimensions: any other count would
    // be read past its end later.
    if (dimensions && QvelVariantNodeMatrix::elementCount(*dimensions) != count)
        return UaVariant();
    // With no elements the pointer stays null and the result is an array of length 0.
    char* data = nullptr;
    if (count > 0) {
        // The buffer ends up inside a variant that releases it with the stack's own allocator, so
        // it has to come from OpcUa_Memory_Alloc and not from new.
        data = static_cast<char*>(OpcUa_Memory_Alloc(OpcUa_UInt32(count) * size));
        if (!data)
            return UaVariant();
        // The zeroes are what a skipped slot keeps as its value. They also leave nested pointers
        // null, so that the finished variant can be cleared whatever was skipped.
        std::memset(data, 0, size_t(count) * size);
    }
    for (int k = 0; k < count; ++k) {
        const UaVariant& element = elements[k];
        char* slot = data + size_t(k) * size;
        OpcUa_Variant copy;
        std::memset(&copy, 0, sizeof(copy));
        // A Variant slot holds the complete variant structure, so an element of any type or shape
        // fits. The byte copy moves ownership into the slot, which is why the local copy is not
        // cleared afterwards.
        if (type == OpcUa_Types_Variant) {
            element.copyTo(&copy);
            std::memcpy(slot, &copy, sizeof(copy));
            continue;
        }
        // This test keeps a value of another size or shape from being copied over the slot: a
        // Boolean among Double elements leaves its slot at 0.0. defaultElements() uses it on
        // purpose by passing null variants.
        if (element.type() != type || element.arrayType() != 0)
            continue;
        // The copy's content moves into the slot; only a pointer's shell is freed.
        element.copyTo(&copy);
        if (holdsPointer(type)) {
            std::memcpy(slot, copy.Value.Guid, size);
            OpcUa_Memory_Free(copy.Value.Guid);
        } else {
            std::memcpy(slot, &copy.Value, size);
        }
    }
    OpcUa_Variant raw;
    std::memset(&raw, 0, sizeof(raw));
    raw.Datatype = OpcUa_Byte(type);
    if (!dimensions) {
        raw.ArrayType = OpcUa_VariantArrayType_Array;
        raw.Value.Array.Length = count;
        raw.Value.Array.Value.Array = data;
    } else {
        const int dimensionCount = int(dimensions->length());
        // At least one entry is allocated, so a matrix without dimensions does not ask for zero
        // bytes and mistake a null answer for a failure.
        OpcUa_Int32* lengths = static_cast<OpcUa_Int32*>(
            OpcUa_Memory_Alloc(OpcUa_UInt32(qMax(1, dimensionCount)) * sizeof(OpcUa_Int32)));
        // The elements already own strings and bodies inside data, so freeing the bare buffer
        // would leak them. Wrapping data as a plain array and attaching it to a local variant lets
        // that variant's destructor release everything.
        if (!lengths) {
            UaVariant owner;
            raw.ArrayType = OpcUa_VariantArrayType_Array;
            raw.Value.Array.Length = count;
            raw.Value.Array.Value.Array = data;
            owner.attach(&raw);
            return UaVariant();
        }
        for (int d = 0; d < dimensionCount; ++d)
            lengths[d] = (*dimensions)[OpcUa_UInt32(d)];
        raw.ArrayType = OpcUa_VariantArrayType_Matrix;
        raw.Value.Matrix.NoOfDimensions = dimensionCount;
        raw.Value.Matrix.Dimensions = lengths;
        raw.Value.Matrix.Value.Array = data;
    }
    // Nothing here frees data or lengths after this point; the returned variant takes them over.
    return UaVariant(raw, true);
}

// Indexed by built-in type number, for example 6 for Int32 and 12 for String, so the order and the
// number of entries must stay as they are. dataTypeName() checks the range and handles number 22,
// the extension object, before it looks here.
const char* const builtInTypeNames[] = {
    "Null",      "Boolean",  "SByte",       "Byte",          "Int16",      "UInt16",        "Int32",
    "UInt32",    "Int64",    "UInt64",      "Float",         "Double",     "String",        "DateTime",
    "Guid",      "ByteString", "XmlElement", "NodeId",       "ExpandedNodeId", "StatusCode", "QualifiedName",
    "LocalizedText", "",     "DataValue",   "Variant",       "DiagnosticInfo"};

QString utf8(const UaString& text)
{
    return QString::fromUtf8(text.toUtf8());
}

// The IdType enumeration, for a model that has no type cache to ask.
UaEnumDefinition identifierTypes()
{
    UaEnumDefinition definition;
    definition.setDataTypeId(ns0(256));
    // The position of a name is its enumeration value. nodeId() and dataChanged() of the complex
    // node switch on the same numbers 0 to 3, so the order is fixed.
    const char* const names[] = {"Numeric", "String", "Guid", "Opaque"};
    for (int i = 0; i < 4; ++i) {
        UaEnumValue value;
        value.setValue(i);
        value.setName(UaString(names[i]));
        definition.addChild(value);
    }
    return definition;
}

// Null when the model is absent or of another class, and whatever the model returns otherwise.
// Callers test the result before they use it.
QvelTypeCacheInterface* typeCacheOf(const QAbstractItemModel* model)
{
    const QvelVariantModel* variantModel = qobject_cast<const QvelVariantModel*>(model);
    return variantModel ? variantModel->typeCache() : nullptr;
}

// Signed numbers of a type's width; text with a sign is read as such.
bool signedNumber(const QVariant& edit, qint64 minimum, qint64 maximum, qint64* number)
{
    // On failure the target number is left untouched, so the caller must look at the return value
    // first.
    bool ok = false;
    const qint64 value = edit.type() == QVariant::String ? edit.toString().trimmed().toLongLong(&ok)
                                                         : edit.toLongLong(&ok);
    // The range is tested in 64 bits before the caller narrows the number: 200 for an SByte is
    // refused here instead of turning into -56.
    if (!ok || value < minimum || value > maximum)
        return false;
    *number = value;
    return true;
}

// The counterpart of signedNumber() for unsigned types. It refuses negative input, whether it
// comes as text or as a number, and writes the result on success only.
bool unsignedNumber(const QVariant& edit, quint64 maximum, quint64* number)
{
    bool ok = false;
    quint64 value = 0;
    if (edit.type() == QVariant::String) {
        const QString text = edit.toString().trimmed();
        // The unsigned conversion would wrap a minus sign.
        if (text.startsWith(QLatin1Char('-')))
            return false;
        value = text.toULongLong(&ok);
    } else {
        // Reading as signed first makes a negative number visible: -1 would otherwise become
        // 18446744073709551615. A ULongLong source cannot be negative, and its upper half does not
        // fit the signed reading, so it is read directly.
        const qint64 signedValue = edit.toLongLong(&ok);
        if (edit.type() == QVariant::ULongLong)
            value = edit.toULongLong(&ok);
        else if (!ok || signedValue < 0)
            return false;
        else
            value = quint64(signedValue);
    }
    if (!ok || value > maximum)
        return false;
    *number = value;
    return true;
}

// Text such as nan or inf converts without an error, so the finite test is needed besides ok to
// keep those values out of the tree.
bool floatingNumber(const QVariant& edit, double* number)
{
    bool ok = false;
    const double value = edit.type() == QVariant::String ? edit.toString().trimmed().toDouble(&ok)
                                                         : edit.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return false;
    *number = value;
    return true;
}

// Whether the subtree can give back what it was built from: a value node that
// holds nothing, or an array the collection cannot make, cannot.
bool holdsValue(const QvelVariantNode* node)
{
    // A value node stays at KindNone when it was never filled or when its matrix was refused. A
    // null variant is different: it has KindScalar without a child and can be given back.
    if (const auto* valueNode = dynamic_cast<const QvelVariantNodeValue*>(node)) {
        if (valueNode->kind() == KindNone)
            return false;
    }
    // -1 means that this node has no element type to test, while 0 is a real answer, the null
    // type, and is refused below.
    int type = -1;
    if (const auto* array = dynamic_cast<const QvelVariantNodeArray*>(node)) {
        type = array->builtInType();
        // Arrays of structures, unions and option sets are collected by their holder.
        if (!array->structureDefinition().isNull() || !array->optionSetDefinition().isNull())
            type = -1;
    } else if (const auto* matrix = dynamic_cast<const QvelVariantNodeMatrix*>(node)) {
        type = matrix->builtInType();
        // matrixValue() collects by built-in type alone, so a matrix of option sets has no way
        // back to a variant.
        if (!matrix->optionSetDefinition().isNull())
            return false;
    }
    // These are the element types within the built-in range that arrayValue() and matrixValue()
    // turn down. Testing them here lets value(bool*) report the failure instead of returning a
    // null variant that looks like a real value.
    if (type == 0 || type == OpcUa_Types_ExtensionObject || type == OpcUa_Types_DiagnosticInfo)
        return false;
    // One descendant that cannot be given back makes the whole value fail, so no partly filled
    // variant is handed out.
    for (int i = 0; i < node->childCount(); ++i) {
        if (!holdsValue(node->child(i)))
            return false;
    }
    return true;
}

// A default element of an array or matrix, as the last child of parent.
void addDefaultElement(QvelVariantNode* parent, int type, const QString& name, const UaEnumDefinition& enumDefinition,
                       const UaStructureDefinition& structureDefinition,
                       const UaOptionSetDefinition& optionSetDefinition)
{
    // Tested before the built-in type, since an option set may be based on a plain integer type
    // and would otherwise become a number row instead of a row of bits.
    if (!optionSetDefinition.isNull()) {
        QvelVariantNodeValue* element = new QvelVariantNodeValue(name, parent);
        element->setOptionSetValue(UaGenericOptionSetValue(optionSetDefinition));
        return;
    }
    // Without a definition there is nothing to build a structure from. The element stays empty at
    // KindNone, which holdsValue() then reports for the whole tree.
    if (type == OpcUa_Types_ExtensionObject) {
        QvelVariantNodeValue* element = new QvelVariantNodeValue(name, parent);
        if (structureDefinition.isUnion())
            element->setUnionValue(UaGenericUnionValue(structureDefinition));
        else if (!structureDefinition.isNull())
            element->setStructureValue(UaGenericStructureValue(structureDefinition));
        return;
    }
    // A Variant element starts as null, and its type is left open for the user to choose.
    if (type == OpcUa_Types_Variant) {
        QvelVariantNodeValue* element = new QvelVariantNodeValue(name, parent);
        element->setDataTypeChangeable(true);
        element->setValue(UaVariant(), UaEnumDefinition());
        return;
    }
    // A detached helper builds the same element a scalar child would be.
    QvelVariantNodeValue builder(QString(), nullptr, nullptr);
    // The builder has no model, so it announces nothing; the caller brackets the insertion for the
    // parent instead. addScalarChild() returns null for type 0, and then no element is added.
    if (builder.addScalarChild(type, name, UaVariant(), enumDefinition))
        parent->appendChild(builder.takeChild(builder.childCount() - 1));
}

} // namespace

// ---------------------------------------------------------------------------

QvelVariantNode::QvelVariantNode(const QString& name, QvelVariantNode* parent, QAbstractItemModel* model)
    : m_model(model)
    , m_name(name)
{
    // Appending also replaces the model argument by the parent's model. The row is not announced
    // here, so a node created under a visible parent needs the begin and end calls around it.
    if (parent)
        parent->appendChild(this);
}

QvelVariantNode::~QvelVariantNode()
{
    // Deletes the whole subtree but does not take the node out of its parent's list. A node that
    // sits in a tree is therefore removed with removeChild(), or released with takeChild() before
    // it is deleted.
    qDeleteAll(m_children);
}

void QvelVariantNode::setName(const QString& name)
{
    m_name = name;
}

void QvelVariantNode::setCheckable(bool checkable)
{
    m_checkable = checkable;
}

// Passes the state on to the whole subtree, so the rows below an optional field follow its check
// box.
void QvelVariantNode::setChecked(bool checked)
{
    m_checked = checked;
    // A detached node has no model and the cast gives null; the state is still stored, just
    // without a signal. The check box belongs to column 1, so that cell alone is announced.
    if (auto* variantModel = qobject_cast<QvelVariantModel*>(m_model)) {
        const QModelIndex cell = variantModel->indexOf(this, 1);
        if (cell.isValid())
            emit variantModel->dataChanged(cell, cell);
    }
    for (QvelVariantNode* child : m_children)
        child->setChecked(checked);
}

void QvelVariantNode::setDataTypeChangeable(bool changeable)
{
    m_dataTypeChangeable = changeable;
}

// Returns null for an index out of range. Much of the code relies on this when it casts child(0)
// without looking at the count first.
QvelVariantNode* QvelVariantNode::child(int index) const
{
    return index >= 0 && index < m_children.size() ? m_children[index] : nullptr;
}

// A node without parent counts as row 0. The position is searched in the parent's list on each
// call, because inserting or removing siblings shifts it.
int QvelVariantNode::row() const
{
    return m_parent ? qMax(0, m_parent->m_children.indexOf(const_cast<QvelVariantNode*>(this))) : 0;
}

// Sets parent and model on this one node and not on its descendants. That is why subtrees built
// detached are given the model in the constructor and not when they are attached.
void QvelVariantNode::adopt(QvelVariantNode* node)
{
    node->m_parent = this;
    node->m_model = m_model;
}

void QvelVariantNode::appendChild(QvelVariantNode* node)
{
    adopt(node);
    m_children.append(node);
}

// The index is clamped to the list: a position past the end appends and a negative one inserts at
// the front.
void QvelVariantNode::insertChild(int index, QvelVariantNode* node)
{
    adopt(node);
    m_children.insert(qBound(0, index, m_children.size()), node);
}

// Deletes the child together with its subtree, so pointers to it are invalid afterwards. The views
// are not told here; callers put beginRemoveRows() and endRemoveRows() around it.
void QvelVariantNode::removeChild(int index)
{
    if (index < 0 || index >= m_children.size())
        return;
    delete m_children.takeAt(index);
}

// Releases the child without deleting it: the caller owns it from here on and has to attach or
// delete it. The node keeps its model pointer.
QvelVariantNode* QvelVariantNode::takeChild(int index)
{
    if (index < 0 || index >= m_children.size())
        return nullptr;
    QvelVariantNode* node = m_children.takeAt(index);
    node->m_parent = nullptr;
    return node;
}

// first and last are child positions, both included. Without a QvelVariantModel these four bracket
// methods do nothing, so the same building code works on detached nodes. Each begin needs its end,
// with the children changed in between.
void QvelVariantNode::beginInsertRows(int first, int last)
{
    if (auto* variantModel = qobject_cast<QvelVariantModel*>(m_model))
        variantModel->beginInsertChildren(this, first, last);
}

void QvelVariantNode::endInsertRows()
{
    if (auto* variantModel = qobject_cast<QvelVariantModel*>(m_model))
        variantModel->endInsertChildren(this);
}

// Must come before the children are deleted, because the views still look at the old rows while
// they prepare for the removal.
void QvelVariantNode::beginRemoveRows(int first, int last)
{
    if (auto* variantModel = qobject_cast<QvelVariantModel*>(m_model))
        variantModel->beginRemoveChildren(this, first, last);
}

void QvelVariantNode::endRemoveRows()
{
    if (auto* variantModel = qobject_cast<QvelVariantModel*>(m_model))
        variantModel->endRemoveChildren(this);
}

// Announces column 0 of a range of children, which is enough when their names have changed but not
// their values. An empty range, with first after last, is ignored.
void QvelVariantNode::childrenChanged(int first, int last)
{
    auto* variantModel = qobject_cast<QvelVariantModel*>(m_model);
    if (!variantModel || first > last)
        return;
    const QModelIndex from = variantModel->indexOf(child(first), 0);
    const QModelIndex to = variantModel->indexOf(child(last), 0);
    if (from.isValid() && to.isValid())
        emit variantModel->dataChanged(from, to);
}

// ---------------------------------------------------------------------------

QvelVariantNodeScalar::QvelVariantNodeScalar(const QString& name, QvelVariantNode* parent, QAbstractItemModel* model)
    : QvelVariantNode(name, parent, model)
{
}

// Empties the row silently, whereas store() reports to the callback.
void QvelVariantNodeScalar::clearValue()
{
    m_value.clear();
}

// The single path by which the typed setters and assignVariant() change the row. The callback runs
// after the value is in place, so the receiver can read the new value from the row it is handed.
void QvelVariantNodeScalar::store(const UaVariant& value)
{
    m_value = value;
    if (callback())
        callback()->dataChanged(this);
}

void QvelVariantNodeScalar::setBoolean(bool value) { store(UaVariant(OpcUa_Boolean(value))); }
void QvelVariantNodeScalar::setSByte(OpcUa_SByte value) { store(UaVariant(value)); }
// OpcUa_Byte and OpcUa_Boolean are the same C type, so a constructor could not tell them apart.
// setByte() names the type explicitly.
void QvelVariantNodeScalar::setByte(OpcUa_Byte value)
{
    UaVariant v;
    v.setByte(value);
    store(v);
}
void QvelVariantNodeScalar::setInt16(OpcUa_Int16 value) { store(UaVariant(value)); }
void QvelVariantNodeScalar::setUInt16(OpcUa_UInt16 value) { store(UaVariant(value)); }
void QvelVariantNodeScalar::setInt32(OpcUa_Int32 value) { store(UaVariant(value)); }
void QvelVariantNodeScalar::setUInt32(OpcUa_UInt32 value) { store(UaVariant(value)); }
void QvelVariantNodeScalar::setInt64(OpcUa_Int64 value) { store(UaVariant(value)); }
void QvelVariantNodeScalar::setUInt64(OpcUa_UInt64 value) { store(UaVariant(value)); }
void QvelVariantNodeScalar::setFloat(OpcUa_Float value) { store(UaVariant(value)); }
void QvelVariantNodeScalar::setDouble(OpcUa_Double value) { store(UaVariant(value)); }
void QvelVariantNodeScalar::setString(const UaString& value) { store(UaVariant(value)); }
void QvelVariantNodeScalar::setDateTime(const UaDateTime& value) { store(UaVariant(value)); }
void QvelVariantNodeScalar::setGuid(const UaGuid& value) { store(UaVariant(value)); }
// The parameter is const, while setByteString() may take the buffer out of its argument; the local
// copy is what it takes it from. setXmlElement() works the same way.
void QvelVariantNodeScalar::setByteString(const UaByteString& value)
{
    UaByteString copy(value);
    UaVariant v;
    v.setByteString(copy, true);
    store(v);
}
void QvelVariantNodeScalar::setXmlElement(const UaByteString& value)
{
    UaByteString copy(value);
    UaVariant v;
    v.setXmlElement(copy, true);
    store(v);
}
// A status code is a plain 32-bit unsigned number in C, so the UaVariant constructor would store
// it as UInt32. setStatusCode() keeps the type.
void QvelVariantNodeScalar::setStatusCode(OpcUa_StatusCode value)
{
    UaVariant v;
    v.setStatusCode(value);
    store(v);
}
void QvelVariantNodeScalar::setQualifiedName(const UaQualifiedName& value) { store(UaVariant(value)); }
void QvelVariantNodeScalar::setLocalizedText(const UaLocalizedText& value) { store(UaVariant(value)); }

// Generates getters that read the row in its own type alone: toInt32() on a UInt16 row gives the
// default 0 and converts nothing. Callers that rebuild values can thus read any row and get a
// defined result.
#define QVEL_SCALAR_GETTER(Name, Type, TypeId, Default)                                                            \
    Type QvelVariantNodeScalar::to##Name() const                                                                   \
    {                                                                                                              \
        Type result = Default;                                                                                     \
        if (m_value.type() == TypeId)                                                                              \
            m_value.to##Name(result);                                                                              \
        return result;                                                                                             \
    }

// Written out because the variant's method is called toBool and fills an OpcUa_Boolean, which does
// not fit the naming the macro builds on.
bool QvelVariantNodeScalar::toBoolean() const
{
    OpcUa_Boolean result = OpcUa_False;
    if (m_value.type() == OpcUa_Types_Boolean)
        m_value.toBool(result);
    return result != OpcUa_False;
}
QVEL_SCALAR_GETTER(SByte, OpcUa_SByte, OpcUa_Types_SByte, 0)
QVEL_SCALAR_GETTER(Byte, OpcUa_Byte, OpcUa_Types_Byte, 0)
QVEL_SCALAR_GETTER(Int16, OpcUa_Int16, OpcUa_Types_Int16, 0)
QVEL_SCALAR_GETTER(UInt16, OpcUa_UInt16, OpcUa_Types_UInt16, 0)
QVEL_SCALAR_GETTER(Int32, OpcUa_Int32, OpcUa_Types_Int32, 0)
QVEL_SCALAR_GETTER(UInt32, OpcUa_UInt32, OpcUa_Types_UInt32, 0)
QVEL_SCALAR_GETTER(Int64, OpcUa_Int64, OpcUa_Types_Int64, 0)
QVEL_SCALAR_GETTER(UInt64, OpcUa_UInt64, OpcUa_Types_UInt64, 0)
QVEL_SCALAR_GETTER(Float, OpcUa_Float, OpcUa_Types_Float, 0)
QVEL_SCALAR_GETTER(Double, OpcUa_Double, OpcUa_Types_Double, 0)
QVEL_SCALAR_GETTER(DateTime, UaDateTime, OpcUa_Types_DateTime, UaDateTime())
QVEL_SCALAR_GETTER(Guid, UaGuid, OpcUa_Types_Guid, UaGuid())
QVEL_SCALAR_GETTER(ByteString, UaByteString, OpcUa_Types_ByteString, UaByteString())
QVEL_SCALAR_GETTER(StatusCode, OpcUa_StatusCode, OpcUa_Types_StatusCode, 0)
QVEL_SCALAR_GETTER(QualifiedName, UaQualifiedName, OpcUa_Types_QualifiedName, UaQualifiedName())
QVEL_SCALAR_GETTER(LocalizedText, UaLocalizedText, OpcUa_Types_LocalizedText, UaLocalizedText())
#undef QVEL_SCALAR_GETTER

UaString QvelVariantNodeScalar::toString() const
{
    return m_value.type() == OpcUa_Types_String ? m_value.toString() : UaString();
}

UaByteString QvelVariantNodeScalar::toXmlElement() const
{
    UaByteString result;
    if (m_value.type() == OpcUa_Types_XmlElement)
        m_value.toByteString(result);
    return result;
}

// The text shown in the view. It is made for reading, so floating-point values lose digits here;
// editText() gives the form that can be read back.
QString QvelVariantNodeScalar::valueText() const
{
    const int type = builtInType();
    // Enumerations are shown with number and name: an IdentifierType row holding 1 reads "1
    // (String)" with the built-in names. UInt16 is included because that row stores its choice in
    // this type.
    if (!m_enumDefinition.isNull() && (type == OpcUa_Types_Int32 || type == OpcUa_Types_UInt16)) {
        const int number = type == OpcUa_Types_Int32 ? int(toInt32()) : int(toUInt16());
        return QStringLiteral("%1 (%2)").arg(number).arg(utf8(m_enumDefinition.enumValue(number).name()));
    }
    switch (type) {
    case OpcUa_Types_Boolean: return toBoolean() ? QStringLiteral("true") : QStringLiteral("false");
    case OpcUa_Types_SByte: return QString::number(toSByte());
    case OpcUa_Types_Byte: return QString::number(toByte());
    case OpcUa_Types_Int16: return QString::number(toInt16());
    case OpcUa_Types_UInt16: return QString::number(toUInt16());
    case OpcUa_Types_Int32: return QString::number(toInt32());
    case OpcUa_Types_UInt32: return QString::number(toUInt32());
    case OpcUa_Types_Int64: return QString::number(toInt64());
    case OpcUa_Types_UInt64: return QString::number(toUInt64());
    // Six significant digits for display: 3.14159265 is shown as 3.14159.
    case OpcUa_Types_Float: return QString::number(double(toFloat()), 'g', 6);
    case OpcUa_Types_Double: return QString::number(toDouble(), 'g', 6);
    case OpcUa_Types_String: return utf8(toString());
    case OpcUa_Types_DateTime: return utf8(toDateTime().toString());
    case OpcUa_Types_Guid: return utf8(toGuid().toString());
    case OpcUa_Types_ByteString: return utf8(toByteString().toHex(false));
    case OpcUa_Types_XmlElement: {
        const UaByteString xml = toXmlElement();
        // The length is passed explicitly because the bytes need not end in a zero, and a null
        // element with a negative length becomes an empty text.
        return QString::fromUtf8(reinterpret_cast<const char*>(xml.data()), qMax(0, xml.length()));
    }
    // Padded to eight hexadecimal digits, so that 0 reads 0x00000000 and the severity bits stay at
    // the same place in each row.
    case OpcUa_Types_StatusCode: return QStringLiteral("0x%1").arg(toStatusCode(), 8, 16, QLatin1Char('0'));
    case OpcUa_Types_QualifiedName: return utf8(toQualifiedName().toFullString());
    case OpcUa_Types_LocalizedText: return utf8(toLocalizedText().toFullString());
    default: return QString();
    }
}

QString QvelVariantNodeScalar::editText() const
{
    // Enough digits that the text reads back as the same number.
    if (builtInType() == OpcUa_Types_Float)
        return QString::number(double(toFloat()), 'g', 9);
    if (builtInType() == OpcUa_Types_Double)
        return QString::number(toDouble(), 'g', 17);
    return valueText();
}

UaVariant QvelVariantNodeScalar::value() const
{
    return m_value;
}

// An enumeration reports the id of its own type instead of that of the integer it is stored in.
UaNodeId QvelVariantNodeScalar::dataTypeId() const
{
    if (!m_enumDefinition.isNull())
        return m_enumDefinition.dataTypeId();
    return ns0(builtInType());
}

// Converts an editor's value to the row's current type, checks the range and stores it. False
// means that nothing was stored and no callback ran. Types without a case, such as Guid or
// DateTime, cannot be set this way and go through assignVariant().
bool QvelVariantNodeScalar::assignEdit(const QVariant& edit)
{
    qint64 s = 0;
    quint64 u = 0;
    double d = 0;
    switch (builtInType()) {
    // Not refused for any input: as text, an empty string, "0" and "false" count as false and
    // everything else as true.
    case OpcUa_Types_Boolean: setBoolean(edit.toBool()); return true;
    case OpcUa_Types_SByte:
        if (!signedNumber(edit, -128, 127, &s))
            return false;
        setSByte(OpcUa_SByte(s));
        return true;
    case OpcUa_Types_Byte:
        if (!unsignedNumber(edit, 255, &u))
            return false;
        setByte(OpcUa_Byte(u));
        return true;
    case OpcUa_Types_Int16:
        if (!signedNumber(edit, -32768, 32767, &s))
            return false;
        setInt16(OpcUa_Int16(s));
        return true;
    case OpcUa_Types_UInt16:
        if (!unsignedNumber(edit, 65535, &u))
            return false;
        setUInt16(OpcUa_UInt16(u));
        return true;
    case OpcUa_Types_Int32:
        if (!signedNumber(edit, std::numeric_limits<OpcUa_Int32>::min(), std::numeric_limits<OpcUa_Int32>::max(), &s))
            return false;
        setInt32(OpcUa_Int32(s));
        return true;
    case OpcUa_Types_UInt32:
    case OpcUa_Types_StatusCode:
        if (!unsignedNumber(edit, std::numeric_limits<OpcUa_UInt32>::max(), &u))
            return false;
        // Both types share the 32-bit range, and the setter decides which of them the stored
        // variant has. Using setUInt32() for both would change the row's type.
        if (builtInType() == OpcUa_Types_UInt32)
            setUInt32(OpcUa_UInt32(u));
        else
            setStatusCode(OpcUa_StatusCode(u));
        return true;
    case OpcUa_Types_Int64:
        if (!signedNumber(edit, std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max(), &s))
            return false;
        setInt64(s);
        return true;
    case OpcUa_Types_UInt64:
        if (!unsignedNumber(edit, std::numeric_limits<quint64>::max(), &u))
            return false;
        setUInt64(u);
        return true;
    case OpcUa_Types_Float:
        // A number beyond the Float range would become infinite.
        if (!floatingNumber(edit, &d) || std::fabs(d) > double(std::numeric_limits<float>::max()))
            return false;
        setFloat(OpcUa_Float(d));
        return true;
    case OpcUa_Types_Double:
        if (!floatingNumber(edit, &d))
            return false;
        setDouble(d);
        return true;
    // Text is stored as typed; unlike the numbers it is not trimmed, since spaces may belong to
    // the value.
    case OpcUa_Types_String: setString(UaString(edit.toString().toUtf8().constData())); return true;
    default: return false;
    }
}

// Stores a complete variant, which also covers the types that assignEdit() has no conversion for.
// The new type is not compared with the one the row held, so a caller that wants to keep the type
// has to check it first.
bool QvelVariantNodeScalar::assignVariant(const UaVariant& value)
{
    // Arrays and the types a scalar row cannot hold are refused, not defaulted.
    if (value.arrayType() != 0 || value.type() < OpcUa_Types_Boolean || value.type() > OpcUa_Types_LocalizedText ||
        value.type() == OpcUa_Types_NodeId || value.type() == OpcUa_Types_ExpandedNodeId)
        return false;
    store(value);
    return true;
}

// ---------------------------------------------------------------------------

QvelVariantNodeComplex::QvelVariantNodeComplex(const QString& name, QvelVariantNode* parent,
                                               QAbstractItemModel* model)
    : QvelVariantNode(name, parent, model)
{
}

// Null when the row is out of range or is not a scalar row, as with the Value row of a data value.
QvelVariantNodeScalar* QvelVariantNodeComplex::scalarAt(int row) const
{
    return dynamic_cast<QvelVariantNodeScalar*>(child(row));
}

// Adds three rows in a fixed order: namespace index, identifier type and the identifier itself.
// nodeId() and dataChanged() find them by position 0, 1 and 2, so nothing may be put before or
// between them.
void QvelVariantNodeComplex::addIdentifierRows(const UaNodeId& nodeId)
{
    (new QvelVariantNodeScalar(QStringLiteral("NamespaceIndex"), this))->setUInt16(nodeId.namespaceIndex());
    QvelVariantNodeScalar* type = new QvelVariantNodeScalar(QStringLiteral("IdentifierType"), this);
    type->setUInt16(OpcUa_UInt16(nodeId.identifierType()));
    UaEnumDefinition idType;
    // The type cache is asked for the enumeration first; identifierTypes() steps in when there is
    // no cache or the cache does not know the type.
    if (QvelTypeCacheInterface* cache = typeCacheOf(model()))
        idType = cache->enumDefinition(ns0(256));
    type->setEnumDefinition(idType.isNull() ? identifierTypes() : idType);
    QvelVariantNodeScalar* identifier = new QvelVariantNodeScalar(QString(), this);
    const OpcUa_NodeId* raw = nodeId.toOpcUaNodeId();
    switch (nodeId.identifierType()) {
    case OpcUa_IdentifierType_Numeric:
        identifier->setName(QStringLiteral("Numeric"));
        identifier->setUInt32(raw->Identifier.Numeric);
        break;
    case OpcUa_IdentifierType_String:
        identifier->setName(QStringLiteral("String"));
        identifier->setString(UaString(&raw->Identifier.String));
        break;
    case OpcUa_IdentifierType_Guid:
        identifier->setName(QStringLiteral("Guid"));
        // A Guid identifier is held through a pointer, which may be null; the row then shows the
        // default Guid.
        identifier->setGuid(raw->Identifier.Guid ? UaGuid(*raw->Identifier.Guid) : UaGuid());
        break;
    default:
        identifier->setName(QStringLiteral("Opaque"));
        identifier->setByteString(UaByteString(raw->Identifier.ByteString));
        break;
    }
    // Last, so building reports nothing.
    type->setCallback(this);
}

// Appends rows without removing earlier ones, so it is meant to be called once on a fresh node.
// The type is set first because value() and dataChanged() decide by it.
void QvelVariantNodeComplex::setNodeId(const UaNodeId& nodeId)
{
    m_builtInType = OpcUa_Types_NodeId;
    addIdentifierRows(nodeId);
}

// Adds the namespace URI as row 3 and the server index as row 4 behind the three identifier rows;
// expandedNodeId() reads them from there.
void QvelVariantNodeComplex::setExpandedNodeId(const UaExpandedNodeId& expandedNodeId)
{
    m_builtInType = OpcUa_Types_ExpandedNodeId;
    addIdentifierRows(expandedNodeId.nodeId());
    (new QvelVariantNodeScalar(QStringLiteral("NamespaceUri"), this))->setString(expandedNodeId.namespaceUri());
    (new QvelVariantNodeScalar(QStringLiteral("ServerIndex"), this))->setUInt32(expandedNodeId.serverIndex());
}

// The status code gets no row. It is kept in a member, and dataValue() puts it back, so editing
// the other parts does not lose it. The five rows stand in the order in which dataValue() reads
// them.
void QvelVariantNodeComplex::setDataValue(const UaDataValue& dataValue)
{
    m_builtInType = OpcUa_Types_DataValue;
    m_statusCode = dataValue.statusCode();
    (new QvelVariantNodeScalar(QStringLiteral("SourceTimestamp"), this))
        ->setDateTime(UaDateTime(dataValue.sourceTimestamp()));
    (new QvelVariantNodeScalar(QStringLiteral("SourcePicoseconds"), this))->setUInt16(dataValue.sourcePicoseconds());
    (new QvelVariantNodeScalar(QStringLiteral("ServerTimestamp"), this))
        ->setDateTime(UaDateTime(dataValue.serverTimestamp()));
    (new QvelVariantNodeScalar(QStringLiteral("ServerPicoseconds"), this))->setUInt16(dataValue.serverPicoseconds());
    // A data value may come without a value. The Value row then holds a null variant, which keeps
    // the number of rows at five.
    const OpcUa_Variant* value = dataValue.value();
    (new QvelVariantNodeValue(QStringLiteral("Value"), this))
        ->setValue(value ? UaVariant(*value) : UaVariant(), UaEnumDefinition());
}

// Rebuilds the id from the first three rows. With namespace index 2, type 1 and the text Pump it
// gives the string id Pump in namespace 2. Missing rows or an unknown identifier type give a null
// id.
UaNodeId QvelVariantNodeComplex::nodeId() const
{
    if (childCount() < 3)
        return UaNodeId();
    const OpcUa_UInt16 ns = scalarAt(0) ? scalarAt(0)->toUInt16() : 0;
    const QvelVariantNodeScalar* identifier = scalarAt(2);
    if (!identifier || !scalarAt(1))
        return UaNodeId();
    // The getter must suit the type now stored in row 2. dataChanged() sees to that by resetting
    // row 2 whenever the type row changes; a getter of another type would give its default.
    switch (scalarAt(1)->toUInt16()) {
    case 0: return UaNodeId(identifier->toUInt32(), ns);
    case 1: return UaNodeId(identifier->toString(), ns);
    case 2: return UaNodeId(identifier->toGuid(), ns);
    case 3: return UaNodeId(identifier->toByteString(), ns);
    default: return UaNodeId();
    }
}

UaExpandedNodeId QvelVariantNodeComplex::expandedNodeId() const
{
    // Both conditions are needed: a data value also has five rows, but with other meanings.
    if (m_builtInType != OpcUa_Types_ExpandedNodeId || childCount() < 5)
        return UaExpandedNodeId();
    return UaExpandedNodeId(nodeId(), scalarAt(3) ? scalarAt(3)->toString() : UaString(),
                            scalarAt(4) ? scalarAt(4)->toUInt32() : 0);
}

// Puts the parts back together from the row positions set up by setDataValue(), and returns an
// empty data value for a node of another type.
UaDataValue QvelVariantNodeComplex::dataValue() const
{
    UaDataValue result;
    if (m_builtInType != OpcUa_Types_DataValue || childCount() < 5)
        return result;
    // The first four rows are used without a null test because setDataValue() creates them all as
    // scalar rows.
    result.setSourceTimestamp(scalarAt(0)->toDateTime().toOpcUaDateTime());
    result.setSourcePicoseconds(scalarAt(1)->toUInt16());
    result.setServerTimestamp(scalarAt(2)->toDateTime().toOpcUaDateTime());
    result.setServerPicoseconds(scalarAt(3)->toUInt16());
    UaVariant value = child(4)->value();
    // Passing false last keeps setValue() from replacing the timestamps that were just taken from
    // the rows. The status code follows after the value.
    result.setValue(value, true, false);
    result.setStatusCode(m_statusCode);
    return result;
}

QString QvelVariantNodeComplex::valueText() const
{
    switch (m_builtInType) {
    case OpcUa_Types_NodeId: return QStringLiteral("NodeId");
    case OpcUa_Types_ExpandedNodeId: return QStringLiteral("ExpandedNodeId");
    case OpcUa_Types_DataValue: return QStringLiteral("DataValue");
    default: return QString();
    }
}

// Delegates to the method for the type at hand. A node that was never given a value has no
// matching case and returns a null variant.
UaVariant QvelVariantNodeComplex::value() const
{
    UaVariant result;
    switch (m_builtInType) {
    case OpcUa_Types_NodeId: result.setNodeId(nodeId()); break;
    case OpcUa_Types_ExpandedNodeId: result.setExpandedNodeId(expandedNodeId()); break;
    case OpcUa_Types_DataValue: {
        UaDataValue dataValue = this->dataValue();
        result.setDataValue(dataValue, true);
        break;
    }
    default: break;
    }
    return result;
}

UaNodeId QvelVariantNodeComplex::dataTypeId() const
{
    return ns0(m_builtInType);
}

// Runs when the identifier type row has been stored. It gives the identifier row the name and the
// default value of the new kind, so what was entered for the old kind is dropped: going from
// Numeric to String replaces the number by an empty text.
void QvelVariantNodeComplex::dataChanged(QvelVariantNode* node)
{
    // Data values have a different row 1, and other rows do not change the kind of the identifier,
    // so both are ignored.
    if ((m_builtInType != OpcUa_Types_NodeId && m_builtInType != OpcUa_Types_ExpandedNodeId) || node != child(1))
        return;
    QvelVariantNodeScalar* identifier = scalarAt(2);
    if (!identifier)
        return;
    switch (scalarAt(1)->toUInt16()) {
    case 0:
        identifier->setName(QStringLiteral("Numeric"));
        identifier->setUInt32(0);
        break;
    case 1:
        identifier->setName(QStringLiteral("String"));
        identifier->setString(UaString(""));
        break;
    case 2:
        identifier->setName(QStringLiteral("Guid"));
        identifier->setGuid(UaGuid());
        break;
    case 3:
        identifier->setName(QStringLiteral("Opaque"));
        identifier->setByteString(UaByteString(0, nullptr));
        break;
    // A number beyond 3 names no identifier kind. The identifier row stays as it is, and nodeId()
    // returns a null id until a known kind is chosen.
    default: return;
    }
    // Name and value have both changed, so columns 0 and 1 of the identifier row are announced
    // together.
    if (auto* variantModel = qobject_cast<QvelVariantModel*>(model())) {
        const QModelIndex from = variantModel->indexOf(identifier, 0);
        const QModelIndex to = variantModel->indexOf(identifier, 1);
        if (from.isValid())
            emit variantModel->dataChanged(from, to);
    }
}

// ---------------------------------------------------------------------------

UaVariant builtInValue(int builtInType, const QvelVariantNode* node)
{
    // Extension objects are cut out of the range because they have no built-in row, and Variant
    // lies above its upper end. collectField() therefore reads Variant rows directly.
    if (!node || builtInType < OpcUa_Types_Boolean || builtInType > OpcUa_Types_DataValue ||
        builtInType == OpcUa_Types_ExtensionObject)
        return UaVariant();
    return node->value();
}

QvelVariantNodeValue::QvelVariantNodeValue(const QString& name, QvelVariantNode* parent, QAbstractItemModel* model)
    : QvelVariantNode(name, parent, model)
{
}

// Describes the value without touching any rows. Whoever calls it has to provide rows that suit
// the kind, because value() interprets them by it.
void QvelVariantNodeValue::setShape(QvelValueKind kind, int builtInType,
                                    const UaStructureDefinition& structureDefinition,
                                    const UaOptionSetDefinition& optionSetDefinition)
{
    m_kind = kind;
    m_builtInType = builtInType;
    m_structureDefinition = structureDefinition;
    m_optionSetDefinition = optionSetDefinition;
}

// Takes the node back to an empty KindNone. The setters for the different kinds call it first, so
// they can count on having no rows and may insert from position 0.
void QvelVariantNodeValue::clear()
{
    m_kind = KindNone;
    m_builtInType = 0;
    m_structureDefinition = UaStructureDefinition();
    m_optionSetDefinition = UaOptionSetDefinition();
    // An empty node is skipped because the range 0 to -1 is not one that can be announced. The
    // children are deleted from the end, so no remaining row has to move.
    if (childCount() > 0) {
        beginRemoveRows(0, childCount() - 1);
        while (childCount() > 0)
            removeChild(childCount() - 1);
        endRemoveRows();
    }
}

// Builds the rows for a variant of any shape. Arrays and matrices become one array or matrix
// child; a scalar becomes one row of its type, and a null variant leaves a non-root node without
// rows.
void QvelVariantNodeValue::setValue(const UaVariant& value, const UaEnumDefinition& enumDefinition)
{
    clear();
    m_builtInType = value.type();
    m_enumDefinition = enumDefinition;
    if (value.isArray()) {
        m_kind = KindArray;
        // With this node as the parent, attachTo() announces the new row. Any other parent would
        // get it silently.
        addArrayChild(m_builtInType, QString(), value, enumDefinition, this);
    } else if (value.isMatrix()) {
        m_kind = KindMatrix;
        // Dimensions that do not describe the value leave nothing to edit.
        if (!addMatrixChild(m_builtInType, QString(), value, enumDefinition, this))
            m_kind = KindNone;
    } else {
        m_kind = KindScalar;
        // The root does not hold a scalar row itself but wraps it in a nested value node. value()
        // and valueText() count on this: at the root they first look for a value node at child 0
        // and hand the question on to it.
        if (isRoot()) {
            beginInsertRows(0, 0);
            QvelVariantNodeValue* wrapped = new QvelVariantNodeValue(QString(), nullptr, model());
            wrapped->setValue(value, enumDefinition);
            appendChild(wrapped);
            endInsertRows();
        } else {
            addScalarChild(m_builtInType, QString(), value, enumDefinition);
        }
    }
}

// Shapes a new value of a chosen type: arrayKind 0 is a scalar, 1 an array and 2 a matrix. Arrays
// and matrices start without elements and grow through setLength() or setDimensions(). Any other
// number leaves the node at KindNone without rows.
void QvelVariantNodeValue::setDefaultValue(int arrayKind, int builtInType, const UaEnumDefinition& enumDefinition)
{
    clear();
    m_builtInType = builtInType;
    m_enumDefinition = enumDefinition;
    switch (arrayKind) {
    case 0:
        m_kind = KindScalar;
        if (isRoot()) {
            beginInsertRows(0, 0);
            QvelVariantNodeValue* wrapped = new QvelVariantNodeValue(QString(), nullptr, model());
            wrapped->setDefaultValue(0, builtInType, enumDefinition);
            appendChild(wrapped);
            endInsertRows();
        } else {
            addScalarChild(builtInType, QString(), UaVariant(), enumDefinition);
        }
        break;
    case 1:
        // The array node gets the enumeration as well, because setLength() needs it for the
        // elements it adds later.
        m_kind = KindArray;
        beginInsertRows(childCount(), childCount());
        (new QvelVariantNodeArray(QString(), builtInType, this))->setEnumDefinition(enumDefinition);
        endInsertRows();
        break;
    case 2:
        m_kind = KindMatrix;
        beginInsertRows(childCount(), childCount());
        (new QvelVariantNodeMatrix(QString(), builtInType, UaInt32Array(), this))->setEnumDefinition(enumDefinition);
        endInsertRows();
        break;
    default: break;
    }
}

// Appends one row for a single value and returns it, or null for type 0. The class of the row
// follows from the type: scalar, complex or nested value node. The value is used when it is a
// scalar of exactly this type, otherwise the row starts with the type's default.
QvelVariantNode* QvelVariantNodeValue::addScalarChild(int builtInType, const QString& name, const UaVariant& value,
                                                      const UaEnumDefinition& enumDefinition)
{
    if (builtInType == 0)
        return nullptr;
    // Values are not converted between types: a Double offered for an Int32 row gives a row with
    // 0. Passing a null variant is thus the way to ask for a default row.
    const bool matches = value.type() == builtInType && value.arrayType() == 0;
    // Built detached, so the parts join the tree in one announced row.
    QvelVariantNode* result = nullptr;
    // NodeId and ExpandedNodeId lie between the two ranges and are left out, since they are split
    // into several rows below.
    if ((builtInType >= OpcUa_Types_Boolean && builtInType <= OpcUa_Types_XmlElement) ||
        (builtInType >= OpcUa_Types_StatusCode && builtInType <= OpcUa_Types_LocalizedText)) {
        QvelVariantNodeScalar* scalar = new QvelVariantNodeScalar(name, nullptr, model());
        if (matches) {
            scalar->assignVariant(value);
        } else {
            scalar->assignVariant(defaultScalar(builtInType));
        }
        scalar->setEnumDefinition(enumDefinition);
        result = scalar;
    } else if (builtInType == OpcUa_Types_NodeId || builtInType == OpcUa_Types_ExpandedNodeId ||
               builtInType == OpcUa_Types_DataValue) {
        QvelVariantNodeComplex* complex = new QvelVariantNodeComplex(name, nullptr, model());
        if (builtInType == OpcUa_Types_NodeId) {
            UaNodeId nodeId;
            if (matches)
                value.toNodeId(nodeId);
            complex->setNodeId(nodeId);
        } else if (builtInType == OpcUa_Types_ExpandedNodeId) {
            UaExpandedNodeId expandedNodeId;
            if (matches)
                value.toExpandedNodeId(expandedNodeId);
            complex->setExpandedNodeId(expandedNodeId);
        } else {
            UaDataValue dataValue;
            if (matches)
                value.toDataValue(dataValue);
            complex->setDataValue(dataValue);
        }
        result = complex;
    } else if (builtInType == OpcUa_Types_Variant) {
        QvelVariantNodeValue* inner = new QvelVariantNodeValue(name, nullptr, model());
        inner->setValue(value.type() == OpcUa_Types_Variant ? value : UaVariant(), UaEnumDefinition());
        result = inner;
    } else {
        // Types without an editor, such as extension objects and diagnostic info, still take a
        // row. It stays at KindNone, so value(bool*) reports that the tree cannot give the value
        // back.
        result = new QvelVariantNodeValue(name, nullptr, model());
    }
    const int row = childCount();
    beginInsertRows(row, row);
    appendChild(result);
    endInsertRows();
    return result;
}

// Fills an array or matrix node with one row per element. The holder is still detached here, so
// the rows are appended without being announced, and count must not exceed the elements the value
// really has.
void QvelVariantNodeValue::addElements(QvelVariantNode* holder, int builtInType, const UaVariant& value, int count,
                                       const UaEnumDefinition& enumDefinition,
                                       const std::function<QString(int)>& nameOf)
{
    QvelVariantNodeValue builder(QString(), nullptr, model());
    for (int k = 0; k < count; ++k) {
        const UaVariant element = elementOf(value, k);
        // Each element of a Variant array has a type and shape of its own, so it may turn into a
        // nested array, a nested matrix or a value node.
        if (builtInType == OpcUa_Types_Variant) {
            QvelVariantNode* made = nullptr;
            if (element.isArray()) {
                made = addArrayChild(element.type(), nameOf(k), element, enumDefinition, holder);
            } else if (element.isMatrix()) {
                made = addMatrixChild(element.type(), nameOf(k), element, enumDefinition, holder);
            } else {
                QvelVariantNodeValue* scalar = new QvelVariantNodeValue(nameOf(k), holder);
                scalar->setValue(element, UaEnumDefinition());
                made = scalar;
            }
            // An element the tree cannot hold still takes its row, empty, so the
            // whole value reports that it cannot be given back.
            if (!made)
                made = new QvelVariantNodeValue(nameOf(k), holder);
            made->setDataTypeChangeable(true);
            continue;
        }
        // No rows are made for these element types. holdsValue() refuses the array by its type, so
        // the missing rows are not taken for an empty array.
        if (builtInType == OpcUa_Types_ExtensionObject || builtInType == OpcUa_Types_DiagnosticInfo)
            continue;
        // The builder creates the row and is emptied again at once, so a single builder serves all
        // elements and deletes none of them.
        if (builder.addScalarChild(builtInType, nameOf(k), element, enumDefinition))
            holder->appendChild(builder.takeChild(builder.childCount() - 1));
    }
}

// Rows placed under this node may be visible and are announced. Another parent is a subtree under
// construction that will be announced as a whole later on.
void QvelVariantNodeValue::attachTo(QvelVariantNode* parent, QvelVariantNode* node)
{
    if (parent == this) {
        attachRow(node, childCount());
        return;
    }
    parent->appendChild(node);
}

// Builds the array node with all its elements first and attaches it last, so the view learns of
// one new row with finished contents.
QvelVariantNodeArray* QvelVariantNodeValue::addArrayChild(int builtInType, const QString& name,
                                                          const UaVariant& value,
                                                          const UaEnumDefinition& enumDefinition,
                                                          QvelVariantNode* parent)
{
    QvelVariantNodeArray* array = new QvelVariantNodeArray(name, builtInType, nullptr, model());
    // A value of another type or shape gives an empty array and not an error; makeFieldRow() uses
    // this for array fields without content.
    const int count = value.type() == builtInType && value.isArray() ? qMax(0, value.arraySize()) : 0;
    addElements(array, builtInType, value, count, enumDefinition,
                [](int k) { return QStringLiteral("[%1]").arg(k); });
    attachTo(parent, array);
    return array;
}

// Like addArrayChild(), but returns null when the dimensions do not describe the value. In that
// case nothing is attached, and the caller decides how to show it.
QvelVariantNodeMatrix* QvelVariantNodeValue::addMatrixChild(int builtInType, const QString& name,
                                                            const UaVariant& value,
                                                            const UaEnumDefinition& enumDefinition,
                                                            QvelVariantNode* parent)
{
    UaInt32Array dimensions;
    if (value.type() == builtInType && value.isMatrix()) {
        const OpcUa_VariantMatrixValue& matrix = value.toOpcUaVariant()->Value.Matrix;
        // The raw dimensions come from the value and are checked before they are copied: a
        // negative number of them, or a missing pointer, cannot be read.
        if (matrix.NoOfDimensions < 0 || (matrix.NoOfDimensions > 0 && !matrix.Dimensions))
            return nullptr;
        dimensions.assign(matrix.NoOfDimensions, matrix.Dimensions);
    }
    // An overflowing, negative or oversized product is no shape the tree can hold.
    const int count = QvelVariantNodeMatrix::elementCount(dimensions);
    // The product must equal the number of stored elements, because elementOf() reads by position
    // without a bound of its own. Dimensions 2 and 3 with five elements are refused, since reading
    // the sixth would run past the buffer.
    if (count < 0 || (value.isMatrix() && count != elementCountOf(value)))
        return nullptr;
    QvelVariantNodeMatrix* matrix = new QvelVariantNodeMatrix(name, builtInType, dimensions, nullptr, model());
    // The lambda refers to the local dimensions. This works because the names are made during the
    // call and the lambda is not kept.
    addElements(matrix, builtInType, value, count, enumDefinition,
                [&](int k) { return QvelVariantNodeMatrix::matrixIndexText(k, dimensions); });
    attachTo(parent, matrix);
    return matrix;
}

namespace {

// makeFieldRow() and collectField() must agree on this test. The first then makes a placeholder
// row, and the second leaves the field's content alone instead of reading that row.
bool isUneditable(int type)
{
    return type == 0 || type == OpcUa_Types_DiagnosticInfo;
}

// Hands the holder's content, of whichever class it is, to set.
template <typename Set>
void withContent(const UaStructureFieldData& data, Set set)
{
    // The content classes have no common base here, so the caller passes a generic lambda and the
    // overload for each class is picked at compile time. For a holder without content nothing is
    // called, and the target stays unchanged.
    switch (data.kind()) {
    case UaStructureFieldDataKind::Variant: set(data.variant()); break;
    case UaStructureFieldDataKind::GenericValue: set(data.genericStructure()); break;
    case UaStructureFieldDataKind::GenericValueArray: set(data.genericStructureArray()); break;
    case UaStructureFieldDataKind::GenericUnion: set(data.genericUnion()); break;
    case UaStructureFieldDataKind::GenericUnionArray: set(data.genericUnionArray()); break;
    case UaStructureFieldDataKind::GenericOptionSet: set(data.genericOptionSet()); break;
    case UaStructureFieldDataKind::GenericOptionSetArray: set(data.genericOptionSetArray()); break;
    default: break;
    }
}

// The generic array of a definition from the value nodes below elements.
template <typename Array, typename Definition, typename Element>
Array elementsOf(const Definition& definition, const QvelVariantNode* elements, Element element)
{
    // The definition goes in first, so that even an array without elements knows its type.
    Array array(definition);
    array.create(elements ? elements->childCount() : 0);
    // A null elements pointer gives length 0, so the loop does not reach it. A child of another
    // class leaves its slot as create() made it.
    for (int k = 0; k < array.length(); ++k) {
        if (const auto* node = dynamic_cast<const QvelVariantNodeValue*>(elements->child(k)))
            array[k] = element(node);
    }
    return array;
}

} // namespace

// Describes the value by its type and size; the single values are shown in the rows below.
QString QvelVariantNodeValue::valueText() const
{
    if (isRoot()) {
        if (const auto* first = dynamic_cast<const QvelVariantNodeValue*>(child(0)))
            return first->valueText();
    }
    // A kind whose expected child is missing leaves the switch and is described as unsupported,
    // the same as KindNone.
    switch (m_kind) {
    case KindArray:
        if (const auto* array = dynamic_cast<const QvelVariantNodeArray*>(child(0)))
            return array->valueText();
        break;
    case KindMatrix:
        if (const auto* matrix = dynamic_cast<const QvelVariantNodeMatrix*>(child(0)))
            return matrix->valueText();
        break;
    // For these kinds the element type is known to this node, so the text is put together here:
    // the type's name followed by the number of rows, as in "Array[3]".
    case KindStructureArray:
    case KindUnionArray:
    case KindOptionSetArray:
        return QStringLiteral("%1 Array[%2]")
            .arg(dataTypeName(m_builtInType, m_structureDefinition, m_enumDefinition, m_optionSetDefinition))
            .arg(child(0) ? child(0)->childCount() : 0);
    case KindScalar:
    case KindStructure:
    case KindUnion:
    case KindOptionSet:
        return dataTypeName(m_builtInType, m_structureDefinition, m_enumDefinition, m_optionSetDefinition);
    case KindRaw: return m_rawName;
    default:
        break;
    }
    return QStringLiteral("Unsupported DataType");
}

// Rebuilds the variant from the rows by kind. It does not tell a null value from one that could
// not be collected; value(bool*) does.
UaVariant QvelVariantNodeValue::value() const
{
    if (isRoot()) {
        if (const auto* first = dynamic_cast<const QvelVariantNodeValue*>(child(0)))
            return first->value();
    }
    UaVariant result;
    switch (m_kind) {
    // A null variant has no child, so the count decides between an existing row to read and a null
    // result.
    case KindScalar: return childCount() == 1 ? builtInValue(m_builtInType, child(0)) : UaVariant();
    case KindArray: return arrayValue(m_builtInType, child(0));
    case KindMatrix: return matrixValue(m_builtInType, dynamic_cast<const QvelVariantNodeMatrix*>(child(0)));
    case KindStructure: structureValue().toVariant(result); break;
    case KindUnion: unionValue().toVariant(result); break;
    case KindOptionSet: optionSetValue().toVariant(result); break;
    // Raw values have no editable rows, so the stored variant goes back as it came.
    case KindRaw: return m_raw;
    case KindStructureArray:
        elementsOf<UaGenericStructureArray>(m_structureDefinition, child(0), [](const QvelVariantNodeValue* n) {
            return n->structureValue();
        }).toVariant(result);
        break;
    case KindUnionArray:
        elementsOf<UaGenericUnionArray>(m_structureDefinition, child(0), [](const QvelVariantNodeValue* n) {
            return n->unionValue();
        }).toVariant(result);
        break;
    case KindOptionSetArray:
        elementsOf<UaGenericOptionSetArray>(m_optionSetDefinition, child(0), [](const QvelVariantNodeValue* n) {
            return n->optionSetValue();
        }).toVariant(result);
        break;
    default: break;
    }
    return result;
}

// Walks the tree with holdsValue() before collecting anything. When ok is false, the null variant
// means that the value cannot be given back; when it is true, a null variant is the value itself.
UaVariant QvelVariantNodeValue::value(bool* ok) const
{
    const bool holds = holdsValue(this);
    if (ok)
        *ok = holds;
    return holds ? value() : UaVariant();
}

// The most specific definition answers first. A structure definition also wins over an option set,
// where setOptionSetShape() found one in the type cache.
UaNodeId QvelVariantNodeValue::dataTypeId() const
{
    if (!m_structureDefinition.isNull())
        return m_structureDefinition.dataTypeId();
    if (!m_enumDefinition.isNull())
        return m_enumDefinition.dataTypeId();
    if (!m_optionSetDefinition.isNull())
        return m_optionSetDefinition.dataTypeId();
    return ns0(m_builtInType);
}

// Handles the switch field of a union. Row 0 is the switch and row 1 the chosen field, so a new
// choice replaces row 1 and leaves the switch in place.
void QvelVariantNodeValue::dataChanged(QvelVariantNode* node)
{
    const auto* switchField = dynamic_cast<const QvelVariantNodeSwitchField*>(node);
    if (m_kind != KindUnion || !switchField || node != child(0))
        return;
    // A new choice starts from the field's defaults; what was entered is dropped.
    if (childCount() == 2) {
        beginRemoveRows(1, 1);
        removeChild(1);
        endRemoveRows();
    }
    // The empty union passed here does not carry the chosen field, so addUnionField() builds the
    // row from defaults. Choice 0 is the null union and gets no field row.
    if (switchField->switchValue() > 0)
        addUnionField(switchField->switchValue(), UaGenericUnionValue());
}

// ---------------------------------------------------------------------------
// Structures, unions and option sets

void QvelVariantNodeValue::attachRow(QvelVariantNode* row, int index)
{
    beginInsertRows(index, index);
    insertChild(index, row);
    endInsertRows();
}

// Used by the root to put its value one level down. The nested node is filled before it is
// attached, so its rows come with it under a single announcement.
void QvelVariantNodeValue::wrap(const std::function<void(QvelVariantNodeValue*)>& build)
{
    QvelVariantNodeValue* wrapped = new QvelVariantNodeValue(QString(), nullptr, model());
    build(wrapped);
    attachRow(wrapped, childCount());
}


// Creates the detached row of a structure or union field, which the caller then owns and attaches.
// The content is used when its kind suits the field; otherwise the row starts with defaults made
// from the field's definition.
QvelVariantNode* QvelVariantNodeValue::makeFieldRow(const UaStructureField& field, const UaStructureFieldData& content)
{
    const QString name = utf8(field.name());
    const int type = field.valueType();
    const bool array = field.arrayType() == UaStructureField::ArrayType_Array;
    const UaStructureDefinition structure = field.structureDefinition();
    const UaOptionSetDefinition optionSet = field.optionSetDefinition();
    const UaStructureFieldDataKind kind = content.kind();
    if (isUneditable(type) && optionSet.isNull()) {
        // No editor for it: a row without value, and the field keeps its content.
        return new QvelVariantNodeScalar(name, nullptr, model());
    }
    if (!array) {
        // An option set is recognised by its definition before the value type is looked at,
        // because its value type may be a plain integer.
        if (!optionSet.isNull()) {
            QvelVariantNodeValue* row = new QvelVariantNodeValue(name, nullptr, model());
            row->setOptionSetValue(kind == UaStructureFieldDataKind::GenericOptionSet ? content.genericOptionSet()
                                                                               : UaGenericOptionSetValue(optionSet));
            return row;
        }
        if (type == OpcUa_Types_ExtensionObject) {
            QvelVariantNodeValue* row = new QvelVariantNodeValue(name, nullptr, model());
            if (structure.isUnion())
                row->setUnionValue(kind == UaStructureFieldDataKind::GenericUnion ? content.genericUnion()
                                                                           : UaGenericUnionValue(structure));
            else
                row->setStructureValue(kind == UaStructureFieldDataKind::GenericValue ? content.genericStructure()
                                                                                   : UaGenericStructureValue(structure));
            return row;
        }
        const UaVariant value = kind == UaStructureFieldDataKind::Variant ? content.variant() : UaVariant();
        if (type == OpcUa_Types_Variant) {
            // Built from its content, whatever its shape, so it is written back whole.
            QvelVariantNodeValue* row = new QvelVariantNodeValue(name, nullptr, model());
            row->setValue(value, UaEnumDefinition());
            row->setDataTypeChangeable(true);
            return row;
        }
        // Type 0 was dealt with at the top, so the builder has exactly one row to hand over.
        QvelVariantNodeValue builder(QString(), nullptr, model());
        builder.addScalarChild(type, name, value, field.enumDefinition());
        return builder.takeChild(0);
    }
    QvelVariantNodeArray* row = nullptr;
    // Elements with a definition are created here because addElements() makes no rows for
    // extension objects. Each element is attached by its constructor while the array node is still
    // detached.
    if (!optionSet.isNull() || type == OpcUa_Types_ExtensionObject) {
        row = new QvelVariantNodeArray(name, type, nullptr, model());
        if (!optionSet.isNull()) {
            const UaGenericOptionSetArray elements = kind == UaStructureFieldDataKind::GenericOptionSetArray
                                                         ? content.genericOptionSetArray()
                                                         : UaGenericOptionSetArray(optionSet);
            for (int k = 0; k < elements.length(); ++k)
                (new QvelVariantNodeValue(QStringLiteral("[%1]").arg(k), row))->setOptionSetValue(elements[k]);
        } else if (structure.isUnion()) {
            const UaGenericUnionArray elements = kind == UaStructureFieldDataKind::GenericUnionArray
                                                     ? content.genericUnionArray()
                                                     : UaGenericUnionArray(structure);
            for (int k = 0; k < elements.length(); ++k)
                (new QvelVariantNodeValue(QStringLiteral("[%1]").arg(k), row))->setUnionValue(elements[k]);
        } else {
            const UaGenericStructureArray elements = kind == UaStructureFieldDataKind::GenericValueArray
                                                         ? content.genericStructureArray()
                                                         : UaGenericStructureArray(structure);
            for (int k = 0; k < elements.length(); ++k)
                (new QvelVariantNodeValue(QStringLiteral("[%1]").arg(k), row))->setStructureValue(elements[k]);
        }
    } else {
        const UaVariant value = kind == UaStructureFieldDataKind::Variant ? content.variant() : UaVariant();
        QvelVariantNodeValue builder(QString(), nullptr, model());
        // The builder is both the maker and the temporary parent. takeChild() then releases the
        // array, which would otherwise be deleted together with the builder at the end of the
        // block.
        row = builder.addArrayChild(type, name, value, field.enumDefinition(), &builder);
        builder.takeChild(0);
    }
    // setLength() makes its default elements from these definitions, so the row must carry them
    // even when it starts empty.
    row->setEnumDefinition(field.enumDefinition());
    row->setStructureDefinition(structure);
    row->setOptionSetDefinition(optionSet);
    return row;
}

// Reads a row made by makeFieldRow() back into field content and follows the same order of cases.
// False means that the field has no editor and the caller should keep what the value was built
// with.
bool QvelVariantNodeValue::collectField(const UaStructureField& field, const QvelVariantNode* row,
                                        UaStructureFieldData* data)
{
    const int type = field.valueType();
    const UaOptionSetDefinition optionSet = field.optionSetDefinition();
    if (isUneditable(type) && optionSet.isNull())
        return false;
    const auto* valueRow = dynamic_cast<const QvelVariantNodeValue*>(row);
    if (field.arrayType() != UaStructureField::ArrayType_Array) {
        // A row of an unexpected class leaves the holder empty. withContent() then sets nothing,
        // and the field stays as it was.
        if (!optionSet.isNull()) {
            if (valueRow)
                data->setGenericOptionSet(valueRow->optionSetValue());
        } else if (type == OpcUa_Types_ExtensionObject) {
            if (valueRow && field.structureDefinition().isUnion())
                data->setGenericUnion(valueRow->unionValue());
            else if (valueRow)
                data->setGenericStructure(valueRow->structureValue());
        } else {
            // Variant rows are asked directly because builtInValue() returns null for that type,
            // and because the content may itself be an array or a structure.
            UaVariant value = type == OpcUa_Types_Variant ? row->value() : builtInValue(type, row);
            data->setVariant(value);
        }
        return true;
    }
    // Arrays of defined types are collected into their generic array class; arrays of built-in
    // types go through a variant further down.
    if (!optionSet.isNull() || type == OpcUa_Types_ExtensionObject) {
        const UaStructureDefinition structure = field.structureDefinition();
        if (!optionSet.isNull())
            data->setGenericOptionSetArray(elementsOf<UaGenericOptionSetArray>(
                optionSet, row, [](const QvelVariantNodeValue* n) { return n->optionSetValue(); }));
        else if (structure.isUnion())
            data->setGenericUnionArray(elementsOf<UaGenericUnionArray>(
                structure, row, [](const QvelVariantNodeValue* n) { return n->unionValue(); }));
        else
            data->setGenericStructureArray(elementsOf<UaGenericStructureArray>(
                structure, row, [](const QvelVariantNodeValue* n) { return n->structureValue(); }));
        return true;
    }
    UaVariant value = arrayValue(type, row);
    data->setVariant(value);
    return true;
}

// Creates one row for each field in the order of the definition. The source value is kept besides
// the rows, since fields without an editor can be restored from it alone.
void QvelVariantNodeValue::setStructureValue(const UaGenericStructureValue& value)
{
    clear();
    m_kind = KindStructure;
    m_structureDefinition = value.definition();
    m_builtInType = OpcUa_Types_ExtensionObject;
    m_builtStructure = value;
    // The root hands the value to a nested node and creates no field rows of its own.
    if (isRoot()) {
        wrap([&](QvelVariantNodeValue* inner) { inner->setStructureValue(value); });
        return;
    }
    // Row i belongs to field i. Fields without an editor get a placeholder row, so that
    // structureValue() can use one index for both.
    for (int i = 0; i < m_structureDefinition.childrenCount(); ++i) {
        const UaStructureField field = m_structureDefinition.child(i);
        QvelVariantNode* row = makeFieldRow(field, value.field(i));
        // The check box says whether the optional field is present in the value. Mandatory fields
        // are not checkable and are always collected.
        if (field.isOptional()) {
            row->setCheckable(true);
            row->setChecked(value.isFieldSet(i));
        }
        attachRow(row, childCount());
    }
}

// Starts from the value the node was built with and overwrites the fields that have a readable
// row.
UaGenericStructureValue QvelVariantNodeValue::structureValue() const
{
    // Fields without rows keep what the value was built with.
    UaGenericStructureValue result = m_builtStructure;
    // Nothing has been built yet, for example when the node was shaped by setShape(), so an empty
    // value of the definition serves as the start.
    if (result.definition().isNull())
        result = UaGenericStructureValue(m_structureDefinition);
    // Bounded by both counts, because a node that has been shaped but not filled has fewer rows
    // than fields.
    for (int i = 0; i < m_structureDefinition.childrenCount() && i < childCount(); ++i) {
        const UaStructureField field = m_structureDefinition.child(i);
        const QvelVariantNode* row = child(i);
        // An unchecked optional field is cleared explicitly. Skipping it would leave the content
        // of the value the node was built with.
        if (row->isCheckable() && !row->isChecked()) {
            result.clearField(i);
            continue;
        }
        UaStructureFieldData data;
        if (!collectField(field, row, &data))
            continue;
        // The lambda is generic so that setField() gets the content in its own class, whether that
        // is a variant, a structure, a union, an option set or an array of these.
        withContent(data, [&](const auto& content) { result.setField(i, content); });
    }
    return result;
}

// Creates the detached array node for a list of defined elements. fill gets each element after it
// has become a child of the array, so the array already owns it.
QvelVariantNodeArray* QvelVariantNodeValue::elementArray(int count,
                                                        const std::function<void(QvelVariantNodeValue*, int)>& fill)
{
    QvelVariantNodeArray* array = new QvelVariantNodeArray(QString(), OpcUa_Types_ExtensionObject, nullptr, model());
    for (int k = 0; k < count; ++k)
        fill(new QvelVariantNodeValue(QStringLiteral("[%1]").arg(k), array), k);
    return array;
}

// The array node gets the definition too, so that setLength() can add default structures later.
// The array is attached after it has been filled and so appears as one new row.
void QvelVariantNodeValue::setStructureArray(const UaGenericStructureArray& value)
{
    clear();
    m_kind = KindStructureArray;
    m_structureDefinition = value.definition();
    m_builtInType = OpcUa_Types_ExtensionObject;
    QvelVariantNodeArray* array =
        elementArray(value.length(), [&](QvelVariantNodeValue* element, int k) { element->setStructureValue(value[k]); });
    array->setStructureDefinition(m_structureDefinition);
    attachRow(array, childCount());
}

// Builds a switch row and, for a choice other than null, the row of the chosen field. The source
// value is kept for choices whose field has no editor.
void QvelVariantNodeValue::setUnionValue(const UaGenericUnionValue& value)
{
    clear();
    m_kind = KindUnion;
    m_structureDefinition = value.definition();
    m_builtInType = OpcUa_Types_ExtensionObject;
    m_builtUnion = value;
    if (isRoot()) {
        wrap([&](QvelVariantNodeValue* inner) { inner->setUnionValue(value); });
        return;
    }
    // The position in the list is the switch value: 0 stands for the null union, and field i has
    // value i + 1. Two fields A and B give "0 (Null)", "1 (A)" and "2 (B)".
    QStringList choices{QStringLiteral("0 (Null)")};
    for (int i = 0; i < m_structureDefinition.childrenCount(); ++i)
        choices << QStringLiteral("%1 (%2)").arg(i + 1).arg(utf8(m_structureDefinition.child(i).name()));
    QvelVariantNodeSwitchField* switchField = new QvelVariantNodeSwitchField(choices, nullptr, model());
    // The index is set before the callback, otherwise dataChanged() would run while the switch row
    // is not yet attached. The field row is added further down, with the given value's content.
    switchField->setSwitchIndex(value.switchValue());
    switchField->setCallback(this);
    attachRow(switchField, 0);
    if (value.switchValue() > 0)
        addUnionField(value.switchValue(), value);
}

// Adds the field row for a switch value counted from 1. A value beyond the definition adds no row,
// so the union keeps its switch row alone.
void QvelVariantNodeValue::addUnionField(int switchValue, const UaGenericUnionValue& value)
{
    const UaStructureField field = m_structureDefinition.child(switchValue - 1);
    if (field.isNull() || switchValue > m_structureDefinition.childrenCount())
        return;
    UaStructureFieldData content;
    // The content belongs to one choice. If the value was built for another one, the holder stays
    // empty and makeFieldRow() falls back to defaults.
    if (value.switchValue() == switchValue) {
        const bool array = field.arrayType() == UaStructureField::ArrayType_Array;
        const bool structured = field.valueType() == OpcUa_Types_ExtensionObject;
        if (!field.optionSetDefinition().isNull())
            content = array ? UaStructureFieldData(value.genericOptionSetArray())
                            : UaStructureFieldData(value.genericOptionSet());
        else if (structured && field.structureDefinition().isUnion())
            content = array ? UaStructureFieldData(value.genericUnionArray())
                            : UaStructureFieldData(value.genericUnion());
        else if (structured)
            content = array ? UaStructureFieldData(value.genericStructureArray())
                            : UaStructureFieldData(value.genericStructure());
        else
            content = UaStructureFieldData(value.value());
    }
    // The field row goes directly behind the switch row, where dataChanged() removes it and
    // unionValue() reads it.
    attachRow(makeFieldRow(field, content), 1);
}

// The switch row decides which field the second row is read as. Without a choice, or without a
// field row, the result is the null union of the definition.
UaGenericUnionValue QvelVariantNodeValue::unionValue() const
{
    UaGenericUnionValue result(m_structureDefinition);
    const auto* switchField = dynamic_cast<const QvelVariantNodeSwitchField*>(child(0));
    const int switchValue = switchField ? switchField->switchValue() : 0;
    if (switchValue <= 0 || childCount() < 2)
        return result;
    const UaStructureField field = m_structureDefinition.child(switchValue - 1);
    UaStructureFieldData data;
    if (!collectField(field, child(1), &data)) {
        // A choice without an editor keeps what it was built with.
        return m_builtUnion.switchValue() == switchValue ? m_builtUnion : result;
    }
    // The switch value is set together with the content, so the two cannot disagree.
    withContent(data, [&](const auto& content) { result.setValue(switchValue, content); });
    return result;
}

void QvelVariantNodeValue::setUnionArray(const UaGenericUnionArray& value)
{
    clear();
    m_kind = KindUnionArray;
    m_structureDefinition = value.definition();
    m_builtInType = OpcUa_Types_ExtensionObject;
    QvelVariantNodeArray* array =
        elementArray(value.length(), [&](QvelVariantNodeValue* element, int k) { element->setUnionValue(value[k]); });
    array->setStructureDefinition(m_structureDefinition);
    attachRow(array, childCount());
}

// Takes the type description from the definition and creates no rows. setOptionSetValue() and
// setOptionSetArray() share it.
void QvelVariantNodeValue::setOptionSetShape(const UaOptionSetDefinition& definition)
{
    m_optionSetDefinition = definition;
    // Indexed by the number baseType() returns, so 1 selects UInt16. A number outside the table
    // gives type 0.
    static const int baseTypes[] = {OpcUa_Types_Byte, OpcUa_Types_UInt16, OpcUa_Types_UInt32, OpcUa_Types_UInt64,
                                    OpcUa_Types_ExtensionObject};
    const int base = definition.baseType();
    m_builtInType = base >= 0 && base <= 4 ? baseTypes[base] : 0;
    // Without a variant model there is no cache to ask, and the structure definition stays null
    // after clear().
    if (QvelTypeCacheInterface* cache = typeCacheOf(model()))
        m_structureDefinition = cache->structureDefinition(definition.dataTypeId());
}

// Shows each bit of the definition as a Boolean row, so the user edits named flags and not a
// number.
void QvelVariantNodeValue::setOptionSetValue(const UaGenericOptionSetValue& value)
{
    clear();
    m_kind = KindOptionSet;
    setOptionSetShape(value.optionSetDefinition());
    if (isRoot()) {
        wrap([&](QvelVariantNodeValue* inner) { inner->setOptionSetValue(value); });
        return;
    }
    // Row and bit share one index, which optionSetValue() uses to read them back.
    for (int bit = 0; bit < m_optionSetDefinition.childrenCount(); ++bit) {
        QvelVariantNodeScalar* row =
            new QvelVariantNodeScalar(utf8(m_optionSetDefinition.child(bit).text()), nullptr, model());
        row->setBoolean(value.value(bit));
        // Where the type has valid bits, the check box carries the valid bit and the row's value
        // the bit itself, so the two can be edited separately.
        if (m_optionSetDefinition.hasValidBits()) {
            row->setCheckable(true);
            row->setChecked(value.validBit(bit));
        }
        attachRow(row, childCount());
    }
}

// Sets the bits again from the rows, starting from an empty value of the definition. Bits without
// a row keep the state of that empty value.
UaGenericOptionSetValue QvelVariantNodeValue::optionSetValue() const
{
    UaGenericOptionSetValue result(m_optionSetDefinition);
    for (int bit = 0; bit < m_optionSetDefinition.childrenCount() && bit < childCount(); ++bit) {
        const auto* row = dynamic_cast<const QvelVariantNodeScalar*>(child(bit));
        result.setValue(bit, row && row->toBoolean());
        if (m_optionSetDefinition.hasValidBits())
            result.setValidBit(bit, child(bit)->isChecked());
    }
    return result;
}

void QvelVariantNodeValue::setOptionSetArray(const UaGenericOptionSetArray& value)
{
    clear();
    m_kind = KindOptionSetArray;
    setOptionSetShape(value.definition());
    QvelVariantNodeArray* array =
        elementArray(value.length(), [&](QvelVariantNodeValue* element, int k) { element->setOptionSetValue(value[k]); });
    // Both definitions are stored on the array, but addDefaultElement() looks at the option set
    // first, so new elements become option sets and not structures.
    array->setOptionSetDefinition(m_optionSetDefinition);
    array->setStructureDefinition(m_structureDefinition);
    attachRow(array, childCount());
}

// ---------------------------------------------------------------------------

QvelVariantNodeText::QvelVariantNodeText(const QString& name, const QString& text, QvelVariantNode* parent,
                                         QAbstractItemModel* model)
    : QvelVariantNode(name, parent, model)
    , m_text(text)
{
}

// Shows an extension object by its raw body, together with the reason passed in. The variant is
// kept beside the rows, and value() returns it unchanged, so showing it this way loses nothing.
void QvelVariantNodeValue::setRawValue(const UaVariant& value, const QString& typeName, const QString& reason)
{
    clear();
    m_kind = KindRaw;
    m_builtInType = OpcUa_Types_ExtensionObject;
    m_raw = value;
    m_rawName = typeName;
    if (isRoot()) {
        wrap([&](QvelVariantNodeValue* wrapped) { wrapped->setRawValue(value, typeName, reason); });
        return;
    }
    UaExtensionObject object;
    value.toExtensionObject(object);
    // An object may have no binary body. The zeroed byte string then stands in for it, and the
    // rows show length 0.
    const OpcUa_ByteString* body = object.binaryBody();
    const OpcUa_ByteString empty{};
    const OpcUa_ByteString& bytes = body ? *body : empty;
    // The announced range 0 to 2 must match the three nodes created below, which attach themselves
    // through the parent argument.
    beginInsertRows(0, 2);
    new QvelVariantNodeText(QCoreApplication::translate("QvelVariantNode", "Reason"), reason, this);
    new QvelVariantNodeText(QCoreApplication::translate("QvelVariantNode", "Length"), QString::number(bytes.Length),
                            this);
    new QvelVariantNodeText(QCoreApplication::translate("QvelVariantNode", "Data"), QvelRawBody::hexText(bytes), this);
    endInsertRows();
}

QvelVariantNodeSwitchField::QvelVariantNodeSwitchField(const QStringList& choices, QvelVariantNode* parent,
                                                       QAbstractItemModel* model)
    : QvelVariantNode(QStringLiteral("Switch Field"), parent, model)
    , m_choices(choices)
{
}

// An unknown text gives index -1. The union treats that like 0, so the field row is removed and no
// new one is made.
void QvelVariantNodeSwitchField::setSwitchValue(const QString& choice)
{
    setSwitchIndex(m_choices.indexOf(choice));
}

// The callback also runs when the index is unchanged, so choosing the same entry again resets the
// union's field to its defaults.
void QvelVariantNodeSwitchField::setSwitchIndex(int index)
{
    m_switchValue = index;
    if (callback())
        callback()->dataChanged(this);
}

QString QvelVariantNodeSwitchField::valueText() const
{
    // An index outside the list, such as -1, gives an empty text.
    return m_choices.value(m_switchValue);
}

// Collects the children of an array node into an array variant. The node type is general because
// matrixValue() passes a matrix here to get its elements as a flat list. ok may be null.
UaVariant QvelVariantNodeValue::arrayValue(int builtInType, const QvelVariantNode* array, bool* ok)
{
    if (ok)
        *ok = false;
    // Extension objects are collected through their generic classes elsewhere, and the types above
    // Variant have no rows to collect.
    if (!array || builtInType <= 0 || builtInType == OpcUa_Types_ExtensionObject ||
        builtInType > OpcUa_Types_Variant)
        return UaVariant();
    QVector<UaVariant> elements;
    elements.reserve(array->childCount());
    for (int k = 0; k < array->childCount(); ++k) {
        const QvelVariantNode* element = array->child(k);
        // Array and matrix nodes return a null variant from their own value(), so nested ones are
        // collected here by the element type they carry. Calling value() on them would lose their
        // contents.
        if (builtInType == OpcUa_Types_Variant) {
            if (const auto* nested = dynamic_cast<const QvelVariantNodeArray*>(element))
                elements.append(arrayValue(nested->builtInType(), nested));
            else if (const auto* matrix = dynamic_cast<const QvelVariantNodeMatrix*>(element))
                elements.append(matrixValue(matrix->builtInType(), matrix));
            else if (dynamic_cast<const QvelVariantNodeValue*>(element))
                elements.append(element->value());
            else
                elements.append(UaVariant());
        } else {
            // An element of another type is not refused here; collectElements() leaves its slot at
            // zero.
            elements.append(element->value());
        }
    }
    if (ok)
        *ok = true;
    return collectElements(builtInType, elements, nullptr);
}

// Collects a matrix in two steps: arrayValue() reads the rows as a flat list, then the list is
// given the node's dimensions.
UaVariant QvelVariantNodeValue::matrixValue(int builtInType, const QvelVariantNodeMatrix* matrix, bool* ok)
{
    if (ok)
        *ok = false;
    if (!matrix || builtInType <= 0 || builtInType == OpcUa_Types_ExtensionObject ||
        builtInType > OpcUa_Types_Variant)
        return UaVariant();
    const UaInt32Array dimensions = matrix->dimensions();
    // Rows and dimensions have to agree before anything is collected. Otherwise the result is a
    // null variant, with ok left false.
    if (QvelVariantNodeMatrix::elementCount(dimensions) != matrix->childCount())
        return UaVariant();
    // The elements as an array, then shaped.
    const UaVariant flat = arrayValue(builtInType, matrix);
    QVector<UaVariant> elements;
    elements.reserve(matrix->childCount());
    for (int k = 0; k < matrix->childCount(); ++k)
        elements.append(elementOf(flat, k));
    if (ok)
        *ok = true;
    return collectElements(builtInType, elements, &dimensions);
}

// ---------------------------------------------------------------------------

QvelVariantNodeArray::QvelVariantNodeArray(const QString& name, int builtInType, QvelVariantNode* parent,
                                           QAbstractItemModel* model)
    : QvelVariantNode(name, parent, model)
    , m_builtInType(builtInType)
{
}

// Grows or shrinks the array to the given length. Existing elements keep their values, new ones
// get the type's default, and a length that is negative or above QvelMaxValueElements is refused
// without a change.
bool QvelVariantNodeArray::setLength(int length)
{
    if (length < 0 || length > QvelMaxValueElements)
        return false;
    const int count = childCount();
    if (count < length) {
        // Both ends of the range are included: going from 3 to 5 elements announces rows 3 and 4.
        beginInsertRows(count, length - 1);
        for (int k = count; k < length; ++k)
            addDefaultElement(this, m_builtInType, QStringLiteral("[%1]").arg(k), m_enumDefinition,
                              m_structureDefinition, m_optionSetDefinition);
        endInsertRows();
    } else if (length < count) {
        // Going from 5 to 2 elements announces rows 2 to 4. They are deleted from the end, so the
        // elements that stay keep their position and name.
        beginRemoveRows(length, count - 1);
        while (childCount() > length)
            removeChild(childCount() - 1);
        endRemoveRows();
    }
    return true;
}

// An unchecked optional array has no content, so its elements are removed after the base class has
// stored the state. Checking it again starts with an empty array.
void QvelVariantNodeArray::setChecked(bool checked)
{
    QvelVariantNode::setChecked(checked);
    if (!checked && childCount() > 0)
        setLength(0);
}

QString QvelVariantNodeArray::valueText() const
{
    if (m_builtInType == OpcUa_Types_DiagnosticInfo)
        return QStringLiteral("Unsupported DataType");
    return QStringLiteral("%1 Array[%2]")
        .arg(dataTypeName(m_builtInType, m_structureDefinition, m_enumDefinition, m_optionSetDefinition))
        .arg(childCount());
}

UaVariant QvelVariantNodeArray::value() const
{
    // The node does not produce a variant itself. The value node above it collects the elements
    // through arrayValue() or, for defined types, through the generic arrays.
    return UaVariant();
}

UaNodeId QvelVariantNodeArray::dataTypeId() const
{
    if (!m_enumDefinition.isNull())
        return m_enumDefinition.dataTypeId();
    if (!m_structureDefinition.isNull())
        return m_structureDefinition.dataTypeId();
    if (!m_optionSetDefinition.isNull())
        return m_optionSetDefinition.dataTypeId();
    return ns0(m_builtInType);
}

QvelVariantNodeMatrix::QvelVariantNodeMatrix(const QString& name, int builtInType, const UaInt32Array& dimensions,
                                             QvelVariantNode* parent, QAbstractItemModel* model)
    : QvelVariantNode(name, parent, model)
    , m_builtInType(builtInType)
    , m_dimensions(dimensions)
{
}

// Multiplies the dimensions: 2, 3 and 4 give 24, and no dimensions give 0. The result -1 marks a
// shape that is not accepted, so callers test for a negative number before they use it as a count.
int QvelVariantNodeMatrix::elementCount(const UaInt32Array& dimensions)
{
    if (dimensions.length() == 0)
        return 0;
    qint64 product = 1;
    for (OpcUa_UInt32 d = 0; d < dimensions.length(); ++d) {
        const OpcUa_Int32 length = dimensions[d];
        if (length < 0)
            return -1;
        product *= length;
        // Checked at each step, so the product never leaves 64 bits.
        if (product > QvelMaxValueElements)
            return -1;
    }
    return int(product);
}

// Turns a flat position into an index text, with the last dimension running fastest. Position 4 in
// a 2 by 3 matrix gives 4 % 3 = 1 for the last index and 4 / 3 = 1 for the first, so the text is
// "[1][1]".
QString QvelVariantNodeMatrix::matrixIndexText(int index, const UaInt32Array& dimensions)
{
    QString text;
    for (int d = int(dimensions.length()) - 1; d >= 0; --d) {
        const int length = dimensions[OpcUa_UInt32(d)];
        // A dimension of 0 has no positions, and dividing by it must be avoided.
        if (length <= 0)
            return text;
        text.prepend(QStringLiteral("[%1]").arg(index % length));
        index /= length;
    }
    return text;
}

// Elements stay at their flat position when the shape changes, but their index text depends on the
// dimensions, so all rows are renamed and announced.
void QvelVariantNodeMatrix::renameElements()
{
    for (int k = 0; k < childCount(); ++k)
        child(k)->setName(matrixIndexText(k, m_dimensions));
    if (childCount() > 0)
        childrenChanged(0, childCount() - 1);
}

// Reshapes the matrix by flat position and not by index. From 2 by 3 to 2 by 2 the first four
// elements stay, and the one that was [1][0] at position 3 becomes [1][1]. A refused shape leaves
// the node as it was.
bool QvelVariantNodeMatrix::setDimensions(const UaInt32Array& dimensions)
{
    if (dimensions == m_dimensions)
        return true;
    const int total = elementCount(dimensions);
    if (total < 0)
        return false;
    m_dimensions = dimensions;
    // An empty matrix is stored with all its dimensions at 0: 3 by 0 becomes 0 by 0, and the
    // number of dimensions is kept.
    if (total == 0) {
        for (OpcUa_UInt32 d = 0; d < m_dimensions.length(); ++d)
            m_dimensions[d] = 0;
    }
    const int count = childCount();
    if (count < total) {
        // Renaming first covers just the existing rows. The new ones are created below with names
        // that already follow the new dimensions.
        renameElements();
        beginInsertRows(count, total - 1);
        for (int k = count; k < total; ++k)
            addDefaultElement(this, m_builtInType, matrixIndexText(k, m_dimensions), m_enumDefinition,
                              m_structureDefinition, m_optionSetDefinition);
        endInsertRows();
    } else if (total < count) {
        // Here the surplus rows go first, so that renaming works on the elements that remain.
        beginRemoveRows(total, count - 1);
        while (childCount() > total)
            removeChild(childCount() - 1);
        endRemoveRows();
        renameElements();
    } else {
        renameElements();
    }
    return true;
}

// Unchecking removes all elements in one announced range, after the base class has passed the
// state down to them.
void QvelVariantNodeMatrix::setChecked(bool checked)
{
    QvelVariantNode::setChecked(checked);
    if (!checked && childCount() > 0) {
        beginRemoveRows(0, childCount() - 1);
        while (childCount() > 0)
            removeChild(childCount() - 1);
        endRemoveRows();
    }
}

// Type name and sizes together, for example "Int32 Matrix[2][3]".
QString QvelVariantNodeMatrix::valueText() const
{
    return QStringLiteral("%1 Matrix%2")
        .arg(dataTypeName(m_builtInType, m_structureDefinition, m_enumDefinition, m_optionSetDefinition))
        .arg(dimensionsText(m_dimensions));
}

UaVariant QvelVariantNodeMatrix::value() const
{
    // As with the array node, the value node above collects the elements, here through
    // matrixValue().
    return UaVariant();
}

UaNodeId QvelVariantNodeMatrix::dataTypeId() const
{
    if (!m_enumDefinition.isNull())
        return m_enumDefinition.dataTypeId();
    if (!m_structureDefinition.isNull())
        return m_structureDefinition.dataTypeId();
    if (!m_optionSetDefinition.isNull())
        return m_optionSetDefinition.dataTypeId();
    return ns0(m_builtInType);
}

// ---------------------------------------------------------------------------

UaVariant defaultScalar(int builtInType)
{
    // The type's zero value, read out of a one-element array of it.
    return elementOf(defaultElements(builtInType, 1, nullptr), 0);
}

// Relies on how collectElements() treats elements of another type: the vector holds null variants,
// so each slot keeps its zero. Type Int32 with count 3 gives three zeros. With dimensions, count
// must equal their product, otherwise the result is a null variant.
UaVariant defaultElements(int builtInType, int count, const UaInt32Array* dimensions)
{
    if (builtInType < OpcUa_Types_Boolean || builtInType > OpcUa_Types_LocalizedText || count < 0)
        return UaVariant();
    return collectElements(builtInType, QVector<UaVariant>(count), dimensions);
}

// Picks the most telling name: enumeration, then option set, then structure, then the built-in
// type. The first two come before the type number because they are stored in ordinary integers,
// whose name would say less.
QString dataTypeName(int builtInType, const UaStructureDefinition& structureDefinition,
                     const UaEnumDefinition& enumDefinition, const UaOptionSetDefinition& optionSetDefinition)
{
    if (!enumDefinition.isNull())
        return utf8(enumDefinition.name());
    if (!optionSetDefinition.isNull())
        return utf8(optionSetDefinition.name());
    // Extension objects leave here in any case, named by their structure or with an empty text
    // when no definition is known.
    if (builtInType == OpcUa_Types_ExtensionObject)
        return structureDefinition.isNull() ? QString() : utf8(structureDefinition.name());
    if (builtInType < 0 || builtInType > OpcUa_Types_DiagnosticInfo)
        return QString();
    return QString::fromLatin1(builtInTypeNames[builtInType]);
}

// Writes each dimension in brackets, so 2 and 3 give "[2][3]". Without dimensions the text is
// empty.
QString dimensionsText(const UaInt32Array& dimensions)
{
    QString text;
    for (OpcUa_UInt32 d = 0; d < dimensions.length(); ++d)
        text += QStringLiteral("[%1]").arg(dimensions[d]);
    return text;
}
