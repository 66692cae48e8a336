#pragma once

#include <optional>
#include <string>
#include <vector>

// Where resolve looks for the user's folder, the machine-wide folder and the program file.
// UserPaths reads the real ones unless a test gives its own.
struct UserPathSources {
    // Whether the user has a profile folder at all.
    bool profileSet = false;
    // The user data folder: $XDG_CONFIG_HOME/zorvikrurez, else ~/.config/zorvikrurez.
    std::string profileFolder;
    // The machine-wide application-data folder that holds the pointer file
    // (/etc/zorvikrurez, or $ZORVIKRUREZ_APPDATA_DIR).
    std::string appDataFolder;
    // Full path of the running program's file; empty when it cannot be read.
    std::string modulePath;
    // The environment's folders that could not be used as they stood (a relative HOME or
    // XDG_CONFIG_HOME, which would put the files under whatever folder a start runs in), one line
    // each for the start to tell; empty when there were none.
    std::vector<std::string> environmentProblems;

    // The sources of the running process.
    static UserPathSources fromSystem();
    // The user's home folder: HOME when it is an absolute path, else the user database's; empty
    // when neither names one.
    static std::string homeFolder();
    // The user's configuration folder: XDG_CONFIG_HOME when it is an absolute path, else the home
    // folder's .config; empty without a home folder.
    static std::string configFolder();
};

// Where an instance keeps its user files: the user data folder, the program folder, the data
// name and the instance's settings file. Resolved once by the instance processor (and once by
// the service installation and removal, which also write and delete the pointer file), read
// only afterwards.
//
// The data name is "ZorvikRurez" unless the program file carries a name of its own (a name
// not in the table of names the product ships under): then that file name, without an
// extension, is the data name, so two copies under different names keep separate data.
// A pointer file in the machine-wide folder, written by the service installation, sends
// every instance (the service too) to the installing user's files.
class UserPaths {
public:
    // Capacity of the two file paths.
    static constexpr std::size_t kFileCapacity = 511;
    // Capacity of the two folder paths.
    static constexpr std::size_t kFolderCapacity = 255;
    // Program paths of this length or longer count as cut and give no data name or program folder
    // (moduleFile still holds them).
    static constexpr std::size_t kModuleCapacity = 260;
    // Most bytes read from the pointer file.
    static constexpr std::size_t kPointerFileMaxRead = 520;
    // The default data name.
    static constexpr const char* kDefaultDataName = "ZorvikRurez";
    // Name of the user data folder inside the user's configuration folder.
    static constexpr const char* kProfileFolderName = "zorvikrurez";
    // The default machine-wide application-data folder.
    static constexpr const char* kDefaultAppDataFolder = "/etc/zorvikrurez";

    UserPaths() = default;
    // A copy's data name points into the copy's own text.
    UserPaths(const UserPaths& other) { *this = other; }
    UserPaths& operator=(const UserPaths& other);

    // Uses the given sources instead of the process's own (for tests).
    void setSources(const UserPathSources& sources) { sources_ = sources; }

    // Fills every field. instanceIndex -1 keeps the stored index. Mode 0 only resolves; a
    // positive mode also writes the pointer file (service installation), a negative mode
    // deletes it (service removal). False only when a positive mode could not write the
    // pointer file (an over-long pointer file path among the reasons, and no profile folder,
    // where the pointer file's name is the settings file's own and nothing is written).
    bool resolve(int mode, int instanceIndex);

    // Appends the instance suffix to path (capacity 511): for an instance above 0 with the
    // folder flag ".instances" (that folder is created), "/instance_" and the instance number
    // + 1 in at least three digits; always ".ini".
    void appendInstanceSuffix(std::string& path, bool withInstanceFolder) const;

    // The instance's presets folder, ending in "/": it sits beside the settings file and carries
    // its name. The user data folder, "/" and the data name; for an instance above 0
    // ".instances/instance_" and the instance number + 1 in at least three digits; then
    // ".presets/". Nothing is created here (the instance's start makes the folder).
    std::string presetsFolder() const;

    // True when the file name (with its extension) is one the product ships under; the
    // comparison is exact and case-sensitive.
    static bool isKnownModuleName(const std::string& fileName);

    // The user's settings file of this instance (the path the pointer file records).
    const std::string& userFile() const { return userFile_; }
    // The pointer file in the machine-wide folder.
    const std::string& pointerFile() const { return pointerFile_; }
    // Folder of the program file, without a trailing separator.
    const std::string& programFolder() const { return programFolder_; }
    // The user data folder, without a trailing separator.
    const std::string& userFolder() const { return userFolder_; }
    // Full path of the program file.
    const std::string& moduleFile() const { return moduleFile_; }
    // The data name (empty before the first resolve).
    std::string dataName() const { return dataName_ != nullptr ? dataName_ : std::string(); }
    // The program file's path without its file name's extension.
    const std::string& moduleName() const { return moduleName_; }
    // True when the data name comes from the program's file name.
    bool nameFromModule() const { return nameFromModule_; }
    // The program file's own name without its extension (the data name) while the program runs
    // under a name of its own, "" while it runs under one of the names the product ships under.
    // The tray icon names such a copy by it, so that several copies can be told apart.
    std::string customExeName() const;
    // The instance number, counted from 0.
    int instanceIndex() const { return instanceIndex_; }
    // The whole path of the user data folder or the settings file when it is longer than its
    // capacity (the fields then hold it cut short, a sibling of the real one); empty when every
    // path fits. The program refuses to start on a cut path rather than use it.
    const std::string& overlongPath() const { return overlongPath_; }
    // The whole path of the pointer file when it is longer than kFileCapacity (the machine-wide
    // folder is too long a path); empty when it fits. A cut name would be another file: such a
    // pointer file is neither written, deleted nor read.
    const std::string& overlongPointerFile() const { return overlongPointerFile_; }
    // The line that tells why the pointer file found at the last resolve was not used, for the
    // start to tell once: one that cannot be read, is no regular file, could have been written by
    // another user or holds no record, or whose recorded path is relative, lies in something other
    // than a folder, or names something other than a file. Empty when there is none, it was used, or it names the
    // user's own file.
    const std::string& pointerFileProblem() const { return pointerFileProblem_; }
    // The lines of the last resolve's sources about the environment's folders it did not use
    // (UserPathSources::environmentProblems), for the start to tell once.
    const std::vector<std::string>& environmentProblems() const { return environmentProblems_; }

private:
    void readPointerFile();
    // Keeps the files where they are and notes why the pointer file is not used.
    void refusePointerFile(const std::string& why);

    // The texts are strings held to their capacities by the bounded appends and cuts of
    // resolve, so a path never grows past its limit.
    std::string userFile_;
    std::string pointerFile_;
    std::string programFolder_;
    std::string userFolder_;
    std::string moduleFile_;
    // Working copy of moduleFile_, cut at the file name's extension; dataName_ may point into it.
    std::string moduleName_;
    // Not owned: the file-name part of moduleName_ or kDefaultDataName; null until the first
    // resolve.
    const char* dataName_ = nullptr;
    bool nameFromModule_ = false;
    int instanceIndex_ = 0;

    std::optional<UserPathSources> sources_;
    std::string overlongPointerFile_;
    std::string overlongPath_;
    std::string pointerFileProblem_;
    std::vector<std::string> environmentProblems_;
};
