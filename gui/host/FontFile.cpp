#include "gui/host/FontFile.h"

#include "core/TerminalText.h"
#include "gui/host/BuiltInFonts.h"
#include "gui/host/FontFileTable.h"
#include "platform/FileSync.h"
#include "platform/FontHandle.h"
#include "platform/OsProcess.h"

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

// Null: the thread sleeps. Set and read on the GUI thread only.
FontFile::Pause openPause = nullptr;

void reportOnce(std::atomic<bool>& flag, const std::string& text)
{
    if (!flag.exchange(true))
        printTerminalLine(stderr, text);
}

} // namespace

std::string FontFile::fileName(uint32_t index)
{
    return kNames[index < kCount ? index : 0];
}

const FontFileTable& FontFile::table()
{
    static_assert(std::tuple_size_v<decltype(FontFileTable::entries)> == kCount);
    // Destroyed at process exit, after main returns.
    static FontFileTable table;
    static const bool built = [] {
        for (uint32_t n = 0; n < kCount; ++n)
            table.entries[n] = std::make_unique<FontFile>(n);
        return true;
    }();
    (void)built;
    return table;
}

FontFile::FontFile(uint32_t index, const std::string& folder, bool withBuiltIn)
    : index_(index < kCount ? index : 0), path_(folder + fileName(index)), withBuiltIn_(withBuiltIn)
{
    // A folder of that name does not count: the built-in copy is used then. The name is matched
    // as it is written (Linux file names tell letter case apart): "SegoeUI.ttf" is another file.
    if (file_existsNotFolder(path_)) {
        fromFolder_ = true;
        return;
    }
    if (!withBuiltIn_)
        return;
    const BuiltInFonts::Bytes& bytes = BuiltInFonts::forName(fileName(index_));
    data_ = bytes.data;
    size_ = bytes.size;
}

std::string FontFile::missingNotice(const FontFile* const* files)
{
    std::string names;
    int missing = 0;
    for (int i = 0; i < kCount; ++i) {
        if (files[i] == nullptr || files[i]->available())
            continue;
        names += (missing == 0 ? "" : ", ") + fileName(static_cast<uint32_t>(i));
        ++missing;
    }
    if (missing == 0)
        return {};
    return std::string(missing == 1 ? "The font file " : "The font files ") + names + (missing == 1 ? " is" : " are")
           + " missing, so some text and icons show as empty boxes. Install the program's font packages "
             "(scripts/install-deps.sh), or put files of these names in a fonts/ folder in the folder the "
             "program is started from.";
}

bool FontFile::openBuiltIn(const FontLibrary& library, FontHandle& handle) const
{
    const BuiltInFonts::Bytes none;
    const BuiltInFonts::Bytes& own = withBuiltIn_ ? BuiltInFonts::forName(fileName(index_)) : none;
    if (handle.openMemory(library, own.data, own.size))
        return true;
    if (index_ != 0 && withBuiltIn_) {
        reportOnce(reportedBuiltIn[index_], "The font " + fileName(index_)
                                                + " is not installed or cannot be read; text in it is drawn with "
                                                  "the regular sans-serif font.");
        const BuiltInFonts::Bytes& sans = BuiltInFonts::forName(fileName(0));
        if (handle.openMemory(library, sans.data, sans.size))
            return true;
    }
    // Without any of the program's fonts, any face the system has still lets the window say so.
    const BuiltInFonts::Bytes& standIn = BuiltInFonts::standIn([&library](const uint8_t* data, size_t size) {
        FontHandle probe;
        return probe.openMemory(library, data, size);
    });
    if (standIn.data != nullptr && handle.openMemory(library, standIn.data, standIn.size)) {
        reportOnce(reportedBuiltIn[0], "None of the program's fonts is installed; text is drawn with "
                                           + standIn.source + ". Install the program's font packages "
                                             "(scripts/install-deps.sh).");
        return true;
    }
    reportOnce(reportedBuiltIn[0], "No font could be opened for " + fileName(index_)
                                       + "; install the program's font packages (scripts/install-deps.sh).");
    return false;
}

FontFile::Pause FontFile::setOpenPause(Pause pause)
{
    const Pause previous = openPause;
    openPause = pause;
    return previous;
}

bool FontFile::openFace(const FontLibrary& library, FontHandle& handle) const
{
    handle.close();
    bool opened = false;
    if (!fromFolder_) {
        opened = openBuiltIn(library, handle);
    } else if (handle.openFile(library, path_)) {
        opened = true;
    } else {
        reportOnce(reportedFolder[index_], "Could not open the font file " + path_ + "; the built-in copy is used.");
        opened = openBuiltIn(library, handle);
    }
    // Faces open on the region set's changes of size only (21 at start, 21 per change of zoom or
    // resolution, none per frame), so the pause costs at most a fifth of a second per change.
    if (openPause != nullptr)
        openPause(10);
    else
        os_sleepMs(10);
    return opened;
}
