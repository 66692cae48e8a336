// Where the program's threads run when it is started on fewer processors than the machine has
// (taskset, systemd's CPUAffinity=): with the placements of a first start, "Any" means the
// processors it was started on, and a placement naming none of them runs on those as well.

#include "tests/app/ProgramRun.h"
#include "tests/jack/JackServer.h"
#include "tests/jack/JackToneClient.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <sched.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

std::string processorText(const cpu_set_t& set)
{
    std::string text;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
        if (CPU_ISSET(cpu, &set))
            text += (text.empty() ? "" : ",") + std::to_string(cpu);
    return text;
}

// Each thread of the process by name (Linux keeps 15 characters) with the processors it may use,
// as "name: 0,1" lines.
std::multimap<std::string, std::string> threadsOf(pid_t pid)
{
    std::multimap<std::string, std::string> found;
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
        std::ifstream comm(task.path() / "comm");
        std::string name;
        if (!std::getline(comm, name))
            continue;
        cpu_set_t set;
        CPU_ZERO(&set);
        if (sched_getaffinity(std::stoi(task.path().filename().string()), sizeof set, &set) != 0)
            continue;
        found.emplace(name, processorText(set));
    }
    return found;
}

} // namespace

TEST(JackPlacement, ProgramStartedOnOneProcessorKeepsEveryThreadOnIt)
{
    ASSERT_TRUE(std::filesystem::exists(kProgram)) << "build the zorvikrurez target first";
    cpu_set_t mine;
    CPU_ZERO(&mine);
    ASSERT_EQ(sched_getaffinity(0, sizeof mine, &mine), 0);
    if (CPU_COUNT(&mine) < 2)
        GTEST_SKIP() << "one processor: no narrower set to start the program on";
    // The last processor the test may use: not processor 0, which the first start's placements name.
    int only = CPU_SETSIZE - 1;
    while (!CPU_ISSET(only, &mine))
        --only;

    const std::string server = "zrplace" + std::to_string(::getpid());
    ::setenv("JACK_DEFAULT_SERVER", server.c_str(), 1);
    ::setenv("JACK_NO_AUDIO_RESERVATION", "1", 1);
    const std::vector<std::string> env = {"JACK_DEFAULT_SERVER=" + server, "JACK_NO_AUDIO_RESERVATION=1"};
    JackServer jack(server);
    JackToneClient client;
    if (!client.openWhen("rurezplace", [&] { return jack.running(); }))
        GTEST_SKIP() << "No JACK server could be started here: " << client.error();

    // The program inherits the mask of the thread that starts it, as under taskset.
    TempFolder home;
    cpu_set_t narrow;
    CPU_ZERO(&narrow);
    CPU_SET(only, &narrow);
    ASSERT_EQ(sched_setaffinity(0, sizeof narrow, &narrow), 0);
    ProgramRun run({}, home.path(), env);
    ASSERT_EQ(sched_setaffinity(0, sizeof mine, &mine), 0);
    ASSERT_TRUE(run.waitForOutput("Press Ctrl+C to stop.")) << run.output() << run.errors();

    ASSERT_TRUE(client.connectWhen("zorvikrurez")) << "the program's JACK ports did not appear\n" << run.output()
                                                   << run.errors();

    // The audio threads place themselves at their passes once the road runs: every look for a
    // few seconds finds each thread of the program on the one processor.
    const std::set<std::string> audioThreads = {"SCProcessingThr", "ProcessingChain", "Framework<LQLL>", "Processing"};
    const std::string want = std::to_string(only);
    std::set<std::string> seen;
    std::string outside;
    for (const auto until = Clock::now() + std::chrono::seconds(6); Clock::now() < until && outside.empty();) {
        for (const auto& [name, cpus] : threadsOf(run.pid())) {
            if (audioThreads.count(name) != 0)
                seen.insert(name);
            if (cpus != want)
                outside += name + " runs on " + cpus + "\n";
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_EQ(outside, "") << "started on processor " << only;
    EXPECT_EQ(seen, audioThreads);

    client.close();
    run.signal(SIGTERM);
    ASSERT_NE(run.wait(), -1) << "the program did not end after SIGTERM";
    const std::string said = run.output() + run.errors();
    // The first start's placements are the CPU preset's, which name processor 0 for some
    // threads: they run on the allowed processor without a word.
    EXPECT_EQ(said.find("names no processor this program may use"), std::string::npos) << said;
}
