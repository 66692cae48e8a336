#include "tables/HelpTextTable.h"

namespace {

// The one empty text that every identifier without help points at.
const char kEmptyHelpText[] = "";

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
    for (int row = 0; row < kHelpTextRowCount; ++row) {
        const HelpTextRow& r = kHelpTextRows[row];
        // The rows are generated and checked, but a slot outside the table is never written.
        if (!inTable(r.id) || r.text == nullptr)
            continue;
        texts_[r.id] = r.text;
        flags_[r.id] = 0;
    }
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
