#include "settings/PresetsPage.h"

#include "core/CaptureRing.h"
#include "params/ButtonItem.h"
#include "params/DualMeterItem.h"
#include "params/EnumItem.h"
#include "params/ItemHost.h"
#include "params/LinkItem.h"
#include "params/MeterReadout.h"
#include "params/MeteringItem.h"
#include "params/PEnumAction.h"
#include "params/ParamIds.h"
#include "params/QuestionItem.h"
#include "params/ScopeItem.h"
#include "params/SettingsKey.h"
#include "params/TextValueItem.h"
#include "params/ValueItem.h"
#include "params/WarningItem.h"
#include "params/WidgetKind.h"
#include "settings/ChainStageSelection.h"
#include "settings/ItemStates.h"
#include "settings/PresetCatalog.h"
#include "settings/PresetSelectorItem.h"
#include "settings/SettingsTree.h"

#include <memory>

namespace {

// The popups' long texts.
constexpr const char* kText70 =
    "Dehummer is disabled because the current processing settings differ from those used when "
    "the Dehummer data was collected and analysed. Restore the previous settings (Latency, "
    "Quality, Sample rate, number of channels) or re-run the analysis.";
constexpr const char* kText71 =
    "The new 'Smooth Slope' setting in Advanced Clipper -> Distortion which was introduced in "
    "version 7.60 has been automatically enabled. This gives a much warmer sound with better "
    "bass.\n\nIn some very rare combinations of settings this can cause the sound to loose too "
    "much highs. If that occurs either disable Smooth Slope or change the bass clipping settings "
    "to make room for the highs again.\n\nTo access the Smooth Slope settings, the GUI Operating "
    "Mode (under Configuration) must be set to Extreme Tweaker.";
constexpr const char* kText73 =
    "Lowering the latency reduces the audio quality.\nOnly lower the latency if you need a "
    "smaller audio delay.\n\n- Latency 4096 samples: Best quality, delay 93 ms\n- Latency 2048 "
    "samples: Very slightly reduced quality, delay 46 ms\n- Latency 1024 samples: Slightly "
    "reduced quality, delay 23 ms. Set Quality slider above 100%.\n- Latency   512 samples: "
    "Reduced quality, delay 12 ms. Set Quality slider above 100%.\n- Latency   256 samples: "
    "Half-way in quality between 4096 and 128, delay 6 ms. Set Quality slider to 150%.\n- "
    "Latency   128 samples: Lowest audio quality, delay 3 ms. Set Quality slider to "
    "150%.\n\nHigher Quality settings are especially important for lower latencies.\n\nTo reach "
    "really low latencies, use ASIO. Things that determine the latency are: The Latency setting, "
    "the ASIO block size (which can be configured in the ASIO Control Panel), and the ASIO "
    "output buffer size. With ideal settings, I/O latency can be as low as 1 ms, and total I/O "
    "including processing can be under 6 ms (with Latency setting 128).";
constexpr const char* kText74 =
    "Make sure to set a proper whitelist to avoid having other people connect to this web "
    "interface. And you probably want to use this in a network that's already protected. Anyone "
    "who can get in can change Rurez settings when the web interface is enabled.";
constexpr const char* kText75 =
    "Translations are provided by Rurez users.\nWe cannot guarrantee that they are "
    "accurate.\n\nPlease contact us if you find any problems.\nYou can also look for updated "
    "translations in our forum, or upload your own improved translations there.";
constexpr const char* kText76 =
    "The older version of Breakaway Pipeline adds a loud hiss to the sound if it is not used in "
    "combination with either Tulvix or Breakaway. Breakaway Pipeline from Breakaway One will "
    "work fine.";
constexpr const char* kText77 =
    "The CPU load is very high. This can lead to audio hiccups.\n\nYou can change the CPU Usage "
    "setting under Configuration -> CPU & Latency to have more processing power available.";
constexpr const char* kText78 =
    "You have just set the user interface mode to Extreme Tweaker. Extreme Tweaker contains "
    "extra settings that (almost) no-one should ever need; they are mainly there for testing "
    "purposes.\n\nAre you sure you want to continue?\n('No' will set the mode back to Expert)";
constexpr const char* kText81 =
    "When a preset file is loaded, no settings are reset, so settings not available in the "
    "settings file are kept as-is.\n\nWhen a preset uses different algorithms, or for example a "
    "different number of bands, switching may cause audio glitches. You can however safely "
    "change things like thresholds, attack/release speeds etc.\n\nUse 'Test' to verify correct "
    "loading and smooth transitions.";
constexpr const char* kText82 =
    "To set a slider to a precise value:\n  - Press the CONTROL key on the keyboard\n  - While "
    "dragging with the left mouse key, click with the right mouse key\nEither of these will give "
    "you a much finer granularity.\n\nAlternatively, you can use the cursor keys on your "
    "keyboard.\n  - Combined with CONTROL they move slower.\n  - Combined with SHIFT they move "
    "faster.";
constexpr const char* kText83 =
    "The HD Output sound card buffer is deviating too much from the target level. This is "
    "typically caused by differences in exact clock speeds between different sound cards, and "
    "can cause audio dropouts.\n\nThings to check:\n- Synchronize to output under the Sound card "
    "-> Input settings is set to Auto or On\n- When FM Output is also used, Synchronize to FM "
    "Output is set to Auto or On.\n\nAuto means that Rurez checks the sound card names, and only "
    "turns synchronization on when they are different.\n\nIf a clock speed has a very big "
    "offset, even synchronization might not be able to compensate for it, unless you change to "
    "settings to allow much bigger clock speed adjustments to occur.";
constexpr const char* kText84 =
    "Some deprecated settings that are not currently used in this preset have been automatically "
    "updated to their new default values.\n\nIf you don't want this to happen in the future, "
    "enable 'Keep deprecated settings on preset load' under Configuration.";

} // namespace

