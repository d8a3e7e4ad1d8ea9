/* SysShmLog.c: the "ShmLog" backend: a header describing the logger's options, then one text
 * line per entry in a ring over the named area, oldest overwritten. The position is shared by
 * every logger of the process, so one lock covers the position and each line's write. */
#include "SysShmInternal.h"

#include "CmpSettings.h"
#include "SysSem.h"
#include "SysTimeRtc.h"

#include <stdio.h>
#include <string.h>

#define LT_LOCALTIME 0x0008
#define LT_PLAIN 0x4000

static SYS_SEM_STATIC s_lock = SYS_SEM_STATIC_INIT;
static RTS_SIZE s_uiOffsetShmLog;
static RTS_SIZE s_uiSizeShmLog;

void ShmLogReset(void)
{
    SysSemStaticEnter(&s_lock);
    s_uiOffsetShmLog = 0;
    s_uiSizeShmLog = 0;
    SysSemStaticLeave(&s_lock);
}

RTS_SIZE ShmLogGetPosition(void)
{
    SysSemStaticEnter(&s_lock);
    RTS_SIZE pos = s_uiOffsetShmLog;
    SysSemStaticLeave(&s_lock);
    return pos;
}

void ShmLogSetPosition(RTS_SIZE uiPosition)
{
    SysSemStaticEnter(&s_lock);
    s_uiOffsetShmLog = uiPosition;
    SysSemStaticLeave(&s_lock);
}

/* Header line: written only when it fits before the end (no wrap). Lock held. */
static int HeaderLine(RTS_HANDLE h, const char *psz)
{
    size_t len = strlen(psz);
    RTS_RESULT r;
    if (s_uiOffsetShmLog + len >= s_uiSizeShmLog)
        return 0;
    SysSharedMemoryWrite(h, s_uiOffsetShmLog, (const RTS_UI8 *)psz, len, &r);
    s_uiOffsetShmLog += len;
    return 1;
}

static RTS_RESULT DumpLocked(RTS_HANDLE h, const LogOptions *o)
{
    static const char stars[] = ";****************************************************************\r\n";
    char line[550];
    int plain = (o->iType & LT_PLAIN) != 0;
#define LINE(s)                                                                                              \
    do {                                                                                                     \
        if (!HeaderLine(h, (s)))                                                                             \
            return ERR_FAILED;                                                                               \
    } while (0)
#define LINEF(...)                                                                                           \
    do {                                                                                                     \
        snprintf(line, sizeof line, __VA_ARGS__);                                                            \
        LINE(line);                                                                                          \
    } while (0)
    LINE(stars);
    LINEF(";<loggername>%.32s</loggername>\r\n", o->szName);
    LINE(";<logoptions>\r\n");
    if (!plain) {
        LINEF(";\t<enable>%d</enable>\r\n", (int)o->bEnable);
        if (o->pszPath != NULL)
            LINEF(";\t<path>%s</path>\r\n", o->pszPath);
        LINE((o->iType & 0x1) ? ";\t<type>highspeed</type>\r\n"
             : (o->iType & 0x2) ? ";\t<type>safe</type>\r\n"
                                : ";\t<type>normal</type>\r\n");
        LINE((o->iType & 0x2000) ? ";\t<timestamp>rtc high resolution</timestamp>\r\n"
             : (o->iType & 0x20) ? ";\t<timestamp>milliseconds</timestamp>\r\n"
             : (o->iType & 0x40) ? ";\t<timestamp>microseconds</timestamp>\r\n"
             : (o->iType & 0x80) ? ";\t<timestamp>nanoseconds</timestamp>\r\n"
                                 : ";\t<timestamp>rtc</timestamp>\r\n");
        LINE((o->iType & 0x100) ? ";\t<deactivatable>0</deactivatable>\r\n" : ";\t<deactivatable>1</deactivatable>\r\n");
        LINE((o->iType & 0x800) ? ";\t<dump>on close</dump>\r\n"
             : (o->iType & 0x1000) ? ";\t<dump>on request</dump>\r\n"
                                   : ";\t<dump>always</dump>\r\n");
        LINEF(";\t<filter>0x%08x<filter>\r\n", (unsigned)o->iFilter);
        LINEF(";\t<maxentries>%d</maxentries>\r\n", (int)o->iMaxEntries);
    }
    LINEF(";\t<maxfiles>%d</maxfiles>\r\n", (int)o->iMaxFiles);
    LINEF(";\t<maxfilesize>%d</maxfilesize>\r\n", (int)o->iMaxFileSize);
    LINE(";</logoptions>\r\n");
    if (!plain) {
        LINE(";<entries>\r\n");
        LINE(";Timestamp, CmpId, ClassId, ErrorId, InfoId, InfoText\r\n");
        LINEF(";ClassId: LOG_INFO\t\t=%d\r\n", 1);
        LINEF(";ClassId: LOG_WARNING\t=%d\r\n", 2);
        LINEF(";ClassId: LOG_ERROR\t\t=%d\r\n", 4);
        LINEF(";ClassId: LOG_EXCEPTION\t=%d\r\n", 8);
        LINEF(";ClassId: LOG_DEBUG\t\t=%d\r\n", 16);
        LINEF(";ClassId: LOG_PRINTF\t=%d\r\n", 32);
        LINEF(";ClassId: LOG_COM\t\t=%d\r\n", 64);
        LINE(";</entries>\r\n");
    }
    LINE(stars);
#undef LINE
#undef LINEF
    return ERR_OK;
}

