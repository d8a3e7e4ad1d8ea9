/* Backend slots of the loggers and the dump that hands entries to them. */
#include "LogInternal.h"

#include "CmpMgr.h"
#include "CmpSettings.h"

#include <stdio.h>
#include <string.h>

/* Moves entries from the rings of the loggers to backend objects. Each logger has a row of slots;
   a slot names a class, holds the backend created for it and remembers the next ring index to hand
   over. Registering fills a slot, CreateFor turns it into a live backend once
   g_log.bBackendsAllowed is set, and LogDumpEntries walks the slots and offers the new entries.
   Dumps of one logger are kept apart by its iDumpSync, while the ring indices are guarded by the
   component-wide lock. */
#define BACKEND_INVALID ((ICmpLogBackend *)RTS_INVALID_HANDLE)
/* A backend that refuses one entry this often gets the next one instead. */
#define MAX_FAILED_OFFERS 3

static Logger *FirstLogger(void)
{
    /* Without a pool the result is null, so the loops over the loggers simply do not run. */
    return RTS_HANDLE_IS_BAD(g_log.hLoggerPool) ? NULL : MemPoolGetFirstBlock(g_log.hLoggerPool, NULL);
}

static Logger *NextLogger(Logger *p)
{
    return MemPoolGetNextBlock(g_log.hLoggerPool, p, NULL);
}

static int BackendExists(const LogItf *pItf)
{
    /* Both special values count as missing, so a slot that failed earlier is tried again on the
       next CreateFor. */
    return pItf->hLogBackend != NULL && pItf->hLogBackend != BACKEND_INVALID;
}

/* Creates the missing backends of one logger; 0 when a slot was left failed. */
static int CreateFor(Logger *pLog)
{
    for (int i = 0; i < LOG_BACKEND_SLOTS; ++i) {
        LogItf *itf = &pLog->tLogItf[i];
        /* Slots are filled from the front and keep their class id when released, so the first free
           one ends the list. */
        if (itf->ClassId == 0)
            break;
        if (BackendExists(itf))
            continue;
        RTS_RESULT r;
        IBase *inst = CMCreateInstance(itf->ClassId, &r);
        /* Set before the attempt, so each way of failing below leaves the slot marked as failed.
           Success overwrites it. */
        itf->hLogBackend = BACKEND_INVALID;
        if (inst != NULL) {
            inst->ClassId = itf->ClassId;
            ICmpLogBackend *be = inst->QueryInterface != NULL
                                     ? (ICmpLogBackend *)inst->QueryInterface(inst, LOG_ITF_BACKEND, &r)
                                     : NULL;
            RTS_HANDLE h = be != NULL ? be->ILogBackendCreate((RTS_HANDLE)inst, itf->ClassId, &pLog->lo)
                                      : RTS_INVALID_HANDLE;
            if (h == RTS_INVALID_HANDLE) {
                CMDeleteInstance2(itf->ClassId, inst);
            } else {
                /* Later calls to ILogBackendAdd and ILogBackendDelete pass inst->hInstance, so the
                   backend's own handle must be stored before the slot goes live. */
                inst->hInstance = h;
                itf->hLogBackend = (ICmpLogBackend *)inst->QueryInterface(inst, LOG_ITF_BACKEND, &r);
                if (inst->Release != NULL)
                    inst->Release(inst);
            }
        }
        if (itf->hLogBackend == BACKEND_INVALID)
            return 0;
    }
    return 1;
}

RTS_RESULT LogCreateBackends(RTS_HANDLE hLog)
{
    /* RTS_INVALID_HANDLE stands for all loggers here, and LogByHandle turns null into the standard
       logger. The functions below that register and unregister a backend read the handle in the
       same way. */
    if (hLog != RTS_INVALID_HANDLE) {
        Logger *pLog = LogByHandle(hLog);
        if (pLog != NULL)
            CreateFor(pLog);
        return ERR_OK;
    }
    /* A class that nobody offers (the standard logger's default 267) leaves its own slot
     * failed; it does not keep the other loggers from their backends. */
    for (Logger *p = FirstLogger(); p != NULL; p = NextLogger(p))
        CreateFor(p);
    return ERR_OK;
}

static RTS_RESULT RegisterOn(Logger *pLog, CLASSID ClassId)
{
    /* The full search comes first, so that a class is not entered twice in one logger. */
    for (int i = 0; i < LOG_BACKEND_SLOTS; ++i)
        if (pLog->tLogItf[i].ClassId == ClassId)
            return ERR_DUPLICATE;
    for (int i = 0; i < LOG_BACKEND_SLOTS; ++i) {
        LogItf *itf = &pLog->tLogItf[i];
        if (itf->ClassId == 0) {
            memset(itf, 0, sizeof *itf);
            itf->ClassId = ClassId;
            /* -1 makes the first dump start at the oldest entry, so a backend also gets what was
               logged before it was registered, as far as the ring still holds it. */
            itf->iLastDumpedIndex = -1;
            pLog->iRegInterfaces++;
            break;
        }
    }
    return ERR_OK;
}

