/* SysProcess.c: portable half: the frame, the command list read at start-up, the command
 * check and the twins. */
#include "SysProcess.h"

#include "CMUtils.h"
#include "SysMem.h"

#include <ctype.h>
#include <string.h>

#define STATIC_COMMANDS 8

typedef RTS_RESULT (*PF_SETTG_GET_STRING_VALUE)(const char *pszSection, const char *pszKey, char *pszValue,
                                                RTS_I32 *piLen, const char *pszDefault, int bCached);
typedef RTS_RESULT (*PF_FILE_GET_IEC_PATH2)(const char *pszFileName, int iOption, char *pszPath, RTS_SIZE ulPathSize);

typedef struct
{
    char sz[SYSPROCESS_COMMAND_LEN];
} CommandEntry;

static RTS_RESULT HookFunction(RTS_UI32 ulHook, RTS_UINTPTR ulParam1, RTS_UINTPTR ulParam2);
static int EntryInit(INIT_STRUCT *pInit);
RTS_DEFAULT_IMPORT
RTS_NO_INSTANCES
RTS_COMPONENT_ENTRY(SysProcess, CMPID_SysProcess, 0x0305110A)

static struct
{
    int bList;  /* a numbered command key was found */
    RTS_I32 bAllCommandsAllowed;
    CommandEntry aStatic[STATIC_COMMANDS];
    CommandEntry *pCommands;  /* aStatic, or a heap copy once it outgrew it */
    RTS_SIZE nCommands;
    RTS_SIZE nCapacity;
} s_pr;

static RTS_VOID_FCTPTR FindApi(const char *pszName)
{
    RTS_VOID_FCTPTR fn = NULL;
    if (s_Init.pfCMGetAPI2 == NULL || s_Init.pfCMGetAPI2(pszName, &fn, 2 /* optional */, 0, 0) != ERR_OK)
        return NULL;
    return fn;
}

static void ResetList(void)
{
    if (s_pr.pCommands != NULL && s_pr.pCommands != s_pr.aStatic)
        (void)SysMemFreeData("SysProcess", s_pr.pCommands);
    s_pr.pCommands = s_pr.aStatic;
    s_pr.nCommands = 0;
    s_pr.nCapacity = STATIC_COMMANDS;
    s_pr.bList = 0;
    s_pr.bAllCommandsAllowed = 0;
}

static int EntryInit(INIT_STRUCT *pInit)
{
    memset(&s_pr, 0, sizeof(s_pr));
    ResetList();
    return (int)SysProcessOSInit(pInit);
}

/* A key that is missing (or a settings layer that answers nothing) reads as absent. */
static int ReadString(PF_SETTG_GET_STRING_VALUE pf, const char *pszKey, char *pszValue, RTS_I32 len)
{
    RTS_RESULT r;
    pszValue[0] = '\0';
    if (pf == NULL)
        return 0;
    r = pf("SysProcess", pszKey, pszValue, &len, "", 0);
    return r == ERR_OK || r == ERR_BUFFERSIZE;
}

static CommandEntry *TakeEntry(void)
{
    if (s_pr.nCommands == s_pr.nCapacity)
    {
        CommandEntry *grown = (CommandEntry *)SysMemAllocData("SysProcess", (s_pr.nCapacity + 1) * sizeof(CommandEntry),
                                                              NULL);
        if (grown == NULL)
            return NULL;
        memcpy(grown, s_pr.pCommands, s_pr.nCommands * sizeof(CommandEntry));
        if (s_pr.pCommands != s_pr.aStatic)
            (void)SysMemFreeData("SysProcess", s_pr.pCommands);
        s_pr.pCommands = grown;
        s_pr.nCapacity++;
    }
    return &s_pr.pCommands[s_pr.nCommands++];
}

static RTS_RESULT ReadCommandList(void)
{
    PF_SETTG_GET_STRING_VALUE pf = (PF_SETTG_GET_STRING_VALUE)FindApi("SettgGetStringValue");
    char value[10];
    char key[32];
    RTS_RESULT firstError = ERR_OK;
    int i;
    if (ReadString(pf, "Command", value, (RTS_I32)sizeof(value)) && strcmp(value, "AllowAll") == 0)
    {
        s_pr.bAllCommandsAllowed = 1;
        return ERR_OK;
    }
    for (i = 0;; i++)
    {
        char entry[SYSPROCESS_COMMAND_LEN];
        CommandEntry *e;
        (void)CMUtlsnprintf(key, sizeof(key), "%s.%d", "Command", i);
        if (!ReadString(pf, key, entry, (RTS_I32)sizeof(entry)))
        {
            if (i > 0)
                break;
            continue;
        }
        s_pr.bList = 1;
        e = TakeEntry();
        if (e == NULL)
        {
            if (firstError == ERR_OK)
                firstError = ERR_NOMEMORY;
            continue;
        }
        memcpy(e->sz, entry, sizeof(entry));
    }
    return firstError;
}

