#include <QApplication>
#include <QDate>
#include <QDateTime>
#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QDockWidget>
#include <QProcess>
#include <QSettings>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>
#include <gtest/gtest.h>

#include "certificatetesting.h"
#include "prompttesting.h"
#include "qvellogmodel.h"
#include "qvelprompt.h"
#include "qvelquenvale.h"
#include "qvelquenvale_p.h"
#include "quenvalemain.h"

namespace {
char arg0[] = "quenvale";
char* argv0[] = {arg0, nullptr};

// Runs the whole start-up; check sees the shown window, then the loop ends.
int runMain(QuenvaleHooks hooks, const std::function<void(QvelQuenvale*)>& check = {})
{
    qvtest::answerUpdateQuestion();
    hooks.shown = [check](QvelQuenvale* w) {
        if (check)
            check(w);
        QTimer::singleShot(0, w, &QWidget::close);
    };
    return quenvaleMain(1, argv0, hooks);
}
} // namespace

TEST(QuenvaleStartup, ShowsTheMainWindowWithAllPluginsAndEndsWithTheLoop)
{
    const QStringList registrationOrder = {
        "Devices Plugin", "Attribute Plugin", "Reference Plugin", "Data Access Plugin", "History Plugin",
        "Events Plugin", "Method Plugin", "Performance Plugin", "Image Viewer Plugin",
        "Server Diagnostic Plugin", "Data Logger Plugin", "GDS Push Plugin", "File Transfer Plugin",
        "XML Nodeset Export Plugin"};
    ASSERT_TRUE(qvtest::seedApplicationCertificate());
    bool checked = false;
    const int rc = runMain(QuenvaleHooks(), [&](QvelQuenvale* w) {
        checked = true;
        EXPECT_EQ(w->size(), QSize(1024, 768));
        EXPECT_EQ(w->windowTitle(),
                  "Tarrowind Quenvale - The OPC Unified Architecture Client - NewProject[*]");
        // Project, address space and log, and the attribute and reference docks.
        EXPECT_EQ(w->findChildren<QDockWidget*>().size(), 5);
        EXPECT_EQ(w->findChildren<QToolBar*>(QString(), Qt::FindDirectChildrenOnly).size(), 3);
        // The program's own picture, and an image on every tool bar button.
        EXPECT_FALSE(w->windowIcon().pixmap(16, 16).isNull());
        for (QToolBar* bar : w->findChildren<QToolBar*>(QString(), Qt::FindDirectChildrenOnly)) {
            for (QAction* action : bar->actions())
                EXPECT_FALSE(action->icon().pixmap(16, 16).isNull()) << action->text().toStdString();
        }
        // A first start leaves the documents a usable share beside the docks.
        EXPECT_GE(w->centralWidget()->width(), w->width() / 3) << w->centralWidget()->width();
        EXPECT_FALSE(QvelQuenvalePrivate::get(w)->actionFileSave->isEnabled());
        EXPECT_FALSE(QvelQuenvalePrivate::get(w)->actionFileSaveAs->isEnabled());

        // The entries reach the table on the log's next tick.
        QMetaObject::invokeMethod(w->logModel(), "internalAddLog");
        QStringList loaded;
        for (const QvelLogEntry& e : w->logModel()->entries()) {
            if (e.message.startsWith("Loaded ")) {
                EXPECT_EQ(e.level, 30);
                loaded << e.message.mid(7);
            }
        }
        QStringList expected;
        for (const QString& n : registrationOrder)
            expected << n + " (Static Plugin)";
        EXPECT_EQ(loaded, expected);
        EXPECT_EQ(w->logModel()->entries().back().message, "Quenvale is ready to use.");

        const QStringList names = w->pluginRegistry().names();
        ASSERT_EQ(names.size(), 14);
        EXPECT_EQ(names.mid(0, 3), QStringList({"Attribute Plugin (Static Plugin)",
                                                "Data Access Plugin (Static Plugin)",
                                                "Data Logger Plugin (Static Plugin)"}));
        QStringList sorted = names;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(names, sorted);

        EXPECT_NE(w->pluginRegistry().documentPluginForType("Data Access View"), nullptr);
        EXPECT_EQ(w->pluginRegistry().documentPluginForType("data access view"), nullptr);
        EXPECT_EQ(w->pluginRegistry().byName("Data Access Plugin"), nullptr);
        EXPECT_EQ(QvelQuenvalePrivate::get(w)->documentTabs->count(), 1);
    });
    EXPECT_TRUE(checked);
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(QvelQuenvale::instance(), nullptr);

    const QString base = applicationDataPath();
    for (const char* folder : {"PKI/own/certs", "PKI/own/private", "PKI/trusted/crl", "PKI/trusted/certs",
                               "PKI/issuers/crl", "PKI/issuers/certs", "PKI/tls_issuers/crl",
                               "PKI/tls_issuers/certs", "PKI/rejected", "trace"})
        EXPECT_TRUE(QDir(base + "/tarrowind/quenvale/" + folder).exists()) << folder;
    // Keys and certificates, and every folder on the way to them, are the user's alone.
    for (const char* folder : {"PKI", "PKI/own", "PKI/own/private", "PKI/trusted", "PKI/issuers", "PKI/tls_issuers",
                               "PKI/tls_issuers/certs", "PKI/rejected"})
        EXPECT_EQ(QFile::permissions(base + "/tarrowind/quenvale/" + folder) & 0x0077, 0) << folder;

    QSettings settings;
    EXPECT_TRUE(settings.contains("QvelQuenvale/windowState"));
}

