#include "qvelurldialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHostInfo>
#include <QLabel>
#include <QLineEdit>
#include <QSpacerItem>
#include <QSpinBox>
#include <QUrl>
#include <QVBoxLayout>

#include "qvelprompt.h"

// The widgets of the form "UrlDialog"; their object names belong to the form.
struct QvelUrlDialog::Form
{
    QLineEdit* clientEndpointUrl = nullptr;
    QComboBox* protocol = nullptr;
    QLineEdit* hostname = nullptr;
    QCheckBox* overrideHostname = nullptr;
    QSpinBox* port = nullptr;
    QDialogButtonBox* buttonBox = nullptr;
};

namespace {
template <typename W>
W* named(W* widget, const char* name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

QString trForm(const char* text)
{
    return QCoreApplication::translate("UrlDialog", text);
}
} // namespace

QvelUrlDialog::QvelUrlDialog() : QDialog(nullptr), m_form(new Form)
{
    setObjectName(QStringLiteral("UrlDialog"));
    resize(370, 153);
    auto* vertical = named(new QVBoxLayout(this), "verticalLayout");
    auto* grid = named(new QGridLayout, "gridLayout");
    vertical->addLayout(grid);
    vertical->addItem(new QSpacerItem(20, 0, QSizePolicy::Minimum, QSizePolicy::Expanding));
    m_form->buttonBox = named(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this), "buttonBox");
    vertical->addWidget(m_form->buttonBox);

    grid->addWidget(named(new QLabel(trForm("Client Endpoint URL"), this), "label_5"), 0, 0, 1, 2);
    m_form->clientEndpointUrl = named(new QLineEdit(trForm("opc.tcp://hostname:port"), this), "lineEdit_ClientEndpointUrl");
    m_form->clientEndpointUrl->setEnabled(false);
    grid->addWidget(m_form->clientEndpointUrl, 0, 2, 1, 2);
    for (int row = 1; row <= 3; ++row)
        grid->addItem(new QSpacerItem(10, 20, QSizePolicy::Fixed, QSizePolicy::Minimum), row, 0);
    grid->addWidget(named(new QLabel(trForm("Protocol"), this), "label_12"), 1, 1);
    m_form->protocol = named(new QComboBox(this), "comboBox_Protocol");
    m_form->protocol->addItems({trForm("UA TCP"), trForm("UA HTTPS")});
    grid->addWidget(m_form->protocol, 1, 2, 1, 2);
    grid->addWidget(named(new QLabel(trForm("Host"), this), "label_13"), 2, 1);
    m_form->hostname = named(new QLineEdit(this), "lineEdit_Hostname");
    m_form->hostname->setEnabled(false);
    grid->addWidget(m_form->hostname, 2, 2);
    m_form->overrideHostname = named(new QCheckBox(trForm("Override"), this), "checkBox_OverrideHostname");
    grid->addWidget(m_form->overrideHostname, 2, 3);
    grid->addWidget(named(new QLabel(trForm("Port"), this), "label_14"), 3, 1);
    m_form->port = named(new QSpinBox(this), "spinBox_Port");
    m_form->port->setRange(1, 65535);
    m_form->port->setValue(4840);
    grid->addWidget(m_form->port, 3, 2, 1, 2);
    setWindowTitle(trForm("Enter Reverse Endpoint Url"));

    connect(m_form->buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_form->buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_form->overrideHostname, &QCheckBox::toggled, m_form->hostname, &QWidget::setEnabled);

    connect(m_form->protocol, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &QvelUrlDialog::sltUpdateUrl);
    connect(m_form->hostname, &QLineEdit::textChanged, this, &QvelUrlDialog::sltUpdateUrl);
    connect(m_form->port, QOverload<int>::of(&QSpinBox::valueChanged), this, &QvelUrlDialog::sltUpdateUrl);
    connect(m_form->overrideHostname, &QCheckBox::toggled, this, &QvelUrlDialog::sltOverrideHostnameToggled);
    m_form->hostname->setText(QHostInfo::localHostName());
}

QvelUrlDialog::~QvelUrlDialog() = default;

QString QvelUrlDialog::url() const
{
    return m_form->clientEndpointUrl->text();
}

void QvelUrlDialog::sltOverrideHostnameToggled(bool bEnabled)
{
    if (bEnabled)
        QvelPrompt::information(nullptr, tr("Override Host"),
                                tr("Please enter the hostname or an IP address of the local machine."),
                                QMessageBox::Ok);
}

void QvelUrlDialog::sltUpdateUrl()
{
    QUrl url;
    const QString protocol = m_form->protocol->currentText();
    if (protocol == trForm("UA TCP"))
        url.setScheme(QStringLiteral("opc.tcp"));
    else if (protocol == trForm("UA HTTPS"))
        url.setScheme(QStringLiteral("https"));
    url.setHost(m_form->hostname->text());
    url.setPort(m_form->port->value());
    m_form->clientEndpointUrl->setText(url.toString());
}
