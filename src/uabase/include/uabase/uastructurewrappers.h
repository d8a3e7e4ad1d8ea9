/*
 * Gives each OPC UA structure named below a C++ value class and a matching array class. Every
 * block defines the array traits first, then the array class, then the wrapper derived from
 * UaStructureWrapper with those traits, and the later steps need the earlier ones. A wrapper is
 * filled by its constructor or by a set method for the whole structure, and both hand their
 * arguments to the field setters that the UA_WRAPPER macros supply. The set method calls
 * freshPrivate() before that, because the object may already hold a value. UaEndpointDescription
 * takes other classes of this header as arguments, so their blocks stand above it.
 */
#pragma once

// The structure wrappers with their array classes, all from one pattern
// (uastructurewrapper.h). Getters and setters follow the structure's fields in order.

#include <uabase/uabytestring.h>
#include <uabase/ualocalizedtext.h>
#include <uabase/uanodeid.h>
#include <uabase/uastring.h>
#include <uabase/uastructurewrapper.h>

// The array class and the wrapper are both built on these traits, which ties them to the same
// structure. A new structure needs a traits name of its own, and that name has to appear in four
// places: here, in the array class, in the base class and in UA_WRAPPER_COMMON.
UA_STRUCTURE_ARRAY_TRAITS(UaApplicationDescriptionsTraits, ApplicationDescription, 308);
UA_DECLARE_ARRAY_CLASS(UaApplicationDescriptions, UaApplicationDescriptionsTraits);

class UaApplicationDescription : public UaStructureWrapper<UaApplicationDescriptionsTraits>
{
    // The arguments are the class itself, the structure and the traits, in that order. The traits
    // must be those of the base class above, which is easy to miss when a block is copied for a
    // new structure.
    UA_WRAPPER_COMMON(UaApplicationDescription, ApplicationDescription, UaApplicationDescriptionsTraits)
    UaApplicationDescription(const UaString& applicationUri, const UaString& productUri, const UaLocalizedText& applicationName, OpcUa_ApplicationType applicationType, const UaString& gatewayServerUri, const UaString& discoveryProfileUri, const UaStringArray& discoveryUrls)
    {
        // There is no initializer list, so the base class is default constructed and the setters
        // then fill it. They can be called here although their macros stand further down, because
        // a member function body is compiled as if the whole class were already known.
        setApplicationUri(applicationUri); setProductUri(productUri); setApplicationName(applicationName); setApplicationType(applicationType); setGatewayServerUri(gatewayServerUri); setDiscoveryProfileUri(discoveryProfileUri); setDiscoveryUrls(discoveryUrls);
    }
    // Replaces the whole value, with the same parameters in the same order as the constructor.
    // applicationUri and productUri are both UaString, and so are gatewayServerUri and
    // discoveryProfileUri, so a call that swaps such a pair still compiles. A new field has to go
    // into both parameter lists and both bodies, or the two ways of filling an object would give
    // different results.
    void setApplicationDescription(const UaString& applicationUri, const UaString& productUri, const UaLocalizedText& applicationName, OpcUa_ApplicationType applicationType, const UaString& gatewayServerUri, const UaString& discoveryProfileUri, const UaStringArray& discoveryUrls)
    {
        // Has to run before the setters, which write the new value into the object it leaves
        // behind. The constructor needs no such call, as it starts with a new object. All seven
        // fields are set afterwards, so none of them depends on the former value.
        freshPrivate();
        setApplicationUri(applicationUri); setProductUri(productUri); setApplicationName(applicationName); setApplicationType(applicationType); setGatewayServerUri(gatewayServerUri); setDiscoveryProfileUri(discoveryProfileUri); setDiscoveryUrls(discoveryUrls);
    }
    // The first macro argument is the field name and also forms the setter name: ApplicationUri
    // gives the setApplicationUri() used above, so renaming one side breaks the other. VALUE also
    // takes the plain type, OBJECT the class that wraps the field and the name of its stack type,
    // and ARRAY the array class.
    UA_WRAPPER_STRING(ApplicationUri)
    UA_WRAPPER_STRING(ProductUri)
    UA_WRAPPER_OBJECT(ApplicationName, UaLocalizedText, LocalizedText)
    UA_WRAPPER_VALUE(ApplicationType, OpcUa_ApplicationType)
    UA_WRAPPER_STRING(GatewayServerUri)
    UA_WRAPPER_STRING(DiscoveryProfileUri)
    UA_WRAPPER_ARRAY(DiscoveryUrls, UaStringArray)
};

