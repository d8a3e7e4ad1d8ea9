// The server diagnostics plug-in and its view without a server: document type,
// forwarding, the form, values into rows, the structure rows with the test PKI's
// chain, the certificate menu, the view's own temporary folder and the server
// selector following status events and removals.
#include <QComboBox>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMetaMethod>
#include <QScrollArea>
#include <QSettings>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTranslator>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <memory>
#include <thread>

#include <qvtest/fakeapplication.h>
#include <quenvale/qveltoolbox.h>
#include <quenvale/qvelvariantmodel.h>
#include <uabase/uaenumdefinition.h>
#include <uabase/uaextensionobject.h>
#include <uabase/uaplatformsetup.h>
#include <uabase/uastatuscode.h>
#include <uabase/uavariant.h>

#include "diagnosticview.h"
#include "qvelserverdiagnosticplugin.h"
#include "qvelserverdiagnosticwidget.h"

namespace {

using qvtest::DiagnosticView;

// The untranslated type name. The tests hand it to createDocument and documentDescription, and the
// language test expects exactly this text while a translator is installed.
const QString kType = QStringLiteral("Server Diagnostics View");

// A file that cannot be opened gives the same empty result as an empty one. The project check
// accepts both, while the certificate test asserts that its chain is not empty before it goes on.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Builds the text expected in a byte string's value column: the bytes 01 AB give "len=2, 0x01AB"
// and no bytes give "len=0, 0x". The certificate test also reads the length back out of this
// format, so the "len=" prefix and the comma matter there.
QString byteText(const QByteArray& bytes)
{
    return QStringLiteral("len=%1, 0x%2").arg(bytes.size()).arg(QString::fromLatin1(bytes.toHex().toUpper()));
}

UaByteString byteString(const QByteArray& bytes)
{
    return UaByteString(bytes.size(), reinterpret_cast<const OpcUa_Byte*>(bytes.constData()));
}

// Reads direct children in row order. Deeper levels need a further call on the child, as done for
// the rows below DiscoveryUrls.
QStringList childTexts(const QTreeWidgetItem* item, int column)
{
    QStringList texts;
    for (int i = 0; i < item->childCount(); ++i)
        texts << item->child(i)->text(column);
    return texts;
}

// An item without a foreground of its own returns a brush of style NoBrush whose colour would
// still have a name. Checking the style first makes the empty string mean "not marked" instead of
// black.
QString colour(const QTreeWidgetItem* item)
{
    const QBrush brush = item->foreground(1);
    return brush.style() == Qt::NoBrush ? QString() : brush.color().name();
}

// Goes through QColor so that both sides of a comparison have the "#rrggbb" form, here "#ff8c00",
// and not the colour's name.
const QString kOrange = QColor(QStringLiteral("darkorange")).name();

// The member order matters: app is declared before plugin, so plugin, which was initialized with a
// pointer to app, is destroyed first. Views made inside a test body are gone before either of
// them.
class ServerDiagnosticTest : public ::testing::Test
{
protected:
    // The platform layer is set up once for the suite, before the first fixture exists, and torn
    // down after the last one. The UA strings, arrays and variants in the tests rely on it.
    static void SetUpTestSuite() { ASSERT_EQ(UaPlatformSetup::init(), 0); }
    static void TearDownTestSuite() { UaPlatformSetup::cleanup(); }
    // gtest builds a new fixture for each test, so this initializes a fresh plug-in with a fresh
    // FakeApplication, and servers added to app in one test are not in the app object of the next.
    void SetUp() override { plugin.initialize(&app); }

    // Constructs the view directly instead of through plugin.createDocument. Tests that use it
    // therefore call serverStatusChanged and serverRemoved on the view itself.
    std::unique_ptr<DiagnosticView> makeView() { return std::unique_ptr<DiagnosticView>(new DiagnosticView(&app)); }

