#pragma once

#include <cstddef>
#include <memory>

// Eight texts handed out in turn for keys and labels formatted while pages are built and
// refreshed. A text is written over after eight further hand-outs, so a caller that keeps one
// longer copies it. Not locked: the builders and refresh passes that use it run in the thread
// that constructs or refreshes the tree.
class ScratchTextRing {
public:
    static constexpr std::size_t kTexts = 8;
    // Bytes of one text, terminator included.
    static constexpr std::size_t kTextBytes = 16386;

    // Eight empty texts; the first hand-out is text 0.
    ScratchTextRing();

    // The text at the ring's index; the index moves on by one, modulo eight.
    char* nextText();
    // The next text with format printed into it with the one number.
    char* format(const char* format, const int& number);
    // Prints format with the one number into a text of the ring's size (printf rules, cut to the
    // text's size and terminated).
    static void print(char* text, const char* format, const int& number);

    // The text that the next hand-out gives.
    int index() const { return index_; }

private:
    // One block of eight texts, allocated with the tree rather than on its stack.
    std::unique_ptr<char[]> texts_;
    int index_ = 0;
};
