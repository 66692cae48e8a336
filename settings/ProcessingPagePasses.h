#pragma once

#include "settings/SettingsTree.h"

#include <array>
#include <cstdint>

// The passes over the processing page: the four edition headings, the "Repair" and
// "Processing" sub-levels with the five section markers between them, the pre- and
// post-amplifier with the switch that holds the post-amplifier to 0 dB, the quick-adjust,
// overview and spectrum headings and the "Levels" heading. The page's builder derives from this
// class and registers the 22 items in exactly the order of Row; every pass meets them by that
// position alone.
//
// Three statements run at the same places in the builder and in every pass: the post-amplifier
// rule after the limit switch, the copy of the setup-B mirror values after the spectrum heading,
// and the placeholder update at the "Levels" heading (see the static helpers below).
class ProcessingPagePasses : public PageSegment {
public:
    // The page's items in registration order.
    enum Row : int32_t {
        kHomeName,            // ID_OPEN_OBK_HOME_NAME, RuleItem
        kLowLatency,          // ID_OPEN_OBK_LOW_LATENCY_MODE, RuleItem
        kLowLatencyGlitches,  // ID_OPEN_OBK_LOW_LATENCY_MODE_GLITCHES, RuleItem
        kShowMetersAnyway,    // ID_OPEN_OBK_HOME_NAME_ENABLEDISABLE, RuleItem
        kRepair,              // ID_SUBLEVEL_TOP1, SubLevelItem
        kAudioFmStart,        // ID_BEGIN_AUDIOFM_START, BeginItem
        kAudioStart,          // ID_BEGIN_AUDIO_START, BeginItem
        kRepairStart,         // ID_BEGIN_REPAIR_START, BeginItem
        kRepairEnd,           // ID_BEGIN_REPAIR_END, BeginItem
        kProcessingStart,     // ID_BEGIN_PROCESSING_START, BeginItem
        kProcessing,          // ID_SUBLEVEL_TOP2, SubLevelItem
        kPreAmp,              // PARAM_PreAmp, FloatItem
        kPostAmp,             // PARAM_PostAmp, FloatItem
        kPostAmpLimit,        // PARAM_PostAmpLimit, PopupButtonItem
        kNoName,              // ID_SUBLEVEL_NONAME, RuleItem
        kQuickAdjust,         // ID_SUBLEVEL_QUICKADJUST, RuleItem
        kProcessingToggles,   // ID_SUBLEVEL_PROCESSING_TOGGLES, RuleItem
        kOpenProcessingToggles, // ID_OPEN_PROCESSING_TOGGLES, RuleItem
        kRepairToggles,       // ID_SUBLEVEL_REPAIR_TOGGLES, RuleItem
        kOpenRepairToggles,   // ID_OPEN_REPAIR_TOGGLES, RuleItem
        kSpectrum,            // ID_QUICK_SETUP2, RuleItem
        kLevels,              // ID_OPEN_INPUT2, RuleItem
        kRowCount
    };
    // Number of items the page registers.
    static constexpr int32_t kItemCount = kRowCount;
    // Required level of a row that the first refresh steps over (the section markers).
    static constexpr int32_t kSkipped = -1000;
    // The operating-mode level from which each row is active, and its page category.
    static const std::array<int32_t, kRowCount> kRequiredLevels;
    static const std::array<int32_t, kRowCount> kCategoryMasks;
    // The post-amplifier's range maximum with the limit on (0 dB) and off (+20 dB).
    static constexpr float kLimitedMaximum = 1.0f;
    static constexpr float kOpenMaximum = 10.0f;
    // Width the placeholder item gets at the "Levels" heading.
    static constexpr int32_t kPlaceholderWidth = 200;

    // The first refresh: display-slot flags per row (the markers are stepped over), then the
    // post-amplifier rule, the setup-B copy and the placeholder update at their rows.
    void refreshSlots(SettingsTree& tree, WalkFrame& frame) override;
    // The enabled-state pass: the three low-latency headings are never enabled, every other item
    // is (the sub-levels keep theirs); the three shared statements at their rows.
    void refreshEnabled(SettingsTree& tree, WalkFrame& frame) override;
    // The after-value pass: the three shared statements on the items' current values.
    void refreshAfterValues(SettingsTree& tree, WalkFrame& frame) override;
    // The page-state and read-out passes: the three shared statements.
    void refreshPageStates(SettingsTree& tree, WalkFrame& frame) override;
    void refreshReadouts(SettingsTree& tree, WalkFrame& frame) override;

    // --- The shared statements, also for the builder ---

    // A post-amplifier above 0 dB (a linear gain above 1.0) switches the limit off; then the
    // post-amplifier's range maximum follows the limit: 1.0 while it is on, 10.0 while it is off.
    // Does nothing when either item is missing.
    static void applyPostAmpRule(SettingsTree& tree);
    // Copies the processing side's two mirror values into processing setup B.
    static void syncSetupB(SettingsTree& tree);
    // Three times: the placeholder takes the "Levels" heading's shown state (marking every
    // display slot changed on a change while the instance runs), width 200, and then the tree's
    // placeholder state, which stays off.
    static void updatePlaceholder(SettingsTree& tree, const SettingsItem& levels);

protected:
    std::array<SettingsItem*, kRowCount> takePage(SettingsTree& tree, WalkFrame& frame) const;
    // Runs the shared statement that belongs to a row, if any.
    static void sharedStatementAt(SettingsTree& tree, const std::array<SettingsItem*, kRowCount>& items, int32_t row);
    void sharedStatements(SettingsTree& tree, WalkFrame& frame) const;
};
