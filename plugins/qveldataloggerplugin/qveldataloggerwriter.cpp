/*
 * Turns data change notifications into CSV lines and keeps the resulting log file and its numbered
 * backups in one directory. A run begins with start, which opens a working file holding just the
 * header; commit then moves the earlier log aside and gives the new file its name, and
 * acceptHandle names the subscription whose notifications count. From there dataChange formats,
 * writes and rotates until stop or a failure ends the run. One mutex guards the writer's state,
 * and the methods ending in Locked expect it to be held already. The tag configuration text is
 * written separately but shares the rotation code.
 */
#include "qveldataloggerwriter.h"

#include <cerrno>
#include <cfloat>
#include <cmath>
#include <charconv>
#include <cstdint>
#include <algorithm>
#include <functional>
#include <cstring>
#include <string_view>
#include <fstream>
#include <sstream>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <uabase/uaatomicfile.h>
#include <uabase/uadatetime.h>
#include <uabase/uastring.h>
#include <uabase/uavariant.h>

namespace {

const char kLogBase[] = "DataLogger";
const char kLogSuffix[] = "csv";
const char kTagBase[] = "tagconfig";
const char kTagSuffix[] = "txt";
// Tests the two severity bits, so Uncertain fails as Bad does: 0x40000000 keeps its bit under the
// mask and is not good.
bool isGood(OpcUa_StatusCode code)
{
    return (code & 0xC0000000u) == 0;
}

// A field a spreadsheet would run as a formula: one that starts with =, +, - or @
// and is not a plain number.
bool looksLikeFormula(std::string_view field)
{
    // The empty test comes first because the others read field[0].
    if (field.empty() || (field[0] != '=' && field[0] != '+' && field[0] != '-' && field[0] != '@'))
        return false;
    if (field[0] == '=' || field[0] == '@')
        return true;
    double number = 0;
    // from_chars takes a minus sign but no plus, so a leading plus is stepped over. "+5" is then a
    // number to its end, while "-5+3" stops after "-5" and counts as a formula.
    const char* begin = field.data() + (field[0] == '+' ? 1 : 0);
    const auto parsed = std::from_chars(begin, field.data() + field.size(), number);
    return parsed.ec != std::errc() || parsed.ptr != field.data() + field.size();
}

// RFC 4180: a field holding the separator, a quote or a line break is quoted
// and its quotes doubled. A formula is quoted behind an apostrophe, which
// spreadsheets take as "text follows".
void appendField(std::string& out, const char* text, std::size_t size, const std::string& separator)
{
    const std::string_view field(text, size);
    const bool formula = looksLikeFormula(field);
    // An empty separator is left out of the search: find would report it at position 0 and every
    // field would be quoted.
    const bool quote = formula || field.find_first_of("\"\r\n") != std::string_view::npos ||
                       (!separator.empty() && field.find(separator) != std::string_view::npos);
    if (!quote) {
        out.append(text, size);
        return;
    }
    out += '"';
    // The apostrophe goes inside the quotes, so =A1 is written as "'=A1".
    if (formula)
        out += '\'';
    for (char c : field) {
        if (c == '"')
            out += '"';
        out += c;
    }
    out += '"';
}

// The content of a regular file at path, not through a link; false when there is none.
bool readRegular(const std::string& path, std::string& content)
{
    // O_NOFOLLOW makes the open fail on a link, and O_NONBLOCK keeps it from waiting when the name
    // is a pipe without a writer.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat info;
    // The type is checked on the opened descriptor, so it belongs to the very file that is read
    // below.
    bool read = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    content.clear();
    char buffer[4096];
    while (read) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        // A read interrupted by a signal is repeated. Other errors give false, and content may
        // then hold a part of the file.
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            read = false;
        if (n <= 0)
            break;
        content.append(buffer, std::size_t(n));
    }
    ::close(fd);
    return read;
}

} // namespace

