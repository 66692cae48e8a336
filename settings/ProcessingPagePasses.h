#pragma once

#include <cstdint>
#include <string>

class ItemHost;
class NumericItem;
class PageContext;
class SettingsItem;
class SettingsTree;

// The three statements the processing page's rows (ProcessingPage::makeRows) run at the same
// place in the builder and in every pass: the post-amplifier rule at the limit switch, the copy
// of the setup-B mirror values at the spectrum heading, and the placeholder update at the
// "Levels" heading.
class ProcessingPagePasses {
public:
    // The post-amplifier's range maximum with the limit on (0 dB) and off (+20 dB).
    static constexpr float kLimitedMaximum = 1.0f;
    static constexpr float kOpenMaximum = 10.0f;
    // Width the placeholder item gets at the "Levels" heading.
    static constexpr int32_t kPlaceholderWidth = 200;

    // A post-amplifier above 0 dB (a linear gain above 1.0) switches the limit off; then the
    // post-amplifier's range maximum follows the limit: 1.0 while it is on, 10.0 while it is off.
    // Does nothing when either item is missing.
    static void applyPostAmpRule(SettingsTree& tree);
    // Whether the post-amplifier stands above 0 dB, where the rule keeps the limit off.
    static bool aboveLimit(const NumericItem& postAmp);
    // Why switching the limit on now would come to nothing ("" when it would stand): the
    // post-amplifier above 0 dB, which the rule answers by switching the limit off again. For
    // the limit switch's control, which says so instead of switching.
    static std::string limitRefusal(ItemHost& host);
    // Copies the processing side's two mirror values into processing setup B.
    static void syncSetupB(SettingsTree& tree);
    // Three times: the placeholder takes the "Levels" heading's shown state (marking every
    // display slot changed on a change while the instance runs), width 200, and then the tree's
    // placeholder state, which stays off.
    static void updatePlaceholder(SettingsTree& tree, const SettingsItem& levels);

    // --- The same as rules of the rows ---
    static void postAmpRule(PageContext& c);
    static void setupBRule(PageContext& c);
    static void placeholderRule(PageContext& c);
};
