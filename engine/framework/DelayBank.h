#pragma once

#include <cstdint>

// The collect step's delay buffers as the launcher sees them: at every launch it records, for the
// block's sequence number, where each buffer is writing now; the collect step later sets each
// buffer's read position for that block from the recorded entry.
class DelayBank {
public:
    virtual ~DelayBank() = default;
    // Stores every buffer's current write position as the entry of sequence (0..7).
    virtual void recordBlockPositions(int32_t sequence) = 0;
};