bool QvelDataLoggerFileOps::exists(const std::string& path)
{
    // stat follows links, so a link whose target is gone counts as not existing.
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

std::vector<std::string> QvelDataLoggerFileOps::names(const std::string& directory)
{
    std::vector<std::string> found;
    DIR* dir = ::opendir(directory.c_str());
    // A directory that cannot be opened gives the same empty list as one without entries.
    if (!dir)
        return found;
    while (const dirent* entry = ::readdir(dir))
        found.emplace_back(entry->d_name);
    ::closedir(dir);
    return found;
}

bool QvelDataLoggerFileOps::write(UaAtomicFile::Writer& file, const char* data, std::size_t size)
{
    const int error = file.append(data, size);
    // append returns its error code, while writeFailedLocked takes the reason from errno, so the
    // code is carried over.
    if (error != 0)
        errno = error;
    return error == 0;
}

std::string qvelBackupPath(const std::string& directory, const std::string& base, const std::string& suffix, int k)
{
    // Directory /d, base DataLogger, suffix csv and k = 2 give /d/DataLogger_2.csv.
    return directory + "/" + base + "_" + std::to_string(k) + "." + suffix;
}

bool qvelRotateFiles(QvelDataLoggerFileOps& ops, const std::string& directory, const std::string& base,
                     const std::string& suffix, int maxFiles, QvelDataLoggerFailure* failure)
{
    // With no backups allowed nothing is renamed or removed, and the call still counts as a
    // success.
    if (maxFiles <= 0)
        return true;
    const auto fail = [failure](QvelDataLoggerFailure::Kind kind, const std::string& from, const std::string& to) {
        // failure may be null; the caller then learns only that the rotation failed. Steps already
        // done are not undone.
        if (failure) {
            failure->kind = kind;
            failure->from = from;
            failure->to = to;
            failure->error = std::strerror(errno);
        }
        return false;
    };
    // The backups there are, from one read of the directory: the cost follows the
    // files present, not the number allowed.
    std::vector<int> present;
    const std::string prefix = base + "_";
    const std::string ending = "." + suffix;
    for (const std::string& name : ops.names(directory)) {
        // The length test leaves at least one character between prefix and ending, which the
        // number check below reads through first. In DataLogger_12.csv that part is "12".
        if (name.size() <= prefix.size() + ending.size() || name.compare(0, prefix.size(), prefix) != 0 ||
            name.compare(name.size() - ending.size(), ending.size(), ending) != 0)
            continue;
        const char* first = name.data() + prefix.size();
        const char* end = name.data() + name.size() - ending.size();
        int k = 0;
        // The number has to fill the whole part: "2x" parses as 2 but stops before the end, so
        // that file is left alone.
        const auto parsed = std::from_chars(first, end, k);
        // The names rotation writes: decimal without leading zeros, 1 to maxFiles.
        if (parsed.ec == std::errc() && parsed.ptr == end && *first != '0' && k >= 1 && k <= maxFiles)
            present.push_back(k);
    }
    // Highest number first, so each rename finds its target already vacated. With maxFiles 3 and
    // backups 1, 2 and 3, file 3 is removed, 2 becomes 3, 1 becomes 2, and the current file
    // becomes 1. In ascending order 1 would replace 2 before 2 had moved.
    std::sort(present.begin(), present.end(), std::greater<int>());
    for (const int k : present) {
        const std::string from = qvelBackupPath(directory, base, suffix, k);
        if (k == maxFiles) {
            // The file may have vanished since the directory was read; that is no failure.
            if (ops.exists(from) && !ops.remove(from))
                return fail(QvelDataLoggerFailure::RemoveBackup, from, std::string());
            continue;
        }
        const std::string to = qvelBackupPath(directory, base, suffix, k + 1);
        if (ops.exists(from) && !ops.rename(from, to))
            return fail(QvelDataLoggerFailure::RenameBackup, from, to);
    }
    const std::string current = directory + "/" + base + "." + suffix;
    const std::string first = qvelBackupPath(directory, base, suffix, 1);
    // On a first run there is no current file, and the rotation succeeds without this rename.
    if (ops.exists(current) && !ops.rename(current, first))
        return fail(QvelDataLoggerFailure::RenameFile, current, first);
    return true;
}

std::string qvelDataLoggerHeader(const std::string& separator)
{
    // The order has to match the fields qvelAppendDataLoggerLine writes.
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

// Writers into a line buffer with room enough; each returns the new end.
char* putHex(char* p, unsigned value, int digits)
{
    static const char hex[] = "0123456789abcdef";
    *p++ = '0';
    *p++ = 'x';
    // Starts at the highest digit: 0x80 with 4 digits uses the shifts 12, 8, 4 and 0 and gives
    // 0x0080. Bits above the requested digits are not written.
    for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4)
        *p++ = hex[(value >> shift) & 0xF];
    return p;
}

// Expects 0 to 99; a larger value would give a first character that is no digit.
char* putTwo(char* p, int value)
{
    *p++ = char('0' + value / 10);
    *p++ = char('0' + value % 10);
    return p;
}

char* putSeparator(char* p, const std::string& separator)
{
    std::memcpy(p, separator.data(), separator.size());
    return p + separator.size();
}

// printf's "%.<precision>g", from the shortest digits that give the value back:
// rounded to precision digits they are the exact value's, unless the cut falls on
// a 5 that ends them; that case, and the values without digits, go to the exact
// conversion.
char* putGeneral(char* p, double value, int precision)
{
    char shortest[40];
    const auto r = std::to_chars(shortest, shortest + sizeof(shortest), value, std::chars_format::scientific);
    const char* s = shortest;
    const char* const end = r.ptr;
    char digits[24];
    int count = 0;
    bool negative = false;
    if (*s == '-') {
        negative = true;
        ++s;
    }
    // Collects the digits without the decimal point: 12.5 arrives as 1.25e+01 and leaves 125 with
    // s on the 'e'.
    for (; s < end && *s != 'e'; ++s) {
        if (*s >= '0' && *s <= '9')
            digits[count++] = *s;
        else if (*s != '.')
            count = -1000; // inf, nan
    }
    // Subnormal values have too few digits of their own for the shortest form to decide.
    if (count <= 0 || s == end || (value != 0 && std::fabs(value) < DBL_MIN))
        return std::to_chars(p, p + 64, value, std::chars_format::general, precision).ptr;
    int exponent = 0;
    // from_chars does not accept a plus sign, so it is skipped; a minus is parsed with the number.
    std::from_chars(s + 1 + (s[1] == '+' ? 1 : 0), end, exponent);
    if (count > precision) {
        // The shortest digits can look like a tie where the stored value is none: 0.15 has the
        // digits 15, but the double lies slightly below, so one digit must give 0.1 and not 0.2.
        if (count == precision + 1 && digits[precision] == '5')
            return std::to_chars(p, p + 64, value, std::chars_format::general, precision).ptr;
        const bool up = digits[precision] >= '5';
        count = precision;
        if (up) {
            // Carries the rounding through trailing nines. If all of them overflow, the number
            // becomes 1 followed by zeros with the exponent one higher: 9.996 at precision 3 goes
            // from 9996 to 100 with exponent 1, which prints as 10.
            int i = count - 1;
            while (i >= 0 && digits[i] == '9')
                digits[i--] = '0';
            if (i >= 0) {
                ++digits[i];
            } else {
                digits[0] = '1';
                for (int k = 1; k < count; ++k)
                    digits[k] = '0';
                ++exponent;
            }
        }
    }
    // %g prints no trailing zeros. One digit stays, so that zero still prints as 0.
    while (count > 1 && digits[count - 1] == '0')
        --count;
    if (negative)
        *p++ = '-';
    // The limits of %g for scientific notation, tested after rounding because a carry may have
    // raised the exponent. At precision 6, 1234567 gives 1.23457e+06.
    if (exponent < -4 || exponent >= precision) {
        *p++ = digits[0];
        if (count > 1) {
            *p++ = '.';
            std::memcpy(p, digits + 1, std::size_t(count - 1));
            p += count - 1;
        }
        *p++ = 'e';
        *p++ = exponent < 0 ? '-' : '+';
        const int magnitude = exponent < 0 ? -exponent : exponent;
        // printf writes at least two exponent digits.
        if (magnitude < 10)
            *p++ = '0';
        return std::to_chars(p, p + 8, magnitude).ptr;
    }
    if (exponent < 0) {
        *p++ = '0';
        *p++ = '.';
        // Zeros between the point and the first digit: 0.00125 has the digits 125 and exponent -3,
        // so two zeros are put before them.
        for (int k = -1; k > exponent; --k)
            *p++ = '0';
        std::memcpy(p, digits, std::size_t(count));
        return p + count;
    }
    // Integer part, filled with zeros where the digits run out: digits 12 with exponent 3 give
    // 1200.
    for (int k = 0; k <= exponent; ++k)
        *p++ = k < count ? digits[k] : '0';
    // Digits left over go behind the point: 125 with exponent 1 gives 12.5.
    if (count > exponent + 1) {
        *p++ = '.';
        std::memcpy(p, digits + exponent + 1, std::size_t(count - exponent - 1));
        p += count - exponent - 1;
    }
    return p;
}

// The scalar numbers as the value's text gives them, without building one; null
// for every other value. Needs 64 bytes.
char* putScalar(char* p, const OpcUa_Variant& value)
{
    // Arrays and matrices are left to the caller, which takes their text from UaVariant.
    if (value.ArrayType != OpcUa_VariantArrayType_Scalar)
        return nullptr;
    char* const end = p + 64;
    const OpcUa_VariantUnion& v = value.Value;
    switch (value.Datatype) {
    case OpcUa_Types_Boolean: {
        const char* text = v.Boolean ? "true" : "false";
        const std::size_t size = std::strlen(text);
        std::memcpy(p, text, size);
        return p + size;
    }
    case OpcUa_Types_SByte: return std::to_chars(p, end, int(v.SByte)).ptr;
    case OpcUa_Types_Byte: return std::to_chars(p, end, unsigned(v.Byte)).ptr;
    case OpcUa_Types_Int16: return std::to_chars(p, end, int(v.Int16)).ptr;
    case OpcUa_Types_UInt16: return std::to_chars(p, end, unsigned(v.UInt16)).ptr;
    case OpcUa_Types_Int32: return std::to_chars(p, end, v.Int32).ptr;
    case OpcUa_Types_UInt32: return std::to_chars(p, end, v.UInt32).ptr;
    case OpcUa_Types_Int64: return std::to_chars(p, end, v.Int64).ptr;
    case OpcUa_Types_UInt64: return std::to_chars(p, end, v.UInt64).ptr;
    // Six digits hide what widening a float adds: 0.1f becomes 0.10000000149011612 as a double and
    // is printed as 0.1.
    case OpcUa_Types_Float: return putGeneral(p, double(v.Float), 6);
    case OpcUa_Types_Double: return putGeneral(p, v.Double, 12);
    default: return nullptr;
    }
}

} // namespace

