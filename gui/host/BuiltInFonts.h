#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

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
};
