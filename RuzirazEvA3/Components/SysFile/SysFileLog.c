/* SysFileLog.c: the file log backend (interface 22 of the file component's instance): a
 * header that documents the logger's options, one line per entry, rotation by size (numbered
 * or time-stamped old files) and the move of an early log file to its configured place. */
#include "SysFileInternal.h"

#include "CMUtils.h"
#include "CmpLog.h"
#include "SysTimeRtc.h"

#include <stdio.h>
#include <string.h>

#define LOG_PATH 510
#define LOG_EXT 10
#define LT_PLAIN 0x4000
#define LT_FLUSH 0x8000
#define LT_LOCALTIME 0x0008
#define LOG_NR_SLOTS 16

/* Numbered rotation: the next slot, per logger (by name). */
static struct {
    char szName[32];
    RTS_I32 iNr;
} s_logNr[LOG_NR_SLOTS];

void SysFileLogReset(void)
{
    memset(s_logNr, 0, sizeof s_logNr);
}

static RTS_I32 *LogFileNr(const char *pszName)
{
    for (int i = 0; i < LOG_NR_SLOTS; i++)
        if (s_logNr[i].szName[0] != '\0' && strncmp(s_logNr[i].szName, pszName, sizeof s_logNr[i].szName) == 0)
            return &s_logNr[i].iNr;
    for (int i = 0; i < LOG_NR_SLOTS; i++) {
        if (s_logNr[i].szName[0] == '\0') {
            CMUtlSafeStrCpy(s_logNr[i].szName, sizeof s_logNr[i].szName, pszName[0] != '\0' ? pszName : "?");
            s_logNr[i].iNr = 0;
            return &s_logNr[i].iNr;
        }
    }
    return &s_logNr[0].iNr; /* more loggers than slots: they share the first counter */
}

static RTS_RESULT GetLogFilePath(const LogOptions *pOptions, char *pszPath, RTS_SIZE size, char *pszExt,
                                 RTS_SIZE extSize)
{
    char ext[LOG_EXT];
    if (pszPath == NULL)
        return ERR_PARAMETER;
    if (pszExt == NULL) {
        pszExt = ext;
        extSize = sizeof ext;
    }
    pszPath[0] = '\0';
    pszExt[0] = '\0';
    char name[33];
    memcpy(name, pOptions->szName, 32);
    name[32] = '\0';
    RTS_RESULT r = ERR_OK;
    if (pOptions->pszPath != NULL && pOptions->pszPath[0] != '\0') {
        size_t n = strlen(pOptions->pszPath);
        r = CMUtlSafeStrCpy(pszPath, size, pOptions->pszPath);
        if (r == ERR_OK && pOptions->pszPath[n - 1] != '/')
            r = CMUtlSafeStrCat(pszPath, size, "/");
        if (r == ERR_OK)
            r = CMUtlSafeStrCat(pszPath, size, name);
    } else if (strchr(name, '/') != NULL || strchr(name, '\\') != NULL) {
        r = CMUtlSafeStrCpy(pszPath, size, name);
    } else {
        r = (size_t)snprintf(pszPath, size, "$logfiles$/%s", name) >= size ? ERR_BUFFERSIZE : ERR_OK;
    }
    if (r != ERR_OK)
        return r;
    const char *slash = strrchr(pszPath, '/');
    const char *dot = strrchr(slash != NULL ? slash : pszPath, '.');
    if (dot != NULL)
        return CMUtlSafeStrCpy(pszExt, extSize, dot);
    CMUtlSafeStrCpy(pszExt, extSize, ".log");
    return CMUtlSafeStrCat(pszPath, size, ".log");
}

static void WriteText(RTS_HANDLE h, const char *psz)
{
    RTS_RESULT r;
    SysFileWrite(h, (const unsigned char *)psz, strlen(psz), &r);
}

