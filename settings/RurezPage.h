#pragma once

#include "settings/RurezPageRefresh.h"
#include "settings/SettingsTree.h"

#include <cstdint>

// The Rurez server and RDS data page: the tone switch, its detection threshold and level, the
// RDS encoder's address and resend interval, and for each state of the switch (open, closed)
// the PI code, the AF method with its lists and the RadioText; then the active PI code and the
// last transmit result of the sender, and the "Dynamics" page that follows. The items start
// from the processing side's rurez settings record; the page-state pass copies them back into
// it (RurezPageRefresh).
class RurezPage : public PageSegment {
public:
    // Number of items the page registers.
    static constexpr int32_t kItemCount = RurezPageRefresh::kItemCount;
    // The range of the encoder port: a UDP port other than 0.
    static constexpr long long kMinPort = 1;
    static constexpr long long kMaxPort = 65535;

    // A page that reads and feeds the given processing side.
    explicit RurezPage(RurezPageLink link = {});

    // Registers the 28 items in display order, each with its key, labels, range and the
    // record's value, and shows each AF list only while its state's method selects it.
    void build(SettingsTree& tree, WalkFrame& frame) override;
    // The first refresh: display-slot flags, AF-list visibility and the sender's read-outs.
    void refreshSlots(SettingsTree& tree, WalkFrame& frame) override { refresh_.refreshSlots(tree, frame); }
    // Copies the items into the rurez settings record and publishes it; AF-list visibility.
    void refreshPageStates(SettingsTree& tree, WalkFrame& frame) override { refresh_.applyValues(tree, frame); }
    // AF-list visibility, the sender's active PI code and last transmit result.
    void refreshReadouts(SettingsTree& tree, WalkFrame& frame) override { refresh_.refreshReadouts(tree, frame); }
    // Enabled states: everything but the switch follows the switch, each AF list also its
    // state's method; then AF-list visibility and the sender's read-outs.
    void refreshEnabled(SettingsTree& tree, WalkFrame& frame) override { refresh_.refreshEnabled(tree, frame); }
    // AF-list visibility and the sender's read-outs.
    void refreshAfterValues(SettingsTree& tree, WalkFrame& frame) override { refresh_.refreshAfterValues(tree, frame); }

    // The page's passes.
    RurezPageRefresh& refresh() { return refresh_; }

private:
    RurezPageRefresh refresh_;
};
