#pragma once

#include <QList>
#include <QMap>
#include <QMutex>
#include <QString>
#include <uastack/opcua.h>

#include "qvelnetworkenumerator.h"

// One listed resource; display type 0 network, 1 domain, 2 server, 3 anything else.
struct QvelHostItem
{
    QString name;
    int displayType = 3;
};

// Lists the network neighbourhood and remembers the record of every name it
// listed, so that the name can be listed in turn. Jobs of one model share it from
// several pool threads.
class QvelHostBrowser
{
public:
    // The resources below name (the top of the network for a name not listed
    // before); BadInternalError when nothing can be listed.
    OpcUa_StatusCode enumerate(const QString& name, QList<QvelHostItem>& items);

private:
    QMutex m_mutex;
    QMap<QString, QvelNetworkResource> m_cache;
};
