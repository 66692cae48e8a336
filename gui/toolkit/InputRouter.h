#pragma once

#include "gui/host/HostWindow.h"
#include "gui/host/WindowEvents.h"
#include "gui/toolkit/Delegate.h"
#include "gui/toolkit/MaskedHashMap.h"
#include "gui/toolkit/Widget.h"

#include <vector>

// What the input router needs to know about a kind of row. Plain rows are ordinary widgets;
// tree rows (TreeNode) specialise it with their expander, collapse state, parent and check box.
template <class Row>
struct RowTraits {
    static Widget* hitTarget(Row* row) { return row; }
    static Widget* expander(Row*) { return nullptr; }
    static bool expanderShown(Row*) { return false; }
    static bool isCollapsed(Row*) { return false; }
    static void setCollapsed(Row*, bool) {}
    static Row* parentOrSelf(Row* row) { return row; }
    static bool hasCheckBox(Row*) { return false; }
    static void applyVisibilityFilter(Row*, bool) {}
};

// The row operations through which the router asks its list, and through which others ask the
// list about its rows (the list derives from the router and implements them).
template <class Row>
class RowNavigation {
public:
    virtual ~RowNavigation() = default;
    // The list's widest caption column and widest row line; drop-downs size
    // their panel by them.
    virtual int32_t captionColumnWidth() const = 0;
    virtual int32_t lineWidth() const = 0;
    // Notifications after those widths or the widest row label changed.
    virtual void widthsChanged() {}
    virtual void labelWidthChanged() {}
    virtual bool isEmpty() const = 0;
    // Called by drop-downs before they open the list.
    virtual void refresh() {}
    // The focused row was activated with the pointer (after its value became the current one),
    // or with Return or Space.
    virtual void activate(HostWindow* window) { (void)window; }
    virtual void toggle(HostWindow* window) { activate(window); }
    // The row that Left, Up and Down move to from a row.
    virtual Row* parentRow(Row* row) = 0;
    virtual Row* rowBefore(Row* row) = 0;
    virtual Row* rowAfter(Row* row) = 0;

    // The entry before the row's first occurrence in the vector, for rowBefore: the row itself
    // for an empty vector and for its first entry, and the last entry for a row not in the
    // vector. A hidden candidate (the entry before, or that last entry) is replaced by rowBefore
    // of it, and the row stays where it is when that is hidden too.
    Row* previousRow(const std::vector<Row*>& rows, Row* row)
    {
        if (rows.empty())
            return row;
        auto it = std::find(rows.begin(), rows.end(), row);
        if (it == rows.begin())
            return row;
        Row* p = it == rows.end() ? rows.back() : *(it - 1);
        if (p->hidden()) {
            p = rowBefore(p);
            if (p == nullptr || p->hidden())
                return row;
        }
        return p;
    }
    // The entry after the row in the vector, for rowAfter: the last entry for the last row and
    // for a row not in the vector.
    Row* nextRow(const std::vector<Row*>& rows, Row* row)
    {
        if (rows.empty())
            return row;
        auto it = std::find(rows.begin(), rows.end(), row);
        if (it == rows.end() || it + 1 == rows.end())
            return rows.back();
        Row* n = *(it + 1);
        if (n->hidden()) {
            n = rowAfter(n);
            if (n == nullptr || n->hidden())
                return row;
        }
        return n;
    }
};

// The keyboard and pointer controller of a list of rows, a base part of the list widget (its
// owner): which row has the focus and whether the focus look (state bit 4) is shown, the list's
// current value and the row that stands for it (highlighted with state bit 8 when the router
// selects by value), and the value of every row, which also decides which rows are shown at all
// (the visibility filter). It handles the owner's Escape, arrow, Return, Space, left press and
// pointer move events. Keys reach a list while it holds or can take the pointer capture.
//
// Each instantiation has one pointer anchor, shared by all its lists: keyboard navigation records
// the pointer position there, and while the pointer stays at that point hovering does not move
// the focus away from the row the keyboard chose. GUI thread only.
template <class Row, class Value>
class InputRouter : public RowNavigation<Row> {
public:
    using Traits = RowTraits<Row>;
    using RowType = Row;
    using ValueType = Value;
    // Buckets of each row map when the router is made and after every clearing.
    static constexpr std::size_t kFreshBuckets = 8;
    // Both maps hash by FNV-1a over the key's bytes, take the bucket by the bucket mask and grow
    // past one entry per bucket.
    using RowValueMap = MaskedHashMap<Row*, Value>;
    using ValueRowMap = MaskedHashMap<Value, Row*>;

