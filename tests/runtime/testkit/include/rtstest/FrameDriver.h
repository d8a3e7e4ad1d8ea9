// FrameDriver.h: a minimal stand-in for the component manager, enough to enter components, look
// their exports up by name, run hooks in table order and step the communication cycle.
#pragma once

#include "CmpFrame.h"

#include <string>
#include <vector>

namespace rtstest {

// The start-up hooks in the manager's order, then the exit hooks.
extern const RTS_UI32 kStartupHooks[];
extern const size_t kStartupHookCount;
extern const RTS_UI32 kExitHooks[];
extern const size_t kExitHookCount;

struct ExportRow
{
    std::string component;
    std::string name;
    RTS_VOID_FCTPTR function;
    bool external;
    RTS_UI32 signature;
    RTS_UI32 version;
};

struct RegisteredClass
{
    CMPID cmpId;
    CLASSID classId;
};

// One driver at a time: the init record carries plain C function pointers without context.
class FrameDriver
{
public:
    FrameDriver();
    ~FrameDriver();
    FrameDriver(const FrameDriver &) = delete;
    FrameDriver &operator=(const FrameDriver &) = delete;

    // Enters each component (a failing entry is kept out of the list), runs the import step
    // and, when runHooks is set, every start-up hook. Answers the first failing result.
    RTS_RESULT start(const std::vector<const RTS_COMPONENT_INFO *> &components, bool runHooks = true);
    // CH_COMM_CYCLE, n times.
    void commCycle(int n = 1);
    // Every exit hook, in list order, repeated while a component answers 10.
    void stop();
    bool running() const { return m_running; }

    // The manager's lookup: every component offers its tables, first matching name wins.
    // importOptions bit 1: external-library lookup (names compared without case).
    RTS_RESULT getApi(const char *name, RTS_VOID_FCTPTR *pfn, int importOptions = 0, RTS_UI32 signature = 0,
                      RTS_UI32 version = 0);
    template <typename F>
    F api(const char *name, int importOptions = 0)
    {
        RTS_VOID_FCTPTR fn = nullptr;
        getApi(name, &fn, importOptions);
        return reinterpret_cast<F>(fn);
    }

    // Every row offered by every component, recorded once at start.
    const std::vector<ExportRow> &exportRows() const { return m_rows; }
    const std::vector<RegisteredClass> &classes() const { return m_classes; }
    // Calls one hook on every component (reverse order when asked); answers 10 when any did.
    RTS_RESULT callHook(RTS_UI32 hook, RTS_UINTPTR p1 = 0, RTS_UINTPTR p2 = 0, bool reverse = false);
    // Hooks that some component answered with a code other than 0 and 10.
    const std::vector<std::pair<std::string, RTS_UI32>> &failedHooks() const { return m_failedHooks; }

    // Fills the manager's half of an init record with this driver's functions.
    static void fillInit(INIT_STRUCT &init);
    static FrameDriver *current();

private:
    struct Entry
    {
        const RTS_COMPONENT_INFO *info;
        INIT_STRUCT init;
    };
    friend struct DriverCallbacks;

    std::vector<Entry> m_entries;
    std::vector<ExportRow> m_rows;
    std::vector<RegisteredClass> m_classes;
    std::vector<std::pair<std::string, RTS_UI32>> m_failedHooks;
    bool m_running = false;

    // lookup in progress
    const char *m_lookupName = nullptr;
    bool m_lookupExternal = false;
    bool m_found = false;
    RTS_VOID_FCTPTR m_foundFn = nullptr;
    RTS_UI32 m_foundSig = 0;
    RTS_UI32 m_foundVersion = 0;
    bool m_recording = false;
    const char *m_recordComponent = nullptr;
};

} // namespace rtstest
