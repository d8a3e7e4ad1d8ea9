/*
 * Checks the event filter classes by moving filters between them and the C structures of the OPC
 * UA stack. Where clauses are written as short texts, which StackFilter turns into a stack content
 * filter; this is then loaded either as a flat array or as a linked tree, inspected, and often
 * written back for comparison. Flat loading drops operands it has no class for, while the tree
 * builder follows the element references from element 0 and reports an outcome per element. Much
 * of the rest is about ownership: who frees operands, elements and stack structures, and whether
 * copies are independent.
 */
#include <uabase/uaeventfilter.h>

#include <uastack/opcua_encodeable.h>
#include <uastack/opcua_memory.h>
#include <opcua_statuscodes.h>

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A null UTF-8 pointer becomes an empty text, because building a std::string from null is
// undefined.
std::string str(const UaString& s) { return s.toUtf8() ? s.toUtf8() : ""; }

// A stack content filter written from a compact text: elements separated by ';',
// each "<operator> <operand>...", operands E<n> (element n), L (literal Int32 5),
// S (simple attribute), A (attribute operand, no class here), B (binary body).
class StackFilter
{
public:
    // For example "10 E1 E2;1 S" gives two elements, operator 10 with two references and operator
    // 1 with one simple attribute. The arrays come from the stack's own allocator, as the
    // destructor has the stack free them.
    explicit StackFilter(const std::string& text)
    {
        OpcUa_ContentFilter_Initialize(&filter);
        std::vector<std::string> elements;
        std::stringstream in(text);
        for (std::string part; std::getline(in, part, ';');)
            elements.push_back(part);
        const size_t n = elements.size();
        filter.Elements = static_cast<OpcUa_ContentFilterElement*>(
            OpcUa_Memory_Alloc(static_cast<OpcUa_UInt32>(n * sizeof(OpcUa_ContentFilterElement))));
        filter.NoOfElements = static_cast<OpcUa_Int32>(n);
        for (size_t i = 0; i < n; ++i) {
            OpcUa_ContentFilterElement_Initialize(&filter.Elements[i]);
            std::stringstream words(elements[i]);
            int op = 0;
            words >> op;
            filter.Elements[i].FilterOperator = static_cast<OpcUa_FilterOperator>(op);
            std::vector<std::string> operands;
            for (std::string w; words >> w;)
                operands.push_back(w);
            // The element keeps the null array and the count 0 it got when initialised. This is
            // how a bare "7" becomes an element without operands.
            if (operands.empty())
                continue;
            auto* objects = static_cast<OpcUa_ExtensionObject*>(
                OpcUa_Memory_Alloc(static_cast<OpcUa_UInt32>(operands.size() * sizeof(OpcUa_ExtensionObject))));
            filter.Elements[i].FilterOperands = objects;
            filter.Elements[i].NoOfFilterOperands = static_cast<OpcUa_Int32>(operands.size());
            for (size_t j = 0; j < operands.size(); ++j) {
                // Fresh memory holds arbitrary bytes, so each object is brought into its empty
                // state before fill() sets a body or, for an unknown letter, leaves it empty.
                OpcUa_ExtensionObject_Initialize(&objects[j]);
                fill(objects[j], operands[j]);
            }
        }
    }
    ~StackFilter() { OpcUa_ContentFilter_Clear(&filter); }
    // Copying is ruled out because two objects would hold the same arrays and clear them twice.
    StackFilter(const StackFilter&) = delete;
    StackFilter& operator=(const StackFilter&) = delete;