// The array name is the structure name with a plain s added, even where English spells the plural
// differently: UserTokenPolicy gives UaUserTokenPolicys.
UA_STRUCTURE_ARRAY_TRAITS(UaUserTokenPolicysTraits, UserTokenPolicy, 304);
UA_DECLARE_ARRAY_CLASS(UaUserTokenPolicys, UaUserTokenPolicysTraits);

// One way in which users may identify themselves at an endpoint. In OPC UA tokenType decides which
// other fields matter: issuedTokenType and issuerEndpointUrl belong to issued tokens and stay
// empty for anonymous, user name and certificate policies. The methods below pass on what they are
// given and do not compare the fields with tokenType.
class UaUserTokenPolicy : public UaStructureWrapper<UaUserTokenPolicysTraits>
{
    UA_WRAPPER_COMMON(UaUserTokenPolicy, UserTokenPolicy, UaUserTokenPolicysTraits)
    UaUserTokenPolicy(const UaString& policyId, OpcUa_UserTokenType tokenType, const UaString& issuedTokenType, const UaString& issuerEndpointUrl, const UaString& securityPolicyUri)
    {
        setPolicyId(policyId); setTokenType(tokenType); setIssuedTokenType(issuedTokenType); setIssuerEndpointUrl(issuerEndpointUrl); setSecurityPolicyUri(securityPolicyUri);
    }
    // The last three parameters are all UaString, so the compiler cannot notice when they are
    // given in the wrong order; the order is issued token type, issuer URL, security policy.
    void setUserTokenPolicy(const UaString& policyId, OpcUa_UserTokenType tokenType, const UaString& issuedTokenType, const UaString& issuerEndpointUrl, const UaString& securityPolicyUri)
    {
        freshPrivate();
        setPolicyId(policyId); setTokenType(tokenType); setIssuedTokenType(issuedTokenType); setIssuerEndpointUrl(issuerEndpointUrl); setSecurityPolicyUri(securityPolicyUri);
    }
    UA_WRAPPER_STRING(PolicyId)
    UA_WRAPPER_VALUE(TokenType, OpcUa_UserTokenType)
    UA_WRAPPER_STRING(IssuedTokenType)
    UA_WRAPPER_STRING(IssuerEndpointUrl)
    UA_WRAPPER_STRING(SecurityPolicyUri)
};

UA_STRUCTURE_ARRAY_TRAITS(UaEndpointDescriptionsTraits, EndpointDescription, 312);
UA_DECLARE_ARRAY_CLASS(UaEndpointDescriptions, UaEndpointDescriptionsTraits);

