/* INI backend: each file is held whole in a cache; lookups search the cached
 * text, edits rebuild it, and a changed file is written to a temporary file
 * that then takes the place of the old one. */
#include "SettingsBackend.h"
#include "SettingsIniText.h"

#include "CMUtils.h"
#include "CmpMemPool.h"
#include "SysCpuHandling.h"
#include "SysFile.h"
#include "SysMem.h"
#include "SysSem.h"

#include <stdint.h>
#include <string.h>

#define INI_CMP_NAME "CmpSettings"
#define INI_NAME_LEN 255

/* The length counts the text alone, without the two zero bytes behind it. Both members change
   together; a null pointer goes with length 0. */
typedef struct {
    RTS_SIZE lSize;
    char *pbyFile;   /* lSize bytes of text and two zero bytes, or null */
} INI_SERDEV_CACHE;

/* One record for each settings file, held in the pool; the pointer to it is the handle the Ini
   functions give out. The file handle is open only while the file is being loaded. The filter is a
   run of bracketed section names, and an empty filter admits every section. The prepare flag marks
   a write put off by an open update bracket. */
typedef struct tagINI_SERDEV {
    RTS_HANDLE hFile;
    RTS_HANDLE hSem;
    INI_SERDEV_CACHE Cache;
    RTS_I32 bWriteProtected;
    RTS_I32 bPrepareToWrite;
    char szFileName[INI_NAME_LEN];
    char szFilter[INI_NAME_LEN];
} INI_SERDEV;

/* The pool comes into being with the first use, and its list order decides which file wins a
   lookup. The master is the database file itself; its folder also serves to find other files given
   by a bare name. */
static struct {
    RTS_HANDLE hIniPool;
    INI_SERDEV *pIniMaster;
    char delimiter;
    RTS_UI8 poolBuffer[MEMPOOL_STATIC_BUFFER(1, INI_SERDEV)];
} s_ini = { .hIniPool = RTS_INVALID_HANDLE, .delimiter = '\n' };

/* While this is above 0, UpdateFile puts writes off and SettgBeUpdateCache leaves the caches
   alone, because a reload would throw away edits that exist only in memory. */
RTS_I32 g_settgAccessCounter;

static void SetResult(RTS_RESULT *pResult, RTS_RESULT r)
{
    if (pResult != NULL)
        *pResult = r;
}

/* Never looks beyond max characters, so the caller may pass a piece of a longer text that has no
   terminator of its own. */
static size_t BoundedLen(const char *psz, size_t max)
{
    size_t n = 0;
    while (n < max && psz[n] != '\0')
        ++n;
    return n;
}

static int PoolExists(void)
{
    return s_ini.hIniPool != RTS_INVALID_HANDLE && s_ini.hIniPool != NULL;
}

/* Guards the file list and the cached texts. It is taken again while already held, for instance
   when IniOpen calls UpdateCache, so the holder must be able to enter twice. Where both locks are
   needed, this one comes before the record's own. */
static void PoolLock(void)
{
    if (PoolExists())
        MemPoolLock(s_ini.hIniPool);
}

static void PoolUnlock(void)
{
    if (PoolExists())
        MemPoolUnlock(s_ini.hIniPool);
}

/* Also entered again by its holder: IniWriteValue holds it while ReplaceOrAppend and
   AppendSectionText take it once more. A record whose semaphore is gone is used without locking. */
static void RecLock(INI_SERDEV *pIni)
{
    if (pIni->hSem != RTS_INVALID_HANDLE)
        SysSemEnter(pIni->hSem);
}

static void RecUnlock(INI_SERDEV *pIni)
{
    if (pIni->hSem != RTS_INVALID_HANDLE)
        SysSemLeave(pIni->hSem);
}

static INI_SERDEV *FirstFile(void)
{
    return PoolExists() ? (INI_SERDEV *)MemPoolGetFirstBlock(s_ini.hIniPool, NULL) : NULL;
}

static INI_SERDEV *NextFile(INI_SERDEV *pIni)
{
    return (INI_SERDEV *)MemPoolGetNextBlock(s_ini.hIniPool, pIni, NULL);
}

static int CacheEmpty(const INI_SERDEV *pIni)
{
    return pIni->Cache.pbyFile == NULL || pIni->Cache.lSize == 0;
}

/* Gives an empty string for a missing cache, so the searches need no null check. */
static const char *CacheText(const INI_SERDEV *pIni)
{
    return pIni->Cache.pbyFile != NULL ? pIni->Cache.pbyFile : "";
}

/* The text ends by its size, not at its first zero byte. */
static const char *CacheEnd(const INI_SERDEV *pIni)
{
    /* With no cache the start is taken from CacheText instead of a second literal, so start and
       end are the same address and the range is empty. */
    return pIni->Cache.pbyFile != NULL ? pIni->Cache.pbyFile + pIni->Cache.lSize : CacheText(pIni);
}

/* A position the caller says lies in the cached text; null when it does not. */
static const char *InCache(const INI_SERDEV *pIni, const char *pos)
{
    /* Compared as integers, since ordering pointers of different objects is undefined in C. The
       end position itself is accepted; a search from there has length 0 and finds nothing. */
    uintptr_t p = (uintptr_t)pos, b = (uintptr_t)CacheText(pIni), e = (uintptr_t)CacheEnd(pIni);
    return pos != NULL && p >= b && p <= e ? pos : NULL;
}

/* Ends the life of every pointer into the text, among them what IniFindSection and IniReadValue2
   handed out. */
static void FreeCache(INI_SERDEV *pIni)
{
    if (pIni->Cache.pbyFile != NULL)
        SysMemFreeData(INI_CMP_NAME, pIni->Cache.pbyFile);
    pIni->Cache.pbyFile = NULL;
    pIni->Cache.lSize = 0;
}

static void CloseOsFile(INI_SERDEV *pIni)
{
    if (pIni->hFile != RTS_INVALID_HANDLE) {
        SysFileClose(pIni->hFile);
        pIni->hFile = RTS_INVALID_HANDLE;
    }
}

/* ---- names ---- */

/* Whether the stored form of a name fits its buffer: a cut name would be another file. */
static int NameFits(const char *pszName)
{
    /* The 4 is the .cfg that StoreName will add. A name of 250 characters without a dot makes 254
       and fits; 251 would make 255 and leave no room for the terminator. */
    size_t len = strlen(pszName) + (strchr(pszName, '.') == NULL ? 4 : 0);
    return len < INI_NAME_LEN;
}

/* A name without any '.' gets ".cfg". */
static void StoreName(INI_SERDEV *pIni, const char *pszName)
{
    /* Plant is stored as Plant.cfg. A dot anywhere in the path counts, so ../Plant stays as it is. */
    CMUtlSafeStrCpy(pIni->szFileName, sizeof pIni->szFileName, pszName);
    if (strchr(pIni->szFileName, '.') == NULL)
        CMUtlSafeStrCat(pIni->szFileName, sizeof pIni->szFileName, ".cfg");
}

/* Backup name: the last character replaced by '_'. Writers that deleted the old file before
 * moving the new one into place left the text there when they stopped in between. */
static void BackupName(const INI_SERDEV *pIni, char *pszOut, size_t size)
{
    /* Master.cfg gives Master.cf_. */
    CMUtlSafeStrCpy(pszOut, size, pIni->szFileName);
    size_t len = strlen(pszOut);
    if (len > 0)
        pszOut[len - 1] = '_';
}

