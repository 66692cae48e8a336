#include "app/util/CTcpConsole.h"

#include "platform/OperatorLines.h"
#include "platform/PerfCounter.h"

#include <algorithm>
#include <cstdio>
#include <vector>

// The recent console output, by stream position: a client reads from its own position on, and
// a client that fell behind by more than the ring holds goes on from the oldest text kept.
class CTcpConsole::OutputRing {
public:
    explicit OutputRing(std::size_t capacity) : data_(capacity) {}

    void append(const char* text, std::size_t size)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (size > data_.size()) {  // only the newest part of a huge write fits
            text += size - data_.size();
            end_ += size - data_.size();
            size = data_.size();
        }
        for (std::size_t i = 0; i < size; ++i)
            data_[(end_ + i) % data_.size()] = text[i];
        end_ += size;
    }
    // Copies at most `max` bytes from the position on; moves a position older than the ring up.
    std::size_t read(uint64_t& position, char* out, std::size_t max) const
    {
        std::lock_guard<std::mutex> lock(mutex_);
        position = std::max(position, oldestLocked());
        const std::size_t n = static_cast<std::size_t>(std::min<uint64_t>(max, end_ - position));
        for (std::size_t i = 0; i < n; ++i)
            out[i] = data_[(position + i) % data_.size()];
        return n;
    }
    uint64_t oldest() const
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return oldestLocked();
    }
    uint64_t end() const
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return end_;
    }

private:
    uint64_t oldestLocked() const { return end_ > data_.size() ? end_ - data_.size() : 0; }

    mutable std::mutex mutex_;
    std::vector<char> data_;
    uint64_t end_ = 0;
};

namespace {

// What the process printed and told before its console started (see recordStartOutput).
struct StartOutput {
    std::mutex mutex;
    // The newest kOutputRingBytes, while no console took the record.
    std::string text;
    // The console that took the record: the capture's output goes to it from then on.
    CTcpConsole* owner = nullptr;
    bool recording = false;
    StdoutCapture capture;

    void append(const char* data, std::size_t size)
    {
        text.append(data, size);
        if (text.size() > CTcpConsole::kOutputRingBytes)
            text.erase(0, text.size() - CTcpConsole::kOutputRingBytes);
    }
};

StartOutput& startOutput()
{
    static StartOutput record;
    return record;
}

} // namespace

bool CTcpConsole::recordStartOutput()
{
    StartOutput& record = startOutput();
    {
        std::lock_guard<std::mutex> lock(record.mutex);
        if (record.recording)
            return true;
        record.text.clear();
        record.owner = nullptr;
        const bool started = record.capture.start([&record](const char* data, std::size_t size) {
            std::lock_guard<std::mutex> held(record.mutex);
            if (record.owner != nullptr)
                record.owner->write(data, size);
            else
                record.append(data, size);
        });
        if (!started)
            return false;
        record.recording = true;
    }
    // Outside the record's lock: a line told holds the operator lines' lock while it takes the
    // record's.
    OperatorLines::process().setListener(&CTcpConsole::passStartLine, nullptr);
    return true;
}

void CTcpConsole::endStartOutput()
{
    StartOutput& record = startOutput();
    {
        std::lock_guard<std::mutex> lock(record.mutex);
        if (!record.recording || record.owner != nullptr)
            return;
    }
    OperatorLines::process().setListener(nullptr, nullptr);
    // Not under the lock: the capture's last pieces pass through its sink, which takes it.
    record.capture.stop();
    std::lock_guard<std::mutex> lock(record.mutex);
    record.recording = false;
    std::string().swap(record.text);
}

void CTcpConsole::passStartLine(void* /*unused*/, const char* data, std::size_t size)
{
    StartOutput& record = startOutput();
    std::lock_guard<std::mutex> lock(record.mutex);
    if (record.owner != nullptr)
        passOperatorLine(record.owner, data, size);
    else
        record.append(data, size);
}

bool CTcpConsole::adoptStartOutput()
{
    StartOutput& record = startOutput();
    std::lock_guard<std::mutex> lock(record.mutex);
    if (!record.recording || record.owner != nullptr)
        return false;
    // Under the record's lock: what the capture or a told line brings from here on goes to this
    // console, after the text recorded so far.
    ring_->append(record.text.data(), record.text.size());
    std::string().swap(record.text);
    record.owner = this;
    adoptedStart_ = true;
    return true;
}

