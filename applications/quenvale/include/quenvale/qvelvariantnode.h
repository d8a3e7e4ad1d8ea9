#pragma once

#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>
#include <uabase/uaarrays.h>
#include <uabase/uabytestring.h>
#include <uabase/uadatavalue.h>
#include <uabase/uadatetime.h>
#include <uabase/uaenumdefinition.h>
#include <uabase/uagenericoptionsetvalue.h>
#include <uabase/uagenericstructurevalue.h>
#include <uabase/uaguid.h>
#include <uabase/ualocalizedtext.h>
#include <uabase/uanodeid.h>
#include <uabase/uaoptionsetdefinition.h>
#include <uabase/uaqualifiedname.h>
#include <uabase/uastructuredefinition.h>
#include <uabase/uavariant.h>

class QAbstractItemModel;
class QVariant;
class QvelDataChangeCallback;

// The most elements an array or matrix of the value editors may hold; the item
// delegate offers no more.
constexpr int QvelMaxValueElements = 100000;

// One row of the variant tree. Not a Qt object: nodes own their children and the
// model owns the root; nodes of the model's tree announce their own row changes.
class QvelVariantNode
{
public:
    QvelVariantNode(const QString& name, QvelVariantNode* parent, QAbstractItemModel* model);
    virtual ~QvelVariantNode();
    QvelVariantNode(const QvelVariantNode&) = delete;
    QvelVariantNode& operator=(const QvelVariantNode&) = delete;

    virtual void setName(const QString& name);
    virtual void setCheckable(bool checkable);
    // The whole subtree follows; the Value cell is refreshed.
    virtual void setChecked(bool checked);
    virtual void setDataTypeChangeable(bool changeable);
    virtual QString valueText() const = 0;
    virtual UaVariant value() const = 0;
    virtual UaNodeId dataTypeId() const = 0;

    QString name() const { return m_name; }
    QvelVariantNode* parent() const { return m_parent; }
    QAbstractItemModel* model() const { return m_model; }
    bool isCheckable() const { return m_checkable; }
    bool isChecked() const { return m_checked; }
    bool isDataTypeChangeable() const { return m_dataTypeChangeable; }
    QvelDataChangeCallback* callback() const { return m_callback; }
    void setCallback(QvelDataChangeCallback* callback) { m_callback = callback; }
    int childCount() const { return m_children.size(); }
    bool hasChildren() const { return !m_children.isEmpty(); }
    QvelVariantNode* child(int index) const;
    int row() const;
    // Without notification: the caller announces the rows.
    void appendChild(QvelVariantNode* node);
    void insertChild(int index, QvelVariantNode* node);
    void removeChild(int index);
    // Out of the children without deleting it; the caller owns it.
    QvelVariantNode* takeChild(int index);

protected:
    // The rows [first, last] of this node, announced to the model's views.
    void beginInsertRows(int first, int last);
    void endInsertRows();
    void beginRemoveRows(int first, int last);
    void endRemoveRows();
    // Column 0 of the children [first, last] changed.
    void childrenChanged(int first, int last);

private:
    void adopt(QvelVariantNode* node);

    QvelVariantNode* m_parent = nullptr;
    QVector<QvelVariantNode*> m_children;
    QAbstractItemModel* m_model = nullptr;
    QString m_name;
    bool m_checkable = false;
    bool m_checked = true;
    bool m_dataTypeChangeable = false;
    QvelDataChangeCallback* m_callback = nullptr;
};

// Told when a node's value was set; only choices that decide the tree's shape use it.
class QvelDataChangeCallback
{
public:
    virtual ~QvelDataChangeCallback() = default;
    virtual void dataChanged(QvelVariantNode* node) = 0;
};

// One scalar of a built-in type from Boolean to LocalizedText (not NodeId or
// ExpandedNodeId), perhaps the number of an enumeration.
class QvelVariantNodeScalar : public QvelVariantNode
{
public:
    QvelVariantNodeScalar(const QString& name, QvelVariantNode* parent, QAbstractItemModel* model = nullptr);

