#pragma once

#include <string>

class ItemHost;

// Keeps meter values that are not numbers, or lie beyond +-4e11, away from the displays: such
// a value is shown as 0 (the bottom of the meter's range) and reported through the message
// channel, with a token of the value's tag and the item's identifier added to the family's list.
// Every read that meets a bad value reports it again, so a value that stays bad is posted on
// every frame for as long as it stays (the main loop shows each post, logs it and clears the
// channel); only the family's list stops growing once it is full.
class MeterValueCheck {
public:
    // family: "1" for single read-outs, "2" for dual meters (each keeps its own list).
    explicit MeterValueCheck(const char* family) : family_(family) {}

    // Whether v is shown as it is (passes the range test).
    static bool plausible(float v) { return v > -4e11f && v < 4e11f; }
    // The value to show: v itself (raised to -3.9e11 when below it), or 0 for a bad value, which
    // is reported.
    float check(float v, const char* tag, int id, ItemHost* host);
    // Reports a bad value under its tag (see check): its token joins the list while the list has
    // room, and the fixed text with the list is posted as a notice.
    void report(const char* tag, int id, ItemHost* host);
    // The tokens reported so far (at most 191 characters, never cleared).
    const std::string& tags() const { return tags_; }

private:
    std::string family_;
    std::string tags_;
};
