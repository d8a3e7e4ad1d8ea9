/*
 * Turns the attribute values read from one OPC UA node into a two-column tree and sends edited
 * values back to the server. A result is taken from m_slot by sltResultReady, waits if types must
 * be fetched first, and reaches the long setData, which checks each attribute and builds its rows
 * inside a model reset. The add functions call one another down through data values, variants and
 * extension objects, hanging items under the parent they are given. An attribute's top row carries
 * a record with id, value and status, which the rows below find through nearestData. The other
 * setData writes through m_writes and reports by signal when the answer comes.
 */
#include "qvelattributemodel.h"

#include <QColor>
#include <QLocale>
#include <QPalette>
#include <QRegularExpression>

#include <clientsdk/uasession.h>
#include <quenvale/qvelapplicationinterface.h>
#include <quenvale/qvelrawbody.h>
#include <quenvale/qveltypecacheinterface.h>
#include <uabase/uadatetime.h>
#include <uabase/uaextensionobject.h>
#include <uabase/uagenericoptionsetvalue.h>
#include <uabase/uagenericstructurevalue.h>
#include <uabase/uaguid.h>
#include <uabase/uaoptionsetdefinition.h>
#include <uabase/uastatuscode.h>
#include <uabase/uastructuredefinition.h>
#include <uabase/uastructurearrays.h>
#include <uastack/opcua_encodeabletype.h>

#include "qvelattributeplugin.h"
#include <quenvale/jobs/qvelguiqueue.h>
#include <quenvale/qvelns0names.h>
#include <quenvale/services/qvellostanswers.h>
#include <quenvale/qvelnodeideditor.h>
#include <quenvale/qvelvalueeditorbase.h>
#include <quenvale/qvelvariantmodel.h>

namespace {

// A text of 300 characters is shown as its first 256 and three dots, in the cell and in the
// tooltip; the editor gets it whole.
const int DisplayLimit = 256;

// The position in the table is the attribute id, so the empty first entry holds place 0 and the
// order must not change. Id 13 gives "Value"; an id outside 0 to 27 gives an empty name. A longer
// table needs the bound raised with it.
QString attributeName(int id)
{
    static const char* const names[] = {
        "", "NodeId", "NodeClass", "BrowseName", "DisplayName", "Description", "WriteMask", "UserWriteMask",
        "IsAbstract", "Symmetric", "InverseName", "ContainsNoLoops", "EventNotifier", "Value", "DataType",
        "ValueRank", "ArrayDimensions", "AccessLevel", "UserAccessLevel", "MinimumSamplingInterval", "Historizing",
        "Executable", "UserExecutable", "DataTypeDefinition", "RolePermissions", "UserRolePermissions",
        "AccessRestrictions", "AccessLevelEx"};
    return id >= 0 && id <= 27 ? QString::fromLatin1(names[id]) : QString();
}

QString utf8(const UaString& s)
{
    return QString::fromUtf8(s.toUtf8());
}

QString opcString(const OpcUa_String* s)
{
    return utf8(UaString(s));
}

// A null pointer or a length of zero or less gives an empty text, so the length -1 of a null byte
// string can be passed as it is. The bytes 10 and 255 become "0aff".
QString hex(const OpcUa_Byte* data, OpcUa_Int32 length)
{
    if (!data || length <= 0)
        return QString();
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(data), length).toHex());
}

QString builtInName(QvelApplicationInterface* app, int type)
{
    return app ? app->builtInTypeName(type) : QString::number(type);
}

// The data type of each attribute's value.
UaNodeId attributeDataType(unsigned int attributeId, const UaNodeId& valueType)
{
    // The numbers are ids in namespace 0. They tell the value delegate, through DataTypeRole,
    // which kind of editor value the attribute holds.
    switch (attributeId) {
    case OpcUa_Attributes_NodeId:
    case OpcUa_Attributes_DataType:
        return UaNodeId(17, 0);
    case OpcUa_Attributes_NodeClass:
        return UaNodeId(257, 0);
    case OpcUa_Attributes_BrowseName:
        return UaNodeId(20, 0);
    case OpcUa_Attributes_DisplayName:
    case OpcUa_Attributes_Description:
    case OpcUa_Attributes_InverseName:
        return UaNodeId(21, 0);
    case OpcUa_Attributes_WriteMask:
    case OpcUa_Attributes_UserWriteMask:
        return UaNodeId(347, 0);
    case OpcUa_Attributes_IsAbstract:
    case OpcUa_Attributes_Symmetric:
    case OpcUa_Attributes_ContainsNoLoops:
    case OpcUa_Attributes_Historizing:
    case OpcUa_Attributes_Executable:
    case OpcUa_Attributes_UserExecutable:
        return UaNodeId(1, 0);
    case OpcUa_Attributes_EventNotifier:
        return UaNodeId(15033, 0);
    // The one attribute whose type depends on the node: the caller passes the type read from the
    // node's DataType attribute.
    case OpcUa_Attributes_Value:
        return valueType;
    case OpcUa_Attributes_ValueRank:
        return UaNodeId(6, 0);
    case OpcUa_Attributes_ArrayDimensions:
        return UaNodeId(7, 0);
    case OpcUa_Attributes_AccessLevel:
    case OpcUa_Attributes_UserAccessLevel:
        return UaNodeId(15031, 0);
    case OpcUa_Attributes_MinimumSamplingInterval:
        return UaNodeId(11, 0);
    case OpcUa_Attributes_DataTypeDefinition:
        return UaNodeId(97, 0);
    case OpcUa_Attributes_RolePermissions:
    case OpcUa_Attributes_UserRolePermissions:
        return UaNodeId(96, 0);
    case OpcUa_Attributes_AccessRestrictions:
        return UaNodeId(95, 0);
    case OpcUa_Attributes_AccessLevelEx:
        return UaNodeId(15406, 0);
    // Reached with attribute id 0 too, which data passes for a row without a record; the null id
    // then means no known type.
    default: return UaNodeId();
    }
}

// A scalar variant that points into element i of an array; it owns nothing.
OpcUa_Variant elementView(int type, void* array, int i)
{
    OpcUa_Variant v;
    // Zeroing also sets ArrayType to 0, which marks the view as a scalar.
    memset(&v, 0, sizeof(v));
    v.Datatype = OpcUa_Byte(type);
    // The step is the element size in bytes: element 3 of an array with 4-byte elements starts at
    // byte 12.
    char* at = static_cast<char*>(array) + size_t(i) * UaVariant::elementSize(type);
    switch (type) {
    case OpcUa_Types_Guid: case OpcUa_Types_NodeId: case OpcUa_Types_ExpandedNodeId: case OpcUa_Types_QualifiedName:
    case OpcUa_Types_LocalizedText: case OpcUa_Types_ExtensionObject: case OpcUa_Types_DataValue:
    case OpcUa_Types_DiagnosticInfo:
        memcpy(&v.Value, &at, sizeof(at));  // the pointer member of every pointer-held type
        break;
    case OpcUa_Types_Variant:
        break;  // the caller points at the element itself
    default:
        // Types held inside the variant are copied byte for byte. For strings and byte strings
        // that copies the pointer to their characters, which still belong to the array, so the
        // view must not be cleared and must not outlive the array.
        memcpy(&v.Value, at, UaVariant::elementSize(type));
        break;
    }
    return v;
}

// The product of the lengths, -1 when one is negative or the product overflows.
qint64 elementCount(const OpcUa_Int32* dims, int count)
{
    // Before each multiplication the total is at most 0x7FFFFFFF and so is the length, so the
    // product fits 64 bits and the test after it is reliable. 50000 by 50000 gives 2500000000,
    // which is over the limit, and the result is -1. No dimensions at all would give 1;
    // addVariantItem deals with that case before calling.
    qint64 total = 1;
    for (int i = 0; i < count; ++i) {
        if (dims[i] < 0)
            return -1;
        total *= dims[i];
        if (total > 0x7FFFFFFF)
            return -1;
    }
    return total;
}

QString matrixIndex(qint64 i, const OpcUa_Int32* dims, int count)
{
    // The last dimension runs fastest, so the indexes are peeled off from the right. With the
    // lengths 2 and 3, element 5 gives 5 % 3 = 2, leaves 5 / 3 = 1, then 1 % 2 = 1, and the text
    // is "[1][2]". A length of zero is skipped, as dividing by it would crash.
    QString text;
    for (int d = count - 1; d >= 0; --d) {
        text.prepend(QStringLiteral("[%1]").arg(dims[d] ? i % dims[d] : 0));
        if (dims[d])
            i /= dims[d];
    }
    return text;
}

QString bitNames(unsigned int bits, const QList<QPair<int, QString>>& names)
{
    // The value 5 has bits 0 and 2 set and lists the names given for those two. A set bit without
    // a name is left out, so a value with nothing but unnamed bits reads "None". Bit numbers must
    // stay below 32 for the shift.
    QStringList set;
    for (const auto& bit : names)
        if (bits & (1u << bit.first))
            set << bit.second;
    return set.isEmpty() ? QvelAttributeModel::tr("None") : set.join(QStringLiteral(", "));
}

