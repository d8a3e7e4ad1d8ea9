/*
 * Presents an OPC UA value as a tree of nodes with a name and a value column, and collects the
 * edited tree into a value again. The constructor chooses a builder by the value's shape and the
 * definition of its type, and the builders fill the root node only from what converts. Views and
 * editors read through data() and write through setData(), which changes a node in place or has
 * replaceNode exchange it for one of another type or shape. Nodes get a pointer to the model,
 * whose begin and end methods pass row changes on only for nodes connected to the root.
 */
#include "qvelvariantmodel.h"

#include <uabase/uaextensionobject.h>

#include "qvelrawbody.h"

namespace {

// These numbers leave the model as plain ints through ArrayKindRole and come back through setData.
// The range checks there and in replaceNode rely on ScalarKind being the lowest and MatrixKind the
// highest.
enum ArrayKind { ScalarKind = 0, ArrayKindValue = 1, MatrixKind = 2 };

// The shape is read from the node's class, so changing it means making another node, which is what
// replaceNode does.
int arrayKindOf(const QvelVariantNode* node)
{
    if (dynamic_cast<const QvelVariantNodeArray*>(node))
        return ArrayKindValue;
    if (dynamic_cast<const QvelVariantNodeMatrix*>(node))
        return MatrixKind;
    return ScalarKind;
}

// Runs for each model made; registering a type again under the same name just returns its existing
// id.
void registerTypes()
{
    qRegisterMetaType<UaVariant>("UaVariant");
    qRegisterMetaType<UaNodeId>("UaNodeId");
    qRegisterMetaType<UaEnumDefinition>("UaEnumDefinition");
    qRegisterMetaType<UaInt32Array>("UaInt32Array");
    qRegisterMetaType<QvelTypeCacheInterface*>("QvelTypeCacheInterface*");
}

} // namespace

QvelVariantModel::QvelVariantModel(const UaVariant& value, const UaNodeId& dataType,
                                   QvelTypeCacheInterface* typeCache, QObject* parent)
    : QAbstractItemModel(parent)
    , m_root(QString(), nullptr, this)
    , m_typeCache(typeCache)
{
    registerTypes();
    m_root.setRoot(true);
    // Without a cache the kind is 0 and the enumeration empty: plain values still get their nodes,
    // while an ExtensionObject gets past buildStructured with nothing built and, if it is a single
    // one, goes on to buildRaw.
    const int definitionKind = m_typeCache ? m_typeCache->definitionType(dataType) : 0;
    const UaEnumDefinition enumDefinition = m_typeCache ? m_typeCache->enumDefinition(dataType) : UaEnumDefinition();
    const bool structured = value.type() == OpcUa_Types_ExtensionObject;
    if (value.isMatrix()) {
        m_valueRank = value.dimensionCount();
        // Matrices of structures and option sets have no tree: value() says so.
        if (definitionKind != 3 && !structured)
            m_root.setValue(value, enumDefinition);
        return;
    }
    // 1 stands for a one-dimensional array and -1 for a scalar, as in the ValueRank attribute.
    // This is only what the value itself shows; setArrayDimensions replaces it with the rank it is
    // given.
    m_valueRank = value.isArray() ? 1 : -1;
    // Option sets must be tested first: their value may be a number or an ExtensionObject, and the
    // latter would otherwise go to buildStructured, which accepts only kind 1. Kind 3 also proves
    // that there is a cache.
    if (definitionKind == 3) {
        buildOptionSet(value, m_typeCache->optionSetDefinition(dataType));
    } else if (structured) {
        buildStructured(value, dataType);
    } else {
        m_root.setValue(value, enumDefinition);
    }
    // Last resort for a single ExtensionObject that gave no rows; arrays never take this way.
    if (structured && !value.isArray() && m_root.childCount() == 0)
        buildRaw(value);
}

