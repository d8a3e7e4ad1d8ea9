#pragma once

#include <QString>
#include <QVariant>
#include <functional>
#include <clientsdk/uaclientsdk.h>
#include <uabase/uastatuscode.h>
#include <quenvale/qvelplugininterface.h>

// What a connection needs from its owner besides prompts. GUI thread.
class QvelConnectionHost
{
public:
    virtual ~QvelConnectionHost() = default;
    // An invalid value takes the connection's default.
    virtual QVariant setting(const QString& key) const = 0;
    virtual void log(int level, const QString& message) = 0;
    virtual QString statusText(const UaStatusCode& status) const = 0;
    // A status the session reported, before the state follows it; state is the
    // state before. On a connect, map receives the old to new namespace indexes.
    virtual void sessionStatus(UaClientSdk::UaClient::ServerStatus status, QvelConnectionStatus state,
                               NamespaceMap& map) = 0;
    // The first Connected report of a connect: what must be done before the state
    // follows, possibly on a worker. done runs on the GUI thread once it is, never
    // after the host went; later reports wait for it.
    virtual void connectedFirst(std::function<void()> done) { done(); }
    // The session is about to be disconnected. The work returned (may be empty)
    // runs on the disconnect's worker right before the disconnect.
    virtual std::function<void()> disconnecting() = 0;
    // The session is about to be deleted: work that still uses it ends first.
    virtual void sessionEnding() {}
    // Work of the host's own still uses the session; a retiring connection waits.
    virtual bool sessionBusy() const { return false; }
};
