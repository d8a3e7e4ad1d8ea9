/*
 * Shows and changes the certificates and trust lists of an OPC UA server through its
 * ServerConfiguration object. Choosing a server loads its certificate groups; choosing a group
 * loads its trust list, certificate types, key formats and the rejected list. Server calls are
 * steps of a QvelFlow: a work function fills a shared struct, then a done function reads it and
 * updates the widgets. Steps added through call lose their done part once m_pass has moved on, as
 * it does when another server or group is chosen. The enabled Apply Changes button marks a
 * certificate update that still has to be applied.
 */
#include "qvelgdspushwidget.h"

#include "qvelgdspushplugin.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QSortFilterProxyModel>
#include <QSplitter>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QToolButton>
#include <QTreeView>
#include <QUrl>
#include <QVBoxLayout>

#include <openssl/crypto.h>

#include <clientsdk/uaserverconfigurationobject.h>
#include <clientsdk/uaservicerecords.h>
#include <clientsdk/uasession.h>
#include <clientsdk/uatrustlistobject.h>
#include <quenvale/qvelcertificatemodel.h>
#include <quenvale/qvelcolumns.h>
#include <quenvale/qvelcrlmodel.h>
#include <quenvale/jobs/qvelguiqueue.h>
#include <quenvale/qvelicon.h>
#include <quenvale/qvelnewcertificatedialog.h>
#include <quenvale/qvelprompt.h>
#include <quenvale/qvelstatustext.h>
#include <quenvale/qveltoolbox.h>
#include <uabase/uaatomicfile.h>
#include <uabase/uastructurewrappers.h>
#include <uapkicpp/uapkirevocationlist.h>
#include <uastack/opcua_crypto.h>

#include <cstring>

// Makes UaNodeId storable in a QVariant: the group and type combo boxes keep node ids as item
// data, and currentGroup and currentCertificateType read them back.
Q_DECLARE_METATYPE(UaNodeId)

using namespace UaClientSdk;

namespace {

// The certificate model's state, read from column 0 by the context menu. The CRL models use the
// same role number for something else, see openRevocationListExternally.
const int kStateRole = Qt::UserRole;
const int kDerRole = Qt::UserRole + 1;
// Thumbprint text by which the server is told which certificate to remove.
const int kThumbprintRole = Qt::UserRole + 2;
const int kProgress = 10;
const int kError = 100;
const char kNoncePolicy[] = "http://opcfoundation.org/UA/SecurityPolicy#Basic256Sha256";

// One hook for the whole process: a seam set once holds for all views and stays until it is
// replaced.
QvelGDSPushWidget::CryptoSeam& cryptoSeam()
{
    static QvelGDSPushWidget::CryptoSeam seam;
    return seam;
}

// Lets the seam stand in for a failing crypto call: nonce makes the real call only when this
// returns a good status, which it does when no seam is set.
OpcUa_StatusCode seamStatus(const char* call)
{
    return cryptoSeam() ? cryptoSeam()(call) : OpcUa_Good;
}

QString utf8(const UaString& text)
{
    return QString::fromUtf8(text.toUtf8());
}

QString statusText(const UaStatus& status)
{
    return qvelStatusText(status.statusCode());
}

// Uncertain counts as failure here.
bool good(const UaStatus& status)
{
    // The top two bits carry the severity. 0x80000000 (bad) and 0x40000000 (uncertain) both leave
    // a non-zero value here, while a good code with low bits set, such as 0x00000001, still
    // passes.
    return (status.statusCode() & 0xC0000000) == 0;
}

UaByteString bytesOf(const QByteArray& data)
{
    return UaByteString(OpcUa_Int32(data.size()), reinterpret_cast<const OpcUa_Byte*>(data.constData()));
}

QStringList texts(const UaStringArray& array)
{
    QStringList list;
    for (OpcUa_UInt32 i = 0; i < array.length(); ++i)
        list << utf8(UaString(&array[i]));
    return list;
}

// The whole file, or false when it cannot be opened.
bool readFile(const QString& fileName, QByteArray& data)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    data = file.readAll();
    return true;
}

// A tree used as a flat, sortable list. It has no parent yet; the caller must put it in a layout,
// which gives it one.
QTreeView* makeTree(const char* name)
{
    auto* tree = new QTreeView;
    tree->setObjectName(QLatin1String(name));
    // Without this policy the tree does not emit customContextMenuRequested, and
    // sltViewContextMenu would not run.
    tree->setContextMenuPolicy(Qt::CustomContextMenu);
    tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tree->setProperty("showDropIndicator", false);
    tree->setAlternatingRowColors(true);
    tree->setRootIsDecorated(false);
    tree->setItemsExpandable(false);
    tree->setSortingEnabled(true);
    tree->setAllColumnsShowFocus(true);
    tree->setExpandsOnDoubleClick(false);
    tree->header()->setStretchLastSection(false);
    return tree;
}

QFrame* makeLine(const char* name)
{
    auto* line = new QFrame;
    line->setObjectName(QLatin1String(name));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

QLabel* makeLabel(const char* name, const QString& text)
{
    auto* label = new QLabel(text);
    label->setObjectName(QLatin1String(name));
    return label;
}

} // namespace

// The order matters: the models need the trees made by setupForm, and the signals are connected
// before the server list fills, because the first entry added becomes current and its signal runs
// sltCurrentServerChanged, which takes up that server.
QvelGDSPushWidget::QvelGDSPushWidget(QvelApplicationInterface* application, QWidget* parent)
    : QWidget(parent), m_application(application)
{
    setupForm();
    createModels();
    connectSignals();
    page_serverCertificate->setEnabled(false);
    page_serverCertificateGroups->setEnabled(false);
    pushButton_applyChanges->setEnabled(false);
    for (uint id : m_application->serverIds())
        comboBox_serverName->addItem(m_application->serverName(id), id);
}

// The child widgets are deleted by QWidget's destructor, which runs after the members of this
// class are gone.
QvelGDSPushWidget::~QvelGDSPushWidget()
{
    // The combo boxes' signals must not reach the slots of a half-destroyed view.
    comboBox_serverName->blockSignals(true);
    comboBox_certificateGroup->blockSignals(true);
}

// An empty function restores the real calls.
void QvelGDSPushWidget::setCryptoSeam(const CryptoSeam& seam)
{
    cryptoSeam() = seam;
}

