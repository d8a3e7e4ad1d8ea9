// The server records of a project file from anywhere, through the loader's own
// reader after the check it passes first: every record reads to its end, with the
// password looked up in a store of the test's, and a namespace table never reaches
// past the widest index.
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdlib>

#include "qvelcredentialstore.h"
#include "qvelprojectfile.h"
#include "qvelsettingsfile.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    static QvelMemoryCredentialStore store;
    store.entries.insert(qMakePair(QStringLiteral("opc.tcp://host:4840"), QStringLiteral("operator")),
                         QStringLiteral("secret"));
    QvelCredentialStore::setCurrent(&store);
    QvelCredentialStore::setPersistPasswords(true);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("f.uap"));
    {
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            out.write(reinterpret_cast<const char*>(data), qint64(size)) != qint64(size))
            return 0;
    }
    if (!QvelSettingsFile::isSafe(file))
        return 0;
    QSettings settings(file, QvelSettingsFile::projectFormat());
    QvelProjectFile::readServers(settings, [](const QvelProjectServerRecord& record) {
        if (record.namespaceUris.size() > 0x10000)
            std::abort();
        (void)record.setting.serverUrl();
        (void)record.setting.userTokenPolicies();
    });
    return 0;
}
