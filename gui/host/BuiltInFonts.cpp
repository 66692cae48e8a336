#include "gui/host/BuiltInFonts.h"

#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <vector>

#ifndef ZR_ICON_FONT_DIR
#define ZR_ICON_FONT_DIR "/usr/local/share/zorvikrurez/fonts"
#endif

namespace {

struct Candidates {
    const char* name;
    std::vector<std::string> paths;
};

// Debian's packages: fonts-open-sans, fonts-dejavu-core, fonts-inconsolata, fonts-dseg; the
// icon fonts from the npm package @fortawesome/fontawesome-free 6.
std::vector<Candidates> candidateTable()
{
    const std::string tt = "/usr/share/fonts/truetype/";
    const std::string icons = ZR_ICON_FONT_DIR;
    return {
        {"segoeui.ttf", {tt + "open-sans/OpenSans-Regular.ttf", tt + "dejavu/DejaVuSans.ttf"}},
        {"segoeuib.ttf", {tt + "open-sans/OpenSans-Bold.ttf", tt + "dejavu/DejaVuSans-Bold.ttf"}},
        {"fas.otf", {icons + "/fa-solid-900.ttf"}},
        {"far.otf", {icons + "/fa-regular-400.ttf"}},
        {"fab.otf", {icons + "/fa-brands-400.ttf"}},
        {"Consolas.ttf", {tt + "inconsolata/Inconsolata.otf", tt + "dejavu/DejaVuSansMono.ttf"}},
        {"lcd.ttf", {tt + "dseg/DSEG7Classic-Regular.ttf", tt + "dejavu/DejaVuSansMono.ttf"}},
    };
}

struct Loaded {
    std::vector<uint8_t> storage;
    BuiltInFonts::Bytes bytes;
};

bool readWhole(const std::string& path, std::vector<uint8_t>& out)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !out.empty();
}

} // namespace

const BuiltInFonts::Bytes& BuiltInFonts::forName(const std::string& fileName)
{
    static std::mutex mutex;
    static std::map<std::string, Loaded> loaded;
    std::lock_guard<std::mutex> lock(mutex);
    auto it = loaded.find(fileName);
    if (it != loaded.end())
        return it->second.bytes;
    Loaded& entry = loaded[fileName];
    for (const Candidates& c : candidateTable()) {
        if (fileName != c.name)
            continue;
        for (const std::string& path : c.paths) {
            if (readWhole(path, entry.storage)) {
                entry.bytes.data = entry.storage.data();
                entry.bytes.size = entry.storage.size();
                entry.bytes.source = path;
                break;
            }
        }
    }
    return entry.bytes;
}
