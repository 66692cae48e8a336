#pragma once

#include "params/LabelPair.h"
#include "settings/PageLiveValues.h"
#include "params/OptionEntry.h"

#include <array>
#include <cstdint>
#include <string>
#include <type_traits>
#include <utility>

class PageContext;
class PageEnvironment;
class SettingsItem;

// What kind of item a page row registers. The common kinds are built from the row's fields;
// a Custom row builds its item with its own factory (meters, popups, scopes and the like).
enum class ItemKind : uint8_t {
    Rule,         // RuleItem: a heading (caption = labels[0], flag 1, ruleNumber, -1, -1)
    Begin,        // BeginItem: a section marker (caption = labels[0])
    SubLevel,     // SubLevelItem: a page (depth, group name, section, labels)
    Enum,         // EnumItem over fixed or per-tree options
    DeviceChoice, // DeviceChoiceItem: an Enum row over a device list
    Switch,       // PopupButtonItem (mode, inverted)
    Number,       // NumericItem of kind TYPE_FLOAT (min, max, scale, format, curve, factor)
    Decibel,      // FloatItem: a linear factor shown in dB (also reference)
    Tilt,         // TiltItem: limit = max
    Integer,      // Int64Item of kind TYPE_INT
    Hex,          // HexItem (digits)
    Decimal,      // DecItem (digits)
    Text,         // StringItem (maxLength)
    DisplayText,  // TextItem of kind TYPE_DISPLAYTEXT (maxLength)
    Button,       // ButtonItem running press()
    Custom,       // built by make()
};

// The settings-file sections (the group labels a value item carries).
enum class Section : uint8_t {
    None,
    Configuration,   // "PelroKVQ Configuration", stored as "Quello Tone Configuration"
    Common,          // "Global processing settings", stored as "Common"
    SkinAndSizes,    // "Skin and sizes"
    Polling,         // "Polling", stored as "Quello Tone Dynamic Settings"
    PresetInfo,      // "Preset info"
    SoundcardInput,  // "Soundcard - Input"
    Asio,            // "ASIO"
    SoundcardInput2, // "Soundcard - Input 2"
    NormalOutput,    // "Soundcard - Normal output"
    LowLatency,      // "Low latency output"
    SelfTest,        // "I/O self test"
    QuickAdjust,     // "Quick adjust"
    Stereo,          // "Stereo"
    Rurez,           // "Rurez"
    PhaseEqualizer,  // "Phase Equalizer"
};

// The group labels of a section (display name and stored name).
LabelPair sectionLabels(Section section);

// A key, value name or label of one of a page's numbered rows ("GlPS%4d", "Thread %d|%%.1f %%%%"):
// the format printed with the row's number. Pages build these texts once, into tables of their own
// that outlive every row that points into them. The tree's scratch texts do not serve them: the
// tables are made before any tree exists, and their rows point at the texts for the page's life,
// far past the eight hand-outs after which a scratch text is written over.
std::string rowText(const char* format, int number);

// Where an enumerated row's options come from when they are not a fixed list.
enum class Options : uint8_t {
    Fixed,           // row.options()
    None,            // no options at all (don't-show flags)
    Input1Devices,
    Input2Devices,
    OutputDevices,
    AsioDrivers,
    CpuPresets,
    CpuLatency,
    CpuThroughput,
    Processors,
    Languages,
};

// What the builder sets on an item right after registering it (bits of PageRow::after).
enum AfterRegistration : uint32_t {
    kVisibleFollowsEnabled = 1u << 0,
    kShownFollowsEnabled = 1u << 1,
    kNotStored = 1u << 2,
    kNoReset = 1u << 3,            // stored values are never restored (reset permission 0)
    kKeepsGroupValue = 1u << 4,    // left alone when a settings group takes stored values
    kNotTranslated = 1u << 5,
    kHidden = 1u << 6,
    kNotShown = 1u << 7,           // off its page
    kNotFromAnyFile = 1u << 8,     // a file's value never reaches it
    kInstanceFileOnly = 1u << 9,   // only the instance's complete settings file sets it
    kTakeForce = 1u << 10,         // construction leaves no pending forced refresh
    kNotEditable = 1u << 11,       // a read-out: its controls take no input
    kTextFlag = 1u << 12,          // display texts: the item's text flag (the long messages)
    kMadeVisible = 1u << 13,       // made visible (withVisible(true)), as some builders ask
    kStored = 1u << 14,            // stored (setStored(true)), as some builders ask
};

// The kind of a live value a row is bound to.
enum class LiveType : uint8_t { None, Float, Int, Flag, Mask, Text };

