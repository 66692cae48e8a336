#include "settings/RurezPageRefresh.h"

#include "dsp/chain/SharedRurezSettings.h"
#include "params/StringItem.h"
#include "params/ValueItem.h"
#include "settings/ItemStates.h"
#include "settings/SettingsTree.h"

#include <cstring>
#include <thread>
#include <utility>

namespace {

// The page's items by their position in the builder's registration order.
enum Row : int {
    kPage,
    kSwitch,
    kServerHeading,
    kDataHeading,
    kOpenHeading,
    kClosedHeading,
    kThreshold,
    kLevel,
    kHost,
    kPort,
    kPiOpen,
    kPiClosed,
    kMethodOpen,
    kMethodClosed,
    kAfAOpen,
    kAfAClosed,
    kAfBMainOpen,
    kAfBMainClosed,
    kAfBSameOpen,
    kAfBSameClosed,
    kAfBRegionalOpen,
    kAfBRegionalClosed,
    kRadioTextOpen,
    kRadioTextClosed,
    kRepeatInterval,
    kActivePi,
    kStatus,
    kNextPage,
    kRowCount
};
static_assert(kRowCount == RurezPageRefresh::kItemCount, "one row per item of the page");

// Every item of the page belongs to the same page category.
constexpr int32_t kCategoryMask = 0x8;

// The operating-mode level from which each row is active in a display slot (100: above every
// mode, for the headings).
constexpr int32_t kRequiredLevels[kRowCount] = {
    1, 0, 100, 100, 100, 100, 1, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
};

// AF method values of the option list: 1 "A", 2 "B".
constexpr int32_t kMethodA = 1;
constexpr int32_t kMethodB = 2;

// The AF lists with the state they belong to and the method that shows them.
struct AfListRow {
    int row;
    int state;
    int32_t method;
};
constexpr AfListRow kAfLists[] = {
    {kAfAOpen, 0, kMethodA},          {kAfAClosed, 1, kMethodA},
    {kAfBMainOpen, 0, kMethodB},      {kAfBMainClosed, 1, kMethodB},
    {kAfBSameOpen, 0, kMethodB},      {kAfBSameClosed, 1, kMethodB},
    {kAfBRegionalOpen, 0, kMethodB},  {kAfBRegionalClosed, 1, kMethodB},
};

// Copies an item's text into a record field: at most size - 1 bytes, byte for byte (line feeds
// and all), the rest of the field cleared so the record holds nothing of an older, longer text.
template <std::size_t N>
void copyText(SettingsItem* item, char (&field)[N])
{
    const auto* text = dynamic_cast<const StringItem*>(item);
    if (text == nullptr)
        return;
    const std::string& value = text->text();
    const std::size_t n = strnlen(value.c_str(), std::min(value.size(), N - 1));
    std::memcpy(field, value.data(), n);
    std::memset(field + n, 0, N - n);
}

int32_t currentInt(const SettingsItem* item)
{
    return static_cast<int32_t>(item->currentValue());
}

} // namespace

RurezPageRefresh::RurezPageRefresh(RurezPageLink link) : link_(std::move(link)) {}

std::array<SettingsItem*, RurezPageRefresh::kItemCount> RurezPageRefresh::takePage(SettingsTree& tree,
                                                                                   WalkFrame& frame) const
{
    std::array<SettingsItem*, kItemCount> items{};
    for (SettingsItem*& item : items)
        item = tree.takeItem(frame);
    return items;
}

void RurezPageRefresh::refreshSlots(SettingsTree& tree, WalkFrame& frame)
{
    const auto items = takePage(tree, frame);
    for (int row = 0; row < kRowCount; ++row)
        items[row]->applySlotFlags(kRequiredLevels[row], frame.grantedLevel, kCategoryMask, frame.slotCategoryMasks,
                                   frame.slotSecondMasks);
    applyAfVisibility(items);
    showReadouts(items);
}

void RurezPageRefresh::applyValues(SettingsTree& tree, WalkFrame& frame)
{
    const auto items = takePage(tree, frame);
    applyAfVisibility(items);
    if (link_.settings != nullptr)
        link_.settings->update([&items](RurezSettings& record) { copyValues(items, record); });
}