// Timestamps of one day share their date: only the time of day is formatted here,
// as the stack's text has it ("YYYY-MM-DDThh:mm:ss.mmmZ"). Needs 64 bytes.
char* QvelDataLoggerTimeText::put(char* p, const OpcUa_DateTime& value)
{
    // Joins the two halves into one count of 100-nanosecond ticks, hence ten million to the second
    // below.
    const std::int64_t ticks = std::int64_t((std::uint64_t(value.dwHighDateTime) << 32) | value.dwLowDateTime);
    const std::int64_t perSecond = 10000000;
    const std::int64_t perDay = perSecond * 86400;
    // Far ends of the range are clamped by the stack; it formats those itself.
    if (ticks < 0 || ticks >= perDay * 3000000) {
        const UaString text = UaDateTime(value).toString();
        // Cut to 63 bytes so that the text stays within the caller's 64.
        const std::size_t size = std::min<std::size_t>(std::size_t(text.size()), 63);
        std::memcpy(p, text.toUtf8(), size);
        return p + size;
    }
    // Values of one second share all but the milliseconds.
    if (ticks < m_second || ticks >= m_second + perSecond || m_secondText.empty()) {
        // The date is formatted again only when the day differs, so a timestamp that jumps back
        // within the day still reuses it.
        const std::int64_t day = ticks / perDay;
        if (day != m_day || m_date.empty()) {
            const std::string text = UaDateTime(value).toString().toUtf8();
            // Keeps the date up to and including the 'T'. Text without a 'T' leaves the date
            // empty, and the emptiness test above then formats it anew next time.
            m_date = text.substr(0, std::min<std::size_t>(text.find('T') + 1, 32));
            m_day = day;
        }
        // Second of the day, 0 to 86399. 45296 splits into 12, 34 and 56 and is written as
        // 12:34:56.
        const int second = int((ticks % perDay) / perSecond);
        char time[16];
        char* t = putTwo(time, second / 3600);
        *t++ = ':';
        t = putTwo(t, (second / 60) % 60);
        *t++ = ':';
        t = putTwo(t, second % 60);
        *t++ = '.';
        m_secondText = m_date + std::string(time, std::size_t(t - time));
        // Start of the cached second; the range test above and the milliseconds below are both
        // measured from it.
        m_second = ticks - ticks % perSecond;
    }
    std::memcpy(p, m_secondText.data(), m_secondText.size());
    p += m_secondText.size();
    // 10000 ticks make a millisecond and the remainder is cut off: 1234567 ticks into the second
    // give 123.
    const int milliseconds = int((ticks - m_second) / 10000);
    *p++ = char('0' + milliseconds / 100);
    p = putTwo(p, milliseconds % 100);
    *p++ = 'Z';
    return p;
}

