#pragma once

// The object model over the stack's content filter structures: operands, filter
// elements and the element array, flat or built as a tree from element 0.

#include <uabase/uaarrays.h>
#include <uabase/uadiagnosticinfo.h>
#include <uabase/uanodeid.h>
#include <uabase/uaqualifiedname.h>
#include <uabase/uastatus.h>
#include <uabase/uastring.h>
#include <uabase/uavariant.h>

#include <vector>

class UaContentFilterElement;
template <>
class UaPointerArray<UaContentFilterElement>;

class UaFilterOperand
{
public:
    enum { Element = 0, Literal = 1, SimpleAttribute = 2 };
    virtual ~UaFilterOperand() {}
    virtual int getType() const = 0;
};

// Refers to another element by index; in a tree it owns that element.
class UaElementOperand : public UaFilterOperand
{
public:
    UaElementOperand() : m_pElement(nullptr), m_index(0) {}
    ~UaElementOperand() override;
    UaElementOperand(const UaElementOperand&) = delete;
    UaElementOperand& operator=(const UaElementOperand&) = delete;
    int getType() const override { return Element; }

    // Deletes the previous element; the index follows the new one's position.
    void setElement(UaContentFilterElement* element);
    UaContentFilterElement* element() const { return m_pElement; }
    void setIndex(OpcUa_UInt32 index) { m_index = index; }
    OpcUa_UInt32 index() const { return m_index; }

    // Builds element k of elements below this operand (see setContentFilterTree).
    UaStatus buildElementTree(UaPointerArray<UaContentFilterElement>& filter, OpcUa_Int32 count,
                              const OpcUa_ContentFilterElement* elements, OpcUa_UInt32 k,
                              OpcUa_EventFilterResult& result, bool& invalid);

private:
    UaContentFilterElement* m_pElement;
    OpcUa_UInt32 m_index;
};

class UaLiteralOperand : public UaFilterOperand
{
public:
    int getType() const override { return Literal; }
    void setValue(const UaVariant& value) { m_value = value; }
    UaVariant value() const { return m_value; }

private:
    UaVariant m_value;
};

class UaSimpleAttributeOperand : public UaFilterOperand
{
public:
    UaSimpleAttributeOperand();
    UaSimpleAttributeOperand(const OpcUa_SimpleAttributeOperand& other);
    UaSimpleAttributeOperand(const UaSimpleAttributeOperand& other);
    UaSimpleAttributeOperand& operator=(const UaSimpleAttributeOperand& other);
    ~UaSimpleAttributeOperand() override;
    int getType() const override { return SimpleAttribute; }

    void setTypeDefinitionId(const UaNodeId& typeDefinitionId) { m_typeDefinitionId = typeDefinitionId; }
    UaNodeId typeDefinitionId() const { return m_typeDefinitionId; }
    // Grows the path to count when shorter; never shortens it.
    void setBrowsePathElement(OpcUa_UInt32 index, const UaQualifiedName& name, OpcUa_UInt32 count);
    void clearBrowsePath() { m_browsePath.clear(); }
    OpcUa_Int32 noOfBrowsePath() const { return static_cast<OpcUa_Int32>(m_browsePath.length()); }
    const OpcUa_QualifiedName* browsePath() const { return m_browsePath.rawData(); }
    void setAttributeId(OpcUa_UInt32 attributeId) { m_attributeId = attributeId; }
    OpcUa_UInt32 attributeId() const { return m_attributeId; }
    void setIndexRange(const UaString& indexRange) { m_indexRange = indexRange; }
    UaString indexRange() const { return m_indexRange; }

    // deepCopy false lends this operand's own buffers: the destination must not
    // be cleared while the operand lives.
    void copyTo(OpcUa_SimpleAttributeOperand& destination, bool deepCopy) const;
    // Deep copy into an initialised destination.
    void copyTo(OpcUa_SimpleAttributeOperand* destination) const;

