// The About dialog, the bug-report mail and the plug-in dialog, offscreen; links
// and mail are caught by URL handlers instead of the desktop's.
#include <QAction>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QLabel>
#include <QOperatingSystemVersion>
#include <QPushButton>
#include <QRegularExpression>
#include <QTextEdit>
#include <QTreeWidget>
#include <QUrlQuery>
#include <gtest/gtest.h>
#include <memory>
#include <quenvale/qvelplugininterface.h>

#include "prompttesting.h"
#include "qvelbugreport.h"
#include "qvelplugindialog.h"
#include "qvelpluginregistry.h"
#include "qvelquenvale.h"
#include "qvelquenvale_p.h"
#include "qvelversiondialog.h"

namespace {
// Takes the addresses the desktop would open, for one scheme, while it lives.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    // The scheme is kept because the destructor has to name the same one to take the handler away
    // again.
    explicit UrlCatcher(const QString& scheme) : m_scheme(scheme)
    {
        // Qt calls the handler by its slot name, so "open" must match a slot that takes one QUrl,
        // and the class needs Q_OBJECT for it to be found.
        QDesktopServices::setUrlHandler(scheme, this, "open");
    }
    // Handlers are registered for the whole process; without this, addresses of the scheme would
    // still be routed here after the test that wanted them.
    ~UrlCatcher() override { QDesktopServices::unsetUrlHandler(m_scheme); }
    QList<QUrl> opened;

public slots:
    void open(const QUrl& url) { opened << url; }

private:
    QString m_scheme;
};

// Each doubled backslash is one separator in the text, so five of them part six fields: version,
// source time, build time, vendor, vendor info and compiler.
const QString sixPartStack =
    QStringLiteral("1.4.2\\2027-03-01 16:20:41\\Mar 02 2027 17:16:29\\Tarrowind\\OPC UA stack layer\\GNU 12.2.0");
// Version and vendor info differ from the stack's text, so a mix-up of the two shows in the
// expected output.
const QString sixPartPlatform =
    QStringLiteral("1.0.1\\2027-03-01 16:20:41\\Mar 02 2027 17:16:29\\Tarrowind\\Linux platform layer\\GNU 12.2.0");
// Order: stack version, stack configuration, platform version, platform configuration. It must
// stay below the two strings it copies, as globals of one source file are initialised from top to
// bottom.
const QvelStackTexts fixedTexts{sixPartStack, QStringLiteral("TRANSPORT=opc.tcp\\POLICIES=None,Basic256Sha256"),
                                sixPartPlatform, QStringLiteral("OPENSSL=3.0.17\\IPV6=yes")};

// The fixed head of every expected mail. It holds the program's version, so a new version number
// changes this text and the one in the dialog test.
const char* const questions = "Overview:\n   (Insert Text here)\n\nSteps to Reproduce:\n   (Insert Text here)\n\n"
                              "Actual Results:\n   (Insert Text here)\n\nExpected Results:\n   (Insert Text here)\n\n\n\n\n\n"
                              "Quenvale:\n   Version 1.0.0 1\n\n";
// What sixPartPlatform becomes in the mail: each field gets its label and an indent of three
// spaces, and an empty line closes the block.
const char* const labelledPlatform = "Platform Layer Version:\n   Version:1.0.1\n   Source Timestamp:2027-03-01 16:20:41\n"
                                     "   Build Timestamp:Mar 02 2027 17:16:29\n   Vendor Name:Tarrowind\n"
                                     "   Vendor Info:Linux platform layer\n   Compiler:GNU 12.2.0\n\n";

struct VersionTextCase
{
    const char* name;
    QString stackVersion;
    // The expected stack version section only; the rest of the mail is the same for each row.
    const char* lines;
};
} // namespace

TEST(VersionDialog, StackInformationShowsEachPartOnItsOwnLine)
{
    // Every backslash turns into a line break, in the version texts and the configurations alike.
    // An empty system name is shown as "Unknown Version", while the mail leaves that line blank.
    EXPECT_EQ(QvelVersionDialog::stackInformation(fixedTexts, QString()),
              "<b>Stack Version</b><br/>1.4.2<br/>2027-03-01 16:20:41<br/>Mar 02 2027 17:16:29<br/>Tarrowind<br/>"
              "OPC UA stack layer<br/>GNU 12.2.0<br/><br/>"
              "<b>Stack Configuration</b><br/>TRANSPORT=opc.tcp<br/>POLICIES=None,Basic256Sha256<br/><br/>"
              "<b>Platform Layer Version</b><br/>1.0.1<br/>2027-03-01 16:20:41<br/>Mar 02 2027 17:16:29<br/>"
              "Tarrowind<br/>Linux platform layer<br/>GNU 12.2.0<br/><br/>"
              "<b>Platform Layer Configuration</b><br/>OPENSSL=3.0.17<br/>IPV6=yes<br/><br/>"
              "<b>Operating System:</b><br/>Unknown Version<br/>");
    EXPECT_TRUE(QvelVersionDialog::stackInformation(fixedTexts, "Windows 7, Windows Server 2008 R2")
                    .endsWith("<b>Operating System:</b><br/>Windows 7, Windows Server 2008 R2<br/>"));
}