// Combines the address of an endpoint with its security settings, the application behind it and
// the accepted user tokens. The inline bodies pass a UaApplicationDescription and a
// UaUserTokenPolicys to setters, so both classes must be complete here and this block cannot move
// above theirs.
class UaEndpointDescription : public UaStructureWrapper<UaEndpointDescriptionsTraits>
{
    UA_WRAPPER_COMMON(UaEndpointDescription, EndpointDescription, UaEndpointDescriptionsTraits)
    UaEndpointDescription(const UaString& endpointUrl, const UaApplicationDescription& server, const UaByteString& serverCertificate, OpcUa_MessageSecurityMode securityMode, const UaString& securityPolicyUri, const UaUserTokenPolicys& userIdentityTokens, const UaString& transportProfileUri, OpcUa_Byte securityLevel)
    {
        setEndpointUrl(endpointUrl); setServer(server); setServerCertificate(serverCertificate); setSecurityMode(securityMode); setSecurityPolicyUri(securityPolicyUri); setUserIdentityTokens(userIdentityTokens); setTransportProfileUri(transportProfileUri); setSecurityLevel(securityLevel);
    }
    // securityLevel is an OpcUa_Byte with the range 0 to 255, and a larger integer is narrowed by
    // the call itself: 256 arrives as 0. It ranks the endpoints of one server against each other,
    // so such a loss would change the ranking and not raise an error.
    void setEndpointDescription(const UaString& endpointUrl, const UaApplicationDescription& server, const UaByteString& serverCertificate, OpcUa_MessageSecurityMode securityMode, const UaString& securityPolicyUri, const UaUserTokenPolicys& userIdentityTokens, const UaString& transportProfileUri, OpcUa_Byte securityLevel)
    {
        freshPrivate();
        setEndpointUrl(endpointUrl); setServer(server); setServerCertificate(serverCertificate); setSecurityMode(securityMode); setSecurityPolicyUri(securityPolicyUri); setUserIdentityTokens(userIdentityTokens); setTransportProfileUri(transportProfileUri); setSecurityLevel(securityLevel);
    }
    UA_WRAPPER_STRING(EndpointUrl)
    UA_WRAPPER_OBJECT(Server, UaApplicationDescription, ApplicationDescription)
    UA_WRAPPER_OBJECT(ServerCertificate, UaByteString, ByteString)
    UA_WRAPPER_VALUE(SecurityMode, OpcUa_MessageSecurityMode)
    UA_WRAPPER_STRING(SecurityPolicyUri)
    UA_WRAPPER_ARRAY(UserIdentityTokens, UaUserTokenPolicys)
    UA_WRAPPER_STRING(TransportProfileUri)
    UA_WRAPPER_VALUE(SecurityLevel, OpcUa_Byte)
};

UA_STRUCTURE_ARRAY_TRAITS(UaHistoryEventFieldListsTraits, HistoryEventFieldList, 920);
UA_DECLARE_ARRAY_CLASS(UaHistoryEventFieldLists, UaHistoryEventFieldListsTraits);

// Holds the field values of one event from the history. Only the position tells which value
// belongs to which field: in OPC UA the list follows the select clauses of the request, so a field
// without a value still needs its place, or all later ones shift by one.
class UaHistoryEventFieldList : public UaStructureWrapper<UaHistoryEventFieldListsTraits>
{
    UA_WRAPPER_COMMON(UaHistoryEventFieldList, HistoryEventFieldList, UaHistoryEventFieldListsTraits)
    UaHistoryEventFieldList(const UaVariantArray& eventFields)
    {
        // The constructor takes a single argument and is not explicit, so a UaVariantArray is also
        // accepted where a UaHistoryEventFieldList is expected, through a temporary object.
        setEventFields(eventFields);
    }
    void setHistoryEventFieldList(const UaVariantArray& eventFields)
    {
        freshPrivate();
        setEventFields(eventFields);
    }
    UA_WRAPPER_ARRAY(EventFields, UaVariantArray)
    // The index-th event field, unchecked and without copy on write: the caller
    // keeps the index below the count and the handle unshared.
    OpcUa_Variant& operator[](OpcUa_UInt32 index) { return const_cast<OpcUa_Variant&>(value().EventFields[index]); }
    // Chosen for a const object. It may read a shared structure, since nothing can be written
    // through the const reference it returns. The index is not checked here either: with three
    // fields the valid indexes are 0 to 2, and an empty list has none. The reference points into
    // the held structure, so do not keep it after the fields have been set again or the object is
    // gone.
    const OpcUa_Variant& operator[](OpcUa_UInt32 index) const { return value().EventFields[index]; }
};

UA_STRUCTURE_ARRAY_TRAITS(UaArgumentsTraits, Argument, 296);
UA_DECLARE_ARRAY_CLASS(UaArguments, UaArgumentsTraits);

