#include "platform/FileSync.h"
#include "tests/settings/ScratchFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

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
