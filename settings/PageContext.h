#pragma once

#include "settings/PageEnvironment.h"
#include "settings/PageRow.h"

#include <cstdint>
#include <string>

class SettingsItem;
class SettingsTree;
struct WalkFrame;

// Which walk of a page is running.
enum class PagePass : uint8_t { Build, First, Enabled, PageState, Readout, AfterValue };

// What a row's rules see: the tree, the shared environment, the pass, the row and its item, and
// a few flags that rows of one walk hand on to later rows (a group's force flags collected
// until its last row acts on them). Other items are reached by identifier; an item that is not
// registered (yet) reads as missing: off, 0 and the empty text, and setting it does nothing.
class PageContext {
public:
    PageContext(SettingsTree& tree, PageEnvironment& env, PagePass pass, WalkFrame& frame);

    // What lies past the tree's items: the tree itself (its queries ask the program), the
    // shared environment, the live values and the links to the running program. Reaching any
    // of them is noted (readOutside): a result that may follow state outside the items.
    SettingsTree& tree() const { outside_ = true; return tree_; }
    PageEnvironment& env() const { outside_ = true; return env_; }
    PageLiveValues& live() const { outside_ = true; return env_.live(); }
    PageLinks& links() const { outside_ = true; return env_.links(); }
    bool readOutside() const { return outside_; }
    // Starts a new watch of readOutside (per row).
    void clearReadOutside() { outside_ = false; }
    PagePass pass() const { return pass_; }
    WalkFrame& frame() const { return frame_; }
    // The level the tree grants in every display slot (-1).
    int32_t grantedLevel() const;
    // The builder's current group record (the walk frame's), which an item that takes group
    // labels copies as it is constructed.
    const ShortItemLabels& groupLabels() const;

    // The row being walked and its item.
    const PageRow& row() const { return *row_; }
    SettingsItem& item() const { return *item_; }
    void setRow(const PageRow& row, SettingsItem* item) { row_ = &row; item_ = item; }

    // --- Other items by identifier ---
    SettingsItem* find(int32_t id) const;
    // Enabled and the low byte of the value not 0 / enabled and 0.
    bool on(int32_t id) const;
    bool enabledOff(int32_t id) const;
    // The current value (option value, switch 0/1, the low 32 bits of a 64-bit item) and as float.
    int32_t value(int32_t id) const;
    float floatValue(int32_t id) const;
    // Reads and clears the forced-refresh flag (display slot 30); false for a missing item.
    bool takeForce(int32_t id) const;
    // Setters through the items' value setters.
    void setInt(int32_t id, int64_t value) const;
    // The text of a text-value item; an identifier whose item is of another class (or none)
    // changes nothing. The helper serves any identifier a pass names, so it tests the class
    // itself rather than converting blindly as SettingsTree::itemObjectById does.
    void setText(int32_t id, const std::string& text) const;
    // Visible flag through withVisible.
    void visible(int32_t id, bool on) const;

    // --- The row's own item ---
    int32_t itemValue() const;
    bool takeItemForce() const;
    void itemVisible(bool on) const;

    // --- Flags collected by rows of one walk ---
    bool themeChanged = false;
    bool layoutChanged = false;
    bool throughputChanged = false;
    bool latencyChanged = false;
    bool preferenceChanged = false;
    bool manualChange = false;
    bool scheduleChanged = false;
    bool rowChanged = false;

private:
    SettingsTree& tree_;
    PageEnvironment& env_;
    PagePass pass_;
    WalkFrame& frame_;
    const PageRow* row_ = nullptr;
    SettingsItem* item_ = nullptr;
    mutable bool outside_ = false;
};