/* The name in the master's folder, for a bare name whose file is missing or empty. */
static int NameInMasterFolder(const INI_SERDEV *pIni, char *pszOut, size_t size)
{
    /* The master has no folder to borrow from but its own, so it is left out, as is a name that
       already carries a path. */
    if (s_ini.pIniMaster == NULL || s_ini.pIniMaster == pIni)
        return 0;
    if (strchr(pIni->szFileName, '/') != NULL || strchr(pIni->szFileName, '\\') != NULL)
        return 0;
    const char *master = s_ini.pIniMaster->szFileName;
    const char *slash = strrchr(master, '/');
    const char *back = strrchr(master, '\\');
    /* A path may mix both separators; the later one ends the folder. With the master at
       conf/Master.cfg, the bare name Drives.cfg becomes conf/Drives.cfg. */
    if (back != NULL && (slash == NULL || back > slash))
        slash = back;
    if (slash == NULL)
        return 0;
    size_t dirLen = (size_t)(slash - master) + 1;
    if (dirLen + strlen(pIni->szFileName) + 1 > size)
        return 0;
    memcpy(pszOut, master, dirLen);
    strcpy(pszOut + dirLen, pIni->szFileName);
    return 1;
}

/* ---- cache and file ---- */

/* Loads the whole file into the cache. A file whose write stopped after the
 * old file was deleted is recovered from its temporary (backup) name. */
static RTS_RESULT UpdateCache(INI_SERDEV *pIni)
{
    RTS_RESULT r;
    char backup[INI_NAME_LEN];
    char other[INI_NAME_LEN];
    int fromBackup = 0;

    /* Held over the whole load, because lookups run on the text that is replaced here. */
    PoolLock();
    CloseOsFile(pIni);
    RTS_SIZE size = SysFileGetSize(pIni->szFileName, &r);
    if (size == 0 && NameInMasterFolder(pIni, other, sizeof other)) {
        RTS_SIZE s2 = SysFileGetSize(other, &r);
        if (s2 != 0) {
            /* The record keeps the name that was found, so later writes go to the master's folder
               as well. */
            CMUtlSafeStrCpy(pIni->szFileName, sizeof pIni->szFileName, other);
            size = s2;
        }
    }
    /* Built only now, after the name may have changed, so that the backup is looked for beside the
       file actually used. */
    BackupName(pIni, backup, sizeof backup);
    if (size == 0) {
        size = SysFileGetSize(backup, &r);
        /* A missing file and an empty one look the same here. The old cache has not been touched
           yet, so after ERR_NO_OBJECT from this point an already open record still has its text. */
        if (size == 0) {
            PoolUnlock();
            return ERR_NO_OBJECT;
        }
        fromBackup = 1;
    }

    RecLock(pIni);
    FreeCache(pIni);
    /* The two extra bytes take the zeros set at the end. From here on the old text is gone, and
       each failure below has to drop the half-made cache before it unlocks. */
    char *buf = (char *)SysMemAllocData(INI_CMP_NAME, size + 2, &r);
    if (buf == NULL) {
        RecUnlock(pIni);
        PoolUnlock();
        return ERR_NOMEMORY;
    }
    pIni->Cache.pbyFile = buf;
    pIni->Cache.lSize = size;

    RTS_HANDLE h = RTS_INVALID_HANDLE;
    if (!fromBackup)
        h = SysFileOpen(pIni->szFileName, AM_READ, &r);
    /* Reached when only the backup has text, and also when the file has a size but cannot be
       opened. The backup is opened once to prove it is readable before anything is deleted or
       renamed. */
    if (h == RTS_INVALID_HANDLE) {
        RTS_HANDLE hb = SysFileOpen(backup, AM_READ, &r);
        if (hb == RTS_INVALID_HANDLE) {
            FreeCache(pIni);
            RecUnlock(pIni);
            PoolUnlock();
            return ERR_NO_OBJECT;
        }
        SysFileClose(hb);
        /* An empty file of the own name is what the interrupted write left. */
        if (fromBackup)
            SysFileDelete(pIni->szFileName);
        SysFileRename(backup, pIni->szFileName);
        h = SysFileOpen(pIni->szFileName, AM_READ, &r);
        if (h == RTS_INVALID_HANDLE) {
            FreeCache(pIni);
            RecUnlock(pIni);
            PoolUnlock();
            return ERR_NO_OBJECT;
        }
    }
    pIni->hFile = h;
    RTS_SIZE got = SysFileRead(h, (unsigned char *)buf, size, &r);
    /* A short read would leave part of the buffer without text, and a later write would put that
       into the file. So the cache is dropped as a whole. */
    if (got != size) {
        FreeCache(pIni);
        CloseOsFile(pIni);
        RecUnlock(pIni);
        PoolUnlock();
        return ERR_NO_OBJECT;
    }
    buf[size] = '\0';
    buf[size + 1] = '\0';
    r = SysFileClose(h);
    pIni->hFile = RTS_INVALID_HANDLE;
    RecUnlock(pIni);
    PoolUnlock();
    return r;
}

/* Tries to open the file for appending, which leaves its text alone, and takes a failure as write
   protection. Replaces whatever the flag held before. */
static void WriteProtectionTest(INI_SERDEV *pIni)
{
    RTS_RESULT r;
    RTS_HANDLE h = SysFileOpen(pIni->szFileName, AM_APPEND, &r);
    if (h == RTS_INVALID_HANDLE) {
        pIni->bWriteProtected = 1;
        return;
    }
    pIni->bWriteProtected = 0;
    SysFileClose(h);
}

/* Writes the cache through a temporary file of a unique name; the old file stays untouched
 * until the new text is complete on the device, and a link planted at either name is never
 * written through. */
static RTS_RESULT UpdateFile(INI_SERDEV *pIni)
{
    /* A record without text is refused, so a file that never loaded is not overwritten with
       nothing. IniOpen also relies on this to fail for a missing file when no option was given. */
    if (pIni == NULL || CacheEmpty(pIni))
        return ERR_PARAMETER;
    CloseOsFile(pIni);
    /* Tested before the bracket, so a write to a protected file is reported at once and not first
       when the bracket closes. */
    if (pIni->bWriteProtected)
        return ERR_NO_ACCESS_RIGHTS;
    /* Inside a bracket the edit stays in the cache and the caller gets ERR_OK.
       SettgBeStoreDatabase writes it when the last bracket ends, and that is where a write error
       then shows. */
    if (g_settgAccessCounter > 0) {
        pIni->bPrepareToWrite = 1;
        return ERR_OK;
    }
    RTS_RESULT r = SysFileSave(pIni->szFileName, pIni->Cache.pbyFile, pIni->Cache.lSize, 0);
    if (r == ERR_NO_WRITE_PERMISSION || r == ERR_NO_OBJECT)
        return ERR_NO_ACCESS_RIGHTS;
    /* After a failed save the flag stays as it was, and the cache still holds the new text. */
    if (r == ERR_OK)
        pIni->bPrepareToWrite = 0;
    return r;
}