void QvelVariantModel::buildRaw(const UaVariant& value)
{
    UaExtensionObject object;
    value.toExtensionObject(object);
    // There is no binary body when the object is encoded in some other way, and the root then
    // stays as it is.
    const OpcUa_ByteString* body = object.binaryBody();
    if (!body)
        return;
    // The object's own type id is looked up, not the declared data type, because the body was
    // written by the type it names.
    const UaNodeId typeId = object.encodingTypeId();
    const int kind = m_typeCache ? m_typeCache->definitionType(typeId) : 0;
    QString name = tr("Unknown ExtensionObject");
    QString reason;
    // A known type gives its name to the row, and the failure text tells why its body did not
    // decode. An option set is checked through its structure form, since that is how it is laid
    // out inside an ExtensionObject.
    if (kind == 1) {
        const UaStructureDefinition definition = m_typeCache->structureDefinition(typeId);
        name = QString::fromUtf8(definition.name().toUtf8());
        reason = QvelRawBody::failure(*body, definition);
    } else if (kind == 3) {
        const UaOptionSetDefinition definition = m_typeCache->optionSetDefinition(typeId);
        name = QString::fromUtf8(definition.name().toUtf8());
        reason = QvelRawBody::failure(*body, definition.structureDefinition());
    } else {
        reason = QvelRawBody::unknownEncoding(typeId);
    }
    // The body decodes and yet built nothing: its type is not one the tree shows.
    if (reason.isEmpty())
        reason = tr("The value's type cannot be shown as a tree");
    m_root.setRawValue(value, name, reason);
}

void QvelVariantModel::buildOptionSet(const UaVariant& value, const UaOptionSetDefinition& definition)
{
    // What does not convert builds nothing rather than a tree of defaults.
    if (value.isArray()) {
        UaGenericOptionSetArray array(definition);
        if (array.setFromVariant(value).isGood())
            m_root.setOptionSetArray(array);
    } else {
        UaGenericOptionSetValue optionSet;
        if (optionSet.setFromVariant(value, definition).isGood())
            m_root.setOptionSetValue(optionSet);
    }
}

void QvelVariantModel::buildStructured(const UaVariant& value, const UaNodeId& dataType)
{
    if (!m_typeCache)
        return;
    if (!value.isArray()) {
        UaExtensionObject object;
        value.toExtensionObject(object);
        // An object held as a decoded C structure is turned into its binary form first, so that
        // the type id and the body read below belong to the same encoding.
        if (object.encoding() == OpcUa_ExtensionObjectEncoding_EncodeableObject)
            object.changeEncoding(OpcUa_ExtensionObjectEncoding_Binary);
        // The id comes from the object, so a value of a subtype is decoded with its own definition
        // and not with that of the declared type.
        const UaNodeId typeId = object.encodingTypeId();
        if (m_typeCache->definitionType(typeId) != 1)
            return;
        const UaStructureDefinition definition = m_typeCache->structureDefinition(typeId);
        // A body that does not decode builds nothing rather than a tree of defaults.
        UaStatus status;
        if (definition.isUnion()) {
            const UaGenericUnionValue union_(object, definition, &status);
            if (status.isGood())
                m_root.setUnionValue(union_);
        } else {
            const UaGenericStructureValue structure(object, definition, &status);
            if (status.isGood())
                m_root.setStructureValue(structure);
        }
        return;
    }
    UaExtensionObjectArray objects;
    value.toExtensionObjectArray(objects);
    for (OpcUa_UInt32 k = 0; k < objects.length(); ++k) {
        UaExtensionObject object(objects[k]);
        if (object.encoding() == OpcUa_ExtensionObjectEncoding_EncodeableObject) {
            object.changeEncoding(OpcUa_ExtensionObjectEncoding_Binary);
            // The slot is a raw structure that would not free its old content when overwritten, so
            // it is cleared before the re-encoded copy goes in.
            OpcUa_ExtensionObject_Clear(&objects[k]);
            object.copyTo(&objects[k]);
        }
    }
    // The first element's type is used for the whole array, and an empty array falls back to the
    // declared data type. If the elements do not all convert with that one definition, the status
    // is bad and nothing is built.
    const UaNodeId typeId = objects.length() == 0 ? dataType : UaExtensionObject(objects[0]).encodingTypeId();
    if (m_typeCache->definitionType(typeId) != 1)
        return;
    const UaStructureDefinition definition = m_typeCache->structureDefinition(typeId);
    UaStatus status;
    if (definition.isUnion()) {
        const UaGenericUnionArray array(objects, definition, &status);
        if (status.isGood())
            m_root.setUnionArray(array);
    } else {
        const UaGenericStructureArray array(objects, definition, &status);
        if (status.isGood())
            m_root.setStructureArray(array);
    }
}

