#include "app/AudioRoad.h"
#include "app/ConsoleInstance.h"
#include "app/CrashHandler.h"
#include "app/ProgramPageLinks.h"
#include "app/InstanceRunner.h"
#include "app/MainLoop.h"
#include "app/Model.h"
#include "app/WindowFileChooser.h"
#include "app/util/CTcpConsole.h"
#include "core/ExceptionsLog.h"
#include "core/MessageChannel.h"
#include "dsp/chain/BlockDescriptor.h"
#include "dsp/chain/SimdKernelFlags.h"
#include "dsp/chain/VazurAzeRovede.h"
#include "engine/framework/ChainContext.h"
#include "engine/framework/ChainStageControl.h"
#include "engine/framework/SchedulerThread.h"
#include "core/UserPaths.h"
#include "engine/instance/DisplayCapture.h"
#include "engine/instance/InstanceProcessor.h"
#include "engine/instance/InstanceProcessingSetupB.h"
#include "engine/instance/IoHub.h"
#include "engine/instance/ProcessingState.h"
#include "gui/host/HostWindow.h"
#include "gui/host/RootView.h"
#include "audio_io/AsioIO.h"
#include "audio_io/InputBlockSink.h"
#include "audio_io/ProcessorLink.h"
#include "audio_io/SoundCardEngine.h"
#include "params/AsioBufferInfoItem.h"
#include "params/BoolValueItem.h"
#include "params/ButtonItem.h"
#include "params/DualMeterItem.h"
#include "params/ErrorTextItem.h"
#include "params/HexItem.h"
#include "params/MeterReadout.h"
#include "params/ParamIds.h"
#include "params/QuestionItem.h"
#include "params/SettingsItem.h"
#include "params/StringItem.h"
#include "params/ValueItem.h"
#include "platform/AlignedAlloc.h"
#include "platform/OperatorLines.h"
#include "platform/CpuInfo.h"
#include "platform/RealFft.h"
#include "settings/InstancePages.h"
#include "settings/PresetRecord.h"
#include "settings/SettingsTree.h"
#include "tests/app/RurezSenderBlock.h"
#include "tests/audio_io/FakeAsio.h"
#include "tests/audio_io/FakePortAudio.h"
#include "tests/support/HeapCallCounter.h"
#include "tests/support/NewestEntry.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>
#include <string>
#include <vector>

