#pragma once

#include <QMessageBox>
#include <QString>
#include <functional>

class QWidget;

// Every question box of the program goes through here, so tests can script the
// answers and fail on a box they did not expect.
struct QvelPromptRequest
{
    QMessageBox::Icon icon;
    QString title;
    QString text;
    QMessageBox::StandardButtons buttons;
};

// A file dialog of the program; the answer is the chosen name, empty when cancelled.
struct QvelFileRequest
{
    QString caption;
    QString directory;
    QString filter;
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
                                const QString& filter);
    // An empty script restores the real boxes.
    static void setScript(const Script& script);
    // An empty script restores the real file dialogs.
    static void setFileScript(const FileScript& script);

private:
    static QMessageBox::StandardButton ask(QWidget* parent, const QvelPromptRequest& request,
                                           QMessageBox::StandardButton defaultButton);
};