    OpcUa_ContentFilter filter;

private:
    // CreateExtension allocates a body of the given type, attaches it to the object and returns
    // its address, so clearing the object frees the body as well. Just the first character selects
    // the kind; for E the digits after it are the index, which is not checked here, so rows can
    // hold indexes out of range.
    static void fill(OpcUa_ExtensionObject& object, const std::string& code)
    {
        void* body = nullptr;
        switch (code[0]) {
        case 'E':
            OpcUa_EncodeableObject_CreateExtension(&OpcUa_ElementOperand_EncodeableType, &object, &body);
            static_cast<OpcUa_ElementOperand*>(body)->Index = static_cast<OpcUa_UInt32>(std::stoul(code.substr(1)));
            break;
        case 'L':
            OpcUa_EncodeableObject_CreateExtension(&OpcUa_LiteralOperand_EncodeableType, &object, &body);
            UaVariant(OpcUa_Int32(5)).copyTo(&static_cast<OpcUa_LiteralOperand*>(body)->Value);
            break;
        case 'S': {
            OpcUa_EncodeableObject_CreateExtension(&OpcUa_SimpleAttributeOperand_EncodeableType, &object, &body);
            // Filled through the class and then copied into the body, which therefore does not
            // depend on this local object. The index range is there to show that it survives the
            // conversions.
            UaSimpleAttributeOperand severity;
            severity.setBrowsePathElement(0, UaQualifiedName("Severity", 0), 1);
            severity.setIndexRange("1:2");
            severity.copyTo(static_cast<OpcUa_SimpleAttributeOperand*>(body));
            break;
        }
        case 'A':
            OpcUa_EncodeableObject_CreateExtension(&OpcUa_AttributeOperand_EncodeableType, &object, &body);
            break;
        // This body stays in encoded form, so there is no operand object for a builder to look at.
        // The four bytes come from the stack's allocator because clearing the filter frees them.
        case 'B':
            object.Encoding = OpcUa_ExtensionObjectEncoding_Binary;
            object.TypeId.NodeId.Identifier.Numeric = 594;
            object.Body.Binary.Data = static_cast<OpcUa_Byte*>(OpcUa_Memory_Alloc(4));
            std::memset(object.Body.Binary.Data, 0, 4);
            object.Body.Binary.Length = 4;
            break;
        }
    }
};

// One path element and defaults for everything else, so tests can foretell its text.
UaSimpleAttributeOperand messageOperand()
{
    UaSimpleAttributeOperand operand;
    operand.setBrowsePathElement(0, UaQualifiedName("Message", 0), 1);
    return operand;
}

TEST(SimpleAttributeOperand, DefaultsAndText)
{
    UaSimpleAttributeOperand operand;
    EXPECT_TRUE(operand.typeDefinitionId() == UaNodeId(2041, 0));
    EXPECT_EQ(13u, operand.attributeId());
    EXPECT_EQ(0, operand.noOfBrowsePath());
    EXPECT_TRUE(operand.indexRange().isEmpty());
    EXPECT_EQ("Path=ns=0|Message Type=NS0|Numeric|2041 Attribute=13", str(messageOperand().toString()));

    // Joined by "/"; a '%' in a name stays as it is.
    operand.setBrowsePathElement(1, UaQualifiedName("Cond%1", 2), 2);
    // Position 1 was set first, with a count of 2, and position 0 follows. The text goes by
    // position and not by the order of the calls.
    operand.setBrowsePathElement(0, UaQualifiedName("Alarm", 0), 2);
    operand.setTypeDefinitionId(UaNodeId(2915, 0));
    operand.setAttributeId(1);
    EXPECT_EQ("Path=ns=0|Alarm/ns=2|Cond%1 Type=NS0|Numeric|2915 Attribute=1", str(operand.toString()));
}

TEST(SimpleAttributeOperand, BrowsePathGrowsButNeverShrinks)
{
    UaSimpleAttributeOperand operand;
    // Index 3 lies outside a path of 3, so the call is ignored and does not even create the array.
    operand.setBrowsePathElement(3, UaQualifiedName("x", 0), 3);
    EXPECT_EQ(0, operand.noOfBrowsePath());
    operand.setBrowsePathElement(0, UaQualifiedName("a", 0), 3);
    ASSERT_EQ(3, operand.noOfBrowsePath());
    // Positions not set yet hold null names.
    EXPECT_TRUE(UaQualifiedName(operand.browsePath()[1]).isNull());
    // A smaller count does not cut the path: the length stays 3 and position 0 gets the new name.
    // Shortening takes clearBrowsePath().
    operand.setBrowsePathElement(0, UaQualifiedName("b", 1), 1);
    ASSERT_EQ(3, operand.noOfBrowsePath());
    EXPECT_EQ("b", str(UaQualifiedName(operand.browsePath()[0]).name()));
    operand.clearBrowsePath();
    EXPECT_EQ(0, operand.noOfBrowsePath());
}