QvelVariantModel::~QvelVariantModel() = default;

void QvelVariantModel::setArrayDimensions(int valueRank, const UaInt32Array& arrayDimensions)
{
    m_valueRank = valueRank;
    m_arrayDimensions = arrayDimensions;
    // A length may vary when no dimensions are given or when one of them is 0. So an empty list
    // and 0, 3 allow resizing, while 2, 3 does not.
    m_variableLength = arrayDimensions.length() == 0;
    for (OpcUa_UInt32 d = 0; d < arrayDimensions.length(); ++d) {
        if (arrayDimensions[d] == 0)
            m_variableLength = true;
    }
}

UaVariant QvelVariantModel::value(bool* ok) const
{
    return m_root.value(ok);
}

int QvelVariantModel::builtInTypeOf(const UaNodeId& dataType) const
{
    if (m_typeCache)
        return m_typeCache->builtInType(dataType, UaEnumDefinition());
    // Without a cache only the built-in types themselves are known.
    const OpcUa_NodeId* raw = dataType.toOpcUaNodeId();
    // In namespace 0 the numeric ids 1 to 25 are the built-in types themselves, so id 6 gives
    // Int32. A string id, another namespace or a number such as 29 gives 0, and flags() keeps a
    // scalar of type 0 from being edited.
    if (raw->NamespaceIndex == 0 && raw->IdentifierType == OpcUa_IdentifierType_Numeric &&
        raw->Identifier.Numeric >= 1 && raw->Identifier.Numeric <= OpcUa_Types_DiagnosticInfo)
        return int(raw->Identifier.Numeric);
    return 0;
}

// Puts a new node with default content in the row of the old one, whose value is not carried over.
// The root and nodes outside the tree are ignored, as is a kind out of range.
void QvelVariantModel::replaceNode(QvelVariantNode* node, int arrayKind, const UaNodeId& dataType)
{
    if (!node || !isInTree(node) || node == &m_root || arrayKind < ScalarKind || arrayKind > MatrixKind)
        return;
    // All that is needed from the old node is read before it is removed, and node is not used
    // after that.
    QvelVariantNode* parentNode = node->parent();
    const int row = node->row();
    const QString name = node->name();
    const bool changeable = node->isDataTypeChangeable();
    // One index serves both the removal and the insertion, because the parent itself does not
    // move. For a top-level node it is invalid, which Qt takes as the root.
    const QModelIndex parentIndex = indexOf(parentNode, 0);
    beginRemoveRows(parentIndex, row, row);
    parentNode->removeChild(row);
    endRemoveRows();

    const int builtInType = builtInTypeOf(dataType);
    const bool structured = builtInType == OpcUa_Types_ExtensionObject;
    // The definition is looked up only for types carried as ExtensionObjects. An option set with a
    // numeric base keeps kind 0 and becomes a plain number.
    const int definitionKind = structured && m_typeCache ? m_typeCache->definitionType(dataType) : 0;
    const UaStructureDefinition structure =
        definitionKind == 1 ? m_typeCache->structureDefinition(dataType) : UaStructureDefinition();
    const UaOptionSetDefinition optionSet =
        definitionKind == 3 ? m_typeCache->optionSetDefinition(dataType) : UaOptionSetDefinition();
    QvelValueKind rootKind = KindNone;
    // The new node is built without a parent, so isInTree is false for it and row changes reported
    // while it is filled do not reach the views. They learn of the whole subtree from the single
    // insertion at the end.
    QvelVariantNode* fresh = nullptr;
    if (arrayKind == ScalarKind) {
        QvelVariantNodeValue* valueNode = new QvelVariantNodeValue(name, nullptr, this);
        if (!structured) {
            valueNode->setDefaultValue(0, builtInType, UaEnumDefinition());
            rootKind = KindScalar;
        } else if (definitionKind == 1 && structure.isUnion()) {
            valueNode->setUnionValue(UaGenericUnionValue(structure));
            rootKind = KindUnion;
        } else if (definitionKind == 1) {
            valueNode->setStructureValue(UaGenericStructureValue(structure));
            rootKind = KindStructure;
        } else if (definitionKind == 3) {
            valueNode->setOptionSetValue(UaGenericOptionSetValue(optionSet));
            rootKind = KindOptionSet;
        }
        // A structured type with neither kind 1 nor kind 3 leaves the node without a value and
        // rootKind at KindNone.
        fresh = valueNode;
    } else {
        // Exactly one of these two is set below, and the later tests of array tell the shapes
        // apart. The matrix starts without dimensions.
        QvelVariantNodeArray* array = nullptr;
        QvelVariantNodeMatrix* matrix = nullptr;
        if (arrayKind == ArrayKindValue)
            fresh = array = new QvelVariantNodeArray(name, builtInType, nullptr, this);
        else
            fresh = matrix = new QvelVariantNodeMatrix(name, builtInType, UaInt32Array(), nullptr, this);
        if (structured && m_typeCache) {
            const UaEnumDefinition enumeration = m_typeCache->enumDefinition(dataType);
            if (array) {
                array->setEnumDefinition(enumeration);
                array->setStructureDefinition(structure);
                array->setOptionSetDefinition(optionSet);
            } else {
                matrix->setEnumDefinition(enumeration);
                matrix->setStructureDefinition(structure);
                matrix->setOptionSetDefinition(optionSet);
            }
        }
        // A matrix of structures or option sets matches no branch and keeps KindNone, just as the
        // constructor builds no tree for one.
        if (!structured)
            rootKind = array ? KindArray : KindMatrix;
        else if (array && definitionKind == 1)
            rootKind = structure.isUnion() ? KindUnionArray : KindStructureArray;
        else if (array && definitionKind == 3)
            rootKind = KindOptionSetArray;
    }
    // Carried over so that a node whose type could be switched can be switched again after the
    // exchange.
    fresh->setDataTypeChangeable(changeable);
    // A shape the root cannot collect leaves it without a kind: value() says so.
    if (parentNode == &m_root)
        m_root.setShape(rootKind, builtInType, structure, optionSet);
    beginInsertRows(parentIndex, row, row);
    parentNode->insertChild(row, fresh);
    endInsertRows();
}

