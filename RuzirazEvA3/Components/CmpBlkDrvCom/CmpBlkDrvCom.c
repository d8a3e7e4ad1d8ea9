/* CmpBlkDrvCom.c: the component frame, the settings, the lock and the communication thread. */
#include "CmpBlkDrvCom.h"
#include "BlkDrvComInternal.h"
#include "CmpSettings.h"
#include "SysSem.h"

#include <stdio.h>
#include <string.h>

/* Takes the serial driver through its life by hook calls: the state is reset, the settings fill
   the port table in g_com, the semaphore is created, and then a thread or the communication cycle
   receives, watches the ports and sends. bStart and hTask together decide who does this work: the
   cycle acts only while bStart is set and no thread handle is stored. A fault in the thread sets
   bFaulted, which ends its loop, and clears bStart, which keeps the cycle out as well. */
static RTS_RESULT HookFunction(RTS_UI32 ulHook, RTS_UINTPTR ulParam1, RTS_UINTPTR ulParam2);
static int EntryInit(INIT_STRUCT *pInit);
RTS_DEFAULT_IMPORT
RTS_NO_INSTANCES
RTS_COMPONENT_ENTRY(CmpBlkDrvCom, CMPID_CmpBlkDrvCom, 0x0305110A)

BlkDrvComState g_com;

/* Not in the state record: a test installs it before the component is entered. */
static PF_COM_TASK_CREATE s_pfTaskCreate = SysTaskCreate2;

/* Returns the function used so far, so a caller can put it back later. NULL selects SysTaskCreate2
   again, so s_pfTaskCreate can be called without a check. */
PF_COM_TASK_CREATE BlkDrvComSetTaskCreate(PF_COM_TASK_CREATE pfCreate)
{
    PF_COM_TASK_CREATE previous = s_pfTaskCreate;
    s_pfTaskCreate = pfCreate != NULL ? pfCreate : SysTaskCreate2;
    return previous;
}

static void ComReset(void)
{
    memset(&g_com, 0, sizeof g_com);
    /* The memset leaves the handles at 0, so both are set to RTS_INVALID_HANDLE, the value this
       code stores for "none". */
    g_com.hTask = RTS_INVALID_HANDLE;
    g_com.hSemaphore = RTS_INVALID_HANDLE;
}

static int EntryInit(INIT_STRUCT *pInit)
{
    (void)pInit;
    ComReset();
    return 0;
}

/* Does nothing while there is no semaphore, which is the case before OnInit3 and again once
   OnExit3 has deleted it. */
void ComLock(void)
{
    if (!RTS_HANDLE_IS_BAD(g_com.hSemaphore))
        SysSemEnter(g_com.hSemaphore);
}

void ComUnlock(void)
{
    if (!RTS_HANDLE_IS_BAD(g_com.hSemaphore))
        SysSemLeave(g_com.hSemaphore);
}

/* ---- settings ---- */

typedef struct
{
    int iIndex;   /* configuration index; -1 for the keys without prefix */
    /* Filled anew by each KeyName call. The longest key read here,
       "Com.2.EnableRtsToggleHandshake", has 30 characters and fits. */
    char szKey[48];
} ComKey;

/* Index 1 and "Baudrate" give "Com.1.Baudrate"; index -1 gives plain "Baudrate". The result points
   into pKey, so it holds only until the next call with the same ComKey. */
static const char *KeyName(ComKey *pKey, const char *pszName)
{
    if (pKey->iIndex < 0)
        snprintf(pKey->szKey, sizeof pKey->szKey, "%s", pszName);
    else
        snprintf(pKey->szKey, sizeof pKey->szKey, "%s.%d.%s", "Com", pKey->iIndex, pszName);
    return pKey->szKey;
}

/* pbExists lets the caller tell a key that is present from one that merely yielded the default; it
   may be NULL when that does not matter. */
static RTS_I32 ReadInt(ComKey *pKey, const char *pszName, RTS_I32 iDefault, RTS_BOOL *pbExists)
{
    RTS_I32 v = iDefault;
    RTS_RESULT r = SettgGetIntValue(COM_SETTINGS, KeyName(pKey, pszName), &v, iDefault, 0);
    if (pbExists != NULL)
        *pbExists = (r == ERR_OK);
    return r == ERR_OK ? v : iDefault;
}

