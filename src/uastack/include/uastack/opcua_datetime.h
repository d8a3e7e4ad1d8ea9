/* Current time and the text form of DateTime values. */
#ifndef UASTACK_OPCUA_DATETIME_H_
#define UASTACK_OPCUA_DATETIME_H_

#include <uastack/opcua_builtintypes.h>

OPCUA_BEGIN_EXTERN_C

/* Size a buffer needs for the text form, NUL included. */
#define OPCUA_DATETIME_TEXT_SIZE 25

/* The current UTC time. */
OPCUA_EXPORT OpcUa_DateTime OpcUa_DateTime_UtcNow(void);

/* "YYYY-MM-DDThh:mm:ss.fffZ"; values outside the years 1601 to 9999 are clamped.
 * A size below OPCUA_DATETIME_TEXT_SIZE is OpcUa_BadInvalidArgument. */
OPCUA_EXPORT OpcUa_StatusCode OpcUa_DateTime_GetStringFromDateTime(OpcUa_DateTime value, OpcUa_CharA* pBuffer,
                                                                   OpcUa_UInt32 size);

/* Accepts "YYYY-MM-DDThh:mm:ss[.f{1,7}](Z|+hh:mm|-hh:mm)" with range-checked
 * fields in the years 1601 to 9999; anything else is OpcUa_BadSyntaxError and
 * leaves *pValue unchanged. */
OPCUA_EXPORT OpcUa_StatusCode OpcUa_DateTime_GetDateTimeFromString(const OpcUa_CharA* pText, OpcUa_DateTime* pValue);

OPCUA_END_EXTERN_C

#endif /* UASTACK_OPCUA_DATETIME_H_ */
