#pragma once

#include <QList>
#include <QMap>
#include <QMetaType>
#include <QString>

#include <uabase/uaenumdefinition.h>
#include <uabase/uaoptionsetdefinition.h>
#include <uabase/uavariant.h>

// One step of an event field's browse path.
struct EventFieldPathElement
{
    quint16 namespaceIndex = 0;
    quint16 nodeClass = 0; // 1 Object, 2 Variable
    QString name;

    bool operator==(const EventFieldPathElement& other) const
    {
        return namespaceIndex == other.namespaceIndex && nodeClass == other.nodeClass && name == other.name;
    }
    bool operator!=(const EventFieldPathElement& other) const { return !(*this == other); }
};

// Root-first; the empty path stands for the condition's own NodeId.
typedef QList<EventFieldPathElement> EventFieldPath;

EventFieldPath browsePathFromString(const QString& text);
QString browsePathToString(const EventFieldPath& path);

// The fields every notifier selects; built on first use.
const QList<EventFieldPath>& defaultConditionFields();
const QList<EventFieldPath>& defaultDialogFields();

struct EventFieldValue
{
    UaVariant value;
    UaEnumDefinition enumDefinition;
    UaOptionSetDefinition optionSetDefinition;
};

// Keyed by the text form of the field's select clause path; ConditionId has the empty key.
typedef QMap<QString, EventFieldValue> EventFieldMap;

struct QvelEvent
{
    quint32 serverId = 0;
    quint32 clientHandle = 0;
    QString notifierName;
    EventFieldMap eventFields;
    bool selected = false;
    bool stale = false;
};

Q_DECLARE_METATYPE(EventFieldMap)
Q_DECLARE_METATYPE(QvelEvent)
Q_DECLARE_METATYPE(QList<QvelEvent>)