// Builds the widgets and names them; no server data goes in here. Widgets created without a parent
// get one when a layout or splitter takes them in. The object name set first is also the settings
// group of startFolder, rememberFolder and saveSigningRequest, so a different name would lose the
// remembered folders.
void QvelGDSPushWidget::setupForm()
{
    setObjectName(QStringLiteral("QvelGDSPushWidget"));
    resize(633, 749);
    setWindowTitle(tr("Manage Certificates"));
    setWhatsThis(tr("<b>Manage Certificates</b><br/>Displays information about all certificates in the Applications "
                    "certificate store. Trust, reject, view and delete certificates by using the context menu."));

    auto* verticalLayout_4 = new QVBoxLayout(this);
    verticalLayout_4->setObjectName(QStringLiteral("verticalLayout_4"));

    auto* gridLayout_2 = new QGridLayout;
    gridLayout_2->setObjectName(QStringLiteral("gridLayout_2"));
    comboBox_serverName = new QComboBox;
    comboBox_serverName->setObjectName(QStringLiteral("comboBox_serverName"));
    comboBox_serverName->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Fixed);
    comboBox_certificateGroup = new QComboBox;
    comboBox_certificateGroup->setObjectName(QStringLiteral("comboBox_certificateGroup"));
    comboBox_certificateGroup->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Fixed);
    toolButton_refresh = new QToolButton;
    toolButton_refresh->setObjectName(QStringLiteral("toolButton_refresh"));
    toolButton_refresh->setIcon(qvelIcon(QStringLiteral(":/images/refresh.png")));
    toolButton_refresh->setText(QStringLiteral("..."));
    toolButton_refresh->setToolTip(tr("Refresh"));
    gridLayout_2->addWidget(makeLabel("label", tr("Current Server:")), 0, 0);
    gridLayout_2->addWidget(comboBox_serverName, 0, 1, 1, 2);
    gridLayout_2->addWidget(makeLabel("label_2", tr("Certificate Group:")), 1, 0);
    gridLayout_2->addWidget(comboBox_certificateGroup, 1, 1);
    gridLayout_2->addWidget(toolButton_refresh, 1, 2);
    verticalLayout_4->addLayout(gridLayout_2);

    qveltoolbox_3 = new QvelToolBox;
    qveltoolbox_3->setObjectName(QStringLiteral("qveltoolbox_3"));
    qveltoolbox_3->setItemTexts(tr("Server Certificate|Server Certificate Groups"));

    page_serverCertificate = new QWidget;
    page_serverCertificate->setObjectName(QStringLiteral("page_serverCertificate"));
    auto* verticalLayout_2 = new QVBoxLayout(page_serverCertificate);
    verticalLayout_2->setObjectName(QStringLiteral("verticalLayout_2"));
    verticalLayout_2->setContentsMargins(0, 0, 0, 0);
    auto* verticalLayout_12 = new QVBoxLayout;
    verticalLayout_12->setObjectName(QStringLiteral("verticalLayout_12"));
    auto* gridLayout = new QGridLayout;
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    comboBox_certificateType = new QComboBox;
    comboBox_certificateType->setObjectName(QStringLiteral("comboBox_certificateType"));
    pushButton_createNewCertificate = new QPushButton(tr("Create Certificate..."));
    pushButton_createNewCertificate->setObjectName(QStringLiteral("pushButton_createNewCertificate"));
    pushButton_createCSR = new QPushButton(tr("Create CSR..."));
    pushButton_createCSR->setObjectName(QStringLiteral("pushButton_createCSR"));
    lineEdit_certificate = new QLineEdit;
    lineEdit_certificate->setObjectName(QStringLiteral("lineEdit_certificate"));
    toolButton_certificate = new QToolButton;
    toolButton_certificate->setObjectName(QStringLiteral("toolButton_certificate"));
    toolButton_certificate->setText(QStringLiteral("..."));
    checkBox_privateKey = new QCheckBox(tr("Include Private Key"));
    checkBox_privateKey->setObjectName(QStringLiteral("checkBox_privateKey"));
    lineEdit_privateKey = new QLineEdit;
    lineEdit_privateKey->setObjectName(QStringLiteral("lineEdit_privateKey"));
    // Off until checkBox_privateKey is ticked; the two connections at the end of this method keep
    // field and button in step with it.
    lineEdit_privateKey->setEnabled(false);
    toolButton_privateKey = new QToolButton;
    toolButton_privateKey->setObjectName(QStringLiteral("toolButton_privateKey"));
    toolButton_privateKey->setText(QStringLiteral("..."));
    toolButton_privateKey->setEnabled(false);
    pushButton_download = new QPushButton(tr("Download"));
    pushButton_download->setObjectName(QStringLiteral("pushButton_download"));
    gridLayout->addWidget(makeLabel("label_7", tr("Certificate Type")), 0, 0);
    gridLayout->addWidget(comboBox_certificateType, 0, 1, 1, 3);
    gridLayout->addWidget(makeLine("line_2"), 1, 0, 1, 4);
    gridLayout->addWidget(makeLabel("label_3", tr("Create new self-signed certificate for download to server:")), 2, 0,
                          1, 2);
    gridLayout->addWidget(pushButton_createNewCertificate, 2, 2, 1, 2);
    gridLayout->addWidget(makeLabel("label_4", tr("Request a certificate signing request from the server:")), 3, 0,
                          1, 2);
    gridLayout->addWidget(pushButton_createCSR, 3, 2, 1, 2);
    gridLayout->addWidget(makeLine("line"), 4, 0, 1, 4);
    gridLayout->addWidget(makeLabel("label_5", tr("Download certificate to server:")), 5, 0, 1, 4);
    gridLayout->addWidget(makeLabel("label_6", tr("Certificate")), 7, 0);
    gridLayout->addWidget(lineEdit_certificate, 7, 1, 1, 2);
    gridLayout->addWidget(toolButton_certificate, 7, 3);
    gridLayout->addWidget(checkBox_privateKey, 8, 0);
    gridLayout->addWidget(lineEdit_privateKey, 8, 1, 1, 2);
    gridLayout->addWidget(toolButton_privateKey, 8, 3);
    gridLayout->addWidget(pushButton_download, 9, 2, 1, 2);
    verticalLayout_12->addLayout(gridLayout);
    verticalLayout_12->addStretch();
    verticalLayout_2->addLayout(verticalLayout_12);

    page_serverCertificateGroups = new QWidget;
    page_serverCertificateGroups->setObjectName(QStringLiteral("page_serverCertificateGroups"));
    auto* verticalLayout_6 = new QVBoxLayout(page_serverCertificateGroups);
    verticalLayout_6->setObjectName(QStringLiteral("verticalLayout_6"));
    verticalLayout_6->setContentsMargins(0, 0, 0, 0);
    auto* verticalLayout_5 = new QVBoxLayout;
    verticalLayout_5->setObjectName(QStringLiteral("verticalLayout_5"));
    tabWidget = new QTabWidget;
    tabWidget->setObjectName(QStringLiteral("tabWidget"));
    treeView_trustedCerts = makeTree("treeView_trustedCerts");
    treeView_trustedCRLs = makeTree("treeView_trustedCRLs");
    treeView_issuerCerts = makeTree("treeView_issuerCerts");
    treeView_issuerCRLs = makeTree("treeView_issuerCRLs");
    // The lists are what a user reads here: the tool box scrolls rather than the
    // splitter squeeze them to a few rows.
    for (QTreeView* list : {treeView_trustedCerts, treeView_trustedCRLs, treeView_issuerCerts, treeView_issuerCRLs})
        qvelKeepRowsShown(list, 8);
    // One row per tab. In certificates and crls the first string names the group box and the
    // second its layout, which is what names[i][0] and names[i][1] pick below.
    struct Tab
    {
        const char* tab;
        const char* layout;
        const char* splitter;
        const char* certificates[2];
        const char* crls[2];
        QTreeView* certificateView;
        QTreeView* crlView;
        QString title;
    };
    const Tab tabs[] = {
        {"tab_trusted", "verticalLayout_3", "splitter_trusted", {"groupBox", "verticalLayout_10"},
         {"groupBox_2", "verticalLayout_11"}, treeView_trustedCerts, treeView_trustedCRLs, tr("Trusted")},
        {"tab_issuers", "verticalLayout_7", "splitter_issuers", {"groupBox_3", "verticalLayout_8"},
         {"groupBox_4", "verticalLayout"}, treeView_issuerCerts, treeView_issuerCRLs, tr("Issuers")},
    };
    for (const Tab& t : tabs) {
        auto* tab = new QWidget;
        tab->setObjectName(QLatin1String(t.tab));
        auto* layout = new QVBoxLayout(tab);
        layout->setObjectName(QLatin1String(t.layout));
        auto* splitter = new QSplitter(Qt::Vertical);
        splitter->setObjectName(QLatin1String(t.splitter));
        const QString titles[2] = {tr("Certificates"), tr("Certificate Revocation Lists")};
        const char* const* names[2] = {t.certificates, t.crls};
        QTreeView* views[2] = {t.certificateView, t.crlView};
        for (int i = 0; i < 2; ++i) {
            auto* box = new QGroupBox(titles[i]);
            box->setObjectName(QLatin1String(names[i][0]));
            auto* boxLayout = new QVBoxLayout(box);
            boxLayout->setObjectName(QLatin1String(names[i][1]));
            boxLayout->addWidget(views[i]);
            splitter->addWidget(box);
        }
        layout->addWidget(splitter);
        tabWidget->addTab(tab, t.title);
    }
    tabWidget->setCurrentIndex(0);
    verticalLayout_5->addWidget(tabWidget);
    verticalLayout_6->addLayout(verticalLayout_5);

    qveltoolbox_3->addPage(page_serverCertificate);
    qveltoolbox_3->addPage(page_serverCertificateGroups);
    qveltoolbox_3->setCurrentIndex(1);
    verticalLayout_4->addWidget(qveltoolbox_3);

    auto* horizontalLayout_2 = new QHBoxLayout;
    horizontalLayout_2->setObjectName(QStringLiteral("horizontalLayout_2"));
    label_status = makeLabel("label_status", QString());
    pushButton_applyChanges = new QPushButton(tr("Apply Changes"));
    pushButton_applyChanges->setObjectName(QStringLiteral("pushButton_applyChanges"));
    horizontalLayout_2->addWidget(label_status);
    horizontalLayout_2->addSpacerItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    horizontalLayout_2->addWidget(pushButton_applyChanges);
    verticalLayout_4->addLayout(horizontalLayout_2);

    struct ActionText
    {
        QAction** action;
        const char* name;
        QString text;
        QString toolTip;
    };
    const ActionText actions[] = {
        {&actionOpenTrusted, "actionOpenTrusted", tr("Open..."), tr("Open Certificate in External Viewer")},
        {&actionOpenIssuer, "actionOpenIssuer", tr("Open..."), tr("Open Certificate in External Viewer")},
        {&actionOpenTrustedCRL, "actionOpenTrustedCRL", tr("Open..."), tr("Open CRL in External Viewer")},
        {&actionOpenIssuerCRL, "actionOpenIssuerCRL", tr("Open..."), tr("Open CRL in External Viewer")},
        {&actionDeleteIssuer, "actionDeleteIssuer", tr("Delete"), tr("Delete the certificate")},
        {&actionDeleteTrusted, "actionDeleteTrusted", tr("Delete"), tr("Delete the certificate")},
        {&actionTrust, "actionTrust", tr("Trust"), tr("Set the state of this certificate to Trusted")},
        {&actionAddTrusted, "actionAddTrusted", tr("Add Trusted Certificate"),
         tr("Add a certificate to the Trusted Certificates")},
        {&actionAddIssuer, "actionAddIssuer", tr("Add Issuer Certificate"),
         tr("Add a certificate to the Issuer Certificates")},
    };
    // The actions are children of the view and not of a menu, so they outlive each context menu
    // that shows them.
    for (const ActionText& a : actions) {
        *a.action = new QAction(a.text, this);
        (*a.action)->setObjectName(QLatin1String(a.name));
        (*a.action)->setToolTip(a.toolTip);
    }
    // Connected before connectSignals adds sltIncludePrivateKeyToggled. Qt runs slots in the order
    // of connection, so leaveGeneratedMode has the last word on the key field's enabled state.
    connect(checkBox_privateKey, &QCheckBox::toggled, lineEdit_privateKey, &QWidget::setEnabled);
    connect(checkBox_privateKey, &QCheckBox::toggled, toolButton_privateKey, &QWidget::setEnabled);
}

