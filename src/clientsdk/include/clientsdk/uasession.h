#pragma once

#include <clientsdk/uaclientsdk.h>
#include <clientsdk/uaservicerecords.h>
#include <clientsdk/uasessioncallback.h>
#include <clientsdk/uasessionsecurityinfo.h>
#include <uapkicpp/certificatevalidationcallback.h>

#include <uabase/uaarrays.h>
#include <uabase/uadatatypedictionary.h>
#include <uabase/uaenumdefinition.h>
#include <uabase/uaoptionsetdefinition.h>
#include <uabase/uastructuredefinition.h>
#include <uabase/uabytestring.h>
#include <uabase/uanodeid.h>
#include <uabase/uastring.h>
#include <uabase/uastructurewrappers.h>

class UaUserIdentityToken;

namespace UaClientSdk {

class SubscriptionSettings;
class UaSessionPrivate;
class UaSubscription;

// The application's handle to one session. Copies share the state; only the
// handle made by the default constructor owns the connection.
class UaSession : public CertificateValidationCallback, public UaDataTypeDictionary
{
public:
    UaSession();
    UaSession(const UaSession& other);
    // For the SDK's own temporary handles: shares the given state.
    explicit UaSession(UaSessionPrivate* sessionPrivate);
    virtual ~UaSession();

    // Connects on the calling thread: Good, GoodCompletesAsynchronously when
    // RetryInitialConnect lets the session thread retry, or the error.
    UaStatus connect(const UaString& endpointUrl, SessionConnectInfo& connectInfo, SessionSecurityInfo& securityInfo,
                     UaSessionCallback* pSessionCallback);
    // Checks and stores; the session thread connects and reports the outcome.
    UaStatus beginConnect(const UaString& endpointUrl, SessionConnectInfo& connectInfo,
                          SessionSecurityInfo& securityInfo, UaSessionCallback* pSessionCallback);
    // Closes the session, ends its thread and resets it. Not on the session
    // thread or in a connection callback (BadInvalidState).
    UaStatus disconnect(ServiceSettings& serviceSettings, OpcUa_Boolean deleteSubscriptions);

    bool isConnected() const;
    UaClient::ServerStatus serverStatus() const;
    OpcUa_Int32 serverState() const;
    UaString endpointUrl() const;
    UaNodeId sessionId() const;

    OpcUa_UInt32 connectTimeout() const;
    void setConnectTimeout(OpcUa_UInt32 connectTimeout);
    OpcUa_UInt32 maxOperationsPerServiceCall() const;
    // 0 and values above the process maximum array length give that maximum.
    void setMaxOperationsPerServiceCall(OpcUa_UInt32 maxOperations);

    OpcUa_UInt32 maxNodesPerBrowse() const;
    OpcUa_UInt32 maxNodesPerHistoryReadData() const;
    OpcUa_UInt32 maxNodesPerHistoryReadEvents() const;
    OpcUa_UInt32 maxNodesPerHistoryUpdateData() const;
    OpcUa_UInt32 maxNodesPerHistoryUpdateEvents() const;
    OpcUa_UInt32 maxNodesPerMethodCall() const;
    OpcUa_UInt32 maxNodesPerNodeManagement() const;
    OpcUa_UInt32 maxNodesPerRead() const;
    OpcUa_UInt32 maxNodesPerRegisterNodes() const;
    OpcUa_UInt32 maxNodesPerTranslateBrowsePathsToNodeIds() const;
    OpcUa_UInt32 maxNodesPerWrite() const;

    OpcUa_UInt32 maxArrayLength() const;
    OpcUa_UInt32 maxStringLength() const;
    OpcUa_UInt32 maxByteStringLength() const;
    OpcUa_UInt32 maxBrowseContinuationPoints() const;
    OpcUa_UInt32 maxHistoryContinuationPoints() const;
    OpcUa_UInt32 maxQueryContinuationPoints() const;
    OpcUa_Double minSupportedSampleRate() const;

