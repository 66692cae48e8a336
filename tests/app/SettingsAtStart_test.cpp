// What the built program makes of its settings file at a start and at the stop, run as a
// separate process the way a station runs it.

#include "tests/app/ProgramRun.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <iterator>
#include <map>
#include <netinet/in.h>
#include <poll.h>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <sys/inotify.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

using Entries = std::map<std::pair<std::string, std::string>, std::string>;

// The entries of a settings text by section and key.
Entries entriesOf(const std::string& text)
{
    Entries entries;
    std::string section;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        end = end == std::string::npos ? text.size() : end;
        std::string line = text.substr(pos, end - pos);
        pos = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.rfind("[", 0) == 0)
            section = line.substr(1, line.find(']') - 1);
        else if (const std::size_t eq = line.find('='); eq != std::string::npos)
            entries[{section, line.substr(0, eq)}] = line.substr(eq + 1);
    }
    return entries;
}

// The lines of a settings text with the sections, and the entries within each, in the opposite
// order.
std::string reversedEntries(const std::string& text)
{
    std::vector<std::vector<std::string>> sections;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        end = end == std::string::npos ? text.size() : end + 1;
        const std::string line = text.substr(pos, end - pos);
        pos = end;
        if (line.rfind("[", 0) == 0 || sections.empty())
            sections.emplace_back();
        sections.back().push_back(line);
    }
    std::string out;
    for (auto s = sections.rbegin(); s != sections.rend(); ++s) {
        out += s->front();
        for (auto l = s->rbegin(); l + 1 != s->rend(); ++l)
            out += *l;
    }
    return out;
}

// A settings text as the program writes it with the given entries put in: each replaces the
// entry of its section and key, or joins its section at the end (a section of its own when there
// is none).
std::string withEntries(std::string text, const Entries& entries)
{
    for (const auto& [where, value] : entries) {
        const std::string line = where.second + "=" + value + "\r\n";
        const std::string head = "[" + where.first + "]\r\n";
        std::size_t section = text.find(head);
        if (section == std::string::npos) {
            text += head + line;
            continue;
        }
        std::size_t end = text.find("\r\n[", section);
        end = end == std::string::npos ? text.size() : end + 2;
        const std::size_t at = text.find("\r\n" + where.second + "=", section + head.size() - 2);
        if (at != std::string::npos && at < end) {
            const std::size_t from = at + 2;
            text.replace(from, text.find("\r\n", from) + 2 - from, line);
        } else {
            text.insert(end, line);
        }
    }
    return text;
}

class SettingsAtStart : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(std::filesystem::exists(kProgram)) << "build the zorvikrurez target first";
        std::filesystem::create_directories(dataFolder());
    }
    std::string dataFolder() const { return home / ".config/zorvikrurez"; }
    std::string settingsFile() const { return dataFolder() + "/ZorvikRurez.ini"; }

    // One run of the console program, stopped by SIGTERM once it runs; what it said on its
    // two outputs. No JACK server of anyone else's is used.
    std::string runAndStop(const std::vector<std::string>& extraEnv = {})
    {
        std::vector<std::string> env = {"JACK_DEFAULT_SERVER=zr_no_server_" + std::to_string(::getpid())};
        env.insert(env.end(), extraEnv.begin(), extraEnv.end());
        ProgramRun run({"RUN"}, home.path(), env);
        EXPECT_TRUE(run.waitForOutput("Press Ctrl+C to stop.")) << run.output() << run.errors();
        run.signal(SIGTERM);
        const int status = run.wait();
        EXPECT_TRUE(status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0) << run.output() << run.errors();
        return run.output() + run.errors();
    }

    TempFolder home;
};

