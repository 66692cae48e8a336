#include "settings/InstancePages.h"

#include "params/ParamIds.h"
#include "params/SettingsItem.h"
#include "settings/CpuPresets.h"
#include "settings/SettingsTree.h"

#include <utility>

InstancePages::InstancePages(PageLinks* links, DeviceOptionSource* devices, RurezPageLink rurez,
                             const ProcessorInfo* processor)
    : env_(links, devices, processor), overview_(env_), allSettings_(env_), io_(env_), processing_(env_),
      rurez_(env_), presets_(env_), shell_(env_)
{
    env_.setRurezLink(std::move(rurez));
}

TreePages InstancePages::treePages()
{
    TreePages pages;
    pages.overview = &overview_;
    pages.allSettings = &allSettings_;
    pages.io = &io_;
    pages.processing = &processing_;
    pages.rurezServer = &rurez_;
    pages.presets = &presets_;
    pages.shell = &shell_;
    pages.processor = &env_.processor();
    pages.prepare = [this](SettingsTree& tree) { env_.prepare(tree); };
    pages.release = [this](const SettingsTree& tree) { env_.forgetTree(tree); };
    return pages;
}

InstancePages::ShellSettings InstancePages::shellSettings() const
{
    const PageLiveValues& live = env_.live();
    ShellSettings s;
    s.restartOnCrashes = live.processor.restartOnCrashes;
    s.operatingMode = live.processor.operatingMode;
    s.pollEnabled = live.processor.pollEnabled;
    s.pollFile = live.processor.pollFile;
    s.pollIncludesConfiguration = live.processor.pollLoadAll;
    s.scheduleEnabled = live.schedule.enabled;
    s.autoStart = live.processor.autoStart;
    s.autoStartDelay = live.processor.autoStartDelay;
    // The whitelist has no live value the passes keep: read the item itself.
    const SettingsTree* tree = env_.tree();
    const SettingsItem* whitelist = tree != nullptr ? tree->itemById(PARAM_WebServer_Whitelist) : nullptr;
    s.whitelist = whitelist != nullptr ? whitelist->settingsText(0) : live.whitelist;
    return s;
}

void InstancePages::applyCpuPreset()
{
    if (SettingsTree* tree = env_.tree())
        CpuPresets::applyCpuPreset(*tree, env_);
}

int32_t InstancePages::deviceHostApiType(int32_t deviceValue)
{
    return env_.devices().deviceHostApiType(deviceValue);
}
