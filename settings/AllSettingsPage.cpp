#include "settings/AllSettingsPage.h"

#include "core/ProductInfo.h"
#include "dsp/chain/SimdKernelFlags.h"
#include "params/ButtonItem.h"
#include "params/ErrorTextItem.h"
#include "params/Int64Item.h"
#include "params/ParamIds.h"
#include "params/SettingsItem.h"
#include "settings/CpuLatencyPage.h"
#include "settings/SchedulerSettings.h"
#include "settings/SettingsTree.h"
#include "tables/OptionLists.h"

namespace {

SettingsItem* makeErrorTexts(PageContext& c)
{
    return new ErrorTextItem(c.tree().model(), c.tree().itemData(), c.row().id);
}

// "Old mouse behavior" is a deprecated setting: hidden at its default unless deprecated
// settings are shown. Its availability follows the processing's show-deprecated flag, the byte
// that the value-applying refresh writes from "Show deprecated settings"; it is the same flag
// that keeps the I/O page's second tilt stage shown, which is why that page's rule and this one
// read one value (forceShowDeprecated) under its own name.
void deprecatedRule(PageContext& c)
{
    c.item().setAvailability(!c.live().processor.forceShowDeprecated, false);
}

// The two switches start from the process-wide kernel permissions, so a tree built again keeps
// the choice in force; the two permissions decide the stereo conversions' kernels.
double sseStart(PageContext&)
{
    return sseKernelsPermitted() ? 1.0 : 0.0;
}

double avx2Start(PageContext&)
{
    return avx2KernelsPermitted() ? 1.0 : 0.0;
}

// The permissions are process-wide: another instance or the program may change them outside this
// tree. So only the page-state pass hands the two switches over to them; the read-out pass
// first shows the permissions in force in the switch (the SSE2 switch's read-out ran at its
// own row), and every pass then recomputes the kernel choice from them.
void simdKernels(PageContext& c)
{
    switch (c.pass()) {
    case PagePass::PageState:
        c.links().updateSimdKernelFlags(c.value(PARAM_CPUFEATURES_TARGET_SSE2) != 0,
                                        c.value(PARAM_CPUFEATURES_TARGET_AVX2) != 0);
        return;
    case PagePass::Readout:
        c.item().setIntValue(avx2KernelsPermitted() ? 1 : 0);
        break;
    default:
        break;
    }
    c.links().recomputeSimdKernelFlags();
}

// The colour items collect their force flags in one scratch flag and the last one re-applies
// the theme once; the font and size items likewise recompute the window's layout regions.
template <bool PageContext::*Changed>
void noteChange(PageContext& c)
{
    if (c.takeItemForce())
        c.*Changed = true;
}

template <bool PageContext::*Changed, void (PageLinks::*Follow)()>
void lastOfGroup(PageContext& c)
{
    noteChange<Changed>(c);
    if (c.*Changed)
        (c.links().*Follow)();
}

constexpr auto colourChanged = noteChange<&PageContext::themeChanged>;
constexpr auto lastColour = lastOfGroup<&PageContext::themeChanged, &PageLinks::applyColourTheme>;
constexpr auto sizeChanged = noteChange<&PageContext::layoutChanged>;
constexpr auto lastSize = lastOfGroup<&PageContext::layoutChanged, &PageLinks::updateRegions>;

void showVersion(PageContext& c)
{
    c.setText(NOSAVEPARAM_SWVERSION, kProductVersion);
}

void showUptime(PageContext& c)
{
    c.setText(NOSAVEPARAM_SWUPTIME, c.tree().uptimeText());
}

void exportLanguage(PageEnvironment& env)
{
    if (SettingsTree* tree = env.tree())
        tree->saveLanguageFile(env.links().languageExportFolder(0), env.links().languageExportFolder(1), "Export");
}

// "Simulate error": the button's pressed flag is set first, then the process fails on purpose
// and the crash handling takes over.
void simulateCrash(PageEnvironment& env)
{
    if (SettingsTree* tree = env.tree())
        if (auto* button = tree->itemObjectById<ButtonItem>(NOSAVEPARAM_HACK_EXCEPTION_ERROR))
            button->setPressed();
    env.links().simulateCrash();
}

PageRow colourRow(int32_t id, const char* key, const char* name, const char* label, LiveRef live,
                  ColourEntryRef entry)
{
    return {.id = id, .kind = ItemKind::Hex, .key = key, .name = name, .labels = {label},
            .section = Section::SkinAndSizes, .digits = 6, .colourEntry = entry, .live = live, .after = kTakeForce,
            .level = 100, .mask = 0x400, .state = colourChanged};
}

// The theme's entry of colour i, which its item is handed.
template <std::size_t I>
uint32_t* colourEntry(PageLiveValues& live)
{
    return live.theme->colourEntries[I].words.data();
}

PageRow fontRow(int32_t id, const char* key, const char* name, const char* label, LiveRef live)
{
    return {.id = id, .kind = ItemKind::Number, .key = key, .name = name, .labels = {label},
            .section = Section::SkinAndSizes, .min = 6, .max = 30, .scale = 100, .format = 0x10000000 + 1,
            .live = live, .after = kTakeForce, .level = 100, .mask = 0x400, .state = sizeChanged};
}

PageRow heading(int32_t id, const char* caption, int32_t level, int32_t mask)
{
    return {.id = id, .kind = ItemKind::Rule, .labels = {caption}, .level = level, .mask = mask};
}

} // namespace

