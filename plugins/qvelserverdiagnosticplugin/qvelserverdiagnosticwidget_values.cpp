// How the view puts values into its rows, reads and resolves nodes, browses and
// builds the rows of the structures it shows.
#include "qvelserverdiagnosticwidget.h"

#include <functional>
#include <memory>

#include "qvelserverdiagnostictext.h"

#include <QBrush>
#include <QColor>
#include <QCoreApplication>
#include <QRegularExpression>
#include <QTreeWidgetItem>

#include <clientsdk/uasession.h>
#include <quenvale/qvelapplicationinterface.h>
#include <quenvale/qvelvariantmodel.h>
#include <uabase/uaenumdefinition.h>
#include <uabase/uaqualifiedname.h>
#include <uabase/uastatuscode.h>
#include <uabase/uavariant.h>
#include <uapkicpp/uapkiprovider.h>

using namespace UaClientSdk;
using qvelserverdiagnostic::isGood;
using qvelserverdiagnostic::text;

namespace {


// The decoded structure of a standard type in an extension object, or null.
const void* decodedObject(const OpcUa_ExtensionObject* object, OpcUa_UInt32& typeId)
{
    // Reset first, so a caller that gets null back also sees a type id of 0 and not a leftover
    // from an earlier call.
    typeId = 0;
    // Only a body the stack has already decoded can be cast to a structure. A null object or a
    // body still in binary or XML form ends here, and the tests run left to right so that no null
    // pointer is followed.
    if (!object || object->Encoding != OpcUa_ExtensionObjectEncoding_EncodeableObject ||
        !object->Body.EncodeableObject.Type || !object->Body.EncodeableObject.Object)
        return nullptr;
    // A type number is unique only within its namespace. A foreign type that shares its number
    // with, say, ApplicationDescription gets 0xFFFFFFFF, which matches none of the ids the callers
    // compare with, so its body is not cast to the wrong structure.
    const OpcUa_EncodeableType* type = object->Body.EncodeableObject.Type;
    // The standard types come without a namespace URI or with the standard's own.
    if (type->NamespaceUri && *type->NamespaceUri &&
        qstrcmp(type->NamespaceUri, "http://opcfoundation.org/UA/") != 0)
        typeId = 0xFFFFFFFF;
    else
        typeId = type->TypeId;
    // The pointer still belongs to the extension object: it must not be freed, and it is valid
    // only as long as that object is.
    return object->Body.EncodeableObject.Object;
}

// Gives the error texts a number even for a null object, which counts as having no body.
int encodingOf(const OpcUa_ExtensionObject* object)
{
    return object ? object->Encoding : OpcUa_ExtensionObjectEncoding_None;
}

QString byteText(const UaByteString& bytes)
{
    // Null data or a length that is not positive counts as 0, which gives "len=0, 0x".
    const int length = bytes.length() > 0 && bytes.data() ? bytes.length() : 0;
    // fromRawData does not copy, so raw must not outlive bytes. toHex makes its own string, which
    // is why the result may be returned. The two bytes 0A FF give "len=2, 0x0AFF".
    const QByteArray raw = QByteArray::fromRawData(reinterpret_cast<const char*>(bytes.data()), length);
    return QStringLiteral("len=%1, 0x%2").arg(length).arg(QString::fromLatin1(raw.toHex().toUpper()));
}

// The new row has no parent yet. Whoever receives it has to add it to an item or delete it.
QTreeWidgetItem* row(const QString& name, const QString& value)
{
    return new QTreeWidgetItem(QStringList{name, value});
}

QTreeWidgetItem* row(const QString& name)
{
    return new QTreeWidgetItem(QStringList{name});
}

// An enumeration field: known numbers with their name, others without a value.
QTreeWidgetItem* enumRow(const QString& name, int value, const QStringList& names, int first = 0)
{
    // The index counts from the first valid number. With first = 1 and value 3, the third name is
    // shown. Value 0 gives -1 and a row with an empty second column, as does a number past the end
    // of the list.
    const int index = value - first;
    if (index < 0 || index >= names.size())
        return row(name);
    return row(name, names[index]);
}

// A row without value: "N/A" in dark orange, the reason in the tool tip.
void mark(QTreeWidgetItem* item, const QString& toolTip)
{
    // This is a free function without tr(), so the class name is given as the context and the text
    // is found among the widget's own translations.
    item->setText(1, QCoreApplication::translate("QvelServerDiagnosticWidget", "N/A"));
    item->setForeground(1, QBrush(QColor(QStringLiteral("darkorange"))));
    item->setToolTip(1, toolTip);
}

// Unlike mark(), this keeps the text of the row: the value is there and readable, it only deviates
// from the one it was compared with.
void markDifferent(QTreeWidgetItem* item, const QString& toolTip)
{
    item->setForeground(1, QBrush(QColor(QStringLiteral("darkorange"))));
    item->setToolTip(1, toolTip);
}

} // namespace

