// The method plug-in's reads of the title and description on the scripted fake
// stack: failed results and a failed read are logged with their status codes.
#include <QCoreApplication>
#include <QLabel>
#include <QGridLayout>
#include <QLineEdit>
#include <QScrollArea>
#include <gtest/gtest.h>
#include <qvtest/fakeapplication.h>
#include <qvtest/waitfor.h>
#include <uabase/uaplatformsetup.h>
#include <uafake/uafake.h>
#include <uastack/opcua_memory.h>

#include <clientsdk/uasession.h>
#include <opcua_clientapi.h>

#include <vector>

#include "fakesession.h"
#include "prompttesting.h"
#include "qvelmethoddialog.h"
#include "qvelmethodplugin.h"

using namespace UaClientSdk;

namespace {

// Knows a single server: id 1 maps to whatever session current points to, and other ids give null.
class SessionApplication : public qvtest::FakeApplication
{
public:
    UaSession* session(ProjectServerId serverId) override { return serverId == 1 ? current : nullptr; }
    // Borrowed, not owned: the fixture's m_session holds the session, so this must be set back to
    // null before that session is deleted.
    UaSession* current = nullptr;
};

// Neither argument property exists.
uafake::Answer noArguments(const uafake::Request& request)
{
    // The response mirrors the number of browse paths asked for, so a request for two paths gets
    // two results, each with its own status.
    const OpcUa_Int32 count = request.as<OpcUa_TranslateBrowsePathsToNodeIdsRequest>().NoOfBrowsePaths;
    auto* r = uafake::create<OpcUa_TranslateBrowsePathsToNodeIdsResponse>(
        &OpcUa_TranslateBrowsePathsToNodeIdsResponse_EncodeableType);
    r->NoOfResults = count;
    // Arrays inside a stack message must come from the stack's allocator, because the stack's
    // clear functions release them with the matching free.
    r->Results = static_cast<OpcUa_BrowsePathResult*>(
        OpcUa_Memory_Alloc(OpcUa_UInt32(sizeof(OpcUa_BrowsePathResult) * count)));
    for (OpcUa_Int32 i = 0; i < count; ++i) {
        // The allocated memory is raw, so each element is initialized before a field is set;
        // otherwise the fields not written here would hold garbage.
        OpcUa_BrowsePathResult_Initialize(&r->Results[i]);
        // The failure is reported per path; the answer itself is still a normal response and not a
        // service fault.
        r->Results[i].StatusCode = OpcUa_BadNoMatch;
    }
    return uafake::Answer::response(&OpcUa_TranslateBrowsePathsToNodeIdsResponse_EncodeableType, r);
}

// Three results with these status codes; the good ones carry a LocalizedText.
uafake::Answer readAnswer(const std::vector<OpcUa_StatusCode>& codes)
{
    auto* r = uafake::create<OpcUa_ReadResponse>(&OpcUa_ReadResponse_EncodeableType);
    r->NoOfResults = OpcUa_Int32(codes.size());
    r->Results =
        static_cast<OpcUa_DataValue*>(OpcUa_Memory_Alloc(OpcUa_UInt32(sizeof(OpcUa_DataValue) * codes.size())));
    for (std::size_t i = 0; i < codes.size(); ++i) {
        OpcUa_DataValue_Initialize(&r->Results[i]);
        r->Results[i].StatusCode = codes[i];
        // A result with a bad code keeps the null variant it got from the initialization, so a
        // reader has only the status to go by.
        if (codes[i] == OpcUa_Good) {
            UaVariant text;
            text.setLocalizedText(UaLocalizedText(UaString("en"), UaString("Name")));
            // copyTo makes a deep copy, so the result owns its text after the local variant is
            // destroyed at the end of the block.
            text.copyTo(&r->Results[i].Value);
        }
    }
    return uafake::Answer::response(&OpcUa_ReadResponse_EncodeableType, r);
}

// Both argument properties exist, as ns=1;i=10 and ns=1;i=11.
uafake::Answer bothArguments(const uafake::Request&)
{
    auto* r = uafake::create<OpcUa_TranslateBrowsePathsToNodeIdsResponse>(
        &OpcUa_TranslateBrowsePathsToNodeIdsResponse_EncodeableType);
    // Fixed at two whatever the request holds, so this answer suits only a request with exactly
    // two browse paths.
    r->NoOfResults = 2;
    r->Results = static_cast<OpcUa_BrowsePathResult*>(OpcUa_Memory_Alloc(sizeof(OpcUa_BrowsePathResult) * 2));
    for (OpcUa_Int32 i = 0; i < 2; ++i) {
        OpcUa_BrowsePathResult_Initialize(&r->Results[i]);
        r->Results[i].NoOfTargets = 1;
        r->Results[i].Targets = static_cast<OpcUa_BrowsePathTarget*>(OpcUa_Memory_Alloc(sizeof(OpcUa_BrowsePathTarget)));
        OpcUa_BrowsePathTarget_Initialize(r->Results[i].Targets);
        // The identifiers tell the two properties apart in the log: i = 0 gives 10 for the inputs
        // and i = 1 gives 11 for the outputs, which is the 11 in the messages expected by
        // OddArgumentsAndOutputCountAreLogged.
        UaNodeId(OpcUa_UInt32(10 + i), 1).copyTo(&r->Results[i].Targets[0].TargetId.NodeId);
    }
    return uafake::Answer::response(&OpcUa_TranslateBrowsePathsToNodeIdsResponse_EncodeableType, r);
}

// The inputs' value is a scalar; the outputs' holds an undecoded element, one
// Int32 argument and one of a rank no value can have.
uafake::Answer oddArguments()
{
    auto* r = uafake::create<OpcUa_ReadResponse>(&OpcUa_ReadResponse_EncodeableType);
    r->NoOfResults = 2;
    r->Results = static_cast<OpcUa_DataValue*>(OpcUa_Memory_Alloc(sizeof(OpcUa_DataValue) * 2));
    OpcUa_DataValue_Initialize(&r->Results[0]);
    // Only the type and value are set, so the variant stays a scalar and the status stays good.
    // The dialog has to turn this result down for its type, which is why the expected message
    // shows status 0x00000000.
    r->Results[0].Value.Datatype = OpcUa_Types_Int32;
    r->Results[0].Value.Value.Int32 = 5;
    OpcUa_DataValue_Initialize(&r->Results[1]);
    OpcUa_Variant& list = r->Results[1].Value;
    list.Datatype = OpcUa_Types_ExtensionObject;
    list.ArrayType = OpcUa_VariantArrayType_Array;
    // The index of each element matters, as the log names it: 0 and 2 are expected to be refused,
    // and 1 is the argument that remains.
    list.Value.Array.Length = 3;
    list.Value.Array.Value.ExtensionObjectArray =
        static_cast<OpcUa_ExtensionObject*>(OpcUa_Memory_Alloc(sizeof(OpcUa_ExtensionObject) * 3));
    OpcUa_ExtensionObject* objects = list.Value.Array.Value.ExtensionObjectArray;
    OpcUa_ExtensionObject_Initialize(&objects[0]);
    // With the binary encoding the body is just the three bytes "abc" under type id 4242 in
    // namespace 1, so there is no argument object to read from it.
    objects[0].Encoding = OpcUa_ExtensionObjectEncoding_Binary;
    UaNodeId(OpcUa_UInt32(4242), 1).copyTo(&objects[0].TypeId.NodeId);
    UaByteString(3, reinterpret_cast<const OpcUa_Byte*>("abc")).copyTo(&objects[0].Body.Binary);
    OpcUa_ExtensionObject_Initialize(&objects[1]);
    OpcUa_Argument* argument = nullptr;
    // Creates the argument inside the extension object, already in decoded form, and points
    // argument at it. The extension object owns it, so it is filled in place and not freed here.
    OpcUa_EncodeableObject_CreateExtension(&OpcUa_Argument_EncodeableType, &objects[1],
                                           reinterpret_cast<OpcUa_Void**>(&argument));
    UaString("product").copyTo(&argument->Name);
    UaNodeId(OpcUaId_Int32, 0).copyTo(&argument->DataType);
    // A value rank of -1 means a scalar in OPC UA.
    argument->ValueRank = -1;
    OpcUa_ExtensionObject_Initialize(&objects[2]);
    // The pointer is reused and now refers to the third element's argument; the previous one still
    // belongs to objects[1].
    OpcUa_EncodeableObject_CreateExtension(&OpcUa_Argument_EncodeableType, &objects[2],
                                           reinterpret_cast<OpcUa_Void**>(&argument));
    UaString("ranks").copyTo(&argument->Name);
    UaNodeId(OpcUaId_Int32, 0).copyTo(&argument->DataType);
    // A positive rank is a number of dimensions, so this claims two billion of them. Apart from
    // the name the element equals the one before it, which leaves the rank as the reason for its
    // refusal.
    argument->ValueRank = 2000000000;
    return uafake::Answer::response(&OpcUa_ReadResponse_EncodeableType, r);
}

// One Int32 output argument of this name and description.
uafake::Answer namedArgument(const char* name, const char* description)
{
    auto* r = uafake::create<OpcUa_ReadResponse>(&OpcUa_ReadResponse_EncodeableType);
    r->NoOfResults = 2;
    r->Results = static_cast<OpcUa_DataValue*>(OpcUa_Memory_Alloc(sizeof(OpcUa_DataValue) * 2));
    OpcUa_DataValue_Initialize(&r->Results[0]);
    // The first result, for the inputs, stays a good status with a null value; only the second one
    // is filled below.
    OpcUa_DataValue_Initialize(&r->Results[1]);
    OpcUa_Variant& list = r->Results[1].Value;
    list.Datatype = OpcUa_Types_ExtensionObject;
    list.ArrayType = OpcUa_VariantArrayType_Array;
    list.Value.Array.Length = 1;
    list.Value.Array.Value.ExtensionObjectArray =
        static_cast<OpcUa_ExtensionObject*>(OpcUa_Memory_Alloc(sizeof(OpcUa_ExtensionObject)));
    OpcUa_ExtensionObject* object = list.Value.Array.Value.ExtensionObjectArray;
    OpcUa_ExtensionObject_Initialize(object);
    OpcUa_Argument* argument = nullptr;
    OpcUa_EncodeableObject_CreateExtension(&OpcUa_Argument_EncodeableType, object,
                                           reinterpret_cast<OpcUa_Void**>(&argument));
    UaString(name).copyTo(&argument->Name);
    // The name is a plain string but the description is a localized text, so the latter needs a
    // locale as well.
    UaLocalizedText(UaString("en"), UaString(description)).copyTo(&argument->Description);
    UaNodeId(OpcUaId_Int32, 0).copyTo(&argument->DataType);
    argument->ValueRank = -1;
    return uafake::Answer::response(&OpcUa_ReadResponse_EncodeableType, r);
}

// A good call with two Int32 outputs.
uafake::Answer twoOutputs(const uafake::Request&)
{
    auto* r = uafake::create<OpcUa_CallResponse>(&OpcUa_CallResponse_EncodeableType);
    r->NoOfResults = 1;
    r->Results = static_cast<OpcUa_CallMethodResult*>(OpcUa_Memory_Alloc(sizeof(OpcUa_CallMethodResult)));
    OpcUa_CallMethodResult_Initialize(r->Results);
    // One more output than the single valid argument oddArguments describes, which provokes the
    // message about differing counts.
    r->Results[0].NoOfOutputArguments = 2;
    r->Results[0].OutputArguments = static_cast<OpcUa_Variant*>(OpcUa_Memory_Alloc(sizeof(OpcUa_Variant) * 2));
    for (OpcUa_Int32 i = 0; i < 2; ++i) {
        OpcUa_Variant_Initialize(&r->Results[0].OutputArguments[i]);
        r->Results[0].OutputArguments[i].Datatype = OpcUa_Types_Int32;
        // The values are 40 and 41, so a test can tell which output ended up in an editor.
        r->Results[0].OutputArguments[i].Value.Int32 = 40 + i;
    }
    return uafake::Answer::response(&OpcUa_CallResponse_EncodeableType, r);
}

// The label in a cell of the dialog's grid; null when none.
QLabel* gridLabel(QDialog& dialog, int row, int column)
{
    QScrollArea* area = dialog.findChild<QScrollArea*>();
    // Each step is checked before the next: no scroll area, no widget in it or a layout that is
    // not a grid leads to a null grid, and from there to a null label.
    QGridLayout* grid = area && area->widget() ? qobject_cast<QGridLayout*>(area->widget()->layout()) : nullptr;
    QLayoutItem* item = grid ? grid->itemAtPosition(row, column) : nullptr;
    // A cell that holds something other than a QLabel gives null too, since qobject_cast returns
    // null both for a wrong type and for a null widget.
    return item ? qobject_cast<QLabel*>(item->widget()) : nullptr;
}

// The text of the label in column 0 of a row of the dialog's grid; empty when none.
QString gridText(QDialog& dialog, int row)
{
    QLabel* label = gridLabel(dialog, row, 0);
    return label ? label->text() : QString();
}

// A good call without outputs.
uafake::Answer noOutputs(const uafake::Request&)
{
    auto* r = uafake::create<OpcUa_CallResponse>(&OpcUa_CallResponse_EncodeableType);
    r->NoOfResults = 1;
    r->Results = static_cast<OpcUa_CallMethodResult*>(OpcUa_Memory_Alloc(sizeof(OpcUa_CallMethodResult)));
    OpcUa_CallMethodResult_Initialize(r->Results);
    return uafake::Answer::response(&OpcUa_CallResponse_EncodeableType, r);
}

// Runs the plug-in against a session on the fake stack, with method M of object O selected on
// server 1. A test scripts the stack's answers first, then opens a dialog through open() or builds
// one itself, and compares the logged errors through messages().
class MethodFake : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_EQ(UaPlatformSetup::init(), 0); }
    static void TearDownTestSuite() { UaPlatformSetup::cleanup(); }
    void SetUp() override
    {
        qvtest::failOnUnscriptedPrompts();
        uafake::reset();
        ASSERT_EQ(qvtest::openFakeSession(m_state), OpcUa_Good);
        m_session.reset(new UaSession(m_state));
        app.current = m_session.get();
        app.addServer(1, QStringLiteral("One"));
        app.settings.insert(QStringLiteral("General.CallTimeout"), 5000);
        plugin.initialize(&app);
        // Set before the node is selected, so that a browse started from there on already finds an
        // answer. A test that needs arguments replaces it by calling respond again for the same
        // request type.
        uafake::respond(&OpcUa_TranslateBrowsePathsToNodeIdsRequest_EncodeableType, noArguments);
        plugin.currentNodeChanged(1, UaNodeId(UaString("M"), 1), OpcUa_NodeClass_Method, UaNodeId(UaString("O"), 1));
    }
    void TearDown() override
    {
        uafake::release();
        // The order matters: the application stops handing out the session before it is deleted,
        // and the state is released only after the session built on it is gone.
        app.current = nullptr;
        m_session.reset();
        m_state->release();
        plugin.cleanup();
        // The script set by open() captures the fixture by reference, so it must not outlive this
        // test.
        QvelPrompt::setDialogScript(QvelPrompt::DialogScript());
    }
    // The dialog's title and description as the plug-in left them once its reads ended.
    void open()
    {
        // Cleared first, so that values from an earlier open() in the same test cannot pass for
        // the results of this one.
        title.clear();
        described = false;
        QvelPrompt::setDialogScript([&](QDialog& dialog) {
            // Both have to be idle: the plug-in reads the title and description while the dialog
            // looks up its arguments, and either may end last.
            EXPECT_TRUE(qvtest::waitFor(
                [&] { return !plugin.busy() && !static_cast<QvelMethodDialog&>(dialog).busy(); }));
            title = dialog.windowTitle();
            // isVisibleTo tells whether the label would show if the dialog did, so the answer does
            // not depend on the dialog being on screen.
            described = static_cast<QvelMethodDialog&>(dialog).descriptionLabel()->isVisibleTo(&dialog);
            return int(QDialog::Accepted);
        });
        // The script runs within this call, which is why callers can check title and described as
        // soon as open() returns.
        plugin.sltMethodCall();
    }
    // The dialog once its reads, or its call, have ended.
    static void read(QvelMethodDialog& dialog) { EXPECT_TRUE(qvtest::waitFor([&] { return !dialog.busy(); })); }
    static void call(QvelMethodDialog& dialog)
    {
        dialog.sltCall();
        read(dialog);
    }
    // The texts logged at level 100 from position mark onwards, in the order they were logged.
    // Entries of other levels are left out.
    QStringList messages()
    {
        QStringList all;
        const auto log = app.log();
        for (int i = mark; i < log.size(); ++i)
            if (log[i].level == 100)
                all << log[i].message;
        return all;
    }

    UaSessionPrivate* m_state = nullptr;
    std::unique_ptr<UaSession> m_session;
    SessionApplication app;
    // Declared after app and therefore destroyed before it, as initialize() gave it a pointer to
    // app.
    QvelMethodPlugin plugin;
    QString title;
    bool described = false;
    // Start of the log part messages() looks at; 0 covers the whole log, including what SetUp
    // caused.
    int mark = 0;
};

