#include "settings/IniFile.h"

#include "platform/FileSync.h"
#include "platform/OsFiles.h"
#include "settings/BuiltInTextTable.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <sys/stat.h>
#include <vector>

namespace {

// Text whose lines a tool ended with lone CRs: it holds CRs and no LF at all. Mend of a fault:
// such a file, taken as one line, would read as a single section line or a single entry, and
// every setting in it would be lost; its lone CRs are read as the line breaks they are. Files
// with any LF (every file the program writes) keep a lone CR as a byte of its line.
bool lineEndsAreLoneCrs(std::string_view bytes)
{
    return bytes.find('\n') == std::string_view::npos && bytes.find('\r') != std::string_view::npos;
}

// Spaces and tabs around a line's text.
std::string_view withoutBlanks(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

// What a line (without its line end) is to the reader. A line that begins with "[" is a section
// line (one without its "]" switches to the empty section); any other line with "=" is a
// setting, whatever stands before the first "=" (an empty key too, or a comment sign). The rest
// names no setting: lines of blanks and comment-like lines (";" or "#" as their first text), as a
// file written by hand holds them, are passed over without a word; any other such line is one
// the instance's file reads report.
enum class LineKind { Skipped, Section, Setting, Unreadable };

LineKind lineKind(std::string_view line)
{
    if (!line.empty() && line.front() == '[')
        return line.find(']') != std::string_view::npos ? LineKind::Section : LineKind::Unreadable;
    if (line.find('=') != std::string_view::npos)
        return LineKind::Setting;
    const std::string_view text = withoutBlanks(line);
    if (text.empty() || text.front() == ';' || text.front() == '#')
        return LineKind::Skipped;
    return LineKind::Unreadable;
}

// Parses one line into the map, tracking the section; false for a line that is neither a
// section, a setting nor one the reader passes over silently. Nothing is stored for a section
// line itself.
bool parseLine(std::string_view line, std::string& section, IniSectionMap& map)
{
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n'))
        line.remove_suffix(1);
    switch (lineKind(line)) {
    case LineKind::Skipped:
        return true;
    case LineKind::Section:
        section.assign(line.substr(1, line.find(']') - 1));
        return true;
    case LineKind::Setting: {
        // Key and value are taken as they stand, blanks and all.
        const auto eq = line.find('=');
        map.set(section, line.substr(0, eq), line.substr(eq + 1));
        return true;
    }
    case LineKind::Unreadable:
        if (!line.empty() && line.front() == '[')
            section.clear();
        return false;
    }
    return false;
}

// Parses file bytes into the map, a whole line at a time: however long a line is, it is one
// entry (a value too long for its item is cut and reported where the item takes it). Mend of a
// fault: a line is not split after 32,767 characters into pieces read as lines of their own. The
// tail of a long text value would then become an entry (a "=" in it) or a section line (a "[" at
// its start): the value would be cut and text inside it would change other settings. The
// numbers of the lines that could not be read (counted from 1) go to unreadable when given.
void parseFileBytes(std::string_view bytes, IniSectionMap& map, std::vector<std::size_t>* unreadable = nullptr)
{
    std::string section;
    std::size_t lineNumber = 0;
    forEachTextPiece(bytes, std::string_view::npos, [&](std::string_view line) {
        ++lineNumber;
        if (!parseLine(line, section, map) && unreadable != nullptr)
            unreadable->push_back(lineNumber);
    });
}

// The lines of a file that the reader skipped, as a load report names them.
std::vector<std::string> unreadableLineNames(const std::vector<std::size_t>& numbers, const std::string& otherFile)
{
    std::vector<std::string> names;
    names.reserve(numbers.size());
    for (const std::size_t n : numbers)
        names.push_back("line " + std::to_string(n) + (otherFile.empty() ? "" : " of " + otherFile));
    return names;
}

// A free name for keeping a damaged file: name + ".damaged", else ".damaged.2" and up, so an
// earlier damaged copy is never replaced. Empty when all are taken.
std::string freeDamagedName(const std::string& name)
{
    const std::string base = name + ".damaged";
    if (!os_pathExists(base))
        return base;
    for (int n = 2; n < 100; ++n) {
        const std::string candidate = base + "." + std::to_string(n);
        if (!os_pathExists(candidate))
            return candidate;
    }
    return {};
}

// Why a settings file that is there could not be read, for the operator to set it right: what
// stands in its place when that is no regular file, else the system's text.
std::string readFailureReason(const std::string& path)
{
    std::error_code ec;
    const std::filesystem::file_status status = std::filesystem::status(path, ec);
    if (ec)
        return ec.message();
    switch (status.type()) {
    case std::filesystem::file_type::directory:
        return "it is a folder";
    case std::filesystem::file_type::fifo:
        return "it is a named pipe";
    case std::filesystem::file_type::block:
    case std::filesystem::file_type::character:
        return "it is a device";
    case std::filesystem::file_type::socket:
        return "it is a socket";
    default:
        break;
    }
    errno = 0;
    if (std::FILE* file = std::fopen(path.c_str(), "rb")) {
        std::fclose(file);
        return "it is not a regular file or cannot be read";
    }
    return std::strerror(errno != 0 ? errno : EIO);
}

// A text editor may start a file it saved with the UTF-8 byte-order mark; the mark is no part of
// the settings and goes. Mend of a fault: kept, the mark would stand before the "[" of the first
// section line, so that line would open no section and the first section's settings would be
// read into the section with the empty name, where no loader looks: they would be lost.
void dropByteOrderMark(std::string& bytes)
{
    static constexpr std::string_view kMark = "\xEF\xBB\xBF";
    if (std::string_view(bytes).substr(0, kMark.size()) == kMark)
        bytes.erase(0, kMark.size());
}

// Reads a file that must be complete settings text. Read with fault empty when it is; fault then
// says why it is not.
FileRead readCheckedSettings(const std::string& path, const SectionNames& readSections, std::string& bytes,
                             std::string& fault, FileStamp* stamp = nullptr)
{
    fault.clear();
    const FileRead got = file_readAll(path, kMaxSettingsFileBytes, bytes, stamp);
    if (got == FileRead::Read) {
        dropByteOrderMark(bytes);
        fault = settingsTextFault(bytes, readSections);
    }
    else if (got == FileRead::TooLarge)
        fault = "it is larger than " + std::to_string(kMaxSettingsFileBytes >> 20) + " MiB";
    return got;
}

} // namespace

void forEachTextPiece(std::string_view bytes, std::size_t maxPiece,
                      const std::function<void(std::string_view piece)>& onPiece)
{
    std::string piece;
    piece.reserve(256);
    auto put = [&](char c) {
        piece += c;
        if (c == '\n' || piece.size() >= maxPiece) {
            onPiece(piece);
            piece.clear();
        }
    };
    // A CR LF pair is one line end, as is a lone LF. A lone CR is a byte of its line: files of
    // the system's kind keep a value's carriage returns raw inside its line (the readers strip
    // those left at a line's end). Only text without any LF, whose lines a tool ended with lone
    // CRs, is split at them: read as one line, all of its values would be lost.
    const bool crLineEnds = lineEndsAreLoneCrs(bytes);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
            continue;
        put(c == '\r' && crLineEnds ? '\n' : c);
    }
    if (!piece.empty())
        onPiece(piece);
}

