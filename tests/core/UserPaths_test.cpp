#include "core/UserPaths.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

class UserPathsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fs::create_directories(profile());
        fs::create_directories(appData());
        sources.profileSet = true;
        sources.profileFolder = profile();
        sources.appDataFolder = appData();
        sources.modulePath = "/usr/bin/zorvikrurez";
    }
    std::string profile() const { return folder / "home/.config/zorvikrurez"; }
    std::string appData() const { return folder / "etc/zorvikrurez"; }
    UserPaths resolved(int mode, int index)
    {
        UserPaths p;
        p.setSources(sources);
        result = p.resolve(mode, index);
        return p;
    }
    void writePointer(const std::string& content, fs::perms perms = fs::perms(0644))
    {
        std::string path = appData() + "/ZorvikRurez.ini";
        writeWholeFile(path, content);
        fs::permissions(path, perms);
    }

    TempFolder folder;
    UserPathSources sources;
    bool result = false;
};

TEST_F(UserPathsTest, DataNameAndProgramFolder_FollowTheProgramFile)
{
    struct Case {
        const char* module;
        const char* dataName;
        bool fromModule;
        const char* programFolder;
    };
    const Case cases[] = {
        {"/opt/apps/Studio2.exe", "Studio2", true, "/opt/apps"},
        {"/usr/bin/zorvikrurez", "ZorvikRurez", false, "/usr/bin"},
        {"/opt/win/ZorvikRurez.exe", "ZorvikRurez", false, "/opt/win"},
        // The table is case-sensitive.
        {"/usr/bin/ZORVIKRUREZ", "ZORVIKRUREZ", true, "/usr/bin"},
        {"/usr/bin/zorvikrurez.exe", "zorvikrurez", true, "/usr/bin"},
        // Programs here have no extension: the plain file name is the data name.
        {"/usr/local/bin/studio2", "studio2", true, "/usr/local/bin"},
        // A dot only in a folder name keeps the file name whole.
        {"/home/ann/My.Tools/proc", "proc", true, "/home/ann/My.Tools"},
        {"/home/ann/.local/bin/proc", "proc", true, "/home/ann/.local/bin"},
        // A file named only by its extension has no name of its own.
        {"/opt/apps/.exe", "ZorvikRurez", false, "/opt/apps"},
        {"/opt/apps/a.b.c", "a.b", true, "/opt/apps"},
        // No folder part worth keeping, or no path at all: the program folder stays empty.
        {"/zorvikrurez", "ZorvikRurez", false, ""},
        {"", "ZorvikRurez", false, ""},
    };
    for (const Case& c : cases) {
        sources.modulePath = c.module;
        UserPaths p = resolved(0, 0);
        EXPECT_EQ(p.dataName(), c.dataName) << c.module;
        EXPECT_EQ(p.nameFromModule(), c.fromModule) << c.module;
        EXPECT_EQ(p.programFolder(), c.programFolder) << c.module;
        EXPECT_EQ(p.userFile(), profile() + "/" + c.dataName + ".ini") << c.module;
        EXPECT_EQ(p.pointerFile(), appData() + "/" + c.dataName + ".ini") << c.module;
        EXPECT_EQ(p.userFolder(), profile()) << c.module;
        EXPECT_TRUE(result);
    }
}