// Simple values become text in column 1, while structures and arrays become child rows. The null
// test and the enumeration test come before the switch because both apply whatever the shape of
// the value is.
void QvelServerDiagnosticWidget::setItemValue(QTreeWidgetItem* item, const OpcUa_Variant& value)
{
    if (!item)
        return;
    if (value.Datatype == OpcUa_Types_Null) {
        mark(item, tr("Value is NULL"));
        return;
    }
    const UaVariant variant(value);
    // A row may carry an enumeration definition in column 1 under UserRole. OPC UA transfers
    // enumerations as plain Int32, so the value alone could only be shown as a number. Without a
    // usable definition the normal display below applies.
    const QVariant userData = item->data(1, Qt::UserRole);
    if (userData.userType() == qMetaTypeId<UaEnumDefinition>()) {
        const UaEnumDefinition definition = userData.value<UaEnumDefinition>();
        if (!definition.isNull()) {
            OpcUa_Int32 number = 0;
            if (OpcUa_IsBad(variant.toInt32(number)))
                number = 0;
            item->setText(1, text(definition.enumValue(number).name()));
            return;
        }
    }

    switch (value.ArrayType) {
    case OpcUa_VariantArrayType_Scalar: {
        if (value.Datatype != OpcUa_Types_ExtensionObject) {
            item->setText(1, text(variant.toString()));
            return;
        }
        // The object may be null here: decodedObject() then returns no body, and encodingOf()
        // supplies the number for the message.
        const OpcUa_ExtensionObject* object = value.Value.ExtensionObject;
        OpcUa_UInt32 typeId = 0;
        const void* body = decodedObject(object, typeId);
        if (!body) {
            item->setText(1, tr("Unexpected ExtensionObject encoding %1").arg(encodingOf(object)));
        } else if (typeId == OpcUaId_ApplicationDescription) {
            // The old children are detached and deleted before the new ones are added, otherwise
            // each further reading would append the same rows again.
            qDeleteAll(item->takeChildren());
            item->addChildren(applicationDescriptionItems(
                                     UaApplicationDescription(*static_cast<const OpcUa_ApplicationDescription*>(body))));
        } else if (typeId == OpcUaId_ServiceCounterDataType) {
            const auto* counter = static_cast<const OpcUa_ServiceCounterDataType*>(body);
            item->setText(1, tr("Total %1 / Error %2").arg(counter->TotalCount).arg(counter->ErrorCount));
        } else {
            // A body was returned, so object and its Type are not null. The type's own number is
            // shown and not typeId, which is only 0xFFFFFFFF for types of other namespaces.
            item->setText(1, tr("Unexpected encodeable type %1").arg(object->Body.EncodeableObject.Type->TypeId));
        }
        return;
    }
    case OpcUa_VariantArrayType_Array: {
        // The children are rebuilt from nothing, since the array may have another length than at
        // the last reading.
        qDeleteAll(item->takeChildren());
        // A null array (length -1) or one without elements has none to read.
        const OpcUa_Int32 count =
            value.Value.Array.Length > 0 && value.Value.Array.Value.Array ? value.Value.Array.Length : 0;
        const QString suffix = QStringLiteral("[%1]").arg(count);
        QString name = item->text(0);
        // The count is part of the row's name, so an old one has to be replaced: "Name[2]" with
        // three elements becomes "Name[3]", not "Name[2][3]". The $ restricts the match to the
        // end, which leaves brackets elsewhere in the name alone.
        static const QRegularExpression countSuffix(QStringLiteral("\\[\\d+\\]$"));
        const QRegularExpressionMatch match = countSuffix.match(name);
        if (match.hasMatch())
            name.replace(match.capturedStart(), match.capturedLength(), suffix);
        else
            name += suffix;
        item->setText(0, name);
        if (value.Datatype == OpcUa_Types_String) {
            for (OpcUa_Int32 i = 0; i < count; ++i)
                item->addChild(row(QStringLiteral("[%1]").arg(i), text(value.Value.Array.Value.StringArray[i])));
        } else if (value.Datatype == OpcUa_Types_ExtensionObject) {
            for (OpcUa_Int32 i = 0; i < count; ++i) {
                // Each element is judged on its own, so one that cannot be decoded gets a message
                // in its row and the others are still shown.
                const OpcUa_ExtensionObject& element = value.Value.Array.Value.ExtensionObjectArray[i];
                QTreeWidgetItem* child = row(QStringLiteral("[%1]").arg(i));
                item->addChild(child);
                OpcUa_UInt32 typeId = 0;
                const void* body = decodedObject(&element, typeId);
                if (!body)
                    child->setText(1, tr("Unexpected ExtensionObject encoding %1").arg(element.Encoding));
                else if (typeId == OpcUaId_EndpointType)
                    child->addChildren(endpointTypeItems(UaEndpointType(*static_cast<const OpcUa_EndpointType*>(body))));
                else if (typeId == OpcUaId_IdentityMappingRuleType)
                    child->addChildren(identityMappingRuleItems(UaIdentityMappingRuleType(
                                              *static_cast<const OpcUa_IdentityMappingRuleType*>(body))));
                else
                    child->setText(1, tr("Unexpected encodeable type %1").arg(element.Body.EncodeableObject.Type->TypeId));
            }
        } else {
            // The name has its count by now even though the elements of this type are not listed.
            item->setText(1, tr("Unexpected data type %1").arg(int(value.Datatype)));
        }
        return;
    }
    // Values with more than one dimension end here, as only scalars and plain arrays have a
    // display.
    default:
        item->setText(1, tr("Unexpected array type %1").arg(int(value.ArrayType)));
        return;
    }
}