void qvelAppendDataLoggerLine(std::string& out, OpcUa_UInt32 key, const OpcUa_DataValue& value,
                              const std::string& separator, QvelDataLoggerTimeText& times)
{
    // Key, type, a number, status and both times fit; a longer separator goes the slow way.
    char line[384];
    // With separators of 32 bytes the line needs at most 160 for five of them, 10 for the key, 6
    // for the type, 64 for the number, 10 for the status, 128 for the times and 1 for the line
    // break: 379 of the 384. Raising this limit or adding a field needs a larger buffer.
    const bool fits = separator.size() <= 32;
    char* p = line;
    if (!fits) {
        out += std::to_string(key) + separator;
        char hex[16];
        out.append(hex, std::size_t(putHex(hex, value.Value.Datatype, 4) - hex));
        out += separator;
    } else {
        p = std::to_chars(p, p + 16, key).ptr;
        p = putSeparator(p, separator);
        p = putHex(p, value.Value.Datatype, 4);
        p = putSeparator(p, separator);
    }
    // Null for a value that is not a scalar number, and also when the separator is too long for
    // the buffer.
    char* const number = fits ? putScalar(p, value.Value) : nullptr;
    if (number) {
        p = number;
    } else {
        // The start of the line is moved to out first, because the value's text can have any
        // length and is appended there directly. The buffer then begins again for the remaining
        // fields. With a long separator it is still empty and this appends nothing.
        out.append(line, std::size_t(p - line));
        p = line;
        const UaString text = UaVariant(value.Value).toString();
        appendField(out, text.toUtf8(), std::size_t(text.size()), separator);
    }
    if (!fits) {
        char rest[160];
        char* r = rest;
        out += separator;
        r = putHex(r, value.StatusCode, 8);
        out.append(rest, std::size_t(r - rest));
        out += separator;
        // put has filled rest by the time append copies it, so the one buffer serves for each
        // field in turn.
        out.append(rest, std::size_t(times.put(rest, value.SourceTimestamp) - rest));
        out += separator;
        out.append(rest, std::size_t(times.put(rest, value.ServerTimestamp) - rest));
        out += '\n';
        return;
    }
    p = putSeparator(p, separator);
    p = putHex(p, value.StatusCode, 8);
    p = putSeparator(p, separator);
    p = times.put(p, value.SourceTimestamp);
    p = putSeparator(p, separator);
    p = times.put(p, value.ServerTimestamp);
    *p++ = '\n';
    out.append(line, std::size_t(p - line));
}

