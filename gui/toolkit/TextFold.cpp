#include "gui/toolkit/TextFold.h"

#include "gui/host/Utf8.h"

#include <locale>

namespace {

// The case tables, looked up once. The process's own locale stays "C" (number formats in files
// depend on it), so the tables come from a locale object of their own.
const std::ctype<wchar_t>* caseTable()
{
    static const std::ctype<wchar_t>* table = []() -> const std::ctype<wchar_t>* {
        try {
            static const std::locale utf8("C.UTF-8");
            return &std::use_facet<std::ctype<wchar_t>>(utf8);
        } catch (const std::exception&) {
            return nullptr;
        }
    }();
    return table;
}

} // namespace

int32_t foldCodePoint(int32_t codePoint)
{
    if (codePoint >= 'A' && codePoint <= 'Z')
        return codePoint + ('a' - 'A');
    if (codePoint < 0x80)
        return codePoint;
    const std::ctype<wchar_t>* table = caseTable();
    if (table == nullptr)
        return codePoint;
    // The whole code point, not its low 16 bits: Linux's wchar_t is 32 bits wide and holds it,
    // and a cut would fold a character beyond U+FFFF as another one (U+1F600 as U+F600).
    return static_cast<int32_t>(table->tolower(static_cast<wchar_t>(codePoint)));
}

std::vector<int32_t> foldCodePoints(const std::vector<int32_t>& text)
{
    std::vector<int32_t> folded;
    folded.reserve(text.size());
    for (const int32_t c : text)
        folded.push_back(foldCodePoint(c));
    return folded;
}

std::vector<int32_t> foldUtf8(const std::string& text)
{
    return foldCodePoints(utf8ToCodePoints(text));
}