TEST(QuenvaleStartup, PlatformFailureShowsTheCodeAndEndsWithIt)
{
    QStringList boxes;
    QvelPrompt::setScript([&](const QvelPromptRequest& r) {
        boxes << r.title + "|" + r.text;
        return QMessageBox::Ok;
    });
    QuenvaleHooks hooks;
    hooks.platformInit = [] { return -1; };
    const int rc = runMain(hooks, [](QvelQuenvale*) { ADD_FAILURE() << "main window shown"; });
    QvelPrompt::setScript([](const QvelPromptRequest& r) {
        ADD_FAILURE() << "unexpected prompt: " << r.text.toStdString();
        return QMessageBox::Cancel;
    });
    EXPECT_EQ(rc, -1);
    EXPECT_EQ(boxes, QStringList({"Quenvale initialization error|"
                                  "Could not initialize OPC UA platform layer (error=0xFFFFFFFF)."}));
}

TEST(QuenvaleStartup, FailedCertificateCheckEndsWithoutWindow)
{
    QuenvaleHooks hooks;
    QWidget* parentSeen = nullptr;
    hooks.certificateCheck = [&](QWidget* splash) {
        parentSeen = splash;
        return 1;
    };
    const int rc = runMain(hooks, [](QvelQuenvale*) { ADD_FAILURE() << "main window shown"; });
    EXPECT_EQ(rc, -1);
    EXPECT_NE(parentSeen, nullptr);
}

