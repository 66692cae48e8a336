#include "settings/PresetRecord.h"

#include "core/TerminalText.h"
#include "params/ParamIds.h"
#include "params/SubLevelItem.h"
#include "params/Utf8Cut.h"
#include "platform/FileSync.h"
#include "settings/IniSectionMap.h"
#include "settings/PresetContentTables.h"
#include "settings/PresetFiles.h"
#include "tables/SectionNames.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace {

// A node for a group's other settings carries the group's identifier plus this (no item has an
// identifier this large).
constexpr int32_t kOtherGroupOffset = 14639;

// Stores a header text in a field of capacity characters (and one byte more): the text up to its
// first zero byte, at most capacity bytes of it, and zeros in the rest of the field. A longer
// text is cut between UTF-8 characters, so that a long name from a file is written back and
// shown as whole characters.
void storeText(char* field, std::size_t capacity, std::string_view text)
{
    text = text.substr(0, text.find('\0'));
    const std::size_t n = text.size() > capacity ? wholeCharacterLength(text.data(), capacity) : text.size();
    if (n > 0)
        std::memcpy(field, text.data(), n);
    std::memset(field + n, 0, capacity + 1 - n);
}

bool isKeptNameCharacter(unsigned char c)
{
    return c == '!' || c == '@' || c == '#' || c == '(' || c == ')' || (c >= '0' && c <= '9')
        || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool present(const IniSectionMap& map, std::string_view section, std::string_view key)
{
    static const std::string notSet = "__NOT_SET__";
    return map.value(section, key, notSet) != notSet;
}

} // namespace

PresetRecord::PresetRecord(bool working) : workingRecord_(working) {}

void PresetRecord::setRecentRank(int32_t rank)
{
    recentRank_ = rank;
    std::snprintf(recentRankText_, sizeof recentRankText_, "%d", static_cast<int>(rank));
}

void PresetRecord::setFileName(std::string_view text) { copyPresetFileName(fileName_, text); }
void PresetRecord::updateDisplayText()
{
    // Name and author are whole characters within their fields, so the combination always fits.
    if (author_[0] != '\0')
        std::snprintf(displayText_, sizeof displayText_, "%s - %s", name_, author_);
    else
        std::snprintf(displayText_, sizeof displayText_, "%s", name_);
}

void PresetRecord::setName(std::string_view text)
{
    storeText(name_, kNameChars, text);
    updateDisplayText();
}

void PresetRecord::setAuthor(std::string_view text)
{
    storeText(author_, kAuthorChars, text);
    updateDisplayText();
}

void PresetRecord::setDescription(std::string_view text) { storeText(description_, kDescriptionChars, text); }
void PresetRecord::setFormat(std::string_view text) { storeText(format_, kFormatChars, text); }
void PresetRecord::setSoftwareVersion(std::string_view text) { storeText(softwareVersion_, kSoftwareChars, text); }
void PresetRecord::setSoftwareName(std::string_view text) { storeText(softwareName_, kSoftwareChars, text); }
void PresetRecord::setSoftwareClass(std::string_view text) { storeText(softwareClass_, kSoftwareChars, text); }

void PresetRecord::takeHeaderFrom(const PresetRecord& read)
{
    std::memcpy(name_, read.name_, sizeof name_);
    std::memcpy(author_, read.author_, sizeof author_);
    std::memcpy(description_, read.description_, sizeof description_);
    std::memcpy(format_, read.format_, sizeof format_);
    std::memcpy(softwareVersion_, read.softwareVersion_, sizeof softwareVersion_);
    std::memcpy(softwareName_, read.softwareName_, sizeof softwareName_);
    std::memcpy(softwareClass_, read.softwareClass_, sizeof softwareClass_);
    latencySamples_ = read.latencySamples_;
    setCreationTime(read.creationTime_);
    contentFlags_ = read.contentFlags_;
    updateDisplayText();
}

bool PresetRecord::hasFileName(std::string_view text) const
{
    return text.substr(0, kFileNameChars) == fileName();
}

