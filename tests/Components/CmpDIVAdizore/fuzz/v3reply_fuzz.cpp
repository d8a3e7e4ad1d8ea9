// Untrusted V3 replies through the session, login, device and symbol services: the input's
// first byte chooses the controller's byte order (bit 0), client address resolution (bit 1)
// and the two expansion switches (bits 2 and 3); the rest is the tag stream every request is
// answered with (behind a correct header). Nothing is read past a tag or the reply, and the
// symbol and variable-list services, the file transfers and the listings end within their
// bounds (lowered here, so each input stays quick).
// Bit 4 takes instead the file transfers, the directory walk of a backup, a restore whose
// "meta.info" holds the tag stream too, and the monitoring services (project check, symbols
// from a local file or, with bit 5, from the controller, reads and writes), all in a folder
// of the process's own.
#include <PLCComBase3.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

class FuzzKind : public CPLCComBase3Selector
{
public:
    FuzzKind(const uint8_t *data, size_t size)
        : CPLCComBase3Selector(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, RTS_INVALID_HANDLE),
          m_tags(data + 1, data + size)
    {
        m_bMotorola = (data[0] & 1) != 0;
        m_bClientAddressResolution = (data[0] & 2) != 0;
        m_bDontExpandSimpleTypeArrays = (data[0] & 4) != 0;
        m_bDontExpandComplexTypeArrays = (data[0] & 8) != 0;
        m_symbolLimits.lNodes = 500;
        m_symbolLimits.ulTypeDescRounds = 8;
        m_symbolLimits.ulArrayElements = 200;
        m_symbolLimits.ulExpansionDepth = 6;
        m_ulListStallRounds = 4;
        m_transferLimits.ullFileBytes = 1u << 20;
        m_transferLimits.lListingEntries = 500;
        m_transferLimits.ullListingBytes = 64u << 10;
        m_ulBufferSize = 0x2000;
        m_send.assign(m_ulBufferSize / 4, 0);
        m_SendPdu.pData = reinterpret_cast<RTS_UI8 *>(m_send.data());
    }
    void SetAuthType(uint32_t ulType) { m_ulAuthType = ulType; }
    void UseMonitoring(const std::string &folder, bool bFromPlc)
    {
        m_bSendMonitoringServices = 1;
        m_bLoadSymbolfileFromPlc = bFromPlc ? 1 : 0;
        m_pszSymbolFilePath = Copy(folder + "/");
        m_pszSymbolAppName = Copy(bFromPlc ? "Up" : "App");
        m_pszProject = bFromPlc ? nullptr : Copy(folder + "/App.xml");
    }
    /* A runtime new enough for backup and restore, whatever the session reply said. */
    void NewRuntime()
    {
        delete[] m_DeviceInfo3.pszTargetCoreVersion;
        m_DeviceInfo3.pszTargetCoreVersion = Copy("3.5.17.0");
    }
    using CPLCComBase3::dirWalker;
    /* A leaf as a load would make it, so the lookups meet the replies whatever the load did. */
    void AddLeaf(const char *pszName, TypeClass3 typeClass, uint32_t ulTypeNode)
    {
        COM3BrowseLeafNode *pLeaf = new COM3BrowseLeafNode();
        pLeaf->pszName = new char[std::strlen(pszName) + 1];
        std::memcpy(pLeaf->pszName, pszName, std::strlen(pszName) + 1);
        pLeaf->typeClass = typeClass;
        pLeaf->accessRights = 3;
        pLeaf->ulSize = 4;
        pLeaf->ulInterface = 1;
        pLeaf->ulTypeNode = ulTypeNode;
        pLeaf->ulFlags = 1;
        if (AddNode(pLeaf) != 0) {
            delete[] pLeaf->pszName;
            delete pLeaf;
        }
    }

