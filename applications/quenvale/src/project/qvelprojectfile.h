#pragma once

#include <QString>
#include <QStringList>
#include <functional>

#include <quenvale/qveldiscoverysetting.h>
#include <quenvale/qvelplugininterface.h>

class QSettings;
class QWidget;

// One server of a project file, as its group under [Servers] stores it.
struct QvelProjectServerRecord
{
    QvelDiscoverySetting setting;
    bool connected = false;
    bool hasProjectServerId = false;
    ProjectServerId projectServerId = 0;
    // At their stored indexes, so stored node ids still point at them; gaps are empty.
    QStringList namespaceUris;
};

// The project file's readers, apart from the window they fill, so that what a file
// can make them do is testable without one. Each leaves settings in the group it
// was given.
namespace QvelProjectFile {

// Every named server group under [Servers], in the file's order.
void readServers(QSettings& settings, const std::function<void(const QvelProjectServerRecord&)>& add);

// Every group under [Documents]: create makes the widget of a type (null skips
// the group), added takes it with its name before the widget reads its own part.
void readDocuments(QSettings& settings, const ServerIdMap& serverIdMap,
                   const std::function<QWidget*(const QString& type)>& create,
                   const std::function<void(const QString& name, const QString& type, QWidget* widget)>& added);

} // namespace QvelProjectFile
