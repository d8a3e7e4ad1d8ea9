/* Backup and restore of a controller's applications: the files below "$PlcLogic$" copied to a
   host folder with the description file "meta.info", and back. Names come from the controller
   and from a file anyone may have edited, so every path is checked to stay below the folder
   before it is used, and a restore checks everything it needs before it changes the
   controller. */
#include "PLCComBase3.h"

#include <CmpLog.h>
#include <SysDir.h>
#include <SysFile.h>

#include <climits>
#include <new>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// These codes go to the caller through *plResult, while the return value of a run carries a failed
// call. Some serve more than one case: kNotVerified stands for a backup that finds no boot
// application, a restore with an unexpected BACKUP_MODE line, and an empty application list after
// the reload.
constexpr long kFailed = -1;
constexpr long kNoMemory = -518;
constexpr long kFileResult = -401;
constexpr long kNoApplication = -515;
constexpr long kDeviceDiffers = -520;
constexpr long kNotMapped = -525;
constexpr long kResetFailed = -530;
constexpr long kNotStopped = -533;
constexpr long kNotDebugMode = -535;
constexpr long kNotVerified = -536;
constexpr long kInconsistent = -537;
constexpr long kOldRuntime = -538;
constexpr long kRetainFailed = -540;
constexpr long kReloadFailed = -541;
constexpr long kStartFailed = -542;
constexpr long kFilesFailed = -543;
constexpr long kNewerVersion = -546;

constexpr uint32_t kMinimumRuntime = 0x03050800;
constexpr RTS_SIZE kFolderSize = 256;
constexpr intptr_t kLineSize = 255;
// Selects what processPath does with a path, and is handed through dirWalker unchanged: compare
// it, fetch it to the host or send it to the controller.
constexpr int kVerify = 1, kBackUp = 2, kRestore = 3;
const char kRoot[] = "$PlcLogic$";
/* Bounds of a directory walk: levels below the start and entries over the whole tree. */
constexpr size_t kWalkDepth = 32;
// Directories count as well as files; ".", ".." and refused names do not. Entry 20000 is still
// handled, entry 20001 ends the walk.
constexpr long kWalkEntries = 20000;

/* One component of a controller path: not empty, not "." or "..", no separator. */
bool SafeName(const std::string &s)
{
    // The backslash is refused along with the slash because createFilePath turns it into one:
    // "a\b" would pass as a single name and then become two components.
    return !s.empty() && s != "." && s != ".." && s.find_first_of("/\\") == std::string::npos;
}

/* "$PlcLogic$/" followed by safe components. */
bool SafeControllerPath(const std::string &s)
{
    // The slash belongs to the prefix, so a sibling such as "$PlcLogic$2/x" does not match. A
    // string shorter than the prefix simply compares unequal.
    const std::string prefix = std::string(kRoot) + "/";
    if (s.compare(0, prefix.size(), prefix) != 0)
        return false;
    size_t from = prefix.size();
    for (;;) {
        const size_t slash = s.find('/', from);
        // An empty component fails too, which refuses "$PlcLogic$/", a doubled slash and a
        // trailing slash. When the path ends in a slash, from equals its size, which substr
        // accepts and answers with an empty string.
        if (!SafeName(s.substr(from, slash == std::string::npos ? std::string::npos : slash - from)))
            return false;
        if (slash == std::string::npos)
            return true;
        from = slash + 1;
    }
}

/* The real path, links followed; empty when it does not exist. */
std::string RealPath(const std::string &path)
{
    char buffer[PATH_MAX];
    return realpath(path.c_str(), buffer) != nullptr ? std::string(buffer) : std::string();
}

// Both arguments must be resolved paths, and folderReal must not be empty, since an empty prefix
// matches any absolute path. The separator test keeps "/data/backup2/f" from counting as below
// "/data/backup"; the folder itself does not count as below itself.
bool Below(const std::string &real, const std::string &folderReal)
{
    return !real.empty() && real.size() > folderReal.size() && real.compare(0, folderReal.size(), folderReal) == 0
           && real[folderReal.size()] == '/';
}

/* A host file path stays inside the folder: its directory (which exists) and the file itself
   when it exists resolve below the folder. */
bool InsideFolder(const std::string &hostPath, const std::string &folderReal)
{
    // The "/x" stands for some file in the directory, so that the folder itself is accepted as
    // parent: for "/b/meta.info" and folder "/b" the test is on "/b/x". A directory that does not
    // resolve gives just "/x" and is refused.
    const size_t slash = hostPath.rfind('/');
    if (slash == std::string::npos || !Below(RealPath(hostPath.substr(0, slash)) + "/x", folderReal))
        return false;
    // lstat looks at a link and not at its target. A link whose target is missing therefore counts
    // as existing, RealPath then returns an empty string and the path is refused; with stat it
    // would pass as a new file, and writing would create the link's target.
    struct stat st;
    if (lstat(hostPath.c_str(), &st) != 0)
        return true;
    return Below(RealPath(hostPath), folderReal);
}

