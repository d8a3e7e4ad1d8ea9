/*
 * Turns the questions and notices of a server connection into boxes and dialogs, and hands the
 * user's answer back as a return value or through reference arguments. Message boxes go through
 * QvelPrompt with the node's widget as parent, while the certificate dialogs are built with the
 * node's application. The connection's wait cursor sits on Qt's override cursor stack, which
 * setBusy pushes and pops; CursorLifted takes it off while a box raised in the middle of
 * connecting waits for its answer.
 */
#include "qvelserverprompts.h"

#include <QApplication>

#include "qvelcertificatedialog.h"
#include "qvelcredentialdialogs.h"
#include "qvelprojectnodeserver.h"
#include "qvelprompt.h"

namespace {
// The context is the node class's name, so these texts are looked up in the translations under
// QvelProjectNodeServer, not under this class.
QString tr(const char* text)
{
    return QCoreApplication::translate("QvelProjectNodeServer", text);
}

// Lifts an active wait cursor for a box the user has to answer.
class CursorLifted
{
public:
    // Takes one entry off the stack, and only if there is one; m_cursor remembers this for the
    // destructor.
    CursorLifted()
        : m_cursor(QApplication::overrideCursor() != nullptr)
    {
        if (m_cursor)
            QApplication::restoreOverrideCursor();
    }
    // Pushing one entry back leaves the stack as deep as it was, so a later setBusy(false) still
    // finds its own entry to pop.
    ~CursorLifted()
    {
        if (m_cursor)
            QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    // A copy would run the destructor a second time and push one wait cursor too many.
    CursorLifted(const CursorLifted&) = delete;
    CursorLifted& operator=(const CursorLifted&) = delete;

private:
    bool m_cursor;
};
} // namespace

QWidget* QvelServerPrompts::parent() const
{
    return m_node->widget;
}

// Override cursors nest in Qt, so each call with true needs one with false: after two with true
// and one with false the wait cursor still shows.
void QvelServerPrompts::setBusy(bool busy)
{
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

void QvelServerPrompts::urlNotFound()
{
    QvelPrompt::warning(parent(), tr("URL not found"),
                        tr("There was no exact match for the specified URL in the server's endpoints, using the "
                           "first server certificate found for connecting."),
                        QMessageBox::Ok);
}

// True only when the answer is Ignore; Ok or any other result counts as a refusal.
bool QvelServerPrompts::ignoreUnsupportedPolicy()
{
    return QvelPrompt::warning(parent(), tr("Unsupported Security Policy"),
                               tr("The connection cannot be established, because the server does not support the "
                                  "configured security policy.\nPlease try another configuration or press 'Ignore' "
                                  "to force trying to connect."),
                               QMessageBox::Ok | QMessageBox::Ignore, QMessageBox::Ok) == QMessageBox::Ignore;
}

// user is input and output: its value fills the dialog's name field first. On cancel both strings
// keep what the caller put in them, so they may be used only after true.
bool QvelServerPrompts::userPassword(const QvelDiscoverySetting& setting, QString& user, QString& password)
{
    QvelUserPasswordDlg dialog(setting.displayName, setting.serverUrl(),
                               setting.securityModeToString(setting.securityMode()));
    dialog.setUserName(user);
    if (dialog.run() != QDialog::Accepted)
        return false;
    user = dialog.userName();
    password = dialog.password();
    return true;
}

// The node goes along as the callback's last argument, and the callback's result is returned
// unchanged.
int QvelServerPrompts::privateKeyPassword(char* buffer, int size, int rwflag)
{
    return ::privateKeyPasswordCallback(buffer, size, rwflag, m_node);
}

// The dialog object does the validation. State 0 ends the expression at once, so the dialog is not
// shown; for any other state the user has to accept it.
bool QvelServerPrompts::acceptServerCertificate(const QString& url, const QString& serverName,
                                                const QString& serverUri, const UaByteString& certificate,
                                                UaClientSdk::SessionSecurityInfo* security)
{
    QvelCertificateDialog dialog(url, serverName, serverUri, certificate, security, nullptr, m_node->application());
    return dialog.validationState() == 0 || QvelPrompt::exec(dialog) == QDialog::Accepted;
}

bool QvelServerPrompts::ignoreConnectError(const QString& errorText, const QString& serviceText)
{
    CursorLifted lifted;
    // The two-text form of arg fills both places in one pass, so a "%2" inside errorText is left
    // as it is.
    return QvelPrompt::warning(parent(), tr("Connect Error"),
                               tr("Error '%1' was returned during %2, press 'Ignore' to suppress the error and "
                                  "continue connecting.")
                                   .arg(errorText, serviceText),
                               QMessageBox::Abort | QMessageBox::Ignore) == QMessageBox::Ignore;
}

void QvelServerPrompts::tlsCertificateAlreadyTrusted(const QString& serverName, const QString& file)
{
    QvelPrompt::critical(parent(), tr("TLS Certificate Already Trusted"),
                         tr("The TLS certificate of server '%1' is already in Quenvale's trust list but validation "
                            "still fails. Please check Quenvale's log files for details about the reason for this "
                            "error.\n\nThe certificate location is: %2")
                             .arg(serverName, file));
}

bool QvelServerPrompts::trustTlsCertificate(const QString& serverName, const UaByteString& certificate,
                                            const UaStatusCode& status)
{
    // Declared before the dialog and so destroyed after it: the wait cursor returns only once the
    // dialog is gone.
    CursorLifted lifted;
    QvelCertificateDialog dialog(serverName, certificate, status, nullptr, m_node->application());
    return QvelPrompt::exec(dialog) == QDialog::Accepted;
}

void QvelServerPrompts::tlsCertificateNotStored(const QString& error)
{
    QvelPrompt::warning(parent(), tr("TLS Certificate"), tr("The TLS certificate could not be stored:\n%1").arg(error),
                        QMessageBox::Ok);
}
