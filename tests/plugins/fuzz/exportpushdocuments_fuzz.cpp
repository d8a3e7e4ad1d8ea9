// The nodeset export and certificate push documents of a project file from anywhere,
// through the loader's own readers after the check it passes first: the servers give
// the id map as they do for the window, each document is made by its plug-in and
// reads its part, and what it restored is saved again as a later save of the project
// would. Neither view keeps settings of its own: a project holding them, whatever
// else their sections hold, makes them and saves nothing for them.
#include <QApplication>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QWidget>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <qvtest/fakeapplication.h>
#include <uabase/uaplatformsetup.h>
#include <vector>

#include "qvelgdspushplugin.h"
#include "qvelprojectfile.h"
#include "qvelsettingsfile.h"
#include "qvelxmlnodesetexportplugin.h"

namespace {
// Two servers, and a log that keeps nothing: millions of runs each add warnings.
class QuietApplication : public qvtest::FakeApplication
{
public:
    QuietApplication()
    {
        addServer(1, QStringLiteral("One"));
        addServer(2, QStringLiteral("Two"));
    }
    void addLog(int, const QString&, int, const QString&) override {}
};

// Never destroyed: Qt's font caches would outlive a QApplication ended at exit.
QApplication* gui = nullptr;
QuietApplication* app = nullptr;
QTemporaryDir* dir = nullptr;

bool writeFile(const QString& file, const uint8_t* data, size_t size)
{
    QFile out(file);
    return out.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           out.write(reinterpret_cast<const char*>(data), qint64(size)) == qint64(size);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    gui = new QApplication(*argc, *argv);
    if (UaPlatformSetup::init() != 0)
        std::abort();
    app = new QuietApplication;
    dir = new QTemporaryDir;
    // Fonts and other caches made by the first views would read as that input's leaks.
    static const char warm[] = "[Documents]\nA\\DocumentType=XML Nodeset Export View\nB\\DocumentType=GDS Push View\n";
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(warm), sizeof warm - 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString file = dir->filePath(QStringLiteral("f.uap"));
    if (!writeFile(file, data, size) || !QvelSettingsFile::isSafe(file))
        return 0;
    QSettings settings(file, QSettings::IniFormat);
    ServerIdMap serverIdMap;
    ProjectServerId next = 1;
    QvelProjectFile::readServers(settings, [&](const QvelProjectServerRecord& record) {
        if (record.hasProjectServerId)
            serverIdMap[record.projectServerId] = next;
        next = next == 1 ? 2 : 1;
    });

    QvelXmlNodesetExportPlugin nodesetExport;
    QvelGDSPushPlugin push;
    nodesetExport.initialize(app);
    push.initialize(app);
    std::vector<std::unique_ptr<QWidget>> documents;
    QvelProjectFile::readDocuments(
        settings, serverIdMap,
        [&](const QString& type) -> QWidget* {
            if (QWidget* made = nodesetExport.createDocument(type))
                return made;
            return push.createDocument(type);
        },
        [&](const QString&, const QString&, QWidget* widget) { documents.emplace_back(widget); });

    QSettings saved(dir->filePath(QStringLiteral("saved.uap")), QSettings::IniFormat);
    saved.clear();
    for (const auto& document : documents) {
        if (auto* persistent = qobject_cast<QvelDocumentWidgetInterface*>(document.get()))
            persistent->saveSettings(&saved);
    }
    documents.clear();
    push.cleanup();
    nodesetExport.cleanup();
    return 0;
}