// The status of the single node decides first. Unless it is good, the value is not looked at and
// the row shows the status in its tool tip.
void QvelServerDiagnosticWidget::setItemDataValue(QTreeWidgetItem* item, const OpcUa_DataValue& dataValue)
{
    if (!item)
        return;
    if (isGood(dataValue.StatusCode)) {
        setItemValue(item, dataValue.Value);
        return;
    }
    mark(item, tr("Node could not be read (%1)").arg(text(UaStatusCode(dataValue.StatusCode).toString())));
}

// Works only with its arguments and no widget member, because readItemValues() runs it inside a
// flow step without passing the widget. The values come back in the order of nodeIds.
UaStatus QvelServerDiagnosticWidget::readNodeValues(const Calls& calls, const QList<UaNodeId>& nodeIds,
                                                    UaDataValues& values)
{
    // Cleared before the first return, so that no caller can take values of an earlier read for
    // new ones.
    values.clear();
    // A missing session, an empty list and a requested stop all give the same bad status, on which
    // showItemValues() leaves the rows untouched.
    if (!calls.session || nodeIds.isEmpty() || calls.stopped())
        return OpcUa_BadNothingToDo;
    UaReadValueIds nodes;
    nodes.create(OpcUa_UInt32(nodeIds.size()));
    for (int i = 0; i < nodeIds.size(); ++i) {
        nodeIds[i].copyTo(&nodes[OpcUa_UInt32(i)].NodeId);
        nodes[OpcUa_UInt32(i)].AttributeId = OpcUa_Attributes_Value;
    }
    ServiceSettings service;
    service.callTimeout = OpcUa_UInt32(calls.callTimeout);
    UaDiagnosticInfos diagnostics;
    // A maximum age of 0 asks the server for a current value instead of a cached one. Timestamps
    // are not requested, as the rows show only value and status.
    return calls.session->read(service, 0, OpcUa_TimestampsToReturn_Neither, nodes, values, diagnostics);
}

