/*
 * Converts event filter where clauses between the stack's OpcUa_ContentFilter and owned C++
 * elements and operands. An element owns its operands, and an element operand may own the element
 * it refers to, which gives two ownership forms. In a flat array, made by the constructors or by
 * copying, the array owns each element and operands carry just an index. In a tree, made by
 * setContentFilterTree and the recursive buildElementTree, element 0 owns the others through its
 * operands and m_isTree tells clearAndDelete to delete only that one. Building a tree also fills
 * the per-element result, whose operand code arrays double as visited marks.
 */
#include <uabase/uacontentfilter.h>

#include <uastack/opcua_encodeable.h>
#include <uastack/opcua_memory.h>
#include <opcua_statuscodes.h>

#include <cstring>
#include <string>

namespace {

// Compared with the type id of a decoded body to choose the struct it is cast to, so each id must
// stay paired with its type in the switches below.
const OpcUa_UInt32 ElementOperandId = 592;
const OpcUa_UInt32 LiteralOperandId = 595;
const OpcUa_UInt32 SimpleAttributeOperandId = 601;

// The standard data type id of a decoded body; 0 for anything else.
OpcUa_UInt32 operandTypeOf(const OpcUa_ExtensionObject& object)
{
    if (object.Encoding != OpcUa_ExtensionObjectEncoding_EncodeableObject || !object.Body.EncodeableObject.Object ||
        !object.Body.EncodeableObject.Type)
        return 0;
    const OpcUa_EncodeableType* type = object.Body.EncodeableObject.Type;
    // Only the standard types have the layout the casts below assume.
    if (type->NamespaceUri && *type->NamespaceUri)
        return 0;
    return type->TypeId;
}

// The cast is unchecked, so T has to match what operandTypeOf returned for the same object. The
// reference points into the ExtensionObject and is valid only as long as its body.
template <typename T>
const T& bodyOf(const OpcUa_ExtensionObject& object)
{
    return *static_cast<const T*>(object.Body.EncodeableObject.Object);
}

// The caller owns the result. Each call in the loop passes the full path length, so the first one
// sizes the path and the later ones only fill their slot.
UaSimpleAttributeOperand* simpleOperandFrom(const OpcUa_SimpleAttributeOperand& body)
{
    auto* operand = new UaSimpleAttributeOperand();
    operand->setTypeDefinitionId(UaNodeId(body.TypeDefinitionId));
    operand->setAttributeId(body.AttributeId);
    for (OpcUa_Int32 j = 0; j < body.NoOfBrowsePath; ++j)
        operand->setBrowsePathElement(static_cast<OpcUa_UInt32>(j), UaQualifiedName(body.BrowsePath[j]),
                                      static_cast<OpcUa_UInt32>(body.NoOfBrowsePath));
    operand->setIndexRange(UaString(&body.IndexRange));
    return operand;
}

UaLiteralOperand* literalOperandFrom(const OpcUa_LiteralOperand& body)
{
    auto* operand = new UaLiteralOperand();
    operand->setValue(UaVariant(body.Value));
    return operand;
}

// The operand of an ExtensionObject; null for other kinds.
UaFilterOperand* operandFrom(const OpcUa_ExtensionObject& object)
{
    switch (operandTypeOf(object)) {
    case ElementOperandId: {
        auto* operand = new UaElementOperand();
        operand->setIndex(bodyOf<OpcUa_ElementOperand>(object).Index);
        return operand;
    }
    case LiteralOperandId:
        return literalOperandFrom(bodyOf<OpcUa_LiteralOperand>(object));
    case SimpleAttributeOperandId:
        return simpleOperandFrom(bodyOf<OpcUa_SimpleAttributeOperand>(object));
    default:
        return nullptr;
    }
}

// Tests the two severity bits of the code, so uncertain codes count as not good just like bad
// ones: 0x40000000 fails here although it is not an error code.
bool isGoodResult(const UaStatus& status) { return (status.statusCode() & 0xC0000000U) == 0; }

// There is no bounds check: ElementResults must already be allocated with more than k entries.
OpcUa_ContentFilterElementResult* elementResult(OpcUa_EventFilterResult& result, OpcUa_UInt32 k)
{
    return &result.WhereClauseResult.ElementResults[k];
}

// Marks element k visited: the code array exists even without operands.
void visit(OpcUa_EventFilterResult& result, OpcUa_UInt32 k, OpcUa_Int32 operandCount)
{
    OpcUa_ContentFilterElementResult* r = elementResult(result, k);
    // One slot is allocated even for zero operands, because isVisited tests the pointer. The
    // reported count still becomes 0 in that case, so nobody reads the extra slot.
    const OpcUa_UInt32 slots = operandCount > 0 ? static_cast<OpcUa_UInt32>(operandCount) : 1;
    // The old pointer is overwritten, so this must run once per element; buildElementTree asks
    // isVisited before it gets here.
    r->OperandStatusCodes = static_cast<OpcUa_StatusCode*>(OpcUa_Memory_Alloc(slots * sizeof(OpcUa_StatusCode)));
    if (r->OperandStatusCodes)
        std::memset(r->OperandStatusCodes, 0, slots * sizeof(OpcUa_StatusCode));
    r->NoOfOperandStatusCodes = r->OperandStatusCodes && operandCount > 0 ? operandCount : 0;
}

bool isVisited(OpcUa_EventFilterResult& result, OpcUa_UInt32 k)
{
    return elementResult(result, k)->OperandStatusCodes != nullptr;
}

// Marks both the operand and its element. invalid is only ever set to true here, so whoever starts
// the walk has to initialize it.
void reject(OpcUa_EventFilterResult& result, OpcUa_UInt32 k, OpcUa_Int32 i, bool& invalid)
{
    OpcUa_ContentFilterElementResult* r = elementResult(result, k);
    if (r->OperandStatusCodes && i < r->NoOfOperandStatusCodes)
        r->OperandStatusCodes[i] = OpcUa_BadFilterOperandInvalid;
    r->StatusCode = OpcUa_BadFilterElementInvalid;
    invalid = true;
}

// Indexed by the numeric filter operator, so the order is fixed: 0 is Equals and 7 is Not. The
// trailing space separates the name from the first operand in toString().
const char* const OperatorNames[] = {"Equals ",  "IsNull ", "GreaterThan ", "LessThan ", "GreaterThanOrEqual ",
                                     "LessThanOrEqual ", "Like ", "Not ", "Between ", "InList ", "And ", "Or ",
                                     "Cast ", "InView ", "OfType ", "RelatedTo ", "BitwiseAnd ", "BitwiseOr "};

// The pointer is tested because building a std::string from null is undefined.
std::string utf8(const UaString& text) { return text.toUtf8() ? std::string(text.toUtf8()) : std::string(); }

} // namespace

