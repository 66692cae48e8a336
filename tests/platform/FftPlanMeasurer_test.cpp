#include "platform/FftPlanMeasurer.h"

#include "platform/FftWisdom.h"
#include "platform/RealFft.h"
#include "tests/platform/SpectrumReference.h"
#include "tests/settings/ScratchFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

TEST(FftPlanMeasurer, EstimatedOrders_AreMeasuredWhileTransformsRunAndSaved)
{
    FftWisdom::forget();
    ScratchFolder folder;
    const std::string path = folder.file("plans.wisdom");
    ASSERT_TRUE(RealFft::acquireTables().ok());
    ASSERT_FALSE(RealFft::tablesMeasured());

    // A transform loop on another thread goes on across the swap of its plans.
    std::atomic<bool> done{false};
    std::atomic<int> badRounds{0};
    std::atomic<int> rounds{0};
    std::thread user([&] {
        const RealFft* fft = RealFft::forOrder(13);
        const int n = fft->size();
        const std::vector<float> x = randomSignal(n, 13u);
        const size_t bytes = 64 * ((sizeof(float) * static_cast<size_t>(n + 2) + 63) / 64);
        auto* data = static_cast<float*>(std::aligned_alloc(64, bytes));
        auto* work = static_cast<float*>(std::aligned_alloc(64, bytes));
        while (!done.load()) {
            std::copy(x.begin(), x.end(), data);
            fft->forward(data, work);
            fft->inverse(data, work);
            for (int i = 0; i < n; ++i) {
                if (std::fabs(data[i] - x[static_cast<size_t>(i)]) > 1e-5f) {
                    ++badRounds;
                    break;
                }
            }
            ++rounds;
        }
        std::free(data);
        std::free(work);
    });

    std::mutex reportMutex;
    std::vector<std::string> reports;
    {
        FftPlanMeasurer measurer(path, [&](const std::string& text) {
            std::lock_guard<std::mutex> lock(reportMutex);
            reports.push_back(text);
        });
        ASSERT_TRUE(measurer.start());
        measurer.wait();
    }
    done = true;
    user.join();
    EXPECT_EQ(badRounds.load(), 0);
    EXPECT_GT(rounds.load(), 0);
    EXPECT_TRUE(RealFft::tablesMeasured());

    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0], "Measuring the FFT plans in the background.");
    EXPECT_EQ(reports[1].rfind("FFT plans measured in ", 0), 0u) << reports[1];
    EXPECT_NE(reports[1].find(" s and saved to " + path + "."), std::string::npos) << reports[1];

    // Everything measured: a second measurer has nothing to do.
    FftPlanMeasurer again(path, nullptr);
    EXPECT_FALSE(again.start());
    RealFft::releaseTables();

    // The next start finds every order in the file.
    FftWisdom::forget();
    ASSERT_EQ(FftWisdom::load(path).outcome, FftWisdom::Outcome::Loaded);
    ASSERT_TRUE(RealFft::acquireTables().ok());
    EXPECT_TRUE(RealFft::tablesMeasured());
    RealFft::releaseTables();
    FftWisdom::forget();
}

TEST(FftPlanMeasurer, StoppedBeforeTheEnd_LeavesTheRestEstimatedAndAnyFileLoadable)
{
    FftWisdom::forget();
    ScratchFolder folder;
    const std::string path = folder.file("plans.wisdom");
    ASSERT_TRUE(RealFft::acquireTables().ok());
    {
        FftPlanMeasurer measurer(path, nullptr);
        ASSERT_TRUE(measurer.start());
        measurer.stop();
    }
    // The stop cuts the order in hand short; what was measured before went to the file.
    EXPECT_FALSE(RealFft::tablesMeasured());
    RealFft::releaseTables();
    FftWisdom::forget();
    if (folder.exists("plans.wisdom")) {
        EXPECT_EQ(FftWisdom::load(path).outcome, FftWisdom::Outcome::Loaded);
    }
    FftWisdom::forget();
}