// Climbs until it meets the root or runs out of parents. The root itself counts as inside; a null
// node does not.
bool QvelVariantModel::isInTree(const QvelVariantNode* node) const
{
    while (node && node != &m_root)
        node = node->parent();
    return node == &m_root;
}

// The root has no index of its own. It yields the invalid one, which Qt reads as the top level,
// and so does a node outside the tree.
QModelIndex QvelVariantModel::indexOf(const QvelVariantNode* node, int column) const
{
    if (!node || node == &m_root || !isInTree(node))
        return QModelIndex();
    return createIndex(node->row(), column, const_cast<QvelVariantNode*>(node));
}

// The pointer was stored by createIndex, so an index is usable only while its node exists; that is
// why removals must be announced to the views.
QvelVariantNode* QvelVariantModel::nodeOf(const QModelIndex& index) const
{
    return index.isValid() ? static_cast<QvelVariantNode*>(index.internalPointer()) : nullptr;
}

// first and last are both included: adding two rows after three existing ones means 3 and 4. The
// matching end call tests isInTree again, so the node must not be attached or detached between the
// two, or begin and end would no longer pair up.
void QvelVariantModel::beginInsertChildren(QvelVariantNode* node, int first, int last)
{
    if (isInTree(node))
        beginInsertRows(indexOf(node, 0), first, last);
}

void QvelVariantModel::endInsertChildren(QvelVariantNode* node)
{
    if (isInTree(node))
        endInsertRows();
}

// Must be called while the rows are still there, since Qt lets views look at them before they go.
void QvelVariantModel::beginRemoveChildren(QvelVariantNode* node, int first, int last)
{
    if (isInTree(node))
        beginRemoveRows(indexOf(node, 0), first, last);
}

void QvelVariantModel::endRemoveChildren(QvelVariantNode* node)
{
    if (isInTree(node))
        endRemoveRows();
}

int QvelVariantModel::columnCount(const QModelIndex&) const
{
    return 2;
}

QVariant QvelVariantModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || (role != Qt::DisplayRole && role != Qt::ToolTipRole))
        return QVariant();
    if (section == 0)
        return tr("Name");
    if (section == 1)
        return tr("Value");
    return QVariant();
}