/* Replaces delLen bytes at pos with ins; the cache is rebuilt in a new buffer. */
static RTS_RESULT Splice(INI_SERDEV *pIni, size_t pos, size_t delLen, const char *ins, size_t insLen)
{
    /* Every edit of a cached text ends here. Example: on a=1 and a newline, position 2, one byte
       removed and 25 inserted, the length goes from 4 to 5 and the line reads a=25. When memory
       runs out the old cache stays complete. On success the old buffer is freed, so positions
       found before the call must be looked up again. The caller guarantees that pos and delLen lie
       inside the text. */
    RTS_RESULT r;
    size_t oldLen = pIni->Cache.pbyFile != NULL ? pIni->Cache.lSize : 0;
    size_t newLen = oldLen - delLen + insLen;
    char *buf = (char *)SysMemAllocData(INI_CMP_NAME, newLen + 2, &r);
    if (buf == NULL)
        return ERR_NOMEMORY;
    /* The lengths are tested because the cache and the inserted text may be null when there is
       nothing to copy. */
    if (pos > 0)
        memcpy(buf, pIni->Cache.pbyFile, pos);
    if (insLen > 0)
        memcpy(buf + pos, ins, insLen);
    if (oldLen > pos + delLen)
        memcpy(buf + pos + insLen, pIni->Cache.pbyFile + pos + delLen, oldLen - pos - delLen);
    buf[newLen] = '\0';
    buf[newLen + 1] = '\0';
    /* Freed only after all pieces are copied, so the inserted text could itself lie in the old
       buffer. */
    FreeCache(pIni);
    pIni->Cache.pbyFile = buf;
    pIni->Cache.lSize = newLen;
    return ERR_OK;
}

/* Appends "[name]" to the cached text, with the blank line before it that separates sections. */
static RTS_RESULT AppendSectionText(INI_SERDEV *pIni, const char *pszSection)
{
    char header[INI_NAME_LEN + 4];
    size_t len = 0;
    RecLock(pIni);
    const char *text = CacheText(pIni);
    size_t textLen = pIni->Cache.pbyFile != NULL ? pIni->Cache.lSize : 0;
    /* Brings the text to one blank line before the header. Text ending in a=1 gets two newlines,
       text ending in one newline gets one more, text ending in two gets none, and an empty file
       starts directly with the header. */
    if (textLen > 0 && text[textLen - 1] != '\n')
        header[len++] = s_ini.delimiter, header[len++] = s_ini.delimiter;
    else if (textLen == 1 || (textLen > 1 && text[textLen - 2] != '\n'))
        header[len++] = s_ini.delimiter;
    header[len] = '\0';
    /* A name that already begins with a bracket, or with a semicolon, is put in as it stands;
       others get their brackets here. Both forms stop at 254 characters, so with two leading
       newlines and the closing one the header still fits its 259 bytes. */
    if (pszSection[0] == '[' || pszSection[0] == ';')
        CMUtlsnprintf(header + len, sizeof header - len, "%.*s", INI_NAME_LEN - 1, pszSection);
    else
        CMUtlsnprintf(header + len, sizeof header - len, "[%.*s]", INI_NAME_LEN - 3, pszSection);
    len = strlen(header);
    if (len < sizeof header - 1)
        header[len++] = s_ini.delimiter;
    RTS_RESULT r = Splice(pIni, textLen, 0, header, len);
    RecUnlock(pIni);
    return r;
}

/* The section on its own is written at once; the write's result is not reported. */
static RTS_RESULT AppendSection(INI_SERDEV *pIni, const char *pszSection)
{
    RTS_RESULT r = AppendSectionText(pIni, pszSection);
    if (r != ERR_OK)
        return r;
    UpdateFile(pIni);
    return ERR_OK;
}

/* Puts "key=value" at the first blank line of the section, else at its end. */
static RTS_RESULT AppendKey(INI_SERDEV *pIni, const char *pszSection, const char *pszKey, const char *pszValue,
                            size_t valueLen)
{
    char bracketed[INI_NAME_LEN];
    IniTextBracketLong(bracketed, sizeof bracketed, pszSection, 0);
    const char *hdr = IniTextFindSection(CacheText(pIni), CacheEnd(pIni), bracketed);
    if (hdr == NULL) {
        /* Only the cache takes the header here: the caller writes the file once the key is in,
         * so a set that fails leaves the file as it was. */
        RTS_RESULT r = AppendSectionText(pIni, pszSection);
        if (r != ERR_OK)
            return r;
        /* Looked up again because the append has rebuilt the cache in a new buffer. */
        hdr = IniTextFindSection(CacheText(pIni), CacheEnd(pIni), bracketed);
        if (hdr == NULL)
            return ERR_FAILED;
    }
    /* Taken only now: an appended header would have made an earlier start and end stale. */
    const char *text = CacheText(pIni);
    const char *textEnd = CacheEnd(pIni);
    const char *close = memchr(hdr, ']', (size_t)(textEnd - hdr));
    if (close == NULL)
        return ERR_PARAMETER;
    /* The next opening bracket ends the section, or the end of the text for the last one. */
    const char *end = memchr(close, '[', (size_t)(textEnd - close));
    if (end == NULL)
        end = textEnd;
    size_t pos;
    int leadLf = 0;
    const char *blank = NULL;
    /* Finds two newlines in a row and takes the second, which is the blank line itself. In a
       section A with x=1, a blank line and then section B, a new y=2 lands directly below x=1 and
       the blank line still separates the two sections. */
    for (const char *p = close; p + 1 < end; ++p) {
        if (p[0] == '\n' && p[1] == '\n') {
            blank = p + 1;
            break;
        }
    }
    if (blank != NULL) {
        pos = (size_t)(blank - text);
    } else {
        pos = (size_t)(end - text);
        /* When the last line has no newline, one goes in first; otherwise the new key would be
           glued to the value before it. */
        leadLf = pos == 0 || text[pos - 1] != '\n';
    }
    size_t keyLen = strlen(pszKey);
    /* Optional newline, key, equals sign, value and closing newline; the copying below fills
       exactly this length. */
    size_t insLen = (size_t)leadLf + keyLen + 1 + valueLen + 1;
    RTS_RESULT r;
    char *ins = (char *)SysMemAllocData(INI_CMP_NAME, insLen + 1, &r);
    if (ins == NULL)
        return ERR_NOMEMORY;
    size_t k = 0;
    if (leadLf)
        ins[k++] = s_ini.delimiter;
    memcpy(ins + k, pszKey, keyLen);
    k += keyLen;
    ins[k++] = '=';
    memcpy(ins + k, pszValue, valueLen);
    k += valueLen;
    ins[k++] = s_ini.delimiter;
    r = Splice(pIni, pos, 0, ins, k);
    SysMemFreeData(INI_CMP_NAME, ins);
    return r;
}

/* Replaces the value found at pValue (length by the value rule) or appends the key. */
static RTS_RESULT ReplaceOrAppend(INI_SERDEV *pIni, const char *pszSection, const char *pszKey, const char *pszValue,
                                  size_t valueLen, const char *pKeyInText)
{
    /* A null key position means append. Otherwise it must point into the current cache, so no edit
       or reload may happen between the lookup and this call; the callers hold the pool lock across
       both. */
    RTS_RESULT r;
    RecLock(pIni);
    if (pKeyInText != NULL) {
        size_t oldLen;
        /* The value starts behind the key text; its old length tells Splice how much to cut, so
           only the value changes and the rest of the line stays. */
        const char *val = IniTextValue(pKeyInText + strlen(pszKey), CacheEnd(pIni), &oldLen);
        r = Splice(pIni, (size_t)(val - CacheText(pIni)), oldLen, pszValue, valueLen);
    } else {
        r = AppendKey(pIni, pszSection, pszKey, pszValue, valueLen);
    }
    RecUnlock(pIni);
    return r;
}

