#include "app/GuiProgram.h"

#include "app/ConsoleInstance.h"
#include "app/ConsoleProgram.h"
#include "app/CrashHandler.h"
#include "app/CrashTestThread.h"
#include "app/DuplicateApplicationDetector.h"
#include "app/InstanceRunner.h"
#include "app/MainLoop.h"
#include "app/Model.h"
#include "app/util/CTcpConsole.h"
#include "audio_io/AsioIO.h"
#include "core/ExceptionsLog.h"
#include "core/MessageChannel.h"
#include "core/ProductInfo.h"
#include "core/TerminalText.h"
#include "core/UserPaths.h"
#include "gui/toolkit/PopupDialog.h"
#include "gui/controls/ControlMakers.h"
#include "gui/displays/DisplayMakers.h"
#include "gui/editors/EditorMakers.h"
#include "gui/host/GuiHost.h"
#include "gui/host/HostWindow.h"
#include "gui/host/TrayLevels.h"
#include "gui/toolkit/FileDialog.h"
#include "gui/toolkit/Screen.h"
#include "gui/toolkit/ScreenLoader.h"
#include "gui/toolkit/WidgetMakers.h"
#include "engine/instance/DisplayCapture.h"
#include "engine/instance/InstanceProcessor.h"
#include "engine/instance/TargetSlots.h"
#include "params/ParamIds.h"
#include "params/SettingsItem.h"
#include "params/WidgetKind.h"
#include "settings/SettingsTree.h"
#include "platform/OperatorLines.h"
#include "platform/OsProcess.h"
#include "platform/OsSignals.h"
#include "platform/OsWindow.h"

#include <cstdio>

#include <cstdlib>
#include <exception>
#include <memory>
#include <string>
#include <utility>

GuiProgram::GuiProgram(ConsoleInstance& instance, bool crashTest, std::ostream& out)
    : instance_(instance), fileChooser_([] { os_wakeGui(WAKE_FRAME, 0); }), crashTest_(crashTest), out_(out)
{
}

GuiProgram::~GuiProgram() = default;

int GuiProgram::runConsole()
{
    // Without a window nobody answers a file dialog: each is cancelled, as in the console
    // program.
    fileChooser_.close();
    ConsoleProgramOptions options;
    options.crashTest = crashTest_;
    ConsoleProgram program(options, instance_.hooks(), out_);
    return program.run();
}

void GuiProgram::deletePopups()
{
    // The model's popup dialogs stand on the screen's popup frame and use the window's regions
    // and styles: the model deletes them before the screen goes.
    if (Model* model = instance_.model())
        model->deletePopups();
}

Screen* GuiProgram::buildScreen(GuiHost& host)
{
    registerControls(WidgetMakers::process());
    registerDisplays(WidgetMakers::process());
    registerEditors(WidgetMakers::process());
    Model* model = instance_.model();
    // Read first: a language loaded while the screen is built leaves it outdated.
    if (model != nullptr && model->tree() != nullptr)
        screenLanguage_ = model->tree()->languageLoads();
    ScreenLoader::Setup setup;
    setup.regions = &host.window()->regions();
    setup.theme = &host.window()->theme();
    setup.model = model;
    // "layout.json" is looked for in the current directory only, where the program was started.
    setup.folders.push_back(std::string());
    // A stop signal that comes while a big description is built ends the build; the main loop
    // then takes the signal and stops the program.
    setup.stopRequested = [] { return os_terminationPending(); };
    // The popup dialogs of the popup items (the About dialog) are made on the popup frame.
    if (model != nullptr)
        setup.createPopups = [model](PageHost* host) { model->createPopups(host); };
    // The window's shortcut handlers, for an edition whose screen takes them.
    setup.ctrlAltSHandler = &host.window()->ctrlAltSHook();
    setup.ctrlAltPHandler = &host.window()->ctrlAltPHook();
    // The window owns its screen from here on; the program keeps the pointer to reach it.
    setup.installScreen = [&host](std::unique_ptr<Screen> built) {
        Screen* installed = built.get();
        host.window()->takeScreen(std::move(built));
        host.setRoot(installed);
        return installed;
    };
    ScreenLoader loader(std::move(setup));
    std::unique_ptr<Screen> screen = loader.load();
    if (!screen)
        return nullptr;
    // The home page is whatever address the user configured; there is no built-in one.
    std::string homePage;
    os_getEnvironment("ZORVIKRUREZ_HOME_PAGE", homePage);
    screen->setHomePage(homePage, [this](const std::string& address, std::string& problem) {
        return addressOpener_.open(address, problem);
    });
    std::string profilePage, hashtagPage;
    os_getEnvironment("ZORVIKRUREZ_PROFILE_PAGE", profilePage);
    os_getEnvironment("ZORVIKRUREZ_HASHTAG_PAGE", hashtagPage);
    screen->setSocialPages(profilePage, hashtagPage);
    if (const char* mapFile = std::getenv("ZORVIKRUREZ_WIDGET_MAP"))
        screen->setWidgetMapFile(mapFile);
    // The file dialog stands above every other popup.
    fileDialog_ = std::make_unique<FileDialog>(screen->creationContext(), *screen->popupOverlay());
    // Installed, the screen opens on its start page.
    return loader.install(std::move(screen));
}