// Each path through this method leads to then: at once if there is nothing to read or the lists do
// not fit, otherwise after the rows are filled. A caller can therefore chain its next step without
// handling these cases itself.
void QvelServerDiagnosticWidget::readItemValues(QvelFlow& flow, const QList<UaNodeId>& nodeIds,
                                                const QList<QTreeWidgetItem*>& items, Then then)
{
    // Rows and nodes belong together by index: with lists that do not match, no
    // row could be filled safely.
    if (!nodeIds.isEmpty() && (nodeIds.size() != items.size() || !session))
        return then();
    // No node ids means that the nodes were not found. This needs no session, and showItemValues()
    // marks the rows accordingly.
    if (nodeIds.isEmpty()) {
        showItemValues(nodeIds, items, UaStatus(), UaDataValues());
        return then();
    }
    const Calls calls = stepCalls();
    // Both functions of the step share these results: the first writes them, the second reads
    // them. They live on the heap because the local variables may be gone by the time the
    // functions run.
    auto values = std::make_shared<UaDataValues>();
    auto status = std::make_shared<UaStatus>();
    // The reading function captures copies and not this, so it touches neither widget nor rows.
    // The second one uses the row pointers, so the rows must still exist when it runs.
    flow.step([calls, nodeIds, values, status] { *status = readNodeValues(calls, nodeIds, *values); },
              [this, nodeIds, items, values, status, then] {
                  showItemValues(nodeIds, items, *status, *values);
                  then();
              });
}

void QvelServerDiagnosticWidget::showItemValues(const QList<UaNodeId>& nodeIds, const QList<QTreeWidgetItem*>& items,
                                                const UaStatus& status, const UaDataValues& values)
{
    // An empty id list is the sign for "not found" and is tested before the size check, which
    // would otherwise return and leave the rows unmarked.
    if (nodeIds.isEmpty()) {
        for (QTreeWidgetItem* item : items) {
            if (item)
                mark(item, tr("Node does not exist"));
        }
        return;
    }
    // If the read failed as a whole, the rows keep what they show. A failure of a single node is
    // handled per row in setItemDataValue(). The length check also keeps the index into values
    // within range.
    if (nodeIds.size() != items.size() || !status.isGood() || values.length() != OpcUa_UInt32(nodeIds.size()))
        return;
    for (int i = 0; i < items.size(); ++i)
        setItemDataValue(items[i], values[OpcUa_UInt32(i)]);
}

