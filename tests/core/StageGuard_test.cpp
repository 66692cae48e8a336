#include "core/MessageChannel.h"
#include "core/StageGuard.h"

#include <gtest/gtest.h>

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

} // namespace