// Settings whose range, choices, enabled state or rules follow another setting, in the states a
// station leaves them: each case's entries, put into the file a first start saved, are read at a
// start and saved as they were at the stop, and that file, its entries in the opposite order,
// comes back byte for byte at the next start and stop.
TEST_F(SettingsAtStart, DependentSettings_AreReadBackExactlyAfterARestartWhateverTheOrder)
{
    const struct {
        const char* what;
        const char* entries;
        // Lines of older files beside the entries, which the start passes over and the stop
        // leaves out.
        const char* older = "";
    } cases[] = {
        {"the post amplifier above 0 dB with its limit off, and settings kept while what enables them is off",
         "[Common]\n"
         "Post amplifier=3.548134565\n"
         "Post amplifier - Limit at 0 dB=0\n"
         "[Quello Tone Configuration]\n"
         "Auto-start with Windows=0\n"
         "Auto-start delay=12.5\n"
         "Full screen mode=1\n"
         "Full height mode=1\n"
         "Show tooltips=0\n"
         "Force display deprecated settings=0\n"
         "New mouse behavior=0\n"
         "Don't show warning on close=1\n"
         "CPU preferences=Manual\n"
         "CPU threads=1\n"
         "Allow multicore processing (new)=0\n"
         "No affinities=0\n"
         "Affinity Processing main - list=0\n"
         "Affinity Processing main - forced 1=1\n"
         "Affinity Processing main=3\n"
         "Affinity Processing main - list 2=0\n"
         "Affinity Processing main - forced 2=1\n"
         "Affinity Processing main 2=5\n"
         "Affinity Processing secondary - list=0\n"
         "Affinity Processing secondary - forced 1=1\n"
         "Affinity Processing secondary=6\n"
         "Affinity Input - list=Any\n"
         "Affinity Input - forced=1\n"
         "Affinity Input=7\n"
         "Affinity Recombine - list=Use mask\n"
         "Affinity Recombine - forced=1\n"
         "Affinity Recombine=9\n"
         "Affinity GUI - list=Any\n"
         "Affinity GUI - forced=0\n"
         "Affinity GUI=10\n"
         "Ignore high frequencies=0\n"
         "CPU usage - Screen refresh optimize for low latency=0\n"
         "CPU usage - Screen refresh optimize for low latency - Lock to ASIO=1\n"
         "CPU usage - Screen refresh x1000 pixels per ms=4\n"
         "[Quello Tone Dynamic Settings]\n"
         "Scheduler Enabled=0\n"
         "Schedule time 0=06:30\n"
         "Schedule file 0=/srv/presets/morning.ini\n"
         "Scheduler load config=1\n"
         "Poll KPS Enabled=0\n"
         "Poll KPS File name=/srv/poll.ini\n"
         "Poll KPS Load all settings=1\n"
         "[Rurez]\n"
         "Enabled=0\n"
         "Detection threshold=0.5\n"
         "IP address=10.1.2.3\n"
         "Port=4321\n"
         "Repeat interval=30\n"
         "Rurez OFF PI=4660\n"
         "Rurez ON PI=4661\n"
         "Rurez OFF AF method=A\n"
         "Rurez OFF AF A=87.6,88.1\n"
         "Rurez OFF AF-B main=89.0\n"
         "Rurez ON AF method=B\n"
         "Rurez ON AF A=90.2\n"
         "Rurez ON AF-B main=91.3\n"
         "Rurez ON AF-B same=92.4\n"
         "Rurez ON AF-B region=93.5\n"
         "Rurez OFF RT=Morning show\n"
         "Rurez ON RT=Evening news\n"
         "[Soundcard - Input]\n"
         "Tilt correction - Enabled=0\n"
         "Tilt correction - RC=2\n"
         "Tilt correction - RC 2=3\n"
         "Tilt correction - Use RC value for RC2=0\n"
         "Tilt correction - Fade speed=0.5\n"
         "Overrule block size=0\n"
         "Block size=512\n"
         "[Soundcard - Input 2]\n"
         "Enabled=0\n"
         "Add to normal Input=1\n"
         "Add to normal Input - Backup=0\n"
         "Add to normal Input - Backup - Threshold level=0.5\n"
         "Add to normal Input - Backup - Threshold time=30\n"
         "Gain=2\n"
         "Synchronize to output enabled=1\n"
         "[Soundcard - Normal output]\n"
         "Enabled=0\n"
         "Volume=0.5\n"
         "Overrule block size=0\n"
         "Block size=512\n"
         "Auto-restart=0\n"
         "Auto-restart if above=1.5\n"
         "Auto-restart if below=0.5\n"
         "Buffer size=2\n"},
        // A core count of the other preset than the first start's, as a station that changed
        // its preference keeps it: the count read must not set "Assign threads to preferred CPU
        // cores" over the file's own value of it (a changed count says nothing of the user's
        // wish at a start).
        {"CPU cores for throughput, threads not assigned to cores",
         "[Quello Tone Configuration]\nCPU preferences=Throughput\nCPU opt latency=1\nNo affinities=0\n"},
        {"CPU cores for latency, threads assigned to cores",
         "[Quello Tone Configuration]\nCPU preferences=Latency\nCPU opt throughput=1\nNo affinities=1\n"},
        // The input 2 use is kept in its four switches; an older file's mode line, here one that
        // says otherwise, changes nothing.
        {"an input 2 that backs the main input up",
         "[Soundcard - Input 2]\nEnabled=1\nAdd to normal Input=1\nAdd to normal Input - Backup=1\n",
         "[Soundcard - Input 2]\nInput 2 Mode=Combine\n"},
    };
    runAndStop();
    const std::string firstStart = readWholeFile(settingsFile());
    ASSERT_NE(firstStart.find("[Rurez]\r\n"), std::string::npos) << firstStart;
    // A machine of one core has no presets for either preference but the one-core one.
    const bool oneCore = entriesOf(firstStart)[{"Quello Tone Configuration", "CPU opt latency"}] == "1";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (oneCore && std::string(c.what).rfind("CPU cores", 0) == 0)
            continue;
        Entries written = entriesOf(c.entries);
        const Entries older = entriesOf(c.older);
        written.insert(older.begin(), older.end());
        writeWholeFile(settingsFile(), withEntries(firstStart, written));
        const std::string said = runAndStop();
        EXPECT_EQ(said.find("could not be used"), std::string::npos) << said;
        const std::string saved = readWholeFile(settingsFile());
        const Entries got = entriesOf(saved);
        for (const auto& [where, value] : entriesOf(c.entries)) {
            const auto found = got.find(where);
            EXPECT_TRUE(found != got.end() && found->second == value)
                << "[" << where.first << "] " << where.second << "=" << value << " was saved as "
                << (found != got.end() ? found->second : "(missing)");
        }
        for (const auto& [where, value] : older)
            EXPECT_EQ(got.count(where), 0u) << "[" << where.first << "] " << where.second << " was saved";

        writeWholeFile(settingsFile(), reversedEntries(saved));
        runAndStop();
        const std::string again = readWholeFile(settingsFile());
        EXPECT_TRUE(again == saved) << "the second start saved another file";
        if (again == saved)
            continue;
        const Entries next = entriesOf(again);
        for (const auto& [where, value] : entriesOf(saved)) {
            const auto found = next.find(where);
            EXPECT_TRUE(found != next.end() && found->second == value)
                << "[" << where.first << "] " << where.second << "=" << value << " came back as "
                << (found != next.end() ? found->second : "(missing)");
        }
    }
}

} // namespace