namespace {

// On success nodeIds has one entry per path in the same order, with a null id for each path not
// found. If no path was found it is empty. The return value does not tell success: it is true only
// if the ids come from the second attempt, in namespace 1. The start nodes must be at least as
// many as the paths.
bool translatePaths(const QvelServerDiagnosticWidget::Calls& calls, const QList<UaNodeId>& startNodes,
                    const QList<QStringList>& browsePaths, QList<UaNodeId>& nodeIds, OpcUa_UInt16 namespaceIndex)
{
    nodeIds.clear();
    bool resolved = false;
    if (calls.session && !browsePaths.isEmpty() && !calls.stopped()) {
        UaBrowsePaths paths;
        paths.create(OpcUa_UInt32(browsePaths.size()));
        for (int i = 0; i < browsePaths.size(); ++i) {
            OpcUa_BrowsePath& path = paths[OpcUa_UInt32(i)];
            startNodes[i].copyTo(&path.StartingNode);
            const QStringList& names = browsePaths[i];
            // A path without names still keeps its place in the request, so the results stay
            // aligned with browsePaths.
            if (names.isEmpty())
                continue;
            path.RelativePath.NoOfElements = names.size();
            // The elements must come from the stack's own allocator, because the stack frees them
            // together with the path when paths is destroyed.
            path.RelativePath.Elements = static_cast<OpcUa_RelativePathElement*>(
                OpcUa_Memory_Alloc(sizeof(OpcUa_RelativePathElement) * OpcUa_UInt32(names.size())));
            for (int k = 0; k < names.size(); ++k) {
                OpcUa_RelativePathElement& element = path.RelativePath.Elements[k];
                // The memory is raw until this call. The copies below need initialized members to
                // write into.
                OpcUa_RelativePathElement_Initialize(&element);
                // Hierarchical references with their subtypes cover components, properties and
                // organized nodes alike, so a path needs only names and no reference types.
                UaNodeId(OpcUaId_HierarchicalReferences, 0).copyTo(&element.ReferenceTypeId);
                element.IsInverse = OpcUa_False;
                element.IncludeSubtypes = OpcUa_True;
                // One namespace applies to all names of a path, so a path that mixes namespaces is
                // not found in either attempt.
                UaQualifiedName(UaString(names[k].toUtf8().constData()), namespaceIndex).copyTo(&element.TargetName);
            }
        }
        ServiceSettings service;
        service.callTimeout = OpcUa_UInt32(calls.callTimeout);
        UaBrowsePathResults results;
        UaDiagnosticInfos diagnostics;
        const UaStatus status = calls.session->translateBrowsePathsToNodeIds(service, paths, results, diagnostics);
        if (status.isGood() && results.length() == OpcUa_UInt32(browsePaths.size())) {
            for (OpcUa_UInt32 i = 0; i < results.length(); ++i) {
                const OpcUa_BrowsePathResult& result = results[i];
                // Only a single target is accepted. With two targets it would be unclear which
                // node is meant, so that path gets a null id just like one that was not found.
                if (isGood(result.StatusCode) && result.NoOfTargets == 1 && result.Targets) {
                    nodeIds << UaNodeId(result.Targets[0].TargetId.NodeId);
                    resolved = true;
                } else {
                    nodeIds << UaNodeId();
                }
            }
        }
    }
    // One hit is enough to keep this namespace. With three paths of which one is found, the list
    // holds one id and two null ids, and there is no second attempt.
    if (resolved)
        return false;
    nodeIds.clear();
    // Only a search in namespace 0 is repeated, so the call below cannot call itself again. A
    // failed service call leads here too, not only names that were not found.
    if (namespaceIndex != 0 || calls.stopped())
        return false;
    // The nested call returns false in any case, as it runs with namespace 1. Whether it found
    // something shows only in nodeIds.
    translatePaths(calls, startNodes, browsePaths, nodeIds, 1);
    return !nodeIds.isEmpty();
}

} // namespace

bool QvelServerDiagnosticWidget::translateBrowsePaths(const Calls& calls, const UaNodeId& startNode,
                                                      const QList<QStringList>& browsePaths, QList<UaNodeId>& nodeIds,
                                                      OpcUa_UInt16 namespaceIndex)
{
    QList<UaNodeId> startNodes;
    // The common start node is repeated once per path, since translatePaths() expects the two
    // lists to match by index.
    for (int i = 0; i < browsePaths.size(); ++i)
        startNodes << startNode;
    return translatePaths(calls, startNodes, browsePaths, nodeIds, namespaceIndex);
}

bool QvelServerDiagnosticWidget::translateBrowsePathsFrom(const Calls& calls, const QList<UaNodeId>& startNodes,
                                                          const QList<QStringList>& browsePaths,
                                                          QList<UaNodeId>& nodeIds, OpcUa_UInt16 namespaceIndex)
{
    // Checked here because translatePaths() uses one index for both lists and would read past the
    // end of a shorter startNodes.
    if (startNodes.size() != browsePaths.size()) {
        nodeIds.clear();
        return false;
    }
    return translatePaths(calls, startNodes, browsePaths, nodeIds, namespaceIndex);
}

