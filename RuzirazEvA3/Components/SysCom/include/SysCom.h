/* SysCom.h: serial ports by number. Port n is the device of setting "Linux.Devicefile.<n>" in
 * section "SysCom", else "Linux.Devicefile" (default "/dev/ttyS") followed by n - 1. Lines are
 * raw; reads and writes do not block unless the time-out is 0xFFFFFFFF. A port is used by one
 * thread at a time. */
#ifndef SYSCOM_H
#define SYSCOM_H

#include "CmpFrame.h"

#ifdef __cplusplus
extern "C" {
#endif

/* byStopBits */
#define SYS_ONESTOPBIT 1
#define SYS_ONE5STOPBITS 2  /* refused here */
#define SYS_TWOSTOPBITS 3
/* byParity */
#define SYS_NOPARITY 0
#define SYS_ODDPARITY 1
#define SYS_EVENPARITY 2

#define SYSCOM_BLOCKING 0xFFFFFFFFu

typedef struct tagSysComSettings
{
    RTS_I16 sPort;
    RTS_UI8 byStopBits;
    RTS_UI8 byParity;
    RTS_UI32 ulBaudrate;
    RTS_UI32 ulTimeout;
    RTS_UI32 ulBufferSize;
} SysComSettings;

/* Only byByteSize, bOutxCtsFlow, byRtsControl (2: hardware handshake), bOutX and bInX are used. */
typedef struct tagSysComSettingsEx
{
    RTS_UI8 byByteSize;
    RTS_UI8 bBinary;
    RTS_UI8 bOutxCtsFlow;
    RTS_UI8 bOutxDsrFlow;
    RTS_UI8 byDtrControl;
    RTS_UI8 bDsrSensitivity;
    RTS_UI8 byRtsControl;
    RTS_UI8 bTXContinueOnXoff;
    RTS_UI8 bOutX;
    RTS_UI8 bInX;
    RTS_UI8 byXonChar;
    RTS_UI8 byXoffChar;
    RTS_UI16 wXonLim;
    RTS_UI16 wXoffLim;
} SysComSettingsEx;

/* 0; port <= 0: 2; device not openable or locked by another open: 1. */
RTS_HANDLE SysComOpen(RTS_I16 sPort, RTS_RESULT *pResult);
/* Opens and applies the settings; a refused setting closes the port again. */
RTS_HANDLE SysComOpen2(SysComSettings *pSettings, SysComSettingsEx *pSettingsEx, RTS_RESULT *pResult);
/* 0; 2 unsupported rate, stop bits, parity or byte size (nothing applied); 1 OS failure. */
RTS_RESULT SysComSetSettings(RTS_HANDLE hCom, SysComSettings *pSettings, SysComSettingsEx *pSettingsEx);
/* Port, time-out and buffer size come back 0. */
RTS_RESULT SysComGetSettings(RTS_HANDLE hCom, SysComSettings *pSettings, SysComSettingsEx *pSettingsEx);
RTS_RESULT SysComClose(RTS_HANDLE hCom);
/* One read: nothing there or interrupted gives 0 bytes with 0; other errors 0 bytes with 1. */
RTS_UI32 SysComRead(RTS_HANDLE hCom, RTS_UI8 *pbyBuffer, RTS_UI32 ulSize, RTS_UI32 ulTimeout, RTS_RESULT *pResult);
/* One write: would block or interrupted gives 0 bytes with 10; other errors 0 bytes with 1. */
RTS_UI32 SysComWrite(RTS_HANDLE hCom, const RTS_UI8 *pbyBuffer, RTS_UI32 ulSize, RTS_UI32 ulTimeout,
                     RTS_RESULT *pResult);
RTS_RESULT SysComPurge(RTS_HANDLE hCom);
/* Not implemented here: 12. */
RTS_RESULT SysComSetTimeout(RTS_HANDLE hCom, RTS_UI32 ulTimeout);

RTS_RESULT SysComOSInit(INIT_STRUCT *pInit);
RTS_RESULT SysComOSHookFunction(RTS_UI32 ulHook, RTS_UINTPTR ulParam1, RTS_UINTPTR ulParam2);

#ifdef __cplusplus
}
#endif

#define SysCom_ITF(X)                                                                                        \
    X(SysComSetTimeout) X(SysComPurge) X(SysComWrite) X(SysComRead) X(SysComClose) X(SysComGetSettings)     \
    X(SysComSetSettings) X(SysComOpen2) X(SysComOpen)

#define SysCom_EXT(X)                                                                                        \
    X(FWD, syscomwrite, SysComWrite, 0, RTS_EXT_VERSION, RTS_IEC_UDINT,                                      \
      (RTS_IEC_HANDLE, hCom)(RTS_IEC_BYTE *, pbyBuffer)(RTS_IEC_UDINT, ulSize)(RTS_IEC_UDINT, ulTimeout)     \
      (RTS_IEC_RESULT *, pResult))                                                                           \
    X(FWD, syscomsettimeout, SysComSetTimeout, 0, RTS_EXT_VERSION, RTS_IEC_RESULT,                           \
      (RTS_IEC_HANDLE, hCom)(RTS_IEC_UDINT, ulTimeout))                                                      \
    X(FWD, syscomsetsettings, SysComSetSettings, 0, RTS_EXT_VERSION, RTS_IEC_RESULT,                         \
      (RTS_IEC_HANDLE, hCom)(SysComSettings *, pSettings)(SysComSettingsEx *, pSettingsEx))                  \
    X(FWD, syscomread, SysComRead, 0, RTS_EXT_VERSION, RTS_IEC_UDINT,                                        \
      (RTS_IEC_HANDLE, hCom)(RTS_IEC_BYTE *, pbyBuffer)(RTS_IEC_UDINT, ulSize)(RTS_IEC_UDINT, ulTimeout)     \
      (RTS_IEC_RESULT *, pResult))                                                                           \
    X(FWD, syscompurge, SysComPurge, 0, RTS_EXT_VERSION, RTS_IEC_RESULT, (RTS_IEC_HANDLE, hCom))             \
    X(FWD, syscomopen2, SysComOpen2, 0, RTS_EXT_VERSION, RTS_IEC_HANDLE,                                     \
      (SysComSettings *, pSettings)(SysComSettingsEx *, pSettingsEx)(RTS_IEC_RESULT *, pResult))             \
    X(FWD, syscomopen, SysComOpen, 0, RTS_EXT_VERSION, RTS_IEC_HANDLE,                                       \
      (RTS_IEC_INT, sPort)(RTS_IEC_RESULT *, pResult))                                                       \
    X(FWD, syscomgetsettings, SysComGetSettings, 0, RTS_EXT_VERSION, RTS_IEC_RESULT,                         \
      (RTS_IEC_HANDLE, hCom)(SysComSettings *, pSettings)(SysComSettingsEx *, pSettingsEx))                  \
    X(FWD, syscomclose, SysComClose, 0, RTS_EXT_VERSION, RTS_IEC_RESULT, (RTS_IEC_HANDLE, hCom))

RTS_DECLARE_TWINS(SysCom_EXT)
RTS_DECLARE_COMPONENT(SysCom)

#endif /* SYSCOM_H */