/* The deepest part of a host path that exists resolves inside the folder, so directories made
   below it stay inside too. */
bool ExistingPartInside(const std::string &hostPath, const std::string &folderReal)
{
    // The last component is cut off before the first test, so the file itself is not looked at
    // here; InsideFolder does that once its directory exists. With only "/b" present,
    // "/b/$PlcLogic$/App/App.app" is shortened to "/b/$PlcLogic$/App", "/b/$PlcLogic$" and "/b",
    // and then "/b/x" is tested against the folder.
    std::string p = hostPath;
    struct stat st;
    for (;;) {
        const size_t slash = p.rfind('/');
        // Reaching the root, or a relative path with no slash left, means that no part inside the
        // folder was found.
        if (slash == std::string::npos || slash == 0)
            return false;
        p.erase(slash);
        if (lstat(p.c_str(), &st) == 0)
            return Below(RealPath(p) + "/x", folderReal);
    }
}

/* A regular readable file inside the folder. */
bool ReadableInside(const std::string &hostPath, const std::string &folderReal)
{
    // The type and access tests use the resolved path, the same one that was compared with the
    // folder. A link is accepted when its target is a regular file below the folder; directories
    // and devices are not.
    const std::string real = RealPath(hostPath);
    struct stat st;
    return Below(real, folderReal) && stat(real.c_str(), &st) == 0 && S_ISREG(st.st_mode)
           && access(real.c_str(), R_OK) == 0;
}

/* The text after the last "|", or the line. */
std::string NameOf(const std::string &line)
{
    // "OPTIONAL|$PlcLogic$/App/App.app" gives "$PlcLogic$/App/App.app". A line without a bar is
    // taken as the name itself.
    const size_t bar = line.rfind('|');
    return bar == std::string::npos ? line : line.substr(bar + 1);
}

// A short write counts as a failure even when the result code is ERR_OK, as half a line would
// later be read back as a different path.
bool WriteLine(RTS_HANDLE hFile, const std::string &line)
{
    const std::string text = line + "\n";
    RTS_RESULT r = ERR_OK;
    return SysFileWrite(hFile, reinterpret_cast<const unsigned char *>(text.data()), text.size(), &r) == text.size()
           && r == ERR_OK;
}

} // namespace

/* ---- helpers ---- */

int CPLCComBase3::createFilePath(const char *pszPath)
{
    // Creates the directories that lead to a file, not the file: "/a/b/c.txt" makes "/a" and
    // "/a/b". Returns 1 when they exist afterwards and 0 on a null path or a failed creation;
    // directories made before the failure stay.
    if (pszPath == nullptr)
        return 0;
    std::string path = pszPath;
    for (char &c : path) {
        if (c == '\\')
            c = '/';
    }
    bool bExisting = true;
    // The search starts at 1 so that the leading slash of an absolute path does not yield an empty
    // prefix.
    for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
        const std::string prefix = path.substr(0, slash);
        // Once one prefix could not be opened, the deeper ones are created without trying to open
        // them first.
        if (bExisting) {
            RTS_RESULT r = ERR_FAILED;
            char szEntry[4];
            DirInfo info;
            RTS_HANDLE hDir = SysDirOpen_(prefix.c_str(), szEntry, sizeof(szEntry), &info, &r);
            if (!RTS_HANDLE_IS_BAD(hDir) && r == ERR_OK) {
                SysDirClose_(hDir);
                continue;
            }
            bExisting = false;
        }
        const RTS_RESULT r = SysDirCreate_(prefix.c_str());
        // ERR_DUPLICATE is accepted because the directory may exist although it could not be
        // opened, or may have appeared since.
        if (r != ERR_OK && r != ERR_DUPLICATE)
            return 0;
    }
    return 1;
}