AllSettingsPage::AllSettingsPage(PageEnvironment& env) : TablePage(env, makeRows()) {}

int32_t AllSettingsPage::schedulerStart()
{
    static const int32_t start = kConfigurationItems + static_cast<int32_t>(CpuLatencyPage::makeRows().size()) + 1;
    return start;
}

void AllSettingsPage::build(SettingsTree& tree, WalkFrame& frame)
{
    PageContext c(tree, env(), PagePass::Build, frame);
    const int32_t scheduler = schedulerStart();
    int32_t position = 0;
    for (const PageRow& row : rows_) {
        ++position;
        if (position == kCommonRowsStart)
            openGroup(frame, Section::Common);
        else if (position == kCommonRowsEnd)
            openGroup(frame, Section::Configuration);
        else if (position == scheduler)
            openGroup(frame, Section::Polling);
        buildRow(c, row);
        if (position == 1 || position == 2 || position == 67)
            openGroup(frame, Section::Configuration);
        else if (position == 44)
            openGroup(frame, Section::SkinAndSizes);
    }
    openGroup(frame, Section::Configuration);
}

std::vector<PageRow> AllSettingsPage::makeRows()
{
    std::vector<PageRow> rows = configurationRows();
    const std::vector<PageRow> cpu = CpuLatencyPage::makeRows();
    const std::vector<PageRow> scheduler = SchedulerSettings::makeRows();
    rows.insert(rows.end(), cpu.begin(), cpu.end());
    rows.insert(rows.end(), scheduler.begin(), scheduler.end());
    return rows;
}