void GuiProgram::takePageRequests(Screen& screen)
{
    ProgramPageLinks& links = instance_.pageLinks();
    if (links.takeAboutRequest()) {
        Model* model = instance_.model();
        if (PopupDialog* about = model != nullptr ? model->popup(ID_ENUMACTION_ABOUT) : nullptr)
            about->show();
    }
    if (links.takeHomePageRequest())
        screen.openHomePage();
    for (int which = 0; which < 2; ++which)
        if (links.takeSocialPageRequest(which))
            screen.openSocialPage(which);
    for (int which = 0; which < 2; ++which)
        if (links.takeHelpPageRequest(which))
            screen.openAddress(links.helpPage(which), which == 0 ? "No address is known for the help page."
                                                                 : "No address is known for the download page.");
    if (const char* notice = links.takeAddressNotice())
        screen.showNotice(notice, NoticeLine::Kind::Answer);
    if (const std::string answer = links.takePressAnswer(); !answer.empty())
        screen.showNotice(answer, NoticeLine::Kind::Answer);
    // An opener that failed is said where the press was made, once it has ended.
    for (const std::string& problem : addressOpener_.collect()) {
        std::fprintf(stderr, "%s\n", problem.c_str());
        screen.showNotice(problem, NoticeLine::Kind::Answer);
    }
    // A preset an import handed on shows in the preset dialog the model keeps (the screen's
    // presets control built and registered it).
    int mode = 0;
    if (PresetRecord* record = links.takePresetToShow(mode))
        if (Model* model = instance_.model())
            model->showInPresetDialog(record, static_cast<int16_t>(mode));
}

void GuiProgram::takeFileQuestion()
{
    WindowFileChooser::Question question;
    if (!fileChooser_.takeQuestion(question))
        return;
    const bool shown = fileDialog_
        && fileDialog_->open(question.save ? FileDialog::Kind::Save : FileDialog::Kind::Open, question.filter,
                             question.defaultExtension, std::string(),
                             [this](bool chosen, const std::string& path) { fileChooser_.answer(chosen, path); });
    if (!shown)
        fileChooser_.answer(false, std::string());
}

void GuiProgram::followPageRequests(GuiHost& host, Screen*& screen)
{
    ProgramPageLinks& links = instance_.pageLinks();
    Model* model = instance_.model();
    if (links.takeTrayRequest() && model != nullptr)
        model->minimizeToTray();
    if (!screen || model == nullptr || model->tree() == nullptr || model->tree()->languageLoads() == screenLanguage_)
        return;
    // Every widget took its caption from its item's labels when it was made: the texts of a new
    // language show only on a new screen. What the old one's notice line held stays on.
    // The screen is thus loaded more than once per window, where a window's screen is otherwise
    // loaded once, at the runner's start: without the new screen a language chosen at run time
    // would show on the item texts that are read afresh and not on the captions, a window of two
    // languages until the next start. The loader itself frees no screen: the old one is freed
    // here, in the program's order, before the new one is loaded.
    const std::vector<NoticeLine::Line> notices = screen->noticeLine().lines();
    host.setRoot(nullptr);
    deletePopups();
    // The file dialog lives on the old screen's overlay: it goes first (one still open answers
    // "cancelled"); the new screen brings its own.
    fileDialog_.reset();
    freeScreen(&host, screen);
    screen = buildScreen(host);
    if (screen)
        for (const NoticeLine::Line& line : notices)
            screen->showNotice(line.text, line.kind);
}