TEST(VersionDialog, ShowsTheBuildAndOpensTheLicenceFolder)
{
    // Has to exist before the click below, or the licence folder would go to the desktop's file
    // manager.
    UrlCatcher files("file");
    QvelVersionDialog dialog(nullptr);
    EXPECT_EQ(dialog.objectName(), "QvelVersionDialog");
    EXPECT_EQ(dialog.windowTitle(), "Quenvale");
    const QString version = dialog.label_Quenvale->text();
    EXPECT_TRUE(version.startsWith("<b>Quenvale</b><br/>Version 1.0.0 1<br/><br/><b>")) << version.toStdString();
    // The pattern has no anchors, so the 40 hex digits may stand anywhere, but they must fill a
    // bold element of their own.
    EXPECT_TRUE(QRegularExpression("<b>[0-9a-f]{40}</b>").match(version).hasMatch()) << version.toStdString();
    EXPECT_TRUE(version.endsWith("<b>Stack Version Information</b>"));
    EXPECT_TRUE(dialog.label_Copyright->text().contains("Click 'Open License Folder' to open the license folder."));
    // The running stack's texts, on a system that is not Windows.
    const QString stack = dialog.textEdit_Version->toPlainText();
    // section(…, 0, 0) is the text before the first backslash, "1.4.2" for a text like
    // sixPartStack. Taking it from the running stack keeps the test independent of the stack's
    // release.
    EXPECT_TRUE(stack.startsWith("Stack Version\n" + QvelStackTexts::current().stackVersion.section('\\', 0, 0)))
        << stack.toStdString();
    EXPECT_TRUE(stack.endsWith("Operating System:\nUnknown Version")) << stack.toStdString();
    EXPECT_TRUE(dialog.pushButton_Ok->isDefault());
    EXPECT_FALSE(dialog.pushButton_LicenseInfo->isDefault());

    dialog.pushButton_LicenseInfo->click();
    // An assertion that ends the test, since the next line indexes the list.
    ASSERT_EQ(files.opened.size(), 1);
    // QUrl does not resolve ".." when it compares, so the dialog must build the path in just this
    // form.
    EXPECT_EQ(files.opened[0], QUrl::fromLocalFile(QCoreApplication::applicationDirPath() + "/../lic/"));
}

TEST(BugReport, BodyNamesProgramStackAndSystem)
{
    // Six fields are labelled. With seven, the first six are labelled and the extra one follows
    // the empty line without label or indent. With five, no field is labelled: each stands on its
    // own line, and the empty third one leaves a blank line.
    const VersionTextCase cases[] = {
        {"six_parts", sixPartStack,
         "Stack Version:\n   Version:1.4.2\n   Source Timestamp:2027-03-01 16:20:41\n"
         "   Build Timestamp:Mar 02 2027 17:16:29\n   Vendor Name:Tarrowind\n   Vendor Info:OPC UA stack layer\n"
         "   Compiler:GNU 12.2.0\n\n"},
        {"seven_parts", sixPartStack + "\\debug build",
         "Stack Version:\n   Version:1.4.2\n   Source Timestamp:2027-03-01 16:20:41\n"
         "   Build Timestamp:Mar 02 2027 17:16:29\n   Vendor Name:Tarrowind\n   Vendor Info:OPC UA stack layer\n"
         "   Compiler:GNU 12.2.0\n\ndebug build\n"},
        {"five_parts", "1.4.2\\2027-03-01\\\\Tarrowind\\GNU 12.2.0",
         "Stack Version:\n1.4.2\n2027-03-01\n\nTarrowind\nGNU 12.2.0\n"},
    };
    for (const VersionTextCase& c : cases) {
        // A fresh copy for each row, so that only the stack version differs from fixedTexts.
        QvelStackTexts texts = fixedTexts;
        texts.stackVersion = c.stackVersion;
        // The questions are wrapped in a QString because two plain C strings cannot be joined with
        // +. The empty system name leaves a last line of three spaces.
        EXPECT_EQ(QvelBugReport::body(texts, QString()),
                  QString(questions) + c.lines
                      + "Stack Configuration:\n   TRANSPORT=opc.tcp\n   POLICIES=None,Basic256Sha256\n\n"
                      + labelledPlatform
                      + "Platform Layer Configuration:\n   OPENSSL=3.0.17\n   IPV6=yes\n\n"
                        "Operating System:\n   \n")
            << c.name;
    }
    // The layer's own texts have the six-part form.
    EXPECT_EQ(QvelStackTexts::current().stackVersion.count('\\'), 5);
    // Five separators make six fields; with fewer, the mail would fall back to unlabelled lines as
    // in the five_parts row.
    EXPECT_EQ(QvelStackTexts::current().platformVersion.count('\\'), 5);
}

