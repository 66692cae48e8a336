#include "app/util/CTcpConsole.h"
#include "platform/OperatorLines.h"
#include "platform/PerfCounter.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <unistd.h>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace {
// A port the system reports free now, as the base of a test console (never the real 3270).
int freeBasePort()
{
    TcpListener probe;
    EXPECT_TRUE(probe.listen("127.0.0.1", 0, 1));
    return probe.port();
}

CTcpConsole::Options testOptions(int basePort)
{
    CTcpConsole::Options options;
    options.basePort = basePort;
    options.bindAddress = "127.0.0.1";
    options.captureStdout = false;
    return options;
}

// Reads from the connection until the text has arrived; what was read, or "" on time-out.
std::string readUntil(TcpConnection& connection, const std::string& wanted, int timeoutMs = 5000)
{
    std::string got;
    const int64_t deadline = processClockMs() + timeoutMs;
    while (got.find(wanted) == std::string::npos && processClockMs() < deadline) {
        if (!connection.wait(100, false, nullptr).readable)
            continue;
        char buffer[4096];
        const long n = connection.receive(buffer, sizeof buffer);
        if (n <= 0 && n != TcpConnection::kNothing)
            break;
        if (n > 0)
            got.append(buffer, static_cast<std::size_t>(n));
    }
    return got.find(wanted) == std::string::npos ? std::string() : got;
}

// Whether the server closes the connection within the time-out.
bool closedByServer(TcpConnection& connection, int timeoutMs = 5000)
{
    const int64_t deadline = processClockMs() + timeoutMs;
    while (processClockMs() < deadline) {
        const auto ready = connection.wait(100, false, nullptr);
        if (ready.failed)
            return true;
        if (!ready.readable)
            continue;
        char buffer[256];
        const long n = connection.receive(buffer, sizeof buffer);
        if (n == TcpConnection::kClosed || n == TcpConnection::kFailed)
            return true;
    }
    return false;
}

// How often part stands in text.
int occurrences(const std::string& text, const std::string& part)
{
    int n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++n;
    return n;
}

bool waitForClients(const CTcpConsole& console, int count, int timeoutMs = 5000)
{
    const int64_t deadline = processClockMs() + timeoutMs;
    while (console.clientCount() != count && processClockMs() < deadline)
        Sleep(5);
    return console.clientCount() == count;
}
}  // namespace

TEST(CTcpConsole, ByDefaultListensOnPort3270OrOneOfTheNext99)
{
    // Another console (a running program, a test beside this one) may hold 3270 itself.
    CTcpConsole::Options options;
    options.bindAddress = "127.0.0.1";
    options.captureStdout = false;
    CTcpConsole console;
    ASSERT_TRUE(console.start(options));
    EXPECT_GE(console.port(), 3270);
    EXPECT_LE(console.port(), 3369);
    TcpConnection client = TcpConnection::connectTo("127.0.0.1", console.port(), 2000);
    EXPECT_TRUE(client.valid());
}

TEST(CTcpConsole, ClientReceivesAWrittenLine)
{
    CTcpConsole console;
    ASSERT_TRUE(console.start(testOptions(freeBasePort())));
    TcpConnection client = TcpConnection::connectTo("127.0.0.1", console.port(), 2000);
    ASSERT_TRUE(client.valid());
    ASSERT_TRUE(waitForClients(console, 1));
    console.write("Timed out on BLOCK_COLLECT_RELEASED_EVENT\n");
    EXPECT_NE(readUntil(client, "Timed out on BLOCK_COLLECT_RELEASED_EVENT\n"), "");
}

TEST(CTcpConsole, EveryClientReceivesTheOutput)
{
    CTcpConsole console;
    ASSERT_TRUE(console.start(testOptions(freeBasePort())));
    TcpConnection a = TcpConnection::connectTo("127.0.0.1", console.port(), 2000);
    TcpConnection b = TcpConnection::connectTo("127.0.0.1", console.port(), 2000);
    ASSERT_TRUE(waitForClients(console, 2));
    console.write("both\n");
    EXPECT_NE(readUntil(a, "both\n"), "");
    EXPECT_NE(readUntil(b, "both\n"), "");
}

