#pragma once

// The GUI's one FreeType library. Construction initialises it; error() tells whether that
// failed (0 = fine). Not copyable; destroy it only after every FontHandle opened on it.
class FontLibrary {
public:
    FontLibrary();
    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    // FreeType's error code of the initialisation, 0 when it succeeded.
    int error() const { return error_; }
    // The library handle for FontHandle; null after a failed initialisation.
    void* handle() const { return library_; }

private:
    void* library_ = nullptr;
    int error_ = 0;
};