// ---- operands ----

UaElementOperand::~UaElementOperand() { delete m_pElement; }

// Takes ownership of element and deletes the one held before. The index is read from the element
// right here, so setElementIndex() must have been called first. Null drops the element but keeps
// the index.
void UaElementOperand::setElement(UaContentFilterElement* element)
{
    if (element == m_pElement)
        return;
    delete m_pElement;
    m_pElement = element;
    if (element)
        m_index = static_cast<OpcUa_UInt32>(element->elementIndex());
}

UaSimpleAttributeOperand::UaSimpleAttributeOperand() : m_typeDefinitionId(2041, 0), m_attributeId(13) {}

UaSimpleAttributeOperand::UaSimpleAttributeOperand(const OpcUa_SimpleAttributeOperand& other)
    : m_typeDefinitionId(other.TypeDefinitionId),
      m_browsePath(other.NoOfBrowsePath, other.BrowsePath),
      m_attributeId(other.AttributeId),
      m_indexRange(&other.IndexRange)
{
}

UaSimpleAttributeOperand::UaSimpleAttributeOperand(const UaSimpleAttributeOperand& other)
    : UaFilterOperand(),
      m_typeDefinitionId(other.m_typeDefinitionId),
      m_browsePath(other.m_browsePath),
      m_attributeId(other.m_attributeId),
      m_indexRange(other.m_indexRange)
{
}