/* ---- lookups ---- */

static int FilterLets(const INI_SERDEV *pIni, const char *pszSection)
{
    char bracketed[INI_NAME_LEN];
    if (pIni->szFilter[0] == '\0')
        return 1;
    if (!IniTextBracketWhole(bracketed, sizeof bracketed, pszSection))
        return 0;
    /* The brackets make the comparison one of whole names: a filter of [SysFile][CmpLog] admits
       SysFile but not Sys, because [Sys] does not occur in it. */
    return CMUtlStrIStr(pIni->szFilter, bracketed) != NULL;
}

/* Key line in the file through the settings rules; null when missing. */
static const char *FindKeyInFile(const INI_SERDEV *pIni, const char *pszSection, const char *pszKey)
{
    char bracketed[INI_NAME_LEN];
    if (!IniTextBracketWhole(bracketed, sizeof bracketed, pszSection))
        return NULL;
    const char *end = CacheEnd(pIni);
    const char *hdr = IniTextFindSection(CacheText(pIni), end, bracketed);
    if (hdr == NULL)
        return NULL;
    const char *body = memchr(hdr, ']', (size_t)(end - hdr));
    if (body == NULL)
        return NULL;
    ++body;
    /* The search stops at the end of this section's body, so a key of the same name in a later
       section is not taken. */
    return IniTextFindKey(body, IniTextBodyEnd(body, end), pszKey);
}

static int HasSection(const INI_SERDEV *pIni, const char *pszSection)
{
    char bracketed[INI_NAME_LEN];
    if (!IniTextBracketWhole(bracketed, sizeof bracketed, pszSection))
        return 0;
    return IniTextFindSection(CacheText(pIni), CacheEnd(pIni), bracketed) != NULL;
}

/* First file, in list order, whose filter admits the section and that has the key. */
static INI_SERDEV *FindKeyLoop(const char *pszSection, const char *pszKey, const char **ppKey)
{
    if (!IniTextIsValidName(pszSection) || !IniTextIsValidName(pszKey))
        return NULL;
    /* List order is the precedence: when two files hold the same key, the later one stays hidden.
       A file whose filter does not admit the section is passed over even if the key is in it. */
    for (INI_SERDEV *p = FirstFile(); p != NULL; p = NextFile(p)) {
        if (!FilterLets(p, pszSection))
            continue;
        const char *k = FindKeyInFile(p, pszSection, pszKey);
        if (k != NULL) {
            *ppKey = k;
            return p;
        }
    }
    return NULL;
}

/* Two passes, so that a new key joins a section that already exists, even in a file further down
   the list, before a new section is started elsewhere. Protected files are left out of both; null
   means no file may take the section. */
static INI_SERDEV *FindAPlaceToWrite(const char *pszSection)
{
    for (INI_SERDEV *p = FirstFile(); p != NULL; p = NextFile(p))
        if (!p->bWriteProtected && FilterLets(p, pszSection) && HasSection(p, pszSection))
            return p;
    for (INI_SERDEV *p = FirstFile(); p != NULL; p = NextFile(p))
        if (!p->bWriteProtected && FilterLets(p, pszSection))
            return p;
    return NULL;
}

/* ---- file records ---- */

static INI_SERDEV *FindOpenRecord(const char *pszName)
{
    int hasDot = strchr(pszName, '.') != NULL;
    size_t len = strlen(pszName);
    for (INI_SERDEV *p = FirstFile(); p != NULL; p = NextFile(p)) {
        if (hasDot ? strcmp(p->szFileName, pszName) == 0 : strncmp(p->szFileName, pszName, len) == 0)
            return p;
    }
    return NULL;
}

static RTS_RESULT CreatePool(void)
{
    RTS_RESULT r;
    if (PoolExists())
        return ERR_OK;
    /* The first block memory is the static buffer in s_ini, so settings can be read early in
       startup. */
    s_ini.hIniPool = MemPoolCreateStatic(sizeof(INI_SERDEV), sizeof s_ini.poolBuffer, &s_ini.poolBuffer, &r);
    if (s_ini.hIniPool == RTS_INVALID_HANDLE)
        return ERR_NOTINITIALIZED;
    return ERR_OK;
}

/* Gives a record with its lock and name but not yet in the list: the caller appends it once it is
   filled. The cleared filter admits every section and the write flags start at 0. */
static INI_SERDEV *NewRecord(const char *pszName, RTS_RESULT *pResult)
{
    RTS_RESULT r;
    INI_SERDEV *p = (INI_SERDEV *)MemPoolGetBlock2(s_ini.hIniPool, 1, INI_CMP_NAME, &r);
    if (p == NULL) {
        *pResult = ERR_NOMEMORY;
        return NULL;
    }
    memset(p, 0, sizeof *p);
    p->hFile = RTS_INVALID_HANDLE;
    p->hSem = SysSemCreate(&r);
    if (p->hSem == RTS_INVALID_HANDLE) {
        MemPoolPutBlock(p);
        *pResult = r != ERR_OK ? r : ERR_NOMEMORY;
        return NULL;
    }
    StoreName(p, pszName);
    *pResult = ERR_OK;
    return p;
}

/* Opening a name that is already open gives the same record back, freshly loaded from disk, so two
   callers share one cache. A new record that cannot be loaded or created is removed again; an
   existing one stays in the list even when the caller gets null. */
RTS_HANDLE IniOpen(const char *pszFileName, RTS_UI32 options, RTS_RESULT *pResult)
{
    RTS_RESULT r;
    if (pszFileName == NULL || pszFileName[0] == '\0') {
        SetResult(pResult, ERR_PARAMETER);
        return NULL;
    }
    if (!NameFits(pszFileName)) {
        SetResult(pResult, ERR_BUFFERSIZE);
        return NULL;
    }
    r = CreatePool();
    if (r != ERR_OK) {
        SetResult(pResult, r);
        return NULL;
    }
    PoolLock();
    INI_SERDEV *p = FindOpenRecord(pszFileName);
    int isNew = p == NULL;
    if (isNew) {
        p = NewRecord(pszFileName, &r);
        if (p == NULL) {
            PoolUnlock();
            SetResult(pResult, r);
            return NULL;
        }
    }
    if (options & INI_OPEN_DELETE)
        SysFileDelete(p->szFileName);
    r = UpdateCache(p);
    /* ERR_NO_OBJECT covers a missing and an empty file. The options then decide whether it is
       created empty, opened for appending, or restored from the cache. */
    if (r == ERR_NO_OBJECT) {
        if (options & INI_OPEN_CREATE) {
            r = SysFileSave(p->szFileName, "", 0, 0);
            if (r == ERR_NO_WRITE_PERMISSION)
                r = ERR_NO_ACCESS_RIGHTS;
            /* A record opened earlier may still hold text from before the file was lost; the new
               file is empty, so the cache has to be empty too. */
            RecLock(p);
            FreeCache(p);
            RecUnlock(p);
        } else if (options & INI_OPEN_APPEND) {
            RTS_HANDLE h = SysFileOpen(p->szFileName, AM_APPEND, &r);
            if (h != RTS_INVALID_HANDLE)
                r = SysFileClose(h);
            else
                r = ERR_NO_ACCESS_RIGHTS;
        } else {
            /* Without options a record that still has its text writes it back. A new record has
               none, so UpdateFile answers ERR_PARAMETER and the open fails; SettgBeInit uses that
               to notice a missing database. */
            r = UpdateFile(p);
        }
    }
    /* Put in the list before the result is looked at, because IniDelete below takes the record out
       of that list. */
    if (isNew)
        MemPoolAppendUsedBlock(p);
    if (r != ERR_OK) {
        if (isNew)
            IniDelete(p);
        PoolUnlock();
        SetResult(pResult, r);
        return NULL;
    }
    PoolUnlock();
    SetResult(pResult, ERR_OK);
    return (RTS_HANDLE)p;
}

