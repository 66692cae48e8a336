#include "app/CServiceMgr.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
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
        owners[folder / "home"] = ann;
        // Anything not listed belongs to the closest listed folder above it, else to root.
        setup.ownerOf = [this](const std::string& path, OsUserAccount& owner) {
            for (std::string at = path; !at.empty(); at.resize(at.find_last_of('/') == 0 ? 1 : at.find_last_of('/'))) {
                if (owners.count(at) != 0) {
                    owner = owners[at];
                    return true;
                }
                if (at == "/" || at.find('/') == std::string::npos)
                    break;
            }
            owner = rootAccount;
            return true;
        };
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
    const OsUserAccount ann{"ann", "ann", 1000, 1000, "/home/ann"};
    const OsUserAccount rootAccount{"root", "root", 0, 0, "/root"};
    std::map<std::string, OsUserAccount> owners;
    bool root = true;
    std::ostringstream out;
    std::ostringstream err;
};

TEST_F(CServiceMgrTest, UnitText_RunsTheProgramAsServiceAndRestartsItAfter15Seconds)
{
    CServiceMgr m = manager();
    EXPECT_EQ(m.unitName(), "zorvikrurez.service");
    EXPECT_EQ(m.serviceCommandLine(), "\"/usr/bin/zorvikrurez\" servicerun");
    std::string text = m.unitText(ann);
    for (const char* line : {"\nDescription=Zorvik Rurez\n",
                             "\nExecStart=\"/usr/bin/zorvikrurez\" servicerun\n",
                             "\nRestart=on-failure\n", "\nRestartSec=15000ms\n",
                             "\nWantedBy=multi-user.target\n", "10.11 BETA003"})
        EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
}

TEST_F(CServiceMgrTest, UnitText_RunsAsTheUserWithRealTimeLimits)
{
    const OsUserAccount bob{"bob", "studio", 1001, 2000, "/home/bob"};
    for (bool audioGroup : {false, true}) {
        setup.audioGroupExists = audioGroup;
        const std::string text = manager().unitText(bob);
        for (const char* line : {"\nUser=bob\n", "\nGroup=studio\n", "\nLimitRTPRIO=95\n", "\nLimitMEMLOCK=infinity\n",
                                 "\nLimitNICE=-20\n"})
            EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
        // A unit naming a group the system lacks would not start at all.
        EXPECT_EQ(text.find("\nSupplementaryGroups=audio\n") != std::string::npos, audioGroup) << text;
    }
}

// A SUDO_UID that names no user: nothing is installed, nothing is run.
TEST_F(CServiceMgrTest, Install_WithASudoUidOfNoUser_IsRefused)
{
    setup.unknownSudoUid = "4000000000";
    EXPECT_EQ(manager().install(), 1);
    EXPECT_EQ(err.str(), "SUDO_UID=\"4000000000\" names no user of this system: the service is not installed. Run -I "
                         "with sudo as the user whose settings it is to serve, or as root without sudo.\n");
    EXPECT_FALSE(fs::exists(unitFile()));
    EXPECT_FALSE(fs::exists(pointerFile()));
    EXPECT_EQ(calls(), "");
}

