#pragma once

#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

#include <uabase/uaatomicfile.h>
#include <uabase/uastructurearrays.h>
#include <uastack/opcua.h>

// The file side of the data logger, free of Qt: the SDK's callback threads write
// through it while the GUI thread starts and stops it, so the thread checker sees
// every hand-over.

// File operations of the rotation; tests replace them to make one fail.
class QvelDataLoggerFileOps
{
public:
    virtual ~QvelDataLoggerFileOps() = default;
    virtual bool exists(const std::string& path);
    virtual bool remove(const std::string& path);
    virtual bool rename(const std::string& from, const std::string& to);
    // The names of the directory's entries, in no order.
    virtual std::vector<std::string> names(const std::string& directory);
    // All of size bytes to the open file; false, with errno set, on any shortfall (a full disk).
    virtual bool write(UaAtomicFile::Writer& file, const char* data, std::size_t size);
};

// Why a rotation, a tag list or a log file failed; from and to are the paths.
struct QvelDataLoggerFailure
{
    enum Kind { None, RemoveBackup, RenameBackup, RenameFile, OpenFile, WriteFile, TagConfig };
    Kind kind = None;
    std::string from;
    std::string to;
    std::string error;
};

// "<directory>/<base>_<k>.<suffix>"
std::string qvelBackupPath(const std::string& directory, const std::string& base, const std::string& suffix, int k);
// Shifts <base>.<suffix> and its numbered backups up by one, dropping backup
// maxFiles; with maxFiles 0 or less nothing is touched. One read of the directory
// finds the backups, so the time does not grow with maxFiles.
bool qvelRotateFiles(QvelDataLoggerFileOps& ops, const std::string& directory, const std::string& base,
                     const std::string& suffix, int maxFiles, QvelDataLoggerFailure* failure);

std::string qvelDataLoggerHeader(const std::string& separator);
// The text of timestamps, with the date of the last day kept.
class QvelDataLoggerTimeText
{
public:
    // Writes at most 64 bytes at p; returns the end.
    char* put(char* p, const OpcUa_DateTime& value);

private:
    long long m_day = -1;
    std::string m_date;
    long long m_second = -1;   // ticks at the start of the second of m_secondText
    std::string m_secondText;  // its date and time up to the milliseconds
};
// One line of a Good value, with its line end. A value holding the separator, a
// quote or a line break is quoted, so an array still fills one column.
std::string qvelDataLoggerLine(OpcUa_UInt32 key, const OpcUa_DataValue& value, const std::string& separator);
void qvelAppendDataLoggerLine(std::string& out, OpcUa_UInt32 key, const OpcUa_DataValue& value,
                              const std::string& separator, QvelDataLoggerTimeText& times);
// printf's "%.<precision>g" of value, at most 32 bytes at p; returns the end.
char* qvelPutGeneral(char* p, double value, int precision);
// The tag list: the number of rows plus one, then one line per node id text, with
// backslash, tab, line breaks and other control characters escaped (\\, \t, \n,
// \r, \xHH).
std::string qvelTagConfigText(const std::vector<std::string>& nodeIds, int samplingInterval);
// Writes "<directory>/tagconfig.txt" whole through the atomic writer. One of another
// content is kept first as tagconfig_1.txt (older ones shifted, at most maxFiles), so
// the keys of the CSV backups keep their nodes.
bool qvelWriteTagConfig(QvelDataLoggerFileOps& ops, const std::string& directory, const std::string& text,
                        int maxFiles, QvelDataLoggerFailure* failure);

class QvelDataLoggerWriter
{
public:
    struct Settings
    {
        std::string directory; // canonical, existing
        std::string separator = ",";
        int maxLines = 100000;
        int maxFiles = 10;
        OpcUa_UInt32 rows = 0;
    };
    struct RowCounts
    {
        OpcUa_UInt32 received = 0;
        OpcUa_UInt32 bad = 0;
        OpcUa_UInt32 overflows = 0;
    };
    // What one callback did; the GUI thread shows it.
    struct Outcome
    {
        bool accepted = false; // false: not running or a forgotten subscription, nothing done
        unsigned run = 0;
        bool good = false;     // at least one Good value
        bool bad = false;      // at least one Uncertain or Bad value
        std::vector<RowCounts> rows;
        std::vector<OpcUa_UInt32> unexpectedHandles;
        // The bad values to log: of each row the first of a run of the same status.
        std::vector<std::pair<OpcUa_UInt32, OpcUa_StatusCode>> badValues;
        QvelDataLoggerFailure failure; // not None: the run has stopped
    };

    // ops is not owned; null uses the real file system.
    explicit QvelDataLoggerWriter(QvelDataLoggerFileOps* ops = nullptr);
    ~QvelDataLoggerWriter();
    QvelDataLoggerWriter(const QvelDataLoggerWriter&) = delete;
    QvelDataLoggerWriter& operator=(const QvelDataLoggerWriter&) = delete;

    static std::string fileName(const std::string& directory);
    // Opens a new log file beside the earlier ones under a name of its own and writes
    // its header; no earlier file is touched. Returns the new run's number, 0 on
    // failure. Callbacks taken from here on write into the new file.
    unsigned start(const Settings& settings, QvelDataLoggerFailure* failure);
    // Rotates the earlier files and gives the new one the log file's name; from
    // here on the run rotates at maxLines. False stops the run.
    bool commit(QvelDataLoggerFailure* failure);
    // Callbacks of this subscription handle are taken while running; 0 takes none.
    void acceptHandle(OpcUa_UInt32 clientSubscriptionHandle);
    // Any thread: writes the Good values of one callback and flushes once.
    Outcome dataChange(OpcUa_UInt32 clientSubscriptionHandle, const UaMonitoredItemNotifications& notifications);
    // The run whose callbacks are taken, 0 when none.
    unsigned acceptedRun(OpcUa_UInt32 clientSubscriptionHandle) const;
    // After it returns no callback writes; flushes and closes the file.
    void stop();
    bool isOpen() const;
    // GUI thread, while stopped: the rotation's file operations; null: the real ones.
    void setFileOps(QvelDataLoggerFileOps* ops);
    QvelDataLoggerFileOps& fileOps();

private:
    bool openLocked(QvelDataLoggerFailure* failure);
    bool commitPendingLocked(QvelDataLoggerFailure* failure);
    void closeLocked();
    // False, with the file closed and failure filled, when the lines could not be written.
    bool writeLinesLocked(QvelDataLoggerFailure* failure);
    void writeFailedLocked(QvelDataLoggerFailure* failure);

    QvelDataLoggerFileOps m_defaultOps;
    QvelDataLoggerFileOps* m_ops;

    mutable std::mutex m_mutex;
    // All below guarded by m_mutex.
    Settings m_settings;
    UaAtomicFile::Writer m_file; // the log file while open; until it takes its name, a working file
    bool m_committed = false;
    int m_lineCount = 0;
    // Per row the status of its last value in this run, Good at the start.
    std::vector<OpcUa_StatusCode> m_lastStatus;
    bool m_stopped = true;
    unsigned m_run = 0;
    OpcUa_UInt32 m_handle = 0;
    std::string m_line; // the lines of the callback not yet written
    QvelDataLoggerTimeText m_times;
};
