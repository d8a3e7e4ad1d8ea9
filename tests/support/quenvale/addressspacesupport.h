// Shared by the address-space tests against a test-server instance: what the
// session browsed, read from the instance's service log, the names of a level, and
// the model's browses, locates and collections served until they have answered.
#pragma once

#include <QAbstractItemModel>
#include <QJsonArray>
#include <QPersistentModelIndex>
#include <memory>

#include "appserverfixture.h"
#include "qveladdressspacemodel.h"
#include "qvtest/waitfor.h"

namespace qvtest {

// Serves events until the next browse of index that ends has ended; false on time-out.
// Called right after what starts the browse (a fetch, a refresh, the model's making).
inline bool browseEnds(QvelAddressSpaceModel& model, const QModelIndex& index, int ms = 20000)
{
    auto ended = std::make_shared<bool>(false);
    const QPersistentModelIndex watched(index);
    const QMetaObject::Connection connection =
        QObject::connect(&model, &QvelAddressSpaceModel::browseEnded, [ended, watched](const QModelIndex& i, bool) {
            if (i == watched)
                *ended = true;
        });
    const bool answered = waitFor([&] { return *ended; }, ms);
    QObject::disconnect(connection);
    return answered;
}

// The model's fetch of index, served until its browse has ended; a browse that runs
// already (a tester's fetch, say) is waited for.
inline bool fetched(QvelAddressSpaceModel& model, const QModelIndex& index)
{
    if (model.canFetchMore(index))
        model.fetchMore(index);
    return !model.isBrowsing(index) || browseEnds(model, index);
}

// locateNode served until it answered; invalid also on time-out (answered false).
inline QModelIndex located(QvelAddressSpaceModel& model, const UaNodeId& nodeId, bool* answered = nullptr)
{
    auto result = std::make_shared<std::pair<bool, QPersistentModelIndex>>(false, QPersistentModelIndex());
    model.locateNode(nodeId, [result](const QModelIndex& index) { *result = {true, index}; });
    const bool done = waitFor([&] { return result->first; });
    if (answered)
        *answered = done;
    return result->second;
}

// collectChildren served until it answered; false on time-out.
inline bool collected(QvelAddressSpaceModel& model, const UaNodeId& nodeId, uint nodeClassMask,
                      QList<UaNodeId>& nodeIds, QStringList& displayNames)
{
    struct Result
    {
        bool done = false;
        QList<UaNodeId> nodeIds;
        QStringList displayNames;
    };
    auto result = std::make_shared<Result>();
    model.collectChildren(nodeId, nodeClassMask, [result](const QList<UaNodeId>& ids, const QStringList& names) {
        result->done = true;
        result->nodeIds = ids;
        result->displayNames = names;
    });
    const bool done = waitFor([&] { return result->done; });
    nodeIds = result->nodeIds;
    displayNames = result->displayNames;
    return done;
}

class AddressSpaceServerTest : public AppServerTest
{
protected:
    // Once the main window's own page has browsed Root and Objects, so that counts of
    // what was browsed begin after it.
    void SetUp() override
    {
        AppServerTest::SetUp();
        if (HasFatalFailure())
            return;
        QvelAddressSpaceModel* page = nullptr;
        ASSERT_TRUE(waitFor([&] {
            page = window->addressSpaceModel(node->widget);
            return page && !page->isBrowsing(page->index(0, 0));
        }));
        // Objects too, which the page opens and its view fetches once laid out.
        const QModelIndex objects = page->index(0, 0, page->index(0, 0));
        if (objects.isValid()) {
            ASSERT_TRUE(fetched(*page, objects));
        }
    }

    // Hierarchical browses of this session starting at nodeId (forward or inverse).
    int browsesOf(const QString& nodeId, int direction = 0) const
    {
        int n = 0;
        for (const QJsonObject& d : hierarchicalBrowses())
            n += d.value("nodeId").toString() == nodeId && d.value("browseDirection").toInt() == direction;
        return n;
    }
    int inverseBrowses() const
    {
        int n = 0;
        for (const QJsonObject& d : hierarchicalBrowses())
            n += d.value("browseDirection").toInt() == 1;
        return n;
    }
    // BrowseNext calls of this session: fetching ones and releasing ones.
    QPair<int, int> browseNexts() const
    {
        QPair<int, int> n(0, 0);
        for (const QJsonObject& line : lines("BrowseNextRequest")) {
            if (line.value("fields").toObject().value("releaseContinuationPoints").toBool())
                ++n.second;
            else
                ++n.first;
        }
        return n;
    }
    static QStringList names(const QAbstractItemModel& model, const QModelIndex& parent)
    {
        QStringList list;
        for (int row = 0; row < model.rowCount(parent); ++row)
            list << model.index(row, 0, parent).data().toString();
        return list;
    }

private:
    // The first node of each Browse of HierarchicalReferences.
    QList<QJsonObject> hierarchicalBrowses() const
    {
        QList<QJsonObject> found;
        for (const QJsonObject& line : lines("BrowseRequest")) {
            const QJsonObject d = line.value("fields").toObject().value("nodesToBrowse").toArray().at(0).toObject();
            if (d.value("referenceTypeId").toString() == "ns=0;i=33")
                found << d;
        }
        return found;
    }
};

} // namespace qvtest