// Who the service runs as: the user behind sudo; else the owner of the data folder, where a
// root-owned folder inside a user's home still counts as that user's; root only on root's own.
TEST_F(CServiceMgrTest, Install_ServiceRunsAsTheUserWhoseDataItServes)
{
    const OsUserAccount bob{"bob", "bob", 1001, 1001, folder / "bob"};
    setup.installingUser = bob;
    ASSERT_EQ(manager().install(), 0) << err.str();
    EXPECT_NE(readWholeFile(unitFile()).find("\nUser=bob\nGroup=bob\n"), std::string::npos);
    EXPECT_EQ(readWholeFile(pointerFile()), "UserPath=" + (folder / "bob/.config/zorvikrurez/ZorvikRurez.ini") + "\n");
    EXPECT_NE(out.str().find("runs as user bob"), std::string::npos) << out.str();

    // Root alone, with the pointer file still naming bob's folder: bob's folder it stays.
    setup.installingUser.reset();
    owners[folder / "bob"] = bob;
    ASSERT_EQ(manager().install(), 0) << err.str();
    EXPECT_NE(readWholeFile(unitFile()).find("\nUser=bob\n"), std::string::npos);
    EXPECT_EQ(readWholeFile(pointerFile()), "UserPath=" + (folder / "bob/.config/zorvikrurez/ZorvikRurez.ini") + "\n");

    // A root-owned data folder inside ann's home is ann's.
    fs::remove(pointerFile());
    owners[folder / "home/.config/zorvikrurez"] = rootAccount;
    ASSERT_EQ(manager().install(), 0) << err.str();
    EXPECT_NE(readWholeFile(unitFile()).find("\nUser=ann\n"), std::string::npos);

    // Root's own folder, root all the way up.
    fs::remove(pointerFile());
    owners.clear();
    ASSERT_EQ(manager().install(), 0) << err.str();
    EXPECT_NE(readWholeFile(unitFile()).find("\nUser=root\n"), std::string::npos);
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
    EXPECT_EQ(readWholeFile(unitFile()), manager().unitText(ann));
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

TEST_F(CServiceMgrTest, Install_FailingOrMissingSystemctl_IsReportedAndLeavesNoUnitBehind)
{
    setFakeSystemctlExit(3);
    EXPECT_EQ(manager().install(), 1);
    EXPECT_NE(err.str().find("\"systemctl daemon-reload\" failed with exit code 3"),
              std::string::npos)
        << err.str();
    EXPECT_EQ(calls(), "daemon-reload\n");
    EXPECT_FALSE(fs::exists(unitFile()));
    EXPECT_NE(err.str().find("is removed again"), std::string::npos) << err.str();

    err.str("");
    setup.systemctl = folder / "no-such-systemctl";  // a machine without systemd
    EXPECT_EQ(manager().install(), 1);
    EXPECT_NE(err.str().find("Could not run \"systemctl daemon-reload\""), std::string::npos)
        << err.str();
    EXPECT_FALSE(fs::exists(unitFile()));
    EXPECT_FALSE(fs::exists(pointerFile()));
}

// systemd took the unit but would not enable it: it is disabled and removed again, and a unit
// of an earlier installation is put back as it was.
TEST_F(CServiceMgrTest, Install_FailingEnable_UndoesTheUnit)
{
    const std::string script = folder / "systemctl";
    writeWholeFile(script, "#!/bin/sh\necho \"$@\" >> '" + (folder / "calls")
                               + "'\n[ \"$1\" = enable ] && exit 1\nexit 0\n");
    fs::permissions(script, fs::perms(0755));
    for (const bool earlier : {false, true}) {
        SCOPED_TRACE(earlier ? "over an earlier unit" : "fresh");
        fs::remove(folder / "calls");
        if (earlier)
            writeWholeFile(unitFile(), "[Unit]\nDescription=earlier\n");
        err.str("");
        EXPECT_EQ(manager().install(), 1);
        EXPECT_EQ(calls(), "daemon-reload\nenable zorvikrurez.service\ndisable zorvikrurez.service\ndaemon-reload\n");
        if (earlier)
            EXPECT_EQ(readWholeFile(unitFile()), "[Unit]\nDescription=earlier\n");
        else
            EXPECT_FALSE(fs::exists(unitFile()));
        EXPECT_FALSE(fs::exists(pointerFile()));
        EXPECT_NE(err.str().find("The service is not installed"), std::string::npos) << err.str();
    }
}

// A systemctl that hangs is stopped after its time-out and counts as failed: the installation
// ends and takes the unit it wrote away again, whichever call hung.
TEST_F(CServiceMgrTest, Install_HangingSystemctl_IsStoppedAndLeavesNoUnitBehind)
{
    const struct {
        const char* hangs;
        const char* command;
        const char* calls;
    } cases[] = {
        {"daemon-reload", "systemctl daemon-reload", "daemon-reload\n"},
        {"enable", "systemctl enable zorvikrurez.service",
         "daemon-reload\nenable zorvikrurez.service\ndisable zorvikrurez.service\ndaemon-reload\n"},
    };
    setup.systemctlTimeoutMs = 300;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hangs);
        const std::string script = folder / "systemctl";
        writeWholeFile(script, "#!/bin/sh\necho \"$@\" >> '" + (folder / "calls") + "'\n[ \"$1\" = " + c.hangs
                                   + " ] && [ ! -e '" + (folder / "hung") + "' ] && touch '" + (folder / "hung")
                                   + "' && exec sleep 60\nexit 0\n");
        fs::permissions(script, fs::perms(0755));
        fs::remove(folder / "calls");
        fs::remove(folder / "hung");
        err.str("");
        EXPECT_EQ(manager().install(), 1);
        EXPECT_NE(err.str().find("\"" + std::string(c.command) + "\" did not end within 1 s; it was stopped."),
                  std::string::npos)
            << err.str();
        EXPECT_EQ(calls(), c.calls);
        EXPECT_FALSE(fs::exists(unitFile()));
        EXPECT_FALSE(fs::exists(pointerFile()));
        EXPECT_NE(err.str().find("The service is not installed"), std::string::npos) << err.str();
    }
}

// A machine-wide folder too long for the record's path: nothing is installed, rather than a
// record under a cut name that no start would find.
TEST_F(CServiceMgrTest, Install_OverlongMachineWideFolder_IsRefused)
{
    const std::string part(200, 'e');
    const std::string machineFolder = folder / (part + "/" + part + "/" + part);
    setup.userPathSources->appDataFolder = machineFolder;
    EXPECT_EQ(manager().install(), 1);
    EXPECT_NE(err.str().find("\" is too long: the record file in it would have a path of"), std::string::npos)
        << err.str();
    EXPECT_NE(err.str().find("The service is not installed; set ZORVIKRUREZ_APPDATA_DIR to a shorter folder."),
              std::string::npos)
        << err.str();
    EXPECT_EQ(out.str().find("installed"), std::string::npos) << out.str();
    EXPECT_FALSE(fs::exists(unitFile()));
    EXPECT_EQ(calls(), "");
    EXPECT_FALSE(fs::exists(folder / part));
}

// The unit names the program by its path: one in a build folder goes with the next rebuild.
TEST_F(CServiceMgrTest, Install_FromABuildFolder_SaysSo)
{
    fs::create_directories(folder / "build");
    writeWholeFile(folder / "build/CMakeCache.txt", "");
    setup.programPath = folder / "build/zorvikrurez";
    EXPECT_EQ(manager().install(), 0) << err.str();
    EXPECT_NE(err.str().find("Note: the service will run the program in its build folder " + (folder / "build")),
              std::string::npos)
        << err.str();
    EXPECT_NE(err.str().find("cmake --install"), std::string::npos) << err.str();

    err.str("");
    setup.programPath = "/usr/local/bin/zorvikrurez";
    EXPECT_EQ(manager().install(), 0) << err.str();
    EXPECT_EQ(err.str(), "");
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
