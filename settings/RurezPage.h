#pragma once

#include "settings/RurezPageRefresh.h"
#include "settings/TablePage.h"

#include <mutex>
#include <vector>

class PageEnvironment;

// The Rurez server and RDS data page: the tone switch, its detection threshold and level, the
// RDS encoder's address and resend interval, and for each state of the switch (open, closed)
// the PI code, the AF method with its lists and the RadioText; then the active PI code and the
// last transmit result of the sender, and the "Dynamics" page that follows. The items start
// from the processing side's rurez settings record (the environment's Rurez link); the
// page-state pass copies them back into it and publishes it, and the read-out pass shows in the
// items what was changed in it elsewhere (RurezPageRefresh holds the rules).
//
// Passes: every item belongs to the page category 0x8; everything but the switch is enabled
// only while the switch is on, each AF list moreover only while its state's method selects it,
// and shown only then; the two read-outs show the sender's state in every pass, the page-state
// pass included (which first drops a change made on the result read-out itself).
class RurezPage : public TablePage {
public:
    // The range of the encoder port: a UDP port other than 0.
    static constexpr long long kMinPort = 1;
    static constexpr long long kMaxPort = 65535;

    explicit RurezPage(PageEnvironment& env);

    // The page's rows in display order.
    static std::vector<PageRow> makeRows();

    // The rows, then the page's commit point: the record the items start from.
    void build(SettingsTree& tree, WalkFrame& frame) override;

protected:
    // The rows; in the read-out pass each item first takes the record's value where the record
    // was changed elsewhere, and in the page-state pass the rows are followed by the commit into
    // the record of the processing side.
    void walk(SettingsTree& tree, WalkFrame& frame, PagePass pass) override;

private:
    // The record as the page's last commit published it (at the build: as the items started
    // from it). A value the record holds there unchanged is the page's own: handing it back to
    // an item would only undo an edit made since that commit.
    RurezSettings committed() const;
    void setCommitted(const RurezSettings& record);

    mutable std::mutex committedMutex_;
    RurezSettings committed_;
};
