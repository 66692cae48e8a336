#pragma once

#include "core/AsioDefaults.h"
#include "core/CaptureRing.h"
#include "params/SettingsItem.h"
#include "platform/CpuInfo.h"
#include "settings/DeviceOptionSource.h"
#include "settings/InstancePages.h"
#include "settings/PageLinks.h"
#include "settings/PageLiveValues.h"
#include "settings/SettingsTree.h"
#include "tests/settings/ScratchFolder.h"
#include "tests/settings/TreeFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// A model that keeps the messages the tree posts to the user.
class MessageModel : public TreeTestModel {
public:
    std::vector<std::string> messages;
    // The model's own answers the pages asked for.
    int expertModeReverts = 0;
    int learningTurnOffs = 0;
    void postLastMessage(const std::string& text, int32_t kind) override
    {
        (void)kind;
        messages.push_back(text);
    }
    void revertToExpertMode() override { ++expertModeReverts; }
    void turnOffContinuousLearning() override { ++learningTurnOffs; }
};

// The running program as the pages see it: switchable answers, counted follow-ups.
class FakePageLinks : public PageLinks {
public:
    bool attached = false;
    bool fmScope = false;
    bool resampler[2] = {false, false};
    bool controlPanel = false;
    int themeUpdates = 0;
    int regionUpdates = 0;
    int controlPanelCalls = 0;
    int restarts = 0;
    int32_t asioBuffer = 0;
    int32_t serverRate = 0;
    bool fineMeter = true;
    int32_t blockLength = 4096;
    float bufferSeconds = 0.0f;
    // What the last page-state pass handed to the ASIO host (-1: nothing yet).
    int32_t asioSwitchSetting = -1;
    int asioOpenAllChannels = -1;

    bool hostWindowAttached() override { return attached; }
    // The FM flag as the audio thread may leave it: flipped after every reading when set.
    bool fmScopeFlips = false;
    bool fmWaveActive() override
    {
        const bool now = fmScope;
        if (fmScopeFlips)
            fmScope = !fmScope;
        return now;
    }
    bool meterFineSteps() override { return fineMeter; }
    int32_t processingBlockLength() override { return blockLength; }
    float outputBufferSeconds() override { return bufferSeconds; }
    int32_t serverSampleRate() override { return serverRate; }
    bool resamplerActive(int input) override { return resampler[input & 1]; }
    bool openAsioControlPanel() override
    {
        ++controlPanelCalls;
        return controlPanel;
    }
    int32_t asioBufferSizeInUse() override { return asioBuffer; }
    void restartSoundCards() override { ++restarts; }
    void setAsioSwitchSetting(int32_t value) override { asioSwitchSetting = value; }
    // The processing's self-test settings the I/O page reads as it is built (none: no processing).
    std::optional<SelfTestValues> selfTest;
    bool selfTestSettings(SelfTestValues& out) override
    {
        if (!selfTest)
            return false;
        out = *selfTest;
        return true;
    }
    // The processing's host-player output override the I/O page reads as it is built (none: no
    // processing).
    std::optional<ProcessorValues> hostOverride;
    bool hostOutputOverride(ProcessorValues& out) override
    {
        if (!hostOverride)
            return false;
        out.outputOverride = hostOverride->outputOverride;
        out.outputOverrideTarget = hostOverride->outputOverrideTarget;
        return true;
    }
    // The I/O hub's HD output fill watch the I/O page reads as it is built (none: no processing).
    std::optional<IoHubValues> restartWatch;
    bool normalOutputRestart(IoHubValues& out) override
    {
        if (!restartWatch)
            return false;
        out.autoRestart = restartWatch->autoRestart;
        out.autoRestartBelow = restartWatch->autoRestartBelow;
        out.autoRestartAbove = restartWatch->autoRestartAbove;
        return true;
    }
    // The I/O hub's values of the I/O page's settings, which a tree's preparation reads (none: no
    // processing).
    std::optional<IoHubValues> ioHub;
    bool ioHubSettings(IoHubValues& out) override
    {
        if (!ioHub)
            return false;
        out = *ioHub;
        return true;
    }
    // The inputs' synchronisation records a tree's preparation reads (none: no processing).
    std::optional<std::array<ResamplerValues, 2>> resamplers;
    bool resamplerSettings(std::array<ResamplerValues, 2>& out) override
    {
        if (!resamplers)
            return false;
        out = *resamplers;
        return true;
    }
    void setAsioOpenAllChannels(bool on) override { asioOpenAllChannels = on ? 1 : 0; }
    // What the crash button's press runs where the program would fail (nothing by default).
    std::function<void()> onCrash;
    void simulateCrash() override
    {
        if (onCrash)
            onCrash();
    }
    void applyColourTheme() override { ++themeUpdates; }
    void updateRegions() override { ++regionUpdates; }
    // The CPU feature switches handed over as kernel permissions (SSE2, AVX2), and the recomputes
    // of the kernel choice from the permissions in force; the process-wide choice stays as it is.
    std::vector<std::pair<bool, bool>> kernelPermissionStores;
    int kernelChoiceRecomputes = 0;
    void updateSimdKernelFlags(bool sse2Allowed, bool avx2Allowed) override
    {
        kernelPermissionStores.emplace_back(sse2Allowed, avx2Allowed);
    }
    void recomputeSimdKernelFlags() override { ++kernelChoiceRecomputes; }

