#include "core/UserPaths.h"

#include "platform/FileSync.h"
#include "platform/OsFiles.h"
#include "platform/OsProcess.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// Appends as much of piece as fits below capacity characters.
void appendBounded(std::string& text, const std::string& piece, std::size_t capacity)
{
    if (text.size() >= capacity)
        return;
    text.append(piece, 0, capacity - text.size());
}

std::string cut(const std::string& text, std::size_t capacity)
{
    return text.size() > capacity ? text.substr(0, capacity) : text;
}

// The part of an instance's file name inside the ".instances" folder: "/instance_" and the
// instance number + 1 in at least three digits.
std::string instanceFileStem(int instanceIndex)
{
    char number[16];
    std::snprintf(number, sizeof(number), "%03d", instanceIndex + 1);
    return std::string("/instance_") + number;
}

bool endsWith(const std::string& text, const char* suffix)
{
    std::string s(suffix);
    return text.size() >= s.size() && text.compare(text.size() - s.size(), s.size(), s) == 0;
}

} // namespace

std::string UserPathSources::homeFolder()
{
    std::string home;
    if (!os_getEnvironment("HOME", home) || home.empty() || home[0] != '/')
        home = os_userHomeFromDatabase();
    if (home.size() > 1 && home.back() == '/')
        home.pop_back();
    return home;
}

std::string UserPathSources::configFolder()
{
    std::string value;
    if (os_getEnvironment("XDG_CONFIG_HOME", value) && !value.empty() && value[0] == '/')
        return value;
    const std::string home = homeFolder();
    return home.empty() ? std::string() : home + "/.config";
}

UserPathSources UserPathSources::fromSystem()
{
    UserPathSources s;
    // The configuration folder by the XDG rules, else the home folder's .config. A relative
    // folder is refused, and said: it would lead into whatever folder a start runs in.
    const std::string config = configFolder();
    if (!config.empty()) {
        s.profileSet = true;
        s.profileFolder = config + "/" + UserPaths::kProfileFolderName;
    }
    std::string value;
    if (os_getEnvironment("XDG_CONFIG_HOME", value) && !value.empty() && value[0] != '/')
        s.environmentProblems.push_back("XDG_CONFIG_HOME=\"" + value + "\" is not an absolute path and is not used: "
                                        + (s.profileSet ? "the user data folder is " + s.profileFolder + "."
                                                        : std::string("there is no home folder for the user data either.")));
    if (os_getEnvironment("HOME", value) && !value.empty() && value[0] != '/') {
        const std::string home = os_userHomeFromDatabase();
        s.environmentProblems.push_back("HOME=\"" + value + "\" is not an absolute path and is not used: "
                                        + (home.empty() ? std::string("the user database names no home folder either.")
                                                        : "the home folder is " + home + ", the user database's."));
    }
    if (!os_getEnvironment("ZORVIKRUREZ_APPDATA_DIR", s.appDataFolder)
        || s.appDataFolder.empty())
        s.appDataFolder = UserPaths::kDefaultAppDataFolder;
    s.modulePath = os_executablePath();
    return s;
}

bool UserPaths::isKnownModuleName(const std::string& fileName)
{
    static const char* const kKnown[] = {"zorvikrurez", "ZorvikRurez", "ZorvikRurez.exe"};
    for (const char* k : kKnown) {
        if (fileName == k)
            return true;
    }
    return false;
}

UserPaths& UserPaths::operator=(const UserPaths& other)
{
    if (this == &other)
        return *this;
    userFile_ = other.userFile_;
    pointerFile_ = other.pointerFile_;
    programFolder_ = other.programFolder_;
    userFolder_ = other.userFolder_;
    moduleFile_ = other.moduleFile_;
    moduleName_ = other.moduleName_;
    dataName_ = other.dataName_;
    if (other.nameFromModule_ && other.dataName_ != nullptr)
        dataName_ = moduleName_.c_str() + (other.dataName_ - other.moduleName_.c_str());
    nameFromModule_ = other.nameFromModule_;
    instanceIndex_ = other.instanceIndex_;
    sources_ = other.sources_;
    overlongPointerFile_ = other.overlongPointerFile_;
    overlongPath_ = other.overlongPath_;
    pointerFileProblem_ = other.pointerFileProblem_;
    environmentProblems_ = other.environmentProblems_;
    return *this;
}