// A bound live value: its type and where it lies in the instance's live values.
struct LiveRef {
    LiveType type = LiveType::None;
    void* (*address)(PageLiveValues&) = nullptr;

    // The binding of a field; the field's type gives the kind (float, int32_t, bool, the 64-bit
    // mask of a placement, or a text).
    template <typename T>
    static constexpr LiveRef of(void* (*address)(PageLiveValues&))
    {
        using U = std::remove_cvref_t<T>;
        if constexpr (std::is_same_v<U, float>)
            return {LiveType::Float, address};
        else if constexpr (std::is_same_v<U, bool>)
            return {LiveType::Flag, address};
        else if constexpr (std::is_same_v<U, uint64_t>)
            return {LiveType::Mask, address};
        else if constexpr (std::is_same_v<U, std::string>)
            return {LiveType::Text, address};
        else {
            static_assert(std::is_same_v<U, int32_t> || std::is_same_v<U, uint32_t>, "a live value of another type");
            return {LiveType::Int, address};
        }
    }
};

// The binding of a field of PageLiveValues, named by its path ("display.windowX").
#define PAGE_LIVE(path)                                                                                    \
    LiveRef::of<decltype(std::declval<PageLiveValues&>().path)>(                                          \
        [](PageLiveValues& v) -> void* { return &v.path; })

// A row's required level that makes the first refresh step over the item (section markers).
inline constexpr int32_t kSkipRow = -1000;

// Where a colour setting's entry lies in the theme record of the live values.
using ColourEntryRef = uint32_t* (*)(PageLiveValues&);

// The rules of a row, run on its item at the row's place of a pass (PageContext::item()).
using EnabledRule = bool (*)(PageContext&);
using ItemRule = void (*)(PageContext&);
using ItemFactory = SettingsItem* (*)(PageContext&);
using ButtonPress = void (*)(PageEnvironment&);

// One row of a page: the item the builder registers, its display-slot constants for the first
// refresh and its rules for each pass. A page is a table of rows in display order; builder and
// passes walk the same table, so they cannot drift apart. Rows are written with designated
// initialisers in the order of the fields below and name only what they need.
struct PageRow {
    // --- The item ---
    int32_t id = -1;
    ItemKind kind = ItemKind::Rule;
    const char* key = "";                    // short key, at most 8 characters
    const char* name = nullptr;              // value name (first text of the extra labels)
    const char* fileName = nullptr;          // stored name, when it differs from name
    std::array<const char*, 4> labels{};     // label variants, longest first
    Section section = Section::None;
    int32_t depth = 0;                       // sub-level depth
    const char* group = nullptr;             // sub-level group name
    int32_t ruleNumber = 1;                  // heading number
    double min = 0.0;
    double max = 0.0;
    double scale = 0.0;                      // the numeric items' upper range
    int32_t format = 0;                      // resolution code
    double curve = 1.0;
    double reference = 1.0;                  // decibel items
    double factor = 1.0;                     // display factor
    int32_t digits = 0;                      // hexadecimal and decimal items
    ColourEntryRef colourEntry = nullptr;    // hexadecimal items: a theme colour's entry
    int32_t maxLength = 0;                   // text items
    Options optionSource = Options::Fixed;
    OptionList (*options)() = nullptr;
    bool unknownAllowed = false;
    int32_t limit = 0;                       // enumerated items' value limit
    bool asList = false;
    int32_t mode = 0;                        // switches
    bool inverted = false;
    double initial = 0.0;                    // start value without a live binding
    const char* initialText = "";
    LiveRef live = {};                       // the live value (start value, page state, read-out)
    double (*start)(PageContext&) = nullptr; // start value read when the page is built (before live)
    std::string (*startText)(PageContext&) = nullptr;
    uint32_t after = 0;                      // AfterRegistration bits
    int32_t width = 0;                       // display width (0: keep)
    int32_t height = -1;                     // display height (-1: keep)
    ItemFactory make = nullptr;              // Custom rows
    ButtonPress press = nullptr;             // Button rows
    int32_t index = 0;                       // thread or schedule row of a repeated row
    // --- First refresh ---
    int32_t level = 100;                     // required level, or kSkipRow
    int32_t mask = 0;                        // category mask
    // --- Rules ---
    EnabledRule enabled = nullptr;           // enabled-state pass (none: enabled)
    ItemRule build = nullptr;                // builder, after registration
    ItemRule first = nullptr;                // first refresh (none: the state rule)
    ItemRule state = nullptr;                // every pass: the state rule
    ItemRule pageState = nullptr;            // page-state pass, after the state rule
    ItemRule readout = nullptr;              // read-out pass, after the state rule
    bool languageStatement = false;          // the language item's shared statement
};