// The definition's name with one row per named bit.
QvelAttributeItem* addOptionSetRows(const QString& name, const UaGenericOptionSetValue& bits,
                                    const UaOptionSetDefinition& definition, QvelAttributeItem* parent)
{
    auto* row = new QvelAttributeItem(name, utf8(definition.name()), parent);
    // A value that does not decode has no bits: all of them false would be a lie.
    if (definition.childrenCount() > 0 && (bits.optionSetDefinition().isNull() || bits.bitCount() == 0)) {
        auto* error = new QvelAttributeItem(QvelAttributeModel::tr("Error"),
                                            QvelAttributeModel::tr("The value does not decode as this option set"), row);
        // The record sits on the error row itself, so that row turns red while the option set's
        // own row keeps the colour of the attribute above it.
        error->ensureData()->status = 0x80070000u; // BadDecodingError
        return row;
    }
    // Bit i of the value belongs to child i of the definition; the same index must be used for
    // both.
    for (int i = 0; i < definition.childrenCount(); ++i)
        new QvelAttributeItem(QvelAttributeModel::tr("[%1] ").arg(i) + utf8(definition.child(i).text()),
                              bits.value(i) ? QvelAttributeModel::tr("true") : QvelAttributeModel::tr("false"), row);
    return row;
}

QColor textColour()
{
    return QPalette().color(QPalette::Text);
}

QColor dimmed()
{
    // The colour follows the palette and differs only in opacity: an alpha of 255 becomes 105, and
    // the floor at 0 keeps a palette colour that is already faint in range.
    QColor c = textColour();
    c.setAlpha(qMax(0, c.alpha() - 150));
    return c;
}

} // namespace

// What the type dictionary knows of one data type. The add functions test each member for null,
// and with all three null a value is shown by its built-in type alone.
struct QvelAttributeModel::Definitions
{
    UaStructureDefinition structure;
    UaEnumDefinition enumeration;
    UaOptionSetDefinition optionSet;
};

// Giving a parent hands the new item over to it: the parent's list owns the item from here on.
// That is why many calls below create items with new and drop the pointer.
QvelAttributeItem::QvelAttributeItem(const QString& n, const QString& text, QvelAttributeItem* p)
    : parent(p), name(n), valueText(text)
{
    if (parent)
        parent->children.append(this);
}

// The item does not take itself out of its parent's list, so deleting one child alone would leave
// a dangling pointer there. Items are freed through clearChildren on the parent, or from the root
// down.
QvelAttributeItem::~QvelAttributeItem()
{
    clearChildren();
    delete data;
}

// Walks from the item towards the root and stops at the first record. A structure field three
// levels down thus finds the attribute id, value and status of its attribute's top row, unless a
// row between them has a record of its own.
const QvelAttributeItemData* QvelAttributeItem::nearestData() const
{
    for (const QvelAttributeItem* i = this; i; i = i->parent)
        if (i->data)
            return i->data;
    return nullptr;
}

// Gives this item its own record. Rows below it then stop here in nearestData and no longer see
// the record further up.
QvelAttributeItemData* QvelAttributeItem::ensureData()
{
    if (!data)
        data = new QvelAttributeItemData;
    return data;
}

// Frees the whole subtree. Model indexes hold raw item pointers, so on a tree that views can see
// this belongs between beginResetModel and endResetModel.
void QvelAttributeItem::clearChildren()
{
    qDeleteAll(children);
    children.clear();
}

// Searches the parent's list, so the cost grows with the number of siblings. The root has no
// parent and answers 0.
int QvelAttributeItem::row() const
{
    return parent ? parent->children.indexOf(const_cast<QvelAttributeItem*>(this)) : 0;
}

QvelAttributeModel::QvelAttributeModel(QvelApplicationInterface* app, QObject* parent)
    : QAbstractItemModel(parent), m_app(app), m_root(new QvelAttributeItem(QStringLiteral("Root"), QString(), nullptr)),
      m_slot(std::make_shared<QvelReadResultSlot>())
{
    // Read once, when the model is made; it decides whether addDataValueItem shows timestamps in
    // UTC or local time.
    if (app)
        m_showUtc = app->setting(QStringLiteral("General.ShowUTCTimestamps"), false).toBool();
    timeFormat = QLocale::system().dateTimeFormat(QLocale::ShortFormat);
    // The system's short format commonly stops at minutes. Replacing the part from the minutes on
    // turns "h:mm AP" into "h:mm:ss.zzz AP", and a format that has seconds already is not given
    // them twice.
    timeFormat.replace(QRegularExpression(QStringLiteral(":m+(:s+(.z+)?)?")), QStringLiteral(":mm:ss.zzz"));
}

QvelAttributeModel::~QvelAttributeModel()
{
    delete m_root;
}

// An invalid index stands for the invisible root, as Qt models have it. For a valid one the
// internal pointer is the item that index() or parent() stored there.
QvelAttributeItem* QvelAttributeModel::item(const QModelIndex& index) const
{
    return index.isValid() ? static_cast<QvelAttributeItem*>(index.internalPointer()) : m_root;
}

QModelIndex QvelAttributeModel::index(int row, int column, const QModelIndex& parent) const
{
    // Children hang under column 0 only, which rowCount and parent must agree with.
    if (column < 0 || column > 1 || (parent.isValid() && parent.column() != 0))
        return QModelIndex();
    QvelAttributeItem* p = item(parent);
    if (row < 0 || row >= p->children.size())
        return QModelIndex();
    return createIndex(row, column, p->children.at(row));
}

QModelIndex QvelAttributeModel::parent(const QModelIndex& index) const
{
    if (!index.isValid())
        return QModelIndex();
    QvelAttributeItem* p = item(index)->parent;
    // Top-level rows answer with an invalid index, because the root is never shown and has no
    // index of its own.
    if (!p || p == m_root)
        return QModelIndex();
    return createIndex(p->row(), 0, p);
}

int QvelAttributeModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid() && parent.column() != 0)
        return 0;
    return item(parent)->children.size();
}

int QvelAttributeModel::columnCount(const QModelIndex&) const
{
    return 2;
}

bool QvelAttributeModel::hasChildren(const QModelIndex& parent) const
{
    return rowCount(parent) > 0;
}

QVariant QvelAttributeModel::data(const QModelIndex& index, int role) const
{
    const QvelGuiQueue::RowLookUps atOnce; // rows never wait for a server
    if (!index.isValid())
        return QVariant();
    const QvelAttributeItem* row = item(index);
    // The row's own record or the nearest one above it; null when neither exists, which the cases
    // below have to allow for.
    const QvelAttributeItemData* record = row->nearestData();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        if (index.column() == 0)
            return row->name;
        if (row->valueText.size() > DisplayLimit)
            return row->valueText.left(DisplayLimit) + QStringLiteral("...");
        return row->valueText;
    case Qt::EditRole:
        if (index.column() == 0)
            return row->name;
        // Floating values are shown short; the editor starts from digits that read back
        // to the same number. The read-only rows beside the value keep their own text.
        if (record && record->value.arrayType() == 0
            && (record->value.type() == OpcUa_Types_Float || record->value.type() == OpcUa_Types_Double)
            && row->children.isEmpty() && row->editable) {
            // The float nearest to 0.1 is displayed as "0.1" but edited as "0.100000001": nine
            // digits for a float and seventeen for a double are enough to get the same number
            // back. Without this, opening and closing the editor could alter the value.
            const OpcUa_Variant* v = record->value.toOpcUaVariant();
            return v->Datatype == OpcUa_Types_Float ? QString::number(double(v->Value.Float), 'g', 9)
                                                  : QString::number(v->Value.Double, 'g', 17);
        }
        return row->valueText;
    case Qt::ForegroundRole: {
        // A field the structure left out is greyed before the status is looked at, whatever the
        // attribute's status is.
        if (row->absent)
            return dimmed();
        const OpcUa_StatusCode status = record ? record->status : 0;
        // The two top bits of a status code give its severity: 00 is good, 01 uncertain and 10
        // bad.
        if ((status & 0xC0000000u) == 0)
            return textColour();
        if ((status & 0xC0000000u) == 0x40000000u)
            return QColor(QStringLiteral("darkorange"));
        // The low 16 bits carry extra flags and are masked off before comparing. This code on an
        // attribute marked optional in setData is no failure worth red, so the row is greyed
        // instead; on a mandatory attribute it stays red.
        if ((status & 0xFFFF0000u) == 0x80350000u && record && record->optional)
            return dimmed();
        return QColor(QStringLiteral("red"));
    }
    // The value delegate's roles, shared with the variant tree.
    case QvelVariantModel::ValueRole:
        // Rows inside a value hand out the value of the whole attribute, since the record is
        // shared; a row without a record gives an empty variant.
        return QVariant::fromValue(record ? record->value : UaVariant());
    case QvelVariantModel::TypeCacheRole: {
        QvelApplicationInterface* app = m_app;
        // The type cache belongs to the server of the node now shown, so m_serverId must be
        // current before rows are asked.
        return QVariant::fromValue(app ? app->typeCache(ProjectServerId(m_serverId)) : nullptr);
    }
    case QvelVariantModel::DataTypeRole:
        return QVariant::fromValue(attributeDataType(record ? record->attributeId : 0, m_dataTypeId));
    default:
        return QVariant();
    }
}

QVariant QvelAttributeModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QVariant();
    if (section == 0)
        return tr("Attribute");
    if (section == 1)
        return tr("Value");
    return QVariant();
}

Qt::ItemFlags QvelAttributeModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    // Names cannot be edited; a value cell can when its row allows it, which the setData that
    // takes an index relies on the view to respect.
    if (index.column() == 1 && item(index)->editable)
        f |= Qt::ItemIsEditable;
    return f;
}