void CTcpConsole::stopCapture()
{
    if (!adoptedStart_) {
        capture_.stop();
        return;
    }
    StartOutput& record = startOutput();
    // What is still in the pipe reaches this console's ring before the record lets it go.
    record.capture.stop();
    std::lock_guard<std::mutex> lock(record.mutex);
    record.owner = nullptr;
    record.recording = false;
    adoptedStart_ = false;
}

struct CTcpConsole::Client {
    TcpConnection connection;
    PollWaker waker;
    uint64_t position = 0;
    std::string peer;
    // When the client connected or last sent something (process clock, ms).
    std::atomic<int64_t> lastActivityMs{0};
    // The client is being closed to make room for a newcomer.
    std::atomic<bool> makingRoom{false};
    CSimpleThreadHandler thread;  // last: joined (by its destructor) before the rest goes
};

CTcpConsole::CTcpConsole() : ring_(std::make_unique<OutputRing>(kOutputRingBytes)) {}

CTcpConsole::~CTcpConsole()
{
    stop();
}

bool CTcpConsole::start(const Options& options)
{
    if (running_)
        return false;
    options_ = options;
    std::string address;
    {
        std::lock_guard<std::mutex> lock(whitelistMutex_);
        address = listenAddress_ = addressFor(whitelist_);
    }
    movePending_.store(false);
    startFailure_.clear();
    if (!listener_.listen(address, options_.basePort, kPortSearchCount)) {
        // Taken ports are one cause; a listener that could not even try one (no descriptor left
        // under the open-file limit) is told by its own cause.
        if (listener_.failure().empty()) {
            startFailure_ = "no free port from " + std::to_string(options_.basePort) + " to "
                          + std::to_string(options_.basePort + kPortSearchCount - 1);
            OperatorLines::process().tell("TCP console: no free port in " + std::to_string(options_.basePort) + ".."
                                          + std::to_string(options_.basePort + kPortSearchCount - 1));
        } else {
            startFailure_ = listener_.failure();
            OperatorLines::process().tell("TCP console: it cannot listen: " + listener_.failure());
        }
        return false;
    }
    if (options_.captureStdout && !adoptStartOutput()
        && !capture_.start([this](const char* data, std::size_t size) { write(data, size); })) {
        startFailure_ = "standard output cannot be captured";
        OperatorLines::process().tell("TCP console: standard output cannot be captured");
        listener_.close();
        return false;
    }
    serverWaker_.clear();
    refusalsPending_ = 0;
    refusalReported_ = false;
    port_.store(listener_.port());
    running_.store(true);
    // The operator's lines on standard error reach the clients as the captured output does.
    if (options_.captureStdout)
        OperatorLines::process().setListener(&CTcpConsole::passOperatorLine, this);
    if (!server_.start("TCP console", options_.threadPriority, [this](CSimpleThreadHandler& self) { serve(self); })) {
        startFailure_ = "its thread could not be started";
        if (options_.captureStdout)
            OperatorLines::process().setListener(nullptr, nullptr);
        running_.store(false);
        port_.store(0);
        stopCapture();
        listener_.close();
        return false;
    }
    return true;
}

void CTcpConsole::passOperatorLine(void* console, const char* data, std::size_t size)
{
    auto& self = *static_cast<CTcpConsole*>(console);
    if (size == 0)
        return;
    self.ring_->append(data, size);
    // A line may be told while this console's own thread holds the client list (a client thread
    // that starts under it tells a refused priority before its start returns): the clients are
    // woken only when the list is free, else they find the line at their next look (500 ms).
    std::unique_lock<std::mutex> lock(self.clientsMutex_, std::try_to_lock);
    if (lock.owns_lock())
        for (auto& client : self.clients_)
            client->waker.wake();
}

void CTcpConsole::stop()
{
    if (!running_)
        return;
    server_.requestStop();
    serverWaker_.wake();
    server_.stop();
    // What was printed and told until now is in the ring before the clients go, so that each
    // is sent the stop's last lines.
    if (options_.captureStdout)
        OperatorLines::process().setListener(nullptr, nullptr);
    stopCapture();
    // Join outside the lock: a client thread's input handler may print, and the capture
    // thread that passes the print on takes the lock in write().
    std::list<std::unique_ptr<Client>> ending;
    {
        std::lock_guard<std::mutex> lock(clientsMutex_);
        ending.swap(clients_);
    }
    for (auto& client : ending) {
        client->thread.requestStop();
        client->waker.wake();
    }
    for (auto& client : ending)
        client->thread.stop();
    listener_.close();
    port_.store(0);
    running_.store(false);
}

std::string CTcpConsole::listenAddress() const
{
    std::lock_guard<std::mutex> lock(whitelistMutex_);
    return running_.load() ? listenAddress_ : std::string();
}

