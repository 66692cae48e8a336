#include "app/ConsoleInstance.h"

#include "app/AudioRoad.h"
#include "audio_io/EngineLayout.h"
#include "audio_io/SoundCardEngine.h"
#include "app/CrashHandler.h"
#include "app/InstanceRunner.h"
#include "app/Model.h"
#include "app/PageValueCommit.h"
#include "app/util/CIpWhitelist.h"
#include "app/util/CTcpConsole.h"
#include "core/TerminalText.h"
#include "core/UserPaths.h"
#include "dsp/chain/VazurAzeRovede.h"
#include "engine/framework/ChainContext.h"
#include "engine/instance/DisplayCapture.h"
#include "engine/instance/InstanceProcessor.h"
#include "engine/instance/IoHub.h"
#include "engine/instance/ProcessingState.h"
#include "params/DualMeterItem.h"
#include "params/EnumItem.h"
#include "params/ErrorTextItem.h"
#include "params/ParamIds.h"
#include "platform/OperatorLines.h"
#include "platform/OsSignals.h"
#include "platform/PerfCounter.h"
#include "settings/BuiltInLanguages.h"
#include "settings/ResampleItem.h"
#include "settings/SettingsTree.h"
#include "settings/ShellSettingsPage.h"

#include <cmath>
#include <cstdio>

ConsoleInstance::ConsoleInstance(InstanceRunner* runner, SoundCardEngine* engine)
    : runner_(runner != nullptr ? *runner : InstanceRunner::process()), engine_(engine)
{
    // The ASIO page shows and acts on the ASIO host of the engine the instance runs on.
    if (engine_ != nullptr)
        pageLinks_.setAsioHost(&engine_->asio());
}

ConsoleInstance::~ConsoleInstance()
{
    close();
}

InstanceHooks ConsoleInstance::hooks()
{
    InstanceHooks hooks;
    hooks.startInstance = [this](bool runningAsService) { return start(runningAsService); };
    hooks.stopInstance = [this] { stopProcessing(); };
    hooks.saveSettings = [this] { return close(); };
    hooks.attachConsole = [this](CTcpConsole* console) { attachConsole(console); };
    // The console program shows no GUI; its main loop's pass serves the instance instead.
    hooks.mainLoop.applyGuiRequests = [this] { tick(); };
    hooks.mainLoop.quitRequested = [this] { return runner_.quitRequested(); };
    // The loop runs while the runner is attached to the sound-card engine. An instance without
    // the engine (it could not start) has nothing to leave and runs on.
    hooks.mainLoop.instanceAttached = [this] { return !road_ || road_->engine().attachedRunners() > 0; };
    hooks.mainLoop.takeIoError = [this](int kind, std::string& text) { return takeIoError(kind, text); };
    // The console shows what the sound cards say on its output.
    hooks.mainLoop.addIoErrorMessage = [](const std::string& line) {
        std::fputs(line.c_str(), stdout);
        std::fflush(stdout);
    };
    hooks.mainLoop.addToErrorList = [this](const std::string& text) { addToErrorList(text); };
    // What was told to the operator on the terminal and the TCP console reaches the log (and the
    // window) from the main loop.
    hooks.mainLoop.takeOperatorLine = [](std::string& line, bool& report) {
        return OperatorLines::process().take(line, &report);
    };
    return hooks;
}

