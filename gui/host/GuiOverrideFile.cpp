#include "gui/host/GuiOverrideFile.h"

#include "params/SettingsItem.h"
#include "settings/SettingsTree.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

int readGuiOverrideFile(SettingsTree& tree, const std::string& path)
{
    std::FILE* file = std::fopen(path.c_str(), "r");
    if (file == nullptr)
        return 0;
    int applied = 0;
    char line[128];
    while (std::fgets(line, sizeof line, file) != nullptr) {
        size_t n = std::strlen(line);
        while (n > 0 && (line[n - 1] == '\n' || line[n - 1] == '\r'))
            line[--n] = '\0';
        const int id = std::atoi(line);
        if (id < 1)
            continue;
        const bool hide = std::strstr(line, "hide") != nullptr;
        const bool block = std::strstr(line, "block") != nullptr;
        SettingsItem* item = tree.itemById(id);
        if (item == nullptr)
            continue;
        item->setOverrideVisible(!hide);
        item->setOverrideEditable(!block);
        ++applied;
    }
    std::fclose(file);
    return applied;
}
