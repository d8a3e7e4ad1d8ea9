// One node receiving 100,000 children from fabricated Browse results on the fake
// stack (a Browse and nine BrowseNext calls of 10,000 references), with the insert
// signals and the sort, against a QStandardItemModel appending the same names in the
// same chunks and sorting them, in the same run. The third benchmark makes the same
// service calls without a model: the share of the fake stack itself.
#include <QApplication>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstring>
#include <memory>
#include <clientsdk/uasession.h>
#include <uabase/uaplatformsetup.h>

#include "connectionsupport.h"
#include "fakeendpoint.h"
#include "qveladdressspacemodel.h"
#include "qvelapplicationcertificate.h"
#include "qvelprojectmodel.h"
#include "qvelprompt.h"
#include "qvelquenvale.h"
#include "qvelserverconnection.h"

namespace {
constexpr int children = 100000;
// Must divide children without remainder: the QStandardItemModel loop fills whole chunks and does
// not clamp the last one.
constexpr int perCall = 10000;
const UaNodeId parentId(UaString("Wide"), 2);

// Distinct names in a scrambled order, mixed case, so the sort has work to do.
const QStringList& names()
{
    // Built on the first call and kept for the whole run, so the fake server and the
    // QStandardItemModel benchmark use the very same names.
    static const QStringList list = [] {
        QStringList l;
        l.reserve(children);
        for (int i = 0; i < children; ++i) {
            // 7919 shares no factor with 100000, so each k occurs exactly once. Index 1 gives 7919
            // and "item 007919", index 2 gives 15838 and "Item 015838". The padding to six digits
            // makes text order agree with number order.
            const int k = static_cast<int>((static_cast<qint64>(i) * 7919) % children);
            l << QStringLiteral("%1tem %2")
                     .arg(k % 2 ? QLatin1Char('i') : QLatin1Char('I'))
                     .arg(k, 6, 10, QLatin1Char('0'));
        }
        return l;
    }();
    return list;
}

// References first .. first+perCall-1 to ns=2;i=<index>, and a continuation point
// holding the next first index while any are left.
void fillChunk(OpcUa_BrowseResult& result, int first)
{
    using qvtest::allocate;
    OpcUa_BrowseResult_Initialize(&result);
    // Only the references still left are sent. For first = 90000 that is 10000, and since 90000 +
    // 10000 is not below children, no continuation point follows and the client stops.
    const int count = std::min(perCall, children - first);
    result.NoOfReferences = count;
    result.References = allocate<OpcUa_ReferenceDescription>(count);
    for (int i = 0; i < count; ++i) {
        OpcUa_ReferenceDescription& r = result.References[i];
        // Kept in a variable because constData points into it and must stay valid through the next
        // call.
        const QByteArray name = names()[first + i].toUtf8();
        // The numeric id is the position plus one, so the ids run from 1 to 100000.
        qvtest::organizesReference(r, static_cast<OpcUa_UInt32>(first + i + 1), name.constData());
        r.TypeDefinition.NodeId.Identifier.Numeric = OpcUaId_BaseObjectType;
    }
    if (first + count < children) {
        // The position travels as decimal digits, for example "10000" after the first chunk. The
        // server side thus keeps no state between calls, and each benchmark round can start
        // afresh.
        const QByteArray next = QByteArray::number(first + count);
        result.ContinuationPoint.Length = next.size();
        result.ContinuationPoint.Data = allocate<OpcUa_Byte>(next.size());
        memcpy(result.ContinuationPoint.Data, next.constData(), static_cast<size_t>(next.size()));
    }
}

void scriptServer()
{
    qvtest::scriptAnonymousSession();
    uafake::respond(&OpcUa_ReadRequest_EncodeableType, [](const uafake::Request& request) {
        const auto& in = request.as<OpcUa_ReadRequest>();
        auto* out = uafake::create<OpcUa_ReadResponse>(&OpcUa_ReadResponse_EncodeableType);
        // One result for each node asked for, in the same order, as the Read service requires.
        // What the session helper does not answer gets a bad status of its own, while the service
        // call still succeeds.
        out->NoOfResults = in.NoOfNodesToRead;
        out->Results = qvtest::allocate<OpcUa_DataValue>(in.NoOfNodesToRead);
        for (int i = 0; i < in.NoOfNodesToRead; ++i) {
            OpcUa_DataValue_Initialize(&out->Results[i]);
            if (!qvtest::answerSessionRead(in.NodesToRead[i], out->Results[i]))
                out->Results[i].StatusCode = OpcUa_BadAttributeIdInvalid;
        }
        return uafake::Answer::response(&OpcUa_ReadResponse_EncodeableType, out);
    });
    // The wide node's children; every other node has none.
    uafake::respond(&OpcUa_BrowseRequest_EncodeableType, [](const uafake::Request& request) {
        const auto& in = request.as<OpcUa_BrowseRequest>();
        auto* out = uafake::create<OpcUa_BrowseResponse>(&OpcUa_BrowseResponse_EncodeableType);
        // One result suffices only as long as each request browses a single node; just the first
        // entry of NodesToBrowse is looked at.
        out->NoOfResults = 1;
        out->Results = qvtest::allocate<OpcUa_BrowseResult>(1);
        // Direction 0 is forward. An inverse browse of the wide node gets an empty result, like
        // any other node.
        if (UaNodeId(in.NodesToBrowse[0].NodeId) == parentId && in.NodesToBrowse[0].BrowseDirection == 0)
            fillChunk(out->Results[0], 0);
        else
            OpcUa_BrowseResult_Initialize(&out->Results[0]);
        return uafake::Answer::response(&OpcUa_BrowseResponse_EncodeableType, out);
    });
    uafake::respond(&OpcUa_BrowseNextRequest_EncodeableType, [](const uafake::Request& request) {
        const auto& in = request.as<OpcUa_BrowseNextRequest>();
        auto* out = uafake::create<OpcUa_BrowseNextResponse>(&OpcUa_BrowseNextResponse_EncodeableType);
        out->NoOfResults = 1;
        out->Results = qvtest::allocate<OpcUa_BrowseResult>(1);
        const OpcUa_ByteString& point = in.ContinuationPoints[0];
        // The byte string has no terminating zero, so its length must be passed along.
        const int first = QByteArray(reinterpret_cast<const char*>(point.Data), point.Length).toInt();
        // A release only gives the point back, so it is answered without references.
        if (in.ReleaseContinuationPoints)
            OpcUa_BrowseResult_Initialize(&out->Results[0]);
        else
            fillChunk(out->Results[0], first);
        return uafake::Answer::response(&OpcUa_BrowseNextResponse_EncodeableType, out);
    });
}

// A main window with one server node connected to the fake stack.
struct FakeServer
{
    FakeServer()
    {
        // The fake stack is reset and scripted before the window exists, so its answers are ready
        // when connectServer runs. The settings are made before the server is added and connected.
        uafake::reset();
        scriptServer();
        window.reset(new QvelQuenvale(nullptr, Qt::WindowFlags()));
        window->setSetting(QStringLiteral("General.SubscribeForModelChangeEvents"), false);
        // Same number as the chunks of the scripted server, so the client asks for as many
        // references as it gets.
        window->setSetting(QStringLiteral("General.MaxReferencesToReturn"), perCall);
        window->setSetting(QStringLiteral("General.MaxBrowseNextCalls"), -1);
        // Answers every prompt at once; an open dialog would hold up the run with nobody there to
        // close it.
        QvelPrompt::setScript([](const QvelPromptRequest&) { return QMessageBox::Ignore; });
        node = window->projectModel()->addServer(qvtest::fakeSetting());
        node->connectServer(false);
        // Stays false if the connection takes too long. Each benchmark must check it before using
        // node.
        connected = qvtest::waitFor([&] { return node->state() == QvelConnectionStatus::Connected; }, 5000);
    }
    ~FakeServer() { window.reset(); }

