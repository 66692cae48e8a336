#pragma once

#include "app/InstanceHooks.h"
#include "dsp/chain/SharedRurezSettings.h"
#include "engine/framework/SchedulerThread.h"
#include "settings/InstancePages.h"

#include <memory>
#include <mutex>
#include <string>

class CTcpConsole;
class Model;

// The processing instance as the console program runs it: the model with its settings tree,
// loaded from the user's settings file at start and saved to it on a clean stop. Every page
// of the tree is built; the Rurez page feeds the shared Rurez settings record the chain reads.
//
// The shell follows the settings whenever they are committed: "Restart on unsolvable crashes"
// switches the crash handler's restart, the whitelist goes to the TCP console, the polled
// settings file to the model, and the scheduler thread runs while polling or the weekly
// schedule is on.
class ConsoleInstance {
public:
    ConsoleInstance();
    ~ConsoleInstance();
    ConsoleInstance(const ConsoleInstance&) = delete;
    ConsoleInstance& operator=(const ConsoleInstance&) = delete;

    // The hooks through which the application shell starts, stops and saves this instance.
    InstanceHooks hooks();

    // Resolves the user's files, starts the model and loads the settings file. False when the
    // model could not start.
    bool start();
    // Saves the settings file and takes the model down; nothing after the first call.
    void close();

    // The TCP console that takes the whitelist (null: none).
    void attachConsole(CTcpConsole* console);

    // The settings file of this instance (empty before start).
    const std::string& settingsFile() const { return settingsFile_; }
    // The record the Rurez page publishes for the chain.
    SharedRurezSettings& rurezSettings() { return rurez_; }
    // The model while the instance runs, else null.
    Model* model() { return model_.get(); }
    // The instance's pages.
    InstancePages& pages() { return pages_; }

private:
    // The shell's part of a commit of the settings (under the tree lock, on the thread that
    // committed them).
    void applyShellSettings();
    // The main loop's pass: starts or stops the scheduler thread as the settings ask. The
    // scheduler thread may itself commit settings, so it is never started or stopped from a
    // commit.
    void tick();

    SharedRurezSettings rurez_;
    InstancePages pages_;
    SystemSchedulerClock clock_;
    std::unique_ptr<Model> model_;
    // The model from its construction on (commits run while it starts).
    Model* starting_ = nullptr;
    std::unique_ptr<SchedulerThread> scheduler_;
    std::mutex consoleMutex_;
    CTcpConsole* console_ = nullptr;
    std::string appliedWhitelist_;
    bool whitelistApplied_ = false;
    std::string settingsFile_;
};