TEST(SimpleAttributeOperand, CopiesAndStackForms)
{
    UaSimpleAttributeOperand operand = messageOperand();
    operand.setIndexRange("0:3");
    operand.setAttributeId(5);
    OpcUa_SimpleAttributeOperand deep;
    operand.copyTo(deep, true);
    UaSimpleAttributeOperand back(deep);
    EXPECT_EQ(str(operand.toString()), str(back.toString()));
    EXPECT_EQ("0:3", str(back.indexRange()));

    // The lent form shares the operand's buffers and is equal to the deep one.
    OpcUa_SimpleAttributeOperand lent;
    // Just the deep form is cleared below. Clearing the lent one would free buffers that still
    // belong to the operand.
    operand.copyTo(lent, false);
    EXPECT_EQ(operand.browsePath(), lent.BrowsePath);
    EXPECT_EQ(0, OpcUa_SimpleAttributeOperand_Compare(&deep, &lent));
    OpcUa_SimpleAttributeOperand_Clear(&deep);

    UaSimpleAttributeOperand copy(operand);
    // Changing the copy must leave the original's path alone, which fails if both share one array.
    copy.setBrowsePathElement(0, UaQualifiedName("Other", 0), 1);
    EXPECT_EQ("Message", str(UaQualifiedName(operand.browsePath()[0]).name()));
    copy = operand;
    EXPECT_EQ(str(operand.toString()), str(copy.toString()));
}

struct OperatorCase
{
    const char* name;
    OpcUa_UInt32 filterOperator;
    const char* text;
};

// Each text ends with a space, which separates the operator from the first operand. The value 18
// is the first one past the known operators and gets a fallback text.
const OperatorCase kOperators[] = {
    {"equals", 0, "Equals "},        {"is_null", 1, "IsNull "},        {"greater", 2, "GreaterThan "},
    {"less", 3, "LessThan "},        {"greater_eq", 4, "GreaterThanOrEqual "},
    {"less_eq", 5, "LessThanOrEqual "}, {"like", 6, "Like "},        {"not", 7, "Not "},
    {"between", 8, "Between "},      {"in_list", 9, "InList "},        {"and", 10, "And "},
    {"or", 11, "Or "},               {"cast", 12, "Cast "},            {"in_view", 13, "InView "},
    {"of_type", 14, "OfType "},      {"related_to", 15, "RelatedTo "}, {"bitwise_and", 16, "BitwiseAnd "},
    {"bitwise_or", 17, "BitwiseOr "}, {"unknown", 18, "Unknown Operator "},
};

class OperatorText : public ::testing::TestWithParam<OperatorCase> {};

TEST_P(OperatorText, NamesTheOperator)
{
    UaContentFilterElement element;
    element.setFilterOperator(GetParam().filterOperator);
    EXPECT_EQ(GetParam().text, str(element.toString()));
}
INSTANTIATE_TEST_SUITE_P(Filters, OperatorText, ::testing::ValuesIn(kOperators),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ContentFilterElement, TextOfAFlatElement)
{
    UaContentFilterElement element;
    auto* reference = new UaElementOperand();
    reference->setIndex(1);
    auto* literal = new UaLiteralOperand();
    literal->setValue(UaVariant(OpcUa_Int32(5)));
    // The element takes over operands made with new; the test does not delete them.
    element.setOperand(0, reference, 2);
    element.setOperand(1, literal, 2);
    // The reference has an index but is not tied to an element, so it prints as "NULL Element". In
    // a tree the index is printed instead.
    EXPECT_EQ("Equals NULL Element | " + str(UaVariant(OpcUa_Int32(5)).toFullString()), str(element.toString()));

    // Replaces the literal with nothing while the count grows to 3. An empty place is valid and
    // prints as NULL.
    element.setOperand(1, nullptr, 3);
    element.setOperand(2, new UaSimpleAttributeOperand(messageOperand()), 3);
    EXPECT_EQ("Equals NULL Element | NULL | Path=ns=0|Message Type=NS0|Numeric|2041 Attribute=13",
              str(element.toString()));
    // This operand lives on the stack, so taking it over would end in deleting memory that did not
    // come from new. Index 3 with a count of 3 must be turned down.
    UaLiteralOperand outside;
    element.setOperand(3, &outside, 3);  // index >= count: not taken
    EXPECT_EQ(3u, element.operandCount());
    EXPECT_EQ(nullptr, element.operand(3));
}

