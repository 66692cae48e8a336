#pragma once

#include <cstdio>
#include <string>
#include <string_view>

// Text that carries outside input (a settings value, a host or file name, a layout file's
// content) may hold control characters. Written as they are to a terminal, an escape sequence
// among them could retitle or clear the operator's terminal, on standard output, standard
// error and every TCP console client alike. Such text is written through terminalText at the
// point where it leaves for a terminal or the window, once.
//
// Line feeds and tabs stay: the program's own reports are laid out with them. Every other
// control character (bytes 0 to 31 and 127) becomes "\x" and two hexadecimal digits, a C1
// control written in UTF-8 (U+0080 to U+009F) becomes "\u" and four, and a byte 128 to 159
// that is no part of a UTF-8 character (an 8-bit terminal's C1 control) becomes "\x" and two.
// Everything else, other UTF-8 and 8-bit text among it, is kept byte for byte. The result
// holds no control character, so a second pass changes nothing.

// The text with its control characters escaped. A part of it that is the path given to
// quotePathInTerminalText is escaped as quotedWord escapes it.
std::string terminalText(std::string_view text);

// The user data folder comes from the environment and is named in many reports (the settings
// file, the plans file, the log), each of which keeps its own line feeds. A line feed or tab in
// the folder's path would break such a report's lines and could fake a line of its own: from this
// call on, terminalText shows the path (up to the end of its last name that holds such a
// character, so that the paths beside the folder are caught too) escaped wherever it stands.
// Nothing to do for a path without line feeds or tabs. Call it once at the start, before other
// threads write.
void quotePathInTerminalText(std::string_view path);

// A word from outside quoted in a report (a command-line word, a name): as terminalText, and
// line feeds and tabs escaped as well ("\x0A", "\x09"), so that the word shows as one piece
// on the report's own line.
std::string quotedWord(std::string_view text);

// Writes terminalText(text) and a line feed to stream.
void printTerminalLine(std::FILE* stream, std::string_view text);