    // A ring of its own for every display capture slot 0..29 once a test gives them (slot 19
    // included, which the program's capture leaves without one), so that the slot a page's item
    // is built on can be told; none before.
    std::vector<std::unique_ptr<CaptureRing>> rings;
    void giveCaptureRings()
    {
        rings.clear();
        for (int slot = 0; slot < 30; ++slot)
            rings.push_back(std::make_unique<CaptureRing>(0));
    }
    CaptureRing* capture(int slot) override
    {
        return slot >= 0 && slot < static_cast<int>(rings.size()) ? rings[static_cast<size_t>(slot)].get() : nullptr;
    }
};

// The sound-card side with lists the test chooses: one MME input and output card (0) and one
// WASAPI card (1) beside the ASIO and no-device entries, and the ASIO drivers given.
class FakeDevices : public DeviceOptionSource {
public:
    std::vector<OptionEntry> drivers;
    // The driver the ASIO list reports as the best default (-2: none).
    int32_t reportedDriver = -2;
    std::map<int32_t, int32_t> hostApis{{0, 2}, {1, 13}};

    FakeDevices() { drivers.emplace_back(-1, "", ""); }

    int32_t buildInputDeviceOptions(std::vector<OptionEntry>& all, std::vector<OptionEntry>& input1,
                                    std::vector<OptionEntry>& input2, int32_t& pair1, int32_t& pair2) override
    {
        (void)pair1;
        (void)pair2;
        all.clear();
        all.emplace_back(0, "Line in", "MME|Line in");
        all.emplace_back(1, "Studio in", "WASAPI|Studio in");
        for (auto* list : {&input1, &input2}) {
            list->clear();
            list->emplace_back(kAsioEntry, "ASIO", "ASIO");
            list->emplace_back(0, "Line in", "MME|Line in");
            list->emplace_back(1, "Studio in", "WASAPI|Studio in");
        }
        return 0;
    }
    int32_t buildOutputDeviceOptions(std::vector<OptionEntry>& all, std::vector<OptionEntry>& output, int32_t& pair1,
                                     int32_t& pair2, int32_t& output192) override
    {
        (void)pair1;
        (void)pair2;
        (void)output192;
        all.clear();
        all.emplace_back(0, "Speakers", "MME|Speakers");
        all.emplace_back(1, "Studio out", "WASAPI|Studio out");
        output.clear();
        output.emplace_back(kAsioEntry, "ASIO", "ASIO");
        output.emplace_back(0, "Speakers", "MME|Speakers");
        output.emplace_back(1, "Studio out", "WASAPI|Studio out");
        return 0;
    }
    // Called as the ASIO list is built, before it is filled.
    std::function<void()> fillingAsioList;

    void buildAsioDriverOptions(std::vector<OptionEntry>& list, int32_t& knownDriver) override
    {
        if (fillingAsioList)
            fillingAsioList();
        knownDriver = reportedDriver;
        list = drivers;
    }
    int32_t deviceHostApiType(int32_t deviceValue) override
    {
        const auto it = hostApis.find(deviceValue);
        return it != hostApis.end() ? it->second : 0;
    }
};

// A processor of the given layout with the preset table its detection would give.
inline ProcessorInfo testProcessor(int32_t cores, int32_t logical, int32_t layout)
{
    ProcessorInfo info;
    info.cpuHasSse2 = true;
    info.physicalCoreCount = cores;
    info.logicalProcessorCount = logical;
    info.smtLayout = layout;
    fillCpuPresetTable(cores, logical, info.cpuPresetTable);
    return info;
}

// Every page of an instance in one tree, over fake links and devices, on a machine with four
// cores and eight logical processors (siblings side by side) unless a test chooses another.
class PagesTree : public ::testing::Test {
protected:
    MessageModel model;
    TreeTestHost host;
    FakePageLinks links;
    FakeDevices devices;
    ProcessorInfo processor = testProcessor(4, 8, 2);
    std::unique_ptr<InstancePages> pages;
    std::unique_ptr<SettingsTree> tree;
    ScratchFolder dir;

    void SetUp() override
    {
        // The ASIO choices are the process's: one test's choice must not start the next test's trees.
        AsioDefaults::process().driver = AsioDefaults::kNone;
        AsioDefaults::process().blockSize = AsioDefaults::kNone;
        build();
    }
    void TearDown() override
    {
        model.tree = nullptr;
        tree.reset();
    }

    // A new tree over new pages; the host answers host-API types as the devices do.
    void build()
    {
        model.tree = nullptr;
        tree.reset();
        pages = std::make_unique<InstancePages>(&links, &devices, RurezPageLink{}, &processor);
        host.hostApiTypes = devices.hostApis;
        tree = std::make_unique<SettingsTree>(&model, &host, pages->treePages());
        model.tree = tree.get();
    }

    // One cycle of the passes as the GUI runs them.
    void refresh()
    {
        tree->refreshEnabled();
        tree->refreshPageStates();
        tree->refreshReadouts();
        tree->refreshAfterValues(true);
    }

    SettingsItem& item(int32_t id)
    {
        SettingsItem* found = tree->itemById(id);
        if (found == nullptr)
            throw std::runtime_error("no item " + std::to_string(id));
        return *found;
    }
    int64_t value(int32_t id) { return item(id).currentValue(); }
    std::string text(int32_t id) { return item(id).settingsText(0); }
    bool visible(int32_t id) { return item(id).effectiveVisible(); }
    bool enabled(int32_t id) { return item(id).enabled(); }
    // A change as the user makes it: the new value with the forced-refresh flag.
    void set(int32_t id, int64_t v) { item(id).setIntValue(v); }
    void setText(int32_t id, const std::string& v) { item(id).loadFromSettingsText(-1, v.c_str()); }
    PageLiveValues& live() { return pages->env().live(); }
};
