#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>

// Turns a host text into an IPv4 address without ever blocking its caller. A dotted IPv4
// address is parsed at once (parseNumeric); a host name is looked up on the resolver's own
// thread: the caller hands the name over with request() and picks the outcome up with a later
// poll(). request() and poll() take no lock, allocate nothing and make no blocking call, so the
// audio path may use them. One thread at a time uses request() and poll().
class HostResolver {
public:
    // Longest host text that is looked up; longer texts are cut to it.
    static constexpr size_t kMaxHostLength = 64;

    // A blocking lookup of one host: stores the first IPv4 address (host byte order) and returns
    // 0, or returns a non-zero error code. Runs on the resolver's thread only.
    using Lookup = std::function<int(const char* host, uint32_t& address)>;

    // Outcome of one lookup, for the host it was asked for.
    struct Result {
        char host[kMaxHostLength + 1] = {};
        bool ok = false;
        uint32_t address = 0;
        int error = 0;
    };

    // What poll() found.
    enum class Poll {
        Idle,     // no lookup asked for and no result waiting
        Pending,  // a lookup is running
        Done,     // a result was handed out and the resolver is idle again
    };

    // Starts the resolver's thread. An empty lookup uses systemLookup.
    explicit HostResolver(Lookup lookup = {});
    // Stops the thread. A lookup that is still running is left to finish on its own, so that
    // the owner never waits for the network.
    ~HostResolver();
    HostResolver(const HostResolver&) = delete;
    HostResolver& operator=(const HostResolver&) = delete;

    // Parses a dotted-decimal IPv4 address ("a.b.c.d", each 0..255) into host byte order.
    static bool parseNumeric(const char* text, uint32_t& address);

    // The operating system's lookup: first IPv4 address of the host, or the lookup's error code.
    static int systemLookup(const char* host, uint32_t& address);

    // Asks for a lookup of host (at most kMaxHostLength characters are taken). False when a
    // lookup is running or a result has not been picked up yet; nothing is asked then.
    bool request(const char* host);

    // Picks up the result of the last request when it is there (Done; the result is copied to
    // out), else tells whether a lookup is running.
    Poll poll(Result& out);

private:
    struct Shared;
    static void run(std::shared_ptr<Shared> shared);

    std::shared_ptr<Shared> shared_;
    std::thread thread_;
};