/* Makes a record from text in memory, without reading a file and without looking for an open
   record of the same name. The content is copied, so the caller may release its own; a file
   appears only when a later edit is written. */
RTS_HANDLE IniOpen2(const char *pszFileName, const char *pIniContent, RTS_SIZE iniContentSize, RTS_RESULT *pResult)
{
    RTS_RESULT r;
    if (pszFileName == NULL || (pIniContent == NULL && iniContentSize > 0)) {
        SetResult(pResult, ERR_PARAMETER);
        return NULL;
    }
    if (!NameFits(pszFileName)) {
        SetResult(pResult, ERR_BUFFERSIZE);
        return NULL;
    }
    r = CreatePool();
    if (r != ERR_OK) {
        SetResult(pResult, r);
        return NULL;
    }
    PoolLock();
    INI_SERDEV *p = NewRecord(pszFileName, &r);
    if (p == NULL) {
        PoolUnlock();
        SetResult(pResult, r);
        return NULL;
    }
    p->Cache.pbyFile = (char *)SysMemAllocData(INI_CMP_NAME, iniContentSize + 2, &r);
    if (p->Cache.pbyFile == NULL) {
        /* Undone by hand: the record is not in the list yet, and IniDelete would try to remove it
           from there. */
        SysSemDelete(p->hSem);
        MemPoolPutBlock(p);
        PoolUnlock();
        SetResult(pResult, ERR_NOMEMORY);
        return NULL;
    }
    if (iniContentSize > 0)
        memcpy(p->Cache.pbyFile, pIniContent, iniContentSize);
    p->Cache.lSize = iniContentSize;
    MemPoolAppendUsedBlock(p);
    PoolUnlock();
    SetResult(pResult, ERR_OK);
    return (RTS_HANDLE)p;
}

/* Closes only the operating system's file. The record, its text and the handle stay usable;
   IniDelete is what ends them. */
RTS_RESULT IniClose(RTS_HANDLE hIniFile)
{
    if (RTS_HANDLE_IS_BAD(hIniFile))
        return ERR_PARAMETER;
    INI_SERDEV *p = (INI_SERDEV *)hIniFile;
    if (p->hFile == RTS_INVALID_HANDLE)
        return ERR_OK;
    RTS_RESULT r = SysFileClose(p->hFile);
    p->hFile = RTS_INVALID_HANDLE;
    return r;
}

RTS_RESULT IniDelete(RTS_HANDLE hIniFile)
{
    if (RTS_HANDLE_IS_BAD(hIniFile))
        return ERR_FAILED;
    INI_SERDEV *p = (INI_SERDEV *)hIniFile;
    /* Out of the list first, so that no lookup can reach the record while its parts are released. */
    MemPoolRemoveUsedBlock(p);
    /* Forgotten together with the record; otherwise the database name and the master's folder
       would be read from freed memory. */
    if (s_ini.pIniMaster == p)
        s_ini.pIniMaster = NULL;
    if (p->hSem != RTS_INVALID_HANDLE)
        SysSemDelete(p->hSem);
    p->hSem = RTS_INVALID_HANDLE;
    RTS_RESULT r = IniClose(p);
    FreeCache(p);
    MemPoolPutBlock(p);
    return r;
}

/* Gives the position of the header in the cached text, as IniRemoveKey and IniRemoveAllKeys expect
   it. It holds only until the next edit or reload of this file. */
char *IniFindSection(RTS_HANDLE hIniFile, const char *pszSection)
{
    char bracketed[INI_NAME_LEN];
    if (RTS_HANDLE_IS_BAD(hIniFile) || pszSection == NULL)
        return NULL;
    INI_SERDEV *p = (INI_SERDEV *)hIniFile;
    IniTextBracketLong(bracketed, sizeof bracketed, pszSection, 1);
    return (char *)IniTextFindSection(CacheText(p), CacheEnd(p), bracketed);
}

/* Single-file lookup: the key between the section's header and the next ']'. */
static const char *FindKey2(const INI_SERDEV *pIni, const char *pszSection, const char *pszKey)
{
    char bracketed[INI_NAME_LEN];
    IniTextBracketLong(bracketed, sizeof bracketed, pszSection, 0);
    const char *end = CacheEnd(pIni);
    const char *hdr = IniTextFindSection(CacheText(pIni), end, bracketed);
    if (hdr == NULL)
        return NULL;
    /* Starts behind the header's own closing bracket, so the next one found belongs to the
       following section. */
    const char *from = hdr + strlen(bracketed);
    const char *to = memchr(from, ']', (size_t)(end - from));
    if (to == NULL)
        to = end;
    return IniTextFindKey(from, to, pszKey);
}

/* The length goes in as the buffer size and comes out as the characters copied. With the value
   12345 and a size of 4, the buffer gets 123, the length becomes 3 and the result is
   ERR_BUFFERSIZE; with a null buffer the length becomes 6. Without a length the call only confirms
   that the key exists. */
static RTS_RESULT CopyValue(const char *pKeyEnd, const char *pEnd, char *pszValue, RTS_I32 *piLen)
{
    size_t len;
    const char *val = IniTextValue(pKeyEnd, pEnd, &len);
    if (piLen == NULL)
        return ERR_OK;
    if (pszValue == NULL) {
        *piLen = (RTS_I32)len + 1;
        return ERR_OK;
    }
    if (*piLen <= 0)
        return ERR_PARAMETER;
    size_t room = (size_t)*piLen - 1;
    size_t n = len < room ? len : room;
    memcpy(pszValue, val, n);
    pszValue[n] = '\0';
    *piLen = (RTS_I32)n;
    return len > room ? ERR_BUFFERSIZE : ERR_OK;
}

RTS_RESULT IniReadValue(RTS_HANDLE hIniFile, const char *pszSection, const char *pszKey, char *pszValue,
                        RTS_I32 *piMaxLen)
{
    if (RTS_HANDLE_IS_BAD(hIniFile))
        return ERR_FAILED;
    if (pszSection == NULL || pszKey == NULL)
        return ERR_PARAMETER;
    PoolLock();
    const INI_SERDEV *p = (const INI_SERDEV *)hIniFile;
    /* Reads this one file and does not ask its filter. A missing key gives ERR_NO_OBJECT here,
       unlike the ERR_FAILED of SettgBeGetStringValue. */
    const char *k = IniTextIsValidName(pszKey) ? FindKey2(p, pszSection, pszKey) : NULL;
    RTS_RESULT r = k != NULL ? CopyValue(k + strlen(pszKey), CacheEnd(p), pszValue, piMaxLen) : ERR_NO_OBJECT;
    PoolUnlock();
    return r;
}