    int builtInType() const { return m_value.type(); }
    void clearValue();
    void setBoolean(bool value);
    void setSByte(OpcUa_SByte value);
    void setByte(OpcUa_Byte value);
    void setInt16(OpcUa_Int16 value);
    void setUInt16(OpcUa_UInt16 value);
    void setInt32(OpcUa_Int32 value);
    void setUInt32(OpcUa_UInt32 value);
    void setInt64(OpcUa_Int64 value);
    void setUInt64(OpcUa_UInt64 value);
    void setFloat(OpcUa_Float value);
    void setDouble(OpcUa_Double value);
    void setString(const UaString& value);
    void setDateTime(const UaDateTime& value);
    void setGuid(const UaGuid& value);
    void setByteString(const UaByteString& value);
    void setXmlElement(const UaByteString& value);
    void setStatusCode(OpcUa_StatusCode value);
    void setQualifiedName(const UaQualifiedName& value);
    void setLocalizedText(const UaLocalizedText& value);

    // No conversion: another type held gives the type's default.
    bool toBoolean() const;
    OpcUa_SByte toSByte() const;
    OpcUa_Byte toByte() const;
    OpcUa_Int16 toInt16() const;
    OpcUa_UInt16 toUInt16() const;
    OpcUa_Int32 toInt32() const;
    OpcUa_UInt32 toUInt32() const;
    OpcUa_Int64 toInt64() const;
    OpcUa_UInt64 toUInt64() const;
    OpcUa_Float toFloat() const;
    OpcUa_Double toDouble() const;
    UaString toString() const;
    UaDateTime toDateTime() const;
    UaGuid toGuid() const;
    UaByteString toByteString() const;
    UaByteString toXmlElement() const;
    OpcUa_StatusCode toStatusCode() const;
    UaQualifiedName toQualifiedName() const;
    UaLocalizedText toLocalizedText() const;

    UaEnumDefinition enumDefinition() const { return m_enumDefinition; }
    void setEnumDefinition(const UaEnumDefinition& definition) { m_enumDefinition = definition; }

    QString valueText() const override;
    // The text an editor starts from: Float and Double in digits that read back
    // to the same number, everything else as shown.
    QString editText() const;
    UaVariant value() const override;
    UaNodeId dataTypeId() const override;

    // An edit of the cell by the node's own type; false, and nothing stored, for
    // text that is no number, a number outside the type or a type without editing.
    bool assignEdit(const QVariant& edit);
    // A scalar of another type makes the node that type; false for what a
    // scalar node cannot hold.
    bool assignVariant(const UaVariant& value);

private:
    void store(const UaVariant& value);

    UaVariant m_value;
    UaEnumDefinition m_enumDefinition;
};

// A NodeId, ExpandedNodeId or DataValue as rows of its parts.
class QvelVariantNodeComplex : public QvelVariantNode, public QvelDataChangeCallback
{
public:
    QvelVariantNodeComplex(const QString& name, QvelVariantNode* parent, QAbstractItemModel* model = nullptr);

    int builtInType() const { return m_builtInType; }
    void setNodeId(const UaNodeId& nodeId);
    void setExpandedNodeId(const UaExpandedNodeId& expandedNodeId);
    void setDataValue(const UaDataValue& dataValue);
    UaNodeId nodeId() const;
    UaExpandedNodeId expandedNodeId() const;
    // The status has no row: it comes back as it came in.
    UaDataValue dataValue() const;

    QString valueText() const override;
    UaVariant value() const override;
    UaNodeId dataTypeId() const override;
    void dataChanged(QvelVariantNode* node) override;

private:
    void addIdentifierRows(const UaNodeId& nodeId);
    QvelVariantNodeScalar* scalarAt(int row) const;

    int m_builtInType = 0;
    OpcUa_StatusCode m_statusCode = 0;
};

enum QvelValueKind {
    KindNone = 0,
    KindScalar = 1,
    KindArray = 2,
    KindMatrix = 3,
    KindStructure = 4,
    KindStructureArray = 5,
    KindUnion = 6,
    KindUnionArray = 7,
    KindOptionSet = 8,
    KindOptionSetArray = 9,
    // A structure whose body does not decode: shown as its bytes, given back as it came.
    KindRaw = 10
};

class QvelVariantNodeArray;
class QvelVariantNodeMatrix;

// A whole value of a data type: the model's root, the value row of a DataValue,
// an element of a Variant array.
class QvelVariantNodeValue : public QvelVariantNode, public QvelDataChangeCallback
{
public:
    QvelVariantNodeValue(const QString& name, QvelVariantNode* parent, QAbstractItemModel* model = nullptr);

