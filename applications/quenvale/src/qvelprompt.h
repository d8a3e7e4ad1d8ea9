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

class QvelPrompt
{
public:
    typedef std::function<QMessageBox::StandardButton(const QvelPromptRequest&)> Script;

    static QMessageBox::StandardButton critical(QWidget* parent, const QString& title, const QString& text,
                                                QMessageBox::StandardButtons buttons = QMessageBox::Ok);
    static QMessageBox::StandardButton question(QWidget* parent, const QString& title, const QString& text,
                                                QMessageBox::StandardButtons buttons,
                                                QMessageBox::StandardButton defaultButton);
    // An empty script restores the real boxes.
    static void setScript(const Script& script);

private:
    static QMessageBox::StandardButton ask(QWidget* parent, const QvelPromptRequest& request,
                                           QMessageBox::StandardButton defaultButton);
};
