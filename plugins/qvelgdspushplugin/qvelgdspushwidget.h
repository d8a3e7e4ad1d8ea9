#pragma once

#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>

#include <quenvale/qvelapplicationinterface.h>
#include <quenvale/jobs/qvelflow.h>
#include <quenvale/qvelplugininterface.h>
#include <uabase/uaarrays.h>
#include <uabase/uabytestring.h>
#include <uabase/uanodeid.h>
#include <uabase/uastatus.h>
#include <uapkicpp/uapkicertificate.h>
#include <uapkicpp/uapkirsakeypair.h>

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSortFilterProxyModel;
class QTabWidget;
class QTemporaryDir;
class QToolButton;
class QTreeView;
class QvelCertificateModel;
class QvelCRLModel;
class QvelNewCertificateDlg;
class QvelToolBox;

namespace UaClientSdk {
class UaServerConfigurationObject;
class UaSession;
class UaTrustListObject;
class ServiceSettings;
} // namespace UaClientSdk

// The "GDS Push View": a server's certificate groups with their trust lists and
// its rejected certificates, and the replacement of its application instance
// certificate. Its calls are steps of flows beside the window, which waits for none.
class QvelGDSPushWidget : public QWidget, public QvelDocumentWidgetInterface
{
    Q_OBJECT
    Q_INTERFACES(QvelDocumentWidgetInterface)
public:
    explicit QvelGDSPushWidget(QvelApplicationInterface* application, QWidget* parent = nullptr);
    ~QvelGDSPushWidget() override;

    virtual void serverStatusChanged(ProjectServerId serverId, QvelConnectionStatus status,
                                     const NamespaceMap& namespaceMap);
    virtual void serverRemoved(ProjectServerId serverId);

    void saveSettings(QSettings*) override {}
    void restoreSettings(QSettings*, const ServerIdMap&) override {}

    bool eventFilter(QObject* watched, QEvent* event) override;

    // Presets of the new-certificate dialog from a server certificate's DER: names
    // from its subject, URI and addresses from its alternative name, key size,
    // signature algorithm and validity in whole years.
    static void prefillNewCertificate(QvelNewCertificateDlg& dialog, const UaByteString& der);

    // Tests make the nonce's crypto calls fail: the seam gets the call's name and
    // answers the status to use in place of a good one (Good: the call runs).
    typedef std::function<OpcUa_StatusCode(const char* call)> CryptoSeam;
    static void setCryptoSeam(const CryptoSeam& seam);

