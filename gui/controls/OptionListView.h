#pragma once

#include "gui/toolkit/BoxContainer.h"
#include "gui/toolkit/InputRouter.h"
#include "gui/toolkit/TextLabel.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

class OptionListView;

// One row of an option list: a text label for one choice, identified by its key.
class OptionRow : public TextLabel {
public:
    OptionRow(OptionListView* owner, const std::vector<int32_t>& text);
    OptionListView* owner() const { return owner_; }
    bool applyHidden(bool notify) override;
    void refreshText() override;

private:
    OptionListView* owner_;
};

// The visibility filter of option rows: a row is shown exactly while it has a key. Entering or
// erasing a row's key asks the row's list, which looks the row up in its row-to-key map.
template <>
struct RowTraits<OptionRow> {
    static Widget* hitTarget(OptionRow* row) { return row; }
    static Widget* expander(OptionRow*) { return nullptr; }
    static bool expanderShown(OptionRow*) { return false; }
    static bool isCollapsed(OptionRow*) { return false; }
    static void setCollapsed(OptionRow*, bool) {}
    static OptionRow* parentOrSelf(OptionRow* row) { return row; }
    static bool hasCheckBox(OptionRow*) { return false; }
    static void applyVisibilityFilter(OptionRow* row, bool entered);
};

// The column of choices a drop-down shows while it is open: one text row per choice, each with
// a 32-bit key. The embedded input router moves the focus row with the pointer and the keys,
// keeps the chosen key, highlights the row of the current value when it selects by value, and
// calls the list back when a row is chosen. Rows are kept per key for the list's whole life: a
// rebuild reuses the row of every key it has shown before and only resets its text, so a list
// whose options come and go makes a row once per key. Outsiders cannot add children.
// The embedded router is the list's base part, as every router-based list of the toolkit holds
// its router (the router is a part of the list object, not a separate one): the drop-down holds
// the list through it, and deleting it through the router deletes the list.
class OptionListView : public BoxContainer, public InputRouter<OptionRow, int32_t> {
public:
    using Router = InputRouter<OptionRow, int32_t>;
    // A choice of a rebuild: its text and key.
    using Choice = std::pair<std::string, int32_t>;

    // selectsByValue: the router highlights the current value's row; mode: the row look (the
    // style code of the owning control).
    OptionListView(const GuiContext& context, bool selectsByValue, int16_t mode);
    ~OptionListView() override;

    // A new row for the key (a second row for a key takes the key's place in the key map).
    OptionRow* addRow(const std::vector<int32_t>& codePoints, int32_t key);
    // The same for a UTF-8 text (the preset browser's fixed choices), decoded into code points.
    OptionRow* addRow(const std::string& text, int32_t key);
    // Makes the choices the list's rows, in this order, reusing the row of every key met before;
    // returns the number of rows it had to create.
    int32_t placeRows(const std::vector<Choice>& choices);
    // Every row the list ever made (the rows of vanished keys included).
    const std::vector<std::unique_ptr<OptionRow>>& ownedRows() const { return ownedRows_; }
    // The row of a key, shown or cached. A key the list never met is entered with no row (null),
    // and the row a rebuild then makes for it takes that entry.
    OptionRow* rowOfKey(int32_t key);
    int16_t mode() const { return mode_; }
    const GuiContext& context() const { return context_; }
    // The glyph room of the longest shown row plus the ellipsis; 0 without shown rows.
    int32_t glyphReserve() const { return glyphReserve_; }
    void recomputeGlyphReserve();
    // The filter's call after it entered or erased the row's key: the row is hidden exactly
    // while it has no entry in the row-to-key map. True when the row's hide request changed.
    bool applyRowVisibility(OptionRow* row);
    // The hooks of a change of a row's hidden state or text (onRowsResized) and of the glyph
    // reserve (onGlyphReserveChanged), empty here and filled by the enum lists. They are the
    // router's own two slots for such changes, which the toolkit calls widthsChanged and
    // labelWidthChanged: the rows and the rebuild call them through the router, and a holder of
    // the router alone (the drop-down's option source) reaches the list's hooks by them.
    void widthsChanged() final { onRowsResized(); }
    void labelWidthChanged() final { onGlyphReserveChanged(); }
    virtual void onRowsResized() {}
    virtual void onGlyphReserveChanged() {}

    // --- Widget ---

    void addChild(Widget* child) override { (void)child; }
    bool removeChild(Widget* child) override;
    void removeAllChildren() override;
    void setEnabled(bool enabled) override;
    bool canReleaseCapture() override { return Router::pointerLeftAnchor(); }

    // --- RowNavigation ---

    int32_t captionColumnWidth() const override;
    int32_t lineWidth() const override { return captionColumnWidth(); }
    bool isEmpty() const override { return children_.empty(); }
    OptionRow* parentRow(OptionRow* row) override { return rowBefore(row); }
    OptionRow* rowBefore(OptionRow* row) override { return previousRow(rows(), row); }
    OptionRow* rowAfter(OptionRow* row) override { return nextRow(rows(), row); }

protected:
    GuiContext context_;
    int16_t mode_;
    int32_t glyphReserve_ = 0;
    std::vector<std::unique_ptr<OptionRow>> ownedRows_;
};

inline void RowTraits<OptionRow>::applyVisibilityFilter(OptionRow* row, bool entered)
{
    // The map itself says whether the row is shown, whatever the caller did to it.
    (void)entered;
    row->owner()->applyRowVisibility(row);
}
