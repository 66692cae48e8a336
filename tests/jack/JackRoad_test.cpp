// The audio road end to end: a JACK server of the test's own (dummy backend, no sound card
// needed), the program in console mode with its own settings, the test's JACK client playing a
// tone into the program's inputs and recording its outputs, and a UDP listener at the Rurez port.
// The outputs carry what the Rurez stage makes of the input: its regenerated 1000 Hz tone, which
// runs on in phase whatever the input is, at the HD output's volume.

#include "tests/app/ProgramRun.h"
#include "tests/jack/JackServer.h"
#include "tests/jack/JackToneClient.h"
#include "tests/support/TempFolder.h"
#include "tests/support/ToneFit.h"
#include "tests/support/UdpListener.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

// The PI codes of the two data sets: the settings file stores them in decimal, the datagrams in
// hexadecimal.
constexpr int kOpenPi = 0x1A01;
constexpr int kClosedPi = 0x2B02;
constexpr const char* kOpenPiText = "PI=1A01";
constexpr const char* kClosedPiText = "PI=2B02";
constexpr int kServerStartMs = 15000;
constexpr int kSwitchMs = 20000;
// How long the server stays away, and how long the program may take to find it again (it looks
// for the server every second; the limit is for slow machines).
constexpr int kServerAwayMs = 1500;
constexpr int kRecoveryMs = 30000;
// How long a server stays away in the test of what the program says, and how soon the program's
// ports must be back once the server is.
constexpr int kLongAwayMs = 20000;
constexpr int kPortsBackMs = 3000;

using Clock = std::chrono::steady_clock;

// Sets key=value in [section] of a settings text (CR LF lines), adding the entry when missing.
void setEntry(std::string& text, const std::string& section, const std::string& key, const std::string& value)
{
    const std::string header = "[" + section + "]\r\n";
    std::size_t at = text.find(header);
    if (at == std::string::npos) {
        text += header + key + "=" + value + "\r\n";
        return;
    }
    at += header.size();
    const std::size_t end = text.find("\r\n[", at);
    const std::size_t stop = end == std::string::npos ? text.size() : end + 2;
    const std::string line = key + "=";
    for (std::size_t pos = at; pos < stop;) {
        const std::size_t next = text.find("\r\n", pos);
        if (next == std::string::npos || next >= stop)
            break;
        if (text.compare(pos, line.size(), line) == 0) {
            text.replace(pos, next - pos, line + value);
            return;
        }
        pos = next + 2;
    }
    text.insert(stop, line + value + "\r\n");
}

// The value of key in [section] of a settings text (CR LF lines); empty when it has none.
std::string entryOf(const std::string& text, const std::string& section, const std::string& key)
{
    const std::string header = "[" + section + "]\r\n";
    const std::size_t at = text.find(header);
    if (at == std::string::npos)
        return {};
    const std::size_t end = std::min(text.find("\r\n[", at + header.size()), text.size());
    const std::size_t line = text.find("\r\n" + key + "=", at + header.size() - 2);
    if (line == std::string::npos || line >= end)
        return {};
    const std::size_t value = line + 2 + key.size() + 1;
    return text.substr(value, text.find("\r\n", value) - value);
}

// What the program said so far, on both outputs (for failure messages).
std::string said(ProgramRun& run)
{
    run.waitForOutput("\x01", 10);
    return "--- the program's output:\n" + run.output() + "--- its errors:\n" + run.errors();
}

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Connects the tone client to the program's ports (they appear once its device is open).
void connectClient(JackToneClient& client, ProgramRun& run, int timeoutMs)
{
    const auto portsUntil = Clock::now() + std::chrono::milliseconds(timeoutMs);
    bool connected = false;
    while (!(connected = client.connectTo("zorvikrurez")) && Clock::now() < portsUntil)
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    ASSERT_TRUE(connected) << "the program's JACK ports did not appear\n" << said(run);
}

// Whether the test client's tone still reaches the program's inputs through the connections it
// made (the test makes them once: a reopen that lost them would leave the inputs without it).
bool toneConnected(JackToneClient& client)
{
    const std::vector<std::string> in1 = client.connectionsOf("zorvikrurez:in_1");
    const std::vector<std::string> in2 = client.connectionsOf("zorvikrurez:in_2");
    return std::find(in1.begin(), in1.end(), "rureztest:tone_1") != in1.end()
           && std::find(in2.begin(), in2.end(), "rureztest:tone_2") != in2.end();
}

