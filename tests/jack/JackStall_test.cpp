// A JACK server that stops answering without going away (a hung driver, a server stopped with
// SIGSTOP): its socket still takes the program's requests and nothing comes back. The program must
// neither hang at its start nor at its stop on it: it goes on without the server, says so, joins
// it once it answers again, and a stop signal ends it with its settings saved.

#include "tests/app/ProgramRun.h"
#include "tests/jack/JackServer.h"
#include "tests/jack/JackToneClient.h"
#include "tests/support/TempFolder.h"
#include "tests/support/UdpListener.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace {

// Generous: CI machines may have two cores and run other tests beside this one.
constexpr int kStepMs = 30000;
constexpr const char* kNoAnswer = "The JACK server does not answer";

std::string said(ProgramRun& run)
{
    run.waitForOutput("\x01", 10);
    return "--- the program's output:\n" + run.output() + "--- its errors:\n" + run.errors();
}

// A server of the test's own, and a settings folder whose sender aims at the test's listener.
class JackStall : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(std::filesystem::exists(kProgram)) << "build the zorvikrurez target first";
        server_ = "zrstall" + std::to_string(::getpid());
        ::setenv("JACK_DEFAULT_SERVER", server_.c_str(), 1);
        ::setenv("JACK_NO_AUDIO_RESERVATION", "1", 1);
        env_ = {"JACK_DEFAULT_SERVER=" + server_, "JACK_NO_AUDIO_RESERVATION=1"};
        jack_ = std::make_unique<JackServer>(server_);
        JackToneClient probe;
        if (!probe.openWhen("rurezstall", [&] { return jack_->running(); }))
            GTEST_SKIP() << "No JACK server could be started here: " << probe.error();
        ASSERT_GT(udp_.port(), 0);
        const std::string folder = std::string(home_.path()) + "/.config/zorvikrurez";
        std::filesystem::create_directories(folder);
        std::ofstream settings(folder + "/ZorvikRurez.ini", std::ios::binary);
        settings << "[Rurez]\nEnabled=1\nIP address=127.0.0.1\nPort=" << udp_.port() << "\nRurez OFF PI=" << 0x3C03
                 << "\n";
    }
    void TearDown() override
    {
        if (jack_)
            jack_->resume();
    }

    std::string server_;
    std::vector<std::string> env_;
    std::unique_ptr<JackServer> jack_;
    UdpListener udp_;
    TempFolder home_;
};

} // namespace

TEST_F(JackStall, AStopEndsWhileTheServerTheProgramRunsOnHasStoppedAnswering)
{
    ProgramRun run({"RUN"}, home_.path(), env_);
    ASSERT_TRUE(run.waitForOutput("JACK client name: zorvikrurez", kStepMs)) << said(run);
    ASSERT_TRUE(udp_.waitFor("PI=3C03", kStepMs)) << udp_.log() << said(run);

    jack_->pause();
    run.signal(SIGTERM);
    const int status = run.wait(kStepMs);
    ASSERT_NE(status, -1) << "the program did not end while its JACK server did not answer\n" << said(run);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status << "\n" << said(run);
    EXPECT_NE(run.output().find("Stopped.\n"), std::string::npos) << said(run);
    EXPECT_EQ(run.output().find("The settings were not saved"), std::string::npos) << said(run);
}

TEST_F(JackStall, AStartOnAServerThatDoesNotAnswerGoesOnWithoutItAndJoinsItOnceItAnswers)
{
    jack_->pause();
    ProgramRun run({"RUN"}, home_.path(), env_);
    // The start goes on as without a server: it says so, and the start's datagram goes out.
    ASSERT_TRUE(run.waitForOutput("Press Ctrl+C to stop.", kStepMs)) << said(run);
    ASSERT_TRUE(udp_.waitFor("PI=3C03", kStepMs)) << udp_.log() << said(run);
    for (int waited = 0; waited < kStepMs && run.errors().find(kNoAnswer) == std::string::npos; waited += 100)
        run.waitForOutput("\x01", 100);
    EXPECT_NE(run.errors().find(kNoAnswer), std::string::npos) << said(run);

    // Back: the program is the server's client again, with its ports connected.
    jack_->resume();
    ASSERT_TRUE(run.waitForOutput("JACK client name: zorvikrurez", kStepMs)) << said(run);
    JackToneClient client;
    ASSERT_TRUE(client.openWhen("rurezstall", [&] { return jack_->running(); })) << client.error();
    EXPECT_TRUE(client.connectWhen("zorvikrurez")) << "the program's JACK ports did not appear\n" << said(run);
    client.close();

    run.signal(SIGTERM);
    const int status = run.wait(kStepMs);
    ASSERT_NE(status, -1) << "the program did not end after SIGTERM\n" << said(run);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status << "\n" << said(run);
}

TEST_F(JackStall, AStopDuringAStartOnAServerThatDoesNotAnswerEnds)
{
    jack_->pause();
    ProgramRun run({"RUN"}, home_.path(), env_);
    ASSERT_TRUE(run.waitForOutput("Press Ctrl+C to stop.", kStepMs)) << said(run);
    run.signal(SIGTERM);
    const int status = run.wait(kStepMs);
    ASSERT_NE(status, -1) << "the program did not end while its JACK server did not answer\n" << said(run);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status << "\n" << said(run);
    EXPECT_NE(run.output().find("Stopped.\n"), std::string::npos) << said(run);
}
