#include "settings/ProcessingPage.h"

#include "params/BeginItem.h"
#include "params/FloatItem.h"
#include "params/ParamIds.h"
#include "params/PopupButtonItem.h"
#include "params/RuleItem.h"
#include "params/SubLevelItem.h"
#include "settings/ItemStates.h"
#include "settings/PageEnvironment.h"
#include "settings/PageRow.h"

ProcessingPage::ProcessingPage(PageEnvironment& env) : env_(env) {}

void ProcessingPage::build(SettingsTree& t, WalkFrame& f)
{
    const LabelPair common = sectionLabels(Section::Common);
    const PageLiveValues& live = env_.live();
    auto rule = [&](int32_t id, const char* caption, int32_t number) {
        return t.addItem(new RuleItem(t.model(), t.itemData(), id, caption, true, number, -1, -1), f);
    };
    auto marker = [&](int32_t id, const char* caption) {
        t.addItem(new BeginItem(t.model(), t.itemData(), id, caption), f);
    };
    auto subLevel = [&](int32_t id, const char* name, const LabelPair& group) {
        t.addItem(new SubLevelItem(t.model(), t.itemData(), id, 0, name, group, ItemLabels(name)), f);
    };
    auto gain = [&](int32_t id, const char* key, float maximum, float initial, const char* name, const char* label) {
        t.addItem(new FloatItem(t.model(), t.itemData(), id, 0.0f, maximum, 100.0f, initial, 1, 1.0f, 1.0f, 100.0f,
                                SettingsKey(key), common, LabelPair(name), ItemLabels(label)),
                  f);
    };
    f.groupLabels = common;
    rule(ID_OPEN_OBK_HOME_NAME, "Zorvik Rurez", 1)->setVisibleFollowsEnabled(true);
    rule(ID_OPEN_OBK_LOW_LATENCY_MODE, "Zorvik Rurez - Extreme low latency mode activated", 1)
        ->setVisibleFollowsEnabled(true);
    rule(ID_OPEN_OBK_LOW_LATENCY_MODE_GLITCHES, "Meter displays are disabled to protect against possible audio glitches",
         1)
        ->setVisibleFollowsEnabled(true);
    rule(ID_OPEN_OBK_HOME_NAME_ENABLEDISABLE, "Extreme low latency, show meters anyway", 1)->setVisibleFollowsEnabled(true);
    subLevel(ID_SUBLEVEL_TOP1, "Repair", common);
    marker(ID_BEGIN_AUDIOFM_START, "---AUDIO/FM START---");
    marker(ID_BEGIN_AUDIO_START, "---AUDIO START---");
    marker(ID_BEGIN_REPAIR_START, "---REPAIR START---");
    f.groupLabels = sectionLabels(Section::Stereo);
    marker(ID_BEGIN_REPAIR_END, "---REPAIR END---");
    marker(ID_BEGIN_PROCESSING_START, "---PROCESSING START---");
    subLevel(ID_SUBLEVEL_TOP2, "Processing", f.groupLabels);
    f.groupLabels = common;
    gain(PARAM_PreAmp, "MainPreA", 40.0f, live.processor.preAmpGain, "Pre amplifier", "Pre amplifier|%+.1f dB (%.1f%%)");
    gain(PARAM_PostAmp, "MainPosA", 10.0f, live.processor.postAmpGain, "Post amplifier",
         "Post amplifier|%+.1f dB (%.1f%%)");
    t.addItem(new PopupButtonItem(t.model(), t.itemData(), PARAM_PostAmpLimit, live.display.postAmpLimit, 0,
                                  SettingsKey("MainPosL"), common, LabelPair("Post amplifier - Limit at 0 dB"),
                                  ItemLabels("Don't allow above 0 dB|%s", "Not above 0 dB|%s", "Max 0 dB|%s"), false),
              f);
    applyPostAmpRule(t);
    f.groupLabels = sectionLabels(Section::QuickAdjust);
    rule(ID_SUBLEVEL_NONAME, "", 1);
    rule(ID_SUBLEVEL_QUICKADJUST, "Quick Adjust", 1);
    rule(ID_SUBLEVEL_PROCESSING_TOGGLES, "Processing overview", 1);
    rule(ID_OPEN_PROCESSING_TOGGLES, "Processing overview", 1);
    rule(ID_SUBLEVEL_REPAIR_TOGGLES, "Repair overview", 1);
    rule(ID_OPEN_REPAIR_TOGGLES, "Repair overview", 1);
    rule(ID_QUICK_SETUP2, "Audio spectrum", 2);
    syncSetupB(t);
    f.groupLabels = common;
    const SettingsItem* levels = rule(ID_OPEN_INPUT2, "Levels", 2);
    updatePlaceholder(t, *levels);
}

void ProcessingPage::refreshPageStates(SettingsTree& tree, WalkFrame& frame)
{
    const auto items = takePage(tree, frame);
    PageLiveValues& live = env_.live();
    for (int32_t row = 0; row < kRowCount; ++row) {
        // The values are copied before the shared rule: a limit that the rule switches off
        // reaches the display record on the next run.
        if (row == kPreAmp)
            live.processor.preAmpGain = currentFloatOf(items[row]);
        else if (row == kPostAmp)
            live.processor.postAmpGain = currentFloatOf(items[row]);
        else if (row == kPostAmpLimit)
            live.display.postAmpLimit = items[row]->currentValue() != 0;
        sharedStatementAt(tree, items, row);
    }
}

void ProcessingPage::refreshReadouts(SettingsTree& tree, WalkFrame& frame)
{
    const auto items = takePage(tree, frame);
    const PageLiveValues& live = env_.live();
    for (int32_t row = 0; row < kRowCount; ++row) {
        if (row == kPreAmp || row == kPostAmp) {
            if (auto* gain = dynamic_cast<ValueItem<float>*>(items[row]))
                gain->setValue(row == kPreAmp ? live.processor.preAmpGain : live.processor.postAmpGain);
        } else if (row == kPostAmpLimit) {
            items[row]->setIntValue(live.display.postAmpLimit ? 1 : 0);
        }
        sharedStatementAt(tree, items, row);
    }
}
