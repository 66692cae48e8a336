// The program on a desktop's sound server: a PipeWire daemon of the test's own (a null sink and a
// virtual source, or the source alone, no sound card, WirePlumber on a session bus of its own),
// the program in console mode run under pw-jack, as a desktop user runs it, and the test's own
// JACK client (through PipeWire's JACK library too, this whole test program runs under pw-jack)
// playing a tone into the program's inputs, and a UDP listener at the Rurez port.

#include "tests/app/ProgramRun.h"
#include "tests/jack/FadeChecks.h"
#include "tests/jack/JackToneClient.h"
#include "tests/pipewire/PipeWireDaemon.h"
#include "tests/support/TempFolder.h"
#include "tests/support/ToneFit.h"
#include "tests/support/UdpListener.h"

#include <dlfcn.h>
#include <jack/jack.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using Names = std::vector<std::string>;

constexpr const char* kOpenPiText = "PI=1A01";
constexpr const char* kClosedPiText = "PI=2B02";
// Generous limits for a loaded machine; each wait ends as soon as its condition holds.
constexpr int kDaemonStartMs = 15000;
constexpr int kPortsMs = 20000;
constexpr int kSwitchMs = 20000;
// A recording around a rate change: the change, the restart the program makes for it (a second
// or so) and the second of its fade-in, with room for a loaded machine.
constexpr std::size_t kRateChangeFrames = 8 * 48000;

// The path of the JACK library this test program runs with.
std::string loadedJackLibrary()
{
    Dl_info info {};
    if (::dladdr(reinterpret_cast<void*>(&jack_client_open), &info) == 0 || info.dli_fname == nullptr)
        return {};
    return std::filesystem::canonical(info.dli_fname).string();
}

