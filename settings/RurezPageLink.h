#pragma once

#include <cstdint>
#include <functional>
#include <string>

class MeterHistory;
class SharedRurezSettings;

// What the Rurez page reads from and writes to the processing side: the rurez settings record
// that the tone detector and the RDS sender read, and the sender's two read-outs. The program
// shell fills it (ConsoleInstance) and the pages' environment keeps it.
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
    MeterHistory* levelSource = nullptr;
};
