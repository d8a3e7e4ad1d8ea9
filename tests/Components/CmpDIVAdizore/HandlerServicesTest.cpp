// The handler's device, application and file services over a communication object that
// answers each service with a chosen call result and controller result: the translation
// tables row by row, the argument checks, and the refusals outside STATE_RUNNING.
#include "HandlerRuntime.h"
#include "ScriptedCom.h"
#include "V3SimCreator.h"

#include <PLCComFactory.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using plchtest::HandlerProbe;
using plchtest::ScriptedCom;

// Every service answers lCall and reports lController, and counts its calls.
class ServiceCom : public ScriptedCom
{
public:
    long lCall = 0, lController = 0;
    std::map<std::string, int> called;
    long answer(const char *op, long *pl)
    {
        called[op]++;
        if (pl != nullptr)
            *pl = lController;
        return lCall;
    }
    long GetPlcStatus(PLC_STATUS *) override { return answer("GetPlcStatus", nullptr); }
    long ResetPlc(RESET_OPTION) override { return answer("ResetPlc", nullptr); }
    long SetDeviceOpMode(DEVICE_OPERATION_MODE, long *pl) override { return answer("SetDeviceOpMode", pl); }
    long RetainSave(char *, long, const char *, long *pl) override { return answer("RetainSave", pl); }
    long RetainRestore(char *, long, const char *, long *pl) override { return answer("RetainRestore", pl); }
    long ApplicationsBackup(const char *, int, int, long *pl) override { return answer("ApplicationsBackup", pl); }
    long ApplicationsRestore(const char *, int, long *pl) override { return answer("ApplicationsRestore", pl); }
    long GetAppInfo(const char *, ProjectInfoTag **, ApplicationInfoTag2 **) override
    {
        return answer("GetAppInfo", nullptr);
    }
    long CheckAppFileConsistency(long *pl, const char *, long *plBoot, long *plArchive) override
    {
        if (plBoot != nullptr && writesPerFile)
            *plBoot = boot;
        if (plArchive != nullptr && writesPerFile)
            *plArchive = archive;
        return answer("CheckAppFileConsistency", pl);
    }
    long CheckTargetId(uint32_t, uint32_t, uint32_t, long *pl) override { return answer("CheckTargetId", pl); }
    long SendEcho(uint32_t *, uint32_t *, long *pl) override { return answer("SendEcho", pl); }
    long RenamePlc(const RTS_WCHAR *) override { return answer("RenamePlc", nullptr); }
    long ResetOriginDevice(uint32_t, uint32_t *, long *pl) override { return answer("ResetOriginDevice", pl); }
    long boot = 0, archive = 0;
    bool writesPerFile = true;
};

ServiceCom *s_pNextService = nullptr;

CPLCComBase *CreateService(PlcConfig *, PlcDeviceDesc *, RTS_HANDLE, CDIVAdizore *)
{
    ServiceCom *p = s_pNextService;
    s_pNextService = nullptr;
    return p;
}

class HandlerServices : public plchtest::HandlerRuntime
{
protected:
    void SetUp() override
    {
        HandlerRuntime::SetUp();
        previous = PLCHSetComCreator(kTestKind, CreateService);
    }
    void TearDown() override
    {
        h.reset();
        PLCHSetComCreator(kTestKind, previous);
        HandlerRuntime::TearDown();
    }
    std::unique_ptr<HandlerProbe> make()
    {
        PlcConfig config;
        config.pszName = UtlStrDup("PLC");
        config.it = kTestKind;
        config.bLogin = 0;
        config.bLogToFile = 1;
        config.ulLogFilter = 0xFFFFFFFFu;
        config.ulReconnectTime = 0xFFFFFFFFu;  // error handling logs instead of reconnecting
        SetSettingsFileName(settings.c_str());
        auto p = std::make_unique<HandlerProbe>(&config, nullptr, nullptr);
        EXPECT_EQ(p->SetLogFile(dir.file("PLC.log").c_str()), RESULT_OK);
        return p;
    }
    HandlerProbe &connected()
    {
        h = make();
        com = new ServiceCom();
        s_pNextService = com;
        EXPECT_EQ(h->Connect(0xFFFFFFFFu, nullptr, 0), RESULT_OK);
        EXPECT_EQ(h->GetState(), STATE_RUNNING);
        h->StopKeeplive();
        return *h;
    }
    size_t handled() const
    {
        const std::string text = plchtest::readFile(dir.file("PLC.log"));
        size_t n = 0;
        for (size_t at = text.find("denied by configuration"); at != std::string::npos;
             at = text.find("denied by configuration", at + 1))
            n++;
        return n;
    }
    bool logged(const std::string &part) const
    {
        return plchtest::readFile(dir.file("PLC.log")).find(part) != std::string::npos;
    }

