#pragma once

#include <cstdint>

// What the RDS read-out (TYPE_RDS) shows of its item: a display mode and three texts. An item of
// that kind implements it.
class RdsTexts {
public:
    virtual ~RdsTexts() = default;
    // The read-out takes new texts only in mode 2.
    virtual int32_t displayMode() const = 0;
    // The texts; null when the item has none (the read-out shows its placeholders).
    virtual const char* headerText() const = 0;
    virtual const char* bodyText() const = 0;
    virtual const char* footerText() const = 0;
};
