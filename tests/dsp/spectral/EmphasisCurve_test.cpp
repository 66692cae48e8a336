#include "dsp/spectral/CurveEqualiser.h"
#include "dsp/spectral/EmphasisCurve.h"
#include "dsp/spectral/TableBlock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstring>
#include <limits>
#include <memory>
#include <type_traits>
#include <vector>

#include "SpectralTestSupport.h"

namespace {

// An equaliser with a flat response of db, counting its updates.
class FlatEqualiser : public EqResponseSource {
public:
    int32_t changeCount() const override { return changes; }
    int32_t extraCount() const override { return extra; }
    bool update(float, int32_t fftSize, float* out, bool, int32_t slot, int32_t) override
    {
        ++updates;
        lastSlot = slot;
        for (int32_t k = 0; k <= fftSize / 2; ++k)
            out[k] = db;
        return true;
    }
    float db = 0.0f;
    int32_t changes = 0;
    int32_t extra = 0;
    int updates = 0;
    int32_t lastSlot = -1;
};

class EmphasisCurveTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { transforms = new TransformTables(); }
    static void TearDownTestSuite() { delete transforms; }
    void SetUp() override
    {
        EmphasisCurve::forgetResponseOrderForTests();
        curve.attachContext(FftContext{nullptr, work.data()});
        // The curve as framework B sets it up: its custom time constant (0 until a test sets
        // one) with the filter response.
        curve.useCustomTau = true;
        curve.useFilterResponse = true;
        curve.timeConstant = 0.0f;
        curve.equaliser = &eq;
    }
    // The magnitude that a pre-emphasis of coefficients A, B gives at f.
    static double magnitude(double A, double B, double f) { return std::sqrt(1 + A * f * f) / std::sqrt(1 + B * f * f); }

    static TransformTables* transforms;
    std::vector<float> work = std::vector<float>(maxFftWorkBytes / sizeof(float));
    FlatEqualiser eq;
    EmphasisSettings settings;
    EmphasisCurve curve{&settings};
};

TransformTables* EmphasisCurveTest::transforms = nullptr;

TEST_F(EmphasisCurveTest, UpdateHasNoResult)
{
    // Whether the tables could be made is asked separately; the update itself reports nothing.
    static_assert(std::is_void_v<decltype(curve.update(&eq))>);
    EXPECT_FALSE(curve.tablesReady()) << "no tables before the first update";
}

TEST_F(EmphasisCurveTest, RecomputesOnlyWhenAnInputChanges)
{
    settings.equaliserOn = true;
    curve.timeConstant = 50.0f;
    curve.setFrameGeometry(11, 48000.0f);
    curve.update(&eq);
    EXPECT_TRUE(curve.tablesReady());
    EXPECT_EQ(eq.updates, 1);
    EXPECT_EQ(eq.lastSlot, EqResponseSource::kEmphasisConsumerSlot);
    curve.update(&eq);
    EXPECT_TRUE(curve.tablesReady());
    EXPECT_EQ(eq.updates, 1) << "unchanged inputs leave the tables and the equaliser alone";

    const std::vector<float> before(curve.gainTable(), curve.gainTable() + 1025);
    curve.emphasize = false;
    curve.shapedMode = true;
    curve.update(&eq);
    EXPECT_EQ(eq.updates, 1) << "the block's fixed switches are not compared";
    EXPECT_EQ(std::vector<float>(curve.gainTable(), curve.gainTable() + 1025), before);
    curve.emphasize = true;
    curve.shapedMode = false;

    eq.changes = 1;
    curve.update(&eq);
    EXPECT_EQ(eq.updates, 2) << "a new equaliser response";
    curve.holdFrequency = std::numeric_limits<float>::quiet_NaN();
    curve.update(&eq);
    curve.update(&eq);
    EXPECT_EQ(eq.updates, 4) << "a NaN input never compares equal";
}

