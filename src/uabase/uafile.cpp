/*
 * Gives file access by name on top of the process-wide UaFileEngine, which does the actual input
 * and output. open() turns a set of mode bits into a stdio mode string and records whether reading
 * is allowed and whether the stream is open for update. read(), readLine() and write() rely on
 * that state and on the last operation to flush when the direction changes. Without an open handle
 * or an engine the operations fail with -1 or false.
 */
#include <uabase/uafile.h>

#include <uabase/uafileengine.h>

#include "uabase_p.h"

#include <cstring>
#include <string>

namespace {

enum { NoOperation = 0, ReadOperation = 1, WriteOperation = 2 };

UaWideString wide(const UaString& text)
{
    return UaWideString(text.toUtf8());
}

// The engine takes names as UTF-16, where ill-formed UTF-8 would arrive changed
// ('?' or dropped bytes) and name another file: such a name is not opened.
bool wellFormed(const UaString& text)
{
    return uabase::isWellFormedUtf8(text.toUtf8());
}

} // namespace

UaFile::UaFile(const UaString& fileName)
    : m_fileName(fileName), m_handle(nullptr), m_update(false), m_readable(false), m_lastOperation(NoOperation)
{
}

UaFile::~UaFile()
{
    close();
}

bool UaFile::open(int mode)
{
    // A file still open is closed first, even if the new attempt then fails.
    close();
    UaFileEngine* engine = UaFileEngine::instance();
    if (engine == nullptr || !wellFormed(m_fileName))
        return false;
    const UaWideString name = wide(m_fileName);
    const bool read = (mode & 0x01) != 0;
    const bool write = (mode & 0x02) != 0;
    // Examples of the mapping: 1 gives "rb", 3 gives "r+b", 6 gives "wb", 7 gives "w+b" and 0x13
    // gives "r+t". Truncation without write access, as in 5, is refused.
    const bool truncate = (mode & 0x04) != 0;

    // Opens and closes the file once, which creates it for "w+".
    auto probe = [&](const char* probeMode) {
        FILE* f = engine->open(name, UaWideString(probeMode));
        if (f == nullptr)
            return false;
        engine->close(f);
        return true;
    };

    std::string m;
    bool update = false;
    bool readable = false;
    if (read && write) {
        if (truncate) {
            m = "w+";
        } else {
            // "r+" needs an existing file, and "w+" would empty one. So the file is created with
            // "w+" only when it cannot be opened for reading, and is then reopened with "r+".
            if (!probe("r") && !probe("w+"))
                return false;
            m = "r+";
        }
        update = true;
        readable = true;
    } else if (read) {
        if (truncate)
            return false;
        m = "r";
        readable = true;
    } else if (write) {
        if (truncate) {
            m = "w";
        } else {
            if (!probe("r+") && !probe("w+"))
                return false;
            // Plain "w" would discard the contents, so write-only access also uses "r+". The
            // readable flag stays false, which makes read() and readLine() refuse, and since no
            // read can come between writes, the update flag stays false too.
            m = "r+";
        }
    } else {
        return false;
    }
    m += (mode & 0x10) ? "t" : "b";

    m_handle = engine->open(name, UaWideString(m.c_str()));
    if (m_handle == nullptr) {
        m_update = false;
        m_readable = false;
        m_lastOperation = NoOperation;
        return false;
    }
    m_update = update;
    m_readable = readable;
    m_lastOperation = NoOperation;
    if (mode & 0x08)
        return engine->seek(0, m_handle, 2);
    return true;
}

void UaFile::close()
{
    if (m_handle == nullptr)
        return;
    // If the engine is gone by now, the handle is still a stdio FILE and is closed directly.
    if (UaFileEngine* engine = UaFileEngine::instance())
        engine->close(m_handle);
    else
        std::fclose(m_handle);
    m_handle = nullptr;
    m_update = false;
    m_readable = false;
    m_lastOperation = NoOperation;
}

OpcUa_Int64 UaFile::pos()
{
    UaFileEngine* engine = UaFileEngine::instance();
    if (m_handle == nullptr || engine == nullptr)
        return -1;
    return engine->pos(m_handle);
}

bool UaFile::seek(OpcUa_Int64 offset, int origin)
{
    UaFileEngine* engine = UaFileEngine::instance();
    if (m_handle == nullptr || engine == nullptr)
        return false;
    return engine->seek(offset, m_handle, origin);
}

OpcUa_Int64 UaFile::size()
{
    UaFileEngine* engine = UaFileEngine::instance();
    if (m_handle == nullptr || engine == nullptr)
        return -1;
    // Asks by file name rather than by handle, though an open handle is still required.
    return engine->size(wide(m_fileName));
}

OpcUa_Int64 UaFile::read(char* data, OpcUa_Int64 maxSize)
{
    UaFileEngine* engine = UaFileEngine::instance();
    if (m_handle == nullptr || !m_readable || engine == nullptr || maxSize < 0)
        return -1;
    // On a stream opened for update, C requires a flush or a repositioning between a write and the
    // next read.
    if (m_update && m_lastOperation == WriteOperation)
        flush();
    m_lastOperation = ReadOperation;
    return engine->read(data, 1, static_cast<OpcUa_UInt64>(maxSize), m_handle);
}

OpcUa_Int64 UaFile::readLine(char* data, OpcUa_Int64 maxSize)
{
    UaFileEngine* engine = UaFileEngine::instance();
    if (m_handle == nullptr || !m_readable || engine == nullptr || maxSize < 0)
        return -1;
    if (m_update && m_lastOperation == WriteOperation)
        flush();
    m_lastOperation = ReadOperation;
    return engine->readLine(data, static_cast<OpcUa_UInt64>(maxSize), m_handle);
}

OpcUa_Int64 UaFile::write(const char* data, OpcUa_Int64 size)
{
    UaFileEngine* engine = UaFileEngine::instance();
    if (m_handle == nullptr || data == nullptr || engine == nullptr || size < 0)
        return -1;
    if (m_update && m_lastOperation == ReadOperation)
        flush();
    m_lastOperation = WriteOperation;
    return engine->write(data, 1, static_cast<OpcUa_UInt64>(size), m_handle);
}

bool UaFile::flush()
{
    UaFileEngine* engine = UaFileEngine::instance();
    if (m_handle == nullptr || engine == nullptr)
        return false;
    return engine->flush(m_handle);
}
