// Atomic file replacement on POSIX.

#include <uabase/uaatomicfile.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <cstdio>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The folder part of a path, "." when it has none.
std::string folderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// A new file of an unused name beside path; -1 with errno set when none can be made.
int createUnique(const std::string& path, mode_t mode, std::string& name)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        uint64_t random = 0;
        if (getrandom(&random, sizeof random, 0) != static_cast<ssize_t>(sizeof random))
            return -1;
        char suffix[24];
        std::snprintf(suffix, sizeof suffix, ".%016llx~", static_cast<unsigned long long>(random));
        name = path + suffix;
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}

// The names createUnique makes.
bool isWorkingName(const char* name)
{
    const size_t length = std::strlen(name);
    if (length < 19 || name[length - 1] != '~' || name[length - 18] != '.')
        return false;
    for (size_t i = length - 17; i < length - 1; ++i) {
        const char c = name[i];
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    }
    return true;
}

UaAtomicFile::FaultSeam& seam()
{
    static UaAtomicFile::FaultSeam instance;
    return instance;
}

bool injected(UaAtomicFile::Step step)
{
    if (seam() && seam()(step)) {
        errno = EIO;
        return true;
    }
    return false;
}

bool writeAll(int fd, const char* data, size_t length)
{
    if (length == 0)
        return !injected(UaAtomicFile::Write);
    while (length > 0) {
        if (injected(UaAtomicFile::Write))
            return false;
        const ssize_t n = ::write(fd, data, length);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += n;
        length -= static_cast<size_t>(n);
    }
    return true;
}

} // namespace

void UaAtomicFile::setFaultSeam(const FaultSeam& faultSeam)
{
    seam() = faultSeam;
}

int UaAtomicFile::replace(const UaString& fileName, const char* data, size_t length, Access access)
{
    if (data == nullptr && length > 0)
        return EINVAL;
    Writer writer;
    int error = writer.begin(fileName, access);
    if (error == 0)
        error = writer.append(data, length);
    return error != 0 ? error : writer.commit();
}

UaAtomicFile::Writer::~Writer()
{
    abort();
}

int UaAtomicFile::Writer::begin(const UaString& fileName, Access access)
{
    abort();
    const char* utf8 = fileName.toUtf8();
    if (utf8 == nullptr || utf8[0] == '\0')
        return EINVAL;
    m_path = utf8;
    m_fd = createUnique(m_path, access == OwnerOnly ? 0600 : 0666, m_temporary);
    return m_fd < 0 ? errno : 0;
}

int UaAtomicFile::Writer::append(const char* data, size_t length)
{
    if (m_fd < 0 || (data == nullptr && length > 0))
        return EINVAL;
    return writeAll(m_fd, data, length) ? 0 : errno;
}

int UaAtomicFile::Writer::commit()
{
    if (m_fd < 0)
        return EINVAL;
    int error = ::fsync(m_fd) == 0 ? 0 : errno;
    if (::close(m_fd) != 0 && error == 0)
        error = errno;
    m_fd = -1;
    if (error != 0) {
        abort();
        return error;
    }
    return renameOverTarget();
}

int UaAtomicFile::Writer::publish()
{
    if (m_fd < 0 || m_temporary.empty())
        return EINVAL;
    const int error = ::fsync(m_fd) == 0 ? renameOverTarget() : errno;
    if (error != 0)
        abort();
    return error;
}

int UaAtomicFile::Writer::renameOverTarget()
{
    if (injected(Rename) || ::rename(m_temporary.c_str(), m_path.c_str()) != 0) {
        const int error = errno;
        ::unlink(m_temporary.c_str());
        m_temporary.clear();
        return error;
    }
    m_temporary.clear();
    // The rename itself lasts only once the folder is on disk.
    const int folder = ::open(folderOf(m_path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        return errno;
    const int error = ::fsync(folder) == 0 ? 0 : errno;
    ::close(folder);
    return error;
}

void UaAtomicFile::Writer::abort()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (!m_temporary.empty()) {
        ::unlink(m_temporary.c_str());
        m_temporary.clear();
    }
}

int UaAtomicFile::removeStale(const UaString& folder, unsigned olderThanSeconds)
{
    const char* utf8 = folder.toUtf8();
    if (utf8 == nullptr || utf8[0] == '\0')
        return 0;
    const int dirFd = ::open(utf8, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (dirFd < 0)
        return 0;
    DIR* dir = ::fdopendir(dirFd);
    if (dir == nullptr) {
        ::close(dirFd);
        return 0;
    }
    const time_t cutoff = ::time(nullptr) - static_cast<time_t>(olderThanSeconds);
    int removed = 0;
    while (const dirent* entry = ::readdir(dir)) {
        if (!isWorkingName(entry->d_name))
            continue;
        struct stat st;
        if (::fstatat(dirFd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode) ||
            st.st_mtime > cutoff)
            continue;
        if (::unlinkat(dirFd, entry->d_name, 0) == 0)
            ++removed;
    }
    ::closedir(dir);
    return removed;
}
