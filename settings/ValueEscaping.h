#pragma once

#include <string>

// Escaping of values in settings texts, so that a value can never end its line early or open a
// section or key of its own: a backslash is written as "\\" and a line break as "\n"; a carriage
// return stays as it is (a trailing one goes with the line end when the file is read again).
// Unescaping decodes exactly these two pairs, left to right, and leaves any other backslash as it
// is, so a hand-written "C:\rurez" keeps its backslash.

// Escapes text in place and returns it.
std::string& escapeValue(std::string& text);

// Unescapes text in place and returns it.
std::string& unescapeValue(std::string& text);

// Returns an escaped copy.
std::string escapedCopy(std::string text);

// Returns an unescaped copy.
std::string unescapedCopy(std::string text);