void RurezPageRefresh::refreshReadouts(SettingsTree& tree, WalkFrame& frame)
{
    applyStateRules(takePage(tree, frame));
}

void RurezPageRefresh::refreshEnabled(SettingsTree& tree, WalkFrame& frame)
{
    const auto items = takePage(tree, frame);
    for (int row = 0; row < kRowCount; ++row) {
        SettingsItem* item = items[row];
        if (SettingsTree::keepsEnabledState(*item))
            continue;
        // Read per row: the switch carries this run's enabled state once its own row is done.
        const int32_t methods[2] = {currentInt(items[kMethodOpen]), currentInt(items[kMethodClosed])};
        item->setEnabled(rowEnabled(row, isEnabledAndOn(items[kSwitch]), methods));
    }
    applyStateRules(items);
}

void RurezPageRefresh::refreshAfterValues(SettingsTree& tree, WalkFrame& frame)
{
    applyStateRules(takePage(tree, frame));
}

bool RurezPageRefresh::rowEnabled(int row, bool switchOn, const int32_t (&methods)[2])
{
    if (row == kSwitch)
        return true;
    if (!switchOn)
        return false;
    for (const AfListRow& list : kAfLists) {
        if (list.row == row)
            return methods[list.state] == list.method;
    }
    return true;
}

void RurezPageRefresh::applyStateRules(const std::array<SettingsItem*, kItemCount>& items) const
{
    applyAfVisibility(items);
    showReadouts(items);
}

void RurezPageRefresh::applyAfVisibility(const std::array<SettingsItem*, kItemCount>& items)
{
    const int32_t methods[2] = {currentInt(items[kMethodOpen]), currentInt(items[kMethodClosed])};
    for (const AfListRow& list : kAfLists)
        items[list.row]->withVisible(afListVisible(methods[list.state], list.method));
}

void RurezPageRefresh::showReadouts(const std::array<SettingsItem*, kItemCount>& items) const
{
    items[kActivePi]->setIntValue(activePi());
    if (auto* status = dynamic_cast<StringItem*>(items[kStatus]))
        status->setValue(lastResult());
}

void RurezPageRefresh::copyValues(const std::array<SettingsItem*, kItemCount>& items, RurezSettings& out)
{
    out.enabled = items[kSwitch]->currentValue() != 0 ? 1 : 0;
    if (const auto* threshold = dynamic_cast<const ValueItem<float>*>(items[kThreshold]))
        out.threshold = threshold->current();
    copyText(items[kHost], out.host);
    out.port = currentInt(items[kPort]);
    for (int state = 0; state < 2; ++state) {
        out.piCode[state] = currentInt(items[kPiOpen + state]);
        out.afMethod[state] = currentInt(items[kMethodOpen + state]);
        copyText(items[kAfAOpen + state], out.afAList[state]);
        copyText(items[kAfBMainOpen + state], out.afBMain[state]);
        copyText(items[kAfBSameOpen + state], out.afBSame[state]);
        copyText(items[kAfBRegionalOpen + state], out.afBRegional[state]);
        copyText(items[kRadioTextOpen + state], out.radioText[state]);
    }
    // The page keeps whole seconds.
    out.repeatInterval = static_cast<float>(items[kRepeatInterval]->currentValue());
}

RurezSettings RurezPageRefresh::initialSettings() const
{
    RurezSettings settings;
    // Only the settings side publishes; a read that meets a publish simply tries again.
    if (link_.settings != nullptr)
        while (!link_.settings->tryRead(settings))
            std::this_thread::yield();
    return settings;
}

int32_t RurezPageRefresh::activePi() const
{
    return link_.activePi ? link_.activePi() : 0xFFFF;
}

std::string RurezPageRefresh::lastResult() const
{
    if (!link_.lastResult)
        return {};
    std::string text = link_.lastResult();
    if (text.size() > kMaxResultLength)
        text.resize(kMaxResultLength);
    return text;
}
