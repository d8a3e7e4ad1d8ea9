// ScriptedCom.h: a communication object that stands in for a V2 controller. SendService records
// every request's bytes and answers from a script of replies, one per exchange, in order; a
// step may instead fail the exchange. Past the script's end every exchange fails with -1.
// Replies are handed out with new[], as every kind does.
//
// The connection operations answer from lists of their own, by name ("Open", "Login", ...):
// each call takes the next result of its list, the last one stays; without a list an operation
// answers its default (0; LoadSymbolsOffline and GetPlcProjectName -1). Open waits while the
// latch is shut. Handler threads call it, so its bookkeeping is locked.
#pragma once

#include "PlcComKit.h"

#include <cstddef>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace plchtest {

using ByteString = std::vector<unsigned char>;

// Bytes from a list, and from the characters of a text (its zero included when asked).
ByteString bytesOf(std::initializer_list<int> values);
ByteString bytesOf(const std::string &text, bool withZero = false);
ByteString operator+(ByteString a, const ByteString &b);

class ScriptedCom : public PlcComKit
{
public:
    struct Step
    {
        long result = 0;        // the exchange's result; non-zero hands out no reply
        bool reply = true;      // false: result 0 but no reply
        ByteString bytes;
        std::function<ByteString(const ByteString &request)> make;  // set: the reply from the request
    };

    explicit ScriptedCom(bool bigEndianController = false);

    ScriptedCom &answer(const ByteString &bytes);
    ScriptedCom &fail(long result = -1);
    ScriptedCom &noReply();
    ScriptedCom &respond(std::function<ByteString(const ByteString &request)> make);

    long SendService(unsigned char *pbySend, uint32_t ulSendSize, unsigned char **ppbyRecv,
                     uint32_t *pulRecvSize) override;

    ~ScriptedCom() override;
    void results(const std::string &op, std::vector<long> list);
    int calls(const std::string &op);
    void shutLatch();
    void openLatch();
    // Set when the object is deleted; a test keeps the flag, not the object.
    std::shared_ptr<std::atomic<bool>> deleted = std::make_shared<std::atomic<bool>>(false);
    // Closes of the channel, kept like the flag.
    std::shared_ptr<std::atomic<int>> closed = std::make_shared<std::atomic<int>>(0);
    std::string lastUser;

    long Open() override;
    long Close() override;
    long Login() override;
    long Logout() override;
    long CreateSession(const char *pszClientName, const char *pszClientVendorName, const char *pszClientVersion,
                       uint16_t usClientSpecific) override;
    long CheckConnectResult() override;
    long CheckProjectIds() override;
    long CheckConnection() override;
    long LoadSymbols() override;
    long LoadSymbolsOffline() override;
    long DeleteSymbols() override;
    long GetSymbols(PlcSymbolDesc **ppSymbolList, uint32_t *pulNumOfSymbols) override;
    long GetPlcProjectName(char *pszProject, uint32_t ulLen) override;
    long SetDeviceCredentials(const char *pUserName, uint32_t userNameBufSize, const char *pPassword,
                              uint32_t passwordBufSize) override;
    std::string clientName;

    std::vector<ByteString> requests;
    std::vector<Step> script;
    std::size_t next = 0;

private:
    long take(const char *op, long dflt);

    std::mutex m_mutex;
    std::condition_variable m_latchChanged;
    bool m_latchShut = false;
    std::map<std::string, std::vector<long>> m_results;
    std::map<std::string, int> m_calls;
};

} // namespace plchtest