TEST(ContentFilter, FlatFilterRoundTrip)
{
    StackFilter source("10 E1 E2;0 S L;0 A L;1 A A;7");
    UaPointerArray<UaContentFilterElement> flat(source.filter);
    ASSERT_EQ(5u, flat.length());
    EXPECT_FALSE(flat.isTree());
    // Flat elements do not know their position; -1 stands for that.
    EXPECT_EQ(-1, flat[0]->elementIndex());
    EXPECT_EQ(0u, flat[3]->operandCount());  // none of its operands could be made
    EXPECT_EQ("And NULL Element | NULL Element", str(flat[0]->toString()));

    OpcUa_ContentFilter back;
    OpcUa_ContentFilter_Initialize(&back);
    flat.toContentFilter(back);
    ASSERT_EQ(5, back.NoOfElements);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(source.filter.Elements[i].FilterOperator, back.Elements[i].FilterOperator) << i;
    const OpcUa_ContentFilterElement& e0 = back.Elements[0];
    ASSERT_EQ(2, e0.NoOfFilterOperands);
    // The references carry their index through the round trip although they are not linked to any
    // element.
    EXPECT_EQ(1u, static_cast<OpcUa_ElementOperand*>(e0.FilterOperands[0].Body.EncodeableObject.Object)->Index);
    EXPECT_EQ(2u, static_cast<OpcUa_ElementOperand*>(e0.FilterOperands[1].Body.EncodeableObject.Object)->Index);
    const OpcUa_ContentFilterElement& e1 = back.Elements[1];
    ASSERT_EQ(2, e1.NoOfFilterOperands);
    EXPECT_EQ(0, OpcUa_ExtensionObject_Compare(&source.filter.Elements[1].FilterOperands[0], &e1.FilterOperands[0]));
    EXPECT_EQ(0, OpcUa_ExtensionObject_Compare(&source.filter.Elements[1].FilterOperands[1], &e1.FilterOperands[1]));
    // The attribute operand comes back empty beside the literal, and an element of
    // only attribute operands comes back without operands.
    const OpcUa_ContentFilterElement& e2 = back.Elements[2];
    ASSERT_EQ(2, e2.NoOfFilterOperands);
    EXPECT_EQ(OpcUa_ExtensionObjectEncoding_None, e2.FilterOperands[0].Encoding);
    EXPECT_EQ(0, OpcUa_ExtensionObject_Compare(&source.filter.Elements[2].FilterOperands[1], &e2.FilterOperands[1]));
    EXPECT_EQ(0, back.Elements[3].NoOfFilterOperands);
    EXPECT_EQ(0, back.Elements[4].NoOfFilterOperands);

    // A copy is a flat filter of its own.
    UaPointerArray<UaContentFilterElement> copy(flat);
    // Changes an element of the copy to show that the elements themselves were duplicated and not
    // just the pointers.
    copy[1]->setFilterOperator(3);
    EXPECT_EQ(0u, flat[1]->filterOperator());
    // Assigning to itself must not free the elements before they are read.
    copy = copy;
    EXPECT_EQ(5u, copy.length());
    OpcUa_ContentFilter_Clear(&back);
    // Each array deletes its own elements here, as clear() would drop the pointers and leave the
    // elements alive.
    copy.clearAndDelete();
    flat.clearAndDelete();
    EXPECT_EQ(0u, flat.length());
}

TEST(ContentFilter, ArrayOperationsLeaveElementsAlone)
{
    UaPointerArray<UaContentFilterElement> array;
    // Both elements live on the stack, so any attempt by the array to delete them would break the
    // test.
    UaContentFilterElement a, b;
    array.setElement(2, &a, 2);
    EXPECT_EQ(0u, array.length());
    array.setElement(0, &a, 2);
    ASSERT_EQ(2u, array.length());
    EXPECT_EQ(nullptr, array.at(1));
    // Growing from 2 to 4 keeps the first entry and fills the gap with null.
    array.setElement(3, &b, 4);
    EXPECT_EQ(4u, array.length());
    EXPECT_EQ(&a, array.at(0));
    EXPECT_EQ(&b, array.at(3));
    // Reading past the end gives null instead of touching memory outside the array.
    EXPECT_EQ(nullptr, array.at(4));
    // Here the length does shrink, and the dropped element b is left alone.
    array.resize(1);
    EXPECT_EQ(1u, array.length());
    array.clear();
    EXPECT_EQ(0u, array.length());
}

