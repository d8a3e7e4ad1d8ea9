// The devices plug-in over the fake application interface and the scripted fake
// stack: the log texts, the type classification with its cache (a HasSubtype loop, a
// continuation point, a missing DI namespace) and the device-set model fed with
// server answers that a real server would not send.
#include <QAbstractItemModelTester>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QIcon>
#include <gtest/gtest.h>

#include <clientsdk/uasession.h>
#include <qvtest/fakeapplication.h>
#include <uabase/uaplatformsetup.h>

#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <set>

#include "fakeendpoint.h"
#include "fakesession.h"
#include "flowwait.h"
#include "qveldeviceaddressspacemodel.h"
#include "qveldevicesmodel.h"
#include "qveldevicesplugin.h"
#include "qvellinksmodel.h"
#include "qvellinkswidget.h"

namespace {
using qvtest::allocate;
using qvtest::setString;

// The position in the list is the namespace index: 0 for UA, 1 for the gateway configuration and 2
// for DI. The ids used in the tests depend on this order.
const QStringList kNamespaces = {QStringLiteral("http://opcfoundation.org/UA/"),
                                 QStringLiteral(QVEL_GATEWAY_CONFIGURATION_URI), QStringLiteral(QVEL_DI_URI)};
const OpcUa_UInt16 kDi = 2;

// Gives servers 1 and 2 the same scripted session, so they differ only in their namespace tables.
// Any other id has no session, which the failure test uses with server 3.
class FakeDevicesApplication : public qvtest::FakeApplication
{
public:
    UaClientSdk::UaSession* session(ProjectServerId serverId) override
    {
        return serverId == 1 || serverId == 2 ? m_session : nullptr;
    }
    // Knows no type hierarchy: a type counts as a subtype only of itself. Whatever the tests find
    // out about supertypes therefore comes from the scripted browses.
    bool isSubtypeOf(ProjectServerId, const UaNodeId& type, const UaNodeId& baseType) override
    {
        return type == baseType;
    }
    // Set by the fixture, which owns the session; this is only a borrowed pointer.
    UaClientSdk::UaSession* m_session = nullptr;
};

// One reference of a scripted browse answer.
struct Ref
{
    // Most entries give the first three members and rely on the defaults for the rest: a
    // HasComponent reference and a browse name in namespace 1. An empty typeDefinition plays a
    // server that sends none.
    UaNodeId target;
    const char* name;
    UaNodeId typeDefinition;
    OpcUa_UInt32 referenceType = OpcUaId_HasComponent;
    OpcUa_UInt16 browseNameIndex = 1;
};

// Initialize comes first because the memory is raw stack structure; it also sets the reference
// type id to a numeric one in namespace 0, so assigning the number alone is enough. The one name
// serves as both browse name and display name.
void fillReference(OpcUa_ReferenceDescription& r, const Ref& ref)
{
    OpcUa_ReferenceDescription_Initialize(&r);
    r.ReferenceTypeId.Identifier.Numeric = ref.referenceType;
    r.IsForward = OpcUa_True;
    ref.target.copyTo(&r.NodeId.NodeId);
    ref.typeDefinition.copyTo(&r.TypeDefinition.NodeId);
    r.NodeClass = OpcUa_NodeClass_Object;
    r.BrowseName.NamespaceIndex = ref.browseNameIndex;
    setString(r.BrowseName.Name, ref.name);
    setString(r.DisplayName.Text, ref.name);
}

// Builds one browse result. Without references the array is null and its count 0, which is how the
// stack writes an empty array.
void fillResult(OpcUa_BrowseResult& result, const std::vector<Ref>& refs, bool more)
{
    OpcUa_BrowseResult_Initialize(&result);
    result.NoOfReferences = OpcUa_Int32(refs.size());
    result.References = refs.empty() ? nullptr : allocate<OpcUa_ReferenceDescription>(int(refs.size()));
    for (size_t i = 0; i < refs.size(); ++i)
        fillReference(result.References[i], refs[i]);
    // It is the presence of a continuation point that tells the client that more is to come. The
    // two bytes have no meaning here, as the scripted BrowseNext does not look at them.
    if (more) {
        result.ContinuationPoint.Length = 2;
        result.ContinuationPoint.Data = allocate<OpcUa_Byte>(2);
        result.ContinuationPoint.Data[0] = 'c';
        result.ContinuationPoint.Data[1] = 'p';
    }
}

// The text form serves as key of the scripted maps. It has to contain the namespace, because the
// tests use the same number in several namespaces.
QString full(const UaNodeId& id)
{
    return QString::fromUtf8(id.toFullString().toUtf8());
}

// Runs the plug-in against answers made up in memory. The tests fill the maps and switches below,
// and the two responders set in SetUp read them at each request, so a script may still change
// between two calls of one test.
class DevicesFake : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_EQ(UaPlatformSetup::init(), 0); }
    static void TearDownTestSuite() { UaPlatformSetup::cleanup(); }

    void SetUp() override
    {
        // Clears what an earlier test left in the fake stack, above all the recorded requests,
        // since browses() and browseNexts() count all of them.
        uafake::reset();
        ASSERT_EQ(qvtest::openFakeSession(m_state), OpcUa_Good);
        m_session.reset(new UaClientSdk::UaSession(m_state));
        app.m_session = m_session.get();
        app.addServer(1, QStringLiteral("Fake"), kNamespaces);
        // The first two namespaces only, so server 2 has a valid table in which DI is missing.
        app.addServer(2, QStringLiteral("Without DI"), kNamespaces.mid(0, 2));
        app.setSetting(QStringLiteral("General.BrowseTimeout"), 5000);
        app.setSetting(QStringLiteral("General.MaxReferencesToReturn"), 100);
        app.setSetting(QStringLiteral("General.MaxBrowseNextCalls"), 5);
        uafake::respond(&OpcUa_BrowseRequest_EncodeableType, [this](const uafake::Request& request) {
            // Just the first node of a request is answered, with one result, so the script fits
            // clients that browse one node per call.
            const OpcUa_BrowseDescription& in = request.as<OpcUa_BrowseRequest>().NodesToBrowse[0];
            auto* out = uafake::create<OpcUa_BrowseResponse>(&OpcUa_BrowseResponse_EncodeableType);
            out->NoOfResults = 1;
            out->Results = allocate<OpcUa_BrowseResult>(1);
            const UaNodeId node(in.NodeId);
            // An inverse browse asks for the supertype of a type and is answered from superTypes;
            // a forward one asks for children and is answered from browseAnswers. A type without
            // an entry gets a good but empty result, which the plug-in has to treat as a failure.
            if (in.BrowseDirection == OpcUa_BrowseDirection_Inverse) {
                const auto up = superTypes.find(full(node));
                if (up == superTypes.end())
                    fillResult(out->Results[0], {}, false);
                else if (twoSupers.count(full(node)))
                    fillResult(out->Results[0],
                               {{up->second, "Super", UaNodeId(), OpcUaId_HasSubtype},
                                {UaNodeId(OpcUaId_BaseObjectType, 0), "Base", UaNodeId(), OpcUaId_HasSubtype}},
                               false);
                else
                    fillResult(out->Results[0], {{up->second, "Super", UaNodeId(), OpcUaId_HasSubtype}},
                               continuationAt == full(node));
            } else {
                // A node that was not scripted has no children and gives no error, so tests need
                // to list only the nodes they care about.
                const auto children = browseAnswers.find(full(node));
                fillResult(out->Results[0], children == browseAnswers.end() ? std::vector<Ref>() : children->second,
                           endlessPages);
            }
            return uafake::Answer::response(&OpcUa_BrowseResponse_EncodeableType, out);
        });
        uafake::respond(&OpcUa_BrowseNextRequest_EncodeableType, [this](const uafake::Request& request) {
            auto* out = uafake::create<OpcUa_BrowseNextResponse>(&OpcUa_BrowseNextResponse_EncodeableType);
            out->NoOfResults = 1;
            out->Results = allocate<OpcUa_BrowseResult>(1);
            // Notes how many log lines exist when the client gives its continuation point back.
            // That is the only way to see whether the release or the log entry came first.
            const bool release = request.as<OpcUa_BrowseNextRequest>().ReleaseContinuationPoints;
            if (release)
                logAtRelease = app.log().size();
            // With endlessPages each ordinary call returns another point and no references, so the
            // client would go on for ever without a limit of its own. A releasing call returns
            // none.
            fillResult(out->Results[0], {}, !release && endlessPages);
            return uafake::Answer::response(&OpcUa_BrowseNextResponse_EncodeableType, out);
        });
        // The responders are in place before the plug-in starts, and the application knows both
        // tables before the servers are announced as connected.
        plugin.initialize(&app);
        plugin.serverStatusChanged(1, QvelConnectionStatus::Connected, NamespaceMap());
        plugin.serverStatusChanged(2, QvelConnectionStatus::Connected, NamespaceMap());
    }
    void TearDown() override
    {
        // The order matters: the steps still use the session, so they end first. The session
        // object then goes before the state it was built on is released.
        EXPECT_TRUE(qvtest::stepsEnded());
        uafake::release();
        m_session.reset();
        m_state->release();
    }

    // Counts the Browse requests of both directions since the start of the test, so tests that
    // also load a tree have to take that into account.
    static size_t browses() { return uafake::requests(&OpcUa_BrowseRequest_EncodeableType).size(); }
    // The flags of a type once a walk learnt them, as the step of a tree's browse does.
    quint32 classify(ProjectServerId serverId, const UaNodeId& type)
    {
        QvelFlows flows;
        // Both functions of the step hold the walk, so it lives until the second has run. The
        // first climbs the supertypes and records what it finds, the second puts the findings into
        // the plug-in's cache.
        const std::shared_ptr<QvelDevicesPlugin::TypeWalk> walk = plugin.typeWalk(serverId);
        flows.step([walk, type] { QvelDevicesPlugin::walkType(*walk, type); }, [this, walk] { plugin.learnTypes(*walk); });
        EXPECT_TRUE(qvtest::settle(flows));
        // Read only after settling. typeFlags answers from what is known and sends nothing, so
        // asking earlier would give 0 for a type not learnt yet.
        return plugin.typeFlags(serverId, type);
    }
    // The first number counts calls that ask for more, the second those that release the point:
    // (0, 1) is a point given back at once.
    static std::pair<int, int> browseNexts()
    {
        std::pair<int, int> n(0, 0);
        for (const auto& r : uafake::requests(&OpcUa_BrowseNextRequest_EncodeableType))
            ++(r->as<OpcUa_BrowseNextRequest>().ReleaseContinuationPoints ? n.second : n.first);
        return n;
    }
    // Checks the source of each entry in passing, so a test that compares messages also makes sure
    // that they were logged under the plug-in's name.
    QStringList messages()
    {
        QStringList texts;
        for (const auto& entry : app.log()) {
            EXPECT_EQ(entry.source, QStringLiteral("Devices Plugin"));
            texts << entry.message;
        }
        return texts;
    }

    // Type (full text) to its supertype.
    std::map<QString, UaNodeId> superTypes;
    // The type whose HasSubtype browse comes back with a continuation point.
    QString continuationAt;
    // Types whose HasSubtype browse names two supertypes.
    std::set<QString> twoSupers;
    // Node (full text) to its children.
    std::map<QString, std::vector<Ref>> browseAnswers;
    // Makes each forward browse and each following BrowseNext return a continuation point until
    // the client releases it.
    bool endlessPages = false;
    // Log lines written when the last releasing BrowseNext came.
    int logAtRelease = -1;

    // Opened in SetUp and released by hand in TearDown, after the session that uses it.
    UaClientSdk::UaSessionPrivate* m_state = nullptr;
    std::unique_ptr<UaClientSdk::UaSession> m_session;
    FakeDevicesApplication app;
    QvelDevicesPlugin plugin;
};