// Describes one input or output argument of a method. valueRank and arrayDimensions belong
// together: in OPC UA, rank -1 means a scalar and goes with an empty dimension list, while rank 2
// with the dimensions 3 and 4 means a 3 by 4 matrix. The class keeps the two as separate fields,
// so a caller who changes one has to adapt the other.
class UaArgument : public UaStructureWrapper<UaArgumentsTraits>
{
    UA_WRAPPER_COMMON(UaArgument, Argument, UaArgumentsTraits)
    UaArgument(const UaString& name, const UaNodeId& dataType, OpcUa_Int32 valueRank, const UaUInt32Array& arrayDimensions, const UaLocalizedText& description)
    {
        setName(name); setDataType(dataType); setValueRank(valueRank); setArrayDimensions(arrayDimensions); setDescription(description);
    }
    // valueRank is signed because OPC UA uses negative ranks for scalars and open shapes, whereas
    // the dimensions are unsigned lengths, 0 standing for a length that is not fixed.
    void setArgument(const UaString& name, const UaNodeId& dataType, OpcUa_Int32 valueRank, const UaUInt32Array& arrayDimensions, const UaLocalizedText& description)
    {
        freshPrivate();
        setName(name); setDataType(dataType); setValueRank(valueRank); setArrayDimensions(arrayDimensions); setDescription(description);
    }
    UA_WRAPPER_STRING(Name)
    UA_WRAPPER_OBJECT(DataType, UaNodeId, NodeId)
    UA_WRAPPER_VALUE(ValueRank, OpcUa_Int32)
    UA_WRAPPER_ARRAY(ArrayDimensions, UaUInt32Array)
    UA_WRAPPER_OBJECT(Description, UaLocalizedText, LocalizedText)
};

UA_STRUCTURE_ARRAY_TRAITS(UaServerOnNetworksTraits, ServerOnNetwork, 12189);
UA_DECLARE_ARRAY_CLASS(UaServerOnNetworks, UaServerOnNetworksTraits);

// One entry in a list of servers found on the network. recordId is the position a client can
// continue from in a later query, so it identifies the entry within the list and not the server
// itself.
class UaServerOnNetwork : public UaStructureWrapper<UaServerOnNetworksTraits>
{
    UA_WRAPPER_COMMON(UaServerOnNetwork, ServerOnNetwork, UaServerOnNetworksTraits)
    UaServerOnNetwork(OpcUa_UInt32 recordId, const UaString& serverName, const UaString& discoveryUrl, const UaStringArray& serverCapabilities)
    {
        setRecordId(recordId); setServerName(serverName); setDiscoveryUrl(discoveryUrl); setServerCapabilities(serverCapabilities);
    }
    // serverName and discoveryUrl are neighbours of the same type; the name comes first, as in the
    // structure.
    void setServerOnNetwork(OpcUa_UInt32 recordId, const UaString& serverName, const UaString& discoveryUrl, const UaStringArray& serverCapabilities)
    {
        freshPrivate();
        setRecordId(recordId); setServerName(serverName); setDiscoveryUrl(discoveryUrl); setServerCapabilities(serverCapabilities);
    }
    UA_WRAPPER_VALUE(RecordId, OpcUa_UInt32)
    UA_WRAPPER_STRING(ServerName)
    UA_WRAPPER_STRING(DiscoveryUrl)
    UA_WRAPPER_ARRAY(ServerCapabilities, UaStringArray)
};

UA_STRUCTURE_ARRAY_TRAITS(UaEnumValueTypesTraits, EnumValueType, 7594);
UA_DECLARE_ARRAY_CLASS(UaEnumValueTypes, UaEnumValueTypesTraits);

// Pairs one number of an enumeration with its texts. Every entry carries its own number, so the
// numbers may have gaps or be negative: 1, 10 and 100 need just three entries. The position in a
// UaEnumValueTypes array therefore says nothing about the number.
class UaEnumValueType : public UaStructureWrapper<UaEnumValueTypesTraits>
{
    UA_WRAPPER_COMMON(UaEnumValueType, EnumValueType, UaEnumValueTypesTraits)
    UaEnumValueType(OpcUa_Int64 value, const UaLocalizedText& displayName, const UaLocalizedText& description)
    {
        // Inside this body value means the 64-bit parameter, not the value() accessor that
        // operator[] of UaHistoryEventFieldList uses. displayName and description have the same
        // type, so their order matters.
        setValue(value); setDisplayName(displayName); setDescription(description);
    }
    void setEnumValueType(OpcUa_Int64 value, const UaLocalizedText& displayName, const UaLocalizedText& description)
    {
        freshPrivate();
        setValue(value); setDisplayName(displayName); setDescription(description);
    }
    UA_WRAPPER_VALUE(Value, OpcUa_Int64)
    UA_WRAPPER_OBJECT(DisplayName, UaLocalizedText, LocalizedText)
    UA_WRAPPER_OBJECT(Description, UaLocalizedText, LocalizedText)
};

