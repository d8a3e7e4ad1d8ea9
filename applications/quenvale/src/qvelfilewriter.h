#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

// The one way the program writes a whole file: the bytes go to a temporary file
// in the target folder, every write is checked, the file is flushed to disk and
// only then renamed over the target. A failed write leaves the old file as it was.
class QvelFileWriter
{
public:
    enum Step { Write, Rename };
    // Test seam: returning true fails the step with EIO, since tests run as root,
    // where permissions alone fail nothing.
    typedef std::function<bool(Step)> FaultSeam;

    // mode is the new file's permission, less the process's umask; an existing
    // target is replaced with that mode. errorString gets the reason on failure.
    static bool write(const QString& fileName, const QByteArray& data, QString* errorString = nullptr,
                      unsigned mode = 0666);
    // An empty seam fails nothing.
    static void setFaultSeam(const FaultSeam& seam);
};