// The advice texts of the "Potential issues" panel.
const char* const PresetsPage::kNoiseGateAdvice =
    "The noise gate is removing more audio than what's usually needed. This may result in a very "
    "dull and weird sound. Please reduce the noise gate level or adjust the input sound card "
    "gain (under Sound cards -> Input) to compensate.\n\nIf you are playing content with a lot "
    "of noise that you're trying to remove, or content that's often extremely quiet such as "
    "classical music or talk radio, this might be ok and you can ignore this message.";
const char* const PresetsPage::kLowInputAdvice =
    "If the preset wasn't built for this, this may result in less consistent output "
    "audio.\n\nMost of the built-in presets were built for an input level with peaks between 0 "
    "and -6 dB. If you are playing content that's often extremely quiet such as classical music, "
    "and want to keep those dynamics, this might be ok and you can ignore this message.\n\nYou "
    "can adjust the input sound card gain (under Sound cards -> Input) to compensate. Increasing "
    "the input sound card gain under Sound Cards -> Input will NEVER cause clipping distortion.";
const char* const PresetsPage::kContinuousLearningAdvice =
    "Continuous Learning constantly adjusts what it removes based on recent input. This is "
    "useful for example to remove the sound of a driving car from speech, and to some extent to "
    "remove reverb, but it sounds really bad on music. It can also use a lot of CPU processing "
    "power.";

std::string PresetsPage::catalogText(PageContext& c)
{
    SettingsTreeHost* host = c.tree().host();
    const PresetCatalog* catalog = host != nullptr ? host->presetCatalog() : nullptr;
    const std::string* text = catalog != nullptr ? catalog->itemText(c.row().id) : nullptr;
    return text != nullptr ? *text : std::string();
}

void PresetsPage::copyTextToCatalog(PageContext& c)
{
    SettingsTreeHost* host = c.tree().host();
    if (PresetCatalog* catalog = host != nullptr ? host->presetCatalog() : nullptr)
        catalog->takeItemText(c.item());
}

void PresetsPage::copyTextFromCatalog(PageContext& c)
{
    SettingsTreeHost* host = c.tree().host();
    const PresetCatalog* catalog = host != nullptr ? host->presetCatalog() : nullptr;
    const std::string* text = catalog != nullptr ? catalog->itemText(c.row().id) : nullptr;
    // Both the presets list (a shown text) and the active presets (edited texts) hold their text
    // as a text value.
    if (auto* item = dynamic_cast<TextValueItem*>(&c.item()); item != nullptr && text != nullptr)
        item->setValue(*text);
}