RTS_RESULT LogRegisterBackend(RTS_HANDLE hLog, CLASSID ClassId)
{
    if (hLog == RTS_INVALID_HANDLE) {
        if (FirstLogger() == NULL)
            return ERR_PARAMETER;
        /* Stops at the first logger that has the class already; loggers before it keep the new
           registration. */
        for (Logger *p = FirstLogger(); p != NULL; p = NextLogger(p))
            if (RegisterOn(p, ClassId) == ERR_DUPLICATE)
                return ERR_DUPLICATE;
    } else {
        Logger *pLog = LogByHandle(hLog);
        if (pLog == NULL)
            return ERR_PARAMETER;
        if (RegisterOn(pLog, ClassId) == ERR_DUPLICATE)
            return ERR_DUPLICATE;
    }
    /* Before LogHookInit2 the slot is just noted, and that hook creates the backends of all
       loggers together. */
    return g_log.bBackendsAllowed ? LogCreateBackends(hLog) : ERR_OK;
}

RTS_RESULT LogRegisterInterface(RTS_HANDLE hLog, CLASSID ClassId, ICmpLogBackend *pIBackend)
{
    (void)pIBackend;
    return LogRegisterBackend(hLog, ClassId);
}

static void UnregisterOn(Logger *pLog, CLASSID ClassId)
{
    for (int i = 0; i < LOG_BACKEND_SLOTS; ++i) {
        LogItf *itf = &pLog->tLogItf[i];
        /* A slot already released is passed over, so a second call does not lower iRegInterfaces
           again. */
        if (itf->ClassId != ClassId || itf->hLogBackend == BACKEND_INVALID)
            continue;
        if (itf->hLogBackend != NULL) {
            IBase *inst = itf->hLogBackend->pBase;
            /* The instance is deleted once its backend has confirmed the delete with ERR_OK. */
            if (itf->hLogBackend->ILogBackendDelete(inst->hInstance) == ERR_OK)
                CMDeleteInstance2(inst->ClassId, inst);
        }
        /* The class id stays in the slot, which keeps the row without gaps for CreateFor. */
        itf->hLogBackend = BACKEND_INVALID;
        pLog->iRegInterfaces--;
        return;
    }
}

RTS_RESULT LogUnregisterBackend(RTS_HANDLE hLog, CLASSID ClassId)
{
    if (hLog == RTS_INVALID_HANDLE) {
        for (Logger *p = FirstLogger(); p != NULL; p = NextLogger(p))
            UnregisterOn(p, ClassId);
        return ERR_OK;
    }
    Logger *pLog = LogByHandle(hLog);
    if (pLog == NULL)
        return ERR_PARAMETER;
    UnregisterOn(pLog, ClassId);
    return ERR_OK;
}

RTS_RESULT LogUnregisterInterface(RTS_HANDLE hLog, ICmpLogBackend *pIBackend)
{
    if (pIBackend == NULL || pIBackend->pBase == NULL)
        return ERR_PARAMETER;
    return LogUnregisterBackend(hLog, pIBackend->pBase->ClassId);
}

/* Hands the new entries of one logger to one slot. */
static void DumpSlot(Logger *pLog, LogItf *itf, int *pWarn)
{
    int always = (pLog->lo.iType & LT_DUMP_ALWAYS) != 0;
    RTS_I32 max = pLog->lo.iMaxEntries;
    RTS_I32 handed = 0;
    LockEntries();
    if (itf->iLastDumpedIndex == -1) {
        itf->iLastDumpedIndex = pLog->iFirstIndex;
    } else if (itf->iLastDumpedIndex == pLog->iIndex) {
        UnlockEntries();
        return;
    }
    if (itf->iLastDumpedIndex == -1) {
        UnlockEntries();
        return;
    }
    /* A logger that dumps on every add keeps the lock through the backend calls; the others
       release it here, so that adding does not wait for a backend. */
    if (!always)
        UnlockEntries();
    RTS_I32 idx = itf->iLastDumpedIndex;
    /* The test stands at the end because in a full ring the oldest slot is also the next to be
       written. With 3 slots holding 3 entries both indices are 0; a test at the top would hand
       over nothing. */
    do {
        LogEntry *e = &pLog->pLog[idx];
        RTS_I32 next = (idx + 1) % max;
        /* An empty slot. In a do loop continue goes to the condition, so the walk still ends at
           iIndex. */
        if (e->CmpId == 0) {
            idx = next;
            continue;
        }
        if (itf->hLogBackend == BACKEND_INVALID)
            break;
        if (itf->hLogBackend != NULL) {
            RTS_RESULT r = ERR_OK;
            IBase *inst = itf->hLogBackend->pBase;
            /* The backend returns its instance handle anew from each add, and the next call must
               use that one. */
            inst->hInstance = itf->hLogBackend->ILogBackendAdd(inst->hInstance, &pLog->lo, e, &r);
            if (r != ERR_OK) {
                /* One entry that a backend never takes must not hold back all later ones. */
                if (++itf->iFailedOffers < MAX_FAILED_OFFERS)
                    break;
                if (!itf->bWarned)
                    *pWarn = 1;
                itf->bWarned = 1;
                itf->iFailedOffers = 0;
                itf->iLastDumpedIndex = next;
                idx = next;
                continue;
            }
            itf->iFailedOffers = 0;
            itf->bWarned = 0;
        }
        itf->iLastDumpedIndex = next;
        idx = next;
        /* Limits a cyclic logger to four entries per slot and pass, so one communication cycle is
           not held up by a long backlog. Ten waiting entries go out as 4, 4 and 2. */
        if ((pLog->lo.iType & LT_DUMP_CYCLIC) && ++handed >= 4)
            break;
    } while (idx != pLog->iIndex);
    if (always)
        UnlockEntries();
}

