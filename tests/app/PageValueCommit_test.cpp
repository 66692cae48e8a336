#include "app/PageValueCommit.h"

#include "dsp/chain/TiltFilter.h"
#include "engine/framework/FrameworkB.h"
#include "engine/instance/DisplayCapture.h"
#include "engine/instance/InstanceProcessor.h"
#include "engine/instance/IoHub.h"
#include "audio_io/ResamplerControl.h"
#include "settings/PageLiveValues.h"

#include <gtest/gtest.h>

// The I/O page's choices reach the hub as what each connection should be: devices with their
// classes, ASIO channel pairs, block sizes, the host APIs' latency overrides and the ASIO driver.
TEST(PageValueCommit, TheIoPagesChoicesReachTheHub)
{
    InstanceProcessor processor;
    PageLiveValues v;
    v.io.input1Device = 3;
    v.io.input2Device = -200000;
    v.io.normalOutputDevice = -250000;
    v.io.asioChannels = {0, 3, 2, 1, 4, 5, 6, 7, 8, 9};
    v.io.input1BlockMode = 1;
    v.io.input1BlockSize = 256;
    v.io.normalOutputBlockMode = 1;
    v.io.normalOutputBlockSize = 512;
    v.io.latencyOverride = {true, false, true, false};
    v.io.latencyFactor = {0.1f, 0.2f, 0.3f, 0.4f};
    v.io.asioDevice = 2;
    commitPageValues(v, processor);
    const IoHub& hub = processor.ioHub();
    const struct {
        int position;
        int32_t device, deviceClass, channel0, channel1;
    } cases[] = {{2, 3, 0, 4, 5}, {3, -200000, 1, 6, 7}, {4, -250000, 3, 8, 9}};
    // The FM and the low latency output take their pairs as well.
    EXPECT_EQ(hub.asioChannels[0][0], 0);
    EXPECT_EQ(hub.asioChannels[0][1], 3);
    EXPECT_EQ(hub.asioChannels[1][0], 2);
    EXPECT_EQ(hub.asioChannels[1][1], 1);
    for (const auto& c : cases) {
        EXPECT_EQ(hub.deviceId[c.position], c.device) << c.position;
        EXPECT_EQ(hub.deviceClass[c.position], c.deviceClass) << c.position;
        EXPECT_EQ(hub.asioChannels[c.position][0], c.channel0) << c.position;
        EXPECT_EQ(hub.asioChannels[c.position][1], c.channel1) << c.position;
    }
    EXPECT_EQ(hub.blockSizeOverrule[2], 1);
    EXPECT_EQ(hub.blockSize[2], 256);
    EXPECT_EQ(hub.blockSizeOverrule[4], 1);
    EXPECT_EQ(hub.blockSize[4], 512);
    EXPECT_TRUE(hub.latencyOverrideOn[0]);
    EXPECT_FALSE(hub.latencyOverrideOn[1]);
    EXPECT_EQ(hub.latencyOverride[2], 0.3f);
    EXPECT_EQ(hub.asioDevice, 2);

    // The items start from what the hub holds before the first commit.
    const IoHub fresh(0);
    const IoHubValues start;
    EXPECT_EQ(start.input1Device, fresh.deviceId[2]);
    EXPECT_EQ(start.input2Device, fresh.deviceId[3]);
    EXPECT_EQ(start.normalOutputDevice, fresh.deviceId[4]);
    EXPECT_EQ(start.fmOutputDevice, fresh.deviceId[0]);
    EXPECT_EQ(start.lowLatencyOutputDevice, fresh.deviceId[1]);
    EXPECT_EQ(start.asioDevice, fresh.asioDevice);
    EXPECT_EQ(start.input1BlockSize, fresh.blockSize[2]);
    for (int h = 0; h < IoHub::kHostApis; ++h)
        EXPECT_EQ(start.latencyFactor[static_cast<std::size_t>(h)], fresh.latencyOverride[h]) << h;
}

