#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class IniSectionMap;
class PresetRow;
class SettingsItem;

// One preset known to the instance's preset catalogue: a user preset (a file in the presets
// folder), a built-in preset, or a working record that describes settings while they are saved,
// imported or exported. One fixed block of integers, flags and zero-terminated 8-bit texts (and
// the content states): every text lives in the record itself, so the address a text accessor
// gives stays valid while the record lives, and rows and dialogs need only the record's
// address. Setters cut longer texts and fill the rest of the field with zeros.
class PresetRecord {
public:
    // Text capacities in characters; each field holds one byte more for the terminating zero.
    static constexpr std::size_t kFileNameChars = 384;
    static constexpr std::size_t kNameChars = 64;
    static constexpr std::size_t kAuthorChars = 64;
    static constexpr std::size_t kDescriptionChars = 384;
    static constexpr std::size_t kDateTextChars = 64;
    static constexpr std::size_t kFormatChars = 256;
    static constexpr std::size_t kSoftwareChars = 32;
    // Whole sizes of the number texts, the terminating zero included.
    static constexpr std::size_t kRankTextBytes = 12;
    static constexpr std::size_t kTimeTextBytes = 64;
    static constexpr std::size_t kNumberTextBytes = 64;
    // The combined display text: a whole name, " - " and a whole author, and the zero.
    static constexpr std::size_t kDisplayTextBytes = kNameChars + 3 + kAuthorChars + 1;

    // A record in its initial state; working marks the catalogue's working record.
    explicit PresetRecord(bool working = false);

    // --- Kind and catalogue marks ---

    // True for a working record (never in the catalogue's lists).
    bool isWorkingRecord() const { return workingRecord_; }
    // True for a built-in preset (no file in the presets folder).
    bool isBuiltIn() const { return builtIn_; }
    void setBuiltIn(bool on) { builtIn_ = on; }
    // Index in the shown list after the last rescan, -1 while not listed.
    int32_t listPosition() const { return listPosition_; }
    void setListPosition(int32_t position) { listPosition_ = position; }
    // Built in, or found by the last rescan.
    bool isPresent() const { return present_; }
    void setPresent(bool on) { present_ = on; }
    // The last rescan did not find the file.
    bool isMissing() const { return missing_; }
    void setMissing(bool on) { missing_ = on; }
    // The browser row that shows the record: null until a row is made for it; the row sets it
    // when it is built and clears it when it goes, so a browser built later makes a row again.
    PresetRow* row() const { return row_; }
    void setRow(PresetRow* row) { row_ = row; }

    // --- Recent-load rank ---

    // -1 when not loaded since listed; larger for a later load.
    int32_t recentRank() const { return recentRank_; }
    // The rank as "%d" text.
    std::string_view recentRankText() const { return recentRankText_; }
    // Stores the rank and its text.
    void setRecentRank(int32_t rank);

    // --- Header texts (views of the record's own zero-terminated fields) ---

    std::string_view fileName() const { return fileName_; }
    std::string_view name() const { return name_; }
    std::string_view author() const { return author_; }
    std::string_view description() const { return description_; }
    // A further line under the description; every record starts with it empty and nothing
    // fills it, so it is empty in every record.
    std::string_view dateText() const { return dateText_; }
    std::string_view format() const { return format_; }
    std::string_view softwareVersion() const { return softwareVersion_; }
    std::string_view softwareName() const { return softwareName_; }
    std::string_view softwareClass() const { return softwareClass_; }
    int32_t latencySamples() const { return latencySamples_; }

    // The record's combined display text: the name, then " - " and the author when the record
    // has one (the name alone otherwise).
    std::string_view displayText() const { return displayText_; }
    // Rebuilds the combined display text from the name and the author as they are now.
    void updateDisplayText();

    // The file name keeps its first 384 bytes.
    void setFileName(std::string_view text);
    // The header texts keep as many bytes as their field holds, cut between UTF-8 characters. The
    // name and the author rebuild the display text after the copy.
    void setName(std::string_view text);
    void setAuthor(std::string_view text);
    void setDescription(std::string_view text);
    void setFormat(std::string_view text);
    void setSoftwareVersion(std::string_view text);
    void setSoftwareName(std::string_view text);
    void setSoftwareClass(std::string_view text);
    void setLatency(int32_t samples) { latencySamples_ = samples; }

    // Takes every header field, the creation time and the content states of another record
    // (what reading a preset file fills) and rebuilds the display text; kind, file name, marks
    // and rank stay.
    void takeHeaderFrom(const PresetRecord& read);

    // True when text equals the file name over the first 384 characters.
    bool hasFileName(std::string_view text) const;

    // --- Creation time ---

    // Seconds since 1970 UTC; 0 for a built-in record whatever is stored.
    int64_t creationTime() const { return builtIn_ ? 0 : creationTime_; }
    // The stored time, also for built-in records.
    int64_t storedCreationTime() const { return creationTime_; }
    // Local "%04d-%02d-%02d %02d:%02d:%02d", or "-/-" for built-in records and time 0.
    std::string_view creationTimeText() const { return creationTimeText_; }
    // Stores the time and rebuilds its text.
    void setCreationTime(int64_t seconds);
    // Writes the stored time as a plain decimal number ("%lld") into the record's number text
    // and returns that text (valid until the next call).
    std::string_view creationTimeDecimal();

