#pragma once

#include "audio_io/DeviceInterface.h"
#include "engine/instance/SecretText.h"

#include <cstddef>
#include <cstdint>

// A row of committed values: a byte holder, a 33- and a 65-character text holder, a plain text of
// 65 bytes and nine integer holders, every holder keeping a current and a committed copy. The
// processor holds ten as the accounts of its access protection: whether one is in use, its name,
// its password (both never shown in the clear), a hash of the password and one permission mask
// per protected area of the settings. Nothing in this edition checks access; the rows are held
// and destroyed with the processor.
struct CommittedValueRow {
    static constexpr int kAreas = 9;

    DeviceInterface<bool> enabled;
    SecretText<33> userName;
    SecretText<65> password;
    char passwordHash[65] = {};
    DeviceInterface<int32_t> permissionMasks[kAreas];

    CommittedValueRow() = default;
    CommittedValueRow(const CommittedValueRow&) = delete;
    CommittedValueRow& operator=(const CommittedValueRow&) = delete;
    ~CommittedValueRow()
    {
        volatile char* hash = passwordHash;
        for (std::size_t i = 0; i < sizeof passwordHash; ++i)
            hash[i] = 0;
    }
};
