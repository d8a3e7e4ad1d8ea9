#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QStringList>

#include <uabase/uanodeid.h>

#include <quenvale/qvelnodeideditor.h>

Q_DECLARE_METATYPE(OpcUa_NodeClass)

class QvelApplicationInterface;

// The references of one node as a two-column table: reference name, target
// display name. Its content is replaced as a whole, by one model reset each time.
class QvelReferenceModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    // The NodeId of the row's reference type (column 0) or target (column 1).
    static constexpr int NodeIdRole = Qt::UserRole;
    // The node class as an integer: ReferenceType in column 0, the target's in column 1.
    static constexpr int NodeClassRole = Qt::UserRole + 1;

    // app takes the model's log entries; it may be null.
    explicit QvelReferenceModel(QvelApplicationInterface* app, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

public slots:
    // Takes the six parallel lists when they are of one length; otherwise logs and empties.
    void setReferences(const QStringList& referenceNames, const QStringList& targetNames,
                       const QList<UaNodeId>& referenceTypeIds, const QList<UaNodeId>& targetIds,
                       const QList<OpcUa_NodeClass>& targetClasses, const QStringList& toolTips);
    void clear();
    // Each browse takes a number when it is made; only the newest one's rows are
    // shown, so a late answer to an older browse cannot replace them, nor fill a
    // table emptied since.
    unsigned beginRequest() { return ++m_requests; }
    bool isLatest(unsigned request) const { return request == m_requests; }

private:
    QvelApplicationInterface* m_app;
    QStringList m_referenceNames;
    QStringList m_targetNames;
    QList<UaNodeId> m_referenceTypeIds;
    QList<UaNodeId> m_targetIds;
    QList<OpcUa_NodeClass> m_targetClasses;
    QStringList m_toolTips;
    unsigned m_requests = 0;
};
