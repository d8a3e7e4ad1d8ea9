/*
 * Replaces a whole file by way of a temporary one: create, write, flush, close, rename, then flush
 * the folder. A failing step up to the rename removes the temporary file and ends in fail(), which
 * words the message. Errors travel through errno, and the fault seam, one for the whole process,
 * sets it too, so injected failures take the same path as real ones.
 */
#include "qvelfilewriter.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A function-local static is built on first use, so the seam does not depend on the order in which
// globals are set up.
QvelFileWriter::FaultSeam& seam()
{
    static QvelFileWriter::FaultSeam instance;
    return instance;
}

bool injected(QvelFileWriter::Step step)
{
    if (seam() && seam()(step)) {
        errno = EIO;
        return true;
    }
    return false;
}

// Always returns false, so that callers can return it directly. EIO for "Cannot write" and /tmp/a
// reads "Cannot write /tmp/a: Input/output error" in an English locale.
bool fail(QString* errorString, const QString& what, const QString& fileName, int error)
{
    if (errorString)
        *errorString = QCoreApplication::translate("QvelFileWriter", "%1 %2: %3")
                           .arg(what, fileName, QString::fromLocal8Bit(strerror(error)));
    return false;
}

// write() may take fewer bytes than asked: if 4 of 10 go out, next moves on by 4 and the loop
// tries the other 6. A call interrupted by a signal is repeated from the same place.
bool writeAll(int fd, const QByteArray& data)
{
    const char* next = data.constData();
    qint64 left = data.size();
    while (left > 0) {
        if (injected(QvelFileWriter::Write))
            return false;
        const ssize_t n = ::write(fd, next, size_t(left));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        next += n;
        left -= n;
    }
    // An empty file still passes the seam once, so a failure can be injected there too.
    return !(data.isEmpty() && injected(QvelFileWriter::Write));
}

} // namespace

void QvelFileWriter::setFaultSeam(const FaultSeam& faultSeam)
{
    seam() = faultSeam;
}

bool QvelFileWriter::write(const QString& fileName, const QByteArray& data, QString* errorString, unsigned mode)
{
    const QFileInfo target(fileName);
    const QString folder = target.absolutePath();
    const QByteArray targetPath = QFile::encodeName(target.absoluteFilePath());

    // The temporary file sits beside the target, so the rename never crosses a file system.
    QByteArray tempPath;
    int fd = -1;
    // O_EXCL makes open fail on a name already in use, and only then is another random name tried.
    // For /a/b.txt and the number 35 the name is /a/.b.txt.z.tmp.
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        tempPath = QFile::encodeName(folder + '/' + '.' + target.fileName() + '.' +
                                     QString::number(QRandomGenerator::global()->generate(), 36) + ".tmp");
        fd = ::open(tempPath.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode_t(mode));
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0)
        return fail(errorString, QCoreApplication::translate("QvelFileWriter", "Cannot create a file in"), folder,
                    errno);

    if (!writeAll(fd, data) || ::fsync(fd) != 0) {
        // Saved first, because close and unlink may overwrite errno.
        const int error = errno;
        ::close(fd);
        ::unlink(tempPath.constData());
        return fail(errorString, QCoreApplication::translate("QvelFileWriter", "Cannot write"), fileName, error);
    }
    // Close can still report a write error, so it is checked before the rename. The descriptor is
    // not closed again after a failure, as its number may already be reused.
    if (::close(fd) != 0) {
        const int error = errno;
        ::unlink(tempPath.constData());
        return fail(errorString, QCoreApplication::translate("QvelFileWriter", "Cannot write"), fileName, error);
    }
    // The seam is asked first, so an injected fault leaves the target untouched.
    if (injected(Rename) || ::rename(tempPath.constData(), targetPath.constData()) != 0) {
        const int error = errno;
        ::unlink(tempPath.constData());
        return fail(errorString, QCoreApplication::translate("QvelFileWriter", "Cannot replace"), fileName, error);
    }
    // The rename itself lasts only once the folder is on disk too; a failure here
    // cannot undo it, so it is not reported.
    const int dir = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}
