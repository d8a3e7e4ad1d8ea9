/* SysExceptLinux.c: the fault signal handlers.
 *
 * They are process-wide, so they are installed only when "EnableFirstLevelHandling" of section
 * "SysExcept" is 1; by default (0) a program that loads the runtime keeps its own handlers. */
#define _GNU_SOURCE
#include "SysExcept.h"

#include "SysTask.h"

#include <pthread.h>
#include <signal.h>
#include <string.h>
#include <ucontext.h>
#include <unistd.h>

/* Turns fault signals into runtime exceptions when the setting allows it. CH_INIT looks the
   setting up through the function table that SysExceptOSInit stored, so that call must come first;
   both CH_INIT and CH_INIT_TASKS then install the handlers. On a signal the handler gathers the
   instruction, base and stack pointers and passes them to SysExceptGenerateException2. If that
   call returns, the signal decides whether the thread sleeps forever, ends or carries on. */
typedef RTS_RESULT (*PF_SETTG_GET_INT_VALUE)(const char *pszSection, const char *pszKey, RTS_I32 *piValue,
                                             RTS_I32 iDefault, int bCached);

static struct
{
    INIT_STRUCT init;
    /* Exactly 1 installs the handlers; other values leave the process's own in place. */
    RTS_I32 bEnable;
} s_os;

static void handleException(int sig, siginfo_t *info, void *sysContext)
{
    RegContext context;
    ExceptionCode e;
    sigset_t set;
    RTS_HANDLE self;
    memset(&context, 0, sizeof(context));
    sigemptyset(&set);
    sigaddset(&set, sig);
    pthread_sigmask(SIG_BLOCK, &set, NULL);
    /* Registers are read only through a plausible context pointer. For SIGABRT, and on other
       processors, the context stays all zero. */
    if ((RTS_UINTPTR)sysContext > 0x10000u && sig != SIGABRT)
    {
        const ucontext_t *uc = (const ucontext_t *)sysContext;
#if defined(__x86_64__)
        context.IP = (RTS_UINTPTR)uc->uc_mcontext.gregs[REG_RIP];
        context.BP = (RTS_UINTPTR)uc->uc_mcontext.gregs[REG_RBP];
        context.SP = (RTS_UINTPTR)uc->uc_mcontext.gregs[REG_RSP];
#elif defined(__aarch64__)
        context.IP = (RTS_UINTPTR)uc->uc_mcontext.pc;
        context.BP = (RTS_UINTPTR)uc->uc_mcontext.regs[29];
        context.SP = (RTS_UINTPTR)uc->uc_mcontext.sp;
#elif defined(__arm__)
        context.IP = (RTS_UINTPTR)uc->uc_mcontext.arm_pc;
        context.BP = (RTS_UINTPTR)uc->uc_mcontext.arm_r10;
        context.SP = (RTS_UINTPTR)uc->uc_mcontext.arm_sp;
#endif
    }
    /* SIGFPE is reported with the invalid handle instead of the current thread's. */
    self = sig == SIGFPE ? RTS_INVALID_HANDLE : (RTS_HANDLE)(RTS_UINTPTR)pthread_self();
    e.ulCode = (RTS_UI32)sig;
    /* The upper half carries the cause: an integer division by zero (si_code 1, signal 8) gives
       0x00010008. */
    if (sig == SIGFPE && info != NULL)
        e.ulCode = ((RTS_UI32)info->si_code << 16) | (RTS_UI32)sig;
    e.bOSException = 1;
    if (sig == SIGABRT)
        LogAdd(NULL, CMPID_SysExcept, LOG_EXCEPTION | 0x10000, 1, 0,
               "runtime received SIGABRT - system may be in an inconsistent state\r\n\r\n"
               "**** We recommend a reboot of the controller now! ****");
    /* a caught exception does not come back here */
    (void)SysExceptGenerateException2(self, e, context, 1);
    if (sig == SIGABRT)
        for (;;)
            sleep(1); /* never back into the aborting code */
    if (sig != SIGFPE)
    {
        /* the faulting thread cannot go on: it ends here */
        pthread_setcanceltype(PTHREAD_CANCEL_ASYNCHRONOUS, NULL);
        /* Detached first, so the thread's resources are released without a join. The cancel
           request then takes effect at pthread_testcancel at the latest. */
        pthread_detach(pthread_self());
        pthread_cancel(pthread_self());
        pthread_testcancel();
    }
}

static void except_signalhandler(int sig, siginfo_t *info, void *context)
{
    switch (sig)
    {
    case SIGILL:
    case SIGABRT:
    case SIGBUS:
    case SIGFPE:
    case SIGSEGV:
        handleException(sig, info, context);
        break;
    default:
        break;
    }
}

static void except_signalhandler_init(void)
{
    /* SIGSEGV is missing here because it is installed separately with one more flag. */
    static const int plain[] = {SIGBUS, SIGFPE, SIGILL, SIGABRT};
    struct sigaction sa;
    size_t i;
    memset(&sa, 0, sizeof(sa));
    sa.sa_sigaction = except_signalhandler;
    /* Holds back all other blockable signals while the handler runs. */
    sigfillset(&sa.sa_mask);
    sa.sa_flags = SA_SIGINFO;
    for (i = 0; i < sizeof(plain) / sizeof(plain[0]); i++)
        sigaction(plain[i], &sa, NULL);
    sa.sa_flags |= SA_ONSTACK; /* a task's own alternate stack, so a stack overflow is reported too */
    sigaction(SIGSEGV, &sa, NULL);
}

static RTS_I32 ReadEnableSetting(void)
{
    RTS_VOID_FCTPTR fn = NULL;
    RTS_I32 v = 0;
    /* The lookup is optional: without the function table or the settings function the answer is 0
       and no handler is installed. */
    if (s_os.init.pfCMGetAPI2 == NULL ||
        s_os.init.pfCMGetAPI2("SettgGetIntValue", &fn, 2 /* optional */, 0, 0) != ERR_OK || fn == NULL)
        return 0;
    (void)((PF_SETTG_GET_INT_VALUE)fn)("SysExcept", "EnableFirstLevelHandling", &v, 0, 0);
    return v;
}

RTS_RESULT SysExceptOSInit(INIT_STRUCT *pInit)
{
    s_os.init = *pInit;
    s_os.bEnable = 0;
    return ERR_OK;
}

RTS_RESULT SysExceptOSHookFunction(RTS_UI32 ulHook, RTS_UINTPTR ulParam1, RTS_UINTPTR ulParam2)
{
    (void)ulParam1;
    (void)ulParam2;
    RTS_OS_HOOK_REACHED(CMPID_SysExcept, ulHook);
    switch (ulHook)
    {
    case CH_INIT:
        s_os.bEnable = ReadEnableSetting();
        if (s_os.bEnable == 1)
            except_signalhandler_init();
        break;
    /* Installs again, so handlers that something else set since CH_INIT are replaced before tasks
       start. */
    case CH_INIT_TASKS:
        if (s_os.bEnable == 1)
            except_signalhandler_init();
        break;
    default:
        break;
    }
    return ERR_OK;
}
