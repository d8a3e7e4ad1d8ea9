#include "rtstest/FakeSettings.h"

#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace rtstest {

namespace {

std::map<std::pair<std::string, std::string>, std::string> *g_values = nullptr;
INIT_STRUCT g_init;

const char *lookup(const char *section, const char *key)
{
    if (g_values == nullptr || section == nullptr || key == nullptr)
        return nullptr;
    auto it = g_values->find({section, key});
    return it == g_values->end() ? nullptr : it->second.c_str();
}

extern "C" RTS_RESULT fakeGetInt(const char *section, const char *key, RTS_I32 *value, RTS_I32 def, int)
{
    const char *text = lookup(section, key);
    if (value == nullptr)
        return ERR_PARAMETER;
    if (text == nullptr)
    {
        *value = def;
        return ERR_FAILED;
    }
    *value = static_cast<RTS_I32>(std::strtol(text, nullptr, std::strstr(text, "0x") ? 16 : 10));
    return ERR_OK;
}

extern "C" RTS_RESULT fakeGetString(const char *section, const char *key, char *buffer, RTS_I32 *len,
                                    const char *def, int)
{
    if (section == nullptr || key == nullptr)
        return ERR_PARAMETER;
    const char *text = lookup(section, key);
    RTS_RESULT r = text != nullptr ? ERR_OK : ERR_FAILED;
    if (text == nullptr)
        text = def;
    if (buffer != nullptr && len != nullptr && *len > 0 && text != nullptr)
    {
        size_t n = std::strlen(text);
        if (n >= static_cast<size_t>(*len))
        {
            n = static_cast<size_t>(*len) - 1;
            if (r == ERR_OK)
                r = ERR_BUFFERSIZE;
        }
        std::memcpy(buffer, text, n);
        buffer[n] = '\0';
    }
    return r;
}

const CMP_EXT_FUNCTION_REF kTable[] = {
    {reinterpret_cast<RTS_VOID_FCTPTR>(fakeGetInt), "SettgGetIntValue", 0, 0},
    {reinterpret_cast<RTS_VOID_FCTPTR>(fakeGetString), "SettgGetStringValue", 0, 0},
    {nullptr, "", 0, 0},
};

int exportFunctions()
{
    return g_init.pfCMRegisterAPI != nullptr ? static_cast<int>(g_init.pfCMRegisterAPI(kTable, 0, 0, CMPID_CmpSettings))
                                             : ERR_NOTINITIALIZED;
}
int importFunctions()
{
    return 0;
}
RTS_UI32 getVersion()
{
    return 0x0305110A;
}
IBase *createInstance(CLASSID, RTS_RESULT *)
{
    return nullptr;
}
RTS_RESULT deleteInstance(IBase *)
{
    return ERR_NOTIMPLEMENTED;
}
RTS_RESULT hook(RTS_UI32, RTS_UINTPTR, RTS_UINTPTR)
{
    return ERR_OK;
}

extern "C" int fakeSettingsEntry(INIT_STRUCT *init)
{
    init->CmpId = CMPID_CmpSettings;
    init->pfExportFunctions = exportFunctions;
    init->pfImportFunctions = importFunctions;
    init->pfGetVersion = getVersion;
    init->pfCreateInstance = createInstance;
    init->pfDeleteInstance = deleteInstance;
    init->pfHookFunction = hook;
    g_init = *init;
    return 0;
}

const CMP_EXT_FUNCTION_REF kEmpty[] = {{nullptr, "", 0, 0}};
const RTS_COMPONENT_INFO kInfo = {"FakeSettings", fakeSettingsEntry, CMPID_CmpSettings, 0x0305110A, kEmpty, kTable};

} // namespace

FakeSettings::FakeSettings()
{
    if (g_values != nullptr)
        throw std::logic_error("one FakeSettings at a time");
    g_values = new std::map<std::pair<std::string, std::string>, std::string>();
}

FakeSettings::~FakeSettings()
{
    delete g_values;
    g_values = nullptr;
}

void FakeSettings::set(const std::string &section, const std::string &key, const std::string &value)
{
    (*g_values)[{section, key}] = value;
}

void FakeSettings::set(const std::string &section, const std::string &key, long long value)
{
    set(section, key, std::to_string(value));
}

const RTS_COMPONENT_INFO *FakeSettings::info()
{
    return &kInfo;
}

} // namespace rtstest
