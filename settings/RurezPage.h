#pragma once

#include "settings/RurezPageRefresh.h"
#include "settings/TablePage.h"

#include <vector>

class PageEnvironment;

// The Rurez server and RDS data page: the tone switch, its detection threshold and level, the
// RDS encoder's address and resend interval, and for each state of the switch (open, closed)
// the PI code, the AF method with its lists and the RadioText; then the active PI code and the
// last transmit result of the sender, and the "Dynamics" page that follows. The items start
// from the processing side's rurez settings record (the environment's Rurez link); the
// page-state pass copies them back into it and publishes it (RurezPageRefresh holds the rules).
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

protected:
    // The rows, then in the page-state pass the record of the processing side.
    void walk(SettingsTree& tree, WalkFrame& frame, PagePass pass) override;
};