char* qvelPutGeneral(char* p, double value, int precision)
{
    return putGeneral(p, value, precision);
}

std::string qvelDataLoggerLine(OpcUa_UInt32 key, const OpcUa_DataValue& value, const std::string& separator)
{
    std::string out;
    // A fresh cache for a single line; a caller with many lines keeps one and passes it to
    // qvelAppendDataLoggerLine.
    QvelDataLoggerTimeText times;
    qvelAppendDataLoggerLine(out, key, value, separator, times);
    return out;
}

std::string qvelTagConfigText(const std::vector<std::string>& nodeIds, int samplingInterval)
{
    char count[16];
    // The count includes its own line: three nodes give 00000004.
    std::snprintf(count, sizeof(count), "%08u", unsigned(nodeIds.size() + 1));
    std::string out = count;
    out += '\n';
    for (std::size_t i = 0; i < nodeIds.size(); ++i) {
        // Nodes are numbered from 1, the same range as the client handles dataChange accepts.
        out += std::to_string(i + 1) + "\t" + std::to_string(samplingInterval) + "\t1\t0\t0\t0\t";
        // A server's string identifier may hold tabs and line breaks: escaped, each
        // node stays one field of one line.
        for (const char c : nodeIds[i]) {
            switch (c) {
            // The backslash is doubled so that a literal \t in an identifier stays distinct from
            // an escaped tab.
            case '\\': out += "\\\\"; break;
            case '\t': out += "\\t"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            default:
                // Byte 0x01 becomes \x01. The cast keeps bytes from 0x80 up, such as those of
                // UTF-8 text, from comparing as negative where char is signed; they pass
                // unchanged.
                if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
                    char hex[8];
                    std::snprintf(hex, sizeof hex, "\\x%02x", unsigned(static_cast<unsigned char>(c)));
                    out += hex;
                } else {
                    out += c;
                }
            }
        }
        out += '\n';
    }
    return out;
}

