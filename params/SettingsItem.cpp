#include "params/SettingsItem.h"

#include "core/Utf8.h"
#include "params/ItemBinding.h"
#include "params/ItemHost.h"
#include "params/ParamIdNames.h"
#include "params/Utf8Cut.h"
#include "params/ValueItem.h"
#include "params/ViewContext.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>

namespace {

constexpr std::size_t kLabelChars = ItemLabels::kLabelSize - 1;

// Item key and literal of the translation scan hold at most this many characters.
constexpr std::size_t kKeyChars = 127;
// A translated display label holds at most this many characters.
constexpr std::size_t kDisplayChars = 99;

// Item key and literal of a caption. In translation a '{' inside a literal is part of the
// literal; in export it goes to the key and starts literal mode again.
void buildKey(const char* label, bool braceAlwaysToKey, std::string& key, std::string& literal)
{
    key.clear();
    literal.clear();
    std::size_t n = 0;
    while (label[n] != '\0' && label[n] != '|' && n < kKeyChars)
        ++n;
    bool inLiteral = false;
    for (std::size_t i = 0; i < n; ++i) {
        const char c = label[i];
        if (c == '}') {
            if (key.size() < kKeyChars)
                key.push_back(c);
            inLiteral = false;
        } else if (inLiteral && !(braceAlwaysToKey && c == '{')) {
            if (literal.size() < kKeyChars)
                literal.push_back(c);
        } else {
            if (key.size() < kKeyChars)
                key.push_back(c);
            if (c == '{')
                inLiteral = true;
        }
    }
}

// The value format of a label: the text after its first '|' (empty without one).
std::string formatOf(const char* label)
{
    const char* bar = std::strchr(label, '|');
    return bar != nullptr ? std::string(bar + 1) : std::string();
}

} // namespace

SettingsItem::SettingsItem(ItemHost* model, ItemData* itemData, int32_t id, int32_t widgetKind,
                           const ItemLabels& labels)
    : model_(model), id_(id), widgetKind_(widgetKind), itemData_(itemData)
{
    const int count = std::clamp<int32_t>(labels.count, 0, kMaxLabels);
    sourceLabelCount_ = count;
    for (int i = 0; i < count; ++i) {
        copyLabel(sourceLabels_[i], labels.labels[i]);
        copyLabel(displayLabels_[i], labels.labels[i]);
    }
    displayLabelCount_ = count;
}

// The base's teardown, which the item classes' accounts call the base's destroy step: the
// destructor of every derived item ends in it, and a derived constructor that throws has it run
// by the language's unwinding of the part already built, so no derived class calls it by hand.
SettingsItem::~SettingsItem()
{
    // The bindings own themselves; only the lists' storage goes.
    std::vector<ItemBinding*>().swap(stateObservers_);
    std::vector<ItemBinding*>().swap(valueObservers_);
}

void SettingsItem::copyLabel(char* dst, const char* src)
{
    const std::size_t n = src != nullptr ? wholeCharacterLength(src, strnlen(src, kLabelChars)) : 0;
    if (n > 0)
        std::memcpy(dst, src, n);
    dst[n] = '\0';
}

char* SettingsItem::writeSlot(int slot, const char* text)
{
    char* buf = textSlot(slot);
    // An empty text is written at once: inlined with a literal "" at -O3, GCC 12 takes the cut's
    // look at the byte after the text for a read past the literal (-Warray-bounds).
    if (text == nullptr || text[0] == '\0') {
        buf[0] = '\0';
        return buf;
    }
    const std::size_t n = text != nullptr ? wholeCharacterLength(text, strnlen(text, ItemData::kSlotSize - 1)) : 0;
    if (n > 0 && buf != text)
        std::memmove(buf, text, n);
    buf[n] = '\0';
    return buf;
}

char* SettingsItem::storeUtf8Text(int slot, const std::vector<int32_t>& codePoints)
{
    return writeSlot(slot, codePointsToUtf8(codePoints).c_str());
}

const char* SettingsItem::sourceLabel(int i) const
{
    return (i >= 0 && i < sourceLabelCount_) ? sourceLabels_[i] : "";
}

const char* SettingsItem::displayLabel(int i) const
{
    return (i >= 0 && i < kMaxLabels) ? displayLabels_[i] : "";
}