void PresetRecord::setCreationTime(int64_t seconds)
{
    creationTime_ = seconds;
    std::memset(creationTimeText_, 0, sizeof creationTimeText_);
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm local {};
    if (builtIn_ || seconds == 0 || localtime_r(&t, &local) == nullptr) {
        std::memcpy(creationTimeText_, "-/-", 3);
        return;
    }
    std::snprintf(creationTimeText_, sizeof creationTimeText_, "%04d-%02d-%02d %02d:%02d:%02d",
                  local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                  local.tm_sec);
}

std::string_view PresetRecord::creationTimeDecimal()
{
    std::snprintf(numberText_, sizeof numberText_, "%lld", static_cast<long long>(creationTime_));
    return numberText_;
}

std::string PresetRecord::filterNameCharacters(std::string_view text, std::size_t limit)
{
    std::string out;
    for (std::size_t i = 0; i < text.size() && i < limit; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        out += isKeptNameCharacter(c) ? static_cast<char>(c) : '_';
    }
    return out;
}

bool PresetRecord::makeUniqueFileName(const std::string& folder)
{
    std::string stem = folder;
    stem += filterNameCharacters(author_, kAuthorChars);
    stem += "_-_";
    stem += filterNameCharacters(name_, kNameChars);

    int64_t seconds = builtIn_ ? 0 : creationTime_;
    if (seconds == -1)
        seconds = static_cast<int64_t>(std::time(nullptr));
    std::time_t t = static_cast<std::time_t>(seconds);
    std::tm utc {};
    if (gmtime_r(&t, &utc) == nullptr) {
        t = 0;
        gmtime_r(&t, &utc);
    }
    char stamp[96];
    std::snprintf(stamp, sizeof stamp, "_-_%04d-%02d-%02d_%02d-%02d-%02d", utc.tm_year + 1900,
                  utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec);
    stem += stamp;

    for (int k = 0; k <= 999; ++k) {
        std::string candidate = stem;
        if (k > 0) {
            candidate += '.';
            candidate += std::to_string(k);
        }
        candidate += ".kps";
        setFileName(candidate);
        if (candidate.size() > kFileNameChars) {
            std::fprintf(stderr, "Preset file name is longer than %zu characters: %s\n",
                         kFileNameChars, terminalText(candidate).c_str());
            return false;
        }
        switch (file_createExclusive(candidate)) {
        case ExclusiveCreate::Created:
            return true;
        case ExclusiveCreate::AlreadyExists:
            // A folder of the name ends the search with that name: the save then fails on it
            // rather than reading a folder as a preset taken.
            if (file_isFolder(candidate))
                return true;
            continue;
        case ExclusiveCreate::Failed:
            std::fprintf(stderr, "Cannot create preset file %s\n", terminalText(candidate).c_str());
            return false;
        }
    }
    const std::string shown = terminalText(stem);
    std::fprintf(stderr, "No free preset file name: %s.kps and %s.1.kps to %s.999.kps all exist\n",
                 shown.c_str(), shown.c_str(), shown.c_str());
    return false;
}

int32_t PresetRecord::contentState(int32_t rawId) const
{
    const auto it = contentFlags_.find(rawId);
    return it == contentFlags_.end() ? -1 : it->second;
}

int32_t PresetRecord::storeGroupContent(const IniSectionMap& map, int32_t rawId, const SettingsItem* item,
                                       int32_t combined)
{
    // The group's content name is its title; a node without one (a plain heading) stays unknown
    // and passes nothing of its children up.
    const auto* sub = dynamic_cast<const SubLevelItem*>(item);
    const char* contentName = sub != nullptr && sub->isGroup() ? sub->groupTitle() : nullptr;
    int32_t state = -1;
    if (contentName != nullptr && contentName[0] != '\0') {
        std::string key = preset_contains_text(contentName, rawId >= kOtherGroupOffset);
        if (key.size() > 100)
            key.resize(100);
        static const std::string unset = "-1";
        const std::string& v = map.value(kPresetInfoSection, key, unset);
        if (v == "1" || v == "Yes")
            state = 1;
        else if (v == "0" || v == "No")
            state = 0;
        else if (combined != -1)
            state = combined;
        else
            state = groupContentFromValues(map, rawId, item);
    }
    contentFlags_[rawId] = state;
    return state;
}