bool qvelWriteTagConfig(QvelDataLoggerFileOps& ops, const std::string& directory, const std::string& text,
                        int maxFiles, QvelDataLoggerFailure* failure)
{
    const std::string path = directory + "/" + kTagBase + "." + kTagSuffix;
    if (ops.exists(path)) {
        // Anything but a regular file of the same content is kept as a backup.
        std::string old;
        // The old file is rotated away only if it cannot be read or its text differs, so saving
        // the same configuration again uses up no backup. The file is written anew in both cases.
        if ((!readRegular(path, old) || old != text) &&
            !qvelRotateFiles(ops, directory, kTagBase, kTagSuffix, maxFiles, failure))
            return false;
    }
    // Whole or not at all, and a link planted at the name is replaced, not followed.
    const int error = UaAtomicFile::replace(UaString(path.c_str()), text.data(), text.size(), UaAtomicFile::Readable);
    if (error != 0 && failure) {
        failure->kind = QvelDataLoggerFailure::TagConfig;
        failure->from = path;
        // replace returns the error code itself, so errno is not consulted here.
        failure->error = std::strerror(error);
    }
    return error == 0;
}

// A null ops selects the writer's own default operations.
QvelDataLoggerWriter::QvelDataLoggerWriter(QvelDataLoggerFileOps* ops) : m_ops(ops ? ops : &m_defaultOps) {}

QvelDataLoggerWriter::~QvelDataLoggerWriter()
{
    stop();
}

std::string QvelDataLoggerWriter::fileName(const std::string& directory)
{
    // The name without a number is the current log; rotation gives it _1.
    return directory + "/" + kLogBase + "." + kLogSuffix;
}