// ---------------------------------------------------------------------------------------------
// Labels

char* SettingsItem::labelText(int slot, int n)
{
    if (n < 0 || n >= displayLabelCount_)
        return nullptr;
    char* buf = textSlot(slot);
    copyLabel(buf, displayLabels_[n]);
    return buf;
}

int32_t SettingsItem::labelPartLength(int slot)
{
    const char* t = labelText(slot, 0);
    if (t == nullptr)
        return 0;
    const char* bar = std::strchr(t, '|');
    return bar != nullptr ? static_cast<int32_t>(bar - t + 1) : static_cast<int32_t>(std::strlen(t));
}

const char* SettingsItem::valuePart(int slot, int n)
{
    const char* t = labelText(slot, n);
    if (t == nullptr)
        return nullptr;
    const char* bar = std::strchr(t, '|');
    return bar != nullptr ? bar + 1 : t + std::strlen(t);
}

const char* SettingsItem::labelPart(int slot, int n)
{
    char* t = labelText(slot, n);
    if (t == nullptr)
        return nullptr;
    if (char* bar = std::strchr(t, '|'))
        *bar = '\0';
    return t;
}

bool SettingsItem::hasNoValuePart() const
{
    const char* bar = std::strchr(displayLabels_[0], '|');
    return bar == nullptr || bar[1] == '\0';
}

void SettingsItem::translateLabels(const LanguageTable& table)
{
    if (!translatable_)
        return;
    displayLabelCount_ = sourceLabelCount_;
    for (int i = 0; i < sourceLabelCount_; ++i) {
        std::size_t k = 0;
        for (const char* s = sourceLabels_[i]; *s != '\0'; ++s)
            if (*s != '{' && *s != '}')
                displayLabels_[i][k++] = *s;
        displayLabels_[i][k] = '\0';
    }
    if (sourceLabelCount_ > 0 && sourceLabels_[0][0] != '\0') {
        std::string key;
        std::string literal;
        buildKey(sourceLabels_[0], false, key, literal);
        const bool hasFormat = std::strchr(sourceLabels_[0], '|') != nullptr;
        for (int m = 0; m < kMaxLabels; ++m) {
            const std::string* entry = nullptr;
            if (m == 0) {
                auto it = table.find(key);
                if (it != table.end()) {
                    // A key that itself reads as a variant key ("x.1") is not taken as variant 0.
                    const bool looksLikeVariant = key.size() > 2 && key[key.size() - 2] == '.';
                    if (looksLikeVariant)
                        continue;
                    entry = &it->second;
                } else {
                    auto it0 = table.find(key + ".0");
                    if (it0 != table.end())
                        entry = &it0->second;
                }
            } else {
                auto it = table.find(key + "." + static_cast<char>('0' + m));
                if (it != table.end())
                    entry = &it->second;
            }
            if (entry == nullptr)
                continue;
            std::string caption;
            for (std::size_t i = 0; i < entry->size(); ++i) {
                if ((*entry)[i] == '{' && i + 1 < entry->size() && (*entry)[i + 1] == '}') {
                    caption += literal;
                    ++i;
                } else {
                    caption.push_back((*entry)[i]);
                }
            }
            const bool emptyCaption = caption.empty();
            std::string label;
            if (!hasFormat) {
                label = firstWholeCharacters(caption, kDisplayChars);
            } else {
                const std::string format = m < sourceLabelCount_ ? formatOf(sourceLabels_[m]) : std::string();
                const std::size_t keep =
                    format.size() + 1 >= kDisplayChars ? 0 : kDisplayChars - format.size() - 1;
                label = firstWholeCharacters(caption, keep) + "|" + format;
                label = firstWholeCharacters(label, kDisplayChars);
            }
            std::memcpy(displayLabels_[m], label.data(), label.size());
            displayLabels_[m][label.size()] = '\0';
            if (m > 0)
                displayLabelCount_ = emptyCaption ? std::min(displayLabelCount_, m) : std::max(displayLabelCount_, m + 1);
        }
    }
    labelsChanged();
}

