#pragma once

#include <cstdint>

// What the band-pass read-out (TYPE_BANDPASSMINI) shows of its item: the chain's audio
// band-pass limits and the broadcast mode's upper limit. An item of that kind implements it.
class BandpassLimits {
public:
    virtual ~BandpassLimits() = default;
    // The lower limit in Hz.
    virtual int32_t lowHz() const = 0;
    // The configured upper limit in Hz.
    virtual int32_t highHz() const = 0;
    // The broadcast mode's upper limit in Hz.
    virtual int32_t modeLimitHz() const = 0;
    // Non-zero when the mode's limit replaces the configured one.
    virtual int32_t modeLimitActive() const = 0;
    // 0 none, 1 AM, any other value FM.
    virtual int32_t mode() const = 0;
};
