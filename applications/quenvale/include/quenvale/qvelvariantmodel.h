#pragma once

#include <QAbstractItemModel>
#include <QMetaType>
#include <quenvale/qvelmodelinterface.h>
#include <quenvale/qveltypecacheinterface.h>
#include <uabase/uaarrays.h>
#include <uabase/uaenumdefinition.h>

#include "qvelnodeideditor.h"
#include "qvelvariantnode.h"
#include "qvelvalueeditorbase.h"

Q_DECLARE_METATYPE(UaEnumDefinition)
Q_DECLARE_METATYPE(UaInt32Array)
Q_DECLARE_METATYPE(QvelTypeCacheInterface*)

// One OPC UA value as an editable tree of "Name" and "Value". GUI thread only.
class QvelVariantModel : public QAbstractItemModel, public QvelModelInterface
{
    Q_OBJECT
    Q_INTERFACES(QvelModelInterface)
public:
    // The item roles the value delegate reads and writes.
    enum Role {
        ValueRole = 32,
        TypeCacheRole = 33,
        ReadOnlyRole = 34,
        DataTypeRole = 35,
        EnumDefinitionRole = 36,
        ArrayKindRole = 37,
        LengthRole = 38,
        ChoicesRole = 39,
        DataTypeChangeableRole = 40,
        ValueRankRole = 41,
        ArrayDimensionsRole = 42,
        VariableLengthRole = 43
    };

    // typeCache may be null: the tree is then built without definitions.
    QvelVariantModel(const UaVariant& value, const UaNodeId& dataType, QvelTypeCacheInterface* typeCache,
                     QObject* parent = nullptr);
    ~QvelVariantModel() override;

    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }
    void setNoResize(bool noResize) { m_noResize = noResize; }
    void setArrayDimensions(int valueRank, const UaInt32Array& arrayDimensions);
    QvelTypeCacheInterface* typeCache() const { return m_typeCache; }
    // ok false, and an empty value, for a value the tree cannot hold.
    UaVariant value(bool* ok = nullptr) const;
    void replaceNode(QvelVariantNode* node, int arrayKind, const UaNodeId& dataType);
    QvelVariantNodeValue* rootNode() { return &m_root; }

    QModelIndex indexOf(const QvelVariantNode* node, int column) const;
    QvelVariantNode* nodeOf(const QModelIndex& index) const;
    // Row changes under a node; nothing is announced for a node outside the tree.
    void beginInsertChildren(QvelVariantNode* node, int first, int last);
    void endInsertChildren(QvelVariantNode* node);
    void beginRemoveChildren(QvelVariantNode* node, int first, int last);
    void endRemoveChildren(QvelVariantNode* node);

    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& index) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    bool hasChildren(const QModelIndex& parent = QModelIndex()) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

private:
    bool isInTree(const QvelVariantNode* node) const;
    bool isTopLevel(const QvelVariantNode* node) const { return node && node->parent() == &m_root; }
    int builtInTypeOf(const UaNodeId& dataType) const;
    void buildOptionSet(const UaVariant& value, const UaOptionSetDefinition& definition);
    void buildStructured(const UaVariant& value, const UaNodeId& dataType);
    // A scalar binary body that built no tree: its bytes and why it does not decode.
    void buildRaw(const UaVariant& value);

    QvelVariantNodeValue m_root;
    bool m_readOnly = false;
    bool m_noResize = false;
    QvelTypeCacheInterface* m_typeCache;
    int m_valueRank = -2;
    UaInt32Array m_arrayDimensions;
    bool m_variableLength = true;
};