TEST(CTcpConsole, NewClientGetsTheRecentOutputFirst)
{
    CTcpConsole console;
    ASSERT_TRUE(console.start(testOptions(freeBasePort())));
    console.write("sleeping...");
    console.write("resuming.\n");
    TcpConnection client = TcpConnection::connectTo("127.0.0.1", console.port(), 2000);
    EXPECT_NE(readUntil(client, "sleeping...resuming.\n"), "");
}

TEST(CTcpConsole, ClientReceivesWhatTheProgramPrints)
{
    CTcpConsole console;
    CTcpConsole::Options options = testOptions(freeBasePort());
    options.captureStdout = true;
    ASSERT_TRUE(console.start(options));
    TcpConnection client = TcpConnection::connectTo("127.0.0.1", console.port(), 2000);
    ASSERT_TRUE(waitForClients(console, 1));
    std::printf("printed %d\n", 42);
    std::fflush(stdout);
    EXPECT_NE(readUntil(client, "printed 42\n"), "");
    console.stop();
    std::printf("after the console\n");  // standard output works again
    std::fflush(stdout);
}

// What the program tells the operator on standard error reaches the process console's clients
// once, its own refusals among it; a console that stopped hears nothing more.
TEST(CTcpConsole, ClientReceivesTheLinesToldToTheOperatorOnce)
{
    CTcpConsole console;
    CTcpConsole::Options options = testOptions(freeBasePort());
    options.captureStdout = true;
    options.maxClients = 1;
    options.idleBeforeMakingRoomMs = 600000;
    ASSERT_TRUE(console.start(options));
    TcpConnection client = TcpConnection::connectTo("127.0.0.1", console.port(), 2000);
    ASSERT_TRUE(waitForClients(console, 1));
    testing::internal::CaptureStderr();
    OperatorLines::process().tell("No sound device found: no sound card, and no JACK server is running.");
    TcpConnection refused = TcpConnection::connectTo("127.0.0.1", console.port(), 2000);
    EXPECT_TRUE(closedByServer(refused));
    const std::string got = readUntil(client, "TCP console: refused 127.0.0.1 (1 clients connected)\n");
    console.stop();
    OperatorLines::process().tell("after the console");
    const std::string err = testing::internal::GetCapturedStderr();
    std::string line;
    while (OperatorLines::process().take(line)) {
    }

    for (const std::string told : {"No sound device found: no sound card, and no JACK server is running.\n",
                                   "TCP console: refused 127.0.0.1 (1 clients connected)\n"}) {
        EXPECT_EQ(occurrences(got, told), 1) << got;
        EXPECT_EQ(occurrences(err, told), 1) << err;
    }
    EXPECT_EQ(got.find("after the console"), std::string::npos) << got;
}

// What the process printed and told before its console started is the start of that console's
// history, once each, ahead of what is printed after; the record ends with that console, and a
// console started later begins without it.
TEST(CTcpConsole, OutputRecordedBeforeTheConsoleStartsItsHistory)
{
    testing::internal::CaptureStderr();
    ASSERT_TRUE(CTcpConsole::recordStartOutput());
    std::printf("printed before the console\n");
    std::fflush(stdout);
    OperatorLines::process().tell("told before the console");
    std::string got;
    {
        CTcpConsole console;
        CTcpConsole::Options options = testOptions(freeBasePort());
        options.captureStdout = true;
        ASSERT_TRUE(console.start(options));
        std::printf("printed while it runs\n");
        std::fflush(stdout);
        TcpConnection client = TcpConnection::connectTo("127.0.0.1", console.port(), 2000);
        got = readUntil(client, "printed while it runs\n");
        console.stop();
    }
    CTcpConsole::endStartOutput();
    std::string later;
    {
        CTcpConsole console;
        CTcpConsole::Options options = testOptions(freeBasePort());
        options.captureStdout = true;
        ASSERT_TRUE(console.start(options));
        std::printf("printed to the later console\n");
        std::fflush(stdout);
        TcpConnection client = TcpConnection::connectTo("127.0.0.1", console.port(), 2000);
        later = readUntil(client, "printed to the later console\n");
    }
    testing::internal::GetCapturedStderr();
    std::string line;
    while (OperatorLines::process().take(line)) {
    }

    // Printed text passes through the capture's pipe, so it keeps its order among itself, not
    // against the lines told on standard error.
    for (const char* text : {"printed before the console\n", "told before the console\n", "printed while it runs\n"})
        EXPECT_EQ(occurrences(got, text), 1) << text << " in: " << got;
    EXPECT_LT(got.find("printed before the console\n"), got.find("printed while it runs\n")) << got;
    EXPECT_NE(later, "");
    EXPECT_EQ(later.find("before the console"), std::string::npos) << later;
}

