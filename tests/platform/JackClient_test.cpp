// The program's JACK client on a JACK server of the test's own (dummy backend): what its ports
// are connected to when it joins, and to ports that the server gets a moment later; what its
// callbacks do with the server's news and with the heap.
#include "platform/JackClient.h"
#include "tests/jack/JackServer.h"
#include "tests/support/HeapCallCounter.h"

#include <jack/jack.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

// The server's notifications as the library gives them, without a server.
struct JackClientProbe {
    static int rate(JackClient& client, unsigned rate) { return JackClient::sampleRateThunk(rate, &client); }
    static int bufferSize(JackClient& client, unsigned frames) { return JackClient::bufferSizeThunk(frames, &client); }
    static JackPeriodWatch& watch(JackClient& client) { return client.periodWatch_; }
    static void readLoopbacks(JackClient& client, JackClient::LoopbackReader reader) { client.readLoopbacks_ = reader; }
};

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kServerStartMs = 15000;
// Far more than a connection takes, for a loaded machine.
constexpr int kConnectMs = JackClient::kJoinMs / 2;

// Opens a client on the test's server once the server takes clients (a loaded machine's server
// may take a while, or be started again): false when it did not within kServerStartMs.
template <typename Open>
bool openOnServer(JackServer& jack, Open open)
{
    const auto until = Clock::now() + std::chrono::milliseconds(kServerStartMs);
    while (!open()) {
        if (!jack.running() || Clock::now() >= until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    return true;
}

void silence(const float* const*, int, float* const*, int, int, void*) {}

// A client of the test's that stands for a device of a desktop's sound server: physical ports
// it registers when asked to.
class FakeDevice {
public:
    bool open(const std::string& name)
    {
        jack_status_t status {};
        client_ = jack_client_open(name.c_str(), JackNoStartServer, &status);
        if (client_ == nullptr)
            return false;
        // Without a process callback of its own the server would not show its changes to the graph.
        jack_set_process_callback(client_, [](jack_nframes_t, void*) { return 0; }, nullptr);
        return jack_activate(client_) == 0;
    }
    ~FakeDevice()
    {
        if (client_ != nullptr)
            jack_client_close(client_);
    }
    // A physical port: capture (an output of the server) or playback.
    bool add(const std::string& port, bool capture)
    {
        const unsigned long flags = JackPortIsPhysical | JackPortIsTerminal | (capture ? JackPortIsOutput : JackPortIsInput);
        return jack_port_register(client_, port.c_str(), JACK_DEFAULT_AUDIO_TYPE, flags, 0) != nullptr;
    }
    std::vector<std::string> connectionsOf(const std::string& port) const
    {
        std::vector<std::string> names;
        jack_port_t* p = jack_port_by_name(client_, port.c_str());
        const char** connected = p != nullptr ? jack_port_get_all_connections(client_, p) : nullptr;
        for (int i = 0; connected != nullptr && connected[i] != nullptr; ++i)
            names.emplace_back(connected[i]);
        jack_free(connected);
        std::sort(names.begin(), names.end());
        return names;
    }
    bool disconnect(const std::string& source, const std::string& destination)
    {
        return jack_disconnect(client_, source.c_str(), destination.c_str()) == 0;
    }
    // Waits until the port has exactly the connections wanted.
    bool waitFor(const std::string& port, const std::vector<std::string>& wanted, int timeoutMs) const
    {
        const auto until = Clock::now() + std::chrono::milliseconds(timeoutMs);
        while (connectionsOf(port) != wanted) {
            if (Clock::now() >= until)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return true;
    }

private:
    jack_client_t* client_ = nullptr;
};

using Names = std::vector<std::string>;

} // namespace

// The server has its own sound card (system:capture_1/2, system:playback_1/2), a sink whose
// monitor ports are physical outputs, and a microphone that comes after them; a virtual source's
// physical input, the sink's playback ports and a second playback device appear only after the
// program's client joined.
TEST(JackClient, AJoinConnectsCapturePortsNotMonitorsAndLatePhysicalPortsOnce)
{
    const std::string server = "zrjoin" + std::to_string(::getpid());
    ::setenv("JACK_DEFAULT_SERVER", server.c_str(), 1);
    ::setenv("JACK_NO_AUDIO_RESERVATION", "1", 1);
    JackServer jack(server);
    FakeDevice sink;
    const bool opened = openOnServer(jack, [&] { return sink.open("Test Output"); });
    if (!opened)
        GTEST_SKIP() << "No JACK server could be started here (jackd --no-realtime -d dummy)";
    FakeDevice mic;
    FakeDevice late;
    FakeDevice virtualSource;
    ASSERT_TRUE(mic.open("Mic") && late.open("Late") && virtualSource.open("Virtual"));
    ASSERT_TRUE(sink.add("monitor_FL", true) && sink.add("monitor_FR", true));
    ASSERT_TRUE(mic.add("capture_1", true));

    JackClient client;
    std::string error;
    ASSERT_TRUE(client.open("zrjoiner", error)) << error;
    // The monitors are no capture ports of the server's.
    EXPECT_EQ(client.physicalPorts(true), 3);
    ASSERT_TRUE(client.ensurePorts(true, 4) && client.ensurePorts(false, 4));
    ASSERT_TRUE(client.activate(&silence, nullptr));
    EXPECT_TRUE(sink.waitFor("zrjoiner:in_1", {"system:capture_1"}, kConnectMs));
    EXPECT_TRUE(sink.waitFor("zrjoiner:in_2", {"system:capture_2"}, kConnectMs));
    EXPECT_TRUE(sink.waitFor("zrjoiner:in_3", {"Mic:capture_1"}, kConnectMs)) << "a monitor was taken";
    EXPECT_EQ(sink.connectionsOf("zrjoiner:in_4"), Names {});
    EXPECT_TRUE(sink.waitFor("zrjoiner:out_2", {"system:playback_2"}, kConnectMs));
    EXPECT_EQ(sink.connectionsOf("Test Output:monitor_FL"), Names {});

    // A virtual source's input (physical under PipeWire), then the sink's playback port come a
    // moment after the join: the output plays into the sink, not into the source.
    ASSERT_TRUE(virtualSource.add("input_FL", false));
    ASSERT_TRUE(sink.add("playback_FL", false));

    EXPECT_TRUE(sink.waitFor("zrjoiner:out_3", {"Test Output:playback_FL"}, kConnectMs))
        << "a physical port that came after the join";
    EXPECT_EQ(sink.connectionsOf("Virtual:input_FL"), Names {});
    // The operator takes that connection off; the next device's port is connected, the taken-off
    // one is not made again.
    ASSERT_TRUE(sink.disconnect("zrjoiner:out_3", "Test Output:playback_FL"));
    ASSERT_TRUE(late.add("playback_1", false));
    EXPECT_TRUE(sink.waitFor("zrjoiner:out_4", {"Late:playback_1"}, kConnectMs));
    EXPECT_EQ(sink.connectionsOf("zrjoiner:out_3"), Names {});
    EXPECT_EQ(sink.connectionsOf("zrjoiner:out_1"), Names {"system:playback_1"});
    client.close();
}

namespace {

// PipeWire's graph as the test tells it: no answer until answered is set, then a loopback whose
// capture side is Loop:capture_FL and whose playback side is Loop:playback_FL.
struct GraphAnswers {
    std::atomic<bool> answered {false};
    std::atomic<int> reads {0};
    std::mutex mutex;
    std::vector<std::string> heldBack;
    int unreadTold = 0;
};
GraphAnswers graph;

PipeWireGraph::LoopbackReading readTestGraph()
{
    graph.reads.fetch_add(1);
    if (!graph.answered.load())
        return {.answered = false, .ports = {}, .graphRead = false, .portNames = {}};
    return {.answered = true,
            .ports = {{"loop:capture_0", "Loop:capture_FL", "7"}, {"loop:playback_0", "Loop:playback_FL", "7"}},
            .graphRead = false,
            .portNames = {}};
}

// A graph read a moment before the loopback's capture side came into it, the first two times
// it is asked: it holds the sound card's ports and the loopback's playback side only.
PipeWireGraph::LoopbackReading readLaggingGraph()
{
    const int read = graph.reads.fetch_add(1);
    PipeWireGraph::LoopbackReading reading {.answered = true, .ports = {}, .graphRead = true, .portNames = {}};
    reading.portNames = {"system:capture_1", "system:capture_2", "system:playback_1", "system:playback_2",
                         "Loop:playback_FL"};
    reading.ports = {{"loop:playback_0", "Loop:playback_FL", "7"}};
    if (read >= 2) {
        reading.portNames.push_back("Loop:capture_FL");
        reading.ports.push_back({"loop:capture_0", "Loop:capture_FL", "7"});
    }
    return reading;
}

void keepHeldBack(void*, const std::vector<std::string>& ports)
{
    const std::lock_guard<std::mutex> lock(graph.mutex);
    graph.heldBack.insert(graph.heldBack.end(), ports.begin(), ports.end());
}

void countUnread(void*)
{
    const std::lock_guard<std::mutex> lock(graph.mutex);
    ++graph.unreadTold;
}

} // namespace

// A loaded desktop whose daemon is slow to answer: while PipeWire has not told which playback
// ports feed what the inputs hear, no output is joined (in_3 hears the loopback's capture side,
// out_3 would play into its playback side) and the graph is asked again; once it answers, the
// outputs are joined but to the loopback, which is told.
TEST(JackClient, WhilePipeWireHasNotAnsweredNoOutputIsJoinedAndTheGraphIsAskedAgain)
{
    const std::string server = "zrunread" + std::to_string(::getpid());
    ::setenv("JACK_DEFAULT_SERVER", server.c_str(), 1);
    ::setenv("JACK_NO_AUDIO_RESERVATION", "1", 1);
    JackServer jack(server);
    FakeDevice loop;
    const bool opened = openOnServer(jack, [&] { return loop.open("Loop"); });
    if (!opened)
        GTEST_SKIP() << "No JACK server could be started here (jackd --no-realtime -d dummy)";
    ASSERT_TRUE(loop.add("capture_FL", true) && loop.add("playback_FL", false));

    JackClient client;
    JackClientProbe::readLoopbacks(client, &readTestGraph);
    client.heldBackTold = &keepHeldBack;
    client.graphUnreadTold = &countUnread;
    std::string error;
    ASSERT_TRUE(client.open("zrunread", error)) << error;
    ASSERT_TRUE(client.ensurePorts(true, 3) && client.ensurePorts(false, 3));
    ASSERT_TRUE(client.activate(&silence, nullptr));
    // The inputs are joined in the same look that would join the outputs.
    EXPECT_TRUE(loop.waitFor("zrunread:in_3", {"Loop:capture_FL"}, kConnectMs));
    const auto until = Clock::now() + std::chrono::milliseconds(kConnectMs);
    while (graph.reads.load() < 3 && Clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_GE(graph.reads.load(), 3) << "the graph was not asked again";
    for (const char* port : {"zrunread:out_1", "zrunread:out_3"})
        EXPECT_EQ(loop.connectionsOf(port), Names {}) << port << " was joined without an answer";

    graph.answered.store(true);
    EXPECT_TRUE(loop.waitFor("zrunread:out_1", {"system:playback_1"}, kConnectMs));
    EXPECT_TRUE(loop.waitFor("zrunread:out_2", {"system:playback_2"}, kConnectMs));
    EXPECT_EQ(loop.connectionsOf("zrunread:out_3"), Names {});
    client.close();
    const std::lock_guard<std::mutex> lock(graph.mutex);
    EXPECT_EQ(graph.heldBack, Names {"Loop:playback_FL"});
    EXPECT_EQ(graph.unreadTold, 0);
}

// Under PipeWire an input's connection shows in its list of connections a moment after it was
// made. A join whose connection does not show yet when the graph answers (the test takes it
// away, as the list does not show it yet) still counts as heard: the output stays off the
// loopback's playback side, which is told.
TEST(JackClient, AnInputsJoinThatDoesNotShowYetStillKeepsTheOutputsOffItsLoopback)
{
    const std::string server = "zrunseen" + std::to_string(::getpid());
    ::setenv("JACK_DEFAULT_SERVER", server.c_str(), 1);
    ::setenv("JACK_NO_AUDIO_RESERVATION", "1", 1);
    JackServer jack(server);
    FakeDevice loop;
    const bool opened = openOnServer(jack, [&] { return loop.open("Loop"); });
    if (!opened)
        GTEST_SKIP() << "No JACK server could be started here (jackd --no-realtime -d dummy)";
    ASSERT_TRUE(loop.add("capture_FL", true) && loop.add("playback_FL", false));
    graph.answered.store(false);
    {
        const std::lock_guard<std::mutex> lock(graph.mutex);
        graph.heldBack.clear();
        graph.unreadTold = 0;
    }

    JackClient client;
    JackClientProbe::readLoopbacks(client, &readTestGraph);
    client.heldBackTold = &keepHeldBack;
    client.graphUnreadTold = &countUnread;
    std::string error;
    ASSERT_TRUE(client.open("zrunseen", error)) << error;
    ASSERT_TRUE(client.ensurePorts(true, 3) && client.ensurePorts(false, 3));
    ASSERT_TRUE(client.activate(&silence, nullptr));
    ASSERT_TRUE(loop.waitFor("zrunseen:in_3", {"Loop:capture_FL"}, kConnectMs));
    ASSERT_TRUE(loop.disconnect("Loop:capture_FL", "zrunseen:in_3"));
    ASSERT_TRUE(loop.waitFor("zrunseen:in_3", {}, kConnectMs));

    graph.answered.store(true);
    EXPECT_TRUE(loop.waitFor("zrunseen:out_1", {"system:playback_1"}, kConnectMs));
    EXPECT_TRUE(loop.waitFor("zrunseen:out_2", {"system:playback_2"}, kConnectMs));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(loop.connectionsOf("zrunseen:out_3"), Names {}) << "the output plays into what the input was joined to";
    client.close();
    const std::lock_guard<std::mutex> lock(graph.mutex);
    EXPECT_EQ(graph.heldBack, Names {"Loop:playback_FL"});
}

// A loaded desktop makes a loopback's two nodes a moment apart: its playback side is there
// before its capture side, on a machine with no capture port of its own. The output waits while
// the input hears nothing yet, and once the input is joined to the loopback's capture side the
// output stays off its playback side, which is told.
TEST(JackClient, ALoopbacksPlaybackSideBeforeItsCaptureSideWaitsForWhatTheInputsHear)
{
    const std::string server = "zrlate" + std::to_string(::getpid());
    ::setenv("JACK_DEFAULT_SERVER", server.c_str(), 1);
    ::setenv("JACK_NO_AUDIO_RESERVATION", "1", 1);
    JackServer jack(server, 48000, JackServer::kTestClientTimeoutMs, 0);
    FakeDevice loop;
    const bool opened = openOnServer(jack, [&] { return loop.open("Loop"); });
    if (!opened)
        GTEST_SKIP() << "No JACK server could be started here (jackd --no-realtime -d dummy)";
    ASSERT_TRUE(loop.add("playback_FL", false));
    {
        const std::lock_guard<std::mutex> lock(graph.mutex);
        graph.heldBack.clear();
    }
    graph.answered.store(true);

    JackClient client;
    JackClientProbe::readLoopbacks(client, &readTestGraph);
    client.heldBackTold = &keepHeldBack;
    client.graphUnreadTold = &countUnread;
    std::string error;
    ASSERT_TRUE(client.open("zrlate", error)) << error;
    ASSERT_TRUE(client.ensurePorts(true, 1) && client.ensurePorts(false, 3));
    ASSERT_TRUE(client.activate(&silence, nullptr));
    EXPECT_TRUE(loop.waitFor("zrlate:out_1", {"system:playback_1"}, kConnectMs)) << "the sound card is joined";
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(loop.connectionsOf("zrlate:out_3"), Names {}) << "joined into the loopback before the input heard anything";

    ASSERT_TRUE(loop.add("capture_FL", true));
    EXPECT_TRUE(loop.waitFor("zrlate:in_1", {"Loop:capture_FL"}, kConnectMs));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(loop.connectionsOf("zrlate:out_3"), Names {}) << "the output plays into what the input hears";
    client.close();
    const std::lock_guard<std::mutex> lock(graph.mutex);
    EXPECT_EQ(graph.heldBack, Names {"Loop:playback_FL"});
}

// A loaded desktop makes a loopback's nodes a moment apart, and the graph is read by a client of
// its own: a reading may not yet hold the capture side that the inputs were just joined to. It
// knows nothing of that side: the graph is asked again, and the output stays off the loopback's
// playback side, which is told.
TEST(JackClient, AReadingThatDoesNotYetHoldAJoinedPortIsAskedAgain)
{
    const std::string server = "zrlag" + std::to_string(::getpid());
    ::setenv("JACK_DEFAULT_SERVER", server.c_str(), 1);
    ::setenv("JACK_NO_AUDIO_RESERVATION", "1", 1);
    JackServer jack(server);
    FakeDevice loop;
    const bool opened = openOnServer(jack, [&] { return loop.open("Loop"); });
    if (!opened)
        GTEST_SKIP() << "No JACK server could be started here (jackd --no-realtime -d dummy)";
    ASSERT_TRUE(loop.add("capture_FL", true) && loop.add("playback_FL", false));
    graph.reads.store(0);
    {
        const std::lock_guard<std::mutex> lock(graph.mutex);
        graph.heldBack.clear();
        graph.unreadTold = 0;
    }

    JackClient client;
    JackClientProbe::readLoopbacks(client, &readLaggingGraph);
    client.heldBackTold = &keepHeldBack;
    client.graphUnreadTold = &countUnread;
    std::string error;
    ASSERT_TRUE(client.open("zrlag", error)) << error;
    ASSERT_TRUE(client.ensurePorts(true, 3) && client.ensurePorts(false, 3));
    ASSERT_TRUE(client.activate(&silence, nullptr));
    EXPECT_TRUE(loop.waitFor("zrlag:in_3", {"Loop:capture_FL"}, kConnectMs));
    EXPECT_TRUE(loop.waitFor("zrlag:out_1", {"system:playback_1"}, kConnectMs));
    EXPECT_TRUE(loop.waitFor("zrlag:out_2", {"system:playback_2"}, kConnectMs));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(loop.connectionsOf("zrlag:out_3"), Names {}) << "the output plays into what the input hears";
    EXPECT_GE(graph.reads.load(), 3);
    client.close();
    const std::lock_guard<std::mutex> lock(graph.mutex);
    EXPECT_EQ(graph.heldBack, Names {"Loop:playback_FL"});
    EXPECT_EQ(graph.unreadTold, 0);
}

// PipeWire tells the rate at the activation and again when a desktop forces another one: a new
// rate is taken, the cycles after it start afresh (the graph may pause while it changes over),
// and nothing of it touches the heap (the library calls it on a thread of its own).
TEST(JackClient, ANewRateOfTheServerIsTakenWithoutTheHeap)
{
    JackClient client;
    JackPeriodWatch& watch = JackClientProbe::watch(client);
    watch.cycle(0, 1024, 0, 21333);
    watch.cycle(1024, 1024, 21333, 21333);
    HeapCallCounter counter;
    JackClientProbe::rate(client, 48000);
    JackClientProbe::rate(client, 48000);
    JackClientProbe::rate(client, 44100);
    JackClientProbe::bufferSize(client, 512);
    JackClientProbe::rate(client, 44100);
    const HeapCalls calls = counter.calls();
    EXPECT_EQ(calls.total(), 0) << calls;
    EXPECT_EQ(client.sampleRate(), 44100);
    EXPECT_EQ(client.bufferFrames(), 512);
    // Half a second later, both clocks gone on alike: a pause of the change, no loss.
    watch.cycle(1024 + 24000, 512, 21333 + 500000, 11609);
    watch.cycle(1024 + 24512, 512, 21333 + 511609, 11609);
    EXPECT_EQ(watch.totals().skipped, 0);
}

namespace {

// Counts, on the server's thread, the heap calls made between two calls of the process function:
// the client's own callback around it and the library's cycle.
struct HeapWatch {
    alignas(HeapCallCounter) unsigned char storage[sizeof(HeapCallCounter)] = {};
    HeapCallCounter* counter = nullptr;
    std::atomic<int> calls {0};
    std::atomic<long> heapCalls {0};
};

void countHeap(const float* const*, int, float* const*, int, int, void* user)
{
    HeapWatch& watch = *static_cast<HeapWatch*>(user);
    if (watch.counter == nullptr)
        watch.counter = new (watch.storage) HeapCallCounter();
    else
        watch.heapCalls.store(watch.counter->calls().total(), std::memory_order_relaxed);
    watch.calls.fetch_add(1, std::memory_order_release);
}

} // namespace

TEST(JackClient, TheProcessCallbackTouchesNoHeap)
{
    const std::string server = "zrheap" + std::to_string(::getpid());
    ::setenv("JACK_DEFAULT_SERVER", server.c_str(), 1);
    ::setenv("JACK_NO_AUDIO_RESERVATION", "1", 1);
    JackServer jack(server);
    JackClient client;
    std::string error;
    const bool opened = openOnServer(jack, [&] { return client.open("zrheap", error); });
    if (!opened)
        GTEST_SKIP() << "No JACK server could be started here (jackd --no-realtime -d dummy): " << error;
    ASSERT_TRUE(client.ensurePorts(true, 2) && client.ensurePorts(false, 2));
    HeapWatch watch;
    ASSERT_TRUE(client.activate(&countHeap, &watch));
    const auto until = Clock::now() + std::chrono::seconds(20);
    while (watch.calls.load(std::memory_order_acquire) < 50 && Clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    client.deactivate();
    ASSERT_GE(watch.calls.load(), 50) << "the server did not call the client back";
    EXPECT_EQ(watch.heapCalls.load(), 0);
    client.close();
}

namespace {

// A process function that stands still once for the time asked (a client stopped by its
// machine), on the server's thread, and counts its calls.
struct Stall {
    std::atomic<int> ms {0};
    std::atomic<int> calls {0};
};

void standStillOnce(const float* const*, int, float* const*, int, int, void* user)
{
    Stall& stall = *static_cast<Stall*>(user);
    if (const int ms = stall.ms.exchange(0, std::memory_order_acq_rel); ms > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    stall.calls.fetch_add(1, std::memory_order_release);
}

} // namespace

// The client stands still for 1.005 s (47 periods of 1024 frames at 48 kHz) on a server that waits
// half a second for it (jackd's default), which tells of it at every period until then: the
// periods that started meanwhile, but the one it serves when it runs again, are lost, counted
// from the server's clocks; the xruns the server tells about the stall count nothing beside them.
TEST(JackClient, AStallIsCountedInThePeriodsItLostAndTheServersXrunsAboutItAddNothing)
{
    const std::string server = "zrstand" + std::to_string(::getpid());
    ::setenv("JACK_DEFAULT_SERVER", server.c_str(), 1);
    ::setenv("JACK_NO_AUDIO_RESERVATION", "1", 1);
    // jackd's own client time-out.
    JackServer jack(server, 48000, 500);
    JackClient client;
    std::string error;
    const bool opened = openOnServer(jack, [&] { return client.open("zrstand", error); });
    if (!opened)
        GTEST_SKIP() << "No JACK server could be started here (jackd --no-realtime -d dummy): " << error;
    ASSERT_TRUE(client.ensurePorts(true, 2) && client.ensurePorts(false, 2));
    Stall stall;
    ASSERT_TRUE(client.activate(&standStillOnce, &stall));
    const auto waitCalls = [&](int count) {
        const auto until = Clock::now() + std::chrono::seconds(20);
        while (stall.calls.load(std::memory_order_acquire) < count && Clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return stall.calls.load(std::memory_order_acquire) >= count;
    };
    // A second of calls first: the server tells of the graph's change at the activation a moment
    // later.
    ASSERT_TRUE(waitCalls(50)) << "the server did not call the client back";
    const JackPeriodWatch::Totals before = client.periodWatch().totals();
    const int called = stall.calls.load(std::memory_order_acquire);
    stall.ms.store(1005, std::memory_order_release);
    // The stall, then half a second of calls (the server's notices about it come meanwhile).
    ASSERT_TRUE(waitCalls(called + 1 + 24));
    const JackPeriodWatch::Totals after = client.periodWatch().totals();
    client.close();
    // 1005 ms hold 47 periods of 1024 frames at 48 kHz; the dummy server's own periods come a
    // little late on a loaded machine, so its clock may count up to two fewer in that span.
    EXPECT_GE(after.skipped - before.skipped, 44);
    EXPECT_LE(after.skipped - before.skipped, 48);
    EXPECT_EQ(after.xruns, before.xruns);
}

namespace {

// What a process of the test's own that joined a server with the client found (its exit code).
enum JoinOutcome { kJoined = 0, kNotJoined = 1, kOtherRate = 2, kDropped = 3 };

// In a process of its own (a fork that touches nothing of the test's after it): waits until the
// pipe `go` is closed when there is one, joins `server` under `name`, and tells whether it joined
// a server at `rate` that kept it. Without a pipe it tries again until the server answers, for
// as long as a server takes to start.
pid_t joinInAProcess(const std::string& server, int rate, const std::string& name, const int* go)
{
    const pid_t pid = ::fork();
    if (pid != 0)
        return pid;
    ::setenv("JACK_DEFAULT_SERVER", server.c_str(), 1);
    if (go != nullptr) {
        ::close(go[1]);
        char byte = 0;
        (void)!::read(go[0], &byte, 1);
    }
    JackClient client;
    std::string error;
    const auto until = Clock::now() + std::chrono::milliseconds(kServerStartMs);
    bool joined = client.open(name, error);
    while (!joined && go == nullptr && Clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        joined = client.open(name, error);
    }
    int outcome = kNotJoined;
    if (joined && client.ensurePorts(true, 2) && client.activate(&silence, nullptr)) {
        // The server's events come on the socket of the join: another server's would show here.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        outcome = client.lost() ? kDropped : client.sampleRate() != rate ? kOtherRate : kJoined;
    }
    client.close();
    ::_exit(outcome);
}

int outcomeOf(pid_t pid)
{
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

} // namespace

// Two instances of the program, each on a server of its own, join at one moment under one client
// name (the JACK library names the socket of a client's events after its name alone): each joins
// its own server, hears its rate and is kept by it, every time.
TEST(JackClient, TwoClientsOfOneNameThatJoinTwoServersAtOneMomentEachJoinTheirOwn)
{
    ::setenv("JACK_NO_AUDIO_RESERVATION", "1", 1);
    const std::string pid = std::to_string(::getpid());
    const struct {
        std::string server;
        int rate;
    } sides[] = {{"zrtwina" + pid, 48000}, {"zrtwinb" + pid, 44100}};
    JackServer first(sides[0].server, sides[0].rate);
    JackServer second(sides[1].server, sides[1].rate);
    const std::string name = "zrtwin" + pid;
    for (const auto& side : sides)
        if (outcomeOf(joinInAProcess(side.server, side.rate, name, nullptr)) != kJoined)
            GTEST_SKIP() << "No JACK server could be started here (jackd --no-realtime -d dummy)";
    for (int round = 0; round < 8; ++round) {
        int go[2];
        ASSERT_EQ(::pipe(go), 0);
        pid_t pids[2];
        for (int i = 0; i < 2; ++i)
            pids[i] = joinInAProcess(sides[i].server, sides[i].rate, name, go);
        // Both wait on the pipe: its close lets them join together.
        ::close(go[0]);
        ::close(go[1]);
        for (int i = 0; i < 2; ++i)
            EXPECT_EQ(outcomeOf(pids[i]), kJoined) << "round " << round << ", the server at " << sides[i].rate << " Hz";
    }
}
