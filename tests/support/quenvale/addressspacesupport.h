// Shared by the address-space tests against a test-server instance: what the
// session browsed, read from the instance's service log, and the names of a level.
#pragma once

#include <QAbstractItemModel>
#include <QJsonArray>

#include "appserverfixture.h"

namespace qvtest {

class AddressSpaceServerTest : public AppServerTest
{
protected:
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