bool SettingsItem::labelForExport(int variant, std::string& key, std::string& text) const
{
    key.clear();
    text.clear();
    // Whether the item is on its page at the moment of the export does not matter, kept over
    // leaving out an item that is not shown: operators asked that every text the window draws be
    // in the export (issue 69 item 8, issue 93 "Languages kept"), and an item off its page now
    // (the close question until it is raised, the rows a page shows by its values) is drawn later
    // and translated on every load like any other; left out, it would stay English in a
    // translated window whenever the export was taken while it was hidden.
    if (!translatable_ || variant < 0 || variant >= std::max(displayLabelCount_, sourceLabelCount_))
        return false;
    std::string literal;
    buildKey(sourceLabelCount_ > 0 ? sourceLabels_[0] : "", true, key, literal);
    if (displayLabelCount_ > 1 || variant > 0) {
        key.push_back('.');
        key.push_back(static_cast<char>('0' + variant));
    }
    if (variant < displayLabelCount_ && displayLabels_[variant][0] != '\0') {
        const char* s = displayLabels_[variant];
        for (std::size_t i = 0; s[i] != '\0' && s[i] != '|';) {
            if (!literal.empty() && std::strncmp(s + i, literal.c_str(), literal.size()) == 0) {
                text += "{}";
                i += literal.size();
                if (s[i] != '\0') {
                    text.push_back(s[i]);
                    ++i;
                }
            } else {
                text.push_back(s[i]);
                ++i;
            }
        }
        const std::size_t bar = text.find('|');
        if (bar != std::string::npos)
            text.resize(bar);
    }
    // A key that starts with '%' is a label that is its value format alone, and one that starts
    // with '-' a section marker ("---AUDIO START---"): neither is a caption anyone reads, so a
    // translator is not given them. This is the label export's own rule (markers and format-only
    // labels are not exported), not a filter of the file writer's.
    return !key.empty() && key[0] != '%' && key[0] != '-';
}

// ---------------------------------------------------------------------------------------------
// Presentation state

bool SettingsItem::withdrawn() const
{
    return hideAtDefault_ && !keepShown_ && (!enabled_ || isAtDefault());
}

bool SettingsItem::isShownInSlot(int slot) const
{
    if (!shown_)
        return false;
    if (slot >= 0 && slotEnabled_.get(slot) == 0)
        return false;
    if (!hideAtDefault_ || keepShown_)
        return true;
    return enabled_ && !isAtDefault();
}

bool SettingsItem::effectiveVisible() const
{
    return visible_ && !withdrawn() && overrideVisible_;
}

bool SettingsItem::effectiveEnabled() const
{
    return enabled_ && !(disabledByBypass_ && bypassActive_);
}

bool SettingsItem::isShownInSlot0() const
{
    // The GUI override file's "hide" holds here as everywhere else on the local screen.
    if (!visible_ || !overrideVisible_ || slotEnabled_.get(0) == 0)
        return false;
    // The enabled state counts only for an item that hides at its default, although the
    // binding's refresh rule would hide every disabled item's widget. A disabled item's widgets
    // stay on the screen with their disabled look: a section's switch sits under the section's
    // heading, which is disabled while the switch is off, and hiding disabled widgets would take
    // away the very control that turns the section on (the Scheduler page lost its schedule
    // switch while the schedule was off, and with it the only way to turn it on). The
    // shown-when-restricted flag is a condition of its own: with it clear the item is not shown,
    // whatever its availability. That is the binding's own account of the predicate; the shell's
    // shorter account names the flag inside the availability alternative only (no item of this
    // edition clears it, so the two give the same screens).
    const bool available = !hideAtDefault_ || keepShown_ || (enabled_ && !isAtDefault());
    return available && availableWhenChanged_;
}

void SettingsItem::setAvailableWhenChanged(bool on)
{
    if (on == availableWhenChanged_)
        return;
    const bool wasShownHere = isShownInSlot0();
    noteChange();
    availableWhenChanged_ = on;
    if (isShownInSlot0() != wasShownHere) {
        visibilityMarks_.set(0, 1);
        queueUpdate();
    }
}

std::atomic<uint64_t> SettingsItem::s_changeGeneration {0};

SettingsItem* SettingsItem::setShown(bool on)
{
    if (shownFollowsEnabled_ || on == shown_)
        return this;
    noteChange();
    shown_ = on;
    if (model_ != nullptr && model_->isRunning())
        model_->markSlotsChanged(-1);
    return this;
}

