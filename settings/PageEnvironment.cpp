#include "settings/PageEnvironment.h"

#include "settings/CpuPresets.h"
#include "settings/DefaultDevices.h"
#include "settings/SettingsTree.h"

PageEnvironment::PageEnvironment(PageLinks* links, DeviceOptionSource* devices, const ProcessorInfo* processor)
    : links_(links != nullptr ? links : &defaultLinks_), devices_(devices != nullptr ? devices : &defaultDevices_),
      processor_(processor != nullptr ? processor : &processorInfo())
{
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
    // The sound cards' and ASIO drivers' lists.
    DeviceDefaults found;
    found.input = tree.buildInputDeviceOptions(*devices_, found.cardInput1, found.cardInput2);
    found.output = tree.buildOutputDeviceOptions(*devices_, found.cardOutput1, found.cardOutput2, found.fastOutput);
    tree.buildAsioDriverOptions(*devices_, found.asioDriver);
    chooseDefaultDevices(live_, found);
}

void PageEnvironment::buildAsioDriverOptions(int32_t& knownDriver)
{
    if (tree_ != nullptr)
        tree_->buildAsioDriverOptions(*devices_, knownDriver);
}

void PageEnvironment::forgetTree(const SettingsTree& tree)
{
    if (tree_ == &tree)
        tree_ = nullptr;
}
