// Project and settings files from anywhere: the check never reads outside the text,
// and whatever it lets through the settings reader reads to the last value within
// the fuzzer's memory limit (a declared size beyond the bytes would exceed it).
#include <QCoreApplication>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <cstdint>

#include "qvelsettingsfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QTemporaryDir dir;
    const QByteArray text(reinterpret_cast<const char*>(data), static_cast<int>(size));
    if (!QvelSettingsFile::isSafeText(text))
        return 0;
    const QString file = dir.filePath(QStringLiteral("f.ini"));
    {
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(text) != text.size())
            return 0;
    }
    QSettings settings(file, QSettings::IniFormat);
    for (const QString& key : settings.allKeys())
        (void)settings.value(key).toString();
    return 0;
}