TEST(CTcpConsole, InputLinesReachTheConsoleInput)
{
    std::mutex mutex;
    std::vector<std::string> lines;
    CTcpConsole console;
    CTcpConsole::Options options = testOptions(freeBasePort());
    options.onInputLine = [&](const std::string& line) {
        std::lock_guard<std::mutex> lock(mutex);
        lines.push_back(line);
    };
    ASSERT_TRUE(console.start(options));
    TcpConnection client = TcpConnection::connectTo("127.0.0.1", console.port(), 2000);
    ASSERT_TRUE(client.sendAll("status\r\nsec", 11, 2000));
    ASSERT_TRUE(client.sendAll("ond\n\n", 5, 2000));
    const int64_t deadline = processClockMs() + 5000;
    for (;;) {
        {
            std::lock_guard<std::mutex> lock(mutex);
            if (lines.size() >= 3 || processClockMs() > deadline)
                break;
        }
        Sleep(5);
    }
    std::lock_guard<std::mutex> lock(mutex);
    EXPECT_EQ(lines, (std::vector<std::string>{"status", "second", ""}));
}

// 127.0.0.2 stands in for a machine the list does not name.
TEST(CTcpConsole, PeerNotOnTheWhitelistIsClosedAtOnce)
{
    CTcpConsole console;
    console.setWhitelist(CIpWhitelist("10.20.30.40"));
    CTcpConsole::Options options = testOptions(freeBasePort());
    options.bindAddress = CTcpConsole::Options{}.bindAddress;
    ASSERT_TRUE(console.start(options));
    testing::internal::CaptureStderr();
    TcpConnection client = TcpConnection::connectTo("127.0.0.2", console.port(), 2000, "127.0.0.2");
    ASSERT_TRUE(client.valid());  // the system completes the handshake; the console then closes
    EXPECT_TRUE(closedByServer(client));
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("TCP console: refused 127.0.0.2 (not on the whitelist)"), std::string::npos) << err;
    EXPECT_EQ(console.clientCount(), 0);
}

// A whitelist of the studio's machines must not lock out the operator at the server itself.
TEST(CTcpConsole, TheLocalMachineIsServedWhateverTheWhitelistNames)
{
    for (const char* list : {"10.20.30.40", "192.168.1.0/24, 10.0.0.7", "127.0.0.2"}) {
        SCOPED_TRACE(list);
        CTcpConsole console;
        console.setWhitelist(CIpWhitelist(list));
        CTcpConsole::Options options = testOptions(freeBasePort());
        options.bindAddress = CTcpConsole::Options{}.bindAddress;  // the program's own choice
        ASSERT_TRUE(console.start(options));
        TcpConnection client = TcpConnection::connectTo("127.0.0.1", console.port(), 2000);
        ASSERT_TRUE(waitForClients(console, 1));
        console.write("local\n");
        EXPECT_NE(readUntil(client, "local\n"), "");
    }
}

