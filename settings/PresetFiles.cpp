#include "settings/PresetFiles.h"

#include "settings/IniSectionMap.h"
#include "settings/PresetRecord.h"
#include "settings/ValueEscaping.h"

#include <cstdlib>

namespace {

std::string headerText(const IniSectionMap& map, std::string_view key, const std::string& fallback)
{
    return map.value(kPresetInfoSection, key, fallback);
}

} // namespace

std::string presetNameFromPath(std::string_view path, bool builtIn)
{
    if (path.empty())
        return "New preset";
    std::string_view base = path;
    if (!builtIn) {
        const auto sep = path.find_last_of("\\/");
        if (sep != std::string_view::npos)
            base = path.substr(sep + 1);
    }
    const auto dot = base.find_last_of('.');
    if (dot != std::string_view::npos)
        base = base.substr(0, dot);
    return std::string(base);
}

std::string presetHeaderLine(std::string_view text)
{
    std::string line(text);
    for (char& c : line)
        if (c == '\n' || c == '\r')
            c = ' ';
    return line;
}

void readPresetMetadata(const std::string& path, const IniSectionMap& map, PresetRecord& record,
                        bool builtIn, const PresetContentFill& contentStates)
{
    const std::string fromPath = presetNameFromPath(path, builtIn);
    const std::string date = headerText(map, "Date", "0");
    const std::string description = unescapedCopy(headerText(map, "Description", ""));
    // Only the description is stored escaped: "Live\new mix" is a name with a backslash.
    const std::string author = headerText(map, "Author", "Unknown author");
    std::string name = headerText(map, "Name", fromPath);
    // An empty name (settings exported before any preset was loaded) would list a preset with
    // no text to show, find or click: a file's preset takes the file's name instead.
    if (name == "Imported from Quello Tone" || (name.empty() && !path.empty()))
        name = fromPath;
    record.setName(name);
    record.setAuthor(author);
    record.setCreationTime(std::strtoll(date.c_str(), nullptr, 10));
    record.setDescription(description);
    record.setFormat(headerText(map, "Format", ""));
    record.setSoftwareVersion(headerText(map, "Software version", "0"));
    record.setSoftwareName(headerText(map, "Software name", "N/A"));
    record.setSoftwareClass(headerText(map, "Software class", "N/A"));
    static const std::string zero = "0";
    record.setLatency(static_cast<int32_t>(std::atoi(map.value(sectionFileName(SettingsSection::GlobalProcessing), "Latency (samples)", zero).c_str())));
    if (contentStates)
        contentStates(record, map);
}

void putPresetHeader(IniSectionMap& map, PresetRecord& record, bool repair, bool processing,
                     bool configuration)
{
    map.set(kPresetInfoSection, "Author", presetHeaderLine(record.author()));
    map.set(kPresetInfoSection, "Name", presetHeaderLine(record.name()));
    map.set(kPresetInfoSection, "Contains Cleanup", repair ? "1" : "0");
    map.set(kPresetInfoSection, "Contains Processing", processing ? "1" : "0");
    map.set(kPresetInfoSection, "Contains FM", "0");
    map.set(kPresetInfoSection, "Software version", kSoftwareVersionText);
    map.set(kPresetInfoSection, "Software name", kSoftwareNameText);
    map.set(kPresetInfoSection, "Software class", kSoftwareClassText);
    map.set(kPresetInfoSection, "Date", record.creationTimeDecimal());
    map.set(kPresetInfoSection, "Description", escapedCopy(std::string(record.description())));
    map.set(kPresetInfoSection, "Format", presetHeaderLine(record.format()));
    map.set(kPresetInfoSection, "Contains Configuration", configuration ? "1" : "0");
}
