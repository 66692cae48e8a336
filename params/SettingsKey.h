#pragma once

// The short key of a setting ("GlobDepK", "ScI2ERDS"), empty for items that are not stored.
// A plain record of 18 bytes, copied by value.
struct SettingsKey {
    // Room of one key: 8 characters and a terminating zero.
    static constexpr int kKeySize = 9;

    // The key.
    char key[kKeySize] = {};
    // The optional second key; empty unless given.
    char secondKey[kKeySize] = {};

    // An empty record, then assign().
    explicit SettingsKey(const char* k = "", const char* second = nullptr);

    // Copies at most 8 characters of the key (null reads as empty) and of the second key when
    // given, else empties it.
    SettingsKey& assign(const char* k, const char* second = nullptr);
};
