#pragma once

#include "dsp/chain/RurezSettings.h"
#include "settings/RurezPageLink.h"

#include <cstdint>
#include <string>

class PageContext;
class SettingsItem;
class SettingsTree;

// The rules of the Rurez page's rows (RurezPage::makeRows): where the items start from, when
// they are enabled and shown, what the read-outs show, and how the page's values reach the
// rurez settings record. Every rule finds the items it reads by identifier.
class RurezPageRefresh {
public:
    // Longest read-out text taken from the sender, in characters.
    static constexpr std::size_t kMaxResultLength = RurezSettings::kMaxListLength;
    // AF method values of the option list: 1 "A", 2 "B".
    static constexpr int32_t kMethodA = 1;
    static constexpr int32_t kMethodB = 2;

    // The record the page builds its items from: the published record, or the defaults
    // without a processing side.
    static RurezSettings initialSettings(const RurezPageLink& link);
    // The sender's PI code in use (0xFFFF without a sender).
    static int32_t activePi(const RurezPageLink& link);
    // The sender's last transmit result, at most kMaxResultLength characters.
    static std::string lastResult(const RurezPageLink& link);

    // Whether an AF list of a state is visible: method A shows the A list (listMethod 1),
    // method B the three B lists (listMethod 2); any other method shows none.
    static bool afListVisible(int32_t stateMethod, int32_t listMethod) { return stateMethod == listMethod; }

    // --- Rules of the rows ---

    // Enabled while the switch is on (an item of the page other than the switch).
    static bool enabledWithTheSwitch(PageContext& c);
    // An AF list of a state (row.index: 0 open, 1 closed; row.mode: the method that shows it):
    // enabled while the switch is on and the state's method selects the list; shown while it
    // selects the list.
    static bool afListEnabled(PageContext& c);
    static void afListVisibility(PageContext& c);
    // The sender's active PI code and last transmit result into their read-outs, in every pass
    // that visits them.
    static void showActivePi(PageContext& c);
    static void showLastResult(PageContext& c);

    // The read-out pass's step for one item of the page, before the item's state rule: the
    // record's value of the item (the switch, the threshold, the host, the port, a PI code, an
    // AF method, one of the ten texts, or the repeat interval truncated to whole seconds) through
    // the item's value setter, when the record holds another value there than the page's last
    // commit put in (the record was changed elsewhere). Any other item is left alone.
    static void showRecordValue(SettingsItem& item, const RurezSettings& record, const RurezSettings& committed);

    // Copies the page's values, found by identifier in the tree, into a record in the page's
    // order: every value on every pass, each text (the host and the ten RDS texts) only when it
    // changed since its last copy (a text field changed elsewhere keeps its text until then).
    // The tone frequency, which has no item, is left alone.
    static void copyValues(SettingsTree& tree, RurezSettings& out);
    // The page-state pass's last step: the page's values into the record of the processing side,
    // published in one step (the chain reads either the old or the new record, never a mix).
    // Returns the record as published (the defaults' copy without a processing side).
    static RurezSettings publish(PageContext& c);
};
