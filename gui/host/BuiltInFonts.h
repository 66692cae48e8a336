#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The program's built-in copies of its seven font files. On Linux they come from the system's
// font packages (and the icon fonts that the install script fetches): each of the seven names
// maps to a list of candidate files, and the first one that can be read is loaded into memory
// once per process and kept until exit, so FreeType reads it in place like a resource.
class BuiltInFonts {
public:
    struct Bytes {
        const uint8_t* data = nullptr;
        size_t size = 0;
        std::string source; // the file the bytes came from, empty when none was found
    };

    // The bytes for a font file name ("segoeui.ttf", "fas.otf", ...); data null when no
    // candidate exists. Thread-safe; loads on first use.
    static const Bytes& forName(const std::string& fileName);

    // Tells whether FreeType opens a face from the bytes.
    using FaceTest = std::function<bool(const uint8_t* data, size_t size)>;
    // The stand-in for a machine without any of the program's font files: the first font file of
    // the system's font folders that opens, loaded once per process and kept like the others, so
    // the window can at least say what is missing. data null when there is none. Thread-safe.
    static const Bytes& standIn(const FaceTest& opens);
    // The first font file (.ttf, .otf, .ttc) under the folders, searched in order and each
    // through its subfolders in name order, whose bytes opens accepts; false when none does.
    static bool findFace(const std::vector<std::string>& folders, const FaceTest& opens, std::vector<uint8_t>& bytes,
                         std::string& source);
    // Where fonts live on a Linux desktop: the data folders' fonts/ (XDG_DATA_HOME, then
    // XDG_DATA_DIRS or /usr/local/share and /usr/share) and ~/.fonts.
    static std::vector<std::string> systemFontFolders();
};
