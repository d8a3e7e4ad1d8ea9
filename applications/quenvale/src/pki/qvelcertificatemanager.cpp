/*
 * Shows an application's certificate store as tabs of certificates and revocation lists, and lets
 * the user trust, reject, delete, open, copy and create certificates. The folders and files on
 * disk are the real state: the models are filled by reading them, and an action that changes files
 * reads the affected list again. Each view sits on a sorting proxy over its model, so a row on
 * screen has to be resolved through that proxy to reach a file path. The constructor builds the
 * widgets, then the models, then the connections, and finally loads the data; each step relies on
 * the ones before it. Context menu, double click and Delete key all end in the same per-list
 * slots, which pass their view, proxy and folder to shared helpers.
 */
#include "qvelcertificatemanager.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMenu>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QSpacerItem>
#include <QToolButton>
#include <QTreeView>
#include <QUrl>
#include <QVBoxLayout>
#include <openssl/evp.h>
#include <uapkicpp/uapkirecords.h>
#include <uapkicpp/uapkirevocationlist.h>

#include "qvelapplicationcertificate.h"
#include "qvelcertificatemodel.h"
#include "qvelcolumns.h"
#include "qvelcrlmodel.h"
#include "qvelfilewriter.h"
#include "qvelicon.h"
#include "qvelnewcertificatedialog.h"
#include "qvelpkitext.h"
#include "qvelprompt.h"

using qvelpki::fromUa;

namespace {

// Looks the text up under the fixed context "CertificateManager", whereas tr() in the member
// functions uses the context of the class. Moving a string from one to the other therefore changes
// which translation entry it finds.
QString formText(const char* text)
{
    return QCoreApplication::translate("CertificateManager", text);
}

// A key object that holds an RSA key with all its parameters.
bool isUsable(const UaPkiRsaKeyPair& keyPair)
{
    // The null test has to come first, since the EVP calls after it need a real key.
    // EVP_PKEY_missing_parameters answers 0 when nothing is missing, so a key of another algorithm
    // and an incomplete one are both turned down here.
    const EVP_PKEY* key = keyPair.privateKey().opensslKey();
    return key && EVP_PKEY_base_id(key) == EVP_PKEY_RSA && EVP_PKEY_missing_parameters(key) == 0;
}

// DER first, then PEM; null when neither reads.
UaPkiCertificate readCertificate(const QString& path)
{
    // Kept in a named variable so that the pointer from constData() stays valid for both attempts.
    // The file name is passed on in the local 8-bit encoding.
    const QByteArray local = path.toLocal8Bit();
    UaPkiCertificate certificate = UaPkiCertificate::fromDERFile(local.constData());
    if (certificate.isNull())
        certificate = UaPkiCertificate::fromPEMFile(local.constData());
    return certificate;
}

// Creates a flat, read-only, sortable table. The custom context menu policy makes the view emit
// the signal that the constructor connects to sltViewContextMenu. Edit triggers and expanding on
// double click are off because a double click is used to open the file of the row.
QTreeView* newView(const QString& name, QWidget* parent)
{
    QTreeView* view = new QTreeView(parent);
    view->setObjectName(name);
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setDropIndicatorShown(false);
    view->setAlternatingRowColors(true);
    view->setRootIsDecorated(false);
    view->setItemsExpandable(false);
    view->setSortingEnabled(true);
    view->setAllColumnsShowFocus(true);
    view->setExpandsOnDoubleClick(false);
    view->header()->setStretchLastSection(false);
    return view;
}

QPushButton* newButton(const QString& name, const char* text, QWidget* parent)
{
    QPushButton* button = new QPushButton(formText(text), parent);
    button->setObjectName(name);
    return button;
}

// toolTip may be null, in which case the action keeps the default that Qt derives from its text.
// The action belongs to parent and is not placed in any widget here.
QAction* newAction(const QString& name, const char* text, const char* toolTip, QObject* parent)
{
    QAction* action = new QAction(formText(text), parent);
    action->setObjectName(name);
    if (toolTip)
        action->setToolTip(formText(toolTip));
    return action;
}

// One tab: certificates over revocation lists over a row of buttons.
QWidget* newTab(const QString& name, const QString& certificatesBox, const QString& listsBox, QTreeView*& certificates,
                QTreeView*& lists, const QString& certificatesView, const QString& listsView, QToolButton*& refresh,
                const QString& refreshName, const QList<QPushButton*>& buttons)
{
    // The page starts without a parent and gets one when buildForm passes it to addTab. The views
    // and the refresh button are handed back through the reference parameters, so the caller's
    // form fields are set once this function returns.
    QWidget* tab = new QWidget;
    tab->setObjectName(name);
    QVBoxLayout* layout = new QVBoxLayout(tab);
    QGroupBox* certificateGroup = new QGroupBox(formText("Certificates"), tab);
    certificateGroup->setObjectName(certificatesBox);
    certificates = newView(certificatesView, certificateGroup);
    (new QVBoxLayout(certificateGroup))->addWidget(certificates);
    QGroupBox* listGroup = new QGroupBox(formText("Certificate Revocation Lists"), tab);
    listGroup->setObjectName(listsBox);
    lists = newView(listsView, listGroup);
    (new QVBoxLayout(listGroup))->addWidget(lists);
    // Stretch factors of 2 and 1 give the certificates about twice the share of the height that
    // the revocation lists get.
    layout->addWidget(certificateGroup, 2);
    layout->addWidget(listGroup, 1);
    QHBoxLayout* row = new QHBoxLayout;
    refresh = new QToolButton(tab);
    refresh->setObjectName(refreshName);
    refresh->setIcon(qvelIcon(QStringLiteral(":/brimlet/images/refresh.png")));
    refresh->setText(QStringLiteral("..."));
    refresh->setToolTip(formText("Refresh"));
    row->addWidget(refresh);
    // The expanding spacer takes up the free width, which keeps the refresh button at the left
    // edge and pushes the other buttons to the right.
    row->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    for (QPushButton* button : buttons) {
        // The buttons were created as children of the manager; from here on they belong to the
        // page and are shown and hidden along with it.
        button->setParent(tab);
        row->addWidget(button);
    }
    layout->addLayout(row);
    return tab;
}

} // namespace

