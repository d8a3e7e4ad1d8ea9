/*
 * Turns the fields of one event into a two-column tree of names and display texts. sltSetEvent
 * gathers the structure types found in the fields, has their definitions read in a flow step and
 * then calls show, which rebuilds the tree inside a model reset; without such types it calls show
 * at once. show feeds the fields to addValueNode, and from there addRaw, addScalar and the
 * type-specific helpers call one another down through arrays, matrices and structures. Nodes hold
 * texts, not values, and belong to their parent, so deleting a node deletes its subtree.
 */
#include "qveldetailsmodel.h"

#include <QByteArray>
#include <QHash>
#include <QColor>
#include <QPalette>
#include <QUuid>

#include <clientsdk/uasession.h>
#include <quenvale/jobs/qvelguiqueue.h>
#include <quenvale/qvelns0names.h>
#include <uabase/uadatetime.h>
#include <uabase/uaextensionobject.h>
#include <uabase/uagenericoptionsetvalue.h>
#include <uabase/uagenericstructurevalue.h>
#include <uabase/uastructurefield.h>
#include <uastack/opcua_encodeable.h>
#include <uastack/opcua_encodeabletype.h>
#include <uastack/opcua_memory.h>
#include <uastack/opcua_stream.h>

#include "qveleventtext.h"

#include <cstring>
#include <limits>
#include <memory>

namespace {

QString stackText(const OpcUa_String& s)
{
    const UaString copy(&s);
    return QString::fromUtf8(copy.toUtf8());
}

QString qtext(const UaString& s)
{
    return QString::fromUtf8(s.toUtf8());
}

QString guidText(const OpcUa_Guid& g)
{
    return QUuid(g.Data1, g.Data2, g.Data3, g.Data4[0], g.Data4[1], g.Data4[2], g.Data4[3], g.Data4[4], g.Data4[5],
                 g.Data4[6], g.Data4[7])
        .toString();
}

QByteArray bytes(const OpcUa_ByteString& b)
{
    if (b.Length <= 0 || !b.Data)
        return QByteArray();
    return QByteArray(reinterpret_cast<const char*>(b.Data), b.Length);
}

// A scalar view of element i of an array block: it borrows the element, never owns it.
OpcUa_Variant elementView(OpcUa_Byte type, const void* block, int i)
{
    // Built for reading only: clearing the view would free memory that belongs to the block. The
    // caller makes sure beforehand that elementSize is not 0 for the type. Element 3 of an Int32
    // block (size 4) is read at byte offset 12.
    OpcUa_Variant view;
    std::memset(&view, 0, sizeof(view));
    view.Datatype = type;
    view.ArrayType = OpcUa_VariantArrayType_Scalar;
    const std::size_t size = UaVariant::elementSize(type);
    const auto* element = static_cast<const char*>(block) + size * std::size_t(i);
    // In an array these types lie as whole structures in the block, while a scalar variant holds a
    // pointer to one. So the element's address is copied for them, and the element's own bytes for
    // the types under default.
    switch (type) {
    case OpcUa_Types_Guid:
    case OpcUa_Types_NodeId:
    case OpcUa_Types_ExpandedNodeId:
    case OpcUa_Types_QualifiedName:
    case OpcUa_Types_LocalizedText:
    case OpcUa_Types_ExtensionObject:
    case OpcUa_Types_DataValue:
    case OpcUa_Types_DiagnosticInfo:
        // Held by pointer in a scalar.
        std::memcpy(&view.Value, &element, sizeof(element));
        break;
    default:
        std::memcpy(&view.Value, element, size);
        break;
    }
    return view;
}

} // namespace

// The constructor hooks the node into its parent, which then owns it. That is why a plain new
// without keeping the pointer is enough in the code below; without a parent the creator has to
// delete the node, as the model does with m_root.
QvelDetailsNode::QvelDetailsNode(const QString& nodeName, const QString& nodeValue, QvelDetailsNode* parentNode)
    : parent(parentNode), name(nodeName), value(nodeValue)
{
    if (parent)
        parent->children.append(this);
}

// Deletes the subtree but does not take the node out of its parent's list. Whoever deletes
// children has to clear that list too, as clear and show do.
QvelDetailsNode::~QvelDetailsNode()
{
    qDeleteAll(children);
}

