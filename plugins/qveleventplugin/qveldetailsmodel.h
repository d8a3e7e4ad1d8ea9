/*
 * A tree of name and value lines is offered to Qt views here through the item model interface. An
 * event enters through sltSetEvent, which may first have structure definitions read before the
 * fields are shown. The add functions take a parent node and return a node, so nested values can
 * become nested lines. Nodes hold plain strings, so the tree keeps no reference to the OPC UA
 * values behind its lines.
 */
#pragma once

#include <QAbstractItemModel>
#include <QHash>
#include <QList>
#include <QString>

#include <quenvale/qvelapplicationinterface.h>
#include <quenvale/jobs/qvelflow.h>
#include <uabase/uaenumdefinition.h>
#include <uabase/uaoptionsetdefinition.h>
#include <uabase/uastructuredefinition.h>
#include <uabase/uavariant.h>

#include "qveleventtypes.h"

// One line of the event details tree; owns its children.
class QvelDetailsNode
{
public:
    QvelDetailsNode(const QString& name, const QString& value, QvelDetailsNode* parent);
    ~QvelDetailsNode();
    int row() const;

    // Plain back pointer; ownership runs from parent to children only, so a node must not delete
    // what this points to.
    QvelDetailsNode* parent;
    QString name;
    QString value;
    // Raw pointers: a node taken out of this list without being deleted has no owner left.
    QList<QvelDetailsNode*> children;
    bool faded = false;

private:
    // A copy would hold the same child pointers, and both copies would claim to own them.
    QvelDetailsNode(const QvelDetailsNode&) = delete;
    QvelDetailsNode& operator=(const QvelDetailsNode&) = delete;
};

// The "Name"/"Value" tree of the fields of one event. GUI thread.
class QvelDetailsModel : public QAbstractItemModel
{
    Q_OBJECT
public:
    QvelDetailsModel(QvelApplicationInterface* appInterface, bool showDate, QObject* parent = nullptr);
    ~QvelDetailsModel() override;

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    void clear();

    // None of the three definitions has a default, so a caller without a matching one still has to
    // pass an object for it.
    QvelDetailsNode* addValueNode(const QString& name, const UaVariant& value, QvelDetailsNode* parent,
                                  const UaStructureDefinition& structure, const UaEnumDefinition& enumeration,
                                  const UaOptionSetDefinition& optionSet);
    QvelDetailsNode* addDateTimeNode(const QString& name, const OpcUa_DateTime& value, QvelDetailsNode* parent);
    QvelDetailsNode* addGuidNode(const QString& name, const OpcUa_Guid& value, QvelDetailsNode* parent);
    QvelDetailsNode* addNodeIdNode(const QString& name, const OpcUa_NodeId& value, QvelDetailsNode* parent);
    QvelDetailsNode* addExpandedNodeIdNode(const QString& name, const OpcUa_ExpandedNodeId& value,
                                           QvelDetailsNode* parent);
    QvelDetailsNode* addQualifiedNameNode(const QString& name, const OpcUa_QualifiedName& value,
                                          QvelDetailsNode* parent);
    QvelDetailsNode* addLocalizedTextNode(const QString& name, const OpcUa_LocalizedText& value,
                                          QvelDetailsNode* parent);
    QvelDetailsNode* addDataValueNode(const QString& name, const OpcUa_DataValue& value, QvelDetailsNode* parent);
    QvelDetailsNode* addExtensionObjectNode(const QString& name, const OpcUa_ExtensionObject& value,
                                            QvelDetailsNode* parent);
    QvelDetailsNode* addTextNode(const QString& name, const OpcUa_String& value, QvelDetailsNode* parent);

    // Elements of one array or matrix shown at most; the rest is counted in one line.
    static const int maxElements = 10000;

signals:
    // The fields of an event whose structures' definitions were read first are shown.
    void eventShown();

public slots:
    // Shows the fields now, or once the definitions of their structures have been read.
    void sltSetEvent(EventFieldMap fields, uint serverId);

private:
    // Only borrows the map, whereas sltSetEvent takes its own copy, which stays valid if the
    // sender's map changes while definitions are read.
    void show(const EventFieldMap& fields, uint serverId);
    QvelDetailsNode* addRaw(const QString& name, const OpcUa_Variant& value, QvelDetailsNode* parent,
                            const UaStructureDefinition& structure, const UaEnumDefinition& enumeration,
                            const UaOptionSetDefinition& optionSet);
    // Takes no structure definition, unlike addRaw; only the enumeration and option set can be
    // handed on to a scalar.
    QvelDetailsNode* addScalar(const QString& name, const OpcUa_Variant& value, QvelDetailsNode* parent,
                               const UaEnumDefinition& enumeration, const UaOptionSetDefinition& optionSet);
    QvelDetailsNode* addBinaryExtensionObject(const QString& name, const OpcUa_ExtensionObject& value,
                                              QvelDetailsNode* parent);
    QvelDetailsNode* nodeOf(const QModelIndex& index) const;

    QvelApplicationInterface* m_app;
    QvelDetailsNode* m_root;
    // Largest 32-bit value; QvelEventModel::serverId returns the same number for a row outside its
    // list.
    uint m_serverId = 4294967295u;
    // Unsigned, so counting past the largest value wraps to 0 instead of being undefined.
    unsigned m_setRun = 0; // the event set last wins
    bool m_showUtc;
    QString m_timeFormat;
    // While an event set after a step is shown: the definitions that step read.
    const QHash<QString, UaStructureDefinition>* m_read = nullptr;
    // Members are destroyed in reverse order, so this last one goes before the fields above it; a
    // field declared below would already be gone while the flows are torn down.
    QvelFlows m_flows;
};
