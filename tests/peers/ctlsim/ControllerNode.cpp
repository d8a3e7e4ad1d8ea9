/*
 * Plays a controller node on a loopback port, with one background thread doing all socket work.
 * The thread polls the connections, feeds their bytes to a FrameReader each, picks an answer for
 * each package in onPackage and sends it through sendReply, where the requested disturbances are
 * applied. Public methods run on the caller's thread: they change or copy state under the mutex
 * and, where something has to be sent, queue it and wake the thread. Calls that shape replies
 * affect those that reach sendReply afterwards.
 */
#include "ctlsim/ControllerNode.h"

#include "Wire.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <map>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace ctlsim {

// The mutex guards the fields from handler to accepted. The atomics are read without it, and conns
// and heldBack belong to the thread alone.
struct ControllerNode::Impl
{
    struct Conn
    {
        // The reader keeps the partial frame of this connection, so streams of different clients
        // never mix.
        int fd;
        FrameReader reader;
    };

    explicit Impl(std::uint16_t wanted) : listener(wanted, "controller node") {}

    LoopbackListener listener;
    // Set before the thread starts and not changed afterwards, so it is read without the lock.
    Bytes address;
    std::thread thread;
    std::atomic<bool> stop{false};

    mutable std::mutex mutex;
    // Signalled when a package arrives, when the hold changes and on shutdown; waitReceived and
    // sendReply wait on it.
    mutable std::condition_variable changed;
    Handler handler;
    NodeIdentity identity;
    Layer4Server layer4;
    std::map<Bytes, int> peerConn;  // where each client's packages last came from
    std::vector<RouterPackage> serverSends;  // packages the node starts, sent by the thread
    std::vector<RouterPackage> received;
    std::vector<std::string> violations;
    // Complete encoded frames, written to the open connections without passing through sendReply.
    std::vector<Bytes> unsolicited;
    // The counters hold how many coming replies are still to be affected and run down to zero; the
    // delay stays until it is set again.
    int dropN = 0, duplicateN = 0, badMagicN = 0, delayMs = 0, otherConnN = 0;
    bool reorder = false;
    bool held = false;
    // Counts connections over the whole lifetime, while open holds the current number.
    int accepted = 0;
    std::atomic<int> open{0};

    std::vector<Conn> conns;  // the thread's own
    Bytes heldBack;           // a reply waiting for the one behind it

    // Takes the mutex itself, so it must not be called with the mutex held: std::mutex is not
    // recursive and the thread would block on itself.
    void violation(std::string what)
    {
        std::lock_guard<std::mutex> lock(mutex);
        violations.push_back(std::move(what));
    }

    // Repeats because send may accept only part of the data. MSG_NOSIGNAL keeps a closed peer from
    // ending the process with SIGPIPE.
    static void writeAll(int fd, const Bytes &b)
    {
        std::size_t done = 0;
        while (done < b.size()) {
            ssize_t n = ::send(fd, b.data() + done, b.size() - done, MSG_NOSIGNAL);
            if (n <= 0)
                return;  // the peer is gone; its end shows on the next read
            done += static_cast<std::size_t>(n);
        }
    }

    // Applies the requested disturbances to one package and writes it. Choosing another connection
    // comes first and combines with the rest. Drop, duplicate, bad magic and reorder exclude each
    // other in that order: with one duplicate and one bad magic pending, the first reply goes out
    // twice and the second is corrupted.
    void sendReply(int fd, const RouterPackage &p)
    {
        Bytes frame = encodeFrame(encodePackage(p));
        int copies = 1, delay = 0;
        bool holdBack = false;
        {
            std::lock_guard<std::mutex> lock(mutex);
            delay = delayMs;
            // Takes the newest other connection. With no other one open the reply stays on its
            // own, but is still counted.
            if (otherConnN > 0) {
                --otherConnN;
                for (auto it = conns.rbegin(); it != conns.rend(); ++it)
                    if (it->fd != fd) {
                        fd = it->fd;
                        break;
                    }
            }
            if (dropN > 0) {
                --dropN;
                return;
            }
            if (duplicateN > 0) {
                --duplicateN;
                copies = 2;
            } else if (badMagicN > 0) {
                --badMagicN;
                // Flipping all bits of the first byte guarantees a magic different from the right
                // one.
                frame[0] ^= 0xFF;
            } else if (reorder) {
                reorder = false;
                holdBack = true;
            }
        }
        // Sleeps without the mutex, so public calls still get through; the other connections wait,
        // as one thread serves them all.
        if (delay > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(delay));
        {
            std::unique_lock<std::mutex> lock(mutex);
            // The stop flag is part of the condition because the destructor joins this thread,
            // which would otherwise never return while replies are held.
            changed.wait(lock, [this] { return !held || stop.load(); });
        }
        // The frame is kept until a later reply has been written, which swaps the two on the wire.
        // If no reply follows, it is not sent.
        if (holdBack) {
            heldBack = frame;
            return;
        }
        for (int i = 0; i < copies; ++i)
            writeAll(fd, frame);
        if (!heldBack.empty()) {
            writeAll(fd, heldBack);
            heldBack.clear();
        }
    }

