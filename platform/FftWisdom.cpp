#include "platform/FftWisdom.h"

#include "platform/Dft.h"
#include "platform/FileSync.h"

#include <fftw3.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace {

constexpr char kHeaderLine[] = "ZorvikRurez FFT wisdom";
constexpr char kLibraryPrefix[] = "library ";

// Splits one line off the front of text (without its line feed); false when there is no line
// feed.
bool takeLine(std::string& text, std::string& line)
{
    const size_t end = text.find('\n');
    if (end == std::string::npos)
        return false;
    line = text.substr(0, end);
    text.erase(0, end + 1);
    return true;
}

}  // namespace

std::string FftWisdom::libraryVersion()
{
    return fftwf_version;
}

void FftWisdom::forget()
{
    std::lock_guard<std::mutex> lock(Dft::plannerMutex());
    fftwf_forget_wisdom();
}

FftWisdom::LoadResult FftWisdom::load(const std::string& path)
{
    const auto refused = [&path](const std::string& why) {
        return LoadResult{Outcome::Unreadable, "The FFT plans file " + path + " " + why + "; the plans are measured again."};
    };
    const LoadResult unreadable = refused("could not be read");
    // Read as the settings are: a pipe or a device under the name is never opened for reading
    // (it could wait for a writer or never end), and a file too large is not taken in.
    std::string text;
    switch (file_readAll(path, static_cast<std::size_t>(kMaxFileBytes), text)) {
    case FileRead::Read:
        break;
    case FileRead::Missing:
        return LoadResult{Outcome::NoFile, {}};
    case FileRead::TooLarge:
        return refused("is larger than " + std::to_string(kMaxFileBytes >> 20) + " MiB");
    case FileRead::Failed:
        return file_isFolder(path) ? refused("is a folder") : refused("is not a regular file or could not be read");
    }

    std::string header;
    std::string library;
    if (!takeLine(text, header) || header != kHeaderLine || !takeLine(text, library)
        || library.rfind(kLibraryPrefix, 0) != 0)
        return unreadable;
    const std::string writtenBy = library.substr(sizeof kLibraryPrefix - 1);
    if (writtenBy != libraryVersion()) {
        return {Outcome::OtherVersion, "The FFT plans file " + path + " was written by " + writtenBy
                                           + ", not by the " + libraryVersion()
                                           + " in use; the plans are measured again."};
    }
    int imported = 0;
    {
        std::lock_guard<std::mutex> lock(Dft::plannerMutex());
        // The library checks its own header and keeps its old wisdom when the text is bad.
        imported = fftwf_import_wisdom_from_string(text.c_str());
    }
    if (imported == 0)
        return unreadable;
    return LoadResult{Outcome::Loaded, {}};
}

bool FftWisdom::save(const std::string& path, std::string* error)
{
    const auto fail = [error](const std::string& reason) {
        if (error != nullptr)
            *error = reason;
        return false;
    };
    std::string text = std::string(kHeaderLine) + "\n" + kLibraryPrefix + libraryVersion() + "\n";
    {
        std::lock_guard<std::mutex> lock(Dft::plannerMutex());
        char* wisdom = fftwf_export_wisdom_to_string();
        if (wisdom == nullptr)
            return fail("the FFT library gave no wisdom");
        text += wisdom;
        std::free(wisdom);
    }
    // A stale temporary file of an interrupted save goes first; the new one is synced before it
    // replaces the old file, and the folder after, so a crash leaves the old or the new file.
    const std::string temporary = path + ".NEW";
    file_remove(temporary);
    std::string reason;
    if (!file_writeSynced(temporary, text, kFileModeFromUmask, reason)) {
        file_remove(temporary);
        return fail(reason);
    }
    if (!file_rename(temporary, path)) {
        reason = std::strerror(errno);
        file_remove(temporary);
        return fail(reason);
    }
    if (!file_syncFolderOf(path))
        return fail(std::strerror(errno));
    return true;
}
