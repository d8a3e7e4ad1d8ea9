#include "qvelpassworddialog.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace {
QString formTr(const char* text)
{
    return QCoreApplication::translate("PasswordDialog", text);
}
} // namespace

QvelPasswordDlg::QvelPasswordDlg(QWidget* parent)
    : QvelBaseWidget<QDialog>(parent, Qt::WindowTitleHint | Qt::WindowSystemMenuHint)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("PasswordDialog"));
    resize(335, 98);
    setWindowTitle(formTr("Password required to load Quenvale private key"));
    QVBoxLayout* vbox = new QVBoxLayout(this);
    vbox->setObjectName(QStringLiteral("vboxLayout"));
    m_form.label = new QLabel(formTr("PEM Password:"), this);
    m_form.label->setObjectName(QStringLiteral("label"));
    vbox->addWidget(m_form.label);
    m_form.txtPassword = new QLineEdit(this);
    m_form.txtPassword->setObjectName(QStringLiteral("txtPassword"));
    m_form.txtPassword->setEchoMode(QLineEdit::Password);
    vbox->addWidget(m_form.txtPassword);
    vbox->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    QHBoxLayout* hbox = new QHBoxLayout;
    hbox->setObjectName(QStringLiteral("hboxLayout"));
    hbox->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_form.pushButton = new QPushButton(formTr("OK"), this);
    m_form.pushButton->setObjectName(QStringLiteral("pushButton"));
    m_form.pushButton->setDefault(true);
    hbox->addWidget(m_form.pushButton);
    m_form.pushButton_2 = new QPushButton(formTr("Cancel"), this);
    m_form.pushButton_2->setObjectName(QStringLiteral("pushButton_2"));
    hbox->addWidget(m_form.pushButton_2);
    vbox->addLayout(hbox);
    // Pressed, not clicked: the dialog accepts before the button is released.
    connect(m_form.pushButton, &QPushButton::pressed, this, &QDialog::accept);
    connect(m_form.pushButton_2, &QPushButton::clicked, this, &QDialog::reject);

    setObjectName(QStringLiteral("QvelPasswordDlg"));
    restoreSettings();
}

QvelPasswordDlg::~QvelPasswordDlg()
{
    saveSettings();
}

QString QvelPasswordDlg::password() const
{
    return m_form.txtPassword->text();
}