/* The keys both formats share; bOld reads only those the older format has. */
static void ReadPortKeys(COMPORT *pPort, ComKey *pKey, RTS_BOOL bOld)
{
    char szDefault[20];
    RTS_I32 len = (RTS_I32)sizeof pPort->szName;
    RTS_I32 addr;

    /* nPort must be set before this function runs: it gives the default name, "COM<3>" for port 3,
       and the default local address below. */
    snprintf(szDefault, sizeof szDefault, "COM<%d>", (int)pPort->nPort);
    if (SettgGetStringValue(COM_SETTINGS, KeyName(pKey, "Name"), pPort->szName, &len, szDefault, 0) != ERR_OK)
        snprintf(pPort->szName, sizeof pPort->szName, "%s", szDefault);
    pPort->szName[sizeof pPort->szName - 1] = '\0';
    pPort->ulBaudrate = (RTS_UI32)ReadInt(pKey, "Baudrate", 57600, NULL);
    /* The older format has no keys for these four, so they get fixed values. The timeout differs
       from the newer format's default: 0 here, 1 there. */
    if (bOld) {
        pPort->ucParity = 0;
        pPort->ucStopBits = 1;
        pPort->ui32PortTimeout = 0;
        pPort->bRtsToggleHandshake = 0;
    } else {
        pPort->ucParity = (RTS_UI8)ReadInt(pKey, "Parity", 0, NULL);
        pPort->ucStopBits = (RTS_UI8)ReadInt(pKey, "Stopbit", 1, NULL);
        pPort->ui32PortTimeout = (RTS_UI32)ReadInt(pKey, "PortTimeout", 1, NULL);
        pPort->bRtsToggleHandshake = ReadInt(pKey, "EnableRtsToggleHandshake", 0, NULL) != 0;
    }
    /* Only the low byte counts: a setting of 300 becomes 44, and -1 becomes 255, which the next
       test turns into 0. */
    addr = ReadInt(pKey, "LocalAddress", pPort->nPort, NULL) & 0xFF;
    if (addr == 0xFF) {
        /* 255 is no node address on the line; the setting is mended where it was read. */
        addr = 0;
        (void)SettgSetIntValue(COM_SETTINGS, KeyName(pKey, "LocalAddress"), 0, 10);
    }
    pPort->ucLocalAddr = (RTS_UI8)addr;
    pPort->i32EnableAutoAddressing = ReadInt(pKey, "EnableAutoAddressing", 2, NULL);
    pPort->i32EnableHalfDuplexMode = ReadInt(pKey, "HalfDuplexAutoNegotiate", 2, NULL);
}

/* Packs the configured ports at the front of g_com.ports, so the configuration index and the table
   index can differ. Entry 0 is counted even without any keys and then stays CPOP_PORT_UNUSED; with
   only Com.2 configured, that port lands in ports[1]. nNumPorts must be 0 on entry. */
RTS_RESULT ComReadSettings(void)
{
    int n;
    for (n = 0; n < COM_MAX_PORTS; n++) {
        COMPORT *pPort = &g_com.ports[g_com.nNumPorts];
        ComKey key;
        RTS_BOOL bExists = 0;

        memset(pPort, 0, sizeof *pPort);
        pPort->pendingOp = CPOP_PORT_UNUSED;
        pPort->hCom = RTS_INVALID_HANDLE;
        pPort->hNetwork = RTS_INVALID_HANDLE;

        key.iIndex = n;
        pPort->nPort = ReadInt(&key, "Port", 0, &bExists);
        if (bExists) {
            ReadPortKeys(pPort, &key, 0);
            pPort->pendingOp = CPOP_OPEN;
        } else if (n != 0) {
            /* nNumPorts stays as it is, so the next index clears and reuses this entry. */
            continue;
        } else {
            /* The keys without prefix are tried only for index 0, and only when Com.0.Port is
               missing. */
            key.iIndex = -1;
            pPort->nPort = ReadInt(&key, "ComPort", 1, &bExists);
            if (bExists) {
                ReadPortKeys(pPort, &key, 1);
                pPort->bUseOldSettingsFormat = 1;
                pPort->pendingOp = CPOP_OPEN;
            }
        }
        /* Half duplex wins when both extensions are switched on. */
        if (pPort->i32EnableHalfDuplexMode == 1)
            pPort->i32EnableAutoAddressing = 0;
        /* Tested after the half duplex rule: with both at 1, automatic addressing is already 0
           here and half duplex stays on. The default 2 triggers neither rule. */
        if (pPort->i32EnableAutoAddressing == 1)
            pPort->i32EnableHalfDuplexMode = 0;
        g_com.nNumPorts++;
    }
    return ERR_OK;
}

/* ---- the communication thread ---- */

static void ComCommunicationThread(SYS_TASK_PARAM *ptp)
{
    (void)SysTaskEnter(ptp->hTask);
    /* A fault stops the passes as well: the driver stays stopped. */
    while (!__atomic_load_n(&ptp->bExit, __ATOMIC_ACQUIRE) && !__atomic_load_n(&g_com.bFaulted, __ATOMIC_ACQUIRE)) {
        ComReceive();
        WatchComPorts();
        Send();
        (void)SysTaskWaitSleep(ptp->hTask, 1);
    }
    SysTaskFrameEnd(ptp->hTask);
}