std::string UserPaths::customExeName() const
{
    return nameFromModule_ ? dataName() : std::string();
}

void UserPaths::appendInstanceSuffix(std::string& path, bool withInstanceFolder) const
{
    if (withInstanceFolder && instanceIndex_ > 0) {
        appendBounded(path, ".instances", kFileCapacity);
        // Creating the folder fails harmlessly when it exists or its parent is missing.
        os_makeDirectory(path, 0700);
        appendBounded(path, instanceFileStem(instanceIndex_), kFileCapacity);
    }
    appendBounded(path, ".ini", kFileCapacity);
}

std::string UserPaths::presetsFolder() const
{
    std::string folder = userFolder_ + "/" + dataName();
    if (instanceIndex_ > 0)
        folder += ".instances" + instanceFileStem(instanceIndex_);
    return folder + ".presets/";
}

bool UserPaths::resolve(int mode, int instanceIndex)
{
    if (instanceIndex != -1)
        instanceIndex_ = instanceIndex;

    const UserPathSources sources = sources_ ? *sources_ : UserPathSources::fromSystem();
    environmentProblems_ = sources.environmentProblems;
    // The machine-wide folder is created only by the installation, which runs as root.
    if (mode > 0)
        os_makeDirectories(sources.appDataFolder, 0755);

    userFile_.clear();
    userFolder_.clear();
    pointerFile_.clear();
    overlongPath_.clear();
    if (sources.profileSet && sources.profileFolder.size() > kFolderCapacity)
        overlongPath_ = sources.profileFolder;
    if (sources.profileSet) {
        appendBounded(userFile_, sources.profileFolder, kFileCapacity);
        appendBounded(userFile_, "/", kFileCapacity);
        userFolder_ = cut(sources.profileFolder, kFolderCapacity);
        appendBounded(pointerFile_, sources.appDataFolder, kFileCapacity);
        appendBounded(pointerFile_, "/", kFileCapacity);
    }

    moduleFile_.clear();
    moduleName_.clear();
    dataName_ = nullptr;
    nameFromModule_ = false;
    // The program's path is kept whether or not it is usable for the data name: the system hands
    // it over whole, so moduleFile is the real file (the autostart entry starts it) even where the
    // path is too long to name the data. Cut to 260 characters it would name another file.
    moduleFile_ = sources.modulePath;
    moduleName_ = moduleFile_;
    bool usable = !sources.modulePath.empty() && sources.modulePath.size() < kModuleCapacity;
    if (usable) {
        // Only '/' ends a folder: on Linux a backslash or a colon is an ordinary character of a
        // file name.
        std::size_t slash = moduleName_.find_last_of('/');
        std::size_t nameStart = (slash == std::string::npos) ? 0 : slash + 1;
        if (nameStart >= 2)
            programFolder_ = cut(moduleFile_.substr(0, nameStart - 1), kFolderCapacity);
        const std::string fileName = moduleFile_.substr(nameStart);
        // Executables here carry no extension; a dot inside the file name starts one, a dot
        // in a folder name does not count.
        std::size_t dot = moduleName_.find_last_of('.');
        if (dot != std::string::npos && dot >= nameStart)
            moduleName_.resize(dot);
        if (!isKnownModuleName(fileName) && moduleName_.size() > nameStart) {
            dataName_ = moduleName_.c_str() + nameStart;
            nameFromModule_ = true;
        }
    }
    if (!nameFromModule_)
        dataName_ = kDefaultDataName;

    appendBounded(userFile_, dataName_, kFileCapacity);
    appendInstanceSuffix(userFile_, true);
    // ".ini" comes last: a file name without it was cut.
    if (overlongPath_.empty() && !endsWith(userFile_, ".ini"))
        overlongPath_ = sources.profileFolder + "/" + dataName_ + "...";
    appendBounded(pointerFile_, dataName_, kFileCapacity);
    appendInstanceSuffix(pointerFile_, false);
    overlongPointerFile_.clear();
    if (sources.profileSet) {
        std::string whole = sources.appDataFolder + "/" + dataName_ + ".ini";
        if (whole.size() > kFileCapacity)
            overlongPointerFile_ = std::move(whole);
    }
    if (!overlongPointerFile_.empty())
        return mode <= 0;

    bool result = true;
    if (mode > 0) {
        // Equal names (no profile folder) mean the pointer file is the user's own settings file:
        // writing the record would replace every setting in it with that one line. Nothing is
        // written, and the installation takes it as a pointer file that could not be written.
        // Root-owned and not writable by others: whoever could rewrite this file could send
        // the service's data anywhere.
        result = userFile_ != pointerFile_
                 && file_replaceSynced(pointerFile_, "UserPath=" + userFile_ + "\n", 0644);
    } else if (mode < 0) {
        // Equal names (no profile folder) mean the pointer file is the user's own file.
        if (userFile_ != pointerFile_)
            os_removeFile(pointerFile_);
    }

    readPointerFile();
    return result;
}