    // Records a valid package and answers it from the first source that fits: naming requests
    // always by the node itself, then an installed handler, then the channel server for its
    // protocol, and otherwise an echo.
    void onPackage(int fd, const Bytes &wire)
    {
        RouterPackage p;
        std::string error = parsePackage(wire, p);
        if (!error.empty()) {
            violation(error + ": " + hex(wire));
            return;
        }
        // Handler and identity are copied so that the handler runs without the mutex and may call
        // the node's public methods.
        Handler h;
        NodeIdentity id;
        {
            std::lock_guard<std::mutex> lock(mutex);
            // Recorded before the answer is made, so a caller woken by waitReceived cannot assume
            // that the reply is already out.
            received.push_back(p);
            h = handler;
            id = identity;
        }
        changed.notify_all();
        std::vector<RouterPackage> replies;
        if (p.protocol == kProtocolNamingRequest) {
            replies = answerNaming(p, id);
        } else if (h) {
            replies = h(p);
        } else if (p.protocol == kProtocolLayer4) {
            // Violations are gathered locally and appended under the lock already held, since
            // violation() would try to take it again.
            std::vector<std::string> v;
            {
                std::lock_guard<std::mutex> lock(mutex);
                // Remembers the latest connection of this sender, which sendServerPackages looks
                // up later.
                peerConn[p.sender] = fd;
                replies = layer4.handle(p, nowMs(), v);
                violations.insert(violations.end(), v.begin(), v.end());
            }
        } else {
            replies = echo(address, p);
        }
        for (const RouterPackage &r : replies)
            sendReply(fd, r);
    }

    std::vector<RouterPackage> answerNaming(const RouterPackage &p, const NodeIdentity &id)
    {
        NameRequest req;
        std::string error = parseNameRequest(p.content, req);
        if (!error.empty()) {
            violation(error + ": " + hex(p.content));
            return {};
        }
        // A request for another node's name gets silence, not an error or a violation.
        if (req.type == kNsResolveName && req.name != id.nodeName)
            return {};
        std::vector<RouterPackage> r = echo(address, p);
        // echo returns exactly one package, so the first element exists; only its protocol and
        // content need replacing.
        r[0].protocol = kProtocolNamingResponse;
        r[0].content = encodeIdentification(req.requestId, id);
        return r;
    }

    // False when the connection is to be closed.
    bool readFrom(Conn &c)
    {
        std::uint8_t buf[2048];
        ssize_t n = ::recv(c.fd, buf, sizeof buf, 0);
        // Covers an orderly end as well as an error; the caller closes the socket in both cases.
        if (n <= 0)
            return false;
        c.reader.feed(buf, static_cast<std::size_t>(n));
        // One read can hold several frames or only part of one, so packages are handled until the
        // reader asks for more.
        for (;;) {
            Bytes pkg;
            FrameReader::Status s = c.reader.next(pkg);
            if (s == FrameReader::Status::NeedMore)
                return true;
            if (s == FrameReader::Status::Frame) {
                onPackage(c.fd, pkg);
                continue;
            }
            char what[80];
            std::snprintf(what, sizeof what, "%s 0x%08X, connection closed",
                          s == FrameReader::Status::BadMagic ? "bad frame magic" : "bad frame length",
                          c.reader.badValue());
            violation(what);
            return false;
        }
    }

    // Must run before the descriptor is closed: the system reuses descriptor numbers, and a stale
    // entry would send one client's packages to another.
    void forget(int fd)
    {
        std::lock_guard<std::mutex> lock(mutex);
        for (auto it = peerConn.begin(); it != peerConn.end();)
            it = it->second == fd ? peerConn.erase(it) : std::next(it);
    }