    QvelValueKind kind() const { return m_kind; }
    int builtInType() const { return m_builtInType; }
    UaStructureDefinition structureDefinition() const { return m_structureDefinition; }
    UaEnumDefinition enumDefinition() const { return m_enumDefinition; }
    UaOptionSetDefinition optionSetDefinition() const { return m_optionSetDefinition; }
    bool isRoot() const { return m_root; }
    void setRoot(bool root) { m_root = root; }
    // For a model's root after a replaced top-level node.
    void setShape(QvelValueKind kind, int builtInType, const UaStructureDefinition& structureDefinition,
                  const UaOptionSetDefinition& optionSetDefinition);

    void clear();
    void setValue(const UaVariant& value, const UaEnumDefinition& enumDefinition);
    void setDefaultValue(int arrayKind, int builtInType, const UaEnumDefinition& enumDefinition);
    QvelVariantNode* addScalarChild(int builtInType, const QString& name, const UaVariant& value,
                                    const UaEnumDefinition& enumDefinition);
    QvelVariantNodeArray* addArrayChild(int builtInType, const QString& name, const UaVariant& value,
                                        const UaEnumDefinition& enumDefinition, QvelVariantNode* parent);
    // Null, and nothing added, for dimensions that do not describe the value.
    QvelVariantNodeMatrix* addMatrixChild(int builtInType, const QString& name, const UaVariant& value,
                                          const UaEnumDefinition& enumDefinition, QvelVariantNode* parent);
    void setStructureValue(const UaGenericStructureValue& value);
    void setStructureArray(const UaGenericStructureArray& value);
    void setUnionValue(const UaGenericUnionValue& value);
    void setUnionArray(const UaGenericUnionArray& value);
    void addUnionField(int switchValue, const UaGenericUnionValue& value);
    void setOptionSetValue(const UaGenericOptionSetValue& value);
    void setOptionSetArray(const UaGenericOptionSetArray& value);
    // Rows Reason, Length and Data, none editable; value() gives back value unchanged.
    void setRawValue(const UaVariant& value, const QString& typeName, const QString& reason);
    // The structured value the subtree holds, for the kinds that hold one.
    UaGenericStructureValue structureValue() const;
    UaGenericUnionValue unionValue() const;
    UaGenericOptionSetValue optionSetValue() const;

    QString valueText() const override;
    UaVariant value() const override;
    // ok false for a value the tree cannot hold, which then comes back empty.
    UaVariant value(bool* ok) const;
    UaNodeId dataTypeId() const override;
    void dataChanged(QvelVariantNode* node) override;

    static UaVariant arrayValue(int builtInType, const QvelVariantNode* array, bool* ok = nullptr);
    static UaVariant matrixValue(int builtInType, const QvelVariantNodeMatrix* matrix, bool* ok = nullptr);

private:
    // The row of a structure or union field, built detached; content is what the
    // value holds for the field (empty for its defaults).
    QvelVariantNode* makeFieldRow(const UaStructureField& field, const UaStructureFieldData& content);
    // Stores the row's content into the structure field or the union choice.
    static bool collectField(const UaStructureField& field, const QvelVariantNode* row, UaStructureFieldData* data);
    void attachRow(QvelVariantNode* row, int index);
    void attachTo(QvelVariantNode* parent, QvelVariantNode* node);
    void addElements(QvelVariantNode* holder, int builtInType, const UaVariant& value, int count,
                     const UaEnumDefinition& enumDefinition, const std::function<QString(int)>& nameOf);
    void wrap(const std::function<void(QvelVariantNodeValue*)>& build);
    void setOptionSetShape(const UaOptionSetDefinition& definition);
    // A detached array of count value elements named [k], each filled by fill.
    QvelVariantNodeArray* elementArray(int count, const std::function<void(QvelVariantNodeValue*, int)>& fill);

    QvelValueKind m_kind = KindNone;
    int m_builtInType = 0;
    UaStructureDefinition m_structureDefinition;
    UaEnumDefinition m_enumDefinition;
    UaOptionSetDefinition m_optionSetDefinition;
    bool m_root = false;
    // What the tree was built from: fields it has no rows for keep their content.
    UaGenericStructureValue m_builtStructure;
    UaGenericUnionValue m_builtUnion;
    // KindRaw: what came and the name of its type.
    UaVariant m_raw;
    QString m_rawName;
};

// A row of text alone, without a value: the parts of an undecodable body.
class QvelVariantNodeText : public QvelVariantNode
{
public:
    QvelVariantNodeText(const QString& name, const QString& text, QvelVariantNode* parent,
                        QAbstractItemModel* model = nullptr);
    QString valueText() const override { return m_text; }
    UaVariant value() const override { return UaVariant(); }
    UaNodeId dataTypeId() const override { return UaNodeId(); }

private:
    QString m_text;
};

