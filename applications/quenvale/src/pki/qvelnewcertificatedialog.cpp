/*
 * Collects the subject, URI, host names, addresses and key settings for a new certificate and
 * generates the key pair and certificate once the dialog is accepted. Edits in the fields run
 * small slots that update a status icon and end in validateSettings(), which decides whether OK is
 * enabled. The constructor builds the widgets, then fills the combo boxes, then connects the
 * slots, and enters the first host name last so that it passes through them. Creation hangs on the
 * accepted signal, so the results exist when a modal call returns.
 */
#include "qvelnewcertificatedialog.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHostAddress>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>
#include <climits>
#include <uapkicpp/uapkicertificate.h>
#include <uapkicpp/uapkirecords.h>
#include <uapkicpp/uapkirsakeypair.h>
#include <unistd.h>

#include "qvelpkitext.h"
#include "qvelprompt.h"

namespace {

// Uses the form's own translation context, while the prompts further down use tr() and so the
// class's context. The tables below hold plain text that is translated here when a box is filled.
QString formTr(const char* text)
{
    return QCoreApplication::translate("NewCertificateDialog", text);
}

// The default must have an entry in kTimes, because it is also the fallback for other counts: 5
// times 31536000 is 157680000, the "5 Years" entry.
const int kDefaultYears = 5;
// A year of 365 days, 365 times 86400, without leap days.
const int kSecondsPerYear = 31536000;

struct Choice
{
    const char* text;
    int data;
};

// Lifetimes in seconds, in rising order. The position matters as well as the value: an entry added
// before "10 Years" shifts the index from which the warning starts.
const Choice kTimes[] = {{"1 Hour", 3600},         {"1 Day", 86400},          {"1 Week", 604800},
                         {"1 Month", 2678400},     {"1 Year", 31536000},      {"2 Years", 63072000},
                         {"3 Years", 94608000},    {"4 Years", 126144000},    {"5 Years", 157680000},
                         {"10 Years", 315360000},  {"20 Years", 630720000}};
// "10 Years" and longer draw the lifetime warning.
const int kFirstLongTime = 9;
// The number is the key size in bits as it goes to the key pair's constructor.
const Choice kKeySizes[] = {{"1024 bits", 1024}, {"2048 bits", 2048}, {"3072 bits", 3072}, {"4096 bits", 4096}};
const Choice kSignatures[] = {{"Sha1", UaPkiCertificate::SignatureAlgorithm_Sha1},
                              {"Sha224", UaPkiCertificate::SignatureAlgorithm_Sha224},
                              {"Sha256", UaPkiCertificate::SignatureAlgorithm_Sha256},
                              {"Sha384", UaPkiCertificate::SignatureAlgorithm_Sha384},
                              {"Sha512", UaPkiCertificate::SignatureAlgorithm_Sha512}};

// The array size is deduced from the table, so a table can grow without a count to keep in step.
template <size_t N>
void fill(QComboBox* box, const Choice (&choices)[N])
{
    for (const Choice& c : choices)
        box->addItem(formTr(c.text), c.data);
}

// The entry with data, else the one with fallback.
void select(QComboBox* box, int data, int fallback)
{
    int index = box->findData(data);
    if (index < 0)
        index = box->findData(fallback);
    // If the fallback were missing too, the index would be -1 and the box would show no selection.
    // The fallbacks in use, 2048 bits, Sha256 and five years, are all in the tables.
    box->setCurrentIndex(index);
}

QPixmap statusPixmap(const char* resource, const QColor& fallback)
{
    QPixmap pixmap{QLatin1String(resource)};
    if (!pixmap.isNull()) {
        pixmap = pixmap.scaled(16, 16);
    } else {
        // Without the image resources a plain square still tells good from bad.
        pixmap = QPixmap(16, 16);
        pixmap.fill(fallback);
    }
    return pixmap;
}

// The text goes over as UTF-8, so names outside ASCII keep their characters.
UaString toUa(const QString& text)
{
    return UaString(text.toUtf8().constData());
}

// The array is sized first because copyTo() writes into existing slots. An empty list gives an
// empty array.
void toUa(const QListWidget* list, UaStringArray& out)
{
    out.resize(OpcUa_UInt32(list->count()));
    for (int i = 0; i < list->count(); ++i)
        toUa(list->item(i)->text()).copyTo(&out[OpcUa_UInt32(i)]);
}

// This and the next two helpers create widgets without a parent; adding them to the form's layouts
// gives them one, which then deletes them.
QLabel* statusLabel(const char* name, const QPixmap& pixmap)
{
    QLabel* label = new QLabel;
    label->setObjectName(QLatin1String(name));
    label->setPixmap(pixmap);
    return label;
}

QLineEdit* lineEdit(const char* name)
{
    QLineEdit* edit = new QLineEdit;
    edit->setObjectName(QLatin1String(name));
    return edit;
}

QPushButton* listButton(const char* name, const char* icon)
{
    QPushButton* button = new QPushButton(QStringLiteral("..."));
    button->setObjectName(QLatin1String(name));
    button->setIcon(QIcon(QLatin1String(icon)));
    return button;
}

} // namespace