// One row of the tree builder: the filter, the result and each element's
// outcome: "-" not reached, "G" built and good, "R<i>" operand i rejected.
struct TreeCase
{
    const char* name;
    const char* filter;
    OpcUa_StatusCode status;
    // Not the same as a bad status: "referred_twice" fails with the flag still false, because no
    // single operand is rejected.
    bool invalid;
    const char* elements;
};

// In "cycle", 0 refers to 1, 1 to 2 and 2 back to 1. The last reference is rejected, and with it
// operand 0 of element 1 that led there, while the root stays good. With two elements, indexes 0
// and 1 are valid, so E2 is too big. An operand without a usable class is rejected at the root but
// tolerated further down.
const TreeCase kTrees[] = {
    {"valid", "10 E1 E2;0 S L;1 S", OpcUa_Good, false, "G G G"},
    {"unreached_element", "7 E1;0 S L;1 S", OpcUa_Good, false, "G G -"},
    {"cycle", "7 E1;7 E2;7 E1", OpcUa_BadEventFilterInvalid, true, "G R0 R0"},
    {"back_to_root", "7 E1;7 E0", OpcUa_BadEventFilterInvalid, true, "G R0"},
    {"self_reference", "7 E1;7 E1", OpcUa_BadEventFilterInvalid, true, "G R0"},
    {"root_refers_to_root", "7 E0;1 S", OpcUa_BadEventFilterInvalid, true, "R0 -"},
    {"root_index_too_big", "10 L E2;1 S", OpcUa_BadEventFilterInvalid, true, "R1 -"},
    {"deep_index_too_big", "7 E1;10 L E7", OpcUa_BadEventFilterInvalid, true, "G R1"},
    {"referred_twice", "10 E1 E1;1 S", OpcUa_BadEventFilterInvalid, false, "G G"},
    {"unknown_at_root", "0 A L", OpcUa_BadEventFilterInvalid, true, "R0"},
    {"binary_at_root", "0 L B", OpcUa_BadEventFilterInvalid, true, "R1"},
    {"unknown_below", "7 E1;0 A B L", OpcUa_Good, false, "G G"},
    {"no_operands", "7;1 S", OpcUa_Good, false, "G -"},
};

class FilterTree : public ::testing::TestWithParam<TreeCase> {};

