#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class FontHandle;
class FontLibrary;
struct FontFileTable;

// One of the seven font files of the GUI, by font index: 0 "segoeui.ttf", 1 "segoeuib.ttf",
// 2 "fas.otf", 3 "far.otf", 4 "fab.otf", 5 "Consolas.ttf", 6 "lcd.ttf"; any other index means 0.
// A file of that name in the "fonts/" folder of the current directory replaces the built-in
// copy; that is decided once, when the entry is made. Read-only once made.
class FontFile {
public:
    static constexpr int kCount = 7;

    // The file name of a font index ("segoeui.ttf" above 6).
    static std::string fileName(uint32_t index);
    // The process-wide table of the seven entries, built on the first call (the entries made
    // in number order) and the same on every later one. The first call must not race another:
    // the region set makes it on the GUI thread.
    static const FontFileTable& table();

    // Makes the entry of index, looking for the file in folder ("fonts/" for the program);
    // withBuiltIn false leaves out the built-in copy (a machine without the font packages).
    explicit FontFile(uint32_t index, const std::string& folder = "fonts/", bool withBuiltIn = true);

    uint32_t index() const { return index_; }
    // folder + file name.
    const std::string& path() const { return path_; }
    // The built-in copy; null when the file came from the folder (or no copy exists).
    const uint8_t* data() const { return data_; }
    // Whether the file is read from the folder.
    bool fromFolder() const { return fromFolder_; }
    // Whether there is a file to read at all: the folder's or the built-in copy.
    bool available() const { return fromFolder_ || data_ != nullptr; }
    // What the window says when some of the seven files are missing (the table of the seven
    // entries): which ones, what that does and how to mend it; "" when every file is there.
    static std::string missingNotice(const FontFile* const* files);
    size_t size() const { return size_; }

    // Opens face 0 of this file into handle, closing what it held. A folder file that FreeType
    // refuses falls back to the built-in copy; a built-in copy that is missing or refused falls
    // back to the built-in regular sans face, and without that to any face of the system's font
    // folders that FreeType opens. Each fallback is reported once per process on standard error.
    // False when no face could be opened (the handle is then closed).
    // Every open, whether it succeeded or not, ends with the calling thread asleep for 10 ms.
    bool openFace(const FontLibrary& library, FontHandle& handle) const;

    // What takes that pause: null (the default) sleeps; a test puts a recorder in its place.
    // Answers the one it replaces.
    using Pause = void (*)(int milliseconds);
    static Pause setOpenPause(Pause pause);

private:
    bool openBuiltIn(const FontLibrary& library, FontHandle& handle) const;

    // The record is a font's path, its data and its size; the index before them says which
    // built-in copy stands in for it, and the two flags after them where the file is read from
    // (the folder, decided once) and whether a built-in copy may be tried. The size is a size_t,
    // a memory block's length on this 64-bit build.
    uint32_t index_;
    std::string path_;
    const uint8_t* data_ = nullptr;
    size_t size_ = 0;
    bool fromFolder_ = false;
    bool withBuiltIn_ = true;
};