// With a 440 Hz tone on the inputs, the output carries the regenerated tone instead: 1000 Hz, one
// clean sine (no break in phase, no trace of the input) at the level the volume gives (the tone
// is 32767 of the 32768 full scale). Waits up to timeoutMs for the output to settle.
void expectRegeneratedTone(JackToneClient& client, ProgramRun& run, double volume, int timeoutMs)
{
    client.setToneFrequency(440.0);
    client.setTone(true);
    const double level = volume * 32767.0 / 32768.0;
    ToneFit tone;
    const auto until = Clock::now() + std::chrono::milliseconds(timeoutMs);
    // Half a second at a time, until one is the steady tone (the first ones may hold the
    // output's fade-in or silence).
    do {
        const std::vector<float> recorded = client.record(24000, 5000);
        if (recorded.empty())
            continue;
        tone = ToneFit::of(recorded, 1000.0, client.sampleRate());
    } while (!(std::fabs(tone.amplitude - level) <= 0.01 * volume && tone.maxResidual <= 0.01 * volume)
             && Clock::now() < until);
    EXPECT_NEAR(tone.frequency, 1000.0, 0.1) << said(run);
    EXPECT_NEAR(tone.amplitude, level, 0.01 * volume) << "volume " << volume << "\n" << said(run);
    EXPECT_LT(tone.maxResidual, 0.01 * volume) << "one clean 1000 Hz tone, volume " << volume << "\n" << said(run);
    client.setTone(false);
    client.setToneFrequency(1000.0);
}

// The data set follows the tone on the inputs: the closed set while a 1000 Hz tone plays, the
// open one in silence. Each step may take up to timeoutMs. The tone goes through the connections
// the test made once, which hold all along.
void expectDataSetFollowsTheTone(JackToneClient& client, ProgramRun& run, UdpListener& udp, int timeoutMs)
{
    EXPECT_TRUE(toneConnected(client)) << "the tone's connections to the program's inputs are gone\n" << said(run);
    client.setTone(true);
    EXPECT_TRUE(udp.waitFor(kClosedPiText, timeoutMs)) << "received:\n" << udp.log() << said(run);
    client.setTone(false);
    EXPECT_TRUE(udp.waitFor(kOpenPiText, timeoutMs)) << "received:\n" << udp.log() << said(run);
    EXPECT_TRUE(toneConnected(client)) << "the tone's connections to the program's inputs are gone\n" << said(run);
}

// How often text occurs in the output.
int occurrences(const std::string& output, const std::string& text)
{
    int count = 0;
    for (std::size_t at = output.find(text); at != std::string::npos; at = output.find(text, at + text.size()))
        ++count;
    return count;
}

} // namespace

TEST(JackRoad, TheOutputsCarryTheRegeneratedToneAtTheVolumeAndTheToneSwitchesTheDataSet)
{
    ASSERT_TRUE(std::filesystem::exists(kProgram)) << "build the zorvikrurez target first";
    const std::string server = "zrroad" + std::to_string(::getpid());
    ::setenv("JACK_DEFAULT_SERVER", server.c_str(), 1);
    ::setenv("JACK_NO_AUDIO_RESERVATION", "1", 1);
    const std::vector<std::string> env = {"JACK_DEFAULT_SERVER=" + server, "JACK_NO_AUDIO_RESERVATION=1"};

    JackServer jack(server);
    JackToneClient client;
    const auto serverUntil = Clock::now() + std::chrono::milliseconds(kServerStartMs);
    bool opened = false;
    while (!(opened = client.open("rureztest")) && jack.running() && Clock::now() < serverUntil)
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    if (!opened)
        GTEST_SKIP() << "No JACK server could be started here (jackd --no-realtime -d dummy -r 48000 -p 1024 "
                     << (jack.running() ? "did not answer" : "ended at once") << "): " << client.error();

    TempFolder home;
    const std::string settings = std::string(home.path()) + "/.config/zorvikrurez/ZorvikRurez.ini";
    // A first run, on the settings of a first start (HD output volume 1), writes the settings file
    // of this program's version; the test then sets its values.
    {
        ProgramRun first({}, home.path(), env);
        ASSERT_TRUE(first.waitForOutput("Press Ctrl+C to stop.")) << first.output() << first.errors();
        connectClient(client, first, kSwitchMs);
        if (!HasFailure())
            expectRegeneratedTone(client, first, 1.0, kSwitchMs);
        first.signal(SIGTERM);
        ASSERT_NE(first.wait(), -1) << "the program did not end after SIGTERM";
    }
    if (HasFailure())
        return;
    UdpListener udp;
    ASSERT_GT(udp.port(), 0);
    std::string text = readFile(settings);
    ASSERT_FALSE(text.empty()) << settings;
    setEntry(text, "Rurez", "Enabled", "1");
    setEntry(text, "Rurez", "Port", std::to_string(udp.port()));
    setEntry(text, "Rurez", "Rurez OFF PI", std::to_string(kOpenPi));
    setEntry(text, "Rurez", "Rurez ON PI", std::to_string(kClosedPi));
    setEntry(text, "Soundcard - Input", "Sample rate", "48000");
    setEntry(text, "Soundcard - Normal output", "Volume", "0.25");
    {
        std::ofstream out(settings, std::ios::binary | std::ios::trunc);
        out << text;
    }

    ProgramRun run({}, home.path(), env);
    ASSERT_TRUE(run.waitForOutput("Press Ctrl+C to stop.")) << run.output() << run.errors();
    connectClient(client, run, kSwitchMs);
    if (HasFailure())
        return;
    expectRegeneratedTone(client, run, 0.25, kSwitchMs);
    expectDataSetFollowsTheTone(client, run, udp, kSwitchMs);
    if (HasFailure())
        return;

    // The server stops under the running program, which carries on without it, and starts again:
    // the program's device recovery finds it and the road works as before.
    client.close();
    jack.stop();
    std::this_thread::sleep_for(std::chrono::milliseconds(kServerAwayMs));
    ASSERT_TRUE(run.alive()) << "the program ended when the JACK server stopped\n" << said(run);
    jack.start();
    // A server that comes back on a loaded machine may take a while to answer.
    ASSERT_TRUE(client.openWhen("rureztest", [&] { return jack.running(); }, std::chrono::seconds(60)))
        << "the JACK server did not start again: " << client.error();
    connectClient(client, run, kRecoveryMs);
    if (HasFailure())
        return;
    expectDataSetFollowsTheTone(client, run, udp, kRecoveryMs);
    expectRegeneratedTone(client, run, 0.25, kRecoveryMs);

    client.close();
    run.signal(SIGTERM);
    const int status = run.wait();
    ASSERT_NE(status, -1) << "the program did not end after SIGTERM";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << "\n" << run.errors();
}