void SettingsItem::setVisible(bool on)
{
    if (on == visible_)
        return;
    visible_ = on;
    visibilityMarks_.fill(1);
    queueUpdate();
}

SettingsItem* SettingsItem::withVisible(bool on)
{
    setVisible(on);
    return this;
}

void SettingsItem::setShownAndVisible(bool on)
{
    setShown(on);
    withVisible(on);
}

SettingsItem* SettingsItem::setEnabled(bool on)
{
    const bool wasEffectiveEnabled = effectiveEnabled();
    bypassActive_ = model_ != nullptr && model_->bypassProcessing();
    if (on != enabled_) {
        noteChange();
        const bool wasShown = isShownInSlot(-1);
        const bool wasVisible = effectiveVisible();
        enabled_ = on;
        updateEffectiveState(wasShown, wasVisible);
        if (visibleFollowsEnabled_)
            setVisible(enabled_);
        if (shownFollowsEnabled_ && shown_ != enabled_) {
            shown_ = enabled_;
            if (model_ != nullptr && model_->isRunning())
                model_->markSlotsChanged(-1);
        }
    }
    if (effectiveEnabled() != wasEffectiveEnabled) {
        enabledMarks_.fill(1);
        queueUpdate();
    }
    return this;
}

SettingsItem* SettingsItem::refreshEnabled()
{
    disabledByBypass_ = true;
    return setEnabled(enabled_);
}

SettingsItem* SettingsItem::setAvailability(bool hideAtDefault, bool keepShown)
{
    const bool wasShown = isShownInSlot(-1);
    const bool wasVisible = effectiveVisible();
    const bool wasShownHere = isShownInSlot0();
    if (hideAtDefault != hideAtDefault_ || keepShown != keepShown_)
        noteChange();
    hideAtDefault_ = hideAtDefault;
    keepShown_ = keepShown;
    updateEffectiveState(wasShown, wasVisible);
    // An item that is not available when changed can move on the local screen alone.
    if (isShownInSlot0() != wasShownHere && visibilityMarks_.get(0) == 0) {
        visibilityMarks_.set(0, 1);
        queueUpdate();
    }
    return this;
}

void SettingsItem::updateEffectiveState(bool wasShown, bool wasVisible)
{
    if (isShownInSlot(-1) != wasShown) {
        noteChange();
        if (model_ != nullptr && model_->isRunning())
            model_->markSlotsChanged(-1);
    }
    if (effectiveVisible() != wasVisible) {
        visibilityMarks_.fill(1);
        queueUpdate();
    }
}

void SettingsItem::setOverrideVisible(bool on)
{
    if (on == overrideVisible_)
        return;
    overrideVisible_ = on;
    visibilityMarks_.fill(1);
    queueUpdate();
}

void SettingsItem::setOverrideEditable(bool on)
{
    if (on == overrideEditable_)
        return;
    overrideEditable_ = on;
    // The lock changes whether the item takes input, so every display slot learns of its new
    // input state (the bound controls take their enabled state again: a locked button dims).
    markControlChanged(-1);
    // Every change of the lock marks the item changed for all display slots (what its controls
    // may do changed), an item without a value as well.
    markDirty(-1, false);
}

// ---------------------------------------------------------------------------------------------
// Change marks and the update queue

SettingsItem* SettingsItem::markDirty(int slot, bool force)
{
    valueMarks_.markBySlotRule(slot, force);
    queueUpdate();
    setLastChangeKind(5);
    return this;
}

void SettingsItem::queueUpdate()
{
    // Every change the widgets are told of passes here, bound or not.
    noteChange();
    if (!bound() || model_ == nullptr)
        return;
    // Claim the item before waiting so that a second caller on another thread returns here.
    if (queued_.exchange(true, std::memory_order_acq_rel))
        return;
    if (!model_->lockUpdateMutex(std::chrono::milliseconds(kMutexWaitMs))) {
        // Mend of a fault: the plain rule leaves `queued` set when the wait times out. The item
        // is then on no list, so no change pass ever clears the mark, every later change returns
        // at the claim above, and the item is never queued again: none of its changes reaches
        // its widgets for the rest of the run. So the claim is given back here; the item is not
        // appended, and its change marks stay set for its next change to queue it.
        queued_.store(false, std::memory_order_release);
        return;
    }
    std::vector<SettingsItem*>& pending = model_->pendingUpdates();
    const auto reserve = static_cast<std::size_t>(std::max<int32_t>(model_->boundItemCount(), 0));
    if (pending.capacity() < reserve)
        pending.reserve(reserve);
    pending.push_back(this);
    model_->unlockUpdateMutex();
}