    OpcUa_UInt32 watchdogTime() const;
    // At least 1000 ms, at most half the session timeout.
    void setWatchdogTime(OpcUa_UInt32 watchdogTime);
    OpcUa_UInt32 watchdogTimeout() const;
    void setWatchdogTimeout(OpcUa_UInt32 watchdogTimeout);

    OpcUa_UInt32 revisedSecureChannelLifetime() const;
    OpcUa_Double revisedSessionTimeout() const;
    UaStringArray getNamespaceTable() const;

    // The session as a data type dictionary: namespace 0 from the built-in table,
    // server types from its dictionaries or DataTypeDefinition attributes.
    void loadDataTypeDictionaries();
    int definitionType(const UaNodeId& dataTypeId) override;
    UaEnumDefinition enumDefinition(const UaNodeId& dataTypeId) override;
    UaOptionSetDefinition optionSetDefinition(const UaNodeId& dataTypeId) override;
    UaStructureDefinition structureDefinition(const UaNodeId& dataTypeId) override;
    // What definitionType answers from the definitions known already, asking the
    // server nothing: 0 for a type not known (yet).
    int knownDefinitionType(const UaNodeId& dataTypeId);
    UaEndpointDescriptions serverEndpoints() const;
    UaString serverUri() const;
    // The certificate the server presented (its first one of a chain), and the
    // security mode of the channel; both as of the last connect.
    UaByteString serverCertificate() const;
    OpcUa_MessageSecurityMode securityMode() const;
    UaString serverProductUri() const;

    // Reads the namespace table and the server's limits again. A failed read keeps
    // the previous table and returns its status.
    UaStatus updateNamespaceTable();
    // Fills each list only where the server delivered an Argument array.
    UaStatus readMethodArguments(ServiceSettings& serviceSettings, const UaNodeId& methodId,
                                 UaArguments& inputArguments, UaArguments& outputArguments);

    // Reads in chunks of at most the smaller of MaxOperationsPerServiceCall and
    // MaxNodesPerRead. When a later chunk fails, the values of the chunks done
    // stay and the others carry the failing status, which is returned.
    UaStatus read(ServiceSettings& serviceSettings, OpcUa_Double maxAge, OpcUa_TimestampsToReturn timestampsToReturn,
                  const UaReadValueIds& nodesToRead, UaDataValues& values, UaDiagnosticInfos& diagnosticInfos);

    // Chunked as read by MaxNodesPerWrite; each write's status code by position.
    UaStatus write(ServiceSettings& serviceSettings, const UaWriteValues& nodesToWrite, UaStatusCodeArray& results,
                   UaDiagnosticInfos& diagnosticInfos);

    // Chunked by MaxNodesPerRegisterNodes; nodes of chunks not done come back null.
    UaStatus registerNodes(ServiceSettings& serviceSettings, const UaNodeIdArray& nodesToRegister,
                           UaNodeIdArray& registeredNodesIds);

    // One method; the result record carries the method's own status.
    UaStatus call(ServiceSettings& serviceSettings, const MethodCallRequest& callRequest, MethodCallResult& result);

    // One node. A result with no references but a continuation point still
    // hands the point back, so the caller can go on or release it.
    UaStatus browse(ServiceSettings& serviceSettings, const UaNodeId& nodeToBrowse,
                    const BrowseRequestSettings& browseContext, UaByteString& continuationPoint,
                    UaReferenceDescriptions& referenceDescriptions);
    // The caller's continuation point is consumed and replaced by the next one.
    UaStatus browseNext(ServiceSettings& serviceSettings, OpcUa_Boolean releaseContinuationPoint,
                        UaByteString& continuationPoint, UaReferenceDescriptions& referenceDescriptions);

    // The server's count of cancelled requests with that handle in cancelCount.
    UaStatus cancel(ServiceSettings& serviceSettings, OpcUa_UInt32 requestHandle, OpcUa_UInt32& cancelCount);

