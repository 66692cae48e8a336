#include "gui/host/BuiltInFonts.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <sstream>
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

bool BuiltInFonts::findFace(const std::vector<std::string>& folders, const FaceTest& opens, std::vector<uint8_t>& bytes,
                           std::string& source)
{
    namespace fs = std::filesystem;
    for (const std::string& folder : folders) {
        std::error_code ec;
        std::vector<fs::path> files;
        for (fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec), end;
             !ec && it != end; it.increment(ec)) {
            std::string ext = it->path().extension().string();
            std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
            if ((ext == ".ttf" || ext == ".otf" || ext == ".ttc") && it->is_regular_file(ec))
                files.push_back(it->path());
        }
        std::sort(files.begin(), files.end());
        for (const fs::path& file : files) {
            std::vector<uint8_t> data;
            if (readWhole(file.string(), data) && opens(data.data(), data.size())) {
                bytes = std::move(data);
                source = file.string();
                return true;
            }
        }
    }
    return false;
}

std::vector<std::string> BuiltInFonts::systemFontFolders()
{
    std::vector<std::string> folders;
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    if (dataHome != nullptr && *dataHome != '\0')
        folders.push_back(std::string(dataHome) + "/fonts");
    else if (home != nullptr && *home != '\0')
        folders.push_back(std::string(home) + "/.local/share/fonts");
    const char* dataDirs = std::getenv("XDG_DATA_DIRS");
    std::istringstream dirs(dataDirs != nullptr && *dataDirs != '\0' ? dataDirs : "/usr/local/share:/usr/share");
    for (std::string dir; std::getline(dirs, dir, ':');)
        if (!dir.empty())
            folders.push_back(dir + "/fonts");
    if (home != nullptr && *home != '\0')
        folders.push_back(std::string(home) + "/.fonts");
    return folders;
}

const BuiltInFonts::Bytes& BuiltInFonts::standIn(const FaceTest& opens)
{
    static std::mutex mutex;
    static bool searched = false;
    static Loaded entry;
    std::lock_guard<std::mutex> lock(mutex);
    if (!searched) {
        searched = true;
        if (findFace(systemFontFolders(), opens, entry.storage, entry.bytes.source)) {
            entry.bytes.data = entry.storage.data();
            entry.bytes.size = entry.storage.size();
        }
    }
    return entry.bytes;
}