// The order matters: buildForm creates the views and actions, createModels puts models on those
// views, and the connections need the finished form. Loading comes last because it writes to the
// models and switches buttons on and off.
QvelCertificateManager::QvelCertificateManager(const QvelCertificateStoreLocations& locations, QWidget* parent)
    : QTabWidget(parent), m_locations(locations), m_form(new Form)
{
    buildForm();
    setObjectName(QStringLiteral("QvelCertificateManager"));
    createModels();
    const Form& f = *m_form;
    const QList<QTreeView*> views = {f.treeViewTrustedCerts, f.treeViewTrustedCRLs, f.treeViewIssuerCerts,
                                     f.treeViewIssuerCRLs,   f.treeViewTlsIssuerCerts, f.treeViewTlsIssuerCRLs};
    // The views share one context menu slot, which finds out through sender() which of them asked.
    // The event filter lets the manager see F5 and Delete before the focused view handles them.
    for (QTreeView* view : views) {
        view->installEventFilter(this);
        connect(view, &QWidget::customContextMenuRequested, this, &QvelCertificateManager::sltViewContextMenu);
    }
    connect(f.actionTrust, &QAction::triggered, this, &QvelCertificateManager::sltTrustCertificate);
    connect(f.actionReject, &QAction::triggered, this, &QvelCertificateManager::sltRejectCertificate);
    connect(f.actionOpenTrusted, &QAction::triggered, this, &QvelCertificateManager::sltOpenCertificateTrusted);
    connect(f.actionCreateNew, &QAction::triggered, this, &QvelCertificateManager::sltCreateNewCertificate);
    connect(f.actionDeleteTrusted, &QAction::triggered, this, &QvelCertificateManager::sltDeleteCertificateTrusted);
    connect(f.actionOpenIssuer, &QAction::triggered, this, &QvelCertificateManager::sltOpenCertificateIssuer);
    connect(f.actionOpenTLSIssuer, &QAction::triggered, this, &QvelCertificateManager::sltOpenCertificateTLSIssuer);
    connect(f.actionDeleteIssuer, &QAction::triggered, this, &QvelCertificateManager::sltDeleteCertificateIssuer);
    connect(f.actionDeleteTLSIssuer, &QAction::triggered, this,
            &QvelCertificateManager::sltDeleteCertificateTLSIssuer);
    connect(f.actionOpenTrustedCRL, &QAction::triggered, this, &QvelCertificateManager::sltOpenCRLTrusted);
    connect(f.actionDeleteTrustedCRL, &QAction::triggered, this, &QvelCertificateManager::sltDeleteCRLTrusted);
    connect(f.actionOpenIssuerCRL, &QAction::triggered, this, &QvelCertificateManager::sltOpenCRLIssuer);
    connect(f.actionDeleteIssuerCRL, &QAction::triggered, this, &QvelCertificateManager::sltDeleteCRLIssuer);
    connect(f.actionOpenTLSIssuerCRL, &QAction::triggered, this, &QvelCertificateManager::sltOpenCRLTLSIssuer);
    connect(f.actionDeleteTLSIssuerCRL, &QAction::triggered, this, &QvelCertificateManager::sltDeleteCRLTLSIssuer);
    // The slots take no argument, so the index carried by doubleClicked is dropped. They read the
    // current index of their view instead, which the click has already set; that is why the menu
    // action and the double click can share one slot.
    connect(f.treeViewTrustedCerts, &QAbstractItemView::doubleClicked, this,
            &QvelCertificateManager::sltOpenCertificateTrusted);
    connect(f.treeViewIssuerCerts, &QAbstractItemView::doubleClicked, this,
            &QvelCertificateManager::sltOpenCertificateIssuer);
    connect(f.treeViewTlsIssuerCerts, &QAbstractItemView::doubleClicked, this,
            &QvelCertificateManager::sltOpenCertificateTLSIssuer);
    connect(f.treeViewTrustedCRLs, &QAbstractItemView::doubleClicked, this, &QvelCertificateManager::sltOpenCRLTrusted);
    connect(f.treeViewIssuerCRLs, &QAbstractItemView::doubleClicked, this, &QvelCertificateManager::sltOpenCRLIssuer);
    connect(f.treeViewTlsIssuerCRLs, &QAbstractItemView::doubleClicked, this,
            &QvelCertificateManager::sltOpenCRLTLSIssuer);
    connect(f.pushButtonCopyCertificateTo, &QPushButton::clicked, this, &QvelCertificateManager::sltCopyCertificateTo);
    connect(f.pushButtonCreateNewCertificate, &QPushButton::clicked, this,
            &QvelCertificateManager::sltCreateNewCertificate);
    connect(f.pushButtonOpenCertLocationTrusted, &QPushButton::clicked, this,
            &QvelCertificateManager::sltOpenCertLocationTrusted);
    connect(f.pushButtonOpenCertLocationIssuers, &QPushButton::clicked, this,
            &QvelCertificateManager::sltOpenCertLocationIssuers);
    connect(f.pushButtonOpenCertLocationTLSIssuers, &QPushButton::clicked, this,
            &QvelCertificateManager::sltOpenCertLocationTLSIssuers);
    for (QToolButton* refresh : {f.toolButtonRefreshTrusted, f.toolButtonRefreshIssuers, f.toolButtonRefreshTLSIssuers})
        connect(refresh, &QToolButton::clicked, this, &QvelCertificateManager::sltReload);
    // Fills the lists for the first time and also decides whether the TLS tab stays, which
    // buildForm adds unconditionally.
    sltReload();
}