// Handles one controller path and returns 1 when it counts, else 0. param1 is the path to match
// for kVerify and the host folder otherwise; param2, the open description file, is used by kBackUp
// alone. *plResult is written just where kBackUp cannot create the directories or write its line;
// otherwise it keeps the caller's value, so the count is what tells of a refused path or a failed
// transfer.
long CPLCComBase3::processPath(const char *pszPath, int iProc, const char *param1, RTS_HANDLE param2, long *plResult)
{
    long lResult = 0;
    switch (iProc) {
    case kVerify:
        return param1 != nullptr && std::strcmp(pszPath, param1) == 0 ? 1 : 0;
    case kBackUp: {
        const std::string host = std::string(param1) + "/" + pszPath;
        if (!SafeControllerPath(pszPath)) {
            AddLogEntry(LOG_ERROR, 1, "CPLCComBase3: ApplicationsBackup(): entry %s refused", pszPath);
            return 0;
        }
        const std::string folderReal = RealPath(param1);
        // This must come before createFilePath, which would otherwise follow a link in the folder
        // and make directories outside it.
        if (!ExistingPartInside(host, folderReal)) {
            AddLogEntry(LOG_ERROR, 1, "CPLCComBase3: ApplicationsBackup(): %s leads out of the folder, left out",
                        host.c_str());
            return 0;
        }
        if (!createFilePath(host.c_str())) {
            AddLogEntry(LOG_ERROR, 1, "DIVAdizore Error: create path %s failed!", host.c_str());
            *plResult = kFilesFailed;
            return 0;
        }
        // Second check, now that the directory exists: the file name itself may already be a link
        // leading elsewhere, and the upload would write through it.
        if (!InsideFolder(host, folderReal)) {
            AddLogEntry(LOG_ERROR, 1, "CPLCComBase3: ApplicationsBackup(): %s leads out of the folder, left out",
                        host.c_str());
            return 0;
        }
        // The line is written after the upload, so a file that did not arrive is not listed, and a
        // later restore does not look for it.
        if (UploadFile(pszPath, host.c_str(), &lResult, false) != 0 || lResult != 0)
            return 0;
        /* A line that cannot be written fails the whole backup. */
        if (!WriteLine(param2, std::string("OPTIONAL|") + pszPath)) {
            *plResult = kFailed;
            return 0;
        }
        return 1;
    }
    case kRestore: {
        // Nothing is checked here: ApplicationsRestore has passed the path through
        // SafeControllerPath and ReadableInside before it resets the controller. A new caller has
        // to do the same.
        const std::string host = std::string(param1) + "/" + pszPath;
        return DownloadFile(host.c_str(), pszPath, &lResult, false) == 0 && lResult == 0 ? 1 : 0;
    }
    default:
        return 0;
    }
}

// Walks the tree below pszDir, hands the files to processPath and returns the sum of what it
// answers. The count is returned even when the walk was cut short, so callers must look at
// *plResult as well.
long CPLCComBase3::dirWalker(const char *pszDir, int iProc, const char *param1, RTS_HANDLE param2, long *plResult)
{
    /* The controller decides how deep and how wide its tree is, so the walk keeps its own stack
       of open listings (in listing order, depth first) and ends with a failure beyond the caps
       instead of running out of stack or time. */
    struct Level
    {
        // Owned by the level: a plain pointer, deleted where the level is popped. It is null when
        // the listing failed.
        CDirInfo *pdi;
        std::string dir;
        // Index of the next entry, kept here so that a directory resumes where it left off once a
        // subdirectory is done.
        long lNext;
        long lCall;
    };
    std::vector<Level> levels;
    long lLast = 0;
    long lCount = 0;
    long lEntries = 0;
    bool bCapped = false;
    // A listing that fails is still pushed, with a null pdi, so that the loop pops it at once and
    // takes over its lCall. The reader's own result goes to lLast straight away.
    auto open = [&](const std::string &dir) {
        CDirInfo *pdi = nullptr;
        long lResult = 0;
        const long lCall = ReadDirectory(&pdi, dir.c_str(), &lResult);
        lLast = lResult;
        if (lCall != 0 || lResult != 0 || pdi == nullptr) {
            delete pdi;
            pdi = nullptr;
        }
        levels.push_back(Level{pdi, dir, 0, lCall});
    };
    open(pszDir);
    while (!levels.empty()) {
        Level &level = levels.back();
        // A level ends when its entries are used up, its listing failed or the walk was stopped.
        // After a stop the remaining levels are still popped one by one, which frees their
        // listings. They hold listings, so their lCall is 0 and the kFailed set by the stop
        // survives to the end.
        if (bCapped || level.pdi == nullptr || level.lNext >= level.pdi->GetNumOfEntries()) {
            if (level.lCall != 0)
                lLast = level.lCall;
            delete level.pdi;
            levels.pop_back();
            continue;
        }
        /* A cancelled walk sends nothing more: each entry would still begin a transfer. */
        if (TransfersCancelled()) {
            AddLogEntry(LOG_ERROR, 1, "CPLCComBase3: directory walk of %s cancelled", pszDir);
            lLast = kFailed;
            bCapped = true;
            continue;
        }
        // Advanced before the entry is looked at, so that the continue statements below cannot
        // repeat it.
        const long i = level.lNext++;
        char *pszEntry = nullptr;
        int bDirectory = 0;
        unsigned uiExtra = 0;
        if (!level.pdi->GetEntry(&pszEntry, &bDirectory, i) || pszEntry == nullptr)
            continue;
        const std::string entry = pszEntry;
        if (entry == "." || entry == "..")
            continue;
        if (!SafeName(entry)) {
            AddLogEntry(LOG_ERROR, 1, "CPLCComBase3: directory entry %s of %s refused", pszEntry, level.dir.c_str());
            continue;
        }
        if (++lEntries > kWalkEntries) {
            AddLogEntry(LOG_ERROR, 1, "CPLCComBase3: directory walk of %s ends after %ld entries", pszDir,
                        kWalkEntries);
            lLast = kFailed;
            bCapped = true;
            continue;
        }
        const std::string path = level.dir + "/" + entry;
        level.pdi->GetExtra(&uiExtra, i);
        // The low byte alone decides between directory and file. A directory with bit 0x2 in its
        // extra value is passed over with everything below it; the bit does not matter for files.
        if ((bDirectory & 0xFF) == 2) {
            if (uiExtra & 0x2)
                continue;
            // The start directory counts as a level. With 32 levels on the stack the next
            // directory ends the whole walk with kFailed, rather than just being left out, so that
            // a partial tree is not reported as complete.
            if (levels.size() >= kWalkDepth) {
                AddLogEntry(LOG_ERROR, 1, "CPLCComBase3: directory walk of %s deeper than %u levels", pszDir,
                            static_cast<unsigned>(kWalkDepth));
                lLast = kFailed;
                bCapped = true;
                continue;
            }
            open(path);  // may move the levels: the reference above is not used again
        } else {
            // Preset with the current result, because processPath leaves *plResult alone in most
            // of its branches.
            long lPath = lLast;
            lCount += processPath(path.c_str(), iProc, param1, param2, &lPath);
            lLast = lPath;
        }
    }
    *plResult = lLast;
    return lCount;
}

