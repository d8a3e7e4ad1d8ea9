#pragma once

#include <QString>
#include <QVariant>

#include "qveleventtypes.h"

class QvelApplicationInterface;

// What the "Events" and "Alarms" lists show of an event, in one place so both show it alike.

// The field under key, or an empty value when the event lacks it.
UaVariant eventField(const QvelEvent& event, const QString& key);
inline UaVariant eventField(const QvelEvent& event, const char* key)
{
    return eventField(event, QLatin1String(key));
}

// The locale's short time with milliseconds, after its short date when showDate.
QString eventTimeFormat(bool showDate);

// A field's text: a DateTime in UTC or in local time by timeFormat, anything else as it prints.
QVariant eventValueText(QvelApplicationInterface* app, bool showUtc, const QString& timeFormat,
                        const UaVariant& value);

// The "Active" column: the effective display name where the server sends one.
UaVariant eventActiveField(const QvelEvent& event);

// The acknowledged (column 0) and confirmed (column 1) state icons.
QVariant eventStateIcon(const QvelEvent& event, int column);

// The nine column titles; column 7 is the one the lists differ in.
QVariant eventHeaderData(int section, Qt::Orientation orientation, int role, const QString& column7);