bool ConsoleInstance::start(bool runningAsService, bool withGui)
{
    if (model_)
        return true;
    UserPaths paths;
    paths.resolve(0, 0);
    // Ready before the first commit, which the model's start runs.
    if (!autostart_)
        autostart_ = std::make_unique<AutostartRegistration>(AutostartEntry(AutostartEntry::defaultFolder()),
                                                             paths.dataName(), paths.moduleFile());
    // The engine's overseer reads the sound cards before the settings pages list them.
    if (engine_ != nullptr && !road_) {
        road_ = std::make_unique<AudioRoad>(runner_, *engine_);
        // A stop signal while PortAudio still initialises ends the engine's wait for it: the
        // start then ends early, and the main loop takes the signal.
        engine_->startAbandoned = &os_terminationPending;
        if (!road_->prepareEngine(runningAsService)) {
            if (!os_terminationPending())
                std::fprintf(stderr, "The sound card engine could not start: no audio devices are used.\n");
            road_->engine().shutdown();
            road_.reset();
        }
    }

    // The instance's start record as the program start builds it: framework B's option 0, the
    // first instance (0), no engine record yet and the channel word -1. The engine's attach fills
    // it in on its way to the runner's start, whose instance creation makes the processor from it.
    InstanceStartInfo startRecord;
    startRecord.frameworkBOption = 0;
    startRecord.instanceNumber = 0;
    InstanceSetup setup;
    setup.start = startRecord;
    setup.pagesFor = [this](InstanceProcessor& processor) { return buildPages(processor); };
    // The settings file and the presets folder are the ones the processing object's user paths
    // name for the instance's number: the presets sit beside the settings file and carry its name
    // ("<data name>.presets/" for the first instance).
    // No preset comes with the program: builtInPresets stays empty and the list holds the user's.
    setup.programFolder = paths.programFolder();
    // The languages that come with the program, offered before the folder's language files.
    setup.builtInLanguages = builtInLanguageFiles();
    // A stop (SIGTERM, Ctrl+C) during the start need not wait for thousands of presets.
    setup.stopRequested = [] { return os_terminationPending(); };

    ModelHooks modelHooks;
    // The close questions' answers quit through the runner (the model's process runner, set
    // below), after the outputs faded out: the audio road's quit path fades them and asks the
    // runner itself.
    modelHooks.beforeQuit = [this] {
        if (road_)
            road_->requestQuit();
    };
    modelHooks.commitSettings = [this] { commitSettings(); };
    modelHooks.asioHost = engine_ != nullptr ? &engine_->asio() : nullptr;
    // "Restart sound cards" sets the I/O hub's request in the page values; the commit that follows
    // the button's action hands it to the audio road, which restarts the devices.
    modelHooks.requestSoundCardRestart = [this] {
        if (pages_)
            pages_->env().live().io.restartRequest = true;
    };
    modelHooks.applyCpuPreset = [this] {
        if (pages_)
            pages_->applyCpuPreset();
    };
    modelHooks.deviceHostApiType = [this](int32_t value) { return pages_ ? pages_->deviceHostApiType(value) : 0; };
    // The application of pending changes asks the processor's keep-deprecated flag, which the
    // settings commit gives it.
    modelHooks.keepDeprecatedSettings = [this] {
        InstanceProcessor* p = processor();
        return p != nullptr && p->busy.load(std::memory_order_relaxed);
    };
    // The items copy the processor's bypass flag whenever their enabled state is set.
    modelHooks.bypassProcessing = [this] {
        InstanceProcessor* p = processor();
        return p != nullptr && p->settings.bypass;
    };
    // The items read "Show deprecated settings" as the last settings commit gave it to the processor.
    modelHooks.showDeprecatedSettings = [this] {
        InstanceProcessor* p = processor();
        return p != nullptr && p->showDeprecatedSettings.load(std::memory_order_relaxed);
    };
    modelHooks.updateCaptureLength = [this] {
        if (InstanceProcessor* p = processor())
            p->updateCaptureLength();
    };
    modelHooks.prepareRedraw = [this](int view) {
        if (InstanceProcessor* p = processor())
            p->prepareRedraw(view);
    };
    // The processing page's builder and every settings-tree pass copy the processor's two
    // setup-B scales (its fourth and fifth factor) into setup B.
    modelHooks.syncSetupB = [this] {
        if (InstanceProcessor* p = processor())
            p->setupB().takeScales(p->settings.scaleFactors[3], p->settings.scaleFactors[4]);
    };
    // The read-out pass hands the items the display record's bound fields as the record holds
    // them, whoever wrote them there.
    modelHooks.takeDisplayRecord = [this] {
        InstanceProcessor* p = processor();
        if (p != nullptr && pages_)
            takeDisplayRecord(p->displayCapture(), pages_->env().live().display);
    };
    // The tree's active tests of the normal output and of input 2 honour the I/O hub's overrides.
    modelHooks.normalOutputOverride = [this] {
        InstanceProcessor* p = processor();
        return p != nullptr && p->ioHub().normalOutputOverride.load(std::memory_order_relaxed);
    };
    modelHooks.input2Override = [this] {
        InstanceProcessor* p = processor();
        return p != nullptr && p->ioHub().input2Override.load(std::memory_order_relaxed);
    };
    // The language choice is the display record's field, which the Language item reads and writes.
    modelHooks.languageIndex = [this] {
        InstanceProcessor* p = processor();
        return p != nullptr ? p->displayCapture().language : 0;
    };
    modelHooks.setLanguageIndex = [this](int32_t index) {
        if (InstanceProcessor* p = processor())
            p->displayCapture().language = index;
    };
    // The meters look back by the delay of the I/O the display is synchronised with.
    modelHooks.viewIoValue = [this](int) {
        InstanceProcessor* p = processor();
        return p != nullptr ? displayDelayFor(displaySync_.load(std::memory_order_relaxed), p->ioHub(),
                                              p->displaySyncFallback)
                            : 0.0f;
    };

    // The answer to a press (an export) is the window's to show on its next frame.
    modelHooks.showPressAnswer = [this](const std::string& text) { pageLinks_.postPressAnswer(text); };
    modelHooks.openWebPage = [this](const std::string& which) { pageLinks_.openWebPage(which); };
    // An imported preset opens in the window's preset dialog (a request the window takes).
    modelHooks.showPresetInDialog = [this](PresetRecord* record, int mode) {
        pageLinks_.showPresetInDialog(record, mode);
    };

    auto model = std::make_unique<Model>(std::move(modelHooks), fileChooser_);
    model->setProcessRunner(&runner_);
    starting_ = model.get();
    // The runner's start creates the instance, through this creation: inside the sound-card
    // engine's attach when there is a road (AudioRoad::start), after the runner's processing
    // thread runs and waits on its events (it finds an empty ring until the instance is bound).
    // The record comes from the attach with the engine's record and the channel word 0 written
    // in, and the processor is made from it; the road readies the processor after this (its
    // side of the attach), before the attach plans with it. The settings file is loaded by the
    // runner's start after this creation (InstanceRunner::loadStartupSettings), before the steps
    // of the attach that plan with the settings.
    bool threadRan = false;
    bool created = false;
    runner_.setInstanceCreation([this, &model, &setup, &threadRan, &created](const InstanceStartInfo* record,
                                                                             int32_t number,
                                                                             InstanceRunner&) -> InstanceProcessor* {
        threadRan = true;
        if (record != nullptr)
            setup.start = *record;
        setup.start.instanceNumber = number;
        if (!model->startInstance(std::move(setup)))
            return nullptr;
        created = true;
        // The per-block step reports the drift resamplers into their read-out items.
        pageLinks_.setResampleItems(dynamic_cast<ResampleItem*>(model->itemById(PARAM_resample_view)),
                                    dynamic_cast<ResampleItem*>(model->itemById(PARAM_input2_resample_view)));
        // The block hand-over shows the backup of Input on the two input read-outs of the
        // settings tree, which it reaches through the runner.
        runner_.setSettingsTree(model->tree());
        // The runner's first start with this model loads its start-up settings: the settings
        // file (a missing one is a first start: the defaults stay, and the outputs fade in
        // slowly), and the start reads the GUI override file over it.
        runner_.setModel(model.get());
        InstanceProcessor& processor = *model->processingObject();
        processor.saveSettingsOnStop.store(true);
        settingsFile_ = processor.userPaths->userFile();
        // The runner owns the scheduler thread: its per-block step keeps the thread in step with
        // the polling and schedule settings.
        runner_.attachScheduler(*model, clock_);
        model_ = std::move(model);
        // The per-block step's hooks: the resampler read-outs and the capture blocks' time offsets.
        InstanceRunner::StepHooks stepHooks;
        stepHooks.updateResamplerReadouts = [this](InstanceProcessor& p) { pageLinks_.publishResamplerReadings(p); };
        stepHooks.updateCaptureOffsets = [](InstanceProcessor& p) { p.updateCaptureOffsets(); };
        runner_.setStepHooks(std::move(stepHooks));
        pageLinks_.setModel(model_.get());
        return &processor;
    });
    bool started = false;
    if (road_) {
        started = road_->start(withGui, &startRecord);
    } else {
        // The start has no result: it has started when it left a processor as the runner's.
        runner_.start(withGui, &startRecord);
        started = runner_.attachedProcessor() != nullptr;
    }
    // The creation belongs to this start (it holds the start's own records).
    runner_.setInstanceCreation({});
    if (!created) {
        // The runner's start says nothing of it (an exception of the creation ends it silently):
        // the instance says which part could not be had.
        std::fputs(threadRan ? "Could not start the processing instance.\n" : "Could not start the processing thread.\n",
                   stderr);
        // Nothing of the instance was made: the processing thread ends, and the model goes.
        runner_.stop();
        starting_ = nullptr;
        if (pages_)
            pages_->setScheduler(nullptr);
        model.reset();
        pages_.reset();
        pageLinks_.detach();
        if (road_) {
            road_->engine().shutdown();
            road_.reset();
        }
        return false;
    }
    if (!started) {
        std::fprintf(stderr, "Could not start the processing thread.\n");
        // No stop of the processing ran (it is not running yet): its thread ends here. Saving
        // was never allowed, so the close writes nothing over the settings file: the start may
        // have ended before the runner loaded it.
        runner_.stop();
        close();
        return false;
    }
    // Only now may the stop and the autosave write the settings file: before the runner's start
    // loaded it, a save would have put the defaults in its place.
    model_->setSettingsSaveEnabled(true);
    processing_ = true;
    ioReport_.reset();
    // The engine has the instance's I/O records only after the attach: the devices now.
    applyDeviceSettings();
    tick();
    return true;
}

