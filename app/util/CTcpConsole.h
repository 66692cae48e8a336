#pragma once

#include "app/util/CIpWhitelist.h"
#include "platform/CSimpleThreadHandler.h"
#include "platform/StdoutCapture.h"
#include "platform/TcpSocket.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <string>

// The TCP console: a server that streams the program's console output to every connected
// client and hands each line a client types to the console's input. Without a whitelist (or
// with one naming only loopback addresses) it listens on 127.0.0.1 alone and serves loopback
// peers; with one naming other machines it listens on the bind address (every interface by
// default) and serves the peers the list allows and the local machine (127.0.0.1), which the
// list can never lock out. Other peers are closed at once. A whitelist
// changed while it runs moves the listening socket when it has to (same port when it is free).
// A server thread accepts; one thread per client, at most maxClients of them, sends the output
// and reads the input, waking at least every 500 ms. A client that goes away mid-write
// costs its thread, never the program (sends never raise SIGPIPE).
//
// Connections that never send anything must not hold every slot for ever: when all slots are
// taken, a newcomer gets the slot of the client that has sent nothing for the longest time, once
// that is at least idleBeforeMakingRoomMs (watching clients stay as long as nobody needs their
// slot). Refused connections are told to the operator (standard error and the clients) at most
// once a second, with a count, so that a connection flood cannot flood the journal.
class CTcpConsole {
public:
    static constexpr int kDefaultPort = 3270;
    // The server takes the first free port of the base port and the 99 above it.
    static constexpr int kPortSearchCount = 100;
    // Recent output that a client gets on connecting and that a slow client may fall behind by.
    static constexpr std::size_t kOutputRingBytes = 64 * 1024;

    struct Options {
        int basePort = kDefaultPort;
        // The address listened on when the whitelist names other machines; otherwise the
        // console listens on 127.0.0.1 whatever this says.
        std::string bindAddress = "0.0.0.0";
        // The process's own console: captures standard output (descriptor 1) and listens to the
        // lines told to the operator on standard error (OperatorLines); without it only write()
        // feeds the clients.
        bool captureStdout = true;
        int threadPriority = THREAD_PRIORITY_NORMAL;  // for the server and client threads
        // Clients served at once. A newcomer beyond them takes the slot of the longest idle
        // client (one that has sent nothing for idleBeforeMakingRoomMs at least), else it is
        // closed at once.
        int maxClients = 16;
        int idleBeforeMakingRoomMs = 10000;
        // Receives each input line (without its line end) on a client's thread; one call at a time.
        std::function<void(const std::string& line)> onInputLine;
    };

    CTcpConsole();
    ~CTcpConsole();
    CTcpConsole(const CTcpConsole&) = delete;
    CTcpConsole& operator=(const CTcpConsole&) = delete;

    // Binds the first free port and starts serving. False, with nothing left running, when no
    // port is free, the capture cannot start or the console runs already.
    bool start(const Options& options);
    // Closes every client and the server, restores standard output and joins every thread.
    void stop();
    bool isRunning() const { return running_.load(); }
    // The address listened on ("127.0.0.1" without a whitelist); empty when stopped. Any thread.
    std::string listenAddress() const;
    // The port the server listens on; 0 when stopped. Any thread.
    int port() const { return port_.load(); }
    // Why the last start failed, as it ends "The TCP console could not start: ...": "no free
    // port from 3270 to 3369", or the system's cause when it could not even try a port ("Too
    // many open files"); empty after a start that worked. The thread that starts it.
    const std::string& startFailure() const { return startFailure_; }

    // Replaces the whitelist; connections already accepted stay. Any thread. When the list starts
    // or stops naming other machines, the server thread moves the listening socket soon after.
    void setWhitelist(const CIpWhitelist& whitelist);
    // Passes console text to every client (what the stdout capture does for printed text).
    void write(const char* data, std::size_t size);
    void write(const std::string& text) { write(text.data(), text.size()); }
    // Keeps what the process prints on standard output and tells the operator (OperatorLines)
    // from now on, the newest kOutputRingBytes of it, until a console that captures standard
    // output starts: that console takes the text as the start of its history, and the capture
    // with it, so that nothing printed in between is lost. Called once at the program's start,
    // before its first line; false when standard output cannot be captured. Main thread.
    static bool recordStartOutput();
    // Ends the record when no console took it; harmless otherwise. Main thread, after every
    // console stopped.
    static void endStartOutput();

    // Clients connected now (a client being closed to make room no longer counts).
    int clientCount() const;
    // Refused connections are reported at most once in this many milliseconds.
    static constexpr int kRefusalReportMs = 1000;

private:
    class OutputRing;
    struct Client;

    // The listener of the operator's lines: passes one to the clients.
    static void passOperatorLine(void* console, const char* data, std::size_t size);
    // The listener of the operator's lines while the start's output is recorded.
    static void passStartLine(void* unused, const char* data, std::size_t size);
    // Takes the start's record as this console's history and capture; false when there is none.
    bool adoptStartOutput();
    // Stops the capture this console feeds from (its own or the start's record).
    void stopCapture();
    void serve(CSimpleThreadHandler& self);
    void serveClient(Client& client, CSimpleThreadHandler& self);
    void acceptClient(TcpConnection connection);
    // With every slot taken: asks the client idle the longest to close, when it has been idle
    // long enough; false when none may go.
    bool makeRoom(const std::string& newcomer);
    // Counts a refused connection and reports it, or the refusals counted since the last report,
    // when the last report is at least a second old (or at once when now is set). Server thread.
    void noteRefusal(const std::string& what);
    void reportRefusals(int64_t nowMs, bool now = false);
    void reapEndedClients();
    void deliverInput(std::string& pending, const char* data, std::size_t size);
    // The address the whitelist calls for: 127.0.0.1 while it lets only loopback peers in, else
    // the bind address.
    std::string addressFor(const CIpWhitelist& whitelist) const;
    // On the server thread: listens where the whitelist now calls for.
    void moveListener();

    Options options_;
    std::string startFailure_;
    std::atomic<bool> running_{false};
    std::atomic<int> port_{0};
    std::atomic<bool> movePending_{false};
    std::string listenAddress_;  // under whitelistMutex_
    TcpListener listener_;
    PollWaker serverWaker_;
    std::unique_ptr<OutputRing> ring_;
    mutable std::mutex whitelistMutex_;
    CIpWhitelist whitelist_;
    mutable std::mutex clientsMutex_;
    std::list<std::unique_ptr<Client>> clients_;
    // Refusals not reported yet, the last of them, and when the last report was made (server
    // thread only).
    int refusalsPending_ = 0;
    std::string lastRefusal_;
    bool refusalReported_ = false;
    int64_t refusalReportedMs_ = 0;
    std::mutex inputMutex_;
    CSimpleThreadHandler server_;
    StdoutCapture capture_;
    // The capture in use is the start's record, not capture_.
    bool adoptedStart_ = false;
};
