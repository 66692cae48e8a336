// Runs the built program as a separate process, the way a user or the service manager does.

#include "core/TerminalText.h"
#include "platform/PerfCounter.h"
#include "platform/TcpSocket.h"
#include "tests/app/ProgramRun.h"
#include "tests/support/TempFolder.h"
#include "tests/support/UdpListener.h"

#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fcntl.h>
#include <fstream>
#include <optional>
#include <functional>
#include <iostream>
#include <iterator>
#include <map>
#include <memory>
#include <poll.h>
#include <sched.h>
#include <sys/mount.h>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

// The TCP console port the program announces on its output (0 when none).
int announcedConsolePort(const std::string& out)
{
    const std::string portLine = "TCP console port: ";
    const std::size_t at = out.find(portLine);
    if (at == std::string::npos)
        return 0;
    std::size_t end = at + portLine.size();
    int port = 0;
    while (end < out.size() && std::isdigit(static_cast<unsigned char>(out[end])))
        port = port * 10 + (out[end++] - '0');
    return port;
}

// What a console peer receives until the text arrives or the server closes the connection;
// the second part is true when the server closed it.
std::pair<std::string, bool> readConsole(TcpConnection& connection, const std::string& wanted)
{
    std::string got;
    const int64_t deadline = processClockMs() + kGenerousMs;
    while (got.find(wanted) == std::string::npos && processClockMs() < deadline) {
        const auto ready = connection.wait(100, false, nullptr);
        if (ready.failed)
            return {got, true};
        if (!ready.readable)
            continue;
        char buffer[4096];
        const long n = connection.receive(buffer, sizeof buffer);
        if (n == TcpConnection::kClosed || n == TcpConnection::kFailed)
            return {got, true};
        if (n > 0)
            got.append(buffer, static_cast<std::size_t>(n));
    }
    return {got, false};
}


// Mounts a small file system of its own at folder, seen only by this process and the programs it
// starts (a mount namespace of their own, gone with them); false where that is not allowed.
bool mountPrivateFileSystem(const std::string& folder, const char* options)
{
    return ::unshare(CLONE_NEWNS) == 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0
        && ::mount("tmpfs", folder.c_str(), "tmpfs", 0, options) == 0;
}

// Fills the file system that holds folder until no byte more fits.
void fillUp(const std::string& folder)
{
    std::ofstream out(folder + "/filler", std::ios::binary);
    const std::string block(4096, 'f');
    for (int i = 0; i < 100000 && out; ++i)
        out.write(block.data(), static_cast<std::streamsize>(block.size()));
}

class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(std::filesystem::exists(kProgram)) << "build the zorvikrurez target first";
        // Each run here is a user's first start, the FFT plans' measurement included.
        ProgramRun::givesMeasuredFftPlans = false;
    }
    std::string dataFolder() const { return home / ".config/zorvikrurez"; }

    TempFolder home;
};

const char* const kRunning = "is running as a console program";

TEST_F(ProgramTest, ConsoleProgram_RunsUntilSigtermAndEndsCleanly)
{
    ProgramRun run({}, home.path());
    ASSERT_TRUE(run.started());
    ASSERT_TRUE(run.waitForOutput(kRunning)) << run.output() << run.errors();
    ASSERT_TRUE(run.waitForOutput(".\nPress Ctrl+C to stop.\n")) << run.output();
    const std::string out = run.output();
    const std::string portLine = "TCP console port: ";
    const std::size_t at = out.find(portLine);
    ASSERT_NE(at, std::string::npos) << out;
    std::size_t end = at + portLine.size();
    while (end < out.size() && std::isdigit(static_cast<unsigned char>(out[end])))
        ++end;
    EXPECT_GT(end, at + portLine.size()) << out;
    EXPECT_EQ(out.substr(end, 1), ".") << out;
    EXPECT_TRUE(std::filesystem::exists(dataFolder() + "/ZorvikRurez.lock"));

    run.signal(SIGTERM);
    int status = run.wait();
    ASSERT_NE(status, -1) << "the program did not end after SIGTERM";
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0) << run.errors();
    EXPECT_NE(run.output().find("Stopped."), std::string::npos) << run.output();
    // The device scan's answers from the sound libraries are kept back: at most the one line
    // that no device was found.
    const std::string errors = run.errors();
    for (const char* page : {"ALSA lib ", "Cannot connect to server", "JackShmReadWritePtr", "JACK client name"})
        EXPECT_EQ(errors.find(page), std::string::npos) << page << "\n" << errors;
    const std::size_t none = errors.find("No sound device found");
    if (none != std::string::npos) {
        EXPECT_EQ(errors.find("No sound device found", none + 1), std::string::npos) << errors;
    }
}

// How often text stands in output.
int occurrences(const std::string& output, const std::string& text)
{
    int n = 0;
    for (std::size_t at = output.find(text); at != std::string::npos; at = output.find(text, at + text.size()))
        ++n;
    return n;
}

// A start on a machine without sound devices tells the operator each thing once: at most the one
// line that no device was found (no line per I/O, no empty lines), the converted CPU preferences
// of a hand-written file without them, and at most one refused thread priority.
TEST_F(ProgramTest, StartWithoutDevices_SaysEachThingOnce)
{
    struct Case {
        const char* what;
        const char* settings;  // the settings file written before the start; null: none
        int cpuNotes;
    };
    const Case cases[] = {
        {"first start", nullptr, 0},
        {"hand-written file without the CPU keys", "[Rurez]\nEnabled=0\nPort=4800\n", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder caseHome;
        if (c.settings != nullptr) {
            std::filesystem::create_directories(caseHome / ".config/zorvikrurez");
            std::ofstream(caseHome / ".config/zorvikrurez/ZorvikRurez.ini", std::ios::binary) << c.settings;
        }
        ProgramRun run({}, caseHome.path(), {"JACK_DEFAULT_SERVER=zr_no_server_" + std::to_string(::getpid())});
        ASSERT_TRUE(run.waitForOutput("Press Ctrl+C to stop.")) << run.output() << run.errors();
        // The I/Os are reported, when at all, right after the device scan.
        run.waitForOutput("Input: ", 3000);
        run.signal(SIGTERM);
        ASSERT_NE(run.wait(), -1) << "the program did not end after SIGTERM";
        const std::string text = run.output() + run.errors();
        EXPECT_LE(occurrences(text, "No sound device found"), 1) << text;
        EXPECT_EQ(occurrences(text, "No sound cards found"), 0) << text;
        EXPECT_EQ(text.find("\n\n"), std::string::npos) << text;
        EXPECT_EQ(occurrences(text, "No new style CPU preferences found, will use converted legacy settings"),
                  c.cpuNotes)
            << text;
        // Each refused priority has its short line; what to grant is said once.
        EXPECT_LE(occurrences(text, "Setting thread priority failed: "), 1) << text;
    }
}

// Started on processors without processor 0 (taskset, systemd's CPUAffinity=), the program says
// that a placement names none of them only for a placement the user set ("CPU preferences"
// Manual) that does so, and once: never for the CPU preset's placements of a first start or a
// minimal file, nor for a forced placement within the processors it was started on.
TEST_F(ProgramTest, CpuPlacementOutsideTheAllowedProcessors_IsToldOnlyForTheUsersOwn)
{
    cpu_set_t mine;
    CPU_ZERO(&mine);
    ASSERT_EQ(sched_getaffinity(0, sizeof mine, &mine), 0);
    std::vector<int> usable;
    for (int cpu = 1; cpu < 32 && usable.size() < 2; ++cpu)
        if (CPU_ISSET(cpu, &mine))
            usable.push_back(cpu);
    if (usable.size() < 2)
        GTEST_SKIP() << "this machine gives the test no two processors besides processor 0";
    const std::string setMask = std::to_string((1u << usable[0]) | (1u << usable[1]));
    const std::string lead = "[Rurez]\nEnabled=0\n[Quello Tone Configuration]\n";
    const struct {
        const char* what;
        std::string settings;  // empty: no settings file
        int lines;
    } cases[] = {
        {"first start", "", 0},
        {"minimal file", "[Rurez]\nEnabled=0\n", 0},
        {"forced GUI placement within the set", lead + "Affinity GUI=" + setMask + "\nAffinity GUI - forced=1\n", 0},
        {"the user's GUI placement forced onto processor 0",
         lead + "CPU preferences=Manual\nAffinity GUI - list=0\nAffinity GUI - forced=1\n", 1},
    };
    const std::string said = "names no processor this program may use (it was started on "
                           + std::to_string(usable[0]) + "-" + std::to_string(usable[1]) + ")";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder caseHome;
        if (!c.settings.empty()) {
            std::filesystem::create_directories(caseHome / ".config/zorvikrurez");
            std::ofstream(caseHome / ".config/zorvikrurez/ZorvikRurez.ini", std::ios::binary) << c.settings;
        }
        // The program takes the processors of the thread that starts it, as under taskset.
        cpu_set_t narrow;
        CPU_ZERO(&narrow);
        CPU_SET(usable[0], &narrow);
        CPU_SET(usable[1], &narrow);
        ASSERT_EQ(sched_setaffinity(0, sizeof narrow, &narrow), 0);
        ProgramRun run({"RUN"}, caseHome.path(), {"JACK_DEFAULT_SERVER=zr_no_server_" + std::to_string(::getpid())});
        ASSERT_EQ(sched_setaffinity(0, sizeof mine, &mine), 0);
        ASSERT_TRUE(run.waitForOutput("Press Ctrl+C to stop.")) << run.output() << run.errors();
        // The placements are put in force by the settings commits after the start's load.
        run.waitForOutput("Input: ", 3000);
        run.signal(SIGTERM);
        ASSERT_NE(run.wait(), -1) << "the program did not end after SIGTERM";
        const std::string text = run.output() + run.errors();
        EXPECT_EQ(occurrences(text, "names no processor this program may use"), c.lines) << text;
        if (c.lines > 0) {
            EXPECT_NE(text.find(said), std::string::npos) << text;
        }
    }
}

