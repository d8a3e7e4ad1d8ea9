// The application interface of the plug-in's tests against the test server: one
// session per project server, the namespace table read from it, real status texts.
#pragma once

#include <QList>
#include <QMap>
#include <QStringList>

#include <clientsdk/uasession.h>
#include <qvtest/fakeapplication.h>
#include <uabase/uastatuscode.h>

#include "flowwait.h"
#include "qvelapplicationservices.h"

namespace qvtest {

inline QStringList texts(const UaStringArray& array)
{
    QStringList list;
    for (OpcUa_UInt32 i = 0; i < array.length(); ++i)
        list << QString::fromUtf8(UaString(&array[i]).toUtf8());
    return list;
}

class LiveApplication : public qvtest::FakeApplication
{
public:
    UaClientSdk::UaSession* session(ProjectServerId serverId) override { return sessions.value(serverId); }
    QList<uint> serverIds() override { return order; }
    QStringList namespaceTable(ProjectServerId serverId) override
    {
        UaClientSdk::UaSession* s = sessions.value(serverId);
        return s && s->isConnected() ? texts(s->getNamespaceTable()) : QStringList();
    }
    bool isSubtypeOf(ProjectServerId, const UaNodeId& type, const UaNodeId& baseType) override
    {
        return type == baseType;
    }
    QString statusCodeToString(OpcUa_StatusCode statusCode) override
    {
        return QString::fromUtf8(UaStatusCode(statusCode).toString().toUtf8());
    }
    // The program's own type names and checked drag decoder.
    QString builtInTypeName(int builtInType) override { return services.builtInTypeName(builtInType); }
    void decodeNodeMimeData(const QMimeData* mimeData, uint& serverId, QList<UaNodeId>& nodeIds,
                            QStringList* displayNames, QList<OpcUa_NodeClass>* nodeClasses) override
    {
        services.decodeNodeMimeData(mimeData, serverId, nodeIds, displayNames, nodeClasses);
    }
    // The timeouts and limits of the program's defaults that the pages read, with
    // the publishing interval of the test.
    void insertPageSettings(double publishingInterval)
    {
        settings.insert(QStringLiteral("General.BrowseTimeout"), 10000);
        settings.insert(QStringLiteral("General.CallTimeout"), 10000);
        settings.insert(QStringLiteral("General.MaxReferencesToReturn"), 0);
        settings.insert(QStringLiteral("General.MaxBrowseNextCalls"), 100);
        settings.insert(QStringLiteral("General.SessionTimeout"), 1200000);
        settings.insert(QStringLiteral("General.PublishTimeout"), 60000);
        settings.insert(QStringLiteral("DevicesPlugin.PublishingInterval"), publishingInterval);
    }
    QvelApplicationServices services;
    QMap<ProjectServerId, UaClientSdk::UaSession*> sessions;
    QList<uint> order;
};

} // namespace qvtest