// Frees only the struct of pointers. The widgets and actions it points to are children in the Qt
// object tree and are deleted by their parents.
QvelCertificateManager::~QvelCertificateManager()
{
    delete m_form;
}

// Creates widgets and actions but no models and no connections. The buttons must exist before the
// newTab calls, because newTab receives their pointers by value and reparents them; a field still
// null at that moment would be dereferenced there.
void QvelCertificateManager::buildForm()
{
    Form& f = *m_form;
    resize(690, 490);
    setWindowTitle(formText("Manage Certificates"));
    setWhatsThis(formText("<b>Manage Certificates</b><br>Displays information about all certificates in the "
                          "Applications certificate store. Trust, reject, view and delete certificates by using the "
                          "context menu."));
    f.pushButtonCopyCertificateTo =
        newButton(QStringLiteral("pushButton_CopyCertificateTo"), "Copy Application Certificate To...", this);
    f.pushButtonCreateNewCertificate =
        newButton(QStringLiteral("pushButton_CreateNewCertificate"), "Create new Application Certificate...", this);
    f.pushButtonOpenCertLocationTrusted =
        newButton(QStringLiteral("pushButton_OpenCertLocationTrusted"), "Open Certificate Location", this);
    f.pushButtonOpenCertLocationIssuers =
        newButton(QStringLiteral("pushButton_OpenCertLocationIssuers"), "Open Certificate Location", this);
    f.pushButtonOpenCertLocationTLSIssuers =
        newButton(QStringLiteral("pushButton_OpenCertLocationTLSIssuers"), "Open Certificate Location", this);
    f.tabTrusted = newTab(QStringLiteral("tab_trusted"), QStringLiteral("groupBox"), QStringLiteral("groupBox_2"),
                          f.treeViewTrustedCerts, f.treeViewTrustedCRLs, QStringLiteral("treeView_trustedCerts"),
                          QStringLiteral("treeView_trustedCRLs"), f.toolButtonRefreshTrusted,
                          QStringLiteral("toolButton_RefreshTrusted"),
                          {f.pushButtonCopyCertificateTo, f.pushButtonCreateNewCertificate,
                           f.pushButtonOpenCertLocationTrusted});
    f.tabIssuers = newTab(QStringLiteral("tab_issuers"), QStringLiteral("groupBox_4"), QStringLiteral("groupBox_3"),
                          f.treeViewIssuerCerts, f.treeViewIssuerCRLs, QStringLiteral("treeView_issuerCerts"),
                          QStringLiteral("treeView_issuerCRLs"), f.toolButtonRefreshIssuers,
                          QStringLiteral("toolButton_RefreshIssuers"), {f.pushButtonOpenCertLocationIssuers});
    f.tabTlsIssuers = newTab(QStringLiteral("tab_tlsIssuers"), QStringLiteral("groupBox_6"),
                             QStringLiteral("groupBox_5"), f.treeViewTlsIssuerCerts, f.treeViewTlsIssuerCRLs,
                             QStringLiteral("treeView_tlsIssuerCerts"), QStringLiteral("treeView_tlsIssuerCRLs"),
                             f.toolButtonRefreshTLSIssuers, QStringLiteral("toolButton_RefreshTLSIssuers"),
                             {f.pushButtonOpenCertLocationTLSIssuers});
    addTab(f.tabTrusted, formText("Trusted"));
    addTab(f.tabIssuers, formText("Issuers"));
    addTab(f.tabTlsIssuers, formText("TLS Issuers"));
    setCurrentIndex(0);

    // Each list has its own Open and Delete actions although the texts are alike. A triggered
    // action thus leads straight to the slot of its list, without having to ask which view the
    // menu was opened on. The actions become visible only through the lists that contextActions
    // returns.
    f.actionTrust = newAction(QStringLiteral("actionTrust"), "Trust", "Set the state of this certificate to Trusted", this);
    f.actionReject =
        newAction(QStringLiteral("actionReject"), "Reject", "Set the state of this certificate to Rejected", this);
    f.actionOpenTrusted =
        newAction(QStringLiteral("actionOpenTrusted"), "Open...", "Open Certificate in External Viewer", this);
    f.actionCreateNew = newAction(QStringLiteral("actionCreateNew"), "Create New...", nullptr, this);
    f.actionDeleteTrusted = newAction(QStringLiteral("actionDeleteTrusted"), "Delete", "Delete the certificate", this);
    f.actionOpenIssuer =
        newAction(QStringLiteral("actionOpenIssuer"), "Open...", "Open Certificate in External Viewer", this);
    f.actionOpenTLSIssuer =
        newAction(QStringLiteral("actionOpenTLSIssuer"), "Open...", "Open Certificate in External Viewer", this);
    f.actionDeleteIssuer = newAction(QStringLiteral("actionDeleteIssuer"), "Delete", "Delete the certificate", this);
    f.actionDeleteTLSIssuer =
        newAction(QStringLiteral("actionDeleteTLSIssuer"), "Delete", "Delete the certificate", this);
    f.actionOpenTrustedCRL =
        newAction(QStringLiteral("actionOpenTrustedCRL"), "Open...", "Open CRL in External Viewer", this);
    f.actionDeleteTrustedCRL = newAction(QStringLiteral("actionDeleteTrustedCRL"), "Delete", "Delete the CRL", this);
    f.actionOpenIssuerCRL =
        newAction(QStringLiteral("actionOpenIssuerCRL"), "Open...", "Open CRL in External Viewer", this);
    f.actionDeleteIssuerCRL = newAction(QStringLiteral("actionDeleteIssuerCRL"), "Delete", "Delete the CRL", this);
    f.actionOpenTLSIssuerCRL =
        newAction(QStringLiteral("actionOpenTLSIssuerCRL"), "Open...", "Open CRL in External Viewer", this);
    f.actionDeleteTLSIssuerCRL =
        newAction(QStringLiteral("actionDeleteTLSIssuerCRL"), "Delete", "Delete the CRL", this);
}