// Each tree gets its own model behind a sorting proxy, so a row number in the view can differ from
// the one in the model. An index taken from a view belongs to the proxy and needs mapToSource
// before it is used with the model.
void QvelGDSPushWidget::createModels()
{
    m_trustedCertificateModel = new QvelCertificateModel(QvelCertificateModel::TrustedList, this);
    m_issuerCertificateModel = new QvelCertificateModel(QvelCertificateModel::IssuerList, this);
    // The first argument is the list kind, 0 for trusted and 1 for issuers; sltViewContextMenu
    // uses it to pick the action.
    m_trustedRevocationListModel = new QvelCRLModel(0, this);
    m_issuerRevocationListModel = new QvelCRLModel(1, this);
    // proxy is a reference to a member pointer, so the call also sets that member. The column at
    // fileColumn is hidden from the user but still holds the data that openFile reads.
    const auto show = [this](QTreeView* view, QAbstractItemModel* model, QSortFilterProxyModel*& proxy,
                             int fileColumn) {
        proxy = new QSortFilterProxyModel(this);
        proxy->setSourceModel(model);
        view->setModel(proxy);
        view->setColumnHidden(fileColumn, true);
        for (int column = 0; column <= fileColumn; ++column)
            view->resizeColumnToContents(column);
        // The rows come from the server later: the first ones widen the columns
        // so that their texts are not cut to the headers' widths.
        qvelFitColumnsOnFirstFill(view);
    };
    show(treeView_trustedCerts, m_trustedCertificateModel, m_trustedCertificateProxy,
         QvelCertificateModel::FileNameColumn);
    show(treeView_issuerCerts, m_issuerCertificateModel, m_issuerCertificateProxy,
         QvelCertificateModel::FileNameColumn);
    show(treeView_trustedCRLs, m_trustedRevocationListModel, m_trustedRevocationListProxy, QvelCRLModel::FileNameColumn);
    show(treeView_issuerCRLs, m_issuerRevocationListModel, m_issuerRevocationListProxy, QvelCRLModel::FileNameColumn);
}

void QvelGDSPushWidget::connectSignals()
{
    connect(comboBox_serverName, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &QvelGDSPushWidget::sltCurrentServerChanged);
    connect(comboBox_certificateGroup, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &QvelGDSPushWidget::sltReloadCertificateGroup);
    connect(this, &QvelGDSPushWidget::sigSessionStatusChanged, this, &QvelGDSPushWidget::sltSessionStatusChanged);
    // The slot is kept as a member function pointer, so one loop can wire all four lists, each to
    // its own double-click slot.
    const struct
    {
        QTreeView* view;
        void (QvelGDSPushWidget::*open)();
    } trees[] = {
        {treeView_trustedCerts, &QvelGDSPushWidget::sltOpenCertificateTrusted},
        {treeView_issuerCerts, &QvelGDSPushWidget::sltOpenCertificateIssuer},
        {treeView_trustedCRLs, &QvelGDSPushWidget::sltOpenCRLTrusted},
        {treeView_issuerCRLs, &QvelGDSPushWidget::sltOpenCRLIssuer},
    };
    for (const auto& tree : trees) {
        tree.view->installEventFilter(this);
        connect(tree.view, &QWidget::customContextMenuRequested, this, &QvelGDSPushWidget::sltViewContextMenu);
        connect(tree.view, &QAbstractItemView::doubleClicked, this, tree.open);
    }
    connect(pushButton_createNewCertificate, &QPushButton::clicked, this, &QvelGDSPushWidget::sltCreateNewCertificate);
    connect(pushButton_createCSR, &QPushButton::clicked, this, &QvelGDSPushWidget::sltCreateCSR);
    connect(toolButton_certificate, &QToolButton::clicked, this, &QvelGDSPushWidget::sltSelectCertificate);
    connect(toolButton_privateKey, &QToolButton::clicked, this, &QvelGDSPushWidget::sltSelectPrivateKey);
    connect(checkBox_privateKey, &QCheckBox::toggled, this, &QvelGDSPushWidget::sltIncludePrivateKeyToggled);
    connect(pushButton_download, &QPushButton::clicked, this, &QvelGDSPushWidget::sltDownloadCertificate);
    connect(toolButton_refresh, &QToolButton::clicked, this, &QvelGDSPushWidget::sltReloadCertificateGroups);
    connect(actionTrust, &QAction::triggered, this, &QvelGDSPushWidget::sltTrustCertificate);
    connect(actionOpenTrusted, &QAction::triggered, this, &QvelGDSPushWidget::sltOpenCertificateTrusted);
    connect(actionOpenIssuer, &QAction::triggered, this, &QvelGDSPushWidget::sltOpenCertificateIssuer);
    connect(actionDeleteTrusted, &QAction::triggered, this, &QvelGDSPushWidget::sltDeleteCertificateTrusted);
    connect(actionDeleteIssuer, &QAction::triggered, this, &QvelGDSPushWidget::sltDeleteCertificateIssuer);
    connect(actionOpenTrustedCRL, &QAction::triggered, this, &QvelGDSPushWidget::sltOpenCRLTrusted);
    connect(actionOpenIssuerCRL, &QAction::triggered, this, &QvelGDSPushWidget::sltOpenCRLIssuer);
    connect(actionAddTrusted, &QAction::triggered, this, &QvelGDSPushWidget::sltAddTrusted);
    connect(actionAddIssuer, &QAction::triggered, this, &QvelGDSPushWidget::sltAddIssuer);
    connect(pushButton_applyChanges, &QPushButton::clicked, this, &QvelGDSPushWidget::sltApplyChanges);
}

// ---- status and log ----

void QvelGDSPushWidget::showErrorText(const QString& message)
{
    label_status->setText(tr("<b><font color=\"#FF0000\">%1</font></b>").arg(message));
}

// The view shows just a short notice and the text goes to the log; showErrorText instead puts the
// message itself in the view.
void QvelGDSPushWidget::reportError(const QString& message)
{
    label_status->setText(tr("<b><font color=\"#FF0000\">An error occured, see log window for details</font></b>"));
    log(kError, message);
}

void QvelGDSPushWidget::clearStatus()
{
    label_status->clear();
}

void QvelGDSPushWidget::log(int level, const QString& message)
{
    gdsPushLog(level, message, int(m_currentServerId), tr("GDS Push Plugin"));
}

// The timeout is read from the settings each time, so a changed value applies from the next
// request on.
ServiceSettings QvelGDSPushWidget::serviceSettings()
{
    ServiceSettings settings;
    settings.callTimeout = OpcUa_UInt32(m_application->setting(QStringLiteral("General.CallTimeout")).toInt());
    return settings;
}

// ---- servers and groups ----

void QvelGDSPushWidget::serverStatusChanged(ProjectServerId serverId, QvelConnectionStatus status,
                                            const NamespaceMap& namespaceMap)
{
    emit sigSessionStatusChanged(serverId, status, namespaceMap);
}

// Removing the current entry makes the combo box move to another one or to -1, and its signal then
// runs sltCurrentServerChanged, which lets go of the session. An id that is not listed is ignored.
void QvelGDSPushWidget::serverRemoved(ProjectServerId serverId)
{
    const int index = comboBox_serverName->findData(serverId, Qt::UserRole, Qt::MatchExactly);
    if (index >= 0)
        comboBox_serverName->removeItem(index);
}