UaSimpleAttributeOperand& UaSimpleAttributeOperand::operator=(const UaSimpleAttributeOperand& other)
{
    if (this != &other) {
        m_typeDefinitionId = other.m_typeDefinitionId;
        m_browsePath = other.m_browsePath;
        m_attributeId = other.m_attributeId;
        m_indexRange = other.m_indexRange;
    }
    return *this;
}

UaSimpleAttributeOperand::~UaSimpleAttributeOperand()
{
    m_indexRange = UaString();
    m_browsePath.clear();
    m_typeDefinitionId.clear();
}

// Stores a copy of name at index in a path of at least count entries. The path grows when needed
// and never shrinks: with length 2, index 2 and count 3, it becomes 3 long and the last slot is
// filled. An index of count or above is ignored.
void UaSimpleAttributeOperand::setBrowsePathElement(OpcUa_UInt32 index, const UaQualifiedName& name,
                                                    OpcUa_UInt32 count)
{
    if (index >= count)
        return;
    if (m_browsePath.length() == 0)
        m_browsePath.create(count);
    else if (m_browsePath.length() < count)
        m_browsePath.resize(count);
    if (index >= m_browsePath.length())
        return;  // allocation failed
    // The slot may hold an earlier name whose memory would be lost if copyTo simply wrote over it.
    OpcUa_QualifiedName_Clear(&m_browsePath[index]);
    name.copyTo(&m_browsePath[index]);
}

void UaSimpleAttributeOperand::copyTo(OpcUa_SimpleAttributeOperand& destination, bool deepCopy) const
{
    if (deepCopy) {
        // The pointer overload starts by clearing its destination, which would free stray pointers
        // in an uninitialized struct. The price is that a destination already holding data is not
        // freed here, so the caller clears it beforehand.
        OpcUa_SimpleAttributeOperand_Initialize(&destination);
        copyTo(&destination);
        return;
    }
    // The shallow form copies structs with their pointers, and the browse path is the operand's
    // own array. The destination is thus a view: it must not outlive or be used after changes to
    // this operand, and must not be cleared.
    destination.TypeDefinitionId = *m_typeDefinitionId.toOpcUaNodeId();
    destination.NoOfBrowsePath = noOfBrowsePath();
    destination.BrowsePath = const_cast<OpcUa_QualifiedName*>(m_browsePath.rawData());
    destination.AttributeId = m_attributeId;
    destination.IndexRange = *m_indexRange.toOpcUaString();
}

// Makes a deep copy that the caller clears later. The destination must be initialized, since its
// old contents are freed first.
void UaSimpleAttributeOperand::copyTo(OpcUa_SimpleAttributeOperand* destination) const
{
    if (!destination)
        return;
    OpcUa_SimpleAttributeOperand_Clear(destination);
    m_typeDefinitionId.copyTo(&destination->TypeDefinitionId);
    const OpcUa_UInt32 n = m_browsePath.length();
    if (n > 0) {
        destination->BrowsePath =
            static_cast<OpcUa_QualifiedName*>(OpcUa_Memory_Alloc(n * sizeof(OpcUa_QualifiedName)));
        if (destination->BrowsePath) {
            std::memset(destination->BrowsePath, 0, n * sizeof(OpcUa_QualifiedName));
            for (OpcUa_UInt32 j = 0; j < n; ++j)
                UaQualifiedName::copyOpcUaQualifiedName(m_browsePath[j], destination->BrowsePath[j]);
            // Set only once the array exists and is filled, so a failed allocation does not leave
            // a count with no names behind it.
            destination->NoOfBrowsePath = static_cast<OpcUa_Int32>(n);
        }
    }
    destination->AttributeId = m_attributeId;
    m_indexRange.copyTo(&destination->IndexRange);
}

UaString UaSimpleAttributeOperand::toString() const
{
    std::string path;
    for (OpcUa_UInt32 j = 0; j < m_browsePath.length(); ++j) {
        if (j > 0)
            path += "/";
        path += utf8(UaQualifiedName(m_browsePath[j]).toFullString());
    }
    // Joined by hand: a '%' in a name must not be taken for a place holder.
    std::string text = "Path=" + path + " Type=" + utf8(m_typeDefinitionId.toFullString()) +
                       " Attribute=" + std::to_string(m_attributeId);
    return UaString(text.c_str());
}

