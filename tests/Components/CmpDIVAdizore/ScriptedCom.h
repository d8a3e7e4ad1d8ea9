// ScriptedCom.h: a communication object that stands in for a V2 controller. SendService records
// every request's bytes and answers from a script of replies, one per exchange, in order; a
// step may instead fail the exchange. Past the script's end every exchange fails with -1.
// Replies are handed out with new[], as every kind does.
#pragma once

#include "PlcComKit.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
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

    std::vector<ByteString> requests;
    std::vector<Step> script;
    std::size_t next = 0;
};

} // namespace plchtest