    // One call for the whole list; each result keeps its own continuation point.
    UaStatus browseList(ServiceSettings& serviceSettings, const OpcUa_ViewDescription& view,
                        OpcUa_UInt32 maxReferencesToReturn, const UaBrowseDescriptions& nodesToBrowse,
                        UaBrowseResults& results, UaDiagnosticInfos& diagnosticInfos);
    // The caller's continuation points are left as they are.
    UaStatus browseListNext(ServiceSettings& serviceSettings, OpcUa_Boolean releaseContinuationPoints,
                            const UaByteStringArray& continuationPoints, UaBrowseResults& results,
                            UaDiagnosticInfos& diagnosticInfos);

    // Chunked by MaxNodesPerTranslateBrowsePathsToNodeIds like read.
    UaStatus translateBrowsePathsToNodeIds(ServiceSettings& serviceSettings, const UaBrowsePaths& browsePaths,
                                           UaBrowsePathResults& browsePathResults,
                                           UaDiagnosticInfos& diagnosticInfos);
    // Chunked by MaxNodesPerRegisterNodes; stops at the first failing chunk.
    UaStatus unregisterNodes(ServiceSettings& serviceSettings, const UaNodeIdArray& nodesToUnregister);

    // Several methods in one call, whatever MaxNodesPerMethodCall says.
    UaStatus callList(ServiceSettings& serviceSettings, const UaCallMethodRequests& callMethodRequests,
                      UaCallMethodResults& results, UaDiagnosticInfos& diagnosticInfos);

    // Node management: one call for the whole list each.
    UaStatus addNodes(ServiceSettings& serviceSettings, const UaAddNodesItems& nodesToAdd,
                      UaAddNodesResults& results, UaDiagnosticInfos& diagnosticInfos);
    UaStatus addReferences(ServiceSettings& serviceSettings, const UaAddReferencesItems& referencesToAdd,
                           UaStatusCodeArray& results, UaDiagnosticInfos& diagnosticInfos);
    UaStatus deleteNodes(ServiceSettings& serviceSettings, const UaDeleteNodesItems& nodesToDelete,
                         UaStatusCodeArray& results, UaDiagnosticInfos& diagnosticInfos);
    UaStatus deleteReferences(ServiceSettings& serviceSettings, const UaDeleteReferencesItems& referencesToDelete,
                              UaStatusCodeArray& results, UaDiagnosticInfos& diagnosticInfos);

    // The data sets, parsing results and diagnostic infos as they came back; the
    // continuation point of the response (empty when none).
    UaStatus queryFirst(ServiceSettings& serviceSettings, const OpcUa_ViewDescription& view,
                        const UaNodeTypeDescriptions& nodeTypes,
                        const UaPointerArray<UaContentFilterElement>& contentFilter,
                        OpcUa_UInt32 maxDataSetsToReturn, OpcUa_UInt32 maxReferencesToReturn,
                        UaByteString& continuationPoint, UaQueryDataSets& queryDataSets,
                        UaDiagnosticInfos& diagnosticInfos, UaParsingResults& parsingResults);
    // The caller's continuation point is replaced by the next one after a Good call.
    UaStatus queryNext(ServiceSettings& serviceSettings, OpcUa_Boolean releaseContinuationPoint,
                       UaByteString& continuationPoint, UaQueryDataSets& queryDataSets);

    // History reads of values: one call, no chunks; each node's continuation point
    // comes back in its record, and the caller reads on with it.
    UaStatus historyReadRawModified(ServiceSettings& serviceSettings,
                                    const HistoryReadRawModifiedSettings& historyReadRawModifiedSettings,
                                    const UaHistoryReadValueIds& nodesToRead, HistoryReadDataResults& results,
                                    UaDiagnosticInfos& diagnosticInfos);
    UaStatus historyReadProcessed(ServiceSettings& serviceSettings,
                                  const HistoryReadProcessedSettings& historyReadProcessedSettings,
                                  const UaHistoryReadValueIds& nodesToRead, HistoryReadDataResults& results,
                                  UaDiagnosticInfos& diagnosticInfos);
    UaStatus historyReadAtTime(ServiceSettings& serviceSettings,
                               const HistoryReadAtTimeSettings& historyReadAtTimeSettings,
                               const UaHistoryReadValueIds& nodesToRead, HistoryReadDataResults& results,
                               UaDiagnosticInfos& diagnosticInfos);

