/*
 * Shows and edits a file-based PKI store in three tabs, trusted, issuers and TLS issuers, each
 * with one view for certificates and one for CRLs. The paths come in through the constructor and
 * are held in m_locations. The load helpers take a model and a folder, and the open and delete
 * helpers take a view and its proxy, so one body can serve the same action on different tabs. The
 * setters hold choices for creating a certificate, so they belong right after construction, before
 * the user can start that action.
 */
#pragma once

#include <QIcon>
#include <QString>
#include <QTabWidget>

class QAction;
class QPushButton;
class QSortFilterProxyModel;
class QToolButton;
class QTreeView;
class QvelCertificateModel;
class QvelCRLModel;

// Where the manager finds the per-user PKI store: folders without a trailing separator.
struct QvelCertificateStoreLocations
{
    // CRLs and certificates of one tab lie in separate folders, so the path alone tells which kind
    // of file to expect there.
    QString trustedCrlFolder;
    QString trustedCertsFolder;
    QString issuersCrlFolder;
    QString issuersCertsFolder;
    QString tlsIssuersCrlFolder;
    QString tlsIssuersCertsFolder;
    QString rejectedFolder;
    // The own pair is named by two full file paths rather than folders, because exactly one
    // certificate and one key are replaced together.
    QString ownCertificateFile;
    QString ownPrivateKeyFile;
    QIcon ownCertificateIcon;
};

// The per-user PKI store as three tabs of certificate and revocation lists; the
// user trusts, rejects, deletes and opens files and replaces the own certificate.
class QvelCertificateManager : public QTabWidget
{
    Q_OBJECT
public:
    explicit QvelCertificateManager(const QvelCertificateStoreLocations& locations, QWidget* parent = nullptr);
    ~QvelCertificateManager() override;

    void setPasswordProtectionVisible(bool visible);
    void setApplicationUriEnabled(bool enabled);
    // When fixed, a new certificate gets this URI instead of the old certificate's.
    void setApplicationUri(bool fixed, const QString& uri);

    // Plain pointers to the tabs, views, buttons and actions, null until they are built. The three
    // tabs have matching open and delete entries for certificates and CRLs; trust, reject, copy
    // and create exist only once, for the trusted tab.
    struct Form
    {
        QWidget* tabTrusted = nullptr;
        QWidget* tabIssuers = nullptr;
        QWidget* tabTlsIssuers = nullptr;
        QTreeView* treeViewTrustedCerts = nullptr;
        QTreeView* treeViewTrustedCRLs = nullptr;
        QTreeView* treeViewIssuerCerts = nullptr;
        QTreeView* treeViewIssuerCRLs = nullptr;
        QTreeView* treeViewTlsIssuerCerts = nullptr;
        QTreeView* treeViewTlsIssuerCRLs = nullptr;
        QToolButton* toolButtonRefreshTrusted = nullptr;
        QToolButton* toolButtonRefreshIssuers = nullptr;
        QToolButton* toolButtonRefreshTLSIssuers = nullptr;
        QPushButton* pushButtonCopyCertificateTo = nullptr;
        QPushButton* pushButtonCreateNewCertificate = nullptr;
        QPushButton* pushButtonOpenCertLocationTrusted = nullptr;
        QPushButton* pushButtonOpenCertLocationIssuers = nullptr;
        QPushButton* pushButtonOpenCertLocationTLSIssuers = nullptr;
        QAction* actionTrust = nullptr;
        QAction* actionReject = nullptr;
        QAction* actionOpenTrusted = nullptr;
        QAction* actionCreateNew = nullptr;
        QAction* actionDeleteTrusted = nullptr;
        QAction* actionOpenIssuer = nullptr;
        QAction* actionOpenTLSIssuer = nullptr;
        QAction* actionDeleteIssuer = nullptr;
        QAction* actionDeleteTLSIssuer = nullptr;
        QAction* actionOpenTrustedCRL = nullptr;
        QAction* actionDeleteTrustedCRL = nullptr;
        QAction* actionOpenIssuerCRL = nullptr;
        QAction* actionDeleteIssuerCRL = nullptr;
        QAction* actionOpenTLSIssuerCRL = nullptr;
        QAction* actionDeleteTLSIssuerCRL = nullptr;
    };
    // The struct is const but its pointers lead to mutable widgets, so a caller can still click or
    // change them. The reference lasts as long as the manager.
    const Form& form() const { return *m_form; }
    // The entries the context menu offers for the row at a view's current index; empty for none.
    QList<QAction*> contextActions(QTreeView* view) const;