    InputRouter(Widget* owner, bool selectsByValue, bool activateWithoutCapture)
        : owner_(owner), selectsByValue_(selectsByValue), activateWithoutCapture_(activateWithoutCapture)
    {
        escape_.bind(this, &InputRouter::onEscape);
        left_.bind(this, &InputRouter::onLeftKey);
        right_.bind(this, &InputRouter::onRightKey);
        up_.bind(this, &InputRouter::onUpKey);
        down_.bind(this, &InputRouter::onDownKey);
        activate_.bind(this, &InputRouter::onActivateKey);
        press_.bind(this, &InputRouter::onPointerPress);
        move_.bind(this, &InputRouter::onPointerMove);
        owner_->subscribeMessage(EVENT_ESCAPE, &escape_);
        owner_->subscribeMessage(EVENT_ARROW_LEFT, &left_);
        owner_->subscribeMessage(EVENT_ARROW_RIGHT, &right_);
        owner_->subscribeMessage(EVENT_ARROW_UP, &up_);
        owner_->subscribeMessage(EVENT_ARROW_DOWN, &down_);
        owner_->subscribeMessage(EVENT_ENTER, &activate_);
        owner_->subscribeMessage(EVENT_SPACE, &activate_);
        owner_->subscribeMessage(EVENT_LEFT_PRESS, &press_);
        owner_->subscribeMessage(EVENT_POINTER_MOVE, &move_);
    }

    // The list widget the router serves.
    Widget* listOwner() const { return owner_; }

    // What a drop-down asks of the list it shows: the width of the closed box's widest text (the
    // list's first width, its caption column), the width of the open list (its second, the row
    // line), and a refresh of the rows just before the list opens.
    int32_t naturalWidth() const { return this->captionColumnWidth(); }
    int32_t requiredWidth() const { return this->lineWidth(); }
    void onBeforeOpen() { static_cast<RowNavigation<Row>*>(this)->refresh(); }

    // The instantiation's pointer anchor.
    static Point& anchor()
    {
        static Point point = kNoPoint;
        return point;
    }
    // Whether the owner lets the capture go: the pointer has left the anchor.
    static bool pointerLeftAnchor() { return InputState::process().pointerPosition != anchor(); }

    // --- Focus ---

    Row* focusedRow() const { return focused_; }
    bool keyboardFocus() const { return keyboardFocus_; }
    // Makes the row the focused row; true when it changed.
    bool setFocusItem(Row* row, bool keyboard, bool reveal)
    {
        const bool changed = row != focused_;
        moveFocus(row);
        keyboardFocus_ = keyboard || (row != nullptr && keyboardFocus_);
        if (!keyboardFocus_)
            clearAnchor();
        if (focused_ == nullptr)
            return changed;
        showFocus(keyboardFocus_);
        if (keyboardFocus_ && reveal)
            revealFocus();
        return changed;
    }
    bool clearFocus()
    {
        const bool had = focused_ != nullptr;
        if (had) {
            focused_->setState(4, 0, false);
            focused_ = nullptr;
        }
        clearAnchor();
        keyboardFocus_ = false;
        return had;
    }
    void setKeyboardFocusFlag(bool on, bool suppress, bool reveal)
    {
        if (!on)
            clearAnchor();
        keyboardFocus_ = on && !suppress;
        showFocus(keyboardFocus_);
        if (keyboardFocus_ && reveal)
            revealFocus();
    }
    // Shows the focus look, or focuses the first shown row; false when the look was shown already.
    bool showFocus()
    {
        recordAnchor();
        if (focused_ != nullptr) {
            if (keyboardFocus_)
                return false;
            keyboardFocus_ = true;
            showFocus(true);
            revealFocus();
            return true;
        }
        focused_ = firstShownRow();
        keyboardFocus_ = true;
        if (focused_ != nullptr) {
            showFocus(true);
            revealFocus();
        }
        return true;
    }

    // --- Values ---

    bool hasValue() const { return hasValue_; }
    Value value() const { return value_; }
    bool enabled() const { return enabled_; }
    void setRouterEnabled(bool on) { enabled_ = on; }
    bool selectsByValue() const { return selectsByValue_; }
    bool selectByValue(Value v)
    {
        const bool changed = !(hasValue_ && v == value_);
        value_ = v;
        hasValue_ = true;
        if (selectsByValue_)
            selectRowOf(v);
        return changed;
    }
    void setValueRow(Row* row, Value v) { valueRows_[v] = row; }
    Row* currentValueRow()
    {
        if (!hasValue_)
            return nullptr;
        return valueRows_[value_];
    }
    bool hasValueRow(Value v) const { return valueRows_.count(v) != 0; }

