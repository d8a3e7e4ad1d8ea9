/* Written by tools/uagen/uagen.py from schema/v1.04/StatusCode.csv; do not edit, fix the generator. */
#ifndef OPCUA_STATUSCODES_H_
#define OPCUA_STATUSCODES_H_

/* Severity lives in the top two bits: 00 good, 01 uncertain, 10 and 11 bad. */
#define OpcUa_Good      0x00000000U
#define OpcUa_Uncertain 0x40000000U
#define OpcUa_Bad       0x80000000U

#define OpcUa_IsGood(xCode)      ((((unsigned int)(xCode)) & 0xC0000000U) == 0U)
#define OpcUa_IsNotGood(xCode)   ((((unsigned int)(xCode)) & 0xC0000000U) != 0U)
#define OpcUa_IsUncertain(xCode) ((((unsigned int)(xCode)) & 0xC0000000U) == 0x40000000U)
#define OpcUa_IsBad(xCode)       ((((unsigned int)(xCode)) & 0x80000000U) != 0U)

/* Number of codes taken from the standard's table below. */
#define OpcUa_StatusCodes_StandardCount 235

#define OpcUa_BadUnexpectedError                                   0x80010000U /* An unexpected error occurred. */
#define OpcUa_BadInternalError                                     0x80020000U /* An internal error occurred as a result of a programming or configuration error. */
#define OpcUa_BadOutOfMemory                                       0x80030000U /* Not enough memory to complete the operation. */
#define OpcUa_BadResourceUnavailable                               0x80040000U /* An operating system resource is not available. */
#define OpcUa_BadCommunicationError                                0x80050000U /* A low level communication error occurred. */
#define OpcUa_BadEncodingError                                     0x80060000U /* Encoding halted because of invalid data in the objects being serialized. */
#define OpcUa_BadDecodingError                                     0x80070000U /* Decoding halted because of invalid data in the stream. */
#define OpcUa_BadEncodingLimitsExceeded                            0x80080000U /* The message encoding/decoding limits imposed by the stack have been exceeded. */
#define OpcUa_BadRequestTooLarge                                   0x80B80000U /* The request message size exceeds limits set by the server. */
#define OpcUa_BadResponseTooLarge                                  0x80B90000U /* The response message size exceeds limits set by the client. */
#define OpcUa_BadUnknownResponse                                   0x80090000U /* An unrecognized response was received from the server. */
#define OpcUa_BadTimeout                                           0x800A0000U /* The operation timed out. */
#define OpcUa_BadServiceUnsupported                                0x800B0000U /* The server does not support the requested service. */
#define OpcUa_BadShutdown                                          0x800C0000U /* The operation was cancelled because the application is shutting down. */
#define OpcUa_BadServerNotConnected                                0x800D0000U /* The operation could not complete because the client is not connected to the server. */
#define OpcUa_BadServerHalted                                      0x800E0000U /* The server has stopped and cannot process any requests. */
#define OpcUa_BadNothingToDo                                       0x800F0000U /* There was nothing to do because the client passed a list of operations with no elements. */
#define OpcUa_BadTooManyOperations                                 0x80100000U /* The request could not be processed because it specified too many operations. */
#define OpcUa_BadTooManyMonitoredItems                             0x80DB0000U /* The request could not be processed because there are too many monitored items in the subscription. */
#define OpcUa_BadDataTypeIdUnknown                                 0x80110000U /* The extension object cannot be (de)serialized because the data type id is not recognized. */
#define OpcUa_BadCertificateInvalid                                0x80120000U /* The certificate provided as a parameter is not valid. */
#define OpcUa_BadSecurityChecksFailed                              0x80130000U /* An error occurred verifying security. */
#define OpcUa_BadCertificatePolicyCheckFailed                      0x81140000U /* The certificate does not meet the requirements of the security policy. */
#define OpcUa_BadCertificateTimeInvalid                            0x80140000U /* The certificate has expired or is not yet valid. */
#define OpcUa_BadCertificateIssuerTimeInvalid                      0x80150000U /* An issuer certificate has expired or is not yet valid. */
#define OpcUa_BadCertificateHostNameInvalid                        0x80160000U /* The HostName used to connect to a server does not match a HostName in the certificate. */
#define OpcUa_BadCertificateUriInvalid                             0x80170000U /* The URI specified in the ApplicationDescription does not match the URI in the certificate. */
#define OpcUa_BadCertificateUseNotAllowed                          0x80180000U /* The certificate may not be used for the requested operation. */
#define OpcUa_BadCertificateIssuerUseNotAllowed                    0x80190000U /* The issuer certificate may not be used for the requested operation. */
#define OpcUa_BadCertificateUntrusted                              0x801A0000U /* The certificate is not trusted. */
#define OpcUa_BadCertificateRevocationUnknown                      0x801B0000U /* It was not possible to determine if the certificate has been revoked. */
#define OpcUa_BadCertificateIssuerRevocationUnknown                0x801C0000U /* It was not possible to determine if the issuer certificate has been revoked. */
#define OpcUa_BadCertificateRevoked                                0x801D0000U /* The certificate has been revoked. */
#define OpcUa_BadCertificateIssuerRevoked                          0x801E0000U /* The issuer certificate has been revoked. */
#define OpcUa_BadCertificateChainIncomplete                        0x810D0000U /* The certificate chain is incomplete. */
#define OpcUa_BadUserAccessDenied                                  0x801F0000U /* User does not have permission to perform the requested operation. */
#define OpcUa_BadIdentityTokenInvalid                              0x80200000U /* The user identity token is not valid. */
#define OpcUa_BadIdentityTokenRejected                             0x80210000U /* The user identity token is valid but the server has rejected it. */
#define OpcUa_BadSecureChannelIdInvalid                            0x80220000U /* The specified secure channel is no longer valid. */
#define OpcUa_BadInvalidTimestamp                                  0x80230000U /* The timestamp is outside the range allowed by the server. */
#define OpcUa_BadNonceInvalid                                      0x80240000U /* The nonce does appear to be not a random value or it is not the correct length. */
#define OpcUa_BadSessionIdInvalid                                  0x80250000U /* The session id is not valid. */
#define OpcUa_BadSessionClosed                                     0x80260000U /* The session was closed by the client. */
#define OpcUa_BadSessionNotActivated                               0x80270000U /* The session cannot be used because ActivateSession has not been called. */
#define OpcUa_BadSubscriptionIdInvalid                             0x80280000U /* The subscription id is not valid. */
#define OpcUa_BadRequestHeaderInvalid                              0x802A0000U /* The header for the request is missing or invalid. */
#define OpcUa_BadTimestampsToReturnInvalid                         0x802B0000U /* The timestamps to return parameter is invalid. */
#define OpcUa_BadRequestCancelledByClient                          0x802C0000U /* The request was cancelled by the client. */
#define OpcUa_BadTooManyArguments                                  0x80E50000U /* Too many arguments were provided. */
#define OpcUa_BadLicenseExpired                                    0x810E0000U /* The server requires a license to operate in general or to perform a service or operation, but existing license is expired. */
#define OpcUa_BadLicenseLimitsExceeded                             0x810F0000U /* The server has limits on number of allowed operations / objects, based on installed licenses, and these limits where exceeded. */
#define OpcUa_BadLicenseNotAvailable                               0x81100000U /* The server does not have a license which is required to operate in general or to perform a service or operation. */
#define OpcUa_GoodSubscriptionTransferred                          0x002D0000U /* The subscription was transferred to another session. */
#define OpcUa_GoodCompletesAsynchronously                          0x002E0000U /* The processing will complete asynchronously. */
#define OpcUa_GoodOverload                                         0x002F0000U /* Sampling has slowed down due to resource limitations. */
#define OpcUa_GoodClamped                                          0x00300000U /* The value written was accepted but was clamped. */
#define OpcUa_BadNoCommunication                                   0x80310000U /* Communication with the data source is defined, but not established, and there is no last known value available. */
#define OpcUa_BadWaitingForInitialData                             0x80320000U /* Waiting for the server to obtain values from the underlying data source. */
#define OpcUa_BadNodeIdInvalid                                     0x80330000U /* The syntax of the node id is not valid. */
#define OpcUa_BadNodeIdUnknown                                     0x80340000U /* The node id refers to a node that does not exist in the server address space. */
#define OpcUa_BadAttributeIdInvalid                                0x80350000U /* The attribute is not supported for the specified Node. */
#define OpcUa_BadIndexRangeInvalid                                 0x80360000U /* The syntax of the index range parameter is invalid. */
#define OpcUa_BadIndexRangeNoData                                  0x80370000U /* No data exists within the range of indexes specified. */
#define OpcUa_BadDataEncodingInvalid                               0x80380000U /* The data encoding is invalid. */
#define OpcUa_BadDataEncodingUnsupported                           0x80390000U /* The server does not support the requested data encoding for the node. */
#define OpcUa_BadNotReadable                                       0x803A0000U /* The access level does not allow reading or subscribing to the Node. */
#define OpcUa_BadNotWritable                                       0x803B0000U /* The access level does not allow writing to the Node. */
#define OpcUa_BadOutOfRange                                        0x803C0000U /* The value was out of range. */
#define OpcUa_BadNotSupported                                      0x803D0000U /* The requested operation is not supported. */
#define OpcUa_BadNotFound                                          0x803E0000U /* A requested item was not found or a search operation ended without success. */
#define OpcUa_BadObjectDeleted                                     0x803F0000U /* The object cannot be used because it has been deleted. */
#define OpcUa_BadNotImplemented                                    0x80400000U /* Requested operation is not implemented. */
#define OpcUa_BadMonitoringModeInvalid                             0x80410000U /* The monitoring mode is invalid. */
#define OpcUa_BadMonitoredItemIdInvalid                            0x80420000U /* The monitoring item id does not refer to a valid monitored item. */
#define OpcUa_BadMonitoredItemFilterInvalid                        0x80430000U /* The monitored item filter parameter is not valid. */
#define OpcUa_BadMonitoredItemFilterUnsupported                    0x80440000U /* The server does not support the requested monitored item filter. */
#define OpcUa_BadFilterNotAllowed                                  0x80450000U /* A monitoring filter cannot be used in combination with the attribute specified. */
#define OpcUa_BadStructureMissing                                  0x80460000U /* A mandatory structured parameter was missing or null. */
#define OpcUa_BadEventFilterInvalid                                0x80470000U /* The event filter is not valid. */
#define OpcUa_BadContentFilterInvalid                              0x80480000U /* The content filter is not valid. */
#define OpcUa_BadFilterOperatorInvalid                             0x80C10000U /* An unregognized operator was provided in a filter. */
#define OpcUa_BadFilterOperatorUnsupported                         0x80C20000U /* A valid operator was provided, but the server does not provide support for this filter operator. */
#define OpcUa_BadFilterOperandCountMismatch                        0x80C30000U /* The number of operands provided for the filter operator was less then expected for the operand provided. */
#define OpcUa_BadFilterOperandInvalid                              0x80490000U /* The operand used in a content filter is not valid. */
#define OpcUa_BadFilterElementInvalid                              0x80C40000U /* The referenced element is not a valid element in the content filter. */
#define OpcUa_BadFilterLiteralInvalid                              0x80C50000U /* The referenced literal is not a valid value. */
#define OpcUa_BadContinuationPointInvalid                          0x804A0000U /* The continuation point provide is longer valid. */
#define OpcUa_BadNoContinuationPoints                              0x804B0000U /* The operation could not be processed because all continuation points have been allocated. */
#define OpcUa_BadReferenceTypeIdInvalid                            0x804C0000U /* The operation could not be processed because all continuation points have been allocated. */
#define OpcUa_BadBrowseDirectionInvalid                            0x804D0000U /* The browse direction is not valid. */
#define OpcUa_BadNodeNotInView                                     0x804E0000U /* The node is not part of the view. */
#define OpcUa_BadNumericOverflow                                   0x81120000U /* The number was not accepted because of a numeric overflow. */
#define OpcUa_BadServerUriInvalid                                  0x804F0000U /* The ServerUri is not a valid URI. */
#define OpcUa_BadServerNameMissing                                 0x80500000U /* No ServerName was specified. */
#define OpcUa_BadDiscoveryUrlMissing                               0x80510000U /* No DiscoveryUrl was specified. */
#define OpcUa_BadSempahoreFileMissing                              0x80520000U /* The semaphore file specified by the client is not valid. */
#define OpcUa_BadRequestTypeInvalid                                0x80530000U /* The security token request type is not valid. */
#define OpcUa_BadSecurityModeRejected                              0x80540000U /* The security mode does not meet the requirements set by the server. */
#define OpcUa_BadSecurityPolicyRejected                            0x80550000U /* The security policy does not meet the requirements set by the server. */
#define OpcUa_BadTooManySessions                                   0x80560000U /* The server has reached its maximum number of sessions. */
#define OpcUa_BadUserSignatureInvalid                              0x80570000U /* The user token signature is missing or invalid. */
#define OpcUa_BadApplicationSignatureInvalid                       0x80580000U /* The signature generated with the client certificate is missing or invalid. */
#define OpcUa_BadNoValidCertificates                               0x80590000U /* The client did not provide at least one software certificate that is valid and meets the profile requirements for the server. */
#define OpcUa_BadIdentityChangeNotSupported                        0x80C60000U /* The server does not support changing the user identity assigned to the session. */
#define OpcUa_BadRequestCancelledByRequest                         0x805A0000U /* The request was cancelled by the client with the Cancel service. */
#define OpcUa_BadParentNodeIdInvalid                               0x805B0000U /* The parent node id does not to refer to a valid node. */
#define OpcUa_BadReferenceNotAllowed                               0x805C0000U /* The reference could not be created because it violates constraints imposed by the data model. */
#define OpcUa_BadNodeIdRejected                                    0x805D0000U /* The requested node id was reject because it was either invalid or server does not allow node ids to be specified by the client. */
#define OpcUa_BadNodeIdExists                                      0x805E0000U /* The requested node id is already used by another node. */
#define OpcUa_BadNodeClassInvalid                                  0x805F0000U /* The node class is not valid. */
#define OpcUa_BadBrowseNameInvalid                                 0x80600000U /* The browse name is invalid. */
#define OpcUa_BadBrowseNameDuplicated                              0x80610000U /* The browse name is not unique among nodes that share the same relationship with the parent. */
#define OpcUa_BadNodeAttributesInvalid                             0x80620000U /* The node attributes are not valid for the node class. */
#define OpcUa_BadTypeDefinitionInvalid                             0x80630000U /* The type definition node id does not reference an appropriate type node. */
#define OpcUa_BadSourceNodeIdInvalid                               0x80640000U /* The source node id does not reference a valid node. */
#define OpcUa_BadTargetNodeIdInvalid                               0x80650000U /* The target node id does not reference a valid node. */
#define OpcUa_BadDuplicateReferenceNotAllowed                      0x80660000U /* The reference type between the nodes is already defined. */
#define OpcUa_BadInvalidSelfReference                              0x80670000U /* The server does not allow this type of self reference on this node. */
#define OpcUa_BadReferenceLocalOnly                                0x80680000U /* The reference type is not valid for a reference to a remote server. */
#define OpcUa_BadNoDeleteRights                                    0x80690000U /* The server will not allow the node to be deleted. */
#define OpcUa_UncertainReferenceNotDeleted                         0x40BC0000U /* The server was not able to delete all target references. */
#define OpcUa_BadServerIndexInvalid                                0x806A0000U /* The server index is not valid. */
#define OpcUa_BadViewIdUnknown                                     0x806B0000U /* The view id does not refer to a valid view node. */
#define OpcUa_BadViewTimestampInvalid                              0x80C90000U /* The view timestamp is not available or not supported. */
#define OpcUa_BadViewParameterMismatch                             0x80CA0000U /* The view parameters are not consistent with each other. */
#define OpcUa_BadViewVersionInvalid                                0x80CB0000U /* The view version is not available or not supported. */
#define OpcUa_UncertainNotAllNodesAvailable                        0x40C00000U /* The list of references may not be complete because the underlying system is not available. */
#define OpcUa_GoodResultsMayBeIncomplete                           0x00BA0000U /* The server should have followed a reference to a node in a remote server but did not. The result set may be incomplete. */
#define OpcUa_BadNotTypeDefinition                                 0x80C80000U /* The provided Nodeid was not a type definition nodeid. */
#define OpcUa_UncertainReferenceOutOfServer                        0x406C0000U /* One of the references to follow in the relative path references to a node in the address space in another server. */
#define OpcUa_BadTooManyMatches                                    0x806D0000U /* The requested operation has too many matches to return. */
#define OpcUa_BadQueryTooComplex                                   0x806E0000U /* The requested operation requires too many resources in the server. */
#define OpcUa_BadNoMatch                                           0x806F0000U /* The requested operation has no match to return. */
#define OpcUa_BadMaxAgeInvalid                                     0x80700000U /* The max age parameter is invalid. */
#define OpcUa_BadSecurityModeInsufficient                          0x80E60000U /* The operation is not permitted over the current secure channel. */
#define OpcUa_BadHistoryOperationInvalid                           0x80710000U /* The history details parameter is not valid. */
#define OpcUa_BadHistoryOperationUnsupported                       0x80720000U /* The server does not support the requested operation. */
#define OpcUa_BadInvalidTimestampArgument                          0x80BD0000U /* The defined timestamp to return was invalid. */
#define OpcUa_BadWriteNotSupported                                 0x80730000U /* The server does not support writing the combination of value, status and timestamps provided. */
#define OpcUa_BadTypeMismatch                                      0x80740000U /* The value supplied for the attribute is not of the same type as the attribute's value. */
#define OpcUa_BadMethodInvalid                                     0x80750000U /* The method id does not refer to a method for the specified object. */
#define OpcUa_BadArgumentsMissing                                  0x80760000U /* The client did not specify all of the input arguments for the method. */
#define OpcUa_BadNotExecutable                                     0x81110000U /* The executable attribute does not allow the execution of the method. */
#define OpcUa_BadTooManySubscriptions                              0x80770000U /* The server has reached its  maximum number of subscriptions. */
#define OpcUa_BadTooManyPublishRequests                            0x80780000U /* The server has reached the maximum number of queued publish requests. */
#define OpcUa_BadNoSubscription                                    0x80790000U /* There is no subscription available for this session. */
#define OpcUa_BadSequenceNumberUnknown                             0x807A0000U /* The sequence number is unknown to the server. */
#define OpcUa_BadMessageNotAvailable                               0x807B0000U /* The requested notification message is no longer available. */
#define OpcUa_BadInsufficientClientProfile                         0x807C0000U /* The client of the current session does not support one or more Profiles that are necessary for the subscription. */
#define OpcUa_BadStateNotActive                                    0x80BF0000U /* The sub-state machine is not currently active. */
#define OpcUa_BadAlreadyExists                                     0x81150000U /* An equivalent rule already exists. */
#define OpcUa_BadTcpServerTooBusy                                  0x807D0000U /* The server cannot process the request because it is too busy. */
#define OpcUa_BadTcpMessageTypeInvalid                             0x807E0000U /* The type of the message specified in the header invalid. */
#define OpcUa_BadTcpSecureChannelUnknown                           0x807F0000U /* The SecureChannelId and/or TokenId are not currently in use. */
#define OpcUa_BadTcpMessageTooLarge                                0x80800000U /* The size of the message specified in the header is too large. */
#define OpcUa_BadTcpNotEnoughResources                             0x80810000U /* There are not enough resources to process the request. */
#define OpcUa_BadTcpInternalError                                  0x80820000U /* An internal error occurred. */
#define OpcUa_BadTcpEndpointUrlInvalid                             0x80830000U /* The server does not recognize the QueryString specified. */
#define OpcUa_BadRequestInterrupted                                0x80840000U /* The request could not be sent because of a network interruption. */
#define OpcUa_BadRequestTimeout                                    0x80850000U /* Timeout occurred while processing the request. */
#define OpcUa_BadSecureChannelClosed                               0x80860000U /* The secure channel has been closed. */
#define OpcUa_BadSecureChannelTokenUnknown                         0x80870000U /* The token has expired or is not recognized. */
#define OpcUa_BadSequenceNumberInvalid                             0x80880000U /* The sequence number is not valid. */
#define OpcUa_BadProtocolVersionUnsupported                        0x80BE0000U /* The applications do not have compatible protocol versions. */
#define OpcUa_BadConfigurationError                                0x80890000U /* There is a problem with the configuration that affects the usefulness of the value. */
#define OpcUa_BadNotConnected                                      0x808A0000U /* The variable should receive its value from another variable, but has never been configured to do so. */
#define OpcUa_BadDeviceFailure                                     0x808B0000U /* There has been a failure in the device/data source that generates the value that has affected the value. */
#define OpcUa_BadSensorFailure                                     0x808C0000U /* There has been a failure in the sensor from which the value is derived by the device/data source. */
#define OpcUa_BadOutOfService                                      0x808D0000U /* The source of the data is not operational. */
#define OpcUa_BadDeadbandFilterInvalid                             0x808E0000U /* The deadband filter is not valid. */
#define OpcUa_UncertainNoCommunicationLastUsableValue              0x408F0000U /* Communication to the data source has failed. The variable value is the last value that had a good quality. */
#define OpcUa_UncertainLastUsableValue                             0x40900000U /* Whatever was updating this value has stopped doing so. */
#define OpcUa_UncertainSubstituteValue                             0x40910000U /* The value is an operational value that was manually overwritten. */
#define OpcUa_UncertainInitialValue                                0x40920000U /* The value is an initial value for a variable that normally receives its value from another variable. */
#define OpcUa_UncertainSensorNotAccurate                           0x40930000U /* The value is at one of the sensor limits. */
#define OpcUa_UncertainEngineeringUnitsExceeded                    0x40940000U /* The value is outside of the range of values defined for this parameter. */
#define OpcUa_UncertainSubNormal                                   0x40950000U /* The value is derived from multiple sources and has less than the required number of Good sources. */
#define OpcUa_GoodLocalOverride                                    0x00960000U /* The value has been overridden. */
#define OpcUa_BadRefreshInProgress                                 0x80970000U /* This Condition refresh failed, a Condition refresh operation is already in progress. */
#define OpcUa_BadConditionAlreadyDisabled                          0x80980000U /* This condition has already been disabled. */
#define OpcUa_BadConditionAlreadyEnabled                           0x80CC0000U /* This condition has already been enabled. */
#define OpcUa_BadConditionDisabled                                 0x80990000U /* Property not available, this condition is disabled. */
#define OpcUa_BadEventIdUnknown                                    0x809A0000U /* The specified event id is not recognized. */
#define OpcUa_BadEventNotAcknowledgeable                           0x80BB0000U /* The event cannot be acknowledged. */
#define OpcUa_BadDialogNotActive                                   0x80CD0000U /* The dialog condition is not active. */
#define OpcUa_BadDialogResponseInvalid                             0x80CE0000U /* The response is not valid for the dialog. */
#define OpcUa_BadConditionBranchAlreadyAcked                       0x80CF0000U /* The condition branch has already been acknowledged. */
#define OpcUa_BadConditionBranchAlreadyConfirmed                   0x80D00000U /* The condition branch has already been confirmed. */
#define OpcUa_BadConditionAlreadyShelved                           0x80D10000U /* The condition has already been shelved. */
#define OpcUa_BadConditionNotShelved                               0x80D20000U /* The condition is not currently shelved. */
#define OpcUa_BadShelvingTimeOutOfRange                            0x80D30000U /* The shelving time not within an acceptable range. */
#define OpcUa_BadNoData                                            0x809B0000U /* No data exists for the requested time range or event filter. */
#define OpcUa_BadBoundNotFound                                     0x80D70000U /* No data found to provide upper or lower bound value. */
#define OpcUa_BadBoundNotSupported                                 0x80D80000U /* The server cannot retrieve a bound for the variable. */
#define OpcUa_BadDataLost                                          0x809D0000U /* Data is missing due to collection started/stopped/lost. */
#define OpcUa_BadDataUnavailable                                   0x809E0000U /* Expected data is unavailable for the requested time range due to an un-mounted volume, an off-line archive or tape, or similar reason for temporary unavailability. */
#define OpcUa_BadEntryExists                                       0x809F0000U /* The data or event was not successfully inserted because a matching entry exists. */
#define OpcUa_BadNoEntryExists                                     0x80A00000U /* The data or event was not successfully updated because no matching entry exists. */
#define OpcUa_BadTimestampNotSupported                             0x80A10000U /* The client requested history using a timestamp format the server does not support (i.e requested ServerTimestamp when server only supports SourceTimestamp). */
#define OpcUa_GoodEntryInserted                                    0x00A20000U /* The data or event was successfully inserted into the historical database. */
#define OpcUa_GoodEntryReplaced                                    0x00A30000U /* The data or event field was successfully replaced in the historical database. */
#define OpcUa_UncertainDataSubNormal                               0x40A40000U /* The value is derived from multiple values and has less than the required number of Good values. */
#define OpcUa_GoodNoData                                           0x00A50000U /* No data exists for the requested time range or event filter. */
#define OpcUa_GoodMoreData                                         0x00A60000U /* The data or event field was successfully replaced in the historical database. */
#define OpcUa_BadAggregateListMismatch                             0x80D40000U /* The requested number of Aggregates does not match the requested number of NodeIds. */
#define OpcUa_BadAggregateNotSupported                             0x80D50000U /* The requested Aggregate is not support by the server. */
#define OpcUa_BadAggregateInvalidInputs                            0x80D60000U /* The aggregate value could not be derived due to invalid data inputs. */
#define OpcUa_BadAggregateConfigurationRejected                    0x80DA0000U /* The aggregate configuration is not valid for specified node. */
#define OpcUa_GoodDataIgnored                                      0x00D90000U /* The request pecifies fields which are not valid for the EventType or cannot be saved by the historian. */
#define OpcUa_BadRequestNotAllowed                                 0x80E40000U /* The request was rejected by the server because it did not meet the criteria set by the server. */
#define OpcUa_BadRequestNotComplete                                0x81130000U /* The request has not been processed by the server yet. */
#define OpcUa_GoodEdited                                           0x00DC0000U /* The value does not come from the real source and has been edited by the server. */
#define OpcUa_GoodPostActionFailed                                 0x00DD0000U /* There was an error in execution of these post-actions. */
#define OpcUa_UncertainDominantValueChanged                        0x40DE0000U /* The related EngineeringUnit has been changed but the Variable Value is still provided based on the previous unit. */
#define OpcUa_GoodDependentValueChanged                            0x00E00000U /* A dependent value has been changed but the change has not been applied to the device. */
#define OpcUa_BadDominantValueChanged                              0x80E10000U /* The related EngineeringUnit has been changed but this change has not been applied to the device. The Variable Value is still dependent on the previous unit but its status is currently Bad. */
#define OpcUa_UncertainDependentValueChanged                       0x40E20000U /* A dependent value has been changed but the change has not been applied to the device. The quality of the dominant variable is uncertain. */
#define OpcUa_BadDependentValueChanged                             0x80E30000U /* A dependent value has been changed but the change has not been applied to the device. The quality of the dominant variable is Bad. */
#define OpcUa_GoodCommunicationEvent                               0x00A70000U /* The communication layer has raised an event. */
#define OpcUa_GoodShutdownEvent                                    0x00A80000U /* The system is shutting down. */
#define OpcUa_GoodCallAgain                                        0x00A90000U /* The operation is not finished and needs to be called again. */
#define OpcUa_GoodNonCriticalTimeout                               0x00AA0000U /* A non-critical timeout occurred. */
#define OpcUa_BadInvalidArgument                                   0x80AB0000U /* One or more arguments are invalid. */
#define OpcUa_BadConnectionRejected                                0x80AC0000U /* Could not establish a network connection to remote server. */
#define OpcUa_BadDisconnect                                        0x80AD0000U /* The server has disconnected from the client. */
#define OpcUa_BadConnectionClosed                                  0x80AE0000U /* The network connection has been closed. */
#define OpcUa_BadInvalidState                                      0x80AF0000U /* The operation cannot be completed because the object is closed, uninitialized or in some other invalid state. */
#define OpcUa_BadEndOfStream                                       0x80B00000U /* Cannot move beyond end of the stream. */
#define OpcUa_BadNoDataAvailable                                   0x80B10000U /* No data is currently available for reading from a non-blocking stream. */
#define OpcUa_BadWaitingForResponse                                0x80B20000U /* The asynchronous operation is waiting for a response. */
#define OpcUa_BadOperationAbandoned                                0x80B30000U /* The asynchronous operation was abandoned by the caller. */
#define OpcUa_BadExpectedStreamToBlock                             0x80B40000U /* The stream did not return all data requested (possibly because it is a non-blocking stream). */
#define OpcUa_BadWouldBlock                                        0x80B50000U /* Non blocking behaviour is required and the operation would block. */
#define OpcUa_BadSyntaxError                                       0x80B60000U /* A value had an invalid syntax. */
#define OpcUa_BadMaxConnectionsReached                             0x80B70000U /* The operation could not be finished because all available connections are in use. */

