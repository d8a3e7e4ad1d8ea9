// A scripted server for the performance plug-in's tests on the fake stack: nodes
// with a value or a read status, the four services it answers, and an application
// whose server 1 has the fake session and whose drops carry the program's own
// node drag format.
#pragma once

#include <QMimeData>
#include <gtest/gtest.h>
#include <qvtest/fakeapplication.h>
#include <qvtest/waitfor.h>
#include <quenvale/jobs/qvelguiqueue.h>
#include <quenvale/qvelnodemimedata.h>
#include <uabase/uaplatformsetup.h>
#include <uabase/uastatuscode.h>
#include <uabase/uavariant.h>
#include <uafake/uafake.h>
#include <uastack/opcua_memory.h>

#include <clientsdk/uasession.h>
#include <opcua_clientapi.h>

#include <map>
#include <memory>
#include <mutex>

#include "fakesession.h"
#include "qvelnodemodel.h"

namespace perftest {

using UaClientSdk::UaSession;

// Serves events until the model has no nodes on their way and no read out.
inline bool settled(const QvelNodeModel& model)
{
    // Both flags have to be down in the same check, so a model that has its nodes but still waits
    // for a read counts as busy.
    return qvtest::waitFor([&model] { return !model.isAdding() && !model.isRefreshing(); });
}

// Hands the session, drops and names to the code under test. The fixture sets current, and drop()
// writes the node format that decodeNodeMimeData() reads back, so a drop in a test passes through
// the real writer and reader.
class SessionApplication : public qvtest::FakeApplication
{
public:
    // Server 1 also gives null while current is null, as it is before SetUp has set it and once
    // TearDown has cleared it.
    UaSession* session(ProjectServerId serverId) override { return serverId == 1 ? current : nullptr; }
    QString typeName(ProjectServerId, const UaNodeId& nodeId, bool) override
    {
        // Built from the node id alone, so a test can work out the expected name without scripting
        // one.
        return QStringLiteral("Name of %1").arg(QString::fromUtf8(nodeId.toString().toUtf8()));
    }
    void decodeNodeMimeData(const QMimeData* data, uint& serverId, QList<UaNodeId>& nodeIds, QStringList* names,
                            QList<OpcUa_NodeClass>* classes) override
    {
        qint32 server = 0;
        QList<QvelNodeMimeRecord> records;
        qvelReadNodeMimeData(data->data(QLatin1String(QvelNodeMimeType)), server, records);
        serverId = uint(server);
        for (const QvelNodeMimeRecord& record : records) {
            // Appends without clearing, so entries the caller already holds stay in front. names
            // and classes may be null; where given they grow by one per record, in step with
            // nodeIds.
            nodeIds.append(record.nodeId);
            if (names)
                names->append(record.displayName);
            if (classes)
                classes->append(OpcUa_NodeClass(record.nodeClass));
        }
    }
    void collectDropNodes(ProjectServerId serverId, UaNodeId nodeId, uint mask, QList<UaNodeId>& nodeIds,
                          QStringList& names) override
    {
        // The call is recorded first and its arguments do not influence the answer: each call gets
        // whatever collectAnswer holds at that moment.
        collected.append({serverId, nodeId, int(mask)});
        nodeIds = collectAnswer;
        // One empty name per id keeps the two lists equally long; three ids in collectAnswer give
        // three empty strings.
        names.clear();
        for (int i = 0; i < nodeIds.size(); ++i)
            names.append(QString());
    }
    // Not owned: the fixture's m_session holds the object.
    UaSession* current = nullptr;
    QList<NodeCall> collected;
    QList<UaNodeId> collectAnswer;
};

// A drop of nodes of one server, each with its node class.
inline std::unique_ptr<QMimeData> drop(qint32 serverId, const QList<QPair<UaNodeId, OpcUa_UInt32>>& nodes)
{
    // The records share the display name "n"; only the id and the node class differ from node to
    // node.
    QList<QvelNodeMimeRecord> records;
    for (const auto& node : nodes)
        records.append({node.first, QStringLiteral("n"), node.second});
    auto data = std::make_unique<QMimeData>();
    data->setData(QLatin1String(QvelNodeMimeType), qvelWriteNodeMimeData(serverId, records));
    return data;
}

// What one node of namespace 2 answers a Read of its Value; UserAccessLevel is 3.
struct FakeNode
{
    // The status of this one item inside a successful Read. A failure of the whole service is set
    // with FakeServer::readService.
    OpcUa_StatusCode status = OpcUa_Good;
    UaVariant value;
};

// An array of count elements (at least one) for a response the fake stack frees.
template <typename T>
T* allocArray(OpcUa_Int32 count)
{
    // A count of 0 still allocates one element, so the request is never for zero bytes. The memory
    // is raw: the caller has to initialize or assign each element it reports in the response.
    return static_cast<T*>(OpcUa_Memory_Alloc(static_cast<OpcUa_UInt32>(sizeof(T) * std::max(count, 1))));
}

// Numeric node ids of namespace 2; RegisterNodes gives id + 1000 (namespace 2).
class FakeServer
{
public:
    // Creates the node if the id is new, otherwise replaces value and status together. Leaving out
    // the status therefore turns a node that was bad back to Good.
    void set(OpcUa_UInt32 id, double value, OpcUa_StatusCode status = OpcUa_Good)
    {
        std::lock_guard<std::mutex> hold(lock);
        nodes[id].value.setDouble(value);
        nodes[id].status = status;
    }
    void install()
    {
        // The handlers capture this, so the server object has to outlive every request that can
        // still reach them.
        uafake::respond(&OpcUa_ReadRequest_EncodeableType, [this](const uafake::Request& r) { return read(r); });
        uafake::respond(&OpcUa_WriteRequest_EncodeableType, [this](const uafake::Request& r) { return write(r); });
        uafake::respond(&OpcUa_RegisterNodesRequest_EncodeableType,
                        [this](const uafake::Request& r) { return registerNodes(r); });
        // The ids in the request are not compared with those handed out by registerNodes(); a test
        // sets unregisterService to make the call fail.
        uafake::respond(&OpcUa_UnregisterNodesRequest_EncodeableType, [this](const uafake::Request&) {
            std::lock_guard<std::mutex> hold(lock);
            if (unregisterService != OpcUa_Good)
                return uafake::Answer::fault(unregisterService);
            auto* r = uafake::create<OpcUa_UnregisterNodesResponse>(&OpcUa_UnregisterNodesResponse_EncodeableType);
            return uafake::Answer::response(&OpcUa_UnregisterNodesResponse_EncodeableType, r);
        });
    }