// A first start on a machine without sound devices (no JACK server yet) keeps no status text as
// the device choice: after a restart with a server running, the program is the server's client.
TEST(JackRoad, FirstStartWithoutDevices_FollowsAServerThatRunsAtTheNextStart)
{
    ASSERT_TRUE(std::filesystem::exists(kProgram)) << "build the zorvikrurez target first";
    const std::string server = "zrfirst" + std::to_string(::getpid());
    ::setenv("JACK_DEFAULT_SERVER", server.c_str(), 1);
    ::setenv("JACK_NO_AUDIO_RESERVATION", "1", 1);
    const std::vector<std::string> env = {"JACK_DEFAULT_SERVER=" + server, "JACK_NO_AUDIO_RESERVATION=1"};

    TempFolder home;
    const std::string settings = std::string(home.path()) + "/.config/zorvikrurez/ZorvikRurez.ini";
    {
        ProgramRun first({}, home.path(), env);
        ASSERT_TRUE(first.waitForOutput("Press Ctrl+C to stop.")) << first.output() << first.errors();
        // The I/Os have nothing to use: the start says so in one line, and nothing more about it.
        first.waitForOutput("Input: ", 3000);
        first.signal(SIGTERM);
        ASSERT_NE(first.wait(), -1) << "the program did not end after SIGTERM";
        const std::string text = first.output() + first.errors();
        EXPECT_EQ(occurrences(text, "No sound"), 1) << text;
        EXPECT_EQ(occurrences(text, "No sound device found: "), 1) << text;
        EXPECT_EQ(text.find("\n\n"), std::string::npos) << text;
    }
    const std::string text = readFile(settings);
    ASSERT_FALSE(text.empty()) << settings;
    EXPECT_EQ(text.find("No sound cards found"), std::string::npos) << "a status text was stored as a device";

    JackServer jack(server);
    JackToneClient client;
    const auto serverUntil = Clock::now() + std::chrono::milliseconds(kServerStartMs);
    bool opened = false;
    while (!(opened = client.open("rureztest")) && jack.running() && Clock::now() < serverUntil)
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    if (!opened)
        GTEST_SKIP() << "No JACK server could be started here: " << client.error();

    ProgramRun run({}, home.path(), env);
    ASSERT_TRUE(run.waitForOutput("Press Ctrl+C to stop.")) << run.output() << run.errors();
    const auto portsUntil = Clock::now() + std::chrono::milliseconds(kSwitchMs);
    bool connected = false;
    while (!(connected = client.connectTo("zorvikrurez")) && Clock::now() < portsUntil)
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_TRUE(connected) << "the program did not become a client of the server\n" << run.output() << run.errors();
    client.close();
    run.signal(SIGTERM);
    const int status = run.wait();
    ASSERT_NE(status, -1) << "the program did not end after SIGTERM";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << "\n" << run.errors();
    EXPECT_NE(readFile(settings).find("\r\nDevice ID=system (JACK Audio Connection Kit)\r\n"), std::string::npos)
        << readFile(settings);
}