TEST(BugReport, WindowsReleasesByVersion)
{
    struct Case
    {
        QOperatingSystemVersion os;
        const char* dialog;
        const char* mail;
    };
    // Version 6.3 has a name in the dialog but none in the mail, and 10.0 has none in either. The
    // macOS row repeats the numbers of Windows 7 to show that the system type counts as well as
    // the version.
    const Case cases[] = {
        {QOperatingSystemVersion(QOperatingSystemVersion::Windows, 5, 1), "Windows XP", "Windows XP"},
        {QOperatingSystemVersion(QOperatingSystemVersion::Windows, 6, 1), "Windows 7, Windows Server 2008 R2",
         "Windows 7, Windows Server 2008 R2"},
        {QOperatingSystemVersion(QOperatingSystemVersion::Windows, 6, 3), "Windows 8.1", ""},
        {QOperatingSystemVersion(QOperatingSystemVersion::Windows, 10, 0), "", ""},
        {QOperatingSystemVersion(QOperatingSystemVersion::MacOS, 6, 1), "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(QvelBugReport::windowsName(c.os, false), c.dialog) << c.os.name().toStdString();
        // The flag picks the mail's naming; false above picks the dialog's.
        EXPECT_EQ(QvelBugReport::windowsName(c.os, true), c.mail) << c.os.name().toStdString();
    }
}

TEST(BugReport, MailCarriesTheBodyWhateverItHolds)
{
    // These characters have a meaning of their own in an address: a bare "&" would end the body
    // after "a ", and a bare "#" would start the fragment.
    const QString body = "a & b = 100% #1?\nline two";
    const QUrl url = QvelBugReport::mailUrl(body);
    EXPECT_EQ(url.scheme(), "mailto");
    EXPECT_EQ(url.path(), "Tarrowind Quenvale Support <quenvale-bugs@tarrowind.example>");
    const QUrlQuery query(url);
    EXPECT_EQ(query.queryItemValue("subject", QUrl::FullyDecoded), "Bug in Quenvale");
    // FullyDecoded is needed for a true comparison, as the default form leaves an escape such as
    // %25 in place.
    EXPECT_EQ(query.queryItemValue("body", QUrl::FullyDecoded), body);
}

TEST(BugReport, CommandHandsTheMailOverOrSaysWhereToSendIt)
{
    std::unique_ptr<QvelQuenvale> window(new QvelQuenvale(nullptr, Qt::WindowFlags()));
    {
        // The block ends this catcher before another handler is set for the same scheme; if it
        // lived on, its destructor would run only at the end of the test.
        UrlCatcher mail("mailto");
        QvelQuenvalePrivate::get(window)->actionHelpReportBug->trigger();
        ASSERT_EQ(mail.opened.size(), 1);
        const QString body = QUrlQuery(mail.opened[0]).queryItemValue("body", QUrl::FullyDecoded);
        EXPECT_EQ(body, QvelBugReport::body(QvelStackTexts::current(), QString()));
    }
    // A handler that cannot take the address stands for a desktop without a mail client.
    QObject refusing;
    // The call by name finds no such slot, so openUrl returns false and the command has to show
    // its message instead.
    QDesktopServices::setUrlHandler("mailto", &refusing, "noSuchSlot");
    QStringList shown;
    // The script writes to a local list by reference, so it must not be called after the test has
    // returned.
    QvelPrompt::setScript([&](const QvelPromptRequest& r) {
        shown << r.title << r.text;
        return QMessageBox::Ok;
    });
    QvelQuenvalePrivate::get(window)->actionHelpReportBug->trigger();
    QDesktopServices::unsetUrlHandler("mailto");
    qvtest::failOnUnscriptedPrompts();
    // Title and text of one prompt; a second prompt would add two more entries and fail the
    // comparison.
    EXPECT_EQ(shown, QStringList({"Preparing E-Mail failed",
                                  "There seems no E-Mail client to be installed on your computer.\nTo report a bug, "
                                  "please send an E-Mail with a description to <quenvale-bugs@tarrowind.example>."}));
}

namespace {
// Offers document types without the general plug-in interface. Q_INTERFACES is what lets
// qobject_cast find the one it has.
class TypesPlugin : public QObject, public QvelDocumentInterface
{
    Q_OBJECT
    Q_INTERFACES(QvelDocumentInterface)
public:
    // Three dots, none and two: only the first is an ellipsis to be cut.
    QStringList documentTypes() const override { return {"Trend...", "Table", "Gauge.."}; }
    QWidget* createDocument(const QString&) override { return nullptr; }
    QString documentDescription(const QString&) const override { return QString(); }
};

// Reads the first column of the direct children, in tree order; a deeper level takes another call
// on the child.
QStringList childTexts(const QTreeWidgetItem* item)
{
    QStringList texts;
    for (int i = 0; i < item->childCount(); ++i)
        texts << item->child(i)->text(0);
    return texts;
}
} // namespace

TEST(PluginDialog, ListsTheBuiltInPluginsAndTheirInterfaces)
{
    // Declared before the dialog, which is given a pointer to the window's registry, so the window
    // is destroyed last.
    std::unique_ptr<QvelQuenvale> window(new QvelQuenvale(nullptr, Qt::WindowFlags()));
    QvelPluginDialog dialog(&window->pluginRegistry(), nullptr);
    EXPECT_EQ(dialog.windowTitle(), "Plugin Information");
    EXPECT_EQ(dialog.label->text(), "Quenvale found the following plugins:");
    EXPECT_EQ(dialog.tree->selectionMode(), QAbstractItemView::NoSelection);
    QTreeWidget* tree = dialog.tree;
    // A new built-in plug-in changes this count.
    ASSERT_EQ(tree->topLevelItemCount(), 14);
    QStringList names;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* row = tree->topLevelItem(i);
        names << row->text(0);
        EXPECT_TRUE(row->font(0).bold()) << row->text(0).toStdString();
        EXPECT_TRUE(row->isExpanded()) << row->text(0).toStdString();
    }
    QStringList sorted = names;
    // This sort is case-sensitive, so the dialog's order must put capitals before small letters
    // too.
    sorted.sort();
    EXPECT_EQ(names, sorted);
    EXPECT_EQ(names[0], "Attribute Plugin (Static Plugin)");
    EXPECT_EQ(childTexts(tree->topLevelItem(0)), QStringList({"PluginInterface", "ApplicationEventInterface"}));

    // Looked up by its text, so the check does not depend on the row's place. Without
    // MatchRecursive only top-level rows are searched.
    const QList<QTreeWidgetItem*> da = tree->findItems("Data Access Plugin (Static Plugin)", Qt::MatchExactly);
    ASSERT_EQ(da.size(), 1);
    EXPECT_EQ(childTexts(da[0]), QStringList({"PluginInterface", "ApplicationEventInterface", "DocumentInterface"}));
    // Child 2 is the DocumentInterface entry of the list just checked, and its own children are
    // the document types.
    EXPECT_EQ(childTexts(da[0]->child(2)), QStringList({"Data Access View"}));
}