TEST_P(FilterTree, BuildsOrRejects)
{
    const TreeCase& c = GetParam();
    StackFilter source(c.filter);
    OpcUa_EventFilterResult result;
    OpcUa_EventFilterResult_Initialize(&result);
    UaPointerArray<UaContentFilterElement> tree;
    bool invalid = false;
    UaStatus status = tree.setContentFilterTree(source.filter, result, invalid);
    EXPECT_EQ(c.status, status.statusCode());
    EXPECT_EQ(c.invalid, invalid);
    // The array counts as a tree even when the filter was rejected.
    EXPECT_TRUE(tree.isTree());

    std::stringstream expected(c.elements);
    const OpcUa_ContentFilterResult& where = result.WhereClauseResult;
    // There is one result for each element of the source, reached or not; the loop below relies on
    // that to pair them with the words of the row.
    ASSERT_EQ(source.filter.NoOfElements, where.NoOfElementResults);
    for (OpcUa_Int32 k = 0; k < where.NoOfElementResults; ++k) {
        std::string outcome;
        expected >> outcome;
        const OpcUa_ContentFilterElementResult& r = where.ElementResults[k];
        // A missing array of operand codes is the mark of an element the builder did not come to.
        if (outcome == "-") {
            EXPECT_EQ(nullptr, r.OperandStatusCodes) << k;
            continue;
        }
        // This holds for the row without operands too: its array has length 0 but must not be
        // null.
        EXPECT_NE(nullptr, r.OperandStatusCodes) << k;
        // "R1" gives 1, the rejected operand. "G" gives -1, which matches no position, so the loop
        // then expects a good code for each operand.
        const int rejected = outcome[0] == 'R' ? std::stoi(outcome.substr(1)) : -1;
        EXPECT_EQ(rejected >= 0 ? OpcUa_BadFilterElementInvalid : OpcUa_Good, r.StatusCode) << k;
        for (OpcUa_Int32 i = 0; i < r.NoOfOperandStatusCodes; ++i)
            EXPECT_EQ(i == rejected ? OpcUa_BadFilterOperandInvalid : OpcUa_Good, r.OperandStatusCodes[i]) << k;
    }
    // Every entry is a live element of the tree at its own position, or null.
    for (OpcUa_UInt32 k = 0; k < tree.length(); ++k) {
        if (tree[k]) {
            EXPECT_EQ(static_cast<int>(k), tree[k]->elementIndex());
        }
    }
    // Also needed after a rejected filter, since elements built before the rejection are still in
    // the array. It resets the tree mark as well.
    tree.clearAndDelete();
    EXPECT_FALSE(tree.isTree());
    OpcUa_EventFilterResult_Clear(&result);
}
INSTANTIATE_TEST_SUITE_P(Filters, FilterTree, ::testing::ValuesIn(kTrees),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ContentFilter, TreeLinksTheElements)
{
    StackFilter source("10 E1 E2;0 S L;1 A S");
    OpcUa_EventFilterResult result;
    OpcUa_EventFilterResult_Initialize(&result);
    UaPointerArray<UaContentFilterElement> tree;
    bool invalid = false;
    ASSERT_TRUE(tree.setContentFilterTree(source.filter, result, invalid).isGood());
    ASSERT_EQ(3u, tree.length());
    EXPECT_EQ("And [1] | [2]", str(tree[0]->toString()));
    auto* reference = static_cast<UaElementOperand*>(tree[0]->operand(1));
    // The operand points to the very object the array holds, not to a copy. A change made through
    // either way is seen by the other.
    EXPECT_EQ(tree[2], reference->element());
    EXPECT_EQ(2u, reference->index());
    // The attribute operand has no class and leaves a null place, so the operand behind it keeps
    // its position 1.
    EXPECT_EQ(nullptr, tree[2]->operand(0));
    EXPECT_EQ("IsNull NULL | Path=ns=0|Severity Type=NS0|Numeric|2041 Attribute=13", str(tree[2]->toString()));
    auto* severity = static_cast<UaSimpleAttributeOperand*>(tree[1]->operand(0));
    EXPECT_EQ("1:2", str(severity->indexRange()));

    // Written back, the tree gives the element indexes it was built from.
    OpcUa_ContentFilter back;
    OpcUa_ContentFilter_Initialize(&back);
    tree.toContentFilter(back);
    ASSERT_EQ(3, back.NoOfElements);
    EXPECT_EQ(2u, static_cast<OpcUa_ElementOperand*>(back.Elements[0].FilterOperands[1].Body.EncodeableObject.Object)->Index);
    OpcUa_ContentFilter_Clear(&back);

    // Building again replaces the tree and the results without leaking them.
    StackFilter smaller("7 E1;1 S");
    // The result structure is passed in still filled from the first build; its element count must
    // drop from 3 to 2.
    ASSERT_TRUE(tree.setContentFilterTree(smaller.filter, result, invalid).isGood());
    EXPECT_EQ(2, result.WhereClauseResult.NoOfElementResults);
    EXPECT_EQ("Not [1]", str(tree[0]->toString()));
    tree.clearAndDelete();
    OpcUa_EventFilterResult_Clear(&result);
}

TEST(EventFilter, SelectClauses)
{
    UaEventFilter filter;
    filter.setSelectClause(3, messageOperand(), 3);
    EXPECT_EQ(0u, filter.selectClauses().length());
    // A count far beyond any possible array is refused, and the list stays empty.
    filter.setSelectClause(0, messageOperand(), 0xFFFFFFFFu);
    EXPECT_EQ(0u, filter.selectClauses().length());
    filter.setSelectClause(0, messageOperand(), 2);
    ASSERT_EQ(2u, filter.selectClauses().length());
    EXPECT_EQ(str(messageOperand().toString()), str(UaSimpleAttributeOperand(filter.selectClauses()[0]).toString()));
    // The place not set yet is a zeroed stack structure. Its attribute id is 0 and not the 13 a
    // new UaSimpleAttributeOperand has.
    const OpcUa_SimpleAttributeOperand& second = filter.selectClauses()[1];
    EXPECT_EQ(0, second.NoOfBrowsePath);
    EXPECT_EQ(0u, second.AttributeId);
    // A count of 1 does not shorten the list; position 0 is overwritten, and its old path goes.
    filter.setSelectClause(0, UaSimpleAttributeOperand(), 1);
    EXPECT_EQ(2u, filter.selectClauses().length());
    EXPECT_EQ(0, filter.selectClauses()[0].NoOfBrowsePath);
}