// Puts a sorting proxy between each model and its view. The models are still empty at this point;
// sltReload fills them later, and the views follow through the proxies.
void QvelCertificateManager::createModels()
{
    const Form& f = *m_form;
    // The proxy parameter is a reference to the member pointer, so the call also stores the new
    // proxy in the manager. Dynamic sorting keeps rows in order while a reload adds them one at a
    // time, which is why the loaders need not sort.
    const auto attach = [this](QAbstractItemModel* model, QSortFilterProxyModel*& proxy, QTreeView* view) {
        proxy = new QSortFilterProxyModel(this);
        proxy->setSourceModel(model);
        proxy->setDynamicSortFilter(true);
        view->setModel(proxy);
        qvelFitColumnsOnFirstFill(view);
    };
    m_trustedCertificates = new QvelCertificateModel(QvelCertificateModel::TrustedList, this);
    m_trustedCertificates->setOwnCertificateIcon(m_locations.ownCertificateIcon);
    m_issuerCertificates = new QvelCertificateModel(QvelCertificateModel::IssuerList, this);
    m_tlsIssuerCertificates = new QvelCertificateModel(QvelCertificateModel::TlsIssuerList, this);
    m_trustedLists = new QvelCRLModel(QvelCertificateModel::TrustedList, this);
    m_issuerLists = new QvelCRLModel(QvelCertificateModel::IssuerList, this);
    m_tlsIssuerLists = new QvelCRLModel(QvelCertificateModel::TlsIssuerList, this);
    attach(m_trustedCertificates, m_trustedCertificatesProxy, f.treeViewTrustedCerts);
    attach(m_issuerCertificates, m_issuerCertificatesProxy, f.treeViewIssuerCerts);
    attach(m_tlsIssuerCertificates, m_tlsIssuerCertificatesProxy, f.treeViewTlsIssuerCerts);
    attach(m_trustedLists, m_trustedListsProxy, f.treeViewTrustedCRLs);
    attach(m_issuerLists, m_issuerListsProxy, f.treeViewIssuerCRLs);
    attach(m_tlsIssuerLists, m_tlsIssuerListsProxy, f.treeViewTlsIssuerCRLs);
}

// Only remembered here; sltCreateNewCertificate passes the value on, so a change takes effect the
// next time that dialog is opened. The same holds for setApplicationUriEnabled.
void QvelCertificateManager::setPasswordProtectionVisible(bool visible)
{
    m_passwordProtectionVisible = visible;
}

void QvelCertificateManager::setApplicationUriEnabled(bool enabled)
{
    m_applicationUriEnabled = enabled;
}

// With fixed set, a non-empty uri wins over the one in the existing certificate. With fixed false,
// uri is stored but not used, and the dialog is given the URI of the old certificate, if there is
// one.
void QvelCertificateManager::setApplicationUri(bool fixed, const QString& uri)
{
    m_applicationUriFixed = fixed;
    m_applicationUri = uri;
}

// Rebuilds the model from disk, so rows and indexes taken from it earlier are no longer valid
// afterwards. The folder argument covers only the list's own folder; for the trusted list, the
// rejected folder and the application's certificate are read from m_locations in addition.
void QvelCertificateManager::loadCertificates(QvelCertificateModel* model, const QString& folder)
{
    model->clear();
    // The TLS issuer list also accepts other file extensions. This costs nothing in correctness,
    // because files that read neither as DER nor as PEM come back null and are skipped.
    QStringList filters = {QStringLiteral("*.der")};
    if (model->listKind() == QvelCertificateModel::TlsIssuerList)
        filters << QStringLiteral("*.*");
    // Made absolute because it is compared as text with the absolute paths of the directory
    // entries below. A relative "own/app.der" would otherwise not match its own entry.
    const QString own = QFileInfo(m_locations.ownCertificateFile).absoluteFilePath();
    bool ownSeen = false;
    const QDir dir(folder);
    for (const QString& name : dir.entryList(filters, QDir::Files, QDir::NoSort)) {
        const QString path = dir.absoluteFilePath(name);
        const UaPkiCertificate certificate = readCertificate(path);
        if (certificate.isNull())
            continue;
        const bool isOwn = path == own;
        ownSeen = ownSeen || isOwn;
        model->addCertificate(certificate, path,
                              isOwn ? QvelCertificateModel::StateOwnCertificate : QvelCertificateModel::StateTrusted);
    }
    // Rejected certificates and the extra row for the application's certificate belong to the
    // trusted list alone; the issuer lists are complete at this point.
    if (model->listKind() != QvelCertificateModel::TrustedList)
        return;
    // Rejected files are shown as untrusted rows next to the trusted ones. This is what lets the
    // user trust a certificate again: the Trust action is enabled for this state only.
    const QDir rejected(m_locations.rejectedFolder);
    for (const QString& name : rejected.entryList(filters, QDir::Files, QDir::NoSort)) {
        const QString path = rejected.absoluteFilePath(name);
        const UaPkiCertificate certificate = readCertificate(path);
        if (!certificate.isNull())
            model->addCertificate(certificate, path, QvelCertificateModel::StateUntrusted);
    }
    // Adds the application's certificate when it lies outside the trusted folder. With own as
    // /pki/own/app.der and the folder /pki/trusted, the first loop never meets it and it is added
    // here; with own as /pki/trusted/app.der, the loop has already listed it and a second row is
    // avoided.
    if (!ownSeen) {
        const UaPkiCertificate certificate = readCertificate(own);
        if (!certificate.isNull())
            model->addCertificate(certificate, own, QvelCertificateModel::StateOwnCertificate);
    }
}