void QvelAttributeModel::clear()
{
    QvelGuiQueue::assertGuiThread();
    beginResetModel();
    m_root->clearChildren();
    // nearestData walks as far as the root, so a record left there would be taken up by rows that
    // have none of their own.
    delete m_root->data;
    m_root->data = nullptr;
    endResetModel();
}

void QvelAttributeModel::sltResultReady()
{
    // Taking empties the slot, so a second signal for a result already taken finds nothing and
    // ends here.
    std::unique_ptr<QvelReadResultSlot::Result> taken = m_slot->take();
    if (!taken)
        return;
    // Shared ownership lets the second lambda below keep the values alive while the fetch runs and
    // this function has long returned.
    const std::shared_ptr<QvelReadResultSlot::Result> result(std::move(taken));
    // Numbers the results as they arrive. If result 5 waits for its types and result 6 comes in,
    // m_resultTurn is 6 when the fetch for 5 ends, and 5 is dropped instead of covering the newer
    // rows.
    const quint64 turn = ++m_resultTurn;
    // Rows are built from what is known of the types they name: what lacks is read
    // first, beside the window. A newer result shown meanwhile ends this one.
    const unsigned int serverId = result->serverId;
    const UaDataValues& values = result->values;
    // The look-ups are tried against what is already known. When that is enough, the rows are
    // built at once without a detour.
    if (QvelGuiQueue::answerFromWhatIsKnown([this, serverId, &values] { lookUpTypesOf(serverId, values); })) {
        show(result);
        return;
    }
    std::function<void()> fetch = typesFetch(serverId, values);
    // Nothing can be fetched, so the rows are built with what there is; unknown types show by
    // their built-in type or as raw data.
    if (!fetch) {
        show(result);
        return;
    }
    m_shows.step(std::move(fetch), [this, result, turn] {
        if (turn == m_resultTurn)
            show(result);
    });
}

void QvelAttributeModel::show(const std::shared_ptr<QvelReadResultSlot::Result>& result)
{
    // The length is read in a statement of its own because detach gives the array away, and C++
    // does not fix the order in which arguments are evaluated. A result can be shown only once, as
    // its values are gone afterwards.
    const int count = int(result->values.length());
    setData(result->serverId, result->nodeId, result->nodeClass, count, result->attributeIds,
            result->values.detach());
}

namespace {

// The ids whose names and definitions rows of these values look up.
void typesOf(const UaDataValues& values, QList<UaNodeId>* named, QList<UaNodeId>* defined)
{
    for (OpcUa_UInt32 i = 0; i < values.length(); ++i) {
        const OpcUa_Variant& value = values[i].Value;
        // Arrays are passed over: only single node ids and single extension objects lead to a
        // look-up here. lookUpTypesOf picks its values by the same tests, and the two must stay in
        // step, or something found missing there would not be fetched here.
        if (value.ArrayType != OpcUa_VariantArrayType_Scalar)
            continue;
        if (value.Datatype == OpcUa_Types_NodeId && value.Value.NodeId) {
            const UaNodeId id(*value.Value.NodeId);
            // A node id may be the DataType attribute or a value that names some type, so it is
            // asked for by name and by definition.
            named->append(id);
            defined->append(id);
        } else if (value.Datatype == OpcUa_Types_ExtensionObject && value.Value.ExtensionObject) {
            defined->append(UaNodeId(value.Value.ExtensionObject->TypeId.NodeId));
        }
    }
}

} // namespace

// Collects the type ids now and returns the work as a function to be run later, or an empty
// function when there is nothing to run. The returned function holds copies of what it needs and
// touches neither the model nor the values, so it may run beside the window.
std::function<void()> QvelAttributeModel::typesFetch(unsigned int serverId, const UaDataValues& values) const
{
    QvelApplicationInterface* app = m_app;
    if (!app)
        return nullptr;
    QList<UaNodeId> named;
    QList<UaNodeId> defined;
    typesOf(values, &named, &defined);
    std::function<void()> types = app->typeInfoFetch(ProjectServerId(serverId), named);
    if (!types)
        return nullptr;
    // Namespace 0's definitions are known in full; the server's own come from its session.
    QList<UaNodeId> own;
    for (const UaNodeId& id : qAsConst(defined)) {
        // Each type is asked for once, however many values use it.
        if (id.namespaceIndex() != 0 && !own.contains(id))
            own.append(id);
    }
    // The session is looked up only when a definition has to come from it. With an empty list the
    // pointer stays null, and the loop in the lambda does not run and so does not touch it.
    UaClientSdk::UaSession* session = own.isEmpty() ? nullptr : app->session(ProjectServerId(serverId));
    return [types, session, own] {
        types();
        for (const UaNodeId& id : own)
            session->definitionType(id);
    };
}

// Makes the look-ups that building the rows will make and throws the answers away; the point is to
// let answerFromWhatIsKnown see whether one of them is still open. A new look-up in the add
// functions belongs here as well, or rows may be built before their types have arrived.
void QvelAttributeModel::lookUpTypesOf(unsigned int serverId, const UaDataValues& values) const
{
    QvelApplicationInterface* app = m_app;
    if (!app)
        return;
    UaDataTypeDictionary* dict = app->typeCache(ProjectServerId(serverId));
    for (OpcUa_UInt32 i = 0; i < values.length(); ++i) {
        const OpcUa_Variant& value = values[i].Value;
        if (value.ArrayType != OpcUa_VariantArrayType_Scalar)
            continue;
        if (value.Datatype == OpcUa_Types_NodeId && value.Value.NodeId) {
            // A data type (or another type) the rows name and decode values with.
            const UaNodeId id(*value.Value.NodeId);
            // The same name look-up that addAttributeRows makes for the DataType row.
            app->typeName(ProjectServerId(serverId), id, false);
            if (dict) {
                dict->structureDefinition(id);
                dict->enumDefinition(id);
                dict->optionSetDefinition(id);
            }
        } else if (value.Datatype == OpcUa_Types_ExtensionObject && value.Value.ExtensionObject && dict) {
            // Both kinds are asked for because addExtensionObjectItem tries an option set first
            // and then a structure.
            const UaNodeId typeId(value.Value.ExtensionObject->TypeId.NodeId);
            dict->optionSetDefinition(typeId);
            dict->structureDefinition(typeId);
        }
    }
}

// The type dictionary of the server whose node is shown, or null without an application; callers
// must test for null.
UaDataTypeDictionary* QvelAttributeModel::dictionary() const
{
    QvelApplicationInterface* app = m_app;
    return app ? app->typeCache(ProjectServerId(m_serverId)) : nullptr;
}

// A null type id or a missing dictionary leaves the three definitions null, and the value is then
// shown by its built-in type.
QvelAttributeModel::Definitions QvelAttributeModel::definitionsOf(const UaNodeId& dataTypeId) const
{
    Definitions d;
    UaDataTypeDictionary* dict = dataTypeId.isNull() ? nullptr : dictionary();
    if (dict) {
        d.structure = dict->structureDefinition(dataTypeId);
        d.enumeration = dict->enumDefinition(dataTypeId);
        d.optionSet = dict->optionSetDefinition(dataTypeId);
    }
    return d;
}

