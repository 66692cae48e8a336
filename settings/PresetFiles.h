#pragma once

#include "tables/SectionNames.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

class IniSectionMap;
class PresetRecord;

// The "Preset info" header of settings and preset files: what the writer puts there and how a
// preset record is filled from it. The description is stored escaped; name, author and format
// are stored as they are (a backslash is a backslash), each kept on its one line, so that no
// text of a record can end its line or open a section or key.

// The section of the header: the file section of the "Preset info" settings group.
inline const char* const kPresetInfoSection = sectionFileName(SettingsSection::PresetInfo);
// Header texts of the software that writes the file.
// The version the files are written for, which loaders read to pick how texts are escaped; it
// names the file format, so it stays as it is when the program's version moves on.
inline constexpr const char* kSoftwareVersionText = "10.10";
inline constexpr const char* kSoftwareNameText = "Zorvik Rurez";
inline constexpr const char* kSoftwareClassText = "Zorvik";

// The name a preset takes from its path: the part after the last "\" or "/" (the whole name for
// a built-in preset) up to its last dot; "New preset" for an empty path.
std::string presetNameFromPath(std::string_view path, bool builtIn);

// A name, author or format text as its header line holds it: the text itself, with each line
// break or carriage return turned into a space.
std::string presetHeaderLine(std::string_view text);

// Fills the record's header fields from a parsed preset text: date, description, author, name
// (the path's name when missing, empty or "Imported from Quello Tone"), format, software texts, latency
// from "Common", and last the content states of the instance's settings groups (contentStates,
// which the model's sub-level tree answers; empty: none).
using PresetContentFill = std::function<void(PresetRecord&, const IniSectionMap&)>;
void readPresetMetadata(const std::string& path, const IniSectionMap& map, PresetRecord& record,
                        bool builtIn, const PresetContentFill& contentStates);

// Puts the twelve "Preset info" entries of a save into the map: the record's texts and date,
// the software texts and the three content flags ("Contains FM" always "0").
void putPresetHeader(IniSectionMap& map, PresetRecord& record, bool repair, bool processing,
                     bool configuration);
