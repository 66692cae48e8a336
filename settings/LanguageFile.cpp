#include "settings/LanguageFile.h"

#include "core/TerminalText.h"
#include "platform/FileSync.h"
#include "settings/BuiltInTextTable.h"
#include "settings/IniFile.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <unordered_set>

namespace {

bool endsWithKpwAnyCase(const std::string& name)
{
    if (name.size() < 4 || name[name.size() - 4] != '.')
        return false;
    auto lower = [](char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); };
    return lower(name[name.size() - 3]) == 'k' && lower(name[name.size() - 2]) == 'p'
        && lower(name[name.size() - 1]) == 'w';
}

std::string languagePath(const std::string& folder, const std::string& name)
{
    return folder + "/" + name + kLanguageExtension;
}

// Mend of a fault: the export's path was to be cut to kLanguagePathChars characters, but a cut
// path names another file than folder + "/" + name + ".kpw" (a file the user did not name, in
// another folder when the folder itself is cut); such a path is refused and the next folder tried.
bool refuseLongPath(const std::string& path)
{
    if (path.size() <= static_cast<std::size_t>(kLanguagePathChars))
        return false;
    std::fprintf(stderr, "Language file path is longer than %d characters, not used: %s\n",
                 kLanguagePathChars, terminalText(path).c_str());
    return true;
}

} // namespace

bool isLanguageLine(std::string_view line)
{
    const std::size_t eq = line.find('=');
    if (eq == 0 || eq == std::string_view::npos)
        return false;
    // A text is printable: a tab is the one control byte a person types into one (a carriage
    // return inside a line is a byte of its own, as the reader keeps it).
    return std::none_of(line.begin(), line.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return (u < 0x20 && c != '\t' && c != '\r') || u == 0x7F;
    });
}

void parseLanguageLine(std::string_view line, LanguageTable& table)
{
    for (std::size_t eq = line.find('='); eq != std::string_view::npos; eq = line.find('=', eq + 1))
        table[std::string(line.substr(0, eq))] = std::string(line.substr(eq + 1));
}

void parseLanguageText(std::string_view text, LanguageTable& table)
{
    std::size_t pos = 0;
    while (pos < text.size()) {
        // A line ends with the CR or LF it takes (dropped), at the text's end, or once it holds
        // 511 characters (the next character is not looked at).
        const std::size_t start = pos;
        bool lineEnd = false;
        while (pos < text.size() && pos - start < static_cast<std::size_t>(kLanguageLineChars)) {
            if (text[pos] == '\r' || text[pos] == '\n') {
                lineEnd = true;
                break;
            }
            ++pos;
        }
        parseLanguageLine(text.substr(start, pos - start), table);
        if (lineEnd)
            ++pos;
        // After every line one more character is skipped: the LF of the CR LF pair that ends
        // every built-in line (after a line cut at 511 characters, the character that follows).
        ++pos;
    }
}

bool readLanguageFile(const std::string& path, LanguageTable& table, std::string* why,
                      const std::function<bool()>& stopRequested)
{
    auto fail = [&](const std::string& reason) {
        if (why != nullptr)
            *why = reason;
        return false;
    };
    std::string bytes;
    switch (file_readAll(path, kMaxLanguageFileBytes, bytes)) {
    case FileRead::Read: break;
    case FileRead::Missing: return fail("there is no such file");
    case FileRead::TooLarge: return fail("it is larger than " + std::to_string(kMaxLanguageFileBytes >> 20) + " MiB");
    case FileRead::Failed:
        return fail(file_isFolder(path) ? "it is a folder" : "it cannot be opened or read");
    }
    // A translation is a byte string in its language's encoding, taken as it is: no byte of a
    // code page or of UTF-8 marks a file as no language file. A NUL byte does (no text file holds
    // one: a binary file, or text of 16-bit characters), and so does a file with no line of the
    // form, told below.
    if (bytes.find('\0') != std::string::npos)
        return fail("it holds NUL bytes");
    LanguageTable read;
    bool anyLine = false;
    // A stop need not wait for the rest of the file.
    constexpr int kPiecesPerLook = 256;
    int pieces = 0;
    bool stopped = false;
    forEachTextPiece(bytes, static_cast<std::size_t>(kLanguageLineChars), [&](std::string_view piece) {
        if (stopped || (++pieces % kPiecesPerLook == 0 && stopRequested && stopRequested())) {
            stopped = true;
            return;
        }
        while (!piece.empty() && (piece.back() == '\r' || piece.back() == '\n'))
            piece.remove_suffix(1);
        parseLanguageLine(piece, read);
        anyLine = anyLine || isLanguageLine(piece);
    });
    if (stopped)
        return fail("the program is stopping");
    // Every line sets what the splitting rule gives it, also in a file with no line of the form:
    // a file of only "=x" lines sets the empty key. Such a file (and one of other bytes, a
    // recording, random data, which has "=" somewhere among them) sets no caption's key, so it
    // turns the window back to its standard texts; bad input gets a clear error, so that is told
    // with the reason rather than taken as a language without a word. The table still holds
    // what the lines set.
    table = std::move(read);
    if (!anyLine)
        return fail("it holds no line of the form text=translation");
    return true;
}