UA_STRUCTURE_ARRAY_TRAITS(UaIdentityMappingRuleTypesTraits, IdentityMappingRuleType, 15634);
UA_DECLARE_ARRAY_CLASS(UaIdentityMappingRuleTypes, UaIdentityMappingRuleTypesTraits);

// One rule that matches a user to a role. criteria can only be read together with criteriaType,
// which tells whether the text is, for instance, a user name or a certificate thumbprint.
class UaIdentityMappingRuleType : public UaStructureWrapper<UaIdentityMappingRuleTypesTraits>
{
    UA_WRAPPER_COMMON(UaIdentityMappingRuleType, IdentityMappingRuleType, UaIdentityMappingRuleTypesTraits)
    UaIdentityMappingRuleType(OpcUa_IdentityCriteriaType criteriaType, const UaString& criteria)
    {
        setCriteriaType(criteriaType); setCriteria(criteria);
    }
    // Sets both fields in one call. Changing the type alone through setCriteriaType() would leave
    // the old text to be read under the new type.
    void setIdentityMappingRuleType(OpcUa_IdentityCriteriaType criteriaType, const UaString& criteria)
    {
        freshPrivate();
        setCriteriaType(criteriaType); setCriteria(criteria);
    }
    UA_WRAPPER_VALUE(CriteriaType, OpcUa_IdentityCriteriaType)
    UA_WRAPPER_STRING(Criteria)
};

UA_STRUCTURE_ARRAY_TRAITS(UaEndpointTypesTraits, EndpointType, 15528);
UA_DECLARE_ARRAY_CLASS(UaEndpointTypes, UaEndpointTypesTraits);

// Carries four of the eight fields of UaEndpointDescription, in the same relative order: URL,
// security mode, security policy and transport profile. There is no conversion between the two
// classes here, so a caller copies the fields one by one.
class UaEndpointType : public UaStructureWrapper<UaEndpointTypesTraits>
{
    UA_WRAPPER_COMMON(UaEndpointType, EndpointType, UaEndpointTypesTraits)
    UaEndpointType(const UaString& endpointUrl, OpcUa_MessageSecurityMode securityMode, const UaString& securityPolicyUri, const UaString& transportProfileUri)
    {
        setEndpointUrl(endpointUrl); setSecurityMode(securityMode); setSecurityPolicyUri(securityPolicyUri); setTransportProfileUri(transportProfileUri);
    }
    void setEndpointType(const UaString& endpointUrl, OpcUa_MessageSecurityMode securityMode, const UaString& securityPolicyUri, const UaString& transportProfileUri)
    {
        freshPrivate();
        setEndpointUrl(endpointUrl); setSecurityMode(securityMode); setSecurityPolicyUri(securityPolicyUri); setTransportProfileUri(transportProfileUri);
    }
    UA_WRAPPER_STRING(EndpointUrl)
    UA_WRAPPER_VALUE(SecurityMode, OpcUa_MessageSecurityMode)
    UA_WRAPPER_STRING(SecurityPolicyUri)
    UA_WRAPPER_STRING(TransportProfileUri)
};

UA_STRUCTURE_ARRAY_TRAITS(UaSubscriptionDiagnosticsDataTypesTraits, SubscriptionDiagnosticsDataType, 874);
UA_DECLARE_ARRAY_CLASS(UaSubscriptionDiagnosticsDataTypes, UaSubscriptionDiagnosticsDataTypesTraits);

