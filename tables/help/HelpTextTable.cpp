#include "tables/help/HelpTextTable.h"

#include <cstddef>
#include <iterator>

// The rows, generated from the areas' data files in tables/help/ at build time: constant data, in
// place before any code of the program runs. Each area's list is the run of its rows in the array
// of all rows.
extern const HelpTextRow kHelpTextRows[];
extern const std::size_t kHelpTextRowCount;
extern const std::span<const HelpTextRow> kConfigurationHelpRows;
extern const std::span<const HelpTextRow> kInputsOutputsAndFmHelpRows;
extern const std::span<const HelpTextRow> kScaBs412AndRdsHelpRows;
extern const std::span<const HelpTextRow> kRdsAfUecpAmAndRepairHelpRows;
extern const std::span<const HelpTextRow> kDelossifierToLowLevelBoosterHelpRows;
extern const std::span<const HelpTextRow> kAgcSinglebandAndStereoHelpRows;
extern const std::span<const HelpTextRow> kEnhancersEqAndCompressorsHelpRows;
extern const std::span<const HelpTextRow> kBassClippersAndLimitersHelpRows;

namespace {

// The areas' lists in the order the table enters them, indexed by HelpTextArea.
constexpr const std::span<const HelpTextRow>* kAreaRows[] = {
    &kConfigurationHelpRows,
    &kInputsOutputsAndFmHelpRows,
    &kScaBs412AndRdsHelpRows,
    &kRdsAfUecpAmAndRepairHelpRows,
    &kDelossifierToLowLevelBoosterHelpRows,
    &kAgcSinglebandAndStereoHelpRows,
    &kEnhancersEqAndCompressorsHelpRows,
    &kBassClippersAndLimitersHelpRows,
};
static_assert(std::size(kAreaRows) == static_cast<std::size_t>(HelpTextArea::BassClippersAndLimiters) + 1);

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
    for (const std::span<const HelpTextRow>* area : kAreaRows) {
        for (const HelpTextRow& r : *area) {
            texts_[r.id] = r.text;
            flags_[r.id] = 0;
        }
    }
}

std::span<const HelpTextRow> helpTextRows()
{
    return {kHelpTextRows, kHelpTextRowCount};
}

std::span<const HelpTextRow> helpTextRows(HelpTextArea area)
{
    const auto index = static_cast<std::size_t>(area);
    return index < std::size(kAreaRows) ? *kAreaRows[index] : std::span<const HelpTextRow>();
}

const HelpTextTable& HelpTextTable::instance()
{
    static const HelpTextTable table;
    return table;
}

const char* HelpTextTable::helpText(int id) const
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