TreePages ConsoleInstance::buildPages(InstanceProcessor& processor)
{
    // The read-outs and scopes of every page read the processor's histories and rings.
    pageLinks_.attach(processor, road_.get());
    RurezPageLink rurez;
    rurez.settings = &processor.setupB().rurez;
    // The sender is framework B's: its read-outs are atomics and a seqlocked status.
    const VazurAzeRovede* sender = processor.hasChainContextB() ? processor.chainContextB().rdsSender() : nullptr;
    rurez.activePi = [sender] { return sender != nullptr ? sender->lastPiCode() : 0xFFFF; };
    rurez.lastResult = [sender] { return sender != nullptr ? sender->statusText() : std::string(); };
    rurez.levelSource = pageLinks_.rurezLevel();
    pages_ = std::make_unique<InstancePages>(&pageLinks_, road_.get(), std::move(rurez));
    // The builders start the display record's items with the record's current values (no tree
    // exists yet, so no one else reaches the live values).
    takeDisplayRecord(processor.displayCapture(), pages_->env().live().display);
    pages_->setScheduler(&processor.scheduler);
    return pages_->treePages();
}

void ConsoleInstance::windowPlacementStored(StoredPlacement part, float a, float b)
{
    InstanceProcessor* p = processor();
    if (!model_ || p == nullptr || model_->tree() == nullptr)
        return;
    SettingsTree& tree = *model_->tree();
    if (!tree.lockTree(kPlacementLockWaitMs))
        return;
    // The window sets its placement items right after this, as a change of the user's, so the
    // page-state pass of the next parameter-set update copies the same values back into the record
    // and the save writes them: the placement survives to the next start. A value beyond an item's
    // range is refused by the item, and by the settings file's load alike, so it lasts in the
    // record only until that pass; handed to the item it would be saved only for the next start
    // to refuse it.
    DisplayCapture& display = p->displayCapture();
    switch (part) {
    case StoredPlacement::Position:
        display.windowX = a;
        display.windowY = b;
        break;
    case StoredPlacement::Size:
        display.windowWidth = a;
        display.windowHeight = b;
        break;
    case StoredPlacement::ClientSize:
        display.clientWidth = a;
        display.clientHeight = b;
        break;
    }
    tree.unlockTree();
}

