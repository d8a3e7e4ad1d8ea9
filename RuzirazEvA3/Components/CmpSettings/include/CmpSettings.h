/* Settings of the runtime components: values addressed by section and key,
 * kept in a master INI file and the files it references. */
#ifndef CMPSETTINGS_H
#define CMPSETTINGS_H

#include "CmpFrame.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Settings interface. A file name that does not fit 254 characters (with the ".cfg" a name
   without '.' gets) is refused with ERR_BUFFERSIZE, here and by IniOpen and IniOpen2. */
RTS_RESULT SettgSetDatabaseName(const char *pszName);
RTS_RESULT SettgGetDatabaseName(char *pszName, RTS_I32 nNameLen);
RTS_RESULT SettgBeginUpdate(void);
RTS_RESULT SettgEndUpdate(void);
RTS_I32 SettgGetAccessCounter_(RTS_RESULT *pResult);
RTS_RESULT SettgGetIntValue(const char *pszComponent, const char *pszKey, RTS_I32 *piValue, RTS_I32 iDefault,
                            int bCached);
RTS_RESULT SettgSetIntValue(const char *pszComponent, const char *pszKey, RTS_I32 iValue, RTS_I32 iBase);
RTS_RESULT SettgGetStringValue(const char *pszComponent, const char *pszKey, char *pszValue, RTS_I32 *piLen,
                               const char *pszDefault, int bCached);
RTS_RESULT SettgSetStringValue(const char *pszComponent, const char *pszKey, const char *pszValue, RTS_I32 iLen);
RTS_RESULT SettgGetWStringValue(const char *pszComponent, const char *pszKey, RTS_WCHAR *pwszValue, RTS_I32 *piLen,
                                const RTS_WCHAR *pwszDefault, int bCached);
RTS_RESULT SettgSetWStringValue(const char *pszComponent, const char *pszKey, const RTS_WCHAR *pwszValue,
                                RTS_I32 iLen);
RTS_RESULT SettgRemoveKey(const char *pszComponent, const char *pszKey);
RTS_RESULT SettgClearComponent(const char *pszComponent);

/* INI file level. A file handle is the address of the file's record. */
#define INI_OPEN_CREATE 0x1  /* create an empty file when it is missing */
#define INI_OPEN_DELETE 0x2  /* delete the file before loading it */
#define INI_OPEN_APPEND 0x4  /* open in append mode when it is missing */

RTS_HANDLE IniOpen(const char *pszFileName, RTS_UI32 options, RTS_RESULT *pResult);
RTS_HANDLE IniOpen2(const char *pszFileName, const char *pIniContent, RTS_SIZE iniContentSize, RTS_RESULT *pResult);
RTS_RESULT IniClose(RTS_HANDLE hIniFile);
RTS_RESULT IniDelete(RTS_HANDLE hIniFile);
RTS_RESULT IniReadValue(RTS_HANDLE hIniFile, const char *pszSection, const char *pszKey, char *pszValue,
                        RTS_I32 *piMaxLen);
RTS_RESULT IniReadValue2(RTS_HANDLE hIniFile, const char *pszSection, const char *pszKey, char **ppszValue);
RTS_RESULT IniWriteValue(RTS_HANDLE hIniFile, const char *pszSection, const char *pszKey, const char *pszValue,
                         RTS_I32 iLen);
RTS_RESULT IniRemoveKey(RTS_HANDLE hIniFile, const char *pszSection, const char *pszKey);
RTS_RESULT IniRemoveAllKeys(RTS_HANDLE hIniFile, const char *pszSection);
RTS_BOOL IniIsWriteProtected(RTS_HANDLE hIniFile, RTS_RESULT *pResult);
RTS_RESULT IniSetFilter(RTS_HANDLE hIniFile, const char *pszFilter);
RTS_RESULT IniCheckFilter(RTS_HANDLE hIniFile, const char *pszSection);
/* Position of the first counting header of the section in the file's cache, or null. */
char *IniFindSection(RTS_HANDLE hIniFile, const char *pszSection);

#ifdef __cplusplus
}
#endif