// What the console says while the JACK server comes and goes: one line per real change, each
// true when printed. The settings ask for 44.1 kHz, the server runs at 48 kHz and the processing
// follows it (no conflict to tell); the server stops for 20 s (told once, through every reopen
// attempt and reading of the devices, and no buffer problem of the HD output, whose device is
// gone); it comes back at 44.1 kHz: the program's ports are back within 3 s, the return is told
// once (no rate text of the server that was), and the operator's patching made at once holds
// through the restart at the new rate.
TEST(JackRoad, ServerThatStopsAndComesBack_IsToldOncePerChangeAndTruly)
{
    ASSERT_TRUE(std::filesystem::exists(kProgram)) << "build the zorvikrurez target first";
    const std::string server = "zrtexts" + std::to_string(::getpid());
    ::setenv("JACK_DEFAULT_SERVER", server.c_str(), 1);
    ::setenv("JACK_NO_AUDIO_RESERVATION", "1", 1);
    const std::vector<std::string> env = {"JACK_DEFAULT_SERVER=" + server, "JACK_NO_AUDIO_RESERVATION=1"};

    JackServer jack(server);
    JackToneClient client;
    const auto serverUntil = Clock::now() + std::chrono::milliseconds(kServerStartMs);
    bool opened = false;
    while (!(opened = client.open("rureztexts")) && jack.running() && Clock::now() < serverUntil)
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    if (!opened)
        GTEST_SKIP() << "No JACK server could be started here: " << client.error();

    // A fresh folder: the settings' sample rate is 44.1 kHz.
    TempFolder home;
    ProgramRun run({}, home.path(), env);
    ASSERT_TRUE(run.waitForOutput("Press Ctrl+C to stop.")) << run.output() << run.errors();
    const auto portsUntil = Clock::now() + std::chrono::milliseconds(kSwitchMs);
    bool connected = false;
    while (!(connected = client.connectTo("zorvikrurez")) && Clock::now() < portsUntil)
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    ASSERT_TRUE(connected) << "the program's JACK ports did not appear\n" << said(run);
    client.close();

    jack.stop();
    ASSERT_TRUE(run.waitForOutput("Input: No JACK server is running, waiting for it", kRecoveryMs)) << said(run);
    // Long enough for many looks for the server, several readings of the devices, and the HD
    // output's ten-second buffer watch.
    run.waitForOutput("never printed", kLongAwayMs);
    jack.start(44100);
    // The server is up again once a client of the test's own can join it.
    const auto againUntil = Clock::now() + std::chrono::milliseconds(kServerStartMs);
    while (!(opened = client.open("rureztexts")) && jack.running() && Clock::now() < againUntil)
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    if (!opened)
        GTEST_SKIP() << "The JACK server could not be started again here: " << client.error();
    const auto back = Clock::now();
    const auto portsBackUntil = back + std::chrono::milliseconds(kRecoveryMs);
    while (!(connected = client.connectTo("zorvikrurez")) && Clock::now() < portsBackUntil)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - back).count();
    ASSERT_TRUE(connected) << "the program's ports did not come back\n" << said(run);
    EXPECT_LE(waited, kPortsBackMs) << "ms from the server's return to the program's ports\n" << said(run);
    ASSERT_TRUE(run.waitForOutput("Input: Device working again", kRecoveryMs)) << said(run);
    // The return joins the physical capture port as a first start does (the join may make it a
    // moment after the ports appear); the operator then takes it off, and it stays off.
    const auto joinedUntil = Clock::now() + std::chrono::milliseconds(kRecoveryMs);
    const auto joined = [&] {
        const std::vector<std::string> now = client.connectionsOf("zorvikrurez:in_1");
        return std::find(now.begin(), now.end(), "system:capture_1") != now.end();
    };
    while (!joined() && Clock::now() < joinedUntil)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_TRUE(joined()) << "the return did not join the physical capture port\n" << said(run);
    // The test's own patch, made again now that the program's client is surely active (JACK
    // refuses a connection to the ports of a client that is not active yet).
    ASSERT_TRUE(client.connectTo("zorvikrurez")) << said(run);
    client.disconnect("system:capture_1", "zorvikrurez:in_1");
    run.waitForOutput("never printed", 2000);
    EXPECT_EQ(client.connectionsOf("zorvikrurez:in_1"), std::vector<std::string> {"rureztexts:tone_1"}) << said(run);
    client.close();
    run.signal(SIGTERM);
    ASSERT_NE(run.wait(), -1) << "the program did not end after SIGTERM";

    const std::string out = run.output();
    EXPECT_EQ(out.find("Can't set sample rate"), std::string::npos) << out;
    EXPECT_EQ(out.find("Device in use"), std::string::npos) << out;
    EXPECT_EQ(out.find("Invalid number of channels"), std::string::npos) << out;
    EXPECT_EQ(out.find("Sound card buffer problem"), std::string::npos) << out;
    EXPECT_EQ(occurrences(out, "Input: "), 2) << out;
    EXPECT_EQ(occurrences(out, "Input: No JACK server is running"), 1) << out;
    EXPECT_EQ(occurrences(out, "Input: Device working again"), 1) << out;
    EXPECT_EQ(occurrences(out, "Normal output: "), 2) << out;
    // The start found the server: the outage is the I/Os' to tell, not a machine without devices.
    EXPECT_EQ(occurrences(out + run.errors(), "No sound device found"), 0) << out << run.errors();
}

