#pragma once

#include <QAbstractItemModel>
#include <QList>

#include <memory>

#include <quenvale/jobs/qvelflow.h>
#include <quenvale/qvelmodelinterface.h>
#include <uabase/uaenumdefinition.h>
#include <uabase/uanodeid.h>
#include <uabase/uavariant.h>

#include "qvelreadjob.h"

class QvelApplicationInterface;
class UaDataTypeDictionary;
struct QvelAttributeItemData
{
    UaVariant value;
    unsigned int attributeId = 0;
    OpcUa_StatusCode status = 0;
    bool optional = false;
};

class QvelAttributeItem
{
public:
    QvelAttributeItem(const QString& name, const QString& valueText, QvelAttributeItem* parent);
    ~QvelAttributeItem();
    QvelAttributeItem(const QvelAttributeItem&) = delete;
    QvelAttributeItem& operator=(const QvelAttributeItem&) = delete;

    // The row's own record or its nearest ancestor's; null when none has one.
    const QvelAttributeItemData* nearestData() const;
    QvelAttributeItemData* ensureData();
    void clearChildren();
    int row() const;

    QvelAttributeItem* parent;
    QString name;
    QString valueText;
    QList<QvelAttributeItem*> children;
    QvelAttributeItemData* data = nullptr;
    bool absent = false;
    bool editable = true;
};

// The rows of one attribute read, and the write of an edited value.
class QvelAttributeModel : public QAbstractItemModel, public QvelModelInterface
{
    Q_OBJECT
    Q_INTERFACES(QvelModelInterface)
public:
    // Rows of one array or matrix beyond this many are summed up in one row.
    static constexpr int MaxElementRows = 10000;

    // app answers the model's type, time and session questions; it may be null.
    explicit QvelAttributeModel(QvelApplicationInterface* app, QObject* parent = nullptr);
    ~QvelAttributeModel() override;

    // Shared with the read jobs that deliver into this model.
    std::shared_ptr<QvelReadResultSlot> resultSlot() const { return m_slot; }

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& index) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    bool hasChildren(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

    QString timeFormat;

signals:
    // A value of the node was written; the node's rows are stale.
    void nodeWritten(OpcUa_UInt32 serverId, const UaNodeId& nodeId, OpcUa_NodeClass nodeClass);
    // A write's answer did not come in time: the server may have carried it out.
    void writeUnanswered(OpcUa_UInt32 serverId, const UaNodeId& nodeId);

public slots:
    // Replaces the tree by one read result; takes over values (count entries).
    void setData(unsigned int serverId, const UaNodeId& nodeId, OpcUa_NodeClass nodeClass, int count,
                 const QList<int>& attributeIds, OpcUa_DataValue* values);
    void clear();
    void sltResultReady();

private:
    struct Definitions;
    QvelAttributeItem* item(const QModelIndex& index) const;
    UaDataTypeDictionary* dictionary() const;
    // Looks up the types that rows of these values will name, as a step's done may: from
    // what is known.
    void lookUpTypesOf(unsigned int serverId, const UaDataValues& values) const;
    // Work for a step that reads what those look-ups lack; null when there is no server.
    std::function<void()> typesFetch(unsigned int serverId, const UaDataValues& values) const;
    void show(const std::shared_ptr<QvelReadResultSlot::Result>& result);
    Definitions definitionsOf(const UaNodeId& dataTypeId) const;
    bool checkType(int attributeId, const OpcUa_Variant& value, const QString& name);
    QvelAttributeItem* addAttributeRows(int attributeId, const OpcUa_Variant& value, const QString& name);
    QvelAttributeItem* addBitsItem(const QString& name, unsigned int bits, const QList<QPair<int, QString>>& names);
    void addRolePermissions(const QString& name, const OpcUa_Variant& value);

public:
    // Value rows; a null parent means the root.
    QvelAttributeItem* addStringItem(const QString& name, const OpcUa_String* value, QvelAttributeItem* parent);
    QvelAttributeItem* addDateTimeItem(const QString& name, const OpcUa_DateTime& value, bool local,
                                       QvelAttributeItem* parent);
    QvelAttributeItem* addGuidItem(const QString& name, const OpcUa_Guid* value, QvelAttributeItem* parent);
    QvelAttributeItem* addEnumItem(const QString& name, OpcUa_Int32 value, const UaEnumDefinition& definition,
                                   QvelAttributeItem* parent);
    QvelAttributeItem* addQualifiedNameItem(const QString& name, const OpcUa_QualifiedName* value,
                                            QvelAttributeItem* parent);
    QvelAttributeItem* addLocalizedTextItem(const QString& name, const OpcUa_LocalizedText* value,
                                            QvelAttributeItem* parent);
    QvelAttributeItem* addStatusCodeItem(const QString& name, OpcUa_StatusCode value, QvelAttributeItem* parent);
    QvelAttributeItem* addByteStringItem(const QString& name, const OpcUa_ByteString* value,
                                         QvelAttributeItem* parent);
    QvelAttributeItem* addXmlElementItem(const QString& name, const OpcUa_XmlElement* value,
                                         QvelAttributeItem* parent);
    QvelAttributeItem* addNodeIdItem(const QString& name, const OpcUa_NodeId* value, QvelAttributeItem* parent);
    QvelAttributeItem* addExpandedNodeIdItem(const QString& name, const OpcUa_ExpandedNodeId* value,
                                             QvelAttributeItem* parent);
    QvelAttributeItem* addDataValueItem(const QString& name, const OpcUa_DataValue* value, const UaNodeId& dataTypeId,
                                        QvelAttributeItem* parent);
    QvelAttributeItem* addVariantItem(const QString& name, const OpcUa_Variant& value, const UaNodeId& dataTypeId,
                                      const UaEnumDefinition& enumDefinition, QvelAttributeItem* parent);
    QvelAttributeItem* addExtensionObjectItem(const QString& name, const OpcUa_ExtensionObject* value,
                                              QvelAttributeItem* parent);

private:
    QvelAttributeItem* addScalarItem(const QString& name, const OpcUa_Variant& value, const UaNodeId& dataTypeId,
                                     const Definitions& definitions, bool element, QvelAttributeItem* parent);

    QvelApplicationInterface* m_app;
    bool m_showUtc = false;
    int m_serverId = -1;
    QvelAttributeItem* m_root;
    UaNodeId m_nodeId;
    OpcUa_NodeClass m_nodeClass = OpcUa_NodeClass_Unspecified;
    UaNodeId m_dataTypeId;
    int m_valueRank = -4;
    std::shared_ptr<QvelReadResultSlot> m_slot;
    quint64 m_resultTurn = 0; // counts results being shown
    // Results whose types are fetched before their rows are built.
    QvelFlows m_shows;
    // Writes of edited values, sent in the order they were made.
    QvelFlows m_writes{QvelFlows::Order::OneAtATime};
};
