/*
 * Sends message boxes and save dialogs either to a script or to the real Qt dialog. The two
 * scripts are shared by the whole process and stay in force until replaced; while one is empty,
 * the matching dialog opens and blocks until the user answers.
 */
#include "qvelprompt.h"

#include <QFileDialog>

namespace {
QvelPrompt::Script& script()
{
    // Built on first use, so a script can be set even while other static objects are still being
    // initialised.
    static QvelPrompt::Script s;
    return s;
}

QvelPrompt::FileScript& fileScript()
{
    static QvelPrompt::FileScript s;
    return s;
}
} // namespace

void QvelPrompt::setScript(const Script& s)
{
    script() = s;
}

QMessageBox::StandardButton QvelPrompt::ask(QWidget* parent, const QvelPromptRequest& request,
                                            QMessageBox::StandardButton defaultButton)
{
    // The script sees the request only, neither the parent nor the default button.
    if (script())
        return script()(request);
    QMessageBox box(request.icon, request.title, request.text, request.buttons, parent);
    box.setDefaultButton(defaultButton);
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

QMessageBox::StandardButton QvelPrompt::critical(QWidget* parent, const QString& title, const QString& text,
                                                 QMessageBox::StandardButtons buttons)
{
    // NoButton leaves the choice of the default button to QMessageBox.
    return ask(parent, {QMessageBox::Critical, title, text, buttons}, QMessageBox::NoButton);
}

QMessageBox::StandardButton QvelPrompt::question(QWidget* parent, const QString& title, const QString& text,
                                                 QMessageBox::StandardButtons buttons,
                                                 QMessageBox::StandardButton defaultButton)
{
    return ask(parent, {QMessageBox::Question, title, text, buttons}, defaultButton);
}

void QvelPrompt::setFileScript(const FileScript& s)
{
    fileScript() = s;
}

QString QvelPrompt::saveFileName(QWidget* parent, const QString& caption, const QString& directory,
                                 const QString& filter)
{
    if (fileScript())
        return fileScript()({caption, directory, filter});
    return QFileDialog::getSaveFileName(parent, caption, directory, filter);
}
