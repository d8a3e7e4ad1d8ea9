/*
 * Holds an event filter as an array of select clauses and an optional, separately allocated where
 * clause that the object owns. Data comes in from the stack structure or through the setters, and
 * goes out either as a deep copy with copyTo() or inside an extension object with
 * toExtensionObject(), which hands over the select clauses instead of copying them.
 */
#include <uabase/uaeventfilter.h>

#include <uastack/opcua_encodeable.h>
#include <uastack/opcua_memory.h>

#include <cstring>

UaEventFilter::UaEventFilter(const OpcUa_EventFilter& other)
    : m_selectClauses(other.NoOfSelectClauses, other.SelectClauses), m_pWhereClause(nullptr)
{
    if (other.WhereClause.NoOfElements > 0)
        m_pWhereClause = new UaPointerArray<UaContentFilterElement>(other.WhereClause);
}

// The pointer must be null before the assignment runs, since operator= releases the where clause
// it finds.
UaEventFilter::UaEventFilter(const UaEventFilter& other) : m_pWhereClause(nullptr) { *this = other; }

UaEventFilter& UaEventFilter::operator=(const UaEventFilter& other)
{
    if (this == &other)
        return *this;
    m_selectClauses = other.m_selectClauses;
    releaseWhereClause();
    if (other.m_pWhereClause)
        m_pWhereClause = new UaPointerArray<UaContentFilterElement>(*other.m_pWhereClause);
    return *this;
}

UaEventFilter::~UaEventFilter() { clear(); }

void UaEventFilter::releaseWhereClause()
{
    if (m_pWhereClause) {
        // The elements are deleted first, then the array that held their pointers.
        m_pWhereClause->clearAndDelete();
        delete m_pWhereClause;
        m_pWhereClause = nullptr;
    }
}

void UaEventFilter::clear()
{
    releaseWhereClause();
    m_selectClauses.clear();
}

void UaEventFilter::setSelectClause(OpcUa_UInt32 index, const UaSimpleAttributeOperand& operand, OpcUa_UInt32 count)
{
    // The count must also fit the signed 32-bit length of the stack structure, so values above
    // 2147483647 are refused.
    if (index >= count || static_cast<OpcUa_Int32>(count) < 0)
        return;
    // The array only grows: with 5 clauses present, a count of 3 leaves all 5 in place.
    if (m_selectClauses.length() == 0)
        m_selectClauses.create(count);
    else if (m_selectClauses.length() < count)
        m_selectClauses.resize(count);
    if (index >= m_selectClauses.length())
        return;  // allocation failed
    OpcUa_SimpleAttributeOperand_Clear(&m_selectClauses[index]);
    operand.copyTo(m_selectClauses[index], true);
}

void UaEventFilter::setWhereClause(UaPointerArray<UaContentFilterElement>* whereClause)
{
    // Takes ownership of the array. Passing the one already held must do nothing, or it would be
    // freed and then kept.
    if (whereClause == m_pWhereClause)
        return;
    releaseWhereClause();
    m_pWhereClause = whereClause;
}

void UaEventFilter::copyTo(OpcUa_EventFilter& destination) const
{
    OpcUa_EventFilter_Clear(&destination);
    const OpcUa_UInt32 n = m_selectClauses.length();
    if (n > 0) {
        destination.SelectClauses = static_cast<OpcUa_SimpleAttributeOperand*>(
            OpcUa_Memory_Alloc(n * sizeof(OpcUa_SimpleAttributeOperand)));
        if (destination.SelectClauses) {
            for (OpcUa_UInt32 i = 0; i < n; ++i) {
                OpcUa_SimpleAttributeOperand_Initialize(&destination.SelectClauses[i]);
                UaSimpleAttributeOperand(m_selectClauses[i]).copyTo(&destination.SelectClauses[i]);
            }
            // The count is set only once the array exists, so a failed allocation leaves a
            // destination with no select clauses.
            destination.NoOfSelectClauses = static_cast<OpcUa_Int32>(n);
        }
    }
    if (m_pWhereClause)
        m_pWhereClause->toContentFilter(destination.WhereClause);
}

void UaEventFilter::toExtensionObject(OpcUa_ExtensionObject& destination)
{
    void* body = nullptr;
    OpcUa_EncodeableObject_CreateExtension(&OpcUa_EventFilter_EncodeableType, &destination, &body);
    if (!body)
        return;
    auto* filter = static_cast<OpcUa_EventFilter*>(body);
    OpcUa_EventFilter_Initialize(filter);
    // The length has to be read before detach() empties the array. Afterwards this filter has no
    // select clauses left, while its where clause stays.
    filter->NoOfSelectClauses = static_cast<OpcUa_Int32>(m_selectClauses.length());
    filter->SelectClauses = m_selectClauses.detach();
    if (!filter->SelectClauses)
        filter->NoOfSelectClauses = 0;
    if (m_pWhereClause)
        m_pWhereClause->toContentFilter(filter->WhereClause);
}