    // Held by the handlers while they answer and by set(). A test that touches the fields directly
    // while requests may arrive takes it too, but must not call set() while holding it, as the
    // mutex is not recursive.
    std::mutex lock;
    std::map<OpcUa_UInt32, FakeNode> nodes;
    // Anything other than Good in one of these four turns the whole call into a fault without
    // results per item.
    OpcUa_StatusCode readService = OpcUa_Good;
    OpcUa_StatusCode writeService = OpcUa_Good;
    OpcUa_StatusCode registerService = OpcUa_Good;
    OpcUa_StatusCode unregisterService = OpcUa_Good;
    // Per-item write results by node id; Good otherwise.
    std::map<OpcUa_UInt32, OpcUa_StatusCode> writeResults;

private:
    // Maps a registered id back to the node it came from: 5 is registered as 1005 and both give 5
    // here. Test ids have to stay below 1000, since 1000 itself would become 0. The namespace is
    // not looked at.
    static OpcUa_UInt32 plainId(const OpcUa_NodeId& id)
    {
        const OpcUa_UInt32 n = id.Identifier.Numeric;
        return n >= 1000 ? n - 1000 : n;
    }
    uafake::Answer read(const uafake::Request& request)
    {
        std::lock_guard<std::mutex> hold(lock);
        if (readService != OpcUa_Good)
            return uafake::Answer::fault(readService);
        const auto& read = request.as<OpcUa_ReadRequest>();
        auto* r = uafake::create<OpcUa_ReadResponse>(&OpcUa_ReadResponse_EncodeableType);
        r->NoOfResults = read.NoOfNodesToRead;
        r->Results = allocArray<OpcUa_DataValue>(read.NoOfNodesToRead);
        for (OpcUa_Int32 i = 0; i < read.NoOfNodesToRead; ++i) {
            OpcUa_DataValue& value = r->Results[i];
            // The array comes uninitialized. This sets a Good status and an empty value, so the
            // branches below fill in only what differs.
            OpcUa_DataValue_Initialize(&value);
            const auto found = nodes.find(plainId(read.NodesToRead[i].NodeId));
            if (found == nodes.end()) {
                value.StatusCode = OpcUa_BadNodeIdUnknown;
            } else if (read.NodesToRead[i].AttributeId == OpcUa_Attributes_UserAccessLevel) {
                // Answered with a Good status even when the node's own status is bad, so a node
                // whose value cannot be read still reports its access level.
                value.Value.Datatype = OpcUa_Types_Byte;
                value.Value.Value.Byte = 3;
            } else {
                value.StatusCode = found->second.status;
                // The value is copied because the response is freed on its own while the node
                // keeps its value for the next Read. It goes out with a bad status as well.
                found->second.value.copyTo(&value.Value);
            }
        }
        return uafake::Answer::response(&OpcUa_ReadResponse_EncodeableType, r);
    }
    uafake::Answer write(const uafake::Request& request)
    {
        std::lock_guard<std::mutex> hold(lock);
        if (writeService != OpcUa_Good)
            return uafake::Answer::fault(writeService);
        const auto& write = request.as<OpcUa_WriteRequest>();
        auto* r = uafake::create<OpcUa_WriteResponse>(&OpcUa_WriteResponse_EncodeableType);
        r->NoOfResults = write.NoOfNodesToWrite;
        r->Results = allocArray<OpcUa_StatusCode>(write.NoOfNodesToWrite);
        for (OpcUa_Int32 i = 0; i < write.NoOfNodesToWrite; ++i) {
            // Looked up by plain id, so an entry for 5 also applies to a write to 1005. The
            // written value is not stored: a later Read still gives what set() put there.
            const auto found = writeResults.find(plainId(write.NodesToWrite[i].NodeId));
            r->Results[i] = found == writeResults.end() ? OpcUa_Good : found->second;
        }
        return uafake::Answer::response(&OpcUa_WriteResponse_EncodeableType, r);
    }
    uafake::Answer registerNodes(const uafake::Request& request)
    {
        std::lock_guard<std::mutex> hold(lock);
        if (registerService != OpcUa_Good)
            return uafake::Answer::fault(registerService);
        const auto& nodesToRegister = request.as<OpcUa_RegisterNodesRequest>();
        auto* r = uafake::create<OpcUa_RegisterNodesResponse>(&OpcUa_RegisterNodesResponse_EncodeableType);
        r->NoOfRegisteredNodeIds = nodesToRegister.NoOfNodesToRegister;
        r->RegisteredNodeIds = allocArray<OpcUa_NodeId>(nodesToRegister.NoOfNodesToRegister);
        for (OpcUa_Int32 i = 0; i < nodesToRegister.NoOfNodesToRegister; ++i) {
            // Initializing makes the id a numeric one, so only namespace and number are left to
            // set.
            OpcUa_NodeId_Initialize(&r->RegisteredNodeIds[i]);
            r->RegisteredNodeIds[i].NamespaceIndex = 2;
            // Id 7 becomes 1007, whether or not nodes contains 7; an unknown node shows up only
            // when it is read.
            r->RegisteredNodeIds[i].Identifier.Numeric = nodesToRegister.NodesToRegister[i].Identifier.Numeric + 1000;
        }
        return uafake::Answer::response(&OpcUa_RegisterNodesResponse_EncodeableType, r);
    }
};

// A session on the fake stack, connected and activated, for server 1 of app.
class FakeSessionFixture : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_EQ(UaPlatformSetup::init(), 0); }
    static void TearDownTestSuite() { UaPlatformSetup::cleanup(); }
    void SetUp() override
    {
        uafake::reset();
        ASSERT_EQ(qvtest::openFakeSession(m_state), OpcUa_Good);
        {
            // The inner block gives the state's mutex back before the session is built on that
            // state.
            UaMutexGuard guard(&m_state->mutex());
            m_state->serverLimits().maxArrayLength = 65536;
        }
        m_session.reset(new UaSession(m_state));
        app.current = m_session.get();
        app.addServer(1, QStringLiteral("One"));
        app.settings.insert(QStringLiteral("General.CallTimeout"), 5000);
        server.install();
    }
    void TearDown() override
    {
        uafake::release();
        // A call still out ends before its session goes.
        qvtest::waitFor([] { return !QvelGuiQueue::servingWorkRunning(); });
        // The application holds a bare pointer, so it is cleared before the session is deleted.
        // The state goes last, because the session was built on it.
        app.current = nullptr;
        m_session.reset();
        m_state->release();
    }
    // The log's texts at level and above since the last call.
    QStringList newLog(int level = 0)
    {
        const auto all = app.log();
        QStringList texts;
        for (int i = m_seen; i < all.size(); ++i) {
            if (all.at(i).level >= level)
                texts.append(all.at(i).message);
        }
        // Moves past the entries below level too. With levels 0, 30 and 50 logged, newLog(30)
        // returns two texts and a following newLog() returns none.
        m_seen = all.size();
        return texts;
    }

    SessionApplication app;
    FakeServer server;
    // A bare pointer that TearDown releases by hand, after m_session is gone.
    UaClientSdk::UaSessionPrivate* m_state = nullptr;
    std::unique_ptr<UaSession> m_session;
    // Index of the first log entry newLog() has not looked at yet; it starts at 0 for each test,
    // as gtest builds a new fixture each time.
    int m_seen = 0;
};

} // namespace perftest