    // By Qt's contract, returning true stops the event from reaching the watched object, and false
    // lets it through.
    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    void sigNewCertificateCreated(QString sOldThumbprint, QString sFilename);

public slots:
    void sltOpenCertLocationTrusted();
    void sltOpenCertLocationIssuers();
    void sltOpenCertLocationTLSIssuers();
    void sltCopyCertificateTo();
    void sltCreateNewCertificate();
    void sltViewContextMenu(const QPoint& pos);
    void sltTrustCertificate();
    void sltRejectCertificate();
    void sltOpenCertificateTrusted();
    void sltOpenCertificateIssuer();
    void sltOpenCertificateTLSIssuer();
    void sltDeleteCertificateTrusted();
    void sltDeleteCertificateIssuer();
    void sltDeleteCertificateTLSIssuer();
    void sltOpenCRLTrusted();
    void sltOpenCRLIssuer();
    void sltOpenCRLTLSIssuer();
    void sltDeleteCRLTrusted();
    void sltDeleteCRLIssuer();
    void sltDeleteCRLTLSIssuer();
    void sltReload();

private:
    void buildForm();
    void createModels();
    void loadCertificates(QvelCertificateModel* model, const QString& folder);
    void loadRevocationLists(QvelCRLModel* model, const QString& folder);
    // A row number of a sorted view counts in the proxy's order, not the model's, so the proxy
    // comes along to map an index back to its item.
    void openCertificateFile(QTreeView* view, QSortFilterProxyModel* model);
    void openRevocationListFile(QTreeView* view, QSortFilterProxyModel* model);
    void deleteCertificate(QTreeView* view, QSortFilterProxyModel* proxy, const QString& folder);
    void deleteRevocationList(QTreeView* view, QSortFilterProxyModel* proxy, const QString& folder);
    // Moves within the trusted list differ only in the target folder and the message shown on
    // failure, so both are parameters.
    void moveTrustedCertificate(const QString& targetFolder, const QString& failureText);
    // Both files of the pair written in full, or neither changed; errorText gets the reason.
    bool replaceOwnPair(const QByteArray& der, const QByteArray& pem, QString* errorText);

    QvelCertificateStoreLocations m_locations;
    // Until a caller says otherwise, password protection is offered, the URI field is locked and
    // no URI is imposed.
    bool m_passwordProtectionVisible = true;
    bool m_applicationUriEnabled = false;
    bool m_applicationUriFixed = false;
    QString m_applicationUri;
    // Has no default value, unlike the models and proxies below, so it has to be set before form()
    // dereferences it.
    Form* m_form;
    // Each list has its own model and its own proxy; these pointers stay null until the models are
    // created.
    QvelCertificateModel* m_trustedCertificates = nullptr;
    QvelCertificateModel* m_issuerCertificates = nullptr;
    QvelCertificateModel* m_tlsIssuerCertificates = nullptr;
    QSortFilterProxyModel* m_trustedCertificatesProxy = nullptr;
    QSortFilterProxyModel* m_issuerCertificatesProxy = nullptr;
    QSortFilterProxyModel* m_tlsIssuerCertificatesProxy = nullptr;
    QvelCRLModel* m_trustedLists = nullptr;
    QvelCRLModel* m_issuerLists = nullptr;
    QvelCRLModel* m_tlsIssuerLists = nullptr;
    QSortFilterProxyModel* m_trustedListsProxy = nullptr;
    QSortFilterProxyModel* m_issuerListsProxy = nullptr;
    QSortFilterProxyModel* m_tlsIssuerListsProxy = nullptr;
};