void QvelAttributeModel::setData(unsigned int serverId, const UaNodeId& nodeId, OpcUa_NodeClass nodeClass, int count,
                                 const QList<int>& attributeIds, OpcUa_DataValue* values)
{
    QvelGuiQueue::assertGuiThread();
    // Rows being rebuilt: their types were looked up before, what is still missing waits.
    const QvelGuiQueue::RowLookUps atOnce;
    beginResetModel();
    // Set before rows are built, as type names and definitions below are looked up for this
    // server.
    m_serverId = int(serverId);
    UaDataValues owned;
    // The array passes into the hands of this function and is freed when owned goes out of scope.
    // The plain pointer goes on being read below, which holds only until then.
    owned.attach(OpcUa_Int32(count), values);
    m_root->clearChildren();
    delete m_root->data;
    m_root->data = nullptr;
    m_dataTypeId = UaNodeId();
    // If ids and values differ in number, the surplus on either side is ignored.
    const int n = qMin(count, attributeIds.size());
    if (nodeClass == OpcUa_NodeClass_Variable || nodeClass == OpcUa_NodeClass_VariableType) {
        // The data type is looked up ahead of the loop because Value, id 13, may come before
        // DataType, id 14, and its rows already need the type. A failed or oddly typed DataType
        // leaves the null id.
        const int at = attributeIds.indexOf(OpcUa_Attributes_DataType);
        if (at >= 0 && at < n && values[at].Value.Datatype == OpcUa_Types_NodeId && values[at].Value.ArrayType == 0
            && values[at].Value.Value.NodeId)
            m_dataTypeId = UaNodeId(*values[at].Value.Value.NodeId);
    }
    m_nodeId = nodeId;
    m_nodeClass = nodeClass;
    // Below the lowest rank that has a name, -3, so it stands for no rank read yet. checkType
    // replaces it when ValueRank passes, which must come before ArrayDimensions in the list to
    // have an effect there.
    m_valueRank = -4;
    for (int i = 0; i < n; ++i) {
        const int a = attributeIds.at(i);
        const OpcUa_DataValue& r = values[i];
        const QString name = attributeName(a);
        QvelAttributeItem* top = nullptr;
        // The top bit marks a bad status. Such an attribute has no usable value, so the status
        // itself becomes its text; Value is excepted, because its data value rows show status and
        // timestamps beside each other anyway.
        if ((r.StatusCode & 0x80000000u) && a != OpcUa_Attributes_Value) {
            top = addStatusCodeItem(name, r.StatusCode, nullptr);
            top->ensureData()->status = r.StatusCode;
        } else if (a != OpcUa_Attributes_Value && !checkType(a, r.Value, name)) {
            // checkType has already added a row with the reason.
            continue;
        } else if (a == OpcUa_Attributes_Value) {
            // The whole data value: its timestamps and status are the server's.
            top = addDataValueItem(name, &r, m_dataTypeId, nullptr);
            top->editable = false;
            top->ensureData()->status = r.StatusCode;
            // The record on this top row is what the "Value" row below it finds through
            // nearestData, so the editor there learns both the value's type and the attribute to
            // write.
            top->data->value = UaVariant(r.Value);
        } else {
            top = addAttributeRows(a, r.Value, name);
            // No row comes back for a variant whose array type is unknown; there is nothing to
            // attach a record to.
            if (!top)
                continue;
            // The NodeId row is recorded as good even when its status is uncertain, so it keeps
            // the normal text colour.
            top->ensureData()->status = a == OpcUa_Attributes_NodeId ? 0 : r.StatusCode;
            top->data->value = UaVariant(r.Value);
        }
        QvelAttributeItemData* record = top->ensureData();
        record->attributeId = unsigned(a);
        // The flag matters only for colour: a missing Description is greyed by data, whereas a
        // missing DisplayName is shown in red. The node class decides about the attributes that
        // are optional for some classes only.
        bool optional = a == OpcUa_Attributes_Description || a == OpcUa_Attributes_WriteMask
            || a == OpcUa_Attributes_UserWriteMask || a == OpcUa_Attributes_RolePermissions
            || a == OpcUa_Attributes_UserRolePermissions || a == OpcUa_Attributes_AccessRestrictions;
        if (nodeClass == OpcUa_NodeClass_Variable)
            optional = optional || a == OpcUa_Attributes_ArrayDimensions
                || a == OpcUa_Attributes_MinimumSamplingInterval || a == OpcUa_Attributes_AccessLevelEx;
        else if (nodeClass == OpcUa_NodeClass_VariableType)
            optional = optional || a == OpcUa_Attributes_Value || a == OpcUa_Attributes_ArrayDimensions;
        else if (nodeClass == OpcUa_NodeClass_ReferenceType)
            optional = optional || a == OpcUa_Attributes_InverseName;
        else if (nodeClass == OpcUa_NodeClass_DataType)
            optional = optional || a == OpcUa_Attributes_DataTypeDefinition;
        record->optional = optional;
    }
    endResetModel();
}

// Tells whether rows may be built from the value. addAttributeRows reads members of the variant's
// union without asking for their type, so a value of another type or shape has to be stopped here.
// On refusal it adds the error row itself; on success it may also note the value rank.
bool QvelAttributeModel::checkType(int a, const OpcUa_Variant& value, const QString& name)
{
    int type = 0;
    bool array = false;
    switch (a) {
    case OpcUa_Attributes_NodeId:
    case OpcUa_Attributes_DataType:
        type = OpcUa_Types_NodeId;
        break;
    case OpcUa_Attributes_NodeClass:
    case OpcUa_Attributes_ValueRank:
        // OPC UA sends enumerations such as the node class as Int32.
        type = OpcUa_Types_Int32;
        break;
    case OpcUa_Attributes_BrowseName:
        type = OpcUa_Types_QualifiedName;
        break;
    case OpcUa_Attributes_DisplayName:
    case OpcUa_Attributes_Description:
    case OpcUa_Attributes_InverseName:
        type = OpcUa_Types_LocalizedText;
        break;
    case OpcUa_Attributes_WriteMask:
    case OpcUa_Attributes_UserWriteMask:
    case OpcUa_Attributes_AccessLevelEx:
        type = OpcUa_Types_UInt32;
        break;
    case OpcUa_Attributes_IsAbstract:
    case OpcUa_Attributes_Symmetric:
    case OpcUa_Attributes_ContainsNoLoops:
    case OpcUa_Attributes_Historizing:
    case OpcUa_Attributes_Executable:
    case OpcUa_Attributes_UserExecutable:
        type = OpcUa_Types_Boolean;
        break;
    case OpcUa_Attributes_EventNotifier:
    case OpcUa_Attributes_AccessLevel:
    case OpcUa_Attributes_UserAccessLevel:
        type = OpcUa_Types_Byte;
        break;
    case OpcUa_Attributes_ArrayDimensions:
        type = OpcUa_Types_UInt32;
        array = true;
        break;
    case OpcUa_Attributes_MinimumSamplingInterval:
        type = OpcUa_Types_Double;
        break;
    case OpcUa_Attributes_DataTypeDefinition:
        type = OpcUa_Types_ExtensionObject;
        break;
    case OpcUa_Attributes_RolePermissions:
    case OpcUa_Attributes_UserRolePermissions:
        type = OpcUa_Types_ExtensionObject;
        array = true;
        break;
    case OpcUa_Attributes_AccessRestrictions:
        type = OpcUa_Types_UInt16;
        break;
    // Value comes in many types, and ids not listed above have no expected one.
    default: return true;
    }
    // A node that is not declared as an array may leave its dimensions empty. The null value is
    // accepted and later shown as "Null" instead of as a type error.
    if (a == OpcUa_Attributes_ArrayDimensions && m_valueRank <= 0 && value.Datatype == 0)
        return true;
    auto fail = [&](const QString& message) {
        QvelAttributeItem* row = new QvelAttributeItem(name, message, m_root);
        // A plain bad status makes data show the message in red.
        row->ensureData()->status = 0x80000000u;
    };
    if (value.Datatype != type) {
        fail(tr("Invalid Datatype: Expected %1, Received %2")
                 .arg(builtInName(m_app, type), builtInName(m_app, value.Datatype)));
        return false;
    }
    // Array type 0 is a scalar, 1 an array and 2 a matrix. ArrayDimensions sent as a scalar fails
    // the first test; a matrix fails for every attribute checked here, whichever of the two was
    // expected.
    if ((value.ArrayType == 1) != array || value.ArrayType > 1) {
        const QString received = value.ArrayType == 0   ? QStringLiteral("Scalar")
                                 : value.ArrayType == 1 ? QStringLiteral("Array")
                                                        : QStringLiteral("Matrix");
        fail(tr("Invalid ArrayType: Expected %1, Received %2")
                 .arg(array ? QStringLiteral("Array") : QStringLiteral("Scalar"), received));
        return false;
    }
    if (a == OpcUa_Attributes_DataTypeDefinition) {
        const OpcUa_ExtensionObject* eo = value.Value.ExtensionObject;
        // The body must have been decoded into an object before its type can be read, and the
        // pointers are tested in the order they are followed.
        if (!eo || eo->Encoding != OpcUa_ExtensionObjectEncoding_EncodeableObject || !eo->Body.EncodeableObject.Object
            || !eo->Body.EncodeableObject.Type) {
            fail(tr("Unexpected structure"));
            return false;
        }
        const OpcUa_EncodeableType* t = eo->Body.EncodeableObject.Type;
        if (t->TypeId != 99 && t->TypeId != 100) {
            fail(tr("Invalid structure type: Expected StructureDefinition or EnumDefinition, Received %1")
                     .arg(QString::fromLatin1(t->TypeName)));
            return false;
        }
    }
    if (a == OpcUa_Attributes_RolePermissions || a == OpcUa_Attributes_UserRolePermissions) {
        // The loop runs on after a failure, so every wrong element gets its own message. An empty
        // array passes. addRolePermissions casts the elements without testing them and depends on
        // this check.
        bool ok = true;
        const OpcUa_ExtensionObject* eos = value.Value.Array.Value.ExtensionObjectArray;
        for (int i = 0; eos && i < value.Value.Array.Length; ++i) {
            const OpcUa_ExtensionObject& eo = eos[i];
            if (eo.Encoding != OpcUa_ExtensionObjectEncoding_EncodeableObject || !eo.Body.EncodeableObject.Object
                || !eo.Body.EncodeableObject.Type) {
                fail(tr("Unexpected structure in array element %1").arg(i));
                ok = false;
            } else if (eo.Body.EncodeableObject.Type->TypeId != 96) {
                fail(tr("Invalid structure type in array element %1: Expected RolePermissionType, Received %2")
                         .arg(i)
                         .arg(QString::fromLatin1(eo.Body.EncodeableObject.Type->TypeName)));
                ok = false;
            }
        }
        return ok;
    }
    // Kept for the test on ArrayDimensions above, and only after the type was found right.
    if (a == OpcUa_Attributes_ValueRank)
        m_valueRank = value.Value.Int32;
    return true;
}

QvelAttributeItem* QvelAttributeModel::addBitsItem(const QString& name, unsigned int bits,
                                                   const QList<QPair<int, QString>>& names)
{
    return new QvelAttributeItem(name, bitNames(bits, names), m_root);
}