/* Hands out a pointer into the cached text instead of a copy. The value is not terminated where it
   ends; the rest of the file follows, so the caller has to find the end itself. The pointer dies
   with the next edit or reload. */
RTS_RESULT IniReadValue2(RTS_HANDLE hIniFile, const char *pszSection, const char *pszKey, char **ppszValue)
{
    if (RTS_HANDLE_IS_BAD(hIniFile))
        return ERR_FAILED;
    INI_SERDEV *p = (INI_SERDEV *)hIniFile;
    /* Files with .cfg in their name are refused, which includes each name that StoreName
       completed. */
    if (CMUtlStrIStr(p->szFileName, ".cfg") != NULL)
        return ERR_NOT_ALLOWED;
    if (ppszValue == NULL || pszSection == NULL || pszKey == NULL)
        return ERR_PARAMETER;
    PoolLock();
    const char *k = IniTextIsValidName(pszKey) ? FindKey2(p, pszSection, pszKey) : NULL;
    RTS_RESULT r = ERR_NO_OBJECT;
    if (k != NULL) {
        size_t len;
        *ppszValue = (char *)IniTextValue(k + strlen(pszKey), CacheEnd(p), &len);
        r = ERR_OK;
    }
    PoolUnlock();
    return r;
}

RTS_RESULT IniWriteValue(RTS_HANDLE hIniFile, const char *pszSection, const char *pszKey, const char *pszValue,
                         RTS_I32 iLen)
{
    if (RTS_HANDLE_IS_BAD(hIniFile))
        return ERR_FAILED;
    INI_SERDEV *p = (INI_SERDEV *)hIniFile;
    if (pszSection == NULL)
        return ERR_PARAMETER;
    /* No key, no value and length 0 is the request for the bare section. An existing section is
       left alone, so repeating the call does not write the file again. */
    if (pszKey == NULL && pszValue == NULL && iLen == 0) {
        RTS_RESULT r = ERR_OK;
        if (!IniTextIsValidName(pszSection))
            return ERR_NOT_SUPPORTED;
        RecLock(p);
        if (IniFindSection(p, pszSection) == NULL)
            r = AppendSection(p, pszSection);
        RecUnlock(p);
        return r;
    }
    if (pszKey == NULL || pszValue == NULL || iLen < 0)
        return ERR_PARAMETER;
    /* The length is an upper limit; a terminator before it ends the value. */
    size_t valueLen = BoundedLen(pszValue, (size_t)iLen);
    if (!IniTextIsValidName(pszSection) || !IniTextIsValidName(pszKey)
        || !IniTextIsValidValue(pszValue, valueLen))
        return ERR_NOT_SUPPORTED;
    PoolLock();
    if (!FilterLets(p, pszSection) || p->bWriteProtected) {
        IniClose(p);
        PoolUnlock();
        return ERR_NO_ACCESS_RIGHTS;
    }
    RecLock(p);
    /* Looked up under the same lock as the edit that follows, since the position is only good
       while the text does not move. */
    const char *k = FindKey2(p, pszSection, pszKey);
    RTS_RESULT r = ReplaceOrAppend(p, pszSection, pszKey, pszValue, valueLen, k);
    RecUnlock(p);
    /* The cache has the new value already. When the write fails, the error goes back to the caller
       but later reads still see the new value. */
    if (r == ERR_OK)
        r = UpdateFile(p);
    IniClose(p);
    PoolUnlock();
    return r;
}

/* Line of the key inside the body after the header at pszSection. */
RTS_RESULT IniRemoveKey(RTS_HANDLE hIniFile, const char *pszSection, const char *pszKey)
{
    if (RTS_HANDLE_IS_BAD(hIniFile) || pszSection == NULL || pszKey == NULL)
        return ERR_PARAMETER;
    INI_SERDEV *p = (INI_SERDEV *)hIniFile;
    RTS_RESULT r = ERR_NO_OBJECT;
    RecLock(p);
    const char *text = CacheText(p);
    const char *textEnd = CacheEnd(p);
    /* The section argument is a position in this file's cached text, as IniFindSection returns it,
       not a name. Anything outside the text becomes null and ends in ERR_NO_OBJECT. */
    const char *hdr = InCache(p, pszSection);
    const char *body = hdr != NULL ? memchr(hdr, ']', (size_t)(textEnd - hdr)) : NULL;
    if (body != NULL && IniTextIsValidName(pszKey)) {
        ++body;
        const char *k = IniTextFindKey(body, IniTextBodyEnd(body, textEnd), pszKey);
        if (k != NULL) {
            /* Widens the hit to the whole line, from behind the previous newline up to and
               including its own line end, with either LF or CR LF. Removing x from a section with
               the lines x=1 and y=2 leaves y=2 directly below the header. */
            const char *start = k;
            while (start > text && start[-1] != '\n')
                --start;
            const char *end = k;
            while (end < textEnd && *end != '\r' && *end != '\n')
                ++end;
            if (end < textEnd && *end == '\r')
                ++end;
            if (end < textEnd && *end == '\n')
                ++end;
            /* Changes the cache only; SettgBeRemoveKey writes the file afterwards. */
            r = Splice(p, (size_t)(start - text), (size_t)(end - start), NULL, 0);
        }
    }
    RecUnlock(p);
    return r;
}

/* Empties the section body but keeps the header and the blank lines ending it. */
RTS_RESULT IniRemoveAllKeys(RTS_HANDLE hIniFile, const char *pszSection)
{
    if (RTS_HANDLE_IS_BAD(hIniFile) || pszSection == NULL)
        return ERR_PARAMETER;
    INI_SERDEV *p = (INI_SERDEV *)hIniFile;
    RecLock(p);
    const char *text = CacheText(p);
    const char *textEnd = CacheEnd(p);
    /* A header position as in IniRemoveKey, not a section name. */
    const char *hdr = InCache(p, pszSection);
    const char *body = hdr != NULL ? memchr(hdr, ']', (size_t)(textEnd - hdr)) : NULL;
    if (body == NULL) {
        RecUnlock(p);
        return ERR_PARAMETER;
    }
    ++body;
    const char *end = IniTextBodyEnd(body, textEnd);
    /* Steps back over the newlines that end the body. For a newline, x=1 and two newlines, the end
       moves back by two, the first newline and x=1 go, and the header keeps its line end and the
       blank line. A body of newlines alone leaves nothing to cut and gives ERR_OK. */
    while (end > body && end[-1] == '\n')
        --end;
    RTS_RESULT r = end > body ? Splice(p, (size_t)(body - text), (size_t)(end - body), NULL, 0) : ERR_OK;
    RecUnlock(p);
    return r;
}

RTS_BOOL IniIsWriteProtected(RTS_HANDLE hIniFile, RTS_RESULT *pResult)
{
    if (RTS_HANDLE_IS_BAD(hIniFile)) {
        SetResult(pResult, ERR_PARAMETER);
        return 0;
    }
    SetResult(pResult, ERR_OK);
    return ((INI_SERDEV *)hIniFile)->bWriteProtected != 0;
}

