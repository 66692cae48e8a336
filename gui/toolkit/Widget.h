#pragma once

#include "gui/host/Drawable.h"
#include "gui/host/FontUser.h"
#include "gui/host/LayoutRegion.h"
#include "gui/host/Rect.h"
#include "gui/host/WidgetStyle.h"
#include "gui/host/WindowEvents.h"
#include "gui/toolkit/MaskedHashMap.h"
#include "gui/toolkit/RectOps.h"
#include "params/BoundWidget.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class Delegate;
struct GuiContext;
class HostWindow;
class ImageSurface;
class ItemBinding;
class Screen;
class TooltipPopup;

// Counts the shown widgets of a group: a widget tells its counter its shown state whenever its
// effective hidden state changes.
class CountedFlag {
public:
    // Sets the flag; a change adds or subtracts one from the total.
    void set(bool on)
    {
        if (on == on_)
            return;
        on_ = on;
        total_ += on ? 1 : -1;
    }
    int32_t total() const { return total_; }

private:
    bool on_ = false;
    int32_t total_ = 0;
};

// The base of every on-screen element: a node of the window's widget tree with its place in a
// layout region, its geometry in window pixels, a shared style from which its colours come,
// its visibility flags, a layout level and a damage record for partial redraw, and the record
// of the window events it subscribes to.
//
// Trees, events and layout: a widget receives an event kind only when it or a descendant
// subscribes to it; the event travels down the tree topmost child first. Changes are lazy:
// widgets mark their layout and damage levels and the frame lays the tree out from the root,
// collects the damaged areas and redraws them. Everything runs on the GUI thread.
//
// The base owns only its handler record and tooltip hook. Children, region, style and parent are
// references; a widget that dies leaves its parent's child list and drops its children's parent
// links, so no tree keeps a pointer to a destroyed widget (the destructor names each step).
//
// The widget's operation table is the one every widget class extends: the operations below, in
// this order, then each subclass's own after them. Nine of its operations are called by layers
// below the toolkit, which cannot include it; those nine stand in the table of the face through
// which their caller reaches the widget, in the same order as in the widget's table, and the
// widget overrides them at their places below:
// - BoundWidget, the face an item binding calls: setEnabled, update, auxiliaryUpdate,
//   childrenChanged (with setHidden, setBinding and bindingGone, which are the binding's own);
// - PointerClient, the face the window's input translator calls for its pointer roles:
//   canReleaseCapture, updateHoverState (with openTooltipAt);
// - RegionMember, the face a layout region calls on its members: onSizeChanged, refresh (with
//   the spacing and layout parameter news);
// - StyleMember, the face a style calls on its members: colourChanged (with the fill and content
//   colour news).
// FontUser carries fontChanged alone, one of the hooks after the table. Each of those layers holds
// its widgets only through its face, so a call reaches the widget's override whichever face it
// came through.
class Widget : public BoundWidget,
               public PointerClient,
               public RegionMember,
               public StyleMember,
               public FontUser {
public:
    static constexpr int32_t kUnset = -1000;
    // Event kinds whose delivery updates the pointer target.
    static constexpr uint64_t kPointerKinds = 0x3BB9Full;
    // Number of event kinds a widget can subscribe to.
    static constexpr int kKindCount = 64;
    // The window's event kinds, 0 to 51: those a re-parented widget carries up its chains.
    static constexpr uint64_t kWindowKinds = (uint64_t {1} << 52) - 1;

    Widget();
    Widget(const Widget&) = delete;
    Widget& operator=(const Widget&) = delete;

    // --- Virtual operations, in the table's order ---

    ~Widget() override;
    // When the widget is the window's pointer target: it becomes the cursor owner, shows its
    // cursor and is marked pointer-over (true); otherwise the mark is cleared (false).
    virtual bool applyCursor(HostWindow* window);
    // Passed up to the root, which notes that the layout changed.
    virtual void requestUpdate();
    // PointerClient: whether the window may take the pointer capture away from the widget.
    bool canReleaseCapture() override { return true; }
    // BoundWidget: enables or disables the widget's input (controls; the base has none).
    void setEnabled(bool enabled) override { (void)enabled; }
    virtual bool isHideRequested() { return hideRequested_; }
    virtual bool applyHidden(bool notify);
    // BoundWidget: the per-frame hook (the item's value changed: take it and redraw).
    void update() override {}
    // BoundWidget: the item's option list changed.
    void auxiliaryUpdate() override {}
    // BoundWidget: called after a child was added or moved in (and by item bindings on refresh).
    void childrenChanged() override {}
    virtual void onMoved() {}
    virtual void onContentMoved() {}
    virtual void revealDescendant(Widget* w);
    virtual void reveal() { revealDescendant(this); }
    virtual void forgetDescendant(Widget* w);
    virtual void announceDetach() { forgetDescendant(this); }
    // RegionMember: the region's minimum size changed. Also the first step of a refresh, so that
    // widgets that follow their region see its padding and margins change as well.
    bool onSizeChanged() override { return sizeChanged(); }
    // Re-measures, re-marks and re-derives the rectangles (updateVisibility: re-evaluate the
    // hidden state first). Also the region's padding or margin change (RegionMember).
    void refresh(bool updateVisibility) override;
    virtual bool onContentChanged() { return false; }
    // The layout region changed (joined, left, first placed under a parent, applied again).
    virtual void onRegionChanged() {}
    // A layout hook no widget of this system needs: kept so that subclasses find the table whole.
    virtual void auxiliaryLayoutHook() {}
    virtual Size decorationSize() const { return Size {0, 0}; }
    virtual void resize(Size proposed, bool defer);
    virtual void commitGeometry(bool notifyParent);
    virtual void setState(uint32_t mask1, uint32_t mask2, bool on);
    virtual bool setSizePolicy(int32_t x, int32_t y);
    // PointerClient: the pointer target or cursor owner of the window changed.
    void updateHoverState(HostWindow* window) override;
    virtual void setForcedShown(bool shown);
    virtual bool isInvisible();
    virtual void redrawAbove(ImageSurface& surface, Widget* child, const Rect& r);
    // Whether the widget puts pixels of its own in its area (a fill, a frame, or what it draws
    // itself, drawableSize): drawn again over a sibling beneath it that was drawn anew.
    virtual bool paintsOwnArea() const;
    virtual bool isOpaque() const;
    // Appends a child (it becomes the topmost), makes this its parent, then childrenChanged.
    virtual void addChild(Widget* child);
    // Removes a child; false when it is not one. childrenChanged is not called.
    virtual bool removeChild(Widget* child);
    // Removes every child, the last first.
    virtual void removeAllChildren();
    virtual void layoutChildren(bool force) { (void)force; }
    // Places the children after a resize: after layoutChildren, and also when only the children
    // were resized again (layout level 1). The widget record's afterResize: the accounts of the
    // scroll panel and the scroll bar, which replace it, name the slot placeChildren.
    virtual void placeChildren() {}
    virtual bool countShownChildren();
    virtual void arrangeChildren() {}
    virtual Size minimumSize() const { return Size {0, 0}; }
    virtual Size maximumSize() const { return Size {0, 0}; }
    virtual Size preferredSize() const { return maximumSize(); }
    virtual void resolveChildColours();
    // StyleMember: a colour of the style changed.
    void colourChanged(bool redraw) override { (void)redraw; }
    virtual void recomputeChildColours();
    virtual bool hasNothingToDraw() const { return shownFloatingChildCount_ == shownChildCount_; }
    virtual bool isEffectivelyHidden() const;
    virtual void updateVisibility();
    virtual void draw(ImageSurface& surface) { (void)surface; }
    virtual void drawBackground(ImageSurface& surface);
    virtual void addDamageRect(const Rect& r);

    // --- Window and context ---

    // The window whose tree the widgets form (set when the screen is attached to it; null in a
    // tree without a window). There is one window per process.
    static HostWindow* hostWindow() { return s_window; }
    static void setHostWindow(HostWindow* window) { s_window = window; }
    // What the widget's screen makes its widgets with: the context of the screen whose widget
    // keeps one (the screen, a page registry, a popup) nearest up the tree; an empty context
    // outside any screen.
    virtual const GuiContext& creationContext() const;

    // --- Tree ---

    Widget* parent() const { return parent_; }
    const std::vector<Widget*>& children() const { return children_; }
    // Makes room for n children, so that adding up to n never grows the list.
    void reserveChildren(size_t n) { children_.reserve(n); }
    // Called on the parent when a child leaves it (removed or destroyed), before the parent
    // re-measures: a container drops what it keeps of the child (a panel its main child, a
    // switch panel its page, a scroll panel its content and scroll target).
    virtual void childLeft(Widget* child) { (void)child; }
    // Moves widget to the top of newParent (see the rules in the implementation); false when
    // newParent is null.
    static bool bringToFront(Widget* widget, Widget* newParent, const std::vector<Widget*>* siblingOrder = nullptr);

    // --- Messages ---

    // Subscribes a delegate (not owned) to an event kind; a second subscription replaces the first.
    void subscribeMessage(int kind, Delegate* delegate);
    // Whether the widget itself subscribes to the kind.
    bool subscribes(int kind) const;
    // The entry of the window for every event: delivery down the subscribing subtrees.
    bool sendMessage(int kind, HostWindow* window);
    // Delivers to this widget only: hover step, then its own delegate.
    bool dispatchMessage(int kind, HostWindow* window);
    // The entry for EVENT_SCROLL: stores the amounts in the scroll record and delivers.
    bool deliverScroll(HostWindow* window, float x, float y, uint8_t source);
    uint64_t descendantMask() const { return descendantMask_; }
    uint64_t ownMask() const;

    // Hit tests against the pointer position.
    bool isPointerInside() const;
    bool hitTestChildren() const;
    void setPointerTransparent(bool on);
    bool pointerTransparent() const { return pointerTransparent_; }
    bool pointerOver() const { return pointerOver_; }

    // The window's pointer roles.
    bool isHoveredIn(HostWindow* window) const;
    bool holdsCapture(HostWindow* window) const;
    bool tryCapturePointer(HostWindow* window);
    // The cursor shown over the widget. The shape lives in the handler record, so only a widget
    // that subscribes messages keeps one (callers subscribe first, then set it); any other shows
    // the arrow. Setting it stores a changed shape and asks for an update; it does not set the
    // window's cursor itself: "re-applying" it is applyCursor, which the widget's pointer-move
    // handler runs and which reads the stored shape.
    void setCursor(int32_t shape);
    int32_t cursorShape() const;
    bool setCursorIfHovered(HostWindow* window, int32_t shape);

    // Registers the widget with the value context menu of its screen root under a key, with what
    // the entry runs, whether it is offered and the value text it shows (nothing without a root).
    // The arguments come in the order of the widget's own account of its tooltip hook (the
    // condition before the text provider); the shorter account of the services swaps the two.
    void attachTooltip(Screen* screenRoot, int32_t key, Delegate* action, std::function<bool()> condition,
                       std::function<std::string()> textProvider, int32_t value);
    // The same with an action the widget keeps itself.
    void attachTooltipAction(Screen* screenRoot, int32_t key, std::function<void()> action,
                             std::function<bool()> condition, std::function<std::string()> textProvider, int32_t value);
    Delegate* tooltipAction(int32_t key) const;
    std::string tooltipText(int32_t key) const;
    bool tooltipEnabled(int32_t key) const;
    // Runs a handler delegate under the fault guard "Widget message handler": an exception
    // is reported and the event counts as not handled.
    static bool invokeHandler(Delegate* delegate, HostWindow* window);

    // --- Geometry ---

    Point position() const { return position_; }
    Point absolutePosition() const { return absolutePosition_; }
    Point contentOrigin() const { return contentOrigin_; }
    Point contentOffset() const { return contentOffset_; }
    Point scrollOffset() const { return scrollOffset_; }
    Size size() const { return size_; }
    Size allocatedSize() const { return allocatedSize_; }
    Size contentSize() const { return contentSize_; }
    Size measuredMinimum() const { return measuredMinimum_; }
    Size measuredPreferred() const { return measuredPreferred_; }
    Size fixedSize() const { return fixedSize_; }
    const Rect& outerRect() const { return outerRect_; }
    const Rect& childClipRect() const { return childClipRect_; }
    const Rect& coverRect() const { return coverRect_; }
    int32_t sizePolicyX() const { return sizePolicy_[0]; }
    int32_t sizePolicyY() const { return sizePolicy_[1]; }
    int32_t sizePolicy(int axis) const { return sizePolicy_[axis & 1]; }
    int32_t layoutLevel() const { return layoutLevel_; }
    void setLayoutLevel(int32_t level) { layoutLevel_ = level; }
    int32_t shownChildCount() const { return shownChildCount_; }
    int32_t shownFloatingChildCount() const { return shownFloatingChildCount_; }
    bool scrolled() const { return scrolled_; }
    void setScrolled(bool on) { scrolled_ = on; }
    bool floating() const { return floating_; }
    bool freePlacement() const { return freePlacement_; }
    void setFreePlacement(bool on) { freePlacement_ = on; }
    LayoutRegion* region() const { return region_; }

    // Measures minimum and preferred size; true when either changed.
    bool measure();
    bool setAllocatedSize(Size size, bool defer);
    void assignSize(Size size);
    void alignContent();
    void setContentOffset(int axis, int32_t value);
    void setPosition(Point p);
    bool clampScrollOffset(Point& requested, Point limit);
    // Sets the scroll offset that keeps the widget, at its position, within an area of the given
    // size (its parent's); true when the offset changed.
    bool keepInside(Size area);
    // Fixes the whole size per axis (kUnset: not fixed). A changed pair runs the widget's own
    // size-change step, so a widget that follows its size sees one that someone else fixed;
    // answers what that step answered (false when the pair is unchanged).
    bool setFixedSize(Size size);
    // Keeps the size the layout offered the widget (a wrapped label wraps to its width, a square
    // icon follows its height); with relayout a change re-measures the widget for its parent.
    // True when the pair changed.
    bool setPreferredSize(Size size, bool relayout);
    Size storedPreferredSize() const { return preferredSizeSet_; }
    void setFloating(bool on);
    // Re-measures after a change of the widget's own size hints; false when nothing changed or
    // there is no parent.
    bool sizeChanged();
    // RegionMember: spacing and layout parameter changes. The region's one layout parameter is
    // both the column width of the control kinds and the size unit of the display kinds: each
    // widget hears the change under the name of the meaning it takes.
    bool requestLayout() override { return spacingChanged(); }
    void layoutParamChanged() override
    {
        regionWidthChanged();
        regionUnitChanged();
    }
    void propagateLayoutChange() override { propagateLayoutChange(this); }
    // Re-measures W, its parent and so on while something changed; marks the rest.
    static void propagateLayoutChange(Widget* w);
    // Re-measures Q and carries the change up.
    static void remeasureAndPropagate(Widget* q);
    // Holds the re-measuring of this widget while many of its children come and go: each change
    // would count and measure all its children again, and a list of thousands of rows would take
    // the square of their number. What the changes ask for runs once, at the last release.
    void holdLayout() { ++layoutHolds_; }
    void releaseLayout();
    // True (and the re-measuring noted for the release) while the layout is held.
    bool postponeRemeasure();
    void markDirty(int32_t level);
    virtual void attachToRegion(LayoutRegion* region);
    void detachFromRegion();
    void reapplyRegion();
    // Spacing plus border width of the region on each side.
    Insets regionInsets() const;
    void updateAbsoluteRect();
    bool updateRects(const Rect& previousPainted);
    // Recomputes what every shown widget of the subtree covers, children first, and marks a
    // changed area for drawing. The root runs it after a layout pass: a page that was switched in
    // or a widget shown again may leave its ancestors' covered areas behind.
    void refreshCoveredAreas();
    // The painted rectangle: the cover rectangle when the style draws no fill, else the outer one.
    Rect paintedRect() const;
    // The unclipped box at the absolute position.
    Rect boxRect() const;

    // --- Visibility ---

    bool hidden() const { return hidden_; }
    bool hideRequested() const { return hideRequested_; }
    bool hiddenApplied() const { return hiddenApplied_; }
    bool forcedHidden() const { return forcedHidden_; }
    bool effectivelyHidden() const { return effectivelyHidden_; }
    void setHidden(bool hidden) override;
    void forceHide();
    void unforceHide();
    bool updateHidden(bool propagate);
    void setVisibilityCounter(CountedFlag* counter) { visibilityCounter_ = counter; }

    // --- Colours ---

    WidgetStyle* style() const { return style_; }
    void setStyle(WidgetStyle* style);
    void clearStyle();
    bool hasState(uint32_t mask1) const { return (stateBits_[0] & mask1) == mask1; }
    uint32_t stateWord(int i) const { return stateBits_[i & 1]; }
    uint32_t fillColour() const { return fillColour_; }
    uint32_t borderColour() const { return borderColour_; }
    // The style's text colour for the widget's state (labels and icons draw in it); 0 without style.
    uint32_t textColour() const;
    // The colour a text label's content is drawn in now (the label keeps it up to date).
    uint32_t contentColour() const { return contentColour_; }
    // What a text label draws; null for every other widget.
    Drawable* drawable() const { return drawable_; }
    void updateFillColour(bool invalidate, bool updateHiddenFirst) override;
    void updateContentColour(bool invalidate, bool updateHiddenFirst) override { updateBorderColour(invalidate, updateHiddenFirst); }
    void updateBorderColour(bool invalidate, bool updateHiddenFirst);
    uint32_t backdropColour() const;
    // Draws no background: a style whose fill alpha is 0 and that draws no border either (its
    // border alpha is 0, or its region has no border width). A drawn border is a background of
    // its own: such a widget paints its outer rectangle, not just its cover rectangle, however
    // its fill is set. "Fill alpha 0" alone is the short form of this rule.
    bool hasTransparentFill() const;
    // Whether drawing the widget whole replaces every pixel of its rectangle, whatever lay
    // beneath: only then may damage inside it leave what its parent draws there alone
    // (invalidateRect, coversOpaque). isOpaque answers it for every widget whose fill covers its
    // whole area; a widget whose own fill leaves part of its area unpainted answers false.
    virtual bool paintsOverItsArea() const { return isOpaque(); }

    // --- Damage and drawing ---

    int32_t damageLevel() const { return damageLevel_; }
    const Rect& damageRect() const { return damageRect_; }
    void invalidateRect(const Rect& r, int mode);
    void addDamage(const Rect& r, int mode);
    bool coversOpaque(const Rect& r) const;
    // Adds the damaged areas of the tree to the surface's damage record.
    void collectDamage(ImageSurface& surface);
    // Draws the damaged areas of the tree into the surface.
    void drawDamage(ImageSurface& surface);
    void drawAt(ImageSurface& surface, const Rect& r, int level, bool full);
    // Forgets the damage of the widget and its descendants (after a full redraw).
    void clearDamage();
    bool drawOver(ImageSurface& surface, const Rect& r);
    // Fills the clip with the fill colour (blended below full alpha); a widget that draws only
    // part of its area overrides it.
    virtual void fillBackground(ImageSurface& surface);

    // --- Item binding (BoundWidget) ---

    void setBinding(ItemBinding* binding) override { binding_ = binding; }
    void bindingGone(ItemBinding* binding) override
    {
        if (binding_ == binding)
            binding_ = nullptr;
    }
    ItemBinding* binding() const { return binding_; }

    // --- Hooks of subclasses after the table ---

    // The widget's outer rectangle or content origin changed: it moved, was resized, was clipped
    // anew by its parent or had its content re-aligned. Called once per change.
    virtual void geometryChanged() {}
    // The widgets below this one moved without a layout (a scroll); passed up to the root.
    virtual void descendantsMoved();
    // Take up the region's spacing: sent by the region when its spacing changes and by the base
    // at every change of region, right after onRegionChanged (a box re-lays out its children).
    virtual bool spacingChanged() { return false; }
    virtual void regionWidthChanged() {}
    // The region's size unit (its layout parameter, a length in pixels to the displays) changed,
    // or the widget just left its region (it then has none): a display sized by the unit takes
    // it up. Nothing in the base.
    virtual void regionUnitChanged() {}
    // A font face the widget registered with (FontFace::addUser) changed its size, or the widget
    // just registered: a widget that shows text or icons re-measures; the base has nothing to.
    void fontChanged() override {}
    // The size of what the widget draws itself (a glyph, a text layout); 0 x 0 for others.
    virtual Size drawableSize() const { return Size {0, 0}; }

protected:
    // Recomputes fill and border colours as setState does (invalidating on a change).
    void recolour();
    // Takes the screen position from the parent and the colours from the state, without
    // invalidating: for a widget that was just placed or shown.
    void takePlacementAndColours();
    // The fill colour the style gives for the current state over the backdrop.
    uint32_t computeFill() const;
    uint32_t computeBorder() const;
    bool regionHasBorder() const;
    // onRegionChanged, then spacingChanged: what every change of region tells the widget.
    void announceRegionChange();
    void setParent(Widget* newParent);
    void deliverHoverStep(int kind, HostWindow* window);
    bool deliverDown(int kind, HostWindow* window);
    // The right press of a widget with a tooltip hook: opens the value context menu for it.
    bool onTooltipPress(HostWindow* window);
    void openTooltipAt(Point at) override;

    // What the widget subscribes to: one delegate per event kind, a second subscription to a kind
    // taking the place of the first.
    struct HandlerRecord {
        MaskedHashMap<uint32_t, Delegate*> subscriptions;
        uint64_t ownMask = 0;
        int32_t cursorShape = CURSOR_ARROW;
    };
    struct TooltipHook;

    static HostWindow* s_window;

    bool scrolled_ = false;
    bool attached_ = false;
    Widget* parent_ = nullptr;
    std::vector<Widget*> children_;
    bool pointerTransparent_ = false;
    bool pointerOver_ = false;
    Point absolutePosition_ {0, 0};
    Point contentOrigin_ {0, 0};
    Point position_ {0, 0};
    Point contentOffset_ {0, 0};
    Point scrollOffset_ {0, 0};
    LayoutRegion* region_ = nullptr;
    Size fixedSize_ {kUnset, kUnset};
    Size size_ {0, 0};
    Size allocatedSize_ {0, 0};
    Size contentSize_ {0, 0};
    Size measuredMinimum_ {0, 0};
    Size measuredPreferred_ {0, 0};
    Rect outerRect_ {};
    Rect childClipRect_ {};
    Rect coverRect_ {};
    WidgetStyle* style_ = nullptr;
    uint32_t stateBits_[2] = {0, 0};
    uint32_t fillColour_ = 0;
    uint32_t borderColour_ = 0;
    int32_t sizePolicy_[2] = {4, 4};
    int32_t shownChildCount_ = 0;
    int32_t shownFloatingChildCount_ = 0;
    bool forcedHidden_ = false;
    bool hideRequested_ = false;
    bool hiddenApplied_ = false;
    // The invisible flag: isInvisible's answer as updateHidden last stored it (the hide request is
    // hideRequested_).
    bool hidden_ = false;
    bool effectivelyHidden_ = true;
    int32_t layoutLevel_ = 2;
    int32_t damageLevel_ = 0;
    Rect damageRect_ {};
    CountedFlag* visibilityCounter_ = nullptr;
    uint64_t descendantMask_ = 0;
    std::unique_ptr<HandlerRecord> handlers_;
    std::unique_ptr<TooltipHook> tooltipHook_;
    bool floating_ = false;

    // The base's own additions, after the widget record: nothing reads the record's fields by
    // their place, so these keep apart from it.
    bool freePlacement_ = false;
    ItemBinding* binding_ = nullptr;
    // What the widget draws, made and owned by the widget kind that draws it (the base owns
    // only its handler record and its tooltip hook): a text label keeps its layout's address
    // here. Null for every other widget (an icon keeps its glyph and a display widget its
    // renderer themselves, with their own content colours).
    Drawable* drawable_ = nullptr;
    // The colour a text label draws its text in (ARGB), from the style's text colour for the state.
    uint32_t contentColour_ = 0;
    // The size last given to setPreferredSize.
    Size preferredSizeSet_ {0, 0};
    // How many holdLayout calls are not yet released, and whether a re-measuring waits for the
    // last release.
    int32_t layoutHolds_ = 0;
    bool remeasurePending_ = false;
};