namespace {

// A popup of the page: the flag it is linked to (0: none), its texts and size, whether it
// offers the two choices "Warn me" and "Don't warn me again", and the text room reserved for
// the texts the program sets later.
struct NoticeSpec {
    int32_t linked = 0;
    const char* title = nullptr;
    const char* message = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    bool choices = false;
    bool basic = false;
    std::size_t titleCapacity = 0;
    std::size_t messageCapacity = 0;
};

// The popups of rows 63 to 84, in row order (a row's index names its entry).
const NoticeSpec kNotices[] = {
    {.basic = true, .messageCapacity = 1024},
    {.basic = true, .messageCapacity = 192},
    {.basic = true, .messageCapacity = 128},
    {.title = "Help", .message = "Information about the requested setting should appear here", .width = 400,
     .height = 300},
    {.title = "Message", .message = "There's a message for you", .width = 400, .height = 300, .titleCapacity = 64,
     .messageCapacity = 512},
    {.title = "Error", .message = "An exception occurred in Rurez", .width = 400, .height = 300,
     .messageCapacity = 512},
    {.title = "Kestrune error!", .message = "A Kestrune error occurred", .width = 400, .height = 300},
    {.title = "Dehummer", .message = kText70, .width = 256, .height = 140},
    {.title = "Preset upgrade warning: Advanced Clipper", .message = kText71, .width = 320, .height = 220},
    {.title = "Sound card error", .message = "A sound card error occurred", .width = 400, .height = 150,
     .messageCapacity = 780},
    {.linked = PARAM_low_latency_quality_warning_dontshow, .title = "Low latency quality warning", .message = kText73,
     .width = 550, .height = 300, .choices = true},
    {.title = "Web interface", .message = kText74, .width = 256, .height = 168},
    {.title = "Translations", .message = kText75, .width = 240, .height = 160},
    {.linked = PARAM_breakaway_warning_dontshow, .title = "Breakaway Pipeline warning", .message = kText76,
     .width = 320, .height = 176, .choices = true},
    {.linked = PARAM_toohighcpu_warning_dontshow, .title = "CPU load warning", .message = kText77, .width = 300,
     .height = 300, .choices = true},
    {.linked = PARAM_warning_extreme_dontshow, .title = "Extreme Tweaker mode", .message = kText78, .width = 340,
     .height = 136},
    {.linked = PARAM_close_dontshow, .title = "Close warning",
     .message = "Do you really want to close Rurez? If you choose YES, processing will stop!", .width = 400,
     .height = 84},
    {.linked = PARAM_close_or_tray, .title = "Close warning",
     .message = "What do you want to do? If you choose to 'Close', all processing will stop!", .width = 450,
     .height = 84},
    {.linked = PARAM_scheduler_dontshow, .title = "Scheduler info", .message = kText81, .width = 256, .height = 280,
     .choices = true},
    {.linked = PARAM_controlkey_dontshow, .title = "Precise control", .message = kText82, .width = 440,
     .height = 256, .choices = true},
    {.linked = PARAM_buffer_normal_failed_warning_dontshow, .title = "Sound card buffer problem - HD Output",
     .message = kText83, .width = 512, .height = 256, .choices = true},
    {.linked = PARAM_autodep_dontshow, .title = "Deprecated settings modified", .message = kText84, .width = 440,
     .height = 160, .choices = true},
};

EnumItem* linkedFlag(PageContext& c, int32_t id)
{
    // The overview page alone registers every linked flag, each as a choice list.
    return id != 0 ? c.tree().itemObjectById<EnumItem>(id) : nullptr;
}

SettingsItem* makeWarning(PageContext& c)
{
    const NoticeSpec& n = kNotices[c.row().index];
    ItemHost* model = c.tree().model();
    ItemData* data = c.tree().itemData();
    std::unique_ptr<WarningItem> item =
        n.basic ? WarningItem::makeBasic(model, data, c.row().id)
                : std::make_unique<WarningItem>(model, data, c.row().id, linkedFlag(c, n.linked), n.title, n.message,
                                                n.width, n.height, n.choices);
    item->reserveTexts(n.titleCapacity, n.messageCapacity);
    return item.release();
}

SettingsItem* makeQuestion(PageContext& c)
{
    const NoticeSpec& n = kNotices[c.row().index];
    return new QuestionItem(c.tree().model(), c.tree().itemData(), c.row().id, linkedFlag(c, n.linked), n.title,
                            n.message, n.width, n.height);
}

QuestionItem& question(PageContext& c)
{
    return dynamic_cast<QuestionItem&>(c.item());
}

// The answers' model operations.
ModelAction::Operation quit(PageContext& c)
{
    ItemHost* model = c.tree().model();
    return [model](int32_t) {
        if (model != nullptr)
            model->requestQuit();
    };
}

// The update notification switch starts from the model's byte for it, the page-state pass
// writes the switch back there and the read-out pass hands the byte to the switch again.
double showNewVersionStart(PageContext& c)
{
    SettingsTreeHost* host = c.tree().host();
    return host == nullptr || host->showNewVersion() ? 1.0 : 0.0;
}

void showNewVersionBack(PageContext& c)
{
    if (SettingsTreeHost* host = c.tree().host())
        host->setShowNewVersion(c.itemValue() != 0);
}

void showNewVersionToItem(PageContext& c)
{
    if (SettingsTreeHost* host = c.tree().host())
        c.item().setIntValue(host->showNewVersion() ? 1 : 0);
}

ModelAction::Operation minimizeToTray(PageContext& c)
{
    PageLinks* links = &c.links();
    return [links](int32_t) { links->minimizeToTray(); };
}

// "No" on the Extreme Tweaker question puts the user interface back into the expert mode: the
// model's answer.
ModelAction::Operation revertToExpertMode(PageContext& c)
{
    SettingsTree* tree = &c.tree();
    return [tree](int32_t) {
        if (ItemHost* model = tree->model())
            model->revertToExpertMode();
    };
}

// The close questions' answers belong to a program with a window and a process of its own,
// which is what the model says the instance is.
void linkedFlagVisible(PageContext& c)
{
    const ItemHost* model = c.tree().model();
    c.visible(kNotices[c.row().index].linked, model == nullptr || model->alwaysTrueFeatureGate());
}

// The Extreme Tweaker question's flag stays out of view: its answer is given in the popup, so
// the row hides the flag again after the remembered answer brought it into view. The two close
// questions' flags stay in view (linkedFlagVisible), and so do the flags of the warnings that
// offer "Don't warn me again": the warning itself shows its flag as it hands the flag its
// choices.
void linkedFlagHidden(PageContext& c)
{
    c.visible(kNotices[c.row().index].linked, false);
}

// A popup and the flag that remembers the user's answer are kept in step.
void syncNotice(PageContext& c)
{
    if (auto* linked = dynamic_cast<LinkedItem*>(&c.item()))
        linked->sync();
}

SettingsItem* makeActionSelector(PageContext& c)
{
    const PageRow& r = c.row();
    return new PEnumAction(c.tree().model(), c.tree().itemData(), r.id, TYPE_ENUMACTION,
                           c.tree().groupOptionLists(r.index), 0, LabelPair(r.name),
                           c.tree().labelScratch().assign(r.labels[0]), false);
}

SettingsItem* makePresetList(PageContext& c)
{
    return new PresetSelectorItem(c.tree().model(), c.tree().itemData(), PresetsPage::catalogText(c).c_str());
}

SettingsItem* makeLink(PageContext& c)
{
    const PageRow& r = c.row();
    return new LinkItem(c.tree().model(), c.tree().itemData(), r.id, r.initialText, static_cast<uint8_t>(r.mode),
                        c.tree().labelScratch().assign(r.labels[0]));
}

// Level meter pairs: input levels (which 0) and limited output levels (which 1).
SettingsItem* makeLevelMeter(PageContext& c)
{
    const PageRow& r = c.row();
    const int which = r.index;
    return DualMeterItem::makeForButtonsPage(c.tree().model(), c.tree().itemData(), r.id, 30, -30, 6, 1,
                                             c.links().levels(2 * which), c.links().levels(2 * which + 1), 0, 1, 4,
                                             which == 0 ? "IN " : "OUT", 4)
        .release();
}

// The meter's step factor follows the processing's fine-meter flag.
//
// Mend of a fault: the tree's first pass gives the meter factor and the two scopes' choice from
// the processing object's two flags, but the block driver writes both flags again with every block
// (the FM output switch and the bypass): rules run only at the tree's construction would show the
// scope and the factor of the moment the tree was built (before the first block, the flags' start
// values) for as long as the tree lives, and a user who switches the FM output on would keep
// seeing the normal output's scope. So these rows carry their rules as state rules, which every
// pass of the page runs again (the first pass among them); the fixed visibilities of the four
// shown headings and the two hidden meters ride along, giving the same result each time.
void meterFactor(PageContext& c)
{
    c.item().selectFactor(c.links().meterFineSteps());
}

// The meters' layout: height 0, the row's layout value and width, their limits and override.
template <int Layout, int Width, int FirstLimit, bool Override>
void meterLayout(PageContext& c)
{
    SettingsItem& item = c.item();
    item.setDisplayHeight(0);
    item.setLayoutValue(Layout);
    item.setDisplayWidth(Width);
    if (auto* meter = dynamic_cast<DualMeterItem*>(&item)) {
        meter->setLimits(FirstLimit, 16);
        if (Override)
            meter->setOverrideValue(28);
    }
}

SettingsItem* makeOutputScope(PageContext& c)
{
    const PageRow& r = c.row();
    CaptureRing* ring = c.links().capture(r.index);
    // One trace. The rows' two flags after the initial value, 1 and 0, stand in the scope item's
    // own order: the fixed window first (on: a trigger search within 0.1 s), then the short-window
    // switch (off). A follower runs neither: its window ends where the followed item's does
    // (advanceSlot takes that item's offset) and its short-window test asks that item, so the
    // output scopes draw as the main waveform window does whatever these two hold.
    constexpr uint8_t kSecondBitmaps = 0;
    constexpr uint8_t kFixedWindow = 1;
    constexpr uint8_t kShortWindowAllowed = 0;
    return new ScopeItem(c.tree().model(), c.tree().itemData(), r.id, TYPE_WAVE, ring, nullptr,
                         c.tree().itemObjectById<ScopeItem>(PARAM_INPUT_WAVE), kSecondBitmaps,
                         static_cast<float>(r.initial), kFixedWindow, kShortWindowAllowed,
                         c.tree().keyScratch().assign(""), c.groupLabels(), LabelPair(""));
}

SettingsItem* makeMetering(PageContext& c)
{
    const PageRow& r = c.row();
    return new MeteringItem(c.tree().model(), c.tree().itemData(), r.id, static_cast<int32_t>(r.min),
                            static_cast<int32_t>(r.max), static_cast<int32_t>(r.scale), 1, 0);
}

SettingsItem* makeMpxPower(PageContext& c)
{
    return new MeterReadout(c.tree().model(), c.tree().itemData(), c.row().id, 1, 18, -6, 6, 1, c.links().mpxPower(),
                            1, 1, 21, nullptr, -1, false, c.tree().labelScratch().assign("|"));
}

void advice(PageContext& c)
{
    const char* text = c.row().id == PARAM_MESSAGE_NOISEGA_LONG  ? PresetsPage::kNoiseGateAdvice
                       : c.row().id == PARAM_MESSAGE_LOWINPU_LONG ? PresetsPage::kLowInputAdvice
                                                                  : PresetsPage::kContinuousLearningAdvice;
    c.setText(c.row().id, text);
}

// Switches the Dehummer's Continuous Learning off and resets what it learned: the model's action.
void turnOffContinuousLearning(PageEnvironment& env)
{
    if (SettingsTree* tree = env.tree())
        if (ItemHost* model = tree->model())
            model->turnOffContinuousLearning();
}

// The chain's stage selection is kept consistent, its variants picked by the selectors the chain
// resolves its stages with; a changed selection shows at once, except while a settings file is
// loading (its own refresh follows).
void stageSelection(PageContext& c)
{
    if (ChainStageSelection::apply(c.live().stages, c.links().stageVariants()) && !c.tree().loadingFile())
        c.tree().refreshReadouts();
}

PageRow panelHeading(int32_t id, const char* caption, int32_t level, int32_t mask, int32_t number = 1)
{
    return {.id = id, .kind = ItemKind::Rule, .labels = {caption}, .ruleNumber = number, .level = level, .mask = mask};
}

PageRow shownHeading(int32_t id, const char* caption)
{
    return {.id = id, .kind = ItemKind::Rule, .labels = {caption}, .level = 100, .mask = 2,
            .build = [](PageContext& c) { c.itemVisible(true); }, .state = [](PageContext& c) { c.itemVisible(true); }};
}

PageRow button(int32_t id, std::array<const char*, 4> labels, ButtonPress press, int32_t level, int32_t mask,
               int32_t width = 0, uint32_t after = 0)
{
    return {.id = id, .kind = ItemKind::Button, .labels = labels, .after = after, .width = width, .press = press,
            .level = level, .mask = mask};
}

PageRow link(int32_t id, const char* label, const char* target, bool upload)
{
    return {.id = id, .kind = ItemKind::Custom, .labels = {label}, .mode = upload ? 1 : 0, .initialText = target,
            .make = makeLink, .level = 0, .mask = 0x40};
}

PageRow warning(int32_t id, int32_t notice)
{
    const NoticeSpec& n = kNotices[notice];
    return {.id = id, .kind = ItemKind::Custom, .after = n.basic ? kNotShown : 0u, .make = makeWarning,
            .index = notice, .level = 0, .mask = 2, .pageState = syncNotice, .readout = syncNotice};
}

} // namespace

