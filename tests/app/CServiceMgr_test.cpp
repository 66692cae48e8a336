#include "app/CServiceMgr.h"
#include "tests/app/util/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

namespace fs = std::filesystem;

namespace {

class CServiceMgrTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fs::create_directories(folder / "units");
        fs::create_directories(folder / "home/.config/zorvikrurez");
        setFakeSystemctlExit(0);
        setup.unitFolder = folder / "units";
        setup.systemctl = folder / "systemctl";
        setup.programPath = "/usr/bin/zorvikrurez";
        setup.isRoot = [this] { return root; };
        UserPathSources sources;
        sources.profileSet = true;
        sources.profileFolder = folder / "home/.config/zorvikrurez";
        sources.appDataFolder = folder / "etc/zorvikrurez";
        sources.modulePath = "/usr/bin/zorvikrurez";
        setup.userPathSources = sources;
    }

    // A systemctl stand-in that records each call's arguments as one line.
    void setFakeSystemctlExit(int code)
    {
        std::string script = folder / "systemctl";
        writeWholeFile(script, "#!/bin/sh\necho \"$@\" >> '" + (folder / "calls") + "'\nexit "
                                   + std::to_string(code) + "\n");
        fs::permissions(script, fs::perms(0755));
    }
    std::string calls() const { return readWholeFile(folder / "calls"); }
    CServiceMgr manager(const ServiceDescription& d = ServiceDescription::forThisProgram())
    {
        return CServiceMgr(d, setup, out, err);
    }
    std::string unitFile() const { return folder / "units/zorvikrurez.service"; }
    std::string pointerFile() const { return folder / "etc/zorvikrurez/ZorvikRurez.ini"; }

    TempFolder folder;
    ServiceManagerSetup setup;
    bool root = true;
    std::ostringstream out;
    std::ostringstream err;
};

TEST_F(CServiceMgrTest, UnitText_RunsTheProgramAsServiceAndRestartsItAfter15Seconds)
{
    CServiceMgr m = manager();
    EXPECT_EQ(m.unitName(), "zorvikrurez.service");
    EXPECT_EQ(m.serviceCommandLine(), "\"/usr/bin/zorvikrurez\" servicerun");
    std::string text = m.unitText();
    for (const char* line : {"\nDescription=Zorvik Rurez\n",
                             "\nExecStart=\"/usr/bin/zorvikrurez\" servicerun\n",
                             "\nRestart=on-failure\n", "\nRestartSec=15\n",
                             "\nWantedBy=multi-user.target\n", "10.11 BETA003"})
        EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
}

TEST_F(CServiceMgrTest, ServiceCommandLine_QuotesThePathAndAddsExtraArguments)
{
    struct Case {
        const char* path;
        const char* extra;
        bool serviceRun;
        const char* expected;
    };
    const Case cases[] = {
        {"/opt/Zorvik Rurez/zorvikrurez", "", true, "\"/opt/Zorvik Rurez/zorvikrurez\" servicerun"},
        {"/opt/a\"b\\c/zr", "", true, "\"/opt/a\\\"b\\\\c/zr\" servicerun"},
        {"/opt/100%/$x/zr", "", true, "\"/opt/100%%/$$x/zr\" servicerun"},
        {"/usr/bin/zr", "-DELAY2", true, "\"/usr/bin/zr\" servicerun -DELAY2"},
        {"/usr/bin/zr", "", false, "\"/usr/bin/zr\""},
        {"/usr/bin/a\nb", "", true, ""},
        {"", "", true, ""},
    };
    for (const Case& c : cases) {
        setup.programPath = c.path;
        ServiceDescription d = ServiceDescription::forThisProgram();
        d.extraArguments = c.extra;
        d.addServiceRunArgument = c.serviceRun;
        EXPECT_EQ(manager(d).serviceCommandLine(), c.expected) << c.path;
    }
}

TEST_F(CServiceMgrTest, Install_WritesUnitEnablesWritesPointerFileAndStarts)
{
    EXPECT_EQ(manager().install(), 0) << err.str();
    EXPECT_EQ(readWholeFile(unitFile()), manager().unitText());
    EXPECT_EQ(fs::status(unitFile()).permissions() & fs::perms::all, fs::perms(0644));
    EXPECT_EQ(calls(), "daemon-reload\nenable zorvikrurez.service\nstart zorvikrurez.service\n");
    EXPECT_EQ(readWholeFile(pointerFile()),
              "UserPath=" + (folder / "home/.config/zorvikrurez/ZorvikRurez.ini") + "\n");
    EXPECT_NE(out.str().find("installed and started"), std::string::npos);
}

TEST_F(CServiceMgrTest, Install_OnDemandServiceWithoutRestart_IsNotEnabled)
{
    ServiceDescription d = ServiceDescription::forThisProgram();
    d.autoStart = false;
    d.restartOnFailure = false;
    EXPECT_EQ(manager(d).install(), 0);
    EXPECT_EQ(calls(), "daemon-reload\nstart zorvikrurez.service\n");
    EXPECT_NE(readWholeFile(unitFile()).find("\nRestart=no\n"), std::string::npos);
}

