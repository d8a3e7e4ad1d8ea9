// The documents of a project file from anywhere, for the fuzz targets of the plug-ins'
// document readers: through the loader's own readers after the check the file passes
// first, the servers give the id map as they do for the window, each document is made by
// its plug-in and reads its part, and what it restored is saved again as a later save of
// the project would.
#pragma once

#include <QApplication>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QWidget>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <tuple>
#include <vector>

#include <quenvale/qvelplugininterface.h>
#include <qvtest/fakeapplication.h>
#include <uabase/uaplatformsetup.h>

#include "qvelprojectfile.h"
#include "qvelsettingsfile.h"

namespace qvtest {

// Two servers, and a log that keeps nothing: millions of runs each add warnings.
class QuietApplication : public FakeApplication
{
public:
    QuietApplication()
    {
        addServer(1, QStringLiteral("One"));
        addServer(2, QStringLiteral("Two"));
    }
    void addLog(int, const QString&, int, const QString&) override { }
};

namespace documentfuzz {

// Never destroyed: Qt's font caches would outlive a QApplication ended at exit.
inline QApplication*& gui()
{
    static QApplication* instance = nullptr;
    return instance;
}
inline QuietApplication*& app()
{
    static QuietApplication* instance = nullptr;
    return instance;
}
inline QTemporaryDir*& dir()
{
    static QTemporaryDir* instance = nullptr;
    return instance;
}

inline bool writeFile(const QString& file, const uint8_t* data, size_t size)
{
    QFile out(file);
    return out.open(QIODevice::WriteOnly | QIODevice::Truncate)
        && out.write(reinterpret_cast<const char*>(data), qint64(size)) == qint64(size);
}

// A target over the documents of Plugins (each a plug-in and a document interface).
template <typename... Plugins> struct Target
{
    static void initialize(int* argc, char*** argv, const char* warm);
    static int run(const uint8_t* data, size_t size);
};

// One input, with a new instance of each plug-in for it.
template <typename... Plugins> int Target<Plugins...>::run(const uint8_t* data, size_t size)
{
    const QString file = dir()->filePath(QStringLiteral("f.uap"));
    if (!writeFile(file, data, size) || !QvelSettingsFile::isSafe(file))
        return 0;
    QSettings settings(file, QvelSettingsFile::projectFormat());
    ServerIdMap serverIdMap;
    ProjectServerId next = 1;
    QvelProjectFile::readServers(settings, [&](const QvelProjectServerRecord& record) {
        if (record.hasProjectServerId)
            serverIdMap[record.projectServerId] = next;
        next = next == 1 ? 2 : 1;
    });

    std::tuple<Plugins...> plugins;
    std::apply([](auto&... plugin) { (plugin.initialize(app()), ...); }, plugins);
    std::vector<std::unique_ptr<QWidget>> documents;
    QvelProjectFile::readDocuments(
        settings, serverIdMap,
        [&](const QString& type) {
            QWidget* made = nullptr;
            std::apply(
                [&](auto&... plugin) {
                    // A plug-in answers null for a type it does not offer.
                    ((made = made ? made : plugin.createDocument(type)), ...);
                },
                plugins);
            return made;
        },
        [&](const QString&, const QString&, QWidget* widget) { documents.emplace_back(widget); });

    QSettings saved(dir()->filePath(QStringLiteral("saved.uap")), QSettings::IniFormat);
    saved.clear();
    for (const auto& document : documents) {
        if (auto* persistent = qobject_cast<QvelDocumentWidgetInterface*>(document.get()))
            persistent->saveSettings(&saved);
    }
    documents.clear();
    std::apply([](auto&... plugin) { (plugin.cleanup(), ...); }, plugins);
    return 0;
}

// The offscreen application, the platform and the folder, then a first input of the
// documents named in warm: fonts and other caches the first views make would read as
// that input's leaks.
template <typename... Plugins> void Target<Plugins...>::initialize(int* argc, char*** argv, const char* warm)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    gui() = new QApplication(*argc, *argv);
    if (UaPlatformSetup::init() != 0)
        std::abort();
    app() = new QuietApplication;
    dir() = new QTemporaryDir;
    run(reinterpret_cast<const uint8_t*>(warm), std::strlen(warm));
}

} // namespace documentfuzz
} // namespace qvtest