RTS_RESULT IniSetFilter(RTS_HANDLE hIniFile, const char *pszFilter)
{
    if (RTS_HANDLE_IS_BAD(hIniFile))
        return ERR_PARAMETER;
    INI_SERDEV *p = (INI_SERDEV *)hIniFile;
    /* Takes the bracketed names in one string, as FilterLets searches them. Null or an empty
       string lifts the filter. */
    CMUtlSafeStrCpy(p->szFilter, sizeof p->szFilter, pszFilter != NULL ? pszFilter : "");
    return ERR_OK;
}

RTS_RESULT IniCheckFilter(RTS_HANDLE hIniFile, const char *pszSection)
{
    if (RTS_HANDLE_IS_BAD(hIniFile) || pszSection == NULL)
        return ERR_PARAMETER;
    return FilterLets((INI_SERDEV *)hIniFile, pszSection) ? ERR_OK : ERR_FAILED;
}

/* ---- database ---- */

int SettgBeHasPool(void)
{
    return PoolExists();
}

RTS_RESULT SettgBeEnsurePool(void)
{
    return CreatePool();
}

/* A configured value other than 0 settles it. With 0 or no entry the file itself is tried, so a
   read-only file is noticed without any setting. The entry is looked up through the list, so the
   database must be loaded first. */
static void ReadProtection(INI_SERDEV *pIni, const char *pszKey)
{
    RTS_I32 v = 0;
    char buf[50];
    RTS_I32 len = (RTS_I32)sizeof buf;
    if (SettgBeGetStringValue("CmpSettings", pszKey, buf, &len) == ERR_OK)
        v = IniTextToInt(buf);
    pIni->bWriteProtected = v;
    if (v == 0)
        WriteProtectionTest(pIni);
}

/* The template "Master.cfg" becomes the named file, saved whole like every settings write. */
static void CopyTemplate(const char *pszName)
{
    RTS_RESULT r;
    RTS_SIZE size = SysFileGetSize("Master.cfg", &r);
    if (size == 0)
        return;
    char *buf = (char *)SysMemAllocData(INI_CMP_NAME, size, &r);
    if (buf == NULL)
        return;
    RTS_HANDLE h = SysFileOpen("Master.cfg", AM_READ, &r);
    if (h != RTS_INVALID_HANDLE) {
        /* Only a template read in full is saved. No result is reported; SettgBeInit sees the
           outcome when it opens the file a second time. */
        if (SysFileRead(h, (unsigned char *)buf, size, &r) == size)
            SysFileSave(pszName, buf, size, 0);
        SysFileClose(h);
    }
    SysMemFreeData(INI_CMP_NAME, buf);
}

/* Opens the database, makes it from the template if it is missing, and then opens the files it
   refers to. A reference that fails is passed over; only a missing database makes the call fail. */
RTS_RESULT SettgBeInit(const char *pszName)
{
    RTS_RESULT r;
    if (pszName == NULL)
        return ERR_PARAMETER;
    if (!NameFits(pszName))
        return ERR_BUFFERSIZE;
    if (CreatePool() != ERR_OK)
        return ERR_NOTINITIALIZED;
    s_ini.delimiter = '\n';
    INI_SERDEV *master = (INI_SERDEV *)IniOpen(pszName, 0, &r);
    if (master == NULL) {
        char copyName[INI_NAME_LEN];
        CMUtlSafeStrCpy(copyName, sizeof copyName, pszName);
        RTS_RESULT rn = ERR_OK;
        if (CMUtlStrIStr(copyName, ".ini") == NULL && CMUtlStrIStr(copyName, ".cfg") == NULL)
            rn = CMUtlSafeStrCat(copyName, sizeof copyName, ".cfg");
        if (rn == ERR_OK)
            CopyTemplate(copyName);
        master = (INI_SERDEV *)IniOpen(pszName, 0, &r);
        if (master == NULL) {
            /* Takes down the pool and every other record in it, so a later call starts from
               nothing. */
            SettgBeExit();
            return ERR_NO_OBJECT;
        }
    }
    /* Must be set before the references are opened, because NameInMasterFolder looks for their
       bare names beside this file. */
    s_ini.pIniMaster = master;
    ReadProtection(master, "IsWriteProtected");

    /* Keys run FileReference.0, FileReference.1 and so on. Number 0 may be missing, so a list can
       start at 1; after that the first gap ends it. With 1, 2 and 4 present, 4 is not opened. */
    for (int n = 0;; ++n) {
        char key[42];
        char value[INI_NAME_LEN];
        char filter[INI_NAME_LEN];
        RTS_I32 len = (RTS_I32)sizeof value;
        CMUtlsnprintf(key, sizeof key, "%s.%d", "FileReference", n);
        r = SettgBeGetStringValue("CmpSettings", key, value, &len);
        if (r == ERR_FAILED) {
            if (n == 0)
                continue;
            break;
        }
        if (r != ERR_OK)
            continue; /* a cut reference would name another file and filter */
        /* The value is a file name, optionally followed by section names. Drives.cfg, SysFile,
           CmpLog opens Drives.cfg and builds the filter [SysFile][CmpLog]. The commas are
           overwritten with terminators, piece by piece. */
        char *comma = strchr(value, ',');
        if (comma != NULL)
            *comma = '\0';
        /* A missing file is created empty. If that fails too, the rest of the value is still
           walked through but has no effect. */
        INI_SERDEV *ref = (INI_SERDEV *)IniOpen(value, INI_OPEN_CREATE, &r);
        filter[0] = '\0';
        while (comma != NULL) {
            char *item = comma + 1;
            while (*item == ' ' || *item == '\t' || *item == '\n' || *item == '\r' || *item == '\v' || *item == '\f')
                ++item;
            comma = strchr(item, ',');
            if (comma != NULL)
                *comma = '\0';
            if (ref != NULL && item[0] != '\0') {
                /* The section is made in advance so that the first pass of FindAPlaceToWrite can
                   choose this file for the section's new keys. */
                if (IniFindSection(ref, item) == NULL)
                    AppendSection(ref, item);
                char bracketed[INI_NAME_LEN];
                if (IniTextBracketWhole(bracketed, sizeof bracketed, item))
                    CMUtlSafeStrCat(filter, sizeof filter, bracketed);
            }
        }
        if (ref != NULL) {
            /* With no section names the filter is empty and the file admits every section. */
            IniSetFilter(ref, filter);
            char protKey[64];
            CMUtlsnprintf(protKey, sizeof protKey, "%s.IsWriteProtected", key);
            ReadProtection(ref, protKey);
        }
    }
    return ERR_OK;
}

RTS_RESULT SettgBeExit(void)
{
    if (!PoolExists())
        return ERR_NOTINITIALIZED;
    INI_SERDEV *p;
    /* Asks for the first record each time, since the one just deleted can no longer lead to its
       successor. */
    while ((p = FirstFile()) != NULL)
        IniDelete(p);
    MemPoolDelete(s_ini.hIniPool, INI_CMP_NAME);
    s_ini.hIniPool = RTS_INVALID_HANDLE;
    s_ini.pIniMaster = NULL;
    return ERR_OK;
}

RTS_RESULT SettgBeGetDatabaseName(char *pszName, RTS_I32 nNameLen)
{
    if (s_ini.pIniMaster == NULL)
        return ERR_NOTINITIALIZED;
    if (pszName == NULL || nNameLen <= 0)
        return ERR_PARAMETER;
    /* The stored name, so a database set as Plant is reported as Plant.cfg. */
    return CMUtlSafeStrCpy(pszName, (RTS_SIZE)nNameLen, s_ini.pIniMaster->szFileName);
}

