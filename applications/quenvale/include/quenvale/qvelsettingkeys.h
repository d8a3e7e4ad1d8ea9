#pragma once

#include <QString>
#include <QVariant>

#include <quenvale/qvelapplicationinterface.h>

// A plug-in's setting key with its default and the type the settings hold it as.
struct QvelSettingKey
{
    const char* name;
    QVariant defaultValue;
    QVariant::Type type;
};

// Writes every key back converted to its type, in order: a key that is missing, or
// whose stored text does not convert, takes its default rather than a null.
template <typename Keys>
void qvelRegisterSettingKeys(QvelApplicationInterface* app, const Keys& keys)
{
    for (const QvelSettingKey& key : keys) {
        const QString name = QLatin1String(key.name);
        QVariant value = app->setting(name, key.defaultValue);
        if (!value.convert(int(key.type)))
            value = key.defaultValue;
        app->setSetting(name, value);
    }
}
