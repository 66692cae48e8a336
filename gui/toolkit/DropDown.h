#pragma once

#include "gui/host/LayoutRegion.h"
#include "gui/host/WidgetStyle.h"
#include "gui/toolkit/BoxContainer.h"
#include "gui/toolkit/Delegate.h"
#include "gui/toolkit/GuiContext.h"
#include "gui/toolkit/InputRouter.h"
#include "gui/toolkit/ScrollPanel.h"

#include <functional>
#include <memory>
#include <string>
#include <type_traits>

class DropDown;

// What a drop-down asks of its option source: the input router of the list it shows. The list
// keeps the value, shows the rows and performs the pick; the drop-down only opens, places and
// closes it. RouterSource adapts any InputRouter instantiation.
class DropDownSource {
public:
    virtual ~DropDownSource() = default;
    // The list widget the drop-down shows in its panel.
    virtual Widget* listWidget() const = 0;
    virtual bool hasValue() const = 0;
    // Focuses the row of the current value (a value without a row focuses nothing) without
    // showing the focus look unless the keyboard already had it.
    virtual void focusCurrentValue() = 0;
    virtual bool keyboardFocus() const = 0;
    virtual void setKeyboardFocusFlag(bool on, bool suppress, bool reveal) = 0;
    // A key while the drop-down has the window's keyboard focus: arrows walk the rows, Return and
    // Space pick; false for other keys.
    virtual bool focusKey(int kind, HostWindow* window) = 0;
    // A press or move over the list: the row under the pointer takes the focus.
    virtual bool onListPointer(HostWindow* window) = 0;
    // The width of the closed box's widest text and of the open list.
    virtual int32_t naturalWidth() const = 0;
    virtual int32_t requiredWidth() const = 0;
    // The list has no rows (rows that are all hidden still count: such a list opens).
    virtual bool isEmpty() const = 0;
    // Called first when the list opens (enumerated lists refresh their item's options).
    virtual void beforeOpen() = 0;
    // Every shown row that can be chosen, with its value (lists of numbered values only).
    virtual void forEachChoice(const std::function<void(int64_t value, Widget* row)>& visit) const = 0;
};

template <class Router>
class RouterSource : public DropDownSource {
public:
    RouterSource(Router* router, Widget* list) : router_(router), list_(list) {}
    Widget* listWidget() const override { return list_; }
    bool hasValue() const override { return router_->hasValue(); }
    void focusCurrentValue() override { router_->setFocusItem(router_->currentValueRow(), false, true); }
    bool keyboardFocus() const override { return router_->keyboardFocus(); }
    void setKeyboardFocusFlag(bool on, bool suppress, bool reveal) override
    {
        router_->setKeyboardFocusFlag(on, suppress, reveal);
    }
    bool onListPointer(HostWindow* window) override { return router_->onPointerMove(window); }
    bool focusKey(int kind, HostWindow* window) override { return router_->focusKey(kind, window); }
    int32_t naturalWidth() const override { return router_->lineWidth(); }
    int32_t requiredWidth() const override { return router_->captionColumnWidth(); }
    bool isEmpty() const override { return router_->isEmpty(); }
    void beforeOpen() override { static_cast<RowNavigation<typename Router::RowType>*>(router_)->refresh(); }
    void forEachChoice(const std::function<void(int64_t value, Widget* row)>& visit) const override
    {
        if constexpr (std::is_integral_v<typename Router::ValueType>) {
            for (auto* row : router_->rows())
                if (!row->effectivelyHidden() && router_->hasRowValue(row))
                    visit(static_cast<int64_t>(router_->rowValue(row)), row);
        } else {
            (void)visit;
        }
    }

private:
    Router* router_;
    Widget* list_;
};

// The floating part of a drop-down: a column (a header, then the scroll panel with the list)
// that lives in the drop-down's container, hidden while the drop-down is closed. It never leaves
// the container: the container gives it no more room than it has (a longer list scrolls) and
// shifts it left or up to stay inside it. A right-aligned panel is placed again when its size
// changes, so that its right edge stays at the box's.
class DropDownPanel : public BoxContainer {
public:
    explicit DropDownPanel(DropDown* owner) : BoxContainer(1), owner_(owner) {}
    void resize(Size proposed, bool defer) override;

private:
    DropDown* owner_;
};

