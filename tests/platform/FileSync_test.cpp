#include "platform/FileSync.h"
#include "tests/settings/ScratchFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <cerrno>
#include <cstdio>
#include <dlfcn.h>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// This test program's own linkat and rename stand in front of the C library's, so that a save
// can be cut at any of its link and rename calls as a kill or a power cut would cut it: before
// the call or right after it. They pass every call through unless a test arms them.
enum class Cut { None, Before, After, FailLinks };
std::atomic<Cut> g_cut {Cut::None};
std::atomic<int> g_cutAtCall {0};
std::atomic<int> g_calls {0};
// Another program's editor that saves its file under the settings file's name (renames g_editFrom
// over g_editTo) right before the call of this number (0: never).
std::atomic<int> g_editAtCall {0};
std::string g_editFrom;
std::string g_editTo;

int realRename(const char* from, const char* to)
{
    using Real = int (*)(const char*, const char*);
    static const auto real = reinterpret_cast<Real>(::dlsym(RTLD_NEXT, "rename"));
    return real(from, to);
}

// Counts the call; true when the process is to end before it.
bool endsBefore()
{
    const Cut cut = g_cut.load();
    const int call = ++g_calls;
    if (call == g_editAtCall.load())
        realRename(g_editFrom.c_str(), g_editTo.c_str());
    return cut == Cut::Before && call == g_cutAtCall.load();
}

int afterCall(int result)
{
    if (g_cut.load() == Cut::After && g_calls.load() == g_cutAtCall.load())
        ::_exit(9);
    return result;
}

} // namespace

extern "C" int linkat(int fromFolder, const char* from, int toFolder, const char* to, int flags) noexcept
{
    using Real = int (*)(int, const char*, int, const char*, int);
    static const auto real = reinterpret_cast<Real>(::dlsym(RTLD_NEXT, "linkat"));
    if (g_cut.load() == Cut::FailLinks) {
        errno = EPERM;  // as a file system without hard links answers
        return -1;
    }
    if (endsBefore())
        ::_exit(9);
    return afterCall(real(fromFolder, from, toFolder, to, flags));
}

extern "C" int rename(const char* from, const char* to) noexcept
{
    if (endsBefore())
        ::_exit(9);
    return afterCall(realRename(from, to));
}

extern "C" int renameat2(int fromFolder, const char* from, int toFolder, const char* to, unsigned int flags) noexcept
{
    using Real = int (*)(int, const char*, int, const char*, unsigned int);
    static const auto real = reinterpret_cast<Real>(::dlsym(RTLD_NEXT, "renameat2"));
    if (endsBefore())
        ::_exit(9);
    return afterCall(real(fromFolder, from, toFolder, to, flags));
}

