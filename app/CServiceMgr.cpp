#include "app/CServiceMgr.h"

#include "app/CommandLine.h"
#include "platform/FileSync.h"
#include "platform/OsFiles.h"
#include "platform/OsProcess.h"

namespace {

// A path as one quoted word of a unit's command line: '"' and '\' take a backslash, '%'
// (specifiers) and '$' (variables) are doubled. Control characters cannot be written.
bool quoteForUnit(const std::string& path, std::string& quoted)
{
    quoted = "\"";
    for (char c : path) {
        if (static_cast<unsigned char>(c) < 32 || c == 127)
            return false;
        if (c == '"' || c == '\\')
            quoted += '\\';
        else if (c == '%' || c == '$')
            quoted += c;
        quoted += c;
    }
    quoted += '"';
    return true;
}

std::string lower(const std::string& text)
{
    std::string l = text;
    for (char& c : l) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return l;
}

} // namespace

ServiceManagerSetup ServiceManagerSetup::fromSystem()
{
    ServiceManagerSetup s;
    std::string value;
    if (os_getEnvironment("ZORVIKRUREZ_UNIT_DIR", value) && !value.empty())
        s.unitFolder = value;
    if (os_getEnvironment("ZORVIKRUREZ_SYSTEMCTL", value) && !value.empty())
        s.systemctl = value;
    s.programPath = os_executablePath();
    s.isRoot = [] { return os_isRoot(); };
    return s;
}

CServiceMgr::CServiceMgr(const ServiceDescription& description, ServiceManagerSetup setup,
                         std::ostream& out, std::ostream& err)
    : description_(description), setup_(std::move(setup)), out_(out), err_(err)
{
}

std::string CServiceMgr::unitName() const
{
    std::string base = description_.shortName;
    if (!description_.nameOverride.empty())
        base = description_.appendNameOverride ? base + description_.nameOverride
                                               : description_.nameOverride;
    return lower(base) + ".service";
}

std::string CServiceMgr::unitPath() const
{
    return setup_.unitFolder + "/" + unitName();
}

std::string CServiceMgr::serviceCommandLine() const
{
    std::string line;
    if (setup_.programPath.empty() || !quoteForUnit(setup_.programPath, line))
        return {};
    if (description_.addServiceRunArgument)
        line += " servicerun";
    if (!description_.extraArguments.empty())
        line += " " + description_.extraArguments;
    return line;
}

std::string CServiceMgr::unitText() const
{
    std::string command = serviceCommandLine();
    if (command.empty())
        return {};
    std::string t;
    t += "# " + description_.description + " " + description_.version + "\n";
    t += "# Written by the program's -I command and removed by its -U command.\n";
    t += "[Unit]\n";
    t += "Description=" + description_.description + "\n";
    t += "After=network.target sound.target\n";
    t += "\n[Service]\n";
    t += "Type=simple\n";
    t += "ExecStart=" + command + "\n";
    if (description_.restartOnFailure) {
        // Every failure is followed by a restart, however often it happens.
        t += "Restart=on-failure\n";
        t += "RestartSec=" + std::to_string((description_.restartDelayMs + 999) / 1000) + "\n";
    } else {
        t += "Restart=no\n";
    }
    t += "\n[Install]\n";
    t += "WantedBy=multi-user.target\n";
    return t;
}

bool CServiceMgr::checkRoot(const char* what) const
{
    if (!setup_.isRoot || setup_.isRoot())
        return true;
    err_ << what << " the service needs root rights; run the command with sudo.\n";
    return false;
}

bool CServiceMgr::systemctl(const std::vector<std::string>& arguments) const
{
    std::vector<std::string> argv;
    argv.push_back(setup_.systemctl);
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    int status = os_runProgram(argv);
    if (status == 0)
        return true;
    std::string command = "systemctl";
    for (const std::string& a : arguments)
        command += " " + a;
    if (status < 0)
        err_ << "Could not run \"" << command << "\" (" << setup_.systemctl << ").\n";
    else
        err_ << "\"" << command << "\" failed with exit code " << status << ".\n";
    return false;
}

int CServiceMgr::install()
{
    if (!checkRoot("Installing"))
        return 1;
    std::string text = unitText();
    if (text.empty()) {
        err_ << "The program's path \"" << setup_.programPath
             << "\" cannot be written into a service unit.\n";
        return 1;
    }
    if (!file_replaceSynced(unitPath(), text, 0644)) {
        err_ << "Could not write the service unit " << unitPath() << ".\n";
        return 1;
    }
    if (!systemctl({"daemon-reload"}))
        return 1;
    if (description_.autoStart && !systemctl({"enable", unitName()}))
        return 1;

    UserPaths paths;
    if (setup_.userPathSources)
        paths.setSources(*setup_.userPathSources);
    bool startNow = paths.resolve(1, -1);
    if (!startNow) {
        err_ << "Could not write " << paths.pointerFile()
             << "; the service is installed but not started now.\n";
        out_ << "The service " << unitName() << " is installed.\n";
        return 1;
    }
    if (!systemctl({"start", unitName()})) {
        out_ << "The service " << unitName() << " is installed but did not start.\n";
        return 1;
    }
    out_ << "The service " << unitName() << " is installed and started; it uses "
         << paths.userFile() << ".\n";
    return 0;
}

int CServiceMgr::uninstall()
{
    if (!checkRoot("Removing"))
        return 1;
    if (!os_pathExists(unitPath())) {
        err_ << "The service " << unitName() << " is not installed (" << unitPath()
             << " does not exist).\n";
        return 1;
    }
    // A service that is not running or not enabled is no reason to keep it.
    systemctl({"stop", unitName()});
    systemctl({"disable", unitName()});
    if (!os_removeFile(unitPath())) {
        err_ << "Could not remove the service unit " << unitPath() << ".\n";
        return 1;
    }
    systemctl({"daemon-reload"});

    UserPaths paths;
    if (setup_.userPathSources)
        paths.setSources(*setup_.userPathSources);
    paths.resolve(-1, -1);
    out_ << "The service " << unitName() << " is removed.\n";
    return 0;
}

void CServiceMgr::printHelp(const std::string& programName) const
{
    out_ << commandLineHelp(description_, programName);
}