std::vector<PageRow> AllSettingsPage::configurationRows()
{
    return {
        // Group 1: the page, configuration, language and the developer's crash test.
        {.id = ID_BEGIN_ALLSETTINGS_START, .kind = ItemKind::Begin, .labels = {"---ALLSETTINGS START---"},
         .level = kSkipRow},
        // A switch of old versions, kept off and out of files; its caption is a name, the same
        // in every language and never given to a translator.
        {.id = PARAM_HACK_LowLatencyDualProcessingHack, .kind = ItemKind::Switch, .key = "HACK_Dua",
         .name = "HACK: LowLatencyDualProcessingHack", .labels = {"LowLatencyDualProcessingHack|%s"},
         .section = Section::Configuration, .after = kNotTranslated | kNotStored, .level = 100, .mask = 1,
         .readout = [](PageContext& c) { c.item().setIntValue(0); }},
        {.id = ID_SUBLEVEL_GLOBAL, .kind = ItemKind::SubLevel, .labels = {"Configuration", "Config"},
         .section = Section::Configuration, .depth = 0, .group = "Configuration", .level = 0, .mask = 1},
        {.id = NOSAVEPARAM_SWVERSION, .kind = ItemKind::DisplayText, .labels = {"Software version|%s"},
         .maxLength = 16, .initialText = kProductVersion, .level = 100, .mask = 2, .pageState = showVersion,
         .readout = showVersion},
        {.id = NOSAVEPARAM_SWUPTIME, .kind = ItemKind::DisplayText, .labels = {"Uptime|%s"}, .maxLength = 64,
         .level = 100, .mask = 2, .build = showUptime, .pageState = showUptime, .readout = showUptime},
        {.id = NOSAVEPARAM_BUTTON_VISITWEBSITE, .kind = ItemKind::Button,
         // The caption names the site by the product's name: its address is the user's own
         // setting, unset in many installations, and the caption is the key of its translations.
         .labels = {"Visit the Zorvik Rurez web site for information and updates|"},
         .press = [](PageEnvironment& env) { env.links().openWebPage("home"); }, .level = 100, .mask = 2},
        {.id = ID_ZORVIK_ZOZI_ERRORS, .kind = ItemKind::Custom, .make = makeErrorTexts, .level = 100, .mask = 2},
        heading(ID_OPEN_BYPASS, "Bypass", 0, 0x8),
        heading(ID_OPEN_LANGUAGE, "Language", 0, 0x400),
        // The language is chosen from the list, never restored from a stored value; the
        // page-state pass hands a new choice on, and the shared statement loads it. It starts
        // at the display record's language; the host's language in force, which the shared
        // statement compares, is read back into the record and the item.
        {.id = PARAM_Language, .kind = ItemKind::Enum, .key = "LANGUAGE", .name = "Language",
         .labels = {"Language|%s"}, .section = Section::Configuration, .optionSource = Options::Languages,
         .unknownAllowed = true, .limit = 256, .live = PAGE_LIVE(display.language),
         .after = kNoReset, .level = 0, .mask = 0x400,
         .first = [](PageContext& c) {
             c.item().setClassBits(0);
             c.item().setDisplayWidth(c.grantedLevel() >= 4 ? 50 : 100);
         },
         .state = [](PageContext& c) { c.item().setClassBits(0); },
         .pageState = [](PageContext& c) { c.tree().host()->setLanguageIndex(c.itemValue()); },
         // The display record's language index is the host's (the window keeps that record);
         // the read-out takes it into the page's live copy and the item.
         .readout = [](PageContext& c) {
             c.live().display.language = c.tree().host()->languageIndex();
             c.item().setIntValue(c.live().display.language);
         },
         .languageStatement = true},
        {.id = NOSAVEPARAM_EXPORT_LANGUAGE, .kind = ItemKind::Button, .labels = {"Export language file Export.kpw|"},
         .press = exportLanguage, .level = 4, .mask = 0x400},
        heading(ID_OPEN_SYSTEM_UPTIME, "System info", 100, 1),
        heading(ID_Debug_Settings, "Developer and debugging settings", 100, 1),
        {.id = NOSAVEPARAM_HACK_EXCEPTION_ERROR, .kind = ItemKind::Button, .labels = {"Simulate error (causes crash!)|"},
         .press = simulateCrash, .level = 100, .mask = 1},
        // Group 2: auto start and error recovery.
        heading(ID_OPEN_AUTOSTART, "Auto start", 0, 1),
        {.id = PARAM_AUTOSTART_ENABLE, .kind = ItemKind::Switch, .key = "AUTOSTAR", .name = "Auto-start with Windows",
         .labels = {"Auto-start with Windows|%s", "Auto-start|%s"}, .section = Section::Configuration,
         .live = PAGE_LIVE(processor.autoStart), .after = kMadeVisible, .level = 0, .mask = 1},
        {.id = PARAM_AUTOSTART_DELAY, .kind = ItemKind::Number, .key = "AUTOSTDE", .name = "Auto-start delay",
         .labels = {"Auto-start delay|%.1f sec", "Delay|%.1f sec"}, .section = Section::Configuration, .min = 0,
         .max = 30, .scale = 120, .format = 1, .live = PAGE_LIVE(processor.autoStartDelay),
         .after = kVisibleFollowsEnabled, .level = 0, .mask = 1,
         .enabled = [](PageContext& c) { return c.on(PARAM_AUTOSTART_ENABLE); }},
        heading(ID_OPEN_WATCHDOG, "Error recovery", 0, 1),
        {.id = PARAM_WATCHDOG_SOUNDCARD_ENABLE, .kind = ItemKind::Switch, .key = "WAT_SC",
         .name = "Built-in Watchdog: Detect sound card timeouts",
         .labels = {"Detect and attempt to fix sound card/VLC timeouts|%s", "Detect sound card/VLC timeouts|%s"},
         .section = Section::Configuration, .live = PAGE_LIVE(processor.watchdogSoundCard), .level = 0, .mask = 1},
        // What the crash handling reads: restart the program after a crash.
        {.id = PARAM_WATCHDOG_RESTART_ENABLE, .kind = ItemKind::Switch, .key = "WAT_RES",
         .name = "Built-in Watchdog: Restart on creates and timeouts", .labels = {"Restart on unsolvable crashes|%s"},
         .section = Section::Configuration, .live = PAGE_LIVE(processor.restartOnCrashes), .level = 0, .mask = 1},
        {.id = PARAM_WATCHDOG_RESTART_SOUNDCARD_ENABLE, .kind = ItemKind::Switch, .key = "WAT_RESC",
         .name = "Built-in Watchdog: Restart on sound card timeouts",
         .labels = {"Restart on unsolvable sound card timeouts|%s", "Restart or sound card timeouts|%s"},
         .section = Section::Configuration, .live = PAGE_LIVE(processor.restartOnSoundCardTimeouts), .level = 0,
         .mask = 1},
        // Group 3: user interface, processing and environment.
        {.id = ID_OPEN_ICONIFY, .kind = ItemKind::Rule, .labels = {"User interface"}, .ruleNumber = 2, .level = 0,
         .mask = 0x400},
        {.id = PARAM_Iconify, .kind = ItemKind::Switch, .key = "AnyIcon", .name = "Iconify on minimize",
         .labels = {"Minimize to system tray|%s"}, .section = Section::Configuration,
         .live = PAGE_LIVE(display.iconifyOnMinimize), .after = kMadeVisible | kStored, .level = 0, .mask = 0x400},
        {.id = PARAM_IconifyAtStartup, .kind = ItemKind::Switch, .key = "GlobIcon", .name = "Iconify at startup",
         .labels = {"Start minimized in system tray|%s", "Start in tray|%s"}, .section = Section::Configuration,
         .live = PAGE_LIVE(display.iconifyAtStartup), .after = kMadeVisible | kStored, .level = 0, .mask = 0x400},
        {.id = PARAM_OperatingMode, .kind = ItemKind::Enum, .key = "MODE", .name = "Operating mode",
         .labels = {"Operating mode|%s"}, .section = Section::Configuration, .options = operatingModeOptions,
         .limit = 16, .live = PAGE_LIVE(processor.operatingMode), .level = 0, .mask = 0x400},
        {.id = PARAM_GUI_show_tooltips, .kind = ItemKind::Switch, .key = "GuiToolT", .name = "Show tooltips",
         .labels = {"Show tooltips|%s"}, .section = Section::Configuration, .live = PAGE_LIVE(display.showTooltips),
         .level = 0, .mask = 0x400, .enabled = [](PageContext& c) { return c.value(PARAM_Language) == 0; }},
        {.id = PARAM_Force_show_deprecated_settings, .kind = ItemKind::Switch, .key = "GlobDepr",
         .name = "Force display deprecated settings", .labels = {"Show deprecated settings|%s", "Show deprecated|%s"},
         .section = Section::Configuration, .live = PAGE_LIVE(processor.forceShowDeprecated), .level = 0,
         .mask = 0x400},
        {.id = PARAM_Force_keep_deprecated_settings, .kind = ItemKind::Switch, .key = "GlobDepK",
         .name = "Keep deprecated settings",
         .labels = {"Clean up unused deprecated settings on preset load|%s", "Clean up deprecated|%s"},
         .section = Section::Configuration, .inverted = true, .live = PAGE_LIVE(processor.keepDeprecated),
         .level = 0, .mask = 0x400},
        {.id = PARAM_Skin, .kind = ItemKind::Enum, .key = "Skin", .name = "GUI Skin", .labels = {"Skin|%s"},
         .section = Section::Configuration, .options = skinOptions, .limit = 256, .live = PAGE_LIVE(display.skin),
         .level = 0, .mask = 0x400},
        {.id = PARAM_Skin_Brightness, .kind = ItemKind::Number, .key = "SkinLite", .name = "GUI Brightness",
         .labels = {"Brightness|%.2f"}, .section = Section::Configuration, .min = 0.75, .max = 1.25, .scale = 10,
         .format = 2, .live = PAGE_LIVE(display.skinBrightness), .level = 0, .mask = 0x400},
        {.id = PARAM_fullscreen, .kind = ItemKind::Switch, .key = "GlobFull", .name = "Full screen mode",
         .labels = {"Full screen mode|%s", "Full screen|%s"}, .section = Section::Configuration,
         .live = PAGE_LIVE(display.fullScreen), .level = 0, .mask = 0x400},
        {.id = PARAM_fullheight, .kind = ItemKind::Switch, .key = "GlobFulH", .name = "Full height mode",
         .labels = {"Full height mode|%s", "Full height|%s"}, .section = Section::Configuration,
         .live = PAGE_LIVE(display.fullHeight), .level = 0, .mask = 0x400,
         .enabled = [](PageContext& c) { return !c.on(PARAM_fullscreen); }},
        // Disabled (and so hidden) once the window found that the process has no console.
        {.id = PARAM_show_console, .kind = ItemKind::Switch, .key = "GlobCons", .name = "Console visible",
         .labels = {"Console visible|%s", "Console|%s"}, .section = Section::Configuration,
         .live = PAGE_LIVE(display.consoleVisible), .after = kVisibleFollowsEnabled | kShownFollowsEnabled,
         .level = 4, .mask = 0x400, .enabled = [](PageContext& c) { return c.links().consoleState() != 0; }},
        {.id = PARAM_GUI_draw_waves_half_size, .kind = ItemKind::Switch, .key = "GlobGWHH",
         .name = "Draw scopes at half height",
         .labels = {"Draw scopes at half height|%s", "Half height scopes|%s", "Small scopes|%s"},
         .section = Section::Configuration, .live = PAGE_LIVE(display.halfHeightScopes), .level = 0, .mask = 0x400},
        {.id = PARAM_GUI_center_texts, .kind = ItemKind::Switch, .key = "GlobCenT", .name = "Center texts",
         .labels = {"Center texts|%s"}, .section = Section::Configuration, .live = PAGE_LIVE(display.centerTexts),
         .level = 0, .mask = 0x400},
        {.id = PARAM_GUI_oldmouse, .kind = ItemKind::Switch, .key = "GlobMou1", .name = "New mouse behavior",
         .labels = {"Old mouse behavior|%s", "Old mouse|%s"}, .section = Section::Configuration, .inverted = true,
         .live = PAGE_LIVE(processor.oldMouse), .level = 0, .mask = 0x400, .build = deprecatedRule,
         .state = deprecatedRule},
        {.id = PARAM_GUI_enable_hear_and_difference, .kind = ItemKind::Switch, .key = "GlobEHD",
         .name = "Enable Hear and Difference buttons",
         .labels = {"Enable Hear and Difference/Monitor buttons|%s", "Enable Hear and Difference|%s",
                    "Enable Hear/Difference|%s"},
         .section = Section::Configuration, .live = PAGE_LIVE(processor.hearAndDifference), .level = 0, .mask = 0x8},
        {.id = PARAM_NOVST_TITLE_EXTRA_INFO, .kind = ItemKind::Text, .key = "XtraInfo", .name = "Extra info in title bar",
         .labels = {"Title bar info|%s"}, .section = Section::Configuration, .maxLength = 31,
         .live = PAGE_LIVE(display.titleExtra), .level = 3, .mask = 0x400},
        heading(ID_OPEN_ALL_PROCESSING_BLOCK, "Processing settings", 2, 0x400),
        {.id = PARAM_ALL_collect_immediately, .kind = ItemKind::Switch, .key = "CollLOCK",
         .name = "Block all processing when doing difficult calculations",
         .labels = {"Temporarily block processing chain when changing settings requires long recalculation|%s"},
         .section = Section::Configuration, .live = PAGE_LIVE(processor.blockProcessing), .level = 2, .mask = 0x400,
         .pageState = [](PageContext& c) { c.live().setupBBlockProcessing.fill(c.live().processor.blockProcessing); }},
        heading(ID_OPEN_ENVIRONMENT, "Environment", 2, 0x400),
        heading(ID_CPUFEATURES_SSEAVX, "CPU feature support", 100, 0x400),
        {.id = PARAM_CPUFEATURES_TARGET_SSE2, .kind = ItemKind::Switch, .key = "CPUSSE2", .name = "CPU FEATURES SSE2",
         .labels = {"CPU SSE2|%s"}, .section = Section::Configuration, .start = sseStart,
         .after = kNotStored, .level = 4, .mask = 0x400,
         .enabled = [](PageContext& c) { return c.links().cpuHasSse2(); },
         .readout = [](PageContext& c) { c.item().setIntValue(sseKernelsPermitted() ? 1 : 0); }},
        {.id = PARAM_CPUFEATURES_TARGET_AVX2, .kind = ItemKind::Switch, .key = "CPUAVX2", .name = "CPU FEATURES AVX2",
         .labels = {"CPU AVX2|%s"}, .section = Section::Configuration, .start = avx2Start,
         .after = kNotStored, .level = 4, .mask = 0x400,
         .enabled = [](PageContext& c) { return c.links().cpuCanUseAvx2(); }, .build = simdKernels,
         .state = simdKernels},
        // Group 4: skin, colours, fonts and sizes.
        {.id = ID_SUBLEVEL_SKINNING, .kind = ItemKind::SubLevel, .labels = {"Skin & sizes"},
         .section = Section::SkinAndSizes, .depth = 1, .group = "Skinning", .level = 100, .mask = 0x400},
        heading(ID_OPEN_SKINNING, "Skin, fonts and sizes", 100, 0x400),
        heading(ID_OPEN_CUSTOMIZATION_COLORS, "Colors", 100, 0x400),
        colourRow(PARAM_SKIN_MAIN_DARK, "ColDark", "Title bar color", "Title bar color|%06X",
                  PAGE_LIVE(theme->colours[0]), colourEntry<0>),
        colourRow(PARAM_SKIN_MAIN_LIGHT, "ColLight", "Light accent color", "Light accent color|%06X",
                  PAGE_LIVE(theme->colours[1]), colourEntry<1>),
        colourRow(PARAM_SKIN_MAIN_ACCENT, "ColAccen", "Main accent color", "Main accent color|%06X",
                  PAGE_LIVE(theme->colours[2]), colourEntry<2>),
        colourRow(PARAM_SKIN_BACKGROUND, "ColBack", "Background color", "Background color|%06X",
                  PAGE_LIVE(theme->colours[3]), colourEntry<3>),
        colourRow(PARAM_SKIN_BLOCK, "ColBlock", "Block color", "Contrasting color|%06X", PAGE_LIVE(theme->colours[4]),
                  colourEntry<4>),
        {.id = PARAM_SKIN_BLOCKFADE, .kind = ItemKind::Number, .key = "BlckFade", .name = "Block weight",
         .labels = {"Block intensity|%.0f %%"}, .section = Section::SkinAndSizes, .min = 0, .max = 1, .scale = 100,
         .format = 0, .factor = 100, .live = PAGE_LIVE(theme->blockWeight), .after = kTakeForce, .level = 100,
         .mask = 0x400, .state = lastColour},
        heading(ID_OPEN_CUSTOMIZATION_FONTS, "Fonts", 100, 0x400),
        fontRow(PARAM_FONT_PT_TINY, "ptTiny", "Font pt Tiny", "Size of tiny text|%.2f", PAGE_LIVE(sizes->fontSizes[0])),
        fontRow(PARAM_FONT_PT_MEDIUM, "ptSmall", "Font pt Medium", "Size of medium text|%.2f",
                PAGE_LIVE(sizes->fontSizes[1])),
        fontRow(PARAM_FONT_PT_NORMAL, "ptNormal", "Font pt Normal", "Size of normal text|%.2f",
                PAGE_LIVE(sizes->fontSizes[2])),
        fontRow(PARAM_FONT_PT_HEADER, "ptHeader", "Font pt Header", "Size of header text|%.2f",
                PAGE_LIVE(sizes->fontSizes[3])),
        fontRow(PARAM_FONT_PT_PAGEHEADER, "ptPageHe", "Font pt PageHeader", "Size of page headers|%.2f",
                PAGE_LIVE(sizes->fontSizes[4])),
        fontRow(PARAM_FONT_PT_HUGE, "ptSoloIc", "Font pt Huge", "Size of big numbers/icons (e.g. keypad)|%.2f",
                PAGE_LIVE(sizes->fontSizes[5])),
        fontRow(PARAM_FONT_PT_TOPBAR, "ptTopBar", "Font pt TopBar", "Size of top bar contents|%.2f",
                PAGE_LIVE(sizes->fontSizes[6])),
        {.id = ID_SUBLEVEL_SIZES_SUPPORTLEGACY, .kind = ItemKind::SubLevel, .labels = {"Sizes"},
         .section = Section::SkinAndSizes, .depth = 2, .level = 100, .mask = 0x400},
        heading(ID_OPEN_CUSTOMIZATION_SIZES, "Dimensions", 100, 0x400),
        // The zoom and the blocks-per-row items keep the keys their builder gives them, "VelZoomt"
        // and "VelPlopt"; the page's refresh table lists them as "PemZoomt" and "PemPlopt", but
        // the settings files carry the builder's keys.
        {.id = PARAM_Zoom, .kind = ItemKind::Number, .key = "VelZoomt", .name = "Zoom", .labels = {"Zoom|%3.f%%"},
         .section = Section::SkinAndSizes, .min = 0.5, .max = 2, .scale = 10, .format = 0x10000000 - 1, .factor = 100,
         .live = PAGE_LIVE(sizes->zoom), .after = kTakeForce, .level = 100, .mask = 0x400, .state = sizeChanged},
        {.id = PARAM_Compact, .kind = ItemKind::Number, .key = "VelKrimp", .name = "Compactness",
         .labels = {"Compactness|%3.f%%"}, .section = Section::SkinAndSizes, .min = 0.25, .max = 1.25, .scale = 10,
         .format = 0x10000000 - 1, .factor = 100, .live = PAGE_LIVE(sizes->compactness), .after = kTakeForce,
         .level = 100, .mask = 0x400, .state = sizeChanged},
        {.id = PARAM_BlockSpacing, .kind = ItemKind::Number, .key = "VelSpace", .name = "Spacing",
         .labels = {"Default margin and spacing|%.1f"}, .section = Section::SkinAndSizes, .min = 1, .max = 10,
         .scale = 25, .format = 0x10000000 + 1, .live = PAGE_LIVE(sizes->spacing), .after = kTakeForce, .level = 100,
         .mask = 0x400, .state = sizeChanged},
        // At most six blocks a row; six and more read "Unlimited".
        {.id = PARAM_BlocksPerLine, .kind = ItemKind::Decimal, .key = "VelPlopt", .name = "Max blocks per line",
         .labels = {"Maximum number of setting blocks in a row|%d"}, .section = Section::SkinAndSizes, .digits = 1,
         .live = PAGE_LIVE(sizes->blocksPerLine), .level = 100, .mask = 0x400,
         .build = [](PageContext& c) {
             if (auto* blocks = dynamic_cast<Int64Item*>(&c.item())) {
                 blocks->setMinimum(1);
                 blocks->assign(6, "Unlimited");
             }
             c.takeItemForce();
         },
         .state = lastSize},
        // Group 5: the application-settings headings the screens open.
        {.id = ID_SUBLEVEL_SYSTEM, .kind = ItemKind::SubLevel, .labels = {"Application settings"},
         .section = Section::Configuration, .depth = 1, .level = 100, .mask = 0x400},
        heading(ID_OPEN_SYSTEM2, "System", 100, 0x400),
        heading(ID_OPEN_SYSTEM, "Firmware", 100, 0x400),
        heading(ID_OPEN_SYSTEM_SETTINGS, "Preferences", 100, 0x400),
        heading(ID_OPEN_UI_SETTINGS, "User interface settings", 100, 0x400),
        heading(ID_OPEN_UI_DRAW_SETTINGS, "Graphical settings", 100, 0x400),
        heading(ID_OPEN_OBK_IO_LATENCY, "Processing latency", 100, 0x20),
        heading(ID_OPEN_OBK_IO_QUALITY, "Audio quality", 100, 0x20),
        heading(ID_OPEN_OBK_IO_LATENCY_FMNORMAL, "Audio", 100, 0x20),
        heading(ID_SUBLEVEL_SOUNDCARDS_IO, "Audio I/O", 100, 0x20),
        heading(ID_OPEN_SOUNDCARDS_IO, "I/O", 0, 0x20),
        heading(ID_OPEN_SAMPLERATE, "Sample rate", 100, 0x20),
    };
}