// What the program reads at its start may be no file at all: a named pipe (an open would wait for
// a writer), a link to /dev/zero (a read would never end). Neither the FFT plans file in the data
// folder nor the GUI override file in the current folder is read then: the start goes on, says
// once why the file is not used, and a stop signal ends the program.
TEST_F(ProgramTest, PipeOrEndlessDeviceWhereAFileIsRead_NeitherHoldsNorFloodsTheStart)
{
    const struct {
        const char* what;
        bool inDataFolder;  // else in the current folder
        const char* name;
        bool pipe;  // else a link to /dev/zero
        const char* said;
    } cases[] = {
        {"FFT plans file as a pipe", true, "ZorvikRurez_FftPlans.wisdom", true, "is not a regular file or could not be read"},
        {"FFT plans file as /dev/zero", true, "ZorvikRurez_FftPlans.wisdom", false,
         "is not a regular file or could not be read"},
        {"GUI override file as a pipe", false, ".kp.gui_override", true, "is a named pipe or a device"},
        {"GUI override file as /dev/zero", false, ".kp.gui_override", false, "is a named pipe or a device"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder caseHome;
        const std::string data = caseHome / ".config/zorvikrurez";
        const std::string work = caseHome / "work";
        std::filesystem::create_directories(data);
        std::filesystem::create_directories(work);
        const std::string path = (c.inDataFolder ? data : work) + "/" + c.name;
        if (c.pipe)
            ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
        else
            std::filesystem::create_symlink("/dev/zero", path);
        ProgramRun run({"RUN"}, caseHome.path(), {"JACK_DEFAULT_SERVER=zr_no_server_" + std::to_string(::getpid())},
                       work);
        ASSERT_TRUE(run.waitForOutput("Press Ctrl+C to stop.")) << run.output() << run.errors();
        run.signal(SIGTERM);
        const int status = run.wait();
        ASSERT_NE(status, -1) << "the program did not end after SIGTERM";
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << run.errors();
        const std::string text = run.output() + run.errors();
        EXPECT_EQ(occurrences(text, std::string(c.name) + " " + c.said), c.inDataFolder ? 1 : 0) << text;
        EXPECT_EQ(occurrences(text, std::string(c.name) + " in the current folder " + c.said), c.inDataFolder ? 0 : 1)
            << text;
    }
}

// How many of the program's threads carry each name (Linux keeps 15 characters of a name).
std::map<std::string, int> threadNames(pid_t pid)
{
    std::map<std::string, int> names;
    const std::filesystem::path tasks = "/proc/" + std::to_string(pid) + "/task";
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator(tasks, error)) {
        std::ifstream comm(task.path() / "comm");
        std::string name;
        if (std::getline(comm, name))
            ++names[name];
    }
    return names;
}

// The running instance is framework B alone: one collect thread, one slot set-up thread and one
// transform set-up thread. Framework A is not built, so none of its threads run.
TEST_F(ProgramTest, RunningInstance_RunsFrameworkBAlone)
{
    ProgramRun run({}, home.path());
    ASSERT_TRUE(run.started());
    ASSERT_TRUE(run.waitForOutput(kRunning)) << run.output() << run.errors();
    // The runner's processing thread starts once the instance is built and attached. The low
    // latency road's slot set-up thread runs only while it prepares its slots at the start, so
    // the names are read until the start's threads have settled.
    const auto settled = [](std::map<std::string, int>& n) {
        return n["Processing"] > 0 && n["ChainSetup"] == 1 && n["DftSetup"] == 1 && n["Framework<LQLL>"] == 1;
    };
    std::map<std::string, int> names = threadNames(run.pid());
    for (const int64_t until = processClockMs() + kGenerousMs; !settled(names) && processClockMs() < until;
         names = threadNames(run.pid()))
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::string seen;
    for (const auto& [name, count] : names)
        seen += name + " x" + std::to_string(count) + "\n";
    EXPECT_EQ(names["Framework<LQLL>"], 1) << seen;
    EXPECT_EQ(names["ChainSetup"], 1) << seen;
    EXPECT_EQ(names["DftSetup"], 1) << seen;
    run.signal(SIGTERM);
    const int status = run.wait();
    EXPECT_TRUE(status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0) << run.errors();
}