RTS_RESULT ShmLogDumpOptions(RTS_HANDLE hShmLog, const LogOptions *pOptions)
{
    if (RTS_HANDLE_IS_BAD(hShmLog) || pOptions == NULL)
        return ERR_PARAMETER;
    SysSemStaticEnter(&s_lock);
    RTS_RESULT r = DumpLocked(hShmLog, pOptions);
    SysSemStaticLeave(&s_lock);
    return r;
}

RTS_HANDLE ShmLogBackendCreate(RTS_HANDLE hInstance, CLASSID ClassId, LogOptions *pOptions)
{
    (void)hInstance;
    (void)ClassId;
    RTS_I32 n = 500;
    RTS_RESULT r;
    char key[64];
    snprintf(key, sizeof key, "%s.0.%s", "Logger", "MaxEntries");
    SettgGetIntValue("CmpLog", key, &n, 500, 0);
    if (n < 1)
        n = 1;
    if (n > 100000)
        n = 100000;
    RTS_SIZE size = (RTS_SIZE)n * SHMLOG_ENTRY_SIZE;
    RTS_HANDLE h = SysSharedMemoryCreate(SHMLOG_NAME, 0, &size, &r);
    if (RTS_HANDLE_IS_BAD(h))
        return RTS_INVALID_HANDLE;
    /* A new area is cleared and described as well as a reused one: a reader always finds the
       header, and never zero bytes between lines. */
    void *p = SysSharedMemoryGetPointer(h, &r);
    SysSemStaticEnter(&s_lock);
    s_uiSizeShmLog = size;
    if (p != NULL)
        memset(p, ' ', size);
    if (pOptions != NULL)
        DumpLocked(h, pOptions);
    SysSemStaticLeave(&s_lock);
    return h;
}

RTS_RESULT ShmLogBackendDelete(RTS_HANDLE hLogShm)
{
    if (!RTS_HANDLE_IS_BAD(hLogShm))
        SysSharedMemoryClose(hLogShm);
    return ERR_OK;
}

static void FormatIso(RTS_SYSTIMEDATE d, char *psz, size_t size, RTS_I32 iUtcOffset)
{
    if (SysTimeRtcConvertDateToISO8601(d, psz, size, iUtcOffset) != ERR_OK && size > 0)
        psz[0] = '\0';
}