// Works like loadCertificates, but without states: a revocation list has no trusted or rejected
// variant. A .pem file that holds something other than a readable list comes back null and gets no
// row.
void QvelCertificateManager::loadRevocationLists(QvelCRLModel* model, const QString& folder)
{
    model->clear();
    const QDir dir(folder);
    for (const QString& name :
         dir.entryList({QStringLiteral("*.crl"), QStringLiteral("*.pem")}, QDir::Files, QDir::NoSort)) {
        const QString path = dir.absoluteFilePath(name);
        const UaPkiRevocationList list = UaPkiRevocationList::fromFile(path.toLocal8Bit().constData());
        if (!list.isNull())
            model->addRevocationList(list, path);
    }
}

// Reads every list again and then brings buttons and tabs in line with what exists on disk. It is
// the target of the refresh buttons and of F5, so it has to give the same result however often it
// runs.
void QvelCertificateManager::sltReload()
{
    const Form& f = *m_form;
    loadCertificates(m_trustedCertificates, m_locations.trustedCertsFolder);
    loadCertificates(m_issuerCertificates, m_locations.issuersCertsFolder);
    loadCertificates(m_tlsIssuerCertificates, m_locations.tlsIssuersCertsFolder);
    loadRevocationLists(m_trustedLists, m_locations.trustedCrlFolder);
    loadRevocationLists(m_issuerLists, m_locations.issuersCrlFolder);
    loadRevocationLists(m_tlsIssuerLists, m_locations.tlsIssuersCrlFolder);
    // The test for an empty path is needed because QDir treats an empty path as the current
    // directory, which exists; a location that is not configured would otherwise get an enabled
    // button.
    const auto folderExists = [](const QString& folder) { return !folder.isEmpty() && QDir(folder).exists(); };
    f.pushButtonOpenCertLocationTrusted->setEnabled(folderExists(m_locations.trustedCertsFolder));
    f.pushButtonOpenCertLocationIssuers->setEnabled(folderExists(m_locations.issuersCertsFolder));
    f.pushButtonOpenCertLocationTLSIssuers->setEnabled(folderExists(m_locations.tlsIssuersCertsFolder));
    f.pushButtonCopyCertificateTo->setEnabled(QFile::exists(m_locations.ownCertificateFile));
    // Creating needs only the two target directories, not the files. With an empty but existing
    // directory, copying is disabled while creating is enabled, which is how the first certificate
    // can be made.
    f.pushButtonCreateNewCertificate->setEnabled(QFileInfo(m_locations.ownCertificateFile).absoluteDir().exists() &&
                                                 QFileInfo(m_locations.ownPrivateKeyFile).absoluteDir().exists());
    // indexOf gives -1 while the page is not in the tab bar, so repeated reloads neither add it
    // twice nor remove it twice. removeTab does not delete the page, which is why f.tabTlsIssuers
    // can be added again later. One configured TLS folder of the two is enough to keep the tab.
    const int tls = indexOf(f.tabTlsIssuers);
    if (m_locations.tlsIssuersCertsFolder.isEmpty() && m_locations.tlsIssuersCrlFolder.isEmpty()) {
        if (tls >= 0)
            removeTab(tls);
    } else if (tls < 0) {
        addTab(f.tabTlsIssuers, tr("TLS Issuers"));
    }
}

// Picks the menu entries from the model behind the view and from the state of the current row. An
// empty list means that no menu is shown. Although const, it changes the enabled state of the
// Trust and Reject actions, so it has to run right before the menu opens.
QList<QAction*> QvelCertificateManager::contextActions(QTreeView* view) const
{
    const Form& f = *m_form;
    QList<QAction*> actions;
    const QSortFilterProxyModel* proxy = qobject_cast<QSortFilterProxyModel*>(view->model());
    if (!proxy)
        return actions;
    if (const QvelCertificateModel* model = qobject_cast<QvelCertificateModel*>(proxy->sourceModel())) {
        const QModelIndex current = view->currentIndex();
        // The state is stored under Qt::UserRole in column 0, whichever column was clicked. The
        // index is built on the proxy because the view's current index belongs to the proxy, not
        // to the source model.
        const int state = proxy->index(current.row(), 0, current.parent()).data(Qt::UserRole).toInt();
        // The application's own certificate can be opened or replaced by a new one, but the menu
        // offers no way to reject or delete it.
        if (state == QvelCertificateModel::StateOwnCertificate)
            return {f.actionOpenTrusted, f.actionCreateNew};
        if (state != QvelCertificateModel::StateUntrusted && state != QvelCertificateModel::StateTrusted)
            return actions;
        switch (model->listKind()) {
        case QvelCertificateModel::TrustedList:
            // Both entries stay in the menu and exactly one is enabled: an untrusted row can only
            // be trusted, a trusted row only rejected.
            f.actionTrust->setEnabled(state == QvelCertificateModel::StateUntrusted);
            f.actionReject->setEnabled(state == QvelCertificateModel::StateTrusted);
            return {f.actionTrust, f.actionReject, f.actionDeleteTrusted, f.actionOpenTrusted};
        case QvelCertificateModel::IssuerList:
            return {f.actionDeleteIssuer, f.actionOpenIssuer};
        case QvelCertificateModel::TlsIssuerList:
            return {f.actionDeleteTLSIssuer, f.actionOpenTLSIssuer};
        default:
            return actions;
        }
    }
    if (const QvelCRLModel* model = qobject_cast<QvelCRLModel*>(proxy->sourceModel())) {
        switch (model->listKind()) {
        case QvelCertificateModel::TrustedList:
            return {f.actionDeleteTrustedCRL, f.actionOpenTrustedCRL};
        case QvelCertificateModel::IssuerList:
            return {f.actionDeleteIssuerCRL, f.actionOpenIssuerCRL};
        case QvelCertificateModel::TlsIssuerList:
            return {f.actionDeleteTLSIssuerCRL, f.actionOpenTLSIssuerCRL};
        default:
            return actions;
        }
    }
    return actions;
}