// The page opens the global processing group before its first item, and leaves it current.
PresetsPage::PresetsPage(PageEnvironment& env) : TablePage(env, makeRows(), Section::Common) {}

std::vector<PageRow> PresetsPage::makeRows()
{
    return {
        // The "BUTTONS" page: reset, load and save, the presets list and its panels. Its name
        // (here and on the web interface's page below) is the same in every language: it is
        // neither translated nor written to an exported language file.
        {.id = ID_SUBLEVEL_BUTTONS, .kind = ItemKind::SubLevel, .labels = {"BUTTONS"}, .section = Section::Common,
         .after = kNotTranslated, .level = 0, .mask = 0x40},
        panelHeading(ID_OPEN_BUTTONS, "", 0, 0x40, 5),
        {.id = ID_ENUMACTION_RESET, .kind = ItemKind::Custom, .name = "Reset", .labels = {"Reset|%s"}, .width = 85,
         .make = makeActionSelector, .index = 0, .level = 0, .mask = 0x40},
        {.id = ID_ENUMACTION_LOAD, .kind = ItemKind::Custom, .name = "Load", .labels = {"Load|%s"}, .width = 85,
         .make = makeActionSelector, .index = 1, .level = 0, .mask = 0x40},
        {.id = ID_ENUMACTION_SAVE, .kind = ItemKind::Custom, .name = "Save", .labels = {"Save|%s"}, .width = 85,
         .make = makeActionSelector, .index = 2, .level = 0, .mask = 0x40},
        // The presets list takes picks: the selector switches its highlight flag on.
        {.id = ID_ENUMACTION_PRESETPELRO, .kind = ItemKind::Custom, .after = kNotStored, .make = makePresetList,
         .level = 100, .mask = 0x40, .pageState = PresetsPage::copyTextToCatalog,
         .readout = PresetsPage::copyTextFromCatalog},
        panelHeading(ID_OPEN_PRESETPELRO_RECENT, "Recently used presets", 100, 0x40),
        panelHeading(ID_OPEN_PRESETPELRO_CUSTOM, "Custom presets", 100, 0x40),
        panelHeading(ID_OPEN_PRESETPELRO_REPAIR, "Repair presets", 100, 0x40),
        panelHeading(ID_OPEN_PRESETPELRO_PROCES, "Processing presets", 100, 0x40),
        panelHeading(ID_OPEN_PRESETPELRO_FM_AM, "FM/AM presets", 100, 0x40),
        panelHeading(ID_OPEN_PRESETPELRO_INFO, "Preset information", 100, 0x40),
        panelHeading(ID_OPEN_PRESETPELRO_OPTIONS, "Preset options", 100, 0x40),
        panelHeading(ID_OPEN_PRESETPELRO_LOAD, "Load preset", 100, 0x40),
        panelHeading(ID_OPEN_PRESETPELRO_MANAGE, "Manage preset", 100, 0x40),
        button(ID_PRESETPELRO_CREATE, {"Import preset from file|"},
               [](PageEnvironment& env) { env.links().requestPresetImport(); }, 100, 0x40),
        button(ID_PRESETPELRO_EXPORT_CURRENT, {"Export current settings to file|"},
               [](PageEnvironment& env) { env.links().requestPresetExport(); }, 100, 0x40),
        button(ID_PRESETPELRO_EXPORT_PRESET, {"Export preset to file|"},
               [](PageEnvironment& env) { env.links().requestPresetFileExport(); }, 100, 0x40),
        button(ID_PRESETPELRO_CLEAR_RECENT, {"Clear recent presets|"},
               [](PageEnvironment& env) { env.links().clearRecentPresets(); }, 100, 0x40),
        panelHeading(ID_OPEN_BUTTONS2, "", 0, 2, 2),
        button(ID_ENUMACTION_ABOUT, {"About|%s"}, [](PageEnvironment& env) { env.links().openAboutPopup(); }, 0, 2,
               100),
        button(ID_ENUMACTION_HELP, {"Help|%s", "?|%s"}, [](PageEnvironment& env) { env.links().openWebPage("help"); },
               0, 2, 100),
        button(ID_ENUMACTION_DOWNLOAD, {"Download|%s", "?|%s"},
               [](PageEnvironment& env) { env.links().openWebPage("download"); }, 0, 2, 0, kNotShown),
        panelHeading(ID_OPEN_BUTTONS3, "", 0, 0x40),
        // The web interface's "BUTTONS" page: uploads load a preset, downloads save one. Its
        // name stays untranslated, as the page's above.
        {.id = ID_SUBLEVEL_BUTTONS_WEBINTERFACE, .kind = ItemKind::SubLevel, .labels = {"BUTTONS"},
         .section = Section::Common, .after = kNotTranslated, .level = 0, .mask = 0x40},
        link(ID_LINK_LOAD_AUDIO, "LOAD AUDIO|%s", "upload/preset/10384/", true),
        link(ID_LINK_LOAD_AUDIO_FM, "LOAD AUDIO+FM|%s", "upload/preset/10385/", true),
        link(ID_LINK_LOAD_ALL, "LOAD ALL|%s", "upload/preset/10386/", true),
        link(ID_LINK_SAVE_AUDIO, "SAVE AUDIO|%s", "download/preset/10384/preset.kps", false),
        link(ID_LINK_SAVE_AUDIO_FM, "SAVE AUDIO+FM|%s", "download/preset/10385/preset.kps", false),
        link(ID_LINK_SAVE_ALL, "SAVE ALL|%s", "download/preset/10386/preset.kps", false),
        // Level meters, output scopes and the headings of the wave and I/O overview panels.
        {.id = OUTPUT_LEVEL_INPUT2, .kind = ItemKind::Custom, .make = makeLevelMeter, .index = 0, .level = 0,
         .mask = 2, .build = meterLayout<36, 1800, 1, true>},
        {.id = OUTPUT_LEVEL_HARDLIMIT2, .kind = ItemKind::Custom, .make = makeLevelMeter, .index = 1, .level = 0,
         .mask = 2,
         .build = [](PageContext& c) {
             meterLayout<36, 1800, 2, false>(c);
             meterFactor(c);
         },
         .state = meterFactor},
        panelHeading(ID_OPEN_WAVE_INPUT, "Input", 100, 2),
        shownHeading(ID_OPEN_WAVE_INPUT_OBKFP, "Input"),
        panelHeading(ID_OPEN_WAVE_OUTPUT, "Output", 100, 2),
        shownHeading(ID_OPEN_WAVE_OUTPUT_OBKFP, "Output"),
        // Exactly one output scope shows: the FM output's while the processing runs FM. The flag
        // is read once, by the first of the two rows, and the second row shows the other scope by
        // that same reading: the audio thread may flip the flag between the two rows, and two
        // readings could then leave both scopes shown or both hidden.
        {.id = OUTPUT_NORMAL_WAVE, .kind = ItemKind::Custom, .section = Section::Common, .initial = 0.025,
         .make = makeOutputScope, .index = 10, .level = 0, .mask = 2,
         .enabled = [](PageContext& c) { return !c.item().isEffectivelyOff(); },
         .build = [](PageContext& c) { c.itemVisible(true); },
         .state =
             [](PageContext& c) {
                 const bool fm = c.links().fmWaveActive();
                 c.env().setFmWaveShown(fm);
                 c.itemVisible(!fm);
             }},
        {.id = OUTPUT_FM_WAVE, .kind = ItemKind::Custom, .section = Section::Common, .initial = 0.025,
         .make = makeOutputScope, .index = 16, .level = 0, .mask = 2,
         .enabled = [](PageContext& c) { return !c.item().isEffectivelyOff(); },
         .build = [](PageContext& c) { c.itemVisible(false); },
         .state = [](PageContext& c) { c.itemVisible(c.env().fmWaveShown()); }},
        panelHeading(ID_OPEN_IO_IN, "IN", 100, 2),
        panelHeading(ID_OPEN_IO_IN_METERBAR, "IN", 100, 2),
        shownHeading(ID_OPEN_IO_IN_OBKFP, "IN"),
        panelHeading(ID_OPEN_IO_OUT, "OUT", 100, 2),
        shownHeading(ID_OPEN_IO_OUT_OBKFP, "OUT"),
        panelHeading(ID_OPEN_IO_MPX, "MP", 100, 2),
        panelHeading(ID_OPEN_IO_ITU, "ITU", 100, 2),
        panelHeading(ID_OPEN_IO_IN_SC, "I", 100, 2),
        panelHeading(ID_OPEN_IO_IN2_SC, "I2", 100, 2),
        panelHeading(ID_OPEN_IO_IN_WAVE, "IN SCOPE", 100, 2),
        panelHeading(ID_OPEN_IO_OUT_WAVE, "OUT SCOPE", 100, 2),
        panelHeading(ID_OPEN_IO_OUT_MPX, "OUT SPECTRUM", 100, 2),
        panelHeading(ID_OPEN_IO_OUT_SC, "O", 100, 2),
        panelHeading(ID_OPEN_IO_FMO_SC, "FM", 100, 2),
        panelHeading(ID_OPEN_IO_LLO_SC, "LL", 100, 2),
        panelHeading(ID_OPEN_IO_I_OVERVIEW, "Input scope", 100, 2),
        panelHeading(ID_OPEN_IO_O_OVERVIEW, "Output scope", 100, 2),
        {.id = PARAM_OutputLevel_Display_DBS, .kind = ItemKind::Custom, .min = 30, .max = -30, .scale = 6,
         .make = makeMetering, .level = 0, .mask = 2},
        {.id = ID_MpxPowerOut, .kind = ItemKind::Custom, .after = kHidden, .make = makeMpxPower, .level = 100,
         .mask = 2, .state = [](PageContext& c) { c.itemVisible(false); }},
        {.id = PARAM_MpxputLevel_Display_DBS, .kind = ItemKind::Custom, .min = 18, .max = -6, .scale = 6,
         .after = kHidden, .make = makeMetering, .level = 0, .mask = 2,
         .state = [](PageContext& c) { c.itemVisible(false); }},
        {.id = OUTPUT_LEVEL_INPUT, .kind = ItemKind::Custom, .make = makeLevelMeter, .index = 0, .level = 0,
         .mask = 2, .build = meterLayout<44, 1400, 1, true>},
        {.id = OUTPUT_LEVEL_HARDLIMIT, .kind = ItemKind::Custom, .make = makeLevelMeter, .index = 1, .level = 0,
         .mask = 2, .build = meterLayout<48, 1400, 2, false>},
        // The new-version switch and the popups.
        {.id = PARAM_SHOW_NEWVERSION, .kind = ItemKind::Switch, .key = "ShowNewV", .name = "Display update notification",
         .labels = {"Show notification when a newer version is available|%s"}, .section = Section::Common,
         .start = showNewVersionStart, .after = kNotStored, .level = 100, .mask = 2, .pageState = showNewVersionBack,
         .readout = showNewVersionToItem},
        {.id = ID_WARNMINI_NEWVERSION, .kind = ItemKind::Custom, .after = kNotShown, .make = makeWarning, .index = 0,
         .level = 0, .mask = 2},
        {.id = ID_WARNMINI_, .kind = ItemKind::Custom, .after = kNotShown, .make = makeWarning, .index = 1, .level = 0,
         .mask = 2},
        {.id = ID_WARNMINI__HEAR, .kind = ItemKind::Custom, .after = kNotShown, .make = makeWarning, .index = 2,
         .level = 0, .mask = 2},
        warning(ID_KpHelpBox, 3),
        warning(ID_KpMessageBox, 4),
        warning(PARAM_WARNING_EXCEPTION, 5),
        warning(PARAM_WARNING_KESTRUNEE, 6),
        warning(PARAM_WARNING_PNR, 7),
        warning(PARAM_WARNING_ADBP_SMOOTH_SLOPE, 8),
        warning(PARAM_ERROR_SOUNDCARD, 9),
        warning(PARAM_WARNING_LATENCY, 10),
        warning(PARAM_WARNING_WEBINTE, 11),
        warning(PARAM_WARNING_TRANSLA, 12),
        warning(PARAM_WARNING_BREAKAW, 13),
        warning(PARAM_WARNING_HIGHCPU, 14),
        {.id = PARAM_WARNING_EXTREME, .kind = ItemKind::Custom, .make = makeQuestion, .index = 15, .level = 0,
         .mask = 2,
         .build = [](PageContext& c) {
             QuestionItem& q = question(c);
             q.addAction("No", revertToExpertMode(c), 2);
             q.addAction("Yes", nullptr, 3);
             q.addValueAction("Yes, and don't ask again", "Always use Extreme Tweaker", nullptr, 1);
             linkedFlagHidden(c);
         },
         .pageState = syncNotice, .readout = syncNotice},
        {.id = PARAM_WARNING_CLOSE, .kind = ItemKind::Custom, .make = makeQuestion, .index = 16, .level = 0, .mask = 2,
         .build = [](PageContext& c) {
             QuestionItem& q = question(c);
             q.addAction("No", nullptr, 2);
             q.addAction("Yes", quit(c), 3);
             q.addValueAction("Yes, and don't ask again", "Always close", quit(c), 1);
             linkedFlagVisible(c);
         },
         .pageState = syncNotice, .readout = syncNotice},
        {.id = PARAM_WARNING_CROSS, .kind = ItemKind::Custom, .make = makeQuestion, .index = 17, .level = 0, .mask = 2,
         .build = [](PageContext& c) {
             QuestionItem& q = question(c);
             q.addAction("Cancel", nullptr, 2);
             q.addAction("Close", quit(c), 3);
             q.addValueAction("Close, and don't ask again", "Always close", quit(c), 7);
             q.addAction("Minimize to system tray", minimizeToTray(c), 6);
             q.addValueAction("Minimize, and don't ask again", "Always minimize to system tray", minimizeToTray(c), 8);
             linkedFlagVisible(c);
         },
         .pageState = syncNotice, .readout = syncNotice},
        warning(PARAM_WARNING_SCHEDULER, 18),
        warning(PARAM_WARNING_CONTROLKE, 19),
        warning(PARAM_WARNING_NORBUFF, 20),
        warning(PARAM_WARNING_AUTODEP, 21),
        // The "Potential issues" panel: the topics show when the processing raises them.
        panelHeading(ID_OPEN_WEIRD, "Potential issues", 100, 2),
        {.id = PARAM_MESSAGE_NOISEGA, .kind = ItemKind::Rule, .labels = {"Noise gate may be doing too much"},
         .after = kHidden, .level = 100, .mask = 2},
        {.id = PARAM_MESSAGE_NOISEGA_LONG, .kind = ItemKind::DisplayText, .labels = {"%s|"}, .maxLength = 1023,
         .initialText = PresetsPage::kNoiseGateAdvice, .after = kTextFlag, .level = 100, .mask = 2,
         .pageState = advice, .readout = advice},
        {.id = PARAM_MESSAGE_LOWINPU, .kind = ItemKind::Rule, .labels = {"The input level is very low"},
         .after = kHidden, .level = 100, .mask = 2},
        {.id = PARAM_MESSAGE_LOWINPU_LONG, .kind = ItemKind::DisplayText, .labels = {"%s|"}, .maxLength = 1023,
         .initialText = PresetsPage::kLowInputAdvice, .after = kTextFlag, .level = 100, .mask = 2,
         .pageState = advice, .readout = advice},
        {.id = ID_MESSAGE_PNR_CONTIN, .kind = ItemKind::Rule, .labels = {"Dehummer Continuous Learning is enabled"},
         .after = kHidden, .level = 100, .mask = 2},
        {.id = ID_MESSAGE_PNR_CONTIN_LONG, .kind = ItemKind::DisplayText, .labels = {"%s|"}, .maxLength = 1023,
         .initialText = PresetsPage::kContinuousLearningAdvice, .after = kTextFlag, .level = 100, .mask = 2,
         .pageState = advice, .readout = advice},
        {.id = ID_MESSAGE_PNR_CONTIN_BUTTON, .kind = ItemKind::Button, .labels = {"Turn Continuous Learning off|%s"},
         .press = turnOffContinuousLearning, .level = 100, .mask = 2, .pageState = stageSelection},
    };
}