// The application certificate pair: made with the user when the store has none,
// loaded as it is afterwards, and never replaced when only half of it is there.
TEST(QuenvaleStartup, ApplicationCertificatePairIsMadeOnceAndNeverOverwritten)
{
    const QString pki = applicationDataPath() + "/tarrowind/quenvale/PKI";
    const QString certificate = pki + "/own/certs/quenvale.der";
    const QString key = pki + "/own/private/quenvale_key.pem";
    QFile::remove(certificate);
    QFile::remove(key);

    QStringList boxes;
    QvelPrompt::setScript([&](const QvelPromptRequest& r) {
        boxes << r.title;
        return r.buttons.testFlag(QMessageBox::Cancel) ? QMessageBox::Cancel : QMessageBox::Ok;
    });
    QvelPrompt::setDialogScript([](QDialog& d) {
        // The new-certificate dialog needs only an organization.
        d.findChild<QLineEdit*>("txtOrganization")->setText("Tarrowind");
        d.accept();
        return int(QDialog::Accepted);
    });
    const QDateTime madeFrom = QDateTime::currentDateTimeUtc();
    EXPECT_EQ(runMain(QuenvaleHooks()), 0);
    const QDateTime madeTo = QDateTime::currentDateTimeUtc();
    EXPECT_EQ(boxes, QStringList({"Welcome to the Quenvale Initial Application Setup"}));
    QvelPrompt::setDialogScript([](QDialog& d) {
        ADD_FAILURE() << "unexpected dialog: " << d.windowTitle().toStdString();
        return int(QDialog::Rejected);
    });
    // The openssl command reads what was made.
    const QString host = QSysInfo::machineHostName();
    QProcess openssl;
    openssl.start("openssl", {"x509", "-inform", "DER", "-in", certificate, "-noout", "-subject", "-ext",
                              "subjectAltName", "-enddate", "-dateopt", "iso_8601"});
    ASSERT_TRUE(openssl.waitForFinished());
    const QString text = QString::fromUtf8(openssl.readAllStandardOutput());
    EXPECT_TRUE(text.contains("CN = Quenvale@" + host)) << text.toStdString();
    EXPECT_TRUE(text.contains("URI:urn:" + host + ":Tarrowind:Quenvale")) << text.toStdString();
    EXPECT_TRUE(text.contains("DNS:" + host)) << text.toStdString();
    // Five years of 365 days from when it was made: not this year + 5, which a leap day
    // puts a year off on the first day of a year.
    const int at = text.indexOf("notAfter=");
    ASSERT_GE(at, 0) << text.toStdString();
    QDateTime notAfter = QDateTime::fromString(text.mid(at + 9, 19), "yyyy-MM-dd HH:mm:ss");
    notAfter.setTimeSpec(Qt::UTC);
    const qint64 kValidSeconds = 157680000;
    EXPECT_GE(notAfter, madeFrom.addSecs(kValidSeconds - 1)) << text.toStdString();
    EXPECT_LE(notAfter, madeTo.addSecs(kValidSeconds + 1)) << text.toStdString();
    openssl.start("openssl", {"pkey", "-in", key, "-noout", "-text"});
    ASSERT_TRUE(openssl.waitForFinished());
    EXPECT_EQ(openssl.exitCode(), 0);
    EXPECT_TRUE(openssl.readAllStandardOutput().contains("(2048 bit"));
    EXPECT_EQ(QFile::permissions(key) & 0x0077, 0);

    // A second start uses the same pair.
    QFile der(certificate);
    ASSERT_TRUE(der.open(QIODevice::ReadOnly));
    const QByteArray first = der.readAll();
    der.close();
    EXPECT_EQ(runMain(QuenvaleHooks()), 0);
    ASSERT_TRUE(der.open(QIODevice::ReadOnly));
    EXPECT_EQ(der.readAll(), first);
    der.close();

    // Without its key the certificate stays, and the program does not start.
    QFile::remove(key);
    boxes.clear();
    EXPECT_EQ(runMain(QuenvaleHooks(), [](QvelQuenvale*) { ADD_FAILURE() << "main window shown"; }), -1);
    EXPECT_EQ(boxes, QStringList({"Private Key Not Found"}));
    qvtest::failOnUnscriptedPrompts();
    EXPECT_FALSE(QFile::exists(key));
    ASSERT_TRUE(der.open(QIODevice::ReadOnly));
    EXPECT_EQ(der.readAll(), first);
    der.close();

    QFile::remove(certificate);
}

// The first start's update question is not hidden under the stays-on-top splash.
TEST(QuenvaleStartup, SplashClosesBeforeTheFirstQuestion)
{
    ASSERT_TRUE(qvtest::seedApplicationCertificate());
    qvtest::answerUpdateQuestion();
    QSettings().remove(QStringLiteral("Configuration/AutomaticUpdate.CheckForUpdates"));
    int dialogs = 0;
    bool splashShown = true;
    QvelPrompt::setDialogScript([&](QDialog&) {
        ++dialogs;
        splashShown = false;
        for (QWidget* widget : QApplication::topLevelWidgets())
            splashShown = splashShown || (widget->inherits("QSplashScreen") && widget->isVisible());
        return int(QDialog::Accepted);
    });
    QuenvaleHooks hooks;
    hooks.shown = [](QvelQuenvale* w) { QTimer::singleShot(0, w, &QWidget::close); };
    EXPECT_EQ(quenvaleMain(1, argv0, hooks), 0);
    QvelPrompt::setDialogScript(QvelPrompt::DialogScript());
    EXPECT_EQ(dialogs, 1);
    EXPECT_FALSE(splashShown);
}

