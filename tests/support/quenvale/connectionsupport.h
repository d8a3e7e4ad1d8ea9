// Shared by the server-connection tests: a seeded PKI, waiting while the GUI
// thread serves events, and a record of the states a server node reported.
#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include "../include/qvtest/waitfor.h"
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <functional>
#include <vector>

#include <uabase/uaplatformsetup.h>

#include "qvelapplicationcertificate.h"
#include "qvelprojectnodeserver.h"
#include "qvelserverconnection.h"
#include "quenvalemain.h"

namespace qvtest {

// What the program does at its end: the sessions of deleted nodes end on step threads
// and keep their channels until then, and the stack is not cleaned up under an open
// channel (the next suite's set-up failed), so they end first.
inline void endStackAsTheProgramDoes()
{
    QvelServerConnection::waitForEndedSessions();
    QvelApplicationCertificate::destroyInstance();
    UaPlatformSetup::cleanup();
}

// Copies src to the profile's PKI folder under relative.
inline bool seedPkiFile(const QString& src, const QString& relative)
{
    const QString target = applicationDataPath() + "/tarrowind/quenvale/PKI/" + relative;
    QDir().mkpath(QFileInfo(target).path());
    QFile::remove(target);
    return QFile::copy(src, target);
}

// The test PKI's client pair as the application certificate; its CA, CRL and
// server certificate trusted.
inline bool seedTestPki(const QString& testPki)
{
    preparePkiFolders();
    return seedPkiFile(testPki + "/client/client.der", "own/certs/quenvale.der") &&
           seedPkiFile(testPki + "/client/client.key", "own/private/quenvale_key.pem") &&
           seedPkiFile(testPki + "/store/trusted/ca.der", "trusted/certs/ca.der") &&
           seedPkiFile(testPki + "/server/server.der", "trusted/certs/server.der") &&
           seedPkiFile(testPki + "/store/crl/ca.crl.pem", "trusted/crl/ca.crl.pem");
}

// The lines of a test server's service log for one session name and service.
inline QList<QJsonObject> serviceLines(const QString& logFile, const QString& session, const QString& name)
{
    QList<QJsonObject> lines;
    QFile file(logFile);
    if (!file.open(QIODevice::ReadOnly))
        return lines;
    for (const QByteArray& line : file.readAll().split('\n')) {
        const QJsonObject o = QJsonDocument::fromJson(line).object();
        if (o.value("session").toString() == session && o.value("name").toString() == name)
            lines << o;
    }
    return lines;
}

// Every state a node emitted, in order.
struct StateRecord
{
    // Declared after its node, the record goes first: a test that ends early (a failed
    // ASSERT) leaves the node to disconnect, and its last states must not reach a
    // record that is gone.
    explicit StateRecord(QvelProjectNodeServer* node)
        : connection(QObject::connect(
              node, &QvelProjectNodeServer::serverNodeChanged, node,
              [this](QvelProjectNode*, QWidget*, QvelConnectionStatus state, uint, const NamespaceMap&) {
                  states.push_back(state);
              }))
    {
    }
    ~StateRecord() { QObject::disconnect(connection); }
    StateRecord(const StateRecord&) = delete;
    StateRecord& operator=(const StateRecord&) = delete;
    bool saw(QvelConnectionStatus state) const
    {
        for (QvelConnectionStatus s : states) {
            if (s == state)
                return true;
        }
        return false;
    }
    QMetaObject::Connection connection;
    std::vector<QvelConnectionStatus> states;
};

} // namespace qvtest
