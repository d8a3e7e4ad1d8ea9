/*
 * Declares the tree's nodes: a base used as it is for the folders, and a document node that adds a
 * widget and an editable name. A parent owns its children through m_children; addChild sets both
 * directions of the link, and views reach the virtual functions through the model.
 */
#pragma once

#include <QIcon>
#include <QList>
#include <QObject>
#include <quenvale/qvelplugininterface.h>

class QvelProjectNode : public QObject
{
    Q_OBJECT
public:
    explicit QvelProjectNode(const QString& name);
    ~QvelProjectNode() override;   // deletes the children in list order

    virtual void setName(const QString& name) { m_name = name; }
    virtual QIcon icon() const;
    virtual int nodeType() const { return 0; }
    virtual Qt::ItemFlags flags() const { return Qt::ItemIsSelectable | Qt::ItemIsEnabled; }
    virtual bool setData(const QVariant& value, int role);

    QString name() const { return m_name; }
    // Returned by value, so a caller's loop keeps its own list while the node's list changes.
    QList<QvelProjectNode*> children() const { return m_children; }
    QvelProjectNode* parentNode() const { return m_parent; }
    // Position in the parent's list; 0 without parent, -1 when the parent does not list it.
    int row() const;
    void addChild(QvelProjectNode* node);
    int removeChild(QvelProjectNode* node);

protected:
    QString m_name;
    QList<QvelProjectNode*> m_children;
    // Set by addChild and not reset by removeChild, so a removed node still names its former
    // parent.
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
    Qt::ItemFlags flags() const override { return QvelProjectNode::flags() | Qt::ItemIsEditable; }
    bool setData(const QVariant& value, int role) override;
    QString documentType() const { return m_documentType; }

    QWidget* widget = nullptr;   // owned

signals:
    void documentNodeChanged(QvelProjectNode* node, QWidget* widget, const QString& name);

private:
    QString m_documentType;
};
