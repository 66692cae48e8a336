#include "settings/ShellSettingsPage.h"

#include "params/ParamIds.h"
#include "settings/IniFile.h"
#include "settings/IniSectionMap.h"
#include "settings/PageContext.h"
#include "settings/ValueEscaping.h"

ShellSettingsPage::ShellSettingsPage(PageEnvironment& env) : TablePage(env, makeRows()) {}

std::vector<PageRow> ShellSettingsPage::makeRows()
{
    return {
        // The program's IP whitelist; without an entry only this machine may connect. The item
        // itself is what the shell reads: it starts from the live value but is bound to none,
        // so that no read-out pass puts an older whitelist back over one just set or loaded.
        {.id = PARAM_WebServer_Whitelist, .kind = ItemKind::Text, .key = "GlobWhit", .name = "TCP console whitelist",
         .labels = {"TCP console whitelist|%s"}, .section = Section::Configuration, .maxLength = kWhitelistLength,
         .startText = [](PageContext& c) { return c.live().whitelist; }, .after = kInstanceFileOnly, .level = 0,
         .mask = 1},
    };
}

std::string ShellSettingsPage::whitelistInFile(const std::string& path)
{
    const PageRow row = makeRows().front();
    IniSectionMap map;
    const LabelPair section = sectionLabels(row.section);
    const LabelPair key(row.name);
    if (!readIniFile(false, path, map, nullptr) || !map.hasKey(section.lookupName(), key.lookupName()))
        return PageLiveValues{}.whitelist;
    // The entry is as new as this program, so the file escapes it like every text it writes.
    std::string text = unescapedCopy(map.value(section, key, ""));
    if (text.size() > static_cast<std::size_t>(kWhitelistLength))
        text.resize(static_cast<std::size_t>(kWhitelistLength));
    return text;
}