// ---- elements ----

UaContentFilterElement::UaContentFilterElement(const OpcUa_ContentFilterElement& other)
    : m_filterOperator(static_cast<OpcUa_UInt32>(other.FilterOperator)), m_elementIndex(-1)
{
    if (other.NoOfFilterOperands <= 0 || !other.FilterOperands)
        return;
    const OpcUa_UInt32 count = static_cast<OpcUa_UInt32>(other.NoOfFilterOperands);
    // All slots are made up front, so an operand of an unknown kind keeps its position as a null
    // slot and the later ones do not move up.
    createOperands(count);
    for (OpcUa_UInt32 j = 0; j < count; ++j)
        m_operands[j] = operandFrom(other.FilterOperands[j]);
}

UaContentFilterElement::UaContentFilterElement(const UaContentFilterElement& other)
    : m_filterOperator(other.m_filterOperator), m_elementIndex(other.m_elementIndex)
{
    if (other.m_operands.empty())
        return;
    createOperands(other.operandCount());
    for (size_t j = 0; j < other.m_operands.size(); ++j) {
        const UaFilterOperand* source = other.m_operands[j];
        if (!source)
            continue;
        switch (source->getType()) {
        case UaFilterOperand::Element: {
            auto* copy = new UaElementOperand();
            // Only the index is copied. The source operand owns its element, and a second owner
            // would delete it twice. A copied tree element is therefore no longer linked to its
            // children.
            copy->setIndex(static_cast<const UaElementOperand*>(source)->index());
            m_operands[j] = copy;
            break;
        }
        case UaFilterOperand::Literal: {
            auto* copy = new UaLiteralOperand();
            copy->setValue(static_cast<const UaLiteralOperand*>(source)->value());
            m_operands[j] = copy;
            break;
        }
        case UaFilterOperand::SimpleAttribute:
            m_operands[j] = new UaSimpleAttributeOperand(*static_cast<const UaSimpleAttributeOperand*>(source));
            break;
        default:
            break;
        }
    }
}

UaContentFilterElement::~UaContentFilterElement() { clearOperands(); }

// Deletes whatever operands were there and leaves count null slots.
void UaContentFilterElement::createOperands(OpcUa_UInt32 count)
{
    clearOperands();
    m_operands.assign(count, nullptr);
}

void UaContentFilterElement::resizeOperands(OpcUa_UInt32 count)
{
    // The vector holds raw pointers, so the operands about to fall off the end are deleted first:
    // going from 4 to 2 deletes slots 2 and 3. When growing, the loop does nothing and the new
    // slots are null.
    for (size_t j = count; j < m_operands.size(); ++j)
        delete m_operands[j];
    m_operands.resize(count, nullptr);
}

void UaContentFilterElement::clearOperands()
{
    for (UaFilterOperand* operand : m_operands)
        delete operand;
    m_operands.clear();
}

// The element takes ownership of operand and deletes the one it replaces. If index is not below
// count, nothing is stored and the caller still owns operand.
void UaContentFilterElement::setOperand(OpcUa_UInt32 index, UaFilterOperand* operand, OpcUa_UInt32 count)
{
    if (index >= count)
        return;
    if (m_operands.empty())
        createOperands(count);
    else if (m_operands.size() < count)
        resizeOperands(count);
    // Setting the same pointer again must not delete it.
    if (m_operands[index] != operand)
        delete m_operands[index];
    m_operands[index] = operand;
}

