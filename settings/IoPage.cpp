#include "settings/IoPage.h"

#include "core/AsioDefaults.h"
#include "core/CaptureRing.h"
#include "core/GuiRequests.h"
#include "params/AsioBufferInfoItem.h"
#include "params/EnumItem.h"
#include "params/MeterReadout.h"
#include "params/NumericItem.h"
#include "params/ParamIds.h"
#include "params/ScopeItem.h"
#include "params/SettingsKey.h"
#include "params/TiltItem.h"
#include "params/WidgetKind.h"
#include "settings/ItemStates.h"
#include "settings/ResampleItem.h"
#include "settings/SettingsTree.h"
#include "settings/TreeQueries.h"
#include "tables/OptionLists.h"

#include <array>
#include <string>

namespace {

constexpr int32_t kAsioCode = -200000;
// Host-API types of the safety-buffer overrides: MME, DirectSound, WASAPI, Kernel Streaming.
constexpr int32_t kHostApiTypes[4] = {2, 1, 13, 11};

bool realIo(PageContext& c)
{
    return c.tree().usesRealIo();
}

bool asioInUse(PageContext& c)
{
    return c.tree().asioInUse();
}

bool input2Active(PageContext& c)
{
    return c.tree().input2Active(true);
}

bool normalOutputActive(PageContext& c)
{
    return c.tree().normalOutputActive(true);
}

// One of the chosen devices in use runs on the host API of that type.
bool usesHostApi(PageContext& c, int32_t type)
{
    for (int32_t used : c.tree().ioHostApiTypes())
        if (used == type)
            return true;
    return false;
}

// The display text of the option an enumerated item holds (its fallback text when none).
std::string optionText(const SettingsItem* item)
{
    const auto* choices = dynamic_cast<const EnumItem*>(item);
    if (choices == nullptr)
        return {};
    return choices->optionSecondText(choices->selectedIndex());
}

void visibleWithRealIo(PageContext& c)
{
    c.itemVisible(realIo(c));
}

void alwaysVisible(PageContext& c)
{
    c.itemVisible(true);
}

// The sample rate as text, for the external sample rate read-out: the page's choice, or, while a
// JACK server runs the main input, "<rate> Hz, set by JACK". On Linux the JACK
// server sets one rate for every client; a rate chosen here would do nothing then, so the page
// says which rate is in force and who set it.
// The rate the processing runs at: the JACK server's while it sets the rate (the settings commit
// hands the processing that rate), else the page's choice.
int32_t processingRate(PageContext& c)
{
    const int32_t server = c.links().serverSampleRate();
    return server > 0 ? server : c.live().processor.sampleRate;
}

void sampleRateText(PageContext& c)
{
    const int32_t server = c.links().serverSampleRate();
    const int rate = processingRate(c);
    c.setText(PARAM_INPUT_SampleRate_display,
              c.tree().formatScratch(server > 0 ? "%d Hz, set by JACK" : "%d", rate));
}

// A JACK server sets the rate (a Linux necessity: its clients cannot choose one). The choice would
// do nothing, so it is hidden and the read-out shows the server's rate instead; the choice stays
// stored, and enabled, for the devices that do take it once no server sets the rate.
bool serverSetsRate(PageContext& c)
{
    return c.links().serverSampleRate() > 0;
}

// A change of one item is shown again by its follower (the resampler view follows the speed,
// the second tilt stage the first).
void handOverForce(PageContext& c, int32_t from)
{
    if (c.takeForce(from))
        c.item().markDirty(-1, true);
}

// The resampler items of an input show while its synchronisation is not "Off" (2).
template <int Input>
bool syncShown(PageContext& c)
{
    return c.value(Input == 0 ? PARAM_sample_rate_follow_enabled : PARAM_input2_sample_rate_follow_enabled) != 2;
}

template <int Input>
void syncVisible(PageContext& c)
{
    c.itemVisible(syncShown<Input>(c));
}

template <int Input>
void resampleView(PageContext& c)
{
    syncVisible<Input>(c);
    handOverForce(c, Input == 0 ? PARAM_sample_rate_follow_speed : PARAM_input2_sample_rate_follow_speed);
}

// The resampler runs at the speed the user set.
template <int Input>
void resampleQuality(PageContext& c)
{
    syncVisible<Input>(c);
    ResamplerValues& r = c.live().resampler[Input];
    r.runningSpeed = r.speed;
}

template <int Input>
bool resamplerShown(PageContext& c)
{
    return normalOutputActive(c) && c.links().resamplerActive(Input);
}

// The second tilt stage shows while tilt correction is on and either the second stage differs
// from the first (its link off, its value not the neutral 5.0), or deprecated settings are shown.
// The difference counts only once both of the stage's items are there: the builder decides right
// after the first stage, before either exists, so a new tree shows the stage only for the
// deprecated-settings flag, and the passes apply the whole rule afterwards.
bool secondTiltStageShown(PageContext& c, bool stageItemsRegistered)
{
    if (!c.on(PARAM_inputtilt_on))
        return false;
    const bool differs = stageItemsRegistered && c.find(PARAM_inputtilt_rc2_link_to_rc) != nullptr &&
                         c.find(PARAM_inputtilt_rc2) != nullptr && c.enabledOff(PARAM_inputtilt_rc2_link_to_rc) &&
                         c.floatValue(PARAM_inputtilt_rc2) != 5.0f;
    return differs || c.live().processor.forceShowDeprecated;
}

void secondTiltStageAtBuild(PageContext& c)
{
    c.itemVisible(secondTiltStageShown(c, false));
}

void secondTiltStageInPass(PageContext& c)
{
    c.itemVisible(secondTiltStageShown(c, true));
}

void tiltWidth(PageContext& c)
{
    c.item().setDisplayWidth(c.grantedLevel() >= 4 ? 50 : 100);
}

// The four input 2 switches each input 2 mode stands for.
struct Input2Switches {
    bool add, backup, externalRds, vuru;
};
constexpr Input2Switches kInput2Patterns[5] = {
    {.add = false, .backup = false, .externalRds = false, .vuru = true},
    {.add = true, .backup = false, .externalRds = false, .vuru = false},
    {.add = true, .backup = true, .externalRds = false, .vuru = false},
    {.add = false, .backup = false, .externalRds = true, .vuru = false},
    {.add = false, .backup = false, .externalRds = false, .vuru = false},
};

// A new tree's input 2 switch starts where the processing's is. The processing's switches are
// all off while input 2 is off, so the switches then start as the processing's input 2 mode has
// them: switches a file gives back unchanged must stand for the mode the tree starts with (else a
// file of the SCA use, all four off, would read back as the backup a new instance starts with).
template <bool ProcessorValues::*Field, bool Input2Switches::*InMode>
double processorSwitch(PageContext& c)
{
    const ProcessorValues& p = c.live().processor;
    if (!p.input2Enabled && p.input2Mode >= 0 && p.input2Mode <= 4)
        return kInput2Patterns[p.input2Mode].*InMode ? 1.0 : 0.0;
    return p.*Field ? 1.0 : 0.0;
}

// The read-out hands the processing's input 2 switch back to its item, but only while the
// processing's input 2 is on. While it is off the processing's switches are all off on purpose
// and the mode's pattern lives in the items alone (see switchesFromInput2Mode). Handing those
// offs over would lose data: every read-out would switch the items off, the mode rule would then
// see four changed switches and set "none", the mode's own read-out would put the processing's
// mode back, and the items would flip between the pattern and off on every pair of passes; a
// settings file saved in between stores switches that say "none", and the load takes the
// switches over the mode line, so the input 2 use chosen with input 2 off would be gone.
template <bool ProcessorValues::*Field>
void liveSwitchToItem(PageContext& c)
{
    const ProcessorValues& p = c.live().processor;
    if (c.pass() == PagePass::Readout && p.input2Enabled)
        c.item().setIntValue(p.*Field ? 1 : 0);
}

// A change of one of the older input 2 switches sets the input 2 mode they stand for. The
// switches are read by value, not by "enabled and on": all four are disabled while input 2 is
// off, so a mode chosen then would turn into 4 at the next pass, and ExternalRDS is disabled
// while AddToInput1 is on, so switching AddToInput1 off with ExternalRDS set must still give 3.
void input2ModeFromSwitches(PageContext& c)
{
    bool changed = false;
    for (int32_t id : {PARAM_INPUT2_MODE_VURU, PARAM_INPUT2_AddToInput1, PARAM_INPUT2_AddToInput1_AsBackup,
                       PARAM_INPUT2_ExternalRDS})
        changed = c.takeForce(id) || changed;
    if (!changed)
        return;
    c.setInt(PARAM_INPUT2_Mode,
             IoPage::input2ModeOf(c.value(PARAM_INPUT2_MODE_VURU) != 0, c.value(PARAM_INPUT2_AddToInput1) != 0,
                                  c.value(PARAM_INPUT2_AddToInput1_AsBackup) != 0,
                                  c.value(PARAM_INPUT2_ExternalRDS) != 0));
}

// The last of the four switches takes its live value before the mode rule reads all four.
void backupSwitchThenMode(PageContext& c)
{
    liveSwitchToItem<&ProcessorValues::input2AsBackup>(c);
    input2ModeFromSwitches(c);
}

// A chosen input 2 mode (or input 2 switched) sets the older switches. The switch items keep the
// user's choice whether input 2 is on or not; the processing's switches follow them only while
// input 2 is enabled, so a read-out never turns a choice made with input 2 off back into "off".
void switchesFromInput2Mode(PageContext& c)
{
    const bool input2 = c.takeForce(PARAM_INPUT2_Enabled);
    const bool mode = c.takeForce(PARAM_INPUT2_Mode);
    ProcessorValues& p = c.live().processor;
    if ((input2 || mode) && p.input2Mode >= 0 && p.input2Mode <= 4) {
        const Input2Switches& pattern = kInput2Patterns[p.input2Mode];
        c.setInt(PARAM_INPUT2_AddToInput1, pattern.add);
        c.setInt(PARAM_INPUT2_AddToInput1_AsBackup, pattern.backup);
        c.setInt(PARAM_INPUT2_ExternalRDS, pattern.externalRds);
        c.setInt(PARAM_INPUT2_MODE_VURU, pattern.vuru);
    }
    const bool enabled = c.value(PARAM_INPUT2_Enabled) != 0;
    p.input2AddToInput1 = enabled && c.value(PARAM_INPUT2_AddToInput1) != 0;
    p.input2AsBackup = enabled && c.value(PARAM_INPUT2_AddToInput1_AsBackup) != 0;
    p.input2ExternalRds = enabled && c.value(PARAM_INPUT2_ExternalRDS) != 0;
    p.input2Vuru = enabled && c.value(PARAM_INPUT2_MODE_VURU) != 0;
}

// The ASIO glitch counts as the ASIO host reports them: the counter items start with them, and
// the build and every pass read them again. The counts go from the host to the items only, never
// back: the driver thread counts into the host between two passes, the reset button clears the
// host's counts, and the host is one for every instance of the process, so an item's value stored
// back would drop the glitches counted since that item last read them, undo a reset, and let each
// instance's older copy overwrite the others'.
template <bool Recovered>
double glitchStart(PageContext& c)
{
    return double(c.links().asioGlitchCount(Recovered));
}

template <bool Recovered>
void glitchCount(PageContext& c)
{
    c.item().setIntValue(c.links().asioGlitchCount(Recovered));
}

void asioBufferInfo(PageContext& c)
{
    PageLinks& links = c.links();
    c.item().setRateInfo(c.live().processor.sampleRate, links.asioBufferSizeInUse(), links.processingBlockLength() / 2,
                         links.outputBufferSeconds());
}

// A changed ASIO driver is handed to every instance of the process (a request that the window's
// pass of the main loop carries into each instance's items and I/O hub) and becomes the driver a
// tree built later starts with; whether the driver needs the hang-up workaround follows from its
// name.
void asioDriverChosen(PageContext& c)
{
    if (c.takeItemForce()) {
        GuiRequests::process().asioDevice.store(c.itemValue(), std::memory_order_release);
        AsioDefaults::process().driver.store(c.itemValue(), std::memory_order_release);
    }
    c.tree().asioDriverQuirk = IoPage::driverNeedsWorkaround(optionText(&c.item()));
}

void asioBlockSizeChosen(PageContext& c)
{
    if (c.takeItemForce()) {
        GuiRequests::process().asioBlockSize.store(c.itemValue(), std::memory_order_release);
        AsioDefaults::process().blockSize.store(c.itemValue(), std::memory_order_release);
    }
}

// A new tree starts with the process's ASIO driver and block size. The driver is the one its own
// construction reported as the best default (the device lists report it before the pages are
// built, and the report replaces a driver chosen in another tree); the block size is the one last
// chosen in any tree. Either falls back to the instance's values while nothing set it.
double asioDriverStart(PageContext& c)
{
    return AsioDefaults::valueOr(AsioDefaults::process().driver, c.live().io.asioDevice);
}

double asioBlockSizeStart(PageContext& c)
{
    return AsioDefaults::valueOr(AsioDefaults::process().blockSize, c.live().processor.asioBlockSize);
}

// The ASIO host's buffer switch takes the item's value at every pass. The workaround is
// requested for every instance only for a driver that needs it; for any other driver the request
// is 0, which the window's pass hands to the items, and so to the buffer switch at the next pass.
void workaroundChosen(PageContext& c)
{
    const int32_t value = c.live().asio.workaround;
    c.links().setAsioSwitchSetting(value);
    std::atomic<int32_t>& request = GuiRequests::process().asioWorkaround;
    if (c.takeItemForce())
        request.store(c.tree().asioDriverQuirk ? value : 0, std::memory_order_release);
    else if (!c.tree().asioDriverQuirk)
        request.store(0, std::memory_order_release);
}

void openAllChosen(PageContext& c)
{
    const bool on = c.item().currentValue() != 0;
    if (c.takeItemForce())
        GuiRequests::process().asioOpenAllChannels.store(on ? 1 : -1, std::memory_order_release);
    c.links().setAsioOpenAllChannels(on);
}

template <int Which>
void deviceKind(PageContext& c)
{
    IoHubValues& io = c.live().io;
    int32_t* kinds[3] = {&io.input1DeviceKind, &io.input2DeviceKind, &io.normalOutputDeviceKind};
    *kinds[Which] = deviceKindOfCode(c.itemValue());
}

// The button runs the model's restart operation, which sets the I/O hub's restart request.
void restartSoundCards(PageEnvironment& env)
{
    env.links().restartSoundCards();
}

// Without a driver that offers a control panel the user is told so in the message popup; the
// popup does not wait, so the action mutex is not held while it shows.
void openAsioControlPanel(PageEnvironment& env)
{
    if (env.links().openAsioControlPanel())
        return;
    SettingsTree* tree = env.tree();
    if (tree == nullptr)
        return;
    if (SettingsItem* box = tree->itemById(ID_KpMessageBox)) {
        box->setTitle("ASIO Control Panel not available");
        box->setText("No ASIO Control Panel is available for this ASIO device.");
        if (tree->model() != nullptr)
            SettingsItem::showPopup(*tree->model(), ID_KpMessageBox, true);
    }
}

SettingsItem* makeBufferMeter(PageContext& c)
{
    const PageRow& r = c.row();
    return new MeterReadout(c.tree().model(), c.tree().itemData(), r.id, 2, 100, 0, 25, 5,
                            c.links().bufferUsage(r.index), 0, 0, -1, c.links().ioTexts(), r.index, false,
                            c.tree().labelScratch().assign(r.labels[0], r.labels[1], r.labels[2], r.labels[3]));
}

SettingsItem* makeBufferInfo(PageContext& c)
{
    const PageRow& r = c.row();
    return new AsioBufferInfoItem(c.tree().model(), c.tree().itemData(), r.id,
                                  c.tree().labelScratch().assign(r.labels[0], r.labels[1], r.labels[2], r.labels[3]));
}

SettingsItem* makeResampleView(PageContext& c)
{
    const PageRow& r = c.row();
    return new ResampleItem(c.tree().model(), c.tree().itemData(), r.id, false, nullptr,
                            c.tree().itemObjectById<const NumericItem>(r.index));
}

SettingsItem* makeScope(PageContext& c)
{
    const PageRow& r = c.row();
    auto* followed = r.id == INPUT_WAVE_DETILTED ? c.tree().itemObjectById<ScopeItem>(INPUT_WAVE2) : nullptr;
    // The row's index is its capture slot: 8 the input before the tilt correction, 6 after it.
    CaptureRing* ring = c.links().capture(r.index);
    // The input before or after the tilt correction: second bitmaps kept (no second ring feeds
    // them, so one trace is drawn), the trigger searched within the fixed 0.1 s, and the
    // short-window picture allowed.
    constexpr uint8_t kSecondBitmaps = 1;
    constexpr uint8_t kFixedWindow = 1;
    constexpr uint8_t kShortWindowAllowed = 1;
    return new ScopeItem(c.tree().model(), c.tree().itemData(), r.id, TYPE_WAVE, ring, nullptr, followed,
                         kSecondBitmaps, static_cast<float>(r.initial), kFixedWindow, kShortWindowAllowed,
                         c.tree().keyScratch().assign(r.key), c.groupLabels(), LabelPair(r.name));
}

SettingsItem* makeSecondTiltStage(PageContext& c)
{
    const PageRow& r = c.row();
    return new TiltItem(c.tree().model(), c.tree().itemData(), r.id, static_cast<float>(r.max),
                        static_cast<float>(r.scale), c.live().tilt.rc2, r.format, c.tree().keyScratch().assign(r.key),
                        c.groupLabels(), LabelPair(r.name), c.tree().labelScratch().assign(r.labels[0], r.labels[1]),
                        &c.env().tiltLink());
}

// The self-test items start from the settings the processing holds, read as the page is built;
// the page's own values stand in while no processing is attached. The page's copy takes them too,
// so that a commit before the first page-state pass hands the processing back what it had; what
// the items change goes back with the page's commit.
const SelfTestValues& selfTestStart(PageContext& c)
{
    SelfTestValues& page = c.live().selfTest;
    c.links().selfTestSettings(page);
    return page;
}

double selfTestTypeStart(PageContext& c)
{
    return selfTestStart(c).type;
}

double selfTestThresholdStart(PageContext& c)
{
    return selfTestStart(c).glitchThreshold;
}

double selfTestSendStart(PageContext& c)
{
    return selfTestStart(c).sendAudio ? 1.0 : 0.0;
}

double selfTestCheckStart(PageContext& c)
{
    return selfTestStart(c).checkAudio ? 1.0 : 0.0;
}

std::string selfTestFolderStart(PageContext& c)
{
    return selfTestStart(c).folder;
}

// The read-out takes the two switches from the processing into the page's copy before their rows
// hand the copy to their items: the processing may switch the send off itself, and the item then
// shows it.
void selfTestSwitchesReadout(PageContext& c)
{
    SelfTestValues now;
    if (!c.links().selfTestSettings(now))
        return;
    c.live().selfTest.sendAudio = now.sendAudio;
    c.live().selfTest.checkAudio = now.checkAudio;
}

// The host player's output override and its target start from what the processing holds, read
// as the page is built; the page's own values stand in while no processing is attached. The
// page's copy takes them too, so that a commit before the first page-state pass hands the
// processing back what it had.
const ProcessorValues& hostOutputOverrideStart(PageContext& c)
{
    ProcessorValues& page = c.live().processor;
    c.links().hostOutputOverride(page);
    return page;
}

double hostOutputOverrideSwitchStart(PageContext& c)
{
    return hostOutputOverrideStart(c).outputOverride ? 1.0 : 0.0;
}

double hostOutputOverrideTargetStart(PageContext& c)
{
    return hostOutputOverrideStart(c).outputOverrideTarget;
}

// The HD output's restart items start from the fill watch the I/O hub holds for I/O 4, read as
// the page is built; the page's own values stand in while no processing is attached. The hub's
// entries, not the page's copy, are where these values live: the commit copies the items into
// them, and a page built again over a running processing shows what the hub watches with. The
// page's copy takes them too, so that a commit before the first page-state pass hands the hub
// back what it had.
const IoHubValues& restartWatchStart(PageContext& c)
{
    IoHubValues& page = c.live().io;
    c.links().normalOutputRestart(page);
    return page;
}

double autoRestartStart(PageContext& c)
{
    return restartWatchStart(c).autoRestart ? 1.0 : 0.0;
}

double restartBelowStart(PageContext& c)
{
    return restartWatchStart(c).autoRestartBelow;
}

double restartAboveStart(PageContext& c)
{
    return restartWatchStart(c).autoRestartAbove;
}

PageRow heading(int32_t id, const char* caption, int32_t level, uint32_t after = 0)
{
    return {.id = id, .kind = ItemKind::Rule, .labels = {caption}, .after = after, .level = level, .mask = 0x20};
}

// An ASIO channel override: the first channel of a connection has no "No ASIO" entry.
PageRow asioChannel(int32_t id, const char* key, bool right, OptionList (*options)(), Section section,
                    LiveRef live, EnabledRule enabled)
{
    return {.id = id, .kind = ItemKind::Enum, .key = key,
            .name = right ? "ASIO Override channel 2" : "ASIO Override channel 1",
            .labels = {right ? "Right|%s" : "Left|%s"}, .section = section, .options = options, .limit = 1024,
            .live = live, .after = kVisibleFollowsEnabled | kKeepsGroupValue, .level = 0, .mask = 0x20,
            .enabled = enabled};
}

bool input1OnAsio(PageContext& c)
{
    return c.value(NOSAVEPARAM_INPUT1_Device) == kAsioCode;
}

bool input2OnAsio(PageContext& c)
{
    return input2Active(c) && c.value(NOSAVEPARAM_INPUT2_Device) == kAsioCode;
}

bool normalOutputOnAsio(PageContext& c)
{
    return normalOutputActive(c) && c.value(NOSAVEPARAM_NORMALOUTPUT_Device) == kAsioCode;
}

// The heading of a connection's ASIO channel overrides is enabled, and so shown, exactly while
// they are: a heading over no channels would name a choice the page does not offer.
PageRow asioChannelHeading(int32_t id, const char* caption, EnabledRule onAsio)
{
    PageRow row = heading(id, caption, 0, kVisibleFollowsEnabled);
    row.enabled = onAsio;
    return row;
}

// A safety-buffer override pair: the switch is enabled while a device in use runs on its host
// API, the factor while the switch is on.
template <int Api>
PageRow latencySwitch(int32_t id, const char* key, const char* name, const char* label, LiveRef live)
{
    return {.id = id, .kind = ItemKind::Switch, .key = key, .name = name, .labels = {label},
            .section = Section::LowLatency, .live = live, .level = 0, .mask = 0x20,
            .enabled = [](PageContext& c) { return usesHostApi(c, kHostApiTypes[Api]); }};
}

template <int32_t SwitchId>
PageRow latencyFactor(int32_t id, const char* key, const char* name, const char* label, LiveRef live)
{
    return {.id = id, .kind = ItemKind::Number, .key = key, .name = name, .labels = {label},
            .section = Section::LowLatency, .min = 0, .max = 2, .scale = 10, .format = 1, .factor = 100,
            .live = live, .level = 0, .mask = 0x20, .enabled = [](PageContext& c) { return c.on(SwitchId); }};
}

} // namespace