// Builds the top row of an attribute other than Value, directly under the root. The value must
// have passed checkType, as the cases read the union member for the expected type without a
// further test.
QvelAttributeItem* QvelAttributeModel::addAttributeRows(int a, const OpcUa_Variant& value, const QString& name)
{
    QvelApplicationInterface* app = m_app;
    switch (a) {
    case OpcUa_Attributes_NodeId: {
        // The call makes the row with its parts below it; the row's own text is only "NodeId" and
        // is replaced here with the whole id.
        QvelAttributeItem* row = addNodeIdItem(name, value.Value.NodeId, nullptr);
        const UaNodeId id = value.Value.NodeId ? UaNodeId(*value.Value.NodeId) : UaNodeId();
        const QString text = utf8(id.toString());
        if (id.identifierType() == OpcUa_IdentifierType_Numeric && id.namespaceIndex() == 0)
            row->valueText = tr("%1 [%2]").arg(text, ns0NodeName(id.identifierNumeric()));
        else
            row->valueText = tr("%1").arg(text);
        return row;
    }
    case OpcUa_Attributes_NodeClass: {
        QString text;
        // The node classes are single bits, so the numbers double; a combination such as 3 is no
        // class and reads as invalid.
        switch (value.Value.Int32) {
        case 1: text = tr("Object"); break;
        case 2: text = tr("Variable"); break;
        case 4: text = tr("Method"); break;
        case 8: text = tr("ObjectType"); break;
        case 16: text = tr("VariableType"); break;
        case 32: text = tr("ReferenceType"); break;
        case 64: text = tr("DataType"); break;
        case 128: text = tr("View"); break;
        default: text = tr("Invalid NodeClass"); break;
        }
        return new QvelAttributeItem(name, text, m_root);
    }
    case OpcUa_Attributes_EventNotifier:
        // Bit 1 has no name here, so it is not shown. The value 5 reads "SubscribeToEvents,
        // HistoryRead".
        return addBitsItem(name, value.Value.Byte,
                           {{0, tr("SubscribeToEvents")}, {2, tr("HistoryRead")}, {3, tr("HistoryWrite")}});
    case OpcUa_Attributes_DataType: {
        QvelAttributeItem* row = addNodeIdItem(name, value.Value.NodeId, nullptr);
        // The type's name takes the place of the word "NodeId" while the parts of the id stay
        // visible below.
        if (app && value.Value.NodeId)
            row->valueText = app->typeName(ProjectServerId(m_serverId), UaNodeId(*value.Value.NodeId), false);
        return row;
    }
    case OpcUa_Attributes_ValueRank: {
        static const char* const ranks[] = {" (ScalarOrOneDimension)", " (Any)", " (Scalar)", " (OneOrMoreDimensions)",
                                            " (OneDimension)", " (TwoDimensions)"};
        const int rank = value.Value.Int32;
        QString text = QString::number(rank);
        // The table starts at rank -3, so -1 takes entry 2, " (Scalar)", and 2 takes entry 5, the
        // last one. A higher rank is shown as the bare number.
        if (rank >= -3 && rank <= 2)
            text += QString::fromLatin1(ranks[rank + 3]);
        return new QvelAttributeItem(name, text, m_root);
    }
    case OpcUa_Attributes_AccessLevel:
    case OpcUa_Attributes_UserAccessLevel: {
        QList<QPair<int, QString>> names{{0, tr("CurrentRead")}, {1, tr("CurrentWrite")}, {2, tr("HistoryRead")},
                                         {3, tr("HistoryWrite")}};
        // Bit 4 is named for AccessLevel but not for UserAccessLevel, where it would be left out
        // of the text.
        if (a == OpcUa_Attributes_AccessLevel)
            names.append({4, tr("SemanticChange")});
        names << qMakePair(5, tr("StatusWrite")) << qMakePair(6, tr("TimestampWrite"));
        return addBitsItem(name, value.Value.Byte, names);
    }
    case OpcUa_Attributes_RolePermissions:
    case OpcUa_Attributes_UserRolePermissions:
        addRolePermissions(name, value);
        // addRolePermissions returns nothing but appends its row to the root, so the last child is
        // that row.
        return m_root->children.last();
    case OpcUa_Attributes_AccessRestrictions:
        return addBitsItem(name, value.Value.UInt16,
                           {{0, tr("SigningRequired")}, {1, tr("EncryptionRequired")}, {2, tr("SessionRequired")}});
    case OpcUa_Attributes_AccessLevelEx:
        // Bit 7 has no name and is left out even when it is set.
        return addBitsItem(name, value.Value.UInt32,
                           {{0, tr("CurrentRead")}, {1, tr("CurrentWrite")}, {2, tr("HistoryRead")},
                            {3, tr("HistoryWrite")}, {4, tr("SemanticChange")}, {5, tr("StatusWrite")},
                            {6, tr("TimestampWrite")}, {8, tr("NonatomicRead")}, {9, tr("NonatomicWrite")},
                            {10, tr("WriteFullArrayOnly")}});
    default:
        // The rest, such as the names, the flags and the write masks, is shown as an ordinary
        // value. No data type is passed, so a write mask appears as a number and not as an option
        // set.
        return addVariantItem(name, value, UaNodeId(), UaEnumDefinition(), nullptr);
    }
}

void QvelAttributeModel::addRolePermissions(const QString& name, const OpcUa_Variant& value)
{
    QvelApplicationInterface* app = m_app;
    const int length = value.ArrayType == 1 ? value.Value.Array.Length : 0;
    // The name comes untranslated from attributeName, which is what allows the comparison with a
    // fixed text.
    auto* row = new QvelAttributeItem(name == QLatin1String("RolePermissions") ? tr("RolePermissions")
                                                                                : tr("UserRolePermissions"),
                                      tr("RolePermissionType Array[%1]").arg(length), m_root);
    const OpcUa_ExtensionObject* eos = value.Value.Array.Value.ExtensionObjectArray;
    for (int i = 0; eos && i < length; ++i) {
        // The cast is valid because checkType has verified that each element holds a decoded
        // object of this type.
        const auto* rp = static_cast<const OpcUa_RolePermissionType*>(eos[i].Body.EncodeableObject.Object);
        auto* element = new QvelAttributeItem(tr("[%1]").arg(i), tr("RolePermissionType"), row);
        QvelAttributeItem* role = addNodeIdItem(tr("RoleId"), &rp->RoleId, element);
        const UaNodeId id(rp->RoleId);
        // Well-known roles of namespace 0 are named from the built-in table; the name of another
        // one depends on the server.
        const QString label = id.identifierType() == OpcUa_IdentifierType_Numeric && id.namespaceIndex() == 0
                                  ? ns0NodeName(id.identifierNumeric())
                                  : (app ? app->typeName(ProjectServerId(m_serverId), id, false) : QString());
        role->valueText = tr("%1 [%2]").arg(utf8(id.toString()), label);
        new QvelAttributeItem(
            tr("Permissions"),
            bitNames(rp->Permissions,
                     {{0, tr("Browse")}, {1, tr("ReadRolePermissions")}, {2, tr("WriteAttribute")},
                      {3, tr("WriteRolePermissions")}, {4, tr("WriteHistorizing")}, {5, tr("Read")}, {6, tr("Write")},
                      {7, tr("ReadHistory")}, {8, tr("InsertHistory")}, {9, tr("ModifyHistory")},
                      {10, tr("DeleteHistory")}, {11, tr("ReceiveEvents")}, {12, tr("Call")},
                      {13, tr("AddReference")}, {14, tr("RemoveReference")}, {15, tr("DeleteNode")},
                      {16, tr("AddNode")}}),
            element);
    }
}

// A null parent means the root, here and in the other add functions with this fallback, so that
// attributes and nested values can share them.
QvelAttributeItem* QvelAttributeModel::addStringItem(const QString& name, const OpcUa_String* value,
                                                     QvelAttributeItem* parent)
{
    return new QvelAttributeItem(name, opcString(value), parent ? parent : m_root);
}

QvelAttributeItem* QvelAttributeModel::addDateTimeItem(const QString& name, const OpcUa_DateTime& value, bool local,
                                                       QvelAttributeItem* parent)
{
    QvelApplicationInterface* app = m_app;
    const UaDateTime dt(value);
    // Local time is used for the timestamps of a data value when the setting asks for it. A
    // DateTime that is itself a value is passed with local false and keeps the text UaDateTime
    // gives it.
    const QString text =
        local && app ? app->toQDateTime(dt).toLocalTime().toString(timeFormat) : utf8(dt.toString());
    return new QvelAttributeItem(name, text, parent ? parent : m_root);
}

QvelAttributeItem* QvelAttributeModel::addGuidItem(const QString& name, const OpcUa_Guid* value,
                                                   QvelAttributeItem* parent)
{
    // A missing GUID is shown as one made of zeros, so the row keeps its form.
    OpcUa_Guid g;
    memset(&g, 0, sizeof(g));
    if (value)
        g = *value;
    // The first three parts are numbers padded with zeros, so 26 becomes "0000001a" in the first.
    // The last eight bytes are split after the second, as the usual notation has it.
    const QString text = QStringLiteral("{%1-%2-%3-%4-%5}")
                             .arg(g.Data1, 8, 16, QLatin1Char('0'))
                             .arg(g.Data2, 4, 16, QLatin1Char('0'))
                             .arg(g.Data3, 4, 16, QLatin1Char('0'))
                             .arg(hex(g.Data4, 2), hex(g.Data4 + 2, 6));
    return new QvelAttributeItem(name, text, parent ? parent : m_root);
}

