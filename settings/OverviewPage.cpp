#include "settings/OverviewPage.h"

#include "core/CaptureRing.h"
#include "params/ParamIds.h"
#include "params/ScopeItem.h"
#include "params/SettingsKey.h"
#include "params/WidgetKind.h"
#include "settings/ItemStates.h"
#include "settings/PresetsPage.h"
#include "settings/SettingsTree.h"

namespace {

// Window placement items: whole pixels at 96 DPI, no reset to a stored value. Their captions,
// like those of the client size, the waveform interval, the start-up pages and two of the
// warnings' headings, stay in English and out of language files.
constexpr uint32_t kWindowItem = kNoReset | kNotTranslated;
// The don't-show flags: no options of their own (a warning or question lends its choices to
// the flag it is linked to), stored, their captions English in every language and out of language
// files, hidden until a warning that offers its choices, or one of the close questions, brings
// its flag into view.
constexpr uint32_t kDontShow = kNotTranslated | kHidden;

// The client size follows the host window, and only shows inside one.
void clientVisibility(PageContext& c)
{
    c.itemVisible(c.links().hostWindowAttached());
}

// The start-up pages are the tree's: the two items start from its fields, the page-state pass
// copies the items back into them and the read-out pass writes the fields into the items again.
template <int32_t SettingsTree::*Page>
double startupPage(PageContext& c)
{
    return static_cast<double>(c.tree().*Page);
}

template <int32_t SettingsTree::*Page>
void startupPageFromItem(PageContext& c)
{
    c.tree().*Page = SettingsItem::currentInt(&c.item());
}

template <int32_t SettingsTree::*Page>
void startupPageToItem(PageContext& c)
{
    c.item().setIntValue(c.tree().*Page);
}

SettingsItem* makeInputWave(PageContext& c)
{
    const PageRow& r = c.row();
    // The input after the tilt correction (capture slot 4); its second block is slot 19. The
    // item is built to keep a second bitmap per display slot, so a ring in that block would show
    // as the second plane; slot 19 never holds one, so the plot source carries no second
    // channel and the scope draws one trace.
    CaptureRing* ring = c.links().capture(4);
    constexpr uint8_t kSecondBitmaps = 1;
    // The row's two flags after the initial value, 1 and 0, stand in the scope item's own order
    // (as the output scopes' rows do): the fixed window first (on: the trigger is searched within
    // a fixed 0.1 s), then the short-window switch (off: the window always scrolls, however short
    // it is). The output scopes that follow this item take its time offset and answer with its
    // short-window state, so they scroll as well.
    constexpr uint8_t kFixedWindow = 1;
    constexpr uint8_t kShortWindowAllowed = 0;
    return new ScopeItem(c.tree().model(), c.tree().itemData(), r.id, TYPE_WAVE, ring, c.links().capture(19), nullptr,
                         kSecondBitmaps, static_cast<float>(r.initial), kFixedWindow, kShortWindowAllowed,
                         c.tree().keyScratch().assign(r.key), c.groupLabels(), LabelPair(r.name));
}

PageRow dontShow(int32_t id, const char* key, const char* name, const char* label, LiveRef live)
{
    return {.id = id, .kind = ItemKind::Enum, .key = key, .name = name, .labels = {label},
            .section = Section::Configuration, .optionSource = Options::None, .limit = 512, .live = live,
            .after = kDontShow, .level = 100, .mask = 1};
}

} // namespace

OverviewPage::OverviewPage(PageEnvironment& env) : TablePage(env, makeRows()) {}

