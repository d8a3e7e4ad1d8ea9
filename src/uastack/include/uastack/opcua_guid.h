/* GUID creation and text form. */
#ifndef UASTACK_OPCUA_GUID_H_
#define UASTACK_OPCUA_GUID_H_

#include <uastack/opcua_builtintypes.h>

OPCUA_BEGIN_EXTERN_C

/* Characters of the text form "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}". */
#define OPCUA_GUID_STRING_LENGTH 38

/* The all-zero GUID. */
OPCUA_EXPORT extern const OpcUa_Guid OpcUa_Guid_Null;

/* Fills *pGuid with a random version 4 GUID and returns pGuid; NULL when
 * pGuid is NULL or no random bytes are available (then *pGuid is unchanged). */
OPCUA_EXPORT OpcUa_Guid* OpcUa_Guid_Create(OpcUa_Guid* pGuid);

/* A new String with the 38-character upper-case text form; the caller frees it
 * with OpcUa_String_Delete. *ppText stays NULL on failure. */
OPCUA_EXPORT OpcUa_StatusCode OpcUa_Guid_ToString(const OpcUa_Guid* pGuid, OpcUa_String** ppText);

/* Takes the text with braces or without, in either case; anything else is
 * OpcUa_BadSyntaxError and leaves *pGuid unchanged. */
OPCUA_EXPORT OpcUa_StatusCode OpcUa_Guid_FromString(const OpcUa_CharA* pText, OpcUa_Guid* pGuid);

/* NULL or all zero. */
OPCUA_EXPORT OpcUa_Boolean OpcUa_Guid_IsNull(const OpcUa_Guid* pGuid);

/* Equal values; NULL equals only NULL. */
OPCUA_EXPORT OpcUa_Boolean OpcUa_Guid_IsEqual(const OpcUa_Guid* pGuid1, const OpcUa_Guid* pGuid2);

OPCUA_END_EXTERN_C

#endif /* UASTACK_OPCUA_GUID_H_ */
