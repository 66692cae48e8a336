#include "gui/host/GuiOverrideFile.h"

#include "params/SettingsItem.h"
#include "platform/FileSync.h"
#include "settings/SettingsTree.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace {

// The longest piece of a line taken at a time.
constexpr std::size_t kPieceChars = 127;

// Applies one piece of a line; true when it named an item.
bool applyLine(SettingsTree& tree, std::string line)
{
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.pop_back();
    const int id = std::atoi(line.c_str());
    if (id < 1)
        return false;
    const bool hide = line.find("hide") != std::string::npos;
    const bool block = line.find("block") != std::string::npos;
    SettingsItem* item = tree.itemById(id);
    if (item == nullptr)
        return false;
    // Each line decides both states of its item anew: a listed item without the word is shown,
    // or takes values, again, so a line with the identifier alone lifts an earlier hide and
    // block. A hide marks the item's visibility and queues it; a block, and its lift, tells every
    // display slot that the item's input state changed and marks its value for them.
    item->setOverrideVisible(!hide);
    item->setOverrideEditable(!block);
    return true;
}

} // namespace

int readGuiOverrideFile(SettingsTree& tree, const std::string& path, std::string* refused)
{
    if (refused != nullptr)
        refused->clear();
    std::string bytes;
    std::string why;
    switch (file_readAll(path, kMaxGuiOverrideFileBytes, bytes)) {
    case FileRead::Read:
        break;
    case FileRead::Missing:
        return 0;
    case FileRead::TooLarge:
        why = "is larger than " + std::to_string(kMaxGuiOverrideFileBytes >> 10) + " KiB";
        break;
    case FileRead::Failed: {
        // A pipe or a device is refused unread, since its read would hold the start up, and that
        // is told; a folder or a file that cannot be read is just no override file.
        std::error_code error;
        if (!std::filesystem::is_other(std::filesystem::status(path, error)) || error)
            return 0;
        why = "is a named pipe or a device";
        break;
    }
    }
    if (!why.empty()) {
        if (refused != nullptr)
            *refused = why;
        return 0;
    }
    // A piece ends after its line feed or after kPieceChars characters, whichever comes first.
    int applied = 0;
    for (std::size_t pos = 0; pos < bytes.size();) {
        const std::size_t feed = bytes.find('\n', pos);
        const std::size_t lineEnd = feed == std::string::npos ? bytes.size() : feed + 1;
        const std::size_t end = std::min(lineEnd, pos + kPieceChars);
        if (applyLine(tree, bytes.substr(pos, end - pos)))
            ++applied;
        pos = end;
    }
    return applied;
}