bool GuiProgram::startConsole(CTcpConsole& console)
{
    // As the console program does: attached first, so that the settings' whitelist chooses
    // where it listens from the start.
    instance_.attachConsole(&console);
    CTcpConsole::Options options;
    options.basePort = consolePort_;
    if (console.start(options))
        return true;
    instance_.attachConsole(nullptr);
    return false;
}

// Said with the window's running line: a window that cannot open hands over to the console
// program, which serves and announces a console of its own.
void GuiProgram::tellConsole(const CTcpConsole& console, bool running)
{
    if (running)
        out_ << "TCP console port: " << console.port() << ".\n";
    else
        out_ << "The TCP console could not start: " << console.startFailure() << ".\n";
}

void GuiProgram::stopConsole(CTcpConsole& console)
{
    instance_.attachConsole(nullptr);
    console.stop();
}

void GuiProgram::connectInstance(GuiHostSetup& setup)
{
    setup.titleText = [this](std::string& text) {
        Model* model = instance_.model();
        InstanceProcessor* processor = instance_.processor();
        if (model == nullptr || processor == nullptr || model->tree() == nullptr)
            return false;
        // A settings commit writes the text under the tree lock; a busy tree waits for the
        // next pass rather than holding up the frame.
        if (!model->tree()->lockTree(kTitleLockWaitMs))
            return false;
        text = processor->displayCapture().titleExtraText;
        model->tree()->unlockTree();
        return true;
    };
    // The tray's Bypass: the processor's bypass switch, in the settings that the block set-up
    // takes, follows the setting it toggled. The settings commit writes the same record under
    // the tree lock, so the switch is set under it too (waited for: the user's command is not
    // dropped for a busy tree).
    setup.bypassSet = [this](bool on) {
        Model* model = instance_.model();
        InstanceProcessor* processor = instance_.processor();
        if (model == nullptr || processor == nullptr || model->tree() == nullptr)
            return;
        const bool locked = model->tree()->lockTree(kBypassLockWaitMs);
        processor->settings.bypass = on;
        processor->publishSettings();
        if (locked)
            model->tree()->unlockTree();
    };
    // The tray shows the processor's bypass switch, which the tray's Bypass sets.
    setup.processorBypassed = [this] {
        const InstanceProcessor* processor = instance_.processor();
        return processor != nullptr && processor->settings.bypass;
    };
    setup.trayLevels = [this](TrayIcon::Levels& levels) {
        // The meters stay dark until the runner has processed audio.
        InstanceProcessor* processor = instance_.processor();
        if (processor == nullptr || !instance_.runner().audioSeen())
            return false;
        // The meters count their hold down by the rate the settings commit gave the tray (the
        // display refresh speed).
        const float rate = processor->crossThreadSettings().meterRate;
        // The meters' own delay: the tray shows what the window's meters would show.
        Model* model = instance_.model();
        const float delay = model != nullptr ? model->viewValue(0) : 0.0f;
        return readTrayLevels(model, delay, rate, levels);
    };
    // The warning mark follows the model's warning flag (not the alert notices).
    setup.trayAlert = [this] {
        const Model* model = instance_.model();
        return model != nullptr && model->warningFlag() != 0;
    };
    setup.runnerStopping = [this] { return instance_.runner().runnerStopping(); };
    setup.screenLoaded = [this] { return instance_.runner().screenLoaded(); };
    setup.quitAsked = [this] {
        if (Model* model = instance_.model())
            model->requestQuit();
    };
    // The copy to the screen follows the processor's committed copies of its settings.
    setup.paintPolicy = [this](PaintPolicy& policy) {
        InstanceProcessor* processor = instance_.processor();
        if (processor == nullptr)
            return false;
        const CrossThreadSettings committed = processor->crossThreadSettings();
        policy.avoidTearing = processor->avoidScreenTearing.load(std::memory_order_relaxed);
        policy.safeDrawing = committed.pacedDraw;
        policy.drawingSpeed = committed.drawSliceRate;
        policy.lockToAsio = committed.waitForProcessing;
        policy.pauseBetweenRuns = committed.drawPause;
        policy.sleepBetweenRuns = committed.drawSleep;
        // The processor outlives the window, whose draw thread stops first.
        policy.waitTimedOut = &processor->asioWaitTimedOut;
        policy.waitShort = &processor->drawWaitShort;
        return true;
    };
    // The audio's pacing event: the ASIO buffer switch, signalled at the end of each switch of a
    // running driver. Waited for on the window's draw thread, never on an audio thread.
    setup.waitForAudioPacing = [](int32_t ms) { return AsioIO::instance().switchEvent.wait(ms); };
    // The placement the settings commit made for the GUI threads, read as the scheduler thread's
    // step reads it.
    setup.guiPlacement = [this](CpuPlacement& placement) {
        InstanceProcessor* processor = instance_.processor();
        return processor != nullptr && processor->placement(TargetSlots::kGuiEntry, placement);
    };
    // The frames come at the runner's pace: the display capture's frame rate of the attached
    // instance.
    setup.frameInterval = [this] { return instance_.runner().frameInterval(); };
    // The window's frames are timed in the processor's frame timing, which the block driver
    // reads once per block for the GUI load read-out ("CPU usage (GUI)"). A frame ends on the
    // ring it started on.
    setup.frameStarts = [this] {
        InstanceProcessor* processor = instance_.processor();
        timedFrame_ = processor != nullptr ? &processor->frameTiming() : nullptr;
        if (timedFrame_ != nullptr)
            timedFrame_->start();
    };
    setup.frameEnds = [this] {
        if (timedFrame_ != nullptr)
            timedFrame_->stop();
        timedFrame_ = nullptr;
    };
    // A window minimised while the instance restarts (no processing object) stays where it is
    // rather than going to the tray.
    setup.hasProcessor = [this] { return instance_.processor() != nullptr; };
    // A window minimised or hidden to the tray leaves nothing unsaved: the parameter set is
    // brought up to date and, once the instance has started, the settings are saved.
    setup.guiHidden = [this] {
        Model* model = instance_.model();
        if (model == nullptr || instance_.processor() == nullptr)
            return;
        model->updateParset();
        if (model->isStarted())
            model->saveSettings();
    };
    // The frames come from the runner's frame ticker thread: it starts with the window on its
    // list before the window opens, and stops, the window taken off the list, before the window
    // closes (the runner's stop has stopped it already on the quit path).
    setup.startFrameTicker = [this](HostWindow& window) {
        // The runner's start started the ticker before it opens the window; one it could not
        // make is not tried again (the host then paces the frames itself).
        InstanceRunner& runner = instance_.runner();
        return runner.registerFrameWindow(&window) && runner.hasHandle();
    };
    setup.stopFrameTicker = [this](HostWindow& window) { instance_.runner().stopTickingFor(window); };
    // The display record's guiAttached is the runner's start's to set, once its ticker runs.
    // The display record follows the window: shown, in the tray, and the window itself.
    setup.windowState = [this](bool shown, bool inTray, const void* window) {
        InstanceProcessor* processor = instance_.processor();
        if (processor == nullptr)
            return;
        DisplayCapture& display = processor->displayCapture();
        display.guiShown.store(shown, std::memory_order_relaxed);
        display.inTray.store(inTray, std::memory_order_relaxed);
        display.windowHandle.store(window, std::memory_order_relaxed);
    };
    // The display record keeps the window's placement as the window stores it.
    setup.windowPositionStored = [this](float x, float y) {
        instance_.windowPlacementStored(ConsoleInstance::StoredPlacement::Position, x, y);
    };
    setup.windowSizeStored = [this](float width, float height) {
        instance_.windowPlacementStored(ConsoleInstance::StoredPlacement::Size, width, height);
    };
    setup.windowClientSizeStored = [this](float width, float height) {
        instance_.windowPlacementStored(ConsoleInstance::StoredPlacement::ClientSize, width, height);
    };
    // The window opens at the record's copy, read under the same lock; a busy tree leaves the
    // window to its settings items, which the instance's start committed into the copy.
    setup.windowPlacement = [this](float& x, float& y, float& width, float& height) {
        Model* model = instance_.model();
        InstanceProcessor* processor = instance_.processor();
        if (model == nullptr || processor == nullptr || model->tree() == nullptr
            || !model->tree()->lockTree(kTitleLockWaitMs))
            return false;
        const DisplayCapture& display = processor->displayCapture();
        x = display.windowX;
        y = display.windowY;
        width = display.windowWidth;
        height = display.windowHeight;
        model->tree()->unlockTree();
        return true;
    };
    // Hidden to the tray and back, the settings' read-outs are brought up to date.
    setup.trayChanged = [this] {
        Model* model = instance_.model();
        if (model != nullptr && model->tree() != nullptr && instance_.processor() != nullptr)
            model->tree()->refreshReadouts();
    };
    // The colour and the size rules of the settings passes re-apply the theme and the regions.
    setup.takeThemeRequest = [this] { return instance_.pageLinks().takeThemeRequest(); };
    setup.takeRegionsRequest = [this] { return instance_.pageLinks().takeRegionsRequest(); };
    // The ASIO choices the I/O page hands to every instance of the process: the window's pass
    // sets the items and stores the driver as the I/O hub's and the block size as the
    // processor's, in the values the settings commit hands to the road and the processor. A busy
    // tree leaves them to the next commit, which takes them from the items just set.
    setup.storeAsioDevice = [this](int32_t device) {
        storeLiveValue([device](PageLiveValues& live) { live.io.asioDevice = device; });
    };
    setup.storeAsioBlockSize = [this](int32_t blockSize) {
        storeLiveValue([blockSize](PageLiveValues& live) { live.processor.asioBlockSize = blockSize; });
    };
}

