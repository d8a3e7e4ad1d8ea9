// What a run against the test server's logger values must leave in its output
// directory, and what its service log must show; free of Qt, so the threaded test
// under ThreadSanitizer and the document's test check the same.
#pragma once

#include <dirent.h>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace qvtest {

inline std::vector<std::string> fileLines(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

inline std::set<std::string> filesOf(const std::string& directory)
{
    std::set<std::string> names;
    if (DIR* dir = opendir(directory.c_str())) {
        while (dirent* entry = readdir(dir)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..")
                names.insert(name);
        }
        closedir(dir);
    }
    return names;
}

// Three rows (Double, Double array, Uncertain) logged with MaxLines 10 and MaxFiles 2
// for long enough to rotate more than twice.
inline void expectLoggerFiles(const std::string& directory)
{
    EXPECT_EQ(filesOf(directory), (std::set<std::string>{"DataLogger.csv", "DataLogger_1.csv", "DataLogger_2.csv",
                                                         "tagconfig.txt"}));
    const std::regex row(R"(^[123],0x000b,("[^"]*"|[^,"]+),0x00000000,[^,]+,[^,]+$)");
    std::size_t arrays = 0;
    for (const char* name : {"DataLogger.csv", "DataLogger_1.csv", "DataLogger_2.csv"}) {
        const std::vector<std::string> lines = fileLines(directory + "/" + name);
        ASSERT_FALSE(lines.empty()) << name;
        EXPECT_EQ(lines[0], "PrimaryKey,DataType,Value,StatusCode,SourceTimeStamp,ServerTimeStamp") << name;
        EXPECT_LE(lines.size(), 11u) << name;
        for (std::size_t i = 1; i < lines.size(); ++i) {
            EXPECT_TRUE(std::regex_match(lines[i], row)) << name << ": " << lines[i];
            EXPECT_NE(lines[i][0], '3') << "the Uncertain variable wrote " << lines[i];
            arrays += lines[i][0] == '2' ? 1 : 0;
        }
    }
    // The backups are full.
    EXPECT_EQ(fileLines(directory + "/DataLogger_1.csv").size(), 11u);
    EXPECT_EQ(fileLines(directory + "/DataLogger_2.csv").size(), 11u);
    EXPECT_GT(arrays, 0u);
    const std::vector<std::string> tags = fileLines(directory + "/tagconfig.txt");
    ASSERT_EQ(tags.size(), 4u);
    EXPECT_EQ(tags[0], "00000004");
    EXPECT_EQ(tags[1], "1\t50\t1\t0\t0\t0\tns=1;s=Logger.Double");
}

// The CreateSubscription (500/2400/10) and CreateMonitoredItems (sampling 50) requests
// of a session, from the test server's service log.
inline void expectLoggerServices(const std::string& logFile, const std::string& session)
{
    std::ifstream in(logFile);
    const std::string mark = "\"session\":\"" + session + "\"";
    const std::regex subscription(R"("requestedPublishingInterval":500,"requestedLifetimeCount":2400,)"
                                  R"("requestedMaxKeepAliveCount":10)");
    int subscriptions = 0;
    int items = 0;
    for (std::string line; std::getline(in, line);) {
        if (line.find(mark) == std::string::npos)
            continue;
        if (line.find("\"CreateSubscriptionRequest\"") != std::string::npos) {
            ++subscriptions;
            EXPECT_TRUE(std::regex_search(line, subscription)) << line;
        }
        if (line.find("\"CreateMonitoredItemsRequest\"") != std::string::npos) {
            ++items;
            const std::regex interval(R"("samplingInterval":([0-9.]+))");
            int sampling = 0;
            for (auto it = std::sregex_iterator(line.begin(), line.end(), interval); it != std::sregex_iterator();
                 ++it, ++sampling)
                EXPECT_EQ((*it)[1].str(), "50") << line;
            EXPECT_EQ(sampling, 3) << line;
        }
    }
    EXPECT_EQ(subscriptions, 1);
    EXPECT_EQ(items, 1);
}

} // namespace qvtest