UaString UaContentFilterElement::toString() const
{
    std::string text = m_filterOperator < sizeof(OperatorNames) / sizeof(OperatorNames[0])
                           ? OperatorNames[m_filterOperator]
                           : "Unknown Operator ";
    for (size_t j = 0; j < m_operands.size(); ++j) {
        if (j > 0)
            text += " | ";
        const UaFilterOperand* operand = m_operands[j];
        if (!operand) {
            text += "NULL";
            continue;
        }
        switch (operand->getType()) {
        case UaFilterOperand::Element: {
            const UaContentFilterElement* e = static_cast<const UaElementOperand*>(operand)->element();
            // Prints the linked element's own index, such as "[2]". An operand that carries only
            // an index, as in a flat or copied filter, prints "NULL Element" instead.
            text += e ? "[" + std::to_string(e->elementIndex()) + "]" : std::string("NULL Element");
            break;
        }
        case UaFilterOperand::Literal:
            text += utf8(static_cast<const UaLiteralOperand*>(operand)->value().toFullString());
            break;
        case UaFilterOperand::SimpleAttribute:
            text += utf8(static_cast<const UaSimpleAttributeOperand*>(operand)->toString());
            break;
        default:
            text += "INVALID";
            break;
        }
    }
    return UaString(text.c_str());
}

// ---- the element array ----

UaPointerArray<UaContentFilterElement>::UaPointerArray(const OpcUa_ContentFilter& filter)
    : m_noOfElements(0), m_data(nullptr), m_isTree(false)
{
    // The array stays flat here: element operands keep their index without a link, so m_isTree
    // remains false and the array owns each element.
    if (filter.NoOfElements <= 0 || !filter.Elements)
        return;
    const OpcUa_UInt32 n = static_cast<OpcUa_UInt32>(filter.NoOfElements);
    for (OpcUa_UInt32 i = 0; i < n; ++i) {
        const OpcUa_ContentFilterElement& source = filter.Elements[i];
        auto* element = new UaContentFilterElement();
        element->setFilterOperator(static_cast<OpcUa_UInt32>(source.FilterOperator));
        // Slots come with the first operand made: an element of only unknown
        // operands has none.
        for (OpcUa_Int32 j = 0; source.FilterOperands && j < source.NoOfFilterOperands; ++j) {
            if (UaFilterOperand* operand = operandFrom(source.FilterOperands[j]))
                element->setOperand(static_cast<OpcUa_UInt32>(j), operand,
                                    static_cast<OpcUa_UInt32>(source.NoOfFilterOperands));
        }
        setElement(i, element, n);
    }
}

UaPointerArray<UaContentFilterElement>::UaPointerArray(const UaPointerArray& other)
    : m_noOfElements(0), m_data(nullptr), m_isTree(false)
{
    copyElementsFrom(other);
}

// The old elements are deleted according to their own ownership form, which also resets m_isTree.
// That reset matters because the copies are always flat, even when other is a tree.
UaPointerArray<UaContentFilterElement>& UaPointerArray<UaContentFilterElement>::operator=(const UaPointerArray& other)
{
    if (this != &other) {
        clearAndDelete();
        copyElementsFrom(other);
    }
    return *this;
}

void UaPointerArray<UaContentFilterElement>::copyElementsFrom(const UaPointerArray& other)
{
    create(other.m_noOfElements);
    // The slots come from create() as null, and null slots of the source are kept so that indexes
    // still match.
    for (OpcUa_UInt32 i = 0; i < m_noOfElements; ++i)
        m_data[i] = other.m_data[i] ? new UaContentFilterElement(*other.m_data[i]) : nullptr;
}

// clear() frees only the pointer array, so elements owned by this array must be deleted with
// clearAndDelete() before this call.
void UaPointerArray<UaContentFilterElement>::create(OpcUa_UInt32 length)
{
    clear();
    if (length == 0)
        return;
    m_data = new UaContentFilterElement*[length]();
    m_noOfElements = length;
}

void UaPointerArray<UaContentFilterElement>::resize(OpcUa_UInt32 length)
{
    if (length <= m_noOfElements) {
        m_noOfElements = length;
        return;
    }
    // Only the pointers move to the larger array and the new slots are null, so element pointers
    // held elsewhere remain valid.
    auto** grown = new UaContentFilterElement*[length]();
    for (OpcUa_UInt32 i = 0; i < m_noOfElements; ++i)
        grown[i] = m_data[i];
    delete[] m_data;
    m_data = grown;
    m_noOfElements = length;
}

// Leaves the elements themselves alone; clearAndDelete() calls it after deleting them.
void UaPointerArray<UaContentFilterElement>::clear()
{
    delete[] m_data;
    m_data = nullptr;
    m_noOfElements = 0;
}

