#pragma once

// The names of the settings groups. Each stored setting belongs to a group, and the settings,
// configuration and preset files keep each group in a section named after it. Some groups show
// one name while their file section keeps an older or more general one, hence two names.
// NamePair is header-only so that the item classes can hold one without linking the table set.

#include <cstddef>
#include <string_view>

// A name with an optional alternative; the effective name is the alternative when it is set.
struct NamePair {
    // Longest name kept; longer names are cut.
    static constexpr std::size_t kMaxNameLength = 100;

    // How many names were given when the record was filled: 0, 1 or 2.
    int count = 0;
    // The group's name (zero-terminated).
    char first[kMaxNameLength + 1] = {};
    // When not empty, the name of the group's section in files (zero-terminated).
    char second[kMaxNameLength + 1] = {};

    // An empty record: no names, count 0.
    constexpr NamePair() = default;

    // A record filled from a first and an optional second name (see fill()).
    constexpr NamePair(const char* firstName, const char* secondName = nullptr) { fill(firstName, secondName); }

    // Clears both names and the count; a given first name is copied (at most 100 characters) and
    // sets the count to 1; a given second name is copied likewise and sets the count to 2.
    // A null pointer means "not given".
    constexpr void fill(const char* firstName, const char* secondName = nullptr)
    {
        count = 0;
        copyName(first, nullptr);
        copyName(second, nullptr);
        if (firstName != nullptr) {
            copyName(first, firstName);
            count = 1;
        }
        if (secondName != nullptr) {
            copyName(second, secondName);
            count = 2;
        }
    }

    // The name that files use: the second name when it is not empty, else the first.
    constexpr const char* effectiveName() const { return second[0] != '\0' ? second : first; }

    // The first name as a view.
    constexpr std::string_view firstName() const { return first; }
    // The second name as a view (empty when none).
    constexpr std::string_view secondName() const { return second; }

private:
    static constexpr void copyName(char (&target)[kMaxNameLength + 1], const char* source)
    {
        std::size_t n = 0;
        if (source != nullptr)
            for (; n < kMaxNameLength && source[n] != '\0'; ++n)
                target[n] = source[n];
        for (std::size_t rest = n; rest <= kMaxNameLength; ++rest)
            target[rest] = '\0';
    }
};

// Number of records in settingsSectionNames.
inline constexpr int kSettingsSectionNameCount = 87;

// The settings groups in their fixed order; constant from before start-up until the process
// ends, readable from any thread.
extern const NamePair settingsSectionNames[kSettingsSectionNameCount];

// The records of settingsSectionNames that the file functions name directly, by their place in
// the table: a file function reads and writes the section of a group by the record's effective
// name, as every setting registered under that record does, so both always meet in one section.
enum class SettingsSection : int {
    SoundcardInput = 5,         // "Soundcard - Input"
    SoundcardInput2 = 6,        // "Soundcard - Input 2"
    SoundcardNormalOutput = 7,  // "Soundcard - Normal output"
    Asio = 12,                  // "ASIO"
    Configuration = 20,         // "PelroKVQ Configuration", in files "Quello Tone Configuration"
    GlobalProcessing = 22,      // "Global processing settings", in files "Common"
    DirectSoundcardAccess = 26, // the "Direct soundcard access" record without a second name
    Bs412 = 32,                 // the "BS412" record without a second name
    ClipperCommon = 67,         // the "Clipper" record with "Common"
    Microphone = 77,            // "Microphone"
    PresetInfo = 85,            // "Preset info"
    RecentPresets = 86,         // "Recent presets"
};

// The record at that place of the table.
constexpr const NamePair& settingsSection(SettingsSection which)
{
    return settingsSectionNames[static_cast<int>(which)];
}

// The name of that group's section in files: the record's effective name.
inline const char* sectionFileName(SettingsSection which)
{
    return settingsSection(which).effectiveName();
}

// The record with this first name and this second name (empty: a record without one), or null.
// The pair tells apart the records that share a first name ("Clipper" with "Common" or with
// "Lossy compression output optimization").
const NamePair* findSettingsSection(std::string_view firstName, std::string_view secondName = {});
