#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>

// One argument handed to a label used as a print format.
class LabelArg {
public:
    enum class Kind { Integer, Real, Text };

    // A whole number (shown by %d, %x, %c ... conversions).
    static LabelArg integer(long long v) { return LabelArg(Kind::Integer, v, 0.0, nullptr); }
    // A floating-point number (shown by %f, %e, %g ... conversions).
    static LabelArg real(double v) { return LabelArg(Kind::Real, 0, v, nullptr); }
    // A text (shown by %s); null reads as the empty text.
    static LabelArg text(const char* v) { return LabelArg(Kind::Text, 0, 0.0, v ? v : ""); }

    // What the argument holds.
    Kind kind() const { return kind_; }
    // The argument as a whole number (a real is cut toward zero and held in range, a text gives 0).
    long long asInteger() const;
    // The argument as a floating-point number (a text gives 0).
    double asReal() const;
    // The argument as a text (numbers are printed plainly into the given scratch buffer).
    const char* asText(char* scratch, std::size_t size) const;

private:
    LabelArg(Kind k, long long i, double r, const char* t) : kind_(k), i_(i), r_(r), t_(t) {}
    Kind kind_;
    long long i_;
    double r_;
    const char* t_;
};

// Labels of settings items are print formats that receive the item's value ("Port|%d",
// "Gain|%+.1f dB"). Labels come from data (built-in tables and language files), so they are
// never handed to printf as they are: every conversion is parsed here and fed the next
// argument converted to the type that conversion expects. A conversion without an argument
// prints nothing, "%n" and "*" widths are never executed, and the output is always bounded.
class LabelFormat {
public:
    // Prints the format with the arguments into buf (size bytes, always terminated when size > 0);
    // returns the length of the text written.
    static std::size_t print(char* buf, std::size_t size, const char* format,
                             std::initializer_list<LabelArg> args);

    // The same into a string.
    static std::string format(const char* format, std::initializer_list<LabelArg> args);

    // The first conversion of a label: from its first '%' up to and including the first
    // character found in stops (to the label's end when none follows), at most maxChars
    // characters. With sAsReal an 's' is copied as 'f'. A label without '%' gives "".
    static std::string firstConversion(const char* label, const char* stops, bool sAsReal,
                                       std::size_t maxChars = 31);

    // Copies at most n characters of src (stopping at its end) into dst of size bytes,
    // always terminated; returns the length copied.
    static std::size_t copy(char* dst, std::size_t size, const char* src, std::size_t n);
};