namespace {

// The local UDP ports of a process's sockets, as /proc shows them.
std::set<int> udpPortsOf(pid_t pid)
{
    std::set<std::string> inodes;
    const std::string fds = "/proc/" + std::to_string(pid) + "/fd";
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(fds, ec)) {
        std::error_code linkError;
        const std::string target = std::filesystem::read_symlink(entry.path(), linkError).string();
        if (target.rfind("socket:[", 0) == 0)
            inodes.insert(target.substr(8, target.size() - 9));
    }
    std::set<int> ports;
    std::istringstream table(readWholeFile("/proc/" + std::to_string(pid) + "/net/udp"));
    std::string line;
    std::getline(table, line);
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        std::vector<std::string> f((std::istream_iterator<std::string>(fields)), std::istream_iterator<std::string>());
        if (f.size() > 9 && inodes.count(f[9]) != 0)
            ports.insert(std::stoi(f[1].substr(f[1].find(':') + 1), nullptr, 16));
    }
    return ports;
}

// A socket on the RDS encoder's default address, 127.0.0.1:4001, which counts the datagrams a
// given process sends it (other programs' runs with their defaults may send there too).
class DefaultEncoder {
public:
    DefaultEncoder()
    {
        fd_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(4001);
        // Another run of this check on the machine may hold the address for a while: wait for it.
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kGenerousMs);
        while (fd_ >= 0 && !bound_) {
            bound_ = ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
            if (bound_ || errno != EADDRINUSE || std::chrono::steady_clock::now() > until)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    }
    ~DefaultEncoder()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    DefaultEncoder(const DefaultEncoder&) = delete;
    DefaultEncoder& operator=(const DefaultEncoder&) = delete;