int QvelDetailsNode::row() const
{
    return parent ? parent->children.indexOf(const_cast<QvelDetailsNode*>(this)) : 0;
}

QvelDetailsModel::QvelDetailsModel(QvelApplicationInterface* appInterface, bool showDate, QObject* parent)
    : QAbstractItemModel(parent), m_app(appInterface), m_root(new QvelDetailsNode(QStringLiteral("Root"), QString(), nullptr))
{
    m_showUtc = m_app->setting(QStringLiteral("General.ShowUTCTimestamps")).toBool();
    m_timeFormat = eventTimeFormat(showDate);
}

QvelDetailsModel::~QvelDetailsModel()
{
    delete m_root;
}

// Maps Qt's invalid index to the hidden root, so top-level rows need no special case in index and
// rowCount. The pointer in a valid index is good only until the next model reset.
QvelDetailsNode* QvelDetailsModel::nodeOf(const QModelIndex& index) const
{
    return index.isValid() ? static_cast<QvelDetailsNode*>(index.internalPointer()) : m_root;
}

QModelIndex QvelDetailsModel::index(int row, int column, const QModelIndex& parent) const
{
    const QvelDetailsNode* node = nodeOf(parent);
    if (row < 0 || row >= node->children.size() || column < 0 || column > 1)
        return QModelIndex();
    return createIndex(row, column, node->children.at(row));
}

QModelIndex QvelDetailsModel::parent(const QModelIndex& child) const
{
    if (!child.isValid())
        return QModelIndex();
    // The root has no index of its own, so its children report an invalid parent. Deeper nodes get
    // a parent index in column 0, the only column that rowCount gives children to.
    QvelDetailsNode* up = nodeOf(child)->parent;
    if (!up || up == m_root)
        return QModelIndex();
    return createIndex(up->row(), 0, up);
}

int QvelDetailsModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid() && parent.column() != 0)
        return 0;
    return nodeOf(parent)->children.size();
}

int QvelDetailsModel::columnCount(const QModelIndex&) const
{
    return 2;
}

QVariant QvelDetailsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QVariant();
    if (section == 0)
        return tr("Name");
    if (section == 1)
        return tr("Value");
    return QVariant();
}

Qt::ItemFlags QvelDetailsModel::flags(const QModelIndex& index) const
{
    return index.isValid() ? Qt::ItemIsSelectable | Qt::ItemIsEnabled : Qt::NoItemFlags;
}

QVariant QvelDetailsModel::data(const QModelIndex& index, int role) const
{
    const QvelGuiQueue::RowLookUps atOnce; // rows never wait for a server
    if (!index.isValid())
        return QVariant();
    const QvelDetailsNode* node = nodeOf(index);
    if (role == Qt::DisplayRole) {
        if (index.column() == 0)
            return node->name.isEmpty() ? tr("ConditionId") : node->name;
        return node->value;
    }
    if (role == Qt::ForegroundRole && node->faded) {
        // The text colour with 150 less alpha, clamped at 0: an opaque 255 becomes 105, while 120
        // becomes 0, fully transparent.
        QColor colour = QPalette().color(QPalette::Text);
        colour.setAlpha(std::max(0, colour.alpha() - 150));
        return colour;
    }
    return QVariant();
}

void QvelDetailsModel::clear()
{
    beginResetModel();
    qDeleteAll(m_root->children);
    m_root->children.clear();
    endResetModel();
}