void UaPointerArray<UaContentFilterElement>::clearAndDelete()
{
    // The two forms must not be mixed: in a tree, deleting each slot would delete again the
    // elements that the root's operands already deleted.
    if (m_isTree) {
        // Element 0 deletes the rest through its element operands.
        if (m_noOfElements > 0)
            delete m_data[0];
    } else {
        for (OpcUa_UInt32 i = 0; i < m_noOfElements; ++i)
            delete m_data[i];
    }
    // In a tree the other slots now hold dangling pointers, so the array is dropped right away.
    clear();
    m_isTree = false;
}

// Stores the pointer in an array of at least count slots and does not delete what the slot held
// before. An index of count or above is ignored, and element then stays with the caller.
void UaPointerArray<UaContentFilterElement>::setElement(OpcUa_UInt32 index, UaContentFilterElement* element,
                                                        OpcUa_UInt32 count)
{
    if (index >= count)
        return;
    if (m_noOfElements == 0)
        create(count);
    else if (m_noOfElements < count)
        resize(count);
    m_data[index] = element;
}

// Builds a deep copy that the caller clears later; the destination must be initialized because it
// is cleared first. Operands that refer to other elements are written by index, so both ownership
// forms give the same kind of output.
void UaPointerArray<UaContentFilterElement>::toContentFilter(OpcUa_ContentFilter& destination) const
{
    OpcUa_ContentFilter_Clear(&destination);
    if (m_noOfElements == 0)
        return;
    destination.Elements = static_cast<OpcUa_ContentFilterElement*>(
        OpcUa_Memory_Alloc(m_noOfElements * sizeof(OpcUa_ContentFilterElement)));
    if (!destination.Elements)
        return;
    std::memset(destination.Elements, 0, m_noOfElements * sizeof(OpcUa_ContentFilterElement));
    destination.NoOfElements = static_cast<OpcUa_Int32>(m_noOfElements);
    for (OpcUa_UInt32 i = 0; i < m_noOfElements; ++i) {
        const UaContentFilterElement* element = m_data[i];
        // A null slot leaves its zeroed entry in place. Skipping it altogether would shift the
        // later elements and break the indexes in element operands.
        if (!element)
            continue;
        OpcUa_ContentFilterElement& target = destination.Elements[i];
        target.FilterOperator = static_cast<OpcUa_FilterOperator>(element->filterOperator());
        const OpcUa_UInt32 count = element->operandCount();
        if (count == 0)
            continue;
        target.FilterOperands =
            static_cast<OpcUa_ExtensionObject*>(OpcUa_Memory_Alloc(count * sizeof(OpcUa_ExtensionObject)));
        if (!target.FilterOperands)
            continue;
        // Every slot is initialized before the count is set and before any operand is written, so
        // a null operand leaves a valid empty object that can be cleared.
        for (OpcUa_UInt32 j = 0; j < count; ++j)
            OpcUa_ExtensionObject_Initialize(&target.FilterOperands[j]);
        target.NoOfFilterOperands = static_cast<OpcUa_Int32>(count);
        for (OpcUa_UInt32 j = 0; j < count; ++j) {
            const UaFilterOperand* operand = element->operand(j);
            if (!operand)
                continue;
            void* body = nullptr;
            switch (operand->getType()) {
            case UaFilterOperand::Element:
                OpcUa_EncodeableObject_CreateExtension(&OpcUa_ElementOperand_EncodeableType,
                                                       &target.FilterOperands[j], &body);
                // body starts as null and stays so if no object was created; the slot then carries
                // no operand value.
                if (body)
                    static_cast<OpcUa_ElementOperand*>(body)->Index =
                        static_cast<const UaElementOperand*>(operand)->index();
                break;
            case UaFilterOperand::Literal:
                OpcUa_EncodeableObject_CreateExtension(&OpcUa_LiteralOperand_EncodeableType,
                                                       &target.FilterOperands[j], &body);
                if (body)
                    static_cast<const UaLiteralOperand*>(operand)->value().copyTo(
                        &static_cast<OpcUa_LiteralOperand*>(body)->Value);
                break;
            case UaFilterOperand::SimpleAttribute:
                OpcUa_EncodeableObject_CreateExtension(&OpcUa_SimpleAttributeOperand_EncodeableType,
                                                       &target.FilterOperands[j], &body);
                if (body) {
                    auto* attribute = static_cast<OpcUa_SimpleAttributeOperand*>(body);
                    // copyTo begins by clearing its destination, so the new body has to be in a
                    // clearable state first.
                    OpcUa_SimpleAttributeOperand_Initialize(attribute);
                    static_cast<const UaSimpleAttributeOperand*>(operand)->copyTo(attribute);
                }
                break;
            default:
                break;
            }
        }
    }
}