// The commit puts the pages' values in force where the processing reads them: the HD output's
// volume and buffer watchdog in the I/O hub, the input tilt correction in the main input's tilt
// filter, and the synchronisation settings in the two inputs' records that the sound-card engine
// takes its drift correction from.
TEST(PageValueCommit, TheIoPagesValuesReachWhatTheProcessingReads)
{
    InstanceProcessor processor;
    PageLiveValues v;
    v.io.normalOutputVolume = 0.25f;
    v.io.autoRestart = true;
    v.io.autoRestartBelow = 0.5f;
    v.io.autoRestartAbove = 1.5f;
    v.tilt.rc = 0.5f;
    v.tilt.rc2 = 0.75f;
    v.tilt.rc2Linked = false;
    v.tilt.fadeSpeed = 0.2f;
    v.resampler[0] = {1, 0.02f, 12, 0.03f};
    v.resampler[1] = {2, 0.04f, 24, 0.05f};
    v.selfTest.type = 1;
    v.selfTest.glitchThreshold = 2.5f;
    v.selfTest.checkAudio = true;
    v.selfTest.folder = std::string(300, 'r');
    commitPageValues(v, processor);

    // The same items reach framework B's own record of them, the folder cut to 259 characters.
    const FrameworkB& framework = processor.frameworkB();
    EXPECT_EQ(std::string(framework.settingsText), std::string(259, 'r'));
    EXPECT_EQ(framework.settingsValue, 1);
    EXPECT_EQ(framework.settingsLevel, 2.5f);
    EXPECT_FALSE(framework.settingsFlagA);
    EXPECT_TRUE(framework.settingsFlagB);

    // The self-test items reach framework B's self-test control.
    const SelfTestSettings& selfTest = processor.frameworkB().selfTestControl().settings();
    EXPECT_EQ(selfTest.testType.load(), 1);
    EXPECT_EQ(selfTest.thresholdPercent.load(), 2.5f);
    EXPECT_FALSE(selfTest.send.load());
    EXPECT_TRUE(selfTest.check.load());

    const IoHub& hub = processor.ioHub();
    EXPECT_EQ(hub.deliveryGain[4].load(), 0.25f);
    EXPECT_TRUE(hub.autoRestart[4].load());
    EXPECT_EQ(hub.restartBelow[4].load(), 0.5f);
    EXPECT_EQ(hub.restartAbove[4].load(), 1.5f);
    EXPECT_FALSE(hub.autoRestart[0].load()) << "the FM output has no watchdog settings";

    const TiltFilter& tilt = *processor.tiltFilter(0);
    EXPECT_EQ(tilt.rc(), 0.5f);
    EXPECT_EQ(tilt.rc2(), 0.75f);
    EXPECT_FALSE(tilt.rc2SameAsRc());
    EXPECT_EQ(tilt.fadeSpeed(), 0.2f);

    const struct {
        const ResamplerControl& record;
        const ResamplerValues& values;
    } sync[] = {{*processor.resamplerControl(), v.resampler[0]}, {processor.input2ResamplerControl(), v.resampler[1]}};
    for (const auto& s : sync) {
        DriftControlBlock engine;
        s.record.readSettings(engine);
        EXPECT_EQ(engine.mode, s.values.mode);
        EXPECT_EQ(engine.correctionGain, s.values.speed);
        EXPECT_EQ(engine.kernelLength, s.values.quality);
        EXPECT_EQ(engine.startupGain, s.values.runningSpeed);
    }
}

// The window's copy to the screen and the tray's meters read the processor's committed copies,
// not the items: "Avoid screen tearing", the safe drawing switch with its drawing speed (rounded
// to a whole number) and the display refresh speed that the tray's meters count their hold by.
TEST(PageValueCommit, TheDrawingValuesReachTheProcessorsCommittedCopies)
{
    InstanceProcessor processor;
    ASSERT_TRUE(processor.avoidScreenTearing.load()) << "whole frames before any settings are applied";
    PageLiveValues v;
    v.cpu.unlimitedDraw = false;
    v.cpu.screenRefresh = 0.5f;
    v.display.safeDrawing = true;
    v.display.drawingSpeed = 7.5f;
    commitPageValues(v, processor);

    EXPECT_FALSE(processor.avoidScreenTearing.load());
    const CrossThreadSettings committed = processor.crossThreadSettings();
    EXPECT_TRUE(committed.pacedDraw);
    EXPECT_EQ(committed.drawSliceRate, 8);
    EXPECT_EQ(committed.meterRate, 0.5f);

    v.cpu.unlimitedDraw = true;
    commitPageValues(v, processor);
    EXPECT_TRUE(processor.avoidScreenTearing.load());
}

// "Block all processing when doing difficult calculations" reaches the shared flag of the first
// and third high-frequency records and the late record's collect lock, and lets go of them again.
TEST(PageValueCommit, BlockingAllProcessingReachesTheSharedFlagsAndTheCollectLock)
{
    InstanceProcessor processor;
    PageLiveValues v;
    for (bool on : {true, false}) {
        v.setupBBlockProcessing.fill(on);
        commitPageValues(v, processor);
        EXPECT_EQ(processor.setupB().levelBlockA.sharedFlag, on);
        EXPECT_EQ(processor.setupB().levelBlockC.sharedFlag, on);
        EXPECT_EQ(processor.setupB().paramRecordF.collectLock, on);
    }
}