/* Codes of the stack layer itself. */
#define OpcUa_StartOfStackStatusCodes                              0xA0000000U /* first code of the layer's range (marker) */
#define OpcUa_BadSignatureInvalid                                  0xA0010000U /* a cryptographic signature did not verify */
#define OpcUa_BadExtensibleParameterInvalid                        0xA0040000U /* defined, never returned */
#define OpcUa_BadExtensibleParameterUnsupported                    0xA0050000U /* defined, never returned */
#define OpcUa_BadHostUnknown                                       0xA0060000U /* the host name did not resolve */
#define OpcUa_BadTooManyPosts                                      0xA0070000U /* a semaphore post beyond its maximum */
#define OpcUa_BadSecurityConfig                                    0xA0080000U /* the certificate store configuration is invalid */
#define OpcUa_BadFileNotFound                                      0xA0090000U /* a certificate or key file does not exist */
#define OpcUa_BadContinue                                          0xA00A0000U /* callback answer: go on despite the reported problem */
#define OpcUa_BadHttpMethodNotAllowed                              0xA00B0000U /* defined, never returned */
#define OpcUa_BadFileExists                                        0xA00C0000U /* the file exists and is not overwritten */
#define OpcUa_BadCryptoKeyTooShort                                 0xA0120000U /* the key is shorter than the policy allows */
#define OpcUa_BadCryptoKeyTooLong                                  0xA0130000U /* the key is longer than the policy allows */
#define OpcUa_BadSignatureAlgorithmNotAllowed                      0xA0140000U /* the signature algorithm is refused by flag */

#endif /* OPCUA_STATUSCODES_H_ */
