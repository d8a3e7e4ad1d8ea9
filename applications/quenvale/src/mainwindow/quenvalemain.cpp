#include "quenvalemain.h"

#include <cstdio>
#include <cstdlib>
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSettings>
#include <QTimer>
#include <QTranslator>
#include <memory>
#include <sys/stat.h>
#include <uabase/uaatomicfile.h>
#include <uabase/uadir.h>
#include <uabase/uaplatformsetup.h>
#include <uabase/uaxmldocument.h>

#include "qvelapplicationcertificate.h"
#include <quenvale/jobs/qvelguiqueue.h>
#include "qvelicon.h"
#include "qvelprompt.h"
#include "qvelquenvale.h"
#include "qvelserverconnection.h"
#include "qvelsettingsfile.h"
#include "qvelsplashscreen.h"

namespace {
const char* const dataFolders[] = {
    "tarrowind/quenvale/PKI/own/certs",       "tarrowind/quenvale/PKI/own/private",
    "tarrowind/quenvale/PKI/trusted/crl",     "tarrowind/quenvale/PKI/trusted/certs",
    "tarrowind/quenvale/PKI/issuers/crl",     "tarrowind/quenvale/PKI/issuers/certs",
    "tarrowind/quenvale/PKI/tls_issuers/crl", "tarrowind/quenvale/PKI/tls_issuers/certs",
    "tarrowind/quenvale/PKI/rejected",        "tarrowind/quenvale/trace",
};

// QUENVALE_STALL_LOG=FILE: every time the event loop did not run for more than
// 100 ms, a line "<wall clock ms at its end> <length ms>" is added to FILE; for the
// tests that hold a server still and measure what the window waits. The time the GUI
// thread waited for a processor (its run-queue delay, from the kernel's schedstat) is
// left out: on a busy machine that is the machine's wait, not the window's.
class StallProbe : public QObject
{
public:
    explicit StallProbe(const QString& file) : m_file(file)
    {
        if (!m_file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
            return;
        m_clock.start();
        m_waited = runQueueWaitMs();
        m_timer.setInterval(10);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            const qint64 now = m_clock.elapsed();
            const qint64 waited = runQueueWaitMs();
            const qint64 gap = now - m_last - (waited - m_waited);
            m_last = now;
            m_waited = waited;
            if (gap > 100)
                m_file.write(QByteArray::number(QDateTime::currentMSecsSinceEpoch()) + ' ' +
                             QByteArray::number(gap) + '\n');
        });
        m_timer.start();
    }

private:
    // Milliseconds the calling thread has waited on a run queue so far; 0 where the
    // kernel does not tell.
    static qint64 runQueueWaitMs()
    {
        FILE* in = std::fopen("/proc/thread-self/schedstat", "r");
        if (!in)
            return 0;
        unsigned long long running = 0, waiting = 0;
        const bool read = std::fscanf(in, "%llu %llu", &running, &waiting) == 2;
        std::fclose(in);
        return read ? qint64(waiting / 1000000ULL) : 0;
    }

    QFile m_file;
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_waited = 0;
};

// Older than any write in progress: a working file this old was left by a crash.
const unsigned kStaleSeconds = 600;

QString tr(const char* text)
{
    return QCoreApplication::translate("quenvaleMain", text);
}

// Moves every file of the old folder into target but skip; a file whose target
// exists stays.
void moveFiles(const QString& base, const QString& from, const QString& to, const QString& skip = QString())
{
    QDir dir(base);
    if (!dir.cd(from))
        return;
    const QStringList files = dir.entryList(QDir::Files, QDir::Unsorted);
    for (const QString& file : files) {
        if (file != skip)
            QFile::rename(dir.filePath(file), base + to + file);
    }
}
} // namespace

QString applicationDataPath()
{
    const UaWideString path = UaDir::applicationDataPath();
    return QString::fromUtf16(path.toUtf16(), path.length());
}

