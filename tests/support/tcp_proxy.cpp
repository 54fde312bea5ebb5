/*
 * Relays loopback TCP between the terminal and the test cluster on one background thread that
 * polls the listener and every client/server pair. The test thread only posts requests under
 * mutex_ (pending_, healing_, triggers_), which run() takes up between polls; failNow and heal
 * spin until it has. Bytes going to the server pass through faultIn, which follows each pair's
 * message framing to count statements, looks for markers, and picks the earliest offset where a
 * fault is due; the bytes before it are forwarded, then the fault cuts or black-holes every pair.
 */
#include "support/tcp_proxy.h"

#include "support/back_office.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <stdexcept>

namespace pos::test {
namespace {

// With listening and port 0 the kernel picks a free port. On a failed bind, listen or connect the
// socket is closed and -1 returned.
int loopbackSocket(int port, bool listening)
{
    // Not inherited by a terminal process the test starts: a cut must close the connection.
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    auto* raw = reinterpret_cast<sockaddr*>(&address);
    const bool ok = listening ? ::bind(fd, raw, sizeof address) == 0 && ::listen(fd, 16) == 0
                              : ::connect(fd, raw, sizeof address) == 0;
    if (!ok) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Loops because send may take fewer bytes than asked; MSG_NOSIGNAL turns a closed peer into an
// error instead of a SIGPIPE that would kill the test process.
bool sendAll(int fd, const std::string& bytes)
{
    for (std::size_t sent = 0; sent < bytes.size();) {
        const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        sent += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

TcpProxy::TcpProxy()
{
    const std::string cluster = testServerLogin().serverName;
    const auto colon = cluster.rfind(':');
    if (colon == std::string::npos || cluster.substr(0, colon) != "127.0.0.1")
        throw std::runtime_error("the proxy relays to a test cluster on 127.0.0.1:port, not " + cluster);
    targetPort_ = std::stoi(cluster.substr(colon + 1));
    // getsockname reads back the port the kernel chose, which address() reports.
    listener_ = loopbackSocket(0, true);
    sockaddr_in bound{};
    socklen_t length = sizeof bound;
    if (listener_ < 0 || ::getsockname(listener_, reinterpret_cast<sockaddr*>(&bound), &length) != 0)
        throw std::runtime_error("the proxy cannot listen");
    port_ = ntohs(bound.sin_port);
    // Started last, once listener_ and targetPort_ are set, since run() reads them without the
    // lock.
    thread_ = std::thread([this] { run(); });
}

TcpProxy::~TcpProxy()
{
    // The thread sees stop_ within one 10 ms poll; the sockets are closed only after join, when
    // nothing else touches them.
    stop_ = true;
    thread_.join();
    closeAll();
    ::close(listener_);
}

std::string TcpProxy::address() const { return "127.0.0.1:" + std::to_string(port_); }

void TcpProxy::failNow(Fault fault)
{
    {
        std::lock_guard lock(mutex_);
        // Only the relay thread touches the sockets, so the fault is handed to it; it resets
        // pending_ once applied.
        pending_ = fault;
    }
    // The next statement of the test must meet the fault.
    awaitRelay([this] { return !pending_; });
}

void TcpProxy::awaitRelay(const std::function<bool()>& takenUp)
{
    // The condition is checked under mutex_, the same lock run() clears the flags under, and
    // retried every millisecond.
    for (;;) {
        {
            std::lock_guard lock(mutex_);
            if (takenUp())
                return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

void TcpProxy::failOn(std::string marker, Fault fault, Moment moment, int times)
{
    std::lock_guard lock(mutex_);
    triggers_.push_back({std::move(marker), fault, moment, times});
}

void TcpProxy::failOnStatement(int nth, Fault fault, Moment moment, std::function<void()> first)
{
    std::lock_guard lock(mutex_);
    // The firing count is absolute: with 7 statements already sent and nth 2, it fires at the 9th.
    triggers_.push_back({{}, fault, moment, 1, statements_ + nth, std::move(first)});
}

void TcpProxy::heal()
{
    {
        std::lock_guard lock(mutex_);
        healing_ = true;
    }
    awaitRelay([this] { return !healing_; });
}

void TcpProxy::run()
{
    while (!stop_) {
        // The listener is always fds[0], then each pair adds its client and server, so slot i maps
        // back to pair (i - 1) / 2. While black-holed no pair is polled, so nothing is read or
        // forwarded.
        std::vector<pollfd> fds{{listener_, POLLIN, 0}};
        if (!blackHoled_) {
            for (const Pair& p : pairs_) {
                fds.push_back({p.client, POLLIN, 0});
                fds.push_back({p.server, POLLIN, 0});
            }
        }
        // A short wait, so faults the test asks for take effect at once.
        ::poll(fds.data(), fds.size(), 10);
        {
            std::lock_guard lock(mutex_);
            // continue drops this poll's results, since the fault may have closed the sockets they
            // name.
            if (pending_) {
                apply(*pending_);
                pending_.reset();
                continue;
            }
            if (healing_) {
                // Every pair and held connection is closed, so the terminal must reconnect.
                closeAll();
                blackHoled_ = false;
                triggers_.clear();
                healing_ = false;
                continue;
            }
        }
        if (fds[0].revents & POLLIN)
            accept();
        // The pass stops as soon as a fault black-holes mid-way.
        for (std::size_t i = 1; i < fds.size() && !blackHoled_; ++i) {
            if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            const std::size_t index = (i - 1) / 2;
            if (index >= pairs_.size())
                break;  // a cut closed the pairs under this poll
            Pair& pair = pairs_[index];
            // Odd slots are clients, so data read there goes toward the server.
            if (!relay(pair, fds[i].fd == pair.client)) {
                ::close(pair.client);
                ::close(pair.server);
                pairs_.erase(pairs_.begin() + static_cast<std::ptrdiff_t>(index));
                break;  // the indices of the remaining pairs moved; poll again
            }
        }
    }
}

void TcpProxy::accept()
{
    const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0)
        return;
    // The client sees its connection accepted and then closed at once.
    if (refusing_) {
        ::close(client);
        return;
    }
    // Accepted but never answered, until heal or a cut closes it.
    if (blackHoled_) {
        held_.push_back(client);
        return;
    }
    const int server = loopbackSocket(targetPort_, false);
    if (server < 0) {
        ::close(client);
        return;
    }
    pairs_.push_back({client, server, {}});
}

bool TcpProxy::relay(Pair& pair, bool toServer)
{
    char buffer[65536];
    const ssize_t n = ::recv(toServer ? pair.client : pair.server, buffer, sizeof buffer, 0);
    // Zero means the peer closed and negative an error; either way run() closes both sockets.
    if (n <= 0)
        return false;
    const std::string chunk(buffer, static_cast<std::size_t>(n));
    // Replies are forwarded unexamined: faults fire only on what the client sends.
    if (!toServer)
        return sendAll(pair.client, chunk);

    const std::optional<Due> due = faultIn(pair, chunk);
    if (!due)
        return sendAll(pair.server, chunk);
    // At 0 nothing of the chunk reaches the server, at chunk.size() all of it.
    sendAll(pair.server, chunk.substr(0, due->at));
    if (due->first)
        due->first();
    apply(due->fault);
    // A Cut has already cleared pairs_; run() notices through its index check.
    return true;  // what the fault left of the pair is its business
}

std::optional<TcpProxy::Due> TcpProxy::faultIn(Pair& pair, const std::string& chunk)
{
    // Framing belongs to this pair and only the relay thread touches it, so this needs no lock.
    const std::vector<Span> statements = statementsIn(pair.framing, chunk);
    std::lock_guard lock(mutex_);
    std::optional<Due> due;
    // Keeps the earliest fault met: a marker due at 0 wins over a statement ending at 120.
    const auto consider = [&due](std::size_t at, Fault fault, std::function<void()> first = {}) {
        if (!due || at < due->at)
            due = Due{at, fault, std::move(first)};
    };
    // A marker split over two reads is found in the tail kept of the last one.
    const std::string seen = pair.sentTail + chunk;
    std::size_t tail = 0;
    for (auto t = triggers_.begin(); t != triggers_.end();) {
        // A tail one byte shorter than the longest marker suffices: a 10-byte marker split 4 + 6
        // has its 4 bytes in the 9-byte tail.
        tail = std::max(tail, t->marker.empty() ? 0 : t->marker.size() - 1);
        if (t->marker.empty() || seen.find(t->marker) == std::string::npos) {
            ++t;
            continue;
        }
        // A marker fault withholds the whole chunk or lets it all through. Each hit uses up one of
        // its times; at zero the trigger goes.
        consider(t->moment == Moment::BeforeForwarding ? 0 : chunk.size(), t->fault);
        t = --t->times > 0 ? t + 1 : triggers_.erase(t);
    }
    // Keeps at most the last tail bytes of what was seen.
    pair.sentTail = seen.substr(seen.size() - std::min(tail, seen.size()));
    for (const Span& statement : statements) {
        // Statements from the fault's offset on are withheld, so they are not counted.
        if (due && statement.begin >= due->at)
            break;  // not sent
        // One counter for every connection, so statement triggers fire in the global order.
        ++statements_;
        for (auto t = triggers_.begin(); t != triggers_.end();) {
            if (!t->marker.empty() || t->statement != statements_) {
                ++t;
                continue;
            }
            // BeforeForwarding stops at the message's first byte; AfterForwarding at its end,
            // clipped to this chunk when the message goes on in the next read.
            consider(t->moment == Moment::BeforeForwarding ? statement.begin : statement.end, t->fault,
                     std::move(t->first));
            t = triggers_.erase(t);
        }
    }
    return due;
}

// Carries partial headers and unread body lengths in framing across reads, and returns the spans
// of the simple queries (Q) and Executes (E) whose headers end in this chunk.
std::vector<TcpProxy::Span> TcpProxy::statementsIn(Framing& framing, const std::string& chunk)
{
    // Start-up packets have no type byte: length and request code. An SSL or GSS
    // encryption request is answered before the real start-up packet follows.
    constexpr std::uint32_t kSslRequest = 80877103, kGssRequest = 80877104;
    const auto bigEndian = [](const std::string& bytes, std::size_t at) {
        std::uint32_t n = 0;
        for (std::size_t i = 0; i < 4; ++i)
            n = (n << 8) | static_cast<unsigned char>(bytes[at + i]);
        return n;
    };
    std::vector<Span> spans;
    std::size_t at = 0;
    while (at < chunk.size()) {
        if (framing.left > 0) {
            // Skips the rest of a message whose header came earlier.
            const std::size_t n = std::min(framing.left, chunk.size() - at);
            at += n;
            framing.left -= n;
            continue;
        }
        const std::size_t begin = at;
        // Start-up packets have an 8-byte header of length and code, typed messages 5 bytes of
        // type and length; a short header waits in framing for the next read.
        const std::size_t headerSize = framing.started ? 5 : 8;
        while (framing.header.size() < headerSize && at < chunk.size())
            framing.header += chunk[at++];
        if (framing.header.size() < headerSize)
            break;
        // The length counts itself but not the type byte: a 'Q' of length 13 leaves 9 body bytes.
        const std::uint32_t length = bigEndian(framing.header, framing.started ? 1 : 0);
        if (!framing.started) {
            const std::uint32_t code = bigEndian(framing.header, 4);
            framing.left = length > 8 ? length - 8 : 0;
            // After an encryption request the stream stays untyped, since the real start-up packet
            // follows.
            framing.started = code != kSslRequest && code != kGssRequest;
        } else {
            framing.left = length > 4 ? length - 4 : 0;
            const char type = framing.header[0];
            if (type == 'Q' || type == 'E')
                spans.push_back({begin, at + std::min(framing.left, chunk.size() - at)});
        }
        framing.header.clear();
    }
    return spans;
}

void TcpProxy::apply(Fault fault)
{
    // Every fault, asked for or triggered, counts once.
    ++firings_;
    if (fault == Fault::BlackHole)
        blackHoled_ = true;
    else
        closeAll();
}

void TcpProxy::closeAll()
{
    for (const Pair& p : pairs_) {
        ::close(p.client);
        ::close(p.server);
    }
    pairs_.clear();
    // Connections held by a black hole are closed too.
    for (int fd : held_)
        ::close(fd);
    held_.clear();
}

}  // namespace pos::test