// The pages' factory values are the start values of the objects that hold the settings: an
// instance that commits the values of a new settings tree runs exactly as it was built. Every
// row pairs what a freshly built instance holds with what the commit of the factory values left.
TEST(PageValueCommit, TheFactoryValuesAreTheStartValuesOfTheObjectsThatHoldThem)
{
    InstanceProcessor built;
    InstanceProcessor committed;
    const PageLiveValues factory;
    commitPageValues(factory, committed);

    struct Row {
        const char* what;
        double (*value)(InstanceProcessor&);
    };
    const Row rows[] = {
        {"Enable Hear and Difference buttons",
         [](InstanceProcessor& p) { return double(p.settings.hearDifferenceEnabled); }},
        {"Old mouse behavior", [](InstanceProcessor& p) { return double(p.settings.oldMouse); }},
        {"Hide CPU heavy monitoring", [](InstanceProcessor& p) { return double(p.settings.hideCpuHeavyMonitoring); }},
        {"Show deprecated settings", [](InstanceProcessor& p) { return double(p.showDeprecatedSettings.load()); }},
        {"output override target", [](InstanceProcessor& p) { return double(p.settings.winampOutputOverruleTarget); }},
        {"input-2 mode", [](InstanceProcessor& p) { return double(p.settings.input2Mode); }},
        {"backup threshold", [](InstanceProcessor& p) { return double(p.settings.input2BackupLevel); }},
        {"display sync", [](InstanceProcessor& p) { return double(p.settings.displaySync); }},
        {"HD output buffer", [](InstanceProcessor& p) { return double(p.ioHub().connectionBufferMs[4].load()); }},
        {"HD output volume", [](InstanceProcessor& p) { return double(p.ioHub().deliveryGain[4].load()); }},
        {"restart below", [](InstanceProcessor& p) { return double(p.ioHub().restartBelow[4].load()); }},
        {"restart above", [](InstanceProcessor& p) { return double(p.ioHub().restartAbove[4].load()); }},
        {"lows tilt correction (RC)", [](InstanceProcessor& p) { return double(p.tiltFilter(0)->rc()); }},
        {"second tilt stage", [](InstanceProcessor& p) { return double(p.tiltFilter(0)->rc2()); }},
        {"second stage follows the first", [](InstanceProcessor& p) { return double(p.tiltFilter(0)->rc2SameAsRc()); }},
        {"tilt fade speed", [](InstanceProcessor& p) { return double(p.tiltFilter(0)->fadeSpeed()); }},
        {"Minimize to system tray", [](InstanceProcessor& p) { return double(p.displayCapture().minimizeToTray); }},
        {"Start minimized in system tray", [](InstanceProcessor& p) { return double(p.displayCapture().startInTray); }},
        {"Language", [](InstanceProcessor& p) { return double(p.displayCapture().language); }},
        {"window position", [](InstanceProcessor& p) { return double(p.displayCapture().windowX); }},
        {"post amplifier limit", [](InstanceProcessor& p) { return double(p.displayCapture().postAmpLimit); }},
        {"self-test type",
         [](InstanceProcessor& p) { return double(p.frameworkB().selfTestControl().settings().testType); }},
        {"glitch threshold",
         [](InstanceProcessor& p) { return double(p.frameworkB().selfTestControl().settings().thresholdPercent); }},
    };
    for (const Row& row : rows)
        EXPECT_EQ(row.value(committed), row.value(built)) << row.what;

    // The safety-buffer factors are the hub's (nothing commits them back on this system).
    for (int h = 0; h < IoHub::kHostApis; ++h)
        EXPECT_EQ(factory.io.latencyFactor[static_cast<std::size_t>(h)], built.ioHub().latencyOverride[h]) << h;
}

// "Show deprecated settings" is the processor's: every commit writes the switch there, on and off.
TEST(PageValueCommit, TheShowDeprecatedSwitchReachesTheProcessor)
{
    InstanceProcessor processor;
    EXPECT_FALSE(processor.showDeprecatedSettings.load()) << "off after construction";
    PageLiveValues v;
    for (const bool on : {true, false, true}) {
        v.processor.forceShowDeprecated = on;
        commitPageValues(v, processor);
        EXPECT_EQ(processor.showDeprecatedSettings.load(), on) << on;
    }
}