    long SendService3(PROTOCOL_DATA_UNIT pduSend, PROTOCOL_DATA_UNIT *ppduRecv, int bUseExternalRxBuffer) override
    {
        HEADER_TAG_EXT header;
        if (pduSend.ulCount < sizeof(header) || m_tags.size() > m_ulBufferSize - sizeof(header))
            return -1;
        std::memcpy(&header, pduSend.pData, sizeof(header));
        const bool bSwap = m_bMotorola != m_bMotorolaHost;
        BTagSwapHeader(&header, bSwap);
        header.usServiceGroup = static_cast<RTS_UI16>(header.usServiceGroup + 0x80);
        header.ulServiceLength = static_cast<RTS_UI32>(m_tags.size());
        BTagSwapHeader(&header, bSwap);
        // Exactly as long as the reply, so a read past it is seen.
        m_reply.assign(sizeof(header) + m_tags.size(), 0);
        std::memcpy(m_reply.data(), &header, sizeof(header));
        if (!m_tags.empty())
            std::memcpy(m_reply.data() + sizeof(header), m_tags.data(), m_tags.size());
        if (bUseExternalRxBuffer) {
            if (ppduRecv->ulCount < m_reply.size())
                return -1;
            std::memcpy(ppduRecv->pData, m_reply.data(), m_reply.size());
        } else {
            ppduRecv->pData = m_reply.data();
        }
        ppduRecv->ulCount = static_cast<RTS_UI32>(m_reply.size());
        return 0;
    }

private:
    static char *Copy(const std::string &s)
    {
        char *p = new char[s.size() + 1];
        std::memcpy(p, s.c_str(), s.size() + 1);
        return p;
    }
    std::vector<uint8_t> m_tags;
    std::vector<uint32_t> m_send;
    std::vector<uint8_t> m_reply;
};