static void WriteLogOptions(RTS_HANDLE h, const LogOptions *o)
{
    char line[550];
    static const char sep[] = ";****************************************************************\n";
    int plain = (o->iType & LT_PLAIN) != 0;
    WriteText(h, sep);
    snprintf(line, sizeof line, ";<loggername>%.32s</loggername>\n", o->szName);
    WriteText(h, line);
    WriteText(h, ";<logoptions>\n");
    if (!plain) {
        snprintf(line, sizeof line, ";\t<enable>%d</enable>\n", o->bEnable);
        WriteText(h, line);
        if (o->pszPath != NULL) {
            snprintf(line, sizeof line, ";\t<path>%s</path>\n", o->pszPath);
            WriteText(h, line);
        }
        WriteText(h, (o->iType & 0x1) ? ";\t<type>highspeed</type>\n"
                     : (o->iType & 0x2) ? ";\t<type>safe</type>\n"
                                       : ";\t<type>normal</type>\n");
        WriteText(h, (o->iType & 0x2000) ? ";\t<timestamp>rtc high resolution</timestamp>\n"
                     : (o->iType & 0x20) ? ";\t<timestamp>milliseconds</timestamp>\n"
                     : (o->iType & 0x40) ? ";\t<timestamp>microseconds</timestamp>\n"
                     : (o->iType & 0x80) ? ";\t<timestamp>nanoseconds</timestamp>\n"
                                         : ";\t<timestamp>rtc</timestamp>\n");
        WriteText(h, (o->iType & 0x100) ? ";\t<deactivatable>0</deactivatable>\n"
                                        : ";\t<deactivatable>1</deactivatable>\n");
        WriteText(h, (o->iType & 0x800) ? ";\t<dump>on close</dump>\n"
                     : (o->iType & 0x1000) ? ";\t<dump>on request</dump>\n"
                                           : ";\t<dump>always</dump>\n");
        snprintf(line, sizeof line, ";\t<filter>0x%08x<filter>\n", (unsigned)o->iFilter);
        WriteText(h, line);
        snprintf(line, sizeof line, ";\t<maxentries>%d</maxentries>\n", o->iMaxEntries);
        WriteText(h, line);
    }
    snprintf(line, sizeof line, ";\t<maxfiles>%d</maxfiles>\n", o->iMaxFiles);
    WriteText(h, line);
    snprintf(line, sizeof line, ";\t<maxfilesize>%d</maxfilesize>\n", o->iMaxFileSize);
    WriteText(h, line);
    WriteText(h, ";</logoptions>\n");
    if (!plain) {
        WriteText(h, ";<entries>\n");
        WriteText(h, ";Timestamp, CmpId, ClassId, ErrorId, InfoId, InfoText\n");
        snprintf(line, sizeof line,
                 ";ClassId: LOG_INFO\t\t=%d\n;ClassId: LOG_WARNING\t=%d\n;ClassId: LOG_ERROR\t\t=%d\n"
                 ";ClassId: LOG_EXCEPTION\t=%d\n;ClassId: LOG_DEBUG\t\t=%d\n;ClassId: LOG_PRINTF\t=%d\n"
                 ";ClassId: LOG_COM\t\t=%d\n",
                 1, 2, 4, 8, 16, 32, 64);
        WriteText(h, line);
        WriteText(h, ";</entries>\n");
    }
    WriteText(h, sep);
}

/* Missing log folders are made private (0700); a link at the log path is refused. */
static RTS_HANDLE CreateLogFile(const char *pszPath, const LogOptions *pOptions)
{
    char path[SF_PATH];
    RTS_RESULT r;
    SysFileCfgRead();
    r = FileGetPath(pszPath, 1, path, sizeof path, g_sf.pFilePaths);
    SysFileCfgDone();
    if (r != ERR_OK)
        return RTS_INVALID_HANDLE;
    SysFileMapDeleteEntry(path);
    RTS_HANDLE h = SysFileOpenNoFollow_(path, &r);
    if (RTS_HANDLE_IS_BAD(h) && r == ERR_NO_OBJECT) {
        for (char *p = path + 1; *p != '\0'; p++) {
            if (*p != '/')
                continue;
            *p = '\0';
            SfDirCreatePrivate_(path);
            *p = '/';
        }
        h = SysFileOpenNoFollow_(path, &r);
    }
    if (RTS_HANDLE_IS_BAD(h))
        return RTS_INVALID_HANDLE;
    SysFilePostOpen(h, path, AM_WRITE);
    WriteLogOptions(h, pOptions);
    return h;
}

static RTS_HANDLE ReopenOrCreate(const LogOptions *pOptions)
{
    char path[LOG_PATH];
    RTS_RESULT r;
    if (GetLogFilePath(pOptions, path, sizeof path, NULL, 0) != ERR_OK)
        return RTS_INVALID_HANDLE;
    RTS_HANDLE h = SysFileOpen(path, AM_APPEND, &r);
    if (RTS_HANDLE_IS_BAD(h))
        h = CreateLogFile(path, pOptions);
    return h;
}

