/*
 * Builds the window around the certificate manager. It derives the store's paths from the
 * application data path, hands them to the manager with a URI based on the local host name, and
 * adds an OK button that accepts the dialog. The manager is a child widget, so it still exists
 * while the destructor body saves the settings and starts the recheck.
 */
#include "qvelcertificatemanagerdialog.h"

#include <QDir>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "qvelapplicationcertificate.h"
#include "qvelcertificatemanager.h"
#include "qvelicon.h"
#include "qvelnewcertificatedialog.h"
#include "quenvalemain.h"

QvelCertificateManagerDialog::QvelCertificateManagerDialog(QWidget* parent, Qt::WindowFlags flags)
    : QvelBaseWidget<QDialog>(parent, flags)
{
    setWindowTitle(tr("Manage Certificates"));
    setObjectName(QStringLiteral("QvelCertificateManager"));
    restoreSettings();

    const QString pki = applicationDataPath() + QStringLiteral("/tarrowind/quenvale/PKI");
    // On Windows the slashes become backslashes; elsewhere the path stays as it is. None of the
    // folders ends in a separator, as the locations struct requires.
    const auto native = [&pki](const char* path) { return QDir::toNativeSeparators(pki + QLatin1String(path)); };
    QvelCertificateStoreLocations locations;
    locations.trustedCrlFolder = native("/trusted/crl");
    locations.trustedCertsFolder = native("/trusted/certs");
    locations.issuersCrlFolder = native("/issuers/crl");
    locations.issuersCertsFolder = native("/issuers/certs");
    locations.tlsIssuersCrlFolder = native("/tls_issuers/crl");
    locations.tlsIssuersCertsFolder = native("/tls_issuers/certs");
    locations.rejectedFolder = native("/rejected");
    locations.ownCertificateFile = native("/own/certs/quenvale.der");
    locations.ownPrivateKeyFile = native("/own/private/quenvale_key.pem");
    locations.ownCertificateIcon = qvelIcon(QStringLiteral(":/images/quenvale_logo_16x16.png"));

    QvelCertificateManager* manager = new QvelCertificateManager(locations, this);
    manager->setPasswordProtectionVisible(true);
    manager->setApplicationUriEnabled(false);
    // With the host name box and no translation this gives urn:box:Tarrowind:Quenvale. The three
    // values are filled in by one arg() call, so a percent sign in the host name is not taken for
    // a placeholder.
    manager->setApplicationUri(
        true, tr("urn:%1:%2:%3").arg(qvelLocalHostName(), tr("Tarrowind"), tr("Quenvale")));

    QVBoxLayout* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(manager);
    // Created without a parent; addLayout() below hands it to the outer layout, which then owns
    // it.
    QHBoxLayout* row = new QHBoxLayout;
    row->addStretch();
    QPushButton* ok = new QPushButton(tr("OK"), this);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    row->addWidget(ok);
    layout->addLayout(row);
}

QvelCertificateManagerDialog::~QvelCertificateManagerDialog()
{
    saveSettings();
    QvelApplicationCertificate::instance()->recheck();
}