int32_t PresetRecord::contentMask() const
{
    // Any state but 0 counts (an unknown one too); a group the map lacks does not.
    auto holds = [this](int32_t id) {
        const auto it = contentFlags_.find(id);
        return it != contentFlags_.end() && it->second != 0;
    };
    int32_t mask = 0;
    if (holds(ID_SUBLEVEL_TOP1))
        mask |= 1;
    if (holds(ID_SUBLEVEL_TOP2))
        mask |= 2;
    if (holds(ID_SUBLEVEL_FM) || holds(ID_SUBLEVEL_FM_SIGNAL) || holds(ID_SUBLEVEL_FM_RDS))
        mask |= 4;
    if (holds(ID_SUBLEVEL_GLOBAL))
        mask |= 8;
    if (holds(ID_SUBLEVEL_AM))
        mask |= 16;
    if (holds(ID_SUBLEVEL_HD))
        mask |= 32;
    return mask;
}

std::string preset_contains_text(std::string_view contentName, bool other)
{
    std::string text = "Contains ";
    if (other)
        text += "other ";
    text += contentName;
    text += " settings";
    return text;
}

int32_t groupContentFromValues(const IniSectionMap& map, int32_t rawId, const SettingsItem* item)
{
    // The group's own section, as files name it.
    const LabelPair* labels = item != nullptr ? item->groupLabels() : nullptr;
    const std::string_view ownSection = labels != nullptr ? std::string_view(labels->lookupName()) : std::string_view();
    const bool otherNode = rawId >= kOtherGroupOffset;
    static const char* const oldStyle[] = {"Contains Configuration", "Contains Cleanup",
                                           "Contains Processing", "Contains FM"};
    bool oldStylePresent = false;
    for (const char* line : oldStyle) {
        if (present(map, kPresetInfoSection, line)) {
            oldStylePresent = true;
            break;
        }
    }
    if (present(map, kPresetInfoSection, "Contains Processing settings"))
        return -1;

    int32_t g = otherNode ? rawId - kOtherGroupOffset : rawId;
    if (oldStylePresent) {
        const char* line = nullptr;
        if (g == ID_SUBLEVEL_GLOBAL)
            line = "Contains Configuration";
        else if (g == ID_SUBLEVEL_FM || g == ID_SUBLEVEL_AM)
            line = "Contains FM";
        else if (g == ID_SUBLEVEL_TOP1)
            line = "Contains Cleanup";
        else if (g == ID_SUBLEVEL_TOP2)
            line = "Contains Processing";
        if (line != nullptr) {
            static const std::string unset = "-1";
            const std::string& v = map.value(kPresetInfoSection, line, unset);
            if (v == "0")
                return 0;
            if (v == "1")
                return 1;
        }
    }
    if (otherNode && g == ID_SUBLEVEL_TOP2)
        return present(map, sectionFileName(SettingsSection::GlobalProcessing), "Pre amplifier") ? 1 : -1;

    for (const ContentGroupFold& fold : kContentGroupFolds) {
        if (fold.group == g) {
            g = fold.foldedTo;
            break;
        }
    }
    for (const ContentKeyTest& test : kContentKeyTests) {
        if (test.group == g) {
            const std::string_view section =
                test.section != nullptr ? std::string_view(test.section->effectiveName()) : ownSection;
            return present(map, section, test.key) ? 1 : -1;
        }
    }
    for (const int32_t group : kContentSectionTestGroups) {
        if (group == g)
            return (labels != nullptr ? map.hasSection(*labels) : map.hasSection(ownSection)) ? 1 : -1;
    }
    return -1;
}

void copyPresetFileName(char* destination, std::string_view text)
{
    text = text.substr(0, text.find('\0'));
    const std::size_t n = std::min(text.size(), PresetRecord::kFileNameChars);
    if (n > 0)
        std::memcpy(destination, text.data(), n);
    std::memset(destination + n, 0, PresetRecord::kFileNameChars - n);
}

void discardClaimedPresetFile(const std::string& path)
{
    if (!path.empty() && file_size(path) == 0)
        file_remove(path);
}
