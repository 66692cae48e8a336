#include "params/ItemKinds.h"
#include "params/SettingsItem.h"
#include "params/WidgetKind.h"

#include "tests/params/FakeItemHost.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using KindTest = bool (*)(const void*, const SettingsItem*);

// The kinds for which a test holds, by asking it for every kind from -2 to 60.
std::set<int> kindsOf(KindTest test, FakeItemHost& host, ItemData* data)
{
    std::set<int> kinds;
    for (int kind = -2; kind <= 60; ++kind) {
        SettingsItem item(&host, data, 1, kind, ItemLabels("|"));
        if (test(nullptr, &item))
            kinds.insert(kind);
    }
    return kinds;
}

} // namespace

TEST(ItemKinds, EachTestHoldsExactlyForItsKinds)
{
    FakeItemHost host;
    auto data = makeItemData();
    std::set<int> all;
    for (int k = 1; k <= 53; ++k)
        all.insert(k);
    const struct {
        const char* name;
        KindTest test;
        std::set<int> kinds;
    } cases[] = {
        {"any", isAnyItem, all},
        {"bool", isBoolItem, {TYPE_BOOL}},
        {"slider", isSliderItem, {3, 4, 5, 6, 7}},
        {"floatDb", isFloatDbItem, {TYPE_FLOATDB}},
        {"floatInvDisp", isFloatInvDispItem, {TYPE_FLOATINVDISP}},
        {"floatRev", isFloatRevItem, {TYPE_FLOATREV}},
        {"tilt", isTiltItem, {TYPE_TILT}},
        {"integerEntry", isIntegerEntryItem, {8, 9, 10, 53}},
        {"hex", isHexItem, {9}},
        {"dec", isDecItem, {10}},
        {"presetsOrText", isPresetsOrTextItem, {11, 46}},
        {"enum", isEnumItem, {12, 13, 14}},
        {"string", isStringItem, {16}},
        {"peq", isPeqItem, {17}},
        {"displayOne", isDisplayOneItem, {18}},
        {"displayTwo", isDisplayTwoItem, {19}},
        {"displayDbs", isDisplayDbsItem, {20}},
        {"scope", isScopeItem, {21, 23, 51}},
        {"dcWave", isDcWaveItem, {22}},
        {"mpx", isMpxItem, {23}},
        {"phaseRotator", isPhaseRotatorItem, {24}},
        {"azimuth", isAzimuthItem, {25}},
        {"mbBands", isMbBandsItem, {26}},
        {"bs412", isBs412Item, {27}},
        {"rds", isRdsItem, {28}},
        {"asio", isAsioBufferInfoItem, {29}},
        {"button", isButtonItem, {30}},
        {"resample", isResampleItem, {32}},
        {"question", isQuestionItem, {35}},
        {"bandpassMini", isBandpassMiniItem, {36}},
        {"rf", isRfItem, {45}},
        {"spectrum", isSpectrumItem, {48}},
        {"gonio", isGonioItem, {51}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(kindsOf(c.test, host, data.get()), c.kinds) << c.name;
        EXPECT_FALSE(c.test(nullptr, nullptr)) << c.name;
    }
}