QvelAttributeItem* QvelAttributeModel::addEnumItem(const QString& name, OpcUa_Int32 value,
                                                   const UaEnumDefinition& definition, QvelAttributeItem* parent)
{
    // The number 2 with the name Running reads "2 (Running)"; the number stays visible whatever
    // name the definition gives.
    return new QvelAttributeItem(name, tr("%1 (%2)").arg(value).arg(utf8(definition.enumValue(value).name())),
                                 parent ? parent : m_root);
}

QvelAttributeItem* QvelAttributeModel::addQualifiedNameItem(const QString& name, const OpcUa_QualifiedName* value,
                                                            QvelAttributeItem* parent)
{
    const QString text = value ? QStringLiteral("%1, \"%2\"").arg(value->NamespaceIndex).arg(opcString(&value->Name))
                               : QStringLiteral("0, \"\"");
    return new QvelAttributeItem(name, text, parent ? parent : m_root);
}

QvelAttributeItem* QvelAttributeModel::addLocalizedTextItem(const QString& name, const OpcUa_LocalizedText* value,
                                                            QvelAttributeItem* parent)
{
    // Both texts go in with a single arg call, so a "%2" inside the locale is not mistaken for a
    // place to fill.
    const QString text = value ? QStringLiteral("\"%1\", \"%2\"").arg(opcString(&value->Locale), opcString(&value->Text))
                               : QStringLiteral("\"\", \"\"");
    return new QvelAttributeItem(name, text, parent ? parent : m_root);
}

QvelAttributeItem* QvelAttributeModel::addStatusCodeItem(const QString& name, OpcUa_StatusCode value,
                                                         QvelAttributeItem* parent)
{
    QvelApplicationInterface* app = m_app;
    // The name is looked up without the low 16 bits, which hold flags and not the code; the
    // hexadecimal number beside it shows all 32 bits.
    const QString codeName = app ? app->statusCodeToString(value & 0xFFFF0000u) : QString();
    return new QvelAttributeItem(name, tr("%1 (0x%2)").arg(codeName).arg(value, 8, 16, QLatin1Char('0')),
                                 parent ? parent : m_root);
}

QvelAttributeItem* QvelAttributeModel::addByteStringItem(const QString& name, const OpcUa_ByteString* value,
                                                         QvelAttributeItem* parent)
{
    // A missing byte string reads "len=-1, 0x" and an empty one "len=0, 0x", so the two can be
    // told apart. The bytes 10 and 255 read "len=2, 0x0aff".
    const OpcUa_Int32 length = value ? value->Length : -1;
    return new QvelAttributeItem(name,
                                 QStringLiteral("len=%1, 0x%2").arg(length).arg(value ? hex(value->Data, length) : QString()),
                                 parent ? parent : m_root);
}

QvelAttributeItem* QvelAttributeModel::addXmlElementItem(const QString& name, const OpcUa_XmlElement* value,
                                                         QvelAttributeItem* parent)
{
    // The length is passed along, so the text need not end with a zero byte.
    const QString text = value && value->Data && value->Length > 0
                             ? QString::fromUtf8(reinterpret_cast<const char*>(value->Data), value->Length)
                             : QString();
    return new QvelAttributeItem(name, text, parent ? parent : m_root);
}

// Adds a row with the parts of the id below it. The row's own text is only the type's name, which
// callers that want the whole id in one line replace.
QvelAttributeItem* QvelAttributeModel::addNodeIdItem(const QString& name, const OpcUa_NodeId* value,
                                                     QvelAttributeItem* parent)
{
    auto* row = new QvelAttributeItem(name, QStringLiteral("NodeId"), parent ? parent : m_root);
    OpcUa_NodeId null;
    // A missing id is shown as the null id: namespace 0, numeric, identifier 0.
    memset(&null, 0, sizeof(null));
    const OpcUa_NodeId& id = value ? *value : null;
    new QvelAttributeItem(QStringLiteral("NamespaceIndex"), QString::number(id.NamespaceIndex), row);
    static const char* const kinds[] = {"Numeric", "String", "Guid", "Opaque"};
    // The kind is checked before it is used as an index, so an unknown one leaves the text empty
    // and adds no "Identifier" row below.
    new QvelAttributeItem(QStringLiteral("IdentifierType"),
                          id.IdentifierType < 4 ? QString::fromLatin1(kinds[id.IdentifierType]) : QString(), row);
    switch (id.IdentifierType) {
    case OpcUa_IdentifierType_Numeric: {
        const OpcUa_UInt32 n = id.Identifier.Numeric;
        // Only identifiers of namespace 0 have names in the built-in table, and 0 itself is the
        // null id.
        const QString text = n != 0 && id.NamespaceIndex == 0 ? tr("%1 [%2]").arg(n).arg(ns0NodeName(n))
                                                              : QString::number(n);
        new QvelAttributeItem(QStringLiteral("Identifier"), text, row);
        break;
    }
    case OpcUa_IdentifierType_String: addStringItem(QStringLiteral("Identifier"), &id.Identifier.String, row); break;
    case OpcUa_IdentifierType_Guid: addGuidItem(QStringLiteral("Identifier"), id.Identifier.Guid, row); break;
    case OpcUa_IdentifierType_Opaque:
        addByteStringItem(QStringLiteral("Identifier"), &id.Identifier.ByteString, row);
        break;
    default: break;
    }
    return row;
}

QvelAttributeItem* QvelAttributeModel::addExpandedNodeIdItem(const QString& name, const OpcUa_ExpandedNodeId* value,
                                                             QvelAttributeItem* parent)
{
    auto* row = new QvelAttributeItem(name, QStringLiteral("ExpandedNodeId"), parent ? parent : m_root);
    // A missing value passes null on, and the functions called put their own empty forms in its
    // place.
    addNodeIdItem(QStringLiteral("NodeId"), value ? &value->NodeId : nullptr, row);
    addStringItem(QStringLiteral("NamespaceUri"), value ? &value->NamespaceUri : nullptr, row);
    new QvelAttributeItem(QStringLiteral("ServerIndex"), QString::number(value ? value->ServerIndex : 0), row);
    return row;
}

// Adds timestamps, picoseconds and status as fixed rows and then the value itself, which is the
// part a user may change. The row for the data value has no text of its own.
QvelAttributeItem* QvelAttributeModel::addDataValueItem(const QString& name, const OpcUa_DataValue* value,
                                                        const UaNodeId& dataTypeId, QvelAttributeItem* parent)
{
    auto* row = new QvelAttributeItem(name, QString(), parent ? parent : m_root);
    OpcUa_DataValue null;
    memset(&null, 0, sizeof(null));
    // A missing data value is replaced by a zeroed one, so the same rows appear with a null value.
    const OpcUa_DataValue& dv = value ? *value : null;
    // A timestamp the server did not send is empty, not the year 1601.
    const auto timestamp = [&](const char* field, const OpcUa_DateTime& at) {
        QvelAttributeItem* item = addDateTimeItem(QLatin1String(field), at, !m_showUtc, row);
        item->editable = false;
        // Both halves zero means the time was not set; the text just made from it is cleared.
        if (at.dwHighDateTime == 0 && at.dwLowDateTime == 0)
            item->valueText.clear();
    };
    timestamp("SourceTimestamp", dv.SourceTimestamp);
    (new QvelAttributeItem(QStringLiteral("SourcePicoseconds"), QString::number(dv.SourcePicoseconds), row))->editable =
        false;
    timestamp("ServerTimestamp", dv.ServerTimestamp);
    (new QvelAttributeItem(QStringLiteral("ServerPicoseconds"), QString::number(dv.ServerPicoseconds), row))->editable =
        false;
    addStatusCodeItem(QStringLiteral("StatusCode"), dv.StatusCode, row)->editable = false;
    // No enumeration is passed, so the definitions come from the data type id alone.
    addVariantItem(QStringLiteral("Value"), dv.Value, dataTypeId, UaEnumDefinition(), row);
    return row;
}