    // The events' fields as the filter's select clauses name them.
    UaStatus historyReadEvent(ServiceSettings& serviceSettings, const HistoryReadEventSettings& historyReadEventSettings,
                              const UaHistoryReadValueIds& nodesToRead, HistoryReadEventResults& results,
                              UaDiagnosticInfos& diagnosticInfos);

    // History updates: one details structure per entry, sent in entry order.
    UaStatus historyUpdateData(ServiceSettings& serviceSettings, const UpdateDataDetails& updateDataDetails,
                               UaHistoryUpdateResults& results, UaDiagnosticInfos& diagnosticInfos);
    UaStatus historyDeleteRawModified(ServiceSettings& serviceSettings,
                                      const DeleteRawModifiedDetails& deleteDetails, UaHistoryUpdateResults& results,
                                      UaDiagnosticInfos& diagnosticInfos);
    UaStatus historyDeleteAtTime(ServiceSettings& serviceSettings, const DeleteAtTimeDetails& deleteDetails,
                                 UaHistoryUpdateResults& results, UaDiagnosticInfos& diagnosticInfos);
    UaStatus historyUpdateEvents(ServiceSettings& serviceSettings, const UpdateEventDetails& updateEventDetails,
                                 UaHistoryUpdateResults& results, UaDiagnosticInfos& diagnosticInfos);
    UaStatus historyDeleteEvents(ServiceSettings& serviceSettings, const DeleteEventDetails& deleteDetails,
                                 UaHistoryUpdateResults& results, UaDiagnosticInfos& diagnosticInfos);

    // Activates the session again with another user; the previous identity (and
    // locale ids) stay when that fails.
    UaStatus changeUser(ServiceSettings& serviceSettings, UaUserIdentityToken* pUserIdentityToken);
    UaStatus changeUser(ServiceSettings& serviceSettings, UaUserIdentityToken* pUserIdentityToken,
                        const UaStringArray& localeIds);

    // The session's answer to a server certificate problem: true ignores it.
    bool verificationError(SessionSecurityInfo* securityInfo, OpcUa_Void* pvVerifyContext,
                           const UaByteString& certificate, OpcUa_StatusCode uVerifyStatus,
                           OpcUa_Int32 depth) override;
    bool onVerificationError(SessionSecurityInfo* securityInfo, OpcUa_Void* pvVerifyContext,
                             const UaByteString& certificate, OpcUa_StatusCode uVerifyStatus, OpcUa_Int32 depth);

