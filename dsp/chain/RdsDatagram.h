#pragma once

#include <cstddef>
#include <cstdint>

// The text datagram that tells the RDS encoder the current data set: key=value lines, each ended
// by a line feed, no header and no terminating zero on the wire. The texts go in as stored, except
// that a control character inside one (a line feed, a carriage return, a tab, ...) goes out as a
// space, so that each key keeps its one line and no text can add a key of its own (see
// DatagramWriter::value). The layout depends on the AF method (0 "Off", 1 "A",
// 2 "B"):
//   PI=%04X, [ZORVIKAFA=list | ZORVIKAFBMAIN=, ZORVIKAFBSAME=, ZORVIKAFBREGIONAL=], then
//   "ZORVIKRT=" and the RadioText, or an empty last line when the RadioText is empty.
class RdsDatagram {
public:
    // Size of the formatting buffer; a longer text would be cut to kBufferBytes - 1 bytes.
    static constexpr size_t kBufferBytes = 3232;

    // Formats into out (kBufferBytes bytes, zero-terminated) and returns the text's length.
    // A method other than 1 or 2 gets the layout of method 0. Allocates nothing (chain thread).
    static size_t format(char* out, int32_t piCode, int32_t afMethod, const char* afAList,
                         const char* afBMain, const char* afBSame, const char* afBRegional,
                         const char* radioText);
};