bool QvelDataLoggerWriter::openLocked(QvelDataLoggerFailure* failure)
{
    const std::string name = fileName(m_settings.directory);
    const auto openFailed = [&](int error) {
        if (failure) {
            failure->kind = QvelDataLoggerFailure::OpenFile;
            failure->from = name;
            failure->error = std::strerror(error);
        }
        // Drops the half-made file, so a failed open leaves nothing open behind.
        closeLocked();
        return false;
    };
    // The new file is made beside the log file and takes its name once its header
    // is written: nothing is truncated, and a link at the name is replaced.
    const int error = m_file.begin(UaString(name.c_str()), UaAtomicFile::Readable);
    if (error != 0)
        return openFailed(error);
    const std::string header = qvelDataLoggerHeader(m_settings.separator);
    // Counts data lines only; the header is not included.
    m_lineCount = 0;
    // Cleared so that an error left by an earlier call is not reported as the reason for this
    // write.
    errno = 0;
    if (!m_ops->write(m_file, header.data(), header.size())) {
        writeFailedLocked(failure);
        return false;
    }
    // Before the commit the file keeps its working name. When dataChange opens the next file of a
    // committed run, that file is published at once.
    return !m_committed || commitPendingLocked(failure);
}

bool QvelDataLoggerWriter::commitPendingLocked(QvelDataLoggerFailure* failure)
{
    // Without a working file there is nothing left to publish, and that counts as success.
    if (!m_file.hasWorkingFile())
        return true;
    const int error = m_file.publish();
    if (error != 0) {
        if (failure) {
            failure->kind = QvelDataLoggerFailure::OpenFile;
            failure->from = fileName(m_settings.directory);
            failure->error = std::strerror(error);
        }
        closeLocked();
        return false;
    }
    return true;
}

void QvelDataLoggerWriter::writeFailedLocked(QvelDataLoggerFailure* failure)
{
    if (failure) {
        failure->kind = QvelDataLoggerFailure::WriteFile;
        failure->from = fileName(m_settings.directory);
        // The reason is taken before closeLocked, whose own calls could change errno. If the write
        // set none, a general I/O error is reported.
        failure->error = std::strerror(errno ? errno : EIO);
    }
    closeLocked();
}

void QvelDataLoggerWriter::closeLocked()
{
    // A file that never took the log file's name is nobody's: the writer removes it.
    m_file.abort();
}

unsigned QvelDataLoggerWriter::start(const Settings& settings, QvelDataLoggerFailure* failure)
{
    std::lock_guard<std::mutex> hold(m_mutex);
    // A run still open is ended first; if its file was never published, it is discarded.
    closeLocked();
    m_settings = settings;
    // Each row starts as Good, so its first value that is not good gets reported.
    m_lastStatus.assign(settings.rows, OpcUa_Good);
    m_stopped = true;
    // Forgets the previous subscription, so acceptHandle has to come after start; a handle set
    // earlier would be lost.
    m_handle = 0;
    m_committed = false;
    if (!openLocked(failure))
        return 0;
    m_stopped = false;
    // Run numbers rise only on success, and 0 is kept for failure here and for "not accepted" in
    // acceptedRun.
    return ++m_run;
}

bool QvelDataLoggerWriter::commit(QvelDataLoggerFailure* failure)
{
    std::lock_guard<std::mutex> hold(m_mutex);
    // Without a run in progress this returns false and leaves failure untouched.
    if (m_stopped || !m_file.isOpen())
        return false;
    // Rotation comes first: it moves the previous log to _1 and frees the name the new file takes
    // next.
    if (!qvelRotateFiles(*m_ops, m_settings.directory, kLogBase, kLogSuffix, m_settings.maxFiles, failure) ||
        !commitPendingLocked(failure)) {
        // The run is over after a failure, and start is needed to log again.
        m_stopped = true;
        closeLocked();
        return false;
    }
    m_committed = true;
    return true;
}

