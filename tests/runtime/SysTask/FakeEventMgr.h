// FakeEventMgr.h: an event manager for the frame driver (EventCreate, EventDelete, EventPost2)
// that records every post and can run a listener on the posting thread, so components that
// post events are tested apart from the real event manager.
#pragma once

#include "CmpFrame.h"

#include <functional>
#include <mutex>
#include <vector>

namespace rtstest {

struct PostedEvent
{
    RTS_UI32 eventId;
    CMPID provider;
    RTS_UI16 paramId;
    RTS_UI16 version;
    void *parameter;
};

class FakeEventMgr
{
public:
    FakeEventMgr();
    ~FakeEventMgr();
    FakeEventMgr(const FakeEventMgr &) = delete;
    FakeEventMgr &operator=(const FakeEventMgr &) = delete;

    static const RTS_COMPONENT_INFO *info();
    // Called on the posting thread for every post of that event.
    void listen(RTS_UI32 eventId, CMPID provider, std::function<void(const PostedEvent &)> fn);
    std::vector<PostedEvent> posted() const;
    size_t count(RTS_UI32 eventId, CMPID provider) const;
    // Events created and not yet deleted.
    size_t open() const;
};

} // namespace rtstest
