#pragma once

#include "settings/AllSettingsPage.h"
#include "settings/IoPage.h"
#include "settings/OverviewPage.h"
#include "settings/PageEnvironment.h"
#include "settings/PresetsPage.h"
#include "settings/ProcessingPage.h"
#include "settings/RurezPage.h"
#include "settings/ShellSettingsPage.h"

#include <cstdint>
#include <string>

class Scheduler;

// Every page of one instance's settings tree with the environment they share: what a Model
// takes as its InstanceSetup::pages. The pages must outlive every tree built from them.
class InstancePages {
public:
    // Pages over the given links (null: the defaults of PageLinks, DeviceOptionSource and the
    // detected processor) and the Rurez page's link to its sender.
    explicit InstancePages(PageLinks* links = nullptr, DeviceOptionSource* devices = nullptr,
                           RurezPageLink rurez = {}, const ProcessorInfo* processor = nullptr);
    InstancePages(const InstancePages&) = delete;
    InstancePages& operator=(const InstancePages&) = delete;

    // The pages in the tree's order, with the shell settings and the per-tree preparation.
    TreePages treePages();
    PageEnvironment& env() { return env_; }
    // The weekly schedule the scheduler rows hand their rows to.
    void setScheduler(Scheduler* scheduler) { env_.setScheduler(scheduler); }

    // What the program shell reads of the settings: call where the tree lock is held (the
    // commit at the end of the page-state pass, or after SettingsTree::lockTree).
    struct ShellSettings {
        bool restartOnCrashes = false;
        std::string whitelist;
        int32_t operatingMode = 1;
        bool pollEnabled = false;
        std::string pollFile;
        bool pollIncludesConfiguration = false;
        bool scheduleEnabled = false;
        // "Auto-start with Windows" and its delay in seconds.
        bool autoStart = false;
        float autoStartDelay = 0.0f;
    };
    ShellSettings shellSettings() const;

    // Hooks of the model (ModelHooks): the CPU preset of the tree being refreshed, the host-API
    // type of a device value, and the "Keep deprecated settings" switch ("Show deprecated
    // settings" is the processor's, which the settings commit writes).
    void applyCpuPreset();
    int32_t deviceHostApiType(int32_t deviceValue);
    bool keepDeprecatedSettings() const { return env_.live().processor.keepDeprecated; }

    OverviewPage& overview() { return overview_; }
    AllSettingsPage& allSettings() { return allSettings_; }
    IoPage& io() { return io_; }
    ProcessingPage& processing() { return processing_; }
    RurezPage& rurez() { return rurez_; }
    PresetsPage& presets() { return presets_; }
    ShellSettingsPage& shell() { return shell_; }

private:
    PageEnvironment env_;
    OverviewPage overview_;
    AllSettingsPage allSettings_;
    IoPage io_;
    ProcessingPage processing_;
    RurezPage rurez_;
    PresetsPage presets_;
    ShellSettingsPage shell_;
};