namespace {

// The next line of text from position, as read_buffer_line takes it: up to a CR or line-break
// byte or the end, whatever its length; position moves past it and past every CR and line-break
// byte that follows, so no empty line comes out.
bool nextTextLine(std::string& line, std::string_view text, std::size_t& position)
{
    if (position >= text.size())
        return false;
    const std::size_t end = std::min(text.find_first_of("\r\n", position), text.size());
    line.assign(text.substr(position, end - position));
    position = std::min(text.find_first_not_of("\r\n", end), text.size());
    return true;
}

} // namespace

bool read_buffer_line(std::string& line, std::size_t data, std::size_t size, std::size_t& position,
                      const BuiltInTextTable& table)
{
    // Mend of a fault: a line is not cut after 32,767 characters. Cut there, the tail of a long
    // text value would be parsed as a line of its own: a "=" in it would store an entry and a "["
    // at its start would switch the section, so text inside one value would change other
    // settings. The line comes out whole, as from a file.
    return nextTextLine(line, std::string_view(table.base() + data, size), position);
}

void parseIniText(std::string_view text, IniSectionMap& map)
{
    std::string section;
    std::string line;
    std::size_t position = 0;
    while (nextTextLine(line, text, position))
        parseLine(line, section, map);
}

bool readIniFile(bool builtIn, const std::string& name, IniSectionMap& map,
                 const BuiltInTextTable* table)
{
    if (name.empty())
        return false;
    if (builtIn) {
        if (table == nullptr)
            return true;
        // The first name equal to name (exact, case-sensitive) gives the text; a name the table
        // does not hold reads as the empty text.
        std::size_t data = 0;
        std::size_t size = 0;
        for (int i = 0; i < table->count(); ++i) {
            const auto k = static_cast<std::size_t>(i);
            if (table->names()[k] == name) {
                data = table->offsets()[k];
                size = table->sizes()[k];
                break;
            }
        }
        std::string section;
        std::string line;
        std::size_t position = 0;
        while (read_buffer_line(line, data, size, position, *table))
            parseLine(line, section, map);
        return true;
    }
    // A save cut short between moving the previous file to ".bak" and putting the new one in
    // place leaves the contents only there.
    std::string bytes;
    if (file_readAll(name, kMaxSettingsFileBytes, bytes) != FileRead::Read
        && file_readAll(name + ".bak", kMaxSettingsFileBytes, bytes) != FileRead::Read)
        return false;
    dropByteOrderMark(bytes);
    parseFileBytes(bytes, map);
    return true;
}