TEST_F(EmphasisCurveTest, MagnitudesOfTheStandardCurves)
{
    curve.useCustomTau = false;
    curve.useFilterResponse = false;
    curve.timeConstant = 1.0f;
    // 50 us: sqrt(2) at its corner, bin 100 here.
    settings.emphasisChoice = 0;
    curve.setFrameGeometry(11, 3183.0986f * 2048.0f / 100.0f);
    curve.update(&eq);
    EXPECT_NEAR(curve.gainTable()[100], std::sqrt(2.0), 1e-4);
    EXPECT_FALSE(curve.filterActive);
    // NRSC: +10 dB at 10 kHz, bin 400 here, towards 4.10 above.
    curve.nrscMode = true;
    curve.useFilterResponse = true;  // no corner, so no filter response
    curve.setFrameGeometry(11, 51200.0f);
    curve.update(&eq);
    EXPECT_NEAR(curve.gainTable()[400], 3.162, 1e-3);
    EXPECT_GT(curve.gainTable()[1024], 3.85f);
    EXPECT_LT(curve.gainTable()[1024], 4.10f);
    EXPECT_FALSE(curve.filterActive);
    // Any other standard is flat, with no filter response either.
    curve.nrscMode = false;
    settings.emphasisChoice = 2;
    curve.update(&eq);
    for (int32_t j = 0; j <= 1024; ++j)
        ASSERT_FLOAT_EQ(curve.gainTable()[j], 1.0f) << j;
    EXPECT_FALSE(curve.filterActive);
    // De-emphasis divides by the magnitude: 75 us.
    settings.emphasisChoice = 1;
    curve.emphasize = false;
    curve.useFilterResponse = false;
    curve.update(&eq);
    const double f = 400.0 * 51200.0 / 2048.0;
    EXPECT_NEAR(curve.gainTable()[400], 1.0 / magnitude(2.2206612e-7, 0.0, f), 1e-5);
}

TEST_F(EmphasisCurveTest, HoldKeepsTheCurveConstantAboveItsFrequency)
{
    curve.useFilterResponse = false;
    curve.timeConstant = 75.0f;
    curve.setFrameGeometry(11, 48000.0f);
    curve.update(&eq);
    const std::vector<float> free(curve.gainTable(), curve.gainTable() + 1025);

    curve.holdFrequency = 0.0f;
    curve.update(&eq);
    for (int32_t j = 0; j <= 1024; ++j)
        ASSERT_EQ(curve.gainTable()[j], free[0]) << j;

    curve.holdFrequency = 10.5f * 48000.0f / 2048.0f;  // half way between bins 10 and 11
    curve.update(&eq);
    EXPECT_EQ(curve.gainTable()[10], free[10]);
    for (int32_t j = 11; j <= 1024; ++j)
        ASSERT_NEAR(curve.gainTable()[j], 0.5f * (free[10] + free[11]), 1e-5) << j;

    curve.holdFrequency = 24000.0f;  // at half the rate: nothing above to hold
    curve.update(&eq);
    EXPECT_EQ(std::vector<float>(curve.gainTable(), curve.gainTable() + 1025), free);
}

TEST_F(EmphasisCurveTest, ShapedModeRampLiftAndCap)
{
    // Heap storage: the block carries its tables (over half a megabyte).
    const auto block = std::make_unique<EmphasisCurve>(&settings);
    EmphasisCurve& shaped = *block;
    shaped.attachContext(FftContext{nullptr, work.data()});
    shaped.useCustomTau = true;
    shaped.shapedMode = true;
    shaped.lowRollOff = true;
    shaped.highLift = true;
    shaped.capAtUnity = true;
    shaped.useFilterResponse = false;
    shaped.timeConstant = 50.0f;
    shaped.setFrameGeometry(11, 409600.0f);  // 200 Hz bins
    shaped.update(&eq);
    EXPECT_EQ(shaped.gainTable()[0], 0.0f) << "2 x 0.02^2 - 1 is negative";
    EXPECT_NEAR(shaped.gainTable()[1], 0.866312f, 1e-6) << "2 x 0.966^2 - 1 at exactly 200 Hz";
    for (int32_t j = 2; j <= 1024; ++j)
        ASSERT_EQ(shaped.gainTable()[j], 1.0f) << "the lift is capped at unity, bin " << j;

    shaped.capAtUnity = false;
    shaped.update(&eq);
    EXPECT_NEAR(shaped.gainTable()[1], 0.966f, 1e-6);
    EXPECT_NEAR(shaped.gainTable()[5], 1.23f, 1e-6) << "the lift at 1000 Hz";
    EXPECT_NEAR(shaped.gainTable()[20], 1.57f, 1e-6) << "the lift from 4000 Hz";
}

TEST_F(EmphasisCurveTest, CapWithoutShapedModeMakesPreEmphasisFlat)
{
    curve.useFilterResponse = false;
    curve.capAtUnity = true;
    curve.timeConstant = 50.0f;
    curve.setFrameGeometry(12, 48000.0f);
    curve.update(&eq);
    for (int32_t j = 0; j <= 2048; ++j)
        ASSERT_EQ(curve.gainTable()[j], 1.0f);
}

