#pragma once

#include <string>

// Escaping of values in settings texts, so that a value can never end its line early or open a
// section or key of its own: a backslash is written as "\\", a line break as "\n" and a carriage
// return as "\r". Unescaping decodes exactly these pairs, left to right, and leaves any other
// backslash as it is. The pair "\r" keeps a value's trailing carriage return, which the reader
// would otherwise strip with the line end.

// Escapes text in place and returns it.
std::string& escapeValue(std::string& text);

// Unescapes text in place and returns it.
std::string& unescapeValue(std::string& text);

// Returns an escaped copy.
std::string escapedCopy(std::string text);

// Returns an unescaped copy.
std::string unescapedCopy(std::string text);