// pos is in the coordinates of the view and serves only to check that a row was hit; a click on
// the empty area opens nothing. The menu itself appears at the cursor, which is already in screen
// coordinates.
void QvelCertificateManager::sltViewContextMenu(const QPoint& pos)
{
    QTreeView* view = qobject_cast<QTreeView*>(sender());
    if (!view || !view->indexAt(pos).isValid())
        return;
    const QList<QAction*> actions = contextActions(view);
    if (actions.isEmpty())
        return;
    // The menu lives on the stack and ends with this function. The actions survive it, since
    // addActions does not take ownership.
    QMenu menu(this);
    menu.addActions(actions);
    menu.exec(QCursor::pos());
}

// Takes the path from the file name column of the current row and lets the desktop choose the
// program. Without a current row the row number is -1, the index is invalid and data() yields an
// invalid variant, so the type check also covers that case.
void QvelCertificateManager::openCertificateFile(QTreeView* view, QSortFilterProxyModel* model)
{
    const QModelIndex current = view->currentIndex();
    const QVariant path = model->index(current.row(), QvelCertificateModel::FileNameColumn, current.parent()).data();
    if (path.type() == QVariant::String)
        QDesktopServices::openUrl(QUrl::fromLocalFile(path.toString()));
}

void QvelCertificateManager::openRevocationListFile(QTreeView* view, QSortFilterProxyModel* model)
{
    const QModelIndex current = view->currentIndex();
    const QVariant path = model->index(current.row(), QvelCRLModel::FileNameColumn, current.parent()).data();
    if (path.type() == QVariant::String)
        QDesktopServices::openUrl(QUrl::fromLocalFile(path.toString()));
}

void QvelCertificateManager::sltOpenCertLocationTrusted()
{
    // The path is made absolute first, since a file URL cannot express a location relative to the
    // working directory.
    QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(m_locations.trustedCertsFolder).absoluteFilePath()));
}

void QvelCertificateManager::sltOpenCertLocationIssuers()
{
    QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(m_locations.issuersCertsFolder).absoluteFilePath()));
}

void QvelCertificateManager::sltOpenCertLocationTLSIssuers()
{
    QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(m_locations.tlsIssuersCertsFolder).absoluteFilePath()));
}

void QvelCertificateManager::sltOpenCertificateTrusted()
{
    openCertificateFile(m_form->treeViewTrustedCerts, m_trustedCertificatesProxy);
}

void QvelCertificateManager::sltOpenCertificateIssuer()
{
    openCertificateFile(m_form->treeViewIssuerCerts, m_issuerCertificatesProxy);
}

void QvelCertificateManager::sltOpenCertificateTLSIssuer()
{
    openCertificateFile(m_form->treeViewTlsIssuerCerts, m_tlsIssuerCertificatesProxy);
}

void QvelCertificateManager::sltOpenCRLTrusted()
{
    openRevocationListFile(m_form->treeViewTrustedCRLs, m_trustedListsProxy);
}

void QvelCertificateManager::sltOpenCRLIssuer()
{
    openRevocationListFile(m_form->treeViewIssuerCRLs, m_issuerListsProxy);
}

void QvelCertificateManager::sltOpenCRLTLSIssuer()
{
    openRevocationListFile(m_form->treeViewTlsIssuerCRLs, m_tlsIssuerListsProxy);
}

// Serves both trusting and rejecting, as the state of a certificate is nothing but the folder its
// file lies in. Trusting /pki/rejected/a.der copies it to a.der in the trusted folder and then
// removes the source. failureText must contain %1 for the source path.
void QvelCertificateManager::moveTrustedCertificate(const QString& targetFolder, const QString& failureText)
{
    // The proxy sorts, so the first row on screen may be, say, the fourth in the model. This
    // method reads from the source model and must translate the index before using its row number.
    const QModelIndex current = m_trustedCertificatesProxy->mapToSource(m_form->treeViewTrustedCerts->currentIndex());
    const QString source =
        m_trustedCertificates->index(current.row(), QvelCertificateModel::FileNameColumn).data().toString();
    const QString target = targetFolder + QDir::separator() + QFileInfo(source).fileName();
    // QFile::copy refuses an existing target, so a name clash leaves both files.
    const bool moved = !source.isEmpty() && QFile::copy(source, target) && QFile::remove(source);
    // An empty source, which results from having no current row, ends the chain before anything is
    // copied and also leads here. If copying succeeds but removing fails, the file exists in both
    // folders.
    if (!moved)
        QvelPrompt::warning(this, tr("CertificateManager"), failureText.arg(source), QMessageBox::Ok);
    // Runs after a failure too, so the list shows what is really on disk, including a copy whose
    // source could not be removed.
    loadCertificates(m_trustedCertificates, m_locations.trustedCertsFolder);
}