    ProjectServerId currentServerId() const { return m_currentServerId; }
    QString privateKeyFormat() const { return m_privateKeyFormat; }
    QStringList supportedPrivateKeyFormats() const { return m_supportedPrivateKeyFormats; }
    QString tempFolder() const;
    QvelCertificateModel* trustedCertificateModel() const { return m_trustedCertificateModel; }
    QvelCertificateModel* issuerCertificateModel() const { return m_issuerCertificateModel; }
    QvelCRLModel* trustedRevocationListModel() const { return m_trustedRevocationListModel; }
    QvelCRLModel* issuerRevocationListModel() const { return m_issuerRevocationListModel; }
    // A call of the view runs or waits for its turn.
    bool busy() const { return m_flows.busy() || m_applies.busy(); }

signals:
    void sigSessionStatusChanged(uint serverId, QvelConnectionStatus status, NamespaceMap namespaceMap);

public slots:
    void sltCurrentServerChanged(int index);
    void sltSessionStatusChanged(uint serverId, QvelConnectionStatus status, NamespaceMap namespaceMap);
    void sltCreateNewCertificate();
    void sltCreateCSR();
    void sltSelectCertificate();
    void sltSelectPrivateKey();
    void sltIncludePrivateKeyToggled(bool checked);
    void sltDownloadCertificate();
    void sltViewContextMenu(const QPoint& position);
    void sltTrustCertificate();
    void sltOpenCertificateTrusted();
    void sltOpenCertificateIssuer();
    void sltDeleteCertificateTrusted();
    void sltDeleteCertificateIssuer();
    void sltOpenCRLTrusted();
    void sltOpenCRLIssuer();
    void sltAddTrusted();
    void sltAddIssuer();
    void sltReloadCertificateGroups();
    void sltReloadCertificateGroup(int index);
    void sltApplyChanges();

public:
    // The form's widgets and actions, by their object names.
    QComboBox* comboBox_serverName = nullptr;
    QComboBox* comboBox_certificateGroup = nullptr;
    QToolButton* toolButton_refresh = nullptr;
    QvelToolBox* qveltoolbox_3 = nullptr;
    QWidget* page_serverCertificate = nullptr;
    QWidget* page_serverCertificateGroups = nullptr;
    QComboBox* comboBox_certificateType = nullptr;
    QPushButton* pushButton_createNewCertificate = nullptr;
    QPushButton* pushButton_createCSR = nullptr;
    QLineEdit* lineEdit_certificate = nullptr;
    QToolButton* toolButton_certificate = nullptr;
    QCheckBox* checkBox_privateKey = nullptr;
    QLineEdit* lineEdit_privateKey = nullptr;
    QToolButton* toolButton_privateKey = nullptr;
    QPushButton* pushButton_download = nullptr;
    QTabWidget* tabWidget = nullptr;
    QTreeView* treeView_trustedCerts = nullptr;
    QTreeView* treeView_trustedCRLs = nullptr;
    QTreeView* treeView_issuerCerts = nullptr;
    QTreeView* treeView_issuerCRLs = nullptr;
    QLabel* label_status = nullptr;
    QPushButton* pushButton_applyChanges = nullptr;
    QAction* actionOpenTrusted = nullptr;
    QAction* actionOpenIssuer = nullptr;
    QAction* actionOpenTrustedCRL = nullptr;
    QAction* actionOpenIssuerCRL = nullptr;
    QAction* actionDeleteIssuer = nullptr;
    QAction* actionDeleteTrusted = nullptr;
    QAction* actionTrust = nullptr;
    QAction* actionAddTrusted = nullptr;
    QAction* actionAddIssuer = nullptr;

private:
    void setupForm();
    void createModels();
    void connectSignals();
    void showErrorText(const QString& message);
    void reportError(const QString& message);
    void clearStatus();
    void log(int level, const QString& message);
    UaClientSdk::ServiceSettings serviceSettings();
    void askOutstandingChanges();
    void disablePages();
    bool sessionConnected() const;
    UaNodeId currentGroup() const;
    UaNodeId currentCertificateType() const;
    // What the reads of a group bring, one step after another.
    struct GroupRead;
    void readRejected(QvelFlow& flow, const std::shared_ptr<GroupRead>& read,
                      const std::shared_ptr<UaClientSdk::UaServerConfigurationObject>& configuration);
    void showGroup(QvelFlow& flow, const std::shared_ptr<GroupRead>& read);
    void withTrustList(QvelFlow& flow, std::function<void(const UaNodeId&)> next);
    void applyChanges(QvelFlows& flows, bool fromButton);
    void fillCertificateModel(QvelCertificateModel* model, const UaByteStringArray& certificates,
                              const UaByteStringArray& rejected);
    void fillRevocationListModel(QvelCRLModel* model, const UaByteStringArray& lists);
    bool generatedMode() const;
    void leaveGeneratedMode();
    QString startFolder(const char* sibling) const;
    void rememberFolder(const char* key, const QString& fileName);
    QString openFile(QTreeView* view, int column, int role, const char* suffix);
    void openCertificateExternally(QTreeView* view);
    void openRevocationListExternally(QTreeView* view);
    void addCertificateFromFile(bool isTrusted);
    void deleteSelectedCertificate(QTreeView* view, bool isTrusted);
    // A change of the shown group's trust list, made on a step thread; the group is read
    // again once it is made.
    using TrustListChange = std::function<UaStatus(UaClientSdk::UaTrustListObject&, UaClientSdk::ServiceSettings&,
                                                   const UaNodeId& trustList)>;
    void changeTrustList(const char* method, TrustListChange change);
    bool nonce(UaByteString& nonce);
    void saveSigningRequest(const UaStatus& status, const UaByteString& request);
    // A step of flow whose done runs only while the view still shows the server and
    // group it was made for.
    void call(QvelFlow& flow, std::function<void()> work, std::function<void()> done);

    QvelApplicationInterface* m_application;
    ProjectServerId m_currentServerId = 0xFFFFFFFF;
    UaClientSdk::UaSession* m_session = nullptr;
    // Shared with the calls that run beside the window: a server chosen meanwhile
    // replaces them here, not under a running call.
    std::shared_ptr<UaClientSdk::UaServerConfigurationObject> m_serverConfiguration;
    std::shared_ptr<UaClientSdk::UaTrustListObject> m_trustList;
    quint64 m_pass = 0;
    QStringList m_supportedPrivateKeyFormats;
    QString m_privateKeyFormat;
    bool m_passwordProtection = false;
    QvelCertificateModel* m_trustedCertificateModel = nullptr;
    QvelCertificateModel* m_issuerCertificateModel = nullptr;
    QSortFilterProxyModel* m_trustedCertificateProxy = nullptr;
    QSortFilterProxyModel* m_issuerCertificateProxy = nullptr;
    QvelCRLModel* m_trustedRevocationListModel = nullptr;
    QvelCRLModel* m_issuerRevocationListModel = nullptr;
    QSortFilterProxyModel* m_trustedRevocationListProxy = nullptr;
    QSortFilterProxyModel* m_issuerRevocationListProxy = nullptr;
    UaPkiCertificate m_generatedCertificate;
    UaPkiRsaKeyPair m_generatedKeyPair;
    // The files handed to the external viewer; removed with the view.
    std::unique_ptr<QTemporaryDir> m_tempDir;
    // The view's calls, one after another; another server or group chosen drops them.
    QvelFlows m_flows{QvelFlows::Order::OneAtATime};
    // ApplyChanges asked for as the server or group changes, which keeps its answer.
    QvelFlows m_applies;
};