void QvelDataLoggerWriter::acceptHandle(OpcUa_UInt32 clientSubscriptionHandle)
{
    std::lock_guard<std::mutex> hold(m_mutex);
    // 0 stands for no subscription: dataChange and acceptedRun then accept nothing.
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
    // Drops notifications of other subscriptions and those that arrive before acceptHandle or
    // after the run has ended.
    if (m_stopped || !m_file.isOpen() || m_handle == 0 || clientSubscriptionHandle != m_handle)
        return outcome;
    outcome.accepted = true;
    outcome.run = m_run;
    const OpcUa_UInt32 rows = m_settings.rows;
    outcome.rows.resize(rows);
    m_line.clear();
    for (OpcUa_UInt32 i = 0; i < notifications.length(); ++i) {
        const OpcUa_MonitoredItemNotification& notification = notifications[i];
        const OpcUa_UInt32 h = notification.ClientHandle;
        // Handles run from 1 to rows and index the row at h - 1. With 3 rows, 0 and 4 are reported
        // as unexpected and not logged.
        if (h == 0 || h > rows) {
            outcome.unexpectedHandles.push_back(h);
            continue;
        }
        RowCounts& row = outcome.rows[h - 1];
        const OpcUa_StatusCode status = notification.Value.StatusCode;
        OpcUa_StatusCode& last = m_lastStatus[h - 1];
        if (!isGood(status)) {
            // Values that are not good are counted but get no line in the file.
            ++row.bad;
            outcome.bad = true;
            // A value that stays Uncertain comes with every sample: the row's log
            // line is for the first of a run of the same status.
            if (status != last)
                outcome.badValues.emplace_back(h, status);
            last = status;
            continue;
        }
        // Ends a series of bad values: Bad, Bad, Good, Bad is reported twice, at the first and the
        // last of them.
        last = OpcUa_Good;
        outcome.good = true;
        // Lines gather in m_line and reach the file when the callback ends or the file is full.
        qvelAppendDataLoggerLine(m_line, h, notification.Value, m_settings.separator, m_times);
        ++row.received;
        // In a data value's status this is the OPC UA overflow bit. It does not affect the
        // severity, so such a value is logged as well.
        if (status & 0x80u)
            ++row.overflows;
        // Until the run is committed its lines stay in the new file: the earlier files
        // are not touched before the subscription stands.
        if (++m_lineCount < m_settings.maxLines || !m_committed)
            continue;
        // The gathered lines belong to the full file, so they are written before it is closed.
        // With maxLines 100 the hundredth line ends this file and the next one starts a file with
        // its own header. Lines held back before the commit count too, so a run already past the
        // limit rotates on its first line after it.
        if (!writeLinesLocked(&outcome.failure)) {
            m_stopped = true;
            return outcome;
        }
        // Closed before the rename, and openLocked follows only after the rotation has freed the
        // name.
        closeLocked();
        if (!qvelRotateFiles(*m_ops, m_settings.directory, kLogBase, kLogSuffix, m_settings.maxFiles,
                             &outcome.failure) ||
            !openLocked(&outcome.failure)) {
            // The run ends here: later lines would have nowhere to go.
            m_stopped = true;
            return outcome;
        }
    }
    if (!writeLinesLocked(&outcome.failure))
        m_stopped = true; // a full disk ends the run, as a failed rotation does
    return outcome;
}

// The lines of a callback go out in one write, which is the flush.
bool QvelDataLoggerWriter::writeLinesLocked(QvelDataLoggerFailure* failure)
{
    bool written = true;
    errno = 0;
    // With nothing gathered or no open file there is nothing to write, and the result is still
    // true.
    if (m_file.isOpen() && !m_line.empty() && !m_ops->write(m_file, m_line.data(), m_line.size())) {
        writeFailedLocked(failure);
        written = false;
    }
    // Cleared after a failure too: lines that could not be written are not tried again.
    m_line.clear();
    return written;
}

void QvelDataLoggerWriter::stop()
{
    // Waits for a dataChange in progress, so its lines are written before the file is closed.
    // Calling stop again does no harm to a published log.
    std::lock_guard<std::mutex> hold(m_mutex);
    m_stopped = true;
    m_handle = 0;
    closeLocked();
}

void QvelDataLoggerWriter::setFileOps(QvelDataLoggerFileOps* ops)
{
    std::lock_guard<std::mutex> hold(m_mutex);
    // Null brings back the default operations. The writer does not take ownership of ops, which
    // must live as long as it is in use here.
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
    // True from start on, even before the commit, while the file still has its working name.
    return m_file.isOpen();
}