    PFPLCCOMCREATOR previous = nullptr;
    std::unique_ptr<HandlerProbe> h;
    ServiceCom *com = nullptr;
};

struct Row
{
    const char *service;
    long call, controller, expected;
    bool errorHandling;
};

TEST_F(HandlerServices, TranslationTables)
{
    HandlerProbe &handler = connected();
    char file[32] = "";
    const std::map<std::string, std::function<long()>> ops = {
        {"SetDeviceOperationMode", [&] { return handler.SetDeviceOperationMode(DEVICE_OPMODE_OPERATIONAL); }},
        {"SaveRetains", [&] { return handler.SaveRetains(file, sizeof(file), "App"); }},
        {"RestoreRetains", [&] { return handler.RestoreRetains(file, sizeof(file), "App"); }},
        {"Backup", [&] { return handler.BackupIECApplications("folder", nullptr, 0, 0); }},
        {"Restore", [&] { return handler.RestoreIECApplications("folder", nullptr, 0); }},
        {"CheckTarget", [&] { return handler.CheckTarget(1, 2, 3); }},
        {"SendPlcEcho", [&] {
             uint32_t a = 1, b = 1;
             return handler.SendPlcEcho(&a, &b);
         }},
        {"RenameDevice", [&] {
             RTS_WCHAR name[] = {'n', 0};
             return handler.RenameDevice(name);
         }},
        {"GetApplicationInfo", [&] {
             ProjectInfoTag *p = nullptr;
             ApplicationInfoTag2 *a = nullptr;
             return handler.GetApplicationInfo("App", &p, &a);
         }},
        {"ResetPlc", [&] { return handler.ResetPlc(PLC_RESET_COLD); }},
    };
    const Row rows[] = {
        {"SetDeviceOperationMode", 0, 0, 0, false},
        {"SetDeviceOperationMode", 0, -544, 51, false},
        {"SetDeviceOperationMode", -530, 0, 24, false},
        {"SetDeviceOperationMode", -2, 0, 11, false},
        {"SetDeviceOperationMode", -1, 0, -1, true},
        {"SetDeviceOperationMode", 0, -535, 42, false},
        {"SetDeviceOperationMode", 0, -515, 27, false},
        {"SetDeviceOperationMode", 0, -534, 41, false},
        {"SetDeviceOperationMode", 0, -545, 52, false},
        {"SetDeviceOperationMode", 0, -537, 44, false},
        {"SetDeviceOperationMode", 0, -2, 11, false},
        {"SetDeviceOperationMode", 0, -9, 24, false},
        {"SaveRetains", 0, -525, 30, false},
        {"SaveRetains", 0, -402, 26, false},
        {"SaveRetains", 0, -401, 28, false},
        {"SaveRetains", 0, -524, 24, false},
        {"RestoreRetains", 0, -524, 29, false},
        {"RestoreRetains", 0, -517, 9, false},
        {"RestoreRetains", -2, 0, 11, false},
        {"Backup", 0, -536, 43, false},
        {"Backup", 0, -540, 47, false},
        {"Backup", 0, -543, 50, false},
        {"Backup", 0, -538, 45, false},
        {"Backup", 0, -537, 44, false},
        {"Backup", 0, -525, 30, false},
        {"Backup", 0, -533, 40, false},
        {"Backup", 0, -515, 27, false},
        {"Backup", 0, -1, 24, false},
        {"Backup", -2, 0, 11, false},
        {"Backup", -530, 0, 24, false},  // harmless for the error handling
        {"Backup", -517, 0, 9, false},
        {"Backup", -3, 0, -1, true},
        {"Restore", 0, -546, 53, false},
        {"Restore", 0, -543, 50, false},
        {"Restore", 0, -542, 49, false},
        {"Restore", 0, -541, 48, false},
        {"Restore", 0, -540, 47, false},
        {"Restore", 0, -539, 46, false},
        {"Restore", 0, -538, 45, false},
        {"Restore", 0, -536, 43, false},
        {"Restore", 0, -535, 42, false},
        {"Restore", 0, -533, 40, false},
        {"Restore", 0, -525, 30, false},
        {"Restore", 0, -520, 19, false},
        {"Restore", 0, -518, 38, false},
        {"Restore", 0, -401, 20, false},
        {"Restore", 0, -2, 11, false},
        {"Restore", -530, 0, 24, false},
        {"CheckTarget", 0, -520, 19, false},
        {"SendPlcEcho", 0, -527, 32, false},
        {"SendPlcEcho", 0, -521, 32, false},
        {"RenameDevice", -532, 0, 37, false},
        {"RenameDevice", -531, 0, 36, false},
        {"RenameDevice", -530, 0, 24, false},
        {"RenameDevice", -5, 0, -1, true},
        {"GetApplicationInfo", -1, 0, 24, false},
        {"GetApplicationInfo", -517, 0, 9, false},
        {"ResetPlc", -2, 0, -1, false},
        {"ResetPlc", -7, 0, -1, true},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(std::string(r.service) + " " + std::to_string(r.call) + " " + std::to_string(r.controller));
        com->lCall = r.call;
        com->lController = r.controller;
        const size_t before = handled();
        EXPECT_EQ(ops.at(r.service)(), r.expected);
        EXPECT_EQ(handled() - before, r.errorHandling ? 1u : 0u);
        if (h->GetState() != STATE_RUNNING)
            h->SetState(STATE_RUNNING);
    }
}