    qvtest::FakeApplication app;
    QvelServerDiagnosticPlugin plugin;
};

TEST_F(ServerDiagnosticTest, PluginOffersOneTypeAndForwardsInCreationOrder)
{
    EXPECT_EQ(plugin.name(), QStringLiteral("Server Diagnostic Plugin"));
    EXPECT_EQ(plugin.documentTypes(), QStringList(kType));
    // A type the plug-in does not offer must give no document and no description, not a fallback
    // view.
    EXPECT_EQ(plugin.createDocument(QStringLiteral("Image Viewer")), nullptr);
    EXPECT_TRUE(plugin.documentDescription(QStringLiteral("Image Viewer")).isEmpty());
    EXPECT_TRUE(plugin.documentDescription(kType).startsWith(
        QStringLiteral("This document type reads out the standardized diagnostic information")));
    EXPECT_EQ(QvelServerDiagnosticPlugin::instance, &plugin);
    // qobject_cast to an interface asks qt_metacast for the interface id, so the ids must resolve
    // as well as the class names. A missing Q_INTERFACES entry would show up here as a null
    // pointer.
    for (const char* name : {"QvelServerDiagnosticPlugin", "QvelPluginInterface", "QvelDocumentInterface",
                             "QvelAppEventInterface", QvelPluginInterface_iid, QvelDocumentInterface_iid,
                             QvelAppEventInterface_iid})
        EXPECT_NE(plugin.qt_metacast(name), nullptr) << name;

    // Three views in a fixed order: the middle one is destroyed below, so the forwarding is
    // checked across a gap with a neighbour on both sides.
    std::unique_ptr<QWidget> first(plugin.createDocument(kType));
    std::unique_ptr<QWidget> closed(plugin.createDocument(kType));
    std::unique_ptr<QWidget> third(plugin.createDocument(kType));
    auto* view = qobject_cast<QvelServerDiagnosticWidget*>(first.get());
    ASSERT_NE(view, nullptr);
    // Without a parent the unique_ptr is the sole owner; a parent widget would delete the view a
    // second time.
    EXPECT_EQ(view->parent(), nullptr);
    for (const char* name : {"QvelServerDiagnosticWidget", "QvelDocumentWidgetInterface",
                             QvelDocumentWidgetInterface_iid, "UaSubscriptionCallback"})
        EXPECT_NE(view->qt_metacast(name), nullptr) << name;
    // qt_metacast returns a void pointer, so it must already point at the UaSubscriptionCallback
    // base inside the object. With several base classes that address can differ from the start of
    // the view, and calls through a wrong one would use the wrong virtual table.
    EXPECT_EQ(static_cast<UaClientSdk::UaSubscriptionCallback*>(view->qt_metacast("UaSubscriptionCallback")),
              static_cast<UaClientSdk::UaSubscriptionCallback*>(view));

    QStringList heard;
    for (QWidget* w : {first.get(), closed.get(), third.get()}) {
        // The pointers are told apart while all three views are alive. The name is captured by
        // value because it ends with this turn of the loop, while heard is shared by reference to
        // keep one common order.
        const QString name = w == first.get() ? QStringLiteral("first") : w == third.get() ? QStringLiteral("third")
                                                                                          : QStringLiteral("closed");
        QObject::connect(static_cast<QvelServerDiagnosticWidget*>(w),
                         &QvelServerDiagnosticWidget::sigSessionStatusChanged,
                         [&heard, name](uint id, QvelConnectionStatus, const NamespaceMap&) {
                             heard << QStringLiteral("%1:%2").arg(name).arg(id);
                         });
    }
    // From here on the plug-in must not forward to the destroyed view: a pointer left in its list
    // would be used after the object is gone. The expected list below has no "closed" entry.
    closed.reset();
    plugin.serverStatusChanged(7, QvelConnectionStatus::Disconnected, NamespaceMap());
    plugin.serverStatusChanged(8, QvelConnectionStatus::Connecting, NamespaceMap());
    // The first event reaches both views before the second one starts. No event loop runs in
    // between, so the signals have to be emitted within the serverStatusChanged call itself.
    EXPECT_EQ(heard, QStringList({"first:7", "third:7", "first:8", "third:8"}));
    // Each live view took the new servers into its selector, and removes them again.
    auto* box = first->findChild<QComboBox*>(QStringLiteral("comboBox_serverName"));
    auto* thirdBox = third->findChild<QComboBox*>(QStringLiteral("comboBox_serverName"));
    EXPECT_EQ(box->count(), 2);
    EXPECT_EQ(thirdBox->count(), 2);
    plugin.serverRemoved(7);
    EXPECT_EQ(box->count(), 1);
    EXPECT_EQ(thirdBox->count(), 1);
    // The entry's data holds the server id. After 7 is removed, 8 moves up to index 0, so an entry
    // has to be found by its id and not by a remembered position.
    EXPECT_EQ(box->itemData(0).toUInt(), 8u);

    // Neither the plug-in nor its views write to the project.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("project.ini"));
    {
        // The inner scope ends the QSettings object before the file itself is read below.
        QSettings project(file, QSettings::IniFormat);
        project.beginGroup(QStringLiteral("ServerDiagnosticPlugin"));
        plugin.saveProjectSettings(&project);
        view->saveSettings(&project);
        plugin.loadProjectSettings(&project, ServerIdMap());
        view->restoreSettings(&project, ServerIdMap());
        // allKeys lists the keys of the current group and below. Leaving the group first makes the
        // check cover the whole file, including keys written outside "ServerDiagnosticPlugin".
        project.endGroup();
        project.sync();
        EXPECT_TRUE(project.allKeys().isEmpty());
    }
    // Passes for a file that was not created as well as for one holding nothing but white space.
    EXPECT_TRUE(readFile(file).trimmed().isEmpty());
}

// A translation of the plug-in's texts into another language.
class GermanTexts : public QTranslator
{
public:
    // Answers for one text in one context. The null string for everything else tells Qt that there
    // is no translation, so the source text is used.
    QString translate(const char* context, const char* text, const char*, int) const override
    {
        if (QLatin1String(context) == QLatin1String("QvelServerDiagnosticPlugin") &&
            QLatin1String(text) == QLatin1String("Server Diagnostics View"))
            return QStringLiteral("Serverdiagnoseansicht");
        return QString();
    }
    // The base class reports itself empty as long as no translation file is loaded, and
    // installTranslator returns false for an empty translator. Without this override the ASSERT in
    // the test below would fail.
    bool isEmpty() const override { return false; }
};

// A project stores the type a document was made with: it is the same whatever the
// program's language, so the document reopens under another one.
TEST_F(ServerDiagnosticTest, DocumentTypeDoesNotDependOnTheLanguage)
{
    // Taken before the translator is installed, so the comparison below would catch a name that is
    // translated when it is asked for.
    const QStringList english = plugin.documentTypes();
    GermanTexts german;
    ASSERT_TRUE(QCoreApplication::installTranslator(&german));
    EXPECT_EQ(plugin.documentTypes(), english);
    EXPECT_EQ(plugin.documentTypes(), QStringList(kType));
    // This is the reopening of a stored document: the type text from the project must still be
    // recognised while the other language is active.
    std::unique_ptr<QWidget> stored(plugin.createDocument(kType));
    EXPECT_NE(stored, nullptr);
    EXPECT_FALSE(plugin.documentDescription(kType).isEmpty());
    QCoreApplication::removeTranslator(&german);
}

TEST_F(ServerDiagnosticTest, FormHasTheNamedPartsColumnsAndHiddenListHeaders)
{
    auto view = makeView();
    EXPECT_EQ(view->objectName(), QStringLiteral("ServerDiagnosticDocument"));
    EXPECT_EQ(view->size(), QSize(525, 617));

    // Object names paired with the class each part must have. The view looks its parts up as typed
    // widgets, so a renamed or retyped part in the form shows up here by name.
    const struct
    {
        const char* name;
        const char* kind;
    } parts[] = {{"comboBox_serverName", "QComboBox"},
                 {"label", "QLabel"},
                 {"tabWidget", "QTabWidget"},
                 {"treeWidget_discovery", "QTreeWidget"},
                 {"treeWidget_discoveryDetails", "QTreeWidget"},
                 {"treeWidget_buildInfo", "QTreeWidget"},
                 {"treeWidget_serverDiagnostics", "QTreeWidget"},
                 {"treeWidget_serverStatus", "QTreeWidget"},
                 {"treeWidget_serverRedundancy", "QTreeWidget"},
                 {"treeWidget_serverCapabilities", "QTreeWidget"},
                 {"treeWidget_sessions", "QTreeWidget"},
                 {"treeWidget_sessionDiagnostics", "QTreeWidget"},
                 {"treeWidget_sessionSecurityDiagnostics", "QTreeWidget"},
                 {"treeWidget_subscriptions", "QTreeWidget"},
                 {"treeWidget_subscriptionDiagnostics", "QTreeWidget"},
                 {"toolButton_refreshSessions", "QToolButton"},
                 {"toolButton_refreshSubscriptions", "QToolButton"},
                 {"qveltoolbox_discovery", "QvelToolBox"},
                 {"qveltoolbox", "QvelToolBox"},
                 {"qveltoolbox_2", "QvelToolBox"},
                 {"qveltoolbox_3", "QvelToolBox"},
                 {"scrollArea", "QScrollArea"},
                 {"scrollArea_2", "QScrollArea"},
                 {"scrollArea_3", "QScrollArea"},
                 {"scrollArea_4", "QScrollArea"}};
    for (const auto& p : parts) {
        QObject* found = view->findChild<QObject*>(QLatin1String(p.name));
        // Stops the test on a missing part because the next line dereferences it.
        ASSERT_NE(found, nullptr) << p.name;
        // inherits compares class names along the meta-object chain, so a subclass passes too, and
        // QvelToolBox has to be registered under its own name rather than that of its base class.
        EXPECT_TRUE(found->inherits(p.kind)) << p.name;
    }

    auto* tabs = view->part<QTabWidget>("tabWidget");
    // Fatal, because widget(i) returns null for an index beyond the pages and the loop below
    // dereferences it.
    ASSERT_EQ(tabs->count(), 4);
    EXPECT_EQ(tabs->currentIndex(), 0);
    const QStringList tabNames = {"tab", "tab_2", "tab_3", "tab_4"};
    const QStringList tabTexts = {"Endpoints", "Server Information", "Session Diagnostics",
                                  "Subscription Diagnostics"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(tabs->widget(i)->objectName(), tabNames[i]);
        EXPECT_EQ(tabs->tabText(i), tabTexts[i]);
    }

    // The nine trees that show a parameter beside its value. They must be empty here since the
    // fake application has no servers yet when the view is made.
    for (const char* name : {"treeWidget_discoveryDetails", "treeWidget_buildInfo", "treeWidget_serverDiagnostics",
                             "treeWidget_serverStatus", "treeWidget_serverRedundancy",
                             "treeWidget_serverCapabilities", "treeWidget_sessionDiagnostics",
                             "treeWidget_sessionSecurityDiagnostics", "treeWidget_subscriptionDiagnostics"}) {
        QTreeWidget* tree = view->part(name);
        EXPECT_EQ(tree->columnCount(), 2) << name;
        EXPECT_EQ(tree->headerItem()->text(0), QStringLiteral("Parameter")) << name;
        EXPECT_EQ(tree->headerItem()->text(1), QStringLiteral("Value")) << name;
        EXPECT_FALSE(tree->header()->isHidden()) << name;
        EXPECT_EQ(tree->topLevelItemCount(), 0) << name;
        // The details tree scrolls by whole rows, the other eight trees by pixels.
        const auto mode = QLatin1String(name) == QLatin1String("treeWidget_discoveryDetails")
                              ? QAbstractItemView::ScrollPerItem
                              : QAbstractItemView::ScrollPerPixel;
        EXPECT_EQ(tree->verticalScrollMode(), mode) << name;
    }
    // The three lists used for selecting have a single column, so a header line would carry no
    // information and stays hidden.
    for (const char* name : {"treeWidget_discovery", "treeWidget_sessions", "treeWidget_subscriptions"}) {
        QTreeWidget* tree = view->part(name);
        EXPECT_EQ(tree->columnCount(), 1) << name;
        EXPECT_TRUE(tree->header()->isHidden()) << name;
        EXPECT_EQ(tree->topLevelItemCount(), 0) << name;
    }

    // The page titles are compared as one string joined with "|", which checks their wording and
    // their order together.
    const struct
    {
        const char* name;
        const char* texts;
        int pages;
    } boxes[] = {{"qveltoolbox_discovery", "FindServers Response", 1},
                 {"qveltoolbox", "Build Info|Server Diagnostics|Server Status|Server Redundancy|Server Capabilities", 5},
                 {"qveltoolbox_2", "Session Diagnostics|Session Security Diagnostics", 2},
                 {"qveltoolbox_3", "Subscription Diagnostics", 1}};
    for (const auto& b : boxes) {
        auto* box = view->part<QvelToolBox>(b.name);
        EXPECT_EQ(box->itemTexts(), QLatin1String(b.texts)) << b.name;
        EXPECT_EQ(box->count(), b.pages) << b.name;
    }
    // Ties page indexes to object names at both ends of the box: index 0 is "page" and index 4,
    // the last of five, is "Seite_4".
    EXPECT_EQ(view->part<QvelToolBox>("qveltoolbox")->widget(0), view->part<QWidget>("page"));
    EXPECT_EQ(view->part<QvelToolBox>("qveltoolbox")->widget(4), view->part<QWidget>("Seite_4"));

    auto* sessions = view->part<QToolButton>("toolButton_refreshSessions");
    auto* subscriptions = view->part<QToolButton>("toolButton_refreshSubscriptions");
    EXPECT_EQ(sessions->text(), QStringLiteral("..."));
    EXPECT_EQ(sessions->toolTip(), QStringLiteral("Refresh Session List"));
    EXPECT_EQ(subscriptions->toolTip(), QStringLiteral("Refresh Subscription List"));
    EXPECT_EQ(view->part<QLabel>("label")->text(), QStringLiteral("Current Server:"));
    EXPECT_EQ(view->part<QLabel>("label_2")->text(), QStringLiteral("Select FindServers or GetEndpoints result:"));
    EXPECT_EQ(view->part<QLabel>("label_84")->text(), QStringLiteral("Select Session:"));
    EXPECT_EQ(view->part<QLabel>("label_109")->text(), QStringLiteral("Select Subscription:"));
    EXPECT_EQ(view->part<QComboBox>("comboBox_serverName")->sizePolicy().horizontalPolicy(),
              QSizePolicy::MinimumExpanding);

    // The view's signals and slots in their index order.
    const QMetaObject* meta = &QvelServerDiagnosticWidget::staticMetaObject;
    QStringList methods;
    // Starting at methodOffset leaves out what QWidget and its bases declare. The signatures are
    // in normalized form, so "const NamespaceMap&" appears as "NamespaceMap", and a slot with a
    // default argument takes two entries, such as sltGetSessions(bool) and sltGetSessions().
    // Signals come before slots, and moving a declaration in the header changes this list.
    for (int i = meta->methodOffset(); i < meta->methodCount(); ++i)
        methods << QString::fromLatin1(meta->method(i).methodSignature());
    EXPECT_EQ(methods, QStringList({"sigDataChange(OpcUa_UInt32,UaDataValue)",
                                    "sigSessionStatusChanged(uint,QvelConnectionStatus,NamespaceMap)",
                                    "sltComboBoxChanged()",
                                    "sltDataChange(OpcUa_UInt32,UaDataValue)",
                                    "sltSessionStatusChanged(uint,QvelConnectionStatus,NamespaceMap)",
                                    "sltCurrentDiscoveryNodeChanged(QTreeWidgetItem*)",
                                    "sltCurrentSessionNodeChanged(QTreeWidgetItem*)",
                                    "sltCurrentSubscriptionNodeChanged(QTreeWidgetItem*)",
                                    "sltGetSessions(bool)",
                                    "sltGetSessions()",
                                    "sltGetSubscriptions(bool)",
                                    "sltGetSubscriptions()",
                                    "sltRefreshSessions()",
                                    "sltRefreshSubscriptions()",
                                    "sltShowCert()",
                                    "sltSaveCert()"}));
}

// One value into a fresh row named by the case.
struct ValueCase
{
    const char* name;
    // The text in column 0 before the call. The name "State" also makes the loop attach the
    // enumeration definition.
    const char* rowName;
    // Leaving the variant untouched is a case of its own: it stays null.
    std::function<void(UaVariant&)> make;
    const char* text;
    // Column 0 after the call, which differs from rowName where an array adds or replaces its
    // element count.
    const char* rowText;
    // Expected children as "name=value"; compared for array values only.
    QStringList children;
    bool marked;
    const char* toolTip;
};

// Wraps a structure of the given type into value. CreateExtension allocates the body inside
// object, fill writes to it there, and the last step hands the content over to the variant. The
// ASSERT leaves this helper only; the calling test goes on with an unset value, which its
// comparisons then report.
void extension(UaVariant& value, OpcUa_EncodeableType* type, const std::function<void(void*)>& fill)
{
    UaExtensionObject object;
    void* body = nullptr;
    ASSERT_EQ(OpcUa_EncodeableObject_CreateExtension(type, object.toOpcUaExtensionObject(), &body), OpcUa_Good);
    fill(body);
    // The second argument detaches the content from object, so the variant takes over the body and
    // the local object has nothing left to free.
    value.setExtensionObject(object, true);
}

TEST_F(ServerDiagnosticTest, ValuesIntoRows)
{
    auto view = makeView();
    UaEnumDefinition states;
    // Defines just 0 and 3, so that 5 in the enum_missing case has no name and must give an empty
    // text instead of the bare number.
    for (const auto& v : {std::make_pair(0, "Stopped"), std::make_pair(3, "Running")}) {
        UaEnumValue value;
        value.setValue(v.first);
        value.setName(v.second);
        states.addChild(value);
    }
    states.setName(UaString("ServerState"));

    // Covers one path through setItemValue per entry: null, plain and enumerated scalars, arrays
    // of known and unknown element type, known and unknown structures, a matrix, and a structure
    // whose body was not decoded. Unsupported values must name their type in the row instead of
    // leaving it blank.
    const ValueCase cases[] = {
        {"null", "Value", [](UaVariant&) {}, "N/A", "Value", {}, true, "Value is NULL"},
        {"int32", "Value", [](UaVariant& v) { v = UaVariant(OpcUa_Int32(42)); }, "42", "Value", {}, false, ""},
        {"enum_running", "State", [](UaVariant& v) { v = UaVariant(OpcUa_Int32(3)); }, "Running", "State", {}, false,
         ""},
        {"enum_missing", "State", [](UaVariant& v) { v = UaVariant(OpcUa_Int32(5)); }, "", "State", {}, false, ""},
        {"empty_strings", "Name",
         [](UaVariant& v) {
             // An array without elements is not a null value: the row gets the count "[0]" and an
             // empty text, without a mark.
             UaStringArray none;
             v.setStringArray(none);
         },
         "", "Name[0]", {}, false, ""},
        {"three_strings_replace_count", "Name[2]",
         [](UaVariant& v) {
             // The row already ends in "[2]" from an earlier read. The count has to be replaced,
             // giving "Name[3]" and not "Name[2][3]".
             UaStringArray three;
             three.create(3);
             // Fills the elements with "sa", "sb" and "sc". copyTo gives each slot its own copy,
             // which is needed because the temporary UaString ends with the statement.
             for (OpcUa_UInt32 i = 0; i < 3; ++i)
                 UaString(QByteArray("s").append(char('a' + i)).constData()).copyTo(&three[i]);
             v.setStringArray(three);
         },
         "", "Name[3]", {"[0]=sa", "[1]=sb", "[2]=sc"}, false, ""},
        {"int32_array", "Counts",
         [](UaVariant& v) {
             // The count is still added to the name, but Int32 elements are not expanded: the text
             // names built-in type 6, which is Int32, and there are no children.
             UaInt32Array two;
             two.create(2);
             v.setInt32Array(two);
         },
         "Unexpected data type 6", "Counts[2]", {}, false, ""},
        {"service_counter", "ReadCount",
         [](UaVariant& v) {
             // A service counter is condensed into a single line of text, so 12 and 1 become
             // "Total 12 / Error 1" without child rows.
             extension(v, &OpcUa_ServiceCounterDataType_EncodeableType, [](void* body) {
                 static_cast<OpcUa_ServiceCounterDataType*>(body)->TotalCount = 12;
                 static_cast<OpcUa_ServiceCounterDataType*>(body)->ErrorCount = 1;
             });
         },
         "Total 12 / Error 1", "ReadCount", {}, false, ""},
        {"other_structure", "Info",
         [](UaVariant& v) { extension(v, &OpcUa_BuildInfo_EncodeableType, [](void*) {}); },
         "Unexpected encodeable type 338", "Info", {}, false, ""},
        {"matrix", "Grid",
         [](UaVariant& v) {
             // Four values for two dimensions of 2, as 2 x 2 must match the number of elements.
             // The view reports array type 2, the matrix kind, and leaves the row name without a
             // count.
             UaInt32Array values;
             values.create(4);
             UaInt32Array dimensions;
             dimensions.create(2);
             dimensions[0] = 2;
             dimensions[1] = 2;
             v.setInt32Matrix(values, dimensions);
         },
         "Unexpected array type 2", "Grid", {}, false, ""},
        {"undecoded_body", "Info",
         [](UaVariant& v) {
             UaExtensionObject object;
             // Encoding 1 means the body is still raw bytes. The view has to look at the encoding
             // before it treats the body as a structure, because both share the same storage.
             object.toOpcUaExtensionObject()->Encoding = OpcUa_ExtensionObjectEncoding_Binary;
             UaByteString bytes(3, reinterpret_cast<const OpcUa_Byte*>("abc"));
             // The extension object gets its own copy of the three bytes and frees it itself,
             // independently of the local byte string.
             bytes.copyTo(&object.toOpcUaExtensionObject()->Body.Binary);
             v.setExtensionObject(object, true);
         },
         "Unexpected ExtensionObject encoding 1", "Info", {}, false, ""},
    };
    for (const ValueCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new tree and row per case, because a mark set by one value stays on its row and would
        // otherwise show up in the next case.
        QTreeWidget tree;
        auto* item = new QTreeWidgetItem(&tree, QStringList(QLatin1String(c.rowName)));
        // An enumerated row carries its definition in the user data of column 1. setItemValue
        // finds the name there, so 3 becomes "Running"; without a definition the number itself is
        // shown, as in the int32 case.
        if (QLatin1String(c.rowName) == QLatin1String("State"))
            item->setData(1, Qt::UserRole, QVariant::fromValue(states));
        // A refreshed array row loses the children it had.
        new QTreeWidgetItem(item, QStringList(QStringLiteral("stale")));
        UaVariant value;
        c.make(value);
        view->setItemValue(item, *value.toOpcUaVariant());
        EXPECT_EQ(item->text(1), QLatin1String(c.text));
        EXPECT_EQ(item->text(0), QLatin1String(c.rowText));
        // The stale child has to be gone for arrays. For other values the children are not
        // compared.
        if (value.isArray()) {
            QStringList children;
            for (int i = 0; i < item->childCount(); ++i)
                children << item->child(i)->text(0) + QLatin1Char('=') + item->child(i)->text(1);
            EXPECT_EQ(children, c.children);
        }
        EXPECT_EQ(colour(item), c.marked ? kOrange : QString());
        EXPECT_EQ(item->toolTip(1), QLatin1String(c.toolTip));
    }

    // Data values: Good ones are shown; Uncertain and Bad ones name their code.
    QTreeWidget tree;
    auto* item = new QTreeWidgetItem(&tree, QStringList(QStringLiteral("Count")));
    // The value 7 is present, but its status is Uncertain. The row must show "N/A" and not a
    // number that could be taken for a reading.
    UaDataValue uncertain(UaVariant(OpcUa_UInt32(7)), OpcUa_UncertainInitialValue, UaDateTime(), UaDateTime());
    view->setItemDataValue(item, *uncertain.toOpcUaDataValue());
    EXPECT_EQ(item->text(1), QStringLiteral("N/A"));
    EXPECT_EQ(colour(item), kOrange);
    // The code's name comes from the SDK rather than from a literal here. The check on its
    // beginning makes sure that the tool tip comparison does not pass with an empty or unrelated
    // text.
    const QString code = QString::fromUtf8(UaStatusCode(OpcUa_UncertainInitialValue).toString().toUtf8());
    EXPECT_TRUE(code.startsWith(QStringLiteral("Uncertain"))) << code.toStdString();
    EXPECT_EQ(item->toolTip(1), QStringLiteral("Node could not be read (%1)").arg(code));
    // Only the text changes with a later value: the mark stays until the page is read again.
    UaDataValue good(UaVariant(OpcUa_UInt32(9)), OpcUa_Good, UaDateTime(), UaDateTime());
    view->setItemDataValue(item, *good.toOpcUaDataValue());
    EXPECT_EQ(item->text(1), QStringLiteral("9"));
    EXPECT_EQ(colour(item), kOrange);
    // A null row must be tolerated. There is nothing to compare; the call just has to return.
    view->setItemValue(nullptr, *good.value());
}

TEST_F(ServerDiagnosticTest, StructureArraysAndDescriptions)
{
    auto view = makeView();
    // Endpoints and mapping rules of a configuration array, and an element the view
    // does not know.
    UaExtensionObjectArray elements;
    // Four elements in one array, two readable and two not. An element that cannot be shown must
    // say so in its own row without stopping the ones after it.
    elements.create(4);
    UaEndpointType(UaString("opc.tcp://h:4840"), OpcUa_MessageSecurityMode_Sign, UaString("urn:p"), UaString("urn:t"))
        .toExtensionObject(elements[0]);
    UaIdentityMappingRuleType(OpcUa_IdentityCriteriaType_Role, UaString("Operator")).toExtensionObject(elements[1]);
    // Marks the element as XML without giving it a body, so the view has to decide by the encoding
    // alone.
    elements[2].Encoding = OpcUa_ExtensionObjectEncoding_Xml;
    void* body = nullptr;
    // Creates the structure directly in the array's last slot, which leaves the array as owner of
    // the body.
    OpcUa_EncodeableObject_CreateExtension(&OpcUa_BuildInfo_EncodeableType, &elements[3], &body);
    UaVariant value;
    value.setExtensionObjectArray(elements);
    QTreeWidget tree;
    auto* item = new QTreeWidgetItem(&tree, QStringList(QStringLiteral("Rules")));
    view->setItemValue(item, *value.toOpcUaVariant());
    EXPECT_EQ(item->text(0), QStringLiteral("Rules[4]"));
    // Fatal, because the lines below reach for children 0 to 3 without checking them.
    ASSERT_EQ(item->childCount(), 4);
    EXPECT_EQ(childTexts(item->child(0), 0),
              QStringList({"EndpointUrl", "SecurityMode", "SecurityPolicyUri", "TransportProfileUri"}));
    EXPECT_EQ(childTexts(item->child(0), 1), QStringList({"opc.tcp://h:4840", "Sign", "urn:p", "urn:t"}));
    EXPECT_EQ(childTexts(item->child(1), 1), QStringList({"Role", "Operator"}));
    EXPECT_EQ(item->child(2)->text(1), QStringLiteral("Unexpected ExtensionObject encoding 2"));
    EXPECT_EQ(item->child(3)->text(1), QStringLiteral("Unexpected encodeable type 338"));

    // Numbers outside an enumeration leave the value empty.
    const QList<QTreeWidgetItem*> policy = view->userTokenPolicyItems(
        UaUserTokenPolicy(UaString("p1"), OpcUa_UserTokenType(9), UaString("it"), UaString("ie"), UaString("sp")));
    ASSERT_EQ(policy.size(), 5);
    EXPECT_EQ(policy[1]->text(0), QStringLiteral("TokenType"));
    // A row made with just its name has one column, and setting a value would add the second. A
    // count of 1 therefore proves that no value was written, which an empty text could not.
    EXPECT_EQ(policy[1]->columnCount(), 1);
    qDeleteAll(policy);
    // Criteria types start at 1, so 0 is a number without a name.
    const QList<QTreeWidgetItem*> rule =
        view->identityMappingRuleItems(UaIdentityMappingRuleType(OpcUa_IdentityCriteriaType(0), UaString("x")));
    EXPECT_EQ(rule[0]->columnCount(), 1);
    qDeleteAll(rule);

    // A scalar application description becomes its seven rows; a second one
    // replaces them.
    UaStringArray urls;
    urls.create(2);
    UaString("opc.tcp://a").copyTo(&urls[0]);
    UaString("opc.tcp://b").copyTo(&urls[1]);
    const UaApplicationDescription found(UaString("urn:app"), UaString("urn:product"), UaLocalizedText("en", "App"),
                                         OpcUa_ApplicationType_Server, UaString(), UaString(), urls);
    QTreeWidgetItem* client = new QTreeWidgetItem(&tree, QStringList(QStringLiteral("ClientDescription")));
    // Two rounds on the same row: if the second appended instead of replacing, there would be
    // fourteen children instead of seven.
    for (int round = 0; round < 2; ++round) {
        UaVariant description;
        found.toVariant(description);
        view->setItemValue(client, *description.toOpcUaVariant());
    }
    EXPECT_EQ(childTexts(client, 0), QStringList({"ApplicationUri", "ProductUri", "ApplicationName",
                                                  "ApplicationType", "GatewayServerUri", "DiscoveryProfileUri",
                                                  "DiscoveryUrls[2]"}));
    EXPECT_EQ(childTexts(client, 1), QStringList({"urn:app", "urn:product", "App", "Server", "", "", ""}));
    // The URLs sit one level deeper, below the seventh row, whose own value stays empty.
    EXPECT_EQ(childTexts(client->child(6), 1), QStringList({"opc.tcp://a", "opc.tcp://b"}));
    // Without a FindServers description to compare with, nothing is marked.
    EXPECT_EQ(colour(client->child(0)), QString());

    // Compared with the FindServers result, the fields that differ are marked.
    UaStringArray fewer;
    // One URL against the two in found, so the lists differ in length although the first entry is
    // the same.
    fewer.create(1);
    UaString("opc.tcp://a").copyTo(&fewer[0]);
    // Differs from found in three fields: the URI, the URL list and the name. The name has the
    // same text "App" but the locale "de" instead of "en", which is enough to count as different.
    const UaApplicationDescription endpointServer(UaString("urn:other"), UaString("urn:product"),
                                                  UaLocalizedText("de", "App"), OpcUa_ApplicationType_Server,
                                                  UaString(), UaString(), fewer);
    // The second argument is the description to compare with. Rows 0, 2 and 6 must come out
    // marked, the other four plain.
    const QList<QTreeWidgetItem*> compared = view->applicationDescriptionItems(endpointServer, &found);
    const QStringList marks = {"ApplicationUri of GetEndpoints differs from FindServers result", "",
                               "ApplicationName of GetEndpoints differs from FindServers result", "", "", "",
                               "DiscoveryUrls of GetEndpoints differ from FindServers result"};
    for (int i = 0; i < compared.size(); ++i) {
        EXPECT_EQ(compared[i]->toolTip(1), marks[i]) << i;
        EXPECT_EQ(colour(compared[i]), marks[i].isEmpty() ? QString() : kOrange) << i;
    }
    // The tool tip is repeated on the URL rows below, so it also appears when the pointer is over
    // a single entry.
    EXPECT_EQ(compared[6]->child(0)->toolTip(1), marks[6]);
    qDeleteAll(compared);
}

TEST_F(ServerDiagnosticTest, CertificateChainRowsAndMenu)
{
    // Without the variable the path starts at "/certs", the files are not found there, and the
    // ASSERT below ends the test with the folder in its message.
    const QString pki = QString::fromLocal8Bit(qgetenv("QV_TESTPKI_DIR"));
    const QByteArray chain = readFile(pki + QStringLiteral("/certs/chain3.der"));
    const QByteArray leaf = readFile(pki + QStringLiteral("/certs/chained.der"));
    ASSERT_FALSE(chain.isEmpty()) << "no test PKI in " << pki.toStdString();
    // The chain file is the certificates one after another, beginning with the server's own. The
    // loop over the child rows depends on that order.
    ASSERT_TRUE(chain.startsWith(leaf));

    auto view = makeView();
    // Only a real chain is split. A single certificate gets neither a count nor a child, and bytes
    // that are no certificate, or no bytes, are still shown as plain byte text instead of failing.
    const struct
    {
        const char* name;
        QByteArray bytes;
        const char* rowText;
        int children;
    } cases[] = {{"chain_of_three", chain, "ServerCertificate[3]", 3},
                 {"one_certificate", leaf, "ServerCertificate", 0},
                 {"no_der", QByteArray("no certificate at all"), "ServerCertificate", 0},
                 {"empty", QByteArray(), "ServerCertificate", 0}};
    QTreeWidget* details = view->part("treeWidget_discoveryDetails");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        UaEndpointDescription endpoint;
        endpoint.setEndpointUrl(UaString("opc.tcp://h:1"));
        endpoint.setServerCertificate(byteString(c.bytes));
        endpoint.setSecurityMode(OpcUa_MessageSecurityMode_SignAndEncrypt);
        endpoint.setSecurityLevel(3);
        // These rows have no owner until they are added to the details tree at the end of the loop
        // body.
        const QList<QTreeWidgetItem*> rows = view->endpointDescriptionItems(endpoint, UaApplicationDescription());
        ASSERT_EQ(rows.size(), 8);
        QStringList names;
        for (QTreeWidgetItem* r : rows)
            names << r->text(0);
        EXPECT_EQ(names, QStringList({"EndpointUrl", "Server", QLatin1String(c.rowText), "SecurityMode",
                                      "SecurityPolicyUri", "UserIdentityTokens[0]", "TransportProfileUri",
                                      "SecurityLevel"}));
        EXPECT_EQ(rows[3]->text(1), QStringLiteral("SignAndEncrypt"));
        EXPECT_EQ(rows[7]->text(1), QStringLiteral("3"));
        EXPECT_EQ(rows[1]->childCount(), 7);
        QTreeWidgetItem* certificate = rows[2];
        EXPECT_EQ(certificate->text(1), byteText(c.bytes));
        // Column 0 of the certificate row keeps the raw bytes as user data, beside the readable
        // text in column 1. The chain rows below must not carry such data.
        const QVariant data = certificate->data(0, Qt::UserRole);
        EXPECT_EQ(data.userType(), qMetaTypeId<UaByteString>());
        EXPECT_EQ(data.value<UaByteString>().length(), c.bytes.size());
        ASSERT_EQ(certificate->childCount(), c.children);
        int total = 0;
        for (int i = 0; i < c.children; ++i) {
            EXPECT_EQ(certificate->child(i)->text(0), QStringLiteral("ChainCertificate[%1]").arg(i));
            const QString text = certificate->child(i)->text(1);
            EXPECT_FALSE(certificate->child(i)->data(0, Qt::UserRole).isValid());
            // Takes the length back out of the text: "len=900, 0x..." is cut at the comma to
            // "len=900", and mid(4) leaves "900".
            const int length = text.section(QLatin1Char(','), 0, 0).mid(4).toInt();
            EXPECT_EQ(text, byteText(chain.mid(total, length)));
            // total is the offset of the next certificate. With lengths 900, 800 and 700 the
            // slices start at 0, 900 and 1700 and end at 2400, which must equal the size of the
            // chain, so no byte is lost or shown twice.
            total += length;
        }
        if (c.children) {
            EXPECT_EQ(certificate->child(0)->text(1), byteText(leaf));
        }
        EXPECT_EQ(total, c.children ? chain.size() : 0);
        // Deletes the rows of the previous case before the tree takes over the new ones. After the
        // loop the tree holds the rows of the last case, and the menu checks below work on those.
        details->clear();
        details->addTopLevelItems(rows);
    }

