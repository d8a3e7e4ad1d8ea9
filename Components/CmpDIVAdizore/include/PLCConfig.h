/*
 * PLCConfig.h: the records that describe one controller connection, their deep copies and
 * deletes, and the readers of named device parameters.
 *
 * The records keep the layout of their C twins of the exported interface field for field
 * (32-bit "ul" fields, single-byte flags, native pointers), so the interface hands a caller's
 * record to the handler as it stands; the static_asserts below pin every offset.
 *
 * Strings are owned copies made with new[] (length + 1; wide strings 2 bytes a character);
 * copying an empty string stores null. Only PlcConfig and GatewayConnection free their
 * contents in their destructors; the device description and its parameters are freed by the
 * delete functions.
 */
#pragma once

#include <CmpFrame.h>

#include <cstddef>
#include <cstdint>

enum ItfType : uint32_t
{
    IT_INVALID = 0,
    IT_SIMULATION = 1,
    IT_ARTI = 2,
    IT_GATEWAY = 3,
    IT_DIRECT = 4,
    IT_GATEWAY3 = 5,
    IT_SIMULATION3 = 6,
    IT_ARTI3 = 7
};

enum PlcParameterType : uint32_t
{
    PLC_PT_VOID = 0,
    PLC_PT_ULONG = 1,
    PLC_PT_REAL = 2,
    PLC_PT_LREAL = 3,
    PLC_PT_STRING = 4,
    PLC_PT_WSTRING = 5
};

struct GatewayConnection
{
    char *pszDeviceName = nullptr;
    char *pszAddress = nullptr;
    uint32_t ulPort = 1210;
    char *pszPassword = nullptr;

    GatewayConnection() = default;
    ~GatewayConnection();
    GatewayConnection(const GatewayConnection &) = delete;
    GatewayConnection &operator=(const GatewayConnection &) = delete;
};

struct PlcConfig
{
    uint32_t ulId = 0;
    char *pszName = nullptr;
    ItfType it = IT_ARTI;
    uint8_t bActive = 1;
    uint8_t bMotorola = 0;
    uint8_t bLogin = 1;
    uint8_t bLogToFile = 0;
    uint8_t bPreCheckIdentity = 0;
    uint32_t ulTimeout = 10000;
    uint32_t ulNumTries = 3;
    uint32_t ulWaitTime = 0;
    uint32_t ulReconnectTime = 20000;
    char *pszHwType = nullptr;
    uint32_t ulHwVersion = 0;
    uint32_t ulBufferSize = 0;
    char *pszProjectName = nullptr;
    char *pszDllDirectory = nullptr;
    GatewayConnection *gwc = nullptr;
    uint32_t ulLogFilter = 15;

    PlcConfig() = default;
    ~PlcConfig();
    PlcConfig(const PlcConfig &) = delete;
    PlcConfig &operator=(const PlcConfig &) = delete;
};

/* 8 bytes: the C twin has no wide member and keeps the size. */
union PlcParameterValue
{
    uint32_t dw;
    float r;
    double lr;
    char *psz;       /* owned when the type is PLC_PT_STRING */
    RTS_WCHAR *pwsz; /* owned when the type is PLC_PT_WSTRING */
};

struct PlcParameter
{
    PlcParameterType Type;
    PlcParameterValue Value;
};

struct PlcParameterDesc
{
    uint32_t ulId;     /* 0 for parameters read from a file */
    char *pszName;     /* compared case-sensitively */
    PlcParameter *pParameter;
};

struct PlcDeviceDesc
{
    char *pszName = nullptr;
    char *pszInstance = nullptr;
    char *pszProject = nullptr;
    uint32_t ulNumParams = 0;
    PlcParameterDesc *ppd = nullptr; /* one new[] array of ulNumParams entries */
};

/* Deletes: each takes null and then does nothing. */
void DeletePlcParameter(PlcParameter *pParameter);
void DeletePlcParameterDesc(PlcParameterDesc *pDesc);
void UtlDeletePlcDeviceDesc(PlcDeviceDesc *pDesc);
void DeleteGatewayConnection(GatewayConnection *pGwc);
void UtlDeleteGatewayConnection(GatewayConnection *pGwc);
void UtlDeletePlcConfig(PlcConfig *pConfig);

/* Deep copies: 1, or 0 when either argument is null. */
int CopyPlcParameter(PlcParameter *dest, const PlcParameter *src);
int CopyPlcParameterDesc(PlcParameterDesc *dest, const PlcParameterDesc *src);
int UtlCopyPlcDeviceDesc(PlcDeviceDesc *dest, const PlcDeviceDesc *src);
int CopyGatewayConnection(GatewayConnection *dest, const GatewayConnection *src);
/* Also for dest == src: each old string is freed only after its copy was made. */
int UtlCopyGatewayConnection(GatewayConnection *dest, const GatewayConnection *src);
int UtlCopyPlcConfig(PlcConfig *dest, const PlcConfig *src);

/* The first parameter named pszKey: an unsigned one gives its value, a string one is read as
   "16#", "8#", "2#" (unsigned) or a signed decimal; any other type, no match or a null
   argument gives ulDefault. */