namespace {

TEST(ConsoleInstance, TheRurezPageShowsTheRunningSendersStateAndLevel)
{
    ScratchHome home;
    ASSERT_TRUE(RealFft::acquireTables().ok());
    InstanceRunner runner;
    {
        ConsoleInstance instance(&runner);
        ASSERT_TRUE(instance.start());
        ASSERT_NE(instance.processor(), nullptr);
        EXPECT_EQ(runner.attachedProcessor(), instance.processor()) << "the runner drives the instance";
        InstanceProcessor& processor = *instance.processor();
        SettingsTree& tree = *instance.model()->tree();

        // The page's items feed setup B's record, which the chain's sender reads.
        ASSERT_TRUE(tree.itemById(PARAM_RUREZ_PI_0)->setIntValue(0x5A01));
        ASSERT_TRUE(tree.itemById(PARAM_RUREZ_PI_1)->setIntValue(0x5A02));
        tree.refreshPageStates();
        RurezSettings published;
        ASSERT_TRUE(processor.setupB().rurez.tryRead(published));
        EXPECT_EQ(published.piCode[0], 0x5A01);

        auto& activePi = dynamic_cast<HexItem&>(*tree.itemById(NOSAVEPARAM_RUREZ_PI_ACTIVE));
        auto& status = dynamic_cast<StringItem&>(*tree.itemById(NOSAVEPARAM_RurezStatus));
        tree.refreshReadouts();
        EXPECT_EQ(activePi.current(), 0xFFFF) << "nothing sent yet";
        EXPECT_EQ(status.text(), "");

        // A silent block: the rurez is open, the sender sends data set 0.
        runSenderBlock(processor, 0.0f);
        const VazurAzeRovede& sender = *processor.chainContextB().rdsSender();
        ASSERT_EQ(sender.sentCount(), 1);
        tree.refreshReadouts();
        EXPECT_EQ(activePi.current(), 0x5A01);
        EXPECT_EQ(status.text(), sender.statusText());
        EXPECT_NE(status.text().find("PI=5A01"), std::string::npos) << status.text();

        // A loud tone closes the rurez: data set 1 goes out, and the level history, which the
        // per-block I/O exchange fills once per block, carries the detected level to the read-out.
        auto& meter = dynamic_cast<MeterReadout&>(*tree.itemById(ID_Rurez_Level));
        float a, g, bl, bg, m;
        float n;
        for (int i = 0; i < 20 && sender.lastPiCode() != 0x5A02; ++i)
            runSenderBlock(processor, 30000.0f);
        EXPECT_EQ(sender.lastPiCode(), 0x5A02);
        EXPECT_GT(sender.level(), 0.25f);
        processor.processingState()->recordRurezLevel(processor.chainContextB(), 0.05f);
        meter.updateView(0, 0.0f);
        meter.read(0, a, g, bl, bg, m, n);
        EXPECT_EQ(a, sender.level());
        EXPECT_EQ(m, -1.0f) << "the level goes into the series; the ring keeps no current reading beside it";
        tree.refreshReadouts();
        EXPECT_EQ(activePi.current(), 0x5A02);

        // Quiet blocks: the level falls, and the read-out follows the history, not the sender.
        for (int i = 0; i < 20; ++i)
            runSenderBlock(processor, 0.0f);
        const float quiet = sender.level();
        EXPECT_LT(quiet, 0.25f);
        processor.processingState()->recordRurezLevel(processor.chainContextB(), 0.05f);
        EXPECT_EQ(newestEntry(processor.processingState()->histories[ProcessingState::kRurezLevelHistory]).a, quiet);
        // The first look after the loud one still takes the loud entry it last stood on; the next
        // shows the quiet level alone.
        meter.updateView(0, 0.0f);
        meter.updateView(0, 0.0f);
        meter.read(0, a, g, bl, bg, m, n);
        EXPECT_EQ(a, quiet);
        instance.close();
        EXPECT_EQ(runner.attachedProcessor(), nullptr);
        EXPECT_FALSE(runner.processingThreadRunning());
    }
    RealFft::releaseTables();
}

// The "CPU SSE2" and "CPU AVX2" permissions reach the kernel choice of the stereo conversions
// (with what the processor offers), as the settings pass applies them.
TEST(ConsoleInstance, TheCpuKernelSwitchesChooseTheStereoKernels)
{
    ScratchHome home;
    ASSERT_TRUE(RealFft::acquireTables().ok());
    detectProcessor();
    const ProcessorInfo& cpu = processorInfo();
    const KernelFamily sse = cpu.cpuHasSse2 ? KernelFamily::Sse : KernelFamily::Plain;
    const KernelFamily avx2 = cpu.cpuCanUseAvx2 ? KernelFamily::Avx2 : KernelFamily::Plain;
    struct Case {
        int sse2;
        int avx2;
        KernelFamily family;
    };
    const Case cases[] = {{0, 0, KernelFamily::Plain},
                          {1, 0, sse},
                          {0, 1, avx2},
                          {1, 1, cpu.cpuCanUseAvx2 ? KernelFamily::Avx2 : sse}};
    InstanceRunner runner;
    {
        ConsoleInstance instance(&runner);
        ASSERT_TRUE(instance.start());
        SettingsTree& tree = *instance.model()->tree();
        for (const Case& c : cases) {
            SettingsItem& sse2 = *tree.itemById(PARAM_CPUFEATURES_TARGET_SSE2);
            SettingsItem& avx2 = *tree.itemById(PARAM_CPUFEATURES_TARGET_AVX2);
            sse2.setIntValue(c.sse2);
            avx2.setIntValue(c.avx2);
            ASSERT_EQ(sse2.currentValue(), c.sse2);
            ASSERT_EQ(avx2.currentValue(), c.avx2);
            tree.refreshPageStates();
            EXPECT_EQ(selectedKernelFamily(), c.family) << "SSE2 " << c.sse2 << ", AVX2 " << c.avx2;
        }
        instance.close();
    }
    setKernelPermissions(true, true);
    update_simd_kernel_flags();
    RealFft::releaseTables();
}

// The permissions are process-wide: one taken away outside the settings is what the read-out
// pass shows in the switches, and no pass but the page-state pass writes the switches over it.
TEST(ConsoleInstance, AKernelPermissionChangedOutsideTheSettingsIsReadOutNotWrittenOver)
{
    ScratchHome home;
    ASSERT_TRUE(RealFft::acquireTables().ok());
    detectProcessor();
    setKernelPermissions(true, true);
    InstanceRunner runner;
    {
        ConsoleInstance instance(&runner);
        ASSERT_TRUE(instance.start());
        SettingsTree& tree = *instance.model()->tree();
        SettingsItem& sse2 = *tree.itemById(PARAM_CPUFEATURES_TARGET_SSE2);
        SettingsItem& avx2 = *tree.itemById(PARAM_CPUFEATURES_TARGET_AVX2);
        tree.refreshPageStates();
        ASSERT_EQ(sse2.currentValue(), 1);
        ASSERT_EQ(avx2.currentValue(), 1);

        setKernelPermissions(false, false);
        tree.refreshReadouts();
        EXPECT_FALSE(avx2KernelsPermitted());
        EXPECT_FALSE(sseKernelsPermitted());
        EXPECT_EQ(sse2.currentValue(), 0);
        EXPECT_EQ(avx2.currentValue(), 0);
        EXPECT_EQ(selectedKernelFamily(), KernelFamily::Plain) << "the choice follows the permissions in force";

        // The after-value pass leaves a permission alone that the switches do not show yet.
        sse2.setIntValue(1);
        setKernelPermissions(true, false);
        tree.refreshAfterValues(true);
        EXPECT_TRUE(avx2KernelsPermitted());
        EXPECT_FALSE(sseKernelsPermitted());
        // The page-state pass hands the switches over.
        tree.refreshPageStates();
        EXPECT_FALSE(avx2KernelsPermitted());
        EXPECT_TRUE(sseKernelsPermitted());
        instance.close();
    }
    setKernelPermissions(true, true);
    update_simd_kernel_flags();
    RealFft::releaseTables();
}

// The processing object lives on aligned storage of its own: when that cannot be had, the
// allocation message names the object's size, no processor is kept and the start ends.
TEST(ConsoleInstance, AFailedProcessingObjectEndsTheStartWithAMessage)
{
    ScratchHome home;
    InstanceRunner runner;
    ConsoleInstance instance(&runner);
    testing::internal::CaptureStderr();
    fail_aligned_allocation_after(0);
    const bool started = instance.start();
    fail_aligned_allocation_after(-1);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(started);
    EXPECT_EQ(instance.model(), nullptr);
    EXPECT_EQ(instance.processor(), nullptr);
    EXPECT_FALSE(runner.processingThreadRunning());
    EXPECT_EQ(err.find("Memory allocation of size "), err.find("Memory allocation of size " + std::to_string(sizeof(InstanceProcessor))
                                                             + " failed.\n"))
        << err;
    EXPECT_NE(err.find("Memory allocation of size "), std::string::npos) << err;
    // The allocation message is the model's whole report; the start's own line follows it.
    EXPECT_EQ(err.find("could not be built"), std::string::npos) << err;
    EXPECT_NE(err.find("Could not start the processing instance.\n"), std::string::npos) << err;
    // The next start works.
    EXPECT_TRUE(instance.start());
    instance.close();
}

// The main loop counts what it shows and the I/O errors it reports in the run's error list, the
// same text once more for each repeat.
TEST(ConsoleInstance, TheMainLoopCountsItsTextsInTheErrorList)
{
    ScratchHome home;
    ASSERT_TRUE(RealFft::acquireTables().ok());
    InstanceRunner runner;
    {
        ConsoleInstance instance(&runner);
        ASSERT_TRUE(instance.start());
        MainLoopHooks hooks = instance.hooks().mainLoop;
        hooks.showErrorText = [](const std::string&) {};
        hooks.addIoErrorMessage = [](const std::string&) {};
        bool inputLost = false;
        hooks.takeIoError = [&inputLost](int kind, std::string& text) {
            if (kind != 2 || inputLost)
                return false;
            inputLost = true;
            text = "device lost";
            return true;
        };
        MessageChannel channel;
        ExceptionsLog log;
        MainLoop loop(channel, log, hooks);
        for (int repeat = 0; repeat < 2; ++repeat) {
            channel.postWarning("Settings file not found");
            loop.pass();
        }
        // The start may have listed a line of its own (no sound device on this machine) before
        // the loop's texts: each text is looked up by what it says.
        auto& list = dynamic_cast<ErrorTextItem&>(*instance.model()->tree()->itemById(ID_ZORVIK_ZOZI_ERRORS));
        auto countOf = [&list](const char* text) {
            for (const auto& entry : list.entries())
                if (entry.count > 0 && std::strcmp(entry.text, text) == 0)
                    return entry.count;
            return 0;
        };
        EXPECT_EQ(countOf("Settings file not found"), 2);
        EXPECT_EQ(countOf("Input: device lost\n\n"), 1);
        instance.close();
    }
    RealFft::releaseTables();
}

// The runner owns the instance's scheduler thread: once polling is switched on, the next block
// the runner processes starts the thread, and closing the instance ends it; its record stays the
// runner's.
TEST(ConsoleInstance, TheRunnersStepRunsTheInstancesSchedulerThread)
{
    ScratchHome home;
    ASSERT_TRUE(RealFft::acquireTables().ok());
    InstanceRunner runner;
    {
        ConsoleInstance instance(&runner);
        ASSERT_TRUE(instance.start());
        ASSERT_NE(runner.schedulerThread(), nullptr) << "the instance gives the runner its scheduler thread";
        SchedulerThread& scheduler = *runner.schedulerThread();
        EXPECT_FALSE(scheduler.runningFlag()) << "polling and the schedule are off";

        SettingsTree& tree = *instance.model()->tree();
        ASSERT_TRUE(tree.itemById(NOSAVEPARAM_PollKpsFileEnabled)->setIntValue(1));
        tree.refreshPageStates();
        ASSERT_TRUE(instance.model()->pollEnabled());
        const int64_t taken = runner.blocksTaken();
        std::vector<float> block(2 * 256, 0.0f);
        ASSERT_TRUE(runner.writeBlock(256, 48000, block.data(), nullptr));
        // The block's step has run once the runner counts the block (which orders its start of
        // the thread before the looks below).
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (runner.blocksTaken() == taken && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        ASSERT_GT(runner.blocksTaken(), taken);
        EXPECT_TRUE(scheduler.runningFlag());
        EXPECT_TRUE(scheduler.threadAlive());

        instance.close();
        EXPECT_FALSE(scheduler.threadAlive()) << "the instance's close ends the thread";
        EXPECT_FALSE(scheduler.runningFlag());
        EXPECT_EQ(runner.schedulerThread(), &scheduler) << "the record stays the runner's";
    }
    RealFft::releaseTables();
}

// What the settings pages ask of the running program reaches it: the separate processing paths
// of the chain, the language export into the user's folder, the colour and size rules, and the
// console state, which stays "not looked for yet" until a window looks.
TEST(ConsoleInstance, WhileInput2StandsInAsTheBackupBothInputReadoutsShowTheirOverride)
{
    ScratchHome home;
    ASSERT_TRUE(RealFft::acquireTables().ok());
    FakePortAudio api;
    FakeAsioRegistry registry;
    AsioIO asio{registry};
    SoundCardEngine engine{api, asio};
    InstanceRunner runner;
    {
        ConsoleInstance instance(&runner, &engine);
        ASSERT_TRUE(instance.start());
        ASSERT_NE(instance.audioRoad(), nullptr);
        SettingsTree& tree = *instance.model()->tree();
        auto& input = dynamic_cast<DualMeterItem&>(*tree.itemById(OUTPUT_LEVEL_INPUT));
        auto& input2 = dynamic_cast<DualMeterItem&>(*tree.itemById(OUTPUT_LEVEL_INPUT2));
        const int32_t live[2] = {input.heldValueA(1.0f), input2.heldValueA(1.0f)};
        constexpr int32_t kOverride = 28;

        // What the block hand-over tells the road on every block.
        ProcessorLink& link = *instance.audioRoad();
        link.showBackupOnInputReadouts(true);
        EXPECT_EQ(input.heldValueA(1.0f), kOverride);
        EXPECT_EQ(input2.heldValueA(1.0f), kOverride);
        input.valueMarks().fill(0);
        link.showBackupOnInputReadouts(true);
        EXPECT_EQ(input.valueMarks().get(0), 0) << "marked changed only when the state changes";

        link.showBackupOnInputReadouts(false);
        EXPECT_EQ(input.heldValueA(1.0f), live[0]);
        EXPECT_EQ(input2.heldValueA(1.0f), live[1]);
        EXPECT_NE(input.valueMarks().get(0), 0) << "the end of the backup is shown";
        EXPECT_TRUE(instance.close());
    }
}

// The input's buffer read-out follows the status text of its I/O every frame without touching
// the heap, also while the text is longer than a string keeps in place: without any sound card
// the input says so, and the per-frame updates that keep showing it allocate nothing.
TEST(ConsoleInstance, TheBufferReadOutFollowsALongStatusTextWithoutTheHeap)
{
    ScratchHome home;
    ASSERT_TRUE(RealFft::acquireTables().ok());
    FakePortAudio api;
    FakeAsioRegistry registry;
    AsioIO asio{registry};
    SoundCardEngine engine{api, asio};
    InstanceRunner runner;
    {
        ConsoleInstance instance(&runner, &engine);
        ASSERT_TRUE(instance.start());
        ASSERT_NE(instance.audioRoad(), nullptr);
        const std::string expected = "No sound cards found";
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (instance.audioRoad()->ioStatusText(kKindInput) != expected && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ASSERT_EQ(instance.audioRoad()->ioStatusText(kKindInput), expected);

        auto& meter = dynamic_cast<MeterReadout&>(*instance.model()->tree()->itemById(ID_Sc_Input));
        ASSERT_TRUE(meter.hasTextSource());
        meter.updateView(0, 0.0f);
        char text[MeterReadout::kTextSize] = {};
        ASSERT_TRUE(meter.copyStatusText(text));
        EXPECT_EQ(std::string(text), expected);

        HeapCallCounter counter;
        for (int frame = 0; frame < 10; ++frame)
            meter.updateView(0, 0.0f);
        const HeapCalls calls = counter.calls();
        EXPECT_EQ(calls.total(), 0) << calls;
        ASSERT_TRUE(meter.copyStatusText(text));
        EXPECT_EQ(std::string(text), expected);
        EXPECT_TRUE(instance.close());
    }
    RealFft::releaseTables();
}

// A close question's answer quits through the runner: from the request on the block hand-over
// does nothing, the main loop ends, and the stop still saves.
TEST(ConsoleInstance, AQuitRequestOfTheModelStopsTheHandOverAndEndsTheMainLoop)
{
    ScratchHome home;
    ASSERT_TRUE(RealFft::acquireTables().ok());
    FakePortAudio api;
    FakeAsioRegistry registry;
    AsioIO asio{registry};
    SoundCardEngine engine{api, asio};
    InstanceRunner runner;
    {
        ConsoleInstance instance(&runner, &engine);
        ASSERT_TRUE(instance.start());
        ASSERT_NE(instance.audioRoad(), nullptr);
        const InputBlockSink& sink = *instance.audioRoad();
        const InstanceHooks hooks = instance.hooks();
        const auto loopQuits = [&hooks] { return hooks.mainLoop.quitRequested && hooks.mainLoop.quitRequested(); };
        EXPECT_FALSE(sink.quitRequested());
        EXPECT_FALSE(loopQuits());

        instance.model()->requestQuit();
        EXPECT_TRUE(sink.quitRequested()) << "the hand-over would still gather and write blocks";
        EXPECT_TRUE(loopQuits()) << "the main loop would not end";
        EXPECT_TRUE(instance.close());
    }
}

TEST(ConsoleInstance, ThePagesHooksReachTheRunningProgram)
{
    ScratchHome home;
    ASSERT_TRUE(RealFft::acquireTables().ok());
    InstanceRunner runner;
    {
        ConsoleInstance instance(&runner);
        ASSERT_TRUE(instance.start());
        SettingsTree& tree = *instance.model()->tree();
        ProgramPageLinks& links = instance.pageLinks();
        ChainContext& chain = instance.processor()->chainContextB();

        // The read-out of separate paths is enabled exactly while the chain runs two output
        // copies, as C/L states it (not by the decision of a block entering the chain).
        SettingsItem& separate = *tree.itemById(NOSAVEPARAM_DSO_SeparateProcessing);
        for (bool twoPasses : {true, false}) {
            chain.multiPass.store(twoPasses);
            chain.twoPassActive.store(!twoPasses);
            tree.refreshEnabled();
            EXPECT_EQ(separate.enabled(), twoPasses) << "two passes " << twoPasses;
        }

        // The export writes into the user data folder, else into the program's folder.
        const std::string userFolder = home.dir.path() + "/.config/zorvikrurez";
        EXPECT_EQ(links.languageExportFolder(0), userFolder);
        EXPECT_EQ(links.languageExportFolder(1), instance.processor()->userPaths->programFolder());
        EXPECT_FALSE(links.languageExportFolder(1).empty());
        const bool atRootBefore = std::filesystem::exists("/Export.kpw");
        auto& exportButton = dynamic_cast<ButtonItem&>(*tree.itemById(NOSAVEPARAM_EXPORT_LANGUAGE));
        exportButton.action().run(0);
        EXPECT_TRUE(std::filesystem::exists(userFolder + "/Export.kpw"));
        if (!atRootBefore && std::filesystem::exists("/Export.kpw")) {
            std::filesystem::remove("/Export.kpw");
            ADD_FAILURE() << "the export wrote /Export.kpw";
        }

        // A colour asks the window for its theme, a font size for its regions, each once.
        links.takeThemeRequest();
        links.takeRegionsRequest();
        ASSERT_TRUE(tree.itemById(PARAM_SKIN_MAIN_DARK)->setIntValue(0x123456));
        tree.refreshPageStates();
        // The colour lands in the model's colour theme record, whose entry its item keeps.
        ThemeValues& theme = *instance.model()->colourThemeRecord();
        EXPECT_EQ(theme.colours[0], 0x123456u);
        EXPECT_EQ(dynamic_cast<HexItem&>(*tree.itemById(PARAM_SKIN_MAIN_DARK)).colourTarget(),
                  theme.colourEntries[0].words.data());
        EXPECT_TRUE(links.takeThemeRequest());
        EXPECT_FALSE(links.takeThemeRequest());
        EXPECT_FALSE(links.takeRegionsRequest()) << "no size changed";
        ASSERT_TRUE(tree.itemById(PARAM_FONT_PT_TINY)->loadFromSettingsText(-1, "12"));
        tree.refreshPageStates();
        EXPECT_FLOAT_EQ(instance.model()->sizeRecord()->fontSizes[0], 12.0f) << "the model's size record";
        EXPECT_TRUE(links.takeRegionsRequest());
        EXPECT_FALSE(links.takeThemeRequest());

        // "Restart sound cards" runs the model's restart operation: it sets the I/O hub's request,
        // which waits in the page values for an audio road to take it (none runs here).
        PageLiveValues& live = instance.pages()->env().live();
        live.io.restartRequest = false;
        dynamic_cast<ButtonItem&>(*tree.itemById(PARAM_SOUND_CARDS_RESTART)).action().run(0);
        EXPECT_TRUE(live.io.restartRequest);

        // The help and download buttons leave a request for the window once it has their
        // addresses, and without one say that there is none.
        const struct {
            int button;
            const char* help;
            const char* download;
            int requested;
            const char* notice;
        } webPages[] = {
            {ID_ENUMACTION_HELP, "https://example.invalid/help", "", 0, nullptr},
            {ID_ENUMACTION_DOWNLOAD, "", "https://example.invalid/download", 1, nullptr},
            {ID_ENUMACTION_HELP, "", "https://example.invalid/download", -1, "No address is known for the help page."},
            {ID_ENUMACTION_DOWNLOAD, "https://example.invalid/help", "", -1,
             "No address is known for the download page."},
        };
        for (const auto& c : webPages) {
            SCOPED_TRACE(std::to_string(c.button) + " help '" + c.help + "' download '" + c.download + "'");
            links.setHelpPages(c.help, c.download);
            dynamic_cast<ButtonItem&>(*tree.itemById(c.button)).action().run(0);
            const char* notice = links.takeAddressNotice();
            EXPECT_EQ(notice != nullptr ? std::string(notice) : std::string(), c.notice != nullptr ? c.notice : "");
            for (int which = 0; which < 2; ++which)
                EXPECT_EQ(links.takeHelpPageRequest(which), which == c.requested) << "page " << which;
            EXPECT_FALSE(links.takeHomePageRequest());
        }

        EXPECT_EQ(links.consoleState(), 2) << "no window looked for a console";
        instance.close();
    }
    RealFft::releaseTables();
}

// The stage selection's pass derives the variant stages from the selectors of the processor's
// stage-selection record, the one the chain resolves with, and the commit hands the switches and
// the limit to that record: with stage 30's selector at 1, stage 30 stands for stage 43, for the
// pass and for the chain alike.
TEST(ConsoleInstance, TheStageSelectionFollowsTheChainsVariantSelectors)
{
    ScratchHome home;
    ASSERT_TRUE(RealFft::acquireTables().ok());
    InstanceRunner runner;
    {
        ConsoleInstance instance(&runner);
        ASSERT_TRUE(instance.start());
        SettingsTree& tree = *instance.model()->tree();
        ChainStageControl& control = instance.processor()->setupB().stageControl;
        ChainStageValues& stages = instance.pages()->env().live().stages;
        const struct {
            int32_t selector;
            int32_t variant;
            int32_t other;
        } cases[] = {{1, 43, 31}, {2, 51, 43}, {0, 31, 51}};
        for (const auto& c : cases) {
            SCOPED_TRACE(c.selector);
            control.variant30.store(c.selector);
            stages.flags.fill(false);
            stages.flags[30] = true;
            tree.refreshPageStates();
            EXPECT_TRUE(stages.flags[static_cast<std::size_t>(c.variant)]);
            EXPECT_FALSE(stages.flags[static_cast<std::size_t>(c.other)]);
            EXPECT_TRUE(control.elementFlags[c.variant].load());
            EXPECT_FALSE(control.elementFlags[c.other].load());
            EXPECT_EQ(control.stageLimit.load(), c.variant);
            const ChainStageControl::Resolved resolved = control.resolveStage(30, true);
            EXPECT_EQ(resolved.element, c.variant);
            EXPECT_TRUE(resolved.runs);
            EXPECT_FALSE(control.resolveStage(56, true).runs);
        }
        instance.close();
    }
    RealFft::releaseTables();
}

// The ASIO monitor and the control panel reach the engine's ASIO host through the pages' links
// and the model: the two counter items show its glitch counts, the reset clears both, and the
// control panel call opens the loaded driver's panel, answering false (the page then tells the
// user) only when no driver is loaded or the driver has no panel.
TEST(ConsoleInstance, TheAsioMonitorAndControlPanelWorkOnTheEnginesAsioHost)
{
    ScratchHome home;
    ASSERT_TRUE(RealFft::acquireTables().ok());
    FakePortAudio api;
    FakeAsioRegistry registry;
    registry.names = {"Fake ASIO"};
    AsioIO asio{registry};
    asio.glitchCounters[0] = 5;
    asio.glitchCounters[1] = 7;
    SoundCardEngine engine{api, asio};
    InstanceRunner runner;
    {
        ConsoleInstance instance(&runner, &engine);
        ASSERT_TRUE(instance.start());
        SettingsTree& tree = *instance.model()->tree();
        ProgramPageLinks& links = instance.pageLinks();
        SettingsItem& recovered = *tree.itemById(NOSAVEPARAM_ASIOGLITCH_RECOVERED);
        SettingsItem& lost = *tree.itemById(NOSAVEPARAM_ASIOGLITCH_NOTRECOVERED);
        EXPECT_EQ(SettingsItem::currentInt(&recovered), 5);
        EXPECT_EQ(SettingsItem::currentInt(&lost), 7);

        links.resetAsioGlitchCounters();
        EXPECT_EQ(asio.glitchCounters[0].load(), 0);
        EXPECT_EQ(asio.glitchCounters[1].load(), 0);
        tree.refreshPageStates();
        EXPECT_EQ(SettingsItem::currentInt(&recovered), 0);
        EXPECT_EQ(SettingsItem::currentInt(&lost), 0);

        const struct {
            const char* name;
            bool loaded;
            int32_t answer;
            bool opened;
        } cases[] = {
            {"no driver loaded", false, 0, false},
            {"the driver opened its panel", true, 0, true},
            {"the driver has no panel", true, -1000, false},
            {"the driver answered otherwise", true, 3, true},
        };
        for (const auto& c : cases) {
            registry.script.controlPanelAnswer = c.answer;
            if (!c.loaded) {
                asio.removeCurrentDriver();
            } else if (asio.currentDriver() == nullptr) {
                ASSERT_TRUE(asio.loadDriver("Fake ASIO")) << c.name;
            }
            const int calls = c.loaded ? registry.last->controlPanelCalls : 0;
            EXPECT_EQ(links.openAsioControlPanel(), c.opened) << c.name;
            if (c.loaded) {
                EXPECT_EQ(registry.last->controlPanelCalls, calls + 1) << c.name;
            }
        }
        instance.close();
    }
    RealFft::releaseTables();
}

// The I/O page's page-state pass hands its ASIO choices to the engine's ASIO host: the
// open-all-channels switch and the buffer switch workaround as the items hold them.
TEST(ConsoleInstance, ThePageStatePassHandsTheAsioChoicesToTheEnginesAsioHost)
{
    ScratchHome home;
    ASSERT_TRUE(RealFft::acquireTables().ok());
    FakePortAudio api;
    FakeAsioRegistry registry;
    registry.names = {"Fake ASIO"};
    AsioIO asio{registry};
    asio.switchSetting = 9;
    SoundCardEngine engine{api, asio};
    InstanceRunner runner;
    {
        ConsoleInstance instance(&runner, &engine);
        ASSERT_TRUE(instance.start());
        SettingsTree& tree = *instance.model()->tree();
        for (bool on : {true, false, true}) {
            ASSERT_TRUE(tree.itemById(PARAM_ASIO_OpenAllChannels)->setIntValue(on ? 1 : 0));
            tree.refreshPageStates();
            EXPECT_EQ(asio.openAllChannels.load(), on);
            EXPECT_EQ(asio.switchSetting.load(), 0) << "this driver needs no workaround";
        }
        instance.close();
    }
    RealFft::releaseTables();
}

// The ASIO buffer information counts in the block size of the last buffers an ASIO driver
// created, kept while the driver is gone, and in no ASIO blocks before ASIO was first opened.
TEST(ConsoleInstance, TheAsioBufferInformationTakesTheRunningDriversBlockSize)
{
    ScratchHome home;
    ASSERT_TRUE(RealFft::acquireTables().ok());
    FakePortAudio api;
    FakeAsioRegistry registry;
    AsioIO asio{registry};
    SoundCardEngine engine{api, asio};
    InstanceRunner runner;
    {
        ConsoleInstance instance(&runner, &engine);
        ASSERT_TRUE(instance.start());
        SettingsTree& tree = *instance.model()->tree();
        auto& info = dynamic_cast<AsioBufferInfoItem&>(*tree.itemById(PARAM_AsioBufferInfoNormal));
        const struct {
            bool connected;
            int32_t sizeInUse;
            int32_t granularity;
        } cases[] = {{false, 0, 0}, {true, 256, 256}, {false, 256, 256}, {true, 96, 96}};
        for (const auto& c : cases) {
            asio.blockSizeInUse = c.sizeInUse;
            asio.connected = c.connected;
            tree.refreshPageStates();
            EXPECT_EQ(info.granularity(), c.granularity) << c.connected << " " << c.sizeInUse;
        }
        asio.connected = false;
        instance.close();
    }
    RealFft::releaseTables();
}

// The settings tree counts the normal output and input 2 as active while the I/O hub's override of
// each is set, with their switches off.
TEST(ConsoleInstance, TheHubsOverridesMakeTheNormalOutputAndInput2Active)
{
    ScratchHome home;
    ASSERT_TRUE(RealFft::acquireTables().ok());
    FakePortAudio api;
    FakeAsioRegistry registry;
    AsioIO asio{registry};
    SoundCardEngine engine{api, asio};
    InstanceRunner runner;
    {
        ConsoleInstance instance(&runner, &engine);
        ASSERT_TRUE(instance.start());
        SettingsTree& tree = *instance.model()->tree();
        IoHub& hub = instance.processor()->ioHub();
        for (int32_t id : {PARAM_NORMALOUTPUT_Enabled, PARAM_INPUT2_Enabled})
            tree.itemById(id)->setIntValue(0);
        EXPECT_FALSE(tree.normalOutputActive(true));
        EXPECT_FALSE(tree.input2Active(true));
        hub.normalOutputOverride = true;
        hub.input2Override = true;
        EXPECT_TRUE(tree.normalOutputActive(true));
        EXPECT_TRUE(tree.input2Active(true));
        instance.close();
    }
    RealFft::releaseTables();
}

// The pages show what the running processing has: the output meter's step, the processing's
// block length and the HD output's buffer time in the ASIO buffer information.
TEST(ConsoleInstance, ThePagesShowTheProcessorsMeterStepBlockLengthAndBufferTime)
{
    ScratchHome home;
    ASSERT_TRUE(RealFft::acquireTables().ok());
    InstanceRunner runner;
    {
        ConsoleInstance instance(&runner);
        ASSERT_TRUE(instance.start());
        InstanceProcessor& processor = *instance.processor();
        SettingsTree& tree = *instance.model()->tree();
        auto& meter = dynamic_cast<DualMeterItem&>(*tree.itemById(OUTPUT_LEVEL_HARDLIMIT2));
        auto& info = dynamic_cast<AsioBufferInfoItem&>(*tree.itemById(PARAM_AsioBufferInfoNormal));
        EXPECT_FLOAT_EQ(meter.clipFactor(), 1.0005f) << "a processor starts with the fine step";
        for (bool fine : {false, true}) {
            processor.meterFineSteps.store(fine);
            tree.refreshPageStates();
            EXPECT_FLOAT_EQ(meter.clipFactor(), fine ? 1.0005f : 1.025f);
        }
        processor.plannedBlockLength.store(1024);
        // The buffer size the user sets goes to the hub with the next commit; the pass after it
        // shows it.
        ASSERT_TRUE(tree.itemById(PARAM_NORMALOUTPUT_BufferSize)->loadFromSettingsText(-1, "0.5"));
        tree.refreshPageStates();
        tree.refreshPageStates();
        ASSERT_EQ(processor.ioHub().connectionBufferMs[4].load(), 0.5f);
        EXPECT_EQ(info.processingLatency(), 512) << "half the processing's block";
        EXPECT_EQ(info.bufferingLatency(), float(int(0.5f * float(info.sampleRate()))) - 1.0f)
            << "the hub's buffer time at the rate, no ASIO blocks";
        instance.close();
    }
    RealFft::releaseTables();
}

// The settings-tree passes copy the processor's two setup-B scales into their five places of
// setup B, every run, and the items take the processor's bypass flag and its "Show deprecated
// settings".
TEST(ConsoleInstance, TheSettingsPassesReadTheProcessorsScalesAndBypass)
{
    ScratchHome home;
    ASSERT_TRUE(RealFft::acquireTables().ok());
    InstanceRunner runner;
    {
        ConsoleInstance instance(&runner);
        ASSERT_TRUE(instance.start());
        InstanceProcessor& processor = *instance.processor();
        SettingsTree& tree = *instance.model()->tree();
        const InstanceProcessingSetupB& b = processor.setupB();
        for (float scale : {0.5f, 2.0f}) {
            processor.settings.scaleFactors[3] = scale;
            processor.settings.scaleFactors[4] = scale / 4.0f;
            tree.refreshEnabled();
            EXPECT_EQ(b.pairParams.sets[0].scale, scale);
            EXPECT_EQ(b.pairParams.sets[1].scale, scale);
            EXPECT_EQ(b.pairTable.gains[2], scale);
            EXPECT_EQ(b.stepSetHead.scale, scale / 4.0f);
            EXPECT_EQ(b.levelSetB.params[11], scale / 4.0f);
        }
        EXPECT_EQ(b.pairTable.gains[1], 1.0f) << "only the third gain";
        // The items' enabled states take the processor's bypass flag with them.
        SettingsItem& preAmp = *tree.itemById(PARAM_PreAmp);
        for (bool bypass : {true, false}) {
            processor.settings.bypass = bypass;
            tree.refreshEnabled();
            EXPECT_EQ(preAmp.bypassActive(), bypass);
        }
        EXPECT_EQ(b.levelSetB.params[10], 4.0f) << "only the last parameter";
        // "Show deprecated settings" reaches the items as the processor holds it.
        for (bool shown : {true, false}) {
            processor.showDeprecatedSettings.store(shown);
            EXPECT_EQ(instance.model()->showDeprecatedSettings(), shown);
        }
        instance.close();
    }
    RealFft::releaseTables();
}

// The developer's crash test ends in the crash handler's report, as any fault does.
TEST(ConsoleInstanceDeathTest, TheCrashTestButtonEndsInTheCrashReport)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ScratchHome home;
    EXPECT_EXIT(
        {
            CrashHandlerSetup setup;
            setup.programPath = "/nonexistent";
            CrashHandler::install(setup);
            CrashHandler::setRestartOnCrashes(false);
            (void)RealFft::acquireTables();
            InstanceRunner runner;
            ConsoleInstance instance(&runner);
            if (!instance.start())
                std::_Exit(3);
            auto& crash = dynamic_cast<ButtonItem&>(*instance.model()->tree()->itemById(NOSAVEPARAM_HACK_EXCEPTION_ERROR));
            crash.action().run(0);
            std::_Exit(4);
        },
        testing::KilledBySignal(SIGSEGV), "\\(Exception 0xc0000005 at address 0x");
}

// "Synchronize display with" sets how far the meters look back: by the buffer of the output they
// follow, so that what they show is what is heard there; the input needs none.
TEST(ConsoleInstance, TheMetersDisplayDelayIsTheBufferOfTheOutputTheDisplayFollows)
{
    ScratchHome home;
    ASSERT_TRUE(RealFft::acquireTables().ok());
    InstanceRunner runner;
    {
        ConsoleInstance instance(&runner);
        ASSERT_TRUE(instance.start());
        Model& model = *instance.model();
        SettingsTree& tree = *model.tree();
        IoHub& hub = instance.processor()->ioHub();
        // The HD output's buffer comes from its setting; the other two are set on the hub.
        ASSERT_TRUE(tree.itemById(PARAM_NORMALOUTPUT_BufferSize)->loadFromSettingsText(-1, "0.3"));
        struct Case {
            int32_t sync;
            float delay;
        };
        const Case cases[] = {{1, 0.3f}, {2, 0.75f}, {3, 0.12f}, {0, 0.0f}};
        for (const Case& c : cases) {
            ASSERT_TRUE(tree.itemById(PARAM_DISPLAY_SYNC)->setIntValue(c.sync) || c.sync == 1);
            tree.refreshPageStates();
            hub.connectionBufferMs[0] = 0.75f;
            hub.connectionBufferMs[1] = 0.12f;
            model.prepareParSet(0);
            EXPECT_FLOAT_EQ(model.viewValue(0), c.delay) << "display synchronised with choice " << c.sync;
        }
        instance.close();
    }
    RealFft::releaseTables();
}

// A buffer that cannot be a delay (negative, not a number, endless) and an unknown choice give
// the fallback; an unusable fallback gives no delay at all.
TEST(ConsoleInstance, AnUnusableOutputBufferGivesTheFallbackDisplayDelay)
{
    const float nan = std::nanf("");
    const float inf = INFINITY;
    struct Case {
        int32_t sync;
        float buffer;
        float fallback;
        float delay;
    };
    const Case cases[] = {
        {1, 0.5f, 0.2f, 0.5f},  {1, -1.0f, 0.2f, 0.2f}, {1, nan, 0.2f, 0.2f}, {1, inf, 0.2f, 0.2f},
        {4, 0.5f, 0.2f, 0.2f},  {-1, 0.5f, 0.2f, 0.2f}, {1, -1.0f, nan, 0.0f}, {1, -1.0f, -2.0f, 0.0f},
        {0, nan, 0.2f, 0.0f},   {1, 0.0f, 0.2f, 0.0f},
    };
    IoHub hub;
    for (const Case& c : cases) {
        hub.connectionBufferMs[4] = c.buffer;
        EXPECT_EQ(ConsoleInstance::displayDelayFor(c.sync, hub, c.fallback), c.delay)
            << "choice " << c.sync << ", buffer " << c.buffer << ", fallback " << c.fallback;
    }
}

} // namespace

// The window program gives the instance its file dialogs: the modal file actions ask them (here
// the test answers as the window would). An imported preset is listed; with no screen built, the
// instance has no preset dialog, so nothing is handed on to show it.
TEST(ConsoleInstance, TheFileActionsAskTheGivenDialogsAndAnImportWithoutADialogIsOnlyListed)
{
    ScratchHome home;
    ASSERT_TRUE(RealFft::acquireTables().ok());
    InstanceRunner runner;
    WindowFileChooser chooser;
    ConsoleInstance instance(&runner);
    instance.setFileChooser(&chooser);
    ASSERT_TRUE(instance.start());
    Model& model = *instance.model();
    // The window's side: answers the next question with a path (empty: cancels it).
    auto answerNext = [&chooser](bool save, const std::string& path) {
        WindowFileChooser::Question q;
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!chooser.takeQuestion(q) && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        EXPECT_EQ(q.save, save);
        EXPECT_EQ(q.filter, "Zorvik Rurez Settings files (*.rurez)|*.rurez||");
        EXPECT_EQ(q.defaultExtension, ".rurez");
        chooser.answer(!path.empty(), path);
    };
    const std::string exported = home.dir.file("current.rurez");

    model.requestPresetExport();
    answerNext(true, exported);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!std::filesystem::exists(exported) && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_TRUE(std::filesystem::exists(exported)) << "the export was not written";

    PresetCatalog& catalog = *model.catalog();
    const int32_t listedBefore = catalog.shownCount();
    model.requestPresetImport();
    answerNext(false, exported);
    while (catalog.shownCount() == listedBefore && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_EQ(catalog.shownCount(), listedBefore + 1) << "the imported preset was not listed";
    // A cancelled import adds nothing.
    model.requestPresetImport();
    answerNext(false, "");
    // Closed, the modal thread has ended: whatever the import handed on is there by now.
    instance.close();
    int mode = -1;
    EXPECT_EQ(instance.pageLinks().takePresetToShow(mode), nullptr);
}

// Without a settings file nobody has set the output levels yet: the outputs fade in slowly. Once
// the file is there, the start fades in at the usual pace.
TEST(ConsoleInstance, AStartWithoutASettingsFileAsksForTheSlowFadeIn)
{
    ScratchHome home;
    ASSERT_TRUE(RealFft::acquireTables().ok());
    InstanceRunner runner;
    ConsoleInstance instance(&runner);
    ASSERT_TRUE(instance.start());
    EXPECT_TRUE(instance.processor()->ioHub().slowFadePending.load()) << "first start: no settings file";
    instance.close();

    ASSERT_TRUE(instance.start());
    EXPECT_FALSE(instance.processor()->ioHub().slowFadePending.load()) << "the first run saved its settings";
    instance.close();
}

// The navigation-hidden switch, changed as the top bar's toggle changes it, shows or hides the
// window screen's navigation column in the next frame: the frame's parameter-set update commits
// it into the display record, and the frame step shows the column by that record.
TEST(ConsoleInstance, TheNavigationSwitchReachesTheWindowsScreenInTheNextFrame)
{
    ScratchHome home;
    ASSERT_TRUE(RealFft::acquireTables().ok());
    InstanceRunner runner;
    ConsoleInstance instance(&runner);
    ASSERT_TRUE(instance.start());
    struct PartRoot : RootView {
        std::vector<bool> shown;
        Size layout(Size client) override { return client; }
        void draw(ImageSurface&, bool) override {}
        bool deliver(WindowEventKind) override { return false; }
        void showNavigation(bool on) override { shown.push_back(on); }
    } root;
    HostWindow window(nullptr);
    window.setRoot(&root);
    Model* model = instance.model();
    model->attachGui(nullptr, &window);
    auto* hidden = dynamic_cast<BoolValueItem*>(model->itemById(PARAM_NavMenu_Hidden));
    ASSERT_NE(hidden, nullptr);
    for (int32_t on : {1, 0, 1}) {
        hidden->activate(on);
        ASSERT_EQ(hidden->currentValue(), on);
        model->prepareParSet(0);
        model->processParameterChanges();
        ASSERT_FALSE(root.shown.empty());
        EXPECT_EQ(root.shown.back(), on == 0) << on;
    }
    model->attachGui(nullptr, nullptr);
    window.setRoot(nullptr);
    instance.close();
    RealFft::releaseTables();
}

// The stop saves the settings only while the processor's save-on-stop switch is set, which the
// start sets once the instance runs, and clears it. The start takes the processor's start word
// and data folder over into the model.
TEST(ConsoleInstance, TheStopSavesOnlyWhileTheSaveOnStopSwitchIsSet)
{
    ScratchHome home;
    ASSERT_TRUE(RealFft::acquireTables().ok());
    InstanceRunner runner;
    ConsoleInstance instance(&runner);
    ASSERT_TRUE(instance.start());
    InstanceProcessor& processor = *instance.processor();
    EXPECT_TRUE(processor.saveSettingsOnStop.load()) << "the start set it";
    EXPECT_EQ(instance.model()->startValue(), processor.modelStartValue);
    EXPECT_EQ(instance.model()->dataPath(), processor.dataFolder);
    EXPECT_FALSE(instance.model()->dataPath().empty());
    const std::string file = processor.userPaths->userFile();
    // Without the switch the stop leaves the file alone (a first start has none).
    processor.saveSettingsOnStop.store(false);
    instance.close();
    EXPECT_FALSE(std::filesystem::exists(file)) << "nothing saved at a stop without the switch";

    ASSERT_TRUE(instance.start());
    instance.close();
    EXPECT_TRUE(std::filesystem::exists(file)) << "saved at the stop";
    RealFft::releaseTables();
}

// Every frame the model's warning items follow the processing side: the smooth-slope warning
// the display record's dialog answer 3, the break-away warning the I/O hub's byte, and the
// Dehummer's popup and continuous-learning message its analysis data and switches, the low-input,
// high-load and HD-output buffer warnings the recorder's flags. A warning
// that no page builds (the FM warnings) is left without a word.
TEST(ConsoleInstance, TheWarningItemsFollowTheProcessingSide)
{
    ScratchHome home;
    ASSERT_TRUE(RealFft::acquireTables().ok());
    InstanceRunner runner;
    ConsoleInstance instance(&runner);
    ASSERT_TRUE(instance.start());
    InstanceProcessor& processor = *instance.processor();
    Model& model = *instance.model();
    SettingsItem& slope = *model.itemById(PARAM_WARNING_ADBP_SMOOTH_SLOPE);
    SettingsItem& breakAway = *model.itemById(PARAM_WARNING_BREAKAW);
    SettingsItem& dehummer = *model.itemById(PARAM_WARNING_PNR);
    SettingsItem& learning = *model.itemById(ID_MESSAGE_PNR_CONTIN);
    SettingsItem& lowInput = *model.itemById(PARAM_MESSAGE_LOWINPU);
    SettingsItem& highCpu = *model.itemById(PARAM_WARNING_HIGHCPU);
    SettingsItem& normalBuffer = *model.itemById(PARAM_WARNING_NORBUFF);
    model.prepareParSet(0);
    EXPECT_FALSE(slope.visible());
    EXPECT_FALSE(breakAway.visible());
    EXPECT_FALSE(dehummer.visible());
    EXPECT_FALSE(learning.visible());
    EXPECT_FALSE(lowInput.visible());
    EXPECT_FALSE(highCpu.visible());
    EXPECT_FALSE(normalBuffer.visible());

    processor.displayCapture().dialogAnswers[3] = 1;
    processor.ioHub().breakAwayWarning.store(true);
    InstanceProcessingSetupB& setup = processor.setupB();
    setup.dehummer.dataPresent = true;
    setup.dehummer.dataSets[0].settingsMatch = false;
    setup.dehummer.enabled = true;
    setup.dehummer.continuousLearning = true;
    processor.processingState()->monitor.lowInputWarning.store(true);
    processor.processingState()->monitor.highCpuWarning.store(true);
    processor.processingState()->monitor.normalOutputBufferWarning.store(true);
    model.prepareParSet(0);
    EXPECT_TRUE(slope.visible());
    EXPECT_TRUE(breakAway.visible());
    EXPECT_TRUE(dehummer.visible()) << "the data's settings do not match";
    EXPECT_TRUE(learning.visible());
    EXPECT_TRUE(lowInput.visible()) << "the level watch found the input low";
    EXPECT_TRUE(highCpu.visible()) << "the load watch's flag";
    EXPECT_TRUE(normalBuffer.visible()) << "the HD output's buffer watch's flag";

    // Changed only with what it follows: a popup closed meanwhile stays closed.
    slope.trigger(false);
    model.prepareParSet(0);
    EXPECT_FALSE(slope.visible());
    processor.displayCapture().dialogAnswers[3] = 0;
    processor.ioHub().breakAwayWarning.store(false);
    setup.dehummer.dataSets[0].settingsMatch = true;
    setup.dehummer.continuousLearning = false;
    processor.processingState()->monitor.lowInputWarning.store(false);
    processor.processingState()->monitor.highCpuWarning.store(false);
    processor.processingState()->monitor.normalOutputBufferWarning.store(false);
    model.prepareParSet(0);
    EXPECT_FALSE(breakAway.visible());
    EXPECT_FALSE(dehummer.visible());
    EXPECT_FALSE(learning.visible());
    EXPECT_FALSE(lowInput.visible());
    EXPECT_FALSE(highCpu.visible());
    EXPECT_FALSE(normalBuffer.visible());

    // The FM warnings' conditions hold, but no page builds them: nothing is said.
    processor.fmModesEnabled = true;
    setup.fmSettings.fmMode = true;
    setup.fmSettings.bs412Control = true;
    testing::internal::CaptureStderr();
    model.prepareParSet(0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    instance.close();
    RealFft::releaseTables();
}

// Without analysis data the Dehummer popup is kept off at every refresh, however it was shown.
TEST(ConsoleInstance, TheDehummerPopupIsKeptOffWhileNoDataExists)
{
    ScratchHome home;
    ASSERT_TRUE(RealFft::acquireTables().ok());
    InstanceRunner runner;
    ConsoleInstance instance(&runner);
    ASSERT_TRUE(instance.start());
    Model& model = *instance.model();
    SettingsItem& popup = *model.itemById(PARAM_WARNING_PNR);
    InstanceProcessingSetupB::DehummerState& dehummer = instance.processor()->setupB().dehummer;
    ASSERT_FALSE(dehummer.dataPresent);
    model.prepareParSet(0);
    popup.trigger(true);
    model.prepareParSet(0);
    EXPECT_FALSE(popup.visible()) << "no data since the start";
    dehummer.dataPresent = true;
    dehummer.dataSets[0].settingsMatch = false;
    model.prepareParSet(0);
    EXPECT_TRUE(popup.visible()) << "the data's settings do not match";
    instance.close();
    RealFft::releaseTables();
}

// Data that goes away and comes back with the same mismatch pops the warning up again (the
// Dehummer is off once more). Few switches, so that the popup's flap guard stays out of it.
TEST(ConsoleInstance, TheDehummerPopupReturnsWithItsData)
{
    ScratchHome home;
    ASSERT_TRUE(RealFft::acquireTables().ok());
    InstanceRunner runner;
    ConsoleInstance instance(&runner);
    ASSERT_TRUE(instance.start());
    Model& model = *instance.model();
    SettingsItem& popup = *model.itemById(PARAM_WARNING_PNR);
    InstanceProcessingSetupB::DehummerState& dehummer = instance.processor()->setupB().dehummer;
    dehummer.dataSets[0].settingsMatch = false;
    for (const bool present : {true, false, true}) {
        dehummer.dataPresent = present;
        model.prepareParSet(0);
        EXPECT_EQ(popup.visible(), present);
    }
    instance.close();
    RealFft::releaseTables();
}

// The scheduler thread's loads reach the processor's record of the last scheduled file.
TEST(ConsoleInstance, AScheduledLoadIsNotedInTheProcessor)
{
    ScratchHome home;
    ASSERT_TRUE(RealFft::acquireTables().ok());
    InstanceRunner runner;
    ConsoleInstance instance(&runner);
    ASSERT_TRUE(instance.start());
    InstanceProcessor& processor = *instance.processor();
    EXPECT_EQ(processor.lastScheduledEntry.load(), -1);
    SchedulerHost& host = *instance.model();
    for (const auto& [row, loaded] : {std::pair{3, true}, std::pair{5, false}}) {
        host.noteScheduledLoad(row, loaded);
        EXPECT_EQ(processor.lastScheduledEntry.load(), row);
        EXPECT_EQ(processor.lastScheduledLoadOk.load(), loaded);
    }
    instance.close();
    RealFft::releaseTables();
}

// The language choice lives in the display record: the model's language index is its field.
TEST(ConsoleInstance, TheLanguageChoiceIsTheDisplayRecordsField)
{
    ScratchHome home;
    ASSERT_TRUE(RealFft::acquireTables().ok());
    InstanceRunner runner;
    ConsoleInstance instance(&runner);
    ASSERT_TRUE(instance.start());
    DisplayCapture& display = instance.processor()->displayCapture();
    SettingsTreeHost& host = *instance.model();
    host.setLanguageIndex(2);
    EXPECT_EQ(display.language, 2);
    display.language = 3;
    EXPECT_EQ(host.languageIndex(), 3);
    display.language = 0;
    instance.close();
    RealFft::releaseTables();
}

// What other code writes into the display record reaches the items at the read-out pass, through
// their value setters (a window position beyond the item's range too), and the page-state pass
// that follows writes the same values back: the record keeps them.
TEST(ConsoleInstance, TheReadOutPassShowsTheDisplayRecordsFieldsInTheirItems)
{
    ScratchHome home;
    ASSERT_TRUE(RealFft::acquireTables().ok());
    InstanceRunner runner;
    ConsoleInstance instance(&runner);
    ASSERT_TRUE(instance.start());
    DisplayCapture& record = instance.processor()->displayCapture();
    SettingsTree& tree = *instance.model()->tree();
    const struct {
        const char* what;
        int32_t id;
        void (*write)(DisplayCapture&);
        double shown;
        double (*kept)(const DisplayCapture&);
    } cases[] = {
        {"window position X", PARAM_MainWindowPos_X, [](DisplayCapture& d) { d.windowX = 40000.0f; }, 40000.0,
         [](const DisplayCapture& d) { return double(d.windowX); }},
        {"window height", PARAM_MainWindowPos_HEIGHT, [](DisplayCapture& d) { d.windowHeight = 480.0f; }, 480.0,
         [](const DisplayCapture& d) { return double(d.windowHeight); }},
        {"frame rate", PARAM_Framerate, [](DisplayCapture& d) { d.frameRate.store(30.0f); }, 30.0,
         [](const DisplayCapture& d) { return double(d.frameRate.load()); }},
        {"tooltips", PARAM_GUI_show_tooltips, [](DisplayCapture& d) { d.showTooltips = false; }, 0.0,
         [](const DisplayCapture& d) { return double(d.showTooltips); }},
        {"centred texts", PARAM_GUI_center_texts, [](DisplayCapture& d) { d.centerTexts = true; }, 1.0,
         [](const DisplayCapture& d) { return double(d.centerTexts); }},
        {"detected DPI", PARAM_MainWindow_DPI, [](DisplayCapture& d) { d.dpi = 144; }, 144.0,
         [](const DisplayCapture& d) { return double(d.dpi); }},
        {"navigation hidden", PARAM_NavMenu_Hidden, [](DisplayCapture& d) { d.navigationHidden = true; }, 1.0,
         [](const DisplayCapture& d) { return double(d.navigationHidden); }},
    };
    // Written as the window writes the record: under the tree lock.
    ASSERT_TRUE(tree.lockTree());
    for (const auto& c : cases)
        c.write(record);
    tree.unlockTree();
    tree.refreshReadouts();
    for (const auto& c : cases) {
        SettingsItem* item = tree.itemById(c.id);
        ASSERT_NE(item, nullptr) << c.what;
        EXPECT_EQ(double(SettingsItem::currentFloat(item)), c.shown) << c.what;
    }
    tree.refreshPageStates();
    for (const auto& c : cases)
        EXPECT_EQ(c.kept(record), c.shown) << c.what;
    instance.close();
    RealFft::releaseTables();
}

// A page-state pass whose stage selection changed runs a read-out pass within it, after the
// earlier pages' items were copied but before the record is written: the items keep what the
// user just set, and the record takes it.
TEST(ConsoleInstance, AReadOutWithinThePageStatePassKeepsTheUsersNewDisplayValues)
{
    ScratchHome home;
    ASSERT_TRUE(RealFft::acquireTables().ok());
    InstanceRunner runner;
    ConsoleInstance instance(&runner);
    ASSERT_TRUE(instance.start());
    SettingsTree& tree = *instance.model()->tree();
    const DisplayCapture& record = instance.processor()->displayCapture();
    SettingsItem& tooltips = *tree.itemById(PARAM_GUI_show_tooltips);
    SettingsItem& rate = *tree.itemById(PARAM_Framerate);
    ASSERT_TRUE(tooltips.setIntValue(0));
    ASSERT_TRUE(dynamic_cast<ValueItem<float>&>(rate).setValue(25.0f));
    // A selector that moves the chosen stage to another variant: the selection changes.
    instance.processor()->setupB().stageControl.variant30.store(1);
    ChainStageValues& stages = instance.pages()->env().live().stages;
    stages.flags.fill(false);
    stages.flags[30] = true;
    tree.refreshPageStates();
    ASSERT_TRUE(stages.flags[43]) << "the selection changed";
    EXPECT_EQ(tooltips.currentValue(), 0);
    EXPECT_EQ(SettingsItem::currentFloat(&rate), 25.0f);
    EXPECT_FALSE(record.showTooltips);
    EXPECT_EQ(record.frameRate.load(), 25.0f);
    instance.close();
    RealFft::releaseTables();
}

// The window stores its placement as the window program hands it on: first into the display
// record, then into its items as a change of the user's; the frame's parameter-set update runs
// the page-state pass. The items show the placement, the save writes it and the next start opens
// the window there (the display record has it again). A value beyond an item's range is refused
// by the item, as the settings file's load refuses it: the item keeps its own, and so does the
// record once the page-state pass ran.
TEST(ConsoleInstance, AStoredWindowPlacementReachesItsItemsTheSavedFileAndTheNextStart)
{
    const struct {
        const char* what;
        float stored[4];
        float kept[4];
    } cases[] = {
        {"within the items' range", {120.0f, 80.0f, 900.0f, 500.0f}, {120.0f, 80.0f, 900.0f, 500.0f}},
        {"beyond the items' range", {40000.0f, -40000.0f, 50000.0f, 300.0f}, {-1000.0f, -1000.0f, 1302.0f, 300.0f}},
    };
    // The names the settings file stores the values under.
    const int32_t ids[4] = {PARAM_MainWindowPos_X, PARAM_MainWindowPos_Y, PARAM_MainWindowPos_WIDTH,
                            PARAM_MainWindowPos_HEIGHT};
    const char* names[4] = {"Main Window position X", "Main Window position Y", "Main Window width",
                            "Main Window height"};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchHome home;
        ASSERT_TRUE(RealFft::acquireTables().ok());
        InstanceRunner runner;
        ConsoleInstance instance(&runner);
        ASSERT_TRUE(instance.start());
        Model& model = *instance.model();
        for (int i = 0; i < 4; i += 2) {
            instance.windowPlacementStored(i == 2 ? ConsoleInstance::StoredPlacement::Size
                                                  : ConsoleInstance::StoredPlacement::Position,
                                           c.stored[i], c.stored[i + 1]);
            model.setItemFromWindow(ids[i], static_cast<int64_t>(c.stored[i]));
            model.setItemFromWindow(ids[i + 1], static_cast<int64_t>(c.stored[i + 1]));
            model.updateParset();
        }
        const DisplayCapture& record = instance.processor()->displayCapture();
        const float held[4] = {record.windowX, record.windowY, record.windowWidth, record.windowHeight};
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(SettingsItem::currentFloat(model.tree()->itemById(ids[i])), c.kept[i]) << names[i];
            EXPECT_EQ(held[i], c.kept[i]) << names[i];
        }
        ASSERT_TRUE(model.saveSettings());
        std::ifstream in(instance.settingsFile());
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        for (int i = 0; i < 4; ++i) {
            char line[64];
            std::snprintf(line, sizeof line, "\n%s=%.0f\r\n", names[i], double(c.kept[i]));
            EXPECT_NE(text.find(line), std::string::npos) << names[i];
        }
        instance.close();

        ASSERT_TRUE(instance.start());
        const DisplayCapture& next = instance.processor()->displayCapture();
        const float opened[4] = {next.windowX, next.windowY, next.windowWidth, next.windowHeight};
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(opened[i], c.kept[i]) << names[i];
        instance.close();
        RealFft::releaseTables();
    }
}

// The running program offers the languages that come with it, after "Standard (English)" and
// before the language files of its folder, and choosing one shows its texts.
TEST(ConsoleInstance, TheLanguageChoicesOfferTheBuiltInLanguages)
{
    ScratchHome home;
    ASSERT_TRUE(RealFft::acquireTables().ok());
    InstanceRunner runner;
    ConsoleInstance instance(&runner);
    ASSERT_TRUE(instance.start());
    SettingsTree& tree = *instance.model()->tree();
    const char* const offered[] = {
        "Standard (English)",
        "German - Deutsch - Zorvik Rurez developers",
        "French - Fran\u00e7ais - Zorvik Rurez developers",
        "Spanish - Espa\xC3\xB1ol - Zorvik Rurez developers",
        "Italian - Italiano - Zorvik Rurez developers",
        "Dutch - Nederlands - Zorvik Rurez developers",
        "Portuguese - Portugu\xC3\xAAs - Zorvik Rurez developers",
        "Swedish - Svenska - Zorvik Rurez developers",
        "Danish - Dansk - Zorvik Rurez developers",
        "Norwegian - Norsk - Zorvik Rurez developers",
        "Polish - Polski - Zorvik Rurez developers",
        "Finnish - Suomi - Zorvik Rurez developers",
    };
    const std::vector<OptionEntry>& options = tree.languageOptions();
    ASSERT_GE(options.size(), std::size(offered));
    for (std::size_t k = 0; k < std::size(offered); ++k) {
        EXPECT_EQ(options[k].value, static_cast<int32_t>(k));
        EXPECT_EQ(options[k].text, offered[k]);
    }
    ASSERT_NE(tree.itemById(PARAM_Language), nullptr);
    EXPECT_TRUE(tree.loadLanguageFile(instance.model()->programFolder(), offered[1]));
    EXPECT_STREQ(tree.itemById(PARAM_Language)->displayLabel(0), "Sprache|%s");
    // The window's texts are the process's: back to the standard ones for the tests after this.
    tree.loadLanguageFile({}, {});
    instance.close();
    RealFft::releaseTables();
}

namespace {

// A whitelist changed while the program runs (the settings file edited, then reloaded) is told
// like the one read at the start, entry by entry, as an operator line: the reload's own notice
// goes through the message channel after it and would take its place there.
TEST(ConsoleInstance, AWhitelistChangedWhileRunningTellsItsUnreadableEntries)
{
    ScratchHome home;
    ASSERT_TRUE(RealFft::acquireTables().ok());
    InstanceRunner runner;
    CTcpConsole console;
    ConsoleInstance instance(&runner);
    ASSERT_TRUE(instance.start());
    instance.attachConsole(&console);
    auto& item = dynamic_cast<StringItem&>(*instance.model()->tree()->itemById(PARAM_WebServer_Whitelist));
    const struct {
        const char* whitelist;
        const char* told;  // null: nothing
    } cases[] = {
        {"300.1.1.1", "The TCP console whitelist has entries that could not be read; they are left out: 300.1.1.1"},
        {"10.0.0.0/33 abc 10.1.2.3",
         "The TCP console whitelist has entries that could not be read; they are left out: 10.0.0.0/33 abc"},
        {"10.1.2.3", nullptr},
        {"10.1.2.3", nullptr},
    };
    for (const auto& c : cases) {
        std::string line;
        while (OperatorLines::process().take(line)) {
        }
        testing::internal::CaptureStderr();
        item.setValue(c.whitelist);
        instance.model()->commitSettings();
        const std::string terminal = testing::internal::GetCapturedStderr();
        std::vector<std::string> lines;
        while (OperatorLines::process().take(line))
            if (line.find("whitelist") != std::string::npos)
                lines.push_back(line);
        EXPECT_EQ(lines, c.told != nullptr ? std::vector<std::string>{c.told} : std::vector<std::string>{})
            << c.whitelist;
        EXPECT_EQ(terminal, c.told != nullptr ? std::string(c.told) + "\n" : std::string()) << c.whitelist;
    }
    instance.attachConsole(nullptr);
    instance.close();
    RealFft::releaseTables();
}

// The language export answers the press that asked for it: the window shows the answer at once
// (it does not wait behind older notices), and the terminal, the TCP console and the log have it
// as an operator line.
TEST(ConsoleInstance, TheLanguageExportAnswersItsPressInTheWindow)
{
    ScratchHome home;
    ASSERT_TRUE(RealFft::acquireTables().ok());
    InstanceRunner runner;
    ConsoleInstance instance(&runner);
    ASSERT_TRUE(instance.start());
    const std::string folder = home.dir.file("languages");
    std::filesystem::create_directories(folder + "/Export.kpw");
    const struct {
        bool folderInTheWay;
        std::string told;
    } cases[] = {
        {true, "The language file could not be written to " + folder + "/Export.kpw: the folder " + folder
                   + "/Export.kpw is in the way (a save needs that name for a file); move or rename that folder."},
        {false, "The language file was exported to " + folder + "/Export.kpw."},
    };
    for (const auto& c : cases) {
        if (!c.folderInTheWay)
            std::filesystem::remove_all(folder + "/Export.kpw");
        std::string line;
        while (OperatorLines::process().take(line)) {
        }
        testing::internal::CaptureStderr();
        EXPECT_EQ(instance.model()->tree()->saveLanguageFile(folder, "", "Export"), !c.folderInTheWay);
        const std::string terminal = testing::internal::GetCapturedStderr();
        EXPECT_EQ(instance.pageLinks().takePressAnswer(), c.told);
        EXPECT_EQ(instance.pageLinks().takePressAnswer(), "") << "once";
        std::vector<std::string> lines;
        while (OperatorLines::process().take(line))
            lines.push_back(line);
        EXPECT_EQ(lines, std::vector<std::string>{c.told});
        EXPECT_EQ(terminal, c.told + "\n");
    }
    instance.close();
    RealFft::releaseTables();
}

} // namespace

// "No" on the Extreme Tweaker question reaches the running model, which puts the operating mode
// back to the expert mode and marks the settings for the autosave; "Yes" keeps the mode chosen.
TEST(ConsoleInstance, NoOnTheExtremeTweakerQuestionPutsTheModelBackIntoTheExpertMode)
{
    ScratchHome home;
    ASSERT_TRUE(RealFft::acquireTables().ok());
    InstanceRunner runner;
    ConsoleInstance instance(&runner);
    ASSERT_TRUE(instance.start());
    Model& model = *instance.model();
    const struct {
        int32_t answer;
        int64_t mode;
    } cases[] = {{2, 3}, {3, 4}};
    for (const auto& c : cases) {
        ASSERT_TRUE(model.setItemFromWindow(PARAM_OperatingMode, 4) || model.itemById(PARAM_OperatingMode)->currentValue() == 4);
        model.signalGui(false);
        auto* question = model.tree()->itemObjectById<QuestionItem>(PARAM_WARNING_EXTREME);
        ASSERT_NE(question, nullptr);
        question->answer(c.answer);
        EXPECT_EQ(model.itemById(PARAM_OperatingMode)->currentValue(), c.mode) << c.answer;
        if (c.answer == 2) {
            EXPECT_TRUE(model.settingsDirty()) << "the model's answer waits for the autosave";
        }
    }
    instance.close();
    RealFft::releaseTables();
}