    bool bound() const { return bound_; }
    // Whether a datagram of the process came within timeoutMs.
    bool datagramFrom(pid_t pid, int timeoutMs)
    {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (std::chrono::steady_clock::now() < until) {
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0)
                continue;
            char buffer[8192];
            sockaddr_in from{};
            socklen_t length = sizeof from;
            if (::recvfrom(fd_, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &length) > 0
                && udpPortsOf(pid).count(ntohs(from.sin_port)) != 0)
                return true;
        }
        return false;
    }

private:
    int fd_ = -1;
    bool bound_ = false;
};

const char* const kSenderStaysOff = ", and no backup could be used: the RDS sender stays off until it is switched on.";

// Reads the program's two outputs until either holds text; false when the time runs out first.
bool waitForSaid(ProgramRun& run, const std::string& text)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kGenerousMs);
    while ((run.output() + run.errors()).find(text) == std::string::npos) {
        if (std::chrono::steady_clock::now() > until)
            return false;
        run.waitForOutput("\x01 (never said)", 50);
    }
    return true;
}

int occurrences(const std::string& text, const std::string& what)
{
    int n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size()))
        ++n;
    return n;
}

} // namespace

// A settings file that is there but cannot be used, with no backup: the settings start from
// their defaults but the RDS sender, which they switch on, stays off (the lost file may have said
// off, and the encoder would put the default data set on air), said in one line; the stop saves
// it off. A first start (no file at all) keeps the defaults' sender on, and a file that reads,
// switch off, sends nothing either.
TEST_F(SettingsAtStart, UnusableSettingsFileWithoutBackup_KeepsTheSenderOffAndSaysSo)
{
    DefaultEncoder encoder;
    ASSERT_TRUE(encoder.bound()) << "127.0.0.1:4001 is taken";
    const std::string file = settingsFile();
    const struct {
        const char* what;
        std::function<void()> make;  // puts it in the file's place; null: no file at all
        bool senderOff;              // the one line, and no datagram
        bool savedOff;               // the stop saves "[Rurez] Enabled=0"
    } cases[] = {
        {"control bytes",
         [&] { writeWholeFile(file, "[Rurez]\r\nEnabled=0\r\nPort=47400\r\n\001\002\003\r\n"); }, true, true},
        {"a file cut in its last line", [&] { writeWholeFile(file, "[Rurez]\r\nEnabled=0\r\nPort=47400\r\n[Rur"); },
         true, true},
        {"an empty file", [&] { writeWholeFile(file, ""); }, true, true},
        {"NUL bytes", [&] { writeWholeFile(file, std::string("[Rurez]\r\nEnabled=0\r\n\0\0\0\0", 25)); }, true, true},
        {"UTF-16", [&] {
             std::string text = "\xFF\xFE";
             for (const char ch : std::string("[Rurez]\r\nEnabled=0\r\n"))
                 text += std::string{ch, '\0'};
             writeWholeFile(file, text);
         }, true, true},
        {"a FIFO", [&] { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); }, true, false},
        {"a folder", [&] { std::filesystem::create_directory(file); }, true, false},
        {"a device", [&] { std::filesystem::create_symlink("/dev/zero", file); }, true, false},
        {"a link loop", [&] {
             std::filesystem::create_symlink(file + ".loop", file);
             std::filesystem::create_symlink(file, file + ".loop");
         }, true, false},
        {"a readable file, switched off", [&] { writeWholeFile(file, "[Rurez]\r\nEnabled=0\r\nnot an entry\r\n"); },
         false, true},
        {"no file at all", nullptr, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::error_code ec;
        std::filesystem::remove_all(dataFolder(), ec);
        std::filesystem::create_directories(dataFolder());
        if (c.make)
            c.make();
        ProgramRun run({"RUN"}, home.path(), {"JACK_DEFAULT_SERVER=zr_no_server_" + std::to_string(::getpid())});
        // Once the file is read, the defaults' data set goes out within a tenth of a second.
        const char* const read = c.senderOff ? kSenderStaysOff : c.make ? "neither a section nor a setting" : "";
        EXPECT_TRUE(waitForSaid(run, read)) << run.output() << run.errors();
        const bool sent = encoder.datagramFrom(run.pid(), c.make ? 1000 : kGenerousMs);
        run.signal(SIGTERM);
        ASSERT_NE(run.wait(), -1);
        const std::string said = run.output() + run.errors();
        EXPECT_EQ(sent, !c.make) << said;
        EXPECT_EQ(occurrences(said, kSenderStaysOff), c.senderOff ? 1 : 0) << said;
        // An operator line: the exceptions log has it too (as the window's message line does).
        const std::string log = readWholeFile(dataFolder() + "/Quellotone_Exceptions_Log.txt");
        EXPECT_EQ(occurrences(log, kSenderStaysOff), c.senderOff ? 1 : 0) << log;
        if (c.savedOff) {
            const Entries saved = entriesOf(readWholeFile(file));
            const auto found = saved.find({"Rurez", "Enabled"});
            EXPECT_TRUE(found != saved.end() && found->second == "0") << readWholeFile(file);
        }
    }
}