// Gives an empty string when the system call fails.
QString qvelLocalHostName()
{
    // The buffer starts as zeros and the call gets one byte less than its size, so the last byte
    // stays zero and the name is terminated even if it was cut short.
    char name[HOST_NAME_MAX + 1] = {};
    if (::gethostname(name, sizeof name - 1) != 0)
        return QString();
    return QString::fromLocal8Bit(name);
}

QvelNewCertificateDlg::QvelNewCertificateDlg(QWidget* parent)
    : QDialog(parent, Qt::WindowTitleHint | Qt::WindowSystemMenuHint)
    , m_form(new Form)
{
    // The pixmaps come before buildForm(), which puts the invalid one on each status label.
    m_validPixmap = statusPixmap(":/brimlet/images/on.png", Qt::darkGreen);
    m_invalidPixmap = statusPixmap(":/brimlet/images/clearlog.png", Qt::red);
    buildForm();
    Form& f = *m_form;
    connect(f.buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(f.buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);

    // The boxes are filled and set before sltTimeChanged() is connected, so choosing the defaults
    // cannot open the lifetime warning.
    fill(f.cmbTime, kTimes);
    fill(f.cmbRSAKeyStrength, kKeySizes);
    fill(f.cmbSigAlg, kSignatures);
    setValidityYears(kDefaultYears);
    setKeyStrength(2048);
    setSignatureAlgorithm(UaPkiCertificate::SignatureAlgorithm_Sha256);

    connect(f.txtCommonName, &QLineEdit::textChanged, this, &QvelNewCertificateDlg::sltCNChanged);
    connect(f.txtOrganization, &QLineEdit::textChanged, this, &QvelNewCertificateDlg::sltOChanged);
    connect(f.txtOrganizationUnit, &QLineEdit::textChanged, this, &QvelNewCertificateDlg::sltOUChanged);
    connect(f.txtLocality, &QLineEdit::textChanged, this, &QvelNewCertificateDlg::sltLChanged);
    connect(f.txtState, &QLineEdit::textChanged, this, &QvelNewCertificateDlg::sltSChanged);
    connect(f.txtCountry, &QLineEdit::textChanged, this, &QvelNewCertificateDlg::sltCChanged);
    connect(f.txtURI, &QLineEdit::textChanged, this, &QvelNewCertificateDlg::sltURIChanged);
    connect(f.lstDNS, &QListWidget::itemChanged, this, &QvelNewCertificateDlg::sltDNSChanged);
    // itemChanged reports edits to an existing item only, so added and removed rows are picked up
    // from the model's signals.
    connect(f.lstDNS->model(), &QAbstractItemModel::rowsInserted, this, &QvelNewCertificateDlg::sltDNSChanged);
    connect(f.lstDNS->model(), &QAbstractItemModel::rowsRemoved, this, &QvelNewCertificateDlg::sltDNSChanged);
    connect(f.lstIP, &QListWidget::itemChanged, this, &QvelNewCertificateDlg::sltIPChanged);
    connect(f.lstIP->model(), &QAbstractItemModel::rowsInserted, this, &QvelNewCertificateDlg::sltIPChanged);
    connect(f.lstIP->model(), &QAbstractItemModel::rowsRemoved, this, &QvelNewCertificateDlg::sltIPChanged);
    connect(f.lstDNS, &QListWidget::currentItemChanged, this, &QvelNewCertificateDlg::sltCurrentDNSChanged);
    connect(f.lstIP, &QListWidget::currentItemChanged, this, &QvelNewCertificateDlg::sltCurrentIPChanged);
    connect(f.btnAddDNS, &QPushButton::clicked, this, &QvelNewCertificateDlg::sltAddDNS);
    connect(f.btnRemoveDNS, &QPushButton::clicked, this, &QvelNewCertificateDlg::sltRemoveDNS);
    connect(f.btnAddIP, &QPushButton::clicked, this, &QvelNewCertificateDlg::sltAddIP);
    connect(f.btnRemoveIP, &QPushButton::clicked, this, &QvelNewCertificateDlg::sltRemoveIP);
    connect(f.txtPassword, &QLineEdit::textChanged, this, &QvelNewCertificateDlg::sltPasswordChanged);
    connect(f.txtPasswordRepeat, &QLineEdit::textChanged, this, &QvelNewCertificateDlg::sltPasswordChanged);
    connect(f.chkPassword, &QCheckBox::stateChanged, this, &QvelNewCertificateDlg::sltPasswordEnabled);
    connect(f.cmbTime, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &QvelNewCertificateDlg::sltTimeChanged);
    // Tied to the dialog's own signal rather than the OK button, so each way of accepting creates
    // the certificate.
    connect(this, &QDialog::accepted, this, &QvelNewCertificateDlg::sltCreateCertificate);

    // The slots are connected by now, so this entry marks the domain list as good and greys out
    // the status of the empty address list.
    f.lstDNS->addItem(qvelLocalHostName());
    f.txtOrganization->setFocus(Qt::OtherFocusReason);
    // An unchecked box sends no signal at the start, so the slot is called by hand to disable the
    // password fields and set m_passwordOk.
    sltPasswordEnabled(Qt::Unchecked);
    // The URI is read-only for the user until setApplicationUriEnabled() unlocks it; code can
    // still set it.
    f.txtURI->setEnabled(false);
}

// The certificate and key pair end with the dialog, so they must be used or copied before that.
// The form struct holds only pointers; the widgets are children that Qt deletes later.
QvelNewCertificateDlg::~QvelNewCertificateDlg()
{
    delete m_certificate;
    delete m_keyPair;
    delete m_form;
}

// Creates the widgets and stores them in the form struct, with object names equal to the member
// names. No signals are connected here, so the order of creation has no side effects.
void QvelNewCertificateDlg::buildForm()
{
    Form& f = *m_form;
    setObjectName(QStringLiteral("NewCertificateDialog"));
    setWindowTitle(formTr("New Application Instance Certificate"));
    resize(565, 692);
    QVBoxLayout* layout = new QVBoxLayout(this);

    QGroupBox* subject = new QGroupBox(formTr("Subject:"));
    QGridLayout* grid = new QGridLayout(subject);
    int row = 0;
    // The lambda captures grid and row by reference and writes the new widgets back through its
    // reference parameters. The fields must be added before grid is pointed at the next group.
    const auto addField = [&](const char* label, QLineEdit*& edit, const char* editName, QLabel*& status,
                              const char* statusName) {
        edit = lineEdit(editName);
        status = statusLabel(statusName, m_invalidPixmap);
        grid->addWidget(new QLabel(formTr(label)), row, 0);
        grid->addWidget(edit, row, 1);
        grid->addWidget(status, row, 2);
        ++row;
    };
    addField("Common Name:", f.txtCommonName, "txtCommonName", f.lblStatCN, "lblStatCN");
    addField("Organization:", f.txtOrganization, "txtOrganization", f.lblStatO, "lblStatO");
    addField("Organization Unit:", f.txtOrganizationUnit, "txtOrganizationUnit", f.lblStatOU, "lblStatOU");
    addField("Locality:", f.txtLocality, "txtLocality", f.lblStatL, "lblStatL");
    addField("State:", f.txtState, "txtState", f.lblStatS, "lblStatS");
    addField("Country:", f.txtCountry, "txtCountry", f.lblStatC, "lblStatC");
    // Also shortens text set by code, so a length above two cannot occur and only a single letter
    // is left to reject.
    f.txtCountry->setMaxLength(2);
    // After six fields row is 6, which puts the hint right below the country field.
    grid->addWidget(new QLabel(formTr("(Two letter code, e.g. DE, US, ...)")), row, 1);
    layout->addWidget(subject);

    QGroupBox* opcua = new QGroupBox(formTr("OPC UA Information"));
    grid = new QGridLayout(opcua);
    f.txtURI = lineEdit("txtURI");
    f.lblStatURI = statusLabel("lblStatURI", m_invalidPixmap);
    grid->addWidget(new QLabel(formTr("Application URI:")), 0, 0);
    // Spans two columns because the lists below need one for their buttons; the status labels then
    // line up in column 3.
    grid->addWidget(f.txtURI, 0, 1, 1, 2);
    grid->addWidget(f.lblStatURI, 0, 3);
    const auto addList = [&](int at, const char* label, QListWidget*& list, const char* listName, QPushButton*& add,
                             const char* addName, QPushButton*& remove, const char* removeName, QLabel*& status,
                             const char* statusName) {
        list = new QListWidget;
        list->setObjectName(QLatin1String(listName));
        add = listButton(addName, ":/brimlet/images/add.png");
        remove = listButton(removeName, ":/brimlet/images/remove.png");
        // Nothing is selected yet; the button is enabled once a row becomes current.
        remove->setEnabled(false);
        status = statusLabel(statusName, m_invalidPixmap);
        // The button column has no parent at first. The buttons get theirs when the column is
        // added to the grid below.
        QVBoxLayout* buttons = new QVBoxLayout;
        buttons->addWidget(add);
        buttons->addWidget(remove);
        buttons->addStretch();
        grid->addWidget(new QLabel(formTr(label)), at, 0, Qt::AlignTop);
        grid->addWidget(list, at, 1);
        grid->addLayout(buttons, at, 2);
        grid->addWidget(status, at, 3, Qt::AlignTop);
    };
    addList(1, "Domain Names:", f.lstDNS, "lstDNS", f.btnAddDNS, "btnAddDNS", f.btnRemoveDNS, "btnRemoveDNS",
            f.lblStatDNS, "lblStatDNS");
    addList(2, "IP Addresses:", f.lstIP, "lstIP", f.btnAddIP, "btnAddIP", f.btnRemoveIP, "btnRemoveIP",
            f.lblStatIP, "lblStatIP");
    layout->addWidget(opcua);

    QGroupBox* settings = new QGroupBox(formTr("Certificate Settings"));
    grid = new QGridLayout(settings);
    // Each box sits under its caption in the same column, in rows 0 and 1; the password controls
    // follow from row 2.
    const auto addCombo = [&](int column, const char* label, QComboBox*& box, const char* name) {
        box = new QComboBox;
        box->setObjectName(QLatin1String(name));
        grid->addWidget(new QLabel(formTr(label)), 0, column);
        grid->addWidget(box, 1, column);
    };
    addCombo(0, "RSA Key Strength:", f.cmbRSAKeyStrength, "cmbRSAKeyStrength");
    addCombo(1, "Signature Algorithm:", f.cmbSigAlg, "cmbSigAlg");
    addCombo(2, "Certificate Validity:", f.cmbTime, "cmbTime");
    f.chkPassword = new QCheckBox(formTr("Password protect private key"));
    f.chkPassword->setObjectName(QStringLiteral("chkPassword"));
    f.chkPassword->setWhatsThis(formTr("You can protect the access to your private key with a password. Enabling "
                                       "this causes the brimlet to prompt you with a password dialog at startup."));
    grid->addWidget(f.chkPassword, 2, 0, 1, 3);
    // Keeps the caption as well as the field, because hiding password protection has to hide both.
    const auto addSecret = [&](int at, const char* label, QLabel*& caption, QLineEdit*& edit, const char* editName,
                               QLabel*& status, const char* statusName) {
        caption = new QLabel(formTr(label));
        edit = lineEdit(editName);
        edit->setEchoMode(QLineEdit::Password);
        status = statusLabel(statusName, m_invalidPixmap);
        grid->addWidget(caption, at, 0);
        grid->addWidget(edit, at, 1, 1, 2);
        grid->addWidget(status, at, 3);
    };
    addSecret(3, "Password:", f.lblPassword, f.txtPassword, "txtPassword", f.lblStatPassword, "lblStatPassword");
    addSecret(4, "Password (repeat):", f.lblPasswordRepeat, f.txtPasswordRepeat, "txtPasswordRepeat",
              f.lblStatPasswordRepeat, "lblStatPasswordRepeat");
    layout->addWidget(settings);

    layout->addStretch();
    f.buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    f.buttonBox->setObjectName(QStringLiteral("buttonBox"));
    layout->addWidget(f.buttonBox);
}

// As with the other text setters, a changed text fires the same signal as typing, so status and OK
// button follow without further calls.
void QvelNewCertificateDlg::setCommonName(const QString& text)
{
    m_form->txtCommonName->setText(text);
}

void QvelNewCertificateDlg::setOrganization(const QString& text)
{
    m_form->txtOrganization->setText(text);
}

void QvelNewCertificateDlg::setOrganizationUnit(const QString& text)
{
    m_form->txtOrganizationUnit->setText(text);
}

void QvelNewCertificateDlg::setLocality(const QString& text)
{
    m_form->txtLocality->setText(text);
}

void QvelNewCertificateDlg::setState(const QString& text)
{
    m_form->txtState->setText(text);
}

void QvelNewCertificateDlg::setCountry(const QString& text)
{
    m_form->txtCountry->setText(text);
}

void QvelNewCertificateDlg::setApplicationUri(const QString& text)
{
    m_form->txtURI->setText(text);
}

// Clears first, so a second call replaces the entries instead of adding to them. The domain name
// setter works the same way.
void QvelNewCertificateDlg::setIpAddresses(const QStringList& addresses)
{
    m_form->lstIP->clear();
    m_form->lstIP->addItems(addresses);
}

void QvelNewCertificateDlg::setDomainNames(const QStringList& names)
{
    m_form->lstDNS->clear();
    m_form->lstDNS->addItems(names);
}

// A size without an entry, such as 8192, selects 2048.
void QvelNewCertificateDlg::setKeyStrength(int bits)
{
    select(m_form->cmbRSAKeyStrength, bits, 2048);
}

void QvelNewCertificateDlg::setSignatureAlgorithm(int code)
{
    select(m_form->cmbSigAlg, code, UaPkiCertificate::SignatureAlgorithm_Sha256);
}

void QvelNewCertificateDlg::setValidityYears(int years)
{
    // Beyond the table's range the product would overflow; such a count has no entry anyway.
    const int seconds = years > 0 && years <= INT_MAX / kSecondsPerYear ? years * kSecondsPerYear : -1;
    // 2 years give 63072000 and select "2 Years"; 6 years have no entry and give five years, as do
    // zero, negative counts and those above 68, which arrive as -1. Once the dialog is built,
    // selecting 10 or 20 years here also opens the lifetime warning.
    select(m_form->cmbTime, seconds, kDefaultYears * kSecondsPerYear);
}

void QvelNewCertificateDlg::setApplicationUriEnabled(bool enabled)
{
    m_form->txtURI->setEnabled(enabled);
}

void QvelNewCertificateDlg::setPasswordProtectionVisible(bool visible)
{
    Form& f = *m_form;
    if (!visible) {
        // Unchecking makes password() return an empty string, whatever was typed before.
        f.chkPassword->setChecked(false);
        f.txtPassword->clear();
        f.txtPasswordRepeat->clear();
    }
    for (QWidget* w : std::initializer_list<QWidget*>{f.chkPassword, f.lblPassword, f.txtPassword, f.lblStatPassword,
                                                      f.lblPasswordRepeat, f.txtPasswordRepeat,
                                                      f.lblStatPasswordRepeat})
        w->setVisible(visible);
}

// Switches between the normal window and one without a system menu and Cancel button; m_busy also
// makes closeEvent() refuse. Qt hides a window when its flags change, so a caller that wants it on
// screen has to show it again.
void QvelNewCertificateDlg::setBusy(bool busy)
{
    m_busy = busy;
    if (busy)
        setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    else
        setWindowFlags(Qt::WindowTitleHint | Qt::WindowSystemMenuHint);
    m_form->buttonBox->button(QDialogButtonBox::Cancel)->setVisible(!busy);
}

// Typed text counts only while the box is checked; an empty result means an unprotected key.
QString QvelNewCertificateDlg::password() const
{
    return m_form->chkPassword->isChecked() ? m_form->txtPassword->text() : QString();
}

// An ignored close event leaves the window open, so a running job keeps its dialog.
void QvelNewCertificateDlg::closeEvent(QCloseEvent* event)
{
    if (m_busy) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void QvelNewCertificateDlg::setStatus(QLabel* label, bool valid)
{
    label->setPixmap(valid ? m_validPixmap : m_invalidPixmap);
}

// A required field: the icon follows the text, and an empty text also blocks OK. Organization and
// URI behave alike.
void QvelNewCertificateDlg::sltCNChanged(const QString& text)
{
    setStatus(m_form->lblStatCN, !text.isEmpty());
    validateSettings();
}

void QvelNewCertificateDlg::sltOChanged(const QString& text)
{
    setStatus(m_form->lblStatO, !text.isEmpty());
    validateSettings();
}

void QvelNewCertificateDlg::sltURIChanged(const QString& text)
{
    setStatus(m_form->lblStatURI, !text.isEmpty());
    validateSettings();
}

// Optional fields: an empty one greys its status out instead of showing an error.
void QvelNewCertificateDlg::sltOUChanged(const QString& text)
{
    setStatus(m_form->lblStatOU, !text.isEmpty());
    m_form->lblStatOU->setEnabled(!text.isEmpty());
    validateSettings();
}

void QvelNewCertificateDlg::sltLChanged(const QString& text)
{
    setStatus(m_form->lblStatL, !text.isEmpty());
    m_form->lblStatL->setEnabled(!text.isEmpty());
    validateSettings();
}

void QvelNewCertificateDlg::sltSChanged(const QString& text)
{
    setStatus(m_form->lblStatS, !text.isEmpty());
    m_form->lblStatS->setEnabled(!text.isEmpty());
    validateSettings();
}

// "DE" shows the good icon, "D" the error icon, and an empty text a greyed one. OK accepts both
// the empty and the two-letter form.
void QvelNewCertificateDlg::sltCChanged(const QString& text)
{
    setStatus(m_form->lblStatC, text.size() == 2);
    m_form->lblStatC->setEnabled(!text.isEmpty());
    validateSettings();
}

// One of the two lists may stay empty without an error while the other has entries.
void QvelNewCertificateDlg::listChanged(QListWidget* list, QLabel* status, QPushButton* remove, QListWidget* other,
                                        QLabel* otherStatus)
{
    // With one domain and no address, the domain status is good and the address status greyed.
    // When the last domain goes and there is still no address, both are enabled and the domain
    // status shows an error. Each change touches both labels because it alters whether the other
    // list is needed.
    if (list->count() > 0) {
        otherStatus->setEnabled(other->count() > 0);
        status->setEnabled(true);
        setStatus(status, true);
    } else {
        otherStatus->setEnabled(true);
        status->setEnabled(other->count() == 0);
        setStatus(status, false);
        // No row is left to remove.
        remove->setEnabled(false);
    }
    validateSettings();
}

// Runs for edited, added and removed domains; the address slot below makes the same call with the
// two lists swapped.
void QvelNewCertificateDlg::sltDNSChanged()
{
    Form& f = *m_form;
    listChanged(f.lstDNS, f.lblStatDNS, f.btnRemoveDNS, f.lstIP, f.lblStatIP);
}

void QvelNewCertificateDlg::sltIPChanged()
{
    Form& f = *m_form;
    listChanged(f.lstIP, f.lblStatIP, f.btnRemoveIP, f.lstDNS, f.lblStatDNS);
}

// The current row is -1 when nothing is selected, which disables the button.
void QvelNewCertificateDlg::sltCurrentDNSChanged()
{
    m_form->btnRemoveDNS->setEnabled(m_form->lstDNS->currentRow() >= 0);
}

void QvelNewCertificateDlg::sltCurrentIPChanged()
{
    m_form->btnRemoveIP->setEnabled(m_form->lstIP->currentRow() >= 0);
}

void QvelNewCertificateDlg::sltRemoveDNS()
{
    // takeItem() hands the item to the caller, so it has to be deleted here. Taking it out also
    // fires rowsRemoved, which updates status and OK button.
    if (m_form->lstDNS->currentRow() >= 0)
        delete m_form->lstDNS->takeItem(m_form->lstDNS->currentRow());
}

void QvelNewCertificateDlg::sltRemoveIP()
{
    if (m_form->lstIP->currentRow() >= 0)
        delete m_form->lstIP->takeItem(m_form->lstIP->currentRow());
}

// Asks until the name is valid or the user cancels or enters nothing. The pattern's lookahead
// limits the whole name to 255 characters, and a label is one character, up to 61 more and a
// closing one, 63 in all. "host-1.example." passes with its final dot; "-host" and "a..b" do not.
void QvelNewCertificateDlg::sltAddDNS()
{
    // Dot-separated labels of 1 to 63 letters, digits and hyphens, no hyphen at either end.
    static const QRegularExpression dnsName(QStringLiteral(
        "^(?=.{1,255}$)[0-9A-Za-z](?:(?:[0-9A-Za-z]|-){0,61}[0-9A-Za-z])?"
        "(?:\\.[0-9A-Za-z](?:(?:[0-9A-Za-z]|-){0,61}[0-9A-Za-z])?)*\\.?$"));
    QString label = tr("Enter the DNS name to add:");
    for (;;) {
        QString name;
        if (!QvelPrompt::text(this, tr("Add DNS Name"), label, QStringList(), name) || name.isEmpty())
            return;
        if (dnsName.match(name).hasMatch()) {
            m_form->lstDNS->addItem(name);
            return;
        }
        // Only the prompt text changes on a bad name; the loop then asks again.
        label = tr("Please ensure to enter a valid DNS name!\nEnter the DNS name to add:");
    }
}

// Accepts an address as it appears in a URL or with a numeric zone and stores it without either.
void QvelNewCertificateDlg::sltAddIP()
{
    static const QRegularExpression open(QStringLiteral("^\\["));
    static const QRegularExpression close(QStringLiteral("\\]$"));
    static const QRegularExpression zone(QStringLiteral("%\\d+$"));
    QString label = tr("Enter the IP address to add:");
    for (;;) {
        QString address;
        if (!QvelPrompt::text(this, tr("Add IP Address"), label, QStringList(), address))
            return;
        // "[fe80::1%2]" loses its brackets and then the zone, leaving "fe80::1". The zone pattern
        // is anchored at the end, so the closing bracket has to go first.
        address.remove(open).remove(close).remove(zone);
        // Checked after stripping, so "[]" ends the prompt just like an empty entry.
        if (address.isEmpty())
            return;
        // Parsed only as a test: text that is no address gets neither protocol and leads to
        // another prompt. The list keeps the text as entered, not a normalized form.
        const QHostAddress parsed(address);
        if (parsed.protocol() == QAbstractSocket::IPv4Protocol || parsed.protocol() == QAbstractSocket::IPv6Protocol) {
            m_form->lstIP->addItem(address);
            return;
        }
        label = tr("Please ensure to enter a valid IPv4 or IPv6 address!\nEnter the IP address to add:");
    }
}

// Reads the widgets afresh instead of keeping a flag per field, so any slot can call it. Common
// name, organization, URI and at least one domain or address are required; organization unit,
// locality and state are left out because they are optional. The password rule comes in through
// m_passwordOk.
void QvelNewCertificateDlg::validateSettings()
{
    const Form& f = *m_form;
    const int country = f.txtCountry->text().size();
    const bool ok = !f.txtCommonName->text().isEmpty() && !f.txtOrganization->text().isEmpty() &&
                    (country == 0 || country == 2) && !f.txtURI->text().isEmpty() &&
                    (f.lstDNS->count() > 0 || f.lstIP->count() > 0) && m_passwordOk;
    f.buttonBox->button(QDialogButtonBox::Ok)->setEnabled(ok);
}

// Switching protection on judges the text already in the fields, so OK is blocked at once if they
// are empty. Switching it off accepts the password part whatever the fields hold.
void QvelNewCertificateDlg::sltPasswordEnabled(int state)
{
    Form& f = *m_form;
    const bool on = state == Qt::Checked;
    for (QWidget* w : std::initializer_list<QWidget*>{f.txtPassword, f.txtPasswordRepeat, f.lblStatPassword,
                                                      f.lblStatPasswordRepeat})
        w->setEnabled(on);
    if (on) {
        sltPasswordChanged(QString());
        return;
    }
    m_passwordOk = true;
    validateSettings();
}

// Serves both password fields and sltPasswordEnabled(), so it ignores its argument and reads the
// fields. It needs at least four characters and two equal entries: "abc" twice fails on length
// though the repeat shows as good, while "abcd" with "abc" fails on the repeat.
void QvelNewCertificateDlg::sltPasswordChanged(const QString&)
{
    Form& f = *m_form;
    m_passwordOk = true;
    const QString password = f.txtPassword->text();
    if (password.size() < 4)
        m_passwordOk = false;
    setStatus(f.lblStatPassword, password.size() >= 4);
    if (f.txtPasswordRepeat->text() != password)
        m_passwordOk = false;
    setStatus(f.lblStatPasswordRepeat, f.txtPasswordRepeat->text() == password);
    validateSettings();
}

// Only warns; the choice stands. "5 Years" at index 8 is silent, "10 Years" at index 9 is not.
void QvelNewCertificateDlg::sltTimeChanged(int index)
{
    if (index >= kFirstLongTime)
        QvelPrompt::warning(this, tr("Security Warning"),
                            tr("It is not recommended to use certificates with a lifetime greater than 5 years."),
                            QMessageBox::Ok);
}

// Prefills the form for a successor of an existing certificate. URI, lifetime and password are not
// taken over, so the caller sets those it wants to differ from the form's current values.
void QvelNewCertificateDlg::setFromCertificate(const UaPkiCertificate& old)
{
    using qvelpki::fromUa;
    const auto list = [](const UaStringArray& texts) {
        QStringList names;
        for (OpcUa_UInt32 i = 0; i < texts.length(); ++i)
            names << fromUa(UaString(&texts[i]));
        return names;
    };
    setCommonName(fromUa(old.subject().commonName));
    // The common name comes from the subject but the other parts from the issuer; in a self-signed
    // certificate the two names are the same.
    const UaPkiNameParts issuer = old.issuer();
    setOrganization(fromUa(issuer.organization));
    setOrganizationUnit(fromUa(issuer.organizationUnit));
    setLocality(fromUa(issuer.locality));
    setState(fromUa(issuer.state));
    setCountry(fromUa(issuer.country));
    const UaPkiExtensionData info = old.info();
    setDomainNames(list(info.dnsNames));
    setIpAddresses(list(info.ipAddresses));
    // A key size or signature algorithm that the boxes do not offer falls back to 2048 bits or
    // Sha256.
    setKeyStrength(old.publicKey().keySize());
    setSignatureAlgorithm(old.signatureAlgorithm());
}

// Turns the form's content into a key pair and a certificate. It checks nothing itself and relies
// on OK being enabled only for complete input.
void QvelNewCertificateDlg::sltCreateCertificate()
{
    const Form& f = *m_form;
    UaPkiNameParts subject;
    subject.organization = toUa(f.txtOrganization->text());
    subject.organizationUnit = toUa(f.txtOrganizationUnit->text());
    subject.locality = toUa(f.txtLocality->text());
    subject.state = toUa(f.txtState->text());
    subject.country = toUa(f.txtCountry->text());
    subject.commonName = toUa(f.txtCommonName->text());
    UaPkiExtensionData info;
    info.uri = toUa(f.txtURI->text());
    toUa(f.lstIP, info.ipAddresses);
    toUa(f.lstDNS, info.dnsNames);
    // The box's data is the lifetime in seconds, for example 86400 for "1 Day".
    info.validTime = f.cmbTime->currentData().toInt();

    // A dialog accepted a second time already holds a pair, so the old one is freed first;
    // pointers taken from it earlier become invalid.
    delete m_certificate;
    delete m_keyPair;
    // Synchronous on the GUI thread; the dialog is already hidden.
    m_keyPair = new UaPkiRsaKeyPair(f.cmbRSAKeyStrength->currentData().toInt());
    // The key pair has to exist first, because the certificate is built from it.
    m_certificate = new UaPkiCertificate(info, subject, *m_keyPair, false, f.cmbSigAlg->currentData().toInt());
}