// Connections that never send anything (a forgotten session, a scanner that holds its sockets)
// fill every slot: a newcomer takes the slot of the one that has been quiet the longest, and a
// client that types keeps its own.
TEST(CTcpConsole, IdleClientsMakeRoomForANewcomer)
{
    CTcpConsole console;
    CTcpConsole::Options options = testOptions(freeBasePort());
    options.maxClients = 4;
    options.idleBeforeMakingRoomMs = 200;
    ASSERT_TRUE(console.start(options));
    std::vector<TcpConnection> idle;
    for (int i = 0; i < options.maxClients; ++i) {
        idle.push_back(TcpConnection::connectTo("127.0.0.1", console.port(), 2000));
        ASSERT_TRUE(waitForClients(console, i + 1));  // in this order
    }
    Sleep(300);
    ASSERT_TRUE(idle[0].sendAll("status\n", 7, 2000));  // the oldest one speaks up
    Sleep(50);

    testing::internal::CaptureStderr();
    TcpConnection newcomer = TcpConnection::connectTo("127.0.0.1", console.port(), 2000);
    console.write("welcome\n");
    EXPECT_NE(readUntil(newcomer, "welcome\n"), "") << "the newcomer is served";
    EXPECT_NE(readUntil(idle[1], "closed to let a new client in"), "") << "the quietest client is told why";
    EXPECT_TRUE(closedByServer(idle[1]));
    EXPECT_FALSE(closedByServer(idle[0], 300)) << "the client that spoke keeps its slot";
    EXPECT_FALSE(closedByServer(idle[2], 300));
    EXPECT_TRUE(waitForClients(console, options.maxClients));
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("TCP console: closed 127.0.0.1 (nothing sent for 0 s) to let 127.0.0.1 in"), std::string::npos)
        << err;
}

// Clients that all spoke recently keep their slots: the newcomer is the one refused.
TEST(CTcpConsole, WithEverySlotRecentlyActiveTheNewcomerIsRefused)
{
    CTcpConsole console;
    CTcpConsole::Options options = testOptions(freeBasePort());
    options.maxClients = 2;
    options.idleBeforeMakingRoomMs = 60000;
    ASSERT_TRUE(console.start(options));
    TcpConnection a = TcpConnection::connectTo("127.0.0.1", console.port(), 2000);
    TcpConnection b = TcpConnection::connectTo("127.0.0.1", console.port(), 2000);
    ASSERT_TRUE(waitForClients(console, 2));
    testing::internal::CaptureStderr();
    TcpConnection refused = TcpConnection::connectTo("127.0.0.1", console.port(), 2000);
    EXPECT_TRUE(closedByServer(refused));
    EXPECT_FALSE(closedByServer(a, 200));
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("TCP console: refused 127.0.0.1 (2 clients connected)"), std::string::npos) << err;
    EXPECT_EQ(console.clientCount(), 2);
}

// A connection flood must not flood standard error (and the journal behind it): refusals are
// reported at most once a second, and the counts add up to every refusal.
TEST(CTcpConsole, RefusalsAreReportedAtMostOnceASecondWithACount)
{
    CTcpConsole console;
    CTcpConsole::Options options = testOptions(freeBasePort());
    options.maxClients = 1;
    options.idleBeforeMakingRoomMs = 600000;
    ASSERT_TRUE(console.start(options));
    TcpConnection holder = TcpConnection::connectTo("127.0.0.1", console.port(), 2000);
    ASSERT_TRUE(waitForClients(console, 1));

    testing::internal::CaptureStderr();
    const int64_t start = processClockMs();
    constexpr int kFlood = 300;
    int connected = 0;
    for (int i = 0; i < kFlood; ++i) {
        TcpConnection client = TcpConnection::connectTo("127.0.0.1", console.port(), 2000);
        if (client.valid()) {
            ++connected;
            EXPECT_TRUE(closedByServer(client));
        }
    }
    console.stop();  // tells what is still counted
    const int64_t elapsedMs = processClockMs() - start;
    const std::string err = testing::internal::GetCapturedStderr();
    ASSERT_EQ(connected, kFlood);

    int lines = 0;
    int refused = 0;
    std::size_t at = 0;
    while ((at = err.find("TCP console: refused ", at)) != std::string::npos) {
        at += std::strlen("TCP console: refused ");
        ++lines;
        int count = 0;
        if (std::sscanf(err.c_str() + at, "%d connections in", &count) == 1
            && err.compare(at, std::to_string(count).size() + 12, std::to_string(count) + " connections") == 0)
            refused += count;
        else
            ++refused;
    }
    EXPECT_EQ(refused, kFlood) << err;
    EXPECT_LE(lines, elapsedMs / CTcpConsole::kRefusalReportMs + 2) << err;
    EXPECT_NE(err.find("the last 127.0.0.1 (1 clients connected)"), std::string::npos) << err;
}