bool loadLanguageTable(const std::string& folder, const std::string& name,
                       const BuiltInTextTable& builtIns, LanguageTable& table, std::string* problem,
                       const std::function<bool()>& stopRequested)
{
    // Each language replaces the whole table, and one that cannot be read gives the standard
    // texts: keeping the earlier language's entries would mix two languages under the new name.
    table.clear();
    if (name.empty())
        return true;
    const std::string fileName = name + kLanguageExtension;
    bool found = false;
    const std::string_view text = fileName.size() > static_cast<std::size_t>(kLanguagePathChars)
        ? std::string_view()
        : builtIns.find(fileName, found);
    if (found) {
        parseLanguageText(text, table);
        return true;
    }
    const std::string path = languagePath(folder, name);
    std::string why;
    if (fileName.size() > static_cast<std::size_t>(kLanguagePathChars)
        || path.size() > static_cast<std::size_t>(kLanguagePathChars))
        why = "its path is longer than " + std::to_string(kLanguagePathChars) + " characters";
    else if (readLanguageFile(path, table, &why, stopRequested))
        return true;
    if (problem != nullptr)
        *problem = "The language file " + path + " cannot be read as a language file: " + why + ".";
    return false;
}

bool writeLanguageFile(const std::string& firstFolder, const std::string& secondFolder,
                       const std::string& name,
                       const std::vector<std::pair<std::string, std::string>>& lines, std::string* where,
                       std::string* reason)
{
    std::string ignored;
    std::string& why = reason != nullptr ? *reason : ignored;
    why.clear();
    if (where != nullptr)
        where->clear();
    if (name.empty())
        return false;
    std::string text;
    std::unordered_set<std::string> written;
    for (const auto& [key, translation] : lines) {
        if (!written.insert(key).second)
            continue;
        text += key;
        text += '=';
        text += translation;
        text += "\r\n";
    }
    for (const std::string* folder : {&firstFolder, &secondFolder}) {
        // No folder is no place to write: an empty one would put the file at the root.
        if (folder->empty())
            continue;
        const std::string path = languagePath(*folder, name);
        if (where != nullptr)
            *where = path;
        if (refuseLongPath(path)) {
            why = "the path is longer than " + std::to_string(kLanguagePathChars) + " characters";
            continue;
        }
        if (file_replaceSynced(path, text, kFileModeFromUmask, why))
            return true;
    }
    return false;
}

std::vector<std::string> listLanguageNames(const std::string& folder, const BuiltInTextTable& builtIns)
{
    std::vector<std::string> names;
    for (const std::string& name : builtIns.names()) {
        std::string n = name.substr(0, 127);
        if (n.size() > 4)
            n.resize(n.size() - 4);
        names.push_back(std::move(n));
    }
    // Without a program folder there are no language files to offer (the current folder of a
    // service or a test is no place to look for them).
    if (folder.empty())
        return names;
    std::vector<std::string> found;
    std::error_code ec;
    std::filesystem::directory_iterator it(folder, ec);
    for (; !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
        // Only a file the loader can open is offered: its path is at most kLanguagePathChars long
        // (the loader refuses a longer one rather than cutting it, and a search pattern cut to
        // that length would look for other names, or in another folder).
        const std::string n = it->path().filename().string();
        if (endsWithKpwAnyCase(n) && folder.size() + 1 + n.size() <= static_cast<std::size_t>(kLanguagePathChars))
            found.push_back(n.substr(0, n.size() - 4));
    }
    // A folder listing has no order of its own; the choices are numbered, so they are sorted.
    std::sort(found.begin(), found.end());
    names.insert(names.end(), found.begin(), found.end());
    return names;
}