bool SettingsItem::registerForTicks()
{
    if (tickListed())
        return true;
    if (model_ == nullptr || !wantsTicks())
        return false;
    if (!model_->lockTickMutex(std::chrono::milliseconds(kMutexWaitMs))) {
        queueUpdate();
        return false;
    }
    model_->tickItems().push_back(this);
    tickListed_.store(true, std::memory_order_release);
    model_->unlockTickMutex();
    return true;
}

void SettingsItem::pushChangesToWidgets()
{
    queued_.store(false, std::memory_order_release);
    // A live item whose registration timed out asks again.
    if (!tickListed() && bound() && wantsTicks())
        registerForTicks();
    if (visibilityMarks_.take(0) != 0)
        for (ItemBinding* b : valueObservers_)
            b->applyVisibility();
    if (enabledMarks_.take(0) != 0)
        for (ItemBinding* b : stateObservers_)
            b->notifyStateChanged();
    if (takeOptionsChanged(0))
        for (ItemBinding* b : valueObservers_)
            b->notifyOptionsChanged();
    if (valueMarks_.take(0) != 0)
        for (ItemBinding* b : valueObservers_)
            b->notifyValueChanged();
    if (takeControlChanged(0))
        for (ItemBinding* b : valueObservers_)
            b->applyEnabled();
}

// ---------------------------------------------------------------------------------------------
// Bindings

void SettingsItem::addValueObserver(ItemBinding* b)
{
    valueObservers_.push_back(b);
}

void SettingsItem::addStateObserver(ItemBinding* b)
{
    stateObservers_.push_back(b);
    if (!bound_.exchange(true, std::memory_order_acq_rel) && model_ != nullptr)
        model_->addBoundItem();
}

void SettingsItem::removeObserver(ItemBinding* b)
{
    // From the back: the bindings of a screen (thousands of pages of one item among them) go last
    // first, each found at once. A binding observes an item's values once and its state once, or
    // twice in a row when the item is its second item too; observers are only ever appended, so
    // such a pair stays side by side.
    const auto dropLast = [b](std::vector<ItemBinding*>& observers, bool pair) {
        const auto found = std::find(observers.rbegin(), observers.rend(), b);
        if (found == observers.rend())
            return;
        const auto end = found.base();
        auto begin = std::prev(end);
        if (pair && begin != observers.begin() && *std::prev(begin) == b)
            --begin;
        observers.erase(begin, end);
    };
    dropLast(valueObservers_, false);
    dropLast(stateObservers_, true);
}

// ---------------------------------------------------------------------------------------------
// Options

void SettingsItem::applyPendingValue()
{
    const char* text = pendingText();
    if (keepsValueAsText() || (text != nullptr && text[0] != '\0')) {
        // Copied first: the text setter may replace the text it is given.
        // Counted and copied by hand: GCC 12 at -O3 takes strncpy into a buffer one longer than
        // the count for a cut string (-Wstringop-truncation) once it sees the 128-character label.
        char kept[kPendingTextChars + 1] = {};
        std::size_t length = 0;
        while (text != nullptr && length < static_cast<std::size_t>(kPendingTextChars) && text[length] != '\0')
            ++length;
        if (length > 0)
            std::memcpy(kept, text, length);
        // The text setter alone: a new list is no load, so the last-loaded value, which
        // "Reset to last loaded value" goes back to, stays what the last load gave.
        selectFromText(-1, kept);
    } else if (const int64_t number = pendingNumber(); number != kNoPendingNumber) {
        setIntValue(number);
    }
    valueMarks_.set(SlotFlags::kForce, 0);
}

