#include "params/AzimuthItem.h"
#include "params/Bs412HistoryItem.h"
#include "params/MultibandCurveItem.h"
#include "params/PeqCurveItem.h"
#include "params/PhaseRotatorItem.h"
#include "params/ResponseCurveSource.h"
#include "params/RfItem.h"
#include "params/SpectrumItem.h"

#include "params/ItemBinding.h"

#include "tests/params/FakeItemHost.h"
#include "tests/params/FakeWidget.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <vector>

namespace {

class DisplayItemsTest : public ::testing::Test {
protected:
    FakeItemHost host;
    std::unique_ptr<ItemData> data = makeItemData();
};

// Answers "changed" whenever the rate or the size differ from its last call, writing a ramp.
class CountingSource : public ResponseCurveSource {
public:
    bool update(float sampleRate, int32_t size, std::span<float> out, bool unipolar, int32_t callerSlot) override
    {
        ++calls;
        lastSlot = callerSlot;
        lastUnipolar = unipolar;
        written = out.size();
        if (sampleRate == lastRate && size == lastSize)
            return false;
        lastRate = sampleRate;
        lastSize = size;
        for (size_t i = 0; i < out.size(); ++i)
            out[i] = static_cast<float>(i < out.size() - 1 ? i : i - 1);
        ++writes;
        return true;
    }
    int calls = 0;
    int writes = 0;
    int32_t lastSlot = -1;
    bool lastUnipolar = false;
    size_t written = 0;
    float lastRate = -1.0f;
    int32_t lastSize = -1;
};

} // namespace

TEST_F(DisplayItemsTest, ItemsOfThisEditionAnswerEmptyData)
{
    AzimuthItem azimuth(&host, data.get(), 1, ItemLabels("Azimuth|"));
    float value = 7.0f;
    EXPECT_EQ(azimuth.scale(), 0.0f);
    EXPECT_EQ(azimuth.rowCount(), 0);
    for (int32_t row : {-1, 0, 5}) {
        EXPECT_FALSE(azimuth.markAt(row, value));
        EXPECT_EQ(azimuth.level(row), 0.0f);
    }
    EXPECT_EQ(value, 7.0f) << "the out value stays unwritten";

    MultibandCurveItem bands(&host, data.get(), 2, ItemLabels("Bands|"));
    EXPECT_EQ(bands.countC(), 0);
    EXPECT_EQ(bands.countD(), 0);
    EXPECT_FALSE(bands.twoPasses());
    EXPECT_FALSE(bands.dimUnflaggedBands());
    EXPECT_EQ(bands.sampleRate(), 0.0f);
    EXPECT_EQ(bands.levelB(), 0.0f);
    EXPECT_EQ(bands.seriesA(0), nullptr);
    EXPECT_EQ(bands.seriesB(0), nullptr);

    PhaseRotatorItem phase(&host, data.get(), 3, ItemLabels("Phase|"));
    int32_t count = 42;
    EXPECT_EQ(phase.series(count), nullptr);
    EXPECT_EQ(count, 42) << "the caller's length stays untouched";

    SpectrumItem spectrum(&host, data.get(), 4, ItemLabels("Spectrum|"));
    EXPECT_LT(spectrum.frameCount(), 0) << "no source: the display keeps its background";
    const float* values = nullptr;
    EXPECT_EQ(spectrum.columnData(0, 0, 0, 1, values), 0);
    EXPECT_EQ(values, nullptr);

    RfItem rf(&host, data.get(), 5, ItemLabels("RF|"));
    EXPECT_EQ(rf.seriesA(), nullptr);
    EXPECT_EQ(rf.seriesB(), nullptr);
    EXPECT_EQ(rf.spanFactor() + rf.halfBins() + rf.centreIndex(), 0);

    Bs412HistoryItem bs412(&host, data.get(), 6, ItemLabels("BS.412|"), Bs412HistoryItem::Plot {});
    EXPECT_FALSE(bs412.hasHistory());
    EXPECT_EQ(bs412.writePos(), 0);
    for (int s = 0; s < Bs412HistoryItem::kSeriesCount; ++s)
        EXPECT_EQ(bs412.series(static_cast<Bs412HistoryItem::Series>(s)), nullptr);
}

