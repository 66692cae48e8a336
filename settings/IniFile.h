#pragma once

#include "platform/FileSync.h"
#include "settings/IniSectionMap.h"
#include "settings/PresetFiles.h"

#include <cstddef>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

class BuiltInTextTable;

// Reading, writing and safe saving of sectioned settings texts. A file is lines of 8-bit text
// with CR LF line ends (LF, as other editors write them, reads the same; a CR inside a line is a
// byte of it, except in text without any LF, whose lines a tool ended with lone CRs). A line
// that begins with "[" opens the section named up to the first "]" (without one, the section with
// the empty name); any other line with "=" stores an entry: the key is all before the first "="
// (it may be empty), the value all after it, both as they stand. Other lines store nothing: lines
// of blanks and comment-like lines (";" or "#" first, after any blanks) are passed over, and the
// rest is what the instance's file reads report. The program writes no such lines. Files are
// read and written byte for byte; a byte 26 (Ctrl-Z) is ordinary data. A UTF-8 byte-order mark
// that an editor put at the start of a file is dropped when the file is read.

// Longest target path that saveFileSafely accepts; longer paths are refused, never cut.
constexpr int kSafeSavePathChars = 385;

// Largest settings file read; a larger one is no settings file the program wrote. Mend of a
// fault: a settings file is read whole into memory, so a huge file under a settings name (a log
// or a disk image picked as a preset, a file that keeps growing) would exhaust the program's
// memory; it is not read (a file is then read from its ".bak", as one that cannot be opened).
constexpr std::size_t kMaxSettingsFileBytes = std::size_t{64} << 20;

// Names of sections (compared as whole names, case-sensitive).
using SectionNames = std::set<std::string, std::less<>>;

// Merges the text named by name into map. builtIn false reads the file name, or name + ".bak"
// when the file cannot be read (a save cut short leaves the contents there); builtIn true reads
// the text of that name from table (a name the table lacks reads as the empty text). False when
// name is empty or neither file can be read; the map is then unchanged. Damaged content reads as
// far as it goes.
bool readIniFile(bool builtIn, const std::string& name, IniSectionMap& map,
                 const BuiltInTextTable* table);

// Why bytes are not complete settings text, or empty when they are: NUL bytes (a zero-filled
// or binary file), a line that is neither a section nor a setting and holds control bytes
// (binary junk) or ends the bytes without a line end (a cut file), or no section the program
// reads: neither the preset header (kPresetInfoSection, which every saved file
// holds) nor one of readSections. A file written by hand or by a provisioning tool may hold a
// single section of settings, and its last line may end without a line end; it is complete.
std::string settingsTextFault(std::string_view bytes, const SectionNames& readSections = {});

// Reads a file that must be complete settings text (settingsTextFault with readSections, the
// check the instance's settings file passes) into map, as a preset file the user picked must be.
// False with the reason in fault ("it is empty", "it does not exist") when it cannot be read or
// is not such text; the map is then unchanged.
bool readCompleteSettingsFile(const std::string& name, IniSectionMap& map, const SectionNames& readSections,
                              std::string& fault);

// As readCompleteSettingsFile, with the ".bak" fallback of readIniFile: a file that cannot be
// read (missing, unreadable, too large) is read from name + ".bak" when that is there, which must
// then be complete settings text itself. A file that is read but is no complete settings text is
// refused as readCompleteSettingsFile refuses it; its ".bak" is not asked. When the ".bak" cannot
// be used either, fault gives the file's reason and the backup's ("it does not exist, and its
// backup x.bak is no settings text either: it is empty").
bool readCompleteSettingsFileOrBackup(const std::string& name, IniSectionMap& map,
                                      const SectionNames& readSections, std::string& fault);

// What reading the instance's own settings file did.
struct InstanceSettingsRead {
    // Where the settings in the map came from.
    enum class Source { Nothing, File, Backup };
    Source source = Source::Nothing;
    // False when a file that may hold the user's settings stays under the name (damaged but
    // not set aside, or unreadable): a save would rotate it over the last good backup.
    bool saveAllowed = true;
    // The one report for the user (the message channel); empty when the file read well or on a
    // first start (neither the file nor its backup exists).
    std::string report;
    // The report went out as the start of the load's own message (the file's entries that could
    // not be used); it is not to be posted again.
    bool reportTold = false;
    // When the settings came from neither the file nor its backup though there was one of them
    // (no first start), what could not be used, as a sentence starts ("The settings file X was
    // set aside as X.damaged"); empty otherwise.
    std::string unusable;
    // The lines of the file read that were neither a section, a setting, a comment nor blank, as
    // the load's message names them ("line 3", or "line 3 of <backup>" for the backup's); the
    // rest of the file was loaded.
    std::vector<std::string> unreadableLines;
    // When the file read is one of the program's own saves cut short before the RDS sender's
    // section, the operator's sentence saying so; the sender is then kept off. Empty otherwise.
    std::string senderKeptOff;
    // What stands under the name as this read leaves it, for telling a later change apart: the
    // stamp of the file whose bytes were read (taken from the open file, so an edit renamed over
    // the name at any instant after it has another), of the file that could not be read, or
    // none when nothing was there or the file was set aside.
    FileStamp stamp;
};