// A settings file that cannot be used, with no backup, is told in two lines, what became of the
// file and then what the sender does about it: in that order on the terminal (the program's
// output and error on one terminal) and in the exceptions log alike.
TEST_F(SettingsAtStart, UnusableSettingsFileWithoutBackup_TheTwoLinesComeInOneOrderEverywhere)
{
    const std::string file = settingsFile();
    const struct {
        const char* what;
        std::function<void()> make;
        std::string told;  // the end of the line on the file
    } cases[] = {
        {"damaged", [&] { writeWholeFile(file, "[Rurez]\r\nEnabled=0\r\n\001\002\r\n"); },
         "There is no backup " + file + ".bak, so the settings start from their defaults."},
        {"a folder", [&] { std::filesystem::create_directory(file); },
         "could not be read (it is a folder); settings will not be saved until it can. There is no backup " + file
             + ".bak, so the settings start from their defaults."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::error_code ec;
        std::filesystem::remove_all(dataFolder(), ec);
        std::filesystem::create_directories(dataFolder());
        c.make();
        ProgramRun run({"-c", "exec \"$0\" RUN 2>&1", kProgram}, home.path(),
                       {"JACK_DEFAULT_SERVER=zr_no_server_" + std::to_string(::getpid())}, {}, "/bin/sh");
        ASSERT_TRUE(run.waitForOutput(kSenderStaysOff)) << run.output();
        ASSERT_TRUE(run.waitForOutput(c.told, 1000)) << run.output();
        run.signal(SIGTERM);
        ASSERT_NE(run.wait(), -1);
        const std::string log = readWholeFile(dataFolder() + "/Quellotone_Exceptions_Log.txt");
        for (const std::string& where : {run.output(), log}) {
            ASSERT_EQ(occurrences(where, c.told), 1) << where;
            ASSERT_EQ(occurrences(where, kSenderStaysOff), 1) << where;
            EXPECT_LT(where.find(c.told), where.find(kSenderStaysOff)) << where;
        }
    }
}

// The desktop autostart entry follows the switch at every start, whatever it was at the last
// stop: written while it is on, removed while it is off if it is the program's own (it starts
// this program); an entry of that name that the user made for another command stays as it is.
TEST_F(SettingsAtStart, AutostartEntry_FollowsTheSwitchAtEveryStart)
{
    const std::string entry = home / ".config/autostart/zorvikrurez.desktop";
    const std::string program = std::filesystem::canonical(kProgram).string();
    const std::string users = "[Desktop Entry]\nType=Application\nExec=\"/usr/bin/other\" -DELAY1.0\n";
    const std::string byHand = "[Desktop Entry]\nType=Application\nExec=" + program + "\n";
    const struct {
        const char* what;
        const char* autoStart;  // the switch in the settings file
        const char* before;     // the entry the start finds (null: the one the last run left)
        bool there;             // an entry is there after the start
        bool users;             // it is the user's, byte for byte
    } steps[] = {
        {"switched on", "1", nullptr, true, false},
        {"switched off while the program was stopped", "0", nullptr, false, false},
        {"off, with the user's entry for another command", "0", users.c_str(), true, true},
        {"on again", "1", nullptr, true, false},
        {"off, with an entry for this program written by hand, its path unquoted", "0", byHand.c_str(), false, false},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.what);
        writeWholeFile(settingsFile(), std::string("[Quello Tone Configuration]\r\nAuto-start with Windows=") + s.autoStart
                                           + "\r\nAuto-start delay=5\r\n");
        if (s.before != nullptr)
            writeWholeFile(entry, s.before);
        ProgramRun run({"RUN"}, home.path(), {"JACK_DEFAULT_SERVER=zr_no_server_" + std::to_string(::getpid())});
        ASSERT_TRUE(run.waitForOutput("Press Ctrl+C to stop.")) << run.output() << run.errors();
        // The main loop's first pass brings the entry in line; an entry to be kept is looked at
        // after a second (two hundred passes).
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(s.users ? 1000 : kGenerousMs);
        const std::string wanted = "Exec=\"" + program + "\" -DELAY5.0\n";
        auto inLine = [&] {
            const std::string text = readWholeFile(entry);
            return s.users ? false : s.there ? text.find(wanted) != std::string::npos : !std::filesystem::exists(entry);
        };
        while (!inLine() && std::chrono::steady_clock::now() < until)
            run.waitForOutput("\x01 (never said)", 20);
        run.signal(SIGTERM);
        ASSERT_NE(run.wait(), -1);
        EXPECT_EQ(std::filesystem::exists(entry), s.there) << run.output() << run.errors();
        const std::string text = readWholeFile(entry);
        if (s.users) {
            EXPECT_EQ(text, users);
        } else if (s.there) {
            EXPECT_NE(text.find(wanted), std::string::npos) << text;
        }
    }
}

