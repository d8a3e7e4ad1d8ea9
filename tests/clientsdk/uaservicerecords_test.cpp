// Service settings and call records: their defaults, and the owning record
// array's create and clear.

#include <clientsdk/uaservicerecords.h>
#include <clientsdk/uasubscription.h>

#include <gtest/gtest.h>

using namespace UaClientSdk;

namespace {

TEST(ServiceRecordsTest, Defaults)
{
    ServiceSettings settings;
    EXPECT_EQ(settings.callTimeout, 10000u);
    EXPECT_EQ(settings.returnDiagnostics, 0u);
    EXPECT_TRUE(settings.auditEntryId.isEmpty());
    EXPECT_EQ(settings.stringTable.length(), 0u);
    EXPECT_EQ(settings.requestHandle, 0u);
    EXPECT_TRUE(settings.returnedTimestamp.isNull());

    BrowseRequestSettings browse;
    EXPECT_EQ(browse.maxReferencesToReturn, 0u);
    EXPECT_EQ(browse.browseDirection, OpcUa_BrowseDirection_Forward);
    EXPECT_EQ(browse.referenceTypeId, UaNodeId(33, 0));
    EXPECT_EQ(browse.includeSubtype, OpcUa_True);
    EXPECT_EQ(browse.nodeClassMask, 0u);
    EXPECT_EQ(browse.resultMask, 63u);
    EXPECT_EQ(browse.view.ViewId.Identifier.Numeric, 0u);
    EXPECT_EQ(browse.view.ViewVersion, 0u);

    UpdateDataDetail update;
    EXPECT_EQ(update.performInsertReplace, OpcUa_PerformUpdateType_Update);
    EXPECT_EQ(update.isStructureData, OpcUa_False);
    EXPECT_TRUE(update.nodeId.isNull());

    HistoryReadRawModifiedSettings raw;
    EXPECT_EQ(raw.isReadModified, OpcUa_False);
    EXPECT_EQ(raw.timestampsToReturn, OpcUa_TimestampsToReturn_Source);
    EXPECT_EQ(raw.numValuesPerNode, 0u);
    EXPECT_TRUE(raw.startTime.isNull());
    EXPECT_TRUE(raw.endTime.isNull());
    EXPECT_EQ(raw.returnBounds, OpcUa_False);

    HistoryReadProcessedSettings processed;
    EXPECT_EQ(processed.processingInterval, 0.0);
    EXPECT_EQ(processed.aggregateTypes.length(), 0u);

    MethodCallResult call;
    EXPECT_TRUE(call.status.isGood());
    EXPECT_EQ(call.outputArguments.length(), 0u);

    // {} as the subscription tests write it gives the same defaults.
    for (const SubscriptionSettings& subscription : {SubscriptionSettings(), SubscriptionSettings{}}) {
        EXPECT_EQ(subscription.publishingInterval, 1000.0);
        EXPECT_EQ(subscription.lifetimeCount, 1200u);
        EXPECT_EQ(subscription.maxKeepAliveCount, 5u);
        EXPECT_EQ(subscription.maxNotificationsPerPublish, 0u);
        EXPECT_EQ(subscription.priority, 0u);
    }
}

struct Counted
{
    static int alive;
    Counted() { ++alive; }
    ~Counted() { --alive; }
    int value = 7;
};
int Counted::alive = 0;

TEST(ObjectArrayTest, CreateReplacesTheElementsAndClearDestroysThem)
{
    {
        UaObjectArray<Counted> array;
        EXPECT_EQ(array.length(), 0u);
        array.create(5);
        EXPECT_EQ(Counted::alive, 5);
        array[4].value = 1;
        array.create(3);
        EXPECT_EQ(Counted::alive, 3);
        EXPECT_EQ(array.length(), 3u);
        EXPECT_EQ(array[2].value, 7);
        array.create(0);
        EXPECT_EQ(Counted::alive, 0);
        EXPECT_EQ(array.length(), 0u);
        array.create(2);
        array.clear();
        EXPECT_EQ(Counted::alive, 0);
        array.create(4);
    }
    EXPECT_EQ(Counted::alive, 0); // the destructor clears
}

TEST(ObjectArrayTest, RecreatedHistoryResultsStartFresh)
{
    HistoryReadDataResults results;
    results.create(5);
    for (OpcUa_UInt32 i = 0; i < results.length(); ++i) {
        results[i].status = UaStatus(OpcUa_BadNoData);
        results[i].dataValues.create(2);
    }
    results.create(3);
    ASSERT_EQ(results.length(), 3u);
    for (OpcUa_UInt32 i = 0; i < results.length(); ++i) {
        EXPECT_TRUE(results[i].status.isGood());
        EXPECT_EQ(results[i].dataValues.length(), 0u);
        EXPECT_LE(results[i].continuationPoint.length(), 0); // null or empty
        EXPECT_EQ(results[i].modificationInfos.length(), 0u);
    }
}

} // namespace
