#pragma once

#include "dsp/chain/RurezSettings.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>

class MeterReadoutSource;
class SettingsItem;
class SettingsTree;
class SharedRurezSettings;
struct WalkFrame;

// What the Rurez page reads from and writes to the processing side: the rurez settings record
// that the tone detector and the RDS sender read, and the sender's two read-outs.
struct RurezPageLink {
    // The record of the instance's second processing setup. Null: the page has no processing
    // side to feed (its items keep their values to themselves, and build from the defaults).
    SharedRurezSettings* settings = nullptr;
    // PI code of the data set the sender last sent. Empty: 0xFFFF, as a sender that sent nothing.
    std::function<int32_t()> activePi;
    // Result of the sender's last transmission. Empty: the empty text.
    std::function<std::string()> lastResult;
    // Where the level read-out fetches the detected level: the level history of the processing.
    // Null: the read-out shows no value.
    MeterReadoutSource* levelSource = nullptr;
};

// The passes over the 28 items of the Rurez page. Each pass meets the items by their position
// in the order RurezPage::build registered them, never by identifier, so a change to the builder
// is a change to these passes too.
class RurezPageRefresh {
public:
    // Number of items the page registers.
    static constexpr int32_t kItemCount = 28;
    // Longest read-out text taken from the sender, in characters.
    static constexpr std::size_t kMaxResultLength = RurezSettings::kMaxListLength;

    // Passes that read and feed the given processing side.
    explicit RurezPageRefresh(RurezPageLink link);

    // The first refresh of the page: every item gets its display-slot flags (required level and
    // the page's category 0x8), the AF lists follow their state's method, and the two read-outs
    // show the sender's state.
    void refreshSlots(SettingsTree& tree, WalkFrame& frame);
    // The page-state pass: copies the page's values into the rurez settings record and publishes
    // it in one step (the chain reads either the old or the new record, never a mix), and lets
    // the AF lists follow their state's method.
    void applyValues(SettingsTree& tree, WalkFrame& frame);
    // The read-out pass: the page's state rules, AF-list visibility and the sender's active PI
    // code and last transmit result.
    void refreshReadouts(SettingsTree& tree, WalkFrame& frame);
    // The enabled-state pass: the switch is always enabled; every other item but the two
    // sub-levels only while the switch is on, each AF list moreover only while its state's
    // method selects it. Then the page's state rules (AF-list visibility and the sender's two
    // read-outs), as the after-value pass applies them.
    void refreshEnabled(SettingsTree& tree, WalkFrame& frame);
    // The after-value pass: AF-list visibility and the sender's two read-outs.
    void refreshAfterValues(SettingsTree& tree, WalkFrame& frame);

    // The record the page builds its items from: the published record, or the defaults
    // without a processing side.
    RurezSettings initialSettings() const;
    // The sender's PI code in use (0xFFFF without a sender).
    int32_t activePi() const;
    // The sender's last transmit result, at most kMaxResultLength characters.
    std::string lastResult() const;
    // The level read-out's value source (null without a processing side).
    MeterReadoutSource* levelSource() const { return link_.levelSource; }

    // Whether an AF list of a state is visible: method A shows the A list (listMethod 1),
    // method B the three B lists (listMethod 2); any other method shows none.
    static bool afListVisible(int32_t stateMethod, int32_t listMethod) { return stateMethod == listMethod; }
    // The enabled condition of a row of the page (its position in the builder's order), with
    // the switch on or off and the two states' AF methods.
    static bool rowEnabled(int row, bool switchOn, const int32_t (&methods)[2]);

    // Copies the values of the page's items (in registration order) into a record; the tone
    // frequency, which has no item, is left alone.
    static void copyValues(const std::array<SettingsItem*, kItemCount>& items, RurezSettings& out);

private:
    std::array<SettingsItem*, kItemCount> takePage(SettingsTree& tree, WalkFrame& frame) const;
    static void applyAfVisibility(const std::array<SettingsItem*, kItemCount>& items);
    void applyStateRules(const std::array<SettingsItem*, kItemCount>& items) const;
    void showReadouts(const std::array<SettingsItem*, kItemCount>& items) const;

    RurezPageLink link_;
};