namespace {

// Reads a file that must be complete settings text into bytes: Read with fault empty when it is
// such text; otherwise fault says why not ("it does not exist", "it is empty").
FileRead readCompleteBytes(const std::string& name, const SectionNames& readSections, std::string& bytes,
                           std::string& fault)
{
    const FileRead got = readCheckedSettings(name, readSections, bytes, fault);
    if (got == FileRead::Missing)
        fault = "it does not exist";
    else if (got == FileRead::Failed)
        fault = "it cannot be read";
    return got;
}

} // namespace

bool readCompleteSettingsFile(const std::string& name, IniSectionMap& map, const SectionNames& readSections,
                              std::string& fault)
{
    std::string bytes;
    if (readCompleteBytes(name, readSections, bytes, fault) != FileRead::Read || !fault.empty())
        return false;
    parseFileBytes(bytes, map);
    return true;
}

bool readCompleteSettingsFileOrBackup(const std::string& name, IniSectionMap& map, const SectionNames& readSections,
                                      std::string& fault)
{
    std::string bytes;
    if (readCompleteBytes(name, readSections, bytes, fault) != FileRead::Read) {
        // As readIniFile reads: a save cut short between moving the previous file to ".bak" and
        // putting the new one in place leaves the contents only there.
        const std::string backup = name + ".bak";
        std::string backupFault;
        const FileRead got = readCompleteBytes(backup, readSections, bytes, backupFault);
        if (got == FileRead::Missing)
            return false;
        if (got != FileRead::Read || !backupFault.empty()) {
            fault += ", and its backup " + backup + " is no settings text either: " + backupFault;
            return false;
        }
        fault.clear();
    }
    else if (!fault.empty()) {
        return false;
    }
    parseFileBytes(bytes, map);
    return true;
}

