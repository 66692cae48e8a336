#pragma once

#include <cstdint>
#include <vector>

// One received RTP packet as the session hands it on: the sequence number and timestamp of its
// fixed header and the payload behind the header.
struct RtpPacket {
    uint16_t sequence = 0;
    uint32_t timestamp = 0;
    std::vector<uint8_t> payload;
};
