#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

class BuiltInTextTable;

// The settings tree's translation table: source caption (or caption + "." + label digit) to
// translated text, exact and case-sensitive. A hash map, as the loader and the labels' own
// translation step hold it; one account of the export calls it ordered, but nothing walks it in
// order: the export writes the items' labels in display order, not the table.
using LanguageTable = std::unordered_map<std::string, std::string>;

// Language files (".kpw"): 8-bit text lines of key, "=" and translation, CR LF line ends, no
// escapes. Every "=" of a line splits again, so a caption that itself holds "=" finds its
// translation under its whole text.

// Longest line piece the reader takes; a longer line is read as several lines.
constexpr int kLanguageLineChars = 511;
// Largest language file read: the program's own export of every label is some 20 KB, so a larger
// file is refused unread (the standard texts are shown and the reason told) rather than read
// whole: a file of any size would hold the settings thread, and the tree's lock, for as long as
// it takes to read (a line of "=" holds as many keys as it has characters; a misnamed recording
// takes seconds).
constexpr std::size_t kMaxLanguageFileBytes = std::size_t{1} << 20;
// Longest language file path; longer paths are refused, never cut.
constexpr int kLanguagePathChars = 254;
// The language file extension.
inline constexpr const char* kLanguageExtension = ".kpw";

// Whether a line (without its line end) is a line of the language file form: a text, "=" and its
// translation, both printable text (no control byte but a tab or a carriage return).
bool isLanguageLine(std::string_view line);

// Applies the splitting rule to one line: for the first "=" and every later one, the text before
// it becomes a key whose translation is the text after it. A line without "=" sets nothing.
void parseLanguageLine(std::string_view line, LanguageTable& table);

// Parses a built-in language text: lines end at a CR or line break or after 511 characters, and
// one more character (the LF of CR LF) is skipped after every line.
void parseLanguageText(std::string_view text, LanguageTable& table);

// Reads a language file into the table (replacing what it held), every byte as it is. False, with
// the table as it was and the reason in why (when given), when the file cannot be read as a
// language file: it is missing, a folder, unreadable or larger than kMaxLanguageFileBytes
// (refused unread), it holds NUL bytes, or when stopRequested (asked as the lines are read) says
// the program is stopping. A file with no line of the form (isLanguageLine) is read all the same,
// its lines set what the splitting rule gives them (a line "=x" the empty key), and is answered
// false with the reason: it translates no caption, and bad input gets a clear error.
bool readLanguageFile(const std::string& path, LanguageTable& table, std::string* why = nullptr,
                      const std::function<bool()>& stopRequested = {});

// The language of a name, always from an empty table: none for an empty name, else the built-in
// text whose file name is name + ".kpw", else the file folder + "/" + name + ".kpw". A file that
// cannot be read as a language file (see readLanguageFile; an over-long path is refused, never
// cut, as a cut path can name another file) leaves the table empty, or with what its lines set
// when it only holds no line of the form: false, with a sentence naming the file and the reason
// in problem (when given). The sentence is the program's own: bad input gets a clear error.
bool loadLanguageTable(const std::string& folder, const std::string& name,
                       const BuiltInTextTable& builtIns, LanguageTable& table, std::string* problem = nullptr,
                       const std::function<bool()>& stopRequested = {});

// Writes the lines (key, text) as folder + "/" + name + ".kpw", trying firstFolder and then
// secondFolder; an empty folder is skipped (it never stands for the root). A key already written
// keeps its first text. False when neither file could be written (nothing reported here: the
// export action tells where the file went, or where it could not go); an over-long path is
// refused with a message. where, when given, receives the path written, or after a failure the
// last path tried (empty when no folder was given); reason, when given, why that last try failed
// (empty after a write).
bool writeLanguageFile(const std::string& firstFolder, const std::string& secondFolder,
                       const std::string& name,
                       const std::vector<std::pair<std::string, std::string>>& lines,
                       std::string* where = nullptr, std::string* reason = nullptr);

// The language names offered for choice: the built-in names without ".kpw", then the names of
// the ".kpw" files (extension in any letter case) in folder whose path is at most
// kLanguagePathChars long, sorted, repeats of built-in names included. An empty folder lists the
// built-in names only.
std::vector<std::string> listLanguageNames(const std::string& folder, const BuiltInTextTable& builtIns);