// The result is a list of blocks, one for each successful answer of the server, so callers need
// two loops to reach the single references. An empty list can mean no references, a failed browse
// or a stop.
void QvelServerDiagnosticWidget::browseHierarchical(const Calls& calls, const UaNodeId& nodeId,
                                                    OpcUa_UInt32 nodeClassMask,
                                                    QList<UaReferenceDescriptions>& references)
{
    references.clear();
    if (!calls.session || calls.stopped())
        return;
    UaSession* const s = calls.session;
    BrowseRequestSettings browse;
    // 0 sets no limit from the client's side. The server may still split its answer, which is why
    // the continuation point is followed below.
    browse.maxReferencesToReturn = 0;
    browse.browseDirection = OpcUa_BrowseDirection_Forward;
    browse.referenceTypeId = UaNodeId(OpcUaId_HierarchicalReferences, 0);
    browse.includeSubtype = OpcUa_True;
    browse.nodeClassMask = nodeClassMask;
    // 63 sets all six bits of the result mask, so each reference arrives with its type, direction,
    // node class, names and type definition.
    browse.resultMask = 63;
    ServiceSettings service;
    service.callTimeout = OpcUa_UInt32(calls.callTimeout);
    UaByteString continuationPoint;
    {
        UaReferenceDescriptions found;
        if (s->browse(service, nodeId, browse, continuationPoint, found).isGood())
            references.append(found);
    }
    // A server that hands out continuation points without end is not followed
    // without end: past the limit the open point is released.
    int count = 0;
    while (continuationPoint.length() > 0) {
        if (calls.stopped())
            return;
        UaReferenceDescriptions found;
        // With a limit of 2, the first answer and two more are kept. If a point is still open on
        // the third pass, the call with OpcUa_True gives it back to the server, and found stays
        // unused.
        if (count >= calls.browseLimit) {
            s->browseNext(service, OpcUa_True, continuationPoint, found);
            return;
        }
        // Counted before the call and whatever its result, so the loop also comes to an end if
        // browseNext keeps failing while the point stays set.
        ++count;
        if (s->browseNext(service, OpcUa_False, continuationPoint, found).isGood())
            references.append(found);
    }
}

// The rows are returned without a parent and the caller takes them over. The token type counts
// from 0, so the names start with the value 0.
QList<QTreeWidgetItem*> QvelServerDiagnosticWidget::userTokenPolicyItems(const UaUserTokenPolicy& policy)
{
    return {row(QStringLiteral("PolicyId"), text(policy.getPolicyId())),
            enumRow(QStringLiteral("TokenType"), int(policy.getTokenType()),
                    {QStringLiteral("Anonymous"), QStringLiteral("UserName"), QStringLiteral("Certificate"),
                     QStringLiteral("IssuedToken")}),
            row(QStringLiteral("IssuedTokenType"), text(policy.getIssuedTokenType())),
            row(QStringLiteral("IssuerEndpointUrl"), text(policy.getIssuerEndpointUrl())),
            row(QStringLiteral("SecurityPolicyUri"), text(policy.getSecurityPolicyUri()))};
}

// The criteria types count from 1, hence the last argument: 1 is "UserName" and 6 is
// "AuthenticatedUser", while 0 or 7 leave the field without a value.
QList<QTreeWidgetItem*> QvelServerDiagnosticWidget::identityMappingRuleItems(const UaIdentityMappingRuleType& rule)
{
    return {enumRow(QStringLiteral("CriteriaType"), int(rule.getCriteriaType()),
                    {QStringLiteral("UserName"), QStringLiteral("Thumbprint"), QStringLiteral("Role"),
                     QStringLiteral("GroupId"), QStringLiteral("Anonymous"), QStringLiteral("AuthenticatedUser")},
                    1),
            row(QStringLiteral("Criteria"), text(rule.getCriteria()))};
}

namespace {

// Shared by both endpoint views, so that a mode has the same name in each.
QTreeWidgetItem* securityModeRow(OpcUa_MessageSecurityMode mode)
{
    return enumRow(QStringLiteral("SecurityMode"), int(mode),
                   {QStringLiteral("Invalid"), QStringLiteral("None"), QStringLiteral("Sign"),
                    QStringLiteral("SignAndEncrypt")});
}

} // namespace