TEST_F(CServiceMgrTest, Install_WithoutRootRights_ChangesNothing)
{
    root = false;
    EXPECT_EQ(manager().install(), 1);
    EXPECT_NE(err.str().find("needs root rights"), std::string::npos) << err.str();
    EXPECT_FALSE(fs::exists(unitFile()));
    EXPECT_FALSE(fs::exists(pointerFile()));
    EXPECT_EQ(calls(), "");
}

TEST_F(CServiceMgrTest, Install_WithoutWritablePointerFolder_IsInstalledButNotStarted)
{
    writeWholeFile(folder / "blocker", "");
    setup.userPathSources->appDataFolder = folder / "blocker/zorvikrurez";
    EXPECT_EQ(manager().install(), 1);
    EXPECT_TRUE(fs::exists(unitFile()));
    EXPECT_EQ(calls(), "daemon-reload\nenable zorvikrurez.service\n");
    EXPECT_NE(err.str().find("not started now"), std::string::npos) << err.str();
}

TEST_F(CServiceMgrTest, Install_FailingOrMissingSystemctl_IsReported)
{
    setFakeSystemctlExit(3);
    EXPECT_EQ(manager().install(), 1);
    EXPECT_NE(err.str().find("\"systemctl daemon-reload\" failed with exit code 3"),
              std::string::npos)
        << err.str();
    EXPECT_EQ(calls(), "daemon-reload\n");

    err.str("");
    setup.systemctl = folder / "no-such-systemctl";
    EXPECT_EQ(manager().install(), 1);
    EXPECT_NE(err.str().find("Could not run \"systemctl daemon-reload\""), std::string::npos)
        << err.str();
}

TEST_F(CServiceMgrTest, Install_UnwritableUnitFolder_IsReported)
{
    setup.unitFolder = folder / "missing";
    EXPECT_EQ(manager().install(), 1);
    EXPECT_NE(err.str().find("Could not write the service unit"), std::string::npos);
    EXPECT_EQ(calls(), "");
}

TEST_F(CServiceMgrTest, Uninstall_StopsDisablesRemovesAndDeletesThePointerFile)
{
    ASSERT_EQ(manager().install(), 0);
    fs::remove(folder / "calls");
    EXPECT_EQ(manager().uninstall(), 0) << err.str();
    EXPECT_EQ(calls(),
              "stop zorvikrurez.service\ndisable zorvikrurez.service\ndaemon-reload\n");
    EXPECT_FALSE(fs::exists(unitFile()));
    EXPECT_FALSE(fs::exists(pointerFile()));
    EXPECT_NE(out.str().find("is removed"), std::string::npos);
}

TEST_F(CServiceMgrTest, Uninstall_WhenNotInstalledOrNotRoot_IsRefused)
{
    EXPECT_EQ(manager().uninstall(), 1);
    EXPECT_NE(err.str().find("is not installed"), std::string::npos);
    EXPECT_EQ(calls(), "");

    ASSERT_EQ(manager().install(), 0);
    fs::remove(folder / "calls");
    root = false;
    EXPECT_EQ(manager().uninstall(), 1);
    EXPECT_TRUE(fs::exists(unitFile()));
    EXPECT_EQ(calls(), "");
}

TEST_F(CServiceMgrTest, NameOverride_ReplacesOrExtendsTheUnitName)
{
    ServiceDescription d = ServiceDescription::forThisProgram();
    d.nameOverride = "Studio";
    EXPECT_EQ(manager(d).unitName(), "studio.service");
    d.appendNameOverride = true;
    EXPECT_EQ(manager(d).unitName(), "zorvikrurezstudio.service");
}

TEST(ServiceDescription, DefaultsAndTheProgramsOwnRecord)
{
    ServiceDescription d;
    EXPECT_EQ(d.shortName, "strShortDescription");
    EXPECT_EQ(d.description, "strServiceDescription");
    EXPECT_EQ(d.version, "strVersion");
    EXPECT_TRUE(d.allowRunCommand);
    EXPECT_FALSE(d.autoStart || d.addServiceRunArgument || d.allowGuiCommand
                 || d.restartOnFailure || d.appendNameOverride);
    EXPECT_EQ(d.restartDelayMs, 5000);

    ServiceDescription p = ServiceDescription::forThisProgram();
    EXPECT_EQ(p.shortName, "ZorvikRurez");
    EXPECT_EQ(p.description, "Zorvik Rurez");
    EXPECT_EQ(p.version, "10.11 BETA003");
    EXPECT_TRUE(p.autoStart && p.addServiceRunArgument && p.allowGuiCommand
                && p.restartOnFailure && p.allowRunCommand);
    EXPECT_EQ(p.restartDelayMs, 15000);
}

} // namespace
