// Every image name the sources use is in a compiled-in collection and decodes.
#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QRegularExpression>
#include <QSet>
#include <QTextStream>

#include "pluginimages.h"
#include "qvelicon.h"
#include "qvelrawimage.h"

int qInitResources_quenvale_images();
int qInitResources_quenvale_images_raw();

namespace {
// The image names written in the program's and the plug-ins' sources and build files.
QMap<QString, QString> namesInSources()
{
    static const QRegularExpression name(QStringLiteral(R"(:/[A-Za-z0-9_./-]+\.(png|svg|jpg|gif|ico|xpm))"));
    QMap<QString, QString> names; // name -> first file that uses it
    for (const char* root : {"applications", "plugins"}) {
        QDirIterator it(QStringLiteral(QV_SOURCE_DIR "/") + QLatin1String(root), QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            if (!path.contains(QRegularExpression(QStringLiteral(R"(\.(cpp|h|ui|cmake|txt)$)"))))
                continue;
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly))
                continue;
            const QString text = QString::fromUtf8(file.readAll());
            auto match = name.globalMatch(text);
            while (match.hasNext()) {
                const QString found = match.next().captured(0);
                if (!names.contains(found))
                    names.insert(found, path.mid(int(qstrlen(QV_SOURCE_DIR)) + 1));
            }
        }
    }
    return names;
}

class Images : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        qInitResources_quenvale_images();
        qInitResources_quenvale_images_raw();
        registerPluginImages();
    }
};
} // namespace

TEST_F(Images, EveryNameUsedExistsAndDecodes)
{
    const QMap<QString, QString> names = namesInSources();
    // The table of the program's images alone names more than this.
    ASSERT_GT(names.size(), 80);
    QStringList missing;
    for (auto it = names.cbegin(); it != names.cend(); ++it) {
        if (!QFile::exists(it.key()))
            missing << it.key() + QStringLiteral(" (") + it.value() + QLatin1Char(')');
        else if (QImage(it.key()).isNull())
            missing << it.key() + QStringLiteral(" does not decode");
    }
    EXPECT_TRUE(missing.isEmpty()) << missing.join(QLatin1Char('\n')).toStdString();
}

// Tree and tool bar icons are drawn at 16 px; the program's own pictures are larger.
TEST_F(Images, SizesFitTheirUse)
{
    for (const char* name : {":/images/object.png", ":/images/filenew.png", ":/images/serverconnect.png",
                             ":/brimlet/images/encrypted.png", ":/images/quenvale_logo_16x16.png"}) {
        EXPECT_EQ(QImage(QLatin1String(name)).size(), QSize(16, 16)) << name;
    }
    EXPECT_GE(QImage(QStringLiteral(":/images/quenvale.png")).width(), 32);
    EXPECT_GE(QImage(QStringLiteral(":/images/quenvale_splash.png")).width(), 400);
    // An overlay leaves the image below it visible.
    const QImage overlay(QStringLiteral(":/images/contact_busy_overlay.png"));
    EXPECT_TRUE(overlay.hasAlphaChannel());
    EXPECT_EQ(qAlpha(overlay.pixel(1, 1)), 0);
}

// The start-up copies the pre-decoded form instead of decoding the PNG: it must be
// there for every image and show the same pixels.
TEST_F(Images, PreDecodedFormsMatchTheirPngs)
{
    static int argc = 1;
    static char arg0[] = "images_test";
    static char* argv[] = {arg0, nullptr};
    static QGuiApplication app(argc, argv);
    int compared = 0;
    QDirIterator it(QStringLiteral(":/"), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString name = it.next();
        if (!name.endsWith(QLatin1String(".png")) || name.startsWith(QLatin1String(":/qvelraw/")))
            continue;
        // Where the name resolves to the PNG the pre-decoded form was made from, the
        // start-up takes that form.
        QFile raw(QLatin1String(":/qvelraw/") + name.mid(2));
        QFile png(name);
        QvelRawImageHeader header{};
        bool ours = raw.open(QIODevice::ReadOnly) && png.open(QIODevice::ReadOnly)
                    && raw.read(reinterpret_cast<char*>(&header), sizeof header) == qint64(sizeof header);
        if (ours) {
            const QByteArray bytes = png.readAll();
            ours = header.pngSize == uint(bytes.size())
                   && header.pngHash == qvelRawImageHash(reinterpret_cast<const uchar*>(bytes.constData()), size_t(bytes.size()));
        }
        const QImage decoded = QImage(name).convertToFormat(QImage::Format_ARGB32_Premultiplied);
        const QImage shown = qvelPngPixmap(name).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        EXPECT_EQ(shown, decoded) << name.toStdString();
        compared += ours ? 1 : 0;
    }
    // The table's images, but for the few a plug-in's own collection holds under the same name.
    EXPECT_GE(compared, 70);
}