    // Steady time cut to 32 bits, which wraps after about 49.7 days. The starting point is
    // arbitrary, so only differences between two values mean something.
    static std::uint32_t nowMs()
    {
        return static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                              std::chrono::steady_clock::now().time_since_epoch())
                                              .count());
    }

    // Keepalives and server-side closes go to the connection the client last used.
    void sendServerPackages()
    {
        std::vector<RouterPackage> out;
        std::map<Bytes, int> where;
        {
            std::lock_guard<std::mutex> lock(mutex);
            // Everything is taken out under the lock and sent after it is released, because
            // sendReply locks the mutex itself. Queued closes go ahead of the packages from this
            // tick.
            out.swap(serverSends);
            std::vector<RouterPackage> ticks = layer4.tick(nowMs());
            out.insert(out.end(), ticks.begin(), ticks.end());
            where = peerConn;
        }
        for (const RouterPackage &p : out) {
            auto it = where.find(p.receiver);
            // A package is discarded when its receiver has no known connection, for instance after
            // forget has removed it.
            if (it != where.end())
                sendReply(it->second, p);
        }
    }

    // Each round polls, sends unsolicited frames, accepts at most one client, reads from the ready
    // connections and then sends the server's own packages.
    void run()
    {
        while (!stop.load()) {
            std::vector<pollfd> fds;
            // Slot 0 is the wake descriptor and slot 1 the listener, so connection i sits in slot
            // i + 2.
            fds.push_back({listener.wake[0], POLLIN, 0});
            fds.push_back({listener.fd, POLLIN, 0});
            for (const Conn &c : conns)
                fds.push_back({c.fd, POLLIN, 0});
            // The 50 ms limit lets the channel server tick without any traffic. A failed poll,
            // such as one interrupted by a signal, starts the round again.
            if (::poll(fds.data(), fds.size(), 50) < 0)
                continue;
            if (fds[0].revents)
                listener.drainWake();
            std::vector<Bytes> out;
            {
                std::lock_guard<std::mutex> lock(mutex);
                // Swapped out so that the mutex is not held while the sends below may block.
                out.swap(unsolicited);
            }
            for (const Bytes &f : out)
                for (const Conn &c : conns)
                    writeAll(c.fd, f);
            if (fds[1].revents & POLLIN) {
                int fd = ::accept(listener.fd, nullptr, nullptr);
                if (fd >= 0) {
                    // Without Nagle's algorithm, small replies leave at once instead of waiting
                    // for earlier data to be acknowledged.
                    int one = 1;
                    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
                    conns.push_back({fd, FrameReader{}});
                    open.store(static_cast<int>(conns.size()));
                    std::lock_guard<std::mutex> lock(mutex);
                    ++accepted;
                }
            }
            // Connections accepted in this round have no entry in fds yet.
            std::size_t polled = fds.size() - 2;
            // Runs backwards so that erasing an entry does not shift those still to be visited.
            // Three polled connections are handled as 2, 1, 0, using slots 4, 3, 2.
            for (std::size_t i = polled; i-- > 0;) {
                if (!fds[i + 2].revents)
                    continue;
                if (!readFrom(conns[i])) {
                    forget(conns[i].fd);
                    ::close(conns[i].fd);
                    conns.erase(conns.begin() + static_cast<std::ptrdiff_t>(i));
                }
            }
            open.store(static_cast<int>(conns.size()));
            sendServerPackages();
        }
        for (const Conn &c : conns)
            ::close(c.fd);
        conns.clear();
        open.store(0);
    }
};

// An empty address is replaced by one built from the listener's port. The thread starts last
// because it reads the address without a lock.
ControllerNode::ControllerNode(std::uint16_t port, Bytes address) : d(new Impl(port))
{
    d->address = address.empty() ? tcpNodeAddress(d->listener.port) : std::move(address);
    d->thread = std::thread([this] { d->run(); });
}

// Ends the thread before the state it uses is destroyed, even if it is in poll or waiting in a
// held reply.
ControllerNode::~ControllerNode()
{
    {
        std::lock_guard<std::mutex> lock(d->mutex);
        // Set under the mutex so that sendReply cannot miss the signal between testing its
        // condition and going to sleep.
        d->stop.store(true);
    }
    d->changed.notify_all();
    d->listener.wakeUp();
    d->thread.join();
}

std::uint16_t ControllerNode::port() const { return d->listener.port; }

std::string ControllerNode::hostPort() const { return "127.0.0.1:" + std::to_string(d->listener.port); }

Bytes ControllerNode::address() const { return d->address; }

