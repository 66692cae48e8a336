#include "platform/CSimpleThread.h"
#include "platform/ThreadPlacement.h"

#include <gtest/gtest.h>

#include <sched.h>

#include <vector>

namespace {
struct Call {
    char kind;  // 'A' affinity, 'I' ideal processor
    int64_t value;
    bool operator==(const Call&) const = default;
};

class RecordingApi : public ThreadPlacementApi {
public:
    void setAffinityMask(const ThreadHandle&, uint32_t mask) override { calls.push_back({'A', mask}); }
    void setIdealProcessor(const ThreadHandle&, int32_t processor) override
    {
        calls.push_back({'I', processor});
    }
    std::vector<Call> calls;
};

const ThreadHandle someThread{1, 1};
}  // namespace

TEST(ThreadPlacement, FreshStateCallsForEachSetting)
{
    const struct {
        const char* what;
        CpuPlacement placement;
        std::vector<Call> calls;
        bool active;
    } cases[] = {
        {"any, not forced: never placed, nothing called", {1022, 0xFFFFFFFF, false}, {}, false},
        {"any, forced: still nothing", {1022, 0x0F, true}, {}, false},
        {"use mask, not forced", {1023, 0xF0, false}, {{'A', 0xF0}, {'I', -1}}, true},
        {"use mask, forced", {1023, 0xF0, true}, {{'A', 0xF0}}, true},
        {"core 5 not forced: mask from the setting, ideal 5", {5, 0xF0, false}, {{'A', 0xF0}, {'I', 5}}, true},
        {"core 5 forced: single bit, no ideal call", {5, 0xF0, true}, {{'A', 0x20}}, true},
        {"core 40 forced: mask 0", {40, 0xFFFFFFFF, true}, {{'A', 0}}, true},
        {"core 70 not forced: mask from the setting, ideal -1", {70, 0x3, false}, {{'A', 0x3}, {'I', -1}}, true},
        {"high mask bits are dropped", {1023, 0xFFFF00000000000Full, false}, {{'A', 0xF}, {'I', -1}}, true},
        {"core 31 forced: top bit", {31, 0, true}, {{'A', 0x80000000u}}, true},
    };
    for (const auto& c : cases) {
        RecordingApi api;
        CpuPlacementState state;
        applyThreadCpuPlacement(&someThread, c.placement, state, api);
        EXPECT_EQ(api.calls, c.calls) << c.what;
        EXPECT_EQ(state.active, c.active) << c.what;
    }
}