void QvelDetailsModel::sltSetEvent(EventFieldMap fields, uint serverId)
{
    // Numbers this request. It is raised on the direct path too, so an event shown at once also
    // outdates a step still running for an earlier one.
    const unsigned run = ++m_setRun;
    // A structure the session has not met yet has its definition read from the server:
    // the fields' own ones are asked for beside the window first, so the session has
    // them when the tree is built, in that step's done. Nested ones come with their
    // parent's definition.
    UaClientSdk::UaSession* session = m_app->session(serverId);
    QList<UaNodeId> types;
    // Gathers only binary bodies whose type lies outside namespace 0. The pointer is tested
    // because a scalar variant may hold none.
    const auto collect = [&types](const OpcUa_ExtensionObject* object) {
        if (object && object->Encoding == OpcUa_ExtensionObjectEncoding_Binary && object->TypeId.NodeId.NamespaceIndex != 0)
            types.append(UaNodeId(object->TypeId.NodeId));
    };
    for (auto it = fields.constBegin(); session && it != fields.constEnd(); ++it) {
        const OpcUa_Variant& value = *it.value().value.toOpcUaVariant();
        if (value.Datatype != OpcUa_Types_ExtensionObject)
            continue;
        if (value.ArrayType == OpcUa_VariantArrayType_Scalar)
            collect(value.Value.ExtensionObject);
        else if (value.ArrayType == OpcUa_VariantArrayType_Array && value.Value.Array.Value.ExtensionObjectArray)
            for (OpcUa_Int32 i = 0; i < value.Value.Array.Length; ++i)
                collect(&value.Value.Array.Value.ExtensionObjectArray[i]);
    }
    // Here the tree is complete when the function returns and eventShown is not emitted; that
    // signal belongs to the deferred path.
    if (types.isEmpty()) {
        show(fields, serverId);
        return;
    }
    // Filled by the step and read in its done. The key is the type's full string, and
    // addBinaryExtensionObject has to build the same one to find an entry.
    auto read = std::make_shared<QHash<QString, UaStructureDefinition>>();
    m_flows.step(
        [session, types, read] {
            for (const UaNodeId& type : types)
                read->insert(qtext(type.toFullString()), session->structureDefinition(type));
        },
        [this, run, fields, serverId, read] {
            // Another event set meanwhile is the one to show.
            if (run != m_setRun)
                return;
            // The tree takes the definitions as the step found them: one the server did
            // not give is not asked for again here, on the GUI thread.
            m_read = read.get();
            show(fields, serverId);
            // The hash goes away with the step's lambdas, so the raw pointer must not outlast this
            // call; with nullptr a later show asks the session instead.
            m_read = nullptr;
            emit eventShown();
        });
}

void QvelDetailsModel::show(const EventFieldMap& fields, uint serverId)
{
    const bool showNull = m_app->setting(QStringLiteral("EventsPlugin.ShowNullEventFields"), QVariant()).toBool();
    beginResetModel();
    // Set before the first node is added, because addBinaryExtensionObject looks up the session by
    // it.
    m_serverId = serverId;
    qDeleteAll(m_root->children);
    m_root->children.clear();
    for (auto it = fields.constBegin(); it != fields.constEnd(); ++it) {
        if (showNull || !it.value().value.isEmpty())
            addValueNode(it.key(), it.value().value, m_root, UaStructureDefinition(), it.value().enumDefinition,
                         it.value().optionSetDefinition);
    }
    endResetModel();
}

QvelDetailsNode* QvelDetailsModel::addValueNode(const QString& name, const UaVariant& value, QvelDetailsNode* parent,
                                                const UaStructureDefinition& structure,
                                                const UaEnumDefinition& enumeration,
                                                const UaOptionSetDefinition& optionSet)
{
    // The variant is only borrowed for the call. That lets callers pass a temporary, as the
    // structure code below does with structure.value(i).
    return addRaw(name, *value.toOpcUaVariant(), parent, structure, enumeration, optionSet);
}