bool SettingsItem::isEnumIndexInvalid(int32_t index) const
{
    const int32_t count = optionCount();
    if (count > 0 && index >= 0 && index < count)
        return false;
    // A negative index is invalid: the check's own rule passes only 0 up to one below the count,
    // and that rule holds over the shorter account of it that lets a negative index through on
    // an item with options. The callers index the option table with what passes here, so a
    // negative index would read before its start. It gets no report.
    // Only an item with options reports: the don't-show flags are choice items built with no
    // option list at all, and every look at one of them would report a fault it does not have.
    // Only a plain choice item (TYPE_ENUM) reports, as the operation itself is defined; the
    // other kinds that share it (the action lists among them) and an item standing at its
    // unknown option get no line.
    if (count > 0 && index >= count && !isUnknownActive() && widgetKind_ == 12 /* TYPE_ENUM */)
        std::fprintf(stderr, "Enum %s index is %d/%d while unknown is not active\n", IdNameTable(id_), index, count);
    return true;
}

int32_t SettingsItem::optionIndexOf(int32_t value) const
{
    const int32_t count = optionCount();
    if (value == -9999 || count <= 0)
        return count;
    for (int32_t i = 0; i < count; ++i)
        if (optionValueAt(i) == value)
            return i;
    return count;
}

// ---------------------------------------------------------------------------------------------
// Popups

bool SettingsItem::showPopup(ItemHost& host, int32_t target, bool on)
{
    if (target == -1)
        return false;
    if (target == 14465 /* PARAM_WARNING_LIVEWIRE_48KHZ */) {
        // Only when input 1 is the device that needs 48 kHz and the rate is not 48000 yet.
        SettingsItem* device = host.itemById(9051 /* NOSAVEPARAM_INPUT1_Device */);
        if (device == nullptr)
            return false;
        const int32_t index = device->isUnknownActive() ? device->optionCount()
                                                        : device->optionIndexOf(static_cast<int32_t>(device->currentValue()));
        if (device->isEnumIndexInvalid(index) || device->optionValueAt(index) != -299998)
            return false;
        SettingsItem* rate = host.itemById(500 /* PARAM_INPUT_SampleRate */);
        if (rate != nullptr && rate->currentValue() == 48000)
            return false;
    }
    SettingsItem* popup = host.itemById(target);
    if (popup == nullptr) {
        std::fprintf(stderr, "Popup %s does not exist\n", IdNameTable(target));
        return false;
    }
    popup->trigger(on);
    return true;
}

void SettingsItem::afterChangePopup(int32_t target)
{
    if (model_ == nullptr)
        return;
    showPopup(*model_, target, true);
    model_->setParsetUpdatePending();
    model_->setSettingsDirty();
    model_->signalAutosave();
}

