#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace pos::test {

// A TCP relay on loopback between the terminal and the test cluster, for network
// faults at exact points: it passes everything through until told to cut every
// connection (both sockets closed) or to black-hole them (nothing forwarded either way,
// nothing closed), at once, when a marker is seen going to the server, or at the Nth
// statement sent. Statements are counted by the protocol's messages (a simple query or
// an Execute), since a prepared statement's Bind names the statement, not its SQL.
class TcpProxy {
public:
    enum class Fault { Cut, BlackHole };
    // Whether the chunk holding the marker still reaches the server.
    enum class Moment { BeforeForwarding, AfterForwarding };

    // Relays to the test cluster (POS_TEST_PGHOST).
    TcpProxy();
    ~TcpProxy();
    TcpProxy(const TcpProxy&) = delete;
    TcpProxy& operator=(const TcpProxy&) = delete;

    // host:port to connect to instead of the cluster.
    std::string address() const;

    // Returns once the fault is in effect.
    void failNow(Fault fault);
    // Fails each of the first `times` times `marker` is sent to the server by any
    // connection (a chunk withheld by a fault does not count again when resent).
    void failOn(std::string marker, Fault fault, Moment moment, int times = 1);
    // Fails when the `nth` statement from now is sent by any connection: before it, or
    // right after it reached the server. Triggers armed together fire independently.
    // `first` runs on the relay thread just before the fault, while nothing more is
    // relayed: what the test does there falls exactly at that statement.
    void failOnStatement(int nth, Fault fault, Moment moment, std::function<void()> first = {});
    bool fired() const { return firings_ > 0; }
    int firings() const { return firings_; }
    // Statements sent to the server so far, by every connection.
    int statementsSent() const { return statements_; }
    // Ends a black hole and drops the armed triggers: every connection is closed, new
    // ones are relayed again. Returns once in effect.
    void heal();
    // New connections are closed as soon as they arrive, as by a server that is down.
    void refuseNewConnections() { refusing_ = true; }
    // The server is back: new connections are relayed again.
    void acceptNewConnections() { refusing_ = false; }

private:
    // Where the client's message stream stands, to find the statements in a chunk.
    struct Framing {
        bool started = false;     // past the untyped start-up packets
        std::string header;       // the start of a message header split over two reads
        std::size_t left = 0;     // bytes of the current message still to come
    };
    struct Pair {
        int client;
        int server;
        std::string sentTail;  // the last bytes sent to the server, for a marker split over two reads
        Framing framing;
    };
    struct Trigger {
        std::string marker;  // empty: a statement trigger
        Fault fault;
        Moment moment;
        int times = 1;       // marker: firings left
        int statement = 0;   // statement trigger: the count at which it fires
        std::function<void()> first;
    };
    // A fault due in a chunk: where, which, and what runs first.
    struct Due {
        std::size_t at;
        Fault fault;
        std::function<void()> first;
    };
    // A statement message in a chunk: [begin, end) in the chunk's bytes.
    struct Span {
        std::size_t begin, end;
    };

    void run();
    // Waits until the relay thread has taken up what the test asked (under the lock).
    void awaitRelay(const std::function<bool()>& takenUp);
    void accept();
    // False when the pair is to be closed.
    bool relay(Pair& pair, bool toServer);
    static std::vector<Span> statementsIn(Framing& framing, const std::string& chunk);
    // Where in the chunk a fault is due, if any; consumes the triggers met.
    std::optional<Due> faultIn(Pair& pair, const std::string& chunk);
    void apply(Fault fault);
    void closeAll();

    std::string targetHost_;
    int targetPort_ = 0;
    int listener_ = -1;
    int port_ = 0;
    std::vector<Pair> pairs_;
    std::vector<int> held_;  // connections accepted while black-holed, never answered
    std::mutex mutex_;       // guards triggers_ and the faults asked for by the test
    std::vector<Trigger> triggers_;
    std::optional<Fault> pending_;
    bool healing_ = false;
    bool blackHoled_ = false;
    std::atomic<bool> refusing_{false};
    std::atomic<int> firings_{0};
    std::atomic<int> statements_{0};
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

}  // namespace pos::test