    // The context menu of the details tree offers the certificate actions only on a
    // certificate row.
    view->show();
    auto* menu = view->findChild<QMenu*>();
    ASSERT_NE(menu, nullptr);
    QStringList actions;
    for (QAction* a : menu->actions())
        actions << a->text();
    EXPECT_EQ(actions, QStringList({"Show Certificate...", "Save Certificate..."}));
    // Row 2 is the certificate row, as in the list of names above. It comes from the case with no
    // bytes, so the actions do not depend on the certificate's length.
    QTreeWidgetItem* certificateRow = details->topLevelItem(2);
    details->setCurrentItem(certificateRow);
    // Both events use the same point, and yet the answers differ. What counts is the current row,
    // not the position of the pointer.
    QContextMenuEvent onCertificate(QContextMenuEvent::Mouse, QPoint(5, 5));
    // The filter is called directly, without an event loop. It must open the menu without waiting
    // for a choice, or this line would not return.
    EXPECT_TRUE(view->eventFilter(details, &onCertificate));
    EXPECT_TRUE(menu->isVisible());
    // Hidden again so that the check for the URL row cannot see the menu left open from here.
    menu->hide();
    details->setCurrentItem(details->topLevelItem(0));
    QContextMenuEvent onUrl(QContextMenuEvent::Mouse, QPoint(5, 5));
    EXPECT_FALSE(view->eventFilter(details, &onUrl));
    EXPECT_FALSE(menu->isVisible());
    // Other trees and other events are not handled.
    QContextMenuEvent elsewhere(QContextMenuEvent::Mouse, QPoint(5, 5));
    EXPECT_FALSE(view->eventFilter(view->part("treeWidget_buildInfo"), &elsewhere));
    QEvent other(QEvent::ToolTip);
    // Makes the certificate row current again, so the event's type is the one reason left for the
    // filter to decline.
    details->setCurrentItem(certificateRow);
    EXPECT_FALSE(view->eventFilter(details, &other));
    // Without a current row there is nothing to offer.
    details->setCurrentItem(nullptr);
    QContextMenuEvent nowhere(QContextMenuEvent::Mouse, QPoint(5, 5));
    EXPECT_FALSE(view->eventFilter(details, &nowhere));
}