// An outside edit renamed over the settings file while the stop's save is being written (here a
// save held back after writing its new file, as a slow disk holds it): the edit stays the file,
// the save's new file goes, no backup is made, and the operator is told.
TEST_F(SettingsAtStart, OutsideEditDuringTheStopsSave_IsKeptAsTheFileAndSaid)
{
    runAndStop();
    writeWholeFile(settingsFile(), withEntries(readWholeFile(settingsFile()), {{{"Rurez", "Port"}, "4444"}}));
    runAndStop();
    ASSERT_NE(readWholeFile(settingsFile()).find("\r\nPort=4444\r\n"), std::string::npos);
    ASSERT_FALSE(std::filesystem::exists(settingsFile() + ".bak")) << "a save that went well leaves no backup";
    const std::string edit = "[Rurez]\r\nEnabled=0\r\nPort=4555\r\n";

    ProgramRun run({"RUN"}, home.path(),
                   {"JACK_DEFAULT_SERVER=zr_no_server_" + std::to_string(::getpid()), "ZORVIKRUREZ_TEST_SAVE_PAUSE_MS=3000"});
    ASSERT_TRUE(run.waitForOutput("Press Ctrl+C to stop.")) << run.output() << run.errors();
    run.signal(SIGTERM);
    // The save's new file is written: the editor's file takes the name, as an editor saves.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kGenerousMs);
    while (!std::filesystem::exists(settingsFile() + ".NEW") && std::chrono::steady_clock::now() < until)
        run.waitForOutput("\x01 (never said)", 5);
    ASSERT_TRUE(std::filesystem::exists(settingsFile() + ".NEW")) << run.output() << run.errors();
    writeWholeFile(settingsFile() + ".edit", edit);
    std::filesystem::rename(settingsFile() + ".edit", settingsFile());
    const int status = run.wait();
    ASSERT_TRUE(status != -1 && WIFEXITED(status)) << run.output() << run.errors();
    EXPECT_EQ(WEXITSTATUS(status), 0) << run.output() << run.errors();

    EXPECT_EQ(readWholeFile(settingsFile()), edit);
    EXPECT_FALSE(std::filesystem::exists(settingsFile() + ".bak")) << "the edit was moved aside";
    EXPECT_FALSE(std::filesystem::exists(settingsFile() + ".NEW"));
    const std::string said = run.output() + run.errors();
    EXPECT_EQ(occurrences(said, "The settings file " + settingsFile() + " was changed by another program while the "
                                "settings were being saved: the change is kept as the file, and the settings in use "
                                "were not saved over it (the next start reads it)."),
              1)
        << said;
}