void QvelCertificateManager::sltTrustCertificate()
{
    moveTrustedCertificate(m_locations.trustedCertsFolder, tr("Could not move certificate %1 to the trusted directory"));
}

void QvelCertificateManager::sltRejectCertificate()
{
    moveTrustedCertificate(m_locations.rejectedFolder, tr("Could not move certificate %1 to the rejected directory"));
}

// Deletes the file of the current row after a confirmation and reloads the list. It does not look
// at the row's state: keeping the application's own certificate out is up to the callers, and both
// contextActions and eventFilter do so before they lead here.
void QvelCertificateManager::deleteCertificate(QTreeView* view, QSortFilterProxyModel* proxy, const QString& folder)
{
    QvelCertificateModel* model = qobject_cast<QvelCertificateModel*>(proxy->sourceModel());
    if (!model)
        return;
    if (QvelPrompt::question(this, tr("Delete Certificate"),
                             tr("Do you really want to delete the selected certificate?"),
                             QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel) != QMessageBox::Ok)
        return;
    // Read only after the question has been answered, so the path is that of the row current at
    // the time of deletion. The index belongs to the proxy and is used on the proxy, so no mapping
    // is needed.
    const QModelIndex current = view->currentIndex();
    const QString path = proxy->index(current.row(), QvelCertificateModel::FileNameColumn, current.parent()).data().toString();
    // An empty path skips the removal and just reloads. When the removal fails, the method returns
    // without reloading and the row stays in place.
    if (!path.isEmpty() && !QFile::remove(path)) {
        QvelPrompt::warning(this, tr("CertificateManager"), tr("Could not delete certificate %1").arg(path),
                            QMessageBox::Ok);
        return;
    }
    loadCertificates(model, folder);
}

// Same course as deleteCertificate, with the revocation list model and its own file name column;
// the two models do not share a column enumeration, so the helpers cannot be swapped.
void QvelCertificateManager::deleteRevocationList(QTreeView* view, QSortFilterProxyModel* proxy, const QString& folder)
{
    QvelCRLModel* model = qobject_cast<QvelCRLModel*>(proxy->sourceModel());
    if (!model)
        return;
    if (QvelPrompt::question(this, tr("Delete CRL"), tr("Do you really want to delete the selected CRL?"),
                             QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel) != QMessageBox::Ok)
        return;
    const QModelIndex current = view->currentIndex();
    const QString path = proxy->index(current.row(), QvelCRLModel::FileNameColumn, current.parent()).data().toString();
    if (!path.isEmpty() && !QFile::remove(path)) {
        QvelPrompt::warning(this, tr("CertificateManager"), tr("Could not delete CRL %1").arg(path), QMessageBox::Ok);
        return;
    }
    loadRevocationLists(model, folder);
}

void QvelCertificateManager::sltDeleteCertificateTrusted()
{
    deleteCertificate(m_form->treeViewTrustedCerts, m_trustedCertificatesProxy, m_locations.trustedCertsFolder);
}

void QvelCertificateManager::sltDeleteCertificateIssuer()
{
    deleteCertificate(m_form->treeViewIssuerCerts, m_issuerCertificatesProxy, m_locations.issuersCertsFolder);
}

void QvelCertificateManager::sltDeleteCertificateTLSIssuer()
{
    deleteCertificate(m_form->treeViewTlsIssuerCerts, m_tlsIssuerCertificatesProxy, m_locations.tlsIssuersCertsFolder);
}

void QvelCertificateManager::sltDeleteCRLTrusted()
{
    deleteRevocationList(m_form->treeViewTrustedCRLs, m_trustedListsProxy, m_locations.trustedCrlFolder);
}

void QvelCertificateManager::sltDeleteCRLIssuer()
{
    deleteRevocationList(m_form->treeViewIssuerCRLs, m_issuerListsProxy, m_locations.issuersCrlFolder);
}

void QvelCertificateManager::sltDeleteCRLTLSIssuer()
{
    deleteRevocationList(m_form->treeViewTlsIssuerCRLs, m_tlsIssuerListsProxy, m_locations.tlsIssuersCrlFolder);
}

// The existence check is repeated although sltReload disables the button for a missing file,
// because the file can disappear between the last reload and the click.
void QvelCertificateManager::sltCopyCertificateTo()
{
    QFile source(m_locations.ownCertificateFile);
    if (!source.exists()) {
        QvelPrompt::information(this, tr("Certificate Not Found"),
                                tr("The application certificate '%1' does not exist.").arg(m_locations.ownCertificateFile));
        return;
    }
    // An absolute path passes through absoluteFilePath unchanged and is suggested as it is; a
    // relative one is suggested below the home directory. An empty result means that the user
    // cancelled.
    const QString target = QvelPrompt::saveFileName(this, QString(),
                                                    QDir::home().absoluteFilePath(m_locations.ownCertificateFile),
                                                    tr("Certificates (*.der)"));
    if (target.isEmpty())
        return;
    // Read first and replace the target whole: a copy onto the certificate itself
    // then rewrites the same bytes instead of deleting them.
    const bool read = source.open(QIODevice::ReadOnly);
    const QByteArray bytes = read ? source.readAll() : QByteArray();
    // readAll cannot report a failure through its return value, so the error state of the file is
    // checked before the bytes are written. Otherwise a read that broke off would produce a
    // truncated copy.
    if (!read || source.error() != QFile::NoError || !QvelFileWriter::write(target, bytes))
        QvelPrompt::information(this, tr("Could Not Copy Certificate"),
                                tr("The application certificate could not be copied to '%1'.").arg(target));
}