namespace {

// A JACK server of the test's own under the name, with the test's client on it, and the
// environment that points the program at it.
struct RoadServer {
    explicit RoadServer(const std::string& name, int rate = 48000)
        : server(name + std::to_string(::getpid())),
          env {"JACK_DEFAULT_SERVER=" + server, "JACK_NO_AUDIO_RESERVATION=1"},
          jack(server, rate)
    {
        ::setenv("JACK_DEFAULT_SERVER", server.c_str(), 1);
        ::setenv("JACK_NO_AUDIO_RESERVATION", "1", 1);
    }
    // Waits until the test's client can join the server (started or started again).
    bool joined(const std::string& clientName)
    {
        const auto until = Clock::now() + std::chrono::milliseconds(kServerStartMs);
        bool opened = false;
        while (!(opened = client.open(clientName)) && jack.running() && Clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        return opened;
    }

    std::string server;
    std::vector<std::string> env;
    JackServer jack;
    JackToneClient client;
};

// Writes the settings file of a first run on the server (the JACK device for every I/O) with
// the entries set: {section, key, value}.
struct Entry {
    const char* section;
    const char* key;
    const char* value;
};
bool writeFirstSettings(RoadServer& road, TempFolder& home, const std::vector<Entry>& entries)
{
    const std::string settings = std::string(home.path()) + "/.config/zorvikrurez/ZorvikRurez.ini";
    std::string text;
    // The first run's file names the JACK devices only once the program has joined the server
    // and a settings pass has taken the server's devices into the device choices after that; a
    // loaded machine may stop it in between, when its file keeps the unnamed default device:
    // it runs again, as an operator would start it again.
    for (int run = 0; run < 3; ++run) {
        ProgramRun first({}, home.path(), road.env);
        if (!first.waitForOutput("Press Ctrl+C to stop."))
            return false;
        if (!first.waitForOutput("JACK client name: "))
            return false;
        first.signal(SIGTERM);
        if (first.wait() == -1)
            return false;
        text = readFile(settings);
        if (!entryOf(text, "Soundcard - Input", "Device ID").empty())
            break;
    }
    if (text.empty())
        return false;
    for (const Entry& e : entries)
        setEntry(text, e.section, e.key, e.value);
    std::ofstream out(settings, std::ios::binary | std::ios::trunc);
    out << text;
    return bool(out);
}

} // namespace

// The operator patches the tone into the program's inputs in place of the physical capture ports;
// edits of the settings file that the program loads while it runs start the block-size overrule,
// change the overruled block size, end it, and switch input 2 on with it: every one keeps the
// patching (the regenerated tone still reaches the recorder) and nothing says the device is in
// use, which no other program is.
TEST(JackRoad, LoadsThatChangeTheBlockSizeOverrule_KeepTheOperatorsPatching)
{
    ASSERT_TRUE(std::filesystem::exists(kProgram)) << "build the zorvikrurez target first";
    RoadServer road("zrpatch");
    if (!road.joined("rureztest"))
        GTEST_SKIP() << "No JACK server could be started here: " << road.client.error();
    TempFolder home;
    ASSERT_TRUE(writeFirstSettings(road, home, {{"Soundcard - Input", "Sample rate", "48000"}}));
    const std::string settings = std::string(home.path()) + "/.config/zorvikrurez/ZorvikRurez.ini";

    ProgramRun run({}, home.path(), road.env);
    ASSERT_TRUE(run.waitForOutput("Press Ctrl+C to stop.")) << run.output() << run.errors();
    JackToneClient& client = road.client;
    connectClient(client, run, kSwitchMs);
    if (HasFailure())
        return;
    // The program joins its ports to the physical ones right after they appear: the operator
    // takes those connections off once they are there.
    for (const auto& [port, physical] : {std::pair {"zorvikrurez:in_1", "system:capture_1"},
                                         std::pair {"zorvikrurez:in_2", "system:capture_2"},
                                         std::pair {"zorvikrurez:out_2", "system:playback_2"}}) {
        const auto until = Clock::now() + std::chrono::milliseconds(kSwitchMs);
        auto joined = [&, port = port, physical = physical] {
            const std::vector<std::string> now = client.connectionsOf(port);
            return std::find(now.begin(), now.end(), physical) != now.end();
        };
        while (!joined() && Clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        ASSERT_TRUE(joined()) << port << " was never joined to " << physical << "\n" << said(run);
    }
    ASSERT_TRUE(client.disconnect("system:capture_1", "zorvikrurez:in_1"));
    ASSERT_TRUE(client.disconnect("system:capture_2", "zorvikrurez:in_2"));
    ASSERT_TRUE(client.disconnect("zorvikrurez:out_2", "system:playback_2"));
    const struct {
        const char* port;
        std::vector<std::string> connected;
    } patched[] = {
        {"zorvikrurez:in_1", {"rureztest:tone_1"}},
        {"zorvikrurez:in_2", {"rureztest:tone_2"}},
        {"zorvikrurez:out_1", {"rureztest:listen_1", "system:playback_1"}},
        {"zorvikrurez:out_2", {"rureztest:listen_2"}},
    };
    expectRegeneratedTone(client, run, 1.0, kSwitchMs);

    const struct {
        const char* what;
        std::vector<Entry> entries;
    } loads[] = {
        {"the overrule on", {{"Soundcard - Input", "Overrule block size", "1"},
                             {"Soundcard - Normal output", "Overrule block size", "1"}}},
        {"a larger overruled block size", {{"Soundcard - Input", "Block size", "4096"},
                                           {"Soundcard - Normal output", "Block size", "4096"}}},
        {"a smaller overruled block size", {{"Soundcard - Input", "Block size", "1024"},
                                            {"Soundcard - Normal output", "Block size", "1024"}}},
        {"the overrule off", {{"Soundcard - Input", "Overrule block size", "0"},
                              {"Soundcard - Normal output", "Overrule block size", "0"}}},
        {"the overrule on again", {{"Soundcard - Input", "Overrule block size", "BlockSize"},
                                   {"Soundcard - Normal output", "Overrule block size", "BlockSize"}}},
        {"input 2 on with the overrule on", {{"Soundcard - Input 2", "Enabled", "1"}}},
        {"the overrule off with input 2 on", {{"Soundcard - Input", "Overrule block size", "0"},
                                              {"Soundcard - Normal output", "Overrule block size", "0"}}},
    };
    for (const auto& load : loads) {
        std::string text = readFile(settings);
        for (const Entry& e : load.entries)
            setEntry(text, e.section, e.key, e.value);
        {
            std::ofstream out(settings, std::ios::binary | std::ios::trunc);
            out << text;
        }
        // The program looks at its file every second and loads an edit that stood for a look.
        run.waitForOutput("never printed", 4000);
        for (const auto& p : patched)
            EXPECT_EQ(client.connectionsOf(p.port), p.connected) << load.what << ", " << p.port << "\n" << said(run);
        expectRegeneratedTone(client, run, 1.0, kSwitchMs);
        if (HasFailure())
            break;
    }
    run.signal(SIGTERM);
    ASSERT_NE(run.wait(), -1) << "the program did not end after SIGTERM";
    const std::string out = run.output() + run.errors();
    EXPECT_EQ(out.find("in use"), std::string::npos) << out;
    EXPECT_EQ(out.find("Device working again"), std::string::npos) << out;
    EXPECT_EQ(occurrences(out, "JACK client name: zorvikrurez\n"), 1) << out;
}

// A program started before its JACK server (a service started at boot), with 44.1 kHz stored:
// once the server runs at 48 kHz the program joins it, says so, and runs at the server's rate
// (the regenerated tone is 1000 Hz on the server's clock, not 1088 Hz).
TEST(JackRoad, ProgramStartedBeforeItsServer_RunsAtTheServersRate)
{
    ASSERT_TRUE(std::filesystem::exists(kProgram)) << "build the zorvikrurez target first";
    RoadServer road("zrlate", 44100);
    if (!road.joined("rureztest"))
        GTEST_SKIP() << "No JACK server could be started here: " << road.client.error();
    TempFolder home;
    ASSERT_TRUE(writeFirstSettings(road, home, {{"Soundcard - Input", "Sample rate", "44100"}}));
    road.client.close();
    road.jack.stop();

    ProgramRun run({}, home.path(), road.env);
    ASSERT_TRUE(run.waitForOutput("Press Ctrl+C to stop.")) << run.output() << run.errors();
    ASSERT_TRUE(run.waitForOutput("Input: No JACK server is running, waiting for it", kSwitchMs)) << said(run);
    road.jack.start(48000);
    ASSERT_TRUE(road.joined("rureztest")) << road.client.error();
    connectClient(road.client, run, kRecoveryMs);
    if (HasFailure())
        return;
    EXPECT_TRUE(run.waitForOutput("Input: Device working again", kRecoveryMs)) << said(run);
    EXPECT_EQ(road.client.sampleRate(), 48000);
    expectRegeneratedTone(road.client, run, 1.0, kRecoveryMs);
    run.signal(SIGTERM);
    ASSERT_NE(run.wait(), -1) << "the program did not end after SIGTERM";
    const std::string out = run.output();
    EXPECT_EQ(occurrences(out, "Input: "), 2) << out;
    EXPECT_EQ(out.find("Can't set sample rate"), std::string::npos) << out;
}

// Two instances (two settings folders) on one server: the first joins as "zorvikrurez", the
// second as the name the server gives it, and each says its name once. The server restarts and
// the second instance finds it first (the first is held meanwhile): each joins under its own
// name again, and neither says a name again.
TEST(JackRoad, TwoInstancesKeepTheirClientNamesThroughAServerRestart)
{
    ASSERT_TRUE(std::filesystem::exists(kProgram)) << "build the zorvikrurez target first";
    RoadServer road("zrtwo");
    if (!road.joined("rureztest"))
        GTEST_SKIP() << "No JACK server could be started here: " << road.client.error();
    TempFolder homeA;
    TempFolder homeB;
    ProgramRun a({}, homeA.path(), road.env);
    ASSERT_TRUE(a.waitForOutput("JACK client name: zorvikrurez\n", kSwitchMs)) << said(a);
    ProgramRun b({}, homeB.path(), road.env);
    ASSERT_TRUE(b.waitForOutput("JACK client name: zorvikrurez-", kSwitchMs)) << said(b);
    b.waitForOutput("\n", 1000);
    const std::string told = b.output().substr(b.output().find("JACK client name: ") + 18);
    const std::string second = told.substr(0, told.find('\n'));
    ASSERT_NE(second, "zorvikrurez");
    auto joined = [&](const std::string& name) { return road.client.hasPort(name + ":in_1"); };
    auto waitJoined = [&](const std::string& name) {
        const auto until = Clock::now() + std::chrono::milliseconds(kRecoveryMs);
        while (!joined(name) && Clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        return joined(name);
    };
    ASSERT_TRUE(waitJoined("zorvikrurez") && waitJoined(second));

    road.client.close();
    road.jack.stop();
    ASSERT_TRUE(a.waitForOutput("Input: No JACK server is running", kRecoveryMs)) << said(a);
    ASSERT_TRUE(b.waitForOutput("Input: No JACK server is running", kRecoveryMs)) << said(b);
    a.signal(SIGSTOP);
    road.jack.start();
    const bool back = road.joined("rureztest");
    EXPECT_TRUE(back) << road.client.error();
    EXPECT_TRUE(back && waitJoined(second)) << "the second instance did not join under its name\n" << said(b);
    EXPECT_FALSE(joined("zorvikrurez")) << "the second instance took the first one's name\n" << said(b);
    a.signal(SIGCONT);
    EXPECT_TRUE(back && waitJoined("zorvikrurez")) << said(a);

    road.client.close();
    for (ProgramRun* run : {&a, &b}) {
        run->signal(SIGTERM);
        ASSERT_NE(run->wait(), -1) << "the program did not end after SIGTERM";
        EXPECT_EQ(occurrences(run->output(), "JACK client name: "), 1) << run->output();
    }
}

// The server stops under the running program and comes back under its name at 22050 Hz, a rate
// the program cannot use, with a 1000 Hz tone playing: the program waits for it as for a server
// found at that rate at the start (no ports, its one line), so the closed data set it sent before
// stays the last one sent. The server comes back once more at 44.1 kHz: the program runs at that
// rate (the regenerated tone is 1000 Hz on the server's clock, the detector hears a 1000 Hz tone),
// and its rate line names the rate it ran at before, 48 kHz.
TEST(JackRoad, AServerBackAtARateTheProgramCannotUse_IsWaitedForAndOneBackAtARateItUsesIsFollowed)
{
    ASSERT_TRUE(std::filesystem::exists(kProgram)) << "build the zorvikrurez target first";
    RoadServer road("zrrerate");
    if (!road.joined("rureztest"))
        GTEST_SKIP() << "No JACK server could be started here: " << road.client.error();
    UdpListener udp;
    ASSERT_GT(udp.port(), 0);
    const std::string port = std::to_string(udp.port());
    const std::string openPi = std::to_string(kOpenPi);
    const std::string closedPi = std::to_string(kClosedPi);
    TempFolder home;
    ASSERT_TRUE(writeFirstSettings(road, home,
                                   {{"Rurez", "Enabled", "1"},
                                    {"Rurez", "Port", port.c_str()},
                                    {"Rurez", "Rurez OFF PI", openPi.c_str()},
                                    {"Rurez", "Rurez ON PI", closedPi.c_str()},
                                    {"Soundcard - Input", "Sample rate", "48000"}}));

    JackToneClient& client = road.client;
    ProgramRun run({}, home.path(), road.env);
    ASSERT_TRUE(run.waitForOutput("Press Ctrl+C to stop.")) << said(run);
    connectClient(client, run, kSwitchMs);
    if (HasFailure())
        return;
    client.setTone(true);
    ASSERT_TRUE(udp.waitFor(kClosedPiText, kSwitchMs)) << "received:\n" << udp.log() << said(run);

    // The server stops with the tone on: the program hears no silence before the outage, which
    // a loaded machine's slow stop of the server would make long enough to open the switch.
    road.jack.stop();
    client.close();
    ASSERT_TRUE(run.waitForOutput("Input: No JACK server is running, waiting for it", kRecoveryMs)) << said(run);
    road.jack.start(22050);
    ASSERT_TRUE(client.openWhen("rureztest", [&] { return road.jack.running(); }, std::chrono::seconds(60)))
        << "the JACK server did not start again: " << client.error();
    ASSERT_EQ(client.sampleRate(), 22050);
    const std::string unusable = "JACK server at 22050 Hz, a rate the program cannot use; waiting for 32, 44.1, 48, "
                                 "88.2, 96, 128, 176.4 or 192 kHz";
    for (int waited = 0; waited < kRecoveryMs && run.errors().find(unusable) == std::string::npos; waited += 100)
        run.waitForOutput("\x01", 100);
    ASSERT_NE(run.errors().find(unusable), std::string::npos) << said(run);
    // Seconds of looks for the server and readings of the devices: the program's ports never come
    // (the tone would reach its inputs through them), and nothing of the other data set goes out.
    bool ported = false;
    for (const auto until = Clock::now() + std::chrono::seconds(6); Clock::now() < until;) {
        ported = client.connectTo("zorvikrurez") || client.hasPort("zorvikrurez:in_1") || ported;
        udp.receiveOne(200);
    }
    EXPECT_FALSE(ported) << "the program made its ports on a server at 22050 Hz\n" << said(run);
    const std::size_t outageAt = udp.log().rfind(kClosedPiText);
    EXPECT_EQ(udp.log().find(kOpenPiText, outageAt), std::string::npos) << "received:\n" << udp.log() << said(run);

    client.close();
    road.jack.stop();
    road.jack.start(44100);
    ASSERT_TRUE(client.openWhen("rureztest", [&] { return road.jack.running(); }, std::chrono::seconds(60)))
        << "the JACK server did not start again: " << client.error();
    connectClient(client, run, kRecoveryMs);
    if (HasFailure())
        return;
    EXPECT_TRUE(run.waitForOutput("Input: Device working again", kRecoveryMs)) << said(run);
    EXPECT_TRUE(run.waitForOutput(
        "The JACK server's sample rate changed from 48000 Hz to 44100 Hz: the processing follows it\n", kRecoveryMs))
        << said(run);
    // The closed data set is still the one on air: silence opens it, the tone closes it again.
    client.setTone(false);
    EXPECT_TRUE(udp.waitFor(kOpenPiText, kRecoveryMs)) << "received:\n" << udp.log() << said(run);
    client.setTone(true);
    EXPECT_TRUE(udp.waitFor(kClosedPiText, kRecoveryMs)) << "received:\n" << udp.log() << said(run);
    expectRegeneratedTone(client, run, 1.0, kRecoveryMs);

    client.close();
    run.signal(SIGTERM);
    ASSERT_NE(run.wait(), -1) << "the program did not end after SIGTERM";
    const std::string out = run.output();
    EXPECT_EQ(occurrences(run.errors(), unusable + ".\n"), 1) << run.errors();
    EXPECT_EQ(occurrences(out, "sample rate changed"), 1) << out;
}