// Sorts a value by its shape: a scalar goes to addScalar, an array or matrix gets a node with its
// elements as children. structure only lends its name to the heading of such a node; it is not
// used to decode elements. An unknown shape returns null, so callers that use the result have to
// test it.
QvelDetailsNode* QvelDetailsModel::addRaw(const QString& name, const OpcUa_Variant& value, QvelDetailsNode* parent,
                                          const UaStructureDefinition& structure, const UaEnumDefinition& enumeration,
                                          const UaOptionSetDefinition& optionSet)
{
    if (!parent)
        parent = m_root;
    if (value.ArrayType == OpcUa_VariantArrayType_Scalar)
        return addScalar(name, value, parent, enumeration, optionSet);
    if (value.ArrayType != OpcUa_VariantArrayType_Array && value.ArrayType != OpcUa_VariantArrayType_Matrix)
        return nullptr;

    QString typeName = m_app->builtInTypeName(value.Datatype).mid(10);
    if (!structure.isNull())
        typeName = qtext(structure.name());
    const bool matrix = value.ArrayType == OpcUa_VariantArrayType_Matrix;
    auto* node = new QvelDetailsNode(name, matrix ? tr("Matrix of %1").arg(typeName) : tr("Array of %1").arg(typeName),
                                     parent);
    qint64 count = 0;
    QVector<qint64> dimensions;
    const void* block = nullptr;
    bool broken = false;
    if (matrix) {
        const OpcUa_VariantMatrixValue& m = value.Value.Matrix;
        block = m.Value.Array;
        if (m.NoOfDimensions > 0 && m.Dimensions) {
            count = 1;
            // The element count is the product of the dimensions: 2 x 3 gives 6. Dividing the
            // limit by the next length shows beforehand whether the product would pass it: for
            // 65536 x 65536, 2147483647 / 65536 is 32767, and the count of 65536 is above that. A
            // zero length makes the count 0, which is accepted as an empty matrix.
            for (OpcUa_Int32 d = 0; d < m.NoOfDimensions && !broken; ++d) {
                const qint64 length = m.Dimensions[d];
                // A negative length or a product past what an array can hold is no matrix.
                if (length < 0 || (length > 0 && count > std::numeric_limits<OpcUa_Int32>::max() / length))
                    broken = true;
                else
                    count *= length;
                dimensions.append(length);
            }
        } else if (m.NoOfDimensions != 0) {
            // A negative number of dimensions, or a positive one without a dimension list. Zero
            // dimensions are accepted as a matrix with no elements.
            broken = true;
        }
    } else {
        count = value.Value.Array.Length;
        block = value.Value.Array.Value.Array;
        broken = count < 0;
    }
    // Tested before an element is touched: with a count but no block, or a type of unknown size,
    // elementView would have nothing valid to read. The node keeps its heading and gets one error
    // row instead.
    if (broken || (count > 0 && (!block || UaVariant::elementSize(value.Datatype) == 0))) {
        new QvelDetailsNode(tr("Error"), tr("The dimensions do not match the elements."), node);
        return node;
    }
    // Bounds the size of the tree, as a single large array could otherwise bring a node for each
    // of its elements. With maxElements + 5 elements the last row says that 5 more are not shown.
    const qint64 shown = std::min<qint64>(count, maxElements);
    for (qint64 i = 0; i < shown; ++i) {
        QString elementName;
        if (matrix) {
            // Turns the flat position into indexes, the last dimension running fastest. In a 2 x 3
            // matrix, i = 4 gives 4 % 3 = 1 with rest 1, then 1 % 2 = 1, so the name is [1][1]. No
            // length can be 0 here, since the count would be 0 and the loop would not run.
            qint64 rest = i;
            QStringList parts;
            for (int d = dimensions.size() - 1; d >= 0; --d) {
                parts.prepend(QStringLiteral("[%1]").arg(rest % dimensions.at(d)));
                rest /= dimensions.at(d);
            }
            elementName = parts.join(QString());
        } else {
            elementName = QStringLiteral("[%1]").arg(i);
        }
        // Elements of a Variant array are full variants that may hold arrays themselves, so they
        // go back through addRaw. The enum and option set definitions are not passed on to them.
        if (value.Datatype == OpcUa_Types_Variant) {
            const auto* variants = static_cast<const OpcUa_Variant*>(block);
            addRaw(elementName, variants[i], node, UaStructureDefinition(), UaEnumDefinition(), UaOptionSetDefinition());
        } else {
            const OpcUa_Variant element = elementView(value.Datatype, block, int(i));
            addScalar(elementName, element, node, enumeration, optionSet);
        }
    }
    if (count > shown)
        new QvelDetailsNode(QStringLiteral("..."), tr("%1 more elements not shown").arg(count - shown), node);
    return node;
}