TEST_F(EmphasisCurveTest, EqualiserMultipliesInItsDecibels)
{
    settings.equaliserOn = true;
    eq.db = 20.0f;
    curve.useFilterResponse = false;
    curve.timeConstant = 50.0f;
    curve.setFrameGeometry(12, 48000.0f);
    curve.update(&eq);
    const double f = 100.0 * 48000.0 / 4096.0;
    const double A = std::pow(50.0 / 159154.94, 2);
    EXPECT_NEAR(curve.gainTable()[100], 10.0 * magnitude(A, 0.0, f), 1e-4);
}

// A table block gives the curve its settings from its head, and its curve record, asked through
// the adapter its owner keeps, is the equaliser whose response multiplies in.
TEST_F(EmphasisCurveTest, ATableBlocksCurveRecordIsTheEqualiser)
{
    const auto table = std::make_unique<TableBlock>();
    table->emphasisChoice = 2;  // no emphasis: the gain is the equaliser's alone
    table->equaliserOn = true;
    table->curve.bands->on = 1;
    table->curve.bands->gainDb[0] = 6.0f;
    table->curve.bands->frequencyHz[0] = 1000.0f;
    CurveEqualiser equaliser(&table->curve);
    curve.settings = table.get();
    curve.equaliser = &equaliser;
    curve.useCustomTau = false;
    curve.useFilterResponse = false;
    curve.setFrameGeometry(12, 48000.0f);
    curve.update(curve.equaliser);
    ASSERT_TRUE(curve.tablesReady());
    EXPECT_EQ(table->curve.revision, 2) << "the record took the bands over and recomputed its curve";
    const int bin = static_cast<int>(std::lround(1000.0 * 4096.0 / 48000.0));
    EXPECT_NEAR(curve.eqDbTable()[bin], 6.0f, 0.5f);
    for (int j = 0; j <= 2048; ++j)
        ASSERT_FLOAT_EQ(curve.gainTable()[j], std::pow(10.0f, 0.05f * curve.eqDbTable()[j])) << j;
}

TEST_F(EmphasisCurveTest, FilterResponseHasUnityDcAndTheEmphasisMagnitude)
{
    curve.timeConstant = 50.0f;  // custom tau with the filter response: the default block state
    curve.setFrameGeometry(12, 48000.0f);
    curve.update(&eq);
    ASSERT_TRUE(curve.tablesReady());
    ASSERT_TRUE(curve.filterActive);
    EXPECT_EQ(EmphasisCurve::responseOrder(), 12);
    const float* h = curve.filterResponse();
    EXPECT_NEAR(h[0], 1.0, 1e-5);
    EXPECT_NEAR(h[1], 0.0, 1e-5);
    for (int32_t j = 0; j <= 2048; ++j)
        ASSERT_EQ(curve.gainTable()[j], 1.0f) << "the emphasis is in the response, not the gain";
    const double A = std::pow(50.0 / 159154.94, 2);
    const int32_t bin = 85;  // about 1 kHz
    const double f = bin * 48000.0 / 4096.0;
    EXPECT_NEAR(std::abs(std::complex<double>(h[2 * bin], h[2 * bin + 1])), magnitude(A, 0.0, f), 0.01);

    // A frame two orders above the design: the response ends at bin 2d.
    curve.setFrameGeometry(14, 192000.0f);
    curve.update(&eq);
    ASSERT_TRUE(curve.tablesReady());
    for (int32_t j = 2 * 4096; j <= 8192; ++j) {
        ASSERT_EQ(curve.filterResponse()[2 * j], 0.0f) << j;
        ASSERT_EQ(curve.filterResponse()[2 * j + 1], 0.0f) << j;
    }
    EXPECT_NEAR(curve.filterResponse()[0], 1.0, 1e-4);
}

TEST_F(EmphasisCurveTest, DeEmphasisResponseIsTheLowPass)
{
    curve.emphasize = false;
    curve.timeConstant = 75.0f;
    curve.setFrameGeometry(11, 48000.0f);
    curve.update(&eq);
    ASSERT_TRUE(curve.tablesReady());
    const double A = std::pow(75.0 / 159154.94, 2);
    const int32_t bin = 43;  // about 1 kHz
    const double f = bin * 48000.0 / 2048.0;
    const float* h = curve.filterResponse();
    EXPECT_NEAR(std::abs(std::complex<double>(h[2 * bin], h[2 * bin + 1])), 1.0 / magnitude(A, 0.0, f), 0.01);
}