// An outside edit renamed over the settings file right after the start has read it (here a start
// held there, as a loaded machine holds it) is no less an outside edit: the program notices it
// and loads it before the stop's save, which then keeps what the edit brought.
TEST_F(SettingsAtStart, OutsideEditRightAfterTheStartsRead_IsLoadedNotSavedOver)
{
    runAndStop();
    ASSERT_NE(readWholeFile(settingsFile()).find("\r\nPort="), std::string::npos) << readWholeFile(settingsFile());
    const std::string edit = withEntries(readWholeFile(settingsFile()), {{{"Rurez", "Port"}, "4555"}});
    // Every read of the file that ends: the TCP console's look at its whitelist comes first, the
    // start's read of the settings second.
    const int watch = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    ASSERT_GE(watch, 0);
    ASSERT_GE(::inotify_add_watch(watch, settingsFile().c_str(), IN_CLOSE_NOWRITE), 0);
    ProgramRun run({"RUN"}, home.path(),
                   {"JACK_DEFAULT_SERVER=zr_no_server_" + std::to_string(::getpid()), "ZORVIKRUREZ_TEST_LOAD_PAUSE_MS=2000"});
    int reads = 0;
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kGenerousMs);
    while (reads < 2 && std::chrono::steady_clock::now() < until) {
        struct pollfd ready {watch, POLLIN, 0};
        if (::poll(&ready, 1, 20) <= 0)
            continue;
        alignas(struct inotify_event) char events[4096];
        const ssize_t n = ::read(watch, events, sizeof events);
        for (ssize_t at = 0; at < n;) {
            const auto* event = reinterpret_cast<const struct inotify_event*>(events + at);
            reads += (event->mask & IN_CLOSE_NOWRITE) != 0 ? 1 : 0;
            at += static_cast<ssize_t>(sizeof(struct inotify_event) + event->len);
        }
    }
    ::close(watch);
    ASSERT_EQ(reads, 2) << run.output() << run.errors();
    writeWholeFile(settingsFile() + ".edit", edit);
    std::filesystem::rename(settingsFile() + ".edit", settingsFile());
    ASSERT_TRUE(run.waitForOutput("Press Ctrl+C to stop.")) << run.output() << run.errors();
    run.signal(SIGTERM);
    const int status = run.wait();
    ASSERT_TRUE(status != -1 && WIFEXITED(status)) << run.output() << run.errors();
    EXPECT_EQ(WEXITSTATUS(status), 0) << run.output() << run.errors();

    const Entries saved = entriesOf(readWholeFile(settingsFile()));
    const auto port = saved.find({"Rurez", "Port"});
    EXPECT_TRUE(port != saved.end() && port->second == "4555") << readWholeFile(settingsFile());
    const std::string said = run.output() + run.errors();
    EXPECT_EQ(occurrences(said, "The settings file " + settingsFile()
                                    + " was changed by another program; its settings were loaded."),
              1)
        << said;
}

