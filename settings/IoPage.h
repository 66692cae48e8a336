#pragma once

#include "settings/TablePage.h"

// The I/O page (123 items): the page and sound-card headings, display synchronisation, the
// restart button and the sample rate; the ASIO driver, block size and channel overrides with
// the glitch monitor; the safety buffers of the four host APIs; the main input (device, block
// size, gain, balance, channel selection, synchronisation to the outputs, tilt correction and
// its scopes); input 2 with what it is used for; the HD output; the self test and the host
// player's output override.
//
// Its values live in the processing object, the I/O hub, the ASIO host, the two drift
// resamplers, the tilt filter and the self-test record of the live values; the device lists
// come from the sound-card side (DeviceOptionSource). The items bound to the I/O hub's values
// start with the hub's current values: the tree's preparation took them into the live values
// (PageEnvironment::prepare) before the default devices filled the choices the hub left unset.
class IoPage : public TablePage {
public:
    explicit IoPage(PageEnvironment& env);

    // The page's rows, in display order.
    static std::vector<PageRow> makeRows();
    // Whether an ASIO driver's option text names a card that needs the hang-up workaround: the
    // part after its first '|' holds "marian", "seraph", "trace" or "alpha" in any letter case.
    static bool driverNeedsWorkaround(const std::string& optionText);
    // The input 2 mode the four older switches stand for: 0 The VURU, 1 combine, 2 backup,
    // 3 external RDS, 4 SCA.
    static int32_t input2ModeOf(bool vuru, bool addToInput1, bool asBackup, bool externalRds);
};