QvelAttributeItem* QvelAttributeModel::addScalarItem(const QString& name, const OpcUa_Variant& v,
                                                     const UaNodeId& dataTypeId, const Definitions& defs, bool element,
                                                     QvelAttributeItem* parent)
{
    // The definitions come before the built-in type. An enumeration applies only to an Int32, so a
    // value sent in another type falls through to the next tests. The parent must not be null
    // here; addVariantItem sees to that.
    if (!defs.enumeration.isNull() && v.Datatype == OpcUa_Types_Int32)
        return addEnumItem(name, v.Value.Int32, defs.enumeration, parent);
    // A value that does not fit the option set still goes this way and gets the error row from
    // addOptionSetRows.
    if (!defs.optionSet.isNull())
        return addOptionSetRows(name, UaGenericOptionSetValue(UaVariant(v), defs.optionSet), defs.optionSet, parent);
    switch (v.Datatype) {
    case OpcUa_Types_Null:
        // A null inside an array is plainly "Null"; the other text is for a single value whose
        // declared type is id 25 of namespace 0.
        return new QvelAttributeItem(
            name, !element && dataTypeId == UaNodeId(25, 0) ? tr("Unsupported DataType") : tr("Null"), parent);
    case OpcUa_Types_Boolean: return new QvelAttributeItem(name, v.Value.Boolean ? tr("true") : tr("false"), parent);
    case OpcUa_Types_SByte: return new QvelAttributeItem(name, QString::number(v.Value.SByte), parent);
    case OpcUa_Types_Int16: return new QvelAttributeItem(name, QString::number(v.Value.Int16), parent);
    case OpcUa_Types_Int32: return new QvelAttributeItem(name, QString::number(v.Value.Int32), parent);
    case OpcUa_Types_Int64: return new QvelAttributeItem(name, QString::number(v.Value.Int64), parent);
    case OpcUa_Types_Byte: return new QvelAttributeItem(name, QString::number(v.Value.Byte), parent);
    case OpcUa_Types_UInt16: return new QvelAttributeItem(name, QString::number(v.Value.UInt16), parent);
    case OpcUa_Types_UInt32: return new QvelAttributeItem(name, QString::number(v.Value.UInt32), parent);
    case OpcUa_Types_UInt64: return new QvelAttributeItem(name, QString::number(v.Value.UInt64), parent);
    // Six digits for a float and twelve for a double are for reading only; data gives the editor a
    // longer text.
    case OpcUa_Types_Float: return new QvelAttributeItem(name, QString::number(double(v.Value.Float), 'g', 6), parent);
    case OpcUa_Types_Double: return new QvelAttributeItem(name, QString::number(v.Value.Double, 'g', 12), parent);
    case OpcUa_Types_String: return addStringItem(name, &v.Value.String, parent);
    case OpcUa_Types_DateTime: return addDateTimeItem(name, v.Value.DateTime, false, parent);
    case OpcUa_Types_Guid: return addGuidItem(name, v.Value.Guid, parent);
    case OpcUa_Types_ByteString: return addByteStringItem(name, &v.Value.ByteString, parent);
    case OpcUa_Types_XmlElement: return addXmlElementItem(name, &v.Value.XmlElement, parent);
    case OpcUa_Types_NodeId: return addNodeIdItem(name, v.Value.NodeId, parent);
    case OpcUa_Types_ExpandedNodeId: return addExpandedNodeIdItem(name, v.Value.ExpandedNodeId, parent);
    case OpcUa_Types_StatusCode: return addStatusCodeItem(name, v.Value.StatusCode, parent);
    case OpcUa_Types_QualifiedName: return addQualifiedNameItem(name, v.Value.QualifiedName, parent);
    case OpcUa_Types_LocalizedText: return addLocalizedTextItem(name, v.Value.LocalizedText, parent);
    case OpcUa_Types_ExtensionObject: return addExtensionObjectItem(name, v.Value.ExtensionObject, parent);
    case OpcUa_Types_DataValue: return addDataValueItem(name, v.Value.DataValue, UaNodeId(), parent);
    case OpcUa_Types_Variant:
        // With element set, the pointer member holds the address of one variant inside the array,
        // put there by addVariantItem. The variant is unpacked with its own type, as the array
        // says nothing about it.
        if (element && v.Value.Array.Value.VariantArray)  // set by elementView: points at the element
            return addVariantItem(name, *reinterpret_cast<const OpcUa_Variant*>(v.Value.Array.Value.Array),
                                  UaNodeId(), UaEnumDefinition(), parent);
        return new QvelAttributeItem(name, tr("not yet implemented"), parent);
    default: return new QvelAttributeItem(name, tr("not yet implemented"), parent);
    }
}

// Adds a row for a value of any shape. A scalar goes straight to addScalarItem; an array or matrix
// gets a heading row with its type and lengths, and one row per element below it, up to
// MaxElementRows. Returns null, with no row added, for an array type above 2, so callers have to
// test the result before using it.
QvelAttributeItem* QvelAttributeModel::addVariantItem(const QString& name, const OpcUa_Variant& value,
                                                      const UaNodeId& dataTypeId,
                                                      const UaEnumDefinition& enumDefinition, QvelAttributeItem* parent)
{
    if (!parent)
        parent = m_root;
    Definitions defs = definitionsOf(dataTypeId);
    // A structure field can bring its own enumeration, which then takes precedence over the one
    // from the dictionary.
    if (!enumDefinition.isNull())
        defs.enumeration = enumDefinition;
    if (value.ArrayType == 0)
        return addScalarItem(name, value, dataTypeId, defs, false, parent);
    if (value.ArrayType > 2)
        return nullptr;

    // The heading drops the first ten characters of the built-in type's name, and a name from a
    // definition replaces the rest.
    QString typeName = builtInName(m_app, value.Datatype).mid(10);
    if (!defs.structure.isNull())
        typeName = utf8(defs.structure.name());
    else if (!defs.enumeration.isNull())
        typeName = utf8(defs.enumeration.name());
    else if (!defs.optionSet.isNull())
        typeName = utf8(defs.optionSet.name());

    qint64 count = 0;
    void* data = nullptr;
    const OpcUa_Int32* dims = nullptr;
    int dimCount = 0;
    QvelAttributeItem* row;
    if (value.ArrayType == 1) {
        // A null array has the length -1. The heading shows that number, while the count is raised
        // to 0 so that no element is read.
        count = qMax(0, value.Value.Array.Length);
        data = value.Value.Array.Value.Array;
        row = new QvelAttributeItem(name, tr("%1 Array[%2]").arg(typeName).arg(value.Value.Array.Length), parent);
    } else {
        dimCount = value.Value.Matrix.NoOfDimensions;
        dims = value.Value.Matrix.Dimensions;
        data = value.Value.Matrix.Value.Array;
        QString text = tr("%1 Matrix").arg(typeName);
        // Without dimensions there is no telling how many elements exist, so the heading "[]" is
        // all that is shown.
        if (dimCount <= 0 || !dims) {
            row = new QvelAttributeItem(name, text + tr("[]"), parent);
            return row;
        }
        for (int d = 0; d < dimCount; ++d)
            text += tr("[%1]").arg(dims[d]);
        row = new QvelAttributeItem(name, text, parent);
        // The lengths 2 and 3 give 6 elements. A result of -1, or elements without data, ends in
        // the error row below.
        count = elementCount(dims, dimCount);
        // The stack keeps the matrix's element count only as the product of its
        // dimensions; anything else would read past the data.
        if (count < 0 || (count > 0 && !data)) {
            (new QvelAttributeItem(tr("Error"), tr("Invalid matrix dimensions"), row))->absent = false;
            row->children.last()->ensureData()->status = 0x80000000u;
            return row;
        }
    }
    // An empty array may come without data; its heading is enough.
    if (!data)
        return row;
    // The limit keeps a huge array from filling the tree with rows. The elements beyond it are
    // counted in one last row.
    const qint64 shown = qMin<qint64>(count, MaxElementRows);
    // Option sets are decoded as one array (of the shown elements, a matrix read in storage order).
    const bool optionSets = !defs.optionSet.isNull() && value.Datatype != OpcUa_Types_Variant
                            && (defs.enumeration.isNull() || value.Datatype != OpcUa_Types_Int32);
    OpcUa_Variant shownElements;  // borrows the data
    OpcUa_Variant_Initialize(&shownElements);
    shownElements.Datatype = value.Datatype;
    shownElements.ArrayType = OpcUa_VariantArrayType_Array;
    // The length is the number of elements shown, not the array's own, so elements that get no row
    // are not decoded either.
    shownElements.Value.Array.Length = OpcUa_Int32(shown);
    shownElements.Value.Array.Value.Array = data;
    // Undecodable elements come back without bits.
    const UaGenericOptionSetArray decoded =
        optionSets ? UaGenericOptionSetArray(UaVariant(shownElements), defs.optionSet)
                   : UaGenericOptionSetArray(defs.optionSet);
    for (qint64 i = 0; i < shown; ++i) {
        const QString elementName =
            value.ArrayType == 1 ? QStringLiteral("[%1]").arg(i) : matrixIndex(i, dims, dimCount);
        if (optionSets) {
            // Should the decoded array be shorter than the rows, an empty value stands in, and
            // addOptionSetRows turns it into an error row.
            addOptionSetRows(elementName, i < decoded.length() ? decoded[OpcUa_Int32(i)] : UaGenericOptionSetValue(),
                             defs.optionSet, row);
            continue;
        }
        OpcUa_Variant element = elementView(value.Datatype, data, int(i));
        if (value.Datatype == OpcUa_Types_Variant) {
            // elementView leaves the pointer of a variant element open; it is set here for
            // addScalarItem to read back. No type or definitions are handed on, because the
            // element carries its own type.
            element.Value.Array.Value.Array = static_cast<OpcUa_Variant*>(data) + i;
            addScalarItem(elementName, element, UaNodeId(), Definitions(), true, row);
        } else {
            addScalarItem(elementName, element, dataTypeId, defs, true, row);
        }
    }
    // With 10 elements more than the limit, the row reads "10 more elements not shown".
    if (count > shown)
        new QvelAttributeItem(QString(), tr("%1 more elements not shown").arg(count - shown), row);
    return row;
}

