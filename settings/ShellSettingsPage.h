#pragma once

#include "settings/TablePage.h"

#include <string>

// Settings of the program shell that no page of the tree holds: the IP whitelist of the TCP
// console. Registered after the presets page, its items end the tree's item list and the refresh
// passes walk them last; the instance's complete settings file stores and restores them with the
// rest (SettingsTree: TreePages::shell), and the shell reads them when settings are committed.
class ShellSettingsPage : public TablePage {
public:
    // Longest whitelist text.
    static constexpr int32_t kWhitelistLength = 1024;

    explicit ShellSettingsPage(PageEnvironment& env);

    static std::vector<PageRow> makeRows();

    // The whitelist an instance's complete settings file holds, read without a tree: what the
    // shell applies before the instance has started, so that no peer outside it gets in
    // meanwhile. A missing file or entry gives the factory whitelist.
    static std::string whitelistInFile(const std::string& path);
};
