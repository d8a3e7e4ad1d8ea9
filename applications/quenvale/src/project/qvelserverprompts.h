/*
 * Declares the prompt object through which a server connection asks the user; it keeps no state
 * but a pointer to its node and looks up everything else there when a prompt is raised.
 */
#pragma once

#include "qvelserverconnection.h"

class QvelProjectNodeServer;

// The boxes and dialogs of a server's connection, over the prompt seam; boxes
// are parented to the server's address-space page while it exists.
class QvelServerPrompts : public QvelConnectionPrompts
{
public:
    // node must not be null, since the prompts dereference it without a check.
    explicit QvelServerPrompts(QvelProjectNodeServer* node) : m_node(node) {}

    void setBusy(bool busy) override;
    void urlNotFound() override;
    bool ignoreUnsupportedPolicy() override;
    bool userPassword(const QvelDiscoverySetting& setting, QString& user, QString& password) override;
    int privateKeyPassword(char* buffer, int size, int rwflag) override;
    bool acceptServerCertificate(const QString& url, const QString& serverName, const QString& serverUri,
                                 const UaByteString& certificate, UaClientSdk::SessionSecurityInfo* security) override;
    bool ignoreConnectError(const QString& errorText, const QString& serviceText) override;
    void tlsCertificateAlreadyTrusted(const QString& serverName, const QString& file) override;
    bool trustTlsCertificate(const QString& serverName, const UaByteString& certificate,
                             const UaStatusCode& status) override;
    void tlsCertificateNotStored(const QString& error) override;

private:
    // Read afresh for each box, so a box gets the widget the node has at that moment.
    QWidget* parent() const;

    // Not owned; the node has to outlive this object.
    QvelProjectNodeServer* m_node;
};
