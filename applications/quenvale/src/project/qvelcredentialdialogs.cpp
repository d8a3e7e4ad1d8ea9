/*
 * Two password prompts and the C callback that passes a private key's password to OpenSSL. Each
 * constructor builds the text and the fields, run shows the dialog through QvelPrompt, and the
 * caller reads the fields once the result is Accepted. The callback does this with the X509
 * dialog, converts the answer to UTF-8, copies it into the key reader's buffer and overwrites its
 * own byte array.
 */
#include "qvelcredentialdialogs.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <cstring>

#include "qvelprojectnodeserver.h"
#include "qvelprompt.h"

namespace {

// The box starts without a parent; the layout it is added to makes the dialog its owner. The edits
// get their owner in the same way.
QDialogButtonBox* buttons(QDialog* dialog)
{
    QDialogButtonBox* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal);
    QObject::connect(box, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(box, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return box;
}

QLineEdit* secretEdit()
{
    QLineEdit* edit = new QLineEdit;
    edit->setEchoMode(QLineEdit::Password);
    return edit;
}

} // namespace

QvelUserPasswordDlg::QvelUserPasswordDlg(const QString& displayName, const QString& endpointUrl,
                                         const QString& securityMode)
    : m_userName(new QLineEdit)
    , m_password(secretEdit())
{
    // The label renders HTML, so the name is escaped; a "<" in it would otherwise be read as
    // markup.
    m_text = tr("<p>Please enter the user credentials for the connection<br>to the server <b>'%1'</b>:</p>")
                 .arg(displayName.toHtmlEscaped());
    // Both values go in with one arg call. With chained calls, a "%2F" inside the URL would have
    // its "%2" taken for the second placeholder.
    if (!endpointUrl.isEmpty())
        m_text += tr("<p>Endpoint: %1<br>Message Security Mode: %2</p>")
                      .arg(endpointUrl.toHtmlEscaped(), securityMode);
    setWindowTitle(tr("Enter user credentials"));
    QGridLayout* layout = new QGridLayout(this);
    layout->addWidget(new QLabel(m_text), 0, 0, 1, 2);
    layout->addWidget(new QLabel(tr("Username:")), 1, 0);
    layout->addWidget(m_userName, 1, 1);
    layout->addWidget(new QLabel(tr("Password:")), 2, 0);
    layout->addWidget(m_password, 2, 1);
    layout->addWidget(buttons(this), 3, 1);
    // The cursor starts in the password field, as setUserName can fill in the name beforehand.
    m_password->setFocus(Qt::OtherFocusReason);
}

void QvelUserPasswordDlg::setUserName(const QString& userName)
{
    m_userName->setText(userName);
}

void QvelUserPasswordDlg::setPassword(const QString& password)
{
    m_password->setText(password);
}

QString QvelUserPasswordDlg::userName() const
{
    return m_userName->text();
}

QString QvelUserPasswordDlg::password() const
{
    return m_password->text();
}

int QvelUserPasswordDlg::run()
{
    // Captions and edits are listed in the same order, so each caption stands for the edit at its
    // position.
    return QvelPrompt::exec(*this, m_text, {tr("Username:"), tr("Password:")}, {m_userName, m_password});
}

QvelX509PasswordDlg::QvelX509PasswordDlg(const QString& displayName)
    : m_password(secretEdit())
{
    m_text = tr("<p>Please enter the password of the X509 user token private key<br>for the connection to the "
                "server <b>'%1'</b>:</p>")
                 .arg(displayName.toHtmlEscaped());
    setWindowTitle(tr("Enter Private Key Password"));
    QGridLayout* layout = new QGridLayout(this);
    layout->addWidget(new QLabel(m_text), 0, 0, 1, 2);
    layout->addWidget(new QLabel(tr("Password:")), 1, 0);
    layout->addWidget(m_password, 1, 1);
    layout->addWidget(buttons(this), 2, 1);
    m_password->setFocus(Qt::OtherFocusReason);
}

QString QvelX509PasswordDlg::password() const
{
    return m_password->text();
}

int QvelX509PasswordDlg::run()
{
    return QvelPrompt::exec(*this, m_text, {tr("Password:")}, {m_password});
}

int privateKeyPasswordCallback(char* buffer, int size, int, void* data)
{
    if (!data || !buffer || size <= 0)
        return 0;
    // A void pointer is not checked by the cast: whoever registers the callback must pass a
    // pointer of exactly this type.
    const QvelProjectNodeServer* node = static_cast<const QvelProjectNodeServer*>(data);
    // Must stay the only holder of its bytes. On a shared array data() would detach, and the wipe
    // at the end would hit a fresh copy.
    QByteArray utf8;
    {
        // The inner scope destroys the dialog before the bytes are copied out.
        QvelX509PasswordDlg dialog(node->setting().displayName);
        if (dialog.run() != QDialog::Accepted)
            return 0;
        utf8 = dialog.password().toUtf8();
    }
    // Bytes, not characters: a non-ASCII password is longer in UTF-8 than in QChars.
    int result = 0;
    // A password that does not fit is refused whole, not cut. With size 4, "abcd" is copied
    // without a terminator and gives 4, while "abcde" gives 0 and a zeroed buffer.
    if (utf8.size() > size) {
        std::memset(buffer, 0, size_t(size));
    } else {
        std::memcpy(buffer, utf8.constData(), size_t(utf8.size()));
        if (utf8.size() < size)
            buffer[utf8.size()] = '\0';
        result = utf8.size();
    }
    // volatile, so the wipe of a buffer about to be freed is not optimised away.
    volatile char* wipe = utf8.data();
    for (int i = 0; i < utf8.size(); ++i)
        wipe[i] = 0;
    return result;
}
