#pragma once

#include <QAbstractItemModel>
#include <QHash>
#include <QIcon>
#include <QList>
#include <QMap>
#include <QPointer>
#include <functional>
#include <memory>
#include <vector>
#include <quenvale/jobs/qvelflow.h>
#include <uabase/uanodeid.h>
#include <uabase/uastatus.h>
#include <uabase/uastructurearrays.h>

#include "qvelprojectnode.h"

class QComboBox;
class QvelProjectNodeServer;
namespace UaClientSdk {
class UaSession;
}

// One node of an address-space tree; owns its children.
class QvelAddressSpaceNode
{
public:
    QvelAddressSpaceNode(const QString& displayName, const UaNodeId& nodeId, QvelProjectNodeServer* serverNode);
    virtual ~QvelAddressSpaceNode();
    QvelAddressSpaceNode(const QvelAddressSpaceNode&) = delete;
    QvelAddressSpaceNode& operator=(const QvelAddressSpaceNode&) = delete;

    virtual QIcon icon() const;
    virtual int nodeType() const { return 0; }
    // Ordered children first in the order they came, the rest by name.
    virtual void sortChildren();

    QString displayName() const { return m_displayName; }
    void setDisplayName(const QString& displayName) { m_displayName = displayName; }
    UaNodeId nodeId() const { return m_nodeId; }
    UaNodeId typeDefinition() const { return m_typeDefinition; }
    void setTypeDefinition(const UaNodeId& typeDefinition)
    {
        m_typeDefinition = typeDefinition;
        m_iconKnown = false;
    }
    int nodeClass() const { return m_nodeClass; }
    void setNodeClass(int nodeClass)
    {
        m_nodeClass = nodeClass;
        m_iconKnown = false;
    }
    bool isFetched() const { return m_flags & Fetched; }
    void setFetched(bool fetched) { setFlag(Fetched, fetched); }
    bool isOrdered() const { return m_flags & Ordered; }
    void setOrdered(bool ordered) { setFlag(Ordered, ordered); }
    bool hasChildNodes() const { return m_flags & HasChildren; }
    int row() const;
    QvelAddressSpaceNode* parent() const { return m_parent; }
    const QList<QvelAddressSpaceNode*>& children() const { return m_children; }
    QvelAddressSpaceNode* child(const UaNodeId& nodeId) const { return m_childrenById.value(nodeId); }
    int orderedCount() const;
    // An ordered child goes behind the leading ordered ones, any other to the end.
    void addChild(QvelAddressSpaceNode* child);
    void clearChildren();

private:
    // The icon its class and type definition call for, from what is known of the type.
    QIcon iconOfType() const;
    enum Flag : quint32 { Fetched = 1, Ordered = 2, HasChildren = 4 };
    void setFlag(Flag flag, bool on) { m_flags = on ? (m_flags | flag) : (m_flags & ~quint32(flag)); }

    QString m_displayName;
    UaNodeId m_nodeId;
    UaNodeId m_typeDefinition;
    int m_nodeClass = 0;
    // The icon once its type's answers were all known: a view asks for it whenever it
    // sizes or paints the row.
    mutable QIcon m_icon;
    mutable bool m_iconKnown = false;
    QvelAddressSpaceNode* m_parent = nullptr;
    quint32 m_flags = 0;
    QList<QvelAddressSpaceNode*> m_children;
    mutable int m_row = -1; // the last row found among the parent's children, checked before use
    QMap<UaNodeId, QvelAddressSpaceNode*> m_childrenById;
    QvelProjectNodeServer* m_serverNode;
};

