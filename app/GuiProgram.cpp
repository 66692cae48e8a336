#include "app/GuiProgram.h"

#include "app/ConsoleInstance.h"
#include "app/ConsoleProgram.h"
#include "app/CrashHandler.h"
#include "app/CrashTestThread.h"
#include "app/MainLoop.h"
#include "app/Model.h"
#include "app/util/ExceptionsLog.h"
#include "app/util/MessageChannel.h"
#include "app/util/ProductInfo.h"
#include "app/util/UserPaths.h"
#include "gui/host/GuiHost.h"
#include "platform/OsProcess.h"
#include "platform/OsSignals.h"

#include <exception>
#include <memory>

GuiProgram::GuiProgram(ConsoleInstance& instance, bool crashTest, std::ostream& out)
    : instance_(instance), crashTest_(crashTest), out_(out)
{
}

int GuiProgram::runConsole()
{
    ConsoleProgramOptions options;
    options.crashTest = crashTest_;
    ConsoleProgram program(options, instance_.hooks(), out_);
    return program.run();
}

int GuiProgram::run()
{
    if (!instance_.start()) {
        out_ << "The instance could not be started.\n";
        return 1;
    }
    UserPaths paths;
    paths.resolve(0, 0);
    GuiHostSetup setup;
    setup.model = instance_.model();
    setup.title = std::string(kProductName) + " " + kProductVersion;
    setup.placementFile = paths.userFolder().empty() ? std::string()
                                                     : paths.userFolder() + "/" + paths.dataName() + ".window";

    auto host = std::make_unique<GuiHost>(setup);
    std::string reason;
    bool started = false;
    try {
        started = host->start(reason);
    } catch (const std::exception& e) {
        reason = e.what();
    }
    if (!started) {
        // Said on both channels: a start that ends without a window is never silent.
        const std::string text = "The window could not be opened (" + reason + "); running as a console program.";
        post_error_message(text.c_str());
        out_ << text << "\n";
        out_.flush();
        host.reset();
        return runConsole();
    }

    out_ << kProductName << " " << kProductVersion << " is running with its window (process "
         << os_processId() << ").\n";
    out_.flush();

    std::unique_ptr<CrashTestThread> crashTest;
    if (crashTest_) {
        crashTest = std::make_unique<CrashTestThread>(5000);
        crashTest->start();
    }

    MainLoopHooks loop = instance_.hooks().mainLoop;
    loop.pumpWindowMessages = [&host] { return host->pumpEvents(); };
    loop.applyGuiRequests = [&host] { host->applyGuiRequests(); };
    loop.showErrorText = [this, &host](const std::string& text) {
        out_ << text << "\n";
        out_.flush();
        host->showMessage(text);
    };
    loop.quitRequested = [&host] { return host->quitRequested(); };
    loop.restartOnCrashes = [] { return CrashHandler::restartOnCrashes(); };
    loop.idleWait = [](int ms) { return os_waitTerminationSignal(ms); };
    loop.stopInstance = [this, &host, &crashTest] {
        out_ << "Stopping.\n";
        out_.flush();
        if (crashTest)
            crashTest->stop();
        host->stop();
        instance_.close();
    };
    MainLoop mainLoop(MessageChannel::process(), ExceptionsLog::process(), loop);
    mainLoop.run();
    out_ << "Stopped.\n";
    return 0;
}
