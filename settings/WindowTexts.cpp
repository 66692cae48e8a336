#include "settings/WindowTexts.h"

#include <array>
#include <atomic>
#include <mutex>

namespace {

// Screens are built on the window's thread while a language may be loaded on another.
std::mutex& formsMutex()
{
    static std::mutex m;
    return m;
}

// The translations taken from the language in use; empty where it gives none.
std::array<std::string, windowtexts::kCount>& forms()
{
    static std::array<std::string, windowtexts::kCount> f;
    return f;
}

// The language in use, for the texts of the program's data.
LanguageTable& languageInUse()
{
    static LanguageTable t;
    return t;
}

std::atomic<uint32_t>& changes()
{
    static std::atomic<uint32_t> n {0};
    return n;
}

} // namespace

std::string WindowTexts::text(WindowText t)
{
    std::lock_guard<std::mutex> lock(formsMutex());
    const std::string& form = forms()[t.index()];
    return form.empty() ? std::string(t.english()) : form;
}

std::string WindowTexts::format(WindowText t, std::initializer_list<std::string_view> parts)
{
    const std::string shown = text(t);
    std::string out;
    auto part = parts.begin();
    for (std::size_t i = 0; i < shown.size(); ++i) {
        if (shown[i] == '{' && i + 1 < shown.size() && shown[i + 1] == '}' && part != parts.end()) {
            out += *part++;
            ++i;
        } else {
            out.push_back(shown[i]);
        }
    }
    return out;
}

void WindowTexts::take(const LanguageTable& table)
{
    std::lock_guard<std::mutex> lock(formsMutex());
    for (std::size_t i = 0; i < windowtexts::kCount; ++i) {
        const auto it = table.find(windowtexts::kTexts[i]);
        // An empty translation would show nothing where the English text stands: it keeps it.
        forms()[i] = it != table.end() ? it->second : std::string();
    }
    languageInUse() = table;
    changes().fetch_add(1, std::memory_order_release);
}

uint32_t WindowTexts::languageChanges()
{
    return changes().load(std::memory_order_acquire);
}

std::vector<std::pair<std::string, std::string>> WindowTexts::exportLines()
{
    std::vector<std::pair<std::string, std::string>> lines;
    lines.reserve(windowtexts::kCount);
    std::lock_guard<std::mutex> lock(formsMutex());
    for (std::size_t i = 0; i < windowtexts::kCount; ++i)
        lines.emplace_back(windowtexts::kTexts[i], forms()[i].empty() ? std::string(windowtexts::kTexts[i]) : forms()[i]);
    return lines;
}

namespace {

// Calls line for each line of text (split at line breaks, which stay between them).
template <typename Line>
void eachLine(std::string_view text, Line line)
{
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find('\n', start);
        line(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos)
            return;
        start = end + 1;
    }
}

bool holdsLetter(std::string_view line)
{
    for (char c : line) {
        const auto u = static_cast<unsigned char>(c);
        if ((u | 0x20) >= 'a' && (u | 0x20) <= 'z')
            return true;
        if (u >= 0x80)
            return true;
    }
    return false;
}

// A line a language file can carry as a key: text with a letter (not a number or a value format
// alone), without a control byte that would end or spoil the file's line, short enough.
bool carried(std::string_view line)
{
    if (line.empty() || line.size() > WindowTexts::kLongestLine || line.front() == '%')
        return false;
    for (char c : line)
        if (static_cast<unsigned char>(c) < 0x20 && c != '\t')
            return false;
    return holdsLetter(line);
}

} // namespace

std::string WindowTexts::shown(std::string_view text)
{
    std::lock_guard<std::mutex> lock(formsMutex());
    const LanguageTable& table = languageInUse();
    if (table.empty())
        return std::string(text);
    std::string out;
    out.reserve(text.size());
    bool first = true;
    eachLine(text, [&](std::string_view line) {
        if (!first)
            out += '\n';
        first = false;
        const auto it = line.empty() ? table.end() : table.find(std::string(line));
        // An empty translation would show nothing where the English line stands: it keeps it.
        out += it != table.end() && !it->second.empty() ? std::string_view(it->second) : line;
    });
    return out;
}

void WindowTexts::addExportLines(std::string_view text, std::vector<std::pair<std::string, std::string>>& lines)
{
    eachLine(text, [&](std::string_view line) {
        if (!carried(line))
            return;
        lines.emplace_back(std::string(line), shown(line));
    });
}