TEST(CTcpConsole, WhitelistNamingLoopbackLetsTheClientIn)
{
    CTcpConsole console;
    console.setWhitelist(CIpWhitelist("10.20.30.40, 127.0.0.1/32"));
    ASSERT_TRUE(console.start(testOptions(freeBasePort())));
    TcpConnection client = TcpConnection::connectTo("127.0.0.1", console.port(), 2000);
    ASSERT_TRUE(waitForClients(console, 1));
    console.write("in\n");
    EXPECT_NE(readUntil(client, "in\n"), "");
}

TEST(CTcpConsole, TakesTheNextFreePortWhenTheBaseIsTaken)
{
    TcpListener occupant;
    ASSERT_TRUE(occupant.listen("127.0.0.1", 0, 1));
    CTcpConsole console;
    ASSERT_TRUE(console.start(testOptions(occupant.port())));
    EXPECT_GT(console.port(), occupant.port());
    EXPECT_LT(console.port(), occupant.port() + CTcpConsole::kPortSearchCount);
    TcpConnection client = TcpConnection::connectTo("127.0.0.1", console.port(), 2000);
    EXPECT_TRUE(client.valid());
}

namespace {

// Listeners on every port of a run of the console's search length starting at base: a run that
// this test holds whole, so that what the console then finds taken is taken by the test alone.
// A busy machine holds ports of its own (a run that meets one is let go, and another base is
// tried); empty when no run could be had.
std::vector<std::unique_ptr<TcpListener>> holdWholeRun(int& base)
{
    for (int attempt = 0; attempt < 1000; ++attempt) {
        base = freeBasePort();
        std::vector<std::unique_ptr<TcpListener>> run;
        for (int port = base; port < base + CTcpConsole::kPortSearchCount; ++port) {
            auto listener = std::make_unique<TcpListener>();
            if (!listener->listen("127.0.0.1", port, 1))
                break;
            run.push_back(std::move(listener));
        }
        if (run.size() == static_cast<size_t>(CTcpConsole::kPortSearchCount))
            return run;
    }
    return {};
}

} // namespace

TEST(CTcpConsole, NoFreePortInTheRangeFailsCleanly)
{
    // The test holds a whole run of the console's hundred ports, then lets the hundredth go: the
    // console's last chance, and it takes it.
    int base = 0;
    std::vector<std::unique_ptr<TcpListener>> occupants = holdWholeRun(base);
    ASSERT_EQ(occupants.size(), static_cast<size_t>(CTcpConsole::kPortSearchCount)) << "no run of free ports";
    occupants.pop_back();
    {
        CTcpConsole last;
        ASSERT_TRUE(last.start(testOptions(base)));
        EXPECT_EQ(last.port(), base + 99);
    }
    // With the hundredth taken too, there is none.
    auto hundredth = std::make_unique<TcpListener>();
    if (hundredth->listen("127.0.0.1", base + 99, 1))
        occupants.push_back(std::move(hundredth));
    CTcpConsole console;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(console.start(testOptions(base)));
    testing::internal::GetCapturedStderr();
    EXPECT_FALSE(console.isRunning());
    EXPECT_EQ(console.port(), 0);
}

