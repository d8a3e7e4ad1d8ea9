/* SysTaskFrame.c: the frame of a driver's own thread: its exception line, its fault flag and
 * its lock, written once for every block and communication driver. */
#include "SysTaskInternal.h"

#include "SysSem.h"

void SysTaskFrameFault(CMPID cmpId, RTS_I32 iInfoId, RTS_I32 *pbFaulted, RTS_I32 *pbStart, RTS_HANDLE hTask,
                       RTS_UI32 ulException, const RegContext *pContext)
{
    const char *name = SysTaskGetName(hTask, NULL);
    LogAdd(NULL, cmpId, LOG_EXCEPTION, (RTS_RESULT)ulException, iInfoId,
           "*EXCEPTION* <task>%s</task> <IP>0x%x</IP> <BP>0x%x</BP> <SP>0x%x</SP>", name != NULL ? name : "",
           (unsigned)pContext->IP, (unsigned)pContext->BP, (unsigned)pContext->SP);
    __atomic_store_n(pbFaulted, 1, __ATOMIC_RELEASE);
    if (pbStart != NULL)
        __atomic_store_n(pbStart, 0, __ATOMIC_RELEASE);
}

RTS_HANDLE SysTaskFrameStart(const char *pszName, PFSYS_TASK_FUNCTION pfThread,
                             PFSYS_TASK_EXCEPTIONHANDLER pfExceptionHandler, RTS_RESULT *pResult)
{
    RTS_RESULT r = ERR_FAILED;
    RTS_HANDLE h = SysTaskCreate2(pszName, "Communication", pfThread, NULL, 95, 0, 0, pfExceptionHandler, &r);
    if (RTS_HANDLE_IS_BAD(h) || r != ERR_OK) {
        if (pResult != NULL)
            *pResult = r != ERR_OK ? r : ERR_FAILED;
        return RTS_INVALID_HANDLE;
    }
    (void)SysTaskResume(h);
    if (pResult != NULL)
        *pResult = ERR_OK;
    return h;
}

void SysTaskFrameEnd(RTS_HANDLE hTask)
{
    (void)SysTaskLeave(hTask);
    (void)SysTaskEnd(hTask, 0);
}

int SysTaskFrameFaulted(RTS_I32 *pbFaulted)
{
    return __atomic_load_n(pbFaulted, __ATOMIC_ACQUIRE) != 0;
}

void SysTaskFrameLock(RTS_HANDLE hLock)
{
    if (!RTS_HANDLE_IS_BAD(hLock))
        (void)SysSemEnter(hLock);
}

void SysTaskFrameUnlock(RTS_HANDLE hLock)
{
    if (!RTS_HANDLE_IS_BAD(hLock))
        (void)SysSemLeave(hLock);
}
