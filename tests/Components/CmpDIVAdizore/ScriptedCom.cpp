#include "ScriptedCom.h"

#include <cstring>
#include <utility>

namespace plchtest {

ByteString bytesOf(std::initializer_list<int> values)
{
    ByteString bytes;
    for (int v : values)
        bytes.push_back(static_cast<unsigned char>(v));
    return bytes;
}

ByteString bytesOf(const std::string &text, bool withZero)
{
    ByteString bytes(text.begin(), text.end());
    if (withZero)
        bytes.push_back(0);
    return bytes;
}

ByteString operator+(ByteString a, const ByteString &b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

ScriptedCom::ScriptedCom(bool bigEndianController)
{
    SetMotorola(bigEndianController ? 1 : 0);
}

ScriptedCom &ScriptedCom::answer(const ByteString &bytes)
{
    Step step;
    step.bytes = bytes;
    script.push_back(step);
    return *this;
}

ScriptedCom &ScriptedCom::fail(long result)
{
    Step step;
    step.result = result;
    step.reply = false;
    script.push_back(step);
    return *this;
}

ScriptedCom &ScriptedCom::noReply()
{
    Step step;
    step.reply = false;
    script.push_back(step);
    return *this;
}

ScriptedCom &ScriptedCom::respond(std::function<ByteString(const ByteString &request)> make)
{
    Step step;
    step.make = std::move(make);
    script.push_back(step);
    return *this;
}

long ScriptedCom::SendService(unsigned char *pbySend, uint32_t ulSendSize, unsigned char **ppbyRecv,
                              uint32_t *pulRecvSize)
{
    requests.emplace_back(pbySend, pbySend + ulSendSize);
    if (next >= script.size())
        return -1;
    const Step &step = script[next++];
    if (step.result != 0 || !step.reply)
        return step.result;
    const ByteString bytes = step.make ? step.make(requests.back()) : step.bytes;
    // An empty reply still gets its own allocation, so a reader past its end is caught.
    unsigned char *pby = new unsigned char[bytes.empty() ? 1 : bytes.size()];
    if (!bytes.empty())
        std::memcpy(pby, bytes.data(), bytes.size());
    *ppbyRecv = pby;
    *pulRecvSize = static_cast<uint32_t>(bytes.size());
    return 0;
}

} // namespace plchtest