TEST_F(DisplayItemsTest, MultibandFlagBytesComeBackUnchangedAndShortSeriesAreRefused)
{
    MultibandCurveItem bands(&host, data.get(), 2, ItemLabels("Bands|"));
    std::vector<MultibandCurveItem::Band> list(3);
    list[0].flag = 0;
    list[1].flag = 255;
    list[2].flag = 17;
    list[0].seriesA.assign(5, 1.0f);
    list[1].seriesA.assign(4, 1.0f);
    bands.setBands(list, MultibandCurveItem::Analysis {.countD = 8});
    EXPECT_EQ(bands.countC(), 3);
    EXPECT_EQ(bands.bandValue(0), 0);
    EXPECT_EQ(bands.bandValue(1), 255);
    EXPECT_EQ(bands.bandValue(2), 17);
    EXPECT_EQ(bands.bandValue(3), 0) << "no band there";
    EXPECT_NE(bands.seriesA(0), nullptr) << "8 / 2 + 1 values";
    EXPECT_EQ(bands.seriesA(1), nullptr) << "one value short";
}

TEST_F(DisplayItemsTest, SpectrumNewFramesFollowsTheSlotsSequenceAndPendingCount)
{
    SpectrumItem spectrum(&host, data.get(), 4, ItemLabels("Spectrum|"));
    EXPECT_EQ(spectrum.newFrames(0, 100), 64) << "a new sequence value: a complete refetch";
    EXPECT_EQ(spectrum.newFrames(0, 100), 0);
    spectrum.pushFrame({1.0f, 2.0f});
    spectrum.pushFrame({3.0f, 4.0f, 5.0f});
    EXPECT_EQ(spectrum.newFrames(0, 100), 2);
    EXPECT_EQ(spectrum.newFrames(0, 100), 0) << "the count was cleared";
    EXPECT_EQ(spectrum.newFrames(3, 7), 64) << "another slot has a sequence of its own";
    const float* values = nullptr;
    EXPECT_EQ(spectrum.columnData(0, spectrum.frameCount(), 0, 1, values), 2);
    EXPECT_EQ(values[2], 5.0f);
    EXPECT_EQ(spectrum.columnData(0, spectrum.frameCount(), 0, 2, values), 1);
    EXPECT_EQ(values[0], 1.0f);
    EXPECT_EQ(spectrum.frameCount(), 1);
}

TEST_F(DisplayItemsTest, RfAndBs412RefuseSeriesThatDoNotHoldTheirWindow)
{
    RfItem rf(&host, data.get(), 5, ItemLabels("RF|"));
    EXPECT_FALSE(rf.setSeries(1, 3, 2, std::vector<float>(10), std::vector<float>(10))) << "bin -3 before the array";
    EXPECT_FALSE(rf.setSeries(1, 3, 3, std::vector<float>(6), std::vector<float>(10))) << "bin +3 past the array";
    EXPECT_EQ(rf.seriesA(), nullptr);
    EXPECT_TRUE(rf.setSeries(1, 3, 3, std::vector<float>(7), std::vector<float>(7)));
    EXPECT_NE(rf.seriesA(), nullptr);

    Bs412HistoryItem bs412(&host, data.get(), 6, ItemLabels("BS.412|"), Bs412HistoryItem::Plot {});
    std::array<std::vector<float>, Bs412HistoryItem::kSeriesCount> series;
    for (auto& s : series)
        s.assign(4, 0.5f);
    EXPECT_FALSE(bs412.setHistory(series, 4)) << "writePos outside the ring";
    series[3].resize(3);
    EXPECT_FALSE(bs412.setHistory(series, 0)) << "series of different lengths";
    series[3].resize(4);
    EXPECT_TRUE(bs412.setHistory(series, 3));
    EXPECT_TRUE(bs412.hasHistory());
    EXPECT_EQ(bs412.historyLength(), 4);
}