// Chooses the text by definition first and by data type second, so an enum or option set is not
// shown as a plain number. Types that a scalar variant holds by pointer may come with a null
// pointer; their cases test it before reading and show an empty value or a generic label.
QvelDetailsNode* QvelDetailsModel::addScalar(const QString& name, const OpcUa_Variant& value, QvelDetailsNode* parent,
                                             const UaEnumDefinition& enumeration,
                                             const UaOptionSetDefinition& optionSet)
{
    if (!enumeration.isNull() && value.Datatype == OpcUa_Types_Int32) {
        const OpcUa_Int32 number = value.Value.Int32;
        // The entry found counts only if it carries the number asked for. With 2 defined as Open
        // the text is "2 (Open)"; an undefined 7 gives "7 ()".
        const UaEnumValue entry = enumeration.enumValue(number);
        // An undefined number shows with an empty name.
        const QString label = entry.value() == number ? qtext(entry.name()) : QString();
        return new QvelDetailsNode(name, tr("%1 (%2)").arg(number).arg(label), parent);
    }
    if (!optionSet.isNull()) {
        auto* node = new QvelDetailsNode(name, qtext(optionSet.name()), parent);
        UaVariant copy;
        // attach makes copy use the caller's value without duplicating it. detach has to follow,
        // or copy's destructor would free data that belongs to the caller.
        copy.attach(&value);
        const UaGenericOptionSetValue bits(copy, optionSet);
        copy.detach();
        for (int i = 0; i < optionSet.childrenCount(); ++i)
            new QvelDetailsNode(tr("[%1] ").arg(i) + qtext(optionSet.child(i).text()),
                                bits.value(i) ? tr("true") : tr("false"), node);
        return node;
    }
    switch (value.Datatype) {
    case OpcUa_Types_Null: return new QvelDetailsNode(name, tr("Null"), parent);
    case OpcUa_Types_Boolean: return new QvelDetailsNode(name, value.Value.Boolean ? tr("True") : tr("False"), parent);
    case OpcUa_Types_SByte: return new QvelDetailsNode(name, QString::number(value.Value.SByte), parent);
    case OpcUa_Types_Int16: return new QvelDetailsNode(name, QString::number(value.Value.Int16), parent);
    case OpcUa_Types_Int32: return new QvelDetailsNode(name, QString::number(value.Value.Int32), parent);
    case OpcUa_Types_Int64: return new QvelDetailsNode(name, QString::number(value.Value.Int64), parent);
    case OpcUa_Types_Byte: return new QvelDetailsNode(name, QString::number(value.Value.Byte), parent);
    case OpcUa_Types_UInt16: return new QvelDetailsNode(name, QString::number(value.Value.UInt16), parent);
    case OpcUa_Types_UInt32: return new QvelDetailsNode(name, QString::number(value.Value.UInt32), parent);
    case OpcUa_Types_UInt64: return new QvelDetailsNode(name, QString::number(value.Value.UInt64), parent);
    // Six digits suit the precision of a Float: 0.1 stored as one is about 0.10000000149 as a
    // double, and the rounding brings it back to 0.1. A Double gets twelve.
    case OpcUa_Types_Float: return new QvelDetailsNode(name, QString::number(double(value.Value.Float), 'g', 6), parent);
    case OpcUa_Types_Double: return new QvelDetailsNode(name, QString::number(value.Value.Double, 'g', 12), parent);
    case OpcUa_Types_String: return addTextNode(name, value.Value.String, parent);
    case OpcUa_Types_DateTime: return addDateTimeNode(name, value.Value.DateTime, parent);
    case OpcUa_Types_Guid:
        return value.Value.Guid ? addGuidNode(name, *value.Value.Guid, parent) : addGuidNode(name, OpcUa_Guid(), parent);
    case OpcUa_Types_ByteString: {
        const QByteArray data = bytes(value.Value.ByteString);
        return new QvelDetailsNode(name,
                                   QStringLiteral("len=%1, 0x%2").arg(data.size()).arg(QString::fromLatin1(data.toHex())),
                                   parent);
    }
    case OpcUa_Types_XmlElement:
        return new QvelDetailsNode(name, QString::fromUtf8(bytes(value.Value.XmlElement)), parent);
    case OpcUa_Types_NodeId: {
        // A missing NodeId is shown as the null id, so the row still gets its usual children. It
        // needs no clearing, as a freshly initialised NodeId owns no memory.
        OpcUa_NodeId null;
        OpcUa_NodeId_Initialize(&null);
        return addNodeIdNode(name, value.Value.NodeId ? *value.Value.NodeId : null, parent);
    }
    case OpcUa_Types_ExpandedNodeId: {
        OpcUa_ExpandedNodeId null;
        OpcUa_ExpandedNodeId_Initialize(&null);
        return addExpandedNodeIdNode(name, value.Value.ExpandedNodeId ? *value.Value.ExpandedNodeId : null, parent);
    }
    case OpcUa_Types_StatusCode:
        return new QvelDetailsNode(name, m_app->statusCodeToString(value.Value.StatusCode), parent);
    case OpcUa_Types_QualifiedName: {
        OpcUa_QualifiedName null;
        OpcUa_QualifiedName_Initialize(&null);
        return addQualifiedNameNode(name, value.Value.QualifiedName ? *value.Value.QualifiedName : null, parent);
    }
    case OpcUa_Types_LocalizedText: {
        OpcUa_LocalizedText null;
        OpcUa_LocalizedText_Initialize(&null);
        return addLocalizedTextNode(name, value.Value.LocalizedText ? *value.Value.LocalizedText : null, parent);
    }
    case OpcUa_Types_ExtensionObject: {
        if (!value.Value.ExtensionObject)
            return new QvelDetailsNode(name, tr("ExtensionObject"), parent);
        return addExtensionObjectNode(name, *value.Value.ExtensionObject, parent);
    }
    case OpcUa_Types_DataValue: {
        if (!value.Value.DataValue) {
            OpcUa_DataValue null;
            OpcUa_DataValue_Initialize(&null);
            return addDataValueNode(name, null, parent);
        }
        return addDataValueNode(name, *value.Value.DataValue, parent);
    }
    default:
        return new QvelDetailsNode(name, tr("not yet implemented"), parent);
    }
}

