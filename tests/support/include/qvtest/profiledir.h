// A test process's temporary files (its profile: settings, PKI, projects; its working
// files) on a memory file system where the machine has one. The program syncs what it
// writes on the GUI thread, and on a loaded machine a sync to disk can take a second:
// a test's bounds are about servers, not the disk.
#pragma once

#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace qvtest {

// Sets TMPDIR to a folder of this process's own on /dev/shm, which goes with the
// returned object; none (TMPDIR as it was) where there is no such file system.
inline std::unique_ptr<QTemporaryDir> moveTempToMemory()
{
    const QFileInfo memory(QStringLiteral("/dev/shm"));
    if (!memory.isDir() || !memory.isWritable())
        return nullptr;
    auto dir = std::make_unique<QTemporaryDir>(QStringLiteral("/dev/shm/qv-XXXXXX"));
    if (!dir->isValid())
        return nullptr;
    qputenv("TMPDIR", dir->path().toLocal8Bit());
    return dir;
}

} // namespace qvtest
