#include "settings/ProcessingPage.h"

#include "params/ParamIds.h"
#include "settings/PageContext.h"

namespace {

// A heading of the page: rule number, required level and page category.
PageRow heading(int32_t id, const char* caption, int32_t number, int32_t level, int32_t mask)
{
    return {.id = id, .kind = ItemKind::Rule, .labels = {caption}, .ruleNumber = number, .level = level, .mask = mask};
}

// One of the three low-latency headings: shown while enabled, and never enabled.
PageRow lowLatencyHeading(int32_t id, const char* caption)
{
    PageRow row = heading(id, caption, 1, 100, 0x8);
    row.after = kVisibleFollowsEnabled;
    row.enabled = [](PageContext&) { return false; };
    return row;
}

// A section marker: the first refresh steps over it.
PageRow marker(int32_t id, const char* caption)
{
    return {.id = id, .kind = ItemKind::Begin, .labels = {caption}, .level = kSkipRow, .mask = 0};
}

// An amplifier: a linear gain shown in dB.
PageRow gain(int32_t id, const char* key, double maximum, LiveRef live, const char* name, const char* label)
{
    return {.id = id, .kind = ItemKind::Decibel, .key = key, .name = name, .labels = {label},
            .section = Section::Common, .min = 0.0, .max = maximum, .scale = 100.0, .format = 1, .curve = 1.0,
            .reference = 1.0, .factor = 100.0, .live = live, .level = 100, .mask = 0x8};
}

} // namespace

// The page opens the global processing group before its first item.
ProcessingPage::ProcessingPage(PageEnvironment& env) : TablePage(env, makeRows(), Section::Common) {}

std::vector<PageRow> ProcessingPage::makeRows()
{
    using P = ProcessingPagePasses;
    PageRow home = heading(ID_OPEN_OBK_HOME_NAME, "Zorvik Rurez", 1, 100, 0x8);
    home.after = kVisibleFollowsEnabled;
    return {
        home,
        lowLatencyHeading(ID_OPEN_OBK_LOW_LATENCY_MODE, "Zorvik Rurez - Extreme low latency mode activated"),
        lowLatencyHeading(ID_OPEN_OBK_LOW_LATENCY_MODE_GLITCHES,
                          "Meter displays are disabled to protect against possible audio glitches"),
        lowLatencyHeading(ID_OPEN_OBK_HOME_NAME_ENABLEDISABLE, "Extreme low latency, show meters anyway"),
        {.id = ID_SUBLEVEL_TOP1, .kind = ItemKind::SubLevel, .labels = {"Repair"}, .section = Section::Common,
         .group = "Repair", .level = 0, .mask = 0x8},
        marker(ID_BEGIN_AUDIOFM_START, "---AUDIO/FM START---"),
        marker(ID_BEGIN_AUDIO_START, "---AUDIO START---"),
        marker(ID_BEGIN_REPAIR_START, "---REPAIR START---"),
        marker(ID_BEGIN_REPAIR_END, "---REPAIR END---"),
        marker(ID_BEGIN_PROCESSING_START, "---PROCESSING START---"),
        {.id = ID_SUBLEVEL_TOP2, .kind = ItemKind::SubLevel, .labels = {"Processing"}, .section = Section::Stereo,
         .group = "Processing", .level = 0, .mask = 0x8},
        gain(PARAM_PreAmp, "MainPreA", 40.0, PAGE_LIVE(processor.preAmpGain), "Pre amplifier",
             "Pre amplifier|%+.1f dB (%.1f%%)"),
        gain(PARAM_PostAmp, "MainPosA", 10.0, PAGE_LIVE(processor.postAmpGain), "Post amplifier",
             "Post amplifier|%+.1f dB (%.1f%%)"),
        // The values are copied before the rule: a limit that the rule switches off reaches the
        // display record on the next run.
        {.id = PARAM_PostAmpLimit, .kind = ItemKind::Switch, .key = "MainPosL", .name = "Post amplifier - Limit at 0 dB",
         .labels = {"Don't allow above 0 dB|%s", "Not above 0 dB|%s", "Max 0 dB|%s"}, .section = Section::Common,
         .live = PAGE_LIVE(display.postAmpLimit), .level = 100, .mask = 0x8, .build = P::postAmpRule,
         .state = P::postAmpRule},
        heading(ID_SUBLEVEL_NONAME, "", 1, 100, 0x4),
        heading(ID_SUBLEVEL_QUICKADJUST, "Quick Adjust", 1, 100, 0x4),
        heading(ID_SUBLEVEL_PROCESSING_TOGGLES, "Processing overview", 1, 100, 0x4),
        heading(ID_OPEN_PROCESSING_TOGGLES, "Processing overview", 1, 100, 0x4),
        heading(ID_SUBLEVEL_REPAIR_TOGGLES, "Repair overview", 1, 100, 0x4),
        heading(ID_OPEN_REPAIR_TOGGLES, "Repair overview", 1, 100, 0x4),
        [] {
            PageRow spectrum = heading(ID_QUICK_SETUP2, "Audio spectrum", 2, 0, 0x4);
            spectrum.build = P::setupBRule;
            spectrum.state = P::setupBRule;
            return spectrum;
        }(),
        [] {
            PageRow levels = heading(ID_OPEN_INPUT2, "Levels", 2, 0, 0x8);
            levels.build = P::placeholderRule;
            levels.state = P::placeholderRule;
            return levels;
        }(),
    };
}