// Reads where the equaliser curve item keeps its fields.
struct PeqCurveItemLayout {
    static std::vector<const void*> fields(const PeqCurveItem& item)
    {
        return {&item.equaliser_,   &item.scale_.pointCount,  &item.scale_.unipolar, &item.scale_.inMilliseconds,
                &item.scale_.range, &item.scale_.markerCount, &item.response_,       &item.responseCount_};
    }
};

TEST_F(DisplayItemsTest, PeqItemKeepsTheEqualiserAheadOfTheScaleAndTheResponse)
{
    CountingSource source;
    PeqCurveItem item(&host, data.get(), 565, SettingsKey(), LabelPair(), LabelPair(), ItemLabels("EQ|"),
                      PeqCurveItem::Scale {}, &source);
    const std::vector<const void*> fields = PeqCurveItemLayout::fields(item);
    for (std::size_t i = 1; i < fields.size(); ++i)
        EXPECT_LT(static_cast<const char*>(fields[i - 1]), static_cast<const char*>(fields[i])) << "field " << i;
    EXPECT_LT(reinterpret_cast<const char*>(&item), static_cast<const char*>(fields[0])) << "after the settings-item part";
    EXPECT_EQ(item.equaliser(), &source);
    EXPECT_EQ(item.responseCount(), 0);
}

TEST_F(DisplayItemsTest, PeqPointValueReadsTheCurrentTableAndNothingOutsideTheSetValues)
{
    PeqCurveItem item(&host, data.get(), 565, SettingsKey(), LabelPair(), LabelPair(), ItemLabels("EQ|"),
                      PeqCurveItem::Scale {.pointCount = 10, .range = 12}, nullptr);
    item.setPoint(0, 3.5f, true, false);
    EXPECT_EQ(item.pointValue(0), 3.5f) << "the new value, with no refresh in between";
    item.setPoint(10, 9.0f, false, false);
    EXPECT_EQ(item.pointValue(10), 0.0f) << "past the set values";
    EXPECT_EQ(item.pointValue(-1), 0.0f);
    EXPECT_EQ(item.updateCurve(), 0) << "no equaliser: no response";
}

TEST_F(DisplayItemsTest, PeqUpdateCurveRewritesAndQueuesOnlyWhenTheEqualiserAnswersChanged)
{
    CountingSource source;
    PeqCurveItem item(&host, data.get(), 565, SettingsKey(), LabelPair(), LabelPair(), ItemLabels("EQ|"),
                      PeqCurveItem::Scale {.unipolar = true}, &source);
    FakeWidget widget;
    ItemBinding binding(&item, &widget);
    item.valueMarks().fill(0);
    EXPECT_EQ(item.markerCount(), 0) << "no points to mark before the first response";
    EXPECT_EQ(item.updateCurve(), 2048);
    EXPECT_EQ(item.markerCount(), 2048) << "the response's points";
    EXPECT_EQ(source.lastSlot, PeqCurveItem::kResponseSlot);
    EXPECT_TRUE(source.lastUnipolar) << "a unipolar item keeps its response at the floor";
    EXPECT_EQ(source.written, 2049u) << "one value past half the size";
    EXPECT_EQ(item.response()[2048], item.response()[2047]);
    EXPECT_EQ(item.valueMarks().get(0), 1);
    EXPECT_EQ(item.valueMarks().get(29), 1);
    EXPECT_EQ(item.valueMarks().get(30), 0) << "the force mark is not touched";
    EXPECT_EQ(host.pending.size(), 1u);

    host.pending.clear();
    item.valueMarks().fill(0);
    EXPECT_EQ(item.updateCurve(), 2048);
    EXPECT_EQ(source.writes, 1) << "nothing changed";
    EXPECT_EQ(item.valueMarks().get(0), 0);
    EXPECT_TRUE(host.pending.empty());

    host.rate = 44100.0f;
    EXPECT_EQ(item.updateCurve(), 2048);
    EXPECT_EQ(source.writes, 2) << "a new sample rate alone rewrites the response";
    EXPECT_EQ(item.valueMarks().get(5), 1);

    host.size = 4095;
    EXPECT_EQ(item.updateCurve(), 2047);
    host.size = 8192;
    EXPECT_EQ(item.updateCurve(), 0) << "a response that would not fit is not asked for";
}
