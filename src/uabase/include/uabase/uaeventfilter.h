#pragma once

#include <uabase/uacontentfilter.h>
#include <uabase/uastructurearrays.h>

// Select clauses and an optional, owned where clause.
class UaEventFilter
{
public:
    UaEventFilter() : m_pWhereClause(nullptr) {}
    UaEventFilter(const OpcUa_EventFilter& other);
    UaEventFilter(const UaEventFilter& other);
    UaEventFilter& operator=(const UaEventFilter& other);
    ~UaEventFilter();

    void clear();
    const UaSimpleAttributeOperands& selectClauses() const { return m_selectClauses; }
    UaPointerArray<UaContentFilterElement>* whereClause() const { return m_pWhereClause; }
    // Grows the list to count when shorter; never shortens it.
    void setSelectClause(OpcUa_UInt32 index, const UaSimpleAttributeOperand& operand, OpcUa_UInt32 count);
    // Takes ownership.
    void setWhereClause(UaPointerArray<UaContentFilterElement>* whereClause);

    // The destination is cleared first.
    void copyTo(OpcUa_EventFilter& destination) const;
    // Moves the select clauses into the new body: this filter has none afterwards.
    void toExtensionObject(OpcUa_ExtensionObject& destination);

private:
    void releaseWhereClause();

    UaSimpleAttributeOperands m_selectClauses;
    UaPointerArray<UaContentFilterElement>* m_pWhereClause;
};
