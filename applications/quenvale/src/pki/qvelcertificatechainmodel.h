#pragma once

#include <QAbstractItemModel>
#include <QList>
#include <QMetaType>
#include <QStringList>
#include <uabase/uabytestring.h>
#include <uabase/uastatuscode.h>
#include <uapkicpp/certificatevalidationcallback.h>
#include <uapkicpp/uapkicertificate.h>

Q_DECLARE_METATYPE(UaPkiCertificate)
Q_DECLARE_INTERFACE(UaClientSdk::CertificateValidationCallback, "UaClientSdk::CertificateValidationCallback")

namespace UaClientSdk {
class SessionSecurityInfo;
}
class QvelApplicationInterface;
class QvelCertificateDetailsNode;

// One certificate of a chain: owns the certificate it issued (its child) and its
// detail groups. Severity: 0 none, 1 warning, 2 error.
class QvelCertificateChainNode
{
public:
    QvelCertificateChainNode();
    QvelCertificateChainNode(const UaPkiCertificate& certificate, int trustStatus);
    virtual ~QvelCertificateChainNode();

    QString name() const;
    void raiseSeverity(int severity);
    // The "Errors" group, made and put first when it is not there yet.
    QvelCertificateDetailsNode* errorsGroup();
    // Deletes the child there was and becomes the new one's parent.
    void setChild(QvelCertificateChainNode* child);

    QvelCertificateChainNode* parent = nullptr;
    QvelCertificateChainNode* child = nullptr;
    QList<QvelCertificateDetailsNode*> details;
    int maxSeverity = 0;
    UaPkiCertificate certificate;
    // 0 Trusted, 1 Known Issuer, 2 Untrusted.
    int trustStatus = 0;

private:
    Q_DISABLE_COPY(QvelCertificateChainNode)
};

// A group of details (no parent) or one of its rows; a group owns its rows.
class QvelCertificateDetailsNode
{
public:
    QvelCertificateDetailsNode(const QString& name, QvelCertificateChainNode* chainNode);
    QvelCertificateDetailsNode(const QString& name, const QString& value, QvelCertificateDetailsNode* parent);
    virtual ~QvelCertificateDetailsNode();

    // A finding: the text becomes the tool tip and the severity marks the row and its certificate.
    void setDescription(const QString& text, int severity);
    int row() const;

    QvelCertificateChainNode* chainNode = nullptr;
    QvelCertificateDetailsNode* parent = nullptr;
    QList<QvelCertificateDetailsNode*> children;
    bool isGroup = false;
    int severity = 0;
    QString name;
    QString value;
    QString description;

private:
    Q_DISABLE_COPY(QvelCertificateDetailsNode)
};

// The chain of a server's certificate up through the issuers in the client's
// trust and issuer folders, verified against the client's store; or, in the TLS
// variant, one certificate with the status the caller gives.
class QvelCertificateChainModel : public QAbstractItemModel, public UaClientSdk::CertificateValidationCallback
{
    Q_OBJECT
    Q_INTERFACES(UaClientSdk::CertificateValidationCallback)
public:
    enum Roles
    {
        CertificateRole = Qt::UserRole,
        TrustStatusRole
    };

    // app answers which certificate errors the user switched off; without one none is.
    QvelCertificateChainModel(const QString& endpointUrl, const QString& applicationUri,
                              const UaByteString& serverCertificate, UaClientSdk::SessionSecurityInfo* securityInfo,
                              QObject* parent = nullptr, QvelApplicationInterface* app = nullptr);
    QvelCertificateChainModel(const UaByteString& certificate, const UaStatusCode& status, QObject* parent = nullptr,
                              QvelApplicationInterface* app = nullptr);
    ~QvelCertificateChainModel() override;

    void rebuild();
    void clear();
    UaStatusCode status() const { return m_status; }
    // 0 the chain verified, 2 the user has to decide.
    int validationState() const { return m_validationState; }
    QModelIndex serverCertificateIndex() const;
    // Fills the detail groups of one certificate and runs its checks.
    void addCertificateDetails(QvelCertificateChainNode* node, bool isServerCertificate);

    bool verificationError(UaClientSdk::SessionSecurityInfo* securityInfo, OpcUa_Void* pvVerifyContext,
                           const UaByteString& certificate, OpcUa_StatusCode uVerifyStatus,
                           OpcUa_Int32 depth) override;

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& index) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    bool hasChildren(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    UaStatusCode buildChain();
    int trustStatusOf(const QString& thumbprint, int otherwise) const;
    QvelCertificateChainNode* nodeOf(const QModelIndex& index) const;

    QvelCertificateChainNode* m_root;
    QvelCertificateChainNode* m_serverNode = nullptr;
    UaByteString m_serverCertificate;
    UaClientSdk::SessionSecurityInfo* m_securityInfo = nullptr;
    UaStatusCode m_status;
    QvelApplicationInterface* m_app = nullptr;
    int m_validationState = 0;
    QString m_uriMismatch; // the finding when the URI is another application's
    QString m_endpointUrl;
    QString m_applicationUri;
    bool m_tls = false;
    // Upper-case SHA-1 thumbprints of the trust and issuer folders and of the chain sent.
    QStringList m_trusted;
    QStringList m_issuers;
    QStringList m_chain;
};

// The detail groups of the one certificate selected in the chain; it never owns them.
class QvelCertificateDetailsModel : public QAbstractItemModel
{
    Q_OBJECT
public:
    explicit QvelCertificateDetailsModel(QObject* parent = nullptr);
    ~QvelCertificateDetailsModel() override;

    void clear();
    void setGroups(const QList<QvelCertificateDetailsNode*>& groups);

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& index) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    bool hasChildren(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    QList<QvelCertificateDetailsNode*> m_groups;
};