QModelIndex QvelVariantModel::index(int row, int column, const QModelIndex& parent) const
{
    // Only column 0 has children, a rule rowCount follows too. Without it the rows would appear a
    // second time under the Value column.
    if (parent.isValid() && parent.column() > 0)
        return QModelIndex();
    const QvelVariantNode* parentNode = parent.isValid() ? nodeOf(parent) : &m_root;
    if (row < 0 || row >= parentNode->childCount() || column < 0 || column > 1)
        return QModelIndex();
    return createIndex(row, column, parentNode->child(row));
}

QModelIndex QvelVariantModel::parent(const QModelIndex& index) const
{
    const QvelVariantNode* node = nodeOf(index);
    // Nodes directly below the root are top-level rows, so their parent is the invalid index and
    // the hidden root never shows up in a view.
    if (!node || !node->parent() || node->parent() == &m_root)
        return QModelIndex();
    // Column 0 whatever column was asked about, because children hang on that one alone.
    return createIndex(node->parent()->row(), 0, node->parent());
}

int QvelVariantModel::rowCount(const QModelIndex& parent) const
{
    if (parent.column() > 0)
        return 0;
    return parent.isValid() ? nodeOf(parent)->childCount() : m_root.childCount();
}

bool QvelVariantModel::hasChildren(const QModelIndex& parent) const
{
    return rowCount(parent) > 0;
}

Qt::ItemFlags QvelVariantModel::flags(const QModelIndex& index) const
{
    const QvelVariantNode* node = nodeOf(index);
    if (!node)
        return Qt::NoItemFlags;
    // An unchecked part is absent: its Value cell can only be selected.
    if (index.column() == 1 && !node->isChecked())
        return Qt::ItemIsSelectable;
    Qt::ItemFlags result = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    // Read-only takes away editing and the check boxes but leaves rows enabled, so the tree can
    // still be browsed.
    if (m_readOnly)
        return result;
    const auto* scalar = dynamic_cast<const QvelVariantNodeScalar*>(node);
    // A field without a built-in type is shown, never edited.
    if (index.column() == 1 && ((scalar && scalar->builtInType() != 0) ||
                                dynamic_cast<const QvelVariantNodeSwitchField*>(node)))
        result |= Qt::ItemIsEditable;
    if (index.column() == 0 && node->isCheckable())
        result |= Qt::ItemIsUserCheckable;
    return result;
}

QVariant QvelVariantModel::data(const QModelIndex& index, int role) const
{
    const QvelVariantNode* node = nodeOf(index);
    if (!node)
        return QVariant();
    const auto* scalar = dynamic_cast<const QvelVariantNodeScalar*>(node);
    const auto* array = dynamic_cast<const QvelVariantNodeArray*>(node);
    const auto* matrix = dynamic_cast<const QvelVariantNodeMatrix*>(node);
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
    case Qt::ToolTipRole:
        if (index.column() == 0)
            return node->name();
        if (index.column() == 1) {
            // The editor starts from digits that read back to the same number.
            if (role == Qt::EditRole && scalar)
                return scalar->editText();
            return node->valueText();
        }
        return QVariant();
    case Qt::CheckStateRole:
        if (index.column() == 0 && node->isCheckable())
            return int(node->isChecked() ? Qt::Checked : Qt::Unchecked);
        return QVariant();
    case ValueRole: return QVariant::fromValue(node->value());
    case TypeCacheRole: return QVariant::fromValue(m_typeCache);
    case ReadOnlyRole:
        // With resizing barred, only the array or matrix that is the whole value reports itself
        // read-only. Its elements and nested arrays still follow m_readOnly.
        if (m_noResize && isTopLevel(node) && (array || matrix))
            return true;
        return m_readOnly;
    case DataTypeRole: return QVariant::fromValue(node->dataTypeId());
    case EnumDefinitionRole:
        return scalar ? QVariant::fromValue(scalar->enumDefinition()) : QVariant();
    case ArrayKindRole: return arrayKindOf(node);
    case LengthRole:
        if (array)
            return QString::number(array->childCount());
        if (matrix) {
            // Each dimension is written with a comma after it and the last comma is cut off: 2 and
            // 3 give "2,3,", then "2,3". The LengthRole branch of setData splits the same form
            // again.
            QString text;
            const UaInt32Array dimensions = matrix->dimensions();
            for (OpcUa_UInt32 d = 0; d < dimensions.length(); ++d)
                text += QStringLiteral("%1,").arg(dimensions[d]);
            text.chop(1);
            return text;
        }
        return QVariant();
    case ChoicesRole:
        if (const auto* switchField = dynamic_cast<const QvelVariantNodeSwitchField*>(node))
            return switchField->choices();
        return QVariant();
    case DataTypeChangeableRole: return node->isDataTypeChangeable();
    // Rank and dimensions describe the whole value, so nodes further down answer -1 and no
    // dimensions.
    case ValueRankRole: return isTopLevel(node) ? m_valueRank : -1;
    case ArrayDimensionsRole: return isTopLevel(node) ? QVariant::fromValue(m_arrayDimensions) : QVariant();
    // The top level follows the dimensions that were set. Below it a length may change unless the
    // node's type is DiagnosticInfo.
    case VariableLengthRole:
        if (isTopLevel(node))
            return m_variableLength;
        return !(node->dataTypeId() == UaNodeId(OpcUa_UInt32(OpcUa_Types_DiagnosticInfo), 0));
    default: return QVariant();
    }
}

