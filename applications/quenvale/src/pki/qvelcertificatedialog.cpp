#include "qvelcertificatedialog.h"

#include <QAction>
#include <QCheckBox>
#include <QCryptographicHash>
#include <QDialogButtonBox>
#include <QDir>
#include <QEvent>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>
#include <clientsdk/uasessionsecurityinfo.h>

#include "qvelcertificatechainmodel.h"
#include "qvelfilewriter.h"
#include "qvelprompt.h"

namespace {

QString fromUa(const UaString& text)
{
    return QString::fromUtf8(text.toUtf8());
}

QByteArray derOf(const UaPkiCertificate& certificate)
{
    const UaByteBuffer der = certificate.toDER();
    return der.size() > 0 ? QByteArray(der.data(), der.size()) : QByteArray();
}

const int kMaxFileNameBase = 64;

} // namespace

QvelCertificateDialog::QvelCertificateDialog(const QString& endpointUrl, const QString& serverName,
                                             const QString& applicationUri, const UaByteString& serverCertificate,
                                             UaClientSdk::SessionSecurityInfo* securityInfo, QWidget* parent,
                                             QvelApplicationInterface* app)
    : QvelBaseWidget<QDialog>(parent)
    , m_endpointUrl(endpointUrl)
    , m_serverName(serverName)
    , m_applicationUri(applicationUri)
    , m_securityInfo(securityInfo)
{
    buildForm();
    QPushButton* ok = m_form.buttonBox->button(QDialogButtonBox::Ok);
    ok->setEnabled(false);
    ok->setText(tr("Continue"));
    m_chainModel =
        new QvelCertificateChainModel(endpointUrl, applicationUri, serverCertificate, securityInfo, this, app);
    connectForm();
    connect(m_form.checkBox_override, &QCheckBox::toggled, ok, &QPushButton::setEnabled);
    connect(m_form.pushButton_trustServerCertificate, &QPushButton::clicked, this,
            &QvelCertificateDialog::sltTrustServerCert);
    updateValidation();
}

QvelCertificateDialog::QvelCertificateDialog(const QString& serverName, const UaByteString& certificate,
                                             const UaStatusCode& status, QWidget* parent,
                                             QvelApplicationInterface* app)
    : QvelBaseWidget<QDialog>(parent)
    , m_serverName(serverName)
    , m_tls(true)
{
    buildForm();
    m_form.buttonBox->button(QDialogButtonBox::Ok)->setText(tr("Trust TLS Certificate"));
    m_chainModel = new QvelCertificateChainModel(certificate, status, this, app);
    connectForm();
    m_form.checkBox_override->hide();
    m_form.pushButton_trustServerCertificate->hide();
    updateValidation();
}

QvelCertificateDialog::~QvelCertificateDialog() = default;