// A snapshot of the settings and counters of one subscription, with 31 fields. The counters are
// plain numbers that this class only stores; whoever fills it must supply values that belong to
// the same moment.
class UaSubscriptionDiagnosticsDataType : public UaStructureWrapper<UaSubscriptionDiagnosticsDataTypesTraits>
{
    UA_WRAPPER_COMMON(UaSubscriptionDiagnosticsDataType, SubscriptionDiagnosticsDataType, UaSubscriptionDiagnosticsDataTypesTraits)
    UaSubscriptionDiagnosticsDataType(const UaNodeId& sessionId, OpcUa_UInt32 subscriptionId, OpcUa_Byte priority, OpcUa_Double publishingInterval, OpcUa_UInt32 maxKeepAliveCount, OpcUa_UInt32 maxLifetimeCount, OpcUa_UInt32 maxNotificationsPerPublish, OpcUa_Boolean publishingEnabled, OpcUa_UInt32 modifyCount, OpcUa_UInt32 enableCount, OpcUa_UInt32 disableCount, OpcUa_UInt32 republishRequestCount, OpcUa_UInt32 republishMessageRequestCount, OpcUa_UInt32 republishMessageCount, OpcUa_UInt32 transferRequestCount, OpcUa_UInt32 transferredToAltClientCount, OpcUa_UInt32 transferredToSameClientCount, OpcUa_UInt32 publishRequestCount, OpcUa_UInt32 dataChangeNotificationsCount, OpcUa_UInt32 eventNotificationsCount, OpcUa_UInt32 notificationsCount, OpcUa_UInt32 latePublishRequestCount, OpcUa_UInt32 currentKeepAliveCount, OpcUa_UInt32 currentLifetimeCount, OpcUa_UInt32 unacknowledgedMessageCount, OpcUa_UInt32 discardedMessageCount, OpcUa_UInt32 monitoredItemCount, OpcUa_UInt32 disabledMonitoredItemCount, OpcUa_UInt32 monitoringQueueOverflowCount, OpcUa_UInt32 nextSequenceNumber, OpcUa_UInt32 eventQueueOverFlowCount)
    {
        // From modifyCount on, 23 parameters of type OpcUa_UInt32 follow one another, so a swapped
        // pair such as enableCount and disableCount compiles and gives wrong diagnostics. The
        // setter calls keep the order of the parameters, which lets both lists be compared from
        // left to right.
        setSessionId(sessionId); setSubscriptionId(subscriptionId); setPriority(priority); setPublishingInterval(publishingInterval); setMaxKeepAliveCount(maxKeepAliveCount); setMaxLifetimeCount(maxLifetimeCount); setMaxNotificationsPerPublish(maxNotificationsPerPublish); setPublishingEnabled(publishingEnabled); setModifyCount(modifyCount); setEnableCount(enableCount); setDisableCount(disableCount); setRepublishRequestCount(republishRequestCount); setRepublishMessageRequestCount(republishMessageRequestCount); setRepublishMessageCount(republishMessageCount); setTransferRequestCount(transferRequestCount); setTransferredToAltClientCount(transferredToAltClientCount); setTransferredToSameClientCount(transferredToSameClientCount); setPublishRequestCount(publishRequestCount); setDataChangeNotificationsCount(dataChangeNotificationsCount); setEventNotificationsCount(eventNotificationsCount); setNotificationsCount(notificationsCount); setLatePublishRequestCount(latePublishRequestCount); setCurrentKeepAliveCount(currentKeepAliveCount); setCurrentLifetimeCount(currentLifetimeCount); setUnacknowledgedMessageCount(unacknowledgedMessageCount); setDiscardedMessageCount(discardedMessageCount); setMonitoredItemCount(monitoredItemCount); setDisabledMonitoredItemCount(disabledMonitoredItemCount); setMonitoringQueueOverflowCount(monitoringQueueOverflowCount); setNextSequenceNumber(nextSequenceNumber); setEventQueueOverFlowCount(eventQueueOverFlowCount);
    }
    // Meant for replacing the complete snapshot. To update one counter use its own setter, which
    // needs none of the 30 other values.
    void setSubscriptionDiagnosticsDataType(const UaNodeId& sessionId, OpcUa_UInt32 subscriptionId, OpcUa_Byte priority, OpcUa_Double publishingInterval, OpcUa_UInt32 maxKeepAliveCount, OpcUa_UInt32 maxLifetimeCount, OpcUa_UInt32 maxNotificationsPerPublish, OpcUa_Boolean publishingEnabled, OpcUa_UInt32 modifyCount, OpcUa_UInt32 enableCount, OpcUa_UInt32 disableCount, OpcUa_UInt32 republishRequestCount, OpcUa_UInt32 republishMessageRequestCount, OpcUa_UInt32 republishMessageCount, OpcUa_UInt32 transferRequestCount, OpcUa_UInt32 transferredToAltClientCount, OpcUa_UInt32 transferredToSameClientCount, OpcUa_UInt32 publishRequestCount, OpcUa_UInt32 dataChangeNotificationsCount, OpcUa_UInt32 eventNotificationsCount, OpcUa_UInt32 notificationsCount, OpcUa_UInt32 latePublishRequestCount, OpcUa_UInt32 currentKeepAliveCount, OpcUa_UInt32 currentLifetimeCount, OpcUa_UInt32 unacknowledgedMessageCount, OpcUa_UInt32 discardedMessageCount, OpcUa_UInt32 monitoredItemCount, OpcUa_UInt32 disabledMonitoredItemCount, OpcUa_UInt32 monitoringQueueOverflowCount, OpcUa_UInt32 nextSequenceNumber, OpcUa_UInt32 eventQueueOverFlowCount)
    {
        freshPrivate();
        setSessionId(sessionId); setSubscriptionId(subscriptionId); setPriority(priority); setPublishingInterval(publishingInterval); setMaxKeepAliveCount(maxKeepAliveCount); setMaxLifetimeCount(maxLifetimeCount); setMaxNotificationsPerPublish(maxNotificationsPerPublish); setPublishingEnabled(publishingEnabled); setModifyCount(modifyCount); setEnableCount(enableCount); setDisableCount(disableCount); setRepublishRequestCount(republishRequestCount); setRepublishMessageRequestCount(republishMessageRequestCount); setRepublishMessageCount(republishMessageCount); setTransferRequestCount(transferRequestCount); setTransferredToAltClientCount(transferredToAltClientCount); setTransferredToSameClientCount(transferredToSameClientCount); setPublishRequestCount(publishRequestCount); setDataChangeNotificationsCount(dataChangeNotificationsCount); setEventNotificationsCount(eventNotificationsCount); setNotificationsCount(notificationsCount); setLatePublishRequestCount(latePublishRequestCount); setCurrentKeepAliveCount(currentKeepAliveCount); setCurrentLifetimeCount(currentLifetimeCount); setUnacknowledgedMessageCount(unacknowledgedMessageCount); setDiscardedMessageCount(discardedMessageCount); setMonitoredItemCount(monitoredItemCount); setDisabledMonitoredItemCount(disabledMonitoredItemCount); setMonitoringQueueOverflowCount(monitoringQueueOverflowCount); setNextSequenceNumber(nextSequenceNumber); setEventQueueOverFlowCount(eventQueueOverFlowCount);
    }
    // SessionId is the one field with a wrapper class; the other 30 are plain values. Mind the
    // spelling of two similar names: EventQueueOverFlowCount has a capital F and
    // MonitoringQueueOverflowCount has not, and the setters follow the field names exactly.
    UA_WRAPPER_OBJECT(SessionId, UaNodeId, NodeId)
    UA_WRAPPER_VALUE(SubscriptionId, OpcUa_UInt32)
    UA_WRAPPER_VALUE(Priority, OpcUa_Byte)
    UA_WRAPPER_VALUE(PublishingInterval, OpcUa_Double)
    UA_WRAPPER_VALUE(MaxKeepAliveCount, OpcUa_UInt32)
    UA_WRAPPER_VALUE(MaxLifetimeCount, OpcUa_UInt32)
    UA_WRAPPER_VALUE(MaxNotificationsPerPublish, OpcUa_UInt32)
    UA_WRAPPER_VALUE(PublishingEnabled, OpcUa_Boolean)
    UA_WRAPPER_VALUE(ModifyCount, OpcUa_UInt32)
    UA_WRAPPER_VALUE(EnableCount, OpcUa_UInt32)
    UA_WRAPPER_VALUE(DisableCount, OpcUa_UInt32)
    UA_WRAPPER_VALUE(RepublishRequestCount, OpcUa_UInt32)
    UA_WRAPPER_VALUE(RepublishMessageRequestCount, OpcUa_UInt32)
    UA_WRAPPER_VALUE(RepublishMessageCount, OpcUa_UInt32)
    UA_WRAPPER_VALUE(TransferRequestCount, OpcUa_UInt32)
    UA_WRAPPER_VALUE(TransferredToAltClientCount, OpcUa_UInt32)
    UA_WRAPPER_VALUE(TransferredToSameClientCount, OpcUa_UInt32)
    UA_WRAPPER_VALUE(PublishRequestCount, OpcUa_UInt32)
    UA_WRAPPER_VALUE(DataChangeNotificationsCount, OpcUa_UInt32)
    UA_WRAPPER_VALUE(EventNotificationsCount, OpcUa_UInt32)
    UA_WRAPPER_VALUE(NotificationsCount, OpcUa_UInt32)
    UA_WRAPPER_VALUE(LatePublishRequestCount, OpcUa_UInt32)
    UA_WRAPPER_VALUE(CurrentKeepAliveCount, OpcUa_UInt32)
    UA_WRAPPER_VALUE(CurrentLifetimeCount, OpcUa_UInt32)
    UA_WRAPPER_VALUE(UnacknowledgedMessageCount, OpcUa_UInt32)
    UA_WRAPPER_VALUE(DiscardedMessageCount, OpcUa_UInt32)
    UA_WRAPPER_VALUE(MonitoredItemCount, OpcUa_UInt32)
    UA_WRAPPER_VALUE(DisabledMonitoredItemCount, OpcUa_UInt32)
    UA_WRAPPER_VALUE(MonitoringQueueOverflowCount, OpcUa_UInt32)
    UA_WRAPPER_VALUE(NextSequenceNumber, OpcUa_UInt32)
    UA_WRAPPER_VALUE(EventQueueOverFlowCount, OpcUa_UInt32)
};

