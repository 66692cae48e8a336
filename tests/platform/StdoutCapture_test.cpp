#include "platform/PerfCounter.h"
#include "platform/StdoutCapture.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>

namespace {
// Points descriptor 1 at a temporary file for the test's life, standing for the real output.
class StdoutToFile {
public:
    StdoutToFile()
    {
        char pattern[] = "/tmp/zr_stdoutXXXXXX";
        const int fd = mkstemp(pattern);
        path_ = pattern;
        std::fflush(stdout);
        saved_ = dup(1);
        dup2(fd, 1);
        close(fd);
    }
    ~StdoutToFile()
    {
        std::fflush(stdout);
        dup2(saved_, 1);
        close(saved_);
        std::remove(path_.c_str());
    }
    std::string contents() const
    {
        std::ifstream in(path_);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

private:
    std::string path_;
    int saved_;
};

struct Collected {
    std::mutex mutex;
    std::string text;
    StdoutCapture::Sink sink()
    {
        return [this](const char* data, std::size_t size) {
            std::lock_guard<std::mutex> lock(mutex);
            text.append(data, size);
        };
    }
    std::string get()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return text;
    }
};
}  // namespace

TEST(StdoutCapture, PrintedTextReachesTheSinkAndTheRealOutput)
{
    StdoutToFile file;
    Collected collected;
    {
        StdoutCapture capture;
        ASSERT_TRUE(capture.start(collected.sink()));
        std::printf("sleeping...");
        std::printf("resuming.\n");
        std::fflush(stdout);
        std::system("echo from a child");
        capture.stop();
        EXPECT_FALSE(capture.isActive());
    }
    std::printf("not captured\n");
    std::fflush(stdout);
    EXPECT_EQ(collected.get(), "sleeping...resuming.\nfrom a child\n");
    EXPECT_EQ(file.contents(), "sleeping...resuming.\nfrom a child\nnot captured\n");
}

TEST(StdoutCapture, OneCaptureAtATime)
{
    StdoutToFile file;
    Collected first, second;
    StdoutCapture a, b;
    ASSERT_TRUE(a.start(first.sink()));
    EXPECT_FALSE(b.start(second.sink()));
    a.stop();
    EXPECT_TRUE(b.start(second.sink()));
}

TEST(StdoutCapture, StopDoesNotWaitForAChildHoldingThePipe)
{
    StdoutToFile file;
    Collected collected;
    StdoutCapture capture;
    ASSERT_TRUE(capture.start(collected.sink()));
    std::system("sleep 3 &");  // the background child keeps descriptor 1 (the pipe) open
    const int64_t start = processClockMs();
    capture.stop();
    EXPECT_LT(processClockMs() - start, 1500);
}
