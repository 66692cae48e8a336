#pragma once

#include <string>

class ItemHost;

// Keeps meter values that are not numbers, or lie beyond +-4e11, away from the displays: such
// a value is shown as 0 and reported once per occurrence through the message channel, with a
// token of the value's tag and the item's identifier added to the family's list.
class MeterValueCheck {
public:
    // family: "1" for single read-outs, "2" for dual meters (each keeps its own list).
    explicit MeterValueCheck(const char* family) : family_(family) {}

    // The value to show: v itself (raised to -3.9e11 when below it), or 0 after a report.
    float check(float v, const char* tag, int id, ItemHost* host);
    // The tokens reported so far (at most 191 characters, never cleared).
    const std::string& tags() const { return tags_; }

private:
    std::string family_;
    std::string tags_;
};