namespace {

unsigned modeOf(const std::string& path)
{
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

} // namespace

// Whatever stands under the name a writer uses - a stale file, a link to someone else's file, a
// dangling link - the writer replaces the entry itself and leaves any link target alone.
TEST(FileSync, WritersReplaceWhatIsInTheWayWithoutFollowingIt)
{
    using Writer = bool (*)(const std::string&, std::string_view, int);
    const struct {
        const char* name;
        Writer write;
    } writers[] = {{"writeSynced", &file_writeSynced}, {"replaceSynced", &file_replaceSynced}};
    for (const auto& w : writers) {
        for (const char* planted : {"stale file", "link", "dangling link", "link at the temporary"}) {
            SCOPED_TRACE(std::string(w.name) + ", " + planted);
            ScratchFolder dir;
            dir.write("victim", "keep me\n");
            const std::string target = dir.file("out.txt");
            const std::string p = planted;
            if (p == "stale file")
                dir.write("out.txt", "stale");
            else if (p == "link")
                std::filesystem::create_symlink(dir.file("victim"), target);
            else if (p == "dangling link")
                std::filesystem::create_symlink(dir.file("created-through-link"), target);
            else
                std::filesystem::create_symlink(dir.file("victim"), target + ".NEW");

            ASSERT_TRUE(w.write(target, "fresh\n", kFileModeFromUmask));
            EXPECT_EQ(dir.read("out.txt"), "fresh\n");
            EXPECT_FALSE(std::filesystem::is_symlink(target));
            EXPECT_EQ(dir.read("victim"), "keep me\n");
            EXPECT_FALSE(dir.exists("created-through-link"));
        }
    }
}

TEST(FileSync, ExplicitModeIsExactAndAFolderInTheWayFails)
{
    ScratchFolder dir;
    const mode_t old = ::umask(077);
    EXPECT_TRUE(file_replaceSynced(dir.file("unit"), "x", 0644));
    ::umask(old);
    EXPECT_EQ(modeOf(dir.file("unit")), 0644u);

    std::filesystem::create_directory(dir.file("folder"));
    EXPECT_FALSE(file_writeSynced(dir.file("folder"), "x"));
    EXPECT_FALSE(file_replaceSynced(dir.file("folder"), "x"));
    EXPECT_TRUE(std::filesystem::is_directory(dir.file("folder")));
    EXPECT_FALSE(dir.exists("folder.NEW")) << "the temporary goes when the rename fails";
}

TEST(FileSync, SaveWithBackupKeepsTheUsersPermissions)
{
    ScratchFolder dir;
    dir.write("private.ini", "old");
    ::chmod(dir.file("private.ini").c_str(), 0600);
    EXPECT_EQ(file_saveWithBackup(dir.file("private.ini"), "new"), BackupSave::Saved);
    EXPECT_EQ(modeOf(dir.file("private.ini")), 0600u);
    EXPECT_EQ(dir.read("private.ini.bak"), "old");
}

// A folder under one of the names a save uses fails every save until it is moved: the reason
// names that folder, not the file being saved, and says what to do.
TEST(FileSync, AFolderInTheWayOfASaveIsNamed)
{
    const struct {
        const char* folder;
        BackupSave result;
    } cases[] = {
        {"settings.ini.NEW", BackupSave::WriteFailed},
        {"settings.ini.bak.NEW", BackupSave::BackupFailed},
        {"settings.ini.bak", BackupSave::BackupFailed},
    };
    for (const auto& c : cases) {
        ScratchFolder dir;
        dir.write("settings.ini", "old");
        std::filesystem::create_directories(dir.file(c.folder) + "/inside");
        std::string reason;
        EXPECT_EQ(file_saveWithBackup(dir.file("settings.ini"), "new", reason), c.result) << c.folder;
        EXPECT_EQ(reason, "the folder " + dir.file(c.folder)
                              + " is in the way (a save needs that name for a file); move or rename that folder")
            << c.folder;
        EXPECT_EQ(dir.read("settings.ini"), "old") << c.folder;
        EXPECT_TRUE(std::filesystem::is_directory(dir.file(c.folder) + "/inside")) << c.folder;
    }
    // A replace alike, under the name itself or its temporary; other failures give the system's text.
    for (const char* folder : {"Export.kpw", "Export.kpw.NEW"}) {
        ScratchFolder dir;
        std::filesystem::create_directories(dir.file(folder) + "/inside");
        std::string reason;
        EXPECT_FALSE(file_replaceSynced(dir.file("Export.kpw"), "new", kFileModeFromUmask, reason)) << folder;
        EXPECT_EQ(reason, "the folder " + dir.file(folder)
                              + " is in the way (a save needs that name for a file); move or rename that folder")
            << folder;
        EXPECT_TRUE(std::filesystem::is_directory(dir.file(folder) + "/inside")) << folder;
    }
    ScratchFolder dir;
    std::string reason;
    EXPECT_FALSE(file_replaceSynced(dir.file("missing/Export.kpw"), "new", kFileModeFromUmask, reason));
    EXPECT_EQ(reason, "No such file or directory");
    EXPECT_TRUE(file_replaceSynced(dir.file("Export.kpw"), "new", kFileModeFromUmask, reason));
    EXPECT_EQ(reason, "");
}

TEST(FileSync, AppendRefusesLinksPipesAndFolders)
{
    ScratchFolder dir;
    dir.write("victim", "keep me\n");
    std::filesystem::create_symlink(dir.file("victim"), dir.file("log-link"));
    ASSERT_EQ(::mkfifo(dir.file("log-pipe").c_str(), 0600), 0);
    std::filesystem::create_directory(dir.file("log-folder"));
    for (const char* name : {"log-link", "log-pipe", "log-folder"})
        EXPECT_EQ(file_openForAppend(dir.file(name).c_str(), 0644), -1) << name;
    EXPECT_EQ(dir.read("victim"), "keep me\n");

    const int fd = file_openForAppend(dir.file("log").c_str(), 0644);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(::write(fd, "entry\n", 6), 6);
    ::close(fd);
    EXPECT_EQ(dir.read("log"), "entry\n");
}

TEST(FileSync, ReadAllTellsMissingTooLargeAndNonFiles)
{
    ScratchFolder dir;
    dir.write("ten", "0123456789");
    ASSERT_EQ(::mkfifo(dir.file("pipe").c_str(), 0600), 0);
    std::filesystem::create_symlink(dir.file("ten"), dir.file("link"));
    std::string content = "left over";
    EXPECT_EQ(file_readAll(dir.file("ten"), 10, content), FileRead::Read);
    EXPECT_EQ(content, "0123456789");
    EXPECT_EQ(file_readAll(dir.file("link"), 10, content), FileRead::Read) << "reading through a link harms nothing";
    EXPECT_EQ(file_readAll(dir.file("ten"), 9, content), FileRead::TooLarge);
    EXPECT_EQ(content, "");
    EXPECT_EQ(file_readAll(dir.file("none"), 10, content), FileRead::Missing);
    EXPECT_EQ(file_readAll(dir.file("none/deeper"), 10, content), FileRead::Missing);
    EXPECT_EQ(file_readAll(dir.file("pipe"), 10, content), FileRead::Failed) << "a pipe never holds the reader";
    EXPECT_EQ(file_readAll(dir.path(), 10, content), FileRead::Failed);
}

TEST(FileSync, RenameNoReplaceNeverOverwrites)
{
    ScratchFolder dir;
    dir.write("a", "A");
    dir.write("b", "B");
    EXPECT_FALSE(file_renameNoReplace(dir.file("a"), dir.file("b")));
    EXPECT_EQ(dir.read("b"), "B");
    EXPECT_TRUE(file_renameNoReplace(dir.file("a"), dir.file("c")));
    EXPECT_EQ(dir.read("c"), "A");
    EXPECT_FALSE(dir.exists("a"));
}

// A save cut short before or after any of its link and rename calls leaves the settings file
// and its backup whole: each the older or the newer one, never missing. What it left behind
// goes at the next start, and the save after that lands as any other.
TEST(FileSync, SaveCutAtAnyStepLeavesTheFileAndAWholeBackup)
{
    for (const Cut cut : {Cut::Before, Cut::After}) {
        for (int call = 1;; ++call) {
            SCOPED_TRACE(std::string(cut == Cut::Before ? "ended before" : "ended after") + " call "
                         + std::to_string(call));
            ScratchFolder dir;
            const std::string path = dir.file("ZorvikRurez.ini");
            dir.write("ZorvikRurez.ini", "current");
            dir.write("ZorvikRurez.ini.bak", "older");
            const pid_t child = ::fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                g_calls = 0;
                g_cutAtCall = call;
                g_cut = cut;
                ::_exit(file_saveWithBackup(path, "newest") == BackupSave::Saved ? 0 : 1);
            }
            int status = 0;
            ASSERT_EQ(::waitpid(child, &status, 0), child);
            ASSERT_TRUE(WIFEXITED(status));
            const bool cutShort = WEXITSTATUS(status) == 9;
            if (!cutShort) {
                EXPECT_EQ(WEXITSTATUS(status), 0) << "a save not cut short fails";
            }

            const std::string file = dir.read("ZorvikRurez.ini");
            const std::string backup = dir.read("ZorvikRurez.ini.bak");
            EXPECT_TRUE(file == "current" || file == "newest") << file;
            EXPECT_TRUE(backup == "older" || backup == "current") << "the backup is never missing: " << backup;
            if (file == "newest") {
                EXPECT_EQ(backup, "current");
            }

            file_removeSaveLeftovers(path);
            EXPECT_FALSE(dir.exists("ZorvikRurez.ini.NEW"));
            EXPECT_FALSE(dir.exists("ZorvikRurez.ini.bak.NEW"));
            ASSERT_EQ(file_saveWithBackup(path, "after"), BackupSave::Saved);
            EXPECT_EQ(dir.read("ZorvikRurez.ini"), "after");
            EXPECT_EQ(dir.read("ZorvikRurez.ini.bak"), file);
            EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2);
            if (!cutShort)
                break;
        }
    }
}