bool IoPage::driverNeedsWorkaround(const std::string& optionText)
{
    // The drivers of the cards that hang are known by the maker's names, "marian" and "seraph",
    // and by the model words, "trace" and "alpha", in any case. The I/O page's refresh writes the
    // flag and its rule names all four; the tree's record, which only holds the flag, gives the
    // model words alone, as a short account of the same rule.
    const std::string_view name = textAfterBar(optionText);
    for (const char* card : {"marian", "seraph", "trace"})
        if (containsNoCase(name, card))
            return true;
    return containsNoCase(name, "alpha");
}

int32_t IoPage::input2ModeOf(bool vuru, bool addToInput1, bool asBackup, bool externalRds)
{
    if (vuru)
        return 0;
    if (addToInput1)
        return asBackup ? 2 : 1;
    return externalRds ? 3 : 4;
}

IoPage::IoPage(PageEnvironment& env) : TablePage(env, makeRows()) {}

std::vector<PageRow> IoPage::makeRows()
{
    return {
        // The page, the sound-card overview, display synchronisation and the sample rate.
        {.id = ID_SUBLEVEL_IO, .kind = ItemKind::SubLevel, .labels = {"I/O"}, .section = Section::Configuration,
         .depth = 0, .group = "I/O", .level = 0, .mask = 0x20},
        heading(ID_OPEN_SC_MANAGEMENT, "Miscellaneous", 100),
        {.id = ID_SUBLEVEL_SOUNDCARDS, .kind = ItemKind::SubLevel, .labels = {"Sound cards"},
         .section = Section::SoundcardInput, .depth = 1, .group = "Sound cards", .level = 0, .mask = 0x20},
        heading(ID_OPEN_SOUNDCARDS_INPUT_AND_OUTPUT, "I/O", 100),
        heading(ID_OPEN_SOUNDCARDS, "Sound cards", 100),
        heading(ID_OPEN_SOUNDCARDS_ASIO, "ASIO", 100),
        // The first refresh shows the inputs heading and the input 2 and HD output pages; the
        // passes after it show them only with real I/O.
        {.id = ID_OPEN_SC_INPUTS, .kind = ItemKind::Rule, .labels = {"Inputs"}, .level = 0, .mask = 0x20,
         .build = visibleWithRealIo, .first = alwaysVisible, .state = visibleWithRealIo},
        heading(ID_OPEN_SC_DISPLAY_SYNC, "Display synchronization", 0),
        {.id = PARAM_DISPLAY_SYNC, .kind = ItemKind::Enum, .key = "ScSync", .name = "Synchronize display with",
         .labels = {"Synchronize display with|%s"}, .section = Section::SoundcardInput, .options = displaySyncOptions,
         .limit = 10, .live = PAGE_LIVE(processor.displaySync), .after = kKeepsGroupValue, .level = 0, .mask = 0x20},
        heading(ID_SOUND_CARDS_RESTART, "Restart sound cards", 0),
        {.id = PARAM_SOUND_CARDS_RESTART, .kind = ItemKind::Button, .labels = {"Restart sound cards|"},
         .press = restartSoundCards, .level = 0, .mask = 0x20},
        heading(ID_OPEN_SC_OUTPUTS, "Outputs", 0),
        {.id = ID_SUBLEVEL_SOUNDCARDS_GENERIC, .kind = ItemKind::SubLevel, .labels = {"Sample rate"},
         .section = Section::SoundcardInput, .depth = 2, .level = 0, .mask = 0x20},
        heading(ID_OPEN_SCFREQ, "General", 0),
        {.id = PARAM_INPUT_SampleRate, .kind = ItemKind::Enum, .key = "ScInSamp", .name = "Sample rate",
         .labels = {"Sample rate|%s"}, .section = Section::SoundcardInput, .options = inputSampleRateOptions,
         .limit = 384000, .live = PAGE_LIVE(processor.sampleRate), .after = kVisibleFollowsEnabled, .level = 0,
         .mask = 0x20, .state = [](PageContext& c) { c.itemVisible(!serverSetsRate(c)); }},
        // The choice is hidden and this read-out shown while a JACK server sets the rate (on Linux
        // the server's rate holds for every client, so a choice would do nothing then).
        {.id = PARAM_INPUT_SampleRate_display, .kind = ItemKind::DisplayText, .labels = {"External sample rate|%s"},
         .maxLength = 32,
         // Built with the processing's rate, so that rate is also the item's default text.
         .startText = [](PageContext& c) { return std::to_string(c.live().processor.sampleRate); },
         .after = kVisibleFollowsEnabled, .level = 0, .mask = 0x20, .enabled = serverSetsRate,
         .build = sampleRateText, .state = sampleRateText},
        // ASIO: driver, block size and the glitch monitor.
        {.id = ID_SUBLEVEL_SOUNDCARDS_ASIO, .kind = ItemKind::SubLevel, .labels = {"ASIO"}, .section = Section::Asio,
         .depth = 2, .group = "ASIO", .level = 0, .mask = 0x20},
        {.id = ID_OPEN_ASIO, .kind = ItemKind::Rule, .labels = {"ASIO"}, .level = 0, .mask = 0x20,
         .enabled = asioInUse},
        {.id = NOSAVEPARAM_ASIO_Device, .kind = ItemKind::Enum, .key = "ScAsioDv", .name = "Sound card",
         .labels = {"ASIO Device ID|%s"}, .section = Section::Asio, .optionSource = Options::AsioDrivers,
         .unknownAllowed = true, .limit = 64, .live = PAGE_LIVE(io.asioDevice), .start = asioDriverStart,
         .after = kKeepsGroupValue,
         .level = 0, .mask = 0x20, .enabled = asioInUse, .pageState = asioDriverChosen},
        {.id = PARAM_ASIO_BlockSize, .kind = ItemKind::Enum, .key = "ScAsioBs", .name = "Block size",
         .labels = {"ASIO block size|%s"}, .section = Section::Asio, .options = asioBlockSizeOptions,
         .unknownAllowed = true, .limit = 256, .live = PAGE_LIVE(processor.asioBlockSize),
         .start = asioBlockSizeStart, .level = 0, .mask = 0x20, .enabled = asioInUse, .pageState = asioBlockSizeChosen},
        {.id = PARAM_SoundCardBuffer_Redundancy, .kind = ItemKind::Switch, .key = "ScRedund",
         .name = "Redundant buffer protection", .labels = {"Mask ASIO buffer underruns (clicking)|%s"},
         .section = Section::Asio, .live = PAGE_LIVE(processor.bufferRedundancy), .after = kVisibleFollowsEnabled,
         .level = 0, .mask = 0x20, .enabled = asioInUse},
        {.id = PARAM_ASIO_CONFIG, .kind = ItemKind::Button, .labels = {"Open ASIO Control Panel|"},
         .after = kVisibleFollowsEnabled, .press = openAsioControlPanel, .level = 0, .mask = 0x20,
         .enabled = [](PageContext& c) { return asioInUse(c) && c.value(NOSAVEPARAM_ASIO_Device) >= 0; }},
        {.id = PARAM_ASIO_MARIAN_WORKAROUND, .kind = ItemKind::Integer, .key = "MARIAN",
         .name = "Marian hangup workaround", .labels = {"Try to fix Marian driver bug|Callback multiplier: %d"},
         .section = Section::Asio, .min = 0, .max = 9, .scale = 32, .live = PAGE_LIVE(asio.workaround),
         .after = kVisibleFollowsEnabled, .level = 0, .mask = 0x20,
         .enabled = [](PageContext& c) { return asioInUse(c) && c.tree().asioDriverQuirk; },
         .pageState = workaroundChosen},
        {.id = PARAM_ASIO_OpenAllChannels, .kind = ItemKind::Switch, .key = "ScAsioAl",
         .name = "Always open all ASIO channels", .labels = {"Always open all ASIO channels|%s"},
         .section = Section::Asio, .live = PAGE_LIVE(asio.openAllChannels), .level = 0, .mask = 0x20,
         .enabled = asioInUse, .pageState = openAllChosen},
        {.id = ID_OPEN_ASIOGLITCHREPORT, .kind = ItemKind::Rule, .labels = {"ASIO monitoring"},
         .after = kVisibleFollowsEnabled, .level = 4, .mask = 0x20, .enabled = asioInUse},
        {.id = NOSAVEPARAM_ASIOGLITCH_RECOVERED, .kind = ItemKind::Decimal, .name = "",
         .labels = {"Recovered glitches|%d"}, .section = Section::Asio, .digits = 10,
         .start = glitchStart<true>,
         .after = kVisibleFollowsEnabled | kNotStored | kNotEditable, .width = 50, .level = 4, .mask = 0x20,
         .enabled = asioInUse, .build = glitchCount<true>, .state = glitchCount<true>},
        {.id = NOSAVEPARAM_ASIOGLITCH_NOTRECOVERED, .kind = ItemKind::Decimal, .name = "",
         .labels = {"Not recovered glitches|%d"}, .section = Section::Asio, .digits = 10,
         .start = glitchStart<false>,
         .after = kVisibleFollowsEnabled | kNotStored | kNotEditable, .width = 50, .level = 4, .mask = 0x20,
         .enabled = asioInUse, .build = glitchCount<false>, .state = glitchCount<false>},
        {.id = NOSAVEPARAM_ASIOGLITCH_RESET_COUNTERS, .kind = ItemKind::Button, .labels = {"Reset glitch counters|"},
         .after = kVisibleFollowsEnabled,
         .press = [](PageEnvironment& env) { env.links().resetAsioGlitchCounters(); }, .level = 4, .mask = 0x20,
         .enabled = asioInUse},
        // ASIO channel overrides of input 1, input 2 and the HD output. They start, as the other
        // items bound to the hub's values, with the pairs the hub holds for the instance.
        asioChannelHeading(ID_OPEN_INPUTSOUNDCARD_ASIO, "Input", input1OnAsio),
        asioChannel(PARAM_AsioInput1_1, "ScInAs1", false, asioInputChannelOptions, Section::SoundcardInput,
                    PAGE_LIVE(io.asioChannels[4]), input1OnAsio),
        asioChannel(PARAM_AsioInput1_2, "ScInAs2", true, asioInputChannelOrNoneOptions, Section::SoundcardInput,
                    PAGE_LIVE(io.asioChannels[5]), input1OnAsio),
        asioChannelHeading(ID_OPEN_SCA_ASIO, "Input #2", input2OnAsio),
        asioChannel(PARAM_AsioInput2_1, "ScI2As1", false, asioInputChannelOptions, Section::SoundcardInput2,
                    PAGE_LIVE(io.asioChannels[6]), input2OnAsio),
        asioChannel(PARAM_AsioInput2_2, "ScI2As2", true, asioInputChannelOrNoneOptions, Section::SoundcardInput2,
                    PAGE_LIVE(io.asioChannels[7]), input2OnAsio),
        asioChannelHeading(ID_OPEN_NORMALSOUNDCARD_ASIO, "HD Output", normalOutputOnAsio),
        asioChannel(PARAM_AsioNormOut1, "ScNoAs1", false, asioOutputChannelOptions, Section::NormalOutput,
                    PAGE_LIVE(io.asioChannels[8]), normalOutputOnAsio),
        asioChannel(PARAM_AsioNormOut2, "ScNoAs2", true, asioOutputChannelOrNoneOptions, Section::NormalOutput,
                    PAGE_LIVE(io.asioChannels[9]), normalOutputOnAsio),
        // The safety buffers of the four host APIs.
        latencySwitch<0>(PARAM_PORTAUDIO_INTERNAL_LATENCY_MME_USE, "ScPaLOMM", "Override PA-MME latency",
                         "Override MME safety buffer|%s", PAGE_LIVE(io.latencyOverride[0])),
        latencyFactor<PARAM_PORTAUDIO_INTERNAL_LATENCY_MME_USE>(
            PARAM_PORTAUDIO_INTERNAL_LATENCY_MME, "ScPaLaMM", "PA-MME latency",
            "Override default MME safety buffer|%.1f %%", PAGE_LIVE(io.latencyFactor[0])),
        latencySwitch<1>(PARAM_PORTAUDIO_INTERNAL_LATENCY_DS_USE, "ScPaLODS", "Override PA-DirectSound latency",
                         "Override DirectSound safety buffer|%s", PAGE_LIVE(io.latencyOverride[1])),
        latencyFactor<PARAM_PORTAUDIO_INTERNAL_LATENCY_DS_USE>(
            PARAM_PORTAUDIO_INTERNAL_LATENCY_DS, "ScPaLaDS", "PA-DirectSound latency",
            "Override default DirectSound safety buffer|%.1f %%", PAGE_LIVE(io.latencyFactor[1])),
        latencySwitch<2>(PARAM_PORTAUDIO_INTERNAL_LATENCY_WASAPI_USE, "ScPaLOWA", "Override PA-WASAPI latency",
                         "Override WASAPI safety buffer|%s", PAGE_LIVE(io.latencyOverride[2])),
        latencyFactor<PARAM_PORTAUDIO_INTERNAL_LATENCY_WASAPI_USE>(
            PARAM_PORTAUDIO_INTERNAL_LATENCY_WASAPI, "ScPaLaWA", "PA-WASAPI latency",
            "Override default WASAPI safety buffer|%.1f %%", PAGE_LIVE(io.latencyFactor[2])),
        latencySwitch<3>(PARAM_PORTAUDIO_INTERNAL_LATENCY_KS_USE, "ScPaLOKS", "Override PA-Kernel Streaming latency",
                         "Override Kernel Streaming safety buffer|%s", PAGE_LIVE(io.latencyOverride[3])),
        latencyFactor<PARAM_PORTAUDIO_INTERNAL_LATENCY_KS_USE>(
            PARAM_PORTAUDIO_INTERNAL_LATENCY_KS, "ScPaLaKS", "PA-Kernel Streaming latency",
            "Override default Kernel Streaming safety buffer|%.1f %%", PAGE_LIVE(io.latencyFactor[3])),
        // The main input.
        {.id = ID_SUBLEVEL_SOUNDCARDS_INPUT, .kind = ItemKind::SubLevel, .labels = {"Input"},
         .section = Section::SoundcardInput, .depth = 2, .group = "Sound card - Input", .level = 0, .mask = 0x20},
        heading(ID_OPEN_INPUTSOUNDCARD_DEVICE_TOP, "Input", 100),
        heading(ID_OPEN_INPUTSOUNDCARD, "Input", 0),
        // A LiveWire device that runs at another rate than 48 kHz raises its warning.
        {.id = NOSAVEPARAM_INPUT1_Device, .kind = ItemKind::DeviceChoice, .key = "ScInDevi", .name = "Device ID",
         .labels = {"Main input|%s"}, .section = Section::SoundcardInput, .optionSource = Options::Input1Devices,
         .unknownAllowed = true, .limit = 1024, .asList = true, .live = PAGE_LIVE(io.input1Device),
         .after = kKeepsGroupValue, .level = 0, .mask = 0x20,
         .build = [](PageContext& c) {
             if (auto* device = dynamic_cast<EnumItem*>(&c.item()))
                 device->setLinkedItemId(PARAM_WARNING_LIVEWIRE_48KHZ);
         },
         .pageState = deviceKind<0>},
        {.id = ID_OPEN_INPUT_PA_BLOCKSIZE, .kind = ItemKind::Rule,
         .labels = {"Sound card driver issues workaround, use only if you get constant glitches"}, .level = 100,
         .mask = 0x20, .enabled = [](PageContext& c) { return isDeviceIndexValue(c.value(NOSAVEPARAM_INPUT1_Device)); }},
        heading(ID_OPEN_INPUT_MORE0, "Input sound card", 100),
        heading(ID_OPEN_INPUT_MORE, "More input sound card settings", 100),
        heading(ID_OPEN_INPUT_LEVELS, "Levels", 100),
        heading(ID_OPEN_INPUT_TILT, "Tilt correction", 100),
        {.id = PARAM_INPUT1_Overrule_default_blocksize, .kind = ItemKind::Enum, .key = "ScInOvBO",
         .name = "Overrule block size", .labels = {"Overrule I/O block size|%s"}, .section = Section::SoundcardInput,
         .options = blockSizeOverruleOptions, .limit = 64, .live = PAGE_LIVE(io.input1BlockMode),
         .after = kVisibleFollowsEnabled, .width = 50, .level = 4, .mask = 0x20,
         .enabled = [](PageContext& c) { return isDeviceIndexValue(c.value(NOSAVEPARAM_INPUT1_Device)); }},
        {.id = PARAM_INPUT1_Blocksize_samples, .kind = ItemKind::Integer, .key = "ScInOvBS", .name = "Block size",
         .labels = {"Block size (@44/48)|%d", "Block size|%d"}, .section = Section::SoundcardInput, .min = 160,
         .max = 48000, .scale = 64000, .live = PAGE_LIVE(io.input1BlockSize), .after = kVisibleFollowsEnabled,
         .width = 50, .level = 4, .mask = 0x20,
         .enabled = [](PageContext& c) {
             return isDeviceIndexValue(c.value(NOSAVEPARAM_INPUT1_Device)) &&
                    c.on(PARAM_INPUT1_Overrule_default_blocksize);
         }},
        {.id = ID_Sc_Input, .kind = ItemKind::Custom, .labels = {"Input buffer usage|%.1f %%"},
         .after = kVisibleFollowsEnabled, .make = makeBufferMeter, .index = 2, .level = 0, .mask = 0x20,
         .enabled = realIo},
        heading(ID_OPEN_INPUTSOUNDCARD_GAIN, "Low input level correction", 0),
        {.id = PARAM_INPUT1_Gain, .kind = ItemKind::Decibel, .key = "ScInGain", .name = "Gain", .labels = {"Gain|%+.1f dB"},
         .section = Section::SoundcardInput, .min = 1.0, .max = 40.0, .scale = 100.0, .format = 1, .factor = 100,
         .live = PAGE_LIVE(processor.input1Gain), .width = 60, .level = 0, .mask = 0x20},
        {.id = PARAM_INPUT1_Gain_Balance, .kind = ItemKind::Decibel, .key = "ScInGaiB", .name = "Balance",
         .labels = {"Balance|%+.2f dB"}, .section = Section::SoundcardInput, .min = 0.71, .max = 1.41, .scale = 100.0,
         .format = 2, .factor = 100, .live = PAGE_LIVE(processor.input1Balance), .width = 40, .level = 0,
         .mask = 0x20},
        {.id = PARAM_TRIPLEAUDIO_select_different_channels, .kind = ItemKind::Enum, .key = "TripleCh",
         .name = "Channel selection", .labels = {"Channel selection|%s"}, .section = Section::SoundcardInput,
         .options = channelSelectionOptions, .limit = 1024, .live = PAGE_LIVE(processor.channelSelection),
         .level = 0, .mask = 0x20},
        heading(ID_OPEN_SCFM_SYNC, "Synchronize input to output sound cards", 0),
        {.id = PARAM_sample_rate_follow_enabled, .kind = ItemKind::Enum, .key = "ScFmFoOn",
         .name = "Synchronize to output enabled", .labels = {"Synchronize to output|%s", "Sync output|%s"},
         .section = Section::SoundcardInput, .options = outputSyncOptions, .limit = 64,
         .live = PAGE_LIVE(resampler[0].mode), .width = 50, .level = 0, .mask = 0x20, .enabled = normalOutputActive},
        {.id = ID_ADVANCED_SYNC_INPUT_TO_OUTPUTS, .kind = ItemKind::Rule, .labels = {"Advanced synchronisation settings"},
         .level = 100, .mask = 0x20, .enabled = resamplerShown<0>, .build = syncVisible<0>, .state = syncVisible<0>},
        {.id = PARAM_sample_rate_follow_speed, .kind = ItemKind::Number, .key = "ScFmFoSp",
         .name = "Synchronize to output - Relative adjustment", .labels = {"Relative adjust|%.2f %%"},
         .section = Section::SoundcardInput, .min = 0, .max = 1.0, .scale = 1.0, .format = 2, .factor = 100,
         .live = PAGE_LIVE(resampler[0].speed), .width = 50, .level = 2, .mask = 0x20, .enabled = resamplerShown<0>,
         .build = syncVisible<0>, .state = syncVisible<0>},
        {.id = PARAM_resample_view, .kind = ItemKind::Custom, .width = 50, .make = makeResampleView,
         .index = PARAM_sample_rate_follow_speed, .level = 0, .mask = 0x20, .enabled = resamplerShown<0>,
         .build = resampleView<0>, .state = resampleView<0>},
        {.id = PARAM_sample_rate_follow_resample_quality, .kind = ItemKind::Integer, .key = "ScFmFoQu",
         .name = "Synchronize to output - Quality", .labels = {"Resampling quality|%d"},
         .section = Section::SoundcardInput, .min = 4, .max = 32, .scale = 256, .live = PAGE_LIVE(resampler[0].quality),
         .width = 50, .level = 3, .mask = 0x20, .enabled = resamplerShown<0>, .build = resampleQuality<0>,
         .state = resampleQuality<0>},
        // Tilt correction of the input.
        heading(ID_OPEN_INPUTSOUNDCARDTILT, "Input tilt", 1),
        {.id = PARAM_inputtilt_on, .kind = ItemKind::Switch, .key = "ScInTiEn", .name = "Tilt correction - Enabled",
         .labels = {"Tilt correction enabled|%s"}, .section = Section::SoundcardInput,
         .live = PAGE_LIVE(processor.inputTiltOn), .level = 1, .mask = 0x20},
        {.id = PARAM_inputtilt_rc, .kind = ItemKind::Tilt, .key = "ScInRc", .name = "Tilt correction - RC",
         .labels = {"Lows tilt correction (RC)|%s"}, .section = Section::SoundcardInput, .max = 5.0, .scale = 50.0,
         .format = 6, .live = PAGE_LIVE(tilt.rc), .after = kKeepsGroupValue, .level = 1, .mask = 0x20,
         .enabled = [](PageContext& c) { return c.on(PARAM_inputtilt_on); }, .build = tiltWidth, .first = tiltWidth},
        {.id = PARAM_inputtilt_rc2_link_to_rc, .kind = ItemKind::Switch, .key = "ScInRcCp",
         .name = "Tilt correction - Use RC value for RC2",
         .labels = {"Second tilt correction different from first|%s", "RC2 different from RC|%s", "RC2 != RC|%s"},
         .section = Section::SoundcardInput, .inverted = true, .live = PAGE_LIVE(tilt.rc2Linked), .width = 50,
         .level = 4, .mask = 0x20, .enabled = [](PageContext& c) { return c.on(PARAM_inputtilt_on); },
         .build = secondTiltStageAtBuild, .state = secondTiltStageInPass},
        {.id = PARAM_inputtilt_rc2, .kind = ItemKind::Custom, .key = "ScInRc2", .name = "Tilt correction - RC 2",
         .labels = {"Override second lows tilt correction stage|%s"}, .section = Section::SoundcardInput, .max = 5.0,
         .scale = 50.0, .format = 6, .live = PAGE_LIVE(tilt.rc2), .after = kKeepsGroupValue, .width = 50,
         .make = makeSecondTiltStage, .level = 4, .mask = 0x20,
         .enabled = [](PageContext& c) { return c.on(PARAM_inputtilt_on) && !c.on(PARAM_inputtilt_rc2_link_to_rc); },
         .build = [](PageContext& c) {
             secondTiltStageAtBuild(c);
             handOverForce(c, PARAM_inputtilt_rc);
         },
         .state = [](PageContext& c) {
             secondTiltStageInPass(c);
             handOverForce(c, PARAM_inputtilt_rc);
         }},
        {.id = PARAM_inputtilt_fadespeed, .kind = ItemKind::Number, .key = "ScInFade",
         .name = "Tilt correction - Fade speed", .labels = {"Fade speed|%.0f%%"}, .section = Section::SoundcardInput,
         .min = 0, .max = 1.0, .scale = 10.0, .format = 0, .factor = 100, .live = PAGE_LIVE(tilt.fadeSpeed),
         .after = kVisibleFollowsEnabled | kKeepsGroupValue, .width = 50, .level = 4, .mask = 0x20,
         .enabled = [](PageContext& c) { return c.on(PARAM_inputtilt_on); }},
        heading(ID_OPEN_INPUTSOUNDCARDTILT2, "Input & detilted input", 0),
        {.id = INPUT_WAVE2, .kind = ItemKind::Custom, .key = "ScInTilt", .name = "Tilt correction - waveform display",
         .section = Section::SoundcardInput, .initial = 0.2, .after = kVisibleFollowsEnabled | kNotStored,
         .width = 50, .height = 300, .make = makeScope, .index = 8, .level = 0, .mask = 0x20,
         .enabled = [](PageContext& c) { return c.on(PARAM_inputtilt_on); }},
        {.id = INPUT_WAVE_DETILTED, .kind = ItemKind::Custom, .name = "", .section = Section::SoundcardInput,
         .initial = 0.2, .after = kVisibleFollowsEnabled, .width = 50, .height = 300, .make = makeScope, .index = 6,
         .level = 0, .mask = 0x20, .enabled = [](PageContext& c) { return c.on(PARAM_inputtilt_on); }},
        // Input 2 and what it is used for.
        {.id = ID_SUBLEVEL_SOUNDCARDS_SCAINPUT, .kind = ItemKind::SubLevel, .labels = {"Input #2"},
         .section = Section::SoundcardInput2, .depth = 2, .group = "Sound card - Input 2", .level = 0, .mask = 0x20,
         .build = visibleWithRealIo, .first = alwaysVisible, .state = visibleWithRealIo},
        heading(ID_OPEN_SCA, "Input #2", 0),
        {.id = PARAM_INPUT2_Enabled, .kind = ItemKind::Switch, .key = "ScI2Enab", .name = "Enabled",
         .labels = {"Input 2|%s"}, .section = Section::SoundcardInput2, .mode = 1,
         .live = PAGE_LIVE(processor.input2Enabled), .level = 0, .mask = 0x20, .enabled = realIo},
        {.id = NOSAVEPARAM_INPUT2_Device, .kind = ItemKind::DeviceChoice, .key = "ScI2Devi", .name = "Device ID",
         .labels = {"Input 2|%s"}, .section = Section::SoundcardInput2, .optionSource = Options::Input2Devices,
         .unknownAllowed = true, .limit = 1024, .asList = true, .live = PAGE_LIVE(io.input2Device),
         .after = kKeepsGroupValue, .level = 0, .mask = 0x20, .enabled = input2Active, .pageState = deviceKind<1>},
        {.id = ID_Sc_Input2, .kind = ItemKind::Custom, .labels = {"Input 2 buffer usage|%.1f %%"},
         .after = kVisibleFollowsEnabled, .make = makeBufferMeter, .index = 3, .level = 0, .mask = 0x20,
         .enabled = input2Active},
        heading(ID_OPEN_SCA_NONSCA, "Input #2 usage", 0),
        {.id = PARAM_INPUT2_MODE_VURU, .kind = ItemKind::Switch, .key = "ScI2VURU",
         .name = "Use secondary input for The VURU", .labels = {"Use for The VURU|%s", "The VURU|%s"},
         .section = Section::SoundcardInput2, .start = processorSwitch<&ProcessorValues::input2Vuru, &Input2Switches::vuru>, .level = 100, .mask = 0x20,
         .enabled = input2Active, .readout = liveSwitchToItem<&ProcessorValues::input2Vuru>},
        {.id = PARAM_INPUT2_ExternalRDS, .kind = ItemKind::Switch, .key = "ScI2ERDS",
         .name = "Use secondary input for external RDS input", .fileName = "Use SCA Input as external RDS input",
         .labels = {"Use SCA Input as external RDS input|%s", "External RDS input|%s", "External RDS|%s"},
         .section = Section::SoundcardInput2, .start = processorSwitch<&ProcessorValues::input2ExternalRds, &Input2Switches::externalRds>,
         .level = 100,
         .mask = 0x20,
         // The rate the processing runs at decides, not the stored choice: under a JACK server at
         // 192 kHz the input carries the RDS band whatever rate is stored, under one at 48 kHz it
         // does not.
         .enabled = [](PageContext& c) {
             return input2Active(c) && processingRate(c) > 120000 && !c.on(PARAM_INPUT2_AddToInput1);
         },
         .readout = liveSwitchToItem<&ProcessorValues::input2ExternalRds>},
        {.id = PARAM_INPUT2_AddToInput1, .kind = ItemKind::Switch, .key = "ScI2Add1",
         .name = "Use secondary input as backup", .fileName = "Add to normal Input",
         .labels = {"No SCA, add this sound card input to normal Input|%s", "Add this sound card input to normal Input|%s"},
         .section = Section::SoundcardInput2, .start = processorSwitch<&ProcessorValues::input2AddToInput1, &Input2Switches::add>,
         .level = 100,
         .mask = 0x20, .enabled = input2Active, .readout = liveSwitchToItem<&ProcessorValues::input2AddToInput1>},
        {.id = PARAM_INPUT2_AddToInput1_AsBackup, .kind = ItemKind::Switch, .key = "ScI2AdBK",
         .name = "Add to normal Input - Backup", .labels = {"Use as Backup Input|%s", "Backup Input|%s"},
         .section = Section::SoundcardInput2, .start = processorSwitch<&ProcessorValues::input2AsBackup, &Input2Switches::backup>,
         .level = 100,
         .mask = 0x20, .enabled = [](PageContext& c) { return c.on(PARAM_INPUT2_AddToInput1); },
         .build = input2ModeFromSwitches, .state = backupSwitchThenMode},
        // The mode has no key and is not stored, as the I/O page's own rows give it (the page's
        // rule for this item, over the general rule that an item is stored unless its builder
        // says otherwise): files keep the input 2 use in the four switches above alone, and a load that changes one of them hands the use to the mode through the
        // switches' rule. The mode keeps its name, so the "Input 2 Mode" line of an older file
        // (which always holds the switches beside it) changes nothing the switches say: their
        // rule runs before the mode's.
        {.id = PARAM_INPUT2_Mode, .kind = ItemKind::Enum, .name = "Input 2 Mode", .labels = {"Use for|%s"},
         .section = Section::SoundcardInput2, .options = input2ModeOptions, .limit = 128,
         .live = PAGE_LIVE(processor.input2Mode), .after = kVisibleFollowsEnabled | kNotStored, .level = 0,
         .mask = 0x20,
         .enabled = input2Active, .pageState = switchesFromInput2Mode},
        {.id = PARAM_INPUT2_AddToInput1_AsBackup_Level, .kind = ItemKind::Decibel, .key = "ScI2AdBL",
         .name = "Add to normal Input - Backup - Threshold level", .labels = {"Threshold level|%+.1f dB (%.1f%%)"},
         .section = Section::SoundcardInput2, .min = 0, .max = 1.0, .scale = 1.0, .format = 1, .factor = 100,
         .live = PAGE_LIVE(processor.input2BackupLevel), .after = kVisibleFollowsEnabled | kKeepsGroupValue,
         .level = 0, .mask = 0x20, .enabled = [](PageContext& c) { return c.on(PARAM_INPUT2_AddToInput1_AsBackup); }},
        {.id = PARAM_INPUT2_AddToInput1_AsBackup_Time, .kind = ItemKind::Number, .key = "ScI2AdBT",
         .name = "Add to normal Input - Backup - Threshold time", .labels = {"Minimum silence|%.1f sec", "Silence|%.1f sec"},
         .section = Section::SoundcardInput2, .min = 0, .max = 120.0, .scale = 600.0, .format = 1,
         .live = PAGE_LIVE(processor.input2BackupTime), .after = kVisibleFollowsEnabled | kKeepsGroupValue,
         .level = 0, .mask = 0x20, .enabled = [](PageContext& c) { return c.on(PARAM_INPUT2_AddToInput1_AsBackup); }},
        heading(ID_OPEN_INPUTSOUNDCARD_GAIN2, "Low input level correction", 0),
        {.id = PARAM_INPUT2_Gain, .kind = ItemKind::Decibel, .key = "ScInGai2", .name = "Gain", .labels = {"Gain|%+.2f dB"},
         .section = Section::SoundcardInput2, .min = 1.0, .max = 40.0, .scale = 100.0, .format = 2, .factor = 100,
         .live = PAGE_LIVE(processor.input2Gain), .level = 0, .mask = 0x20, .enabled = input2Active,
         .build = alwaysVisible, .state = alwaysVisible},
        heading(ID_OPEN_SCFM2_SYNC, "Synchronize input 2 to output sound cards", 0),
        {.id = PARAM_input2_sample_rate_follow_enabled, .kind = ItemKind::Enum, .key = "ScFmF2On",
         .name = "Synchronize to output enabled", .labels = {"Synchronize to output|%s", "Sync output|%s"},
         .section = Section::SoundcardInput2, .options = outputSyncOptions, .limit = 64,
         .live = PAGE_LIVE(resampler[1].mode), .width = 50, .level = 0, .mask = 0x20, .enabled = normalOutputActive},
        {.id = ID_INPUT2_ADVANCED_SYNC_INPUT_TO_OUTPUTS, .kind = ItemKind::Rule,
         .labels = {"Advanced synchronisation settings"}, .level = 100, .mask = 0x20, .enabled = resamplerShown<1>,
         .build = syncVisible<1>, .state = syncVisible<1>},
        {.id = PARAM_input2_sample_rate_follow_speed, .kind = ItemKind::Number, .key = "ScFmF2Sp",
         .name = "Synchronize to output - Relative adjustment", .labels = {"Relative adjust|%.2f %%"},
         .section = Section::SoundcardInput2, .min = 0, .max = 1.0, .scale = 1.0, .format = 2, .factor = 100,
         .live = PAGE_LIVE(resampler[1].speed), .width = 50, .level = 2, .mask = 0x20, .enabled = resamplerShown<1>,
         .build = syncVisible<1>, .state = syncVisible<1>},
        {.id = PARAM_input2_resample_view, .kind = ItemKind::Custom, .width = 50, .make = makeResampleView,
         .index = PARAM_input2_sample_rate_follow_speed, .level = 0, .mask = 0x20, .enabled = resamplerShown<1>,
         .build = resampleView<1>, .state = resampleView<1>},
        {.id = PARAM_input2_sample_rate_follow_resample_quality, .kind = ItemKind::Integer, .key = "ScFmF2Qu",
         .name = "Synchronize to output - Quality", .labels = {"Resampling quality|%d"},
         .section = Section::SoundcardInput2, .min = 4, .max = 32, .scale = 256,
         .live = PAGE_LIVE(resampler[1].quality), .width = 50, .level = 3, .mask = 0x20, .enabled = resamplerShown<1>,
         .build = resampleQuality<1>, .state = resampleQuality<1>},
        // The HD output.
        {.id = ID_SUBLEVEL_SOUNDCARDS_NORMAL, .kind = ItemKind::SubLevel, .labels = {"HD Output", "HD Out"},
         .section = Section::NormalOutput, .depth = 2, .group = "Sound card - HD output", .level = 0, .mask = 0x20,
         .build = visibleWithRealIo, .first = alwaysVisible, .state = visibleWithRealIo},
        heading(ID_OPEN_NORMALSOUNDCARD, "Normal", 0),
        {.id = PARAM_NORMALOUTPUT_Enabled, .kind = ItemKind::Switch, .key = "ScNoEnab", .name = "Enabled",
         .labels = {"HD output|%s", "HD out|%s"}, .section = Section::NormalOutput, .mode = 1,
         .live = PAGE_LIVE(processor.normalOutputEnabled), .level = 0, .mask = 0x20},
        {.id = NOSAVEPARAM_NORMALOUTPUT_Device, .kind = ItemKind::DeviceChoice, .key = "ScNoDevi", .name = "Device ID",
         .labels = {"HD output|%s"}, .section = Section::NormalOutput, .optionSource = Options::OutputDevices,
         .unknownAllowed = true, .limit = 1024, .asList = true, .live = PAGE_LIVE(io.normalOutputDevice),
         .after = kKeepsGroupValue, .level = 0, .mask = 0x20, .enabled = normalOutputActive,
         .pageState = deviceKind<2>},
        {.id = ID_OPEN_NORMAL_OUTPUT_PA_BLOCKSIZE, .kind = ItemKind::Rule,
         .labels = {"Sound card driver issues workaround, use only if you get constant glitches"}, .level = 100,
         .mask = 0x20,
         .enabled = [](PageContext& c) { return isDeviceIndexValue(c.value(NOSAVEPARAM_NORMALOUTPUT_Device)); }},
        heading(ID_OPEN_NORMAL_OUTPUT_MORE, "More HD Output settings", 100),
        {.id = PARAM_NORMALOUTPUT_Overrule_default_blocksize, .kind = ItemKind::Enum, .key = "ScNoOvBO",
         .name = "Overrule block size", .labels = {"Overrule I/O block size|%s"}, .section = Section::NormalOutput,
         .options = blockSizeOverruleOptions, .limit = 64, .live = PAGE_LIVE(io.normalOutputBlockMode),
         .after = kVisibleFollowsEnabled, .width = 50, .level = 4, .mask = 0x20,
         .enabled = [](PageContext& c) { return isDeviceIndexValue(c.value(NOSAVEPARAM_NORMALOUTPUT_Device)); }},
        {.id = PARAM_NORMALOUTPUT_Blocksize_samples, .kind = ItemKind::Integer, .key = "ScNoOvBS", .name = "Block size",
         .labels = {"Block size (@44/48)|%d", "Block size|%d"}, .section = Section::NormalOutput, .min = 160,
         .max = 48000, .scale = 64000, .live = PAGE_LIVE(io.normalOutputBlockSize), .after = kVisibleFollowsEnabled,
         .width = 50, .level = 4, .mask = 0x20,
         .enabled = [](PageContext& c) { return c.on(PARAM_NORMALOUTPUT_Overrule_default_blocksize); }},
        {.id = NOSAVEPARAM_DSO_SeparateProcessing, .kind = ItemKind::DisplayText,
         .labels = {"Separate processing paths active for FM and non-FM|"}, .after = kVisibleFollowsEnabled,
         .level = 100, .mask = 0x20, .enabled = [](PageContext& c) { return c.links().separateProcessingActive(); }},
        {.id = PARAM_NORMALOUTPUT_Volume, .kind = ItemKind::Decibel, .key = "ScNoVol", .name = "Volume",
         .labels = {"Volume|%+.2f dB (%.1f%%)"}, .section = Section::NormalOutput, .min = 0, .max = 1.0, .scale = 1.0,
         .format = 2, .factor = 100, .live = PAGE_LIVE(io.normalOutputVolume), .level = 0, .mask = 0x20,
         .enabled = normalOutputActive},
        {.id = PARAM_NORMALOUTPUT_BufferSize, .kind = ItemKind::Number, .key = "ScNoBuff", .name = "Buffer size",
         .labels = {"Buffer size / Diversity Delay|%.1f ms", "Buffer size / Diversity|%.1f ms", "Buffer size|%.1f ms"},
         .section = Section::NormalOutput, .min = 0, .max = 12.5, .scale = 100.0, .format = 4,
         .live = PAGE_LIVE(processor.normalOutputBuffer), .level = 0, .mask = 0x20, .enabled = normalOutputActive,
         .build = [](PageContext& c) {
             if (auto* buffer = dynamic_cast<NumericItem*>(&c.item())) {
                 buffer->setDecadeSteps(true);
                 buffer->setFloatParam(1000.0f);
             }
         }},
        {.id = ID_Sc_Normal, .kind = ItemKind::Custom, .labels = {"Web/HD output buffer usage|%.1f %%"},
         .after = kVisibleFollowsEnabled, .make = makeBufferMeter, .index = 4, .level = 0, .mask = 0x20,
         .enabled = normalOutputActive},
        {.id = PARAM_AsioBufferInfoNormal, .kind = ItemKind::Custom,
         .labels = {"|ASIO granularity %d smp. Latency: %.4f proc + %.4f buff = %.4f sec",
                    "|Gran %d %.4f pr+%.4f bf=%.4fs"},
         .after = kVisibleFollowsEnabled, .make = makeBufferInfo, .level = 0, .mask = 0x20,
         .enabled = [](PageContext& c) {
             const SettingsItem* right = c.find(PARAM_AsioNormOut2);
             return right != nullptr && right->enabled();
         },
         .build = asioBufferInfo, .state = asioBufferInfo},
        heading(ID_OPEN_NORMALSOUNDCARD_RESTART, "Restart on buffer issues", 1),
        {.id = PARAM_NORMALOUTPUT_AutoRestart, .kind = ItemKind::Switch, .key = "ScNoAuto", .name = "Auto-restart",
         .labels = {"Auto-restart on buffer issues|%s", "Restart|%s"}, .section = Section::NormalOutput,
         .live = PAGE_LIVE(io.autoRestart), .start = autoRestartStart, .level = 1, .mask = 0x20, .enabled = normalOutputActive},
        {.id = PARAM_NORMALOUTPUT_AutoRestart_Below, .kind = ItemKind::Number, .key = "ScNoAuBe",
         .name = "Auto-restart if below",
         .labels = {"Restart if buffer filling gets below|%.0f%%", "Restart below|%.0f%%", "Below|%.0f%%"},
         .section = Section::NormalOutput, .min = 0, .max = 0.75, .scale = 10.0, .format = 0, .factor = 100,
         .live = PAGE_LIVE(io.autoRestartBelow), .start = restartBelowStart, .after = kVisibleFollowsEnabled, .level = 1, .mask = 0x20,
         .enabled = [](PageContext& c) { return c.on(PARAM_NORMALOUTPUT_AutoRestart); }},
        {.id = PARAM_NORMALOUTPUT_AutoRestart_Above, .kind = ItemKind::Number, .key = "ScNoAuAb",
         .name = "Auto-restart if above",
         .labels = {"Restart if buffer filling gets above|%.0f%%", "Restart above|%.0f%%", "Above|%.0f%%"},
         .section = Section::NormalOutput, .min = 1.25, .max = 2.0, .scale = 10.0, .format = 0, .factor = 100,
         .live = PAGE_LIVE(io.autoRestartAbove), .start = restartAboveStart, .after = kVisibleFollowsEnabled, .level = 1, .mask = 0x20,
         .enabled = [](PageContext& c) { return c.on(PARAM_NORMALOUTPUT_AutoRestart); }},
        // The self test and the host player's output override.
        {.id = ID_SUBLEVEL_SOUNDCARDS_SELFTEST, .kind = ItemKind::SubLevel, .labels = {"I/O self test"},
         .section = Section::SelfTest, .depth = 2, .level = 0, .mask = 0x20},
        heading(ID_OPEN_SELFTEST, "I/O Self test", 0),
        {.id = PARAM_RUNSELFTEST_TYPE, .kind = ItemKind::Enum, .key = "ScTestGl", .name = "Test type",
         .labels = {"Test type|%s"}, .section = Section::SelfTest, .options = selfTestTypeOptions, .limit = 16,
         .live = PAGE_LIVE(selfTest.type), .start = selfTestTypeStart, .level = 0, .mask = 0x20},
        {.id = PARAM_RUNSELFTEST_GLITCH_THRESHOLD, .kind = ItemKind::Number, .key = "ScTestGT",
         .name = "Glitch threshold", .labels = {"Glitch threshold|%.02f %%"}, .section = Section::SelfTest, .min = 0,
         .max = 10.0, .scale = 1000.0, .format = 2, .live = PAGE_LIVE(selfTest.glitchThreshold), .start = selfTestThresholdStart,
         .level = 0,
         .mask = 0x20, .readout = selfTestSwitchesReadout},
        {.id = NOSAVEPARAM_RUNSELFTEST_OUTPUT, .kind = ItemKind::Switch, .key = "ScTEST_O",
         .name = "Run self test - output", .labels = {"Send self test audio|%s"}, .section = Section::SelfTest,
         .mode = 1, .live = PAGE_LIVE(selfTest.sendAudio), .start = selfTestSendStart, .after = kNotStored, .level = 0, .mask = 0x20},
        {.id = NOSAVEPARAM_RUNSELFTEST_INPUT, .kind = ItemKind::Switch, .key = "ScTEST_I",
         .name = "Run self test - input", .labels = {"Check self test audio|%s"}, .section = Section::SelfTest,
         .mode = 1, .live = PAGE_LIVE(selfTest.checkAudio), .start = selfTestCheckStart, .after = kNotStored, .level = 0, .mask = 0x20},
        {.id = PARAM_RUNSELFTEST_DIRECTORY, .kind = ItemKind::Text, .key = "ScTestDr", .name = "Run self test - Directory",
         .labels = {"Output folder|%s"}, .section = Section::SelfTest, .maxLength = 256,
         .live = PAGE_LIVE(selfTest.folder), .startText = selfTestFolderStart, .after = kKeepsGroupValue, .level = 0, .mask = 0x20},
        {.id = NOSAVEPARAM__zavededo_overrule_winampoutput, .kind = ItemKind::Switch, .name = "", .labels = {"|%s"},
         .section = Section::SelfTest, .live = PAGE_LIVE(processor.outputOverride),
         .start = hostOutputOverrideSwitchStart, .after = kNotStored,
         .level = 100, .mask = 0x20},
        {.id = NOSAVEPARAM__zavededo_overrule_winampoutput_target, .kind = ItemKind::Enum, .name = "", .labels = {"|%s"},
         .section = Section::SelfTest, .options = hostOutputSignalOptions, .limit = 10,
         .live = PAGE_LIVE(processor.outputOverrideTarget), .start = hostOutputOverrideTargetStart, .after = kNotStored,
         .level = 100, .mask = 0x20},
    };
}