std::string settingsTextFault(std::string_view bytes, const SectionNames& readSections)
{
    if (bytes.find('\0') != std::string_view::npos)
        return "it holds NUL bytes";
    if (bytes.empty())
        return "it is empty";
    // A last line without a line end is a whole line: tools and editors write files so. A file
    // cut inside a line is told by what the cut leaves (a last line that is a section line without
    // its "]" or a setting without its "=", or no section the program reads). Any other line that
    // cannot be read is skipped by the reader and reported with the load, unless it holds control
    // bytes: such a line is binary data, not a line a person wrote.
    bool knownSection = false;
    std::size_t lineNumber = 0;
    std::size_t pos = 0;
    // Lines end where the reader ends them: at LF (CR LF as well), or at a lone CR in text
    // without any LF. The CRs at a line's end are no part of it; one inside it is a byte of
    // the value.
    const char lineEnd = lineEndsAreLoneCrs(bytes) ? '\r' : '\n';
    while (pos < bytes.size()) {
        const std::size_t end = std::min(bytes.find(lineEnd, pos), bytes.size());
        std::string_view line = bytes.substr(pos, end - pos);
        while (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        pos = end + 1;
        ++lineNumber;
        switch (lineKind(line)) {
        case LineKind::Skipped:
        case LineKind::Setting:
            break;
        case LineKind::Section: {
            const std::string_view name = line.substr(1, line.find(']') - 1);
            knownSection = knownSection || name == kPresetInfoSection || readSections.count(name) != 0;
            break;
        }
        case LineKind::Unreadable: {
            const bool cut = end == bytes.size();
            const bool binary = std::any_of(line.begin(), line.end(), [](char c) {
                const auto u = static_cast<unsigned char>(c);
                return (u < 0x20 && c != '\t' && c != '\r') || u == 0x7F;
            });
            if (cut || binary)
                return "line " + std::to_string(lineNumber) + " is neither a section nor a setting";
            break;
        }
        }
    }
    if (!knownSection)
        return "it has none of the sections the program reads";
    return {};
}

InstanceSettingsRead readInstanceSettingsFile(const std::string& name, IniSectionMap& map,
                                              const SectionNames& readSections)
{
    InstanceSettingsRead result;
    if (name.empty())
        return result;
    std::string bytes;
    std::string fault;
    const FileRead got = readCheckedSettings(name, readSections, bytes, fault, &result.stamp);
    std::vector<std::size_t> unreadable;
    if (got == FileRead::Read && fault.empty()) {
        parseFileBytes(bytes, map, &unreadable);
        result.source = InstanceSettingsRead::Source::File;
        result.unreadableLines = unreadableLineNames(unreadable, {});
        return result;
    }

    std::string& report = result.report;
    std::string unusable;
    if (got == FileRead::Missing) {
        report = "The settings file " + name + " is missing.";
        unusable = report.substr(0, report.size() - 1);
    } else if (got == FileRead::Failed) {
        // It may well be intact; a save would rotate it over the backup, so saving stays off.
        unusable = "The settings file " + name + " could not be read (" + readFailureReason(name) + ")";
        report = unusable + "; settings will not be saved until it can.";
        result.saveAllowed = false;
    } else {
        report = "The settings file " + name + " is damaged (" + fault + ").";
        const std::string keptAs = freeDamagedName(name);
        if (!keptAs.empty() && file_renameNoReplace(name, keptAs)) {
            file_syncFolderOf(name);
            // Nothing of the program's stands under the name now: a file found there later is
            // another program's.
            result.stamp = {};
            report += " It was kept as " + keptAs + ".";
            unusable = "The settings file " + name + " was set aside as " + keptAs;
        } else {
            report += " It could not be set aside and stays in place; settings will not be saved until it is "
                      "repaired or removed.";
            unusable = "The settings file " + name + " is damaged";
            result.saveAllowed = false;
        }
    }

    const std::string backup = name + ".bak";
    std::string backupFault;
    const FileRead backupGot = readCheckedSettings(backup, readSections, bytes, backupFault);
    if (backupGot == FileRead::Read && backupFault.empty()) {
        parseFileBytes(bytes, map, &unreadable);
        result.source = InstanceSettingsRead::Source::Backup;
        result.unreadableLines = unreadableLineNames(unreadable, backup);
        report += " The settings were loaded from the backup " + backup + ".";
    } else if (got == FileRead::Missing && backupGot == FileRead::Missing) {
        report.clear();  // a first start: nothing to say
    } else {
        result.unusable = unusable;
        if (backupGot == FileRead::Missing)
            report += " There is no backup " + backup;
        else if (backupGot == FileRead::Failed)
            report += " The backup " + backup + " could not be read (" + readFailureReason(backup) + ")";
        else
            report += " The backup " + backup + " is damaged" + (got == FileRead::Missing ? "" : " too") + " ("
                      + backupFault + ")";
        report += ", so the settings start from their defaults.";
    }
    return result;
}

std::string keepDamagedCopy(const std::string& name)
{
    std::string bytes;
    if (file_readAll(name, kMaxSettingsFileBytes, bytes) != FileRead::Read)
        return {};
    const std::string keptAs = freeDamagedName(name);
    if (keptAs.empty() || !file_writeSynced(keptAs, bytes))
        return {};
    return keptAs;
}

InstanceSettingsRead readChangedSettingsFile(const std::string& name, IniSectionMap& map, bool setAsideWhenDamaged,
                                             const SectionNames& readSections)
{
    InstanceSettingsRead result;
    std::string bytes;
    std::string fault;
    const FileRead got = readCheckedSettings(name, readSections, bytes, fault, &result.stamp);
    if (got == FileRead::Read && fault.empty()) {
        std::vector<std::size_t> unreadable;
        parseFileBytes(bytes, map, &unreadable);
        result.source = InstanceSettingsRead::Source::File;
        result.unreadableLines = unreadableLineNames(unreadable, {});
        result.report = "The settings file " + name + " was changed by another program; its settings were loaded.";
        return result;
    }
    if (got == FileRead::Missing || !setAsideWhenDamaged)
        return result;
    if (got == FileRead::Failed) {
        result.report = "The settings file " + name
                      + " was changed by another program and cannot be read; the settings are not saved over it.";
        result.saveAllowed = false;
        return result;
    }
    result.report = "The settings file " + name + " was changed by another program but is damaged (" + fault + ").";
    const std::string keptAs = freeDamagedName(name);
    if (!keptAs.empty() && file_renameNoReplace(name, keptAs)) {
        file_syncFolderOf(name);
        result.stamp = {};
        result.report += " It was kept as " + keptAs + "; the settings in use are saved in its place.";
    } else {
        result.report += " It could not be set aside; the settings are not saved over it.";
        result.saveAllowed = false;
    }
    return result;
}

void writeIniSection(const IniSectionMap& map, std::string& text)
{
    text.clear();
    for (const auto& [section, keys] : map.sections()) {
        text += '[';
        text += section;
        text += "]\n";
        for (const auto& [key, value] : keys) {
            text += key;
            text += '=';
            text += value;
            text += '\n';
        }
    }
}

bool saveFileSafely(const std::string& name, std::string_view text, std::string* reasonOut, SaveOver* over)
{
    std::string ignored;
    std::string& reason = reasonOut != nullptr ? *reasonOut : ignored;
    reason.clear();
    if (name.empty()) {
        reason = "no file name";
        return false;
    }
    // The callers tell the operator why a save failed; the refusal says nothing of its own.
    if (name.size() > static_cast<std::size_t>(kSafeSavePathChars)) {
        reason = "the path is longer than " + std::to_string(kSafeSavePathChars) + " characters";
        return false;
    }
    std::string bytes;
    bytes.reserve(text.size() + text.size() / 16 + 16);
    for (const char c : text) {
        if (c == '\n')
            bytes += '\r';
        bytes += c;
    }
    // The previous file is kept as ".bak" only while the save runs (the reader falls back to it
    // should the save be cut short); once the new file is in place that copy goes, so a ".bak"
    // never outlives a good save with stale contents the reader might load. Mend of a fault: a
    // ".bak" this save did not make stays. Beside a missing file, or beside the empty file that
    // claims a new preset's file name, a ".bak" is a deleted preset's copy, the user's only copy
    // of it, which stays until that name is deleted again; removing it at the save of a new
    // preset that got the same file name would lose it. (Model::saveSettings removes the backup
    // the instance's settings were read from once that file is saved anew.) A link in the file's
    // place is kept as ".bak" (the operator is told so), not removed.
    struct stat previous {};
    const bool rotatesFile = ::lstat(name.c_str(), &previous) == 0 && S_ISREG(previous.st_mode)
                          && previous.st_size > 0;
    const BackupSave saved = file_saveWithBackup(name, bytes, reason, over != nullptr ? &over->expected : nullptr,
                                                 over != nullptr ? &over->saved : nullptr);
    if (over != nullptr)
        over->changedMeanwhile = saved == BackupSave::ChangedMeanwhile;
    if (saved != BackupSave::Saved)
        return false;
    if (rotatesFile) {
        file_remove(name + ".bak");
        file_syncFolderOf(name);
    }
    return true;
}
