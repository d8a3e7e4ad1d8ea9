/*
 * Reads the servers and documents of a project from QSettings and hands each one to the caller's
 * callbacks, creating no nodes or widgets itself. Every beginGroup is matched by an endGroup, also
 * where an entry is skipped, since later keys would otherwise be looked up in the wrong group. The
 * callbacks run while a group is open, so they must leave the group stack of these settings as
 * they found it.
 */
#include "qvelprojectfile.h"

#include <algorithm>

#include <QMap>
#include <QSettings>
#include <QWidget>

namespace {
// Namespace indexes are 16 bits wide; a larger stored key is not one of ours.
const uint MaxNamespaceIndex = 0xFFFF;

// QSettings uses "/" to separate groups, so a name holds it as "%2F": "Line%2F1" becomes "Line/1".
QString nameOfGroup(const QString& group)
{
    return QString(group).replace(QStringLiteral("%2F"), QStringLiteral("/"));
}

QStringList readNamespaces(QSettings& settings)
{
    settings.beginGroup(QStringLiteral("Namespaces"));
    // Sorted by number, which the padding below relies on; as text, "10" would come before "2".
    QMap<uint, QString> stored;
    for (const QString& key : settings.childKeys()) {
        bool ok = false;
        // A key that is not a number counts as index 0 and shares that slot with a "0" key; the
        // one read last stays.
        uint index = key.toUInt(&ok);
        if (!ok)
            index = 0;
        // The limit also bounds the padding below, which adds an entry for each index up to the
        // largest key.
        if (index <= MaxNamespaceIndex)
            stored[index] = settings.value(key).toString();
    }
    settings.endGroup();
    QStringList uris;
    for (auto it = stored.constBegin(); it != stored.constEnd(); ++it) {
        // Gaps are filled with empty strings so that position equals namespace index: keys 0 and 3
        // give four entries, the middle two empty.
        while (uint(uris.size()) < it.key())
            uris << QString();
        uris << it.value();
    }
    return uris;
}
} // namespace

QStringList qvelNumberOrder(QStringList names)
{
    // Numbers come first in ascending order, then other names in the order they came: "10", "x",
    // "2" becomes "2", "10", "x". Two non-numbers compare as equal, which keeps the ordering valid
    // for the sort.
    std::stable_sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        bool aNumber = false;
        bool bNumber = false;
        const qulonglong x = a.toULongLong(&aNumber);
        const qulonglong y = b.toULongLong(&bNumber);
        if (aNumber != bNumber)
            return aNumber;
        return aNumber && x < y;
    });
    return names;
}

void QvelProjectFile::readServers(QSettings& settings,
                                  const std::function<void(const QvelProjectServerRecord&)>& add)
{
    settings.beginGroup(QStringLiteral("Servers"));
    // The groups are named by number in the order the servers were saved.
    for (const QString& group : qvelNumberOrder(settings.childGroups())) {
        settings.beginGroup(group);
        if (!settings.contains(QStringLiteral("Name"))) {
            settings.endGroup();
            continue;
        }
        QvelProjectServerRecord record;
        const QString name = settings.value(QStringLiteral("Name")).toString();
        // Older files kept the record in a subgroup named after the server.
        record.setting = QvelDiscoverySetting::loadFromProject(
            &settings, settings.childGroups().contains(name) ? name : QString());
        record.connected = settings.value(QStringLiteral("Connected"), false).toBool();
        // Kept apart from the value, because a stored ID of 0 and a missing one would both read as
        // 0.
        record.hasProjectServerId = settings.contains(QStringLiteral("ProjectServerId"));
        if (record.hasProjectServerId)
            record.projectServerId = settings.value(QStringLiteral("ProjectServerId")).toUInt();
        record.namespaceUris = readNamespaces(settings);
        settings.endGroup();
        add(record);
    }
    settings.endGroup();
}

void QvelProjectFile::readDocuments(
    QSettings& settings, const ServerIdMap& serverIdMap, const std::function<QWidget*(const QString& type)>& create,
    const std::function<void(const QString& name, const QString& type, QWidget* widget)>& added)
{
    settings.beginGroup(QStringLiteral("Documents"));
    // The saved order first, then groups it does not name (older files have no order).
    const QStringList stored = settings.childGroups();
    QStringList groups;
    // Names without a group and repeated names are dropped. With groups A, B, C and the order C,
    // X, C, the result is C, A, B.
    for (const QString& group : settings.value(QStringLiteral("DocumentOrder")).toStringList()) {
        if (stored.contains(group) && !groups.contains(group))
            groups << group;
    }
    for (const QString& group : stored) {
        if (!groups.contains(group))
            groups << group;
    }
    for (const QString& group : groups) {
        settings.beginGroup(group);
        QString type = settings.value(QStringLiteral("DocumentType")).toString();
        // An older type name is mapped first, so create and added both see the current one.
        if (type == QLatin1String("Data Access Classic View"))
            type = QStringLiteral("Data Access View");
        QWidget* widget = create(type);
        if (!widget) {
            settings.endGroup();
            continue;
        }
        // Reported before its settings are restored, so the caller already knows the widget when
        // restoreSettings runs.
        added(nameOfGroup(group), type, widget);
        // A widget without this interface is still added, just not restored. The subgroup keeps a
        // widget's own keys apart from "DocumentType".
        if (auto* persistent = qobject_cast<QvelDocumentWidgetInterface*>(widget)) {
            settings.beginGroup(QStringLiteral("DocumentSettings"));
            persistent->restoreSettings(&settings, serverIdMap);
            settings.endGroup();
        }
        settings.endGroup();
    }
    settings.endGroup();
}
