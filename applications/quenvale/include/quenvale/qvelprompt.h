#pragma once

#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <functional>

class QDialog;
class QLineEdit;
class QWidget;

// Every question box of the program goes through here, so tests can script the
// answers and fail on a box they did not expect.
struct QvelPromptRequest
{
    QMessageBox::Icon icon;
    QString title;
    QString text;
    QMessageBox::StandardButtons buttons;
    // Input prompts only: the field labels and their texts, which the answer may
    // change; Ok accepts them. The last field of a credential prompt is secret.
    QStringList fields = QStringList();
    QStringList* values = nullptr;
    // Text prompts only: the choices offered in an editable list.
    QStringList items = QStringList();
};

// A file dialog of the program; the answer is the chosen name, empty when cancelled.
struct QvelFileRequest
{
    QString caption;
    QString directory;
    QString filter;
    // Save dialogs only: whether the dialog itself asks before an existing file is chosen.
    bool confirmOverwrite = true;
    // Open dialogs that report it: the filter chosen, which the answer may set.
    QString* selectedFilter = nullptr;
};

class QvelPrompt
{
public:
    typedef std::function<QMessageBox::StandardButton(const QvelPromptRequest&)> Script;
    typedef std::function<QString(const QvelFileRequest&)> FileScript;

    static QMessageBox::StandardButton critical(QWidget* parent, const QString& title, const QString& text,
                                                QMessageBox::StandardButtons buttons = QMessageBox::Ok);
    static QMessageBox::StandardButton question(QWidget* parent, const QString& title, const QString& text,
                                                QMessageBox::StandardButtons buttons,
                                                QMessageBox::StandardButton defaultButton);
    static QString saveFileName(QWidget* parent, const QString& caption, const QString& directory,
                                const QString& filter, bool confirmOverwrite = true);
    // An existing file to open; empty when cancelled.
    static QString openFileName(QWidget* parent, const QString& caption, const QString& directory,
                                const QString& filter);
    // The same, with the filter the user chose in selectedFilter.
    static QString openFileName(QWidget* parent, const QString& caption, const QString& directory,
                                const QString& filter, QString* selectedFilter);
    // Several existing files; a script answers them as one name per line.
    static QStringList openFileNames(QWidget* parent, const QString& caption, const QString& directory,
                                     const QString& filter);
    // An existing directory; empty when cancelled. A file script answers it too.
    static QString existingDirectory(QWidget* parent, const QString& caption, const QString& directory);
    static QMessageBox::StandardButton warning(QWidget* parent, const QString& title, const QString& text,
                                               QMessageBox::StandardButtons buttons,
                                               QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);
    // A user name and a password; false when cancelled. user comes in pre-filled.
    static bool credentials(QWidget* parent, const QString& title, const QString& text, QString& user,
                            QString& password);
    static QMessageBox::StandardButton information(QWidget* parent, const QString& title, const QString& text,
                                                   QMessageBox::StandardButtons buttons = QMessageBox::Ok);
    // One line of text with label above it, offered with the given choices when
    // there are any; false when cancelled. text comes in pre-filled.
    static bool text(QWidget* parent, const QString& title, const QString& label, const QStringList& items,
                     QString& text);
    // One secret; false when cancelled.
    static bool password(QWidget* parent, const QString& title, const QString& text, QString& password);
    // A dialog of the program with line edits, run modally. Under a script the
    // dialog's title, text and field labels go to the script, and its answers land
    // in the edits. Returns QDialog::Accepted or QDialog::Rejected.
    static int exec(QDialog& dialog, const QString& text, const QStringList& fields, const QList<QLineEdit*>& edits);
    // Any other dialog of the program, run modally; a dialog script may answer
    // in its place. Returns the dialog's result.
    typedef std::function<int(QDialog&)> DialogScript;
    static int exec(QDialog& dialog);
    // An empty script restores the real dialogs.
    static void setDialogScript(const DialogScript& script);
    // An empty script restores the real boxes.
    static void setScript(const Script& script);
    // An empty script restores the real file dialogs.
    static void setFileScript(const FileScript& script);

private:
    static bool input(QWidget* parent, const QString& title, const QString& text, const QStringList& fields,
                      QStringList& values);
    static QMessageBox::StandardButton ask(QWidget* parent, const QvelPromptRequest& request,
                                           QMessageBox::StandardButton defaultButton);
};