// Sees the events of the views before they do. Returning true stops the event there; everything
// not handled is passed to the base class. F5 reloads from any view, while Delete has to pass
// several checks first.
bool QvelCertificateManager::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QTabWidget::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_F5) {
        sltReload();
        event->accept();
        return true;
    }
    QTreeView* view = qobject_cast<QTreeView*>(watched);
    QSortFilterProxyModel* proxy = view ? qobject_cast<QSortFilterProxyModel*>(view->model()) : nullptr;
    if (key != Qt::Key_Delete || !proxy)
        return QTabWidget::eventFilter(watched, event);
    // A view can have a current row while nothing is selected, for instance after the selection
    // was cleared, so both are required before Delete does anything. The window of the view must
    // also be the active one.
    const QModelIndex current = view->currentIndex();
    if (!current.isValid() || !view->selectionModel() || !view->selectionModel()->hasSelection() ||
        view->window() != QApplication::activeWindow())
        return QTabWidget::eventFilter(watched, event);
    // The check for the application's own certificate has to stay ahead of the dispatch below,
    // because the delete slots do not test for it.
    const QAbstractItemModel* source = proxy->sourceModel();
    if (qobject_cast<const QvelCertificateModel*>(source) &&
        proxy->index(current.row(), 0, current.parent()).data(Qt::UserRole).toInt() ==
            QvelCertificateModel::StateOwnCertificate)
        return QTabWidget::eventFilter(watched, event);
    // The source model identifies the list. The slot called then works on the view of that list,
    // which is the one that received the key, so the current row checked above is the one that
    // gets deleted.
    if (source == m_trustedCertificates)
        sltDeleteCertificateTrusted();
    else if (source == m_issuerCertificates)
        sltDeleteCertificateIssuer();
    else if (source == m_tlsIssuerCertificates)
        sltDeleteCertificateTLSIssuer();
    else if (source == m_trustedLists)
        sltDeleteCRLTrusted();
    else if (source == m_issuerLists)
        sltDeleteCRLIssuer();
    else if (source == m_tlsIssuerLists)
        sltDeleteCRLTLSIssuer();
    else
        return QTabWidget::eventFilter(watched, event);
    event->accept();
    return true;
}

// Lets the user fill in a dialog, writes the resulting pair over the configured certificate and
// key files, and announces the change. Cancelling leaves the files untouched; a failure ends in
// one message that collects the reasons.
void QvelCertificateManager::sltCreateNewCertificate()
{
    QvelNewCertificateDlg dialog(this);
    dialog.setPasswordProtectionVisible(m_passwordProtectionVisible);
    dialog.setApplicationUriEnabled(m_applicationUriEnabled);
    // Read before anything is written, so it still describes the certificate about to be replaced.
    // It stays null when the file is missing or does not read as DER, and the dialog then starts
    // without values from it.
    const UaPkiCertificate old = QFile::exists(m_locations.ownCertificateFile)
                                     ? UaPkiCertificate::fromDERFile(m_locations.ownCertificateFile.toLocal8Bit().constData())
                                     : UaPkiCertificate();
    if (!old.isNull()) {
        // The order of the calls decides which URI remains, as later ones override earlier ones.
        // With urn:a in the old certificate and urn:b set as fixed, the dialog ends up with urn:b;
        // if the URI is not fixed, it keeps urn:a.
        dialog.setFromCertificate(old);
        if (!m_applicationUriFixed)
            dialog.setApplicationUri(fromUa(old.info().uri));
    }
    // Without an old certificate the fixed URI is still the one to use; an empty
    // field that cannot be edited would make the dialog impossible to accept.
    if (m_applicationUriFixed && !m_applicationUri.isEmpty())
        dialog.setApplicationUri(m_applicationUri);
    if (QvelPrompt::exec(dialog) != QDialog::Accepted)
        return;

    const UaPkiCertificate* certificate = dialog.certificate();
    const UaPkiRsaKeyPair* keyPair = dialog.keyPair();
    // Both parts are checked before any file is touched, so an unusable result cannot overwrite a
    // working pair. The pointers come from the dialog and are used only while it is in scope.
    const bool usable = certificate && !certificate->isNull() && keyPair && isUsable(*keyPair);
    QString error;
    if (usable) {
        // Tells receivers of the signal which certificate was replaced; it is empty when there was
        // none to read.
        const QString oldThumbprint = old.isNull() ? QString() : qvelpki::thumbprint(qvelpki::toBytes(old.toDER()));
        if (QvelApplicationCertificate::writePairFiles(m_locations.ownCertificateFile, m_locations.ownPrivateKeyFile,
                                                       *certificate, *keyPair, dialog.password(), &error)) {
            // Sent only after both files were written. Directly connected receivers run before the
            // list is reloaded, so they must not expect the new certificate in the view yet.
            emit sigNewCertificateCreated(oldThumbprint, m_locations.ownCertificateFile);
            loadCertificates(m_trustedCertificates, m_locations.trustedCertsFolder);
            return;
        }
    }
    QString text = tr("The application certificate could not be created:");
    // The reasons come from two places: for an unusable pair, from the error lists of the
    // certificate and the key; for a failed write, from the text that writePairFiles put into
    // error. If the dialog supplied neither object, only the heading is shown.
    if (!usable) {
        if (certificate) {
            for (const UaString& line : certificate->getErrors())
                text += tr("\n%1").arg(fromUa(line));
        }
        if (keyPair) {
            for (const UaString& line : keyPair->getErrors())
                text += tr("\n%1").arg(fromUa(line));
        }
    } else {
        text += tr("\n%1").arg(error);
    }
    QvelPrompt::information(this, tr("Could Not Create Certificate"), text);
}