QvelDetailsNode* QvelDetailsModel::addDateTimeNode(const QString& name, const OpcUa_DateTime& value,
                                                   QvelDetailsNode* parent)
{
    const UaDateTime time(value);
    // An absent time shows empty, never as the first day of the epoch.
    const QString text = time.isNull()  ? QString()
                         : m_showUtc   ? qtext(time.toString())
                                       : m_app->toQDateTime(time).toString(m_timeFormat);
    return new QvelDetailsNode(name, text, parent ? parent : m_root);
}

QvelDetailsNode* QvelDetailsModel::addGuidNode(const QString& name, const OpcUa_Guid& value, QvelDetailsNode* parent)
{
    return new QvelDetailsNode(name, guidText(value), parent ? parent : m_root);
}

QvelDetailsNode* QvelDetailsModel::addNodeIdNode(const QString& name, const OpcUa_NodeId& value,
                                                 QvelDetailsNode* parent)
{
    auto* node = new QvelDetailsNode(name, QStringLiteral("NodeId"), parent ? parent : m_root);
    new QvelDetailsNode(QStringLiteral("NamespaceIndex"), QString::number(value.NamespaceIndex), node);
    switch (value.IdentifierType) {
    case OpcUa_IdentifierType_Numeric: {
        new QvelDetailsNode(QStringLiteral("IdentifierType"), QStringLiteral("Numeric"), node);
        // Ids in namespace 0 are fixed by the OPC UA standard and so can be named: 85 shows as 85
        // followed by ns0NodeName(85) in brackets. The null id 0 stays a bare number, and so do
        // ids of other namespaces, whose meaning depends on the server.
        const OpcUa_UInt32 id = value.Identifier.Numeric;
        new QvelDetailsNode(QStringLiteral("Identifier"),
                            value.NamespaceIndex == 0 && id != 0 ? tr("%1 [%2]").arg(id).arg(ns0NodeName(id))
                                                                 : QString::number(id),
                            node);
        break;
    }
    case OpcUa_IdentifierType_String:
        new QvelDetailsNode(QStringLiteral("IdentifierType"), QStringLiteral("String"), node);
        new QvelDetailsNode(QStringLiteral("Identifier"), stackText(value.Identifier.String), node);
        break;
    case OpcUa_IdentifierType_Guid:
        new QvelDetailsNode(QStringLiteral("IdentifierType"), QStringLiteral("Guid"), node);
        new QvelDetailsNode(QStringLiteral("Identifier"),
                            value.Identifier.Guid ? guidText(*value.Identifier.Guid) : guidText(OpcUa_Guid()), node);
        break;
    case OpcUa_IdentifierType_Opaque:
        new QvelDetailsNode(QStringLiteral("IdentifierType"), QStringLiteral("Opaque"), node);
        new QvelDetailsNode(QStringLiteral("Identifier"),
                            QString::fromLatin1(bytes(value.Identifier.ByteString).toHex()), node);
        break;
    default:
        break;
    }
    return node;
}