TEST_F(EmphasisCurveTest, TablesTooSmallForTheFrameAreRefused)
{
    CheckLog checks;
    curve.timeConstant = 50.0f;
    curve.useFilterResponse = false;
    curve.setFrameGeometry(15, 192000.0f);
    curve.update(&eq);
    EXPECT_FALSE(curve.tablesReady());
    curve.update(&eq);
    EXPECT_FALSE(curve.tablesReady());
    EXPECT_EQ(checks.count("EmphasisCurve::update: halfFrameSize"), 1);

    // The composite output's order 14 fits the gain table, but the equaliser's table holds frames
    // up to order 12 only: with the equaliser on, a longer frame is refused before the equaliser
    // writes past its table.
    curve.setFrameGeometry(14, 192000.0f);
    curve.update(&eq);
    EXPECT_TRUE(curve.tablesReady());
    settings.equaliserOn = true;
    curve.update(&eq);
    EXPECT_FALSE(curve.tablesReady());
    curve.update(&eq);
    EXPECT_FALSE(curve.tablesReady());
    EXPECT_EQ(eq.updates, 0);
    EXPECT_EQ(checks.count("EmphasisCurve::update: halfFrameSize < 2144"), 1);
    curve.setFrameGeometry(12, 48000.0f);
    curve.update(&eq);
    EXPECT_TRUE(curve.tablesReady());
    EXPECT_EQ(eq.updates, 1);
}

TEST_F(EmphasisCurveTest, FrameBelowTheDesignOrderFallsBackToTheMagnitude)
{
    CheckLog checks;
    curve.timeConstant = 50.0f;
    curve.setFrameGeometry(12, 48000.0f);
    curve.update(&eq);  // the first design fixes order 12
    curve.setFrameGeometry(10, 48000.0f);
    curve.update(&eq);
    EXPECT_TRUE(curve.tablesReady());
    EXPECT_FALSE(curve.filterActive);
    const double A = std::pow(50.0 / 159154.94, 2);
    EXPECT_NEAR(curve.gainTable()[100], magnitude(A, 0.0, 100.0 * 48000.0 / 1024.0), 1e-5);
    curve.update(&eq);
    EXPECT_EQ(checks.count("EmphasisCurve::update: frameOrder >= responseOrder"), 1);
}

// A curve as constructed: order 11, its custom time constant at 25 us and not in use, the filter
// response off, every option off, pre-emphasis; its owner switches on what it uses.
TEST(EmphasisCurve, ACurveAsConstructedUsesNeitherItsCustomTimeConstantNorItsFilterResponse)
{
    const EmphasisSettings settings;
    const auto curve = std::make_unique<EmphasisCurve>(&settings);
    EXPECT_EQ(curve->frameOrder, 11);
    EXPECT_EQ(curve->hopShift, 0);
    EXPECT_EQ(curve->sampleRate, 0.0f);
    EXPECT_FALSE(curve->useCustomTau);
    EXPECT_EQ(curve->timeConstant, 25.0f);
    EXPECT_FALSE(curve->useFilterResponse);
    EXPECT_FALSE(curve->filterActive);
    EXPECT_FALSE(curve->nrscMode);
    EXPECT_FALSE(curve->shapedMode);
    EXPECT_EQ(curve->holdFrequency, -1.0f);
    EXPECT_TRUE(curve->emphasize);
    EXPECT_EQ(curve->settings, &settings);
}

TEST_F(EmphasisCurveTest, ResetRestoresTheSwitches)
{
    curve.nrscMode = true;
    curve.highLift = true;
    curve.holdFrequency = 5.0f;
    curve.runFlag = 1;
    curve.reset();
    EXPECT_EQ(curve.runFlag, 0);
    EXPECT_FALSE(curve.nrscMode);
    EXPECT_FALSE(curve.useCustomTau);
    EXPECT_FALSE(curve.useFilterResponse);
    EXPECT_FALSE(curve.highLift);
    EXPECT_EQ(curve.timeConstant, 25.0f);
    EXPECT_EQ(curve.holdFrequency, -1.0f);
}