#define CmpSettings_ITF(X)                                                                                   \
    X(SettgClearComponent) X(SettgRemoveKey) X(SettgSetWStringValue) X(SettgGetWStringValue)                 \
    X(SettgSetStringValue) X(SettgGetStringValue) X(SettgSetIntValue) X(SettgGetIntValue)                    \
    X(SettgGetAccessCounter_) X(SettgEndUpdate) X(SettgBeginUpdate) X(SettgGetDatabaseName)                  \
    X(SettgSetDatabaseName) X(IniCheckFilter) X(IniSetFilter) X(IniIsWriteProtected) X(IniRemoveAllKeys)     \
    X(IniRemoveKey) X(IniWriteValue) X(IniReadValue2) X(IniReadValue) X(IniDelete) X(IniClose) X(IniOpen2)   \
    X(IniOpen)

#define SETTG_EXT_VERSION 0x03051100u
#define CmpSettings_EXT(X)                                                                                   \
    X(FWD, settggetintvalue, SettgGetIntValue, 0, SETTG_EXT_VERSION, RTS_IEC_RESULT,                         \
      (RTS_IEC_STRING *, pszComponent)(RTS_IEC_STRING *, pszKey)(RTS_IEC_DINT *, piValue)                    \
      (RTS_IEC_DINT, iDefault)(RTS_IEC_DINT, bCached))                                                       \
    X(FWD, settgsetintvalue, SettgSetIntValue, 0, SETTG_EXT_VERSION, RTS_IEC_RESULT,                         \
      (RTS_IEC_STRING *, pszComponent)(RTS_IEC_STRING *, pszKey)(RTS_IEC_DINT, iValue)(RTS_IEC_DINT, iBase)) \
    X(FWD, settggetstringvalue, SettgGetStringValue, 0, SETTG_EXT_VERSION, RTS_IEC_RESULT,                   \
      (RTS_IEC_STRING *, pszComponent)(RTS_IEC_STRING *, pszKey)(RTS_IEC_STRING *, pszValue)                 \
      (RTS_IEC_DINT *, piLen)(RTS_IEC_STRING *, pszDefault)(RTS_IEC_DINT, bCached))                          \
    X(FWD, settgsetstringvalue, SettgSetStringValue, 0, SETTG_EXT_VERSION, RTS_IEC_RESULT,                   \
      (RTS_IEC_STRING *, pszComponent)(RTS_IEC_STRING *, pszKey)(RTS_IEC_STRING *, pszValue)                 \
      (RTS_IEC_DINT, iLen))                                                                                  \
    X(FWD, settggetwstringvalue, SettgGetWStringValue, 0, SETTG_EXT_VERSION, RTS_IEC_RESULT,                 \
      (RTS_IEC_STRING *, pszComponent)(RTS_IEC_STRING *, pszKey)(RTS_WCHAR *, pwszValue)                     \
      (RTS_IEC_DINT *, piLen)(RTS_WCHAR *, pwszDefault)(RTS_IEC_DINT, bCached))                              \
    X(FWD, settgsetwstringvalue, SettgSetWStringValue, 0, SETTG_EXT_VERSION, RTS_IEC_RESULT,                 \
      (RTS_IEC_STRING *, pszComponent)(RTS_IEC_STRING *, pszKey)(RTS_WCHAR *, pwszValue)(RTS_IEC_DINT, iLen)) \
    X(FWD, settgremovekey, SettgRemoveKey, 0, SETTG_EXT_VERSION, RTS_IEC_RESULT,                             \
      (RTS_IEC_STRING *, pszComponent)(RTS_IEC_STRING *, pszKey))                                            \
    X(OWN, settgbeginupdate, SettgBeginUpdate, 0x8767D13E, SETTG_EXT_VERSION, RTS_IEC_RESULT, )            \
    X(OWN, settgendupdate, SettgEndUpdate, 0x460858D3, SETTG_EXT_VERSION, RTS_IEC_RESULT, )

RTS_DECLARE_TWINS(CmpSettings_EXT)
RTS_DECLARE_COMPONENT(CmpSettings)

#endif /* CMPSETTINGS_H */