UA_STRUCTURE_ARRAY_TRAITS(UaTrustListDataTypesTraits, TrustListDataType, 12554);
UA_DECLARE_ARRAY_CLASS(UaTrustListDataTypes, UaTrustListDataTypesTraits);

// Holds certificates and revocation lists as encoded byte strings, split into trusted and issuer
// ones. An issuer certificate helps to build a chain but does not make its holder trusted, so the
// two groups must not be mixed.
class UaTrustListDataType : public UaStructureWrapper<UaTrustListDataTypesTraits>
{
    UA_WRAPPER_COMMON(UaTrustListDataType, TrustListDataType, UaTrustListDataTypesTraits)
    UaTrustListDataType(OpcUa_UInt32 specifiedLists, const UaByteStringArray& trustedCertificates, const UaByteStringArray& trustedCrls, const UaByteStringArray& issuerCertificates, const UaByteStringArray& issuerCrls)
    {
        setSpecifiedLists(specifiedLists); setTrustedCertificates(trustedCertificates); setTrustedCrls(trustedCrls); setIssuerCertificates(issuerCertificates); setIssuerCrls(issuerCrls);
    }
    // The last four parameters share the type UaByteStringArray. They come as certificates before
    // revocation lists, first for the trusted group and then for the issuers; the compiler would
    // accept any other order.
    void setTrustListDataType(OpcUa_UInt32 specifiedLists, const UaByteStringArray& trustedCertificates, const UaByteStringArray& trustedCrls, const UaByteStringArray& issuerCertificates, const UaByteStringArray& issuerCrls)
    {
        freshPrivate();
        setSpecifiedLists(specifiedLists); setTrustedCertificates(trustedCertificates); setTrustedCrls(trustedCrls); setIssuerCertificates(issuerCertificates); setIssuerCrls(issuerCrls);
    }
    // In OPC UA this is a bit mask: 1 for trusted certificates, 2 for trusted revocation lists, 4
    // for issuer certificates and 8 for issuer revocation lists. The value 5 thus announces both
    // certificate lists, 1 + 4. The mask is not derived from the arrays in the methods above, so
    // the caller keeps them in step; it also separates a list that is empty from one that is not
    // given.
    UA_WRAPPER_VALUE(SpecifiedLists, OpcUa_UInt32)
    UA_WRAPPER_ARRAY(TrustedCertificates, UaByteStringArray)
    UA_WRAPPER_ARRAY(TrustedCrls, UaByteStringArray)
    UA_WRAPPER_ARRAY(IssuerCertificates, UaByteStringArray)
    UA_WRAPPER_ARRAY(IssuerCrls, UaByteStringArray)
};