InstanceProcessor* ConsoleInstance::processor()
{
    if (model_)
        return model_->processingObject();
    return starting_ != nullptr ? starting_->processingObject() : nullptr;
}

void ConsoleInstance::stopProcessing()
{
    if (!processing_)
        return;
    processing_ = false;
    if (road_)
        road_->stop();
    else
        runner_.stop();
    // The processing thread has ended: the hooks may go with this instance.
    runner_.setStepHooks({});
}

bool ConsoleInstance::close()
{
    if (!model_)
        return true;
    // The model's stop (closeInstance: its threads stopped, the pending settings applied, the
    // save on stop, the tree and the processor released) comes from here rather than from the
    // runner's stop: the runner is the process-wide processing side and only borrows the model
    // for its start-up settings, the instance holds both. The order is the same: the processing stops first, then the model.
    stopProcessing();
    runner_.setSettingsTree(nullptr);
    runner_.setModel(nullptr);
    // The scheduler thread loads into the model: it ends first.
    runner_.detachScheduler();
    pageLinks_.setModel(nullptr);
    const bool saved = model_->closeInstance();
    model_.reset();
    starting_ = nullptr;
    pages_.reset();
    pageLinks_.detach();
    if (road_) {
        road_->engine().shutdown();
        road_.reset();
    }
    return saved;
}

