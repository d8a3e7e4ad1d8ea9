#pragma once

#include <QString>
#include <clientsdk/uasession.h>

#include "qveldiscoverysetting.h"

// What a connection asks the user. The widget answers live with the tree node;
// tests script them. Every call comes on the GUI thread.
class QvelConnectionPrompts
{
public:
    virtual ~QvelConnectionPrompts() = default;
    // A wait cursor while the connection does something slow on the GUI thread.
    virtual void setBusy(bool busy) = 0;
    virtual void urlNotFound() = 0;
    virtual bool ignoreUnsupportedPolicy() = 0;
    // user comes in pre-filled; false when cancelled.
    virtual bool userPassword(const QvelDiscoverySetting& setting, QString& user, QString& password) = 0;
    // The key reader's password callback: fills buffer, returns the length, 0 when cancelled.
    virtual int privateKeyPassword(char* buffer, int size, int rwflag) = 0;
    // True when the certificate verifies or the user accepts it; may add it to the security's stores.
    virtual bool acceptServerCertificate(const QString& url, const QString& serverName, const QString& serverUri,
                                         const UaByteString& certificate,
                                         UaClientSdk::SessionSecurityInfo* security) = 0;
    virtual bool ignoreConnectError(const QString& errorText, const QString& serviceText) = 0;
    virtual void tlsCertificateAlreadyTrusted(const QString& serverName, const QString& file) = 0;
    virtual bool trustTlsCertificate(const QString& serverName, const UaByteString& certificate,
                                     const UaStatusCode& status) = 0;
    virtual void tlsCertificateNotStored(const QString& error) = 0;
};