RTS_RESULT SettgBeHookFunction(RTS_UI32 ulHook, RTS_UINTPTR ulParam1, RTS_UINTPTR ulParam2)
{
    (void)ulParam1;
    (void)ulParam2;
    if (ulHook == CH_INIT && PoolExists()) {
        RTS_RESULT r;
        /* A pool made before the memory pools were up has no lock yet. */
        if (MemPoolLock(s_ini.hIniPool) == ERR_NOTIMPLEMENTED)
            MemPoolCreateSyncObject(s_ini.hIniPool);
        else
            MemPoolUnlock(s_ini.hIniPool);
        (void)r;
    }
    return ERR_OK;
}

RTS_RESULT SettgBeUpdateCache(void)
{
    /* Answers ERR_OK without reading: loading now would replace edits that wait in the caches for
       the end of the bracket. */
    if (g_settgAccessCounter > 0)
        return ERR_OK;
    if (!PoolExists())
        return ERR_NOTINITIALIZED;
    PoolLock();
    RTS_RESULT r = FirstFile() == NULL ? ERR_PARAMETER : ERR_OK;
    for (INI_SERDEV *p = FirstFile(); p != NULL && r == ERR_OK; p = NextFile(p)) {
        RTS_RESULT rr = UpdateCache(p);
        /* A referenced file may be missing or empty and keeps what it had. For the database itself
           the same result ends the loop and is reported. */
        if (rr == ERR_NO_OBJECT && p != s_ini.pIniMaster)
            rr = ERR_OK;
        r = rr;
    }
    PoolUnlock();
    return r;
}

RTS_RESULT SettgBeStoreDatabase(void)
{
    if (!PoolExists())
        return ERR_NOTINITIALIZED;
    RTS_RESULT result = ERR_OK;
    PoolLock();
    for (INI_SERDEV *p = FirstFile(); p != NULL; p = NextFile(p)) {
        RTS_RESULT r = UpdateFile(p);
        /* Keeps the first failure but goes on, so one file that cannot be written does not hold
           back the others. */
        if (result == ERR_OK)
            result = r;
    }
    PoolUnlock();
    return result;
}

RTS_RESULT SettgBeGetStringValue(const char *pszSection, const char *pszKey, char *pszValue, RTS_I32 *piLen)
{
    const char *k = NULL;
    /* Held until the value is copied, because the found position points into text that a reload or
       an edit by another task would free. */
    PoolLock();
    RTS_RESULT r = ERR_FAILED;
    const INI_SERDEV *p = FindKeyLoop(pszSection, pszKey, &k);
    if (p != NULL)
        r = CopyValue(k + strlen(pszKey), CacheEnd(p), pszValue, piLen);
    PoolUnlock();
    return r;
}

RTS_RESULT SettgBeSetStringValue(const char *pszSection, const char *pszKey, const char *pszValue, RTS_I32 iLen)
{
    const char *k = NULL;
    if (!PoolExists())
        return ERR_NOTINITIALIZED;
    if (pszSection == NULL || pszKey == NULL || pszValue == NULL)
        return ERR_PARAMETER;
    /* A length of 0 or less writes an empty value; the length is not measured for the caller. */
    size_t valueLen = iLen > 0 ? BoundedLen(pszValue, (size_t)iLen) : 0;
    /* Brackets are refused anywhere in the value, because the section searches take them for the
       start or end of a header. */
    if (!IniTextIsValidName(pszSection) || !IniTextIsValidName(pszKey) || strpbrk(pszValue, "[]") != NULL
        || !IniTextIsValidValue(pszValue, valueLen))
        return ERR_NOT_SUPPORTED;
    PoolLock();
    INI_SERDEV *p = FindKeyLoop(pszSection, pszKey, &k);
    RTS_RESULT r;
    /* A key in a protected file is not written elsewhere instead: in a later file the new value
       would stay hidden behind the old one. */
    if (p != NULL && p->bWriteProtected) {
        r = ERR_NO_ACCESS_RIGHTS;
    } else {
        /* An unknown key needs a file that admits its section; k is still null then, so
           ReplaceOrAppend appends. */
        if (p == NULL)
            p = FindAPlaceToWrite(pszSection);
        if (p == NULL) {
            r = ERR_NO_ACCESS_RIGHTS;
        } else {
            r = ReplaceOrAppend(p, pszSection, pszKey, pszValue, valueLen, k);
            if (r == ERR_OK)
                r = UpdateFile(p);
            CloseOsFile(p);
        }
    }
    PoolUnlock();
    return r;
}

RTS_RESULT SettgBeRemoveKey(const char *pszSection, const char *pszKey)
{
    const char *k = NULL;
    if (!PoolExists())
        return ERR_NOTINITIALIZED;
    if (pszSection == NULL || pszKey == NULL)
        return ERR_PARAMETER;
    PoolLock();
    /* Only the first file that has the key is changed. If a later file holds the same key, its
       value comes to light with the next read. */
    INI_SERDEV *p = FindKeyLoop(pszSection, pszKey, &k);
    RTS_RESULT r;
    if (p == NULL) {
        r = ERR_NO_OBJECT;
    } else if (p->bWriteProtected) {
        r = ERR_NO_ACCESS_RIGHTS;
    } else {
        char bracketed[INI_NAME_LEN];
        (void)IniTextBracketWhole(bracketed, sizeof bracketed, pszSection); /* found: it fits */
        /* Turns the name into the header position IniRemoveKey wants. It is taken under the pool
           lock and used at once, before the text can move. */
        r = IniRemoveKey(p, IniTextFindSection(CacheText(p), CacheEnd(p), bracketed), pszKey);
        if (r == ERR_OK)
            r = UpdateFile(p);
    }
    PoolUnlock();
    return r;
}

RTS_RESULT SettgBeClearComponent(const char *pszSection)
{
    if (!PoolExists())
        return ERR_NOTINITIALIZED;
    if (pszSection == NULL)
        return ERR_PARAMETER;
    if (!IniTextIsValidName(pszSection))
        return ERR_NO_OBJECT;
    char bracketed[INI_NAME_LEN];
    if (!IniTextBracketWhole(bracketed, sizeof bracketed, pszSection))
        return ERR_NO_OBJECT;
    RTS_RESULT r = ERR_NO_OBJECT;
    int holders = 0, treated = 0;
    PoolLock();
    /* Unlike removing a single key, this goes through all files that admit the section, so no
       hidden copy of it takes over afterwards. */
    for (INI_SERDEV *p = FirstFile(); p != NULL; p = NextFile(p)) {
        if (!FilterLets(p, pszSection))
            continue;
        const char *hdr = IniTextFindSection(CacheText(p), CacheEnd(p), bracketed);
        if (hdr == NULL)
            continue;
        ++holders;
        if (p->bWriteProtected)
            continue;
        ++treated;
        r = IniRemoveAllKeys(p, hdr);
        if (r == ERR_OK)
            r = UpdateFile(p);
    }
    PoolUnlock();
    /* Refused only when every file holding the section is protected. With one writable and one
       protected holder the counts are 1 and 2, and the writable file's result goes back. No holder
       at all leaves ERR_NO_OBJECT. */
    if (holders > 0 && treated == 0)
        return ERR_NO_ACCESS_RIGHTS;
    return r;
}
