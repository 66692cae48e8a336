#include "tables/help/HelpTextTable.h"

#include "platform/ProcessorBuild.h"

#include <cstddef>
#include <cstdint>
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

// The default fills store whole vectors of 16 bytes (the baseline build) or 32 bytes (the wide
// build) at aligned addresses, with element stores before the first vector boundary and after the
// last whole vector; an array that is not 4-byte aligned (never the case for the table's own,
// which lie at their members' alignment) is filled element by element. The vector types may alias
// what they store into: the text slots are written as pointer-sized words.
typedef std::uintptr_t Words16 __attribute__((vector_size(16), may_alias));
typedef std::uintptr_t Words32 __attribute__((vector_size(32), may_alias));
typedef unsigned char Bytes16 __attribute__((vector_size(16), may_alias));
typedef unsigned char Bytes32 __attribute__((vector_size(32), may_alias));

template <typename Vector, typename Element, typename Word>
inline void fillStores(Element* slots, int count, Element value, Word word)
{
    static_assert(sizeof(Element) == sizeof(Word));
    constexpr std::size_t kVectorBytes = sizeof(Vector);
    constexpr int kPerVector = static_cast<int>(kVectorBytes / sizeof(Element));
    const auto address = reinterpret_cast<std::uintptr_t>(slots);
    int i = 0;
    if (address % 4 == 0) {
        const std::size_t misalign = address % kVectorBytes;
        const int head = misalign == 0 ? 0 : static_cast<int>((kVectorBytes - misalign) / sizeof(Element));
        for (; i < head && i < count; ++i)
            slots[i] = value;
        Vector v;
        for (int k = 0; k < kPerVector; ++k)
            v[k] = word;
        for (; i + kPerVector <= count; i += kPerVector)
            *reinterpret_cast<Vector*>(slots + i) = v;
    }
    for (; i < count; ++i)
        slots[i] = value;
}

} // namespace

// The fills stay stores: the compilers would otherwise turn the loops of zero bytes into a call
// of the library's memset, and the build calls nothing.
#if defined(__clang__)
#define HELP_TABLE_STORES_ONLY __attribute__((no_builtin("memset")))
#elif defined(__GNUC__)
#define HELP_TABLE_STORES_ONLY __attribute__((optimize("no-tree-loop-distribute-patterns")))
#else
#define HELP_TABLE_STORES_ONLY
#endif

HelpTextTable::Build HelpTextTable::processorBuild()
{
    // The processor's build is read from its feature word once; this table's static initialiser
    // may be the first code of the program to ask, and the first ask runs the detection.
    return ProcessorBuild::current() == ProcessorBuild::Build::Wide ? Build::Wide : Build::Baseline;
}

HelpTextTable::HelpTextTable() : HelpTextTable(processorBuild()) {}

HelpTextTable::HelpTextTable(Build which)
{
    build(which);
}

void HelpTextTable::build(Build which)
{
    if (which == Build::Wide)
        buildWide();
    else
        buildBaseline();
}

template <bool Wide>
inline void HelpTextTable::buildBody()
{
    const auto emptyWord = reinterpret_cast<std::uintptr_t>(kEmptyHelpText);
    if constexpr (Wide) {
        fillStores<Words32, const char*>(texts_, ID_IDCOUNT, kEmptyHelpText, emptyWord);
        fillStores<Bytes32, unsigned char, unsigned char>(flags_, ID_IDCOUNT, 0, 0);
    } else {
        fillStores<Words16, const char*>(texts_, ID_IDCOUNT, kEmptyHelpText, emptyWord);
        fillStores<Bytes16, unsigned char, unsigned char>(flags_, ID_IDCOUNT, 0, 0);
    }
    // The rows name the identifiers that have a text. The empty text is not assigned to further
    // identifiers one by one: no list names them, and the fill has given every slot the empty
    // text already.
    for (const std::span<const HelpTextRow>* area : kAreaRows) {
        for (const HelpTextRow& r : *area) {
            texts_[r.id] = r.text;
            flags_[r.id] = 0;
        }
    }
}

// The baseline build of the fill and the rows' stores; nothing is called.
HELP_TABLE_STORES_ONLY __attribute__((flatten)) void HelpTextTable::buildBaseline()
{
    buildBody<false>();
}

#if defined(__x86_64__) || defined(__i386__)
// The same for processors with AVX2 and FMA: the fill's stores are 32 bytes wide.
HELP_TABLE_STORES_ONLY __attribute__((target("avx2,fma"), flatten)) void HelpTextTable::buildWide()
{
    buildBody<true>();
}
#else
// No wide build on this processor family: the baseline stands in.
void HelpTextTable::buildWide()
{
    buildBaseline();
}
#endif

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
