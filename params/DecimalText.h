#pragma once

// The whole-number part of a decimal settings text, read exactly: a 64-bit value keeps every
// digit, where a reading through a double would lose the bits above 2^53.
class DecimalText {
public:
    struct Whole {
        bool negative = false;
        // The digits before the point; held at the largest unsigned 64-bit number.
        unsigned long long magnitude = 0;
        // The digits stood for more than 64 bits.
        bool overflow = false;
    };

    // Reads blanks, a sign, digits and a fraction, which is cut off (towards zero). False when
    // the number needs the floating reading (an exponent, a hexadecimal or an infinite number);
    // a text without a number reads as 0.
    static bool readWhole(const char* text, Whole& whole);

    // The reading as a signed number, held to the 64-bit limits.
    static long long toSigned(const Whole& whole);

    // Whether value, read as a signed number or (unsignedValue) as 64 bits without a sign, is
    // the whole number of the reading; a negative reading stands for its two's complement bits.
    static bool isValue(const Whole& whole, long long value, bool unsignedValue);
};