void preparePkiFolders()
{
    const QString base = applicationDataPath();
    // Without a data folder the relative paths would land in the working folder.
    if (base.isEmpty())
        return;
    QDir dir(base);
    for (const char* folder : dataFolders) {
        dir.mkpath(tr(folder));
        // A crash in the middle of a key or certificate write leaves its working file.
        UaAtomicFile::removeStale(UaString(dir.filePath(tr(folder)).toUtf8().constData()), kStaleSeconds);
    }
    // Keys and certificates are the user's alone.
    ::chmod(QFile::encodeName(base + QStringLiteral("/tarrowind/quenvale/PKI")).constData(), 0700);
    // The folders between PKI and its leaves too (own, trusted, issuers, tls_issuers).
    for (int i = 0; i < 9; ++i) {
        QString folder = base + QLatin1Char('/') + QLatin1String(dataFolders[i]);
        for (; folder.contains(QLatin1String("/PKI/")); folder = folder.left(folder.lastIndexOf(QLatin1Char('/'))))
            ::chmod(QFile::encodeName(folder).constData(), 0700);
    }

    if (!QDir(base + tr("/tarrowind/quenvale/PKI/CA")).exists())
        return;
    const QString oldCert = base + tr("/tarrowind/quenvale/PKI/CA/certs/quenvale.der");
    const QString ownCert = base + tr("/tarrowind/quenvale/PKI/own/certs/quenvale.der");
    QFile::rename(oldCert, ownCert);
    QFile::rename(base + tr("/tarrowind/quenvale/PKI/CA/private/quenvale_key.pem"),
                  base + tr("/tarrowind/quenvale/PKI/own/private/quenvale_key.pem"));
    moveFiles(base, tr("tarrowind/quenvale/PKI/CA/certs/rejected"), tr("/tarrowind/quenvale/PKI/rejected/"));
    // An own certificate left behind because a newer one exists is no peer of ours:
    // it must not become trusted, so it stays in the old folder.
    moveFiles(base, tr("tarrowind/quenvale/PKI/CA/certs"), tr("/tarrowind/quenvale/PKI/trusted/certs/"),
              QStringLiteral("quenvale.der"));
    moveFiles(base, tr("tarrowind/quenvale/PKI/CA/crl"), tr("/tarrowind/quenvale/PKI/trusted/crl/"));
    QDir pki(base);
    if (pki.cd(tr("tarrowind/quenvale/PKI"))) {
        for (const char* old : {"CA/certs/rejected", "CA/certs", "CA/crl", "CA/private", "CA"})
            pki.rmdir(tr(old));
    }
}

