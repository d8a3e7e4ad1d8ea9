/*
 * Holds one server's device tree and loads the children of an item when a view or the document
 * asks for them. browseChildren fetches the references in one flow step and looks up their types
 * in a second; insertChildren then replaces the item's rows in one go. An item carries the number
 * of its latest browse, so an answer that was overtaken, or whose row or session is gone, changes
 * no rows. After a reconnect, remapNamespaces and setNamespaceIndexes must run before the next
 * browse, which depends on both.
 */
#include "qveldevicesmodel.h"

#include <QMap>

#include <clientsdk/uasession.h>
#include <quenvale/jobs/qvelguiqueue.h>
#include <quenvale/qvelicon.h>
#include <quenvale/qvelloglevel.h>
#include <uabase/uaqualifiedname.h>
#include <uabase/uastructurearrays.h>

#include "qveldevicesplugin.h"

namespace {

// The configuration types that choose a page of their own.
const OpcUa_UInt32 typeCodes[] = {1001, 1002, 1004, 1006, 1007, 1009, 1010, 1012, 1013, 1020, 1021};

bool notGood(const UaStatus& status)
{
    // The top two bits of an OPC UA status code are its severity: 00 is good, 01 uncertain, 10
    // bad. The mask therefore rejects uncertain results such as 0x40000000 along with bad ones
    // such as 0x80000000.
    return (status.statusCode() & 0xC0000000u) != 0;
}

QString text(const UaString& s)
{
    return QString::fromUtf8(s.toUtf8());
}

// Components that the device page shows itself.
bool hiddenComponent(const OpcUa_QualifiedName& browseName)
{
    if (browseName.NamespaceIndex != 0)
        return false;
    const QString name = text(UaString(&browseName.Name));
    return name == QLatin1String("ParameterSet") || name == QLatin1String("SupportedTypes")
           || name == QLatin1String("MethodSet");
}

} // namespace

QvelDevicesModel::QvelDevicesModel(ProjectServerId serverId, OpcUa_UInt16 diIndex, OpcUa_UInt16 configurationIndex,
                                   QObject* parent)
    : QAbstractItemModel(parent), m_serverId(serverId), m_diIndex(diIndex), m_configurationIndex(configurationIndex),
      m_root(new QvelDevicesNode(nullptr, QStringLiteral("Devices"), UaNodeId(), QvelDevicesNode::Folder))
{
    // m_root is never handed out as an index; its name serves as the header text. This child is
    // the one top row, so index(0, 0) is where every browse of the tree begins.
    m_root->appendChild(
        new QvelDevicesNode(m_root, QStringLiteral("DeviceSet"), UaNodeId(5001, diIndex), QvelDevicesNode::Folder));
}

QvelDevicesModel::~QvelDevicesModel()
{
    delete m_root;
}

QvelDevicesNode* QvelDevicesModel::item(const QModelIndex& index) const
{
    // Qt names the top level with an invalid index, which is m_root here. node() returns null for
    // it instead, so its callers can tell that no item is meant.
    return index.isValid() ? static_cast<QvelDevicesNode*>(index.internalPointer()) : m_root;
}

QvelDevicesNode* QvelDevicesModel::node(const QModelIndex& index) const
{
    return index.isValid() ? item(index) : nullptr;
}

QModelIndex QvelDevicesModel::index(int row, int column, const QModelIndex& parent) const
{
    // Children hang on column 0 alone, as Qt's tree models usually have it.
    if (column != 0 || row < 0 || (parent.isValid() && parent.column() != 0))
        return QModelIndex();
    QvelDevicesNode* child = item(parent)->child(row);
    return child ? createIndex(row, 0, child) : QModelIndex();
}

QModelIndex QvelDevicesModel::parent(const QModelIndex& index) const
{
    if (!index.isValid())
        return QModelIndex();
    QvelDevicesNode* parentItem = item(index)->parent();
    // A top row has an invalid parent. An index for m_root would give the view a level that
    // index() cannot reach.
    if (!parentItem || parentItem == m_root)
        return QModelIndex();
    return createIndex(parentItem->row(), 0, parentItem);
}

int QvelDevicesModel::rowCount(const QModelIndex& parent) const
{
    if (parent.column() > 0)
        return 0;
    return item(parent)->children().size();
}

int QvelDevicesModel::columnCount(const QModelIndex&) const
{
    return 1;
}

bool QvelDevicesModel::hasChildren(const QModelIndex& parent) const
{
    if (!parent.isValid())
        return true;
    if (parent.column() > 0)
        return false;
    const QvelDevicesNode* node = item(parent);
    // An item not yet browsed claims children so that the view draws an expander; opening it
    // starts the browse that finds out.
    return !node->fetched() || !node->children().isEmpty();
}

