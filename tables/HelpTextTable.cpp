#include "tables/HelpTextTable.h"

#include <cstddef>

// The rows, generated from tables/data/HelpTexts.txt at build time: constant data, in place
// before any code of the program runs.
extern const HelpTextRow kHelpTextRows[];
extern const std::size_t kHelpTextRowCount;

namespace {

// The one empty text that every identifier without help points at.
constexpr char kEmptyHelpText[] = "";

bool inTable(int id)
{
    return id >= 0 && id < ID_IDCOUNT;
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

std::span<const HelpTextRow> helpTextRows()
{
    return {kHelpTextRows, kHelpTextRowCount};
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