uint32_t UtlStructReadULong(const char *pszKey, uint32_t ulDefault, const PlcDeviceDesc *pDesc);
/* The first parameter named pszKey of type string, wide string or unsigned ("%lu"), others
   passed over; else pszDefault. Truncated to ulDest - 1 characters, always terminated.
   1 when found; 0 with nothing copied for a null argument or ulDest 0. */
int UtlStructReadString(const char *pszKey, const char *pszDefault, char *pszDest, uint32_t ulDest,
                        const PlcDeviceDesc *pDesc);
/* The same into ulDest 16-bit characters, from a string or wide string parameter. */
int UtlStructReadWString(const char *pszKey, const RTS_WCHAR *pwszDefault, RTS_WCHAR *pwszDest,
                         uint32_t ulDest, const PlcDeviceDesc *pDesc);
/* Removes every parameter of that name, the others keep their order. */
void UtlStructRemoveParameter(const char *pszParameterName, PlcDeviceDesc *pDesc);

/* Owned copy of a string (new[]); null for null or "". */
char *UtlStrDup(const char *psz);

/* ---- the exported layout ---- */
#if UINTPTR_MAX == 0xFFFFFFFFFFFFFFFFu
#define PLCCONFIG_OFFSETS_64 1
#else
#define PLCCONFIG_OFFSETS_64 0
#endif
#define PLCCONFIG_AT(type, field, off64, off32) \
    static_assert(offsetof(type, field) == (PLCCONFIG_OFFSETS_64 ? (off64) : (off32)), #type "." #field)

PLCCONFIG_AT(PlcConfig, ulId, 0, 0);
PLCCONFIG_AT(PlcConfig, pszName, 8, 4);
PLCCONFIG_AT(PlcConfig, it, 16, 8);
PLCCONFIG_AT(PlcConfig, bActive, 20, 12);
PLCCONFIG_AT(PlcConfig, bMotorola, 21, 13);
PLCCONFIG_AT(PlcConfig, bLogin, 22, 14);
PLCCONFIG_AT(PlcConfig, bLogToFile, 23, 15);
PLCCONFIG_AT(PlcConfig, bPreCheckIdentity, 24, 16);
PLCCONFIG_AT(PlcConfig, ulTimeout, 28, 20);
PLCCONFIG_AT(PlcConfig, ulNumTries, 32, 24);
PLCCONFIG_AT(PlcConfig, ulWaitTime, 36, 28);
PLCCONFIG_AT(PlcConfig, ulReconnectTime, 40, 32);
PLCCONFIG_AT(PlcConfig, pszHwType, 48, 36);
PLCCONFIG_AT(PlcConfig, ulHwVersion, 56, 40);
PLCCONFIG_AT(PlcConfig, ulBufferSize, 60, 44);
PLCCONFIG_AT(PlcConfig, pszProjectName, 64, 48);
PLCCONFIG_AT(PlcConfig, pszDllDirectory, 72, 52);
PLCCONFIG_AT(PlcConfig, gwc, 80, 56);
PLCCONFIG_AT(PlcConfig, ulLogFilter, 88, 60);
static_assert(sizeof(PlcConfig) == (PLCCONFIG_OFFSETS_64 ? 96 : 64), "PlcConfig size");

PLCCONFIG_AT(GatewayConnection, pszDeviceName, 0, 0);
PLCCONFIG_AT(GatewayConnection, pszAddress, 8, 4);
PLCCONFIG_AT(GatewayConnection, ulPort, 16, 8);
PLCCONFIG_AT(GatewayConnection, pszPassword, 24, 12);
static_assert(sizeof(GatewayConnection) == (PLCCONFIG_OFFSETS_64 ? 32 : 16), "GatewayConnection size");

PLCCONFIG_AT(PlcDeviceDesc, pszName, 0, 0);
PLCCONFIG_AT(PlcDeviceDesc, pszInstance, 8, 4);
PLCCONFIG_AT(PlcDeviceDesc, pszProject, 16, 8);
PLCCONFIG_AT(PlcDeviceDesc, ulNumParams, 24, 12);
PLCCONFIG_AT(PlcDeviceDesc, ppd, 32, 16);
static_assert(sizeof(PlcDeviceDesc) == (PLCCONFIG_OFFSETS_64 ? 40 : 20), "PlcDeviceDesc size");

PLCCONFIG_AT(PlcParameterDesc, ulId, 0, 0);
PLCCONFIG_AT(PlcParameterDesc, pszName, 8, 4);
PLCCONFIG_AT(PlcParameterDesc, pParameter, 16, 8);
static_assert(sizeof(PlcParameterDesc) == (PLCCONFIG_OFFSETS_64 ? 24 : 12), "PlcParameterDesc size");

PLCCONFIG_AT(PlcParameter, Type, 0, 0);
PLCCONFIG_AT(PlcParameter, Value, 8, alignof(PlcParameterValue));
static_assert(sizeof(PlcParameterValue) == 8, "PlcParameterValue size");
static_assert(sizeof(PlcParameter) == 8 + alignof(PlcParameterValue), "PlcParameter size");

#undef PLCCONFIG_AT