const char kSymbolFile[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<SymbolFile formatVersion=\"1\" application=\"App\" dataGuid=\"{D1D1D1D1-D1D1D1D1-D1D1D1D1-D1D1D1D1}\">\n"
    "  <Symbol name=\"App.b\" type=\"BYTE\" size=\"1\" access=\"b\" area=\"1\" offset=\"16\" swapSize=\"1\"/>\n"
    "  <Symbol name=\"App.d\" type=\"DINT\" size=\"4\" access=\"b\" area=\"2\" offset=\"74565\" swapSize=\"4\"/>\n"
    "  <Symbol name=\"App.text\" type=\"STRING(10)\" size=\"11\" access=\"b\" area=\"1\" offset=\"40\" swapSize=\"0\"/>\n"
    "</SymbolFile>\n";

void WriteFile(const std::string &path, const void *p, size_t n)
{
    FILE *f = std::fopen(path.c_str(), "wb");
    if (f != nullptr) {
        if (n > 0)
            std::fwrite(p, 1, n, f);
        std::fclose(f);
    }
}

/* The process's own folder, with the local symbol file and a file to download; kept for the
   whole run (the clean-up at exit still needs it). */
const std::string &Folder()
{
    static const std::string *folder = [] {
        char templ[] = "/tmp/plch_v3reply_fuzz.XXXXXX";
        const char *dir = mkdtemp(templ);
        if (dir == nullptr)
            std::abort();
        const std::string *d = new std::string(dir);
        WriteFile(*d + "/App.xml", kSymbolFile, sizeof(kSymbolFile) - 1);
        WriteFile(*d + "/down.bin", "0123456789abcdef", 16);
        mkdir((*d + "/bk").c_str(), 0700);
        std::atexit([] {
            const std::string &f = Folder();
            for (const char *name : {"/App.xml", "/down.bin", "/up.bin", "/Up.xml", "/bk/meta.info"})
                unlink((f + name).c_str());
            rmdir((f + "/bk").c_str());
            rmdir(f.c_str());
        });
        return d;
    }();
    return *folder;
}

void FilesAndMonitoring(FuzzKind &kind, const uint8_t *data, size_t size)
{
    const std::string &folder = Folder();
    long lResult = 0;
    kind.UploadFile("$PlcLogic$/f.bin", (folder + "/up.bin").c_str(), &lResult, false);
    kind.DownloadFile((folder + "/down.bin").c_str(), "$PlcLogic$/f.bin", &lResult, false);
    kind.dirWalker("$PlcLogic$", 1, "$PlcLogic$/App/App.app", RTS_INVALID_HANDLE, &lResult);
    // A name the settings fallback of a rename can take.
    const RTS_WCHAR wszName[] = {'n', 'o', 'd', 'e', 0};
    kind.RenamePlc(wszName);
    kind.NewRuntime();
    WriteFile(folder + "/bk/meta.info", data + 1, size - 1);
    kind.ApplicationsRestore((folder + "/bk").c_str(), 1, &lResult);
    unlink((folder + "/bk/meta.info").c_str());
    // Monitoring services over the symbol file.
    unlink((folder + "/Up.xml").c_str());
    kind.UseMonitoring(folder, (data[0] & 0x20) != 0);
    kind.CheckProjectIds();
    kind.LoadSymbols();
    char szB[] = "App.b", szD[] = "App.d", szT[] = "App.text";
    char *apszNames[] = {szB, szD, szT};
    long lDefine = 0;
    HVARLIST hList = kind.DefineVarList(apszNames, 3, 1, 0x2, &lDefine);
    if (hList != nullptr) {
        kind.SendVarList(hList, RTS_INVALID_HANDLE, RTS_INVALID_HANDLE, nullptr, 0, nullptr);
        PlcVarValue **ppValues = nullptr;
        uint32_t ulValues = 0;
        kind.GetValues(hList, &ppValues, &ulValues);
        unsigned char abyValue[16] = {};
        unsigned char *apValues[] = {abyValue, abyValue, abyValue};
        kind.WriteVarList(hList, 3, apValues, nullptr);
        kind.DeleteVarList(hList, 0);
    }
    unsigned char abyWrite[16] = {};
    unsigned char *apWrite[] = {abyWrite, abyWrite, abyWrite};
    kind.WriteVars(apszNames, 3, apWrite, nullptr);
    kind.DeleteSymbols();
    unlink((folder + "/Up.xml").c_str());
    unlink((folder + "/up.bin").c_str());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1 || size > 0x1000)
        return 0;
    FuzzKind kind(data, size);
    if ((data[0] & 0x10) != 0) {
        kind.SetDeviceCredentials("user", 16, "password", 16);
        FilesAndMonitoring(kind, data, size);
        return 0;
    }
    kind.SetDeviceCredentials("user", 16, "password", 16);
    kind.CreateSession("client", "vendor", "1.0", 1);
    for (uint32_t type : {0u, 1u, 2u}) {
        kind.SetAuthType(type);
        kind.Login();
    }
    uint32_t ulSend = 16, ulReceive = 16;
    long lResult = 0;
    kind.SendEcho(&ulSend, &ulReceive, &lResult);
    kind.SendEcho(nullptr, nullptr, &lResult);
    kind.CheckProjectIds();
    kind.CheckConnection();
    unsigned char request[20] = {0x55, 0xCD, 16, 0, 1, 0, 1, 0};
    uint32_t ulRecv = 8;
    unsigned char small[8];
    unsigned char *pSmall = small;
    kind.SendService(request, sizeof(request), &pSmall, &ulRecv);
    // Application, device and retain services read their replies the same way.
    char **ppszApps = nullptr;
    uint32_t ulApps = 0;
    kind.GetApplicationList(&ppszApps, &ulApps);
    PLC_STATUS state;
    kind.GetApplicationStatus(&state, "app");
    kind.SetApplicationStatus(PLC_STATE_STOP, "app");
    kind.ResetApplication(PLC_RESET_COLD, "app");
    kind.CheckForces("app");
    long lBoot = 0, lArchive = 0;
    kind.CheckAppFileConsistency(&lResult, "app", &lBoot, &lArchive);
    kind.BootAppRegister("app", &lResult);
    ProjectInfoTag *pPrj = nullptr;
    ApplicationInfoTag2 *pApp = nullptr;
    kind.GetAppInfo("app", &pPrj, &pApp);
    kind.GetPlcStatus(&state);
    kind.ResetPlc(PLC_RESET_ORIGIN);
    DEVICE_OPERATION_MODE mode;
    kind.GetDeviceOpMode(&mode);
    kind.SetDeviceOpMode(DEVICE_OPMODE_OPERATIONAL, &lResult);
    uint32_t ulOptions = 0, ulRights = 0, ulResults = 0;
    char **ppszDescriptions = nullptr;
    kind.GetResetOriginDeviceConfig(&ulOptions, &ulRights, &ppszDescriptions, &lResult);
    kind.ResetOriginDevice(1, &ulResults, &lResult);
    const RTS_WCHAR wszName[] = {'n', 0xE4, 0};
    kind.RenamePlc(wszName);
    char szFile[12] = "";
    kind.RetainSave(szFile, sizeof(szFile), "app", &lResult);
    kind.RetainRestore(szFile, sizeof(szFile), nullptr, &lResult);
    CDirInfo *pdi = nullptr;
    kind.ReadDirectory(&pdi, "dir", &lResult);
    delete pdi;
    kind.FileDelete("file", &lResult);
    // Symbols: the tree, then lookups over a table of two leaves.
    kind.LoadSymbols();
    PlcSymbolDesc *pSymbols = nullptr;
    uint32_t ulSymbols = 0;
    kind.GetSymbols(&pSymbols, &ulSymbols);
    kind.DeleteSymbols();
    kind.AddLeaf("App.a", TYPE3_ARRAY, 101);
    kind.AddLeaf("App.s", TYPE3_USERDEF, 102);
    kind.GetSymbols(&pSymbols, &ulSymbols);
    PlcSymbolDesc desc;
    kind.GetSymbol("App.a[1]", &desc);
    kind.GetSymbol("App.s.m[0].x", &desc);
    PlcSymbolDesc *pExpanded = nullptr;
    uint32_t ulExpanded = 0;
    if (kind.ExpandItem("App.s", &pExpanded, &ulExpanded) == 0)
        kind.ReleaseExpandedItems(pExpanded);
    kind.ExpandItem("App.a", &pExpanded, &ulExpanded);
    char szAddress[16];
    kind.GetSymbolAddress(0, szAddress, sizeof(szAddress));
    char *pszType = nullptr;
    uint32_t ulTypeId = 0;
    kind.MapType(1, 103, TYPE3_ARRAY, 4, &pszType, &ulTypeId);
    kind.DeleteSymbols();
    // Variable lists: definition, reads with changed values and read-back, extension, removal
    // and writes over the same replies.
    char szA[] = "App.a", szB[] = "App.s", szC[] = "%MW4";
    char *apszNames[] = {szA, szB, szC};
    long lDefine = 0;
    HVARLIST hList = kind.DefineVarList(apszNames, 3, 1, 0x2, &lDefine);
    if (hList != nullptr) {
        uint32_t aulFlags[3] = {1, 0, 1};
        kind.SendVarList(hList, RTS_INVALID_HANDLE, RTS_INVALID_HANDLE, nullptr, 0, nullptr);
        kind.SendVarList(hList, RTS_INVALID_HANDLE, RTS_INVALID_HANDLE, nullptr, 1, aulFlags);
        PlcVarValue **ppValues = nullptr;
        uint32_t ulValues = 0, *pulChanged = nullptr, ulChanged = 0;
        kind.GetChangedValues(hList, aulFlags, &ppValues, &ulValues, &pulChanged, &ulChanged);
        kind.AddVarsToVarList(hList, apszNames, 2, &ppValues);
        uint32_t aulRemove[] = {0, 2};
        kind.RemoveVarsFromVarList(hList, aulRemove, 2, &ppValues);
        if (kind.GetValues(hList, &ppValues, &ulValues) == 0 && ulValues <= 8) {
            unsigned char abyValue[64] = {};
            unsigned char *apValues[8];
            for (auto &pValue : apValues)
                pValue = abyValue;
            std::vector<uint32_t> lengths(ulValues);
            kind.GetValueLengths(hList, lengths.data(), ulValues, 0);
            bool bSmall = true;
            for (uint32_t ulLength : lengths)
                bSmall = bSmall && ulLength <= sizeof(abyValue);
            if (bSmall)
                kind.WriteVarList(hList, ulValues, apValues, nullptr);
        }
        kind.DeleteVarList(hList, 0);
    }
    unsigned char abyWrite[16] = {};
    unsigned char *apWrite[] = {abyWrite, abyWrite, abyWrite};
    uint32_t aulSizes[] = {4, 16, 2};
    kind.WriteVars(apszNames, 3, apWrite, aulSizes);
    kind.Logout();
    return 0;
}
