#include "app/ConsoleInstance.h"

#include "app/CrashHandler.h"
#include "app/Model.h"
#include "app/util/CIpWhitelist.h"
#include "app/util/CTcpConsole.h"
#include "app/util/UserPaths.h"
#include "settings/ShellSettingsPage.h"

#include <cstdio>

ConsoleInstance::ConsoleInstance() : pages_(nullptr, nullptr, RurezPageLink{&rurez_, {}, {}, nullptr}) {}

ConsoleInstance::~ConsoleInstance()
{
    close();
}

InstanceHooks ConsoleInstance::hooks()
{
    InstanceHooks hooks;
    hooks.startInstance = [this] { return start(); };
    hooks.saveSettings = [this] { close(); };
    hooks.attachConsole = [this](CTcpConsole* console) { attachConsole(console); };
    // The console program shows no GUI; its main loop's pass serves the instance instead.
    hooks.mainLoop.applyGuiRequests = [this] { tick(); };
    return hooks;
}

bool ConsoleInstance::start()
{
    if (model_)
        return true;
    UserPaths paths;
    paths.resolve(0, 0);

    InstanceSetup setup;
    setup.pages = pages_.treePages();
    setup.settingsFilePath = paths.userFile();
    // The presets sit beside the settings file and carry its name: "<data name>.presets/".
    setup.presetsFolder = paths.userFolder() + "/" + paths.dataName() + ".presets/";
    setup.programFolder = paths.programFolder();

    ModelHooks modelHooks;
    modelHooks.commitSettings = [this] { applyShellSettings(); };
    modelHooks.applyCpuPreset = [this] { pages_.applyCpuPreset(); };
    modelHooks.deviceHostApiType = [this](int32_t value) { return pages_.deviceHostApiType(value); };
    modelHooks.keepDeprecatedSettings = [this] { return pages_.keepDeprecatedSettings(); };
    modelHooks.showDeprecatedSettings = [this] { return pages_.showDeprecatedSettings(); };

    auto model = std::make_unique<Model>(std::move(modelHooks));
    starting_ = model.get();
    pages_.setScheduler(&model->scheduleTable());
    if (!model->startInstance(std::move(setup))) {
        std::fprintf(stderr, "Could not start the processing instance.\n");
        starting_ = nullptr;
        return false;
    }
    // A missing settings file is a first start: the defaults stay.
    model->loadInstanceSettings();
    model->setSettingsSaveEnabled(true);
    settingsFile_ = paths.userFile();
    scheduler_ = std::make_unique<SchedulerThread>(*model, clock_);
    model_ = std::move(model);
    tick();
    return true;
}

void ConsoleInstance::close()
{
    if (!model_)
        return;
    // The scheduler thread loads into the model: it ends first.
    scheduler_->stop();
    scheduler_.reset();
    model_->closeInstance();
    model_.reset();
    starting_ = nullptr;
    pages_.setScheduler(nullptr);
}

void ConsoleInstance::attachConsole(CTcpConsole* console)
{
    // The settings are read under the tree lock before the console's lock is taken, the order
    // in which a commit takes them.
    bool known = false;
    std::string whitelist;
    if (console != nullptr && model_ != nullptr && model_->tree() != nullptr && model_->tree()->lockTree()) {
        whitelist = pages_.shellSettings().whitelist;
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

void ConsoleInstance::applyShellSettings()
{
    const InstancePages::ShellSettings s = pages_.shellSettings();
    CrashHandler::setRestartOnCrashes(s.restartOnCrashes);
    if (starting_ != nullptr)
        starting_->setPolling(s.pollEnabled, s.pollFile, s.pollIncludesConfiguration);

    std::lock_guard<std::mutex> lock(consoleMutex_);
    if (console_ == nullptr || (whitelistApplied_ && s.whitelist == appliedWhitelist_))
        return;
    const CIpWhitelist whitelist(s.whitelist);
    console_->setWhitelist(whitelist);
    appliedWhitelist_ = s.whitelist;
    whitelistApplied_ = true;
    if (!whitelist.errors().empty() && starting_ != nullptr) {
        std::string text = "The TCP console whitelist has entries that could not be read; they are left out:";
        for (const std::string& entry : whitelist.errors())
            text += " " + entry;
        starting_->postWarning(text);
    }
}

void ConsoleInstance::tick()
{
    if (scheduler_)
        scheduler_->update();
}