QList<QTreeWidgetItem*> QvelServerDiagnosticWidget::endpointTypeItems(const UaEndpointType& endpoint)
{
    return {row(QStringLiteral("EndpointUrl"), text(endpoint.getEndpointUrl())),
            securityModeRow(endpoint.getSecurityMode()),
            row(QStringLiteral("SecurityPolicyUri"), text(endpoint.getSecurityPolicyUri())),
            row(QStringLiteral("TransportProfileUri"), text(endpoint.getTransportProfileUri()))};
}

// Without compare the rows only show the description. With it, every field that deviates is
// coloured and explained in its tool tip, while the shown value stays that of description.
QList<QTreeWidgetItem*> QvelServerDiagnosticWidget::applicationDescriptionItems(
    const UaApplicationDescription& description, const UaApplicationDescription* compare)
{
    QTreeWidgetItem* applicationUri = row(QStringLiteral("ApplicationUri"), text(description.getApplicationUri()));
    QTreeWidgetItem* productUri = row(QStringLiteral("ProductUri"), text(description.getProductUri()));
    const UaLocalizedText name = description.getApplicationName();
    QTreeWidgetItem* applicationName = row(QStringLiteral("ApplicationName"), text(name.text()));
    QTreeWidgetItem* applicationType =
        enumRow(QStringLiteral("ApplicationType"), int(description.getApplicationType()),
                {QStringLiteral("Server"), QStringLiteral("Client"), QStringLiteral("ClientAndServer"),
                 QStringLiteral("DiscoveryServer")});
    QTreeWidgetItem* gatewayServerUri =
        row(QStringLiteral("GatewayServerUri"), text(description.getGatewayServerUri()));
    QTreeWidgetItem* discoveryProfileUri =
        row(QStringLiteral("DiscoveryProfileUri"), text(description.getDiscoveryProfileUri()));
    UaStringArray urls;
    description.getDiscoveryUrls(urls);
    // The count in the name has the same form that setItemValue() gives to arrays.
    QTreeWidgetItem* discoveryUrls = row(QStringLiteral("DiscoveryUrls[%1]").arg(urls.length()));
    for (OpcUa_UInt32 i = 0; i < urls.length(); ++i)
        discoveryUrls->addChild(row(QStringLiteral("[%1]").arg(i), text(urls[i])));

    if (compare) {
        // The comparison is exact, byte by byte: "urn:a" and "urn:A" differ.
        const auto differs = [](const UaString& a, const UaString& b) { return qstrcmp(a.toUtf8(), b.toUtf8()) != 0; };
        if (differs(description.getApplicationUri(), compare->getApplicationUri()))
            markDifferent(applicationUri, tr("ApplicationUri of GetEndpoints differs from FindServers result"));
        if (differs(description.getProductUri(), compare->getProductUri()))
            markDifferent(productUri, tr("ProductUri of GetEndpoints differs from FindServers result"));
        const UaLocalizedText other = compare->getApplicationName();
        // The locale counts too, although the row shows only the text. The same name under "en"
        // and "de" is marked while looking equal.
        if (differs(name.locale(), other.locale()) || differs(name.text(), other.text()))
            markDifferent(applicationName, tr("ApplicationName of GetEndpoints differs from FindServers result"));
        if (description.getApplicationType() != compare->getApplicationType())
            markDifferent(applicationType, tr("ApplicationType of GetEndpoints differs from FindServers result"));
        if (differs(description.getGatewayServerUri(), compare->getGatewayServerUri()))
            markDifferent(gatewayServerUri, tr("GatewayServerUri of GetEndpoints differs from FindServers result"));
        if (differs(description.getDiscoveryProfileUri(), compare->getDiscoveryProfileUri()))
            markDifferent(discoveryProfileUri,
                          tr("DiscoveryProfileUri of GetEndpoints differs from FindServers result"));
        UaStringArray otherUrls;
        compare->getDiscoveryUrls(otherUrls);
        // The lengths are compared first, and a difference keeps the loop from running, so
        // otherUrls[i] stays in range. Order matters: the same URLs in another sequence count as
        // different.
        bool urlsDiffer = urls.length() != otherUrls.length();
        for (OpcUa_UInt32 i = 0; !urlsDiffer && i < urls.length(); ++i)
            urlsDiffer = differs(UaString(&urls[i]), UaString(&otherUrls[i]));
        if (urlsDiffer) {
            const QString tip = tr("DiscoveryUrls of GetEndpoints differ from FindServers result");
            markDifferent(discoveryUrls, tip);
            // The comparison does not record which URL deviates, so all of them get the mark
            // together with their parent row.
            for (int i = 0; i < discoveryUrls->childCount(); ++i)
                markDifferent(discoveryUrls->child(i), tip);
        }
    }
    return {applicationUri, productUri, applicationName, applicationType, gatewayServerUri, discoveryProfileUri,
            discoveryUrls};
}

