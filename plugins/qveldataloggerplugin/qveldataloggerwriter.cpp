#include "qveldataloggerwriter.h"

#include <cerrno>
#include <cstring>
#include <string_view>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

#include <uabase/uadatetime.h>
#include <uabase/uastring.h>
#include <uabase/uavariant.h>

namespace {

const char kLogBase[] = "DataLogger";
const char kLogSuffix[] = "csv";
const char kTagBase[] = "tagconfig";
const char kTagSuffix[] = "txt";
// Lines go out once per callback; the buffer only saves system calls in between.
const std::size_t kBufferSize = 1 << 16;

bool isGood(OpcUa_StatusCode code)
{
    return (code & 0xC0000000u) == 0;
}

void appendHex(std::string& out, unsigned value, int digits)
{
    static const char hex[] = "0123456789abcdef";
    out += "0x";
    for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4)
        out += hex[(value >> shift) & 0xF];
}

void appendText(std::string& out, const UaString& text)
{
    out.append(text.toUtf8(), std::size_t(text.size()));
}

// RFC 4180: a field holding the separator, a quote or a line break is quoted
// and its quotes doubled.
void appendField(std::string& out, const char* text, std::size_t size, const std::string& separator)
{
    const std::string_view field(text, size);
    const bool quote = field.find_first_of("\"\r\n") != std::string_view::npos ||
                       (!separator.empty() && field.find(separator) != std::string_view::npos);
    if (!quote) {
        out.append(text, size);
        return;
    }
    out += '"';
    for (char c : field) {
        if (c == '"')
            out += '"';
        out += c;
    }
    out += '"';
}

} // namespace

bool QvelDataLoggerFileOps::exists(const std::string& path)
{
    struct stat info;
    return ::stat(path.c_str(), &info) == 0;
}

bool QvelDataLoggerFileOps::remove(const std::string& path)
{
    return std::remove(path.c_str()) == 0;
}

bool QvelDataLoggerFileOps::rename(const std::string& from, const std::string& to)
{
    return std::rename(from.c_str(), to.c_str()) == 0;
}

std::string qvelBackupPath(const std::string& directory, const std::string& base, const std::string& suffix, int k)
{
    return directory + "/" + base + "_" + std::to_string(k) + "." + suffix;
}

bool qvelRotateFiles(QvelDataLoggerFileOps& ops, const std::string& directory, const std::string& base,
                     const std::string& suffix, int maxFiles, QvelDataLoggerFailure* failure)
{
    if (maxFiles <= 0)
        return true;
    const auto fail = [failure](QvelDataLoggerFailure::Kind kind, const std::string& from, const std::string& to) {
        if (failure) {
            failure->kind = kind;
            failure->from = from;
            failure->to = to;
            failure->error = std::strerror(errno);
        }
        return false;
    };
    const std::string last = qvelBackupPath(directory, base, suffix, maxFiles);
    if (ops.exists(last) && !ops.remove(last))
        return fail(QvelDataLoggerFailure::RemoveBackup, last, std::string());
    for (int k = maxFiles - 1; k >= 1; --k) {
        const std::string from = qvelBackupPath(directory, base, suffix, k);
        const std::string to = qvelBackupPath(directory, base, suffix, k + 1);
        if (ops.exists(from) && !ops.rename(from, to))
            return fail(QvelDataLoggerFailure::RenameBackup, from, to);
    }
    const std::string current = directory + "/" + base + "." + suffix;
    const std::string first = qvelBackupPath(directory, base, suffix, 1);
    if (ops.exists(current) && !ops.rename(current, first))
        return fail(QvelDataLoggerFailure::RenameFile, current, first);
    return true;
}

std::string qvelDataLoggerHeader(const std::string& separator)
{
    const char* names[] = {"PrimaryKey", "DataType", "Value", "StatusCode", "SourceTimeStamp", "ServerTimeStamp"};
    std::string out;
    for (const char* name : names) {
        if (!out.empty())
            out += separator;
        out += name;
    }
    out += '\n';
    return out;
}

namespace {

void appendLine(std::string& out, OpcUa_UInt32 key, const OpcUa_DataValue& value, const std::string& separator)
{
    out += std::to_string(key);
    out += separator;
    appendHex(out, value.Value.Datatype, 4);
    out += separator;
    const UaString text = UaVariant(value.Value).toString();
    appendField(out, text.toUtf8(), std::size_t(text.size()), separator);
    out += separator;
    appendHex(out, value.StatusCode, 8);
    out += separator;
    appendText(out, UaDateTime(value.SourceTimestamp).toString());
    out += separator;
    appendText(out, UaDateTime(value.ServerTimestamp).toString());
    out += '\n';
}

} // namespace

std::string qvelDataLoggerLine(OpcUa_UInt32 key, const OpcUa_DataValue& value, const std::string& separator)
{
    std::string out;
    appendLine(out, key, value, separator);
    return out;
}

std::string qvelTagConfigText(const std::vector<std::string>& nodeIds, int samplingInterval)
{
    char count[16];
    std::snprintf(count, sizeof(count), "%08u", unsigned(nodeIds.size() + 1));
    std::string out = count;
    out += '\n';
    for (std::size_t i = 0; i < nodeIds.size(); ++i)
        out += std::to_string(i + 1) + "\t" + std::to_string(samplingInterval) + "\t1\t0\t0\t0\t" + nodeIds[i] + "\n";
    return out;
}

