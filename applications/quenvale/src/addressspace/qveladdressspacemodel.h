#pragma once

#include <QAbstractItemModel>
#include <QIcon>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QSet>
#include <functional>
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

// The address space of one server as a lazily browsed tree. GUI thread only.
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
    void fetchMore(const QModelIndex& parent) override;
    bool canFetchMore(const QModelIndex& parent) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    QvelAddressSpaceNode* node(const QModelIndex& index) const;
    QModelIndex indexOf(QvelAddressSpaceNode* node) const;
    QvelProjectNodeServer* serverNode() const { return m_serverNode; }
    void browse(QvelAddressSpaceNode* node);
    void refresh(const QModelIndex& index);
    void handleModelChange(const UaNodeId& nodeId, OpcUa_Byte verb);
    // The index of a node with this NodeId, walking up to Root and browsing down as
    // needed; invalid when it cannot be found.
    QModelIndex locateNode(const UaNodeId& nodeId);
    // Descendants of nodeId whose class matches the mask, level by level, bounded by
    // "General.MaxRecursiveChildNodes". It lets events run, and stops with what it
    // has when nodes it holds were removed or the model or its server went away. nodeId is
    // taken by value, as the lists are cleared first and it may be one of them.
    void collectChildren(UaNodeId nodeId, uint nodeClassMask, QList<UaNodeId>& nodeIds,
                         QStringList& displayNames);

public slots:
    void sltSetHighlightNamespace(int comboIndex);
    void sltServerNodeChanged(QvelProjectNode* node, QWidget* widget, QvelConnectionStatus status, uint serverId);

private:
    void init();
    void insertReferences(QvelAddressSpaceNode* node, const UaReferenceDescriptions& references);
    void sortChildren(QvelAddressSpaceNode* node);
    void removeChildren(QvelAddressSpaceNode* node);
    void rebrowse(QvelAddressSpaceNode* node);
    void handleModelChange(QvelAddressSpaceNode* node, const UaNodeId& nodeId, QList<QvelAddressSpaceNode*>& changed);
    void highlightChanged(QvelAddressSpaceNode* node, int oldNamespace, int newNamespace);
    void log(int level, const QString& message) const;
    // Nodes of a detached subtree (collecting below a node not in the tree) are
    // browsed without telling the views.
    bool inTree(const QvelAddressSpaceNode* node) const;
    // Whether node is (still) in the tree; node may be gone.
    bool holds(const QvelAddressSpaceNode* node) const;
    // Runs a service call beside the window, which serves events meanwhile, under
    // the wait cursor. False when the model, its server or node (when given and in
    // the tree) went meanwhile: the caller returns at once, this may be gone.
    bool serve(const QvelAddressSpaceNode* node, const std::function<void()>& call);
    // Marks a node as browsing for its life.
    class Browsing
    {
    public:
        Browsing(QvelAddressSpaceModel* model, const QvelAddressSpaceNode* node);
        ~Browsing();
        Browsing(const Browsing&) = delete;
        Browsing& operator=(const Browsing&) = delete;

    private:
        QPointer<QvelAddressSpaceModel> m_model;
        const QvelAddressSpaceNode* m_node;
    };
    QVariant setting(const QString& key, const QVariant& fallback) const;

    QvelAddressSpaceNode* m_root = nullptr;
    QvelAddressSpaceNode* m_rebrowsing = nullptr; // between its removal and its browse
    QSet<const QvelAddressSpaceNode*> m_browsing;  // nodes whose browse waits for its answer
    quint64 m_generation = 0;                     // counts removals of nodes
    QvelProjectNodeServer* m_serverNode;
    QPointer<QvelProjectNodeServer> m_serverAlive;
    QPointer<QComboBox> m_highlightBox;
    int m_highlightNamespace = -1;
    UaClientSdk::UaSession* m_session;
    UaNodeId m_referenceTypeId;
    quint32 m_nodeClassMask = 0;
    quint32 m_resultMask = 63;
};
