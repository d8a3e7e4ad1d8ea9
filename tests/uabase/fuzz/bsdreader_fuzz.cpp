// Input: a type dictionary document as a server would publish it.
#include <uabase/uabsdreader.h>
#include <uabase/uadictionarydata.h>
#include <uabase/uaxmldocument.h>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool ready = [] {
        UaXmlDocument::initParser();
        return true;
    }();
    (void)ready;
    if (size > 1 << 20)
        return 0;
    UaXmlDocument document;
    if (document.loadXmlFromMemory(reinterpret_cast<const char*>(data), static_cast<int>(size), nullptr) != 0)
        return 0;
    UaDictionaryDataMap map;
    UaDictionaryData* dictionary = nullptr;
    UaBsdReader().readTypes(document, dictionary);
    map.add(UaNodeId(1, 1), dictionary);
    UaBsdReader().readDictionary(document, map);
    // Every surviving structure can be walked and copied; cycles are freed with the map.
    for (const auto& entry : dictionary->structures()) {
        UaStructureDefinition copy = entry.second;
        for (int i = 0; i < copy.childrenCount(); ++i) {
            const UaStructureField field = copy.child(i);
            if (field.name().isEmpty() && field.valueType() < 0)
                std::abort();
        }
    }
    return 0;
}