// Where the file system gives no hard links the previous file itself becomes the backup.
TEST(FileSync, SaveWithoutLinksStillKeepsTheBackup)
{
    ScratchFolder dir;
    dir.write("settings.ini", "current");
    dir.write("settings.ini.bak", "older");
    g_cut = Cut::FailLinks;
    const BackupSave result = file_saveWithBackup(dir.file("settings.ini"), "newest");
    g_cut = Cut::None;
    EXPECT_EQ(result, BackupSave::Saved);
    EXPECT_EQ(dir.read("settings.ini"), "newest");
    EXPECT_EQ(dir.read("settings.ini.bak"), "current");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2);
}

// Another program's editor renames its file over the settings file while a save that expects the
// file it last read or wrote runs, before any of the save's link and rename calls (or before the
// save looks at all): the edit stays the file and nothing of the save is left, and the backup
// never becomes the edit. So with no settings file before. A save that meets no edit lands, and
// a file removed meanwhile is no edit.
TEST(FileSync, AnEditRenamedInWhileASaveRunsStaysTheFile)
{
    for (const bool previous : {true, false}) {
        for (int call = 0;; ++call) {
            SCOPED_TRACE(std::string(previous ? "" : "no file before, ") + "edit before call " + std::to_string(call));
            ScratchFolder dir;
            const std::string path = dir.file("ZorvikRurez.ini");
            if (previous) {
                dir.write("ZorvikRurez.ini", "current");
                dir.write("ZorvikRurez.ini.bak", "older");
            }
            const FileStamp expected = file_stamp(path);
            dir.write("edit", "edited");
            g_editFrom = dir.file("edit");
            g_editTo = path;
            g_calls = 0;
            g_editAtCall = call;
            if (call == 0)
                realRename(g_editFrom.c_str(), g_editTo.c_str());
            std::string reason;
            const BackupSave result = file_saveWithBackup(path, "newest", reason, &expected);
            g_editAtCall = 0;
            if (dir.exists("edit")) {
                // The save was done before the call came: it met no edit.
                EXPECT_EQ(result, BackupSave::Saved);
                EXPECT_EQ(dir.read("ZorvikRurez.ini"), "newest");
                EXPECT_EQ(dir.read("ZorvikRurez.ini.bak"), previous ? "current" : "");
                break;
            }
            EXPECT_EQ(result, BackupSave::ChangedMeanwhile);
            EXPECT_EQ(dir.read("ZorvikRurez.ini"), "edited");
            const std::string backup = dir.read("ZorvikRurez.ini.bak");
            EXPECT_TRUE(previous ? backup == "older" || backup == "current" : !dir.exists("ZorvikRurez.ini.bak"))
                << backup;
            EXPECT_FALSE(dir.exists("ZorvikRurez.ini.NEW"));
            EXPECT_FALSE(dir.exists("ZorvikRurez.ini.bak.NEW"));
        }
    }

    ScratchFolder dir;
    dir.write("settings.ini", "current");
    const FileStamp expected = file_stamp(dir.file("settings.ini"));
    std::filesystem::remove(dir.file("settings.ini"));
    std::string reason;
    EXPECT_EQ(file_saveWithBackup(dir.file("settings.ini"), "newest", reason, &expected), BackupSave::Saved);
    EXPECT_EQ(dir.read("settings.ini"), "newest");
}
