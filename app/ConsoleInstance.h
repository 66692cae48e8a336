#pragma once

#include "app/InstanceHooks.h"
#include "dsp/chain/SharedRurezSettings.h"
#include "settings/RurezPage.h"

#include <memory>
#include <string>

class Model;

// The processing instance as the console program runs it: the model with its settings tree,
// loaded from the user's settings file at start and saved to it on a clean stop. The pages that
// exist are built; the Rurez page feeds the shared Rurez settings record the chain reads.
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

    // The settings file of this instance (empty before start).
    const std::string& settingsFile() const { return settingsFile_; }
    // The record the Rurez page publishes for the chain.
    SharedRurezSettings& rurezSettings() { return rurez_; }
    // The model while the instance runs, else null.
    Model* model() { return model_.get(); }

private:
    SharedRurezSettings rurez_;
    RurezPage rurezPage_;
    std::unique_ptr<Model> model_;
    std::string settingsFile_;
};