// A console that cannot listen for want of descriptors (the open-file limit reached) says so,
// not that every port was taken.
TEST(CTcpConsole, NoDescriptorLeftIsToldAsItsCauseNotAsTakenPorts)
{
    auto child = [] {
        const int base = freeBasePort();
        CTcpConsole console;
        std::string line;
        while (OperatorLines::process().take(line)) {
        }
        std::vector<int> taken;
        for (int fd = ::dup(0); fd >= 0; fd = ::dup(0))
            taken.push_back(fd);
        std::fprintf(stderr, "%s\n", errno == EMFILE ? "the descriptors are taken" : "not EMFILE");
        const bool started = console.start(testOptions(base));
        for (int fd : taken)
            ::close(fd);
        std::vector<std::string> told;
        while (OperatorLines::process().take(line))
            told.push_back(line);
        for (const std::string& t : told)
            std::fprintf(stderr, "told: %s\n", t.c_str());
        std::_Exit(!started && console.startFailure() == std::strerror(EMFILE) && told.size() == 1
                           && told[0] == "TCP console: it cannot listen: " + std::string(std::strerror(EMFILE))
                       ? 0
                       : 1);
    };
    EXPECT_EXIT(child(), ::testing::ExitedWithCode(0), "the descriptors are taken\n");
}

TEST(CTcpConsole, StopClosesClientsAndJoins)
{
    CTcpConsole console;
    ASSERT_TRUE(console.start(testOptions(freeBasePort())));
    TcpConnection client = TcpConnection::connectTo("127.0.0.1", console.port(), 2000);
    ASSERT_TRUE(waitForClients(console, 1));
    const int64_t start = processClockMs();
    console.stop();
    EXPECT_LT(processClockMs() - start, 2000);
    EXPECT_FALSE(console.isRunning());
    EXPECT_EQ(console.port(), 0);
    EXPECT_EQ(console.clientCount(), 0);
    EXPECT_TRUE(closedByServer(client));
    // It can serve again.
    ASSERT_TRUE(console.start(testOptions(freeBasePort())));
}

TEST(CTcpConsole, ClientThatLeavesIsDropped)
{
    CTcpConsole console;
    ASSERT_TRUE(console.start(testOptions(freeBasePort())));
    {
        TcpConnection client = TcpConnection::connectTo("127.0.0.1", console.port(), 2000);
        ASSERT_TRUE(waitForClients(console, 1));
    }
    EXPECT_TRUE(waitForClients(console, 0));
}

// 127.0.0.2 stands in for another machine: it reaches the console only through an address the
// console listens on beyond 127.0.0.1, and only a whitelist naming other machines opens those
// (here 10.20.30.40 makes it one; a list of loopback addresses alone keeps the console local).
TEST(CTcpConsole, OtherAddressesReachItOnlyThroughAWhitelistNamingThem)
{
    const struct {
        const char* whitelist;
        const char* listensOn;
        bool served;
    } cases[] = {
        {"", "127.0.0.1", false},
        {"127.0.0.1/32", "127.0.0.1", false},
        {"10.20.30.40", "0.0.0.0", false},
        {"127.0.0.2, 10.20.30.40", "0.0.0.0", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.whitelist);
        CTcpConsole console;
        console.setWhitelist(CIpWhitelist(c.whitelist));
        CTcpConsole::Options options = testOptions(freeBasePort());
        options.bindAddress = CTcpConsole::Options{}.bindAddress;  // the program's own choice
        ASSERT_TRUE(console.start(options));
        EXPECT_EQ(console.listenAddress(), c.listensOn);

        testing::internal::CaptureStderr();
        TcpConnection client = TcpConnection::connectTo("127.0.0.2", console.port(), 2000, "127.0.0.2");
        bool served = false;
        if (client.valid() && !closedByServer(client, 300)) {
            console.write("hello\n");
            served = readUntil(client, "hello\n") != "";
        }
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(served, c.served);

        // Loopback itself stays served without a whitelist.
        if (std::string(c.whitelist).empty()) {
            TcpConnection local = TcpConnection::connectTo("127.0.0.1", console.port(), 2000);
            EXPECT_TRUE(waitForClients(console, 1));
        }
    }
}

