#pragma once

// A small stand-in for the model and settings tree, for item tests.

#include "params/ItemData.h"
#include "params/ItemHost.h"
#include "params/SettingsItem.h"
#include "platform/CSimpleMutex.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class FakeItemHost : public ItemHost {
public:
    // Mutexes the tests can hold from another thread to force a time-out.
    CSimpleMutex updateMutex;
    CSimpleMutex tickMutex;
    CSimpleMutex actionMutex;
    // When set, the wait for that mutex times out at once (no real waiting in tests).
    bool updateTimesOut = false;
    bool actionTimesOut = false;
    bool tickTimesOut = false;

    std::vector<SettingsItem*> pending;
    std::vector<SettingsItem*> ticks;
    // The messages posted for the user.
    std::vector<std::string> messages;
    int32_t boundCount = 0;
    bool passStarted = false;
    bool frozen = false;
    int updateLocks = 0;
    int actionLocks = 0;
    int actionUnlocks = 0;
    int parsetUpdates = 0;
    bool parsetPending = false;
    bool valuesRestored = false;
    bool settingsDirty = false;
    int autosaveSignals = 0;
    bool running = true;
    bool started = true;
    bool bypass = false;
    bool showDeprecated = false;
    bool detailed = false;
    int64_t now = 1000000;
    std::vector<int32_t> slotsChanged;
    std::map<int32_t, SettingsItem*> items;
    std::map<int32_t, std::string> helpTexts;
    bool quitRequested = false;
    float rate = 48000.0f;
    float refresh = 0.0f;
    // The display delay of each view (seconds).
    std::array<float, 31> views{};
    int32_t size = 4096;

    bool lockUpdateMutex(std::chrono::milliseconds timeout) override
    {
        ++updateLocks;
        if (updateTimesOut)
            return false;
        return updateMutex.tryLockFor(static_cast<int>(timeout.count()));
    }
    void unlockUpdateMutex() override { updateMutex.unlock(); }
    std::vector<SettingsItem*>& pendingUpdates() override { return pending; }
    int32_t boundItemCount() const override { return boundCount; }
    void addBoundItem() override { ++boundCount; }
    bool changePassStarted() const override { return passStarted; }
    bool guiFrozen() const override { return frozen; }

    bool lockTickMutex(std::chrono::milliseconds timeout) override
    {
        if (tickTimesOut)
            return false;
        return tickMutex.tryLockFor(static_cast<int>(timeout.count()));
    }
    void unlockTickMutex() override { tickMutex.unlock(); }
    std::vector<SettingsItem*>& tickItems() override { return ticks; }

    bool lockActionMutex(std::chrono::milliseconds timeout) override
    {
        if (actionTimesOut)
            return false;
        const bool taken = actionMutex.tryLockFor(static_cast<int>(timeout.count()));
        if (taken)
            ++actionLocks;
        return taken;
    }
    void unlockActionMutex() override
    {
        ++actionUnlocks;
        actionMutex.unlock();
    }
    void updateParset() override { ++parsetUpdates; }
    void setParsetUpdatePending() override { parsetPending = true; }
    void setValuesRestored() override { valuesRestored = true; }
    void setSettingsDirty() override { settingsDirty = true; }
    void signalAutosave() override { ++autosaveSignals; }
    void requestQuit() override { quitRequested = true; }

    bool isRunning() const override { return running; }
    bool isStarted() const override { return started; }
    bool bypassProcessing() const override { return bypass; }
    bool showDeprecatedSettings() const override { return showDeprecated; }
    int64_t nowSeconds() const override { return now; }
    float sampleRate() const override { return rate; }
    float refreshValue() const override { return refresh; }
    float viewValue(int view) const override
    {
        return view >= 0 && view < static_cast<int>(views.size()) ? views[static_cast<std::size_t>(view)] : 0.0f;
    }
    bool detailedDisplays() const override { return detailed; }
    int32_t analysisSize() const override { return size; }

    SettingsItem* itemById(int32_t id) override
    {
        auto it = items.find(id);
        return it != items.end() ? it->second : nullptr;
    }
    void markSlotsChanged(int32_t slot) override { slotsChanged.push_back(slot); }
    void postLastMessage(const std::string& text, int32_t kind) override
    {
        (void)kind;
        messages.push_back(text);
    }
    std::string helpText(int32_t id) const override
    {
        auto it = helpTexts.find(id);
        return it != helpTexts.end() ? it->second : std::string();
    }
    // As the program's table answers: identifiers 1 .. 14638 with a text that is not empty.
    bool hasHelpText(int32_t id) const override { return id >= 1 && id <= 14638 && !helpText(id).empty(); }

    // Registers an item under its identifier (the first one keeps it).
    void add(SettingsItem* item) { items.emplace(item->id(), item); }
    // The change pass: every queued item hands its marks to its widgets, then the list empties.
    void runChangePass()
    {
        passStarted = true;
        std::vector<SettingsItem*> list;
        list.swap(pending);
        for (SettingsItem* item : list)
            item->pushChangesToWidgets();
    }
};

// The tree's text area, allocated once per test (it is large).
inline std::unique_ptr<ItemData> makeItemData() { return std::make_unique<ItemData>(); }

// What the tree's first refresh leaves on an item of a page whose masks open every display slot:
// shown, listed and editable in each of them, with the control marks of that refresh taken. A new
// value item starts so already; a test that builds one alone runs this where the page's refresh
// would have run before the item is worked through a control or a command.
inline void openInEverySlot(SettingsItem& item)
{
    int32_t masks[SettingsItem::kSlotCount];
    std::fill(std::begin(masks), std::end(masks), -1);
    item.applySlotFlags(0, 0, -1, masks, masks);
    for (int slot = 0; slot < SettingsItem::kSlotCount; ++slot)
        item.takeControlChanged(slot);
}

// The item, opened in every slot (above): for a test's item factory.
template <class Item>
std::unique_ptr<Item> opened(std::unique_ptr<Item> item)
{
    openInEverySlot(*item);
    return item;
}
