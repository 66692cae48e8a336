#include "core/TerminalText.h"

#include <atomic>

namespace {

// The path part terminalText escapes as a quoted word, and that form of it.
std::string g_quotedPath;
std::string g_quotedPathShown;
std::atomic<bool> g_quotedPathSet {false};

constexpr char kHexDigits[] = "0123456789ABCDEF";

void appendHex(std::string& out, const char* prefix, unsigned value, int digits)
{
    out += prefix;
    for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4)
        out += kHexDigits[(value >> shift) & 0xFu];
}

// Length of the well-formed UTF-8 character starting at text[i], or 0 when none starts there.
std::size_t utf8Length(std::string_view text, std::size_t i)
{
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t length = 0;
    if (lead >= 0xC2 && lead <= 0xDF)
        length = 2;
    else if (lead >= 0xE0 && lead <= 0xEF)
        length = 3;
    else if (lead >= 0xF0 && lead <= 0xF4)
        length = 4;
    if (length == 0 || i + length > text.size())
        return 0;
    for (std::size_t k = 1; k < length; ++k) {
        const auto c = static_cast<unsigned char>(text[i + k]);
        if (c < 0x80 || c > 0xBF)
            return 0;
    }
    return length;
}

std::string escaped(std::string_view text, bool keepLayout)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            if ((c < 0x20 && !(keepLayout && (c == '\n' || c == '\t'))) || c == 0x7F)
                appendHex(out, "\\x", c, 2);
            else
                out += static_cast<char>(c);
            ++i;
            continue;
        }
        const std::size_t length = utf8Length(text, i);
        if (length == 2 && c == 0xC2 && static_cast<unsigned char>(text[i + 1]) < 0xA0) {
            appendHex(out, "\\u", static_cast<unsigned char>(text[i + 1]), 4);
        } else if (length > 0) {
            out.append(text.substr(i, length));
        } else {
            if (c < 0xA0)
                appendHex(out, "\\x", c, 2);
            else
                out += static_cast<char>(c);
            i += 1;
            continue;
        }
        i += length;
    }
    return out;
}

} // namespace

std::string terminalText(std::string_view text)
{
    if (!g_quotedPathSet.load(std::memory_order_acquire))
        return escaped(text, true);
    std::string out;
    std::size_t from = 0;
    for (std::size_t at = text.find(g_quotedPath); at != std::string_view::npos;
         at = text.find(g_quotedPath, from)) {
        out += escaped(text.substr(from, at - from), true);
        out += g_quotedPathShown;
        from = at + g_quotedPath.size();
    }
    return out + escaped(text.substr(from), true);
}

void quotePathInTerminalText(std::string_view path)
{
    const std::size_t last = path.find_last_of("\n\t");
    if (last == std::string_view::npos)
        return;
    const std::size_t end = path.find('/', last);
    g_quotedPath = std::string(path.substr(0, end));
    g_quotedPathShown = escaped(g_quotedPath, false);
    g_quotedPathSet.store(true, std::memory_order_release);
}

std::string quotedWord(std::string_view text)
{
    return escaped(text, false);
}

void printTerminalLine(std::FILE* stream, std::string_view text)
{
    const std::string shown = terminalText(text) + "\n";
    std::fwrite(shown.data(), 1, shown.size(), stream);
}