void GuiProgram::storeLiveValue(const std::function<void(PageLiveValues&)>& store)
{
    Model* model = instance_.model();
    InstancePages* pages = instance_.pages();
    if (model == nullptr || pages == nullptr || model->tree() == nullptr)
        return;
    if (!model->tree()->lockTree(kTitleLockWaitMs))
        return;
    store(pages->env().live());
    model->tree()->unlockTree();
}

std::unique_ptr<GuiHost> GuiProgram::makeHost(Screen*& screen, int64_t& blocksSeen)
{
    UserPaths paths;
    paths.resolve(0, 0);
    GuiHostSetup setup;
    setup.model = instance_.model();
    setup.placementFile = paths.userFolder().empty() ? std::string()
                                                     : paths.userFolder() + "/" + paths.dataName() + ".window";
    // A copy that runs under a name of its own is named by it in the tray, and in the title bar,
    // which follows the tray's text whenever the title info changes.
    setup.customName = paths.customExeName();
    setup.title = TrayIcon::tooltipText({}, setup.customName);

    connectInstance(setup);
    Model* model = instance_.model();
    // The window is a top-level window of its own, never one embedded in a host's window, so the
    // fill-the-host switch has nothing to fit at the frame.
    setup.frameChanges = [this, model, &screen] {
        if (model == nullptr)
            return;
        model->prepareParSet(0);
        model->processParameterChanges();
        if (screen)
            takePageRequests(*screen);
        takeFileQuestion();
    };

    // An idle window rests: its frames come a few times a second rather than at the frame rate
    // until something may show something new. Processed audio moves the meters, so the window
    // keeps the frame rate while blocks are processed; a change any thread queues for the
    // widgets wakes a resting window at once.
    setup.frameMoves = [this, &blocksSeen] {
        const int64_t blocks = instance_.runner().blocksTaken();
        const bool moved = blocks != blocksSeen;
        blocksSeen = blocks;
        return moved;
    };
    if (model != nullptr) {
        model->setGuiWake([] { os_wakeGui(WAKE_FRAME, 0); });
        setup.beginRest = [model] { return model->restGui(); };
        setup.endRest = [model] { model->endGuiRest(); };
    }
    return std::make_unique<GuiHost>(setup);
}

