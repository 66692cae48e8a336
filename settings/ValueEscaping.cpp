#include "settings/ValueEscaping.h"

std::string& escapeValue(std::string& text)
{
    std::string out;
    out.reserve(text.size() + text.size() / 8 + 2);
    for (const char c : text) {
        if (c == '\\')
            out += "\\\\";
        else if (c == '\n')
            out += "\\n";
        else
            out += c;
    }
    text.swap(out);
    return text;
}

std::string& unescapeValue(std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\\' && i + 1 < text.size()) {
            const char next = text[i + 1];
            if (next == 'n') {
                out += '\n';
                ++i;
                continue;
            }
            if (next == '\\') {
                out += '\\';
                ++i;
                continue;
            }
        }
        out += c;
    }
    text.swap(out);
    return text;
}

std::string escapedCopy(std::string text)
{
    escapeValue(text);
    return text;
}

std::string unescapedCopy(std::string text)
{
    unescapeValue(text);
    return text;
}