// The working copy of the program path loses only its file name's extension, and the data name
// is its file-name part. Only '/' separates folders: a backslash or a colon belongs to the name.
TEST_F(UserPathsTest, ModuleName_IsTheProgramPathWithoutTheFileNamesExtension)
{
    struct Case {
        const char* module;
        const char* moduleName;
        const char* dataName;
    };
    const Case cases[] = {
        {"/opt/apps/Studio2.exe", "/opt/apps/Studio2", "Studio2"},
        {"/opt/apps/a.b.c", "/opt/apps/a.b", "a.b"},
        {"/home/ann/My.Tools/proc", "/home/ann/My.Tools/proc", "proc"},
        {"/usr/bin/zorvikrurez", "/usr/bin/zorvikrurez", "ZorvikRurez"},
        {"/opt/x\\Studio2", "/opt/x\\Studio2", "x\\Studio2"},
        {"/opt/a:b/c:Studio2.exe", "/opt/a:b/c:Studio2", "c:Studio2"},
        {"", "", "ZorvikRurez"},
    };
    for (const Case& c : cases) {
        sources.modulePath = c.module;
        const UserPaths p = resolved(0, 0);
        EXPECT_EQ(p.moduleName(), c.moduleName) << c.module;
        EXPECT_EQ(p.dataName(), c.dataName) << c.module;
    }
}

// A new object has empty texts and no data name; a copy keeps its own data name when the
// original resolves again under another program name.
TEST_F(UserPathsTest, NewObjectHasNoDataNameAndACopyKeepsItsOwn)
{
    UserPaths fresh;
    EXPECT_EQ(fresh.dataName(), "");
    EXPECT_EQ(fresh.moduleName(), "");
    EXPECT_EQ(fresh.moduleFile(), "");
    EXPECT_EQ(fresh.userFile(), "");
    EXPECT_FALSE(fresh.nameFromModule());
    EXPECT_EQ(fresh.instanceIndex(), 0);

    sources.modulePath = "/opt/apps/Studio2.exe";
    UserPaths original = resolved(0, 0);
    UserPaths copy(original);
    UserPaths assigned;
    assigned = original;
    sources.modulePath = "/opt/apps/Other.exe";
    original.setSources(sources);
    original.resolve(0, -1);
    EXPECT_EQ(original.dataName(), "Other");
    EXPECT_EQ(copy.dataName(), "Studio2");
    EXPECT_EQ(assigned.dataName(), "Studio2");
}