static int IsRedirected(const char *pszPath, const char *pszResolved)
{
    if (strcmp(pszPath, pszResolved) == 0)
        return 0;
    if (IsRelativeFilePath(pszResolved))
        return 1;
    if (!IsAbsoluteFilePath(pszResolved))
        return 0;
    char cwd[SF_PATH];
    if (SfDirGetCurrent_(cwd, sizeof cwd) != ERR_OK)
        return 1;
    size_t n = strlen(cwd);
    if (strncmp(pszResolved, cwd, n) == 0 && pszResolved[n] != '\0' && strchr(pszResolved + n + 1, '/') == NULL)
        return 0;
    return 1;
}

static RTS_HANDLE SplitLogFile(RTS_HANDLE h, const LogOptions *o, int *pRotated)
{
    RTS_RESULT r;
    if (pRotated != NULL)
        *pRotated = 1;
    if (o->iMaxFileSize > 0 && !RTS_HANDLE_IS_BAD(h)
        && SysFileGetSizeByHandle(h, &r) > (RTS_SIZE)o->iMaxFileSize) {
        char path[LOG_PATH], ext[LOG_EXT], base[SF_PATH], newName[LOG_PATH];
        if (GetLogFilePath(o, path, sizeof path, ext, sizeof ext) != ERR_OK)
            return h;
        SysFileClose(h);
        CMUtlSafeStrCpy(base, sizeof base, path);
        char *slash = strrchr(base, '/');
        char *dot = strrchr(slash != NULL ? slash : base, '.');
        if (dot != NULL)
            *dot = '\0';
        if (o->iMaxFiles <= 0) {
            RTS_SYSTIME now = 0;
            RTS_SYSTIMEDATE d;
            memset(&d, 0, sizeof d);
            SysTimeRtcHighResGet(&now);
            SysTimeRtcConvertHighResToDate(&now, &d);
            snprintf(newName, sizeof newName, "%s_%04u-%02u-%02u_%02u.%02u.%02u%s", base, d.wYear, d.wMonth, d.wDay,
                     d.wHour, d.wMinute, d.wSecond, ext);
        } else {
            RTS_I32 *pNr = LogFileNr(o->szName);
            for (RTS_I32 i = 0; i < o->iMaxFiles; i++) {
                snprintf(newName, sizeof newName, "%s_%d%s", base, (int)i, ext);
                RTS_HANDLE hp = SysFileOpen(newName, AM_READ, &r);
                if (RTS_HANDLE_IS_BAD(hp)) {
                    *pNr = i;
                    break;
                }
                SysFileClose(hp);
            }
            if (*pNr >= o->iMaxFiles || *pNr < 0)
                *pNr = 0;
            snprintf(newName, sizeof newName, "%s_%d%s", base, (int)*pNr, ext);
            if (++*pNr >= o->iMaxFiles)
                *pNr = 0;
            SysFileDelete(newName);
        }
        if (g_sf.bLogFileRenameTrans) {
            g_sf.bLogFileRenameTrans = 0;
            r = FileRenameTrans(path, newName);
        } else {
            r = SysFileRename(path, newName);
        }
        if (r != ERR_OK) {
            /* The old file stays where it is and keeps growing; the next entry tries again. */
            return SysFileOpen(path, AM_APPEND, &r);
        }
        if (pRotated != NULL)
            *pRotated = 0;
        return CreateLogFile(path, o);
    }
    if (g_sf.bLogFileRenameTrans) {
        char path[SF_PATH], resolved[SF_PATH];
        if (GetLogFilePath(o, path, sizeof path, NULL, 0) == ERR_OK) {
            SysFileCfgRead();
            r = FileGetPath(path, 1, resolved, sizeof resolved, g_sf.pFilePaths);
            SysFileCfgDone();
            if (r == ERR_OK && IsRedirected(path, resolved)) {
                SysFileClose(h);
                SysFileDelete(resolved);
                FileRenameTrans(path, resolved);
                h = SysFileOpen(resolved, AM_APPEND, &r);
            }
        }
        g_sf.bLogFileRenameTrans = 0;
    }
    return h;
}

RTS_HANDLE LogBackendCreate(RTS_HANDLE hInstance, CLASSID ClassId, LogOptions *pOptions)
{
    (void)hInstance;
    (void)ClassId;
    char path[LOG_PATH];
    RTS_RESULT r;
    if (pOptions == NULL)
        return RTS_INVALID_HANDLE;
    if (g_sf.bLogFileRenameTrans)
        g_sf.bLogFileRenameTrans = 0;
    if (GetLogFilePath(pOptions, path, sizeof path, NULL, 0) != ERR_OK)
        return RTS_INVALID_HANDLE;
    RTS_HANDLE h = SysFileOpen(path, AM_APPEND, &r);
    if (RTS_HANDLE_IS_BAD(h))
        return CreateLogFile(path, pOptions);
    int rotated = 1;
    h = SplitLogFile(h, pOptions, &rotated);
    if (rotated && !RTS_HANDLE_IS_BAD(h))
        WriteLogOptions(h, pOptions);
    return h;
}