// The whitelist arrives from the settings after the console listens, and the user may change it
// any time: the listening socket follows, on the same port.
TEST(CTcpConsole, WhitelistChangedWhileRunningMovesTheListener)
{
    CTcpConsole console;
    CTcpConsole::Options options = testOptions(freeBasePort());
    options.bindAddress = CTcpConsole::Options{}.bindAddress;
    ASSERT_TRUE(console.start(options));
    const int port = console.port();
    auto listensOn = [&](const char* address) {
        const int64_t deadline = processClockMs() + 5000;
        while (console.listenAddress() != address && processClockMs() < deadline)
            Sleep(5);
        return console.listenAddress() == address;
    };
    auto servedFrom127002 = [&] {
        testing::internal::CaptureStderr();
        TcpConnection client = TcpConnection::connectTo("127.0.0.2", console.port(), 2000, "127.0.0.2");
        bool served = false;
        if (client.valid() && !closedByServer(client, 300)) {
            console.write("moved\n");
            served = readUntil(client, "moved\n") != "";
        }
        testing::internal::GetCapturedStderr();
        return served;
    };
    EXPECT_FALSE(servedFrom127002());

    console.setWhitelist(CIpWhitelist("127.0.0.2, 10.20.30.40"));
    ASSERT_TRUE(listensOn("0.0.0.0"));
    EXPECT_EQ(console.port(), port);
    EXPECT_TRUE(servedFrom127002());

    console.setWhitelist(CIpWhitelist(""));
    ASSERT_TRUE(listensOn("127.0.0.1"));
    EXPECT_EQ(console.port(), port);
    EXPECT_FALSE(servedFrom127002());
    TcpConnection local = TcpConnection::connectTo("127.0.0.1", console.port(), 2000);
    EXPECT_TRUE(waitForClients(console, 1));
}

// Quick connect-and-close cycles, as a port scanner or a monitoring check makes them. None may
// wait for a dropped handshake (the system's retry comes only after a second), no thread may
// complain about a priority it could not set, and the console serves on afterwards.
TEST(CTcpConsole, ConnectionChurnNeverStallsIt)
{
    CTcpConsole console;
    ASSERT_TRUE(console.start(testOptions(freeBasePort())));
    testing::internal::CaptureStderr();
    int connected = 0;
    for (int i = 0; i < 500; ++i) {
        TcpConnection client = TcpConnection::connectTo("127.0.0.1", console.port(), 900);
        connected += client.valid() ? 1 : 0;
    }
    // The console may still be working through the queue of connections (and refuse a newcomer
    // while it holds its most clients); once through, it serves one. A new client gets the
    // recent output first, so a marker written before its turn still reaches it.
    bool served = false;
    for (int attempt = 0; attempt < 20 && !served; ++attempt) {
        TcpConnection client = TcpConnection::connectTo("127.0.0.1", console.port(), 2000);
        const std::string marker = "still here " + std::to_string(attempt) + "\n";
        console.write(marker);
        served = readUntil(client, marker, 2000) != "";
    }
    EXPECT_TRUE(served);
    EXPECT_TRUE(waitForClients(console, 0, 20000));
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(connected, 500);
    EXPECT_EQ(err.find("Setting thread priority"), std::string::npos) << err.substr(0, 500);
}

// A client that leaves while output is on its way: the send fails, its thread ends, and the
// process lives on (a SIGPIPE would end this test process).
TEST(CTcpConsole, PeerClosingMidWriteEndsOnlyItsConnection)
{
    CTcpConsole console;
    ASSERT_TRUE(console.start(testOptions(freeBasePort())));
    for (int round = 0; round < 3; ++round) {
        TcpConnection client = TcpConnection::connectTo("127.0.0.1", console.port(), 2000);
        ASSERT_TRUE(waitForClients(console, 1));
        const std::string chunk(16384, 'x');
        for (int i = 0; i < 64; ++i)
            console.write(chunk);
        ASSERT_NE(readUntil(client, "xxxx"), "");
        client.close();  // unread data makes this a reset
        for (int i = 0; i < 64; ++i)
            console.write(chunk);
        EXPECT_TRUE(waitForClients(console, 0));
    }
    TcpConnection client = TcpConnection::connectTo("127.0.0.1", console.port(), 2000);
    ASSERT_TRUE(waitForClients(console, 1));
    console.write("after\n");
    EXPECT_NE(readUntil(client, "after\n"), "");
}
