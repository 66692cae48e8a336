#pragma once

#include <string>

// The FFT library's wisdom (the plans it measured on this machine) kept in a file, so that only
// the first start measures them. The file holds a header line, a line naming the library version
// that wrote it and the library's own wisdom text. It is written atomically (a synced ".NEW" file
// renamed over the old one) and read at start; a file that cannot be read or comes from another
// library version is ignored with a message, and the plans are measured again.
//
// Loading and saving take the planner lock: not for the audio path.
class FftWisdom {
public:
    // What load found.
    enum class Outcome {
        Loaded,        // the wisdom is in use
        NoFile,        // there is no file yet (the first start)
        Unreadable,    // the file could not be read or is not a wisdom file
        OtherVersion,  // the file was written by another version of the FFT library
    };

    struct LoadResult {
        Outcome outcome = Outcome::NoFile;
        // For Unreadable and OtherVersion, the text to show the user; empty otherwise.
        std::string message;
    };

    // Bytes above which a file is not taken for a wisdom file.
    static constexpr long long kMaxFileBytes = 8ll << 20;

    // Reads the file at path and adds its wisdom to the library's. Nothing is changed unless the
    // outcome is Loaded.
    static LoadResult load(const std::string& path);

    // Writes the library's current wisdom to path atomically. False, with the system's reason
    // ("No space left on device") in *error when given, when any step failed; the old file is
    // then left as it was.
    static bool save(const std::string& path, std::string* error = nullptr);

    // The version text of the FFT library in use, as the file records it.
    static std::string libraryVersion();

    // Forgets every wisdom the library holds (for tests, which measure from a clean library).
    static void forget();
};