    // The visibility filter: a row is shown exactly while it has a value.
    void setValue(Row* row, Value v)
    {
        filter_[row] = v;
        Traits::applyVisibilityFilter(row, true);
    }
    void removeValue(Row* row)
    {
        filter_.erase(row);
        Traits::applyVisibilityFilter(row, false);
    }
    bool hasRowValue(const Row* row) const { return filter_.count(const_cast<Row*>(row)) != 0; }
    bool hasAnyRowValue() const { return !filter_.empty(); }
    Value rowValue(Row* row) { return filter_[row]; }

    // --- Rows ---

    std::vector<Row*>& rows() { return rows_; }
    // Bucket counts of the row-to-value and value-to-row maps (both start at kFreshBuckets).
    std::size_t rowValueBuckets() const { return filter_.bucketCount(); }
    std::size_t valueRowBuckets() const { return valueRows_.bucketCount(); }
    Row* firstShownRow() const
    {
        for (Row* r : rows_)
            if (!r->hidden())
                return r;
        return nullptr;
    }
    Row* lastShownRow() const
    {
        for (auto it = rows_.rbegin(); it != rows_.rend(); ++it)
            if (!(*it)->hidden())
                return *it;
        return nullptr;
    }
    // Expands every collapsed ancestor of the row that shows an expander.
    static void expandAncestors(Row* row)
    {
        if (row == nullptr)
            return;
        Row* r = row;
        for (Row* p = Traits::parentOrSelf(r); p != r; r = p, p = Traits::parentOrSelf(r))
            if (Traits::expanderShown(p))
                Traits::setCollapsed(p, false);
    }

    // --- Steps shared by the handlers ---

    bool navigate(HostWindow* window, bool vertical, bool forward)
    {
        if (!owner_->tryCapturePointer(window))
            return false;
        if (showFocus())
            return true;
        return step(vertical, forward);
    }

    // One arrow step from the focused row (the focus is shown).
    bool step(bool vertical, bool forward)
    {
        Row* n = focused_;
        Row* target = nullptr;
        if (vertical) {
            target = forward ? this->rowAfter(n) : this->rowBefore(n);
        } else {
            if (Traits::expanderShown(n)) {
                if (forward && Traits::isCollapsed(n)) {
                    Traits::setCollapsed(n, false);
                    return true;
                }
                if (!forward && !Traits::isCollapsed(n)) {
                    Traits::setCollapsed(n, true);
                    return true;
                }
            }
            target = forward ? this->rowAfter(n) : this->parentRow(n);
        }
        moveFocus(target);
        keyboardFocus_ = true;
        if (focused_ != nullptr) {
            showFocus(true);
            revealFocus();
        }
        return true;
    }

    void activateCurrent(HostWindow* window, bool byPointer)
    {
        Row* a = focused_;
        keyboardFocus_ = true;
        showFocus(true);
        revealFocus();
        bool unchanged = true;
        if (a != nullptr && enabled_ && (activateWithoutCapture_ || owner_->holdsCapture(window))
            && hasRowValue(a)) {
            const Value v = filter_[a];
            const bool changed = !(hasValue_ && v == value_);
            value_ = v;
            hasValue_ = true;
            if (selectsByValue_)
                selectRowOf(v);
            if (byPointer)
                this->activate(window);
            else
                this->toggle(window);
            unchanged = !changed;
        }
        Row* f = focused_;
        if (f != nullptr && Traits::expanderShown(f) && !Traits::hasCheckBox(f) && (unchanged || Traits::isCollapsed(f)))
            Traits::setCollapsed(f, !Traits::isCollapsed(f));
    }

    // --- Handlers ---