// A settings file that would crash the settings reader, and a link planted in its
// place: each is kept aside as quenvale.ini.bad with a log line, the program starts
// with defaults, and the file a link points to is never written.
TEST(QuenvaleStartup, AHostileOrLinkedSettingsFileIsSetAside)
{
    ASSERT_TRUE(qvtest::seedApplicationCertificate());
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QCoreApplication::setOrganizationName("tarrowind/quenvale/");
    QCoreApplication::setApplicationName("quenvale");
    const QString ini = QSettings().fileName();
    const QString bad = ini + ".bad";
    QTemporaryDir elsewhere;
    const QString target = elsewhere.filePath("precious.txt");
    const auto put = [](const QString& name, const QByteArray& bytes) {
        QFile f(name);
        return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
    };
    // The second is the fuzzer's text: a list that Qt's stream reader finds behind an
    // invalid element, where a reader that skipped the element's string saw none.
    QFile fuzzed(QStringLiteral(QV_SETTINGS_DATA "/list-behind-invalid-element.ini"));
    ASSERT_TRUE(fuzzed.open(QIODevice::ReadOnly));
    const QByteArray hostiles[] = {"[QvelQuenvale]\nRecentFiles=@Variant(\\0\\0\\0\\v\\x7f\\xff\\xff\\xff)\n",
                                   fuzzed.readAll(), QByteArray()};
    for (const QByteArray& hostile : hostiles) {
        const bool linked = hostile.isEmpty();
        SCOPED_TRACE(hostile.left(40).toStdString());
        qvtest::answerUpdateQuestion();
        QFile::remove(ini);
        QFile::remove(bad);
        if (linked) {
            ASSERT_TRUE(put(target, "precious"));
            ASSERT_TRUE(QFile::link(target, ini));
        } else {
            ASSERT_TRUE(put(ini, hostile));
        }
        QStringList warnings;
        QuenvaleHooks hooks;
        // Straight to the start-up: nothing may read the file before it.
        hooks.shown = [&](QvelQuenvale* w) {
            QMetaObject::invokeMethod(w->logModel(), "internalAddLog");
            for (const QvelLogEntry& e : w->logModel()->entries()) {
                if (e.level == 50 && e.message.startsWith("The settings file '" + ini + "' was refused"))
                    warnings << e.message;
            }
            QTimer::singleShot(0, w, &QWidget::close);
        };
        // Defaults: the first-run update question comes again.
        QStringList dialogs;
        QvelPrompt::setDialogScript([&](QDialog& d) {
            dialogs << d.windowTitle();
            return int(QDialog::Rejected);
        });
        const int rc = quenvaleMain(1, argv0, hooks);
        qvtest::failOnUnscriptedPrompts();
        EXPECT_EQ(dialogs, QStringList({"Automatic Update Settings"}));
        EXPECT_EQ(rc, 0);
        ASSERT_EQ(warnings.size(), 1);
        EXPECT_TRUE(warnings.first().contains(bad)) << warnings.first().toStdString();
        // The program wrote its own settings anew, into a file of its own.
        EXPECT_TRUE(QFileInfo(ini).isFile());
        EXPECT_FALSE(QFileInfo(ini).isSymLink());
        EXPECT_TRUE(QSettings().contains("QvelQuenvale/windowState"));
        if (linked) {
            EXPECT_TRUE(QFileInfo(bad).isSymLink());
            QFile t(target);
            ASSERT_TRUE(t.open(QIODevice::ReadOnly));
            EXPECT_EQ(t.readAll(), QByteArray("precious"));
        } else {
            QFile aside(bad);
            ASSERT_TRUE(aside.open(QIODevice::ReadOnly));
            EXPECT_EQ(aside.readAll(), hostile);
        }
    }
    QFile::remove(bad);
}