bool QvelVariantModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    QvelVariantNode* node = nodeOf(index);
    if (!node)
        return false;
    auto* scalar = dynamic_cast<QvelVariantNodeScalar*>(node);
    bool changed = false;
    if (index.column() == 0) {
        if (role != Qt::CheckStateRole || !node->isCheckable())
            return false;
        bool isInt = false;
        // Anything but Qt::Checked unchecks the node, partly checked and non-numeric input
        // included. The comparison has to come first, as toInt sets isInt.
        node->setChecked(value.toInt(&isInt) == Qt::Checked && isInt);
        changed = true;
    } else if (index.column() == 1) {
        switch (role) {
        case Qt::EditRole:
            if (auto* switchField = dynamic_cast<QvelVariantNodeSwitchField*>(node)) {
                switchField->setSwitchValue(value.toString());
                changed = true;
            } else {
                changed = scalar && scalar->assignEdit(value);
            }
            break;
        case ValueRole:
            // Whole variants are accepted by scalar nodes only, and assignVariant has the last
            // word on whether the value fits.
            changed = scalar && value.canConvert<UaVariant>() && scalar->assignVariant(value.value<UaVariant>());
            break;
        case DataTypeRole:
            // Setting the type the node already has is refused, since the exchange would put a
            // default in place of its value.
            if (value.canConvert<UaNodeId>() && !(value.value<UaNodeId>() == node->dataTypeId())) {
                // Returns without dataChanged: the removal and insertion have informed the views,
                // and index still refers to the node that was taken out.
                replaceNode(node, arrayKindOf(node), value.value<UaNodeId>());
                return true;
            }
            return false;
        case ArrayKindRole: {
            bool isInt = false;
            const int kind = value.toInt(&isInt);
            // The present shape is refused as well, so choosing it again does not reset the
            // content.
            if (!isInt || kind < ScalarKind || kind > MatrixKind || kind == arrayKindOf(node))
                return false;
            replaceNode(node, kind, node->dataTypeId());
            return true;
        }
        case LengthRole: {
            if (value.type() != QVariant::String)
                return false;
            if (auto* array = dynamic_cast<QvelVariantNodeArray*>(node)) {
                // Text that is no number empties the array.
                changed = array->setLength(value.toString().toInt());
            } else if (auto* matrix = dynamic_cast<QvelVariantNodeMatrix*>(node)) {
                // Empty parts are kept so that they fail to parse: "2,3" gives 2 and 3, while
                // "2,,3" and an empty text are turned down. Every part is read before
                // setDimensions runs, so bad text leaves the matrix unchanged.
                const QStringList parts = value.toString().split(QLatin1Char(','), Qt::KeepEmptyParts);
                UaInt32Array dimensions;
                dimensions.create(OpcUa_UInt32(parts.size()));
                for (int d = 0; d < parts.size(); ++d) {
                    bool ok = false;
                    dimensions[OpcUa_UInt32(d)] = parts[d].toInt(&ok, 10);
                    if (!ok)
                        return false;
                }
                changed = matrix->setDimensions(dimensions);
            }
            break;
        }
        default: break;
        }
    }
    if (changed)
        emit dataChanged(index, index);
    return changed;
}
