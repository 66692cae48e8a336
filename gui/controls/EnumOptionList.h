#pragma once

#include "gui/controls/EnumItemBinding.h"
#include "gui/toolkit/TreeList.h"

#include <unordered_map>

template <class Router>
class DropDown;

// The option list of an enumerated setting shown as a list (the sound-card device choices): a
// tree list whose rows are the item's options, grouped under heading rows that cannot be chosen.
// An option's group level says where it goes: 1 a heading at the top, 2 a heading under the
// last level-1 heading, 0 an option under the last heading of the current level, below 0 an
// option at the top (the unknown option "... (not detected)" has -1, and so it never sits under
// a heading). A heading is shown only while an option under it is. Row widgets are kept per
// value for the list's life: a rebuild reattaches the row of every value it met before (the
// unknown row of a device choice comes back as the same widget) and only makes rows for new
// values. Choosing a row hands its value to the item, runs the item's after-choice hook and
// closes the drop-down; the item's own rules decide what it takes (the unknown row leaves a held
// device as it is; an option that vanished becomes a device list's unknown choice), and the hook
// and the close follow whatever it did. The drop-down's two value labels show the current
// option's text, and nothing while that text is empty.
class EnumOptionList : public TreeList<int32_t> {
public:
    EnumOptionList(const GuiContext& context, SettingsItem* item, DropDown<Router>* dropDown, SettingsItem* secondItem);
    ~EnumOptionList() override;

    EnumItemBinding& binding() { return binding_; }
    // Rebuilds the rows from the item's options; returns the number of rows created.
    int32_t rebuild();
    // The row widget kept for a value (null when none was ever made).
    TreeNode* rowOfValue(int32_t value) const;
    // The bucket count of the rows-by-value table.
    size_t rowByValueBucketCount() const { return rowByValue_.bucket_count(); }
    // A new row for the value under the parent row (null: a top row). Both are found by value
    // from now on; an option row can be chosen, a heading row cannot.
    TreeNode* addHeadingRow(const std::string& caption, int32_t value, TreeNode* parentRow);
    TreeNode* addOptionRow(const std::string& caption, int32_t value, TreeNode* parentRow);
    void pick();

    // --- The item binding's calls ---

    void auxiliaryUpdate() override { rebuild(); }
    void update() override;
    void childrenChanged() override;
    void setEnabled(bool enabled) override;
    bool applyHidden(bool notify) override;

    // --- Router and row-host hooks ---

    using Widget::refresh;
    // Before the list opens: the item refreshes its options.
    void refresh() override;
    void activate(HostWindow* window) override;
    void toggle(HostWindow* window) override { activate(window); }
    void widthsChanged() override;
    // The list's label figure is measured again; a new figure goes to the value labels.
    void labelWidthChanged() override;
    // The drop-down's value labels keep room for the list's text capacity (its label width).
    void textCapacityChanged();

protected:
    void topRowAdded(const TreeNode& row) override;

private:
    // The steps both kinds of new row share.
    TreeNode* addValueRow(const std::string& caption, int32_t value, TreeNode* parentRow);
    // The kept row of the value, with its new caption, back under the parent row; null when the
    // value has none yet.
    TreeNode* reattachRow(const std::string& caption, int32_t value, TreeNode* parentRow);

    DropDown<Router>* dropDown_;
    std::unordered_map<int32_t, TreeNode*> rowByValue_;
    EnumItemBinding binding_;
};
