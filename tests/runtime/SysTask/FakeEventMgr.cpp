/*
 * Offers three event functions to the frame and keeps the created events, the posts and the
 * listeners in one state behind g_state. The entry function fills in the component's callbacks and
 * keeps a copy of the init structure, through which exportFunctions later registers the function
 * table. An event's handle is the address of its record, so a post can find the id and provider,
 * record them and run the matching listener. The FakeEventMgr object creates and frees the state,
 * so it must exist before the first event call and outlive the last one.
 */
#include "FakeEventMgr.h"

#include <map>
#include <stdexcept>
#include <utility>

namespace rtstest {

namespace {

struct FakeEvent
{
    RTS_UI32 id;
    CMPID provider;
};

// The mutex guards all three containers, since events may be created and posted on different
// threads.
struct State
{
    mutable std::mutex mutex;
    std::vector<PostedEvent> posted;
    std::vector<FakeEvent *> events;
    std::map<std::pair<RTS_UI32, CMPID>, std::function<void(const PostedEvent &)>> listeners;
};

State *g_state = nullptr;
INIT_STRUCT g_init;

extern "C" RTS_HANDLE fakeEventCreate(RTS_UI32 id, CMPID provider, RTS_RESULT *pResult)
{
    auto *e = new FakeEvent{id, provider};
    std::lock_guard<std::mutex> lock(g_state->mutex);
    g_state->events.push_back(e);
    if (pResult != nullptr)
        *pResult = ERR_OK;
    return e;
}

extern "C" RTS_RESULT fakeEventDelete(RTS_HANDLE h)
{
    std::lock_guard<std::mutex> lock(g_state->mutex);
    // The handle is compared with the known records before it is used, so an unknown or already
    // deleted one gives ERR_PARAMETER and is not dereferenced.
    for (auto it = g_state->events.begin(); it != g_state->events.end(); ++it)
        if (*it == h)
        {
            delete *it;
            g_state->events.erase(it);
            return ERR_OK;
        }
    return ERR_PARAMETER;
}

extern "C" RTS_RESULT fakeEventPost2(RTS_HANDLE h, RTS_UI16 paramId, RTS_UI16 version, void *parameter)
{
    // The listener is copied under the lock and called after its release. The mutex is not
    // recursive, so a listener that posts again or asks for a count would otherwise block itself.
    std::function<void(const PostedEvent &)> fn;
    PostedEvent p{};
    {
        std::lock_guard<std::mutex> lock(g_state->mutex);
        auto *e = static_cast<FakeEvent *>(h);
        // Only the parameter's address is recorded. What it points to belongs to the poster, so
        // read it in a listener, not from the posts collected later.
        p = PostedEvent{e->id, e->provider, paramId, version, parameter};
        g_state->posted.push_back(p);
        auto it = g_state->listeners.find({e->id, e->provider});
        if (it != g_state->listeners.end())
            fn = it->second;
    }
    if (fn)
        fn(p);
    return ERR_OK;
}

const CMP_EXT_FUNCTION_REF kTable[] = {
    {reinterpret_cast<RTS_VOID_FCTPTR>(fakeEventCreate), "EventCreate", 0, 0},
    {reinterpret_cast<RTS_VOID_FCTPTR>(fakeEventDelete), "EventDelete", 0, 0},
    {reinterpret_cast<RTS_VOID_FCTPTR>(fakeEventPost2), "EventPost2", 0, 0},
    {nullptr, "", 0, 0},
};
const CMP_EXT_FUNCTION_REF kEmpty[] = {{nullptr, "", 0, 0}};

int exportFunctions()
{
    // Needs the copy made by the entry function; before that the pointer is null and
    // ERR_NOTINITIALIZED is returned.
    return g_init.pfCMRegisterAPI != nullptr ? static_cast<int>(g_init.pfCMRegisterAPI(kTable, 0, 0, CMPID_CmpEventMgr))
                                             : ERR_NOTINITIALIZED;
}
int importFunctions() { return 0; }
RTS_UI32 getVersion() { return 0x0305110A; }
IBase *createInstance(CLASSID, RTS_RESULT *) { return nullptr; }
RTS_RESULT deleteInstance(IBase *) { return ERR_NOTIMPLEMENTED; }
RTS_RESULT hook(RTS_UI32, RTS_UINTPTR, RTS_UINTPTR) { return ERR_OK; }

extern "C" int fakeEventMgrEntry(INIT_STRUCT *init)
{
    init->CmpId = CMPID_CmpEventMgr;
    init->pfExportFunctions = exportFunctions;
    init->pfImportFunctions = importFunctions;
    init->pfGetVersion = getVersion;
    init->pfCreateInstance = createInstance;
    init->pfDeleteInstance = deleteInstance;
    init->pfHookFunction = hook;
    g_init = *init;
    return 0;
}

const RTS_COMPONENT_INFO kInfo = {"FakeEventMgr", fakeEventMgrEntry, CMPID_CmpEventMgr, 0x0305110A, kEmpty, kTable};

} // namespace

FakeEventMgr::FakeEventMgr()
{
    // The event functions reach their state through one global pointer, so a second object would
    // take over the events of the first.
    if (g_state != nullptr)
        throw std::logic_error("one FakeEventMgr at a time");
    g_state = new State();
}

FakeEventMgr::~FakeEventMgr()
{
    // Frees the events a test left undeleted; deleted ones have already gone from the list.
    for (FakeEvent *e : g_state->events)
        delete e;
    delete g_state;
    g_state = nullptr;
}

const RTS_COMPONENT_INFO *FakeEventMgr::info()
{
    return &kInfo;
}

void FakeEventMgr::listen(RTS_UI32 eventId, CMPID provider, std::function<void(const PostedEvent &)> fn)
{
    std::lock_guard<std::mutex> lock(g_state->mutex);
    // One listener per event and provider: a second call for the same pair replaces the first.
    g_state->listeners[{eventId, provider}] = std::move(fn);
}

std::vector<PostedEvent> FakeEventMgr::posted() const
{
    std::lock_guard<std::mutex> lock(g_state->mutex);
    // Returns a copy, so the caller can walk it without the lock while other threads go on
    // posting.
    return g_state->posted;
}

size_t FakeEventMgr::count(RTS_UI32 eventId, CMPID provider) const
{
    std::lock_guard<std::mutex> lock(g_state->mutex);
    size_t n = 0;
    for (const PostedEvent &p : g_state->posted)
        n += p.eventId == eventId && p.provider == provider;
    return n;
}

size_t FakeEventMgr::open() const
{
    std::lock_guard<std::mutex> lock(g_state->mutex);
    return g_state->events.size();
}

} // namespace rtstest
