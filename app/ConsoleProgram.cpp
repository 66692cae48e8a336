#include "app/ConsoleProgram.h"

#include "app/CrashHandler.h"
#include "app/CrashTestThread.h"
#include "core/ExceptionsLog.h"
#include "core/MessageChannel.h"
#include "app/util/CTcpConsole.h"
#include "core/ProductInfo.h"
#include "platform/OsProcess.h"
#include "platform/OsSignals.h"

#include <memory>

ConsoleProgram::ConsoleProgram(ConsoleProgramOptions options, InstanceHooks hooks,
                               std::ostream& out)
    : options_(options), hooks_(std::move(hooks)), out_(out)
{
}

int ConsoleProgram::run()
{
    CTcpConsole console;
    CTcpConsole::Options consoleOptions;
    consoleOptions.basePort = options_.consolePort;
    // Attached first: the whitelist of the settings chooses where the console listens, and a
    // move right after the start would drop the connections that came in meanwhile.
    if (hooks_.attachConsole)
        hooks_.attachConsole(&console);
    bool consoleRunning = console.start(consoleOptions);
    if (!consoleRunning && hooks_.attachConsole)
        hooks_.attachConsole(nullptr);

    out_ << kProductName << " " << kProductVersion << " is running"
         << (options_.serviceMode ? " as the service" : " as a console program") << " (process "
         << os_processId() << ").\n";
    if (consoleRunning)
        out_ << "TCP console port: " << console.port() << ".\n";
    else
        out_ << "The TCP console could not start: " << console.startFailure() << ".\n";
    if (!options_.serviceMode)
        out_ << "Press Ctrl+C to stop.\n";
    if (CrashHandler::restartedAfterCrash())
        out_ << CrashHandler::restartNotice() << "\n";
    out_.flush();

    int exitCode = runInstance();

    out_.flush();
    if (hooks_.attachConsole)
        hooks_.attachConsole(nullptr);
    console.stop();
    return exitCode;
}

int ConsoleProgram::runInstance()
{
    if (hooks_.startInstance && !hooks_.startInstance(options_.serviceMode)) {
        out_ << "The instance could not be started.\n";
        return 1;
    }

    std::unique_ptr<CrashTestThread> crashTest;
    if (options_.crashTest) {
        crashTest = std::make_unique<CrashTestThread>(options_.crashTestDelayMs);
        crashTest->start();
    }

    MainLoopHooks loopHooks = hooks_.mainLoop;
    if (!loopHooks.showErrorText) {
        loopHooks.showErrorText = [this](const std::string& text) {
            out_ << text << "\n";
            out_.flush();
        };
    }
    if (!loopHooks.restartOnCrashes)
        loopHooks.restartOnCrashes = [] { return CrashHandler::restartOnCrashes(); };
    if (!loopHooks.idleWait)
        loopHooks.idleWait = [](int ms) { return os_waitTerminationSignal(ms); };
    bool saveFailed = false;
    loopHooks.stopInstance = [this, &crashTest, &saveFailed] {
        // A crash from here on is reported and ends the program: a restart would undo the stop.
        CrashHandler::noteStop();
        out_ << "Stopping.\n";
        out_.flush();
        if (crashTest)
            crashTest->stop();
        if (hooks_.stopInstance)
            hooks_.stopInstance();
        if (hooks_.saveSettings)
            saveFailed = !hooks_.saveSettings();
    };

    MainLoop loop(MessageChannel::process(), ExceptionsLog::process(), loopHooks);
    loop.run();

    out_ << (saveFailed ? "Stopped. The settings were not saved.\n" : "Stopped.\n");
    // The failed save was said with its reason; the status tells a service manager.
    return saveFailed ? 1 : 0;
}