// The address space of one server as a lazily browsed tree. GUI thread only. It never
// waits for the server: a browse, a locate and a collection start their calls beside
// the window and go on from each answer; the model's flows end with it or its server.
class QvelAddressSpaceModel : public QAbstractItemModel
{
    Q_OBJECT
public:
    // The main window's model from Root, with an optional namespace highlight box.
    QvelAddressSpaceModel(QvelProjectNodeServer* serverNode, QComboBox* highlightBox, QObject* parent);
    // A plug-in's model from any node.
    QvelAddressSpaceModel(QvelProjectNodeServer* serverNode, const UaNodeId& startNodeId,
                          const UaNodeId& referenceTypeId, uint nodeClassMask, uint resultMask, QObject* parent);
    ~QvelAddressSpaceModel() override;

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& index) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    bool hasChildren(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    // Starts the node's browse and returns; the children are inserted as they come.
    void fetchMore(const QModelIndex& parent) override;
    bool canFetchMore(const QModelIndex& parent) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    QvelAddressSpaceNode* node(const QModelIndex& index) const;
    QModelIndex indexOf(QvelAddressSpaceNode* node) const;
    QvelProjectNodeServer* serverNode() const { return m_serverNode; }
    // Starts a browse of the node; the node is not browsed twice at a time.
    void browse(QvelAddressSpaceNode* node);
    // Whether the node's browse runs.
    bool isBrowsing(const QModelIndex& index) const;
    void refresh(const QModelIndex& index);
    void handleModelChange(const UaNodeId& nodeId, OpcUa_Byte verb);
    // The index of a node with this NodeId, walking up to Root and browsing down as
    // needed, for done; invalid when it cannot be found. done runs before this returns
    // when the loaded tree has the node, and not at all once the model or its server
    // has gone.
    using Located = std::function<void(const QModelIndex& index)>;
    void locateNode(const UaNodeId& nodeId, Located done);
    // Descendants of nodeId whose class matches the mask, level by level, bounded by
    // "General.MaxRecursiveChildNodes", for done. It stops with what it has when nodes
    // of the tree were removed meanwhile; done does not run once the model or its
    // server has gone.
    using Collected = std::function<void(const QList<UaNodeId>& nodeIds, const QStringList& displayNames)>;
    void collectChildren(const UaNodeId& nodeId, uint nodeClassMask, Collected done);

signals:
    // A browse of a node of the tree ended. fetched is false when it failed and left
    // the node unfetched: a view closes the node again, so that the next expand asks anew.
    void browseEnded(const QModelIndex& index, bool fetched);

public slots:
    void sltSetHighlightNamespace(int comboIndex);
    void sltServerNodeChanged(QvelProjectNode* node, QWidget* widget, QvelConnectionStatus status, uint serverId);

private:
    struct BrowseState;
    struct BrowseAnswer;
    struct LocateWalk;
    struct CollectWalk;
    // A browse that runs: the newest one of a node, who waits for its end, and the
    // wait cursor, which goes with the entry.
    struct Running
    {
        quint64 ticket = 0;
        std::vector<std::function<void()>> waiters;
        std::shared_ptr<void> cursor;
    };

    void init();
    // The answer of a Browse (first) or BrowseNext step of the browse in state.
    void takeAnswer(QvelFlow flow, QvelAddressSpaceNode* node, const std::shared_ptr<BrowseState>& state,
                    const std::shared_ptr<BrowseAnswer>& answer, bool first);
    // Inserts an answer once what rows need of its types is known.
    void learnTypes(QvelFlow flow, const UaReferenceDescriptions& references, std::function<void()> then);
    // The node's browse has ended: its entry goes, the views hear of it, who waited goes on.
    void endBrowse(QvelAddressSpaceNode* node, bool sort);
    // Whether the browse in state is still the node's (the node may be gone).
    bool current(const QvelAddressSpaceNode* node, const std::shared_ptr<BrowseState>& state) const;
    // then runs once the node's browse has ended, starting it when the node is not fetched.
    void whenBrowsed(QvelAddressSpaceNode* node, std::function<void()> then);
    // The browses below node end unseen, as their nodes go; who waited goes on later.
    void forgetBrowses(const QvelAddressSpaceNode* node, bool withNode);
    void walkUp(QvelFlow flow, const std::shared_ptr<LocateWalk>& walk);
    void walkDown(const std::shared_ptr<LocateWalk>& walk);
    void collectFrom(const std::shared_ptr<CollectWalk>& walk, QvelAddressSpaceNode* start);
    void collectLevels(const std::shared_ptr<CollectWalk>& walk);
    bool collectStopped(const std::shared_ptr<CollectWalk>& walk) const;
    void endCollect(const std::shared_ptr<CollectWalk>& walk);
    void rebrowseInTurn(const QList<QvelAddressSpaceNode*>& nodes, int next);
    void insertReferences(QvelAddressSpaceNode* node, const UaReferenceDescriptions& references);
    void sortChildren(QvelAddressSpaceNode* node);
    void removeChildren(QvelAddressSpaceNode* node);
    void rebrowse(QvelAddressSpaceNode* node, std::function<void()> then = {});
    void handleModelChange(QvelAddressSpaceNode* node, const UaNodeId& nodeId, QList<QvelAddressSpaceNode*>& changed);
    void highlightChanged(QvelAddressSpaceNode* node, int oldNamespace, int newNamespace);
    void log(int level, const QString& message) const;
    // Nodes of a detached subtree (collecting below a node not in the tree) are
    // browsed without telling the views.
    bool inTree(const QvelAddressSpaceNode* node) const;
    // Whether node is (still) in the tree; node may be gone.
    bool holds(const QvelAddressSpaceNode* node) const;
    // Whether node is below the node whose children are being removed: a view that
    // answers the removal with a fetch of such a node gets nothing.
    bool removing(const QvelAddressSpaceNode* node) const;
    // The server went: nothing of it is asked or waited for any more.
    void serverGone();
    QVariant setting(const QString& key, const QVariant& fallback) const;

    QvelAddressSpaceNode* m_root = nullptr;
    QvelAddressSpaceNode* m_rebrowsing = nullptr; // between its removal and its browse
    const QvelAddressSpaceNode* m_removing = nullptr; // whose children are being removed
    QHash<const QvelAddressSpaceNode*, Running> m_browsing; // nodes whose browse runs
    quint64 m_browses = 0;                        // browses started, each one's ticket
    quint64 m_generation = 0;                     // counts removals of nodes
    QvelProjectNodeServer* m_serverNode;
    QPointer<QvelProjectNodeServer> m_serverAlive;
    QPointer<QComboBox> m_highlightBox;
    int m_highlightNamespace = -1;
    UaClientSdk::UaSession* m_session;
    UaNodeId m_referenceTypeId;
    quint32 m_nodeClassMask = 0;
    quint32 m_resultMask = 63;
    // Last: its flows are cancelled before anything they look at goes.
    QvelFlows m_flows;
};
