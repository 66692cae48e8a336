#pragma once

#include <cstdint>

// The label set handed to an item constructor: up to four alternative captions of one item,
// longest first, each optionally followed by "|" and a value format ("External RDS|%s").
// A plain record, copied by value; the page builders refill one shared set per item.
struct ItemLabels {
    // Room of one label entry: 100 characters and a terminating zero.
    static constexpr int kLabelSize = 101;
    // Number of label entries.
    static constexpr int kMaxLabels = 4;

    // Number of labels: the position (1 .. 4) of the last text given; 0 for an empty set.
    int32_t count = 0;
    // The label texts; an entry that was not given holds the empty text.
    char labels[kMaxLabels][kLabelSize] = {};

    // An empty set, then assign() with the given texts (each may be null).
    explicit ItemLabels(const char* t1 = nullptr, const char* t2 = nullptr, const char* t3 = nullptr,
                        const char* t4 = nullptr);

    // Clears the set, then for each position 1 .. 4: a given text is copied (at most 100
    // characters) and the count becomes that position; a null text leaves its entry empty. So the
    // count is the position of the last text given, 0 when none is.
    ItemLabels& assign(const char* t1, const char* t2 = nullptr, const char* t3 = nullptr,
                       const char* t4 = nullptr);
};