TEST_F(UserPathsTest, CustomExeName_IsTheProgramFileNameOnlyUnderANameOfItsOwn)
{
    const struct {
        const char* module;
        const char* customName;
    } cases[] = {
        {"/usr/local/bin/studio2", "studio2"},
        // The name without its extension, as the data name.
        {"/opt/apps/Studio2.exe", "Studio2"},
        {"/opt/apps/a.b.c", "a.b"},
        {"/home/ann/My.Tools/proc", "proc"},
        // The names the product ships under, and a file without a name of its own, have none.
        {"/usr/bin/zorvikrurez", ""},
        {"/opt/win/ZorvikRurez.exe", ""},
        {"/opt/apps/.exe", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        sources.modulePath = c.module;
        EXPECT_EQ(resolved(0, 0).customExeName(), c.customName) << c.module;
    }
}

TEST_F(UserPathsTest, ProgramPathOf260CharactersOrMore_CountsAsCut)
{
    std::string longPath = "/opt/" + std::string(250, 'd') + "/Studio2";
    ASSERT_GE(longPath.size(), 260u);
    UserPaths p;
    p.setSources(sources);
    p.resolve(0, 0); // program folder /usr/bin
    sources.modulePath = longPath;
    p.setSources(sources);
    p.resolve(0, -1);
    EXPECT_EQ(p.dataName(), "ZorvikRurez");
    EXPECT_FALSE(p.nameFromModule());
    EXPECT_EQ(p.programFolder(), "/usr/bin") << "kept from the earlier resolve";
    EXPECT_EQ(p.moduleFile(), longPath) << "read whatever its length";
    EXPECT_EQ(p.moduleName(), longPath) << "its working copy, with no extension to cut";
}

TEST_F(UserPathsTest, InstanceIndex_AddsTheInstanceSuffixToTheUserFileOnly)
{
    struct Case {
        int index;
        const char* suffix;
    };
    const Case cases[] = {
        {0, ".ini"},
        {1, ".instances/instance_002.ini"},
        {2, ".instances/instance_003.ini"},
        {999, ".instances/instance_1000.ini"},
    };
    for (const Case& c : cases) {
        UserPaths p = resolved(0, c.index);
        EXPECT_EQ(p.instanceIndex(), c.index);
        EXPECT_EQ(p.userFile(), profile() + "/ZorvikRurez" + c.suffix) << c.index;
        EXPECT_EQ(p.pointerFile(), appData() + "/ZorvikRurez.ini") << c.index;
        EXPECT_EQ(fs::is_directory(profile() + "/ZorvikRurez.instances"), c.index > 0) << c.index;
    }
    // -1 keeps the stored index.
    UserPaths p = resolved(0, 2);
    p.resolve(0, -1);
    EXPECT_EQ(p.instanceIndex(), 2);
}

// The presets sit beside the instance's settings file and carry its name: an instance above 0
// keeps its own in the ".instances" folder, numbered as its settings file is.
TEST_F(UserPathsTest, PresetsFolder_FollowsTheInstanceNumberAndTheDataName)
{
    struct Case {
        const char* module;
        int index;
        const char* folder;
    };
    const Case cases[] = {
        {"/usr/bin/zorvikrurez", 0, "/ZorvikRurez.presets/"},
        {"/usr/bin/zorvikrurez", 1, "/ZorvikRurez.instances/instance_002.presets/"},
        {"/usr/bin/zorvikrurez", 2, "/ZorvikRurez.instances/instance_003.presets/"},
        {"/opt/apps/Studio2", 1, "/Studio2.instances/instance_002.presets/"},
    };
    for (const Case& c : cases) {
        sources.modulePath = c.module;
        UserPaths p = resolved(0, c.index);
        EXPECT_EQ(p.presetsFolder(), profile() + c.folder) << c.module << " " << c.index;
    }
}

TEST_F(UserPathsTest, AppendInstanceSuffix_Table)
{
    struct Case {
        int index;
        bool withFolder;
        const char* suffix;
        bool folderCreated;
    };
    const Case cases[] = {
        {0, true, ".ini", false},
        {0, false, ".ini", false},
        {-3, true, ".ini", false},
        {2, true, ".instances/instance_003.ini", true},
        {2, false, ".ini", false},
    };
    for (const Case& c : cases) {
        TempFolder data;
        UserPaths p = resolved(0, c.index);
        std::string path = data / "Name";
        p.appendInstanceSuffix(path, c.withFolder);
        EXPECT_EQ(path, data / (std::string("Name") + c.suffix)) << c.index << c.withFolder;
        EXPECT_EQ(fs::is_directory(data / "Name.instances"), c.folderCreated);
    }
}

TEST_F(UserPathsTest, AppendInstanceSuffix_OnA505CharacterPath_IsCutAt511)
{
    // Build a real 505-character path from folders short enough for the file system.
    std::string base = folder.path() + "/" + std::string(200, 'a') + "/" + std::string(200, 'b');
    fs::create_directories(base);
    std::string path = base + "/";
    path += std::string(505 - path.size(), 'n');
    ASSERT_EQ(path.size(), 505u);

    UserPaths p = resolved(0, 1);
    p.appendInstanceSuffix(path, true);
    EXPECT_EQ(path.size(), 511u);
    EXPECT_EQ(path.substr(505), ".insta");
    EXPECT_TRUE(fs::is_directory(path)) << "the folder of the cut name is created";
}

// A path that does not fit is named whole, never used cut short: a cut folder is a sibling of the
// real one, where the lock, presets and plans would land while the settings file never could.
TEST_F(UserPathsTest, OverlongUserPaths_AreNamedWhole)
{
    const std::string folder255 = "/" + std::string(254, 'f');
    const std::string folder256 = "/" + std::string(255, 'f');
    const std::string longFile = "/" + std::string(240, 'a') + "/" + std::string(240, 'b') + "/zorvikrurez";
    const struct {
        std::string profile;
        std::string overlong;
    } cases[] = {
        {profile(), ""},
        {folder255, ""},
        {folder256, folder256},
        {longFile, longFile},
    };
    for (const auto& c : cases) {
        sources.profileFolder = c.profile;
        UserPaths p = resolved(0, 0);
        EXPECT_EQ(p.overlongPath(), c.overlong) << c.profile.size();
        if (c.overlong.empty()) {
            EXPECT_EQ(p.userFile(), c.profile + "/ZorvikRurez.ini");
        }
    }
    // A folder that fits, and a settings file that a long program name and the instance suffix
    // make too long.
    sources.profileFolder = "/" + std::string(249, 'g');
    sources.modulePath = "/opt/" + std::string(250, 'm');
    EXPECT_EQ(resolved(0, 0).overlongPath(), "");
    UserPaths p = resolved(0, 5);
    EXPECT_EQ(p.overlongPath(), sources.profileFolder + "/" + std::string(250, 'm') + "...");
}

TEST_F(UserPathsTest, PointerFile_RedirectsToTheRecordedFolderWithTheInstanceSuffix)
{
    std::string data = folder / "Data";
    fs::create_directories(data);
    writePointer("UserPath=" + data + "/ZorvikRurez.ini\r\n");
    UserPaths p = resolved(0, 1);
    EXPECT_EQ(p.userFile(), data + "/ZorvikRurez.instances/instance_002.ini");
    EXPECT_EQ(p.userFolder(), data);
    EXPECT_TRUE(fs::is_directory(data + "/ZorvikRurez.instances"));
}

TEST_F(UserPathsTest, PointerFile_ContentTable)
{
    std::string data = folder / "Data";
    fs::create_directories(data);
    fs::create_directories(data + "/sub.ini");
    writeWholeFile(data + "/settings.txt", "a file, not a folder");
    struct Case {
        std::string content;
        std::string userFile;   // empty: not redirected
        std::string userFolder; // when redirected
        std::string why;        // when not redirected: why the record is not used (empty: nothing to say)
    };
    const std::string normal = profile() + "/ZorvikRurez.ini";
    const Case cases[] = {
        // Not ending in ".ini": taken as it is, without a suffix.
        {"UserPath=" + data + "/settings.txt\n", data + "/settings.txt", data, ""},
        // Ten bytes are too few.
        {"UserPath=x", "", "", "does not hold the line UserPath=<settings file> that -I writes"},
        // The prefix is exact and case-sensitive.
        {"userpath=" + data + "/ZorvikRurez.ini\n", "", "", "does not hold the line UserPath=<settings file> that -I writes"},
        {"", "", "", "does not hold the line UserPath=<settings file> that -I writes"},
        // Bytes of 128 and up at the end are text, not control characters.
        {"UserPath=" + data + "/caf\xc3\xa9\n\n", data + "/caf\xc3\xa9", data, ""},
        // The recorded path is our own file: nothing changes.
        {"UserPath=" + normal + "\n", "", "", ""},
        // A path relative to whatever folder a start runs in, one in no folder, and one that names
        // no file would put the program's files where no settings folder is.
        {"UserPath=plainname\n", "", "", "names \"plainname\", which is not an absolute path"},
        {"UserPath=xy", "", "", "names \"xy\", which is not an absolute path"},
        {"UserPath=" + data + "/settings.txt/ZorvikRurez.ini\n", "", "",
         "names " + data + "/settings.txt/ZorvikRurez.ini, whose folder " + data + "/settings.txt is no folder"},
        // A folder not made yet is the start's to make.
        {"UserPath=" + data + "/new/ZorvikRurez.ini\n", data + "/new/ZorvikRurez.ini", data + "/new", ""},
        {"UserPath=/dev/null\n", "", "", "names /dev/null, which is no regular file"},
        {"UserPath=" + data + "/sub.ini\n", "", "", "names " + data + "/sub.ini, which is no regular file"},
    };
    for (const Case& c : cases) {
        writePointer(c.content);
        UserPaths p = resolved(0, 0);
        if (c.userFile.empty()) {
            EXPECT_EQ(p.userFile(), normal) << c.content;
            EXPECT_EQ(p.userFolder(), profile()) << c.content;
        } else {
            EXPECT_EQ(p.userFile(), c.userFile) << c.content;
            EXPECT_EQ(p.userFolder(), c.userFolder) << c.content;
        }
        EXPECT_EQ(p.pointerFileProblem(), c.why.empty() ? std::string()
                                                         : "The machine-wide record " + appData() + "/ZorvikRurez.ini "
                                                               + c.why + "; it is not used, and the settings file is "
                                                               + normal + ".")
            << c.content;
    }
    // No record: nothing to say.
    fs::remove(appData() + "/ZorvikRurez.ini");
    EXPECT_EQ(resolved(0, 0).pointerFileProblem(), "");
}

TEST_F(UserPathsTest, PointerFileThatOthersCouldHaveWritten_IsNotUsedAndSaid)
{
    std::string data = folder / "Data";
    fs::create_directories(data);
    const std::string record = appData() + "/ZorvikRurez.ini";
    const std::string notUsed = "; it is not used, and the settings file is " + profile() + "/ZorvikRurez.ini.";
    const fs::perms cases[] = {fs::perms(0666), fs::perms(0646), fs::perms(0664)};
    for (fs::perms perms : cases) {
        writePointer("UserPath=" + data + "/ZorvikRurez.ini\n", perms);
        UserPaths p = resolved(0, 0);
        EXPECT_EQ(p.userFile(), profile() + "/ZorvikRurez.ini") << static_cast<int>(perms);
        EXPECT_EQ(p.pointerFileProblem(), "The machine-wide record " + record + " could have been written by another "
                                          "user (it must belong to root or to this user, and no one else may write it)"
                                              + notUsed);
    }
    // A symbolic link in its place is not followed.
    std::string real = folder / "real.ini";
    writeWholeFile(real, "UserPath=" + data + "/ZorvikRurez.ini\n");
    fs::remove(record);
    fs::create_symlink(real, record);
    UserPaths linked = resolved(0, 0);
    EXPECT_EQ(linked.userFile(), profile() + "/ZorvikRurez.ini");
    EXPECT_EQ(linked.pointerFileProblem(),
              "The machine-wide record " + record + " is a symbolic link, which is not followed" + notUsed);
    // Nor is anything but a file.
    fs::remove(record);
    fs::create_directories(record);
    EXPECT_EQ(resolved(0, 0).pointerFileProblem(), "The machine-wide record " + record + " is not a regular file" + notUsed);
}

TEST_F(UserPathsTest, ModeOne_WritesAProtectedPointerFileThatModeZeroThenAccepts)
{
    // An earlier, world-writable file is replaced.
    writePointer("UserPath=/somewhere/else.ini\n", fs::perms(0666));
    UserPaths installer = resolved(1, -1);
    EXPECT_TRUE(result);
    std::string pointer = appData() + "/ZorvikRurez.ini";
    EXPECT_EQ(readWholeFile(pointer), "UserPath=" + profile() + "/ZorvikRurez.ini\n");
    EXPECT_EQ(fs::status(pointer).permissions() & fs::perms::all, fs::perms(0644));

    UserPaths reader = resolved(0, 0);
    EXPECT_EQ(reader.userFile(), profile() + "/ZorvikRurez.ini");
    EXPECT_EQ(reader.userFolder(), profile());
}

TEST_F(UserPathsTest, ModeOne_CreatesTheMachineWideFolder)
{
    sources.appDataFolder = folder / "new/etc/zorvikrurez";
    resolved(1, -1);
    EXPECT_TRUE(result);
    EXPECT_TRUE(fs::exists(sources.appDataFolder + "/ZorvikRurez.ini"));
}

TEST_F(UserPathsTest, ModeOne_WithoutAWritableFolder_ReturnsFalseAndWritesNothing)
{
    // A file where a folder would have to be: neither root nor anyone can write below it.
    writeWholeFile(folder / "blocker", "");
    sources.appDataFolder = folder / "blocker/zorvikrurez";
    UserPaths p = resolved(1, -1);
    EXPECT_FALSE(result);
    EXPECT_FALSE(fs::exists(sources.appDataFolder));
    EXPECT_EQ(p.userFile(), profile() + "/ZorvikRurez.ini") << "fields are valid anyway";
}

TEST_F(UserPathsTest, ModeMinusOne_DeletesThePointerFile)
{
    resolved(1, -1);
    ASSERT_TRUE(fs::exists(appData() + "/ZorvikRurez.ini"));
    resolved(-1, -1);
    EXPECT_TRUE(result);
    EXPECT_FALSE(fs::exists(appData() + "/ZorvikRurez.ini"));
}

// Without a profile folder the pointer file and the settings file are one file in the working
// folder: neither the removal nor the installation may delete or overwrite the settings in it.
TEST_F(UserPathsTest, WithoutAProfileFolder_NamesAreRelativeAndNoModeTouchesTheSettingsFile)
{
    sources.profileSet = false;
    const struct {
        int mode;
        bool result;
    } cases[] = {{-1, true}, {1, false}};
    for (const auto& c : cases) {
        TempFolder work;
        fs::path previous = fs::current_path();
        fs::current_path(work.path());
        writeWholeFile("ZorvikRurez.ini", "[settings]\n");
        UserPaths p = resolved(c.mode, 0);
        fs::current_path(previous);
        EXPECT_EQ(p.userFile(), "ZorvikRurez.ini") << c.mode;
        EXPECT_EQ(p.pointerFile(), "ZorvikRurez.ini") << c.mode;
        EXPECT_EQ(p.userFolder(), "") << c.mode;
        EXPECT_EQ(result, c.result) << c.mode;
        ASSERT_TRUE(fs::exists(work / "ZorvikRurez.ini")) << c.mode;
        EXPECT_EQ(readWholeFile(work / "ZorvikRurez.ini"), "[settings]\n") << c.mode;
    }
}

TEST(UserPathSources, ProfileFolderFollowsXdgConfigHomeThenHome)
{
    struct Case {
        const char* xdg; // null: unset
        const char* home;
        const char* expected;
    };
    const Case cases[] = {
        {"/cfg", "/home/ann", "/cfg/zorvikrurez"},
        {nullptr, "/home/ann", "/home/ann/.config/zorvikrurez"},
        {"relative/cfg", "/home/ann", "/home/ann/.config/zorvikrurez"},
        {"", "/home/ann/", "/home/ann/.config/zorvikrurez"},
    };
    std::string oldXdg = std::getenv("XDG_CONFIG_HOME") ? std::getenv("XDG_CONFIG_HOME") : "";
    bool hadXdg = std::getenv("XDG_CONFIG_HOME") != nullptr;
    std::string oldHome = std::getenv("HOME") ? std::getenv("HOME") : "";
    for (const Case& c : cases) {
        if (c.xdg != nullptr)
            setenv("XDG_CONFIG_HOME", c.xdg, 1);
        else
            unsetenv("XDG_CONFIG_HOME");
        setenv("HOME", c.home, 1);
        UserPathSources s = UserPathSources::fromSystem();
        EXPECT_TRUE(s.profileSet);
        EXPECT_EQ(s.profileFolder, c.expected) << (c.xdg ? c.xdg : "(unset)");
    }
    if (hadXdg)
        setenv("XDG_CONFIG_HOME", oldXdg.c_str(), 1);
    else
        unsetenv("XDG_CONFIG_HOME");
    setenv("HOME", oldHome.c_str(), 1);
}

} // namespace
