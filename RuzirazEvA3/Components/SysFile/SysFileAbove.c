/* SysFileAbove.c: the settings and directory calls of the file component, through the records
 * the components above it register (SysFileRegisterSettings, SysFileRegisterDirs). */
#include "SysFileInternal.h"

#include "CMUtils.h"

/* Kept apart from the state record: a registration outlives a restart of this component. */
static const SysFileSettings *s_pSettings;
static const SysFileDirs *s_pDirs;

void SysFileRegisterSettings(const SysFileSettings *pSettings)
{
    __atomic_store_n(&s_pSettings, pSettings, __ATOMIC_RELEASE);
}

void SysFileRegisterDirs(const SysFileDirs *pDirs)
{
    __atomic_store_n(&s_pDirs, pDirs, __ATOMIC_RELEASE);
}

static const SysFileSettings *Settings(void)
{
    return __atomic_load_n(&s_pSettings, __ATOMIC_ACQUIRE);
}

static const SysFileDirs *Dirs(void)
{
    return __atomic_load_n(&s_pDirs, __ATOMIC_ACQUIRE);
}

RTS_RESULT SfSettgGetIntValue(const char *pszComponent, const char *pszKey, RTS_I32 *piValue, RTS_I32 iDefault)
{
    const SysFileSettings *s = Settings();
    if (s != NULL)
        return s->pfGetIntValue(pszComponent, pszKey, piValue, iDefault, 0);
    if (piValue != NULL)
        *piValue = iDefault;
    return ERR_NOTINITIALIZED;
}

RTS_RESULT SfSettgSetIntValue(const char *pszComponent, const char *pszKey, RTS_I32 iValue, RTS_I32 iBase)
{
    const SysFileSettings *s = Settings();
    return s != NULL ? s->pfSetIntValue(pszComponent, pszKey, iValue, iBase) : ERR_NOTINITIALIZED;
}

RTS_RESULT SfSettgGetStringValue(const char *pszComponent, const char *pszKey, char *pszValue, RTS_I32 *piLen,
                                 const char *pszDefault)
{
    const SysFileSettings *s = Settings();
    if (s != NULL)
        return s->pfGetStringValue(pszComponent, pszKey, pszValue, piLen, pszDefault, 0);
    if (pszValue != NULL && piLen != NULL && *piLen > 0)
        CMUtlSafeStrCpy(pszValue, (RTS_SIZE)*piLen, pszDefault != NULL ? pszDefault : "");
    return ERR_NOTINITIALIZED;
}

RTS_RESULT SfSettgSetStringValue(const char *pszComponent, const char *pszKey, const char *pszValue, RTS_I32 iLen)
{
    const SysFileSettings *s = Settings();
    return s != NULL ? s->pfSetStringValue(pszComponent, pszKey, pszValue, iLen) : ERR_NOTINITIALIZED;
}

RTS_RESULT SfSettgRemoveKey(const char *pszComponent, const char *pszKey)
{
    const SysFileSettings *s = Settings();
    return s != NULL ? s->pfRemoveKey(pszComponent, pszKey) : ERR_NOTINITIALIZED;
}

RTS_RESULT SfSettgClearComponent(const char *pszComponent)
{
    const SysFileSettings *s = Settings();
    return s != NULL ? s->pfClearComponent(pszComponent) : ERR_NOTINITIALIZED;
}

RTS_RESULT SfSettgGetDatabaseName(char *pszName, RTS_I32 nNameLen)
{
    const SysFileSettings *s = Settings();
    return s != NULL ? s->pfGetDatabaseName(pszName, nNameLen) : ERR_NOTINITIALIZED;
}

RTS_RESULT SfDirCreate(const char *pszDir, RTS_BOOL bParents)
{
    const SysFileDirs *d = Dirs();
    return d != NULL ? d->pfCreate(pszDir, bParents) : ERR_NOTINITIALIZED;
}

RTS_RESULT SfDirDelete(const char *pszDir, RTS_BOOL bRecursive, RTS_BOOL bKeepDir)
{
    const SysFileDirs *d = Dirs();
    return d != NULL ? d->pfDelete(pszDir, bRecursive, bKeepDir) : ERR_NOTINITIALIZED;
}

RTS_RESULT SfDirExists(const char *pszDir)
{
    const SysFileDirs *d = Dirs();
    return d != NULL ? d->pfExists(pszDir) : ERR_NOTINITIALIZED;
}

RTS_RESULT SfDirExists_(const char *pszDir)
{
    const SysFileDirs *d = Dirs();
    return d != NULL ? d->pfExists_(pszDir) : ERR_NOTINITIALIZED;
}

RTS_RESULT SfDirCreatePrivate_(const char *pszDir)
{
    const SysFileDirs *d = Dirs();
    return d != NULL ? d->pfCreatePrivate_(pszDir) : ERR_NOTINITIALIZED;
}

RTS_RESULT SfDirGetCurrent_(char *pszDir, RTS_I32 iMaxDirLen)
{
    const SysFileDirs *d = Dirs();
    return d != NULL ? d->pfGetCurrent_(pszDir, iMaxDirLen) : ERR_NOTINITIALIZED;
}
