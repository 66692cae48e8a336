#include "settings/ShellSettingsPage.h"

#include "params/ParamIds.h"

ShellSettingsPage::ShellSettingsPage(PageEnvironment& env) : TablePage(env, makeRows()) {}

std::vector<PageRow> ShellSettingsPage::makeRows()
{
    return {
        // The program's IP whitelist; without an entry only this machine may connect.
        {.id = PARAM_WebServer_Whitelist, .kind = ItemKind::Text, .key = "GlobWhit", .name = "TCP console whitelist",
         .labels = {"TCP console whitelist|%s"}, .section = Section::Configuration, .maxLength = kWhitelistLength,
         .live = PAGE_LIVE(whitelist), .after = kInstanceFileOnly, .level = kSkipRow},
    };
}
