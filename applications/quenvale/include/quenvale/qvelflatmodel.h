#pragma once

#include <QAbstractItemModel>
#include <QList>

// The row plumbing of a flat, read-only list model: a hidden root whose children
// are the rows, in insertion order. Item has parent and children members and
// deletes its children; the subclass gives columnCount, data and headerData.
template <class Item>
class QvelFlatModel : public QAbstractItemModel
{
public:
    explicit QvelFlatModel(QObject* parent) : QAbstractItemModel(parent), m_root(new Item) {}
    ~QvelFlatModel() override
    {
        clear();
        delete m_root;
    }

    // Emits nothing when there are no rows.
    void clear()
    {
        if (m_root->children.isEmpty())
            return;
        beginRemoveRows(QModelIndex(), 0, m_root->children.size() - 1);
        qDeleteAll(m_root->children);
        m_root->children.clear();
        endRemoveRows();
    }

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override
    {
        const Item* item = itemOf(parent);
        if (column < 0 || column >= columnCount() || row < 0 || row >= item->children.size())
            return QModelIndex();
        return this->createIndex(row, column, item->children.at(row));
    }
    QModelIndex parent(const QModelIndex& index) const override
    {
        if (!index.isValid())
            return QModelIndex();
        Item* up = itemOf(index)->parent;
        if (!up || up == m_root)
            return QModelIndex();
        return this->createIndex(up->parent->children.indexOf(up), 0, up);
    }
    int rowCount(const QModelIndex& parent = QModelIndex()) const override { return itemOf(parent)->children.size(); }
    bool hasChildren(const QModelIndex& parent = QModelIndex()) const override
    {
        return !parent.isValid() || !itemOf(parent)->children.isEmpty();
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        return index.isValid() ? Qt::ItemIsSelectable | Qt::ItemIsEnabled : Qt::NoItemFlags;
    }

protected:
    Item* itemOf(const QModelIndex& index) const
    {
        return index.isValid() ? static_cast<Item*>(index.internalPointer()) : m_root;
    }
    void append(Item* item)
    {
        const int row = m_root->children.size();
        beginInsertRows(QModelIndex(), row, row);
        m_root->children.append(item);
        item->parent = m_root;
        endInsertRows();
    }

    Item* m_root;
};