// Reads the instance's settings file into map. A file that does not read as complete settings
// text (settingsTextFault with readSections) is renamed to name + ".damaged" (".damaged.2" and up when that is
// taken) and name + ".bak" is read in its place when it reads well; so is ".bak" for a missing
// file. Nothing the user saved is removed or overwritten.
InstanceSettingsRead readInstanceSettingsFile(const std::string& name, IniSectionMap& map,
                                              const SectionNames& readSections = {});

// Keeps a copy of a settings file, byte for byte as it is, under a free damaged-file name
// (name + ".damaged", ".damaged.2" and up); the file itself stays. The copy's name, or empty
// when no copy could be written.
std::string keepDamagedCopy(const std::string& name);

// Reads the instance's settings file after another program changed it. Complete settings text
// fills map (source File) with a report that it was loaded. Otherwise map stays empty (source
// Nothing) and, unless setAsideWhenDamaged, nothing is said or done: the writer may not be done
// yet. With setAsideWhenDamaged (a save is about to write the name) a damaged file is renamed as
// readInstanceSettingsFile does, and a file that cannot be read or set aside turns saveAllowed
// off; report says what happened. A missing file gives source Nothing and no report.
InstanceSettingsRead readChangedSettingsFile(const std::string& name, IniSectionMap& map, bool setAsideWhenDamaged,
                                             const SectionNames& readSections = {});

// Splits file bytes into lines: CR LF and LF each become one line break (the line ends
// settingsTextFault counts); a lone CR stays a byte of its line, except in text without any LF,
// where each lone CR is a line break. Each piece ends after its line break or at maxPiece characters
// (std::string_view::npos: whole lines, whatever their length). onPiece gets every piece with
// its line break.
void forEachTextPiece(std::string_view bytes, std::size_t maxPiece,
                      const std::function<void(std::string_view piece)>& onPiece);

// The line source of a built-in text, the size bytes at data past the table's base: copies the
// line that starts at position (up to a CR or line-break byte or the end, whatever its length)
// into line and moves position past it and past every CR and line-break byte that follows, so no
// empty line comes out. False at the end of the text.
bool read_buffer_line(std::string& line, std::size_t data, std::size_t size, std::size_t& position,
                      const BuiltInTextTable& table);

// Merges a text held in memory into map, line by line as read_buffer_line takes them; each line,
// whatever its length, is one entry.
void parseIniText(std::string_view text, IniSectionMap& map);

// Replaces text with the file form of map: sections and keys in map order, each line ended by a
// line break; values are written as they stand (callers escape what needs it).
void writeIniSection(const IniSectionMap& map, std::string& text);

// Writes text (line breaks become CR LF) under name without ever leaving a half-written file
// there (file_saveWithBackup): name + ".NEW" is written and flushed to disk, the existing file is
// kept as name + ".bak" and ".NEW" takes its place; then the ".bak" this save made is removed,
// so a save that succeeded leaves only name. False on any failure, the previous contents then
// stay readable under name or, after a failed last step, under name + ".bak". A path longer than
// kSafeSavePathChars is refused. Nothing is written to the error stream: reason (when given)
// receives why a save failed ("No space left on device") for the caller to tell, and is empty
// after a save. A ".bak" the save did not make (a deleted preset's copy) stays.
// With over (a file that other programs edit too), the save replaces only the file over.expected
// names: one that another program put under the name meanwhile stays, and the save sets
// over.changedMeanwhile and answers false with nothing else changed.
struct SaveOver {
    FileStamp expected;             // the file as the saver last read or wrote it (exists false: none)
    bool changedMeanwhile = false;  // another program's file took the name while the save ran
    FileStamp saved;                // after a save, the file it put under the name (file_saveWithBackup)
};
bool saveFileSafely(const std::string& name, std::string_view text, std::string* reason = nullptr,
                    SaveOver* over = nullptr);