TEST_F(MethodFake, TitleAndDescriptionReads)
{
    struct Case
    {
        // In the order of the read: display name of the method, display name of the object,
        // description of the method. The title needs both names, so one bad code among the first
        // two leaves it empty.
        std::vector<OpcUa_StatusCode> codes;
        QString title;
        bool described;
        // A description that fails with BadAttributeIdInvalid is expected to go unlogged, as in
        // the second case, whereas BadTimeout on the same attribute is logged in the third.
        QStringList errors;
    } cases[] = {
        {{OpcUa_Good, OpcUa_Good, OpcUa_Good}, QStringLiteral("Call Name on Name"), true, {}},
        {{OpcUa_BadTimeout, OpcUa_Good, OpcUa_BadAttributeIdInvalid}, QString(), false,
         {QStringLiteral("Read property DisplayName on node NS1|String|M returned status 0x800a0000")}},
        {{OpcUa_Good, OpcUa_BadNodeIdUnknown, OpcUa_BadTimeout}, QString(), false,
         {QStringLiteral("Read property DisplayName on node NS1|String|O returned status 0x80340000"),
          QStringLiteral("Read property Description on node NS1|String|M returned status 0x800a0000")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title.toStdString());
        mark = app.log().size();
        // One answer per open() is enough: the browse finds no argument properties, so the dialog
        // sends no read of its own and the plug-in's read takes this one.
        uafake::push(&OpcUa_ReadRequest_EncodeableType, readAnswer(c.codes));
        open();
        EXPECT_EQ(title, c.title);
        EXPECT_EQ(described, c.described);
        EXPECT_EQ(messages(), c.errors);
    }

    mark = app.log().size();
    // Here the whole service fails instead of single results, so one message without node or
    // attribute is expected.
    uafake::push(&OpcUa_ReadRequest_EncodeableType, uafake::Answer::fault(OpcUa_BadTimeout));
    open();
    EXPECT_EQ(title, QString());
    EXPECT_EQ(messages(), QStringList(QStringLiteral("Read failed with status 0x800a0000")));
}

TEST_F(MethodFake, OddArgumentsAndOutputCountAreLogged)
{
    // Must be in place before the dialog is built, since the wait right after the constructor
    // expects its reads to be under way or done.
    uafake::respond(&OpcUa_TranslateBrowsePathsToNodeIdsRequest_EncodeableType, bothArguments);
    uafake::push(&OpcUa_ReadRequest_EncodeableType, oddArguments());
    uafake::respond(&OpcUa_CallRequest_EncodeableType, twoOutputs);
    QvelMethodDialog dialog(1, UaNodeId(UaString("O"), 1), UaNodeId(UaString("M"), 1), &app,
                            &QvelMethodPlugin::logCallback);
    read(dialog);
    // The scalar is refused and leaves no inputs, so the output section moves up to row 1.
    EXPECT_TRUE(dialog.inputArguments().isEmpty());
    EXPECT_EQ(gridText(dialog, 1), QStringLiteral("<b>Output Arguments</b>"));
    ASSERT_EQ(dialog.outputArguments().size(), 1);
    EXPECT_EQ(dialog.outputArguments().at(0)->name, QStringLiteral("product"));
    call(dialog);
    EXPECT_EQ(dialog.resultLabel()->text(), QStringLiteral("Succeeded"));
    // There is an editor for the one accepted argument only. It takes the first output, 40; the
    // surplus 41 shows up just in the count message.
    ASSERT_EQ(dialog.editors().size(), 1);
    EXPECT_EQ(qobject_cast<QLineEdit*>(dialog.editors().at(0))->text(), QStringLiteral("40"));
    EXPECT_EQ(messages(), QStringList({QStringLiteral("Read result 0 returned status '0x00000000'"),
                                       QStringLiteral("Extension object 0 from read on 11 is not valid"),
                                       QStringLiteral("Extension object 2 from read on 11 is not valid"),
                                       QStringLiteral("The number of received output arguments (2) does not "
                                                      "matchthe number of specified output arguments (1)")}));
}

TEST_F(MethodFake, WithoutArgumentsTheResultIsInRowOne)
{
    uafake::respond(&OpcUa_CallRequest_EncodeableType, noOutputs);
    QvelMethodDialog dialog(1, UaNodeId(UaString("O"), 1), UaNodeId(UaString("M"), 1), &app,
                            &QvelMethodPlugin::logCallback);
    read(dialog);
    int infos = 0;
    // Searches the whole log instead of using messages(), because this text is not logged at level
    // 100: the test expects messages() to be empty at its end.
    for (const auto& entry : app.log())
        infos += entry.message == QStringLiteral("The method has no arguments") ? 1 : 0;
    EXPECT_EQ(infos, 1);
    EXPECT_TRUE(dialog.editors().isEmpty());
    EXPECT_EQ(gridText(dialog, 1), QStringLiteral("<b>Result</b>"));
    // Without argument properties there is nothing to read, so no read request may have reached
    // the stack.
    EXPECT_TRUE(uafake::requests(&OpcUa_ReadRequest_EncodeableType).empty());

    call(dialog);
    EXPECT_EQ(dialog.resultLabel()->text(), QStringLiteral("Succeeded"));
    const auto calls = uafake::requests(&OpcUa_CallRequest_EncodeableType);
    // An ASSERT, so that the test stops here before indexing an empty list.
    ASSERT_EQ(calls.size(), 1u);
    // From here on this name hides the fixture's call(), which was used above.
    const OpcUa_CallRequest& call = calls[0]->as<OpcUa_CallRequest>();
    ASSERT_EQ(call.NoOfMethodsToCall, 1);
    EXPECT_EQ(call.MethodsToCall[0].NoOfInputArguments, 0);
    EXPECT_EQ(UaNodeId(call.MethodsToCall[0].ObjectId), UaNodeId(UaString("O"), 1));
    EXPECT_TRUE(messages().isEmpty());
}

// A server's argument name and description are shown as they stand: markup in
// them neither formats the dialog nor loads anything.
TEST_F(MethodFake, ArgumentTextsFromTheServerArePlain)
{
    // Covers a formatting tag and an image, an entity and a link, and angle brackets that are
    // ordinary text. An entity must not be decoded either: "a &amp; b" keeps its five extra
    // characters' worth of markup as written.
    const char* cases[][2] = {
        {"<b>bold</b>", "<img src=\"file:///etc/passwd\">"},
        {"a &amp; b", "<a href=\"http://127.0.0.1/\">link</a>"},
        {"plain", "x < y > z"},
    };
    uafake::respond(&OpcUa_TranslateBrowsePathsToNodeIdsRequest_EncodeableType, bothArguments);
    for (const auto& c : cases) {
        SCOPED_TRACE(c[0]);
        uafake::push(&OpcUa_ReadRequest_EncodeableType, namedArgument(c[0], c[1]));
        QvelMethodDialog dialog(1, UaNodeId(UaString("O"), 1), UaNodeId(UaString("M"), 1), &app,
                                &QvelMethodPlugin::logCallback);
        read(dialog);
        ASSERT_EQ(dialog.outputArguments().size(), 1);
        // Row 1 is the section, row 2 the column titles, row 3 the argument.
        QLabel* name = gridLabel(dialog, 3, 0);
        QLabel* description = gridLabel(dialog, 3, 3);
        // Checked before the pointers are used, as gridLabel gives null when the layout differs
        // from the expected rows and columns.
        ASSERT_TRUE(name && description);
        EXPECT_EQ(name->text(), QString::fromUtf8(c[0]));
        // Comparing the text is not enough: QLabel returns the string it was given even when it
        // renders it as rich text, and its default format guesses from the content. The format has
        // to be plain for harmless texts as well.
        EXPECT_EQ(name->textFormat(), Qt::PlainText);
        EXPECT_EQ(description->text(), QString::fromUtf8(c[1]));
        EXPECT_EQ(description->textFormat(), Qt::PlainText);
    }
}

} // namespace