// Builds the tree from element 0 and records the outcome in result, with one zeroed entry per
// element. The walk stops at the first bad operand, so entries of elements not reached yet stay
// zero. The caller sets invalid to false beforehand, as it is only ever raised here.
UaStatus UaPointerArray<UaContentFilterElement>::setContentFilterTree(const OpcUa_ContentFilter& filter,
                                                                      OpcUa_EventFilterResult& result, bool& invalid)
{
    const OpcUa_Int32 n = filter.NoOfElements;
    if (n <= 0 || !filter.Elements)
        return OpcUa_Good;
    // Nothing of an earlier filter or result is leaked or mixed in.
    clearAndDelete();
    OpcUa_ContentFilterResult_Clear(&result.WhereClauseResult);
    // Set before any element exists, so that clearAndDelete() treats a half-built filter as a tree
    // after an early return as well.
    m_isTree = true;
    const size_t bytes = static_cast<size_t>(n) * sizeof(OpcUa_ContentFilterElementResult);
    result.WhereClauseResult.ElementResults =
        static_cast<OpcUa_ContentFilterElementResult*>(OpcUa_Memory_Alloc(static_cast<OpcUa_UInt32>(bytes)));
    if (!result.WhereClauseResult.ElementResults)
        return OpcUa_BadOutOfMemory;
    std::memset(result.WhereClauseResult.ElementResults, 0, bytes);
    result.WhereClauseResult.NoOfElementResults = n;

    const OpcUa_UInt32 count = static_cast<OpcUa_UInt32>(n);
    const OpcUa_ContentFilterElement& source = filter.Elements[0];
    auto* root = new UaContentFilterElement();
    // Creates the array at full length with the root in slot 0. The other slots are filled as the
    // walk reaches them, so elements the root does not lead to stay null: with 3 elements and a
    // root that refers only to 1, slot 2 is null.
    setElement(0, root, count);
    root->setElementIndex(0);
    root->setFilterOperator(static_cast<OpcUa_UInt32>(source.FilterOperator));
    // A null operand array counts as no operands, whatever number the source states.
    const OpcUa_Int32 operands = source.FilterOperands ? source.NoOfFilterOperands : 0;
    // Marks the root before its operands are followed, so an operand deeper down that points back
    // to element 0 is found as a cycle.
    visit(result, 0, operands);
    if (operands <= 0)
        return OpcUa_Good;

    UaStatus status = OpcUa_Good;
    for (OpcUa_Int32 i = 0; i < operands; ++i) {
        const OpcUa_ExtensionObject& object = source.FilterOperands[i];
        const OpcUa_UInt32 slot = static_cast<OpcUa_UInt32>(i);
        switch (operandTypeOf(object)) {
        case ElementOperandId: {
            const OpcUa_UInt32 index = bodyOf<OpcUa_ElementOperand>(object).Index;
            // Index 0 would be the root itself, and count or above lies outside the filter: with 3
            // elements only 1 and 2 pass.
            if (index == 0 || index >= count) {
                reject(result, 0, i, invalid);
                return OpcUa_BadEventFilterInvalid;
            }
            auto* operand = new UaElementOperand();
            status = operand->buildElementTree(*this, n, filter.Elements, index, result, invalid);
            // Kept also on failure: the elements built below stay owned by the tree.
            root->setOperand(slot, operand, static_cast<OpcUa_UInt32>(operands));
            // Failures further down have been recorded by the nested calls, so the status is only
            // passed on.
            if (!isGoodResult(status))
                return status;
            break;
        }
        case LiteralOperandId:
            root->setOperand(slot, literalOperandFrom(bodyOf<OpcUa_LiteralOperand>(object)),
                             static_cast<OpcUa_UInt32>(operands));
            break;
        case SimpleAttributeOperandId:
            root->setOperand(slot, simpleOperandFrom(bodyOf<OpcUa_SimpleAttributeOperand>(object)),
                             static_cast<OpcUa_UInt32>(operands));
            break;
        default:
            reject(result, 0, i, invalid);
            return OpcUa_BadEventFilterInvalid;
        }
    }
    return status;
}