    std::unique_ptr<QvelQuenvale> window;
    // Obtained from the window's project model and not deleted here; do not use it once window is
    // gone.
    QvelProjectNodeServer* node = nullptr;
    bool connected = false;
};

void BM_AddressSpaceModelWideNode(benchmark::State& state)
{
    FakeServer server;
    if (!server.connected) {
        state.SkipWithError("no connection to the fake stack");
        return;
    }
    int rows = 0;
    for (auto _ : state) {
        // Every round is a first browse: the type cache forgets the children.
        state.PauseTiming();
        server.node->typeCache()->clear();
        state.ResumeTiming();
        // Creating the model is timed, as the tree's first browse belongs to what is measured.
        auto model = std::make_unique<QvelAddressSpaceModel>(
            server.node, parentId, UaNodeId(OpcUaId_HierarchicalReferences, 0), 0, 63, nullptr);
        // The children come as the answers do.
        const QModelIndex root = model->index(0, 0);
        // Waits for both the end of browsing and the full count. After a timeout the loop simply
        // goes on, and the check after it turns a short count of the last round into an error.
        qvtest::waitFor([&] { return !model->isBrowsing(root) && model->rowCount(root) == children; }, 60000);
        rows = model->rowCount(root);
        // Deleting the tree is no part of receiving it.
        state.PauseTiming();
        model.reset();
        state.ResumeTiming();
    }
    if (rows != children)
        state.SkipWithError("not every child arrived");
    // Makes the report show children per second, comparable across the three benchmarks.
    state.SetItemsProcessed(state.iterations() * children);
}
BENCHMARK(BM_AddressSpaceModelWideNode)->Unit(benchmark::kMillisecond);

void BM_StandardItemModelWideNode(benchmark::State& state)
{
    const QStringList& list = names();
    int rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto* model = new QStandardItemModel;
        state.ResumeTiming();
        auto* parent = new QStandardItem(QStringLiteral("Wide"));
        // The parent joins the model before it has children. Otherwise the appends would reach no
        // model and the insert signals would be missing from the measured time.
        model->appendRow(parent);
        for (int first = 0; first < children; first += perCall) {
            QList<QStandardItem*> chunk;
            chunk.reserve(perCall);
            for (int i = first; i < first + perCall; ++i)
                chunk << new QStandardItem(list[i]);
            // The parent takes ownership of the items, so deleting the model below frees them all.
            parent->appendRows(chunk);
        }
        parent->sortChildren(0);
        rows = parent->rowCount();
        state.PauseTiming();
        delete model;
        state.ResumeTiming();
    }
    if (rows != children)
        state.SkipWithError("not every child arrived");
    state.SetItemsProcessed(state.iterations() * children);
}
BENCHMARK(BM_StandardItemModelWideNode)->Unit(benchmark::kMillisecond);