// The program's language is one of its language folder's, by name. A settings file's choice that
// is none of them ("../x") is never read and the texts stay as they were; one whose file holds no
// entry, or whose file is far larger than a language file (refused unread, so a stop need not
// wait for it), shows the standard texts. Each is told with the reason in the load's report, and
// the choice stays in the settings file. A line that is no entry is named by its number as any
// other.
TEST_F(SettingsAtStart, LanguageChoicesThatCannotBeUsed_AreToldAndKeptInTheFile)
{
    const std::filesystem::path folder = home / "program";
    std::filesystem::create_directories(folder);
    const std::string program = (folder / "zorvikrurez").string();
    std::error_code linked;
    std::filesystem::create_hard_link(kProgram, program, linked);
    if (linked)
        std::filesystem::copy_file(kProgram, program);
    writeWholeFile((folder / "Broken.kpw").string(), "Rurez Rurez\r\n");
    writeWholeFile((folder / "Huge.kpw").string(), std::string(std::size_t{63} << 20, '='));
    writeWholeFile(home / "x.kpw", "Rurez=Outside\r\n");
    const std::string inFolder = folder.string();
    const struct {
        const char* language;
        std::string told;
    } cases[] = {
        {"../x", "Language=\"../x\": not a language of the program's language folder " + inFolder
                     + "; the texts stay as they were"},
        {"Broken", "Language=\"Broken\": the language file " + inFolder + "/Broken.kpw cannot be read as a language "
                   "file: it holds no line of the form text=translation; the standard texts are shown"},
        {"Huge", "Language=\"Huge\": the language file " + inFolder + "/Huge.kpw cannot be read as a language file: "
                 "it is larger than 1 MiB; the standard texts are shown"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        writeWholeFile(settingsFile(), std::string("[Quello Tone Configuration]\r\nLanguage=") + c.language
                                           + "\r\nnovalue\r\n");
        ProgramRun run({"RUN"}, home.path(), {"JACK_DEFAULT_SERVER=zr_no_server_" + std::to_string(::getpid())}, {},
                       program);
        ASSERT_TRUE(run.waitForOutput("could not be used as they are")) << run.output() << run.errors();
        run.signal(SIGTERM);
        ASSERT_NE(run.wait(), -1);
        const std::string said = run.output() + run.errors();
        EXPECT_EQ(occurrences(said, "[Quello Tone Configuration] " + c.told + ", and the choice stays in the settings file"),
                  1)
            << said;
        EXPECT_EQ(occurrences(said, "line 3: neither a section nor a setting, skipped"), 1) << said;
        const Entries saved = entriesOf(readWholeFile(settingsFile()));
        const auto found = saved.find({"Quello Tone Configuration", "Language"});
        EXPECT_TRUE(found != saved.end() && found->second == c.language)
            << (found != saved.end() ? found->second : "(missing)");
    }
}