QList<QTreeWidgetItem*> QvelServerDiagnosticWidget::endpointDescriptionItems(
    const UaEndpointDescription& endpoint, const UaApplicationDescription& findServersDescription)
{
    QList<QTreeWidgetItem*> rows;
    rows << row(QStringLiteral("EndpointUrl"), text(endpoint.getEndpointUrl()));
    QTreeWidgetItem* server = row(QStringLiteral("Server"));
    // The server part of the endpoint is checked against what FindServers delivered, so
    // contradictions between the two services stand out in the tree.
    server->addChildren(applicationDescriptionItems(endpoint.getServer(), &findServersDescription));
    rows << server;

    const UaByteString certificate = endpoint.getServerCertificate();
    QTreeWidgetItem* certificateRow = row(QStringLiteral("ServerCertificate"), byteText(certificate));
    // The row keeps the certificate itself next to its hex text, so it can be fetched from the
    // item without parsing the text back. It sits in column 0, apart from the enumeration
    // definition that setItemValue() looks for in column 1.
    certificateRow->setData(0, Qt::UserRole, QVariant::fromValue(certificate));
    UaPkiProviderOpenSSL pki{UaString(), UaString()};
    UaByteStringArray chain;
    // Bytes that are no DER chain give no list, and the row stays as it is.
    if (certificate.length() > 0 && pki.splitCertificateChain(certificate, chain).isGood() && chain.length() > 1) {
        // Only a real chain gets child rows. Three certificates give "ServerCertificate[3]" with
        // the children 0 to 2, while the row's own text still covers the bytes of the whole chain.
        // A single certificate keeps the plain name.
        certificateRow->setText(0, QStringLiteral("ServerCertificate[%1]").arg(chain.length()));
        for (OpcUa_UInt32 i = 0; i < chain.length(); ++i)
            certificateRow->addChild(
                row(QStringLiteral("ChainCertificate[%1]").arg(i), byteText(UaByteString(chain[i]))));
    }
    rows << certificateRow;

    rows << securityModeRow(endpoint.getSecurityMode());
    rows << row(QStringLiteral("SecurityPolicyUri"), text(endpoint.getSecurityPolicyUri()));
    UaUserTokenPolicys policies;
    endpoint.getUserIdentityTokens(policies);
    QTreeWidgetItem* tokens = row(QStringLiteral("UserIdentityTokens[%1]").arg(policies.length()));
    for (OpcUa_UInt32 i = 0; i < policies.length(); ++i) {
        QTreeWidgetItem* policy = row(QStringLiteral("UserTokenPolicy[%1]").arg(i));
        policy->addChildren(userTokenPolicyItems(UaUserTokenPolicy(policies[i])));
        tokens->addChild(policy);
    }
    rows << tokens;
    rows << row(QStringLiteral("TransportProfileUri"), text(endpoint.getTransportProfileUri()));
    // The level is a single byte, and QString::number writes it as digits, not as a character.
    rows << row(QStringLiteral("SecurityLevel"), QString::number(endpoint.getSecurityLevel()));
    return rows;
}