// The enabled Apply Changes button is the record that something is pending. The step goes into
// m_applies and not into m_flows, because the slots that ask this question cancel m_flows right
// afterwards.
void QvelGDSPushWidget::askOutstandingChanges()
{
    if (!pushButton_applyChanges->isEnabled())
        return;
    if (QvelPrompt::question(this, tr("Outstanding Changes"),
                             tr("There are outstanding changes that have not been applied yet.\nApply them now?"),
                             QMessageBox::Yes | QMessageBox::No, QMessageBox::NoButton) == QMessageBox::Yes)
        applyChanges(m_applies, false);
}

// If a group was current, clearing the group box emits currentIndexChanged(-1), which reaches
// sltReloadCertificateGroup and so empties the four list models as well.
void QvelGDSPushWidget::disablePages()
{
    page_serverCertificate->setEnabled(false);
    page_serverCertificateGroups->setEnabled(false);
    comboBox_certificateGroup->clear();
    comboBox_certificateType->clear();
    pushButton_applyChanges->setEnabled(false);
}

bool QvelGDSPushWidget::sessionConnected() const
{
    return m_session && m_session->isConnected();
}

// Lets go of the old server before the new one is taken up. index is -1 when the list has become
// empty; the view then stays disabled and has no session.
void QvelGDSPushWidget::sltCurrentServerChanged(int index)
{
    // Comes first, while m_session, m_serverConfiguration and m_currentServerId still belong to
    // the server being left: applyChanges copies them from the members.
    askOutstandingChanges();
    // Raising the number makes call ignore results that are already under way for the old server.
    ++m_pass;
    m_flows.cancel();
    m_session = nullptr;
    m_serverConfiguration.reset();
    m_trustList.reset();
    disablePages();
    m_currentServerId = 0xFFFFFFFF;
    if (index >= 0)
        m_currentServerId = comboBox_serverName->itemData(index).toUInt();
    if (m_currentServerId == 0xFFFFFFFF)
        return;
    m_session = m_application->session(m_currentServerId);
    if (!m_session)
        return;
    // The two objects are made together and only for a session; the other methods test them for
    // null before they use them.
    m_serverConfiguration = std::make_shared<UaServerConfigurationObject>(m_session);
    m_trustList = std::make_shared<UaTrustListObject>(m_session);
    if (m_session->isConnected())
        sltReloadCertificateGroups();
}

void QvelGDSPushWidget::sltSessionStatusChanged(uint serverId, QvelConnectionStatus status, NamespaceMap)
{
    const int index = comboBox_serverName->findData(serverId, Qt::UserRole, Qt::MatchExactly);
    // A server not listed yet is only added. If the list was empty, the new entry becomes current
    // at once and sltCurrentServerChanged does the loading, so nothing more is needed here.
    if (index < 0) {
        comboBox_serverName->addItem(m_application->serverName(serverId), serverId);
        return;
    }
    if (serverId != m_currentServerId)
        return;
    if (status == QvelConnectionStatus::Connected) {
        sltReloadCertificateGroups();
        return;
    }
    // Any state other than Connected takes the pages away. The server stays in the list, and a
    // later Connected starts a new read of its groups.
    disablePages();
}

// Adds one server call to flow. The work functions written here use only what they capture and no
// widgets; done follows work and may touch the view. The pass number is copied when the step is
// added: if it was 7 and a change of group has made it 8, done is skipped, and with it every
// further step it would have added.
void QvelGDSPushWidget::call(QvelFlow& flow, std::function<void()> work, std::function<void()> done)
{
    const quint64 pass = m_pass;
    flow.step(std::move(work), [this, pass, done = std::move(done)] {
        if (pass == m_pass)
            done();
    });
}

// Called for a newly chosen server that is connected, when the current server connects, and by the
// refresh button. Clearing the group box also empties the trust lists, through its signal.
void QvelGDSPushWidget::sltReloadCertificateGroups()
{
    ++m_pass;
    m_flows.cancel();
    comboBox_certificateGroup->clear();
    if (!sessionConnected() || !m_serverConfiguration)
        return;
    log(kProgress, tr("Read server CertificateGroups"));
    struct Groups
    {
        UaReferenceDescriptions groups;
        UaStatus status;
    };
    const auto read = std::make_shared<Groups>();
    // A shared copy keeps the object alive for the work step even if sltCurrentServerChanged
    // resets the member while the call runs.
    const auto configuration = m_serverConfiguration;
    m_flows.start([this, read, configuration](QvelFlow& flow) {
        call(
            flow, [read, configuration] { read->status = configuration->getCertificateGroups(read->groups); },
            [this, read] {
                if (!good(read->status)) {
                    const QString message =
                        tr("Reading the server CertificateGroups returned error %1").arg(statusText(read->status));
                    log(kError, message);
                    showErrorText(message);
                    return;
                }
                clearStatus();
                const UaReferenceDescriptions& groups = read->groups;
                // The first group added becomes current, so sltReloadCertificateGroup(0) runs
                // inside this loop and starts reading that group. It raises m_pass, but this
                // function has already been let through and goes on to add the other groups.
                for (OpcUa_UInt32 i = 0; i < groups.length(); ++i) {
                    const UaNodeId groupId(groups[i].NodeId.NodeId);
                    comboBox_certificateGroup->addItem(utf8(UaString(&groups[i].DisplayName.Text)),
                                                       QVariant::fromValue(groupId));
                }
            });
    });
}

// With no group selected the item data is an invalid QVariant, and the result is a
// default-constructed id.
UaNodeId QvelGDSPushWidget::currentGroup() const
{
    return comboBox_certificateGroup->currentData().value<UaNodeId>();
}

UaNodeId QvelGDSPushWidget::currentCertificateType() const
{
    return comboBox_certificateType->currentData().value<UaNodeId>();
}

// The trust list of the group shown, the one the lists display, read as a step of
// flow; next gets it, and a group without one is reported instead.
void QvelGDSPushWidget::withTrustList(QvelFlow& flow, std::function<void(const UaNodeId&)> next)
{
    const auto noTrustList = [this] {
        reportError(tr("The certificate group '%1' has no trust list").arg(comboBox_certificateGroup->currentText()));
    };
    if (!m_serverConfiguration || comboBox_certificateGroup->currentIndex() < 0)
        return noTrustList();
    const auto configuration = m_serverConfiguration;
    // Taken before the step is added, so that the work function needs no widget.
    const UaNodeId group = currentGroup();
    const auto trustList = std::make_shared<UaNodeId>();
    call(
        flow, [configuration, group, trustList] { *trustList = configuration->getTrustListNodeId(group); },
        [trustList, next, noTrustList] {
            if (trustList->isNull())
                return noTrustList();
            next(*trustList);
        });
}

// Carries the results of one group read through its steps: the trust list, then types and formats,
// then the rejected list. Each of these steps writes status again, so a done function must check
// it before it adds the next call.
struct QvelGDSPushWidget::GroupRead
{
    UaNodeId groupId;
    ServiceSettings settings;
    UaTrustListDataType trustList;
    UaStatus status;
    UaNodeIdArray types;
    UaStatus formatsStatus;
    UaStringArray formats;
    UaByteStringArray rejected;
};

// Also run by F5 and after a successful trust list change, with the index unchanged, to show what
// the server now holds. An index of -1 leaves the lists empty and the pages disabled.
void QvelGDSPushWidget::sltReloadCertificateGroup(int index)
{
    askOutstandingChanges();
    ++m_pass;
    m_flows.cancel();
    // Both pages stay off until readRejected turns them on, so a half-read group cannot be edited.
    page_serverCertificate->setEnabled(false);
    page_serverCertificateGroups->setEnabled(false);
    m_trustedCertificateModel->clear();
    m_trustedRevocationListModel->clear();
    m_issuerCertificateModel->clear();
    m_issuerRevocationListModel->clear();
    comboBox_certificateType->clear();
    pushButton_applyChanges->setEnabled(false);
    if (index < 0 || !m_serverConfiguration || !m_trustList)
        return;
    log(kProgress, tr("Read server TrustList"));
    const auto read = std::make_shared<GroupRead>();
    read->groupId = comboBox_certificateGroup->itemData(index).value<UaNodeId>();
    read->settings = serviceSettings();
    const auto configuration = m_serverConfiguration;
    const auto trustListObject = m_trustList;
    m_flows.start([this, read, configuration, trustListObject](QvelFlow& flow) {
        call(
            flow,
            [read, configuration, trustListObject] {
                const UaNodeId trustListId = configuration->getTrustListNodeId(read->groupId);
                read->status = trustListObject->readTrustList(read->settings, trustListId, 15, read->trustList);
            },
            [this, flow, read, configuration]() mutable {
                // A trust list that cannot be read ends the whole sequence: the pages stay
                // disabled and no further call is made.
                if (!good(read->status)) {
                    const QString message =
                        tr("Reading the server TrustList returned error %1").arg(statusText(read->status));
                    log(kError, message);
                    showErrorText(message);
                    return;
                }
                // Added only after the check above, as this step writes read->status again.
                call(
                    flow,
                    [read, configuration] {
                        read->status = configuration->getSupportedCertificateTypes(read->groupId, read->types);
                        read->formatsStatus = configuration->getSupportedPrivateKeyFormats(read->formats);
                    },
                    [this, flow, read, configuration]() mutable { readRejected(flow, read, configuration); });
            });
    });
}