// The "Switch Field" row of a union: which field is chosen.
class QvelVariantNodeSwitchField : public QvelVariantNode
{
public:
    QvelVariantNodeSwitchField(const QStringList& choices, QvelVariantNode* parent, QAbstractItemModel* model = nullptr);

    QStringList choices() const { return m_choices; }
    int switchValue() const { return m_switchValue; }
    // -1 for a text that is not a choice; the union is told either way.
    void setSwitchValue(const QString& choice);
    void setSwitchIndex(int index);
    QString valueText() const override;
    UaVariant value() const override { return UaVariant(); }
    UaNodeId dataTypeId() const override { return UaNodeId(); }

private:
    QStringList m_choices;
    int m_switchValue = 0;
};

// For a scalar element: the node's own value; empty for built-in types a node
// cannot hold.
UaVariant builtInValue(int builtInType, const QvelVariantNode* node);

// The default (zero, null or empty) of a built-in type from Boolean to LocalizedText:
// one scalar, or count elements as an array (dimensions null) or a matrix.
UaVariant defaultScalar(int builtInType);
UaVariant defaultElements(int builtInType, int count, const UaInt32Array* dimensions);

// One-dimensional array: one child per element, named [0], [1], ...
class QvelVariantNodeArray : public QvelVariantNode
{
public:
    QvelVariantNodeArray(const QString& name, int builtInType, QvelVariantNode* parent,
                         QAbstractItemModel* model = nullptr);

    int builtInType() const { return m_builtInType; }
    UaEnumDefinition enumDefinition() const { return m_enumDefinition; }
    UaStructureDefinition structureDefinition() const { return m_structureDefinition; }
    UaOptionSetDefinition optionSetDefinition() const { return m_optionSetDefinition; }
    void setEnumDefinition(const UaEnumDefinition& definition) { m_enumDefinition = definition; }
    void setStructureDefinition(const UaStructureDefinition& definition) { m_structureDefinition = definition; }
    void setOptionSetDefinition(const UaOptionSetDefinition& definition) { m_optionSetDefinition = definition; }

    // False, and nothing changed, below 0 or above the element limit.
    bool setLength(int length);
    void setChecked(bool checked) override;
    QString valueText() const override;
    UaVariant value() const override;
    UaNodeId dataTypeId() const override;

private:
    int m_builtInType;
    UaEnumDefinition m_enumDefinition;
    UaStructureDefinition m_structureDefinition;
    UaOptionSetDefinition m_optionSetDefinition;
};

// Multi-dimensional array: one child per element in row-major order.
class QvelVariantNodeMatrix : public QvelVariantNode
{
public:
    QvelVariantNodeMatrix(const QString& name, int builtInType, const UaInt32Array& dimensions,
                          QvelVariantNode* parent, QAbstractItemModel* model = nullptr);

    int builtInType() const { return m_builtInType; }
    UaInt32Array dimensions() const { return m_dimensions; }
    UaEnumDefinition enumDefinition() const { return m_enumDefinition; }
    UaStructureDefinition structureDefinition() const { return m_structureDefinition; }
    UaOptionSetDefinition optionSetDefinition() const { return m_optionSetDefinition; }
    void setEnumDefinition(const UaEnumDefinition& definition) { m_enumDefinition = definition; }
    void setStructureDefinition(const UaStructureDefinition& definition) { m_structureDefinition = definition; }
    void setOptionSetDefinition(const UaOptionSetDefinition& definition) { m_optionSetDefinition = definition; }

    // False, and nothing changed, for a negative length or a total above the limit.
    bool setDimensions(const UaInt32Array& dimensions);
    void setChecked(bool checked) override;
    QString valueText() const override;
    UaVariant value() const override;
    UaNodeId dataTypeId() const override;

    // The product of the lengths; -1 for a negative length or a product above
    // the element limit, 0 without dimensions.
    static int elementCount(const UaInt32Array& dimensions);
    static QString matrixIndexText(int index, const UaInt32Array& dimensions);

private:
    void renameElements();

    int m_builtInType;
    UaInt32Array m_dimensions;
    UaEnumDefinition m_enumDefinition;
    UaStructureDefinition m_structureDefinition;
    UaOptionSetDefinition m_optionSetDefinition;
};

QString dataTypeName(int builtInType, const UaStructureDefinition& structureDefinition,
                     const UaEnumDefinition& enumDefinition, const UaOptionSetDefinition& optionSetDefinition);
QString dimensionsText(const UaInt32Array& dimensions);