static void FormatTimestamp(const LogOptions *o, const LogEntry *e, char *psz, size_t size)
{
    RTS_SYSTIMEDATE d;
    memset(&d, 0, sizeof d);
    psz[0] = '\0';
    if (o->iType & 0x2000) {
        RTS_SYSTIME t = e->tTimestamp.ullTs;
        if ((o->iType & LT_PLAIN) && (o->iType & LT_LOCALTIME)) {
            TimezoneInformation tz;
            memset(&tz, 0, sizeof tz);
            SysTimeRtcConvertHighResToLocal(&t, &d);
            SysTimeRtcGetTimezone(&tz);
            /* iBias is added to local time to give UTC: the offset east is its negation. */
            RTS_I32 off = -(RTS_I32)tz.iBias;
            char iso[64];
            RTS_SYSTIMEDATE dz = d;
            FormatIso(dz, iso, sizeof iso, 0);
            size_t n = strlen(iso);
            if (n > 0 && iso[n - 1] == 'Z')
                iso[n - 1] = '\0';
            unsigned a = (unsigned)(off < 0 ? -off : off);
            snprintf(psz, size, "%.40s%c%02u%02u", iso, off < 0 ? '-' : '+', (a / 60) % 100, a % 60);
        } else {
            SysTimeRtcConvertHighResToDate(&t, &d);
            FormatIso(d, psz, size, 0);
        }
    } else if (o->iType & 0x10) {
        SysTimeRtcConvertUtcToDate(e->tTimestamp.ulTs, &d);
        FormatIso(d, psz, size, 0);
    } else if (o->iType & (0x40 | 0x80)) {
        snprintf(psz, size, "%014llu", (unsigned long long)e->tTimestamp.ullTs);
    } else {
        snprintf(psz, size, "%08u", (unsigned)e->tTimestamp.ulTs);
    }
}

/* The entry's line, CR LF included, at most 255 characters. */
static size_t FormatLine(const LogOptions *o, const LogEntry *e, char *line, size_t size)
{
    char ts[64];
    FormatTimestamp(o, e, ts, sizeof ts);
    const char *prefix = e->iClassID == LOG_ERROR       ? "**** ERROR: "
                         : e->iClassID == LOG_EXCEPTION ? "#### Exception: "
                         : e->iClassID == LOG_WARNING   ? "!!!! Warning: "
                                                        : "";
    if (o->iType & LT_PLAIN)
        snprintf(line, size, "%s, %s", ts, prefix);
    else
        snprintf(line, size, "%s, 0x%08x, %d, %d, %u, %s", ts, (unsigned)e->CmpId, (int)e->iClassID,
                 (int)e->iErrorID, (unsigned)e->iInfoID, prefix);
    size_t used = strlen(line);
    size_t il = strnlen(e->szInfo, sizeof e->szInfo);
    size_t room = used + 2 < size ? size - 1 - 2 - used : 0;
    if (il > room)
        il = room;
    memcpy(line + used, e->szInfo, il);
    used += il;
    while (used > 0 && (line[used - 1] == '\r' || line[used - 1] == '\n'))
        used--;
    memcpy(line + used, "\r\n", 3);
    return used + 2;
}

/* Writes the line at the position, wrapping to 0 at the end. Lock held. */
static RTS_RESULT RingWrite(RTS_HANDLE h, const char *line, size_t len)
{
    RTS_SIZE size = s_uiSizeShmLog;
    RTS_RESULT r = ERR_OK, rw = ERR_OK;
    size_t written = 0;
    if (size == 0)
        return ERR_FAILED;
    if (s_uiOffsetShmLog >= size)
        s_uiOffsetShmLog = size - 1;
    while (written < len && rw == ERR_OK) {
        size_t part = len - written;
        if (part > size - s_uiOffsetShmLog)
            part = size - s_uiOffsetShmLog;
        RTS_SIZE n = SysSharedMemoryWrite(h, s_uiOffsetShmLog, (const RTS_UI8 *)line + written, part, &rw);
        written += n;
        s_uiOffsetShmLog += n;
        if (s_uiOffsetShmLog >= size)
            s_uiOffsetShmLog = 0;
        if (n == 0)
            break;
    }
    if (rw != ERR_OK)
        r = rw;
    else if (written < len)
        r = ERR_FAILED;
    return r;
}

RTS_HANDLE ShmLogBackendAdd(RTS_HANDLE hLogShm, LogOptions *pOptions, LogEntry *pLog, RTS_RESULT *pResult)
{
    if (hLogShm == RTS_INVALID_HANDLE)
        return hLogShm;
    if (hLogShm == NULL || pOptions == NULL || pLog == NULL) {
        if (pResult != NULL)
            *pResult = ERR_PARAMETER;
        return hLogShm;
    }
    char line[256];
    size_t len = FormatLine(pOptions, pLog, line, sizeof line);
    SysSemStaticEnter(&s_lock);
    RTS_RESULT r = RingWrite(hLogShm, line, len);
    SysSemStaticLeave(&s_lock);
    if (pResult != NULL)
        *pResult = r;
    return hLogShm;
}