RTS_RESULT LogBackendDelete(RTS_HANDLE hBackend)
{
    if (!RTS_HANDLE_IS_BAD(hBackend)) {
        SysFileFlush(hBackend);
        SysFileClose(hBackend);
    }
    return ERR_OK;
}

/* The standard format always shows UTC; the plain one local time when the logger asks. */
static void FormatTimestamp(const LogOptions *o, const LogEntry *e, char *psz, size_t size, int bPlain)
{
    RTS_SYSTIMEDATE d;
    memset(&d, 0, sizeof d);
    psz[0] = '\0';
    if (o->iType & 0x2000) {
        RTS_SYSTIME t = e->tTimestamp.ullTs;
        RTS_I32 offset = 0;
        TimezoneInformation tz;
        if (bPlain && (o->iType & LT_LOCALTIME) && SysTimeRtcConvertHighResToLocal(&t, &d) == ERR_OK
            && SysTimeRtcGetTimezone(&tz) == ERR_OK)
            offset = -tz.iBias;
        else
            SysTimeRtcConvertHighResToDate(&t, &d);
        SysTimeRtcConvertDateToISO8601(d, psz, size, offset);
    } else if (o->iType & 0x10) {
        SysTimeRtcConvertUtcToDate(e->tTimestamp.ulTs, &d);
        SysTimeRtcConvertDateToISO8601(d, psz, size, 0);
    } else if (o->iType & (0x40 | 0x80)) {
        snprintf(psz, size, "%014llu", (unsigned long long)e->tTimestamp.ullTs);
    } else {
        snprintf(psz, size, "%08u", (unsigned)e->tTimestamp.ulTs);
    }
}

RTS_HANDLE LogBackendAdd(RTS_HANDLE hBackend, LogOptions *pOptions, LogEntry *pEntry, RTS_RESULT *pResult)
{
    if (pOptions == NULL || pEntry == NULL) {
        if (pResult != NULL)
            *pResult = ERR_PARAMETER;
        return hBackend;
    }
    RTS_HANDLE h = RTS_HANDLE_IS_BAD(hBackend) ? ReopenOrCreate(pOptions) : hBackend;
    h = SplitLogFile(h, pOptions, NULL);
    if (RTS_HANDLE_IS_BAD(h))
        h = ReopenOrCreate(pOptions);

    char line[600], ts[255]; /* built wide, then cut to 254 characters with the newline */
    const char *prefix = pEntry->iClassID == LOG_ERROR       ? "**** ERROR: "
                         : pEntry->iClassID == LOG_EXCEPTION ? "#### Exception: "
                         : pEntry->iClassID == LOG_WARNING   ? "!!!! Warning: "
                                                             : "";
    int plain = (pOptions->iType & LT_PLAIN) != 0;
    FormatTimestamp(pOptions, pEntry, ts, plain ? sizeof ts : 64, plain);
    if (plain)
        snprintf(line, sizeof line, "%s, %s", ts, prefix);
    else
        snprintf(line, sizeof line, "%s, 0x%08x, %d, %d, %u, %s", ts, (unsigned)pEntry->CmpId,
                 (int)pEntry->iClassID, (int)pEntry->iErrorID, (unsigned)pEntry->iInfoID, prefix);
    char info[257];
    memcpy(info, pEntry->szInfo, 256);
    info[256] = '\0';
    size_t il = strlen(info);
    while (il > 0 && (info[il - 1] == '\r' || info[il - 1] == '\n'))
        info[--il] = '\0';
    size_t used = strlen(line);
    if (used > 253)
        used = 253;
    size_t room = used < 253 ? 253 - used : 0; /* line and "\n" in at most 254 characters */
    if (il > room)
        il = room;
    memcpy(line + used, info, il);
    line[used + il] = '\n';
    line[used + il + 1] = '\0';

    RTS_RESULT r = ERR_PARAMETER;
    size_t len = strlen(line);
    RTS_SIZE n = RTS_HANDLE_IS_BAD(h) ? 0 : SysFileWrite(h, (const unsigned char *)line, len, &r);
    if (n < len || r != ERR_OK) {
        if (pResult != NULL)
            *pResult = r != ERR_OK ? r : ERR_FAILED;
        return h;
    }
    if (pOptions->iType & LT_FLUSH)
        SysFileFlush(h);
    if (pResult != NULL)
        *pResult = ERR_OK;
    return h;
}