    // Asynchronous services: Good means the request is on its way and its completion
    // slot of the session callback follows once, on a pool thread, with the
    // transactionId. Anything else: nothing was sent and no completion follows.
    UaStatus beginRead(ServiceSettings& serviceSettings, OpcUa_Double maxAge,
                       OpcUa_TimestampsToReturn timestampsToReturn, const UaReadValueIds& nodesToRead,
                       OpcUa_UInt32 transactionId);
    UaStatus beginWrite(ServiceSettings& serviceSettings, const UaWriteValues& nodesToWrite,
                        OpcUa_UInt32 transactionId);
    UaStatus beginCall(ServiceSettings& serviceSettings, const MethodCallRequest& callRequest,
                       OpcUa_UInt32 transactionId);
    UaStatus beginAddNodes(ServiceSettings& serviceSettings, const UaAddNodesItems& nodesToAdd,
                           OpcUa_UInt32 transactionId);
    UaStatus beginAddReferences(ServiceSettings& serviceSettings, const UaAddReferencesItems& referencesToAdd,
                                OpcUa_UInt32 transactionId);
    UaStatus beginDeleteNodes(ServiceSettings& serviceSettings, const UaDeleteNodesItems& nodesToDelete,
                              OpcUa_UInt32 transactionId);
    UaStatus beginDeleteReferences(ServiceSettings& serviceSettings,
                                   const UaDeleteReferencesItems& referencesToDelete, OpcUa_UInt32 transactionId);
    // History requests go whole, not split by the server's limits.
    UaStatus beginHistoryReadRawModified(ServiceSettings& serviceSettings,
                                         const HistoryReadRawModifiedSettings& historyReadRawModifiedSettings,
                                         const UaHistoryReadValueIds& nodesToRead, OpcUa_UInt32 transactionId);
    UaStatus beginHistoryReadProcessed(ServiceSettings& serviceSettings,
                                       const HistoryReadProcessedSettings& historyReadProcessedSettings,
                                       const UaHistoryReadValueIds& nodesToRead, OpcUa_UInt32 transactionId);
    UaStatus beginHistoryReadAtTime(ServiceSettings& serviceSettings,
                                    const HistoryReadAtTimeSettings& historyReadAtTimeSettings,
                                    const UaHistoryReadValueIds& nodesToRead, OpcUa_UInt32 transactionId);
    UaStatus beginHistoryReadEvent(ServiceSettings& serviceSettings,
                                   const HistoryReadEventSettings& historyReadEventSettings,
                                   const UaHistoryReadValueIds& nodesToRead, OpcUa_UInt32 transactionId);
    UaStatus beginHistoryUpdateData(ServiceSettings& serviceSettings, const UpdateDataDetails& updateDataDetails,
                                    OpcUa_UInt32 transactionId);
    UaStatus beginHistoryDeleteRawModified(ServiceSettings& serviceSettings,
                                           const DeleteRawModifiedDetails& deleteDetails, OpcUa_UInt32 transactionId);
    UaStatus beginHistoryDeleteAtTime(ServiceSettings& serviceSettings, const DeleteAtTimeDetails& deleteDetails,
                                      OpcUa_UInt32 transactionId);
    UaStatus beginHistoryUpdateEvents(ServiceSettings& serviceSettings, const UpdateEventDetails& updateEventDetails,
                                      OpcUa_UInt32 transactionId);
    UaStatus beginHistoryDeleteEvents(ServiceSettings& serviceSettings, const DeleteEventDetails& deleteDetails,
                                      OpcUa_UInt32 transactionId);

    // Subscriptions. The session owns each object it hands out until
    // deleteSubscription or disconnect deletes it.
    // Creates one on the server; the revised interval and counts go back into
    // subscriptionSettings, the new object into *ppSubscription.
    UaStatus createSubscription(ServiceSettings& serviceSettings, UaSubscriptionCallback* pCallback,
                                OpcUa_UInt32 clientSubscriptionHandle, SubscriptionSettings& subscriptionSettings,
                                OpcUa_Boolean publishingEnabled, UaSubscription** ppSubscription);
    // Deletes it on the server and here; *ppSubscription becomes null. When its
    // monitored-item calls still run after waitTimeForTransactionCompletion ms (0 or
    // less: no limit), GoodCompletesAsynchronously: a pool thread deletes the object
    // once they have ended.
    UaStatus deleteSubscription(ServiceSettings& serviceSettings, UaSubscription** ppSubscription,
                                OpcUa_Int32 waitTimeForTransactionCompletion);
    // Takes a subscription of another session over; availableSequenceNumbers are
    // the messages the server still holds for republishing.
    UaStatus transferSubscription(ServiceSettings& serviceSettings, UaSubscriptionCallback* pCallback,
                                  OpcUa_UInt32 clientSubscriptionHandle, OpcUa_UInt32 subscriptionId,
                                  const SubscriptionSettings& subscriptionSettings, OpcUa_Boolean publishingEnabled,
                                  OpcUa_Boolean sendInitialValues, UaSubscription** ppSubscription,
                                  UaUInt32Array& availableSequenceNumbers);

private:
    UaStatus changeUser(ServiceSettings& serviceSettings, UaUserIdentityToken* token, const UaStringArray* localeIds);
    UaStatus browseCall(ServiceSettings& serviceSettings, const char* method, const UaNodeId* nodeToBrowse,
                        const BrowseRequestSettings* browseContext, OpcUa_Boolean releaseContinuationPoint,
                        UaByteString& continuationPoint, UaReferenceDescriptions& referenceDescriptions);

    UaSession& operator=(const UaSession&) = delete;

    UaSessionPrivate* d;
    bool m_isOwner;
};

} // namespace UaClientSdk
