#pragma once

#include <cstddef>
#include <string>

// Where a UTF-8 text may be cut: the longest length up to n bytes that ends between characters,
// so that a cut never keeps the first bytes of a character. text holds at least n bytes, or ends
// (with a zero byte) before them.
std::size_t wholeCharacterLength(const char* text, std::size_t n);
// The first n bytes of a text, cut between characters.
std::string firstWholeCharacters(const std::string& text, std::size_t n);
