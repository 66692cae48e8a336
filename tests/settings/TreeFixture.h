#pragma once

#include "params/BeginItem.h"
#include "params/DecItem.h"
#include "params/ItemHost.h"
#include "params/LabelPair.h"
#include "params/ParamIds.h"
#include "params/PopupButtonItem.h"
#include "params/RuleItem.h"
#include "params/SettingsKey.h"
#include "params/StringItem.h"
#include "params/SubLevelItem.h"
#include "platform/CSimpleMutex.h"
#include "settings/PresetCatalog.h"
#include "settings/SettingsTree.h"

#include "tests/params/FakeItemHost.h"

#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

// The item side of a model for tree tests: the update queue, the action mutex, and the tree's
// lookups once the tree exists.
class TreeTestModel : public ItemHost {
public:
    SettingsTree* tree = nullptr;
    std::vector<SettingsItem*> pending;
    std::vector<SettingsItem*> ticks;
    CSimpleMutex updateMutex;
    CSimpleMutex tickMutex;
    CSimpleMutex actionMutex;
    std::atomic<int> parsetUpdates{0};
    int bound = 0;
    bool running = true;
    // What the tree put on the message line.
    std::vector<std::string> messages;

    bool lockUpdateMutex(std::chrono::milliseconds t) override { return updateMutex.tryLockFor(static_cast<int>(t.count())); }
    void unlockUpdateMutex() override { updateMutex.unlock(); }
    std::vector<SettingsItem*>& pendingUpdates() override { return pending; }
    int32_t boundItemCount() const override { return bound; }
    void addBoundItem() override { ++bound; }
    bool changePassStarted() const override { return true; }
    bool lockTickMutex(std::chrono::milliseconds t) override { return tickMutex.tryLockFor(static_cast<int>(t.count())); }
    void unlockTickMutex() override { tickMutex.unlock(); }
    std::vector<SettingsItem*>& tickItems() override { return ticks; }
    bool lockActionMutex(std::chrono::milliseconds t) override { return actionMutex.tryLockFor(static_cast<int>(t.count())); }
    void unlockActionMutex() override { actionMutex.unlock(); }
    void updateParset() override { ++parsetUpdates; }
    void setParsetUpdatePending() override {}
    void setValuesRestored() override {}
    void setSettingsDirty() override {}
    void signalAutosave() override {}
    bool isRunning() const override { return running; }
    bool isStarted() const override { return true; }
    bool bypassProcessing() const override { return false; }
    bool showDeprecatedSettings() const override { return false; }
    // What the model answers for an instance that runs as a program of its own (a test may
    // answer otherwise, to see who asks).
    bool standalone = true;
    bool alwaysTrueFeatureGate() const override { return standalone; }
    int64_t nowSeconds() const override { return 0; }
    SettingsItem* itemById(int32_t id) override { return tree != nullptr ? tree->itemById(id) : nullptr; }
    void markSlotsChanged(int32_t slot) override
    {
        if (tree != nullptr)
            tree->markSlotsChanged(slot);
    }
    void postLastMessage(const std::string& text, int32_t kind) override
    {
        (void)kind;
        messages.push_back(text);
    }
    void postPressAnswer(const std::string& text) override { answers.push_back(text); }
    std::vector<std::string> answers;
};

// The model side the tree asks for: level lists per slot, popups, the catalogue and a clock.
class TreeTestHost : public SettingsTreeHost {
public:
    PresetCatalog* catalog = nullptr;
    std::set<int32_t> leftOutLevels;   // left out of slot 0's list
    std::set<int32_t> ownGroupLevels;
    std::map<int32_t, bool> popups;
    std::vector<bool> guiSignals;
    bool keepDeprecated = false;
    int captureUpdates = 0;
    int scheduleRebuilds = 0;
    int commits = 0;
    // The steps at the end of the page-state passes, in order: "flag <value>", "schedule",
    // "commit".
    std::vector<std::string> passEnds;
    int64_t nanoseconds = 0;
    std::string folder;
    BuiltInTextTable languages;
    std::function<void()> onCaptureUpdate;
    std::vector<std::string> faults;
    std::map<int32_t, int32_t> hostApiTypes;   // device value to host-API type
    bool normalOverride = false;
    bool input2OverrideOn = false;
    int32_t languageIndexValue = 0;
    int setupBSyncs = 0;
    bool newVersionShown = true;

    PresetCatalog* presetCatalog() override { return catalog; }
    bool isLevelSelected(int32_t level, int32_t slot, bool) override { return slot == 0 && leftOutLevels.count(level) != 0; }
    bool levelHasOwnGroup(int32_t level) override { return ownGroupLevels.count(level) != 0; }
    void setPopup(int32_t id, bool on) override { popups[id] = on; }
    void signalGui(bool pending) override { guiSignals.push_back(pending); }
    bool keepDeprecatedSettings() override { return keepDeprecated; }
    void updateCaptureLength() override
    {
        ++captureUpdates;
        if (onCaptureUpdate)
            onCaptureUpdate();
    }
    void onTreeFlag(int32_t value) override { passEnds.push_back("flag " + std::to_string(value)); }
    void rebuildSchedule() override
    {
        ++scheduleRebuilds;
        passEnds.push_back("schedule");
    }
    void commitSettings() override
    {
        ++commits;
        passEnds.push_back("commit");
    }
    std::string programFolder() override { return folder; }
    const BuiltInTextTable* builtInLanguages() override { return &languages; }
    void reportStageFault(const char* stage, const char* what) override { faults.push_back(std::string(stage) + ": " + what); }
    int64_t monotonicNanoseconds() override { return nanoseconds; }
    int32_t deviceHostApiType(int32_t value) override
    {
        const auto it = hostApiTypes.find(value);
        return it != hostApiTypes.end() ? it->second : 0;
    }
    bool normalOutputOverride() override { return normalOverride; }
    bool input2Override() override { return input2OverrideOn; }
    int32_t languageIndex() override { return languageIndexValue; }
    void setLanguageIndex(int32_t index) override { languageIndexValue = index; }
    void syncSetupB() override { ++setupBSyncs; }
    bool showNewVersion() override { return newVersionShown; }
    void setShowNewVersion(bool on) override { newVersionShown = on; }
};