TEST_F(ServerDiagnosticTest, EachViewHasItsOwnPrivateFolder)
{
    const QString shared = QDir::tempPath() + QLatin1Char('/') + QCoreApplication::organizationName() +
                           QStringLiteral("/tmp");
    QDir().mkpath(shared);
    // The process id keeps test runs that share the temporary folder from using each other's
    // files.
    const QString foreign = shared + QStringLiteral("/foreign-%1.der").arg(QCoreApplication::applicationPid());
    const QString beside = QDir::tempPath() + QStringLiteral("/beside-%1.crl").arg(QCoreApplication::applicationPid());
    for (const QString& path : {foreign, beside}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
    }

    // Both views are alive together, so a folder name that is not unique per view would make them
    // share one.
    auto first = makeView();
    auto second = makeView();
    const QString a = first->temporaryFolder();
    const QString b = second->temporaryFolder();
    ASSERT_FALSE(a.isEmpty());
    ASSERT_FALSE(b.isEmpty());
    EXPECT_NE(a, b);
    for (const QString& folder : {a, b}) {
        struct stat info;
        ASSERT_EQ(stat(QFile::encodeName(folder).constData(), &info), 0);
        // The mask drops the file type bits that stat also returns. What remains has to be 0700:
        // access for the owner and nobody else.
        EXPECT_EQ(info.st_mode & 0777, 0700u) << folder.toStdString();
        // A file in each folder means that the removal must also take the contents; deleting just
        // an empty directory would fail.
        QFile f(folder + QStringLiteral("/server.der"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("cert");
    }
    // Destroying the first view must take away its own folder and nothing else: the second view's
    // file, the file in the shared folder and the one beside it are still checked afterwards.
    first.reset();
    EXPECT_FALSE(QDir(a).exists());
    EXPECT_TRUE(QFile::exists(b + QStringLiteral("/server.der")));
    EXPECT_TRUE(QFile::exists(foreign));
    EXPECT_TRUE(QFile::exists(beside));
    second.reset();
    EXPECT_FALSE(QDir(b).exists());
    QFile::remove(foreign);
    QFile::remove(beside);
}

TEST_F(ServerDiagnosticTest, LiveValuesReachTheRowsOnTheGuiThreadOnly)
{
    auto view = makeView();
    QTreeWidget tree;
    auto* row = new QTreeWidgetItem(&tree, QStringList(QStringLiteral("CurrentSessionCount")));
    // Maps the client handle of a monitored item to the row that shows it. Handle 5 is known here,
    // handle 6 below is not.
    view->itemsByHandle.insert(5, row);
    UaMonitoredItemNotifications notes;
    notes.create(2);
    notes[0].ClientHandle = 5;
    // Type and value are set straight in the notification's variant; the type has to match the
    // union member that is written.
    notes[0].Value.Value.Datatype = OpcUa_Types_UInt32;
    notes[0].Value.Value.Value.UInt32 = 3;
    // A notification without a row in the same batch. It must be dropped without disturbing the
    // one for handle 5.
    notes[1].ClientHandle = 6;
    const UaDiagnosticInfos none;
    // Stands in for the SDK's callback thread. Joining it before the check means the call has
    // completely finished, so an empty row proves that the thread did not write to the tree
    // itself.
    std::thread sdk([&] { view->dataChange(0, notes, none); });
    sdk.join();
    EXPECT_TRUE(row->text(1).isEmpty());
    // Delivers the queued value on this thread, which is where the row may be changed.
    QCoreApplication::processEvents();
    EXPECT_EQ(row->text(1), QStringLiteral("3"));

    // Values still queued when the view is reset belong to the subscription just
    // deleted: they reach no row of the next one.
    notes[0].Value.Value.Value.UInt32 = 4;
    std::thread late([&] { view->dataChange(0, notes, none); });
    late.join();
    // The value 4 is still waiting in the event queue at this point, and the reset must make it
    // obsolete.
    view->resetView();
    // Registers the row under the same handle again, as a following subscription may reuse the
    // number. Looking up the handle alone would therefore let the old value 4 through; the row has
    // to keep 3.
    view->itemsByHandle.insert(5, row);
    QCoreApplication::processEvents();
    EXPECT_EQ(row->text(1), QStringLiteral("3"));
    // The tree is declared after the view and is destroyed first, together with the row. Emptying
    // the map keeps the view from holding a pointer to a deleted item.
    view->itemsByHandle.clear();
}

TEST_F(ServerDiagnosticTest, SelectorFollowsStatusEventsAndRemovals)
{
    // An empty project: nothing shown until a server reports.
    auto view = makeView();
    auto* box = view->part<QComboBox>("comboBox_serverName");
    EXPECT_EQ(box->count(), 0);
    // The largest 32-bit number stands for "no server shown".
    EXPECT_EQ(view->serverId, 0xFFFFFFFFu);
    for (QTreeWidget* tree : view->findChildren<QTreeWidget*>())
        EXPECT_EQ(tree->topLevelItemCount(), 0);

    app.addServer(3, QStringLiteral("Three"));
    // The first status of an unknown server adds it to the selector, with its name taken from the
    // application, and makes it the shown one because the selector was empty.
    view->serverStatusChanged(3, QvelConnectionStatus::Connecting, NamespaceMap());
    ASSERT_EQ(box->count(), 1);
    EXPECT_EQ(box->itemText(0), QStringLiteral("Three"));
    EXPECT_EQ(view->serverId, 3u);
    // Shown, then reset at once by the status that is not Connected.
    EXPECT_FALSE(view->part("treeWidget_buildInfo")->isEnabled());
    view->serverStatusChanged(3, QvelConnectionStatus::Connected, NamespaceMap());
    EXPECT_TRUE(view->part("treeWidget_buildInfo")->isEnabled());
    // Connected enables the trees even though the fake application supplies no session, so code
    // behind them has to cope with a null session.
    EXPECT_EQ(view->session, nullptr);

    // Another server's status only adds its entry.
    app.addServer(4, QStringLiteral("Four"));
    // Server 4 is not the shown one, so its Disconnected status must not reset or disable what is
    // displayed for server 3.
    view->serverStatusChanged(4, QvelConnectionStatus::Disconnected, NamespaceMap());
    EXPECT_EQ(box->count(), 2);
    EXPECT_EQ(view->serverId, 3u);
    EXPECT_TRUE(view->part("treeWidget_buildInfo")->isEnabled());
    // A value for a handle of no row and no count is dropped.
    view->sltDataChange(77, UaDataValue());

    // Removing the shown server switches to the other; removing that one too leaves
    // the view without server and the refresh buttons off.
    auto* refresh = view->part<QToolButton>("toolButton_refreshSessions");
    // The id to be shown next has to come from what is left in the selector, here 4.
    view->serverRemoved(3);
    EXPECT_EQ(box->count(), 1);
    EXPECT_EQ(view->serverId, 4u);
    // Server 4 has no session: nothing to refresh.
    EXPECT_FALSE(refresh->isEnabled());
    view->serverRemoved(4);
    EXPECT_EQ(box->count(), 0);
    EXPECT_EQ(view->serverId, 0xFFFFFFFFu);
    EXPECT_FALSE(refresh->isEnabled());
    EXPECT_FALSE(view->part<QToolButton>("toolButton_refreshSubscriptions")->isEnabled());
    // Disabled buttons do not stop a direct call of the slots, so they have to return quietly
    // without a server and a session.
    view->sltRefreshSessions();
    view->sltRefreshSubscriptions();

    // A project with servers shows the first at once.
    auto shown = makeView();
    EXPECT_EQ(shown->part<QComboBox>("comboBox_serverName")->count(), 2);
    EXPECT_EQ(shown->serverId, 3u);
    // Changing the entry in code must switch the view just like a choice by the user, and at once,
    // as no events are processed before the check.
    shown->part<QComboBox>("comboBox_serverName")->setCurrentIndex(1);
    EXPECT_EQ(shown->serverId, 4u);
}

} // namespace
