#pragma once

#include "params/ButtonAction.h"
#include "params/SettingsItem.h"

#include <atomic>

// A push button of the settings pages (TYPE_BUTTON): no value, only an action of the model.
// Every press runs the operation anew; the one state of a press it keeps is the pressed flag,
// which an operation that ends the process (the crash button) sets first, so that the item
// records what was pressed when the crash handling takes over. The button controls hold the
// item's action (a ButtonAction, its first member) and run it on a click.
// The button is at the same time a model action: its action part (a ButtonAction, which
// derives from ModelAction and replaces only the run) comes right after the settings item's
// part, as the button item's own record has it, a member rather than a second base. So the
// button's one base chain stays the settings item's (every item pointer, the item tables and the
// virtual calls of SettingsItem see a plain item), and the action's own run, text and
// destruction cannot clash with the item's names. The controls make the same calls on action()
// and get the same results as on a derived action, and the action lives and goes with its
// button.
class ButtonItem : public SettingsItem {
public:
    // The caption (label 0 up to its first "|") becomes the action's text.
    ButtonItem(ItemHost* model, ItemData* itemData, int32_t id, ModelAction::Operation operation,
               const ItemLabels& labels);

    // The action the button controls run on a click; its text is the caption.
    ButtonAction& action() { return action_; }
    const ButtonAction& action() const { return action_; }

    // Base rule, then the per-slot control flags from the masks.
    void applySlotFlags(int32_t requiredLevel, int32_t level, int32_t mask, const int32_t* viewMasks,
                        const int32_t* activeMasks) override;
    // A command from a display (at least one word) runs the action for the outcome context's slot.
    int32_t handleCommand(ViewContext& requester, const int32_t* words, int32_t count, ViewContext& outcome) override;
    // Control on, the slot's flag (slot < 0: any) and the GUI override does not block the item.
    // Whether an operation is bound plays no part here: that is tested where a press runs
    // (ButtonAction::run), so a button without an operation shows as usable and does nothing.
    bool isHighlightedInSlot(int slot) const override;
    // A change marks only the any-slot mark (entry 30).
    SettingsItem* setHighlighted(bool on) override;
    // Slot rule, force mark, queue.
    void markControlChanged(int slot) override;
    bool takeControlChanged(int slot) override { return controlChanged_.take(slot) != 0; }
    // The action's text follows the caption of the display labels (a language was loaded). An
    // operation beyond those the button's own account replaces, the mend of a control that would
    // keep showing the English caption after a language is loaded (every button control shows
    // its action's text, which the item made once from the untranslated label).
    void labelsChanged() override;
    // Switching the button on (the tray's About command) runs its action for the local screen;
    // the button itself stays as it is shown, and switching it off does nothing.
    void trigger(bool on) override;

    // Set by an operation that ends the process before it does so (the crash button); false
    // from construction, nothing clears it. Any thread.
    bool pressed() const { return pressed_.load(std::memory_order_relaxed); }
    void setPressed() { pressed_.store(true, std::memory_order_relaxed); }

private:
    ButtonAction action_;
    bool controlEnabled_ = true;
    SlotFlags controlEnabledIn_{1};
    SlotFlags controlChanged_;
    // Not a state of the button's use: the crash button's operation ends the process, and the
    // crash handling that takes over reads which button was pressed from here.
    std::atomic<bool> pressed_{false};
};