std::vector<PageRow> OverviewPage::makeRows()
{
    std::vector<PageRow> rows = {
        // Headings.
        {.id = ID_SUBLEVEL_OBK, .kind = ItemKind::Rule, .labels = {"Rurez"}, .level = 100, .mask = 2},
        {.id = ID_GLOBAL_OVERVIEW, .kind = ItemKind::Rule, .labels = {"Overview"}, .level = 100, .mask = 0x400},
        // The main window: its placement's captions ("Main Window position X" and on) are the
        // same in every language and are not written to an exported language file.
        {.id = PARAM_MainWindowPos_X, .kind = ItemKind::Number, .key = "GlobWPX", .name = "Main Window position X",
         .labels = {"Main Window position X|%.0f"}, .section = Section::Configuration, .min = -32768, .max = 32768,
         .scale = 65536, .format = 1, .live = PAGE_LIVE(display.windowX), .after = kWindowItem, .level = 100,
         .mask = 0x400},
        {.id = PARAM_MainWindowPos_Y, .kind = ItemKind::Number, .key = "GlobWPY", .name = "Main Window position Y",
         .labels = {"Main Window position Y|%.0f"}, .section = Section::Configuration, .min = -32768, .max = 32768,
         .scale = 65536, .format = 1, .live = PAGE_LIVE(display.windowY), .after = kWindowItem, .level = 100,
         .mask = 0x400},
        // The detected DPI is written to files but never taken from one: the monitor's wins. The
        // window brings what it detects into its own range, and every reader takes a DPI of 0 as 96.
        {.id = PARAM_MainWindow_DPI, .kind = ItemKind::Decimal, .key = "GlobWDPI", .name = "Main Window DPI",
         .labels = {"Detected DPI|%d"}, .section = Section::Configuration, .digits = 4,
         .live = PAGE_LIVE(display.dpi), .after = kWindowItem | kNotFromAnyFile | kNotEditable, .level = 100, .mask = 0x400},
        {.id = PARAM_MainWindowPos_WIDTH, .kind = ItemKind::Number, .key = "GlobWPWi", .name = "Main Window width",
         .labels = {"Main Window width at DPI of 96|%.0f"}, .section = Section::Configuration, .min = -32768,
         .max = 32768, .scale = 65536, .format = 1, .live = PAGE_LIVE(display.windowWidth), .after = kWindowItem,
         .level = 100, .mask = 0x400},
        {.id = PARAM_MainWindowPos_HEIGHT, .kind = ItemKind::Number, .key = "GlobWPHi", .name = "Main Window height",
         .labels = {"Main Window height at DPI of 96|%.0f"}, .section = Section::Configuration, .min = -32768,
         .max = 32768, .scale = 65536, .format = 1, .live = PAGE_LIVE(display.windowHeight), .after = kWindowItem,
         .level = 100, .mask = 0x400},
        // The client size belongs to the host's window: never written or read.
        {.id = PARAM_ClientWidth, .kind = ItemKind::Number, .key = "GlobClWi", .name = "Client width",
         .labels = {"Window width|%.0f px"}, .section = Section::Configuration, .min = 320, .max = 7680,
         .scale = 32767, .format = 1, .live = PAGE_LIVE(display.clientWidth), .after = kNotStored | kNotTranslated,
         .level = 100, .mask = 0x400, .build = clientVisibility, .state = clientVisibility},
        {.id = PARAM_ClientHeight, .kind = ItemKind::Number, .key = "GlobClHi", .name = "Client height",
         .labels = {"Window height|%.0f px"}, .section = Section::Configuration, .min = 256, .max = 4320,
         .scale = 32767, .format = 1, .live = PAGE_LIVE(display.clientHeight), .after = kNotStored | kNotTranslated,
         .level = 100, .mask = 0x400, .build = clientVisibility, .state = clientVisibility},
        {.id = PARAM_TryToFillHost, .kind = ItemKind::Switch, .key = "GlobFill", .name = "Try to fill host window",
         .labels = {"Try to fill the plugin window|%s"}, .section = Section::Configuration,
         .live = PAGE_LIVE(display.fillHost), .after = kHidden | kNotTranslated, .level = 100, .mask = 0x400},
        {.id = PARAM_NavMenu_Hidden, .kind = ItemKind::Switch, .key = "GlobNavH", .name = "Left navigation hidden",
         .labels = {"Navigation tree hidden|%s"}, .section = Section::Configuration, .mode = 1,
         .live = PAGE_LIVE(display.navigationHidden), .after = kHidden, .level = 100, .mask = 0x400},
        {.id = PARAM_MainWindowPos_MAXIMIZED, .kind = ItemKind::Switch, .key = "GlobWPMx",
         .name = "Main Window Maximized", .labels = {"Main Window Maximized|%s"}, .section = Section::Configuration,
         .live = PAGE_LIVE(display.maximized), .after = kWindowItem, .level = 100, .mask = 0x400},
        // The main waveform displays' interval; an interval at the off level disables it.
        {.id = PARAM_INPUT_WAVE, .kind = ItemKind::Custom, .key = "ScWvIn",
         .name = "Main waveform displays interval time", .section = Section::Configuration, .initial = 0.0125,
         .after = kNotTranslated, .make = makeInputWave, .level = 0, .mask = 0x400,
         .enabled = [](PageContext& c) { return !c.item().isEffectivelyOff(); }},
        // The start-up pages.
        {.id = PARAM_DISPLAY_DI_0, .kind = ItemKind::Integer, .key = "WindTop", .name = "Startup window top",
         .labels = {"Startup window top|%d"}, .section = Section::Configuration, .min = 0, .max = 32768,
         .scale = 32768, .start = startupPage<&SettingsTree::startupTopPage>, .after = kWindowItem, .level = 100,
         .mask = 2, .pageState = startupPageFromItem<&SettingsTree::startupTopPage>,
         .readout = startupPageToItem<&SettingsTree::startupTopPage>},
        {.id = PARAM_DISPLAY_DI_1, .kind = ItemKind::Integer, .key = "WindBot", .name = "Startup window bottom",
         .labels = {"Startup window bottom|%d"}, .section = Section::Configuration, .min = 0, .max = 32768,
         .scale = 32768, .start = startupPage<&SettingsTree::startupBottomPage>, .after = kWindowItem,
         .level = 100, .mask = 2, .pageState = startupPageFromItem<&SettingsTree::startupBottomPage>,
         .readout = startupPageToItem<&SettingsTree::startupBottomPage>},
        // The active presets: restored only from the instance's own settings file; they show what
        // the preset catalogue keeps.
        {.id = ID_PRESETPELRO_ACTIVE_CONFIG, .kind = ItemKind::Text, .key = "ActConf", .name = "Config source",
         .labels = {"Active configuration preset|%d"}, .section = Section::PresetInfo, .maxLength = 384,
         .startText = PresetsPage::catalogText, .after = kInstanceFileOnly, .level = 100, .mask = 0x40,
         .pageState = PresetsPage::copyTextToCatalog, .readout = PresetsPage::copyTextFromCatalog},
        {.id = ID_PRESETPELRO_ACTIVE_REPAIR, .kind = ItemKind::Text, .key = "ActRepr", .name = "Repair source",
         .labels = {"Active repair preset|%d"}, .section = Section::PresetInfo, .maxLength = 384,
         .startText = PresetsPage::catalogText, .after = kInstanceFileOnly, .level = 100, .mask = 0x40,
         .pageState = PresetsPage::copyTextToCatalog, .readout = PresetsPage::copyTextFromCatalog},
        {.id = ID_PRESETPELRO_ACTIVE_PROCESSING, .kind = ItemKind::Text, .key = "ActProc",
         .name = "Processing source", .labels = {"Active processing preset|%d"}, .section = Section::PresetInfo,
         .maxLength = 384, .startText = PresetsPage::catalogText, .after = kInstanceFileOnly, .level = 100,
         .mask = 0x40, .pageState = PresetsPage::copyTextToCatalog, .readout = PresetsPage::copyTextFromCatalog},
        // The key store keeps eight characters: "ActTrans".
        {.id = ID_PRESETPELRO_ACTIVE_TRANSMITTER, .kind = ItemKind::Text, .key = "ActTransm",
         .name = "Transmitter source", .labels = {"Active transmitter preset|%d"}, .section = Section::PresetInfo,
         .maxLength = 384, .startText = PresetsPage::catalogText, .after = kInstanceFileOnly, .level = 100,
         .mask = 0x40, .pageState = PresetsPage::copyTextToCatalog, .readout = PresetsPage::copyTextFromCatalog},
        {.id = ID_PRESETPELRO_ACTIVE_VURU, .kind = ItemKind::Text, .key = "ActVURU", .name = "VURU source",
         .labels = {"Active VURU preset|%d"}, .section = Section::PresetInfo, .maxLength = 384,
         .startText = PresetsPage::catalogText, .after = kInstanceFileOnly, .level = 100, .mask = 0x40,
         .enabled = [](PageContext& c) { return c.on(PARAM_INPUT2_MODE_VURU); },
         .pageState = PresetsPage::copyTextToCatalog, .readout = PresetsPage::copyTextFromCatalog},
        // Headings of the warnings and questions.
        {.id = ID_Hide_WarningsQuestions, .kind = ItemKind::Rule, .labels = {"Warnings, questions and confirmations"},
         .level = 100, .mask = 1},
        // This heading and the questions' one below keep their English captions in every language
        // and stay out of language files.
        {.id = ID_Hide_Warnings, .kind = ItemKind::Rule, .labels = {"Show or hide warnings"},
         .after = kNotTranslated, .level = 100, .mask = 1},
        {.id = ID_Hide_Warnings_QUALITYLATENCY, .kind = ItemKind::Rule, .labels = {"Quality, latency and CPU"},
         .level = 100, .mask = 1},
        {.id = ID_Hide_Warnings_SOUNDCARD, .kind = ItemKind::Rule, .labels = {"I/O"}, .level = 100, .mask = 1},
        {.id = ID_Hide_Warnings_PROCESSING, .kind = ItemKind::Rule, .labels = {"Processing"}, .level = 100,
         .mask = 1},
        {.id = ID_Hide_Warnings_FM, .kind = ItemKind::Rule, .labels = {"FM"}, .level = 100, .mask = 1},
        {.id = ID_Hide_Warnings_OTHER, .kind = ItemKind::Rule, .labels = {"Other"}, .level = 100, .mask = 1},
        {.id = ID_Hide_Questions, .kind = ItemKind::Rule, .labels = {"Show or hide questions and confirmations"},
         .after = kNotTranslated, .level = 100, .mask = 1},
        {.id = ID_Hide_Questions_CLOSE, .kind = ItemKind::Rule, .labels = {"Closing"}, .level = 100, .mask = 1},
        {.id = ID_Hide_Questions_BANDS, .kind = ItemKind::Rule, .labels = {"Changing the number of bands"},
         .level = 100, .mask = 1},
        {.id = ID_Hide_Questions_LOADPRESET, .kind = ItemKind::Rule, .labels = {"Loading presets"}, .level = 100,
         .mask = 1},
    };
    const PageRow flags[] = {
        dontShow(PARAM_low_latency_quality_warning_dontshow, "GlobWLoL", "Don't show Low Latency quality warning",
                 "Warn about quality when using low latency output|%s", PAGE_LIVE(display.dontShow[0])),
        dontShow(PARAM_bs412_quality_warning_dontshow, "GlobW412", "Don't show BS412 limiting information",
                 "Show BS412 limiting information|%s", PAGE_LIVE(display.dontShow[1])),
        dontShow(PARAM_fm_quality_warning_dontshow, "GlobWFmQ", "Don't show FM processing quality warning",
                 "Warn when pre-emphasis is enabled without an FM transmitter|%s", PAGE_LIVE(display.dontShow[2])),
        dontShow(PARAM_multiband_reset_dontshow, "GlobMBRS",
                 "Don't ask if multiband bands must be reset when changing number of bands",
                 "Ask if bands for Multiband Compressor 1 must be set to default when the number of bands changes|%s",
                 PAGE_LIVE(display.dontShow[3])),
        dontShow(PARAM_multiband5_reset_dontshow, "GlobMBR5",
                 "Don't ask if multiband 2 bands must be reset when changing number of bands",
                 "Ask if bands for Multiband Compressor 2 must be set to default when the number of bands changes|%s",
                 PAGE_LIVE(display.dontShow[4])),
        dontShow(PARAM_multiband3mic_reset_dontshow, "GlobMB3M",
                 "Don't ask if microphone multiband bands must be reset when changing number of bands",
                 "Ask if bands for the VURU MB Compressor must be set to default when the number of bands changes|%s",
                 PAGE_LIVE(display.dontShow[5])),
        dontShow(PARAM_ncme_reset_dontshow, "GlobNCR5",
                 "Don't ask if auto eq bands must be reset when changing number of bands",
                 "Ask if bands for the Auto Equalizer must be set to default when the number of bands changes|%s",
                 PAGE_LIVE(display.dontShow[6])),
        dontShow(PARAM_ncme_bass_reset_dontshow, "GlobNCR6",
                 "Don't ask if bass eq bands must be reset when changing number of bands",
                 "Ask if bands for the Bass Equalizer must be set to default when the number of bands changes|%s",
                 PAGE_LIVE(display.dontShow[7])),
        dontShow(PARAM_naturaldynamics_reset_dontshow, "GlobNDRS",
                 "Don't ask if Natural Dynamics bands must be reset when changing number of bands",
                 "Ask if bands for Natural Dynamics must be set to default when the number of bands changes|%s",
                 PAGE_LIVE(display.dontShow[8])),
        dontShow(PARAM_close_dontshow, "GlobWClo", "Don't show warning on close",
                 "Confirm closing application from tray icon|%s", PAGE_LIVE(display.dontShow[9])),
        dontShow(PARAM_close_or_tray, "GlobWClT", "Don't ask to close to tray", "On closing application|%s",
                 PAGE_LIVE(display.dontShow[10])),
        dontShow(PARAM_warning_extreme_dontshow, "GlobNExt", "Don't ask if we want to use Export mode instead",
                 "Confirm use of Extreme Tweaker mode|%s", PAGE_LIVE(display.dontShow[11])),
        dontShow(PARAM_warning_legacyclipper_dontshow, "GlobLegC",
                 "Don't ask if we want to update from using Legacy clipper mode",
                 "Ask whether to update presets to non-legacy Advanced Clipper modes|%s",
                 PAGE_LIVE(display.dontShow[12])),
        dontShow(PARAM_stereords_dontshow, "GlobSRS", "Stereo/RDS too low sample rate - Don't show warning",
                 "Warn if samplerate is too low for FM Stereo/RDS|%s", PAGE_LIVE(display.dontShow[13])),
        dontShow(PARAM_declipguisrate_dontshow, "GlobDGR",
                 "Virivuzed Ignore High Frequencies GUI - Don't show warning",
                 "Warn about declipping not being displayed when ignoring high frequencies|%s",
                 PAGE_LIVE(display.dontShow[14])),
        dontShow(PARAM_butterworth_deemphasis_warning_dontshow, "GlobDBD",
                 "Butterworth De-emphasis - Don't show warning",
                 "Warn about de-emphasizing a signal that wasn't pre-emphasized by Rurez|%s",
                 PAGE_LIVE(display.dontShow[15])),
        dontShow(PARAM_polarstereo_warning_dontshow, "GlobWPol", "Don't show Polar Stereo information",
                 "Warn when using Polar Stereo|%s", PAGE_LIVE(display.dontShow[16])),
        dontShow(PARAM_breakaway_warning_dontshow, "GlobWBre", "Don't show Breakaway Pipeline warning",
                 "Warn when using Breakaway Pipeline|%s", PAGE_LIVE(display.dontShow[17])),
        dontShow(PARAM_noisegate_warning_dontshow, "GlobWNoi", "Don't show Noise Gate warning",
                 "Warn when Noise Gate removes too much audio|%s", PAGE_LIVE(display.dontShow[18])),
        dontShow(PARAM_agclevel_warning_dontshow, "GlobWAgc", "Don't show AGC level warning",
                 "Warn when AGC does too little|%s", PAGE_LIVE(display.dontShow[19])),
        dontShow(PARAM_lowinput_warning_dontshow, "GlobWLow", "Don't show low input level warning",
                 "Warn when input level is too low|%s", PAGE_LIVE(display.dontShow[20])),
        dontShow(PARAM_bs412action_warning_dontshow, "GlobW41B", "Don't show BS412 warning",
                 "Warn when BS412 control does too much|%s", PAGE_LIVE(display.dontShow[21])),
        dontShow(PARAM_toohighcpu_warning_dontshow, "GlobHCPU", "Don't show high CPU load warning",
                 "Warn on high CPU load|%s", PAGE_LIVE(display.dontShow[22])),
        dontShow(PARAM_scheduler_dontshow, "GlobSDSh", "Don't show scheduler warning",
                 "Warn about scheduler preset switching by loading a file|%s", PAGE_LIVE(display.dontShow[23])),
        dontShow(PARAM_controlkey_dontshow, "GlobSCTR", "Don't show control key warning",
                 "Inform about using Ctrl/Cmd and Shift keys|%s", PAGE_LIVE(display.dontShow[24])),
        dontShow(PARAM_kestrune0_dontshow, "GlobMPX0", "Don't show Kestrune 1 warning",
                 "Warn when using deprecated kstr|%s", PAGE_LIVE(display.dontShow[25])),
        dontShow(PARAM_buffer_normal_failed_warning_dontshow, "GlobBfNo",
                 "Don't show Normal Output buffer warning warning", "Warn on HD Output buffer underruns or overruns|%s",
                 PAGE_LIVE(display.dontShow[26])),
        dontShow(PARAM_buffer_fm_failed_warning_dontshow, "GlobBfFm", "Don't show FM Output buffer warning warning",
                 "Warn on FM Output buffer underruns or overruns|%s", PAGE_LIVE(display.dontShow[27])),
        dontShow(PARAM_autodep_dontshow, "GlobWADe", "Don't show automatic deprecated settings update warning",
                 "Warn when updating deprecated settings automatically|%s", PAGE_LIVE(display.dontShow[28])),
    };
    rows.insert(rows.end(), std::begin(flags), std::end(flags));
    return rows;
}
