#include "tables/HelpTextTable.h"

#include "params/ParamIdNames.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

extern const char kHelpTextData[];
extern const std::size_t kHelpTextDataSize;

namespace {

// The one empty text that every identifier without help points at.
const char kEmptyHelpText[] = "";

bool inTable(int id)
{
    return id >= 0 && id < ID_IDCOUNT;
}

// The help data's texts, each ended by a zero in place of the line feed that separates it from
// the next record; the rows point into it.
struct HelpTextData {
    std::string texts;
    std::vector<HelpTextRow> rows;
};

std::string_view trimmed(std::string_view s)
{
    while (!s.empty() && s.front() == ' ')
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

// Reads the records of the data: "@ <identifier>" and the text up to the line feed before the
// next record, or "@ <identifier> = <earlier identifier>". A record with an unknown identifier,
// or one that names no earlier record, is left out (the table's tests name any such record).
HelpTextData readHelpTextData()
{
    HelpTextData data;
    data.texts.assign(kHelpTextData, kHelpTextDataSize);
    std::string& t = data.texts;
    // Record starts: an "@ " at the start of a line.
    std::vector<std::size_t> starts;
    for (std::size_t at = 0; at + 1 < t.size(); at = t.find('\n', at) + 1) {
        if (t.compare(at, 2, "@ ") == 0)
            starts.push_back(at);
        if (t.find('\n', at) == std::string::npos)
            break;
    }
    std::vector<const char*> textOf(ID_IDCOUNT, nullptr);
    for (std::size_t i = 0; i < starts.size(); ++i) {
        std::size_t headerEnd = t.find('\n', starts[i]);
        if (headerEnd == std::string::npos)
            headerEnd = t.size();
        std::string header = t.substr(starts[i] + 2, headerEnd - starts[i] - 2);
        std::size_t textEnd = i + 1 < starts.size() ? starts[i + 1] - 1 : t.size();
        if (textEnd > 0 && textEnd == t.size() && t.back() == '\n')
            textEnd = t.size() - 1;
        std::size_t equals = header.find('=');
        std::string name(trimmed(std::string_view(header).substr(0, equals)));
        int id = idFromName(name.c_str());
        if (!inTable(id))
            continue;
        const char* text = nullptr;
        if (equals != std::string::npos) {
            std::string earlier(trimmed(std::string_view(header).substr(equals + 1)));
            int from = idFromName(earlier.c_str());
            text = inTable(from) ? textOf[static_cast<std::size_t>(from)] : nullptr;
        } else {
            // The separating line feed becomes the text's end.
            std::size_t begin = std::min(headerEnd + 1, textEnd);
            if (textEnd < t.size())
                t[textEnd] = '\0';
            text = t.c_str() + begin;
        }
        if (text == nullptr || textOf[static_cast<std::size_t>(id)] != nullptr)
            continue;
        textOf[static_cast<std::size_t>(id)] = text;
        data.rows.push_back({id, text});
    }
    return data;
}

const HelpTextData& helpTextData()
{
    static const HelpTextData data = readHelpTextData();
    return data;
}

// Forces the build during static initialisation, before any thread of the program exists.
const HelpTextTable& builtAtStartup = HelpTextTable::instance();

} // namespace

HelpTextTable::HelpTextTable()
{
    for (int id = 0; id < ID_IDCOUNT; ++id) {
        texts_[id] = kEmptyHelpText;
        flags_[id] = 0;
    }
    for (const HelpTextRow& r : helpTextRows()) {
        texts_[r.id] = r.text;
        flags_[r.id] = 0;
    }
}

const std::vector<HelpTextRow>& helpTextRows()
{
    return helpTextData().rows;
}

const HelpTextTable& HelpTextTable::instance()
{
    static const HelpTextTable table;
    return table;
}

const char* HelpTextTable::text(int id) const
{
    return inTable(id) ? texts_[id] : kEmptyHelpText;
}

bool HelpTextTable::hasHelpText(int id) const
{
    return id >= 1 && id < ID_IDCOUNT && texts_[id][0] != '\0';
}

unsigned char HelpTextTable::flag(int id) const
{
    return inTable(id) ? flags_[id] : 0;
}