// Waits until fn() holds; false when the time ran out first.
template <typename Fn>
bool waitUntil(Fn fn, int timeoutMs)
{
    const auto until = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!fn()) {
        if (Clock::now() >= until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

bool opens(JackToneClient& client, int timeoutMs)
{
    return waitUntil([&] { return client.open("rureztest"); }, timeoutMs);
}

// The clients (the part before the colon) that have ports on the server.
std::set<std::string> clientsWithPorts(const JackToneClient& client)
{
    std::set<std::string> names;
    for (const std::string& port : client.ports())
        names.insert(port.substr(0, port.rfind(':')));
    return names;
}

Names portsOf(const JackToneClient& client, const std::string& owner)
{
    Names names;
    for (const std::string& port : client.ports())
        if (port.rfind(owner + ":", 0) == 0)
            names.push_back(port);
    std::sort(names.begin(), names.end());
    return names;
}

bool holds(const Names& names, const std::string& name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

const Names kProgramPorts = {"zorvikrurez:in_1", "zorvikrurez:in_2", "zorvikrurez:out_1", "zorvikrurez:out_2"};

// The program's outputs play into the sink: out_1 to its left, out_2 to its right channel.
bool outputsInTheSink(const JackToneClient& client)
{
    return holds(client.connectionsOf("zorvikrurez:out_1"), "Test Output:playback_FL")
           && holds(client.connectionsOf("zorvikrurez:out_2"), "Test Output:playback_FR");
}

// No input of the program hears a monitor (what is played into a sink, its own output among it).
std::string monitorFeeds(const JackToneClient& client)
{
    std::string found;
    for (const char* port : {"zorvikrurez:in_1", "zorvikrurez:in_2"})
        for (const std::string& source : client.connectionsOf(port))
            if (source.find(":monitor_") != std::string::npos)
                found += source + " -> " + port + "\n";
    return found;
}

std::string said(ProgramRun& run, const PipeWireDaemon& daemon)
{
    run.waitForOutput("\x01", 10);
    return "--- the program's output:\n" + run.output() + "--- its errors:\n" + run.errors() + daemon.log();
}

// The tone on the program's inputs switches the data set: the closed one while it plays, the open
// one once it stops.
void expectDataSetFollowsTheTone(JackToneClient& client, ProgramRun& run, UdpListener& udp,
                                 const PipeWireDaemon& daemon)
{
    ASSERT_TRUE(waitUntil([&] { return client.connectTo("zorvikrurez"); }, kPortsMs)) << said(run, daemon);
    client.setTone(true);
    EXPECT_TRUE(udp.waitFor(kClosedPiText, kSwitchMs)) << "received:\n" << udp.log() << said(run, daemon);
    client.setTone(false);
    EXPECT_TRUE(udp.waitFor(kOpenPiText, kSwitchMs)) << "received:\n" << udp.log() << said(run, daemon);
}

} // namespace

TEST(PipeWireRoad, TheProgramJoinsWithItsOwnPortsHearsNoMonitorAndFollowsARestartOfTheDaemon)
{
    ASSERT_TRUE(std::filesystem::exists(kProgram)) << "build the zorvikrurez target first";
    const std::string library = loadedJackLibrary();
    if (library.find("pipewire") == std::string::npos)
        GTEST_SKIP() << "Not run under pw-jack: the JACK library loaded is " << library
                     << " (install pipewire-jack, then run this test program under pw-jack)";
    if (!PipeWireDaemon::installed())
        GTEST_SKIP() << "No PipeWire daemon can start here: pipewire, wireplumber or dbus-daemon is not installed";

    TempFolder folder;
    PipeWireDaemon daemon(folder.path());
    for (const char* name : {"XDG_RUNTIME_DIR", "PIPEWIRE_RUNTIME_DIR"})
        ::setenv(name, daemon.runtimeDir().c_str(), 1);
    ::unsetenv("PIPEWIRE_REMOTE");
    daemon.start();
    JackToneClient client;
    if (!opens(client, kDaemonStartMs))
        GTEST_SKIP() << "No PipeWire daemon could be started here: " << client.error() << "\n" << daemon.log();
    if (!waitUntil([&] { return holds(client.ports(), "Test Output:playback_FR"); }, kDaemonStartMs))
        GTEST_SKIP() << "WirePlumber gave the test's sink no ports here\n" << daemon.log();

    // A first start: the settings file holds only the Rurez sender's settings, every device is
    // the program's choice.
    UdpListener udp;
    ASSERT_GT(udp.port(), 0);
    TempFolder home;
    const std::string settings = std::string(home.path()) + "/.config/zorvikrurez/ZorvikRurez.ini";
    std::filesystem::create_directories(std::filesystem::path(settings).parent_path());
    std::ofstream(settings, std::ios::binary) << "[Rurez]\r\nEnabled=1\r\nPort=" << udp.port()
                                              << "\r\nRurez OFF PI=6657\r\nRurez ON PI=11010\r\n";
    ProgramRun run({}, home.path(), daemon.clientEnvironment());
    ASSERT_TRUE(run.waitForOutput("Press Ctrl+C to stop.")) << said(run, daemon);

    // The program's own client with its own ports, and no other client of the program's: the
    // clients on the server are the sink, the source, the program and the test.
    ASSERT_TRUE(waitUntil([&] { return portsOf(client, "zorvikrurez") == kProgramPorts; }, kPortsMs))
        << testing::PrintToString(client.ports()) << said(run, daemon);
    EXPECT_EQ(clientsWithPorts(client), (std::set<std::string> {"Test Input", "Test Output", "rureztest", "zorvikrurez"}))
        << said(run, daemon);
    EXPECT_TRUE(waitUntil([&] { return outputsInTheSink(client); }, kPortsMs))
        << testing::PrintToString(client.connectionsOf("zorvikrurez:out_1")) << said(run, daemon);
    EXPECT_EQ(monitorFeeds(client), "");
    // Switched on, the sender sends the data set of silence: nothing of the program's own tone
    // reaches its inputs.
    EXPECT_TRUE(udp.waitFor(kOpenPiText, kSwitchMs)) << "received:\n" << udp.log() << said(run, daemon);
    expectDataSetFollowsTheTone(client, run, udp, daemon);
    if (HasFailure())
        return;

    // The daemon restarts. WirePlumber comes back only after the program rejoined, so the sink's
    // ports appear after the program's, as they may on a desktop.
    client.close();
    daemon.stopDaemon();
    daemon.start(false);
    ASSERT_TRUE(opens(client, kDaemonStartMs)) << "the daemon did not start again\n" << daemon.log();
    ASSERT_TRUE(waitUntil([&] { return portsOf(client, "zorvikrurez") == kProgramPorts; }, kPortsMs))
        << "the program did not rejoin\n" << said(run, daemon);
    daemon.startSessionManager();
    EXPECT_TRUE(waitUntil([&] { return outputsInTheSink(client); }, kPortsMs))
        << "the outputs were not connected to the sink's ports that came after the program's\n"
        << testing::PrintToString(client.connectionsOf("zorvikrurez:out_1")) << said(run, daemon);
    EXPECT_EQ(clientsWithPorts(client), (std::set<std::string> {"Test Input", "Test Output", "rureztest", "zorvikrurez"}))
        << said(run, daemon);
    EXPECT_EQ(monitorFeeds(client), "");
    expectDataSetFollowsTheTone(client, run, udp, daemon);

    client.close();
    run.signal(SIGTERM);
    const int status = run.wait();
    ASSERT_NE(status, -1) << "the program did not end after SIGTERM";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << "\n" << run.errors();
    // The program's own device is the one chosen and saved, for every input and output.
    std::ifstream in(settings, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text.find("Device ID=Test"), std::string::npos) << text;
    EXPECT_NE(text.find("\r\nDevice ID=system (JACK Audio Connection Kit)\r\n"), std::string::npos) << text;
}

namespace {

// A desktop of the test's own: the daemon with the devices asked for, the test's JACK client, a
// UDP listener at the Rurez port and a settings folder whose file holds only the sender's
// settings. start() skips the test where no such desktop can run.
class PipeWireDesktop : public ::testing::Test {
protected:
    void start(PipeWireDaemon::Devices devices)
    {
        ASSERT_TRUE(std::filesystem::exists(kProgram)) << "build the zorvikrurez target first";
        const std::string library = loadedJackLibrary();
        if (library.find("pipewire") == std::string::npos)
            GTEST_SKIP() << "Not run under pw-jack: the JACK library loaded is " << library;
        if (!PipeWireDaemon::installed())
            GTEST_SKIP() << "No PipeWire daemon can start here: pipewire, wireplumber or dbus-daemon is not installed";
        daemon_ = std::make_unique<PipeWireDaemon>(folder_.path(), devices);
        for (const char* name : {"XDG_RUNTIME_DIR", "PIPEWIRE_RUNTIME_DIR"})
            ::setenv(name, daemon_->runtimeDir().c_str(), 1);
        ::unsetenv("PIPEWIRE_REMOTE");
        daemon_->start();
        if (!opens(client, kDaemonStartMs))
            GTEST_SKIP() << "No PipeWire daemon could be started here: " << client.error() << "\n" << daemon_->log();
        // Without a device of the daemon's own, the desktop's only devices are a loopback pair.
        if (devices == PipeWireDaemon::Devices::None && !daemon_->startLoopback(kLoopback))
            GTEST_SKIP() << "pw-loopback is not installed here";
        const std::string source = devices == PipeWireDaemon::Devices::None ? std::string(kLoopback) + ":capture_FR"
                                                                           : "Test Input:capture_FR";
        if (!waitUntil([&] { return holds(client.ports(), source); }, kDaemonStartMs))
            GTEST_SKIP() << "WirePlumber gave the test's source no ports here\n" << daemon_->log();
        ASSERT_GT(udp.port(), 0);
        const std::string settings = std::string(home_.path()) + "/.config/zorvikrurez/ZorvikRurez.ini";
        std::filesystem::create_directories(std::filesystem::path(settings).parent_path());
        std::ofstream(settings, std::ios::binary) << "[Rurez]\r\nEnabled=1\r\nPort=" << udp.port()
                                                  << "\r\nRurez OFF PI=6657\r\nRurez ON PI=11010\r\n";
    }
    // The program started on the desktop, with its own ports there (null, after a failure, when
    // they did not come).
    std::unique_ptr<ProgramRun> startProgram()
    {
        auto run = std::make_unique<ProgramRun>(std::vector<std::string> {}, home_.path(), daemon_->clientEnvironment());
        const bool ready = run->waitForOutput("Press Ctrl+C to stop.")
                           && waitUntil([&] { return portsOf(client, "zorvikrurez") == kProgramPorts; }, kPortsMs);
        if (ready)
            return run;
        ADD_FAILURE() << "the program's ports did not come\n" << testing::PrintToString(client.ports())
                      << said(*run, *daemon_);
        return nullptr;
    }
    // Stops the program; what it said, all of it.
    std::string stopProgram(ProgramRun& run)
    {
        run.signal(SIGTERM);
        const int status = run.wait();
        EXPECT_NE(status, -1) << "the program did not end after SIGTERM";
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << "\n" << run.errors();
        return run.output();
    }

    // The name of the loopback pair of a desktop without devices of its own (the JACK client
    // name of both its nodes).
    static constexpr const char* kLoopback = "zrloop";

    TempFolder folder_;
    TempFolder home_;
    std::unique_ptr<PipeWireDaemon> daemon_;
    JackToneClient client;
    UdpListener udp;
};

int occurrences(const std::string& text, const std::string& part)
{
    int count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

// The most JACK periods any dropout line of the output names (0 when none does).
long mostPeriodsLost(const std::string& output)
{
    long most = 0;
    for (const std::string lead : {"Audio dropouts: ", "Audio dropouts ended: "})
        for (std::size_t at = output.find(lead); at != std::string::npos; at = output.find(lead, at + 1))
            most = std::max(most, std::strtol(output.c_str() + at + lead.size(), nullptr, 10));
    return most;
}

// A loaded machine may lose a few periods of its own; what the program is not to tell is a count
// of how long some clock of the graph ran before (seconds, hundreds of periods).
constexpr long kFewPeriods = 25;

// The ports of the virtual source's node that the program plays into (none is to be).
std::string outputsInTheSource(const JackToneClient& client)
{
    std::string found;
    for (const char* port : {"zorvikrurez:out_1", "zorvikrurez:out_2"})
        for (const std::string& target : client.connectionsOf(port))
            if (target.rfind("Test Input:", 0) == 0)
                found += std::string(port) + " -> " + target + "\n";
    return found;
}

} // namespace

// A desktop whose virtual source is there before any sink (its sound card's sink comes later
// through WirePlumber): PipeWire marks the source's inputs physical, but the program's outputs
// play into ports that play out only, so the operator's patch of the source into the program's
// inputs brings back nothing of the program's own tone. An application of the desktop played into
// the source for a while before the program starts, and the program played into it in its first
// run, so the source's clock is seconds ahead of the one the program starts on: the program's node
// moves to it at the patch, at each start, which is no dropout.
TEST_F(PipeWireDesktop, AVirtualSourceWithoutASinkGetsNothingOfTheOutputsAndNoStartTellsADropout)
{
    start(PipeWireDaemon::Devices::SourceOnly);
    if (IsSkipped() || HasFatalFailure())
        return;
    ASSERT_TRUE(waitUntil([&] { return client.connect("rureztest:tone_1", "Test Input:input_FL"); }, kPortsMs))
        << daemon_->log();
    std::this_thread::sleep_for(std::chrono::seconds(5));
    ASSERT_TRUE(client.disconnect("rureztest:tone_1", "Test Input:input_FL"));
    for (int startNumber = 1; startNumber <= 2; ++startNumber) {
        SCOPED_TRACE("start " + std::to_string(startNumber));
        std::unique_ptr<ProgramRun> run = startProgram();
        if (run == nullptr)
            return;
        EXPECT_TRUE(udp.waitFor(kOpenPiText, kSwitchMs)) << "received:\n" << udp.log() << said(*run, *daemon_);
        // The outputs play the regenerated tone (once the road has filled the output's buffer).
        ASSERT_TRUE(waitUntil([&] { return client.connect("zorvikrurez:out_1", "rureztest:listen_1"); }, kPortsMs));
        EXPECT_TRUE(waitUntil([&] { return client.takeInputPeak() > 0.3f; }, kSwitchMs)) << said(*run, *daemon_);
        // The patch the README gives for a source.
        EXPECT_TRUE(waitUntil(
            [&] {
                return client.connect("Test Input:capture_FL", "zorvikrurez:in_1")
                       && client.connect("Test Input:capture_FR", "zorvikrurez:in_2");
            },
            kPortsMs))
            << said(*run, *daemon_);
        // Silence comes in: the closed data set is never sent.
        EXPECT_FALSE(udp.waitFor(kClosedPiText, 3000)) << "received:\n" << udp.log() << said(*run, *daemon_);
        EXPECT_EQ(outputsInTheSource(client), "");
        const std::string output = stopProgram(*run);
        EXPECT_LT(mostPeriodsLost(output), kFewPeriods) << output;
    }
}

// A desktop that forces another rate while the program runs: the program takes the server's new
// rate as at a join (the regenerated tone is 1000 Hz at it, the detector hears a 1000 Hz tone),
// and says so once, as what it is, not as lost audio.
TEST_F(PipeWireDesktop, ALiveRateChangeIsFollowedAndToldOnce)
{
    start(PipeWireDaemon::Devices::SourceOnly);
    if (IsSkipped() || HasFatalFailure())
        return;
    std::unique_ptr<ProgramRun> run = startProgram();
    if (run == nullptr)
        return;
    ASSERT_TRUE(waitUntil([&] { return client.connectTo("zorvikrurez"); }, kPortsMs)) << said(*run, *daemon_);
    ASSERT_TRUE(udp.waitFor(kOpenPiText, kSwitchMs)) << "received:\n" << udp.log() << said(*run, *daemon_);
    ASSERT_EQ(client.sampleRate(), 48000);

    if (!daemon_->setSetting("clock.force-rate", "44100"))
        GTEST_SKIP() << "pw-metadata could not force a rate here\n" << daemon_->log();
    if (!waitUntil([&] { return client.sampleRate() == 44100; }, kSwitchMs))
        GTEST_SKIP() << "The daemon kept its rate of " << client.sampleRate() << " Hz\n" << daemon_->log();
    EXPECT_TRUE(run->waitForOutput("The JACK server's sample rate changed from 48000 Hz to 44100 Hz", kSwitchMs))
        << said(*run, *daemon_);

    // Half a second at a time until the output is the steady tone (it fades in after the change).
    ToneFit tone;
    const auto until = Clock::now() + std::chrono::milliseconds(kSwitchMs);
    do {
        const std::vector<float> recorded = client.record(22050, 5000);
        if (!recorded.empty())
            tone = ToneFit::of(recorded, 1000.0, client.sampleRate());
    } while (!(std::fabs(tone.frequency - 1000.0) < 0.5 && tone.amplitude > 0.5 && tone.maxResidual < 0.01)
             && Clock::now() < until);
    EXPECT_NEAR(tone.frequency, 1000.0, 0.5) << said(*run, *daemon_);
    EXPECT_LT(tone.maxResidual, 0.01) << "one clean tone at the new rate\n" << said(*run, *daemon_);
    expectDataSetFollowsTheTone(client, *run, udp, *daemon_);

    const std::string output = stopProgram(*run);
    EXPECT_EQ(occurrences(output, "sample rate changed"), 1) << output;
    EXPECT_LT(mostPeriodsLost(output), kFewPeriods) << output;
}

// A desktop that forces a rate the program cannot use while it runs (22050 Hz): the program takes
// it as a server found at that rate, not as a rate to follow. It says so in its one line and on
// each I/O (a line too long for the I/O's name cut after a whole word), its outputs play silence,
// and nothing its inputs hear at that rate reaches the processing: the data set on air stays while
// the tone stops. Once the desktop forces a rate the program uses (44.1 kHz) it runs at that one,
// and its rate line names the rate it ran at before, 48 kHz.
TEST_F(PipeWireDesktop, ALiveChangeToARateTheProgramCannotUseIsWaitedOutAndOneToAUsableRateIsFollowed)
{
    start(PipeWireDaemon::Devices::SourceOnly);
    if (IsSkipped() || HasFatalFailure())
        return;
    std::unique_ptr<ProgramRun> run = startProgram();
    if (run == nullptr)
        return;
    ASSERT_TRUE(waitUntil([&] { return client.connectTo("zorvikrurez"); }, kPortsMs)) << said(*run, *daemon_);
    client.setTone(true);
    ASSERT_TRUE(udp.waitFor(kClosedPiText, kSwitchMs)) << "received:\n" << udp.log() << said(*run, *daemon_);

    if (!daemon_->setSetting("clock.force-rate", "22050"))
        GTEST_SKIP() << "pw-metadata could not force a rate here\n" << daemon_->log();
    if (!waitUntil([&] { return client.sampleRate() == 22050; }, kSwitchMs))
        GTEST_SKIP() << "The daemon kept its rate of " << client.sampleRate() << " Hz\n" << daemon_->log();
    const std::string cannot = "JACK server at 22050 Hz, a rate the program cannot use; waiting for ";
    const std::string unusable = cannot + "32, 44.1, 48, 88.2, 96, 128, 176.4 or 192 kHz";
    ASSERT_TRUE(run->waitForOutput("Input: " + unusable + "\n", kSwitchMs)) << said(*run, *daemon_);
    const std::string normalOutput = "Normal output: " + cannot + "32, 44.1, 48, 88.2, 96, 128, 176.4 or ...\n";
    EXPECT_TRUE(run->waitForOutput(normalOutput, kSwitchMs)) << said(*run, *daemon_);
    // Seconds at that rate with the tone stopped: the outputs stay silent, and the data set of
    // silence never goes out.
    client.setTone(false);
    client.takeInputPeak();
    float peak = 0.0f;
    for (const auto until = Clock::now() + std::chrono::seconds(6); Clock::now() < until;) {
        udp.receiveOne(200);
        peak = std::max(peak, client.takeInputPeak());
    }
    EXPECT_LT(peak, 1e-6f) << "the outputs played at 22050 Hz\n" << said(*run, *daemon_);
    const std::size_t changeAt = udp.log().rfind(kClosedPiText);
    EXPECT_EQ(udp.log().find(kOpenPiText, changeAt), std::string::npos) << "received:\n" << udp.log()
                                                                        << said(*run, *daemon_);

    ASSERT_TRUE(daemon_->setSetting("clock.force-rate", "44100")) << daemon_->log();
    ASSERT_TRUE(waitUntil([&] { return client.sampleRate() == 44100; }, kSwitchMs)) << daemon_->log();
    EXPECT_TRUE(run->waitForOutput(
        "The JACK server's sample rate changed from 48000 Hz to 44100 Hz: the processing follows it\n", kSwitchMs))
        << said(*run, *daemon_);
    // The closed data set is still the one on air: silence opens it, the tone closes it again.
    EXPECT_TRUE(udp.waitFor(kOpenPiText, kSwitchMs)) << "received:\n" << udp.log() << said(*run, *daemon_);
    client.setTone(true);
    EXPECT_TRUE(udp.waitFor(kClosedPiText, kSwitchMs)) << "received:\n" << udp.log() << said(*run, *daemon_);

    const std::string output = stopProgram(*run);
    EXPECT_EQ(occurrences(run->errors(), unusable + ".\n"), 1) << run->errors();
    EXPECT_EQ(occurrences(output, "sample rate changed"), 1) << output;
}

// The outputs around live rate changes, as a recorder on them hears it: PipeWire blanks the graph
// for a moment at each change, and what the program had queued for the old rate must not follow
// the blank (a burst at the wrong pitch, cut by the restart that follows the rate). From the blank
// the outputs stay silent until they fade in from exact zero at the new rate.
TEST_F(PipeWireDesktop, AfterALiveRateChangeTheOutputsStaySilentUntilTheyFadeInFromZero)
{
    start(PipeWireDaemon::Devices::SourceOnly);
    if (IsSkipped() || HasFatalFailure())
        return;
    std::unique_ptr<ProgramRun> run = startProgram();
    if (run == nullptr)
        return;
    ASSERT_TRUE(waitUntil([&] { return client.connectTo("zorvikrurez"); }, kPortsMs)) << said(*run, *daemon_);
    const struct {
        int rate;
        const char* told;
    } changes[] = {
        {44100, "sample rate changed from 48000 Hz to 44100 Hz"},
        {48000, "sample rate changed from 44100 Hz to 48000 Hz"},
    };
    for (const auto& change : changes) {
        SCOPED_TRACE(change.told);
        ASSERT_TRUE(fadecheck::steadyTone(client, kSwitchMs)) << "no steady tone before the change\n" << said(*run, *daemon_);
        // The tone before the change, the restart after it and the second of its fade-in, within
        // the recording.
        client.startRecording(kRateChangeFrames);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        if (!daemon_->setSetting("clock.force-rate", std::to_string(change.rate)))
            GTEST_SKIP() << "pw-metadata could not force a rate here\n" << daemon_->log();
        if (!waitUntil([&] { return client.sampleRate() == change.rate; }, kSwitchMs))
            GTEST_SKIP() << "The daemon kept its rate of " << client.sampleRate() << " Hz\n" << daemon_->log();
        EXPECT_TRUE(run->waitForOutput(change.told, kSwitchMs)) << said(*run, *daemon_);
        const std::vector<float> x = client.finishRecording(kSwitchMs);
        ASSERT_FALSE(x.empty()) << "the recording stopped\n" << said(*run, *daemon_);
        // The silence of the restart (a second or more; a loaded machine's dropouts are a few
        // periods) comes straight after the tone, at PipeWire's blank, and ends in the fade-in
        // from zero. A burst after the blank would leave the blank before it as a silence of its
        // own, a moment before the restart's.
        const double rate = change.rate;
        const std::vector<fadecheck::Silence> quiet = fadecheck::silences(x, 256);
        const auto restart = std::find_if(quiet.begin(), quiet.end(), [&](const fadecheck::Silence& s) {
            return double(s.to - s.from) >= 0.5 * rate;
        });
        ASSERT_NE(restart, quiet.end()) << "no restart's silence: " << fadecheck::around(x, x.size() / 2);
        if (restart != quiet.begin()) {
            const fadecheck::Silence& before = *(restart - 1);
            EXPECT_LT(double(before.to), double(restart->from) - 0.2 * rate)
                << "sound between a blank at " << before.from / rate << " s and the restart's silence at "
                << restart->from / rate << " s: " << fadecheck::around(x, before.to);
        }
        EXPECT_EQ(fadecheck::fadeInFault(x, *restart, rate), "") << fadecheck::around(x, restart->to);
        EXPECT_GT(fadecheck::peak(x, x.size() - 4410, x.size()), 0.99 * fadecheck::kLevel)
            << "the fade-in did not end within the recording: " << fadecheck::around(x, x.size() - 24000);
    }
    stopProgram(*run);
}

// A desktop whose only devices are a loopback pair (pw-loopback: a virtual sink whose audio comes
// out of a virtual source): the program joins its inputs to the loopback's capture side and never
// its outputs to its playback side, which would bring its own regenerated tone back to its first
// input (the closed data set on air, with nothing on the line); it says which ports it left
// unjoined, once.
TEST_F(PipeWireDesktop, ALoopbackPairIsOneDevice_TheOutputsNeverPlayIntoWhatTheInputsHear)
{
    start(PipeWireDaemon::Devices::None);
    if (IsSkipped() || HasFatalFailure())
        return;
    std::unique_ptr<ProgramRun> run = startProgram();
    if (run == nullptr)
        return;
    const std::string loopback = kLoopback;
    EXPECT_TRUE(waitUntil(
        [&] {
            return holds(client.connectionsOf("zorvikrurez:in_1"), loopback + ":capture_FL")
                   && holds(client.connectionsOf("zorvikrurez:in_2"), loopback + ":capture_FR");
        },
        kPortsMs))
        << "the inputs were not joined to the loopback's capture side\n" << said(*run, *daemon_);
    // The join watch's look at the ports that come after the join, a few times over.
    run->waitForOutput("never printed", 2000);
    for (const char* port : {"zorvikrurez:out_1", "zorvikrurez:out_2"})
        EXPECT_EQ(client.connectionsOf(port), Names {}) << port << "\n" << said(*run, *daemon_);
    stopProgram(*run);
    const std::string told = "The outputs are not joined to " + loopback + ":playback_FL, " + loopback
                             + ":playback_FR: they play into a loopback whose capture side the inputs hear.\n";
    EXPECT_EQ(occurrences(run->errors(), told), 1) << run->errors();
}