TEST(PluginDialog, DropsATrailingEllipsisAndShowsObjectsWithoutThePluginInterface)
{
    // Without a registry the dialog starts with no rows, so the three counted below come from the
    // addPlugin calls alone.
    QvelPluginDialog dialog(nullptr, nullptr);
    TypesPlugin types;
    QObject plain;
    dialog.addPlugin(&types, "Static Plugin");
    dialog.addPlugin(&plain, "Static Plugin");
    // A null object still gets a row, with just the given text and no children.
    dialog.addPlugin(nullptr, "Static Plugin");
    QTreeWidget* tree = dialog.tree;
    ASSERT_EQ(tree->topLevelItemCount(), 3);
    // With no plug-in interface to supply a name, the row shows the kind alone, not "Name (Static
    // Plugin)".
    EXPECT_EQ(tree->topLevelItem(0)->text(0), "Static Plugin");
    EXPECT_EQ(childTexts(tree->topLevelItem(0)), QStringList({"DocumentInterface"}));
    // "Trend..." loses its three dots, while "Gauge.." keeps its two.
    EXPECT_EQ(childTexts(tree->topLevelItem(0)->child(0)), QStringList({"Trend", "Table", "Gauge.."}));
    for (int i = 1; i < 3; ++i) {
        EXPECT_EQ(tree->topLevelItem(i)->text(0), "Static Plugin");
        EXPECT_EQ(tree->topLevelItem(i)->childCount(), 0);
    }
}

#include "aboutdialogs_test.moc"
