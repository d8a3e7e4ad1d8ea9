#pragma once

#include <QByteArray>
#include <QString>
#include <uabase/uaatomicfile.h>

// The one way the program writes a whole file: UaAtomicFile writes the bytes to a
// temporary file in the target folder, checks every write, flushes the file to disk
// and only then renames it over the target. A failed write leaves the old file as it was.
class QvelFileWriter
{
public:
    typedef UaAtomicFile::Step Step;
    static constexpr Step Write = UaAtomicFile::Write;
    static constexpr Step Rename = UaAtomicFile::Rename;
    // Test seam: returning true fails the step with EIO, since tests run as root,
    // where permissions alone fail nothing.
    typedef UaAtomicFile::FaultSeam FaultSeam;

    // mode is 0600 (owner only, from creation on) or 0666 less the process's umask;
    // an existing target is replaced with that mode. errorString gets the reason on failure.
    static bool write(const QString& fileName, const QByteArray& data, QString* errorString = nullptr,
                      unsigned mode = 0666);
    // An empty seam fails nothing.
    static void setFaultSeam(const FaultSeam& seam);
};