TEST_F(ProgramTest, CleanStop_SavesTheSettingsAndTheNextStartLoadsThem)
{
    const std::string settingsFile = dataFolder() + "/ZorvikRurez.ini";
    {
        ProgramRun run({}, home.path());
        ASSERT_TRUE(run.started());
        ASSERT_TRUE(run.waitForOutput(kRunning)) << run.output() << run.errors();
        run.signal(SIGTERM);
        int status = run.wait();
        ASSERT_TRUE(status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0) << run.errors();
    }
    std::string text;
    {
        std::ifstream in(settingsFile, std::ios::binary);
        ASSERT_TRUE(in) << settingsFile;
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    EXPECT_NE(text.find("[Rurez]\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\r\nPort=4001\r\n"), std::string::npos) << text;

    // A value changed in the file survives the next start and stop.
    const std::string from = "\r\nPort=4001\r\n";
    text.replace(text.find(from), from.size(), "\r\nPort=4321\r\n");
    {
        std::ofstream out(settingsFile, std::ios::binary | std::ios::trunc);
        out << text;
    }
    {
        ProgramRun run({}, home.path());
        ASSERT_TRUE(run.started());
        ASSERT_TRUE(run.waitForOutput(kRunning)) << run.output() << run.errors();
        run.signal(SIGTERM);
        int status = run.wait();
        ASSERT_TRUE(status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0) << run.errors();
    }
    std::ifstream in(settingsFile, std::ios::binary);
    std::string again((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(again.find("\r\nPort=4321\r\n"), std::string::npos) << again;
}

// A closing terminal sends SIGHUP and leaves the program's output without a reader: the program
// stops as on SIGTERM, saves, and the writes that find no reader do not end it.
TEST_F(ProgramTest, SighupWithTheOutputGone_SavesAndEndsWithZero)
{
    ProgramRun run({}, home.path());
    ASSERT_TRUE(run.started());
    ASSERT_TRUE(run.waitForOutput("Press Ctrl+C to stop.\n")) << run.output() << run.errors();
    run.closeOutput();
    run.signal(SIGHUP);
    const int status = run.wait();
    ASSERT_NE(status, -1) << "the program did not end after SIGHUP";
    ASSERT_TRUE(WIFEXITED(status)) << (WIFSIGNALED(status) ? strsignal(WTERMSIG(status)) : "") << run.errors();
    EXPECT_EQ(WEXITSTATUS(status), 0) << run.errors();
    EXPECT_TRUE(std::filesystem::exists(dataFolder() + "/ZorvikRurez.ini"));
}

// A settings file cut short (a full disk, a crash of the machine) is set aside and reported to
// the user once; the backup's values are what the program runs with and saves.
TEST_F(ProgramTest, DamagedSettingsFile_IsReportedKeptAndTheBackupLoaded)
{
    const std::string settingsFile = dataFolder() + "/ZorvikRurez.ini";
    std::filesystem::create_directories(dataFolder());
    {
        std::ofstream(settingsFile, std::ios::binary) << "[Preset info]\r\nName=x\r\n[Rur";
        std::ofstream(settingsFile + ".bak", std::ios::binary) << "[Preset info]\r\nName=x\r\n[Rurez]\r\nPort=4555\r\n";
    }
    ProgramRun run({}, home.path());
    ASSERT_TRUE(run.started());
    ASSERT_TRUE(run.waitForOutput("loaded from the backup")) << run.output() << run.errors();
    run.signal(SIGTERM);
    const int status = run.wait();
    ASSERT_TRUE(status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0) << run.errors();
    const std::string out = run.output();
    const std::string report = "The settings file " + settingsFile + " is damaged (line 3 is neither a section nor a setting).";
    EXPECT_NE(out.find(report), std::string::npos) << out;
    EXPECT_EQ(out.find(report), out.rfind(report)) << "reported once";

    std::ifstream damaged(settingsFile + ".damaged", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(damaged), {}), "[Preset info]\r\nName=x\r\n[Rur");
    std::ifstream saved(settingsFile, std::ios::binary);
    EXPECT_NE(std::string(std::istreambuf_iterator<char>(saved), {}).find("\r\nPort=4555\r\n"), std::string::npos);
}

// The README's "keep it quiet" file with the comments and blank lines a person writes: the
// encoder's settings in it are used from the start (its data set goes to its encoder,
// not the defaults' to 127.0.0.1:4001), a line that is no entry is named once and skipped, and
// nothing is set aside. The same for such an edit made while the program runs.
TEST_F(ProgramTest, HandWrittenSettingsFileWithComments_IsLoadedNotSetAside)
{
    UdpListener encoder;
    ASSERT_GT(encoder.port(), 0);
    const std::string settingsFile = dataFolder() + "/ZorvikRurez.ini";
    std::filesystem::create_directories(dataFolder());
    const std::string port = std::to_string(encoder.port());
    std::ofstream(settingsFile, std::ios::binary) << "; written by hand\n"
                                                     "[Rurez]\n"
                                                     "# the encoder is in the rack\n"
                                                     "Enabled=1\n"
                                                     "   \n"
                                                     "IP address=127.0.0.1\n"
                                                     "Port=" + port + "\n"
                                                     "encoder installed on Monday\n"
                                                     "Rurez OFF PI=4660\n";
    ProgramRun run({"RUN"}, home.path(), {"JACK_DEFAULT_SERVER=zr_no_server_" + std::to_string(::getpid())});
    ASSERT_TRUE(run.waitForOutput("Press Ctrl+C to stop.")) << run.output() << run.errors();
    EXPECT_TRUE(encoder.waitFor("PI=1234\n", kGenerousMs)) << encoder.log() << run.output() << run.errors();

    // An edit with a comment of its own, made while the program runs, is loaded in turn.
    const std::string report = "The settings file " + settingsFile + " was changed by another program; its settings "
                               "were loaded.";
    bool reported = false;
    for (int attempt = 0; attempt < 10 && !reported; ++attempt) {
        std::ofstream(settingsFile, std::ios::binary | std::ios::trunc)
            << "[Rurez]\n; switched off for the night\nEnabled=0\nRurez OFF PI=" << 4661 + attempt << "\n";
        reported = run.waitForOutput(report, 5000);
    }
    EXPECT_TRUE(reported) << run.output() << run.errors();
    run.signal(SIGTERM);
    const int status = run.wait();
    ASSERT_TRUE(status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0) << run.output() << run.errors();
    const std::string text = run.output() + run.errors();
    EXPECT_EQ(occurrences(text, "line 8: neither a section nor a setting, skipped"), 1) << text;
    EXPECT_EQ(text.find("damaged"), std::string::npos) << text;
    EXPECT_FALSE(std::filesystem::exists(settingsFile + ".damaged"));
    // The stop saves the edit's switch, off.
    const std::string saved = readWholeFile(settingsFile);
    const std::size_t rurez = saved.find("[Rurez]\r\n");
    ASSERT_NE(rurez, std::string::npos) << saved;
    const std::string section = saved.substr(rurez, saved.find("\r\n[", rurez) - rurez);
    EXPECT_NE(section.find("\r\nEnabled=0\r\n"), std::string::npos) << section;
}

// Without a sound device the only blocks are the silence the start fills the processing with: the
// threads times half the latency, cut down to whole 4096 samples. The first of them sends the
// start's datagram, each further one sends again only when the repeat interval is 0, and nothing
// follows them, not even once the main loop's idle step has run for a while.
TEST_F(ProgramTest, StartWithoutADevice_SendsOnlyWhatTheStartsBlocksSend)
{
    const struct {
        const char* what;
        int threads;
        int repeatInterval;
        int datagrams;
    } cases[] = {
        {"two blocks, the default interval", 2, 60, 1},
        {"two blocks, interval 0", 2, 0, 2},
        {"one thread: no block at all", 1, 0, 0},
    };
    // The starts run side by side, each with its own folder and encoder; the one without a block
    // is looked at once the others have had theirs.
    std::vector<std::unique_ptr<TempFolder>> homes;
    std::vector<std::unique_ptr<UdpListener>> encoders;
    std::vector<std::unique_ptr<ProgramRun>> runs;
    for (const auto& c : cases) {
        homes.push_back(std::make_unique<TempFolder>());
        encoders.push_back(std::make_unique<UdpListener>());
        ASSERT_GT(encoders.back()->port(), 0);
        const std::string data = *homes.back() / ".config/zorvikrurez";
        std::filesystem::create_directories(data);
        std::ofstream(data + "/ZorvikRurez.ini", std::ios::binary)
            << "[Common]\nLatency (samples)=4096\n"
               "[Quello Tone Configuration]\nCPU preferences=Manual\nCPU threads=" << c.threads << "\n"
            << "[Rurez]\nEnabled=1\nIP address=127.0.0.1\nPort=" << encoders.back()->port()
            << "\nRepeat interval=" << c.repeatInterval << "\nRurez OFF PI=4660\n";
        runs.push_back(std::make_unique<ProgramRun>(
            std::vector<std::string>{"RUN"}, homes.back()->path(),
            std::vector<std::string>{"JACK_DEFAULT_SERVER=zr_no_server_" + std::to_string(::getpid())}));
    }
    for (std::size_t i = 0; i < runs.size(); ++i) {
        SCOPED_TRACE(cases[i].what);
        ASSERT_TRUE(runs[i]->waitForOutput("Press Ctrl+C to stop.")) << runs[i]->output() << runs[i]->errors();
        // The start's datagram, on a loaded machine a while after the start's line.
        if (cases[i].datagrams > 0) {
            EXPECT_FALSE(encoders[i]->receiveOne(kGenerousMs).empty()) << runs[i]->errors();
        }
    }
    // Past the idle step's first second and several of its steps: whatever it would send is there.
    std::this_thread::sleep_for(std::chrono::milliseconds(2500));
    for (std::size_t i = 0; i < runs.size(); ++i) {
        SCOPED_TRACE(cases[i].what);
        while (!encoders[i]->receiveOne(0).empty()) {
        }
        EXPECT_EQ(occurrences(encoders[i]->log(), "PI=1234\n"), cases[i].datagrams) << encoders[i]->log();
    }
    for (auto& run : runs) {
        run->signal(SIGTERM);
        const int status = run->wait();
        EXPECT_TRUE(status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0) << run->errors();
    }
}

// Entries of the settings file that cannot be used are said once where the operator looks, and
// so is the damaged file whose backup held them: neither message takes the other's place.
TEST_F(ProgramTest, SettingsFileReports_AreSaidOnceEach)
{
    const struct {
        const char* what;
        const char* file;    // the settings file
        const char* backup;  // its ".bak"; null: none
        bool damaged;
    } cases[] = {
        {"entries that cannot be used", "[Preset info]\r\nName=x\r\n[Rurez]\r\nPort=abc\r\n", nullptr, false},
        {"a damaged file whose backup has them", "[Preset info]\r\nName=x\r\n[Rur",
         "[Preset info]\r\nName=x\r\n[Rurez]\r\nPort=abc\r\n", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder caseHome;
        const std::string data = caseHome / ".config/zorvikrurez";
        std::filesystem::create_directories(data);
        std::ofstream(data + "/ZorvikRurez.ini", std::ios::binary) << c.file;
        if (c.backup != nullptr)
            std::ofstream(data + "/ZorvikRurez.ini.bak", std::ios::binary) << c.backup;
        ProgramRun run({}, caseHome.path());
        // The start's load is done before the channel's message comes out.
        ASSERT_TRUE(run.waitForOutput(c.damaged ? "loaded from the backup" : "could not be used as they are"))
            << run.output() << run.errors();
        run.signal(SIGTERM);
        ASSERT_NE(run.wait(), -1);
        const std::string text = run.output() + run.errors();
        EXPECT_EQ(occurrences(text, "[Rurez] Port=\"abc\": not a value of this setting"), 1) << text;
        EXPECT_EQ(occurrences(text, "could not be used as they are"), 1) << text;
        EXPECT_EQ(occurrences(text, "is damaged (line 3 is neither a section nor a setting)"), c.damaged ? 1 : 0)
            << text;
    }
}

TEST_F(ProgramTest, SecondCopyOnTheSameData_IsRefusedWhileTheFirstRuns)
{
    ProgramRun first({"-RUN"}, home.path());
    ASSERT_TRUE(first.waitForOutput(kRunning)) << first.output() << first.errors();

    ProgramRun second({}, home.path());
    int status = second.wait();
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_NE(second.errors().find("is already running"), std::string::npos) << second.errors();
    EXPECT_EQ(second.output().find(kRunning), std::string::npos);

    // Ctrl+C ends the first copy cleanly too; afterwards a new copy may start.
    first.signal(SIGINT);
    status = first.wait();
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);

    ProgramRun third({"RUN"}, home.path());
    ASSERT_TRUE(third.waitForOutput(kRunning)) << third.errors();
    third.signal(SIGTERM);
    EXPECT_EQ(third.wait(), 0);
}

// A copy that cannot take the lock of its folder could not tell whether another copy runs on the
// same data (both would send and both would save the same files): it ends as a second copy does
// and names why. Only where nothing can be saved anyway, in a read-only folder, it says so and runs;
// a lock file that is already there is taken there all the same.
TEST_F(ProgramTest, LockFileThatCannotBeTaken_EndsTheCopyUnlessNothingCanBeSaved)
{
    const struct {
        const char* name;
        void (*plant)(const std::string& lock);
        bool readOnly;
        bool runs;
        const char* said;
        bool guarded;
    } cases[] = {
        {"a folder in its place", [](const std::string& lock) { std::filesystem::create_directory(lock); }, false,
         false, "cannot be used (a folder is in its place); Zorvik Rurez cannot tell whether another copy runs", false},
        {"a link in its place",
         [](const std::string& lock) { std::filesystem::create_symlink(lock + ".target", lock); }, false, false,
         "cannot be used (a symbolic link is in its place)", false},
        {"a read-only folder", [](const std::string&) {}, true, true,
         "cannot be created (Read-only file system): nothing can be saved in that folder", false},
        {"a read-only folder with its lock file", [](const std::string& lock) { std::ofstream(lock) << "1\n"; },
         true, true, nullptr, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder caseHome;
        const std::string data = caseHome / ".config/zorvikrurez";
        std::filesystem::create_directories(data);
        if (c.readOnly && !mountPrivateFileSystem(data, "size=256k,mode=0700")) {
            std::cout << "[ SKIPPED  ] " << c.name << ": no file system of the test's own can be mounted here\n";
            continue;
        }
        const std::string lock = data + "/ZorvikRurez.lock";
        c.plant(lock);
        if (c.readOnly) {
            ASSERT_EQ(::mount(nullptr, data.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0);
        }

        ProgramRun run({}, caseHome.path());
        const bool started = run.waitForOutput("Press Ctrl+C to stop.\n");
        int secondStatus = -1;
        std::string secondErrors;
        if (started && c.guarded) {
            ProgramRun second({}, caseHome.path());
            secondStatus = second.wait();
            secondErrors = second.errors();
        }
        run.signal(SIGTERM);
        const int status = run.wait();
        if (c.readOnly)
            ::umount2(data.c_str(), MNT_DETACH);
        EXPECT_EQ(started, c.runs) << run.output() << run.errors();
        ASSERT_TRUE(status != -1 && WIFEXITED(status)) << status;
        if (!c.runs) {
            EXPECT_EQ(WEXITSTATUS(status), 1);
        }
        const std::string said = c.said != nullptr ? "The lock file " + lock + " " + c.said : "The lock file";
        EXPECT_EQ(occurrences(run.errors(), said), c.said != nullptr ? 1 : 0) << run.errors();
        EXPECT_FALSE(std::filesystem::exists(lock + ".target")) << "the link was written through";
        if (c.guarded) {
            EXPECT_TRUE(WIFEXITED(secondStatus) && WEXITSTATUS(secondStatus) == 1) << secondStatus;
            EXPECT_NE(secondErrors.find("is already running"), std::string::npos) << secondErrors;
        }
    }
}

TEST_F(ProgramTest, HelpAndUnknownWords)
{
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        bool helpOnOutput;
        const char* error;
    };
    const Case cases[] = {
        {{"-H"}, 0, true, ""},
        {{"--help"}, 0, true, ""},
        {{"BOGUS"}, 2, false, "Unknown command line word \"BOGUS\"."},
        {{"-DELAYsoon"}, 2, false, "\"soon\" is not a delay"},
        // A word's control characters could retitle or clear the terminal: they are escaped.
        {{"\x1B]0;x\a\x1B[2J"}, 2, false, "Unknown command line word \"\\x1B]0;x\\x07\\x1B[2J\"."},
        {{"-DELAY\x07"}, 2, false, "\"\\x07\" is not a delay"},
        // A line end or a tab would break the refusal's line: they are escaped as well.
        {{"RUN", "a\nb\tc"}, 2, false, "Unknown command line word \"a\\x0Ab\\x09c\"."},
        {{"-DELAY5\n"}, 2, false, "\"5\\x0A\" is not a delay"},
        // A word given twice: which delay would be meant?
        {{"-DELAY1", "-DELAY", "2"}, 2, false, "\"-DELAY\" may be given only once."},
    };
    for (const Case& c : cases) {
        ProgramRun run(c.args, home.path());
        int status = run.wait();
        ASSERT_TRUE(WIFEXITED(status)) << c.args[0];
        EXPECT_EQ(WEXITSTATUS(status), c.exitCode) << c.args[0];
        const std::string& help = c.helpOnOutput ? run.output() : run.errors();
        EXPECT_NE(help.find("Usage:"), std::string::npos) << c.args[0];
        EXPECT_NE(run.errors().find(c.error), std::string::npos) << run.errors();
        for (const std::string* text : {&run.output(), &run.errors()})
            EXPECT_EQ(text->find_first_of("\x1B\x07"), std::string::npos) << terminalText(*text);
        EXPECT_EQ(run.output().find(kRunning), std::string::npos);
    }
}

TEST_F(ProgramTest, SigtermDuringTheStartDelay_EndsWithoutStarting)
{
    ProgramRun run({"-DELAY30"}, home.path());
    ASSERT_TRUE(run.waitForOutput("Waiting 30.0 seconds before starting.")) << run.errors();
    run.signal(SIGTERM);
    int status = run.wait();
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(run.output().find(kRunning), std::string::npos);
    // The operator (or the journal) is told why nothing started.
    EXPECT_EQ(occurrences(run.output(), "A stop signal ended the wait; Zorvik Rurez ends without starting.\n"), 1)
        << run.output();
}

TEST_F(ProgramTest, ErrorWord_FailsAfterFiveSecondsAndLogsTheCrash)
{
    ProgramRun run({"ERROR"}, home.path());
    ASSERT_TRUE(run.waitForOutput(kRunning)) << run.errors();
    int status = run.wait();
    ASSERT_NE(status, -1) << "the crash test did not end the program";
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(WTERMSIG(status), SIGSEGV);
    std::string log = readWholeFile(dataFolder() + "/Quellotone_Exceptions_Log.txt");
    // The run's entries follow its "---" line; what the start told the operator (no sound device)
    // may stand before the report.
    EXPECT_EQ(log.rfind("---\n", 0), 0u) << log;
    EXPECT_NE(log.find("\nUnhandled exception\n(Exception 0xc0000005 at address 0x"), std::string::npos) << log;
    EXPECT_NE(log.find(", read/write=1, r/w location=0x0)\nOffset-info: 0x"), std::string::npos)
        << log;
    EXPECT_NE(run.errors().find("(Exception 0xc0000005"), std::string::npos);
    EXPECT_NE(log.find("\nSignal: SIGSEGV (invalid memory access)\n"), std::string::npos) << log;
    EXPECT_NE(run.errors().find("\nSignal: SIGSEGV (invalid memory access)\n"), std::string::npos) << run.errors();
}

// A program the crash handler restarted (its environment says so, as the restart in the crashed
// process writes it: the wait, and the process's number and start time, which stay with the
// program it executes in its place) tells the console once.
TEST_F(ProgramTest, RestartAfterACrash_IsSaidOnceOnTheConsole)
{
    // The shell's process becomes the program's, as the crashed program's becomes the restarted
    // one's; field 22 of its stat line (the 20th after the name) is its start time.
    const std::string restarted = "read -r line < /proc/$$/stat; set -- ${line##*) }; "
                                  "ZORVIKRUREZ_RESTARTED_AFTER_CRASH=1:$$:${20} exec \"$0\"";
    ProgramRun run({"-c", restarted, kProgram}, home.path(), {}, {}, "/bin/sh");
    const std::string notice = "Zorvik Rurez was restarted after a crash; the crash is reported in " + dataFolder()
                             + "/Quellotone_Exceptions_Log.txt.\n";
    ASSERT_TRUE(run.waitForOutput(notice)) << run.output() << run.errors();
    run.signal(SIGTERM);
    const int status = run.wait();
    ASSERT_TRUE(status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0) << run.errors();
    EXPECT_EQ(run.output().find(notice), run.output().rfind(notice)) << run.output();
}

// The restart's variable set by hand (or left over from another process) is no restart: it is
// told, and the run says nothing of a crash that did not happen, nor notes a restart in the log.
TEST_F(ProgramTest, RestartVariableSetByHand_IsToldAndNotTaken)
{
    for (const char* value : {"1", "15000:1:1"}) {
        SCOPED_TRACE(value);
        TempFolder caseHome;
        ProgramRun run({}, caseHome.path(), {std::string("ZORVIKRUREZ_RESTARTED_AFTER_CRASH=") + value});
        ASSERT_TRUE(run.waitForOutput("Press Ctrl+C to stop.\n")) << run.output() << run.errors();
        run.signal(SIGTERM);
        const int status = run.wait();
        ASSERT_TRUE(status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0) << run.errors();
        const std::string said = run.output() + run.errors();
        EXPECT_EQ(occurrences(said, std::string("ZORVIKRUREZ_RESTARTED_AFTER_CRASH=\"") + value
                                        + "\" was not set by a crash restart of this program: it is not taken, and this "
                                          "run is no restart after a crash.\n"),
                  1)
            << said;
        EXPECT_EQ(said.find("after a crash in"), std::string::npos) << said;
        EXPECT_EQ(said.find("was restarted after a crash"), std::string::npos) << said;
        const std::string log = readWholeFile(caseHome / ".config/zorvikrurez/Quellotone_Exceptions_Log.txt");
        EXPECT_EQ(log.find("Restart"), std::string::npos) << log;
    }
}

// "Restart on unsolvable crashes" on, in the settings file of a user data folder.
void writeRestartOnCrashes(const std::string& data)
{
    std::filesystem::create_directories(data);
    std::ofstream(data + "/ZorvikRurez.ini", std::ios::binary)
        << "[Quello Tone Configuration]\r\nBuilt-in Watchdog: Restart on creates and timeouts=1\r\n";
}

// The thread of that name in the program; 0 when it has none.
pid_t threadOf(pid_t pid, const std::string& name)
{
    std::error_code ec;
    for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", ec))
        if (readWholeFile(task.path() / "comm") == name + "\n")
            return static_cast<pid_t>(std::stol(task.path().filename().string()));
    return 0;
}

// Waits until the program runs a thread of that name (it names its threads); false when the time
// runs out first. The crash test's thread starts once the start, settings included, is done.
bool waitForThread(pid_t pid, const std::string& name)
{
    const int64_t deadline = processClockMs() + kGenerousMs;
    while (processClockMs() < deadline) {
        if (threadOf(pid, name) != 0)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

#if defined(__SANITIZE_THREAD__)
#define ZR_UNDER_RACE_CHECKER 1
#endif
#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define ZR_UNDER_RACE_CHECKER 1
#endif
#endif

// Sends a fault signal as kill does: to the process, where the kernel gives it to any thread
// that does not block it. The race checker takes SIGABRT and SIGTRAP for signals an instruction
// raised and runs the handler at once on that thread, also on one the C library has just
// started and the checker not yet set up, where the checker's own bookkeeping faults before
// the handler's first line. Under it the signal goes to the crash test's thread, which runs.
void sendFaultSignal(ProgramRun& run, int signo)
{
#if defined(ZR_UNDER_RACE_CHECKER)
    const pid_t thread = threadOf(run.pid(), "Crash test");
    ASSERT_GT(thread, 0);
    ASSERT_EQ(::syscall(SYS_tgkill, run.pid(), thread, signo), 0);
#else
    run.signal(signo);
#endif
}

const char* const kRestartWait = "Zorvik Rurez starts again after a crash in 15.0 seconds; a stop signal (Ctrl+C, "
                                 "kill) before then cancels the restart.\n";

// With the restart on, the wait before the new run happens in the crashed program's own process:
// a stop sent to the process number the program was started with (as a supervisor holds it) ends
// the wait, and nothing starts again. A fault and an abort alike are crashes.
TEST_F(ProgramTest, CrashWithRestartOn_AStopToTheProgramDuringTheWaitEndsIt)
{
    const struct {
        const char* name;
        std::vector<std::string> args;
        int sent;
        const char* signalLine;
    } cases[] = {
        {"the crash test", {"RUN", "ERROR"}, 0, "\nSignal: SIGSEGV (invalid memory access)\n"},
        {"kill -ABRT", {"RUN", "ERROR"}, SIGABRT, "\nSignal: SIGABRT (abort)\n"},
        {"kill -TRAP", {"RUN", "ERROR"}, SIGTRAP, "\nSignal: SIGTRAP (trace or breakpoint trap)\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder caseHome;
        const std::string data = caseHome / ".config/zorvikrurez";
        writeRestartOnCrashes(data);
        ProgramRun run(c.args, caseHome.path());
        ASSERT_TRUE(waitForThread(run.pid(), "Crash test")) << run.output() << run.errors();
        if (c.sent != 0)
            sendFaultSignal(run, c.sent);
        ASSERT_TRUE(run.waitForOutput(kRestartWait)) << run.output() << run.errors();
        run.signal(SIGTERM);
        const int status = run.wait();
        ASSERT_TRUE(status != -1 && WIFEXITED(status)) << "the stop did not end the wait: " << status;
        EXPECT_EQ(WEXITSTATUS(status), 0);
        EXPECT_NE(run.output().find("A stop signal cancelled the restart after the crash; Zorvik Rurez ends without "
                                    "starting.\n"),
                  std::string::npos)
            << run.output();
        EXPECT_EQ(occurrences(run.output(), kRunning), 1) << run.output();
        EXPECT_EQ(occurrences(run.errors(), c.signalLine), 1) << run.errors();
        const std::string log = readWholeFile(data + "/Quellotone_Exceptions_Log.txt");
        EXPECT_EQ(log.rfind("---\n", 0), 0u) << log;
        // A signal sent to the process lands on any thread that does not block it: the report
        // is headed by that thread's stage.
        EXPECT_NE(log.find("\n(Exception 0x"), std::string::npos) << log;
        EXPECT_NE(log.find(c.signalLine), std::string::npos) << log;
        EXPECT_EQ(log.find("Restart succeeded"), std::string::npos) << log;
        // The crashed run never closed its wake-up socket; nothing runs on the folder now.
        std::error_code ec;
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(data + "/ZorvikRurez.raise", ec)))
            << "the wake-up socket is left in the folder";
    }
}

// An abort is reported and logged as a crash; with the restart on, the program runs again after
// the wait in the same process, notes the restart once the new run has started, and still stops
// at a signal to the process number it was started with.
TEST_F(ProgramTest, AbortWithRestartOn_IsReportedAndTheSameProcessRunsAgain)
{
    writeRestartOnCrashes(dataFolder());
    // The crash test fails 5 s after the start; the abort comes first, and the restarted run is
    // stopped before its own crash test fails.
    ProgramRun run({"ERROR"}, home.path());
    ASSERT_TRUE(waitForThread(run.pid(), "Crash test")) << run.output() << run.errors();
    sendFaultSignal(run, SIGABRT);
    const std::string logPath = dataFolder() + "/Quellotone_Exceptions_Log.txt";
    const std::string notice = "Zorvik Rurez was restarted after a crash; the crash is reported in " + logPath + ".\n";
    ASSERT_TRUE(run.waitForOutput(notice, 2 * kGenerousMs)) << run.output() << run.errors();
    EXPECT_TRUE(run.alive());
    EXPECT_EQ(occurrences(run.output(), "(process " + std::to_string(run.pid()) + ")"), 2) << run.output();
    EXPECT_LT(run.output().find(kRestartWait), run.output().rfind(kRunning)) << run.output();
    EXPECT_EQ(occurrences(run.errors(), "\n(Exception 0xc0000409 at address 0x"), 1) << run.errors();
    EXPECT_EQ(occurrences(run.errors(), "\nSignal: SIGABRT (abort)\n"), 1) << run.errors();

    const std::string log = readWholeFile(logPath);
    EXPECT_EQ(log.rfind("---\n", 0), 0u) << log;
    // The report is headed by the stage of the thread the sent signal landed on.
    EXPECT_NE(log.find("\n(Exception 0xc0000409 at address 0x"), std::string::npos) << log;
    // The restarted run's notes are its first report entry. Lines the crashed run told at its
    // start may come between them and the crash report: its main loop takes them at its own pace
    // and can still be logging them while the report is written.
    const std::string program = std::filesystem::canonical(kProgram).string();
    const std::string notes = "\n---\n" + program + "\n   \n" + kProgram + " ERROR\n -> Restart succeeded\n\n";
    const std::size_t reportEnd = log.find("\nSignal: SIGABRT (abort)\n\n");
    ASSERT_NE(reportEnd, std::string::npos) << log;
    EXPECT_NE(log.find(notes, reportEnd), std::string::npos) << log;
    // One report; a note the crashed run logged before its crash (the missing sound device) may
    // stand ahead of it as an entry of its own, but after the report only the restarted run's
    // notes follow.
    EXPECT_EQ(occurrences(log, "Unhandled exception\n"), 1) << log;
    EXPECT_EQ(occurrences(log.substr(reportEnd), "\n---\n"), 1) << log;

    run.signal(SIGTERM);
    const int status = run.wait();
    ASSERT_TRUE(status != -1 && WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0) << run.errors();
}

TEST_F(ProgramTest, ConsoleWhitelistFromTheSettings_RefusesAPeerOutsideIt)
{
    const std::string settingsFile = dataFolder() + "/ZorvikRurez.ini";
    const std::string loopback = "TCP console whitelist=127.0.0.1/32\r\n";
    {
        // The default whitelist lets a local peer in: it is sent the recent output.
        ProgramRun run({}, home.path());
        ASSERT_TRUE(run.waitForOutput(".\nPress Ctrl+C to stop.\n")) << run.output() << run.errors();
        const int port = announcedConsolePort(run.output());
        ASSERT_GT(port, 0) << run.output();
        TcpConnection peer = TcpConnection::connectTo("127.0.0.1", port, kGenerousMs);
        ASSERT_TRUE(peer.valid());
        const auto [got, closed] = readConsole(peer, kRunning);
        EXPECT_FALSE(closed) << got;
        EXPECT_NE(got.find(kRunning), std::string::npos) << got;
        run.signal(SIGTERM);
        const int status = run.wait();
        ASSERT_TRUE(status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0) << run.errors();
    }
    std::string text = readWholeFile(settingsFile);
    const std::size_t at = text.find(loopback);
    ASSERT_NE(at, std::string::npos) << text;
    text.replace(at, loopback.size(), "TCP console whitelist=10.9.8.7\r\n");
    {
        std::ofstream out(settingsFile, std::ios::binary | std::ios::trunc);
        out << text;
    }

    // 127.0.0.2 stands in for a machine the whitelist does not name; the local machine itself
    // stays allowed.
    ProgramRun run({}, home.path());
    ASSERT_TRUE(run.waitForOutput(".\nPress Ctrl+C to stop.\n")) << run.output() << run.errors();
    const int port = announcedConsolePort(run.output());
    ASSERT_GT(port, 0) << run.output();
    TcpConnection peer = TcpConnection::connectTo("127.0.0.2", port, kGenerousMs, "127.0.0.2");
    if (peer.valid()) {
        const auto [got, closed] = readConsole(peer, kRunning);
        EXPECT_TRUE(closed) << "the peer is outside the whitelist";
        EXPECT_EQ(got, "") << "and is sent nothing";
    }
    TcpConnection local = TcpConnection::connectTo("127.0.0.1", port, kGenerousMs);
    ASSERT_TRUE(local.valid());
    const auto [got, closed] = readConsole(local, kRunning);
    EXPECT_FALSE(closed) << got;
    EXPECT_NE(got.find(kRunning), std::string::npos) << got;
    run.signal(SIGTERM);
    const int status = run.wait();
    ASSERT_TRUE(status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0) << run.errors();
    EXPECT_NE(run.errors().find("refused 127.0.0.2"), std::string::npos) << run.errors();
    EXPECT_NE(readWholeFile(settingsFile).find("TCP console whitelist=10.9.8.7\r\n"), std::string::npos)
        << "the whitelist is kept";
}

// A client of the TCP console gets the start's output from its first line: what the program
// printed before the console listened (the delay's line, the FFT plans' measurement) is in the
// history, once and in the order printed.
TEST_F(ProgramTest, TcpConsoleHistory_HoldsTheStartFromItsFirstLine)
{
    ProgramRun run({"-DELAY0.1"}, home.path());
    ASSERT_TRUE(run.waitForOutput(".\nPress Ctrl+C to stop.\n")) << run.output() << run.errors();
    const int port = announcedConsolePort(run.output());
    ASSERT_GT(port, 0) << run.output();
    TcpConnection client = TcpConnection::connectTo("127.0.0.1", port, kGenerousMs);
    ASSERT_TRUE(client.valid());
    const auto [got, closed] = readConsole(client, "Press Ctrl+C to stop.\n");
    ASSERT_FALSE(closed) << got;
    const std::string out = run.output();
    const std::string printed = out.substr(0, out.find("Press Ctrl+C to stop.\n"));
    EXPECT_NE(printed.find("Waiting 0.1 seconds before starting.\n"), std::string::npos) << printed;
    std::size_t from = 0;
    for (std::size_t line = 0; line < printed.size();) {
        const std::size_t end = printed.find('\n', line) + 1;
        const std::string text = printed.substr(line, end - line);
        const std::size_t at = got.find(text, from);
        EXPECT_NE(at, std::string::npos) << "not in the history after what came before it: " << text << got;
        EXPECT_EQ(occurrences(got, text), 1) << text << got;
        if (at != std::string::npos)
            from = at + text.size();
        line = end;
    }
    run.signal(SIGTERM);
    EXPECT_EQ(run.wait(), 0) << run.errors();
}

// What the program tells the operator on standard error reaches the terminal once, a TCP console
// client once and the exceptions log once: the missing sound device, the converted CPU preferences
// of a hand-written file, a refused console peer, and a save that fails at the stop (a folder in
// the way of its temporary file). The CPU placement and thread priority lines, where this machine
// brings them, alike.
TEST_F(ProgramTest, OperatorLines_ReachTheTerminalTheTcpConsoleAndTheLogOnceEach)
{
    std::filesystem::create_directories(dataFolder() + "/ZorvikRurez.ini.NEW/inside");
    std::ofstream(dataFolder() + "/ZorvikRurez.ini", std::ios::binary)
        << "[Rurez]\nEnabled=0\n[Quello Tone Configuration]\nTCP console whitelist=10.9.8.7\n";
    ProgramRun run({}, home.path(), {"JACK_DEFAULT_SERVER=zr_no_server_" + std::to_string(::getpid())});
    ASSERT_TRUE(run.waitForOutput(".\nPress Ctrl+C to stop.\n")) << run.output() << run.errors();
    const int port = announcedConsolePort(run.output());
    ASSERT_GT(port, 0) << run.output();
    TcpConnection local = TcpConnection::connectTo("127.0.0.1", port, kGenerousMs);
    ASSERT_TRUE(local.valid());
    const std::string refused = "TCP console: refused 127.0.0.2 (not on the whitelist)";
    TcpConnection outsider = TcpConnection::connectTo("127.0.0.2", port, kGenerousMs, "127.0.0.2");
    if (outsider.valid())
        readConsole(outsider, kRunning);
    auto [got, closed] = readConsole(local, outsider.valid() ? refused : "No sound device found");
    ASSERT_FALSE(closed) << got;
    run.signal(SIGTERM);
    const auto [rest, end] = readConsole(local, "The previous settings file is kept.");
    got += rest;
    ASSERT_NE(run.wait(), -1) << "the program did not end after SIGTERM";
    const std::string terminal = run.output() + run.errors();
    const std::string log = readWholeFile(dataFolder() + "/Quellotone_Exceptions_Log.txt");

    std::vector<std::string> once = {"No sound device found: ",
                                     "No new style CPU preferences found, will use converted legacy settings",
                                     "The settings could not be saved to " + dataFolder() + "/ZorvikRurez.ini: "};
    if (outsider.valid())
        once.push_back(refused);
    for (const std::string& told : once) {
        SCOPED_TRACE(told);
        EXPECT_EQ(occurrences(terminal, told), 1) << terminal;
        EXPECT_EQ(occurrences(got, told), 1) << got;
        EXPECT_EQ(occurrences(log, told), 1) << log;
    }
    for (const std::string told : {"names no processor this program may use", "Setting thread priority failed: "}) {
        SCOPED_TRACE(told);
        EXPECT_LE(occurrences(terminal, told), 1) << terminal;
        EXPECT_EQ(occurrences(got, told), occurrences(terminal, told)) << got;
    }
}

} // namespace

// "Edit the file, then restart the service": an edit made while the program runs is loaded and
// said once, and the stop's save keeps it.
TEST_F(ProgramTest, SettingsFileEditedWhileRunning_IsLoadedAndSurvivesTheStop)
{
    const std::string settingsFile = dataFolder() + "/ZorvikRurez.ini";
    {
        ProgramRun run({}, home.path());
        ASSERT_TRUE(run.waitForOutput(kRunning)) << run.output() << run.errors();
        run.signal(SIGTERM);
        ASSERT_EQ(run.wait(), 0) << run.errors();
    }
    ProgramRun run({}, home.path());
    ASSERT_TRUE(run.waitForOutput("Press Ctrl+C to stop.\n")) << run.output() << run.errors();
    const std::string report = "The settings file " + settingsFile + " was changed by another program; its settings "
                               "were loaded.";
    // The program says nothing when its start-up load is done: an edit made before that is simply
    // read at the start, so the edit is made again, with another port, until one is reported.
    std::string port;
    bool reported = false;
    for (int attempt = 0; attempt < 10 && !reported; ++attempt) {
        std::string text = readWholeFile(settingsFile);
        const std::size_t at = text.find("\r\nPort=");
        ASSERT_NE(at, std::string::npos) << text;
        const std::size_t end = text.find("\r\n", at + 2);
        port = std::to_string(4321 + attempt);
        text.replace(at, end - at, "\r\nPort=" + port);
        {
            std::ofstream out(settingsFile, std::ios::binary | std::ios::trunc);
            out << text;
        }
        reported = run.waitForOutput(report, 5000);
    }
    EXPECT_TRUE(reported) << run.output() << run.errors();
    run.signal(SIGTERM);
    ASSERT_EQ(run.wait(), 0) << run.errors();
    EXPECT_NE(readWholeFile(settingsFile).find("\r\nPort=" + port + "\r\n"), std::string::npos);
    const std::string all = run.output() + run.errors();
    EXPECT_EQ(all.find(report), all.rfind(report)) << "said once";
}

// The settings cannot be saved at the stop (a full disk, a folder mounted read-only): the
// program says which file and why, keeps the previous file and ends with a non-zero status.
TEST_F(ProgramTest, FailedSaveAtTheStop_IsReportedAndEndsNonZero)
{
    const struct {
        const char* name;
        bool readOnly;
        const char* reason;
    } cases[] = {
        {"full disk", false, "No space left on device"},
        {"read-only folder", true, "Read-only file system"},
    };
    const std::string kept = "[Preset info]\r\nName=kept\r\n[Rurez]\r\nPort=4555\r\n";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const std::string data = folder / ".config/zorvikrurez";
        std::filesystem::create_directories(data);
        if (!mountPrivateFileSystem(data, "size=256k,mode=0700"))
            GTEST_SKIP() << "no file system of the test's own can be mounted here (needs root)";
        const std::string settingsFile = data + "/ZorvikRurez.ini";
        std::ofstream(settingsFile, std::ios::binary) << kept;
        if (c.readOnly) {
            ASSERT_EQ(::mount(nullptr, data.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0);
        }
        else
            fillUp(data);

        ProgramRun run({}, folder.path());
        const bool started = run.waitForOutput("Press Ctrl+C to stop.\n");
        run.signal(SIGTERM);
        const int status = run.wait();
        const std::string after = readWholeFile(settingsFile);
        const bool leftNew = std::filesystem::exists(settingsFile + ".NEW");
        ::umount2(data.c_str(), MNT_DETACH);
        ASSERT_TRUE(started) << run.output() << run.errors();
        ASSERT_TRUE(status != -1 && WIFEXITED(status)) << status;
        EXPECT_NE(WEXITSTATUS(status), 0) << run.errors();
        const std::string report = "The settings could not be saved to " + settingsFile + ": " + c.reason
                                 + ". The previous settings file is kept.";
        EXPECT_NE(run.errors().find(report), std::string::npos) << run.errors();
        EXPECT_EQ(after, kept);
        EXPECT_FALSE(leftNew);
    }
}

// A presets folder name that holds a file or a pipe is said once, with its path and what it is.
TEST_F(ProgramTest, PresetsFolderThatIsNoFolder_IsSaidOnce)
{
    const struct {
        const char* what;
        bool fifo;
    } cases[] = {{"it is a file, not a folder", false}, {"it is a named pipe (FIFO), not a folder", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder caseHome;
        const std::string data = caseHome / ".config/zorvikrurez";
        std::filesystem::create_directories(data);
        const std::string presets = data + "/ZorvikRurez.presets";
        if (c.fifo)
            ASSERT_EQ(::mkfifo(presets.c_str(), 0600), 0);
        else
            std::ofstream(presets, std::ios::binary) << "not a folder";
        const std::string report = "The presets folder " + presets + " cannot be used: " + c.what
                                 + "; no preset files are read from it or saved in it until it is a folder.";
        ProgramRun run({}, caseHome.path());
        ASSERT_TRUE(run.waitForOutput(report)) << run.output() << run.errors();
        run.signal(SIGTERM);
        ASSERT_NE(run.wait(), -1);
        EXPECT_EQ(occurrences(run.output() + run.errors(), report), 1) << run.output() << run.errors();
    }
}

// A folder under the name of the backup or of a save's temporary stops every save: the stop
// names that folder and what to do, keeps the settings file and ends as a failed save.
TEST_F(ProgramTest, FolderInTheWayOfTheSave_IsNamed)
{
    const std::string kept = "[Preset info]\r\nName=kept\r\n[Rurez]\r\nPort=4555\r\n";
    for (const char* suffix : {".bak", ".NEW", ".bak.NEW"}) {
        SCOPED_TRACE(suffix);
        TempFolder caseHome;
        const std::string data = caseHome / ".config/zorvikrurez";
        const std::string settingsFile = data + "/ZorvikRurez.ini";
        std::filesystem::create_directories(settingsFile + suffix + "/inside");
        std::ofstream(settingsFile, std::ios::binary) << kept;
        ProgramRun run({}, caseHome.path());
        ASSERT_TRUE(run.waitForOutput("Press Ctrl+C to stop.\n")) << run.output() << run.errors();
        run.signal(SIGTERM);
        const int status = run.wait();
        ASSERT_TRUE(status != -1 && WIFEXITED(status)) << status;
        EXPECT_EQ(WEXITSTATUS(status), 1) << run.errors();
        const std::string report = "The settings could not be saved to " + settingsFile + ": the folder " + settingsFile
                                 + suffix + " is in the way (a save needs that name for a file); move or rename that "
                                   "folder. The previous settings file is kept.";
        EXPECT_NE(run.errors().find(report), std::string::npos) << run.errors();
        EXPECT_EQ(readWholeFile(settingsFile), kept);
        EXPECT_TRUE(std::filesystem::is_directory(settingsFile + suffix + "/inside"));
    }
}

// A settings file that the start cannot read or set aside is not saved over: the stop says the
// settings were not saved and ends with the status of a failed save, which a service manager sees.
TEST_F(ProgramTest, SettingsFileThatCannotBeUsed_EndsAsAFailedSave)
{
    const std::string damaged = "[Preset info]\r\nName=x\r\n[Rur";
    const struct {
        const char* what;
        std::function<void(const std::string&)> make;
    } cases[] = {
        {"a folder", [](const std::string& f) { std::filesystem::create_directories(f + "/inside"); }},
        {"a FIFO", [](const std::string& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0); }},
        {"a link to an endless device", [](const std::string& f) { std::filesystem::create_symlink("/dev/zero", f); }},
        {"damaged, every name to keep it under taken",
         [&damaged](const std::string& f) {
             std::ofstream(f, std::ios::binary) << damaged;
             std::ofstream(f + ".damaged", std::ios::binary) << "kept";
             for (int n = 2; n < 100; ++n)
                 std::ofstream(f + ".damaged." + std::to_string(n), std::ios::binary) << "kept";
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder caseHome;
        const std::string data = caseHome / ".config/zorvikrurez";
        std::filesystem::create_directories(data);
        const std::string settingsFile = data + "/ZorvikRurez.ini";
        c.make(settingsFile);
        ProgramRun run({}, caseHome.path());
        // Told with the sender's line that follows it, on standard error.
        const int64_t deadline = processClockMs() + kGenerousMs;
        while (run.errors().find("settings will not be saved until it") == std::string::npos && processClockMs() < deadline)
            run.waitForOutput("\x01 never printed", 50);
        ASSERT_NE(run.errors().find("settings will not be saved until it"), std::string::npos) << run.output() << run.errors();
        run.signal(SIGTERM);
        const int status = run.wait();
        ASSERT_TRUE(status != -1 && WIFEXITED(status)) << status;
        EXPECT_EQ(WEXITSTATUS(status), 1) << run.output() << run.errors();
        EXPECT_NE(run.output().find("Stopped. The settings were not saved.\n"), std::string::npos) << run.output();
        EXPECT_FALSE(std::filesystem::exists(settingsFile + ".bak")) << "nothing was rotated";
    }
}

// A machine-wide record (the one -I writes) that cannot be used is told in one line and not used:
// the program keeps to the user's own folder, saves its settings there, and never puts its files
// where the record would have sent them (UserPath=/dev/null would send them into /dev; here a
// named pipe of the test's stands for the device).
TEST_F(ProgramTest, MachineWideRecordThatCannotBeUsed_IsToldOnceAndNotUsed)
{
    const std::string pipe = home / "pipe";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const struct {
        const char* what;
        std::string content;
        int mode;
        std::string why;
    } cases[] = {
        {"no file", "UserPath=" + pipe + "\n", 0644, "names " + pipe + ", which is no regular file"},
        {"damaged", "\x01\x02garbage\n", 0644, "does not hold the line UserPath=<settings file> that -I writes"},
        {"a relative path", "UserPath=data/ZorvikRurez.ini\n", 0644,
         "names \"data/ZorvikRurez.ini\", which is not an absolute path"},
        {"a file as its folder", "UserPath=" + (pipe + "/ZorvikRurez.ini") + "\n", 0644,
         "names " + (pipe + "/ZorvikRurez.ini") + ", whose folder " + pipe + " is no folder"},
        {"writable by others", "UserPath=" + (home / "ZorvikRurez.ini") + "\n", 0666,
         "could have been written by another user (it must belong to root or to this user, and no one else may "
         "write it)"},
    };
    const std::string record = home / "etc/ZorvikRurez.ini";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::error_code ec;
        std::filesystem::remove_all(dataFolder(), ec);
        std::filesystem::create_directories(home / "etc");
        std::ofstream(record, std::ios::binary | std::ios::trunc) << c.content;
        std::filesystem::permissions(record, static_cast<std::filesystem::perms>(c.mode));
        ProgramRun run({"RUN"}, home.path());
        ASSERT_TRUE(run.waitForOutput("Press Ctrl+C to stop.\n")) << run.output() << run.errors();
        run.signal(SIGTERM);
        const int status = run.wait();
        ASSERT_TRUE(status != -1 && WIFEXITED(status)) << run.errors();
        EXPECT_EQ(WEXITSTATUS(status), 0) << run.output() << run.errors();
        const std::string told = "The machine-wide record " + record + " " + c.why + "; it is not used, and the "
                               "settings file is " + dataFolder() + "/ZorvikRurez.ini.\n";
        EXPECT_EQ(occurrences(run.output() + run.errors(), told), 1) << run.output() << run.errors();
        EXPECT_TRUE(std::filesystem::exists(dataFolder() + "/ZorvikRurez.ini")) << run.output() << run.errors();
        EXPECT_FALSE(std::filesystem::exists(home / "ZorvikRurez.lock"));
    }
}

// A relative HOME or XDG_CONFIG_HOME would put the program's files under whatever folder a start
// runs in: it is not used, and said once; the program keeps to an absolute folder.
TEST_F(ProgramTest, RelativeHomeOrConfigFolder_IsToldOnceAndNotUsed)
{
    const std::string config = home / "config";
    const struct {
        const char* what;
        std::string env;   // the variables, as a shell sets them
        std::string told;
        std::string data;  // the user data folder used
    } cases[] = {
        {"XDG_CONFIG_HOME", "XDG_CONFIG_HOME=relative",
         "XDG_CONFIG_HOME=\"relative\" is not an absolute path and is not used: the user data folder is " + dataFolder()
             + ".\n",
         dataFolder()},
        {"HOME", "XDG_CONFIG_HOME='" + config + "' HOME=somewhere",
         "HOME=\"somewhere\" is not an absolute path and is not used: the home folder is ",
         config + "/zorvikrurez"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ProgramRun run({"-c", c.env + " exec \"$0\" RUN", kProgram}, home.path(), {}, home.path(), "/bin/sh");
        ASSERT_TRUE(run.waitForOutput("Press Ctrl+C to stop.\n")) << run.output() << run.errors();
        run.signal(SIGTERM);
        const int status = run.wait();
        ASSERT_TRUE(status != -1 && WIFEXITED(status)) << run.errors();
        EXPECT_EQ(WEXITSTATUS(status), 0) << run.output() << run.errors();
        EXPECT_EQ(occurrences(run.output() + run.errors(), c.told), 1) << run.output() << run.errors();
        EXPECT_TRUE(std::filesystem::exists(c.data + "/ZorvikRurez.ini")) << run.output() << run.errors();
        for (const char* relative : {"relative", "somewhere"})
            EXPECT_FALSE(std::filesystem::exists(home / relative)) << relative;
    }
}

// Under sudo the service is for the user who called it; a SUDO_UID that names no user of the
// system (one made up, or of an account removed since) is told, and nothing is installed for
// anyone else in that user's place.
TEST_F(ProgramTest, InstallWithASudoUidOfNoUser_IsRefusedAndInstallsNothing)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "-I runs only as root";
    const std::string units = home / "units";
    std::filesystem::create_directories(units);
    for (const char* uid : {"4000000000", "someone"}) {
        SCOPED_TRACE(uid);
        ProgramRun run({"-I"}, home.path(),
                       {std::string("SUDO_UID=") + uid, "ZORVIKRUREZ_UNIT_DIR=" + units, "ZORVIKRUREZ_SYSTEMCTL=/bin/true"});
        const int status = run.wait();
        ASSERT_TRUE(status != -1 && WIFEXITED(status)) << run.output() << run.errors();
        EXPECT_EQ(WEXITSTATUS(status), 1) << run.output() << run.errors();
        EXPECT_EQ(run.errors(), std::string("SUDO_UID=\"") + uid + "\" names no user of this system: the service is not "
                                "installed. Run -I with sudo as the user whose settings it is to serve, or as root "
                                "without sudo.\n");
        EXPECT_TRUE(std::filesystem::is_empty(units)) << run.output();
        EXPECT_FALSE(std::filesystem::exists(home / "etc/ZorvikRurez.ini"));
    }
}

// A user folder whose path is too long is never used cut short: the program refuses to start.
TEST_F(ProgramTest, OverlongUserFolder_IsRefusedNotCut)
{
    const std::string config = home / (std::string(150, 'a') + "/" + std::string(150, 'b'));
    std::filesystem::create_directories(config);
    ProgramRun run({}, home.path(), {"XDG_CONFIG_HOME=" + config});
    const int status = run.wait();
    ASSERT_TRUE(status != -1 && WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_NE(run.errors().find("The user data path " + config + "/zorvikrurez is too long"), std::string::npos)
        << run.errors();
    EXPECT_EQ(run.output().find(kRunning), std::string::npos);
    for (const auto& entry : std::filesystem::recursive_directory_iterator(home.path()))
        EXPECT_FALSE(entry.is_regular_file()) << "nothing is written: " << entry.path();
}

namespace {

// The signals a thread has blocked, or nothing when the thread ended after it was listed (a
// short-lived thread, such as the FFT plans' measurement, may end while the list is walked).
std::optional<unsigned long long> blockedSignals(const std::filesystem::path& task)
{
    std::ifstream status(task / "status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("SigBlk:", 0) == 0)
            return std::stoull(line.substr(7), nullptr, 16);
    return std::nullopt;
}

// The bit of a signal in a /proc signal mask.
unsigned long long signalBit(int signo)
{
    return 1ull << (signo - 1);
}

// Reads the program's output until text stands in it count times; false when the time runs out.
bool waitForOccurrences(ProgramRun& run, const std::string& text, int count, int timeoutMs = kGenerousMs)
{
    const int64_t deadline = processClockMs() + timeoutMs;
    while (occurrences(run.output(), text) < count) {
        if (processClockMs() > deadline || !run.alive())
            return occurrences(run.output(), text) >= count;
        run.waitForOutput("\x01 never printed", 50);
    }
    return true;
}

const char* const kNoRestart = "A stop was asked for before the crash: the program ends without a restart.\n";

} // namespace

// The terminal's quit key, a power failure and the CPU time limit stop the program as SIGTERM
// does: "Stopping.", the save, "Stopped.", status 0. Every thread of the program has the stop
// signals blocked, so none lands on a thread that does not act on it (an audio thread's).
TEST_F(ProgramTest, QuitPowerFailureAndCpuLimit_StopAsSigtermDoes)
{
    const int stops[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPWR, SIGXCPU};
    unsigned long long stopMask = 0;
    for (int s : stops)
        stopMask |= signalBit(s);
    bool threadsChecked = false;
    for (int sent : {SIGQUIT, SIGPWR, SIGXCPU}) {
        SCOPED_TRACE(strsignal(sent));
        TempFolder caseHome;
        ProgramRun run({"RUN"}, caseHome.path());
        ASSERT_TRUE(run.waitForOutput("Press Ctrl+C to stop.\n")) << run.output() << run.errors();
        if (!threadsChecked) {
            threadsChecked = true;
            // The instance's threads run once the instance is built and attached.
            waitForThread(run.pid(), "Processing");
            int threads = 0;
            std::error_code ec;
            for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(run.pid()) + "/task", ec)) {
                const std::optional<unsigned long long> blocked = blockedSignals(task.path());
                if (!blocked)
                    continue;
                ++threads;
                EXPECT_EQ(*blocked & stopMask, stopMask) << readWholeFile(task.path() / "comm");
            }
            EXPECT_GT(threads, 3);
        }
        run.signal(sent);
        const int status = run.wait();
        ASSERT_NE(status, -1) << "the program did not end";
        ASSERT_TRUE(WIFEXITED(status)) << (WIFSIGNALED(status) ? strsignal(WTERMSIG(status)) : "") << run.errors();
        EXPECT_EQ(WEXITSTATUS(status), 0) << run.errors();
        EXPECT_NE(run.output().find("Stopping.\n"), std::string::npos) << run.output();
        EXPECT_NE(run.output().find("Stopped.\n"), std::string::npos) << run.output();
        EXPECT_TRUE(std::filesystem::exists(caseHome / ".config/zorvikrurez/ZorvikRurez.ini")) << "saved";
    }
}

// The signals a program like this one is not meant to die of are ignored: the user signals, the
// timers, a write above the file-size limit or to a closed pipe, I/O possible, a stack fault and
// the real-time signals; and, as it never reads its terminal, the terminal's stops of a program
// in a shell's background that reads it or writes to it (SIGTTIN, SIGTTOU), which would hold it
// until a SIGCONT. The program runs on and stops as usual.
TEST_F(ProgramTest, StraySignals_AreIgnored)
{
    ProgramRun run({"RUN"}, home.path());
    ASSERT_TRUE(run.waitForOutput("Press Ctrl+C to stop.\n")) << run.output() << run.errors();
    const int stray[] = {SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGPIPE, SIGXFSZ, SIGIO, SIGSTKFLT, SIGTTIN,
                         SIGTTOU, SIGRTMIN, SIGRTMIN + 1, SIGRTMAX - 1, SIGRTMAX};
    // Ignored, not merely lost: the kernel drops a terminal stop sent to a process group that no
    // shell controls, which the test's may be.
    std::string ignoredLine;
    std::ifstream proc("/proc/" + std::to_string(run.pid()) + "/status");
    for (std::string line; std::getline(proc, line);)
        if (line.rfind("SigIgn:", 0) == 0)
            ignoredLine = line;
    ASSERT_FALSE(ignoredLine.empty());
    const unsigned long long ignored = std::stoull(ignoredLine.substr(7), nullptr, 16);
    for (int sent : stray)
        EXPECT_NE(ignored & (1ull << (sent - 1)), 0u) << strsignal(sent);
    for (int sent : stray)
        run.signal(sent);
    // A signal whose default action ends the process would have begun its end when kill returned:
    // the stop could not make it end otherwise.
    run.signal(SIGTERM);
    const int status = run.wait();
    ASSERT_NE(status, -1) << "the program did not end after SIGTERM";
    ASSERT_TRUE(WIFEXITED(status)) << (WIFSIGNALED(status) ? strsignal(WTERMSIG(status)) : "") << run.errors();
    EXPECT_EQ(WEXITSTATUS(status), 0) << run.errors();
    EXPECT_NE(run.output().find("Stopped.\n"), std::string::npos) << run.output();
}

// A breakpoint trap and a refused system call mean that the program went wrong: each is a crash,
// reported on standard error and in the exceptions log with its signal, and without the restart
// the process ends by it.
TEST_F(ProgramTest, TrapAndBadSystemCall_AreReportedCrashes)
{
    const struct {
        int sent;
        const char* code;
        const char* line;
    } cases[] = {
        {SIGTRAP, "(Exception 0x80000003 at address 0x", "\nSignal: SIGTRAP (trace or breakpoint trap)\n"},
        {SIGSYS, "(Exception 0xc000001c at address 0x", "\nSignal: SIGSYS (bad system call)\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        TempFolder caseHome;
        ProgramRun run({"RUN"}, caseHome.path());
        ASSERT_TRUE(run.waitForOutput("Press Ctrl+C to stop.\n")) << run.output() << run.errors();
        run.signal(c.sent);
        const int status = run.wait();
        ASSERT_NE(status, -1) << "the program did not end";
        ASSERT_TRUE(WIFSIGNALED(status)) << status << run.errors();
        EXPECT_EQ(WTERMSIG(status), c.sent);
        EXPECT_EQ(occurrences(run.errors(), c.line), 1) << run.errors();
        EXPECT_EQ(occurrences(run.errors(), c.code), 1) << run.errors();
        const std::string log = readWholeFile(caseHome / ".config/zorvikrurez/Quellotone_Exceptions_Log.txt");
        EXPECT_EQ(occurrences(log, c.line), 1) << log;
    }
}

// A write the file-size limit refuses is a failed save as a full disk's is: no death by SIGXFSZ,
// the failure said once, the previous file kept (or said not to exist), no temporary left, and
// the status of a stop that could not save.
TEST_F(ProgramTest, FileSizeLimit_MakesTheSaveFailNotTheProgram)
{
    const std::string kept = "[Preset info]\r\nName=kept\r\n[Rurez]\r\nPort=4555\r\n";
    for (const bool previous : {true, false}) {
        SCOPED_TRACE(previous ? "a settings file before" : "no settings file before");
        TempFolder caseHome;
        const std::string data = caseHome / ".config/zorvikrurez";
        const std::string settingsFile = data + "/ZorvikRurez.ini";
        std::filesystem::create_directories(data);
        if (previous)
            std::ofstream(settingsFile, std::ios::binary) << kept;
        // The program inherits the limit, as under prlimit --fsize=4096.
        struct rlimit mine {};
        ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &mine), 0);
        struct rlimit small = mine;
        small.rlim_cur = 4096;
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
        ProgramRun run({"RUN"}, caseHome.path());
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &mine), 0);
        ASSERT_TRUE(run.waitForOutput("Press Ctrl+C to stop.\n")) << run.output() << run.errors();
        run.signal(SIGTERM);
        const int status = run.wait();
        ASSERT_NE(status, -1) << "the program did not end after SIGTERM";
        ASSERT_TRUE(WIFEXITED(status)) << (WIFSIGNALED(status) ? strsignal(WTERMSIG(status)) : "") << run.errors();
        EXPECT_EQ(WEXITSTATUS(status), 1) << run.errors();
        const std::string report = "The settings could not be saved to " + settingsFile + ": File too large. "
                                 + (previous ? "The previous settings file is kept." : "There was no earlier settings file to keep.");
        EXPECT_EQ(occurrences(run.errors(), report), 1) << run.errors();
        EXPECT_EQ(occurrences(run.errors(), "The settings could not be saved"), 1) << run.errors();
        EXPECT_NE(run.output().find("Stopped. The settings were not saved.\n"), std::string::npos) << run.output();
        EXPECT_FALSE(std::filesystem::exists(settingsFile + ".NEW"));
        EXPECT_FALSE(std::filesystem::exists(settingsFile + ".bak.NEW"));
        if (previous) {
            EXPECT_EQ(readWholeFile(settingsFile), kept);
        } else {
            EXPECT_FALSE(std::filesystem::exists(settingsFile));
        }
    }
}

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define ZR_UNDER_SANITIZER 1
#endif
#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define ZR_UNDER_SANITIZER 1
#endif
#endif

const char* const kPrlimit = "/usr/bin/prlimit";

// Limits the program cannot run under, set with prlimit as an operator sets them: each is told in
// one line that names the limit, and the start ends with status 1 before anything runs: no abort
// in a library, no exception that nothing catches, no other cause named (the TCP console's ports).
TEST_F(ProgramTest, ResourceLimitsTooLowToRun_AreToldAndTheStartEnds)
{
    if (!std::filesystem::exists(kPrlimit))
        GTEST_SKIP() << kPrlimit << " is not installed";
    const struct {
        const char* limit;
        bool memory;  // a sanitizer's reservations take more than any such limit leaves
        const char* told;
    } cases[] = {
        {"--nofile=10", false,
         "The limit on open files is 10 (ulimit -n, prlimit --nofile, LimitNOFILE= in a service unit): Zorvik Rurez "
         "needs at least 128 and does not start.\n"},
        {"--nofile=17", false,
         "The limit on open files is 17 (ulimit -n, prlimit --nofile, LimitNOFILE= in a service unit): Zorvik Rurez "
         "needs at least 128 and does not start.\n"},
        {"--as=209715200", true,
         "The address-space limit is 200 MiB (ulimit -v, prlimit --as, LimitAS= in a service unit): Zorvik Rurez "
         "needs at least 1024 MiB and does not start.\n"},
        {"--as=419430400", true,
         "The address-space limit is 400 MiB (ulimit -v, prlimit --as, LimitAS= in a service unit): Zorvik Rurez "
         "needs at least 1024 MiB and does not start.\n"},
        {"--data=209715200", true,
         "The data-size limit is 200 MiB (ulimit -d, prlimit --data, LimitDATA= in a service unit): Zorvik Rurez "
         "needs at least 1024 MiB and does not start.\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.limit);
#if defined(ZR_UNDER_SANITIZER)
        if (c.memory)
            continue;
#endif
        TempFolder caseHome;
        ProgramRun run({c.limit, kProgram, "RUN"}, caseHome.path(), {}, {}, kPrlimit);
        const int status = run.wait();
        ASSERT_NE(status, -1) << run.output() << run.errors();
        ASSERT_TRUE(WIFEXITED(status)) << (WIFSIGNALED(status) ? strsignal(WTERMSIG(status)) : "") << run.errors();
        EXPECT_EQ(WEXITSTATUS(status), 1) << run.output() << run.errors();
        EXPECT_EQ(occurrences(run.errors(), c.told), 1) << run.errors();
        EXPECT_EQ(occurrences(run.errors(), "\n"), 1) << "one line and nothing else\n" << run.errors();
        EXPECT_EQ(run.output(), "");
    }
}

// Limits the program runs under whole: an address-space limit of 1 GiB leaves room for all of it,
// and a low soft limit on open files that the hard limit lets it raise is raised. Every thread
// starts, nothing fails for want of memory or descriptors, and the run stops as usual.
TEST_F(ProgramTest, LimitsTheProgramCanRunUnder_LeaveRoomForTheWholeProgram)
{
    if (!std::filesystem::exists(kPrlimit))
        GTEST_SKIP() << kPrlimit << " is not installed";
    const struct {
        const char* limit;
        bool memory;  // a sanitizer's reservations take more than such a limit leaves
    } cases[] = {
        {"--as=1073741824", true},
        {"--nofile=20:4096", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.limit);
#if defined(ZR_UNDER_SANITIZER)
        if (c.memory)
            continue;
#endif
        TempFolder caseHome;
        ProgramRun run({c.limit, kProgram, "RUN"}, caseHome.path(), {}, {}, kPrlimit);
        ASSERT_TRUE(run.waitForOutput("Press Ctrl+C to stop.\n")) << run.output() << run.errors();
        // The chain's threads and the set-up of its further slots come with the first blocks.
        ASSERT_TRUE(waitForThread(run.pid(), "Framework<LQLL>")) << run.output() << run.errors();
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        run.signal(SIGTERM);
        const int status = run.wait();
        ASSERT_NE(status, -1) << run.output() << run.errors();
        ASSERT_TRUE(WIFEXITED(status)) << (WIFSIGNALED(status) ? strsignal(WTERMSIG(status)) : "") << run.errors();
        EXPECT_EQ(WEXITSTATUS(status), 0) << run.output() << run.errors();
        const std::string said = run.output() + run.errors();
        for (const char* failure : {"failed", "could not", "cannot", "Unhandled exception"})
            EXPECT_EQ(said.find(failure), std::string::npos) << failure << "\n" << said;
    }
}

// A crash after a stop was asked for - with the stop signal, or while the program stops - is
// reported and logged, and the program ends by it: the restart would undo the operator's stop.
TEST_F(ProgramTest, CrashWhileStopping_IsReportedAndEndsWithoutARestart)
{
    for (const bool whileStopping : {false, true}) {
        SCOPED_TRACE(whileStopping ? "abort while the program stops" : "abort with the stop signal");
        // The stop takes a tenth of a second; should it be done before the abort comes, the abort
        // came too late and the case is tried again.
        for (int attempt = 0; attempt < 3; ++attempt) {
            TempFolder caseHome;
            const std::string data = caseHome / ".config/zorvikrurez";
            writeRestartOnCrashes(data);
            ProgramRun run({"RUN", "ERROR"}, caseHome.path());
            ASSERT_TRUE(waitForThread(run.pid(), "Crash test")) << run.output() << run.errors();
            run.signal(SIGTERM);
            if (whileStopping) {
                ASSERT_TRUE(run.waitForOutput("Stopping.\n")) << run.output() << run.errors();
            }
            run.signal(SIGABRT);
            const int status = run.wait();
            ASSERT_NE(status, -1) << "the program did not end: " << run.output();
            if (whileStopping && WIFEXITED(status) && WEXITSTATUS(status) == 0 && attempt < 2)
                continue;
            ASSERT_TRUE(WIFSIGNALED(status)) << status << run.output() << run.errors();
            EXPECT_EQ(WTERMSIG(status), SIGABRT);
            EXPECT_EQ(run.output().find(kRestartWait), std::string::npos) << run.output();
            EXPECT_EQ(occurrences(run.errors(), "\nSignal: SIGABRT (abort)\n"), 1) << run.errors();
            EXPECT_EQ(occurrences(run.errors(), kNoRestart), 1) << run.errors();
            const std::string log = readWholeFile(data + "/Quellotone_Exceptions_Log.txt");
            EXPECT_NE(log.find("\nSignal: SIGABRT (abort)\n\n" + std::string(kNoRestart)), std::string::npos) << log;
            break;
        }
    }
}

// A crash during the restart's announced wait is reported and logged like the first, and is
// restarted from again (the setting the crashed run had); the restart it cut short is noted as
// failed, and a stop during the new wait still ends the program.
TEST_F(ProgramTest, CrashDuringTheRestartWait_IsReportedAndRestartedFrom)
{
    const std::string data = dataFolder();
    writeRestartOnCrashes(data);
    ProgramRun run({"RUN", "ERROR"}, home.path());
    ASSERT_TRUE(waitForThread(run.pid(), "Crash test")) << run.output() << run.errors();
    run.signal(SIGABRT);
    ASSERT_TRUE(run.waitForOutput(kRestartWait)) << run.output() << run.errors();
    run.signal(SIGABRT);
    ASSERT_TRUE(waitForOccurrences(run, kRestartWait, 2)) << run.output() << run.errors();
    run.signal(SIGTERM);
    const int status = run.wait();
    ASSERT_TRUE(status != -1 && WIFEXITED(status)) << status << run.errors();
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(occurrences(run.output(), "A stop signal cancelled the restart after the crash"), 1) << run.output();
    EXPECT_EQ(occurrences(run.output(), kRunning), 1) << run.output();
    EXPECT_EQ(occurrences(run.errors(), "\nSignal: SIGABRT (abort)\n"), 2) << run.errors();
    const std::string log = readWholeFile(data + "/Quellotone_Exceptions_Log.txt");
    EXPECT_EQ(occurrences(log, "\nSignal: SIGABRT (abort)\n"), 2) << log;
    EXPECT_EQ(occurrences(log, " -> Restart failed\n"), 1) << log;
    EXPECT_EQ(log.find("Restart succeeded"), std::string::npos) << log;
}

// Something else under the wake-up socket's name is named for what it is; the only copy does not
// speak of a second one that failed.
TEST_F(ProgramTest, WakeSocketNameTakenByAnotherFile_IsNamedForWhatItIs)
{
    const struct {
        const char* what;
        std::function<void(const std::string&)> make;
        const char* said;
    } cases[] = {
        {"a link", [](const std::string& f) { std::filesystem::create_symlink(f + ".elsewhere", f); },
         "a symbolic link is in its place, and is left as it is"},
        {"a file", [](const std::string& f) { std::ofstream(f) << "mine"; },
         "a file that is no socket is in its place, and is left as it is"},
        {"a folder", [](const std::string& f) { std::filesystem::create_directories(f); }, "a folder is in its place"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder caseHome;
        const std::string data = caseHome / ".config/zorvikrurez";
        std::filesystem::create_directories(data);
        const std::string wake = data + "/ZorvikRurez.raise";
        c.make(wake);
        ProgramRun run({"RUN"}, caseHome.path());
        ASSERT_TRUE(run.waitForOutput("Press Ctrl+C to stop.\n")) << run.output() << run.errors();
        run.signal(SIGTERM);
        ASSERT_NE(run.wait(), -1);
        const std::string said = "The wake-up socket " + wake + " cannot be made (" + c.said
                               + "): a copy started later with the same data cannot bring this one to the front.\n";
        EXPECT_EQ(occurrences(run.errors(), said), 1) << run.errors();
        EXPECT_EQ(run.errors().find("A second copy"), std::string::npos) << run.errors();
        EXPECT_FALSE(std::filesystem::exists(wake + ".elsewhere"));
    }
}

// An exceptions log that is a link is not written through; the operator is told once where the
// log could not be written, however many entries follow.
TEST_F(ProgramTest, ExceptionsLogThatIsALink_IsSaidOnce)
{
    std::filesystem::create_directories(dataFolder());
    const std::string logPath = dataFolder() + "/Quellotone_Exceptions_Log.txt";
    const std::string target = home / "elsewhere.txt";
    std::filesystem::create_symlink(target, logPath);
    // An entry that cannot be used is reported through the main loop, which logs it.
    std::ofstream(dataFolder() + "/ZorvikRurez.ini", std::ios::binary) << "[Rurez]\r\nPort=abc\r\nEnabled=x\r\n";
    ProgramRun run({"RUN"}, home.path());
    ASSERT_TRUE(run.waitForOutput("could not be used as they are")) << run.output() << run.errors();
    run.signal(SIGTERM);
    ASSERT_NE(run.wait(), -1);
    const std::string said = "The exceptions log " + logPath + " could not be written (it is a symbolic link, which is "
                             "never written through); crash reports and messages are not logged until it can be.\n";
    EXPECT_EQ(occurrences(run.errors(), said), 1) << run.errors();
    EXPECT_EQ(occurrences(run.errors(), "The exceptions log "), 1) << run.errors();
    EXPECT_FALSE(std::filesystem::exists(target));
    EXPECT_TRUE(std::filesystem::is_symlink(logPath));
}

// A line feed in the data folder's path is shown escaped in every report that names the folder,
// as a line feed in any other outside value is.
TEST_F(ProgramTest, LineFeedInTheDataFolderPath_IsShownEscaped)
{
    const std::string config = home / "a\nb";
    const std::string data = config + "/zorvikrurez";
    std::filesystem::create_directories(data);
    std::ofstream(data + "/ZorvikRurez.ini", std::ios::binary) << "[Rurez]\r\nPort=abc\r\n";
    ProgramRun run({"RUN"}, home.path(), {"XDG_CONFIG_HOME=" + config});
    ASSERT_TRUE(run.waitForOutput("could not be used as they are")) << run.output() << run.errors();
    run.signal(SIGTERM);
    const int status = run.wait();
    ASSERT_TRUE(status != -1 && WIFEXITED(status)) << status;
    const std::string text = run.output() + run.errors();
    EXPECT_EQ(text.find("a\nb"), std::string::npos) << text;
    const std::string shown = home.path() + "/a\\x0Ab/zorvikrurez/";
    EXPECT_NE(text.find("Some entries of the settings file " + shown + "ZorvikRurez.ini could not be used"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find(shown + "ZorvikRurez_FftPlans.wisdom"), std::string::npos) << text;
}
