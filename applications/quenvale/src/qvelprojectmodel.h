/*
 * Declares the project tree and the Qt item model that presents it to views. Nodes hold their
 * child list and a pointer back to their parent, and servers and documents are node subclasses
 * told apart by nodeType(). The model keeps pointers to the root and its two folders; servers and
 * documents are added and removed through it. Changes are announced by signals that carry the node
 * and its widget. Server lookups may come from other threads, so the servers folder's list has a
 * lock.
 */
#pragma once

#include <QAbstractItemModel>
#include <QIcon>
#include <QList>
#include <QMutex>
#include <QObject>
#include <quenvale/qvelplugininterface.h>

#include "qveldiscoverysetting.h"

// This list of children is separate from QObject's own parent and child relation: the constructor
// takes no QObject parent, so position and lifetime in the tree follow m_children and m_parent.
class QvelProjectNode : public QObject
{
    Q_OBJECT
public:
    explicit QvelProjectNode(const QString& name);
    ~QvelProjectNode() override;   // deletes the children in list order

    virtual void setName(const QString& name) { m_name = name; }
    virtual QIcon icon() const;
    // Tells the kinds apart without a cast: 0 is a plain node such as a folder, 1 a server and 2 a
    // document. A new subclass needs its own number.
    virtual int nodeType() const { return 0; }
    virtual Qt::ItemFlags flags() const { return Qt::ItemIsSelectable | Qt::ItemIsEnabled; }
    virtual bool setData(const QVariant& value, int role);

    QString name() const { return m_name; }
    // Returns a copy of the list, so a caller can go on iterating while nodes are added or
    // removed; the pointers in it still refer to the live nodes.
    QList<QvelProjectNode*> children() const { return m_children; }
    QvelProjectNode* parentNode() const { return m_parent; }
    // Position in the parent's list; 0 without parent, -1 when the parent does not list it.
    int row() const;
    void addChild(QvelProjectNode* node);
    int removeChild(QvelProjectNode* node);

protected:
    QString m_name;
    QList<QvelProjectNode*> m_children;
    QvelProjectNode* m_parent = nullptr;
};

class QvelProjectNodeDocument : public QvelProjectNode
{
    Q_OBJECT
public:
    QvelProjectNodeDocument(const QString& name, const QString& documentType);
    ~QvelProjectNodeDocument() override;

    void setName(const QString& name) override;
    int nodeType() const override { return 2; }
    // Adds editing to the base flags, which is what lets a view offer renaming in place for
    // documents but not for folders.
    Qt::ItemFlags flags() const override { return QvelProjectNode::flags() | Qt::ItemIsEditable; }
    bool setData(const QVariant& value, int role) override;
    QString documentType() const { return m_documentType; }

    QWidget* widget = nullptr;   // owned

signals:
    void documentNodeChanged(QvelProjectNode* node, QWidget* widget, const QString& name);

private:
    QString m_documentType;
};

// The first part of a server's node: its id and connection setting. The
// connection itself builds on this.
class QvelProjectNodeServer : public QvelProjectNode
{
    Q_OBJECT
public:
    explicit QvelProjectNodeServer(const QvelDiscoverySetting& setting);

    int nodeType() const override { return 1; }
    ProjectServerId serverId() const { return m_serverId; }
    // The reference points into the node, so it is valid only as long as the node exists.
    const QvelDiscoverySetting& setting() const { return m_setting; }
    QvelConnectionStatus state() const { return m_state; }

signals:
    void serverNodeChanged(QvelProjectNode* node, QWidget* widget, QvelConnectionStatus state, uint serverId,
                           const NamespaceMap& namespaceMap);

private:
    QvelDiscoverySetting m_setting;
    ProjectServerId m_serverId;
    QvelConnectionStatus m_state = QvelConnectionStatus::Disconnected;
};

// The project tree: "Project" with the folders "Servers" and "Documents".
class QvelProjectModel : public QAbstractItemModel
{
    Q_OBJECT
public:
    explicit QvelProjectModel(QObject* parent = nullptr);
    ~QvelProjectModel() override;

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& index) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    // The role has no default here, unlike in QAbstractItemModel, so a call through a
    // QvelProjectModel must name it.
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    QvelProjectNodeServer* addServer(const QvelDiscoverySetting& setting);
    void removeServer(QvelProjectNodeServer* node);
    void addDocument(QvelProjectNodeDocument* node);
    void removeDocument(QvelProjectNodeDocument* node);
    // Any thread: SDK callbacks look servers up while the GUI thread adds and removes them.
    QvelProjectNodeServer* serverNode(ProjectServerId id) const;
    QvelProjectNodeDocument* documentNode(const QString& name) const;
    QModelIndex nodeIndex(QvelProjectNode* node) const;

    QvelProjectNode* rootNode() const { return m_root; }
    QvelProjectNode* serversNode() const { return m_servers; }
    QvelProjectNode* documentsNode() const { return m_documents; }

    static QString serverToolTip(const QvelProjectNodeServer* server);

signals:
    // Both signals have the same parameters as those of the document and server nodes, so a node's
    // signal can be connected straight to the model's.
    void documentNodeChanged(QvelProjectNode* node, QWidget* widget, const QString& name);
    void serverNodeChanged(QvelProjectNode* node, QWidget* widget, QvelConnectionStatus state, uint serverId,
                           const NamespaceMap& namespaceMap);

public slots:
    void sltNodeChanged(QvelProjectNode* node);

private:
    QvelProjectNode* m_root;
    QvelProjectNode* m_servers;
    QvelProjectNode* m_documents;
    // Mutable so that const lookups such as serverNode() can lock it.
    mutable QMutex m_serversLock;   // guards the servers folder's child list
};
