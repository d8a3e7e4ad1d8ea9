// Two dictionary readers on their own threads, as two sessions have them: each takes a
// parser reference, parses a dictionary and gives the reference back. In every round
// one thread gives back the only reference while the other takes one and parses, so
// the count may meet zero while the other thread parses.

#include <uabase/uabsdreader.h>
#include <uabase/uadictionarydata.h>
#include <uabase/uaxmldocument.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>

#include <pthread.h>
#include <sched.h>

namespace {

const char kDictionary[] =
    "<opc:TypeDictionary xmlns:opc='http://opcfoundation.org/BinarySchema/' xmlns:tns='urn:t'"
    " TargetNamespace='urn:t'>"
    "<opc:EnumeratedType Name='Mode' LengthInBits='32'><opc:EnumeratedValue Name='Off' Value='0'/>"
    "<opc:EnumeratedValue Name='On' Value='1'/></opc:EnumeratedType>"
    "<opc:StructuredType Name='Point'><opc:Field Name='x' TypeName='opc:Double'/>"
    "<opc:Field Name='y' TypeName='opc:Double'/><opc:Field Name='mode' TypeName='tns:Mode'/>"
    "<opc:Field Name='label' TypeName='opc:String'/></opc:StructuredType>"
    "</opc:TypeDictionary>";

bool parse(UaXmlDocument& document)
{
    return document.loadXmlFromMemory(kDictionary, static_cast<int>(std::strlen(kDictionary)), "urn:t") == 0;
}

// The number of Point's fields as the dictionary reader reads them, -1 when unread.
int readPointFields()
{
    UaXmlDocument document;
    if (!parse(document))
        return -1;
    UaDictionaryDataMap map;
    UaDictionaryData* data = nullptr;
    UaBsdReader().readTypes(document, data);
    if (!data)
        return -1;
    map.add(UaNodeId(1, 1), data);
    UaBsdReader().readDictionary(document, map);
    return map.structure("urn:t", "Point").childrenCount();
}

// The number of StructuredType elements of a freshly parsed dictionary, -1 when unparsed.
int parsedStructures()
{
    UaXmlDocument document;
    UaXmlElementList structures;
    if (!parse(document) || document.getChildren("StructuredType", structures) != 0)
        return -1;
    return static_cast<int>(structures.size());
}

// Spins: a thread that yields would let the other one give back before it runs again.
void waitFor(const std::atomic<int>& value, int wanted)
{
    while (value.load() != wanted) {
    }
}

// Puts the calling thread on the index-th processor it may run on, when there is one:
// two threads that share one processor never run at the same moment.
void runOnOwnProcessor(int index)
{
    cpu_set_t allowed;
    if (sched_getaffinity(0, sizeof(allowed), &allowed) != 0)
        return;
    for (int cpu = 0, seen = 0; cpu < CPU_SETSIZE; ++cpu) {
        if (!CPU_ISSET(cpu, &allowed) || seen++ != index)
            continue;
        cpu_set_t own;
        CPU_ZERO(&own);
        CPU_SET(cpu, &own);
        pthread_setaffinity_np(pthread_self(), sizeof(own), &own);
        return;
    }
}

} // namespace

TEST(XmlParserThreads, LastReferenceGivenBackWhileTheOtherThreadParses)
{
    constexpr int kRounds = 1000;
    // Per round: the taker is ready, the holder begins and ends giving back.
    std::atomic<int> ready(-1);
    std::atomic<int> givingBack(-1);
    std::atomic<int> gaveBack(-1);
    int failed[2] = {0, 0};
    // The roles change every round: the taker keeps its reference for the next.
    auto reader = [&](int self) {
        runOnOwnProcessor(self);
        bool holding = self == 0;
        if (holding)
            UaXmlDocument::initParser();
        for (int round = 0; round < kRounds; ++round) {
            if (holding) {
                waitFor(ready, round);
                givingBack.store(round);
                UaXmlDocument::cleanupParser();
                gaveBack.store(round);
            } else {
                ready.store(round);
                waitFor(givingBack, round);
                UaXmlDocument::initParser();
                // Parsing for as long as the other thread is giving back.
                do {
                    if (parsedStructures() != 1)
                        ++failed[self];
                } while (gaveBack.load() != round);
            }
            holding = !holding;
        }
        if (holding) {
            if (readPointFields() != 4)
                ++failed[self];
            UaXmlDocument::cleanupParser();
        }
    };
    std::thread first(reader, 0);
    std::thread second(reader, 1);
    first.join();
    second.join();
    EXPECT_EQ(failed[0], 0);
    EXPECT_EQ(failed[1], 0);
}
