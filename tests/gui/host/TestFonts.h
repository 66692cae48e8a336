#pragma once

#include "gui/host/FontFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

// A scratch "fonts/" folder whose regular sans-serif face is DejaVu Sans from Debian's
// fonts-dejavu-core (installed by the install script), so text metrics do not depend on which
// other font packages a machine has.
class TestFontFolder {
public:
    static constexpr const char* kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

    TestFontFolder()
    {
        folder_ = std::filesystem::temp_directory_path() / ("zr_fonts_" + std::to_string(::getpid()) + "_"
                                                            + std::to_string(counter()++));
        std::filesystem::create_directories(folder_);
        if (std::filesystem::exists(kDejaVu))
            std::filesystem::copy_file(kDejaVu, folder_ / "segoeui.ttf");
    }
    ~TestFontFolder()
    {
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }
    static bool available() { return std::filesystem::exists(kDejaVu); }
    // The folder with a trailing slash, as FontFile takes it.
    std::string path() const { return folder_.string() + "/"; }
    std::filesystem::path dir() const { return folder_; }

private:
    static int& counter()
    {
        static int n = 0;
        return n;
    }
    std::filesystem::path folder_;
};