    // Composes the file name in folder from author, name and the UTC creation stamp and claims
    // it with an exclusive create: the first free candidate of no number, ".1" ... ".999" wins.
    // A file of the candidate's name moves on to the next; a folder of the name makes it final
    // without a claimed file, and the write into it fails. The exclusive create, not a test for
    // a file followed by a later write, keeps another writer from taking the name between them.
    // False (with a message on the error stream) when no candidate is free, the name would be
    // longer than 384 characters, or the folder cannot take the file; the file name then holds
    // the last candidate tried.
    bool makeUniqueFileName(const std::string& folder);

    // The part of a name that a preset file name keeps: "!@#()", digits and ASCII letters stay,
    // every other byte becomes "_".
    static std::string filterNameCharacters(std::string_view text, std::size_t limit);

    // --- Content states ---

    // Group identifier (or other-settings identifier) to 1 contained, 0 not contained, -1
    // unknown.
    const std::unordered_map<int32_t, int32_t>& contentFlags() const { return contentFlags_; }
    // The state of one group; -1 when the map has no entry.
    int32_t contentState(int32_t rawId) const;
    // Stores the state of one group.
    void setContentState(int32_t rawId, int32_t state) { contentFlags_[rawId] = state; }
    // Resolves every root group (and its children), in order, against a parsed preset text.
    // Node is the model's sub-level node, whose type lives with the window above this folder:
    // what is read of it is its item (the group's sub-level item), its raw identifier `id` (a
    // group identifier, or 14639 + the group for the node of a group's other settings) and its
    // owned child nodes in order. The model instantiates it over its own roots.
    template <class Node>
    void computeContentStates(const std::vector<std::unique_ptr<Node>>& roots, const IniSectionMap& map)
    {
        for (const auto& root : roots)
            if (root != nullptr)
                resolveGroupContent(map, *root);
    }
    // Resolves one group after its children, stores every result and returns the group's state.
    template <class Node>
    int32_t resolveGroupContent(const IniSectionMap& map, const Node& node)
    {
        // 0 when any child is 0, else 1 when any child is 1, else -1.
        int32_t combined = -1;
        for (const auto& child : node.children) {
            const int32_t s = resolveGroupContent(map, *child);
            if (s == 0)
                combined = 0;
            else if (s == 1 && combined != 0)
                combined = 1;
        }
        return storeGroupContent(map, node.id, node.item, combined);
    }
    // Bits of the groups the preset holds: 1 repair, 2 processing, 4 FM (any of FM, FM signal,
    // FM RDS), 8 configuration, 16 AM, 32 HD. A group counts when its state is not 0, so an
    // unknown state (-1) counts; a group without a state does not.
    int32_t contentMask() const;

private:
    // The steps of a group after its children's combination: its "Contains" line, else the
    // combination, else what the text's sections and keys suggest; stored under rawId.
    int32_t storeGroupContent(const IniSectionMap& map, int32_t rawId, const SettingsItem* item, int32_t combined);

    bool workingRecord_ = false;
    bool builtIn_ = false;
    int32_t listPosition_ = -1;
    int32_t recentRank_ = -1;
    char fileName_[kFileNameChars + 1] = {};
    char name_[kNameChars + 1] = {};
    char author_[kAuthorChars + 1] = {};
    char description_[kDescriptionChars + 1] = {};
    char dateText_[kDateTextChars + 1] = {};
    char format_[kFormatChars + 1] = {};
    char softwareVersion_[kSoftwareChars + 1] = {};
    char softwareName_[kSoftwareChars + 1] = {};
    char softwareClass_[kSoftwareChars + 1] = {};
    char recentRankText_[kRankTextBytes] = {'-', '1'};
    int32_t latencySamples_ = 0;
    bool present_ = true;
    bool missing_ = false;
    int64_t creationTime_ = 0;
    char creationTimeText_[kTimeTextBytes] = {};
    std::unordered_map<int32_t, int32_t> contentFlags_;
    char numberText_[kNumberTextBytes] = {};
    // Behind the record's own fields, so that they keep their order: the browser row that shows
    // the record (see row()).
    PresetRow* row_ = nullptr;
    // Behind the record's own fields, so that they keep their order: the display text that the
    // name and author setters, the preset list's commands, the load mark and the rank clear
    // rebuild. Empty while the name and the author are.
    char displayText_[kDisplayTextBytes] = {};
};

// Copies at most the first 384 bytes of a preset file name into destination and fills the rest
// of those 384 bytes with zeros; writes no terminator of its own, so destination is a zeroed
// buffer longer than 384 bytes.
void copyPresetFileName(char* destination, std::string_view text);

// "Contains " + ("other " when other) + name + " settings": the key of a group's content line.
std::string preset_contains_text(std::string_view contentName, bool other);

// The content state that a preset text's sections and keys suggest for one group (a node's raw
// identifier and its sub-level item, whose section is the group's own), for texts without a
// decisive "Contains" line; stores nothing.
int32_t groupContentFromValues(const IniSectionMap& map, int32_t rawId, const SettingsItem* item);

// Removes an empty file that makeUniqueFileName claimed when nothing was written into it.
void discardClaimedPresetFile(const std::string& path);