TEST(ThreadPlacement, MaskAndIdealProcessorRules)
{
    const struct {
        CpuPlacement placement;
        uint32_t mask;
        int32_t ideal;
    } cases[] = {
        {{1022, 0x1, false}, 0xFFFFFFFF, -1}, {{1023, 0x1, true}, 0x1, -1}, {{5, 0x30, false}, 0x30, 5},
        {{5, 0x30, true}, 0x20, 5},           {{40, 0x1, true}, 0, 40},     {{63, 0x1, true}, 0, 63},
        {{64, 0x1, true}, 0, -1},             {{-1, 0x1, true}, 0, -1},     {{0, 0x1, true}, 0x1, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(placementMask(c.placement), c.mask) << c.placement.core;
        EXPECT_EQ(placementIdealProcessor(c.placement), c.ideal) << c.placement.core;
    }
}

TEST(ThreadPlacement, SamePlacementTwiceCallsTheSystemOnce)
{
    RecordingApi api;
    CpuPlacementState state;
    const CpuPlacement placement{5, 0xF0, false};
    applyThreadCpuPlacement(&someThread, placement, state, api);
    applyThreadCpuPlacement(&someThread, placement, state, api);
    EXPECT_EQ(api.calls, (std::vector<Call>{{'A', 0xF0}, {'I', 5}}));
    EXPECT_EQ(state.appliedMask, 0xF0u);
    EXPECT_EQ(state.appliedIdealProcessor, 5);
}

TEST(ThreadPlacement, RefusedMaskIsRememberedAndNotRetried)
{
    RecordingApi api;
    CpuPlacementState state;
    applyThreadCpuPlacement(&someThread, {40, 0, true}, state, api);
    applyThreadCpuPlacement(&someThread, {40, 0, true}, state, api);
    EXPECT_EQ(api.calls, (std::vector<Call>{{'A', 0}}));
    EXPECT_EQ(state.appliedMask, 0u);
    EXPECT_EQ(state.appliedIdealProcessor, 40);
}

TEST(ThreadPlacement, ReturnToAnyAfterAnActivePlacement)
{
    for (bool forced : {false, true}) {
        RecordingApi api;
        CpuPlacementState state;
        applyThreadCpuPlacement(&someThread, {3, 0xF, forced}, state, api);
        api.calls.clear();
        applyThreadCpuPlacement(&someThread, {1022, 0xF, forced}, state, api);
        std::vector<Call> expected{{'A', 0xFFFFFFFF}};
        if (!forced)
            expected.push_back({'I', -1});
        EXPECT_EQ(api.calls, expected) << forced;
        EXPECT_TRUE(state.active);
    }
}

TEST(ThreadPlacement, NullOrInvalidHandleChangesNothing)
{
    RecordingApi api;
    CpuPlacementState state;
    const ThreadHandle none;
    applyThreadCpuPlacement(nullptr, {5, 0xF0, false}, state, api);
    applyThreadCpuPlacement(&none, {5, 0xF0, false}, state, api);
    EXPECT_TRUE(api.calls.empty());
    EXPECT_FALSE(state.active);
    EXPECT_EQ(state.appliedMask, 0xFFFFFFFFu);
    EXPECT_EQ(state.appliedIdealProcessor, -1);
}

TEST(ThreadPlacement, RealCallPinsTheCallingThread)
{
    // The first processor this process may use (a container may leave out processor 0).
    cpu_set_t mine;
    CPU_ZERO(&mine);
    ASSERT_EQ(sched_getaffinity(0, sizeof mine, &mine), 0);
    int target = 0;
    while (target < 31 && !CPU_ISSET(target, &mine))
        ++target;
    ASSERT_TRUE(CPU_ISSET(target, &mine));
    CSimpleThread thread;
    int cpuSeen = -1;
    int allowed = -1;
    ASSERT_TRUE(thread.start([&] {
        const ThreadHandle self = ThreadHandle::current();
        CpuPlacementState state;
        applyThreadCpuPlacement(&self, {target, 0, true}, state);
        cpu_set_t set;
        CPU_ZERO(&set);
        sched_getaffinity(0, sizeof set, &set);
        allowed = CPU_COUNT(&set);
        cpuSeen = sched_getcpu();
    }));
    thread.join();
    EXPECT_EQ(allowed, 1);
    EXPECT_EQ(cpuSeen, target);
}

TEST(ThreadPlacement, ProcessorListsAsTheKernelWritesThem)
{
    const struct {
        uint64_t mask;
        const char* text;
    } cases[] = {
        {0, "none"}, {0x1, "0"}, {0xC00, "10-11"}, {0x7FFF, "0-14"}, {0x15, "0,2,4"},
        {0x8000000000000001ull, "0,63"}, {0xF0F, "0-3,8-11"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(processorListText(c.mask), c.text) << std::hex << c.mask;
}

TEST(ThreadPlacement, AllowedMasksAreThoseNamingAProcessorOfTheStart)
{
    cpu_set_t mine;
    CPU_ZERO(&mine);
    ASSERT_EQ(sched_getaffinity(0, sizeof mine, &mine), 0);
    uint32_t allowed = 0;
    for (int cpu = 0; cpu < 32; ++cpu)
        if (CPU_ISSET(cpu, &mine))
            allowed |= uint32_t{1} << cpu;
    EXPECT_EQ(static_cast<uint32_t>(startProcessorMask()), allowed);
    EXPECT_TRUE(placementMaskAllowed(0xFFFFFFFFu));
    EXPECT_TRUE(placementMaskAllowed(allowed));
    EXPECT_FALSE(placementMaskAllowed(0));
    if (allowed != 0xFFFFFFFFu) {
        EXPECT_FALSE(placementMaskAllowed(~allowed));
    }
}