int quenvaleMain(int argc, char** argv, const QuenvaleHooks& hooks)
{
    // Tests bring their own application object; the program makes it here.
    std::unique_ptr<QApplication> ownApp;
    if (!QCoreApplication::instance())
        ownApp.reset(new QApplication(argc, argv));
    // A test's main may have installed a check that fails the test instead.
    if (!QvelGuiQueue::watchingGuiThreadCalls()) {
        // The program tests run it with QUENVALE_GUI_THREAD_CALLS=abort: a service call on
        // the GUI thread ends the run there, with its stack. A user's run logs each service
        // once at debug level.
        if (qgetenv("QUENVALE_GUI_THREAD_CALLS") == "abort")
            QvelGuiQueue::watchGuiThreadCalls([](const char* object, const char* method) {
                std::fprintf(stderr, "quenvale: %s::%s called on the GUI thread\n", object, method);
                std::abort();
            });
        else
            QvelGuiQueue::watchGuiThreadCalls();
    }
    // The core's images live in a static library, so nothing registers them unasked.
    struct Images
    {
        Images()
        {
            Q_INIT_RESOURCE(quenvale_images);
            Q_INIT_RESOURCE(quenvale_images_raw);
        }
        ~Images()
        {
            Q_CLEANUP_RESOURCE(quenvale_images_raw);
            Q_CLEANUP_RESOURCE(quenvale_images);
        }
    } images;

    QTranslator translator;
    translator.load(QStringLiteral("quenvale_") + QLocale::system().name());
    QCoreApplication::installTranslator(&translator);
    QSettings::setDefaultFormat(QvelSettingsFile::safeFormat());
    QCoreApplication::setOrganizationName(tr("tarrowind/quenvale/"));
    QCoreApplication::setApplicationName(tr("quenvale"));
    // Before anything reads it: a hostile settings file is kept aside and defaults are used.
    const QString refusedSettings = QvelSettingsFile::setAsideIfUnsafe(QSettings().fileName());
    UaAtomicFile::removeStale(UaString(QFileInfo(QSettings().fileName()).absolutePath().toUtf8().constData()),
                              kStaleSeconds);

    QPixmap picture = qvelPngPixmap(tr(":/images/quenvale_splash.png"));
    if (picture.isNull()) {
        picture = QPixmap(480, 270);
        picture.fill(QColor(0x1f, 0x3a, 0x5f));
    }
    QvelSplashScreen splash(picture, Qt::WindowStaysOnTopHint);
    QDir pluginDir(QCoreApplication::applicationDirPath());
    if (pluginDir.cd(QStringLiteral("plugins")))
        QCoreApplication::addLibraryPath(pluginDir.absolutePath());
    splash.show();
    QCoreApplication::processEvents();
    splash.showMessage(QStringLiteral("Loading platform layer..."), Qt::AlignLeft, Qt::white);

    UaXmlDocument::initParser();
    const int platform = hooks.platformInit ? hooks.platformInit() : UaPlatformSetup::init();
    if (platform != 0) {
        splash.hide();
        QvelPrompt::critical(nullptr, tr("Quenvale initialization error"),
                             tr("Could not initialize OPC UA platform layer (error=0x%1).")
                                 .arg(QString::number(static_cast<uint>(platform), 16).toUpper().rightJustified(8, QLatin1Char('0'))));
        QCoreApplication::removeTranslator(&translator);
        return platform;
    }
    preparePkiFolders();

    splash.showMessage(QStringLiteral("Loading certificates..."), Qt::AlignLeft, Qt::white);
    const int certificate = hooks.certificateCheck ? hooks.certificateCheck(&splash)
                                                   : QvelApplicationCertificate::instance(&splash)->startupResult();
    if (certificate != 0) {
        QvelApplicationCertificate::destroyInstance();
        UaPlatformSetup::cleanup();
        UaXmlDocument::cleanupParser();
        QCoreApplication::removeTranslator(&translator);
        return -1;
    }

    splash.showMessage(tr("Loading main application..."), Qt::AlignLeft, Qt::white);
    QvelQuenvale* window = new QvelQuenvale(nullptr, Qt::WindowFlags());
    if (!refusedSettings.isEmpty())
        QvelQuenvale::log(QvelLogLevel::Warning, refusedSettings, -1, tr("Quenvale"));
    window->show();
    splash.showMessage(QString(), Qt::AlignLeft, Qt::white);
    splash.closeAfter(3);
    window->askAutomaticUpdate();
    // The arguments given here: a test's own application object has others.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    window->handleCommandLine(arguments);
    if (hooks.shown)
        hooks.shown(window);

    std::unique_ptr<StallProbe> probe;
    if (qEnvironmentVariableIsSet("QUENVALE_STALL_LOG"))
        probe.reset(new StallProbe(qEnvironmentVariable("QUENVALE_STALL_LOG")));
    const int result = QApplication::exec();
    probe.reset();

    QvelQuenvale::resetInstanceCache();
    delete window;
    // The sessions' ends run on step threads and still use the stack: they end before it
    // is cleaned up (a held end is bounded by its disconnect).
    QvelServerConnection::waitForEndedSessions();
    QvelApplicationCertificate::destroyInstance();
    UaPlatformSetup::cleanup();
    UaXmlDocument::cleanupParser();
    QCoreApplication::removeTranslator(&translator);
    return result;
}