// The four cases combine a node id, given or not, with a detail text, given or not, because each
// part brings its own words and spaces into the line.
struct LogCase
{
    const char* name;
    bool withNode;
    const char* detail;
    const char* expected;
};

const LogCase kLogCases[] = {
    {"no_node", false, "", "Read failed with status code 0x80340000"},
    {"no_node_detail", false, "for index 2", "Read failed with status code 0x80340000 for index 2"},
    {"node", true, "", "Read on NodeId NS1|Numeric|7 failed with status code 0x80340000"},
    {"node_detail", true, "for index 2", "Read on NodeId NS1|Numeric|7 failed with status code 0x80340000 for index 2"},
};

class DevicesLogText : public DevicesFake, public ::testing::WithParamInterface<LogCase>
{
};

TEST_P(DevicesLogText, ComposesOneErrorLine)
{
    const LogCase& c = GetParam();
    // Called without an object, so the line reaches the application through the plug-in instance.
    // A null node id leaves out the "on NodeId" part and an empty detail leaves no space at the
    // end.
    QvelDevicesPlugin::logServiceError(QStringLiteral("Read"), OpcUa_BadNodeIdUnknown, 1,
                                       c.withNode ? UaNodeId(7, 1) : UaNodeId(), QString::fromUtf8(c.detail));
    const auto log = app.log();
    ASSERT_EQ(log.size(), 1);
    EXPECT_EQ(log[0].message, QString::fromUtf8(c.expected));
    EXPECT_EQ(log[0].level, 100);
    EXPECT_EQ(log[0].serverId, 1);
    EXPECT_EQ(log[0].source, QStringLiteral("Devices Plugin"));
}
// The case name becomes part of the test name. gtest accepts only letters, digits and underscores
// there, and each name may occur once.
INSTANTIATE_TEST_SUITE_P(Formats, DevicesLogText, ::testing::ValuesIn(kLogCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DevicesFake, PluginInterfaces)
{
    EXPECT_EQ(plugin.name(), QStringLiteral("Devices Plugin"));
    EXPECT_EQ(plugin.documentTypes(), QStringList(QStringLiteral("Devices View")));
    EXPECT_EQ(plugin.documentDescription(QStringLiteral("Devices View")),
              QStringLiteral("This document type shows DI devices in a custom address space."));
    // An unknown document type is no error: the description is empty and no document is made.
    EXPECT_TRUE(plugin.documentDescription(QStringLiteral("Other")).isEmpty());
    EXPECT_EQ(plugin.createDocument(QStringLiteral("Other")), nullptr);
    // No test code sets these two values, so they come from initialize. A project without them
    // gets these defaults.
    EXPECT_EQ(app.settings.value(QStringLiteral("DevicesPlugin.PublishingInterval")), QVariant(250.0));
    EXPECT_EQ(app.settings.value(QStringLiteral("DevicesPlugin.SamplingInterval")), QVariant(-1.0));
    EXPECT_EQ(QvelDevicesPlugin::instance(), &plugin);
    EXPECT_EQ(QvelDevicesPlugin::applicationInterface(), &app);
    EXPECT_FALSE(QIcon(QStringLiteral(":/qveldevicesplugin/images/device.png")).isNull());
    // Connected keeps the table, New session created keeps it too, the others drop it.
    EXPECT_EQ(plugin.namespaceTable(1), kNamespaces);
    plugin.serverStatusChanged(1, QvelConnectionStatus::NewSessionCreated, NamespaceMap());
    EXPECT_EQ(plugin.namespaceTable(1), kNamespaces);
    // An interrupted connection drops the table, so namespace indexes from before are not used
    // while the server is away.
    plugin.serverStatusChanged(1, QvelConnectionStatus::ConnectionInterrupted, NamespaceMap());
    EXPECT_TRUE(plugin.namespaceTable(1).isEmpty());
}

TEST_F(DevicesFake, SeededTypesAnswerWithoutBrowse)
{
    // The DI base types are known without asking the server: 1001 and 1002 count as topology
    // elements, 1005 as a functional group.
    EXPECT_TRUE(QvelDevicesPlugin::isTopologyElement(1, UaNodeId(1002, kDi)));
    EXPECT_FALSE(QvelDevicesPlugin::isFunctionalGroup(1, UaNodeId(1002, kDi)));
    EXPECT_TRUE(QvelDevicesPlugin::isFunctionalGroup(1, UaNodeId(1005, kDi)));
    EXPECT_FALSE(QvelDevicesPlugin::isTopologyElement(1, UaNodeId(1005, kDi)));
    EXPECT_TRUE(QvelDevicesPlugin::isTopologyElement(1, UaNodeId(1001, kDi)));
    // The value is a set of bits: 5 is 4 + 1 and lacks the 2 that marks a functional group. This
    // agrees with the two answers for 1002 above.
    EXPECT_EQ(plugin.typeFlags(1, UaNodeId(1002, kDi)), 5u);
    EXPECT_EQ(browses(), 0u);
}

TEST_F(DevicesFake, ChainsAreBrowsedOncePerLevel)
{
    // Two chains of two levels. 100 leads by 101 to the seeded 1002 and inherits its flags; 400
    // leads by 401 to BaseObjectType, where the climb ends without a match.
    superTypes[full(UaNodeId(100, 1))] = UaNodeId(101, 1);
    superTypes[full(UaNodeId(101, 1))] = UaNodeId(1002, kDi);
    superTypes[full(UaNodeId(400, 1))] = UaNodeId(401, 1);
    superTypes[full(UaNodeId(401, 1))] = UaNodeId(OpcUaId_BaseObjectType, 0);

    EXPECT_EQ(classify(1, UaNodeId(100, 1)), 5u);
    // Two browses, one for 100 and one for 101. Reaching 1002 costs none, as its flags are seeded.
    EXPECT_EQ(browses(), 2u);
    EXPECT_EQ(classify(1, UaNodeId(100, 1)), 5u);
    // 101 was only passed on the way up but was learnt with the rest, so asking for it directly
    // needs no browse.
    EXPECT_EQ(classify(1, UaNodeId(101, 1)), 5u);
    EXPECT_EQ(browses(), 2u);

    EXPECT_EQ(classify(1, UaNodeId(400, 1)), 0u);
    EXPECT_EQ(browses(), 4u);
    // A negative answer is kept like a positive one. Otherwise each plain object in a tree would
    // cost its chain again.
    EXPECT_EQ(classify(1, UaNodeId(400, 1)), 0u);
    EXPECT_EQ(browses(), 4u);
    EXPECT_TRUE(messages().isEmpty());
}

TEST_F(DevicesFake, HasSubtypeLoopEndsAsNoDeviceType)
{
    superTypes[full(UaNodeId(200, 1))] = UaNodeId(201, 1);
    superTypes[full(UaNodeId(201, 1))] = UaNodeId(202, 1);
    superTypes[full(UaNodeId(202, 1))] = UaNodeId(200, 1);
    EXPECT_EQ(classify(1, UaNodeId(200, 1)), 0u);
    // 200, 201 and 202 are browsed once each. The third answer leads back to 200, which was
    // visited already, and the climb stops there.
    EXPECT_EQ(browses(), 3u);
    // An endless chain stops at the depth limit.
    for (OpcUa_UInt32 i = 0; i < 200; ++i)
        superTypes[full(UaNodeId(1000 + i, 1))] = UaNodeId(1001 + i, 1);
    // The scripted chain is 200 levels long and repeats no type, so recognising visited types does
    // not help; only the depth limit ends it. The chain has to stay longer than MaxTypeDepth for
    // that.
    EXPECT_EQ(classify(1, UaNodeId(1000, 1)), 0u);
    EXPECT_EQ(browses(), 3u + QvelDevicesPlugin::MaxTypeDepth);
    const QStringList log = messages();
    ASSERT_EQ(log.size(), 2);
    // Both messages name the type the climb started from, not the one where it was given up. The
    // depth limit is reported with the same words as a real loop.
    EXPECT_TRUE(log[0].startsWith(QStringLiteral("The supertypes of NodeId NS1|Numeric|200 loop")));
    EXPECT_TRUE(log[1].startsWith(QStringLiteral("The supertypes of NodeId NS1|Numeric|1000 loop")));
    // 201 lay on the loop and is cached as well, so it is answered without another browse and
    // without a third message.
    EXPECT_EQ(classify(1, UaNodeId(201, 1)), 0u);
    EXPECT_EQ(browses(), 3u + QvelDevicesPlugin::MaxTypeDepth);
}

TEST_F(DevicesFake, ClassificationFailuresAreLogged)
{
    // The supertype in this answer would be a valid device type. The result is still 0, because an
    // answer with a continuation point is rejected as a whole.
    superTypes[full(UaNodeId(300, 1))] = UaNodeId(1002, kDi);
    continuationAt = full(UaNodeId(300, 1));
    EXPECT_EQ(classify(1, UaNodeId(300, 1)), 0u);
    // The point is released before the failure is logged.
    EXPECT_EQ(browseNexts(), std::make_pair(0, 1));
    // No line had been logged when the release came, so the server gets its point back even before
    // the failure is reported.
    EXPECT_EQ(logAtRelease, 0);
    // 500 has no scripted supertype, so its browse succeeds with an empty result.
    EXPECT_EQ(classify(1, UaNodeId(500, 1)), 0u);
    superTypes[full(UaNodeId(510, 1))] = UaNodeId(1002, kDi);
    twoSupers.insert(full(UaNodeId(510, 1)));
    EXPECT_EQ(classify(1, UaNodeId(510, 1)), 0u);
    // Server 3 has no session. The walk ends before any request is sent, which is why it adds a
    // message but no browse.
    EXPECT_EQ(classify(3, UaNodeId(600, 1)), 0u);
    // The status in the first three texts is 0x00000000 because the service call itself succeeded;
    // it is the content of the answer that was refused.
    EXPECT_EQ(messages(),
              QStringList({QStringLiteral("A continuation point was returned but not expected on NodeId "
                                          "NS1|Numeric|300 failed with status code 0x00000000"),
                           QStringLiteral("One reference was expected, but none were returned on NodeId "
                                          "NS1|Numeric|500 failed with status code 0x00000000"),
                           QStringLiteral("One reference was expected, but more were returned on NodeId "
                                          "NS1|Numeric|510 failed with status code 0x00000000"),
                           QStringLiteral("Session invalid.")}));
    // Failures are cached too.
    EXPECT_EQ(classify(1, UaNodeId(500, 1)), 0u);
    EXPECT_EQ(classify(1, UaNodeId(510, 1)), 0u);
    // One browse each for 300, 500 and 510. Asking 500 and 510 again came from the cache.
    EXPECT_EQ(browses(), 3u);
}

TEST_F(DevicesFake, AMissingTypeDefinitionIsBrowsedAndLoggedOnce)
{
    // A null type id is treated like any other type: it is browsed, found without a supertype and
    // remembered. A tree with many untyped objects then costs one request and one message.
    EXPECT_EQ(classify(1, UaNodeId()), 0u);
    EXPECT_EQ(browses(), 1u);
    EXPECT_EQ(messages(), QStringList({QStringLiteral("One reference was expected, but none were returned failed "
                                                      "with status code 0x00000000")}));
    EXPECT_EQ(classify(1, UaNodeId()), 0u);
    EXPECT_EQ(browses(), 1u);
}

TEST_F(DevicesFake, WithoutDiEveryTypeIsNone)
{
    // The seeded ids of server 2 lie in namespace 65535.
    EXPECT_EQ(plugin.typeFlags(2, UaNodeId(1002, kDi)), 0u);
    // Server 2's table ends at index 1, so 1002 in namespace 2 is unknown to it. The seeds sit at
    // the largest 16-bit index instead, where ids from this table do not collide with them.
    EXPECT_EQ(plugin.typeFlags(2, UaNodeId(1002, 65535)), 5u);
}

TEST_F(DevicesFake, TypeCacheFollowsTheNamespaceTable)
{
    superTypes[full(UaNodeId(100, 1))] = UaNodeId(1002, kDi);
    EXPECT_EQ(classify(1, UaNodeId(100, 1)), 5u);
    EXPECT_EQ(browses(), 1u);
    // The same table again keeps the cache.
    plugin.serverStatusChanged(1, QvelConnectionStatus::Disconnected, NamespaceMap());
    plugin.serverStatusChanged(1, QvelConnectionStatus::Connected, NamespaceMap());
    EXPECT_EQ(classify(1, UaNodeId(100, 1)), 5u);
    EXPECT_EQ(browses(), 1u);

    // DI moves to 3: the old answers are dropped, the new DI ids are seeded.
    QStringList moved = kNamespaces;
    // The new table is UA, configuration, urn:other, DI. Index 2 stays in use but now means
    // something else, so old answers would be wrong and not merely out of date.
    moved[2] = QStringLiteral("urn:other");
    moved << QStringLiteral(QVEL_DI_URI);
    app.addServer(1, QStringLiteral("Fake"), moved);
    plugin.serverStatusChanged(1, QvelConnectionStatus::Connected, NamespaceMap());
    // The event only drops the cache. It is built again, with seeds for index 3, when a type is
    // next asked for.
    EXPECT_FALSE(plugin.hasTypeCache(1));
    // The scripted server has to move along: the supertype of 100 is now 1002 in namespace 3.
    superTypes[full(UaNodeId(100, 1))] = UaNodeId(1002, 3);
    EXPECT_EQ(classify(1, UaNodeId(100, 1)), 5u);
    EXPECT_EQ(browses(), 2u);
    // What used to be the device type is now an ordinary id in urn:other. It has no scripted
    // supertype and ends at 0.
    EXPECT_EQ(classify(1, UaNodeId(1002, kDi)), 0u);

    plugin.serverRemoved(1);
    EXPECT_FALSE(plugin.hasTypeCache(1));
    EXPECT_TRUE(plugin.namespaceTable(1).isEmpty());
}

// Answers a real server would not give: a missing type definition, empty names, one
// target twice, hidden components, an empty result.
TEST_F(DevicesFake, ModelTakesOddAnswers)
{
    const UaNodeId deviceSet(5001, kDi);
    // Four of the eight references survive. 11 has no type definition and 12 has a type that leads
    // nowhere; the second mention of 10 is a duplicate, whose first entry counts; 13 is hidden
    // because its browse name lies in namespace 0, while 14 with the same name in namespace 1 is
    // shown.
    browseAnswers[full(deviceSet)] = {
        {UaNodeId(10, 1), "", UaNodeId(1002, kDi)},
        {UaNodeId(11, 1), "NoType", UaNodeId()},
        {UaNodeId(12, 1), "Unknown", UaNodeId("Nowhere", 1)},
        {UaNodeId(10, 1), "Again", UaNodeId(1005, kDi)},
        {UaNodeId(13, 1), "ParameterSet", UaNodeId(1005, kDi), OpcUaId_HasComponent, 0},
        {UaNodeId(14, 1), "ParameterSet", UaNodeId(1005, kDi), OpcUaId_HasComponent, 1},
        {UaNodeId(15, 1), "Config", UaNodeId(1004, kDi)},
        {UaNodeId(16, 1), "Ordered", UaNodeId(1005, kDi), OpcUaId_HasOrderedComponent},
    };
    QvelDevicesModel model(1, kDi, 1);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    const QModelIndex root = model.index(0, 0);
    // The tester fetches what it can by itself.
    if (model.canFetchMore(root))
        model.fetchMore(root);
    ASSERT_TRUE(qvtest::settle(model));
    ASSERT_EQ(model.rowCount(root), 4);
    QStringList names;
    QList<int> kinds;
    for (int row = 0; row < 4; ++row) {
        names << model.index(row, 0, root).data().toString();
        kinds << model.node(model.index(row, 0, root))->nodeKind();
    }
    // The object under HasOrderedComponent comes before all others. The rest is sorted by name, so
    // the empty name stands ahead of Config and ParameterSet.
    EXPECT_EQ(names, QStringList({"Ordered", "", "Config", "ParameterSet"}));
    EXPECT_EQ(kinds, QList<int>({2, 1, 3, 2}));
    // The two ids show which of the doubled entries was kept: 14 and not 13 for ParameterSet, and
    // 10 with its first, empty name.
    EXPECT_EQ(model.nodeId(model.index(3, 0, root)), UaNodeId(14, 1));
    EXPECT_EQ(model.nodeId(model.index(1, 0, root)), UaNodeId(10, 1));

    // A fetched item without children has no expander.
    const QModelIndex empty = model.index(1, 0, root);
    model.fetchMore(empty);
    ASSERT_TRUE(qvtest::settle(model));
    // The browse of node 10 finds nothing. The model has to remember that it asked, or views would
    // keep showing an expander and fetching again.
    EXPECT_EQ(model.rowCount(empty), 0);
    EXPECT_FALSE(model.hasChildren(empty));
    EXPECT_FALSE(model.canFetchMore(empty));
}

TEST_F(DevicesFake, NegativeBrowseNextLimitHasACeiling)
{
    // A negative setting asks for no limit. Against a server that hands out points without end,
    // only the plug-in's own ceiling stops the loop.
    app.setSetting(QStringLiteral("General.MaxBrowseNextCalls"), -1);
    endlessPages = true;
    QvelDevicesModel model(1, kDi, 1);
    model.browseChildren(model.index(0, 0));
    ASSERT_TRUE(qvtest::settle(model));
    // The ceiling counts the calls that ask for more; the releasing call comes on top of it.
    EXPECT_EQ(browseNexts(), std::make_pair(QvelDevicesPlugin::MaxBrowseNextCeiling, 1));
    EXPECT_EQ(messages(), QStringList(QStringLiteral("Server returned more ContinuationPoints than accepted by "
                                                     "setting 'General.MaxBrowseNextCalls'. Releasing current "
                                                     "ContinuationPoint.")));
    // The item counts as fetched although the browse was cut short, so a view does not start the
    // same long loop again.
    EXPECT_TRUE(model.node(model.index(0, 0))->fetched());
}

// The link list and the link address-space model follow continuation points up to
// the same ceiling.
TEST_F(DevicesFake, LinkBrowsesHaveTheCeilingToo)
{
    app.setSetting(QStringLiteral("General.MaxBrowseNextCalls"), -1);
    endlessPages = true;
    QvelLinksWidget page(&app, nullptr);
    // The link model starts its browse when it is built, so there is nothing to call before
    // settling. The same holds for the address-space tree below.
    QvelLinksModel links(1, UaNodeId(7, 1), UaNodeId(8, 1), kNamespaces, &page);
    ASSERT_TRUE(qvtest::settle(links));
    EXPECT_EQ(browseNexts(), std::make_pair(QvelDevicesPlugin::MaxBrowseNextCeiling, 1));
    QvelDeviceAddressSpaceModel tree(1, {0}, 0);
    ASSERT_TRUE(qvtest::settle(tree));
    // The requests of both models add up, as the fake stack has not been reset in between: twice
    // the ceiling and two releases.
    EXPECT_EQ(browseNexts(), std::make_pair(2 * QvelDevicesPlugin::MaxBrowseNextCeiling, 2));
    EXPECT_TRUE(tree.rootNode()->isBrowsed());
    EXPECT_EQ(messages().count(QStringLiteral("Server returned more ContinuationPoints than accepted by setting "
                                              "'General.MaxBrowseNextCalls'. Releasing current ContinuationPoint.")),
              2);
}

// A wide answer, each target twice, is taken in about linear time on the GUI thread:
// every duplicate goes, every target stays once.
TEST_F(DevicesFake, AWideBrowseAnswerIsTakenInLinearTime)
{
    // 20000 targets come twice, so 40000 references in one answer. Comparing each with all those
    // already kept would take about 400 million comparisons, whereas a lookup by hash or sorted
    // key stays small.
    const int count = 20000;
    std::vector<Ref> refs;
    refs.reserve(2 * count);
    for (int i = 0; i < count; ++i)
        refs.push_back({UaNodeId(OpcUa_UInt32(100000 + i), 1), "Wide", UaNodeId()});
    for (int i = 0; i < count; ++i)
        refs.push_back({UaNodeId(OpcUa_UInt32(100000 + i), 1), "Again", UaNodeId()});
    // The tree is built for the Objects folder, so the wide answer is stored under that node.
    browseAnswers[full(UaNodeId(OpcUaId_ObjectsFolder, 0))] = refs;
    QElapsedTimer clock;
    // Started before the model is built because the constructor already begins to browse. The time
    // thus includes the fake stack's share of building and passing the answer.
    clock.start();
    QvelDeviceAddressSpaceModel tree(1, {0}, 0);
    // The wait allows far more than the 5000 ms checked at the end, so a slow run still gets as
    // far as printing its time and fails on the comparison, not on the wait.
    ASSERT_TRUE(qvtest::settle(tree, 60000));
    const qint64 ms = clock.elapsed();
    EXPECT_EQ(tree.rootNode()->children().size(), count);
    std::cout << "browse answer of " << 2 * count << " references taken in " << ms << " ms" << std::endl;
    EXPECT_LT(ms, 5000);
}

TEST_F(DevicesFake, FailedBrowseKeepsChildren)
{
    QvelDevicesModel model(1, kDi, 1);
    const QModelIndex root = model.index(0, 0);
    browseAnswers[full(UaNodeId(5001, kDi))] = {{UaNodeId(10, 1), "Device", UaNodeId(1002, kDi)}};
    model.browseChildren(root);
    ASSERT_TRUE(qvtest::settle(model));
    ASSERT_EQ(model.rowCount(root), 1);
    // A pushed answer is used once and ahead of the standing responder, so the first browse
    // succeeds and the next one fails.
    uafake::push(&OpcUa_BrowseRequest_EncodeableType, uafake::Answer::fault(OpcUa_BadNodeIdUnknown));
    // browseChildren asks again even for an item that is already loaded, which fetchMore is not
    // meant for. This is the way to reach a failure with children present.
    model.browseChildren(root);
    ASSERT_TRUE(qvtest::settle(model));
    // The old children are replaced only by a good answer. A failed browse leaves them in place
    // and adds one line to the log.
    EXPECT_EQ(model.rowCount(root), 1);
    EXPECT_EQ(messages(), QStringList(QStringLiteral(
                              "Browse on NodeId NS2|Numeric|5001 failed with status code 0x80340000")));
}

} // namespace