void QvelCertificateDialog::buildForm()
{
    setObjectName(QStringLiteral("CertificateDialog"));
    setWindowTitle(tr("Certificate Validation"));
    resize(600, 700);
    QVBoxLayout* layout = new QVBoxLayout(this);

    QHBoxLayout* top = new QHBoxLayout;
    m_form.label_icon = new QLabel;
    m_form.label_icon->setObjectName(QStringLiteral("label_icon"));
    m_form.label_icon->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    top->addWidget(m_form.label_icon);
    QVBoxLayout* texts = new QVBoxLayout;
    m_form.label_caption = new QLabel;
    m_form.label_caption->setObjectName(QStringLiteral("label_caption"));
    m_form.label_caption->setWordWrap(true);
    texts->addWidget(m_form.label_caption);
    m_form.frame_validationError = new QFrame;
    m_form.frame_validationError->setObjectName(QStringLiteral("frame_validationError"));
    m_form.frame_validationError->setFrameShape(QFrame::StyledPanel);
    m_form.frame_validationError->setFrameShadow(QFrame::Sunken);
    QVBoxLayout* frame = new QVBoxLayout(m_form.frame_validationError);
    frame->setContentsMargins(frame->contentsMargins().left(), 0, frame->contentsMargins().right(), 0);
    m_form.label_validationError = new QLabel;
    m_form.label_validationError->setObjectName(QStringLiteral("label_validationError"));
    m_form.label_validationError->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_form.label_validationError->setWordWrap(true);
    frame->addWidget(m_form.label_validationError);
    texts->addWidget(m_form.frame_validationError);
    top->addLayout(texts);
    layout->addLayout(top, 0);

    QGroupBox* chain = new QGroupBox(tr("Certificate Chain"));
    chain->setObjectName(QStringLiteral("groupBox_2"));
    QVBoxLayout* chainLayout = new QVBoxLayout(chain);
    m_form.treeView_certificateChain = new QTreeView;
    m_form.treeView_certificateChain->setObjectName(QStringLiteral("treeView_certificateChain"));
    m_form.treeView_certificateChain->setExpandsOnDoubleClick(false);
    chainLayout->addWidget(m_form.treeView_certificateChain);
    layout->addWidget(chain, 1);

    QGroupBox* details = new QGroupBox(tr("Certificate Details"));
    details->setObjectName(QStringLiteral("groupBox_3"));
    QVBoxLayout* detailsLayout = new QVBoxLayout(details);
    m_form.treeView_certificateDetails = new QTreeView;
    m_form.treeView_certificateDetails->setObjectName(QStringLiteral("treeView_certificateDetails"));
    m_form.treeView_certificateDetails->setAlternatingRowColors(true);
    m_form.treeView_certificateDetails->setRootIsDecorated(false);
    m_form.treeView_certificateDetails->setWordWrap(true);
    m_form.treeView_certificateDetails->setExpandsOnDoubleClick(false);
    m_form.treeView_certificateDetails->setHeaderHidden(true);
    detailsLayout->addWidget(m_form.treeView_certificateDetails);
    QHBoxLayout* trustRow = new QHBoxLayout;
    trustRow->addStretch();
    m_form.pushButton_trustServerCertificate = new QPushButton(tr("Trust Server Certificate"));
    m_form.pushButton_trustServerCertificate->setObjectName(QStringLiteral("pushButton_trustServerCertificate"));
    trustRow->addWidget(m_form.pushButton_trustServerCertificate);
    detailsLayout->addLayout(trustRow);
    layout->addWidget(details, 4);

    QHBoxLayout* bottom = new QHBoxLayout;
    m_form.checkBox_override = new QCheckBox(tr("Accept the server certificate temporarily for this session"));
    m_form.checkBox_override->setObjectName(QStringLiteral("checkBox_override"));
    bottom->addWidget(m_form.checkBox_override);
    m_form.buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    m_form.buttonBox->setObjectName(QStringLiteral("buttonBox"));
    bottom->addWidget(m_form.buttonBox);
    layout->addLayout(bottom, 0);
    connect(m_form.buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_form.buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void QvelCertificateDialog::connectForm()
{
    m_form.treeView_certificateChain->setModel(m_chainModel);
    m_form.treeView_certificateChain->setContextMenuPolicy(Qt::CustomContextMenu);
    m_form.treeView_certificateChain->viewport()->installEventFilter(this);
    m_form.treeView_certificateDetails->viewport()->installEventFilter(this);
    m_detailsModel = new QvelCertificateDetailsModel(this);
    m_form.treeView_certificateDetails->setModel(m_detailsModel);
    m_saveAs = new QAction(tr("Save as..."), this);
    connect(m_form.treeView_certificateChain->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) { sltCurrentCertChanged(current); });
    connect(m_form.treeView_certificateChain, &QWidget::customContextMenuRequested, this,
            &QvelCertificateDialog::sltCertContextMenu);
    connect(m_saveAs, &QAction::triggered, this, &QvelCertificateDialog::sltSaveChainCert);
}

int QvelCertificateDialog::validationState() const
{
    return m_chainModel->validationState();
}

QString QvelCertificateDialog::statusDescription(const UaStatusCode& status)
{
    switch (status.statusCode()) {
    case OpcUa_Good: return tr("Everything is as expected");
    case OpcUa_BadCertificateInvalid: return tr("The certificate provided as a parameter is not valid");
    case OpcUa_BadSecurityChecksFailed: return tr("An error occurred verifying security");
    case OpcUa_BadCertificateTimeInvalid: return tr("The Certificate has expired or is not yet valid");
    case OpcUa_BadCertificateUntrusted: return tr("The Certificate is not trusted");
    case OpcUa_BadCertificateRevoked: return tr("The Certificate has been revoked");
    default: return tr("No description available");
    }
}

void QvelCertificateDialog::makeFileNameSafe(QString& text)
{
    static const QString reserved = QStringLiteral("\"*/:<>?\\|");
    QString safe;
    safe.reserve(text.size());
    for (const QChar c : text) {
        if (c.category() == QChar::Other_Control)
            continue;
        safe.append(reserved.contains(c) ? QChar(QLatin1Char('_')) : c);
    }
    // A leading dot would hide the file; "." and ".." would name folders.
    int dots = 0;
    while (dots < safe.size() && safe.at(dots) == QLatin1Char('.'))
        ++dots;
    safe.remove(0, dots);
    if (safe.size() > kMaxFileNameBase) {
        int cut = kMaxFileNameBase;
        if (safe.at(cut - 1).isHighSurrogate())
            --cut;
        safe.truncate(cut);
    }
    text = safe;
}

QString QvelCertificateDialog::trustListLocation() const
{
    if (!m_securityInfo)
        return QString();
    const OpcUa_CertificateStoreConfiguration* config = m_securityInfo->certificateStoreConfiguration();
    return config && config->strTrustedCertificateLocation ? QString::fromUtf8(config->strTrustedCertificateLocation)
                                                           : QString();
}

QString QvelCertificateDialog::defaultFileName(const UaPkiCertificate& certificate, const QString& folder) const
{
    QString name = fromUa(certificate.commonName());
    makeFileNameSafe(name);
    const QString thumbprint = QString::fromLatin1(QCryptographicHash::hash(derOf(certificate), QCryptographicHash::Sha1).toHex().toUpper());
    return QStringLiteral("%1/%2 [%3].der").arg(folder, name, thumbprint);
}

bool QvelCertificateDialog::writeCertificate(const UaPkiCertificate& certificate, const QString& fileName)
{
    QString error;
    if (QvelFileWriter::write(fileName, derOf(certificate), &error))
        return true;
    QvelPrompt::warning(this, tr("Save Certificate"), tr("The certificate could not be written:\n%1").arg(error),
                        QMessageBox::Ok);
    return false;
}

void QvelCertificateDialog::updateValidation()
{
    m_detailsModel->clear();
    m_chainModel->rebuild();
    const UaStatusCode status = m_chainModel->status();
    const QString statusName = fromUa(UaStatusCode::toString(status.statusCode()));
    const QString red = QStringLiteral("<b><span style=\"color:#ff0000;\">%1</span></b>").arg(statusName);
    QString icon;
    if (m_tls) {
        m_form.label_caption->setText(
            tr("Validating the TLS certificate of server '<b>%1</b>' returned an error:").arg(m_serverName.toHtmlEscaped()));
        m_form.label_validationError->setText(red);
        m_form.label_validationError->setToolTip(statusDescription(status));
        icon = QStringLiteral(":/images/error.png");
    } else {
        if (status.isGood()) {
            m_form.label_caption->setText(
                tr("The certificate of server '<b>%1</b>' was validated successfully.").arg(m_serverName.toHtmlEscaped()));
            m_form.label_validationError->setText(
                QStringLiteral("<b><span style=\"color:#00aa00;\">%1</span></b>").arg(statusName));
            m_form.label_validationError->setToolTip(QString());
        } else {
            m_form.label_caption->setText(tr("Validating the certificate of server '<b>%1</b>' returned an error:")
                                              .arg(m_serverName.toHtmlEscaped()));
            m_form.label_validationError->setText(red);
            m_form.label_validationError->setToolTip(statusDescription(status));
        }
        switch (m_chainModel->validationState()) {
        case 1: icon = QStringLiteral(":/images/warning.png"); break;
        case 2: icon = QStringLiteral(":/images/error.png"); break;
        default: icon = QStringLiteral(":/images/good.png"); break;
        }
    }
    m_form.label_icon->setPixmap(QPixmap(icon));

    const QModelIndex server = m_chainModel->serverCertificateIndex();
    m_certificate = server.data(QvelCertificateChainModel::CertificateRole).value<UaPkiCertificate>();
    m_form.treeView_certificateChain->expandAll();
    m_form.treeView_certificateChain->resizeColumnToContents(0);
    m_form.treeView_certificateChain->setCurrentIndex(server);
    // A model reset leaves no current index behind, so the details need filling by hand.
    sltCurrentCertChanged(server);

    if (!m_tls) {
        m_form.buttonBox->button(QDialogButtonBox::Ok)->setEnabled(!status.isBad());
        m_form.checkBox_override->setEnabled(status.isBad());
        updateTrustButton();
    }
}

void QvelCertificateDialog::updateTrustButton()
{
    const QModelIndex server = m_chainModel->serverCertificateIndex();
    // Without a trust folder there is nowhere to put the certificate.
    const bool enabled = server.isValid() && server.data(QvelCertificateChainModel::TrustStatusRole).toInt() != 0 &&
                         m_chainModel->status().isBad() && !trustListLocation().isEmpty() &&
                         m_form.treeView_certificateChain->currentIndex().isValid();
    m_form.pushButton_trustServerCertificate->setEnabled(enabled);
}

void QvelCertificateDialog::sltCurrentCertChanged(const QModelIndex& index)
{
    m_detailsModel->clear();
    if (index.isValid()) {
        const auto* node = static_cast<QvelCertificateChainNode*>(index.internalPointer());
        m_detailsModel->setGroups(node->details);
        m_form.treeView_certificateDetails->expandAll();
        m_form.treeView_certificateDetails->resizeColumnToContents(0);
    }
    if (!m_tls)
        updateTrustButton();
}

void QvelCertificateDialog::sltCertContextMenu(const QPoint& position)
{
    QTreeView* tree = m_form.treeView_certificateChain;
    if (!tree->currentIndex().isValid())
        return;
    QMenu* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->addAction(m_saveAs);
    menu->popup(tree->viewport()->mapToGlobal(position));
}

void QvelCertificateDialog::sltSaveChainCert()
{
    const QModelIndex current = m_form.treeView_certificateChain->currentIndex();
    const UaPkiCertificate certificate = current.data(QvelCertificateChainModel::CertificateRole).value<UaPkiCertificate>();
    if (certificate.isNull())
        return;
    const QString folder = m_tls ? QDir::homePath() : trustListLocation();
    const QString fileName =
        QvelPrompt::saveFileName(this, tr("Save Certificate"), defaultFileName(certificate, folder), QStringLiteral("*.der"));
    if (fileName.isEmpty())
        return;
    if (writeCertificate(certificate, fileName))
        updateValidation();
}

void QvelCertificateDialog::sltTrustServerCert()
{
    const QString folder = trustListLocation();
    if (m_certificate.isNull() || folder.isEmpty())
        return;
    if (writeCertificate(m_certificate, defaultFileName(m_certificate, folder)))
        updateValidation();
}

bool QvelCertificateDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        for (QTreeView* tree : {m_form.treeView_certificateChain, m_form.treeView_certificateDetails}) {
            if (watched == tree->viewport()) {
                tree->clearSelection();
                tree->setCurrentIndex(QModelIndex());
            }
        }
    }
    return QvelBaseWidget<QDialog>::eventFilter(watched, event);
}

void QvelCertificateDialog::showEvent(QShowEvent* event)
{
    QvelBaseWidget<QDialog>::showEvent(event);
    m_form.frame_validationError->setMinimumHeight(m_form.frame_validationError->height() * 2);
}