std::string CTcpConsole::addressFor(const CIpWhitelist& whitelist) const
{
    // While no other machine may connect, none may even reach the port.
    return whitelist.onlyLoopback() ? "127.0.0.1" : options_.bindAddress;
}

void CTcpConsole::setWhitelist(const CIpWhitelist& whitelist)
{
    std::lock_guard<std::mutex> lock(whitelistMutex_);
    whitelist_ = whitelist;
    if (running_.load() && addressFor(whitelist_) != listenAddress_) {
        movePending_.store(true);
        serverWaker_.wake();
    }
}

void CTcpConsole::moveListener()
{
    std::string wanted;
    std::string current;
    {
        std::lock_guard<std::mutex> lock(whitelistMutex_);
        wanted = addressFor(whitelist_);
        current = listenAddress_;
    }
    if (wanted == current)
        return;
    // The old socket has to go first: a listener on 127.0.0.1 holds the port against one on
    // every interface. Connections already accepted stay.
    const int port = port_.load();
    listener_.close();
    auto listenOn = [&](const std::string& address) {
        return listener_.listen(address, port, 1) || listener_.listen(address, options_.basePort, kPortSearchCount);
    };
    if (listenOn(wanted)) {
        std::lock_guard<std::mutex> lock(whitelistMutex_);
        listenAddress_ = wanted;
    } else {
        OperatorLines::process().tell("TCP console: could not listen on " + wanted + "; it stays on " + current);
        if (!listenOn(current))
            OperatorLines::process().tell("TCP console: could not listen on " + current + " either");
    }
    port_.store(listener_.port());
    if (listener_.valid() && listener_.port() != port)
        std::printf("TCP console port: %d.\n", listener_.port());
}

void CTcpConsole::write(const char* data, std::size_t size)
{
    if (size == 0)
        return;
    ring_->append(data, size);
    std::lock_guard<std::mutex> lock(clientsMutex_);
    for (auto& client : clients_)
        client->waker.wake();
}

int CTcpConsole::clientCount() const
{
    std::lock_guard<std::mutex> lock(clientsMutex_);
    int count = 0;
    for (const auto& client : clients_)
        if (!client->thread.hasEnded() && !client->makingRoom.load())
            ++count;
    return count;
}

void CTcpConsole::serve(CSimpleThreadHandler& self)
{
    while (!self.stopRequested()) {
        if (movePending_.exchange(false))
            moveListener();
        reapEndedClients();
        reportRefusals(processClockMs());
        TcpConnection connection;
        switch (listener_.accept(500, connection, &serverWaker_)) {
        case TcpListener::AcceptResult::Accepted:
            acceptClient(std::move(connection));
            break;
        case TcpListener::AcceptResult::Woken:
            // Cleared before the next look at the move request, so no request is missed.
            serverWaker_.clear();
            break;
        case TcpListener::AcceptResult::TimedOut:
            break;
        case TcpListener::AcceptResult::Failed:
            // Keep serving; a listener error is rare and passes (descriptor limits and the like).
            self.sleepUnlessStopped(500);
            break;
        }
    }
    // What was refused since the last report is told before the console goes.
    reportRefusals(processClockMs(), true);
}

void CTcpConsole::acceptClient(TcpConnection connection)
{
    bool allowed;
    {
        std::lock_guard<std::mutex> lock(whitelistMutex_);
        allowed = whitelist_.isAllowed(connection.peerAddress());
    }
    const std::string peer = ipv4ToText(connection.peerAddress());
    if (!allowed) {
        noteRefusal(peer + " (not on the whitelist)");
        return;  // the connection closes with its object
    }
    if (clientCount() >= options_.maxClients && !makeRoom(peer)) {
        noteRefusal(peer + " (" + std::to_string(options_.maxClients) + " clients connected)");
        return;
    }
    auto client = std::make_unique<Client>();
    client->connection = std::move(connection);
    client->peer = peer;
    client->lastActivityMs.store(processClockMs());
    client->position = ring_->oldest();  // a new client sees the recent output first
    Client& ref = *client;
    std::lock_guard<std::mutex> lock(clientsMutex_);
    clients_.push_back(std::move(client));
    if (!ref.thread.start("TCP console cli", options_.threadPriority,
                          [this, &ref](CSimpleThreadHandler& self) { serveClient(ref, self); }))
        clients_.pop_back();
}

