/*
 * Turns a Qt file name and bytes into one UaAtomicFile::replace call, and its errno-style result
 * into a bool and a translated message.
 */
#include "qvelfilewriter.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <cerrno>
#include <cstring>

void QvelFileWriter::setFaultSeam(const FaultSeam& faultSeam)
{
    UaAtomicFile::setFaultSeam(faultSeam);
}

// Only the group and other bits of mode count: 0666 & 077 is 066, so Readable; 0600 & 077 is 0, so
// OwnerOnly.
bool QvelFileWriter::write(const QString& fileName, const QByteArray& data, QString* errorString, unsigned mode)
{
    // A NUL would cut the name short and write another file.
    const int error = fileName.contains(QChar(0))
                          ? EINVAL
                          : UaAtomicFile::replace(UaString(QFileInfo(fileName).absoluteFilePath().toUtf8().constData()),
                                                  data.constData(), size_t(data.size()),
                                                  (mode & 077) != 0 ? UaAtomicFile::Readable : UaAtomicFile::OwnerOnly);
    if (error == 0)
        return true;
    // A name with a NUL arrives here as EINVAL, with no file touched.
    if (errorString)
        *errorString = QCoreApplication::translate("QvelFileWriter", "Cannot write %1: %2")
                           .arg(fileName, QString::fromLocal8Bit(strerror(error)));
    return false;
}
