#pragma once

#include <uabase/uabytestring.h>
#include <uabase/uastatuscode.h>
#include <uapkicpp/uapkicertificate.h>

#include "qvelbasewidget.h"

class QAction;
class QvelApplicationInterface;
class QCheckBox;
class QDialogButtonBox;
class QFrame;
class QLabel;
class QPushButton;
class QTreeView;
class QvelCertificateChainModel;
class QvelCertificateDetailsModel;
namespace UaClientSdk {
class SessionSecurityInfo;
}

// Shows a server's certificate chain with the verification result and the details
// and findings of the selected certificate; the user trusts, saves, accepts for
// this connection or cancels. The TLS variant shows one certificate that failed
// TLS validation, and accepting it means trusting it.
class QvelCertificateDialog : public QvelBaseWidget<QDialog>
{
    Q_OBJECT
public:
    // app answers which certificate errors the user switched off; without one none is.
    QvelCertificateDialog(const QString& endpointUrl, const QString& serverName, const QString& applicationUri,
                          const UaByteString& serverCertificate, UaClientSdk::SessionSecurityInfo* securityInfo,
                          QWidget* parent = nullptr, QvelApplicationInterface* app = nullptr);
    QvelCertificateDialog(const QString& serverName, const UaByteString& certificate, const UaStatusCode& status,
                          QWidget* parent = nullptr, QvelApplicationInterface* app = nullptr);
    ~QvelCertificateDialog() override;

    // 0 when the chain verified; otherwise the user has to decide.
    int validationState() const;
    static QString statusDescription(const UaStatusCode& status);
    // Makes a common name usable as a file name: no reserved or control characters,
    // no leading dots, at most 64 characters.
    static void makeFileNameSafe(QString& text);

    struct Form
    {
        QLabel* label_icon = nullptr;
        QLabel* label_caption = nullptr;
        QFrame* frame_validationError = nullptr;
        QLabel* label_validationError = nullptr;
        QTreeView* treeView_certificateChain = nullptr;
        QTreeView* treeView_certificateDetails = nullptr;
        QPushButton* pushButton_trustServerCertificate = nullptr;
        QCheckBox* checkBox_override = nullptr;
        QDialogButtonBox* buttonBox = nullptr;
    };
    const Form& form() const { return m_form; }
    QAction* saveAsAction() const { return m_saveAs; }
    QvelCertificateChainModel* chainModel() const { return m_chainModel; }

public slots:
    void sltCurrentCertChanged(const QModelIndex& index);
    void sltCertContextMenu(const QPoint& position);
    void sltSaveChainCert();
    void sltTrustServerCert();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void buildForm();
    void connectForm();
    void updateValidation();
    void updateTrustButton();
    QString trustListLocation() const;
    QString defaultFileName(const UaPkiCertificate& certificate, const QString& folder) const;
    bool writeCertificate(const UaPkiCertificate& certificate, const QString& fileName);

    Form m_form;
    QAction* m_saveAs = nullptr;
    UaPkiCertificate m_certificate;
    QString m_endpointUrl;
    QString m_serverName;
    QString m_applicationUri;
    UaClientSdk::SessionSecurityInfo* m_securityInfo = nullptr;
    QvelCertificateChainModel* m_chainModel = nullptr;
    QvelCertificateDetailsModel* m_detailsModel = nullptr;
    bool m_tls = false;
};