/* ---- backup ---- */

namespace {
/* Both directions begin alike: a runtime new enough (-538) and a folder name that maps (-525). */
long BeginRun(const DeviceInfoTag3 *pInfo, const char *pszPath, char *pszFolder)
{
    // Also the null check for pInfo: after a result of 0 the callers use pInfo without testing it
    // again. A missing or empty version counts as too old.
    if (pInfo == nullptr || pInfo->pszTargetCoreVersion == nullptr || pInfo->pszTargetCoreVersion[0] == '\0'
        || CPLCComBase3::getVersion(pInfo->pszTargetCoreVersion) < kMinimumRuntime)
        return kOldRuntime;
    if (pszPath == nullptr || SysFileGetPath2(pszPath, SYSFILE_OPT_DIRECTORY, pszFolder, kFolderSize) != ERR_OK)
        return kNotMapped;
    return 0;
}

/* The exit line of both directions; the caller gets the result, the online result is answered. */
long EndRun(CPLCComBase3 &com, const char *pszOperation, long result, long lResult, long *plResult)
{
    // A nonzero result takes precedence, and its log line then leaves lResult out. The caller gets
    // both values in either case.
    if (result == 0 && lResult == 0)
        com.AddLogEntry(LOG_COM, 0, "CPLCComBase3: <-%s() successful", pszOperation);
    else if (result == 0)
        com.AddLogEntry(LOG_COM, 1, "CPLCComBase3: <-%s() failed, lResult=%ld", pszOperation, lResult);
    else
        com.AddLogEntry(LOG_COM, 1, "CPLCComBase3: <-%s() failed, lOnlineResult=%ld", pszOperation, result);
    if (plResult != nullptr)
        *plResult = lResult;
    return result;
}

/* The stopped applications; *plResult takes each query's result in turn. */
int CountStopped(CPLCComBase3 &com, const std::vector<std::string> &apps, long *plResult)
{
    int n = 0;
    for (const std::string &app : apps) {
        // Set afresh for each application, so that a query that leaves it alone does not count the
        // application as stopped because of the one before.
        PLC_STATUS status = PLC_STATE_UNKNOWN;
        *plResult = com.GetApplicationStatus(&status, app.c_str());
        n += status == PLC_STATE_STOP ? 1 : 0;
    }
    return n;
}
} // namespace