TEST_F(HandlerServices, ArgumentsAndSpecialForms)
{
    HandlerProbe &handler = connected();
    // Refused before the controller is asked.
    EXPECT_EQ(handler.ResetPlc(static_cast<RESET_OPTION>(3)), 9);
    EXPECT_EQ(com->called["ResetPlc"], 0);
    struct Callback : CDIVAdizoreCallback
    {
        Callback() : CDIVAdizoreCallback(RTS_INVALID_HANDLE, 0) {}
    } callback;
    EXPECT_EQ(handler.BackupIECApplications("folder", &callback, 0, 0), 9);
    EXPECT_EQ(handler.RestoreIECApplications("folder", &callback, 0), 9);
    EXPECT_EQ(handler.BackupIECApplications("folder", nullptr, 0, 1), 9);
    EXPECT_EQ(handler.BackupIECApplications(nullptr, nullptr, 0, 0), 9);
    EXPECT_EQ(com->called["ApplicationsBackup"], 0);
    EXPECT_EQ(handler.GetPlcStatus(nullptr), 9);
    EXPECT_EQ(handler.UploadFile(nullptr, "x"), 9);

    // The status is always written, unknown when none came.
    PLC_STATUS status = PLC_STATE_RUNNNING;
    EXPECT_EQ(handler.GetPlcStatus(&status), 0);
    EXPECT_EQ(status, PLC_STATE_UNKNOWN);

    // The file consistency check.
    EXPECT_EQ(handler.CheckApplicationFileConsistency("App", nullptr, nullptr), 9);
    long boot = 5;
    com->lCall = -1;
    com->writesPerFile = false;
    EXPECT_EQ(handler.CheckApplicationFileConsistency("App", &boot, nullptr), -1);
    EXPECT_EQ(boot, -1);  // preset, and not translated after a failure
    com->writesPerFile = true;
    h->SetState(STATE_RUNNING);
    com->lCall = 0;
    com->boot = -1;  // the object leaves it; the wrapper preset it
    struct
    {
        long perFile, expected;
    } perFile[] = {{0, 0}, {-2, 11}, {-401, 39}, {-7, -1}};
    for (const auto &c : perFile) {
        com->boot = c.perFile;
        com->archive = c.perFile;
        long archive = 5;
        EXPECT_EQ(handler.CheckApplicationFileConsistency("App", &boot, &archive), 0);
        EXPECT_EQ(boot, c.expected);
        EXPECT_EQ(archive, c.expected);
    }
    com->boot = -401;
    com->lController = -525;
    EXPECT_EQ(handler.CheckApplicationFileConsistency("App", &boot, nullptr), 30);
    EXPECT_EQ(boot, -401);  // translated only on success
    com->lController = -517;
    com->lCall = -1;
    EXPECT_EQ(handler.CheckApplicationFileConsistency("App", &boot, nullptr), 9);

    // The kit's base answers -2 for the reset configuration: 11, and nothing is reset.
    h->SetState(STATE_RUNNING);
    com->lCall = 0;
    com->lController = 0;
    EXPECT_EQ(handler.ResetOriginDevice(), 11);
    EXPECT_EQ(com->called["ResetOriginDevice"], 0);
    EXPECT_EQ(handler.GetDeviceSessionId(), 0u);
}

