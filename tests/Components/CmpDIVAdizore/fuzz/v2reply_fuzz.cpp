// Replies of a V2 controller as any controller may send them. The first byte picks the service
// (status, reset, project information, delete, directory, upload, boot project reload, retain
// save and restore, target check, device versions), the second the controller's byte order
// (bit 0); then follow the replies of one exchange each, [length, 2 bytes little-endian]
// [content], where the length 0xFFFF fails that exchange instead. An upload writes to
// /dev/null. Nothing may be read past a reply, and every reply and listing is released.
#include "ScriptedCom.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

volatile unsigned char g_sink;

void script(plchtest::ScriptedCom &com, const uint8_t *data, size_t size)
{
    while (size >= 2) {
        const size_t n = static_cast<size_t>(data[0]) | (static_cast<size_t>(data[1]) << 8);
        data += 2;
        size -= 2;
        if (n == 0xFFFF) {
            com.fail(-1);
            continue;
        }
        const size_t take = n < size ? n : size;
        com.answer(plchtest::ByteString(data, data + take));
        data += take;
        size -= take;
    }
}

void touch(const char *psz)
{
    if (psz != nullptr)
        g_sink = static_cast<unsigned char>(g_sink + std::strlen(psz));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;
    plchtest::ScriptedCom com((data[1] & 1) != 0);
    script(com, data + 2, size - 2);
    long lResult = 0;
    char szBuffer[24] = "file.ret";
    switch (data[0] % 11) {
    case 0: {
        PLC_STATUS status = PLC_STATE_UNKNOWN;
        com.GetPlcStatus(&status);
        break;
    }
    case 1:
        com.ResetPlc(PLC_RESET_COLD);
        break;
    case 2: {
        ProjectInfoTag *pPrj = nullptr;
        if (com.GetPrjInfo(&pPrj) == 0 && pPrj != nullptr) {
            touch(pPrj->pszProject);
            touch(pPrj->pszTitle);
            touch(pPrj->pszVersion);
            touch(pPrj->pszAuthor);
            touch(pPrj->pszDescription);
        }
        break;
    }
    case 3:
        com.FileDelete("f", &lResult);
        break;
    case 4: {
        CDirInfo *pdi = nullptr;
        if (com.ReadDirectory(&pdi, nullptr, &lResult) == 0 && lResult == 0 && pdi != nullptr) {
            for (long i = 0; i < pdi->GetNumOfEntries(); i++) {
                char *pszEntry = nullptr;
                pdi->GetEntry(&pszEntry, nullptr, i);
                touch(pszEntry);
            }
            delete pdi;
        }
        break;
    }
    case 5:
        com.UploadFile("plc", "/dev/null", &lResult, false);
        break;
    case 6:
        com.BootprojectReload(&lResult);
        break;
    case 7:
        com.RetainSave(szBuffer, sizeof(szBuffer), nullptr, &lResult);
        touch(szBuffer);
        break;
    case 8:
        com.RetainRestore(szBuffer, sizeof(szBuffer), nullptr, &lResult);
        touch(szBuffer);
        break;
    case 9:
        com.CheckTargetId(1, 2, 3, &lResult);
        break;
    default:
        com.ReadV2DevInfo();
        touch(com.m_DeviceInfo3.pszTargetVersion);
        touch(com.m_DeviceInfo3.pszTargetCoreVersion);
        break;
    }
    return 0;
}