// Each check leaves the single-pass loop by break, so every outcome goes through EndRun. result is
// what a call returned, lResult the online result, and either being nonzero means failure. Nothing
// is saved on the controller or written to the folder until the applications have passed their
// checks.
long CPLCComBase3::ApplicationsBackup(const char *pszBackupFilePath, int bForceBackup, int bCreateTbf, long *plResult)
{
    AddLogEntry(LOG_COM, 0, "CPLCComBase3: ->ApplicationsBackup(): pszBackupFilePath=%p, bForceBackup=%d, bCreateTbf=%d",
                static_cast<const void *>(pszBackupFilePath), bForceBackup, bCreateTbf);
    long lResult = 0, result = 0;
    DeviceInfoTag3 *pInfo = nullptr;
    char szFolder[kFolderSize] = {};
    std::vector<std::string> apps;
    GetDevInfo(&pInfo);
    do {
        lResult = BeginRun(pInfo, pszBackupFilePath, szFolder);
        if (lResult != 0)
            break;
        result = CopyApplicationNames(&apps, false, nullptr);
        if (result != 0)
            break;
        if (apps.empty()) {
            lResult = kNoApplication;
            break;
        }
        const int nStopped = CountStopped(*this, apps, &lResult);
        AddLogEntry(LOG_INFO, 0, "CPLCComBase3: ApplicationsBackup(): Stopped Apps : %d / %d", nStopped,
                    static_cast<int>(apps.size()));
        if (lResult != 0)
            break;
        // bForceBackup lifts this one condition; the consistency and verification checks below
        // still apply.
        if (nStopped != static_cast<int>(apps.size()) && !bForceBackup) {
            lResult = kNotStopped;
            break;
        }
        int nConsistent = 0;
        for (const std::string &app : apps) {
            // Preset to a failure so that an application whose check does not fill in lBoot is not
            // counted. lBoot alone decides whether it counts.
            long lBoot = kFailed, lArchive = kFailed;
            result = CheckAppFileConsistency(&lResult, app.c_str(), &lBoot, &lArchive);
            nConsistent += lBoot == 0 ? 1 : 0;
        }
        AddLogEntry(LOG_INFO, 0, "CPLCComBase3: ApplicationsBackup(): Consistent Apps : %d / %d", nConsistent,
                    static_cast<int>(apps.size()));
        if (result != 0 || lResult != 0)
            break;
        if (nConsistent < static_cast<int>(apps.size())) {
            lResult = kInconsistent;
            break;
        }
        int nVerified = 0;
        for (const std::string &app : apps) {
            /* The name becomes a path component here and in the folder. */
            if (!SafeName(app)) {
                AddLogEntry(LOG_ERROR, 1, "CPLCComBase3: ApplicationsBackup(): application name %s refused", app.c_str());
                continue;
            }
            const std::string dir = std::string(kRoot) + "/" + app;
            // For "App1" the walk looks for exactly "$PlcLogic$/App1/App1.app"; other files do not
            // count.
            const std::string expected = dir + "/" + app + ".app";
            nVerified += dirWalker(dir.c_str(), kVerify, expected.c_str(), RTS_INVALID_HANDLE, &lResult) > 0 ? 1 : 0;
        }
        AddLogEntry(LOG_INFO, 0, "CPLCComBase3: ApplicationsBackup(): Verified Apps : %d / %d", nVerified,
                    static_cast<int>(apps.size()));
        if (lResult != 0)
            break;
        // With three applications, none found gives -536, one or two give -537, and three let the
        // backup go on.
        if (nVerified == 0) {
            lResult = kNotVerified;
            break;
        }
        if (nVerified < static_cast<int>(apps.size())) {
            lResult = kInconsistent;
            break;
        }
        long lSave1 = 0, lSave2 = 0;
        // The second save is skipped when the first call fails, but not when just lSave1 is
        // nonzero; both online results are tested afterwards.
        result = RetainSaveInternal(nullptr, 0, nullptr, 1, &lSave1);
        if (result == 0)
            result = RetainSaveInternal(nullptr, 0, nullptr, 2, &lSave2);
        if (result != 0 || lSave1 != 0 || lSave2 != 0) {
            lResult = kRetainFailed;
            break;
        }
        const std::string folder = szFolder;
        const std::string meta = folder + "/meta.info";
        RTS_RESULT r = ERR_FAILED;
        // The order matters: createFilePath makes the folder, without which RealPath and
        // InsideFolder have nothing to resolve. If either step fails the file is not opened, so an
        // existing "meta.info" that links outside the folder is not overwritten.
        RTS_HANDLE hMeta = createFilePath(meta.c_str()) && InsideFolder(meta, RealPath(folder))
                               ? SysFileOpen_(meta.c_str(), AM_WRITE, &r)
                               : RTS_INVALID_HANDLE;
        if (RTS_HANDLE_IS_BAD(hMeta) || r != ERR_OK) {
            AddLogEntry(LOG_ERROR, 1, "CPLCComBase3: ApplicationsBackup(): %s cannot be created", meta.c_str());
            lResult = kFailed;
            break;
        }
        char szLine[64];
        std::vector<std::string> head;
        // The order of these lines is the format: ApplicationsRestore reads the header by
        // position, not by key. It accepts major versions up to 2, so a higher number here would
        // make it refuse the backup.
        std::snprintf(szLine, sizeof(szLine), "VERSION=%d.%d", 2, 0);
        head.push_back(szLine);
        // Written as a signed 32-bit number, so 0xFFFFFFFF appears as -1. The restore compares
        // text with text and must format the value the same way.
        std::snprintf(szLine, sizeof(szLine), "DEVICE_TYPE=%ld", static_cast<long>(static_cast<int32_t>(pInfo->ulTargetType)));
        head.push_back(szLine);
        std::snprintf(szLine, sizeof(szLine), "DEVICE_ID=%ld", static_cast<long>(static_cast<int32_t>(pInfo->ulTargetId)));
        head.push_back(szLine);
        std::snprintf(szLine, sizeof(szLine), "DEVICE_VERSION=%ld",
                      static_cast<long>(static_cast<int32_t>(getVersion(pInfo->pszTargetVersion))));
        head.push_back(szLine);
        head.push_back("BACKUP_MODE=SIMPLE");
        head.push_back("[Registered Applications]");
        for (const std::string &app : apps)
            head.push_back("OPTIONAL|" + app);
        // Must be the last heading, because the walk below appends its file lines directly after
        // it, which is also why the file stays open until the walk has returned.
        head.push_back("[File System]");
        bool bWritten = true;
        for (const std::string &line : head)
            bWritten = bWritten && WriteLine(hMeta, line);
        long lWalk = 0;
        const long nFiles = bWritten ? dirWalker(kRoot, kBackUp, folder.c_str(), hMeta, &lWalk) : 0;
        SysFileClose_(hMeta);
        AddLogEntry(LOG_INFO, 0, "CPLCComBase3: ApplicationsBackup(): Uploaded files: %d", static_cast<int>(nFiles));
        if (!bWritten) {
            lResult = kFailed;
            break;
        }
        lResult = lWalk;
        // A walk that reports no error but saved no file is not a backup.
        if (lResult == 0 && nFiles == 0)
            lResult = kFilesFailed;
    } while (false);
    if (bCreateTbf)
        AddLogEntry(LOG_COM, 24, "CPLCComBase3: bCreateTbf not supported yet");
    return EndRun(*this, "ApplicationsBackup", result, lResult, plResult);
}