// "Hide CPU heavy monitoring" is an inverted switch over the processor's flag: every commit
// writes the page's value there, on and off (the flag stays true while the displays are shown).
TEST(PageValueCommit, TheCpuHeavyMonitoringSwitchReachesTheProcessor)
{
    InstanceProcessor processor;
    PageLiveValues v;
    for (const bool shown : {false, true, false}) {
        v.cpu.showHeavyMonitoring = shown;
        commitPageValues(v, processor);
        EXPECT_EQ(processor.settings.hideCpuHeavyMonitoring, shown) << shown;
    }
}

// The CPU page's thread count is the processor's requested framework-B chain slots, held to
// 0..7, and the commit puts it in force; the commit leaves framework A's request alone.
TEST(PageValueCommit, TheThreadCountBecomesTheRequestedChainSlotsInForce)
{
    const struct {
        int32_t threads, slots;
    } cases[] = {{-1, 0}, {3, 3}, {7, 7}, {9, 7}};
    for (const auto& c : cases) {
        InstanceProcessor processor;
        PageLiveValues v;
        v.cpu.threadCount = c.threads;
        commitPageValues(v, processor);
        EXPECT_EQ(processor.chainSlotsB, c.slots) << c.threads;
        EXPECT_EQ(processor.activeChainSlotsB.load(), c.slots) << c.threads;
        EXPECT_EQ(processor.chainSlotsA, 1) << c.threads;
        EXPECT_EQ(processor.activeChainSlotsA.load(), 1) << c.threads;
    }
}

// "Keep deprecated settings" is the processor's hold on the application of pending changes after
// a load: every commit writes it into the processor's busy switch, on and off.
TEST(PageValueCommit, TheKeepDeprecatedSwitchReachesTheProcessorsHold)
{
    InstanceProcessor processor;
    EXPECT_FALSE(processor.busy.load()) << "off after construction";
    PageLiveValues v;
    for (const bool on : {true, false, true}) {
        v.processor.keepDeprecated = on;
        commitPageValues(v, processor);
        EXPECT_EQ(processor.busy.load(), on) << on;
    }
}