static void ApplyBasePriority(void)
{
    PF_SETTG_GET_STRING_VALUE pf = (PF_SETTG_GET_STRING_VALUE)FindApi("SettgGetStringValue");
    static const struct
    {
        const char *name;
        RTS_UI32 priority;
    } kPriorities[] = {{"Realtime", 32}, {"High", 64}, {"Normal", 128}, {"Low", 192}};
    char value[20];
    size_t i;
    RTS_HANDLE self;
    if (!ReadString(pf, "BasePriority", value, (RTS_I32)sizeof(value)) || value[0] == '\0')
        return;
    self = SysProcessGetCurrentHandle(NULL);
    for (i = 0; i < sizeof(kPriorities) / sizeof(kPriorities[0]); i++)
        if (strcmp(value, kPriorities[i].name) == 0)
            (void)SysProcessSetPriority(self, kPriorities[i].priority);
    (void)SysProcessFreeHandle(self);
}

static RTS_RESULT HookFunction(RTS_UI32 ulHook, RTS_UINTPTR ulParam1, RTS_UINTPTR ulParam2)
{
    RTS_RESULT r = ERR_OK;
    switch (ulHook)
    {
    case CH_INIT:
        ApplyBasePriority();
        break;
    case CH_INIT2:
        r = ReadCommandList();
        break;
    case CH_EXIT2:
        ResetList();
        break;
    default:
        break;
    }
    if (r != ERR_OK)
        return r;
    return SysProcessOSHookFunction(ulHook, ulParam1, ulParam2);
}

/* ---- the command check ---- */

static int AllowedCharacter(unsigned char c)
{
    return (c < 0x80 && isalnum(c)) || (c != '\0' && strchr(" .-+_:/\\\"", c) != NULL);
}

RTS_RESULT SysProcessIsValidCommand(const char *pszCommandWithOptions)
{
    char name[SYSPROCESS_COMMAND_LEN];
    const unsigned char *p;
    size_t n = 0;
    RTS_SIZE i;
    if (pszCommandWithOptions == NULL)
        return ERR_PARAMETER;
    if (s_pr.bAllCommandsAllowed)
        return ERR_OK;
    if (!s_pr.bList)
        return ERR_FAILED;
    /* ">" would let IEC code overwrite any file: refused with the other shell syntax. */
    for (p = (const unsigned char *)pszCommandWithOptions; *p != '\0'; p++)
        if (!AllowedCharacter(*p))
            return ERR_FAILED;
    for (p = (const unsigned char *)pszCommandWithOptions; *p != '\0' && !isspace(*p) && n < sizeof(name) - 1; p++)
        name[n++] = (char)*p;
    name[n] = '\0';
    for (i = 0; i < s_pr.nCommands; i++)
        if (strcmp(s_pr.pCommands[i].sz, name) == 0)
            return ERR_OK;
    return ERR_FAILED;
}

/* ---- twins ---- */

void sysprocessexecutecommand(sysprocessexecutecommand_struct *p)
{
    if (SysProcessIsValidCommand(p->pszComand) == ERR_OK)
        p->SysProcessExecuteCommand = SysProcessExecuteCommand(p->pszComand, p->pResult);
    else if (p->pResult != NULL)
        *p->pResult = ERR_NO_ACCESS_RIGHTS;
}

void sysprocessexecutecommand2(sysprocessexecutecommand2_struct *p)
{
    if (SysProcessIsValidCommand(p->pszCommand) == ERR_OK)
        p->SysProcessExecuteCommand2 =
            SysProcessExecuteCommand2(p->pszCommand, p->pszStdOut, p->udiStdOutLen, p->pResult);
    else if (p->pResult != NULL)
        *p->pResult = ERR_NO_ACCESS_RIGHTS;
}

static RTS_HANDLE CreateMapped(const char *pszApplication, const char *pszCommandLine, RTS_UI32 bHide,
                               RTS_RESULT *pResult)
{
    PF_FILE_GET_IEC_PATH2 pf = (PF_FILE_GET_IEC_PATH2)FindApi("SysFileGetIecPath2");
    char path[255];
    if (pf != NULL && pszApplication != NULL)
    {
        RTS_RESULT r = pf(pszApplication, 3, path, sizeof(path));
        if (r == ERR_OK)
            return SysProcessCreate(path, pszCommandLine, bHide, pResult);
        if (r == ERR_NOT_ALLOWED)
        {
            if (pResult != NULL)
                *pResult = ERR_NOT_ALLOWED;
            return RTS_INVALID_HANDLE;
        }
    }
    return SysProcessCreate(pszApplication, pszCommandLine, bHide, pResult);
}

void sysprocesscreate(sysprocesscreate_struct *p)
{
    p->SysProcessCreate = CreateMapped(p->pszApplication, p->pszCommandLine, p->ulHide != 0, p->pResult);
}

void sysprocesscreate2(sysprocesscreate2_struct *p)
{
    p->SysProcessCreate2 = CreateMapped(p->pszApplication, p->pszCommandLine, p->ulFlags, p->pResult);
}

void sysprocessgetpriority(sysprocessgetpriority_struct *p)
{
    RTS_UI32 value = 0;
    p->SysProcessGetPriority = SysProcessGetPriority(p->hProcess, &value);
    if (p->pulPriority != NULL)
        *p->pulPriority = value;
}