void UserPaths::readPointerFile()
{
    pointerFileProblem_.clear();
    std::string content;
    OsFileStatus status;
    errno = 0;
    if (!os_readFile(pointerFile_, kPointerFileMaxRead, content, status)) {
        const int error = errno;
        // No record: the usual case, nothing to tell.
        if (error == ENOENT || error == ENOTDIR || pointerFile_.empty())
            return;
        refusePointerFile(error == ELOOP ? "is a symbolic link, which is not followed"
                          : error == 0  ? "is not a regular file"
                                        : "cannot be read (" + std::string(std::strerror(error)) + ")");
        return;
    }
    // Only a file that no other user can have written is trusted.
    bool trusted = status.regular
        && (status.ownerUid == 0 || status.ownerUid == os_effectiveUserId())
        && (status.permissions & 022) == 0;
    if (!trusted) {
        refusePointerFile("could have been written by another user (it must belong to root or to this user, and "
                          "no one else may write it)");
        return;
    }
    // Trailing line ends and other control characters go; bytes of 128 and up are text.
    while (!content.empty() && static_cast<unsigned char>(content.back()) < 32)
        content.pop_back();
    static const std::string kPrefix = "UserPath=";
    if (content.size() < 11 || content.compare(0, kPrefix.size(), kPrefix) != 0) {
        refusePointerFile("does not hold the line UserPath=<settings file> that -I writes");
        return;
    }
    std::string recorded = content.substr(kPrefix.size());
    if (cut(recorded, kFileCapacity) == cut(userFile_, kFileCapacity))
        return;
    // Mend of a fault: a recorded path that is not absolute is refused. It would be resolved
    // against the folder each start runs in, and the service (started in /) and a start from the
    // desktop (in the user's folder) run in different ones: the settings would be read from and
    // written to another place than the one recorded, and each kind of start to a place of its own.
    // The record sends every start's files to the folder of the settings file it names: a path
    // that is relative (to whatever folder a start runs in), whose folder is something other than
    // a folder, or that names something other than a file (a device, a folder) would put the
    // lock, the presets and the logs where no settings folder is. A folder not made yet is made
    // by the start, as the user's own is (an installation before the user's first start).
    const std::size_t slash = recorded.find_last_of('/');
    const std::string folder = slash == std::string::npos ? std::string() : recorded.substr(0, slash == 0 ? 1 : slash);
    if (recorded[0] != '/') {
        refusePointerFile("names \"" + recorded + "\", which is not an absolute path");
        return;
    }
    if (os_pathExists(folder) && !os_isDirectory(folder)) {
        refusePointerFile("names " + recorded + ", whose folder " + folder + " is no folder");
        return;
    }
    if (os_pathExists(recorded) && !os_isRegularFile(recorded)) {
        refusePointerFile("names " + recorded + ", which is no regular file");
        return;
    }
    overlongPath_ = recorded.size() > kFileCapacity ? recorded : std::string();

    userFile_ = cut(recorded, kFileCapacity);
    const std::size_t folderEnd = userFile_.find_last_of('/');
    if (overlongPath_.empty() && folderEnd != std::string::npos && folderEnd > kFolderCapacity)
        overlongPath_ = userFile_.substr(0, folderEnd);
    userFolder_ = cut(userFile_, kFolderCapacity);
    std::size_t cutAt = userFolder_.find_last_of('/');
    if (cutAt != std::string::npos)
        userFolder_.resize(cutAt);
    if (userFile_.size() >= 5 && endsWith(userFile_, ".ini")) {
        userFile_.resize(userFile_.size() - 4);
        appendInstanceSuffix(userFile_, true);
    }
}

void UserPaths::refusePointerFile(const std::string& why)
{
    pointerFileProblem_ = "The machine-wide record " + pointerFile_ + " " + why + "; it is not used, and the settings "
                        + "file is " + userFile_ + ".";
}