void ConsoleInstance::attachConsole(CTcpConsole* console)
{
    // The settings are read under the tree lock before the console's lock is taken, the order
    // in which a commit takes them.
    bool known = false;
    std::string whitelist;
    if (console != nullptr && model_ != nullptr && pages_ && model_->tree() != nullptr && model_->tree()->lockTree()) {
        whitelist = pages_->shellSettings().whitelist;
        model_->tree()->unlockTree();
        known = true;
    } else if (console != nullptr && model_ == nullptr) {
        // The console listens before the instance has read its settings: until the first
        // commit hands over the tree's whitelist, the one the settings file names is in force.
        UserPaths paths;
        paths.resolve(0, 0);
        whitelist = ShellSettingsPage::whitelistInFile(paths.userFile());
        known = true;
    }
    std::lock_guard<std::mutex> lock(consoleMutex_);
    console_ = console;
    whitelistApplied_ = false;
    if (console_ != nullptr && known) {
        console_->setWhitelist(CIpWhitelist(whitelist));
        appliedWhitelist_ = whitelist;
        whitelistApplied_ = true;
    }
}

void ConsoleInstance::commitSettings()
{
    if (!pages_)
        return;
    if (InstanceProcessor* p = processor()) {
        commitPageValues(pages_->env().live(), *p, road_ ? road_->followedRate() : 0);
        displaySync_.store(p->settings.displaySync, std::memory_order_relaxed);
    }
    if (road_) {
        passMissingChoices();
        road_->applySettings(pages_->env().live());
    }
    applyShellSettings();
}

float ConsoleInstance::displayDelayFor(int32_t displaySync, const IoHub& hub, float fallback)
{
    float delay = -1.0f;
    switch (displaySync) {
    case 0: delay = 0.0f; break;
    case 1: delay = hub.connectionBufferMs[kKindNormalOutput].load(std::memory_order_relaxed); break;
    case 2: delay = hub.connectionBufferMs[kKindFmOutput].load(std::memory_order_relaxed); break;
    case 3: delay = hub.connectionBufferMs[kKindLowLatencyOutput].load(std::memory_order_relaxed); break;
    default: break;
    }
    // A buffer that is not a number, or endless, gives the meters no time to look back by.
    if (!(delay >= 0.0f) || !std::isfinite(delay))
        delay = fallback;
    // Mend of a fault: a fallback below 0 (or not a number) would have the meters and scopes
    // look forward, at samples not yet written; it gives 0.
    return delay >= 0.0f && std::isfinite(delay) ? delay : 0.0f;
}

bool ConsoleInstance::takeIoError(int kind, std::string& text)
{
    if (!road_ || !processing_ || kind < 0 || kind >= 6)
        return false;
    // One line per real change: a failure (or the output's restart) once, and its end once the
    // I/O is served again.
    return ioReport_.update(kind, road_->ioStatusText(kind), road_->engine().ioServed(kind), text);
}

void ConsoleInstance::addToErrorList(const std::string& text)
{
    SettingsTree* tree = model_ ? model_->tree() : nullptr;
    if (tree == nullptr || !tree->lockTree())
        return;
    // A refresh pass on the thread that loads a settings file reads the item's change marks.
    auto* list = dynamic_cast<ErrorTextItem*>(tree->itemById(ID_ZORVIK_ZOZI_ERRORS));
    if (list != nullptr)
        list->addMessage(text.c_str());
    tree->unlockTree();
    if (list == nullptr) {
        std::printf("Could not find PZorvikZoziError parameter\n");
        std::fflush(stdout);
    }
}

