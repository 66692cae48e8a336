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
