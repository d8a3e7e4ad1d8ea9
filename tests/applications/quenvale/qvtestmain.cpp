#include <QApplication>
#include <QDialog>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "qvelprompt.h"

// One application object and one private profile for the whole run: Qt fixes the
// settings folders at first use, so every test shares this XDG_CONFIG_HOME.
int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir profile;
    qputenv("XDG_CONFIG_HOME", profile.path().toLocal8Bit());
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    // A box nobody scripted is a test failure, never a hang.
    QvelPrompt::setScript([](const QvelPromptRequest& r) {
        ADD_FAILURE() << "unexpected prompt: " << r.title.toStdString() << ": " << r.text.toStdString();
        return QMessageBox::Cancel;
    });
    QvelPrompt::setFileScript([](const QvelFileRequest& r) {
        ADD_FAILURE() << "unexpected file dialog: " << r.caption.toStdString();
        return QString();
    });
    QvelPrompt::setDialogScript([](QDialog& d) {
        ADD_FAILURE() << "unexpected dialog: " << d.windowTitle().toStdString();
        return int(QDialog::Rejected);
    });
    return RUN_ALL_TESTS();
}
