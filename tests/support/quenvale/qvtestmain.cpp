#include <QApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "prompttesting.h"

// One application object and one private profile for the whole run: Qt fixes the
// settings folders at first use, so every test shares this XDG_CONFIG_HOME.
int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir profile;
    qputenv("XDG_CONFIG_HOME", profile.path().toLocal8Bit());
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    qvtest::failOnUnscriptedPrompts();
    return RUN_ALL_TESTS();
}