RTS_RESULT LogDumpEntries(RTS_HANDLE hLog)
{
    /* Does not go through LogByHandle, so null does not stand for the standard logger here. */
    if (RTS_HANDLE_IS_BAD(hLog))
        return ERR_PARAMETER;
    Logger *pLog = (Logger *)hLog;
    if (pLog->pLog == NULL)
        return ERR_NOMEMORY;
    /* Bit 0: a thread dumps; bit 1: entries came while it did. A call that finds a dump
       under way leaves its entries to that thread, which goes round once more for them
       before it lets go; otherwise an entry added as it finished waited for the next add. */
    if (__atomic_fetch_or(&pLog->iDumpSync, 3, __ATOMIC_ACQ_REL) & 1)
        return ERR_OK;
    int warnClass[LOG_BACKEND_SLOTS] = { 0 };
    RTS_I32 expected;
    do {
        __atomic_fetch_and(&pLog->iDumpSync, ~2, __ATOMIC_ACQ_REL);
        for (int i = 0; i < LOG_BACKEND_SLOTS; ++i)
            if (pLog->tLogItf[i].ClassId != 0)
                DumpSlot(pLog, &pLog->tLogItf[i], &warnClass[i]);
        /* A failed exchange writes the value it found into expected, so it is set again in each
           round. If another thread came meanwhile, iDumpSync is 3 instead of 1, the exchange fails
           and the loop runs once more. */
        expected = 1;
    } while (!__atomic_compare_exchange_n(&pLog->iDumpSync, &expected, 0, 0, __ATOMIC_ACQ_REL, __ATOMIC_ACQUIRE));
    /* Written after the dump mark is released, so that the warning, itself a new entry, can be
       dumped in its turn. */
    for (int i = 0; i < LOG_BACKEND_SLOTS; ++i)
        if (warnClass[i])
            LogAdd(pLog, CMPID_CmpLog, LOG_WARNING, ERR_FAILED, 0,
                   "Log backend of class %u refused an entry %d times; the entry is skipped",
                   (unsigned)pLog->tLogItf[i].ClassId, MAX_FAILED_OFFERS);
    return ERR_OK;
}

RTS_RESULT LogDumpAll(RTS_I32 iOption)
{
    /* LogDelete unlinks a logger under the same lock, so the walk never meets one it frees. */
    LockEntries();
    for (Logger *p = FirstLogger(); p != NULL; p = NextLogger(p))
        if (p->lo.bEnable && (p->lo.iType & iOption) != 0)
            LogDumpEntries(p);
    UnlockEntries();
    return ERR_OK;
}

static int AnswersBackend(IBase *pInstance)
{
    RTS_RESULT r;
    if (pInstance == NULL || pInstance->QueryInterface == NULL)
        return 0;
    void *itf = pInstance->QueryInterface(pInstance, LOG_ITF_BACKEND, &r);
    if (itf == NULL)
        return 0;
    /* The query was just a test, so the reference it gave is returned at once. */
    if (pInstance->Release != NULL)
        pInstance->Release(pInstance);
    return 1;
}

void LogAddBackend(CLASSID cls, IBase *pInstance)
{
    if (!AnswersBackend(pInstance))
        return;
    int number = 0;
    /* number must agree with the logger's index in the settings. CreateLoggersFromSettings creates
       the loggers in that order and LogCreate appends them, so the pool order gives the index. */
    for (Logger *p = FirstLogger(); p != NULL; p = NextLogger(p), ++number) {
        Logger *opened = LogOpen(p->lo.szName, NULL);
        if (RTS_HANDLE_IS_BAD(opened))
            continue;
        for (int j = 0;; ++j) {
            char key[64];
            RTS_I32 v;
            /* Builds keys such as "Logger.0.Backend.1.ClassId". The first one that cannot be read
               ends the list of this logger. */
            snprintf(key, sizeof key, "%s.%d.%s.%d.%s", "Logger", number, "Backend", j, "ClassId");
            if (SettgGetIntValue("CmpLog", key, &v, 0, 0) != ERR_OK)
                break;
            if ((CLASSID)v == cls)
                LogRegisterBackend(opened, cls);
        }
    }
}

void LogRemoveBackend(CLASSID cls, IBase *pInstance)
{
    if (!AnswersBackend(pInstance))
        return;
    for (Logger *p = FirstLogger(); p != NULL; p = NextLogger(p))
        for (int i = 0; i < 3; ++i)
            UnregisterOn(p, cls);
}