void ControllerNode::setIdentity(NodeIdentity identity)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->identity = std::move(identity);
}

NodeIdentity ControllerNode::identity() const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->identity;
}

// Replaces the channel server and the default echo, but not naming answers. An empty handler
// brings both back.
void ControllerNode::setHandler(Handler handler)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->handler = std::move(handler);
}

// Swaps sender and receiver and keeps protocol, message id, priority and content; the remaining
// fields take their defaults.
std::vector<RouterPackage> ControllerNode::echo(const Bytes &ownAddress, const RouterPackage &request)
{
    RouterPackage r;
    r.protocol = request.protocol;
    r.messageId = request.messageId;
    r.priority = request.priority;
    r.receiver = request.sender;
    // A broadcast names no receiver: the node answers with its own address.
    r.sender = request.receiver.empty() ? ownAddress : request.receiver;
    r.content = request.content;
    return {r};
}

// Installed as a handler, the echo also answers channel packages, which then no longer reach the
// channel server.
void ControllerNode::useEcho()
{
    Bytes own = d->address;
    setHandler([own](const RouterPackage &p) { return echo(own, p); });
}

// Has an effect only while no package handler is set, since onPackage asks that one first.
void ControllerNode::setLayer4Script(const Layer4Server::Script &script)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->layer4.setScript(script);
}

void ControllerNode::setMessageHandler(Layer4Server::MessageHandler handler)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->layer4.setMessageHandler(std::move(handler));
}

// Only the pointer is kept, so the responder must outlive its use by the node.
void ControllerNode::useV3Responder(V3Responder *responder)
{
    Impl *impl = d.get();
    // The channel server runs its handler under the node's lock, so the violations list
    // is written here without taking it again.
    setMessageHandler([impl, responder](const Bytes &m, bool) { return responder->handle(m, impl->violations); });
}

// The resulting packages are queued because only the thread writes to sockets; the wake-up spares
// them the rest of the poll interval.
void ControllerNode::closeChannel(std::uint16_t channelId, std::uint16_t error)
{
    {
        std::lock_guard<std::mutex> lock(d->mutex);
        auto out = d->layer4.close(channelId, error);
        d->serverSends.insert(d->serverSends.end(), out.begin(), out.end());
    }
    d->listener.wakeUp();
}

std::vector<Bytes> ControllerNode::layer4Messages() const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->layer4.messages();
}

std::size_t ControllerNode::openChannels() const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->layer4.openChannels();
}

// Sets the number of coming replies to drop, replacing what was left of an earlier count; 0 ends
// it. Naming answers and the server's own packages count as replies too.
void ControllerNode::dropReplies(int n)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->dropN = n;
}

void ControllerNode::duplicateReplies(int n)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->duplicateN = n;
}

void ControllerNode::corruptMagicOfReplies(int n)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->badMagicN = n;
}

// Applies to one reply, which is sent after the one that follows it.
void ControllerNode::reorderNextReplies()
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->reorder = true;
}

void ControllerNode::replyOnOtherConnection(int n)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->otherConnN = n;
}

void ControllerNode::delayReplies(int milliseconds)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->delayMs = milliseconds;
}

// While held, the thread stops at the first reply it wants to send and reads nothing more until
// release or shutdown.
void ControllerNode::holdReplies(bool held)
{
    {
        std::lock_guard<std::mutex> lock(d->mutex);
        d->held = held;
    }
    d->changed.notify_all();
}

// Goes to the connections the thread holds when it picks the frame up; with none open the frame is
// discarded.
void ControllerNode::sendUnsolicited(const RouterPackage &p)
{
    {
        std::lock_guard<std::mutex> lock(d->mutex);
        d->unsolicited.push_back(encodeFrame(encodePackage(p)));
    }
    d->listener.wakeUp();
}

std::vector<RouterPackage> ControllerNode::received() const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->received;
}

// Counts all packages since the start, not only new ones, and returns false if fewer than n have
// arrived in time.
bool ControllerNode::waitReceived(std::size_t n, int timeoutMs) const
{
    std::unique_lock<std::mutex> lock(d->mutex);
    return d->changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return d->received.size() >= n; });
}

std::vector<std::string> ControllerNode::violations() const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->violations;
}

int ControllerNode::acceptedConnections() const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->accepted;
}

// Updated by the thread, so a client's close shows only after the thread has noticed it.
int ControllerNode::openConnections() const { return d->open.load(); }

} // namespace ctlsim
