#include "app/AddressOpener.h"
#include "platform/OsProcess.h"
#include "tests/support/EnvironmentOverride.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>

namespace {

// A folder that stands as the whole search path, with an xdg-open that exits with code (none
// when code is negative); the script's own shell is found by its full path.
class OpenerFolder {
public:
    explicit OpenerFolder(int code) : path_("PATH", folder_.path())
    {
        if (code < 0)
            return;
        const std::string script = folder_.path() + "/xdg-open";
        std::ofstream(script) << "#!/bin/sh\nexit " << code << "\n";
        ::chmod(script.c_str(), 0755);
    }

private:
    TempFolder folder_;
    EnvironmentOverride path_;
};

// Collects until no opener runs (a minute at most).
std::vector<std::string> collectAll(AddressOpener& opener)
{
    std::vector<std::string> problems;
    for (int i = 0; i < 6000 && (i == 0 || opener.running() > 0); ++i) {
        for (std::string& p : opener.collect())
            problems.push_back(std::move(p));
        if (opener.running() > 0)
            os_sleepMs(10);
    }
    return problems;
}

} // namespace

TEST(AddressOpener, AnOpenerThatFailedIsToldOnceItHasEndedAndOneThatSucceededIsNot)
{
    const struct {
        int code;
        std::vector<std::string> problems;
    } cases[] = {
        {0, {}},
        {3, {"The web page https://example.invalid/a could not be opened: xdg-open ended with exit code 3."}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        OpenerFolder folder(c.code);
        AddressOpener opener;
        std::string problem;
        ASSERT_TRUE(opener.open("https://example.invalid/a", problem)) << problem;
        EXPECT_EQ(collectAll(opener), c.problems);
        EXPECT_EQ(opener.running(), 0u);
        EXPECT_TRUE(opener.collect().empty()) << "a failure is told once";
    }
}

TEST(AddressOpener, WithoutAnOpenerOnTheSearchPathTheOpenIsRefusedWithWhy)
{
    OpenerFolder folder(-1);
    AddressOpener opener;
    std::string problem;
    EXPECT_FALSE(opener.open("https://example.invalid/b", problem));
    EXPECT_EQ(problem, "The web page https://example.invalid/b could not be opened: xdg-open could not be started.");
    EXPECT_EQ(opener.running(), 0u);
}
