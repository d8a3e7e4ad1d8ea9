#include <clientsdk/uasynchronouscall.h>

#include <atomic>

namespace UaClientSdk {

namespace {
std::atomic<SynchronousCallObserver> observer{nullptr};
} // namespace

SynchronousCallObserver setSynchronousCallObserver(SynchronousCallObserver next)
{
    return observer.exchange(next);
}

SynchronousCallObserver synchronousCallObserver()
{
    return observer.load(std::memory_order_acquire);
}

void notifySynchronousCall(const char* object, const char* method)
{
    if (const SynchronousCallObserver current = observer.load(std::memory_order_acquire))
        current(object, method);
}

} // namespace UaClientSdk