// The block's fields follow the header in their order: the switches up to the hold and the
// filter flags, the direction after the tables, the settings last of all.
TEST_F(EmphasisCurveTest, TheFieldsFollowTheHeaderInTheirOrder)
{
    const auto at = [this](const void* field) {
        return reinterpret_cast<const char*>(field) - reinterpret_cast<const char*>(&curve);
    };
    EXPECT_LT(at(&curve.hopShift), at(&curve.shapedMode));
    EXPECT_EQ(at(&curve.divideByEmphasis) - at(&curve.shapedMode), 4) << "five option bytes";
    EXPECT_EQ(at(&curve.nrscMode), at(&curve.divideByEmphasis) + 1);
    EXPECT_EQ(at(&curve.useCustomTau), at(&curve.nrscMode) + 1);
    EXPECT_LT(at(&curve.useCustomTau), at(&curve.timeConstant));
    EXPECT_EQ(at(&curve.holdFrequency), at(&curve.timeConstant) + 4);
    EXPECT_EQ(at(&curve.useFilterResponse), at(&curve.holdFrequency) + 4) << "nothing between the hold and the flag";
    EXPECT_EQ(at(&curve.filterActive), at(&curve.useFilterResponse) + 1);
    EXPECT_GT(at(&curve.emphasize) - at(&curve.filterActive), 1) << "the tables come between";
    // The tables live inside the block: the gain table after the filter flags, the equaliser
    // table right after its 8,240 entries and ending before the direction, the filter response
    // between the direction and the settings, with room for its 131,136 floats.
    EXPECT_GT(at(curve.gainTable()), at(&curve.filterActive));
    EXPECT_EQ(at(curve.eqDbTable()), at(curve.gainTable()) + 8240 * 4);
    EXPECT_LE(at(curve.eqDbTable()) + 2144 * 4, at(&curve.emphasize));
    EXPECT_GT(at(curve.eqDbTable()) + 2144 * 4 + 64, at(&curve.emphasize)) << "an equaliser table of 2,144 entries";
    EXPECT_GT(at(curve.filterResponse()), at(&curve.emphasize));
    EXPECT_LE(at(curve.filterResponse()) + 131136 * 4, at(&curve.settings));
    EXPECT_GT(at(&curve.settings) - at(&curve.emphasize), 1) << "the last inputs come between";
    EXPECT_LE(at(&curve.settings) + sizeof(curve.settings), sizeof(EmphasisCurve));
    EXPECT_GT(at(&curve.settings) + sizeof(curve.settings) + alignof(EmphasisCurve), sizeof(EmphasisCurve))
        << "the settings are the last field";
}

}  // namespace

// The two builds write the same tables bit for bit: the emphasis with its filter response, the
// shaped mode with its lift, and the equaliser multiplied in.
TEST_F(EmphasisCurveTest, BothBuildsWriteTheSameTables)
{
    if (!ProcessorBuild::wideRuns())
        GTEST_SKIP() << "no AVX2 and FMA here";
    using Build = ProcessorBuild::Build;
    const struct {
        const char* name;
        bool shaped, filter, equaliser;
        float tau;
    } cases[] = {
        {"emphasis and filter response", false, true, false, 50.0f},
        {"shaped with lift", true, false, false, 75.0f},
        {"equaliser", false, false, true, 50.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EmphasisCurve::forgetResponseOrderForTests();
        settings.equaliserOn = c.equaliser;
        eq.db = 3.0f;
        // Heap storage: each block carries its tables (over half a megabyte).
        std::unique_ptr<EmphasisCurve> curves[2] = {std::make_unique<EmphasisCurve>(&settings),
                                                    std::make_unique<EmphasisCurve>(&settings)};
        for (int b = 0; b < 2; ++b) {
            EmphasisCurve& e = *curves[b];
            e.attachContext(FftContext{nullptr, work.data()});
            e.useCustomTau = true;
            e.shapedMode = c.shaped;
            e.highLift = c.shaped;
            e.lowRollOff = c.shaped;
            e.useFilterResponse = c.filter;
            e.timeConstant = c.tau;
            e.setFrameGeometry(11, 48000.0f);
            e.updateAs(b == 0 ? Build::Baseline : Build::Wide, &eq);
            ASSERT_TRUE(e.tablesReady());
        }
        EXPECT_EQ(curves[0]->filterActive, curves[1]->filterActive);
        EXPECT_EQ(curves[1]->filterActive, c.filter);
        // The filter response carries the emphasis where there is one, else the gain table does.
        EXPECT_NE(c.filter ? curves[1]->filterResponse()[1000] : curves[1]->gainTable()[500], 1.0f);
        EXPECT_EQ(std::memcmp(curves[0]->gainTable(), curves[1]->gainTable(), sizeof(float) * 1025), 0);
        EXPECT_EQ(std::memcmp(curves[0]->eqDbTable(), curves[1]->eqDbTable(), sizeof(float) * 1025), 0);
        if (c.filter) {
            EXPECT_EQ(std::memcmp(curves[0]->filterResponse(), curves[1]->filterResponse(), sizeof(float) * 2050), 0);
        }
    }
}