void BM_FakeStackBrowseOnly(benchmark::State& state)
{
    FakeServer server;
    if (!server.connected) {
        state.SkipWithError("no connection to the fake stack");
        return;
    }
    UaClientSdk::ServiceSettings settings;
    UaClientSdk::BrowseRequestSettings request;
    request.maxReferencesToReturn = perCall;
    request.referenceTypeId = UaNodeId(OpcUaId_HierarchicalReferences, 0);
    int references = 0;
    for (auto _ : state) {
        // Declared inside the loop so that each round starts with an empty continuation point.
        UaByteString point;
        UaReferenceDescriptions refs;
        server.node->session()->browse(settings, parentId, request, point, refs);
        references = static_cast<int>(refs.length());
        while (point.length() > 0) {
            // False asks for the next chunk instead of releasing the point. The call replaces
            // point and refs, so the lengths are added up: 10000 from browse and nine times 10000
            // from here. An empty point ends the loop.
            server.node->session()->browseNext(settings, OpcUa_False, point, refs);
            references += static_cast<int>(refs.length());
        }
    }
    if (references != children)
        state.SkipWithError("not every reference arrived");
    state.SetItemsProcessed(state.iterations() * children);
}
BENCHMARK(BM_FakeStackBrowseOnly)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    // Qt reads the platform and the configuration folder from the environment, so both are set
    // before QApplication is created. The temporary profile keeps the run away from the user's
    // settings, and being declared before app it outlives it.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir profile;
    qputenv("XDG_CONFIG_HOME", profile.path().toLocal8Bit());
    QApplication app(argc, argv);
    // The SDK's platform layer has to be up before the certificate and the sessions use it.
    if (UaPlatformSetup::init() != 0)
        return 1;
    preparePkiFolders();
    if (QvelApplicationCertificate::instance()->startupResult() != 0)
        return 1;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    // Runs after the last benchmark, when every window and session is gone.
    qvtest::endStackAsTheProgramDoes();
    return 0;
}