// Missing types or formats are logged and do not end the read, since the trust lists can be
// managed without them. The arrays are emptied so that no part of a failed result is used.
void QvelGDSPushWidget::readRejected(QvelFlow& flow, const std::shared_ptr<GroupRead>& read,
                                     const std::shared_ptr<UaServerConfigurationObject>& configuration)
{
    if (!good(read->status)) {
        log(kError, tr("Reading the supported CertificateTypes returned error %1").arg(statusText(read->status)));
        read->types.clear();
    }
    if (!good(read->formatsStatus)) {
        log(kError,
            tr("Reading the supported PrivateKeyFormats returned error %1").arg(statusText(read->formatsStatus)));
        read->formats.clear();
    }
    // The certificate page needs at least one type and one key format to choose from; with 0 of
    // either it stays disabled while the group page is still enabled below.
    if (read->types.length() > 0 && read->formats.length() > 0)
        page_serverCertificate->setEnabled(true);
    clearStatus();
    page_serverCertificateGroups->setEnabled(true);

    log(kProgress, tr("Read server RejectedList"));
    read->settings = serviceSettings();
    call(
        flow,
        [read, configuration] { read->status = configuration->getRejectedList(read->settings, read->rejected); },
        [this, flow, read]() mutable { showGroup(flow, read); });
}

// Fills the four lists, then the certificate types. If reading the rejected list failed, the
// trusted list just gets no untrusted rows.
void QvelGDSPushWidget::showGroup(QvelFlow& flow, const std::shared_ptr<GroupRead>& read)
{
    if (!good(read->status)) {
        log(kError, tr("Reading the server RejectedList returned error %1").arg(statusText(read->status)));
        read->rejected.clear();
    }
    UaByteStringArray trusted, trustedCrls, issuers, issuerCrls, none;
    read->trustList.getTrustedCertificates(trusted);
    read->trustList.getTrustedCrls(trustedCrls);
    read->trustList.getIssuerCertificates(issuers);
    read->trustList.getIssuerCrls(issuerCrls);
    // Rejected certificates appear in the trusted list as untrusted rows, which is where the user
    // can choose Trust for them.
    fillCertificateModel(m_trustedCertificateModel, trusted, read->rejected);
    fillRevocationListModel(m_trustedRevocationListModel, trustedCrls);
    fillCertificateModel(m_issuerCertificateModel, issuers, none);
    fillRevocationListModel(m_issuerRevocationListModel, issuerCrls);
    // The types' names are read in one step before the list fills; the look-ups then
    // answer from what was read.
    QList<UaNodeId> typeIds;
    for (OpcUa_UInt32 i = 0; i < read->types.length(); ++i)
        typeIds << UaNodeId(read->types[i]);
    const ProjectServerId server = m_currentServerId;
    const auto fill = [this, read, typeIds, server] {
        const QvelGuiQueue::RowLookUps atOnce;
        for (const UaNodeId& type : typeIds)
            comboBox_certificateType->addItem(m_application->typeName(server, type, false),
                                              QVariant::fromValue(type));
        m_supportedPrivateKeyFormats = texts(read->formats);
    };
    // If no fetch function comes back, the box is filled at once; otherwise the fetch runs as one
    // more step and fill follows it.
    std::function<void()> fetch = m_application->typeInfoFetch(server, typeIds);
    if (!fetch)
        return fill();
    call(flow, std::move(fetch), fill);
}

// Entries that do not parse as certificates are skipped, so 5 entries with 1 unreadable give 4
// rows. The file name stays empty, as the certificates come from the server and not from a file.
void QvelGDSPushWidget::fillCertificateModel(QvelCertificateModel* model, const UaByteStringArray& certificates,
                                             const UaByteStringArray& rejected)
{
    model->clear();
    const auto add = [model](const UaByteStringArray& list, int state) {
        for (OpcUa_UInt32 i = 0; i < list.length(); ++i) {
            const UaPkiCertificate certificate = UaPkiCertificate::fromDER(UaByteString(list[i]));
            if (!certificate.isNull())
                model->addCertificate(certificate, QString(), state);
        }
    };
    add(certificates, QvelCertificateModel::StateTrusted);
    // Decided by the model's own kind, so rejected certificates do not reach an issuer list
    // whatever the caller passes.
    if (model->listKind() == QvelCertificateModel::TrustedList)
        add(rejected, QvelCertificateModel::StateUntrusted);
}

void QvelGDSPushWidget::fillRevocationListModel(QvelCRLModel* model, const UaByteStringArray& lists)
{
    model->clear();
    for (OpcUa_UInt32 i = 0; i < lists.length(); ++i) {
        const UaPkiRevocationList list = UaPkiRevocationList::fromDER(UaByteBuffer(lists[i]));
        if (!list.isNull())
            model->addRevocationList(list, QString());
    }
}

// This path goes through m_flows and call, so a later choice of server or group drops its answer.
void QvelGDSPushWidget::sltApplyChanges()
{
    applyChanges(m_flows, true);
}

// Asks the server to put pending changes into effect. Both paths share work and shown; fromButton
// decides whether the answer is tied to the current pass. On failure shown leaves the button as it
// is, so a user who pressed it can try again.
void QvelGDSPushWidget::applyChanges(QvelFlows& flows, bool fromButton)
{
    if (!m_serverConfiguration)
        return;
    log(kProgress, tr("ApplyChanges to server config"));
    struct Apply
    {
        ServiceSettings settings;
        UaStatus status;
    };
    const auto apply = std::make_shared<Apply>();
    apply->settings = serviceSettings();
    const auto configuration = m_serverConfiguration;
    const auto work = [apply, configuration] { apply->status = configuration->applyChanges(apply->settings); };
    const auto shown = [this, apply] {
        if (good(apply->status))
            pushButton_applyChanges->setEnabled(false);
        else
            reportError(tr("ApplyChanges returned error %1").arg(statusText(apply->status)));
    };
    if (fromButton) {
        flows.start([this, work, shown](QvelFlow& flow) { call(flow, work, shown); });
        return;
    }
    // Asked for as another server or group is chosen: the answer is still the user's to
    // see, in the view while it shows that server, or else in the log.
    UaSession* session = m_session;
    const int serverId = int(m_currentServerId);
    // step is used directly, because call would drop the answer: the caller raises m_pass as soon
    // as this returns. session is only compared and not dereferenced, as the object may be gone by
    // then.
    flows.step(work, [this, apply, session, serverId, shown] {
        if (session == m_session)
            return shown();
        // A success on a server that is no longer shown is not reported.
        if (!good(apply->status))
            gdsPushLog(kError, tr("ApplyChanges returned error %1").arg(statusText(apply->status)), serverId,
                       tr("GDS Push Plugin"));
    });
}

