#include "app/FmAnalyserState.h"
#include "platform/AlignedAlloc.h"
#include "platform/RealFft.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The three filters of analyser i in the order the set-up makes them.
FftBandpass* const* filtersOf(const FmAnalyserState& s, int i, int which)
{
    switch (which) {
    case 0:
        return &s.fmPilotFilter[i];
    case 1:
        return &s.fmSumFilter[i];
    default:
        return &s.fmDifferenceFilter[i];
    }
}

// Expects filter `which` (0 pilot, 1 sum, 2 difference) of analyser i built, bound to the state's
// context and with its band, no rate yet.
void expectBuilt(const FmAnalyserState& s, int i, int which)
{
    const FftBandpass* f = *filtersOf(s, i, which);
    ASSERT_NE(f, nullptr) << "analyser " << i << " filter " << which;
    EXPECT_EQ(f->lowEdge, which == 0 ? 18000.0f : 0.0f);
    EXPECT_EQ(f->highEdge, which == 0 ? 20000.0f : 16600.0f);
    EXPECT_EQ(f->bandSampleRate, -1.0f);
    EXPECT_EQ(f->transformWork, s.fmFftContext.transformWork);
    EXPECT_EQ(f->scratchArea, nullptr);
    EXPECT_EQ(f->workAreaA, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(f) % 64, 0u);
}

TEST(FmAnalyserState, SetupGivesBothAnalysersTheirFiltersAndAFreshPilotLock)
{
    FmAnalyserState s;
    s.setup(maxFftWorkBytes);
    ASSERT_TRUE(s.isSetUp());
    EXPECT_NE(s.fmFftContext.transformWork, nullptr);
    EXPECT_EQ(s.fmFftContext.scratchArea, nullptr);
    for (int i = 0; i < FmAnalyserState::kAnalysers; ++i) {
        for (int which = 0; which < 3; ++which)
            expectBuilt(s, i, which);
        EXPECT_TRUE(s.ready(i));
        for (int c = 0; c < FmAnalyserState::kProducts; ++c) {
            ASSERT_EQ(s.fmSinProducts[i][c], 1024.0) << c;
            ASSERT_EQ(s.fmCosProducts[i][c], 0.0) << c;
        }
        EXPECT_EQ(s.fmSinSum[i], 0.0);
        EXPECT_EQ(s.fmCosSum[i], 0.0);
        EXPECT_EQ(s.fmPilotPhase[i], 0.0);
        EXPECT_EQ(s.fmPilotDrift[i], 0.0);
        EXPECT_EQ(s.fmProductIndex[i], 0);
    }
    EXPECT_FALSE(s.ready(-1));
    EXPECT_FALSE(s.ready(2));
}

TEST(FmAnalyserState, WithoutAWorkBufferSizeEveryFilterIsStillBuilt)
{
    FmAnalyserState s;
    testing::internal::CaptureStderr();
    s.setup(0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(s.fmFftContext.transformWork, nullptr);
    for (int i = 0; i < FmAnalyserState::kAnalysers; ++i) {
        for (int which = 0; which < 3; ++which)
            expectBuilt(s, i, which);
        EXPECT_TRUE(s.ready(i));
    }
}

// Allocation 0 is the work buffer, 1..6 the filters pilot 0, sum 0, difference 0, pilot 1, ...
// A failed filter is reported; a work buffer that cannot be had is not.
TEST(FmAnalyserState, AFailedAllocationLeavesExactlyItsMemberEmptyAndOnlyAFilterIsReported)
{
    const std::string filterLine =
        "Memory allocation of size " + std::to_string(sizeof(FftBandpass)) + " failed.\n";
    for (long failing = 0; failing <= 6; ++failing) {
        SCOPED_TRACE(failing);
        FmAnalyserState s;
        testing::internal::CaptureStderr();
        fail_aligned_allocation_after(failing);
        s.setup(maxFftWorkBytes);
        fail_aligned_allocation_after(-1);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), failing == 0 ? std::string() : filterLine);
        ASSERT_TRUE(s.isSetUp());
        EXPECT_EQ(s.fmFftContext.transformWork == nullptr, failing == 0);
        for (int i = 0; i < FmAnalyserState::kAnalysers; ++i) {
            for (int which = 0; which < 3; ++which) {
                if (1 + 3 * i + which == failing)
                    EXPECT_EQ(*filtersOf(s, i, which), nullptr);
                else
                    expectBuilt(s, i, which);
            }
            const bool broken = failing >= 1 + 3 * i && failing <= 3 + 3 * i;
            EXPECT_EQ(s.ready(i), !broken) << "analyser " << i;
            EXPECT_EQ(s.fmSinProducts[i][511], 1024.0) << "the lock is set up all the same";
        }
    }
}

TEST(FmAnalyserState, ASecondSetupKeepsTheStateAndReleaseEmptiesIt)
{
    FmAnalyserState s;
    s.setup(maxFftWorkBytes);
    FftBandpass* pilot = s.fmPilotFilter[1];
    s.fmSinProducts[1][7] = 3.5;
    s.fmProductIndex[1] = 8;
    s.fmPilotFilter[1]->bandSampleRate = 192000.0f;
    s.setup(maxFftWorkBytes);
    EXPECT_EQ(s.fmPilotFilter[1], pilot);
    EXPECT_EQ(s.fmSinProducts[1][7], 3.5);
    EXPECT_EQ(s.fmProductIndex[1], 8);
    EXPECT_EQ(s.fmPilotFilter[1]->bandSampleRate, 192000.0f);

    s.release();
    EXPECT_FALSE(s.isSetUp());
    EXPECT_EQ(s.fmFftContext.transformWork, nullptr);
    for (int i = 0; i < FmAnalyserState::kAnalysers; ++i) {
        EXPECT_FALSE(s.ready(i));
        for (int which = 0; which < 3; ++which)
            EXPECT_EQ(*filtersOf(s, i, which), nullptr);
    }
    s.release();  // nothing left to free
    s.setup(0);
    EXPECT_TRUE(s.ready(0) && s.ready(1));
    EXPECT_EQ(s.fmSinProducts[1][7], 1024.0);
}

} // namespace
