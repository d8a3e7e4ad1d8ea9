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
    m_Status = PLCCOMSTATUS_OK;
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

namespace plchtest {

ScriptedCom::~ScriptedCom()
{
    deleted->store(true);
}

void ScriptedCom::results(const std::string &op, std::vector<long> list)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_results[op] = std::move(list);
}

int ScriptedCom::calls(const std::string &op)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_calls[op];
}

void ScriptedCom::shutLatch()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_latchShut = true;
}

void ScriptedCom::openLatch()
{
    // Told under the lock: the woken thread may go on to delete this object.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_latchShut = false;
    m_latchChanged.notify_all();
}

long ScriptedCom::take(const char *op, long dflt)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const int n = m_calls[op]++;
    auto it = m_results.find(op);
    if (it == m_results.end() || it->second.empty())
        return dflt;
    return it->second[static_cast<size_t>(n) < it->second.size() ? static_cast<size_t>(n) : it->second.size() - 1];
}

long ScriptedCom::Open()
{
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_calls["OpenEntered"]++;
        m_latchChanged.wait(lock, [this] { return !m_latchShut; });
    }
    return take("Open", 0);
}

long ScriptedCom::Close()
{
    (*closed)++;
    return take("Close", 0);
}
long ScriptedCom::Login() { return take("Login", 0); }
long ScriptedCom::Logout() { return take("Logout", 0); }

long ScriptedCom::CreateSession(const char *pszClientName, const char *, const char *, uint16_t)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        clientName = pszClientName != nullptr ? pszClientName : "";
    }
    return take("CreateSession", 0);
}

long ScriptedCom::CheckConnectResult() { return take("CheckConnectResult", 0); }
long ScriptedCom::CheckProjectIds() { return take("CheckProjectIds", 0); }
long ScriptedCom::CheckConnection() { return take("CheckConnection", 0); }
long ScriptedCom::LoadSymbols() { return take("LoadSymbols", 0); }
long ScriptedCom::LoadSymbolsOffline() { return take("LoadSymbolsOffline", -1); }
long ScriptedCom::DeleteSymbols() { return take("DeleteSymbols", 0); }

long ScriptedCom::GetSymbols(PlcSymbolDesc **ppSymbolList, uint32_t *pulNumOfSymbols)
{
    if (ppSymbolList != nullptr)
        *ppSymbolList = nullptr;
    if (pulNumOfSymbols != nullptr)
        *pulNumOfSymbols = 0;
    return take("GetSymbols", 0);
}

long ScriptedCom::GetPlcProjectName(char *, uint32_t) { return take("GetPlcProjectName", -1); }

long ScriptedCom::SetDeviceCredentials(const char *pUserName, uint32_t userNameBufSize, const char *pPassword,
                                       uint32_t passwordBufSize)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        lastUser = pUserName != nullptr ? pUserName : "";
        m_calls["SetDeviceCredentials"]++;
    }
    return PlcComKit::SetDeviceCredentials(pUserName, userNameBufSize, pPassword, passwordBufSize);
}

} // namespace plchtest
