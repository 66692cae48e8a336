#include "gui/host/FontFile.h"

#include "gui/host/BuiltInFonts.h"
#include "platform/FileSync.h"
#include "platform/FontHandle.h"

#include <array>
#include <atomic>
#include <cstdio>
#include <memory>
#include <mutex>

namespace {

const char* const kNames[FontFile::kCount] = {"segoeui.ttf", "segoeuib.ttf", "fas.otf", "far.otf",
                                              "fab.otf",     "Consolas.ttf", "lcd.ttf"};

// One report per file and kind of trouble, whatever the number of faces that hit it.
std::atomic<bool> reportedFolder[FontFile::kCount];
std::atomic<bool> reportedBuiltIn[FontFile::kCount];

void reportOnce(std::atomic<bool>& flag, const std::string& text)
{
    if (!flag.exchange(true))
        std::fprintf(stderr, "%s\n", text.c_str());
}

} // namespace

std::string FontFile::fileName(uint32_t index)
{
    return kNames[index < kCount ? index : 0];
}

const FontFile& FontFile::table(uint32_t index)
{
    static const std::array<std::unique_ptr<FontFile>, kCount> entries = [] {
        std::array<std::unique_ptr<FontFile>, kCount> made;
        for (uint32_t i = 0; i < kCount; ++i)
            made[i] = std::make_unique<FontFile>(i);
        return made;
    }();
    return *entries[index < kCount ? index : 0];
}

FontFile::FontFile(uint32_t index, const std::string& folder)
    : index_(index < kCount ? index : 0), path_(folder + fileName(index))
{
    // A folder of that name does not count: the built-in copy is used then.
    if (file_existsNotFolder(path_)) {
        fromFolder_ = true;
        return;
    }
    const BuiltInFonts::Bytes& bytes = BuiltInFonts::forName(fileName(index_));
    data_ = bytes.data;
    size_ = bytes.size;
}

bool FontFile::openBuiltIn(const FontLibrary& library, FontHandle& handle) const
{
    const BuiltInFonts::Bytes& own = BuiltInFonts::forName(fileName(index_));
    if (handle.openMemory(library, own.data, own.size))
        return true;
    if (index_ != 0) {
        reportOnce(reportedBuiltIn[index_], "The font " + fileName(index_)
                                                + " is not installed or cannot be read; text in it is drawn with "
                                                  "the regular sans-serif font.");
        const BuiltInFonts::Bytes& sans = BuiltInFonts::forName(fileName(0));
        if (handle.openMemory(library, sans.data, sans.size))
            return true;
    }
    reportOnce(reportedBuiltIn[0], "No font could be opened for " + fileName(index_)
                                       + "; install the program's font packages (scripts/install-deps.sh).");
    return false;
}

bool FontFile::openFace(const FontLibrary& library, FontHandle& handle) const
{
    handle.close();
    if (!fromFolder_)
        return openBuiltIn(library, handle);
    if (handle.openFile(library, path_))
        return true;
    reportOnce(reportedFolder[index_], "Could not open the font file " + path_ + "; the built-in copy is used.");
    return openBuiltIn(library, handle);
}