bool SettingsItem::showHelp()
{
    if (model_ == nullptr)
        return true;
    SettingsItem* popup = model_->itemById(kHelpBoxId);
    if (popup == nullptr)
        return true;
    const char* caption = labelPart(0, 0);
    popup->setTitle(caption != nullptr ? caption : "");
    popup->setText(id_ >= 0 && id_ < 14639 ? model_->helpText(id_).c_str() : "");
    popup->trigger(true);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Virtual operations of the base

void SettingsItem::applySlotFlags(int32_t requiredLevel, int32_t level, int32_t mask, const int32_t* viewMasks,
                                  const int32_t* activeMasks)
{
    (void)activeMasks;
    if (viewMasks == nullptr)
        return;
    for (int i = 0; i < kSlotCount; ++i) {
        const bool visibleNow = (viewMasks[i] & mask) != 0 && (!ownSlotOnly_ || i == ownSlot_);
        if (static_cast<uint8_t>(visibleNow) != slotEnabled_.get(i)) {
            slotEnabled_.set(i, visibleNow ? 1 : 0);
            if (visible_) {
                visibilityMarks_.markBySlotRule(i, true);
                queueUpdate();
            }
        }
        const bool listedNow = visibleNow && level >= requiredLevel;
        if (static_cast<uint8_t>(listedNow) != slotShown_.get(i)) {
            slotShown_.set(i, listedNow ? 1 : 0);
            if (shown_ && model_ != nullptr && model_->isRunning())
                model_->markSlotsChanged(i);
        }
    }
}

int32_t SettingsItem::handleCommand(ViewContext& requester, const int32_t* words, int32_t count, ViewContext& outcome)
{
    (void)requester;
    (void)words;
    (void)count;
    (void)outcome;
    return 0;
}

void SettingsItem::exportState(ViewContext& view, ViewContext& exportContext, StateWords& out)
{
    (void)view;
    (void)exportContext;
    (void)out;
}

void SettingsItem::exportValue(StateWords& out)
{
    (void)out;
}

int32_t SettingsItem::valueClass() const
{
    switch (widgetKind_) {
    case 21: return 1;  // TYPE_WAVE
    case 23: return 2;  // TYPE_MPX
    case 45: return 3;  // TYPE_RF
    case 17: return 4;  // TYPE_PEQ
    case 18: return 5;  // TYPE_DISPLAYONE
    case 19: return 6;  // TYPE_DISPLAYTWO
    case 3: case 4: case 5: case 6: case 7: case 8:
        return 7;       // TYPE_FLOAT .. TYPE_TILT, TYPE_INT
    case 9: return 9;   // TYPE_HEX
    case 10: return 10; // TYPE_DEC
    case 16: case 34: case 46:
        return 11;      // TYPE_STRING, TYPE_WARNINGMINI, TYPE_DISPLAYTEXT
    case 12: case 13:
        return 12;      // TYPE_ENUM, TYPE_ENUMACTION
    case 26: return 15; // TYPE_MBBANDS
    case 30: return 16; // TYPE_BUTTON
    case 48: return 17; // TYPE_SPECTRUM
    case 11: return 18; // TYPE_PRESETS
    case 49: return 19; // TYPE_ZORVIKKOEKERROR
    case 50: return 20; // TYPE_KSTRRECEIVER
    case 15: case 40:
        return 21;      // TYPE_SUBLEVEL, TYPE_HR
    case 20: return 22; // TYPE_DISPLAYDBS
    case 52: return 23; // TYPE_LINK
    case 53: return 25; // TYPE_LISTMANAGER
    case 22: return 26; // TYPE_DCWAVE
    default: return 0;
    }
}

bool SettingsItem::restoreByUser(int32_t kind)
{
    const bool changed = restoreStored(kind, true);
    if (changed && model_ != nullptr)
        model_->setValuesRestored();
    return changed;
}

bool SettingsItem::isHighlightedInSlot(int slot) const
{
    (void)slot;
    // Mend of a fault: with a plain false here, every binding of a kind that keeps the base would
    // hand false to its widget's setEnabled on each refresh, and those widgets include the menus'
    // header buttons (bound to RuleItems): they would stand disabled for good and refuse the press
    // that opens and closes their menus. The base answers the item's enabled state instead, so
    // such a button is dimmed only while its menu's item is disabled. Meters, notices and
    // read-outs ignore the answer either way.
    return effectiveEnabled();
}

uint8_t SettingsItem::slotFlag(int32_t selector, int slot) const
{
    if (selector == 1)
        return slotEnabled_.get(slot);
    return 0;
}

bool SettingsItem::isEditableInSlot(int slot) const
{
    // The editable byte and its per-slot bytes belong to the value part (ValueItem); a plain
    // item has none set, so no display edits it.
    (void)slot;
    return false;
}

void SettingsItem::trigger(bool on)
{
    setShown(on);
    setVisible(on);
}

float SettingsItem::currentFloat(const SettingsItem* item)
{
    if (item == nullptr)
        return 0.0f;
    if (const auto* value = dynamic_cast<const ValueItem<float>*>(item))
        return value->current();
    return static_cast<float>(item->currentValue());
}

int32_t SettingsItem::currentInt(const SettingsItem* item)
{
    return item != nullptr ? static_cast<int32_t>(item->currentValue()) : 0;
}

// The low byte of the value, as the item's own account of the query gives it (an enabled item
// holding 256 is off); the shorter accounts of the pages say only "not 0".
bool SettingsItem::isEnabledAndOn() const
{
    return enabled() && (currentValue() & 0xFF) != 0;
}

bool SettingsItem::isEffectivelyOff() const
{
    // A link always goes to an item built earlier (followLink), so the walk reaches an end.
    const SettingsItem* item = this;
    while (item->followLink() != nullptr)
        item = item->followLink();
    return currentFloat(item) <= kEffectivelyOffLimit;
}