    bool onEscape()
    {
        clearAnchor();
        keyboardFocus_ = false;
        showFocus(false);
        return false;
    }
    bool onLeftKey(HostWindow* window) { return navigate(window, false, false); }
    bool onRightKey(HostWindow* window) { return navigate(window, false, true); }
    bool onUpKey(HostWindow* window) { return navigate(window, true, false); }
    bool onDownKey(HostWindow* window) { return navigate(window, true, true); }
    bool onActivateKey(HostWindow* window)
    {
        if (!owner_->tryCapturePointer(window))
            return false;
        if (showFocus())
            return true;
        activateCurrent(window, false);
        return true;
    }
    bool onPointerPress(HostWindow* window)
    {
        const bool captured = owner_->tryCapturePointer(window);
        if (focused_ != nullptr) {
            Widget* expander = Traits::expander(focused_);
            if (expander != nullptr && expander->isPointerInside()) {
                Traits::setCollapsed(focused_, !Traits::isCollapsed(focused_));
                clearAnchor();
                return true;
            }
        }
        if (captured && focused_ != nullptr && Traits::hitTarget(focused_)->isPointerInside()) {
            activateCurrent(window, true);
            clearAnchor();
            return true;
        }
        if (captured) {
            keyboardFocus_ = !keyboardFocus_;
            showFocus(keyboardFocus_);
            if (keyboardFocus_)
                revealFocus();
            clearAnchor();
            return false;
        }
        clearAnchor();
        keyboardFocus_ = false;
        showFocus(false);
        return false;
    }
    bool onPointerMove(HostWindow* window)
    {
        if (owner_->applyCursor(window)) {
            if (owner_->tryCapturePointer(window)) {
                for (Row* r : rows_) {
                    // A hidden row is passed over: it keeps the rectangle it had when it was last
                    // shown, which a shown row may now cover, and the pointer over that row would
                    // move the focus to a row the user cannot see.
                    if (r->hidden() || !Traits::hitTarget(r)->isPointerInside())
                        continue;
                    if (owner_->canReleaseCapture()) {
                        moveFocus(r);
                        keyboardFocus_ = true;
                        showFocus(true);
                    }
                    clearAnchor();
                    return true;
                }
            }
            recordAnchor();
        }
        // A list without the capture hides its focus once the pointer moves and keeps no anchor.
        // Mend of a fault: a list that answered every move while it held the capture stayed the
        // cursor owner after the pointer had left its anchor, and took the next press meant for
        // the widget now under the pointer. A capture kept only while the pointer stayed at the
        // anchor therefore does not claim a move that left it; the move goes on to what is under
        // the pointer now, which takes the pointer's roles.
        const bool result = owner_->holdsCapture(window) && !pointerLeftAnchor();
        if (!result) {
            clearAnchor();
            keyboardFocus_ = false;
        }
        showFocus(keyboardFocus_);
        return result;
    }

protected:
    // Empties the rows and both maps and drops the value (the lists' clearing). Each map is
    // replaced by a fresh one of the starting size: clear() would keep the buckets a long list
    // grew to for every shorter refill.
    void resetRows()
    {
        rows_.clear();
        filter_.reset(kFreshBuckets);
        valueRows_.reset(kFreshBuckets);
        hasValue_ = false;
    }
    void moveFocus(Row* row)
    {
        if (row == focused_)
            return;
        if (focused_ != nullptr)
            focused_->setState(4, 0, false);
        focused_ = row;
    }
    void showFocus(bool on)
    {
        if (focused_ == nullptr)
            return;
        focused_->setState(4, 0, on);
        expandAncestors(focused_);
    }
    void revealFocus()
    {
        if (keyboardFocus_ && focused_ != nullptr)
            focused_->reveal();
    }
    static void recordAnchor() { anchor() = InputState::process().pointerPosition; }
    static void clearAnchor() { anchor() = kNoPoint; }
    void selectRowOf(Value v)
    {
        Row* r = valueRows_[v];
        moveFocus(r);
        if (r == nullptr || !keyboardFocus_) {
            clearAnchor();
            keyboardFocus_ = false;
        }
        if (r != nullptr) {
            showFocus(keyboardFocus_);
            revealFocus();
            r->setState(8, 0, true);
        }
        for (Row* other : rows_)
            if (other != focused_)
                other->setState(8, 0, false);
    }

    Widget* owner_;
    bool selectsByValue_;
    bool activateWithoutCapture_;
    bool hasValue_ = false;
    Value value_ {};
    bool enabled_ = true;
    bool keyboardFocus_ = false;
    MemberDelegate<InputRouter> escape_, left_, right_, up_, down_, activate_, press_, move_;
    Row* focused_ = nullptr;
    std::vector<Row*> rows_;
    RowValueMap filter_ = RowValueMap(kFreshBuckets);
    ValueRowMap valueRows_ = ValueRowMap(kFreshBuckets);
};