/* ---- restore ---- */

namespace {
// The positions are indexes into lines and stay 0 until their heading is found, so read apps only
// when hasApps is set, and files and appsEnd only when hasFiles is set.
struct MetaInfo
{
    std::vector<std::string> lines;
    size_t apps = 0, files = 0;  // first line of each section; lines.size() when absent
    size_t appsEnd = 0;
    bool hasApps = false, hasFiles = false;
};
} // namespace

// Runs in three stages: read and check the folder, ask the controller for its state, then change
// it from ResetOriginDevice on. A break in the first two leaves the controller as it was; a later
// one can leave it reset or partly loaded, so new checks belong before the reset.
long CPLCComBase3::ApplicationsRestore(const char *pszRestoreFilePath, int bStartBootprojects, long *plResult)
{
    AddLogEntry(LOG_COM, 0, "CPLCComBase3: ->ApplicationsRestore(): pszRestoreFilePath=%p, bStartBootprojects=%d",
                static_cast<const void *>(pszRestoreFilePath), bStartBootprojects);
    long lResult = 0, result = 0;
    DeviceInfoTag3 *pInfo = nullptr;
    char szFolder[kFolderSize] = {};
    std::vector<std::string> apps;
    GetDevInfo(&pInfo);
    do {
        lResult = BeginRun(pInfo, pszRestoreFilePath, szFolder);
        if (lResult != 0)
            break;
        const std::string folder = szFolder;
        const std::string folderReal = RealPath(folder);

        /* "meta.info" whole, read and checked before the controller is asked anything. */
        const std::string meta = folder + "/meta.info";
        RTS_RESULT r = ERR_FAILED;
        const RTS_SIZE size = SysFileGetSize_(meta.c_str(), &r);
        // An unresolved folder has to end here: Below would accept any absolute path against an
        // empty folderReal.
        if (r != ERR_OK || size == 0 || folderReal.empty()) {
            lResult = kFileResult;
            break;
        }
        std::vector<char> text;
        try {
            // One byte more than the file, for the terminating zero. The size comes from the file,
            // so a failed allocation is answered with a result instead of leaving the method by an
            // exception.
            text.assign(size + 1, '\0');
        } catch (const std::bad_alloc &) {
            lResult = kNoMemory;
            break;
        }
        RTS_HANDLE hMeta = SysFileOpen_(meta.c_str(), AM_READ, &r);
        if (RTS_HANDLE_IS_BAD(hMeta) || r != ERR_OK) {
            lResult = kFileResult;
            break;
        }
        const RTS_SIZE got = SysFileRead(hMeta, reinterpret_cast<unsigned char *>(text.data()), size, &r);
        SysFileClose_(hMeta);
        if (got != size) {
            lResult = kFileResult;
            break;
        }
        // Skips a UTF-8 byte order mark, as an editor may add one; left in place it would keep the
        // first line from matching "VERSION=".
        intptr_t pos = size >= 3 && static_cast<unsigned char>(text[0]) == 0xEF
                               && static_cast<unsigned char>(text[1]) == 0xBB && static_cast<unsigned char>(text[2]) == 0xBF
                           ? 3
                           : 0;
        MetaInfo mi;
        /* The last line need not end in a line feed. */
        if (text[size - 1] != '\n') {
            // The terminating zero becomes the line feed and a new zero follows: "A" is held as
            // "A\0" and turns into "A\n\0". In both cases end is the index of the final zero, here
            // 2.
            text.back() = '\n';
            text.push_back('\0');
        }
        const intptr_t end = static_cast<intptr_t>(text.size() - 1);
        char szLine[kLineSize];
        // getLine's return value is the start of the next line, and 0 ends the loop. pos moves on
        // after the line has been stored.
        for (intptr_t next = 0; (next = getLine(text.data(), pos, end, szLine, kLineSize)) != 0; pos = next)
            mi.lines.push_back(szLine);
        size_t at = 0;
        // The version line may be absent; the header then starts with DEVICE_TYPE. Just the major
        // number is judged: 2.7 passes and 3.0 is refused, as is "VERSION=3" without a minor
        // number.
        if (at < mi.lines.size() && mi.lines[at].compare(0, 8, "VERSION=") == 0) {
            int major = 0, minor = 0;
            if (std::sscanf(mi.lines[at].c_str(), "VERSION=%d.%d", &major, &minor) >= 1 && major > 2) {
                lResult = kNewerVersion;
                break;
            }
            at++;
        }
        char szExpect[64];
        std::snprintf(szExpect, sizeof(szExpect), "DEVICE_TYPE=%ld", static_cast<long>(static_cast<int32_t>(pInfo->ulTargetType)));
        // The index advances whether or not the text matches, so that the next test reads the next
        // line. It stays put when no line is left.
        const bool bType = at < mi.lines.size() && mi.lines[at++] == szExpect;
        std::snprintf(szExpect, sizeof(szExpect), "DEVICE_ID=%ld", static_cast<long>(static_cast<int32_t>(pInfo->ulTargetId)));
        const bool bId = at < mi.lines.size() && mi.lines[at++] == szExpect;
        if (!bType || !bId) {
            lResult = kDeviceDiffers;
            break;
        }
        // May run past the end of a short file; the size test that follows catches that.
        at++;  // DEVICE_VERSION, not compared
        if (at >= mi.lines.size() || mi.lines[at++] != "BACKUP_MODE=SIMPLE") {
            lResult = kNotVerified;
            break;
        }
        // Stops at the file heading, so later lines are taken as file lines whatever they say, and
        // an application section is recognised only ahead of it.
        for (size_t i = at; i < mi.lines.size(); i++) {
            if (mi.lines[i] == "[Registered Applications]") {
                mi.hasApps = true;
                mi.apps = i + 1;
            } else if (mi.lines[i] == "[File System]") {
                mi.hasFiles = true;
                mi.files = i + 1;
                mi.appsEnd = i;
                break;
            }
        }
        std::vector<std::string> files, registered;
        // Without the file heading the loop starts at the end and files stays empty.
        for (size_t i = mi.hasFiles ? mi.files : mi.lines.size(); i < mi.lines.size(); i++) {
            if (mi.lines[i] == "{COMMENT}")
                break;
            files.push_back(NameOf(mi.lines[i]));
        }
        if (mi.hasApps) {
            for (size_t i = mi.apps; i < (mi.hasFiles ? mi.appsEnd : mi.lines.size()); i++)
                registered.push_back(NameOf(mi.lines[i]));
        } else {
            for (const std::string &f : files) {
                const size_t slash = f.rfind('/'), dot = f.rfind('.');
                // For a description without an application section: "$PlcLogic$/App1/App1.app"
                // gives "App1". The dot must come after the last slash, so an extension on a
                // directory name is not mistaken for the file's.
                if (slash != std::string::npos && dot != std::string::npos && dot > slash && f.substr(dot) == ".app")
                    registered.push_back(f.substr(slash + 1, dot - slash - 1));
            }
        }
        // The checks go on after a refusal so that the log names each bad line in one run.
        bool bRefused = false;
        for (const std::string &f : files) {
            if (!SafeControllerPath(f)) {
                AddLogEntry(LOG_ERROR, 1, "CPLCComBase3: ApplicationsRestore(): file line %s refused", f.c_str());
                bRefused = true;
            } else if (!ReadableInside(folder + "/" + f, folderReal)) {
                AddLogEntry(LOG_ERROR, 1, "CPLCComBase3: ApplicationsRestore(): %s missing or outside the folder",
                            f.c_str());
                bRefused = true;
            }
        }
        for (const std::string &a : registered) {
            // Needed for derived names too: "$PlcLogic$/.app" passes as a path but yields an empty
            // application name.
            if (!SafeName(a)) {
                AddLogEntry(LOG_ERROR, 1, "CPLCComBase3: ApplicationsRestore(): application %s refused", a.c_str());
                bRefused = true;
            }
        }
        if (bRefused) {
            lResult = kFilesFailed;
            break;
        }

        /* The controller: stopped applications, debug mode. */
        result = CopyApplicationNames(&apps, false, nullptr);
        if (result != 0)
            break;
        const int nStopped = CountStopped(*this, apps, &lResult);
        AddLogEntry(LOG_INFO, 0, "CPLCComBase3: ApplicationsRestore(): Stopped Apps : %d / %d", nStopped,
                    static_cast<int>(apps.size()));
        if (lResult != 0)
            break;
        // There is no force option here, unlike the backup. A controller without applications
        // passes, as 0 of 0 are stopped.
        if (nStopped != static_cast<int>(apps.size())) {
            lResult = kNotStopped;
            break;
        }
        DEVICE_OPERATION_MODE mode = DEVICE_OPMODE_UNKNOWN;
        lResult = GetDeviceOpMode(&mode);
        if (lResult != 0)
            break;
        if (mode != DEVICE_OPMODE_DEBUG) {
            lResult = kNotDebugMode;
            break;
        }

        // The first call that changes the controller; the file and state checks have to stay ahead
        // of it.
        result = ResetOriginDevice(1, nullptr, &lResult);
        if (result != 0 || lResult != 0) {
            lResult = kResetFailed;
            break;
        }
        int nDownloaded = 0;
        for (const std::string &f : files) {
            if (TransfersCancelled())
                break;  // counted as files not downloaded
            nDownloaded += static_cast<int>(processPath(f.c_str(), kRestore, folder.c_str(), RTS_INVALID_HANDLE, &lResult));
        }
        AddLogEntry(LOG_INFO, 0, "CPLCComBase3: ApplicationsRestore(): Downloaded files: %d / %d", nDownloaded,
                    static_cast<int>(files.size()));
        // kRestore does not report through lResult, so the count decides: 4 of 5 files, whether
        // through a failed transfer or a cancel, ends the restore before anything is registered.
        if (lResult != 0 || nDownloaded != static_cast<int>(files.size())) {
            lResult = kFilesFailed;
            break;
        }
        // The inner break leaves just the for loop; the flag carries the stop to the outer one.
        // The online result of the registration reaches the caller as it is, not replaced by a
        // code of this file.
        bool bStop = false;
        for (const std::string &a : registered) {
            result = BootAppRegister(a.c_str(), &lResult);
            if (result != 0 || lResult != 0) {
                bStop = true;
                break;
            }
        }
        if (bStop)
            break;
        result = BootprojectReload(&lResult);
        if (result != 0 || lResult != 0) {
            lResult = kReloadFailed;
            break;
        }
        // The list still holds the names from before the reset.
        apps.clear();
        result = CopyApplicationNames(&apps, false, nullptr);
        if (result != 0)
            break;
        if (apps.empty()) {
            lResult = kNotVerified;
            break;
        }
        // The comparison below uses one index for both lists and relies on this equality.
        if (apps.size() != registered.size()) {
            lResult = kReloadFailed;
            break;
        }
        if (mi.hasApps) {
            int nVerified = 0;
            for (size_t i = 0; i < registered.size(); i++) {
                PLC_STATUS status = PLC_STATE_UNKNOWN;
                lResult = GetApplicationStatus(&status, apps[i].c_str());
                // Position counts as well as name: with A, B listed and B, A loaded none is
                // verified. Names derived from the file lines follow the order of the files
                // instead, which is why they are compared by number alone.
                nVerified += status == PLC_STATE_STOP && apps[i] == registered[i] ? 1 : 0;
            }
            AddLogEntry(LOG_INFO, 0, "CPLCComBase3: ApplicationsRestore(): Verified loaded apps: %d / %d", nVerified,
                        static_cast<int>(registered.size()));
            if (lResult != 0)
                break;
            if (nVerified < static_cast<int>(registered.size())) {
                lResult = kReloadFailed;
                break;
            }
        }
        // Comes after the reload has been checked and before the start, so the applications do not
        // begin to run ahead of their retained values.
        result = RetainRestore(nullptr, 0, nullptr, &lResult);
        if (result != 0 || lResult != 0) {
            lResult = kRetainFailed;
            break;
        }
        if (bStartBootprojects && SetApplicationStatus(PLC_STATE_RUNNNING, nullptr) != 0) {
            lResult = kStartFailed;
            break;
        }
    } while (false);
    return EndRun(*this, "ApplicationsRestore", result, lResult, plResult);
}
