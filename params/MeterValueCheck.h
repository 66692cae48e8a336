#pragma once

#include <string>

class ItemHost;

// Keeps meter values that are not numbers, or lie beyond +-4e11, away from the displays: such
// a value is shown as 0 (the bottom of the meter's range) and reported through the message
// channel, with a token of the value's tag and the item's identifier added to the family's list.
// A value that stays bad is reported once per bad spell, not on every read: every posted report
// is shown and appended to the exceptions log, so a report per read would add an entry to that
// log on every frame for as long as the value stays bad, without end. The caller keeps one latch
// per value, which the report sets and a good value clears, so the next bad spell is reported
// again.
class MeterValueCheck {
public:
    // family: "1" for single read-outs, "2" for dual meters (each keeps its own list).
    explicit MeterValueCheck(const char* family) : family_(family) {}

    // Whether v is shown as it is (passes the range test).
    static bool plausible(float v) { return v > -4e11f && v < 4e11f; }
    // The value to show: v itself (raised to -3.9e11 when below it), or 0 for a bad value, which
    // is reported when latch is clear (and latch set). A good value clears latch.
    float check(float v, const char* tag, int id, ItemHost* host, bool& latch);
    // Reports a bad value under its tag (see check), once per latch.
    void report(const char* tag, int id, ItemHost* host, bool& latch);
    // The tokens reported so far (at most 191 characters, never cleared).
    const std::string& tags() const { return tags_; }

private:
    std::string family_;
    std::string tags_;
};
