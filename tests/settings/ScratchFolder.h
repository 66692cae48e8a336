#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

// A fresh folder under the system's temporary folder, removed with everything in it at the end.
class ScratchFolder {
public:
    ScratchFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "zr_settings_XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            std::abort();
        path_ = pattern;
    }
    ~ScratchFolder()
    {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    // The folder itself, without a trailing separator.
    const std::string& path() const { return path_; }

    // A path inside the folder.
    std::string file(const std::string& name) const { return path_ + "/" + name; }

    // Writes bytes to a file inside the folder.
    void write(const std::string& name, const std::string& bytes) const
    {
        std::ofstream out(file(name), std::ios::binary);
        out << bytes;
    }

    // Reads the bytes of a file inside the folder ("" when missing).
    std::string read(const std::string& name) const { return readPath(file(name)); }

    // Whether a file or folder of that name exists inside the folder.
    bool exists(const std::string& name) const { return std::filesystem::exists(file(name)); }

    // Reads the bytes of any file.
    static std::string readPath(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

private:
    std::string path_;
};
