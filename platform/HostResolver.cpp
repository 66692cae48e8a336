#include "platform/HostResolver.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <atomic>
#include <cstring>

namespace {

enum State : int {
    kIdle,       // the caller owns the request text
    kRequested,  // the thread may start on the request text
    kBusy,       // the thread is looking up
    kDone,       // the caller may read the result
    kStopping,   // the owner is gone; the thread leaves
};

}  // namespace

// What the owner and the thread share. The state word hands the request text and the result
// back and forth: each side touches them only in the states that give them to it.
struct HostResolver::Shared {
    std::atomic<int> state{kIdle};
    char requestHost[kMaxHostLength + 1] = {};
    Result result;
    Lookup lookup;
};

HostResolver::HostResolver(Lookup lookup) : shared_(std::make_shared<Shared>())
{
    shared_->lookup = lookup ? std::move(lookup) : Lookup(&HostResolver::systemLookup);
    thread_ = std::thread(&HostResolver::run, shared_);
}

HostResolver::~HostResolver()
{
    const int previous = shared_->state.exchange(kStopping, std::memory_order_acq_rel);
    shared_->state.notify_all();
    if (previous == kBusy)
        thread_.detach();  // it sees kStopping after its lookup and ends; Shared outlives us
    else
        thread_.join();
}

void HostResolver::run(std::shared_ptr<Shared> shared)
{
    for (;;) {
        int state = shared->state.load(std::memory_order_acquire);
        if (state == kStopping)
            return;
        if (state != kRequested) {
            shared->state.wait(state, std::memory_order_acquire);
            continue;
        }
        if (!shared->state.compare_exchange_strong(state, kBusy, std::memory_order_acq_rel))
            continue;
        Result result;
        std::memcpy(result.host, shared->requestHost, sizeof result.host);
        uint32_t address = 0;
        result.error = shared->lookup(result.host, address);
        result.ok = result.error == 0;
        result.address = result.ok ? address : 0;
        shared->result = result;
        int expected = kBusy;
        if (!shared->state.compare_exchange_strong(expected, kDone, std::memory_order_acq_rel))
            return;  // stopped while looking up
    }
}

bool HostResolver::parseNumeric(const char* text, uint32_t& address)
{
    in_addr parsed;
    if (text == nullptr || ::inet_pton(AF_INET, text, &parsed) != 1)
        return false;
    address = ntohl(parsed.s_addr);
    return true;
}

int HostResolver::systemLookup(const char* host, uint32_t& address)
{
    addrinfo hints;
    std::memset(&hints, 0, sizeof hints);
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* found = nullptr;
    const int rc = ::getaddrinfo(host, nullptr, &hints, &found);
    if (rc != 0)
        return rc;
    int error = EAI_NONAME;
    for (const addrinfo* p = found; p != nullptr; p = p->ai_next) {
        if (p->ai_family == AF_INET && p->ai_addr != nullptr) {
            address = ntohl(reinterpret_cast<const sockaddr_in*>(p->ai_addr)->sin_addr.s_addr);
            error = 0;
            break;
        }
    }
    ::freeaddrinfo(found);
    return error;
}

bool HostResolver::request(const char* host)
{
    if (shared_->state.load(std::memory_order_acquire) != kIdle)
        return false;
    std::memset(shared_->requestHost, 0, sizeof shared_->requestHost);
    if (host != nullptr)
        std::strncpy(shared_->requestHost, host, kMaxHostLength);
    shared_->state.store(kRequested, std::memory_order_release);
    shared_->state.notify_one();
    return true;
}

HostResolver::Poll HostResolver::poll(Result& out)
{
    switch (shared_->state.load(std::memory_order_acquire)) {
    case kDone:
        out = shared_->result;
        shared_->state.store(kIdle, std::memory_order_release);
        return Poll::Done;
    case kRequested:
    case kBusy:
        return Poll::Pending;
    default:
        return Poll::Idle;
    }
}
