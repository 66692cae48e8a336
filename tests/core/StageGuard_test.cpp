#include "core/MessageChannel.h"
#include "core/ProductInfo.h"
#include "core/StageGuard.h"
#include "platform/OsProcess.h"
#include "platform/ThreadReporting.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <stdexcept>
#include <string>

namespace {

TEST(StageGuard, FailedStage_ReportsAndMarksByItsKind)
{
    struct Case {
        const char* stage;
        int kind;
        bool errorFlag;
        int count;
    };
    const Case cases[] = {
        {"externalDraw", MessageChannel::KIND_MESSAGE, false, 1},
        {"Drawing buffer to screen", MessageChannel::KIND_ERROR, true, 0},
        {"Parset update by model", MessageChannel::KIND_ERROR, true, 0},
        {"Model AutoSave", MessageChannel::KIND_ERROR, true, 0},
        {"Processing parameter changes", MessageChannel::KIND_ERROR, true, 0},
        {"Preparing ParSet for redraw (Model::prepareParSet)", MessageChannel::KIND_ERROR, true, 0},
    };
    for (const Case& c : cases) {
        MessageChannel channel;
        bool completed = run_stage(channel, c.stage, defaultStageMark(c.stage),
                                   [] { throw std::runtime_error("bad value"); });
        EXPECT_FALSE(completed) << c.stage;
        EXPECT_EQ(channel.kind(), c.kind) << c.stage;
        EXPECT_EQ(channel.errorFlag(), c.errorFlag) << c.stage;
        EXPECT_EQ(channel.count(), c.count) << c.stage;
        std::string text = channel.text();
        EXPECT_EQ(text.rfind(std::string(c.stage) + "\n(Exception 0xe06d7363 at address 0x", 0), 0u)
            << text;
        EXPECT_NE(text.find(")\nOffset-info: 0x"), std::string::npos) << text;
        // The report ends with the version line; the exception's own message is not part of it.
        const std::string end = ", version 10.11 BETA003.\n";
        ASSERT_GE(text.size(), end.size()) << text;
        EXPECT_EQ(text.substr(text.size() - end.size()), end) << text;
    }
}

TEST(StageGuard, FailedStageIsAbandonedAndTheNextPassRuns)
{
    MessageChannel channel;
    int steps = 0;
    auto pass = [&](bool fail) {
        return run_stage(channel, "Modify_samples call internal", StageMark::Warning, [&] {
            ++steps;
            if (fail)
                throw std::runtime_error("x");
            ++steps;
        });
    };
    EXPECT_FALSE(pass(true));
    EXPECT_EQ(steps, 1);
    EXPECT_TRUE(pass(false));
    EXPECT_EQ(steps, 3);
    EXPECT_EQ(channel.kind(), MessageChannel::KIND_MESSAGE);
    EXPECT_EQ(channel.count(), 1);
}

TEST(StageGuard, CurrentStage_IsSetInsideNestedStagesOnly)
{
    MessageChannel channel;
    EXPECT_EQ(currentStageText(), nullptr);
    const char* outer = nullptr;
    const char* inner = nullptr;
    const char* afterInner = nullptr;
    run_stage(channel, "outer", StageMark::Error, [&] {
        outer = currentStageText();
        run_stage(channel, "inner", StageMark::Error, [&] {
            inner = currentStageText();
            throw 42;
        });
        afterInner = currentStageText();
    });
    EXPECT_STREQ(outer, "outer");
    EXPECT_STREQ(inner, "inner");
    EXPECT_STREQ(afterInner, "outer");
    EXPECT_EQ(currentStageText(), nullptr);
    std::string text = channel.text();
    ASSERT_GE(text.size(), 9u);
    EXPECT_EQ(text.substr(text.size() - 9), "BETA003.\n") << text;
}

TEST(StageGuard, LongReport_IsCutTo1023Characters)
{
    MessageChannel channel;
    std::string longStage(3000, 'm');
    run_stage(channel, longStage.c_str(), StageMark::Error,
              [&] { throw std::runtime_error("bad value"); });
    std::string text = channel.text();
    EXPECT_EQ(text.size(), 1023u);
    EXPECT_EQ(text.back(), 'm');
}

TEST(StageGuard, FormatStageException_ReturnsOneAndLeavesTheKind)
{
    MessageChannel channel;
    EXPECT_EQ(format_stage_exception(channel, "Scheduler thread", 0xC0000005u, 0), 1);
    EXPECT_EQ(channel.kind(), MessageChannel::KIND_NONE);
    EXPECT_EQ(channel.text().rfind("Scheduler thread\n(Exception 0xc0000005 at address 0x0 of ", 0), 0u);
}

// The report's form follows the exception's code: an access violation names the access, a
// library that is not there or lacks a function says that some functions will not work, every
// other code has the plain form.
TEST(StageGuard, FormatStageException_WritesTheFormOfTheCode)
{
    const auto address = reinterpret_cast<std::uintptr_t>(&currentStageText) + 3;
    OsModuleInfo module;
    ASSERT_TRUE(os_moduleOfAddress(address, module));
    char at[64];
    std::snprintf(at, sizeof(at), "0x%llx of ", static_cast<unsigned long long>(address));
    char offset[64];
    std::snprintf(offset, sizeof(offset), "Offset-info: 0x%llx, version %s.\n",
                  static_cast<unsigned long long>(address - module.base), kProductVersion);
    const struct {
        unsigned code;
        std::string text;
    } cases[] = {
        {kAccessViolationCode, "Stage A\n(Exception 0xc0000005 at address " + std::string(at) + module.path
                                   + ", read/write=1, r/w location=0x2a)\n" + offset},
        {kLibraryNotFoundCode, "Stage A:\nRequired DLL file not found. Some functions will not work properly.\n"
                                   "Address " + std::string(at) + module.path + ").\n" + offset},
        {kFunctionNotFoundCode, "Stage A:\nRequired DLL file has another version. Some functions will not work "
                                    "properly.\nAddress " + std::string(at) + module.path + ").\n" + offset},
        {kCppExceptionCode, "Stage A\n(Exception 0xe06d7363 at address " + std::string(at) + module.path + ")\n"
                                + offset},
        {0xC0000094u, "Stage A\n(Exception 0xc0000094 at address " + std::string(at) + module.path + ")\n"
                          + offset},
    };
    for (const auto& c : cases) {
        MessageChannel channel;
        testing::internal::CaptureStderr();
        EXPECT_EQ(format_stage_exception(channel, "Stage A", c.code, address, 1, 0x2a), 1);
        const std::string printed = testing::internal::GetCapturedStderr();
        EXPECT_EQ(channel.text(), c.text) << std::hex << c.code;
        EXPECT_EQ(printed, c.text + "\n") << std::hex << c.code;
        EXPECT_EQ(channel.kind(), MessageChannel::KIND_NONE);
    }
}

// A library the program looks up at run time that lacks a function is said in the process's
// channel in the library form, as a counted warning: the program goes on without it.
TEST(StageGuard, ThreadReportOfAMissingFunction_IsACountedWarningInTheLibraryForm)
{
    connect_thread_reports();
    MessageChannel& channel = MessageChannel::process();
    channel.clearPending();
    const int before = channel.count();
    testing::internal::CaptureStderr();
    reportThreadMissingFunction("Reading the graph", reinterpret_cast<std::uintptr_t>(&currentStageText));
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(channel.kind(), MessageChannel::KIND_MESSAGE);
    EXPECT_FALSE(channel.errorFlag());
    EXPECT_EQ(channel.count(), before + 1);
    EXPECT_EQ(channel.text().rfind("Reading the graph:\nRequired DLL file has another version. Some functions will "
                                   "not work properly.\nAddress 0x",
                                   0),
              0u)
        << channel.text();
    channel.clearPending();
    setThreadReportHooks(ThreadReportHooks{});
}

} // namespace