RTS_RESULT ComStartCommunicationThread(void)
{
    RTS_RESULT r = ERR_FAILED;
    RTS_HANDLE h;
    /* Set before the thread is created: if creation fails, hTask stays invalid and OnCommCycle
       does the work instead. */
    g_com.bStart = 1;
    h = s_pfTaskCreate("BlkDrvCom", "Communication", ComCommunicationThread, NULL, 95, 0, 0,
                       CmpBlkDrvComExceptionHandler, &r);
    if (RTS_HANDLE_IS_BAD(h) || r != ERR_OK) {
        g_com.hTask = RTS_INVALID_HANDLE;
        return r;
    }
    /* Stored before the thread is resumed, so OnCommCycle already sees a handle and leaves the
       passes to the thread. */
    __atomic_store_n(&g_com.hTask, h, __ATOMIC_RELEASE);
    return SysTaskResume(h);
}

RTS_RESULT ComStopCommunicationThread(void)
{
    RTS_HANDLE h = __atomic_load_n(&g_com.hTask, __ATOMIC_ACQUIRE);
    /* Cleared before hTask becomes invalid; otherwise OnCommCycle would take over the passes as
       soon as the handle is gone. */
    g_com.bStart = 0;
    if (!RTS_HANDLE_IS_BAD(h)) {
        (void)SysTaskExit(h, 1000);
        __atomic_store_n(&g_com.hTask, RTS_INVALID_HANDLE, __ATOMIC_RELEASE);
    }
    return ERR_OK;
}

/* A fault in the thread may have left the port table half written: starting a new thread on
 * it could repeat the fault or send garbage, so the driver stops and the fault is logged. */
RTS_RESULT CmpBlkDrvComExceptionHandler(RTS_HANDLE hTask, RTS_UI32 ulException, RegContext Context)
{
    RTS_RESULT r = ERR_OK;
    const char *pszName = SysTaskGetName(hTask, &r);
    LogAdd(NULL, CMPID_CmpBlkDrvCom, LOG_EXCEPTION, ulException, 2,
           "*EXCEPTION* task=<task>%s</task>, IP=<IP>0x%x</IP>, BP=<BP>0x%x</BP>, SP=<SP>0x%x</SP>",
           (r == ERR_OK && pszName != NULL) ? pszName : "BlkDrvCom", (unsigned)Context.IP, (unsigned)Context.BP,
           (unsigned)Context.SP);
    /* Ends the loop in ComCommunicationThread at its next test. hTask keeps its value here. */
    __atomic_store_n(&g_com.bFaulted, 1, __ATOMIC_RELEASE);
    g_com.bStart = 0;
    return ERR_FAILED;
}

/* ---- hooks ---- */

static RTS_RESULT OnInit3(void)
{
    RTS_RESULT r = ERR_OK;
    g_com.hSemaphore = SysSemCreate(&r);
    if (RTS_HANDLE_IS_BAD(g_com.hSemaphore)) {
        g_com.hSemaphore = RTS_INVALID_HANDLE;
        return r != ERR_OK ? r : ERR_FAILED;
    }
    WatchComPorts();
    return ERR_OK;
}

static void OnCommCycle(void)
{
    /* Stands in for the thread when none could be created, and does nothing before the start,
       after the stop or after a fault. */
    if (!g_com.bStart || !RTS_HANDLE_IS_BAD(__atomic_load_n(&g_com.hTask, __ATOMIC_ACQUIRE)))
        return;
    ComReceive();
    Send();
    WatchComPorts();
}

static void OnExit3(void)
{
    if (!RTS_HANDLE_IS_BAD(g_com.hSemaphore))
        SysSemDelete(g_com.hSemaphore);
    g_com.hSemaphore = RTS_INVALID_HANDLE;
    ComCloseAll();
    /* Lets a later ComReadSettings begin at the first table entry again. */
    g_com.nNumPorts = 0;
}

/* Relies on the stages coming in order: the settings of CH_INIT2 must be in the table before
   CH_INIT3 watches the ports, and CH_INIT_COMM starts the thread after that. Hooks not listed are
   answered with ERR_OK. */
static RTS_RESULT HookFunction(RTS_UI32 ulHook, RTS_UINTPTR ulParam1, RTS_UINTPTR ulParam2)
{
    (void)ulParam1;
    (void)ulParam2;
    switch (ulHook) {
    case CH_INIT:
        ComReset();
        return ERR_OK;
    case CH_INIT2:
        return ComReadSettings();
    case CH_INIT3:
        return OnInit3();
    case CH_INIT_COMM:
        return ComStartCommunicationThread();
    case CH_EXIT_COMM:
        return ComStopCommunicationThread();
    case CH_EXIT3:
        OnExit3();
        return ERR_OK;
    case CH_COMM_CYCLE:
        OnCommCycle();
        return ERR_OK;
    default:
        return ERR_OK;
    }
}
