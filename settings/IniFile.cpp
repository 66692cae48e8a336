#include "settings/IniFile.h"

#include "platform/FileSync.h"
#include "settings/BuiltInTextTable.h"

#include <cstdio>
#include <memory>

namespace {

// Parses one line (already stripped of its line end) into the map, tracking the section.
void parseLine(std::string_view line, std::string& section, IniSectionMap& map)
{
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n'))
        line.remove_suffix(1);
    if (!line.empty() && line.front() == '[') {
        const auto close = line.find(']');
        if (close == std::string_view::npos)
            section.clear();
        else
            section.assign(line.substr(1, close - 1));
        return;
    }
    const auto eq = line.find('=');
    if (eq == std::string_view::npos)
        return;
    map.set(section, line.substr(0, eq), line.substr(eq + 1));
}

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

FilePtr openForReading(const std::string& path)
{
    if (file_isFolder(path))
        return nullptr;
    return FilePtr(std::fopen(path.c_str(), "rb"));
}

// Reads a file the way a text-mode stream delivers it: CR LF becomes one line break, and lines
// arrive in pieces of at most kIniLinePieceChars characters (the line break counted).
void parseFile(std::FILE* f, IniSectionMap& map)
{
    std::string section;
    std::string piece;
    piece.reserve(256);
    bool pendingCr = false;
    auto emit = [&] {
        parseLine(piece, section, map);
        piece.clear();
    };
    auto put = [&](char c) {
        piece += c;
        if (c == '\n' || piece.size() >= static_cast<std::size_t>(kIniLinePieceChars))
            emit();
    };
    char buffer[65536];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) {
        for (std::size_t i = 0; i < n; ++i) {
            const char c = buffer[i];
            if (pendingCr) {
                pendingCr = false;
                if (c == '\n') {
                    put('\n');
                    continue;
                }
                put('\r');
            }
            if (c == '\r')
                pendingCr = true;
            else
                put(c);
        }
    }
    if (pendingCr)
        put('\r');
    if (!piece.empty())
        emit();
}

} // namespace

void parseIniText(std::string_view text, IniSectionMap& map)
{
    std::string section;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = pos;
        while (end < text.size() && end - pos < static_cast<std::size_t>(kIniLinePieceChars)
               && text[end] != '\r' && text[end] != '\n')
            ++end;
        parseLine(text.substr(pos, end - pos), section, map);
        pos = end;
        while (pos < text.size() && (text[pos] == '\r' || text[pos] == '\n'))
            ++pos;
    }
}

bool readIniFile(bool builtIn, const std::string& name, IniSectionMap& map,
                 const BuiltInTextTable* table)
{
    if (name.empty())
        return false;
    if (builtIn) {
        bool found = false;
        const std::string_view text = table ? table->find(name, found) : std::string_view{};
        parseIniText(text, map);
        return true;
    }
    FilePtr f = openForReading(name);
    if (!f)
        f = openForReading(name + ".bak");
    if (!f)
        return false;
    parseFile(f.get(), map);
    return true;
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

bool saveFileSafely(const std::string& name, std::string_view text)
{
    if (name.empty())
        return false;
    if (name.size() > static_cast<std::size_t>(kSafeSavePathChars)) {
        std::fprintf(stderr, "Refusing to save \"%s\": the path is longer than %d characters\n",
                     name.c_str(), kSafeSavePathChars);
        return false;
    }
    const std::string backup = name + ".bak";
    const std::string fresh = name + ".NEW";

    std::string bytes;
    bytes.reserve(text.size() + text.size() / 16 + 16);
    for (const char c : text) {
        if (c == '\n')
            bytes += '\r';
        bytes += c;
    }
    if (!file_writeSynced(fresh, bytes)) {
        file_remove(fresh);
        return false;
    }
    if (file_existsNotFolder(name)) {
        file_remove(backup);
        if (!file_rename(name, backup))
            return false;
    }
    if (!file_rename(fresh, name))
        return false;
    file_syncFolderOf(name);
    file_remove(backup);
    return true;
}
