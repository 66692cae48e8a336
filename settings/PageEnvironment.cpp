#include "settings/PageEnvironment.h"

#include "settings/CpuPresets.h"
#include "settings/DefaultDevices.h"
#include "settings/SettingsTree.h"

PageEnvironment::PageEnvironment(PageLinks* links, DeviceOptionSource* devices, const ProcessorInfo* processor)
    : links_(links != nullptr ? links : &defaultLinks_), devices_(devices != nullptr ? devices : &defaultDevices_),
      processor_(processor != nullptr ? processor : &processorInfo())
{
    // Until a tree's model gives its colour theme and size records, the environment's own.
    live_.theme = &ownTheme_;
    live_.sizes = &ownSizes_;
    // The start values that depend on the machine: the preset kinds each preference starts
    // from, and automatic screen refresh on machines with at most two cores (or an unknown count).
    CpuValues& cpu = live_.cpu;
    cpu.throughputKind = CpuPresets::default_cpu_preset_throughput(processor_->cpuPresetTable);
    cpu.latencyKind = CpuPresets::default_cpu_preset_latency(processor_->cpuPresetTable);
    cpu.automaticRefresh = processor_->physicalCoreCount <= 2;
}

void PageEnvironment::prepare(SettingsTree& tree)
{
    tree_ = &tree;
    // The skin and size items start from their model's records and keep pointers into them.
    SettingsTreeHost* host = tree.host();
    ThemeValues* theme = host != nullptr ? host->colourThemeRecord() : nullptr;
    SizeValues* sizes = host != nullptr ? host->sizeRecord() : nullptr;
    live_.theme = theme != nullptr ? theme : &ownTheme_;
    live_.sizes = sizes != nullptr ? sizes : &ownSizes_;
    // The I/O page's items start with the I/O hub's current values (the processing's defaults
    // while the instance starts; a settings file loaded later replaces them). They are taken
    // before the default devices, which fill only the device choices the hub leaves unset.
    links_->ioHubSettings(live_.io);
    // The resampler items start from the inputs' synchronisation records.
    links_->resamplerSettings(live_.resampler);
    // The sound cards' and ASIO drivers' lists.
    DeviceDefaults found;
    found.input = tree.buildInputDeviceOptions(*devices_, found.cardInput1, found.cardInput2);
    found.output = tree.buildOutputDeviceOptions(*devices_, found.cardOutput1, found.cardOutput2, found.fastOutput);
    tree.buildAsioDriverOptions(*devices_, found.asioDriver);
    chooseDefaultDevices(live_, found);
}

void PageEnvironment::forgetTree(const SettingsTree& tree)
{
    if (tree_ != &tree)
        return;
    tree_ = nullptr;
    // The model may go before the environment (the program's instance drops its model first).
    live_.theme = &ownTheme_;
    live_.sizes = &ownSizes_;
}