// Creates element k, links it to this operand and to slot k of filter, then descends into its
// element operands depth first. A good status means the whole branch was followed. For the chain
// 0, 1, 2 and back to 1, the third nested call finds 1 visited, and then element 2 and after it
// element 1 are marked invalid on the way back.
UaStatus UaElementOperand::buildElementTree(UaPointerArray<UaContentFilterElement>& filter, OpcUa_Int32 count,
                                            const OpcUa_ContentFilterElement* elements, OpcUa_UInt32 k,
                                            OpcUa_EventFilterResult& result, bool& invalid)
{
    if (count <= 0 || k >= static_cast<OpcUa_UInt32>(count) || !elements ||
        !result.WhereClauseResult.ElementResults || result.WhereClauseResult.NoOfElementResults < count)
        return OpcUa_BadInvalidArgument;
    // Stops cycles and elements referred to twice.
    if (isVisited(result, k))
        return OpcUa_BadEventFilterInvalid;

    const OpcUa_UInt32 n = static_cast<OpcUa_UInt32>(count);
    const OpcUa_ContentFilterElement& source = elements[k];
    auto* element = new UaContentFilterElement();
    // Must come before setElement, which takes this operand's index from the element.
    element->setElementIndex(static_cast<int>(k));
    element->setFilterOperator(static_cast<OpcUa_UInt32>(source.FilterOperator));
    // This operand becomes the owner, and the array slot filled next is only a second way to reach
    // the element.
    setElement(element);
    filter.setElement(k, element, n);
    const OpcUa_Int32 operands = source.FilterOperands ? source.NoOfFilterOperands : 0;
    // The mark has to be in place before the loop, because the nested calls rely on it to notice
    // that they came back to k.
    visit(result, k, operands);

    for (OpcUa_Int32 i = 0; i < operands; ++i) {
        const OpcUa_ExtensionObject& object = source.FilterOperands[i];
        const OpcUa_UInt32 slot = static_cast<OpcUa_UInt32>(i);
        switch (operandTypeOf(object)) {
        case ElementOperandId: {
            const OpcUa_UInt32 index = bodyOf<OpcUa_ElementOperand>(object).Index;
            // Catches an element that names itself and an index past the end, so the nested call
            // gets a valid k. Longer cycles are left to the visited test.
            if (index == k || index >= n) {
                reject(result, k, i, invalid);
                return OpcUa_BadEventFilterInvalid;
            }
            auto* operand = new UaElementOperand();
            UaStatus status = operand->buildElementTree(filter, count, elements, index, result, invalid);
            // Attached before the status is looked at, so a partly built branch has an owner. If
            // the target had been visited already, the operand holds no element and the earlier
            // owner remains the only one.
            element->setOperand(slot, operand, static_cast<OpcUa_UInt32>(operands));
            if (!isGoodResult(status)) {
                // Each level marks its own operand as the failure travels up, so the result shows
                // the path that led to the bad element.
                reject(result, k, i, invalid);
                return status;
            }
            break;
        }
        case LiteralOperandId:
            element->setOperand(slot, literalOperandFrom(bodyOf<OpcUa_LiteralOperand>(object)),
                                static_cast<OpcUa_UInt32>(operands));
            break;
        case SimpleAttributeOperandId:
            element->setOperand(slot, simpleOperandFrom(bodyOf<OpcUa_SimpleAttributeOperand>(object)),
                                static_cast<OpcUa_UInt32>(operands));
            break;
        default:
            break;  // undecodable or unknown below the root: the slot stays null
        }
    }
    return OpcUa_Good;
}
