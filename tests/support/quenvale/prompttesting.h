#pragma once

#include <QDialog>
#include <gtest/gtest.h>

#include "qvelprompt.h"

namespace qvtest {

// A box, file dialog or dialog nobody scripted is a test failure, never a hang.
inline void failOnUnscriptedPrompts()
{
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
}

} // namespace qvtest