    UaString toString() const;

private:
    UaNodeId m_typeDefinitionId;
    UaQualifiedNameArray m_browsePath;
    OpcUa_UInt32 m_attributeId;
    UaString m_indexRange;
};

// One filter element: an operator and its owned operands (slots may be null).
class UaContentFilterElement
{
public:
    UaContentFilterElement() : m_filterOperator(0), m_elementIndex(-1) {}
    // Flat: element operands keep their index and hold no element.
    UaContentFilterElement(const OpcUa_ContentFilterElement& other);
    // Element operands are copied without the element they refer to.
    UaContentFilterElement(const UaContentFilterElement& other);
    UaContentFilterElement& operator=(const UaContentFilterElement&) = delete;
    virtual ~UaContentFilterElement();

    void setFilterOperator(OpcUa_UInt32 filterOperator) { m_filterOperator = filterOperator; }
    OpcUa_UInt32 filterOperator() const { return m_filterOperator; }
    void setElementIndex(int elementIndex) { m_elementIndex = elementIndex; }
    int elementIndex() const { return m_elementIndex; }

    OpcUa_UInt32 operandCount() const { return static_cast<OpcUa_UInt32>(m_operands.size()); }
    UaFilterOperand* operand(OpcUa_UInt32 index) const
    {
        return index < m_operands.size() ? m_operands[index] : nullptr;
    }
    // Ignored when index >= count; grows the slots to count; deletes the operand
    // already at index.
    void setOperand(OpcUa_UInt32 index, UaFilterOperand* operand, OpcUa_UInt32 count);

    UaString toString() const;

private:
    friend class UaElementOperand;
    friend class UaPointerArray<UaContentFilterElement>;
    void createOperands(OpcUa_UInt32 count);
    void resizeOperands(OpcUa_UInt32 count);
    void clearOperands();

    OpcUa_UInt32 m_filterOperator;
    std::vector<UaFilterOperand*> m_operands;
    int m_elementIndex;
};

// The content filter. Flat: the array owns every element. Tree: the array owns
// element 0, every other element belongs to the element operand that refers to
// it and the array only points at it. The destructor frees only the pointers;
// clearAndDelete deletes the elements.
template <>
class UaPointerArray<UaContentFilterElement>
{
public:
    UaPointerArray() : m_noOfElements(0), m_data(nullptr), m_isTree(false) {}
    UaPointerArray(const OpcUa_ContentFilter& filter);
    UaPointerArray(const UaPointerArray& other);
    UaPointerArray& operator=(const UaPointerArray& other);
    virtual ~UaPointerArray() { clear(); }

    OpcUa_UInt32 length() const { return m_noOfElements; }
    UaContentFilterElement*& operator[](OpcUa_UInt32 index) { return m_data[index]; }
    UaContentFilterElement* operator[](OpcUa_UInt32 index) const { return m_data[index]; }
    UaContentFilterElement* at(OpcUa_UInt32 index) const { return index < m_noOfElements ? m_data[index] : nullptr; }
    bool isTree() const { return m_isTree; }

    // These three leave the elements alone.
    void create(OpcUa_UInt32 length);
    void resize(OpcUa_UInt32 length);
    void clear();
    void clearAndDelete();
    // Stores the pointer (the previous entry is not deleted); ignored when
    // index >= count.
    void setElement(OpcUa_UInt32 index, UaContentFilterElement* element, OpcUa_UInt32 count);

    // The destination is cleared first and owns everything written.
    void toContentFilter(OpcUa_ContentFilter& destination) const;
    // Builds the tree reachable from element 0, reporting per element and operand
    // in result.WhereClauseResult; invalid is set when an operand was rejected.
    UaStatus setContentFilterTree(const OpcUa_ContentFilter& filter, OpcUa_EventFilterResult& result, bool& invalid);

private:
    void copyElementsFrom(const UaPointerArray& other);

    OpcUa_UInt32 m_noOfElements;
    UaContentFilterElement** m_data;
    bool m_isTree;
};