// A box that opens a list of choices next to or over itself. The box holds no value: its option
// source (the input router of a list widget) holds the current value, shows the rows and picks.
// The drop-down opens and closes the panel, places it, handles the pointer around the box and
// the panel, and keeps the panel at least as wide as the box.
//
// Placement: horizontally 0 the panel's left edge at the box's, 1 its right edge at the box's,
// 2 at the pointer; vertically 0 over the box, 1 below it, 2 at the pointer. A box scrolled out
// of view (its start more than 5 pixels before the visible area, or less than a quarter of it
// visible) closes the list. A press on the box toggles it; a press that leaves it closed (the
// list is empty, or the press closed it) sends the box's event 4 (activate). A press elsewhere
// closes it and goes on to its target; Escape (event 32) closes it. An inactive box (drawn dimmed:
// its item is not enabled) does not open, by the pointer or the keys, and an open list closes
// when its box becomes inactive. GUI thread only.
class DropDown : public BoxContainer {
public:
    static constexpr int kActivate = 4;
    // Looks of the box (screen numbering): plain and framed.
    static constexpr int kPlainBoxStyle = 22;
    static constexpr int kFramedBoxStyle = 24;

    // container: the widget that receives the panel (the popup layer of the place; null: the
    // screen's popup overlay). listParameter: a byte for the list the constructing class builds
    // (the tree-list form hands it to its option list; every drop-down passes 0).
    DropDown(const GuiContext& context, int16_t styleCode, Widget* container, int32_t verticalPlacement,
             uint8_t listParameter);
    ~DropDown() override;

    // Attaches the list (once, by the constructing class): the list goes into a scroll panel
    // below any header of the panel.
    template <class Router>
    void setOptionSource(Router* router)
    {
        attachSource(std::make_unique<RouterSource<Router>>(router, router->listOwner()));
    }
    void attachSource(std::unique_ptr<DropDownSource> source);
    DropDownSource* optionSource() const { return source_.get(); }

    void setOpen(bool open);
    bool isOpen() const { return open_; }
    // which 0: horizontal placement, 1: vertical.
    void setPlacement(int which, int32_t mode);
    int32_t placement(int which) const { return which == 0 ? horizontal_ : vertical_; }
    // Positions the open panel; closes the list when the box went out of view.
    void placeList();
    virtual void setInactive(bool inactive, bool second);
    // The panel is at least as wide as the box.
    virtual void fitListWidth();
    // What an option list tells the box: the text of the current value (for the forms that show
    // it) and the glyph room the list's longest row needs.
    virtual void showValueText(const std::string& text) { (void)text; }
    virtual void reserveValueGlyphs(int32_t count) { (void)count; }
    // The list's rows were rebuilt: an open list that is now empty closes, otherwise it is
    // measured and placed again and the current value's row takes the focus again.
    void listChanged();

    int16_t styleCode() const { return styleCode_; }
    uint8_t listParameter() const { return listParameter_; }
    const GuiContext& context() const { return context_; }
    DropDownPanel& panel() { return panel_; }
    ScrollPanel* scrollPanel() const { return scroll_.get(); }
    Widget* container() const { return container_; }

    bool onPress(HostWindow* window);
    bool onPointerMove(HostWindow* window);
    bool onPanelPress(HostWindow* window);
    bool onPanelMove(HostWindow* window);
    bool onListPointerMove(HostWindow* window);
    bool onDismiss();
    // The window's keyboard focus of issue 30. Tab stops at a drop-down that is not inactive.
    // Closed, Return, Space or Down opens it with the focus on the current value; open, the arrows
    // walk the rows, Return or Space picks, Escape closes and Tab closes and moves on. Only Tab gives the focus: a list opened with the
    // pointer takes the keys through its list's own handlers, as any list does.
    bool takesKeyFocus() const override { return open_ || !inactive_; }
    bool onFocusKey(int kind, HostWindow* window) override;
    void onKeyFocusMovesOn() override;

    void resize(Size proposed, bool defer) override;
    void updateHoverState() override;
    void recomputeChildColours() override;
    void onMoved() override { placeList(); }

protected:
    // Steps 2 and on of opening and closing, for setOpen and the press on the box.
    void applyOpen();

    int16_t styleCode_;
    uint8_t listParameter_;
    GuiContext context_;
    int32_t horizontal_ = 0;
    int32_t vertical_ = 1;
    WidgetStyle panelStyle_;
    LayoutRegion panelRegion_;
    DropDownPanel panel_;
    std::unique_ptr<ScrollPanel> scroll_;
    Widget* container_;
    std::unique_ptr<DropDownSource> source_;
    bool open_ = false;
    bool inactive_ = false;
    bool hovered_ = false;
    MemberDelegate<DropDown> press_;
    MemberDelegate<DropDown> move_;
    MemberDelegate<DropDown> panelPress_;
    MemberDelegate<DropDown> panelMove_;
    MemberDelegate<DropDown> listMove_;
    MemberDelegate<DropDown> dismiss_;
};