QvelDetailsNode* QvelDetailsModel::addExpandedNodeIdNode(const QString& name, const OpcUa_ExpandedNodeId& value,
                                                         QvelDetailsNode* parent)
{
    auto* node = new QvelDetailsNode(name, QStringLiteral("ExpandedNodeId"), parent ? parent : m_root);
    addNodeIdNode(QStringLiteral("NodeId"), value.NodeId, node);
    new QvelDetailsNode(QStringLiteral("NamespaceUri"), stackText(value.NamespaceUri), node);
    new QvelDetailsNode(QStringLiteral("ServerIndex"), QString::number(value.ServerIndex), node);
    return node;
}

QvelDetailsNode* QvelDetailsModel::addQualifiedNameNode(const QString& name, const OpcUa_QualifiedName& value,
                                                        QvelDetailsNode* parent)
{
    return new QvelDetailsNode(name, QStringLiteral("%1, \"%2\"").arg(value.NamespaceIndex).arg(stackText(value.Name)),
                               parent ? parent : m_root);
}

QvelDetailsNode* QvelDetailsModel::addLocalizedTextNode(const QString& name, const OpcUa_LocalizedText& value,
                                                        QvelDetailsNode* parent)
{
    // Both texts go in through one arg call. With two chained calls a "%2" inside the locale would
    // be taken for the second placeholder and replaced.
    return new QvelDetailsNode(name,
                               QStringLiteral("\"%1\", \"%2\"").arg(stackText(value.Locale), stackText(value.Text)),
                               parent ? parent : m_root);
}

QvelDetailsNode* QvelDetailsModel::addDataValueNode(const QString& name, const OpcUa_DataValue& value,
                                                    QvelDetailsNode* parent)
{
    auto* node = new QvelDetailsNode(name, QStringLiteral("DataValue"), parent ? parent : m_root);
    addDateTimeNode(QStringLiteral("SourceTimestamp"), value.SourceTimestamp, node);
    new QvelDetailsNode(QStringLiteral("SourcePicoseconds"), QString::number(value.SourcePicoseconds), node);
    addDateTimeNode(QStringLiteral("ServerTimestamp"), value.ServerTimestamp, node);
    new QvelDetailsNode(QStringLiteral("ServerPicoseconds"), QString::number(value.ServerPicoseconds), node);
    new QvelDetailsNode(QStringLiteral("StatusCode"), m_app->statusCodeToString(value.StatusCode), node);
    addRaw(QStringLiteral("Value"), value.Value, node, UaStructureDefinition(), UaEnumDefinition(),
           UaOptionSetDefinition());
    return node;
}

QvelDetailsNode* QvelDetailsModel::addTextNode(const QString& name, const OpcUa_String& value, QvelDetailsNode* parent)
{
    return new QvelDetailsNode(name, stackText(value), parent ? parent : m_root);
}