void ConsoleInstance::applyDeviceSettings()
{
    if (!road_ || !model_ || !pages_ || model_->tree() == nullptr || !model_->tree()->lockTree())
        return;
    passMissingChoices();
    road_->applySettings(pages_->env().live());
    model_->tree()->unlockTree();
}

void ConsoleInstance::passMissingChoices()
{
    // A device choice that the lists did not have stays chosen under the label it was loaded with.
    const PageLiveValues& live = pages_->env().live();
    const int32_t values[3] = {live.io.input1Device, live.io.input2Device, live.io.normalOutputDevice};
    const int32_t ids[3] = {NOSAVEPARAM_INPUT1_Device, NOSAVEPARAM_INPUT2_Device, NOSAVEPARAM_NORMALOUTPUT_Device};
    std::string missing[3];
    SettingsTree* tree = model_ ? model_->tree() : nullptr;
    for (int i = 0; i < 3 && tree != nullptr; ++i)
        if (const auto* item = dynamic_cast<const EnumItem*>(tree->itemById(ids[i]));
            item != nullptr && values[i] == kNoOptionValue)
            missing[i] = item->unknownLabel();
    road_->setMissingChoices(missing);
}

void ConsoleInstance::applyShellSettings()
{
    const InstancePages::ShellSettings s = pages_->shellSettings();
    CrashHandler::setRestartOnCrashes(s.restartOnCrashes);
    if (autostart_)
        autostart_->want(s.autoStart, s.autoStartDelay);
    // The scheduler thread polls the file as the processing object holds it.
    if (InstanceProcessor* p = processor())
        p->setPolling(s.pollEnabled, s.pollFile, s.pollIncludesConfiguration);

    std::lock_guard<std::mutex> lock(consoleMutex_);
    if (console_ == nullptr || (whitelistApplied_ && s.whitelist == appliedWhitelist_))
        return;
    const CIpWhitelist whitelist(s.whitelist);
    console_->setWhitelist(whitelist);
    appliedWhitelist_ = s.whitelist;
    whitelistApplied_ = true;
    // Told as an operator line, not through the message channel: a whitelist edited in the
    // settings file while the program runs comes in with the reload, whose own notice follows
    // in the channel and would take this one's place there.
    if (!whitelist.errors().empty()) {
        std::string text = "The TCP console whitelist has entries that could not be read; they are left out:";
        for (const std::string& entry : whitelist.errors())
            text += " " + entry;
        OperatorLines::process().tell(terminalText(text));
    }
}

void ConsoleInstance::tick()
{
    // An edit of the settings file made while the program runs is loaded, not saved over.
    if (model_)
        model_->checkSettingsFile();
    // A JACK server that came back at another rate: the processing follows it.
    if (road_ && processing_ && road_->serverRateMoved())
        applyDeviceSettings();
    if (processing_)
        serviceIdleSender();
    if (autostart_ && model_) {
        const std::string problem = autostart_->apply();
        if (!problem.empty())
            model_->postWarning(problem);
    }
}

void ConsoleInstance::serviceIdleSender()
{
    const int64_t now = processClockMs();
    const int64_t blocks = runner_.blocksTaken();
    if (blocks != idleBlocks_) {
        idleBlocks_ = blocks;
        idleSinceMs_ = now;
        idleStepMs_ = -1;
        return;
    }
    if (now - idleSinceMs_ < kIdleSenderMs || (idleStepMs_ >= 0 && now - idleStepMs_ < kIdleSenderStepMs))
        return;
    InstanceProcessor* p = processor();
    VazurAzeRovede* sender = p != nullptr && p->hasChainContextB() ? p->chainContextB().rdsSender() : nullptr;
    if (sender != nullptr)
        sender->serviceIdle(idleStepMs_ >= 0 ? static_cast<double>(now - idleStepMs_) / 1000.0 : 0.0);
    idleStepMs_ = now;
}