TEST_F(HandlerServices, OutsideRunningEachWrapperGivesOne)
{
    auto idle = make();
    EXPECT_EQ(idle->GetDeviceSessionId(), 0u);
    PLC_STATUS status = PLC_STATE_RUNNNING;
    uint32_t n = 0;
    long boot = 0;
    CDirInfo *pdi = nullptr;
    ProjectInfoTag *prj = nullptr;
    DeviceInfoTag3 *dev = nullptr;
    char file[8] = "";
    const std::vector<std::pair<const char *, std::function<long()>>> ops = {
        {"GetPlcStatus", [&] { return idle->GetPlcStatus(&status); }},
        {"SetPlcStatus", [&] { return idle->SetPlcStatus(PLC_STATE_STOP); }},
        {"ResetPlc", [&] { return idle->ResetPlc(PLC_RESET_WARM); }},
        {"GetApplicationList", [&] { return idle->GetApplicationList(nullptr, &n); }},
        {"CheckApplicationFileConsistency", [&] { return idle->CheckApplicationFileConsistency("A", &boot, nullptr); }},
        {"GetApplicationStatus", [&] { return idle->GetApplicationStatus(&status, "A"); }},
        {"SetApplicationStatus", [&] { return idle->SetApplicationStatus(PLC_STATE_STOP, "A"); }},
        {"ResetApplication", [&] { return idle->ResetApplication(PLC_RESET_WARM, "A"); }},
        {"GetResetOriginDeviceConfig", [&] { return idle->GetResetOriginDeviceConfig(nullptr, nullptr, nullptr); }},
        {"ResetOriginDevice", [&] { return idle->ResetOriginDevice(1, nullptr); }},
        {"GetDeviceOperationMode", [&] {
             DEVICE_OPERATION_MODE m;
             return idle->GetDeviceOperationMode(&m);
         }},
        {"UploadFile", [&] { return idle->UploadFile("a", "b"); }},
        {"DownloadFile", [&] { return idle->DownloadFile("a", "b"); }},
        {"CreateDirectory", [&] { return idle->CreateDirectory("d"); }},
        {"RenameDirectory", [&] { return idle->RenameDirectory("d", "e"); }},
        {"DeleteDirectory", [&] { return idle->DeleteDirectory("d"); }},
        {"ReadDirectory", [&] { return idle->ReadDirectory(&pdi, ""); }},
        {"RenameFile", [&] { return idle->RenameFile("a", "b"); }},
        {"DeleteFile", [&] { return idle->DeleteFile("a"); }},
        {"ReloadBootproject", [&] { return idle->ReloadBootproject(); }},
        {"RegisterBootApplication", [&] { return idle->RegisterBootApplication("A"); }},
        {"ReloadBootApplication", [&] { return idle->ReloadBootApplication("A"); }},
        {"CheckTarget", [&] { return idle->CheckTarget(1, 2, 3); }},
        {"GetProjectInfo", [&] { return idle->GetProjectInfo(&prj); }},
        {"SaveRetains", [&] { return idle->SaveRetains(file, sizeof(file), "A"); }},
        {"RestoreRetains", [&] { return idle->RestoreRetains(file, sizeof(file), "A"); }},
        {"BackupIECApplications", [&] { return idle->BackupIECApplications("f", nullptr, 0, 0); }},
        {"RestoreIECApplications", [&] { return idle->RestoreIECApplications("f", nullptr, 0); }},
        {"GetDeviceInfo", [&] { return idle->GetDeviceInfo(&dev); }},
    };
    for (const auto &op : ops) {
        SCOPED_TRACE(op.first);
        EXPECT_EQ(op.second(), 1);
        EXPECT_TRUE(logged(std::string("CDIVAdizore: <-") + op.first
            + "(Result=1), EnterOnlineAccessWithStateCheck() failed"));
    }
    EXPECT_EQ(idle->SetDeviceOperationMode(DEVICE_OPMODE_DEBUG), 1);
}

} // namespace