// Binary bodies are read directly and objects decoded by the stack are encoded first. Whatever
// else arrives, such as an XML body or none, ends as a plain row with the generic label.
QvelDetailsNode* QvelDetailsModel::addExtensionObjectNode(const QString& name, const OpcUa_ExtensionObject& value,
                                                          QvelDetailsNode* parent)
{
    if (!parent)
        parent = m_root;
    if (value.Encoding == OpcUa_ExtensionObjectEncoding_Binary)
        return addBinaryExtensionObject(name, value, parent);
    if (value.Encoding == OpcUa_ExtensionObjectEncoding_EncodeableObject && value.Body.EncodeableObject.Type &&
        value.Body.EncodeableObject.Object) {
        // Decoded by the stack: encode it again and read it like a binary body.
        OpcUa_OutputStream* stream = nullptr;
        OpcUa_Byte* data = nullptr;
        OpcUa_UInt32 length = 0;
        // Each step runs only if the ones before it were good, so status keeps the first failure
        // and data is set only when the whole chain has succeeded.
        OpcUa_StatusCode status = OpcUa_MemoryStream_CreateWriteable(0, 0, &stream);
        if (OpcUa_IsGood(status))
            status = OpcUa_EncodeableObject_Encode(value.Body.EncodeableObject.Type, value.Body.EncodeableObject.Object,
                                                   nullptr, stream);
        if (OpcUa_IsGood(status))
            status = OpcUa_Stream_Close(stream);
        if (OpcUa_IsGood(status))
            status = OpcUa_MemoryStream_DetachBuffer(stream, &data, &length);
        // Needed on success and failure alike. After a good detach the buffer in data no longer
        // belongs to the stream, so it survives this.
        OpcUa_Stream_Delete(&stream);
        if (OpcUa_IsBad(status)) {
            OpcUa_Memory_Free(data);
            return new QvelDetailsNode(name, tr("ExtensionObject"), parent);
        }
        OpcUa_ExtensionObject binary;
        OpcUa_ExtensionObject_Initialize(&binary);
        binary.Encoding = OpcUa_ExtensionObjectEncoding_Binary;
        // The type id is a deep copy, while the body takes over data. Clear below frees both, so
        // data needs no free of its own and value stays untouched. It may run only after the nodes
        // are built from the body.
        OpcUa_ExpandedNodeId_CopyTo(&value.TypeId, &binary.TypeId);
        binary.Body.Binary.Data = data;
        binary.Body.Binary.Length = OpcUa_Int32(length);
        QvelDetailsNode* node = addBinaryExtensionObject(name, binary, parent);
        OpcUa_ExtensionObject_Clear(&binary);
        return node;
    }
    return new QvelDetailsNode(name, tr("ExtensionObject"), parent);
}

QvelDetailsNode* QvelDetailsModel::addBinaryExtensionObject(const QString& name, const OpcUa_ExtensionObject& value,
                                                            QvelDetailsNode* parent)
{
    // Without a session of the server (it left the project) no definition is known.
    const UaNodeId type(value.TypeId.NodeId);
    const QString key = qtext(type.toFullString());
    UaStructureDefinition definition;
    // Presence in the hash decides, not the definition's content: a null definition found there is
    // a final answer. The session is asked only when there is no hash or the type is not in it.
    if (m_read && m_read->contains(key))
        definition = m_read->value(key);
    else if (UaClientSdk::UaSession* session = m_app->session(m_serverId))
        definition = session->structureDefinition(type);
    if (definition.isNull())
        return new QvelDetailsNode(name, tr("ExtensionObject"), parent);
    const UaByteString body(value.Body.Binary);
    auto* node = new QvelDetailsNode(name, qtext(definition.name()), parent);
    if (definition.isUnion()) {
        const UaGenericUnionValue unionValue(body, OpcUa_ExtensionObjectEncoding_Binary, definition);
        const int selected = unionValue.switchValue();
        new QvelDetailsNode(tr("Switch Field"), QString::number(selected), node);
        // Switch value 0 means that no field of the union is set, so only the switch row appears;
        // otherwise the one selected field follows it.
        if (selected > 0) {
            const UaStructureField field = unionValue.field();
            addValueNode(qtext(field.name()), unionValue.value(), node, field.structureDefinition(), UaEnumDefinition(),
                         UaOptionSetDefinition());
        }
        return node;
    }
    const UaGenericStructureValue structure(body, OpcUa_ExtensionObjectEncoding_Binary, definition);
    for (int i = 0; i < definition.childrenCount(); ++i) {
        // The field's structure definition serves for array headings only; a nested structure is
        // looked up again by its own type id. Enum definitions are not passed, so an enum field
        // shows as its bare number.
        const UaStructureField field = definition.child(i);
        QvelDetailsNode* child = addValueNode(qtext(field.name()), structure.value(i), node, field.structureDefinition(),
                                              UaEnumDefinition(), UaOptionSetDefinition());
        // An optional field the sender left out is still listed, but faded, which data turns into
        // a paler text colour. child is null if addRaw did not know the value's shape.
        if (child && definition.hasOptionalFields() && field.isOptional() && !structure.isFieldSet(i))
            child->faded = true;
    }
    return node;
}