// Every settings commit writes the overview page's window items into the display record, changed
// or not, and copies them as they are: a negative position or a zero width is no reason to keep
// the record's own. (What the window stores in the record reaches the items before: the read-out
// pass takes the record's fields, and the window hands a stored placement to its items.)
TEST(PageValueCommit, TheWindowItemsOverwriteTheRecordsPlacement)
{
    const struct {
        float x, y, width, height;
    } cases[] = {{120.0f, 80.0f, 1302.0f, 704.0f}, {-40.0f, -8.0f, 0.0f, 600.0f}, {0.0f, 0.0f, 800.0f, 0.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        InstanceProcessor processor;
        DisplayCapture& record = processor.displayCapture();
        // What the window stored at its last move and resize.
        record.windowX = 33000.0f;
        record.windowY = -5000.0f;
        record.windowWidth = 50000.0f;
        record.windowHeight = 17.0f;
        PageLiveValues v;
        v.display.windowX = c.x;
        v.display.windowY = c.y;
        v.display.windowWidth = c.width;
        v.display.windowHeight = c.height;
        commitPageValues(v, processor);
        EXPECT_EQ(record.windowX, c.x);
        EXPECT_EQ(record.windowY, c.y);
        EXPECT_EQ(record.windowWidth, c.width);
        EXPECT_EQ(record.windowHeight, c.height);
    }
}

// The live values take every bound field of the display record as the record holds it: what the
// take gives a commit into a fresh record makes that record the same.
TEST(PageValueCommit, TheDisplayRecordsBoundFieldsAreTakenAsTheRecordHoldsThem)
{
    InstanceProcessor source;
    DisplayCapture& r = source.displayCapture();
    r.windowX = 40000.0f;
    r.windowY = -12.0f;
    r.dpi = 144;
    r.windowWidth = 900.0f;
    r.windowHeight = 500.0f;
    r.clientWidth = 1000.0f;
    r.clientHeight = 700.0f;
    r.tryToFillHost = false;
    r.navigationHidden = true;
    r.maximized = true;
    // Every bound dialog answer a value of its own.
    const int bound[29] = {13, 15, 14, 0, 4, 5, 6, 7, 8, 9, 10, 11, 12, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26,
                           29, 30, 31, 34, 35, 36};
    for (int i = 0; i < 29; ++i)
        r.dialogAnswers[bound[i]] = 100 + i;
    r.minimizeToTray = false;
    r.startInTray = true;
    r.language = 2;
    r.skin = 1;
    r.skinBrightness = 0.5f;
    r.showTooltips = false;
    r.fullScreen = true;
    r.fullHeightMode = true;
    r.consoleVisible = true;
    r.scopesHalfHeight = true;
    r.centerTexts = true;
    r.setTitleExtraText("Studio 2");
    r.frameRate.store(30.0f);
    r.safeDrawing = true;
    r.safeDrawingLockToAsio = true;
    r.drawingSpeed = 3.0f;
    r.postAmpLimit = false;

    DisplayValues taken;
    takeDisplayRecord(r, taken);
    EXPECT_EQ(taken.windowX, 40000.0f);
    EXPECT_EQ(taken.dontShow[0], 100) << "entry 13 first";
    EXPECT_EQ(taken.dontShow[28], 128) << "entry 36 last";
    EXPECT_EQ(taken.titleExtra, "Studio 2");
    PageLiveValues v;
    v.display = taken;
    InstanceProcessor target;
    commitPageValues(v, target);
    const DisplayCapture& t = target.displayCapture();
    EXPECT_EQ(t.windowX, r.windowX);
    EXPECT_EQ(t.windowY, r.windowY);
    EXPECT_EQ(t.dpi, r.dpi);
    EXPECT_EQ(t.windowWidth, r.windowWidth);
    EXPECT_EQ(t.windowHeight, r.windowHeight);
    EXPECT_EQ(t.clientWidth, r.clientWidth);
    EXPECT_EQ(t.clientHeight, r.clientHeight);
    EXPECT_EQ(t.tryToFillHost, r.tryToFillHost);
    EXPECT_EQ(t.navigationHidden, r.navigationHidden);
    EXPECT_EQ(t.maximized, r.maximized);
    for (int e = 0; e < DisplayCapture::kDialogAnswers; ++e)
        EXPECT_EQ(t.dialogAnswers[e], r.dialogAnswers[e]) << e;
    EXPECT_EQ(t.minimizeToTray, r.minimizeToTray);
    EXPECT_EQ(t.startInTray, r.startInTray);
    EXPECT_EQ(t.language, r.language);
    EXPECT_EQ(t.skin, r.skin);
    EXPECT_EQ(t.skinBrightness, r.skinBrightness);
    EXPECT_EQ(t.showTooltips, r.showTooltips);
    EXPECT_EQ(t.fullScreen, r.fullScreen);
    EXPECT_EQ(t.fullHeightMode, r.fullHeightMode);
    EXPECT_EQ(t.consoleVisible, r.consoleVisible);
    EXPECT_EQ(t.scopesHalfHeight, r.scopesHalfHeight);
    EXPECT_EQ(t.centerTexts, r.centerTexts);
    EXPECT_STREQ(t.titleExtraText, r.titleExtraText);
    EXPECT_EQ(t.frameRate.load(), r.frameRate.load());
    EXPECT_EQ(t.safeDrawing, r.safeDrawing);
    EXPECT_EQ(t.safeDrawingLockToAsio, r.safeDrawingLockToAsio);
    EXPECT_EQ(t.drawingSpeed, r.drawingSpeed);
    EXPECT_EQ(t.postAmpLimit, r.postAmpLimit);
}

// The I/O page's input 2 switch reaches the mode step beside the committed switch: with both on,
// input 2 is in use even while the hub has no input 2 connection configured.
TEST(PageValueCommit, TheIoPagesInput2SwitchPutsInput2InUse)
{
    const struct {
        bool pageSwitch, configured, inUse;
    } cases[] = {{true, false, true}, {false, false, false}, {false, true, true}};
    for (const auto& c : cases) {
        InstanceProcessor processor;
        PageLiveValues v;
        v.processor.input2Enabled = c.pageSwitch;
        commitPageValues(v, processor);
        processor.settings.input2Enabled = true;
        processor.commitSettings();
        processor.ioHub().connectionEnabled[3].store(c.configured);
        processor.takeBlockSettings();
        processor.updateModeFlags();
        EXPECT_EQ(processor.modeFields.input2InUse, c.inUse) << "page " << c.pageSwitch << " configured " << c.configured;
    }
}

// The language chosen on the page is the display record's language after the commit.
TEST(PageValueCommit, TheLanguageReachesTheDisplayRecord)
{
    InstanceProcessor processor;
    PageLiveValues v;
    for (const int32_t language : {3, 0}) {
        v.display.language = language;
        commitPageValues(v, processor);
        EXPECT_EQ(processor.displayCapture().language, language);
    }
}