// Shows an extension object by what the dictionary knows of its type id: an option set by name, a
// union with its chosen field, a structure with its fields. Fields go back through addVariantItem,
// so nested structures open up the same way. When the type is unknown or the body does not decode,
// the raw bytes and a reason are shown instead.
QvelAttributeItem* QvelAttributeModel::addExtensionObjectItem(const QString& name, const OpcUa_ExtensionObject* value,
                                                              QvelAttributeItem* parent)
{
    if (!parent)
        parent = m_root;
    if (value && value->Encoding == OpcUa_ExtensionObjectEncoding_EncodeableObject) {
        // A type the stack decoded shows as its binary body would, under the type id it came with.
        UaExtensionObject binary(*value);
        // The object is now binary, so the call below does not enter this branch again and the
        // recursion ends after one step. If the change fails, the code falls through to the plain
        // "ExtensionObject" row.
        if (binary.changeEncoding(OpcUa_ExtensionObjectEncoding_Binary).isGood()) {
            OpcUa_ExtensionObject* shown = binary.toOpcUaExtensionObject();
            // The old id is cleared first so that memory it holds is not lost when the original id
            // is copied over it. The variable binary owns what shown points to and lives until the
            // recursive call has returned.
            OpcUa_ExpandedNodeId_Clear(&shown->TypeId);
            OpcUa_ExpandedNodeId_CopyTo(&value->TypeId, &shown->TypeId);
            return addExtensionObjectItem(name, shown, parent);
        }
    }
    if (!value || value->Encoding != OpcUa_ExtensionObjectEncoding_Binary)
        return new QvelAttributeItem(name, tr("ExtensionObject"), parent);
    const UaNodeId typeId(value->TypeId.NodeId);
    UaDataTypeDictionary* dict = dictionary();
    const UaOptionSetDefinition optionSet = dict ? dict->optionSetDefinition(typeId) : UaOptionSetDefinition();
    if (!optionSet.isNull())
        return new QvelAttributeItem(name, utf8(optionSet.name()), parent);
    const UaStructureDefinition structure = dict ? dict->structureDefinition(typeId) : UaStructureDefinition();
    const OpcUa_ByteString& body = value->Body.Binary;
    // A body that does not decode still shows what arrived, and why it stopped.
    const auto addBody = [&body](QvelAttributeItem* row, const QString& reason) {
        new QvelAttributeItem(tr("Reason"), reason, row);
        new QvelAttributeItem(tr("Length"), QString::number(body.Length), row);
        new QvelAttributeItem(tr("Data"), tr("0x") + hex(body.Data, body.Length), row);
        return row;
    };
    // Neither an option set nor a structure is known under this id, so there is no way to split
    // the body into fields.
    if (structure.isNull())
        return addBody(new QvelAttributeItem(name, tr("Unknown ExtensionObject"), parent),
                       QvelRawBody::unknownEncoding(typeId));
    auto* row = new QvelAttributeItem(name, utf8(structure.name()), parent);
    const UaExtensionObject eo(*value);
    UaStatus status;
    if (structure.isUnion()) {
        const UaGenericUnionValue u(eo, structure, &status);
        // The status is filled in while the union is decoded and has to be tested before a field
        // is read from it.
        if (status.isBad())
            return addBody(row, QvelRawBody::failure(body, structure));
        const int sw = u.switchValue();
        // The switch value counts from 1 and the fields from 0: the value 2 selects child(1). The
        // value 0 means that no field is set, and it is shown as "0 (Null)".
        const UaStructureField field = sw > 0 ? structure.child(sw - 1) : UaStructureField();
        new QvelAttributeItem(tr("Switch Field"),
                              sw > 0 && !field.isNull() ? QStringLiteral("%1 (%2)").arg(sw).arg(utf8(field.name()))
                                                        : QStringLiteral("%1 (Null)").arg(sw),
                              row);
        if (sw > 0 && !field.isNull()) {
            // Kept in a variable because toOpcUaVariant gives a pointer into it, which must hold
            // for the whole call below.
            const UaVariant fieldValue = u.value();
            addVariantItem(utf8(field.name()), *fieldValue.toOpcUaVariant(), field.dataTypeId(), field.enumDefinition(),
                           row);
        }
        return row;
    }
    const UaGenericStructureValue s(eo, structure, &status);
    if (status.isBad())
        return addBody(row, QvelRawBody::failure(body, structure));
    // Fields are shown in the order of the definition, which is also the index by which their
    // values are asked for.
    for (int i = 0; i < structure.childrenCount(); ++i) {
        const UaStructureField field = structure.child(i);
        const UaVariant fieldValue = s.value(i);
        QvelAttributeItem* fieldRow = addVariantItem(utf8(field.name()), *fieldValue.toOpcUaVariant(),
                                                     field.dataTypeId(), field.enumDefinition(), row);
        // An optional field that was not sent keeps its row but is greyed through absent, so the
        // structure's full shape stays visible. The pointer is tested first, as addVariantItem may
        // return null.
        if (fieldRow && structure.hasOptionalFields() && field.isOptional() && !s.isFieldSet(i))
            fieldRow->absent = true;
    }
    return row;
}

// Starts a write of the attribute the row belongs to. EditRole brings text from an ordinary
// editor, ValueRole a finished variant from the value delegate. True means that the write was
// started, not that the server accepted it; the row's text is not changed here.
bool QvelAttributeModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || index.column() != 1 || (role != Qt::EditRole && role != QvelVariantModel::ValueRole))
        return false;
    QvelApplicationInterface* app = m_app;
    UaClientSdk::UaSession* session = app ? app->session(ProjectServerId(m_serverId)) : nullptr;
    // Without a session there is nowhere to write to, and the edit is refused without a log line.
    if (!session)
        return false;
    const QString source = QvelAttributePlugin::tr("Attribute Plugin");
    UaClientSdk::ServiceSettings settings;
    settings.callTimeout = OpcUa_UInt32(app->setting(QStringLiteral("General.CallTimeout"), 10000).toInt());
    // The record of the nearest row above gives the attribute id and the type. What is written is
    // therefore the attribute's value as a whole.
    const QvelAttributeItemData* record = item(index)->nearestData();
    UaVariant written;
    if (role == Qt::EditRole) {
        const OpcUa_BuiltInType type = record ? record->value.type() : OpcUa_Types_Null;
        written.setString(UaString(value.toString().toUtf8().constData()));
        // The text takes the type of the value last read. "12a" for an Int32 cannot be converted,
        // so it is logged and nothing is sent.
        if (written.changeType(type, false) & 0x80000000u) {
            QvelAttributePlugin::log(m_app, QvelLogLevel::Error, tr("Could not convert value to variant type %1").arg(builtInName(m_app, type)),
                                     m_serverId, source);
            return false;
        }
    } else {
        written = value.value<UaVariant>();
    }
    // The write runs beside the window and the commit returns at once: the editor that
    // made it may go meanwhile. What it wrote is kept for the answer, since the rows may
    // show another node by then.
    struct Write
    {
        UaWriteValues toWrite;
        UaStatusCodeArray results;
        UaDiagnosticInfos diagnostics;
        UaStatus status;
    };
    // Both lambdas below hold this block: the first fills in the answer, the second reads it after
    // this function has returned. Shared ownership frees it when the last of them is gone.
    const auto write = std::make_shared<Write>();
    write->toWrite.create(1);
    m_nodeId.copyTo(&write->toWrite[0].NodeId);
    write->toWrite[0].AttributeId = record ? record->attributeId : 0;
    // Only the variant is filled in, so the request sets neither a status nor timestamps.
    written.copyTo(&write->toWrite[0].Value.Value);
    const int serverId = m_serverId;
    const UaNodeId nodeId = m_nodeId;
    const OpcUa_NodeClass nodeClass = m_nodeClass;
    m_writes.step(
        [session, settings, write] {
            // What a lambda captures by value is const inside it, so the call gets a copy it may
            // change.
            UaClientSdk::ServiceSettings call = settings;
            write->status = session->write(call, write->toWrite, write->results, write->diagnostics);
        },
        [this, app, write, serverId, nodeId, nodeClass, source] {
            const QString nodeText = utf8(nodeId.toFullString());
            // Two answers have to be told apart: the status of the call as a whole, and the result
            // for the one value in it. A call can succeed while the server refuses the value.
            if (write->status.isGood() && write->results.length() == 1) {
                const UaStatusCode result(write->results[0]);
                const QString ret = utf8(result.toString());
                // An uncertain result is not good either and is logged as an error.
                if (result.isNotGood())
                    QvelAttributePlugin::log(app, QvelLogLevel::Error,
                                             tr("Write to node '%1' failed [ret = %2].").arg(nodeText, ret),
                                             serverId, source);
                else
                    QvelAttributePlugin::log(app, QvelLogLevel::Info,
                                             tr("Write to node '%1' succeeded [ret = %2].")
                                                 .arg(nodeText, ret),
                                             serverId, source);
                // Sent after a refusal as well as after a success, since in both cases the server
                // has answered for this node. The ids are those captured when the write began.
                emit nodeWritten(ProjectServerId(serverId), nodeId, nodeClass);
            } else if (qvelAnswerLost(write->status.statusCode())) {
                // The server may have carried it out, or may still do so: what is known is
                // that no answer came in time, not that the write failed.
                QvelAttributePlugin::log(app, QvelLogLevel::Warning,
                                         tr("Write to node '%1' got no answer in time [ret = %2]: whether the server "
                                            "carried it out is not known; the node is read again once the server "
                                            "answers.")
                                             .arg(nodeText, utf8(write->status.toString())),
                                         serverId, source);
                emit writeUnanswered(OpcUa_UInt32(serverId), nodeId);
            } else {
                QvelAttributePlugin::log(app, QvelLogLevel::Error,
                                         tr("Write failed [ret = %1].").arg(utf8(write->status.toString())),
                                         serverId, source);
            }
        });
    return true;
}
