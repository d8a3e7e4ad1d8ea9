/* INI backend of the settings component (internal). */
#ifndef SETTINGSBACKEND_H
#define SETTINGSBACKEND_H

#include "CmpSettings.h"

#ifdef __cplusplus
extern "C" {
#endif

RTS_RESULT SettgBeInit(const char *pszName);
RTS_RESULT SettgBeExit(void);
RTS_RESULT SettgBeGetDatabaseName(char *pszName, RTS_I32 nNameLen);
RTS_RESULT SettgBeHookFunction(RTS_UI32 ulHook, RTS_UINTPTR ulParam1, RTS_UINTPTR ulParam2);
RTS_RESULT SettgBeUpdateCache(void);
RTS_RESULT SettgBeStoreDatabase(void);

/* Makes an empty file pool when none exists (reads may run before the database is set). */
RTS_RESULT SettgBeEnsurePool(void);
int SettgBeHasPool(void);

/* Copies a found value as the settings interface does (bounded, 15 when cut) or answers
   its length plus one with a null buffer; 1 when section, key or database is missing. */
RTS_RESULT SettgBeGetStringValue(const char *pszSection, const char *pszKey, char *pszValue, RTS_I32 *piLen);
RTS_RESULT SettgBeSetStringValue(const char *pszSection, const char *pszKey, const char *pszValue, RTS_I32 iLen);
RTS_RESULT SettgBeRemoveKey(const char *pszSection, const char *pszKey);
RTS_RESULT SettgBeClearComponent(const char *pszSection);

/* Open update brackets; while above 0 writes only change the caches. */
extern RTS_I32 g_settgAccessCounter;

/* Registers the settings calls the file component makes (SysFileRegisterSettings). */
void SettgOfferToFiles(void);

#ifdef __cplusplus
}
#endif

#endif