bool qvelWriteTagConfig(QvelDataLoggerFileOps& ops, const std::string& directory, const std::string& text,
                        int maxFiles, QvelDataLoggerFailure* failure)
{
    const std::string path = directory + "/" + kTagBase + "." + kTagSuffix;
    if (ops.exists(path)) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream old;
        old << in.rdbuf();
        if (in && old.str() != text && !qvelRotateFiles(ops, directory, kTagBase, kTagSuffix, maxFiles, failure))
            return false;
    }
    std::FILE* file = std::fopen(path.c_str(), "wb");
    bool written = file && std::fwrite(text.data(), 1, text.size(), file) == text.size();
    if (file && std::fclose(file) != 0)
        written = false;
    if (!written && failure) {
        failure->kind = QvelDataLoggerFailure::TagConfig;
        failure->from = path;
        failure->error = std::strerror(errno);
    }
    return written;
}

QvelDataLoggerWriter::QvelDataLoggerWriter(QvelDataLoggerFileOps* ops) : m_ops(ops ? ops : &m_defaultOps) {}

QvelDataLoggerWriter::~QvelDataLoggerWriter()
{
    stop();
}

std::string QvelDataLoggerWriter::fileName(const std::string& directory)
{
    return directory + "/" + kLogBase + "." + kLogSuffix;
}

bool QvelDataLoggerWriter::openLocked(QvelDataLoggerFailure* failure)
{
    const std::string name = fileName(m_settings.directory);
    m_file = std::fopen(name.c_str(), "wb");
    if (!m_file) {
        if (failure) {
            failure->kind = QvelDataLoggerFailure::OpenFile;
            failure->from = name;
            failure->error = std::strerror(errno);
        }
        return false;
    }
    m_buffer.resize(kBufferSize);
    std::setvbuf(m_file, m_buffer.data(), _IOFBF, m_buffer.size());
    const std::string header = qvelDataLoggerHeader(m_settings.separator);
    std::fwrite(header.data(), 1, header.size(), m_file);
    m_lineCount = 0;
    return true;
}

void QvelDataLoggerWriter::closeLocked()
{
    if (m_file) {
        std::fclose(m_file);
        m_file = nullptr;
    }
}

unsigned QvelDataLoggerWriter::start(const Settings& settings, QvelDataLoggerFailure* failure)
{
    std::lock_guard<std::mutex> hold(m_mutex);
    closeLocked();
    m_settings = settings;
    m_stopped = true;
    m_handle = 0;
    if (!qvelRotateFiles(*m_ops, m_settings.directory, kLogBase, kLogSuffix, m_settings.maxFiles, failure) ||
        !openLocked(failure))
        return 0;
    std::fflush(m_file);
    m_stopped = false;
    return ++m_run;
}

void QvelDataLoggerWriter::acceptHandle(OpcUa_UInt32 clientSubscriptionHandle)
{
    std::lock_guard<std::mutex> hold(m_mutex);
    m_handle = clientSubscriptionHandle;
}

unsigned QvelDataLoggerWriter::acceptedRun(OpcUa_UInt32 clientSubscriptionHandle) const
{
    std::lock_guard<std::mutex> hold(m_mutex);
    return !m_stopped && m_handle != 0 && clientSubscriptionHandle == m_handle ? m_run : 0;
}

QvelDataLoggerWriter::Outcome QvelDataLoggerWriter::dataChange(OpcUa_UInt32 clientSubscriptionHandle,
                                                               const UaMonitoredItemNotifications& notifications)
{
    Outcome outcome;
    std::lock_guard<std::mutex> hold(m_mutex);
    if (m_stopped || !m_file || m_handle == 0 || clientSubscriptionHandle != m_handle)
        return outcome;
    outcome.accepted = true;
    outcome.run = m_run;
    const OpcUa_UInt32 rows = m_settings.rows;
    outcome.rows.resize(rows);
    for (OpcUa_UInt32 i = 0; i < notifications.length(); ++i) {
        const OpcUa_MonitoredItemNotification& notification = notifications[i];
        const OpcUa_UInt32 h = notification.ClientHandle;
        if (h == 0 || h > rows) {
            outcome.unexpectedHandles.push_back(h);
            continue;
        }
        RowCounts& row = outcome.rows[h - 1];
        const OpcUa_StatusCode status = notification.Value.StatusCode;
        if (!isGood(status)) {
            ++row.bad;
            outcome.badValues.emplace_back(h, status);
            continue;
        }
        outcome.good = true;
        m_line.clear();
        appendLine(m_line, h, notification.Value, m_settings.separator);
        std::fwrite(m_line.data(), 1, m_line.size(), m_file);
        ++row.received;
        if (status & 0x80u)
            ++row.overflows;
        if (++m_lineCount < m_settings.maxLines)
            continue;
        closeLocked();
        if (!qvelRotateFiles(*m_ops, m_settings.directory, kLogBase, kLogSuffix, m_settings.maxFiles,
                             &outcome.failure) ||
            !openLocked(&outcome.failure)) {
            // The run ends here: later lines would have nowhere to go.
            m_stopped = true;
            return outcome;
        }
    }
    std::fflush(m_file);
    return outcome;
}

void QvelDataLoggerWriter::stop()
{
    std::lock_guard<std::mutex> hold(m_mutex);
    m_stopped = true;
    m_handle = 0;
    if (m_file)
        std::fflush(m_file);
    closeLocked();
}

void QvelDataLoggerWriter::setFileOps(QvelDataLoggerFileOps* ops)
{
    std::lock_guard<std::mutex> hold(m_mutex);
    m_ops = ops ? ops : &m_defaultOps;
}

QvelDataLoggerFileOps& QvelDataLoggerWriter::fileOps()
{
    std::lock_guard<std::mutex> hold(m_mutex);
    return *m_ops;
}

bool QvelDataLoggerWriter::isOpen() const
{
    std::lock_guard<std::mutex> hold(m_mutex);
    return m_file != nullptr;
}