QVariant QvelDevicesModel::data(const QModelIndex& index, int role) const
{
    const QvelGuiQueue::RowLookUps atOnce; // rows never wait for a server
    if (!index.isValid())
        return QVariant();
    const QvelDevicesNode* node = item(index);
    if (role == Qt::DisplayRole)
        return node->displayName();
    if (role != Qt::DecorationRole)
        return QVariant();
    QvelApplicationInterface* app = QvelDevicesPlugin::applicationInterface();
    // An icon the application has for the node goes before the one chosen by kind.
    if (app && app->hasIcon(m_serverId, node->nodeId()))
        return QIcon(app->nodeIcon(m_serverId, node->nodeId()));
    switch (node->nodeKind()) {
    case QvelDevicesNode::TopologyElement:
        return qvelIcon(QStringLiteral(":/qveldevicesplugin/images/device.png"));
    case QvelDevicesNode::FunctionalGroup:
        return qvelIcon(QStringLiteral(":/qveldevicesplugin/images/functionalGroup.png"));
    case QvelDevicesNode::ConfigurableObject:
        return qvelIcon(QStringLiteral(":/qveldevicesplugin/images/configcomponent.png"));
    default:
        return qvelIcon(QStringLiteral(":/images/treefolder.png"));
    }
}

QVariant QvelDevicesModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (section == 0 && orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return m_root->displayName();
    return QVariant();
}

Qt::ItemFlags QvelDevicesModel::flags(const QModelIndex& index) const
{
    return index.isValid() ? Qt::ItemIsSelectable | Qt::ItemIsEnabled : Qt::NoItemFlags;
}

bool QvelDevicesModel::canFetchMore(const QModelIndex& parent) const
{
    // Only insertChildren sets the fetched mark in this model, so an item whose browse failed can
    // be fetched again. The top level is excluded, as its row comes from the constructor.
    return parent.isValid() && !item(parent)->fetched();
}

void QvelDevicesModel::fetchMore(const QModelIndex& parent)
{
    // A view asks again while it lays the rows out; the browse under way answers that.
    if (canFetchMore(parent) && !browsing(parent))
        browseChildren(parent);
}

bool QvelDevicesModel::browsing(const QModelIndex& index) const
{
    // An item's browse number is 0 while no browse of it is under way.
    return index.isValid() && item(index)->browse() != 0;
}

UaNodeId QvelDevicesModel::nodeId(const QModelIndex& index) const
{
    return index.isValid() ? item(index)->nodeId() : UaNodeId();
}

void QvelDevicesModel::setNamespaceIndexes(OpcUa_UInt16 diIndex, OpcUa_UInt16 configurationIndex)
{
    // Rows that exist keep the kind and type code they were given. The new indexes count from the
    // next insertChildren on.
    m_diIndex = diIndex;
    m_configurationIndex = configurationIndex;
}