bool CTcpConsole::makeRoom(const std::string& newcomer)
{
    std::string closed;
    int64_t idleMs = 0;
    {
        std::lock_guard<std::mutex> lock(clientsMutex_);
        Client* idlest = nullptr;
        for (const auto& client : clients_) {
            if (client->thread.hasEnded() || client->makingRoom.load())
                continue;
            if (idlest == nullptr || client->lastActivityMs.load() < idlest->lastActivityMs.load())
                idlest = client.get();
        }
        if (idlest == nullptr)
            return true;  // the slots came free meanwhile
        idleMs = processClockMs() - idlest->lastActivityMs.load();
        if (idleMs < options_.idleBeforeMakingRoomMs)
            return false;
        idlest->makingRoom.store(true);
        idlest->thread.requestStop();
        idlest->waker.wake();
        closed = idlest->peer;
    }
    // Told outside the lock: the line reaches the clients through write(), which takes it.
    OperatorLines::process().tell("TCP console: closed " + closed + " (nothing sent for "
                                  + std::to_string(idleMs / 1000) + " s) to let " + newcomer + " in");
    return true;
}

void CTcpConsole::noteRefusal(const std::string& what)
{
    lastRefusal_ = what;
    ++refusalsPending_;
    reportRefusals(processClockMs());
}

void CTcpConsole::reportRefusals(int64_t nowMs, bool now)
{
    if (refusalsPending_ == 0 || (!now && refusalReported_ && nowMs - refusalReportedMs_ < kRefusalReportMs))
        return;
    if (refusalsPending_ == 1) {
        OperatorLines::process().tell("TCP console: refused " + lastRefusal_);
    } else {
        char text[256];
        std::snprintf(text, sizeof text, "TCP console: refused %d connections in %.1f s, the last %s",
                      refusalsPending_, static_cast<double>(nowMs - refusalReportedMs_) / 1000.0,
                      lastRefusal_.c_str());
        OperatorLines::process().tell(text);
    }
    refusalReported_ = true;
    refusalReportedMs_ = nowMs;
    refusalsPending_ = 0;
}

void CTcpConsole::reapEndedClients()
{
    // Only threads that have returned are taken out, so their joins do not wait.
    std::lock_guard<std::mutex> lock(clientsMutex_);
    clients_.remove_if([](const std::unique_ptr<Client>& client) { return client->thread.hasEnded(); });
}

void CTcpConsole::serveClient(Client& client, CSimpleThreadHandler& self)
{
    char buffer[16384];
    std::string pendingInput;
    while (!self.stopRequested()) {
        const std::size_t n = ring_->read(client.position, buffer, sizeof buffer);
        if (n > 0) {
            const long sent = client.connection.sendSome(buffer, n);
            if (sent == TcpConnection::kFailed)
                break;
            client.position += static_cast<uint64_t>(sent);
        }
        const bool moreToSend = client.position < ring_->end();
        const TcpConnection::Readiness ready = client.connection.wait(500, moreToSend, &client.waker);
        if (ready.failed)
            break;
        if (ready.woken)
            client.waker.clear();  // before the next read of the ring, so no output is missed
        if (ready.readable) {
            const long got = client.connection.receive(buffer, sizeof buffer);
            if (got == TcpConnection::kClosed || got == TcpConnection::kFailed)
                break;
            if (got > 0) {
                client.lastActivityMs.store(processClockMs());
                deliverInput(pendingInput, buffer, static_cast<std::size_t>(got));
            }
        }
    }
    if (client.makingRoom.load()) {
        static const char kNote[] = "TCP console: closed to let a new client in (nothing was sent for a while).\n";
        client.connection.sendSome(kNote, sizeof kNote - 1);
    } else {
        // The console stops: what the client has not had yet goes out as far as its socket takes
        // it without waiting (the last lines of the program's stop among it).
        for (std::size_t n; (n = ring_->read(client.position, buffer, sizeof buffer)) > 0;) {
            const long sent = client.connection.sendSome(buffer, n);
            if (sent <= 0)
                break;
            client.position += static_cast<uint64_t>(sent);
        }
    }
    client.connection.close();
}

void CTcpConsole::deliverInput(std::string& pending, const char* data, std::size_t size)
{
    constexpr std::size_t kMaxLine = 4096;  // a longer line is passed on in pieces
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] != '\n') {
            pending += data[i];
            if (pending.size() < kMaxLine)
                continue;
        }
        if (!pending.empty() && pending.back() == '\r')
            pending.pop_back();
        if (options_.onInputLine) {
            std::lock_guard<std::mutex> lock(inputMutex_);
            options_.onInputLine(pending);
        }
        pending.clear();
    }
}
