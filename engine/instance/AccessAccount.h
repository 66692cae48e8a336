#pragma once

#include "audio_io/DeviceInterface.h"
#include "engine/instance/SecretText.h"

#include <cstddef>
#include <cstdint>

// One account of the access protection: whether it is in use, its name, its password (both never
// shown in the clear), a hash of the password and one permission mask per protected area of the
// settings. Nothing in this edition checks access; the accounts are held and destroyed with the
// processor.
struct AccessAccount {
    static constexpr int kAreas = 9;

    DeviceInterface<bool> enabled;
    SecretText<33> userName;
    SecretText<65> password;
    char passwordHash[65] = {};
    DeviceInterface<int32_t> permissionMasks[kAreas];

    AccessAccount() = default;
    AccessAccount(const AccessAccount&) = delete;
    AccessAccount& operator=(const AccessAccount&) = delete;
    ~AccessAccount()
    {
        volatile char* hash = passwordHash;
        for (std::size_t i = 0; i < sizeof passwordHash; ++i)
            hash[i] = 0;
    }
};