TEST(EventFilter, ToExtensionObjectMovesTheSelectClauses)
{
    UaEventFilter filter;
    filter.setSelectClause(0, messageOperand(), 1);
    StackFilter where("7 E1;1 S");
    // The filter takes over this array and its elements, so the test does not free them. They were
    // copied from the stack filter and do not depend on it.
    filter.setWhereClause(new UaPointerArray<UaContentFilterElement>(where.filter));
    filter.setWhereClause(filter.whereClause());  // the same pointer: kept

    OpcUa_ExtensionObject object;
    OpcUa_ExtensionObject_Initialize(&object);
    filter.toExtensionObject(object);
    ASSERT_EQ(OpcUa_ExtensionObjectEncoding_EncodeableObject, object.Encoding);
    ASSERT_EQ(&OpcUa_EventFilter_EncodeableType, object.Body.EncodeableObject.Type);
    auto* body = static_cast<OpcUa_EventFilter*>(object.Body.EncodeableObject.Object);
    EXPECT_EQ(1, body->NoOfSelectClauses);
    EXPECT_EQ(2, body->WhereClause.NoOfElements);
    // The select clauses have been moved into the extension object, which leaves the filter
    // without any. The where clause is copied instead and stays usable.
    EXPECT_EQ(0u, filter.selectClauses().length());
    ASSERT_NE(nullptr, filter.whereClause());

    // Filling an object that already has a body replaces it, so the body pointer is fetched again
    // below. The second body has no select clauses, because the first call took them.
    filter.toExtensionObject(object);
    body = static_cast<OpcUa_EventFilter*>(object.Body.EncodeableObject.Object);
    EXPECT_EQ(0, body->NoOfSelectClauses);
    EXPECT_EQ(2, body->WhereClause.NoOfElements);
    OpcUa_ExtensionObject_Clear(&object);
}

TEST(EventFilter, CopiesOwnTheirWhereClause)
{
    UaEventFilter with;
    with.setSelectClause(0, messageOperand(), 1);
    StackFilter where("0 S L");
    with.setWhereClause(new UaPointerArray<UaContentFilterElement>(where.filter));

    UaEventFilter target(with);
    ASSERT_NE(nullptr, target.whereClause());
    // Two filters sharing one where clause would both delete it, so the copy must have its own.
    EXPECT_NE(with.whereClause(), target.whereClause());
    (*target.whereClause())[0]->setFilterOperator(3);
    EXPECT_EQ(0u, (*with.whereClause())[0]->filterOperator());
    EXPECT_EQ(1u, target.selectClauses().length());

    UaEventFilter without;
    // Assigning a filter without a where clause has to remove the target's own, not keep the old
    // one.
    target = without;
    EXPECT_EQ(nullptr, target.whereClause());
    EXPECT_EQ(0u, target.selectClauses().length());
    target = target;

    // Through the stack structure and back.
    OpcUa_EventFilter stack;
    OpcUa_EventFilter_Initialize(&stack);
    // The stack structure gets its own copies: the test clears it further down and still goes on
    // using the objects built from it.
    with.copyTo(stack);
    ASSERT_EQ(1, stack.NoOfSelectClauses);
    EXPECT_EQ(0, OpcUa_SimpleAttributeOperand_Compare(&stack.SelectClauses[0], &with.selectClauses()[0]));
    UaEventFilter fromStack(stack);
    ASSERT_NE(nullptr, fromStack.whereClause());
    EXPECT_EQ(str((*with.whereClause())[0]->toString()), str((*fromStack.whereClause())[0]->toString()));
    OpcUa_EventFilter_Clear(&stack);
    // The structure was just cleared and has no elements. That gives no where clause at all,
    // rather than one of length 0.
    UaEventFilter empty(stack);
    EXPECT_EQ(nullptr, empty.whereClause());
    fromStack.clear();
    EXPECT_EQ(nullptr, fromStack.whereClause());
    EXPECT_EQ(0u, fromStack.selectClauses().length());
}

} // namespace