// A page built by a function; its passes count their runs and can run a hook per item.
class TreeTestPage : public PageSegment {
public:
    explicit TreeTestPage(std::function<void(SettingsTree&, WalkFrame&)> builder) : builder_(std::move(builder)) {}
    void build(SettingsTree& tree, WalkFrame& frame) override { builder_(tree, frame); }
    // The first refresh opens every item in every display slot, as a table page's rows with open
    // masks are opened.
    void refreshSlots(SettingsTree& tree, WalkFrame& frame) override
    {
        for (int32_t i = 0; i < itemCount(); ++i)
            openInEverySlot(*tree.takeItem(frame));
    }
    void refreshEnabled(SettingsTree& tree, WalkFrame& frame) override
    {
        ++enabledRuns;
        if (onEnabled)
            onEnabled();
        PageSegment::refreshEnabled(tree, frame);
    }
    void refreshPageStates(SettingsTree& tree, WalkFrame& frame) override
    {
        ++pageStateRuns;
        log.push_back("page-state");
        PageSegment::refreshPageStates(tree, frame);
    }
    void refreshAfterValues(SettingsTree& tree, WalkFrame& frame) override
    {
        ++afterValueRuns;
        log.push_back("after-value");
        if (onAfterValue)
            onAfterValue();
        PageSegment::refreshAfterValues(tree, frame);
    }
    void refreshReadouts(SettingsTree& tree, WalkFrame& frame) override
    {
        ++readoutRuns;
        if (onReadout)
            onReadout();
        PageSegment::refreshReadouts(tree, frame);
    }

    bool enabledWhen(SettingsTree& tree, const SettingsItem& item, int32_t row) override
    {
        return enabledRule ? enabledRule(tree, item, row) : PageSegment::enabledWhen(tree, item, row);
    }
    void applyStateRules(SettingsTree& tree, SettingsItem& item, int32_t row) override
    {
        if (stateRule)
            stateRule(tree, item, row);
    }

    int enabledRuns = 0;
    int pageStateRuns = 0;
    int afterValueRuns = 0;
    int readoutRuns = 0;
    std::vector<std::string> log;
    std::function<void()> onEnabled;
    std::function<void()> onAfterValue;
    std::function<void()> onReadout;
    // The page's enabled conditions and state rules (none: enabled, no rules).
    std::function<bool(SettingsTree&, const SettingsItem&, int32_t)> enabledRule;
    std::function<void(SettingsTree&, SettingsItem&, int32_t)> stateRule;

private:
    std::function<void(SettingsTree&, WalkFrame&)> builder_;
};

// Builders for the items of test pages.
struct TreeTestItems {
    static SettingsItem* marker(SettingsTree& t, WalkFrame& f, int32_t id, const char* caption)
    {
        return t.addItem(new BeginItem(t.model(), t.itemData(), id, caption), f);
    }
    static SubLevelItem* subLevel(SettingsTree& t, WalkFrame& f, int32_t id, int32_t level, const char* group,
                                  const char* caption)
    {
        auto* item = new SubLevelItem(t.model(), t.itemData(), id, level, group, LabelPair(caption), ItemLabels(caption));
        t.addItem(item, f);
        return item;
    }
    static StringItem* text(SettingsTree& t, WalkFrame& f, int32_t id, const char* section, const char* name,
                            const char* initial = "", int32_t maxLength = 1024)
    {
        auto* item = new StringItem(t.model(), t.itemData(), id, maxLength, initial, SettingsKey("k"),
                                    LabelPair(section), LabelPair(name), ItemLabels((std::string(name) + "|%s").c_str()));
        t.addItem(item, f);
        return item;
    }
    static PopupButtonItem* toggle(SettingsTree& t, WalkFrame& f, int32_t id, const char* section, const char* name,
                                   bool initial = false)
    {
        auto* item = new PopupButtonItem(t.model(), t.itemData(), id, initial, 0, SettingsKey("b"), LabelPair(section),
                                         LabelPair(name), ItemLabels(name), false);
        t.addItem(item, f);
        return item;
    }
    static DecItem* number(SettingsTree& t, WalkFrame& f, int32_t id, const char* section, const char* name,
                           int32_t initial = 0)
    {
        auto* item = new DecItem(t.model(), t.itemData(), id, 6, initial, SettingsKey("d"), LabelPair(section),
                                 LabelPair(name), ItemLabels((std::string(name) + "|%d").c_str()));
        t.addItem(item, f);
        return item;
    }
    static SettingsItem* rule(SettingsTree& t, WalkFrame& f, int32_t id, const char* caption)
    {
        return t.addItem(new RuleItem(t.model(), t.itemData(), id, caption, true, 1, -1, -1), f);
    }
};

