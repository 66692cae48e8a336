#include "settings/PageEnvironment.h"

#include "params/EnumItem.h"
#include "params/ParamIds.h"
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
    // The processor list, then the sound cards' and ASIO drivers' lists.
    CpuPresets::buildCoreOptions(processor_->logicalProcessorCount, processors_);
    DeviceDefaults found;
    found.input = devices_->buildInputDeviceOptions(inputDevices_, input1Devices_, input2Devices_, found.cardInput1,
                                                    found.cardInput2);
    found.output = devices_->buildOutputDeviceOptions(allOutputDevices_, outputDevices_, found.cardOutput1,
                                                      found.cardOutput2, found.fastOutput);
    buildAsioDriverOptions(found.asioDriver);
    chooseDefaultDevices(live_, found);
}

void PageEnvironment::buildAsioDriverOptions(int32_t& knownDriver)
{
    // The driver item points into the list: it lets go of it before the list is refilled (which
    // may move it) and takes the new array and count after. At the tree's start the item is not
    // there yet and only the list is built.
    EnumItem* item = tree_ != nullptr ? dynamic_cast<EnumItem*>(tree_->itemById(NOSAVEPARAM_ASIO_Device)) : nullptr;
    if (item != nullptr) {
        item->setOptions(nullptr);
        item->setOptionCount(0);
    }
    asioDrivers_.clear();
    devices_->buildAsioDriverOptions(asioDrivers_, knownDriver);
    if (item != nullptr) {
        item->setOptions(asioDrivers_.empty() ? nullptr : asioDrivers_.data());
        item->setOptionCount(static_cast<int32_t>(asioDrivers_.size()));
    }
}

void PageEnvironment::forgetTree(const SettingsTree& tree)
{
    if (tree_ == &tree)
        tree_ = nullptr;
}