void QvelDevicesModel::browseChildren(const QModelIndex& index, std::function<void()> done)
{
    // Returns without calling done, so a caller that waits for done must pass a valid index, as
    // searchCandidates makes sure of beforehand.
    if (!index.isValid())
        return;
    QvelApplicationInterface* app = QvelDevicesPlugin::applicationInterface();
    UaClientSdk::UaSession* session = app ? app->session(m_serverId) : nullptr;
    if (!session) {
        // Without a session done runs before browseChildren returns, so the caller must be ready
        // for it at once. An item that was already fetched is browsed again, which is how Rebrowse
        // refreshes it.
        if (done)
            done();
        return;
    }
    QvelDevicesNode* parentItem = item(index);
    const UaNodeId parentId = parentItem->nodeId();

    UaClientSdk::ServiceSettings settings;
    settings.callTimeout = OpcUa_UInt32(app->setting(QStringLiteral("General.BrowseTimeout")).toInt());
    UaClientSdk::BrowseRequestSettings browse;
    browse.maxReferencesToReturn =
        OpcUa_UInt32(app->setting(QStringLiteral("General.MaxReferencesToReturn")).toInt());
    // Follows HierarchicalReferences and its subtypes forward and asks for objects only, so
    // variables and methods never arrive as rows.
    browse.browseDirection = OpcUa_BrowseDirection_Forward;
    browse.referenceTypeId = UaNodeId(OpcUaId_HierarchicalReferences, 0);
    browse.includeSubtype = OpcUa_True;
    browse.nodeClassMask = OpcUa_NodeClass_Object;
    // insertChildren needs the browse name, display name, type definition and reference type of
    // each result.
    browse.resultMask = OpcUa_BrowseResultMask_All;
    // At least one BrowseNext: a limit of 0 still takes one more page.
    const int limit = qMax(QvelDevicesPlugin::maxBrowseNextCalls(), 1);

    // The rows may change or go before the answers come, so the item is found again
    // then, and only the latest browse of it is taken.
    const QPersistentModelIndex place(index);
    // If browse 4 of an item is followed by browse 5, the item holds 5. The answer of 4 then fails
    // the comparison in current and is dropped, whichever of the two arrives first.
    const quint64 pass = ++m_pass;
    parentItem->setBrowse(pass);
    const ProjectServerId serverId = m_serverId;
    const auto current = [this, place, pass, session, serverId] {
        // The session is compared as well, because an answer from before a reconnect may carry
        // namespace indexes that no longer hold.
        QvelApplicationInterface* now = QvelDevicesPlugin::applicationInterface();
        return place.isValid() && item(QModelIndex(place))->browse() == pass && now
            && now->session(serverId) == session;
    };
    // The item leaves the browse when it ends without rows, unless a later one took it over.
    const auto end = [this, place, pass, done] {
        if (place.isValid() && item(QModelIndex(place))->browse() == pass)
            item(QModelIndex(place))->setBrowse(0);
        // Runs after failed and overtaken browses too; otherwise a node search waiting for this
        // item would stop there.
        if (done)
            done();
    };
    // Shared by the steps, so the answer lives until the last of them has finished with it.
    auto answer = std::make_shared<QvelDevicesPlugin::BrowseAnswer>();
    m_flows.start([=](QvelFlow& flow) {
        flow.step([session, settings, parentId, browse, limit, answer] {
                QvelDevicesPlugin::browsePages(session, settings, parentId, browse, limit, *answer);
            },
            [this, flow, place, parentId, answer, current, end, session, serverId]() mutable {
                QvelApplicationInterface* app = QvelDevicesPlugin::applicationInterface();
                // Checked first, so an overtaken browse ends without logging an error.
                if (!current() || !app)
                    return end();
                if (notGood(answer->status)) {
                    const QString what = answer->nextFailed
                                             ? tr("BrowseNext on NodeId %1 failed with status code %2")
                                             : tr("Browse on NodeId %1 failed with status code %2");
                    QvelDevicesPlugin::log(QvelLogLevel::Error,
                                           what.arg(text(parentId.toFullString()),
                                                    app->statusCodeToString(answer->status.statusCode())),
                                           m_serverId);
                    // The old rows stay after a failure, and an item never fetched stays
                    // fetchable.
                    return end();
                }
                if (answer->released)
                    QvelDevicesPlugin::logRelease(staticMetaObject.className(), m_serverId);

                // The rows are built from what is known: the items' types are classified
                // first, and the types of their references (which order the children) read,
                // in the order of the references.
                QvelDevicesPlugin* plugin = QvelDevicesPlugin::instance();
                if (!plugin)
                    return end();
                const std::shared_ptr<QvelDevicesPlugin::TypeWalk> walk = plugin->typeWalk(m_serverId);
                struct Look
                {
                    UaNodeId typeDefinition;
                    std::function<void()> referenceType;
                };
                QList<Look> looks;
                QList<UaNodeId> referenceTypes;
                for (const UaReferenceDescriptions& references : answer->lists) {
                    for (OpcUa_UInt32 i = 0; i < references.length(); ++i) {
                        Look look{UaNodeId(references[i].TypeDefinition.NodeId), {}};
                        const UaNodeId referenceType(references[i].ReferenceTypeId);
                        // Each reference type is fetched once. Ten children under the same
                        // reference type give ten looks, but only the first carries a fetch; the
                        // other nine leave the function empty.
                        if (!referenceTypes.contains(referenceType)) {
                            referenceTypes << referenceType;
                            look.referenceType = app->typeInfoFetch(m_serverId, {referenceType});
                        }
                        looks << look;
                    }
                }
                flow.step([walk, looks] {
                        for (const Look& look : looks) {
                            QvelDevicesPlugin::walkType(*walk, look.typeDefinition);
                            // Empty for a reference type that an earlier look already covers.
                            if (look.referenceType)
                                look.referenceType();
                        }
                    },
                    [this, place, answer, walk, current, end] {
                        // What was learned about types is kept even if this browse has been
                        // overtaken, and it must be in place before insertChildren classifies the
                        // rows.
                        if (QvelDevicesPlugin* plugin = QvelDevicesPlugin::instance())
                            plugin->learnTypes(*walk);
                        // Asked again, because the row, the session or the latest browse may have
                        // changed during the second step.
                        if (current()) {
                            // Cleared before the rows change, so a view that reacts to the new
                            // rows no longer sees this browse as under way.
                            item(QModelIndex(place))->setBrowse(0);
                            insertChildren(place, answer->lists);
                        }
                        end();
                    });
            });
    });
}