void GuiProgram::freeScreen(GuiHost* host, Screen*& screen)
{
    if (host != nullptr && host->window() != nullptr)
        host->window()->freeScreen();
    screen = nullptr;
}

void GuiProgram::closeWindow(std::unique_ptr<GuiHost>& host, Screen*& screen)
{
    // The screen's widgets are bound to the instance's items and use the window's fonts: they go
    // before both.
    DuplicateApplicationDetector::setRaiseHandler(nullptr);
    if (host)
        host->setRoot(nullptr);
    deletePopups();
    // A dialog still open is cancelled, and so is any the modal thread asks for from now on: the
    // stop waits for the modal thread, and no window would answer it.
    fileDialog_.reset();
    fileChooser_.close();
    freeScreen(host.get(), screen);
    if (Model* model = instance_.model())
        model->attachGui(nullptr, nullptr);
    if (host)
        host->stop();
}

int GuiProgram::run()
{
    CTcpConsole console;
    const bool consoleRunning = startConsole(console);
    // The modal thread's file dialogs are the window's.
    instance_.setFileChooser(&fileChooser_);

    // The runner's start with the GUI loads the screen into the main window before its frame
    // ticker runs, and opens the window after the ticker thread exists, so that the first frame
    // message finds a loaded screen; the runner's stop closes the window. The host and its window
    // are made in the screen's load: the host reads the instance's model, whose instance the
    // runner's start creates before it loads the screen, and a screen is built into a window that is
    // made but not yet open (its regions and theme are there, the display's DPI comes when it
    // opens). No video system leaves the start without a window (reason says why), and the
    // program then runs as the console program does.
    std::unique_ptr<GuiHost> host;
    // The window's screen (the window owns it), null while there is none.
    Screen* screen = nullptr;
    std::string reason;
    int64_t blocksSeen = -1;
    InstanceRunner& runner = instance_.runner();
    InstanceRunner::GuiSteps steps;
    steps.resetWindowPlacements = [&host] {
        if (host && host->window() != nullptr)
            host->window()->resetThreadPlacements();
    };
    steps.loadScreen = [this, &host, &screen, &reason, &blocksSeen, &runner] {
        if (!host)
            host = makeHost(screen, blocksSeen);
        if (!host->prepare(reason))
            return;
        // On the ticker's list from here; it posts to the window only once the window is open.
        runner.registerFrameWindow(host->window());
        // A screen loaded once more (the stop dropped the old one with the window).
        if (screen) {
            host->setRoot(nullptr);
            deletePopups();
            fileDialog_.reset();
            freeScreen(host.get(), screen);
        }
        screen = buildScreen(*host);
    };
    steps.openWindow = [&host, &reason]() -> const void* {
        if (!host || host->window() == nullptr || !host->open(reason))
            return nullptr;
        return host->window();
    };
    steps.updateTitleText = [&host] {
        if (host)
            host->updateTitleText();
    };
    steps.closeWindow = [this, &host, &screen] { closeWindow(host, screen); };
    steps.freeTrayIcon = [&host] {
        if (host && host->window() != nullptr)
            host->window()->freeTrayIcon();
    };
    runner.setGuiSteps(std::move(steps));
    // The steps hold this run's locals: nothing calls them once it has ended.
    struct StepsRelease {
        InstanceRunner& runner;
        ~StepsRelease() { runner.setGuiSteps({}); }
    } stepsRelease {runner};

    if (!instance_.start(false, true)) {
        out_ << "The instance could not be started.\n";
        closeWindow(host, screen);
        host.reset();
        if (consoleRunning)
            stopConsole(console);
        return 1;
    }
    Model* model = instance_.model();
    if (!host || host->window() == nullptr || !host->window()->isOpen()) {
        if (reason.empty())
            reason = "the window's screen could not be loaded";
        // No window from here on: the runner's stop has none to close, and its ticker has none
        // to pace.
        closeWindow(host, screen);
        host.reset();
        runner.setGuiSteps({});
        runner.stopFrameTicker();
        // Told once, wherever the operator reads (the exceptions log among them): a start that ends
        // without a window is never silent. Nothing crashed, so it is no error of the message
        // channel, which would add an exception's heading and the restart advice.
        out_.flush();
        OperatorLines::process().tell(
            terminalText("The window could not be opened (" + reason + "); running as a console program."));
        // The console program serves its own TCP console.
        if (consoleRunning)
            stopConsole(console);
        return runConsole();
    }
    // The model knows the GUI object and its window while the window is open.
    if (model != nullptr)
        model->attachGui(host.get(), host->window());
    // A second copy started from now on brings this window to the front.
    DuplicateApplicationDetector::setRaiseHandler([] { return os_wakeGui(WAKE_RAISE, 0); });
    // The window has no console window of its own that it could show or hide (a terminal the
    // program may have been started from is not the program's to hide), and on Linux it cannot
    // make one: the "Console visible" switch, which could do nothing, is hidden. Nothing is said
    // on the error stream, since a console window that was made but could not be found is no
    // case that can come about here.
    instance_.pageLinks().setConsoleState(0);
    // The help and download pages are whatever addresses the user configured, opened like the
    // home page; a console program (or a window that could not open) has none to open them with,
    // and a press says so.
    std::string helpPage, downloadPage;
    os_getEnvironment("ZORVIKRUREZ_HELP_PAGE", helpPage);
    os_getEnvironment("ZORVIKRUREZ_DOWNLOAD_PAGE", downloadPage);
    instance_.pageLinks().setHelpPages(std::move(helpPage), std::move(downloadPage));

    out_ << kProductName << " " << kProductVersion << " is running with its window (process "
         << os_processId() << ").\n";
    tellConsole(console, consoleRunning);
    out_.flush();

    std::unique_ptr<CrashTestThread> crashTest;
    if (crashTest_) {
        crashTest = std::make_unique<CrashTestThread>(5000);
        crashTest->start();
    }

    MainLoopHooks loop = instance_.hooks().mainLoop;
    loop.pumpWindowMessages = [&host] { return host->pumpEvents(); };
    // The instance's own pass (a settings file edited on disk, a server rate that moved) runs too,
    // then the GUI's requests.
    loop.applyGuiRequests = [this, &host, &screen, instancePass = loop.applyGuiRequests] {
        if (instancePass)
            instancePass();
        host->applyGuiRequests();
        followPageRequests(*host, screen);
    };
    loop.showErrorText = [this, &host, &screen](const std::string& text) {
        out_ << text << "\n";
        out_.flush();
        host->showMessage(text);
        if (screen)
            screen->showNotice(text, NoticeLine::Kind::Report);
    };
    // What the console has had already shows on the window's message line too, behind the
    // program's reports.
    loop.showToldLine = [&host, &screen](const std::string& text) {
        host->showMessage(text);
        if (screen)
            screen->showNotice(text, NoticeLine::Kind::Told);
    };
    // A line that belongs with a report (the RDS sender kept off after a settings file that could
    // not be used) stands with the reports, after the report it follows.
    loop.showReportLine = [&host, &screen](const std::string& text) {
        host->showMessage(text);
        if (screen)
            screen->showNotice(text, NoticeLine::Kind::Report);
    };
    // Said once, where the window's messages are said.
    if (CrashHandler::restartedAfterCrash())
        loop.showErrorText(CrashHandler::restartNotice());
    loop.quitRequested = [this, &host] { return host->quitRequested() || instance_.runner().quitRequested(); };
    loop.restartOnCrashes = [] { return CrashHandler::restartOnCrashes(); };
    // An idle window sleeps until its next event (the frame ticker wakes it every frame); a
    // caught termination signal ends that sleep, and the pipe then says which one it was. After
    // a busy pass the loop only looks for a signal.
    loop.idleWait = [&host](int ms) {
        if (ms > 0)
            host->waitForEvents(kGuiIdleWaitMs);
        return os_waitTerminationSignal(0);
    };
    bool saveFailed = false;
    loop.stopInstance = [this, &host, &crashTest, &screen, &saveFailed] {
        // A crash from here on is reported and ends the program: a restart would undo the stop.
        CrashHandler::noteStop();
        out_ << "Stopping.\n";
        out_.flush();
        if (crashTest)
            crashTest->stop();
        // The quit path's order: the processing first (the runner's stopping flag raised, so the
        // tray picture and the window's state are left alone from here; the processing thread,
        // the scheduler thread and the frame ticker ended and the runner stopped; in GUI mode the
        // instance stays enabled), then the window (the runner's stop closes it, the screen's
        // widgets first, screenLoaded cleared, the GUI mutex closed and the window's opening
        // asked for again) and last the settings. With the ticker stopped no frame message comes
        // in between, and a redraw request still queued finds the screen gone. The save comes
        // after the window has closed: the window stores its placement into the settings as it
        // closes, and a save before would lose the last move.
        instance_.stopProcessing();
        // The runner's stop closed the window (GuiSteps::closeWindow); a runner stopped before
        // had none to close then.
        closeWindow(host, screen);
        saveFailed = !instance_.close();
    };
    MainLoop mainLoop(MessageChannel::process(), ExceptionsLog::process(), loop);
    mainLoop.run();
    out_ << (saveFailed ? "Stopped. The settings were not saved.\n" : "Stopped.\n");
    out_.flush();
    if (consoleRunning)
        stopConsole(console);
    return saveFailed ? 1 : 0;
}