bool QvelGDSPushWidget::eventFilter(QObject* watched, QEvent* event)
{
    // Returning true keeps the key from the tree; other keys and events go on to the base class.
    auto* view = qobject_cast<QTreeView*>(watched);
    if (!view || event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_F5) {
        sltReloadCertificateGroup(comboBox_certificateGroup->currentIndex());
        event->accept();
        return true;
    }
    // Delete works in the two certificate lists only, as this class has no call that removes a
    // CRL. It also needs a current row, a selection and the active window; otherwise the key goes
    // on to the base class.
    if (key->key() == Qt::Key_Delete && (view == treeView_trustedCerts || view == treeView_issuerCerts) &&
        view->currentIndex().isValid() && !view->selectionModel()->selectedIndexes().isEmpty() &&
        view->window() == QApplication::activeWindow()) {
        if (view == treeView_trustedCerts)
            sltDeleteCertificateTrusted();
        else
            sltDeleteCertificateIssuer();
        event->accept();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// ---- the server certificate ----

bool QvelGDSPushWidget::generatedMode() const
{
    // There is no separate flag: sltCreateNewCertificate disables the field, and that state tells
    // sltDownloadCertificate to take certificate and key from the members instead of from files.
    return !lineEdit_certificate->isEnabled();
}

// Goes back to file input. Both fields are cleared because they hold the marker text, which must
// not be taken for a file name. A caller that sets a new name has to do so after this call.
void QvelGDSPushWidget::leaveGeneratedMode()
{
    if (!generatedMode())
        return;
    lineEdit_certificate->setEnabled(true);
    lineEdit_privateKey->setEnabled(checkBox_privateKey->isChecked());
    lineEdit_certificate->clear();
    lineEdit_privateKey->clear();
}

// Gives the folder in which an open dialog starts. With /pki/own remembered and /../certs as
// sibling, it is /pki/certs if that exists, else /pki/own. A null sibling skips the search.
QString QvelGDSPushWidget::startFolder(const char* sibling) const
{
    QSettings settings;
    settings.beginGroup(objectName());
    const QString last = settings.value(QStringLiteral("LastOpenPath")).toString();
    if (!sibling)
        return last;
    const QString near = last + QLatin1String(sibling);
    return QDir(near).exists() ? QDir(near).absolutePath() : last;
}

// Stores the folder and not the file. All views share the entry, since setupForm gives them the
// same object name, which is the settings group.
void QvelGDSPushWidget::rememberFolder(const char* key, const QString& fileName)
{
    QSettings settings;
    settings.beginGroup(objectName());
    settings.setValue(QLatin1String(key), QFileInfo(fileName).absolutePath());
}

// Fills nonce with 32 generated bytes for a signing request with a new key pair. Errors of the two
// crypto calls are reported here, so the caller just stops on false. nonce stays untouched when
// either call fails.
bool QvelGDSPushWidget::nonce(UaByteString& nonce)
{
    OpcUa_CryptoProvider provider;
    // Zeroed so that the struct has defined contents even if the seam causes the create call to be
    // skipped.
    std::memset(&provider, 0, sizeof(provider));
    OpcUa_StatusCode status = seamStatus("OpcUa_CryptoProvider_Create");
    if (OpcUa_IsGood(status))
        status = OpcUa_CryptoProvider_Create(kNoncePolicy, &provider);
    if (OpcUa_IsBad(status)) {
        reportError(tr("Create CSR: OpcUa_CryptoProvider_Create returned error %1").arg(qvelStatusText(status)));
        return false;
    }
    OpcUa_Key key;
    OpcUa_Key_Initialize(&key);
    status = seamStatus("OpcUa_Crypto_GenerateKey");
    if (OpcUa_IsGood(status))
        status = OpcUa_Crypto_GenerateKey(&provider, 32, &key);
    if (OpcUa_IsBad(status))
        reportError(tr("Create CSR: OpcUa_Crypto_GenerateKey returned error %1").arg(qvelStatusText(status)));
    else
        nonce = UaByteString(key.Key);
    // Runs on success and on failure, and only after nonce has been built from key.Key, whose
    // memory it releases.
    OpcUa_Key_Clear(&key);
    OpcUa_CryptoProvider_Delete(&provider);
    return OpcUa_IsGood(status);
}

// Asks the server for a signing request for the selected group and type. If the user answers No,
// no new key pair is requested and the nonce goes out empty.
void QvelGDSPushWidget::sltCreateCSR()
{
    if (!m_serverConfiguration)
        return;
    const bool regenerate = QvelPrompt::question(this, tr("Create CSR"),
                                                 tr("Do you want the server to create a new key pair?"),
                                                 QMessageBox::Yes | QMessageBox::No,
                                                 QMessageBox::NoButton) == QMessageBox::Yes;
    // A new key pair without fresh randomness would be a weak one: no request then.
    UaByteString requestNonce;
    if (regenerate && !nonce(requestNonce))
        return;
    struct Request
    {
        ServiceSettings settings;
        UaByteString nonce;
        UaByteString request;
        UaStatus status;
    };
    const auto csr = std::make_shared<Request>();
    csr->settings = serviceSettings();
    csr->nonce = requestNonce;
    const auto configuration = m_serverConfiguration;
    // Group and type are read before the step starts, so the request does not depend on what is
    // selected by the time it runs.
    const UaNodeId group = currentGroup();
    const UaNodeId type = currentCertificateType();
    m_flows.start([this, csr, configuration, group, type, regenerate](QvelFlow& flow) {
        call(
            flow,
            [csr, configuration, group, type, regenerate] {
                csr->status = configuration->createSigningRequest(csr->settings, group, type, UaString(),
                                                                  regenerate ? OpcUa_True : OpcUa_False, csr->nonce,
                                                                  csr->request);
            },
            [this, csr] { saveSigningRequest(csr->status, csr->request); });
    });
}

// Runs as a done step, so it is not reached when another server or group was chosen meanwhile.
// Cancelling the file dialog discards the request, which the user can then ask for again.
void QvelGDSPushWidget::saveSigningRequest(const UaStatus& status, const UaByteString& request)
{
    if (!good(status)) {
        reportError(tr("CreateSigningRequest returned error %1").arg(statusText(status)));
        return;
    }
    QSettings stored;
    stored.beginGroup(objectName());
    const QString fileName = QvelPrompt::saveFileName(this, tr("Save CSR"),
                                                      stored.value(QStringLiteral("LastSavePath")).toString(),
                                                      tr("CSR Files (*.csr)"));
    if (fileName.isEmpty())
        return;
    // Written whole or not at all: a short write is reported, and an old file stays as it was.
    if (UaAtomicFile::replace(UaString(fileName.toUtf8().constData()), reinterpret_cast<const char*>(request.data()),
                              request.length() > 0 ? size_t(request.length()) : 0, UaAtomicFile::Readable) != 0)
        reportError(tr("Could not open '%1' for writing").arg(fileName));
    stored.setValue(QStringLiteral("LastSavePath"), QFileInfo(fileName).absolutePath());
}

// Takes the server's present certificate as the template for the dialog. If it cannot be parsed,
// only the three choices are set, to -1, and the text fields stay as the dialog made them.
void QvelGDSPushWidget::prefillNewCertificate(QvelNewCertificateDlg& dialog, const UaByteString& der)
{
    const UaPkiCertificate certificate = UaPkiCertificate::fromDER(der);
    if (certificate.isNull()) {
        dialog.setKeyStrength(-1);
        dialog.setSignatureAlgorithm(-1);
        dialog.setValidityYears(-1);
        return;
    }
    const auto list = [](const UaStringArray& array) { return texts(array); };
    // The new certificate names the same application, so its name parts are the
    // subject's, not those of whoever signed the old one.
    const UaPkiNameParts subject = certificate.subject();
    dialog.setCommonName(utf8(subject.commonName));
    dialog.setOrganization(utf8(subject.organization));
    dialog.setOrganizationUnit(utf8(subject.organizationUnit));
    dialog.setLocality(utf8(subject.locality));
    dialog.setState(utf8(subject.state));
    dialog.setCountry(utf8(subject.country));
    const UaPkiExtensionData info = certificate.info();
    dialog.setApplicationUri(utf8(info.uri));
    dialog.setIpAddresses(list(info.ipAddresses));
    dialog.setDomainNames(list(info.dnsNames));
    dialog.setKeyStrength(certificate.publicKey().keySize());
    dialog.setSignatureAlgorithm(certificate.signatureAlgorithm());
    // The next line counts whole years of 365 days, rounded down: 1826 days are 157766400 seconds
    // and give 5, while 364 days give 0.
    const OpcUa_Int64 seconds = certificate.validFrom().secsTo(certificate.validTo());
    dialog.setValidityYears(int(seconds / 60 / 60 / 24 / 365));
}

// Nothing is sent here. Certificate and key pair are copied into members, since the dialog ends
// with this method, and sltDownloadCertificate sends them later.
void QvelGDSPushWidget::sltCreateNewCertificate()
{
    QvelNewCertificateDlg dialog(this);
    dialog.setPasswordProtectionVisible(m_passwordProtection);
    dialog.setApplicationUriEnabled(true);
    if (m_session)
        prefillNewCertificate(dialog, m_session->serverCertificate());
    if (QvelPrompt::exec(dialog) != QDialog::Accepted || !dialog.certificate() || !dialog.keyPair())
        return;
    const QString marker = tr("<Generated by '%1'>").arg(pushButton_createNewCertificate->text());
    // Ticked before the certificate field is disabled. If this emits toggled,
    // sltIncludePrivateKeyToggled still finds file input and returns; in the other order it would
    // leave the mode just being entered. The signal also enables the key field, which is why that
    // field is disabled afterwards.
    checkBox_privateKey->setChecked(true);
    lineEdit_certificate->setEnabled(false);
    lineEdit_certificate->setText(marker);
    lineEdit_privateKey->setEnabled(false);
    lineEdit_privateKey->setText(marker);
    m_generatedCertificate = *dialog.certificate();
    m_generatedKeyPair = *dialog.keyPair();
    // Must match the toPEM call in sltDownloadCertificate, as this name is sent along with the
    // key.
    m_privateKeyFormat = QStringLiteral("PEM");
}

void QvelGDSPushWidget::sltSelectCertificate()
{
    const QString fileName = QvelPrompt::openFileName(this, tr("Select Certificate"), startFolder("/../certs"),
                                                      QStringLiteral("Certificate Files (*.der);;All Files (*.*)"));
    if (fileName.isEmpty())
        return;
    // Comes before setText, as leaving the mode clears both fields, and after the cancel check, so
    // that a cancelled dialog keeps a generated pair.
    leaveGeneratedMode();
    lineEdit_certificate->setText(fileName);
    rememberFolder("LastOpenPath", fileName);
}

// The file filter the user picks tells the key format. With the formats PEM and PFX the filter has
// three parts, and position 0 or 1 is also the index of the format. Position 2 is All Files, so
// the user is asked. If the dialog reports a filter that is not among the parts, position is -1
// and the previous format stays.
void QvelGDSPushWidget::sltSelectPrivateKey()
{
    QString filter;
    for (const QString& format : m_supportedPrivateKeyFormats)
        filter += tr("%1 Private Key (*.%2);;").arg(format.toUpper(), format.toLower());
    filter += QStringLiteral("All Files (*.*)");
    QString selected;
    const QString fileName =
        QvelPrompt::openFileName(this, tr("Select Private Key"), startFolder("/../private"), filter, &selected);
    if (fileName.isEmpty())
        return;
    const QStringList parts = filter.split(QStringLiteral(";;"));
    const int position = parts.indexOf(selected);
    if (position >= 0 && position < parts.size() - 1) {
        m_privateKeyFormat = m_supportedPrivateKeyFormats.value(position);
    } else if (position == parts.size() - 1) {
        QString format = m_supportedPrivateKeyFormats.value(0);
        // Cancelling here leaves the fields, the format and the remembered folder as they were.
        if (!QvelPrompt::text(this, tr("Select Private Key Format"),
                              tr("Please select the file format of the chosen private key\n'%1':").arg(fileName),
                              m_supportedPrivateKeyFormats, format))
            return;
        m_privateKeyFormat = format;
    }
    leaveGeneratedMode();
    lineEdit_privateKey->setText(fileName);
    rememberFolder("LastOpenPath", fileName);
}

// Certificate and key were generated as a pair, so a change of the box drops both and returns to
// file input. leaveGeneratedMode reads the new state from the box, which is why the argument is
// not used.
void QvelGDSPushWidget::sltIncludePrivateKeyToggled(bool)
{
    if (!generatedMode())
        return;
    leaveGeneratedMode();
}

// Collects the certificate, an optional key and optional issuers, and sends them with
// UpdateCertificate. Everything is read and checked before the flow starts, so if a file cannot be
// opened nothing is sent.
void QvelGDSPushWidget::sltDownloadCertificate()
{
    if (!m_serverConfiguration || !m_session)
        return;
    QByteArray certificate;
    QByteArray privateKey;
    bool withKey = false;
    if (!generatedMode()) {
        if (!readFile(lineEdit_certificate->text(), certificate)) {
            reportError(tr("Could not load certificate from file '%1'").arg(lineEdit_certificate->text()));
            return;
        }
        if (checkBox_privateKey->isChecked()) {
            if (!readFile(lineEdit_privateKey->text(), privateKey)) {
                reportError(tr("Could not load private key from file '%1'").arg(lineEdit_privateKey->text()));
                return;
            }
            withKey = true;
        }
    } else {
        const UaByteBuffer der = m_generatedCertificate.toDER();
        certificate = QByteArray(der.data(), der.size());
        UaByteBuffer pem = m_generatedKeyPair.toPEM(nullptr);
        privateKey = QByteArray(pem.data(), pem.size());
        // The buffer holds the key in clear text, so it is overwritten once privateKey has its
        // copy. An optimizer may remove a plain memset on memory that is not read again, but not
        // OPENSSL_cleanse.
        if (pem.size() > 0)
            OPENSSL_cleanse(pem.data(), size_t(pem.size()));
        withKey = true;
    }
    // The key goes as it is (unencrypted PEM for a generated one): only over an
    // encrypted channel.
    if (withKey && m_session->securityMode() != OpcUa_MessageSecurityMode_SignAndEncrypt) {
        reportError(tr("A private key is only sent over a connection with the security mode SignAndEncrypt"));
        return;
    }
    UaByteStringArray issuers;
    if (QvelPrompt::question(this, tr("Download Certificate"), tr("Do you want to specify issuer certificates?"),
                             QMessageBox::Yes | QMessageBox::No, QMessageBox::NoButton) == QMessageBox::Yes) {
        const QStringList files = QvelPrompt::openFileNames(this, tr("Load Issuer Certificates"), startFolder(nullptr),
                                                            tr("Certificate Files (*.der);;All Files (*.*)"));
        // All files are loaded first, so the array can be created with its final size, and one
        // that cannot be opened stops the download before anything is sent.
        QList<QByteArray> loaded;
        for (const QString& fileName : files) {
            QByteArray data;
            if (!readFile(fileName, data)) {
                reportError(tr("Could not load issuer certificate from file '%1'").arg(fileName));
                return;
            }
            loaded << data;
            rememberFolder("LastOpenPath", fileName);
        }
        issuers.create(OpcUa_UInt32(loaded.size()));
        for (int i = 0; i < loaded.size(); ++i)
            bytesOf(loaded.at(i)).copyTo(&issuers[OpcUa_UInt32(i)]);
    }
    // The key's bytes do not stay behind in freed memory, whenever the call has ended.
    struct Update
    {
        // Runs when the last holder of the struct lets go of it, which covers the case where call
        // skips the done function. An empty key has no bytes to wipe.
        ~Update()
        {
            if (key.length() > 0)
                OPENSSL_cleanse(key.toOpcUaByteString()->Data, size_t(key.length()));
        }
        ServiceSettings settings;
        UaByteString certificate;
        UaByteStringArray issuers;
        UaByteString key;
        OpcUa_Boolean applyRequired = OpcUa_False;
        UaStatus status;
    };
    const auto update = std::make_shared<Update>();
    update->settings = serviceSettings();
    update->certificate = bytesOf(certificate);
    update->issuers = issuers;
    update->key.setByteString(OpcUa_Int32(privateKey.size()),
                              reinterpret_cast<const OpcUa_Byte*>(privateKey.constData()));
    // privateKey must not share its data with another QByteArray at this point: data() would then
    // detach, and the wipe would hit only the new copy.
    if (!privateKey.isEmpty())
        OPENSSL_cleanse(privateKey.data(), size_t(privateKey.size()));
    const auto configuration = m_serverConfiguration;
    const UaNodeId group = currentGroup();
    const UaNodeId type = currentCertificateType();
    const UaString format(m_privateKeyFormat.toUtf8().constData());
    m_flows.start([this, update, configuration, group, type, format](QvelFlow& flow) {
        call(
            flow,
            [update, configuration, group, type, format] {
                update->status =
                    configuration->updateCertificate(update->settings, group, type, update->certificate,
                                                     update->issuers, format, update->key, update->applyRequired);
            },
            [this, update] {
                if (!good(update->status)) {
                    reportError(tr("UpdateCertificate returned error %1").arg(statusText(update->status)));
                    return;
                }
                // The enabled button is also what makes askOutstandingChanges ask before the user
                // moves on to another server or group.
                if (update->applyRequired) {
                    pushButton_applyChanges->setEnabled(true);
                    QvelPrompt::information(this, tr("Apply Changes Required"),
                                            tr("Press the 'Apply Changes' button to apply the downloaded certificate."));
                }
            });
    });
}

// ---- the trust lists ----

void QvelGDSPushWidget::sltViewContextMenu(const QPoint& position)
{
    auto* view = qobject_cast<QTreeView*>(sender());
    if (!view)
        return;
    auto* proxy = qobject_cast<QSortFilterProxyModel*>(view->model());
    if (!proxy)
        return;
    // At most one of these two is non-null, and it tells which kind of list was clicked.
    auto* certificates = qobject_cast<QvelCertificateModel*>(proxy->sourceModel());
    auto* crls = qobject_cast<QvelCRLModel*>(proxy->sourceModel());
    QList<QAction*> actions;
    // Over a row the menu offers that row's actions. Over empty space the certificate lists offer
    // just the Add action, and the CRL lists show no menu.
    if (view->indexAt(position).isValid()) {
        if (certificates) {
            const QModelIndex current = view->currentIndex();
            const QVariant state = current.sibling(current.row(), 0).data(kStateRole);
            const bool known = state.isValid() && (state.toInt() == 0 || state.toInt() == 1);
            if (certificates->listKind() == QvelCertificateModel::TrustedList && known) {
                // State 0 can be trusted but not deleted and state 1 the reverse, so exactly one
                // of the two entries is enabled.
                actionTrust->setEnabled(state.toInt() == 0);
                actionDeleteTrusted->setEnabled(state.toInt() == 1);
                actions << actionTrust << actionDeleteTrusted << actionOpenTrusted << actionAddTrusted;
            } else if (known) {
                actions << actionDeleteIssuer << actionOpenIssuer << actionAddIssuer;
            }
        } else if (crls) {
            actions << (crls->listKind() == 0 ? actionOpenTrustedCRL : actionOpenIssuerCRL);
        }
    } else if (certificates) {
        actions << (certificates->listKind() == QvelCertificateModel::TrustedList ? actionAddTrusted
                                                                                   : actionAddIssuer);
    } else {
        return;
    }
    // popup returns at once, so the menu has to live on the heap and delete itself when it closes.
    // addActions takes no ownership, so the actions stay with the view.
    auto* menu = new QMenu(view);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->addActions(actions);
    menu->popup(QCursor::pos());
}

QString QvelGDSPushWidget::tempFolder() const
{
    return m_tempDir ? m_tempDir->path() : QString();
}

// The row's bytes in a new file of the view's own folder, handed to the desktop.
QString QvelGDSPushWidget::openFile(QTreeView* view, int column, int role, const char* suffix)
{
    // Each failure from here on returns an empty text; the two callers ignore the result.
    const QModelIndex current = view->currentIndex();
    if (!current.isValid())
        return QString();
    const QByteArray bytes = current.sibling(current.row(), column).data(role).toByteArray();
    if (bytes.isEmpty())
        return QString();
    // Made at the first use and kept for later files of this view. QTemporaryDir removes the
    // folder and its files when it is destroyed, so an opened file lasts until then.
    if (!m_tempDir) {
        m_tempDir.reset(new QTemporaryDir(QDir::tempPath() + QStringLiteral("/quenvale-gdspush-XXXXXX")));
        if (!m_tempDir->isValid()) {
            m_tempDir.reset();
            return QString();
        }
        QFile::setPermissions(m_tempDir->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    QTemporaryFile file(m_tempDir->path() + QLatin1String("/XXXXXX") + QLatin1String(suffix));
    if (!file.open())
        return QString();
    file.write(bytes);
    file.flush();
    // The file must outlive this object, since the viewer reads it later; it goes away with the
    // folder.
    file.setAutoRemove(false);
    const QString fileName = file.fileName();
    // Closed before the hand-over, so that the viewer gets a file this process no longer holds
    // open.
    file.close();
    QDesktopServices::openUrl(QUrl::fromLocalFile(fileName));
    return fileName;
}

void QvelGDSPushWidget::openCertificateExternally(QTreeView* view)
{
    openFile(view, QvelCertificateModel::FileNameColumn, kDerRole, ".der");
}

void QvelGDSPushWidget::openRevocationListExternally(QTreeView* view)
{
    // The CRL models give the list's bytes under Qt::UserRole; the constant is named after its
    // meaning in the certificate model.
    openFile(view, QvelCRLModel::FileNameColumn, kStateRole, ".crl");
}

void QvelGDSPushWidget::sltOpenCertificateTrusted()
{
    openCertificateExternally(treeView_trustedCerts);
}

void QvelGDSPushWidget::sltOpenCertificateIssuer()
{
    openCertificateExternally(treeView_issuerCerts);
}

void QvelGDSPushWidget::sltOpenCRLTrusted()
{
    openRevocationListExternally(treeView_trustedCRLs);
}

void QvelGDSPushWidget::sltOpenCRLIssuer()
{
    openRevocationListExternally(treeView_issuerCRLs);
}

// The common path of add, trust and remove: look up the trust list of the shown group, run change
// on it, then read the group again or report the error. method is kept as a bare pointer and used
// after this call has returned, so it must be a string literal or live as long. It serves only the
// error text.
void QvelGDSPushWidget::changeTrustList(const char* method, TrustListChange change)
{
    if (!m_trustList)
        return;
    m_flows.start([this, method, change](QvelFlow& flow) {
        withTrustList(flow, [this, flow, method, change](const UaNodeId& id) mutable {
            // Tested again, because this runs later than the test at the top.
            if (!m_trustList)
                return;
            struct Change
            {
                ServiceSettings settings;
                UaStatus status;
            };
            const auto made = std::make_shared<Change>();
            made->settings = serviceSettings();
            const auto trustList = m_trustList;
            call(
                flow, [made, trustList, change, id] { made->status = change(*trustList, made->settings, id); },
                [this, made, method] {
                    // The rows are not edited locally; the new read shows what the server made of
                    // the change.
                    if (good(made->status))
                        sltReloadCertificateGroup(comboBox_certificateGroup->currentIndex());
                    else
                        reportError(tr("%1 returned error %2").arg(QLatin1String(method), statusText(made->status)));
                });
        });
    });
}

// Sends the selected row's own bytes to be added to the trust list; the final OpcUa_True selects
// the trusted certificates and not the issuers.
void QvelGDSPushWidget::sltTrustCertificate()
{
    if (!m_trustList)
        return;
    const QModelIndex current = m_trustedCertificateProxy->mapToSource(treeView_trustedCerts->currentIndex());
    if (!current.isValid())
        return;
    // Copied into the lambda below, as the row may be gone by the time the step runs.
    const QByteArray der = current.data(kDerRole).toByteArray();
    changeTrustList("AddCertificate",
                    [der](UaTrustListObject& trustList, ServiceSettings& settings, const UaNodeId& id) {
                        return trustList.addCertificate(settings, id, bytesOf(der), OpcUa_True);
                    });
}

// isTrusted chooses between the trusted and the issuer certificates. The file is not parsed here:
// its bytes go to the server as they are, and an error the server returns is reported by
// changeTrustList.
void QvelGDSPushWidget::addCertificateFromFile(bool isTrusted)
{
    if (!m_trustList)
        return;
    const QString fileName = QvelPrompt::openFileName(this, tr("Select Certificate"), startFolder("/../certs"),
                                                      QStringLiteral("Certificate Files (*.der);;All Files (*.*)"));
    if (fileName.isEmpty())
        return;
    QByteArray der;
    if (!readFile(fileName, der)) {
        reportError(tr("Could not load certificate from file '%1'").arg(fileName));
        return;
    }
    rememberFolder("LastOpenPath", fileName);
    changeTrustList("AddCertificate",
                    [der, isTrusted](UaTrustListObject& trustList, ServiceSettings& settings,
                                     const UaNodeId& id) {
                        return trustList.addCertificate(settings, id, bytesOf(der),
                                                        isTrusted ? OpcUa_True : OpcUa_False);
                    });
}

void QvelGDSPushWidget::sltAddTrusted()
{
    addCertificateFromFile(true);
}

void QvelGDSPushWidget::sltAddIssuer()
{
    addCertificateFromFile(false);
}

// The certificate is named to the server by its thumbprint, so no DER bytes are sent, and
// isTrusted tells which of the two lists it is removed from.
void QvelGDSPushWidget::deleteSelectedCertificate(QTreeView* view, bool isTrusted)
{
    if (!m_trustList)
        return;
    const QModelIndex current = view->currentIndex();
    if (!current.isValid())
        return;
    const QString thumbprint = current.data(kThumbprintRole).toString();
    if (thumbprint.isEmpty())
        return;
    // Thumbprint and name are taken before the question. current is not used after it, as an index
    // does not stay valid when the list is refilled.
    const QString name = current.sibling(current.row(), 0).data().toString();
    // No is the default button, so pressing Enter at once does not delete anything.
    if (QvelPrompt::question(this, tr("Delete Certificate"),
                             tr("Do you really want to delete the certificate '%1' from the server?").arg(name),
                             QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
        return;
    const UaString print(thumbprint.toUtf8().constData());
    changeTrustList("RemoveCertificate",
                    [print, isTrusted](UaTrustListObject& trustList, ServiceSettings& settings,
                                       const UaNodeId& id) {
                        return trustList.removeCertificate(settings, id, print,
                                                           isTrusted ? OpcUa_True : OpcUa_False);
                    });
}

// The context menu action and the Delete key both end here; the issuer slot below is reached in
// the same two ways.
void QvelGDSPushWidget::sltDeleteCertificateTrusted()
{
    deleteSelectedCertificate(treeView_trustedCerts, true);
}

void QvelGDSPushWidget::sltDeleteCertificateIssuer()
{
    deleteSelectedCertificate(treeView_issuerCerts, false);
}
