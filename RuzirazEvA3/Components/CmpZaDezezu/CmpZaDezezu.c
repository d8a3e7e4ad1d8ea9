/* CmpZaDezezu.c: the frame of the gateway client; the work is in the C++ files beside it. */
#include "CmpZaDezezu.h"

void ZADezezuInit(void);
void ZADezezuInitHook(void);
void ZADezezuExitCommHook(void);
void ZADezezuExitHook(void);

static RTS_RESULT HookFunction(RTS_UI32 ulHook, RTS_UINTPTR ulParam1, RTS_UINTPTR ulParam2);
static int EntryInit(INIT_STRUCT *pInit);
RTS_DEFAULT_IMPORT
RTS_NO_INSTANCES
RTS_COMPONENT_ENTRY(CmpZaDezezu, CMPID_CmpZaDezezu, 0x0305110A)

static int EntryInit(INIT_STRUCT *pInit)
{
    (void)pInit;
    ZADezezuInit();
    return 0;
}

static RTS_RESULT HookFunction(RTS_UI32 ulHook, RTS_UINTPTR ulParam1, RTS_UINTPTR ulParam2)
{
    (void)ulParam1;
    (void)ulParam2;
    switch (ulHook) {
    case CH_INIT2:
        ZADezezuInitHook();
        return ERR_OK;
    case CH_COMM_CYCLE:
        ZADezezuCommCycleHook();
        return ERR_OK;
    case CH_EXIT_COMM:
        ZADezezuExitCommHook();
        return ERR_OK;
    case CH_EXIT2:
        ZADezezuExitHook();
        return ERR_OK;
    default:
        return ERR_OK;
    }
}