void QvelDevicesModel::insertChildren(const QPersistentModelIndex& place, const QList<UaReferenceDescriptions>& results)
{
    QvelApplicationInterface* app = QvelDevicesPlugin::applicationInterface();
    const UaNodeId hasOrderedComponent(OpcUaId_HasOrderedComponent, 0);
    // What the look-ups before did not learn is not waited for while the rows change.
    const QvelGuiQueue::RowLookUps atOnce;
    const QModelIndex found(place);
    QvelDevicesNode* parentItem = item(found);
    // Set even if no child follows, which lets hasChildren report a leaf and stops further
    // fetches.
    parentItem->setFetched(true);
    if (!parentItem->children().isEmpty()) {
        // All old rows go, also those that come again. Persistent indexes below the item turn
        // invalid, which is why node searches check their candidates.
        beginRemoveRows(found, 0, parentItem->children().size() - 1);
        parentItem->removeChildren(0, parentItem->children().size() - 1);
        endRemoveRows();
    }

    // Children under HasOrderedComponent or a subtype keep the server's order. The others are
    // sorted by display name, as QMap runs through its keys in order.
    QList<QvelDevicesNode*> ordered;
    QMap<QString, QvelDevicesNode*> byName;
    QMap<UaNodeId, bool> taken;
    // This 1004 counts in the DI namespace. The 1004 in typeCodes counts in the configuration
    // namespace, and the namespace index keeps them apart.
    const UaNodeId configurableObjectType(1004, m_diIndex);
    for (const UaReferenceDescriptions& references : results) {
        for (OpcUa_UInt32 i = 0; i < references.length(); ++i) {
            const OpcUa_ReferenceDescription& reference = references[i];
            const UaNodeId target(reference.NodeId.NodeId);
            // A node reached through two references gets one row, from the first reference that
            // yields one.
            if (hiddenComponent(reference.BrowseName) || taken.contains(target))
                continue;
            const UaNodeId typeDefinition(reference.TypeDefinition.NodeId);
            int kind;
            int typeCode = 0;
            if (QvelDevicesPlugin::isTopologyElement(m_serverId, typeDefinition)) {
                kind = QvelDevicesNode::TopologyElement;
                // Numeric ids have identifier type 0. A type numbered 1006 in the configuration
                // namespace gives type code 1006, by which the document picks the page; the same
                // number in another namespace leaves the code at 0.
                if (typeDefinition.namespaceIndex() == m_configurationIndex && typeDefinition.identifierType() == 0) {
                    for (OpcUa_UInt32 code : typeCodes) {
                        if (typeDefinition.identifierNumeric() == code)
                            typeCode = int(code);
                    }
                }
            } else if (QvelDevicesPlugin::isFunctionalGroup(m_serverId, typeDefinition)) {
                kind = QvelDevicesNode::FunctionalGroup;
            } else if (typeDefinition == configurableObjectType) {
                kind = QvelDevicesNode::ConfigurableObject;
            } else {
                // Objects that are none of the three kinds get no row.
                continue;
            }
            auto* child = new QvelDevicesNode(parentItem, text(UaString(&reference.DisplayName.Text)), target, kind);
            child->setTypeCode(typeCode);
            taken.insert(target, true);
            // Without the application the reference type cannot be tested, and the child is sorted
            // by name.
            if (app && app->isSubtypeOf(m_serverId, UaNodeId(reference.ReferenceTypeId), hasOrderedComponent)) {
                ordered.append(child);
            } else {
                // The later of two equal names wins.
                delete byName.value(child->displayName());
                byName.insert(child->displayName(), child);
            }
        }
    }
    const int count = ordered.size() + byName.size();
    if (count > 0) {
        // The item has no rows at this point, so the new ones start at 0. Two ordered and three
        // named children make rows 0 to 4, the ordered ones first. The count must match the
        // appends below exactly.
        beginInsertRows(found, 0, count - 1);
        for (QvelDevicesNode* child : ordered)
            parentItem->appendChild(child);
        for (QvelDevicesNode* child : byName)
            parentItem->appendChild(child);
        endInsertRows();
    } else {
        // The expander goes with the last child.
        emit dataChanged(found, found);
    }
}

void QvelDevicesModel::remapNamespaces(const NamespaceMap& namespaceMap)
{
    // Adapts the top items only; the rows below them are replaced by the browse that the document
    // starts afterwards. An id in namespace 2 with a map of 2 to 3 moves to namespace 3.
    for (int row = 0; row < m_root->children().size();) {
        QvelDevicesNode* child = m_root->child(row);
        UaNodeId id = child->nodeId();
        const auto mapped = namespaceMap.constFind(id.namespaceIndex());
        if (mapped == namespaceMap.constEnd()) {
            // The old namespace has no counterpart in the new table, so the item can no longer be
            // addressed.
            beginRemoveRows(QModelIndex(), row, row);
            m_root->removeChildren(row, row);
            endRemoveRows();
            // row stays as it is, because the next item has moved up into it.
            continue;
        }
        id.setNamespaceIndex(mapped.value());
        child->setNodeId(id);
        ++row;
    }
}
