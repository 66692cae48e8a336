#pragma once

#include <cstddef>
#include <cstdint>

// The settings of the rurez tone switch and its two RDS data sets. Entry 0 of every pair is the
// data set sent while the rurez is open (tone level below the threshold), entry 1 the one sent
// while it is closed. Texts are zero-terminated within their arrays. The settings tree fills the
// record from the Rurez page and publishes it through SharedRurezSettings; the chain reads it
// from there.
struct RurezSettings {
    // Longest AF list, AF-B list or RadioText, in characters.
    static constexpr size_t kMaxListLength = 1024;
    // Longest AF method B main frequency, in characters.
    static constexpr size_t kMaxMainLength = 32;
    // Longest host text, in characters.
    static constexpr size_t kMaxHostLength = 64;

    // The page's switch ("Rurez|%s", key ZV4On): 0 stops the sending (what it stops is ours to
    // choose; the sender closes its socket and sends nothing); detection and the tone go on.
    uint8_t enabled = 1;
    // Frequency of the rurez tone in Hz, detected and synthesised; no settings item writes it.
    float toneFrequency = 1000.0f;
    // Detection threshold, linear (1.0 = full scale): a level at or above it closes the rurez
    // ("Detection threshold|%+.1f dB (%.0f%%)", key ZV4Thres, item range 0.0625 .. 1.0).
    float threshold = 0.25f;
    // PI code of each data set ("Rurez OPEN/CLOSED PI code|%X", keys ZV4Pi0, ZV4Pi1).
    int32_t piCode[2] = {0xFFFF, 0xFFFF};
    // AF method of each data set: 0 "Off", 1 "A", 2 "B" (keys ZV4AFAB0, ZV4AFAB1).
    int32_t afMethod[2] = {2, 2};
    // AF method A list of each data set (keys ZVAFA0, ZVAFA1).
    char afAList[2][kMaxListLength + 1] = {};
    // AF method B main frequency of each data set (keys ZVB0M0, ZVB0M1).
    char afBMain[2][kMaxMainLength + 1] = {};
    // AF method B list of same-content frequencies (keys ZVB0S0, ZVB0S1).
    char afBSame[2][kMaxListLength + 1] = {};
    // AF method B list of regional frequencies (keys ZVB0R0, ZVB0R1).
    char afBRegional[2][kMaxListLength + 1] = {};
    // RadioText of each data set (keys ZVRT0, ZVRT1).
    char radioText[2][kMaxListLength + 1] = {};
    // Host name or dotted IPv4 address of the RDS encoder ("Target server IP/name|%s", key ZV4Serv).
    // Mend of a fault: one byte more than the 64 characters the page lets a host have. A field of
    // 64 bytes would leave a host of 64 characters without its terminator, and the sender's look-up
    // would read past the field; so a host of 64 characters is kept whole, and 55 zero bytes, not
    // 54, follow the default "127.0.0.1".
    char host[kMaxHostLength + 1] = "127.0.0.1";
    // UDP port of the RDS encoder, 1..65535 ("Port|%d", key ZV4Port).
    int32_t port = 4001;
    // Seconds after which the current data set is sent again ("Repeat interval|%d seconds",
    // key ZV4Rep; the page stores whole seconds).
    float repeatInterval = 60.0f;
};
