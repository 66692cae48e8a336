#pragma once

#include "gui/host/RootView.h"
#include "gui/toolkit/BoxContainer.h"
#include "gui/toolkit/Delegate.h"
#include "gui/toolkit/GuiContext.h"
#include "gui/toolkit/HintLabel.h"
#include "gui/toolkit/LastLoadedLegend.h"
#include "gui/toolkit/NoticeLine.h"
#include "gui/toolkit/NoticePanel.h"
#include "gui/toolkit/PageRegistry.h"
#include "gui/toolkit/PanelWidget.h"
#include "gui/toolkit/CloseButton.h"
#include "gui/toolkit/ScreenBase.h"
#include "gui/toolkit/ScreenReaderOptions.h"
#include "gui/toolkit/TooltipPopup.h"
#include "gui/toolkit/TopBar.h"
#include "gui/toolkit/WidgetOptions.h"

#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class ListHeaderRow;
class ItemBinding;
class ItemContainer;
class ItemHost;
class MenuPopup;
class NavStatusPanel;
class NumericKeypad;
class Page;
class PageTree;
class ScrollPanel;
class SettingsItem;
class SplitBox;
class WidgetMakers;

// The root widget of the window: the main column with the top bar, the page registry (with the
// navigation column beside it when the options ask for one: the page tree above the status panel,
// in split boxes), the popup frame, the notice and question panels, and the two pointer-
// transparent overlays that carry popups, the value context menu, the hint and the legend. It
// owns every widget the factory makes for settings items (createItemWidget: the widget class by
// the item's widget kind, a placeholder for kinds without one). As the window's RootView it lays
// the tree out, draws the damaged areas and delivers the window's events. The model, the creation
// context, the page registry, the value context menu and the two flags are its ScreenBase's,
// which declares the parts and steps below that the screen gives bodies. GUI thread only.
class Screen : public ScreenBase, public RootView {
public:
    // makers: the widget classes by kind (null: the program's table).
    Screen(RegionSet& regions, ColourTheme& theme, ItemHost* model, const WidgetMakers* makers = nullptr);
    // The widget classes the screen makes its widgets with.
    const WidgetMakers& makers() const { return *makers_; }
    ~Screen() override;

    // --- Parts ---

    BoxContainer* mainColumn() override { return &mainColumn_; }
    TopBar* topBar() override { return &topBar_; }
    CloseButton* popupFrame() override { return &popupFrame_; }
    NoticePanel* noticePanel() override { return &noticePanel_; }
    NoticePanel* questionPanel() override { return &questionPanel_; }
    PanelWidget* popupOverlay() override { return &popupOverlay_; }
    PanelWidget* hintOverlay() override { return &hintOverlay_; }
    HintLabel* hintLabel() override { return &hintLabel_; }
    LastLoadedLegend* lastLoadedLegend() override { return &legend_; }
    PageTree* pageTree() const { return pageTree_; }
    NavStatusPanel* statusPanel() const { return statusPanel_; }
    SplitBox* verticalSplit() const { return verticalSplit_; }
    SplitBox* horizontalSplit() const { return horizontalSplit_; }
    // The on-screen keypad and the row that holds the page area beside it (null unless the
    // options ask for the keypad).
    NumericKeypad* numericKeypad() const { return keypad_; }
    BoxContainer* keypadRow() const { return keypadRow_; }

    // Adds the parts to the tree (once): the shared ones, then the hint overlay with the legend
    // and the hint.
    void assemble() override;
    // Builds the option-dependent parts (once, after assemble and the mini warnings): the notice
    // line under the mini warnings, then the page area; last the shared option step.
    void applyOptions(const ScreenReaderOptions& options) override;
    // Shows or hides the screen's part that can be hidden, the navigation column: every frame
    // from the display record's navigation-hidden flag (the model's frame step), and as a page
    // opens from that page's own flag.
    void showNavigation(bool shown) override;
    bool isPointerOverKeypad() const override;
    // Creates and registers a page under its parent (the URL is the parent's followed by url)
    // and places its navigation entry.
    Page* addPage(SettingsItem* item, Page* parent, const std::string& url, const NavigationOptions& options);
    Page* addMeterPage(SettingsItem* item, Page* parent, const std::string& url, const NavigationOptions& options);

    // --- Widget factory ---

    // The widget of an item by its widget kind; null for no item, TYPE_LINK and switches of an
    // unknown style. The screen owns it.
    Widget* createItemWidget(SettingsItem* item, WidgetPlacement& placement, WidgetOptions& options);
    Widget* createWidget(SettingsItem* item, WidgetPlacement& placement);
    Widget* addItemWidget(SettingsItem* item, ItemContainer* container, bool advanced, WidgetPlacement& placement,
                          WidgetOptions& options);
    Widget* addSpacer(ItemContainer* container, bool advanced);
    // A group container in a container (a row of widgets); returns it.
    ListHeaderRow* addListHeader(ItemContainer* container, bool advanced);
    // A toggle-page button (a button that opens a popup page); the popup page it opens.
    MenuPopup* addTogglePage(SettingsItem* item, SettingsItem* titleItem, ItemContainer* container, bool advanced,
                        WidgetPlacement& placement);
    // Every widget made for an item, with its item, in the order made.
    const std::vector<std::pair<SettingsItem*, Widget*>>& itemWidgets() const { return itemWidgets_; }
    // Records a widget that shows an item but is made outside the factory (a list group).
    void noteItemWidget(SettingsItem* item, Widget* widget) { itemWidgets_.emplace_back(item, widget); }
    // Keeps a widget the screen owns.
    Widget* keep(std::unique_ptr<Widget> widget);
    // The widget of a kind's class for the item, for a container that owns it itself (the top
    // bar's check box and RDS read-out): listed among the item widgets, not kept by the screen.
    // Null when no module makes widgets of that kind.
    std::unique_ptr<Widget> makeOwnedWidget(int kind, SettingsItem* item, WidgetPlacement& placement,
                                            WidgetOptions& options);
    // Registers the item's help ("What is this?") for a widget with the value context menu.
    void attachHelp(ItemBinding& binding, Widget* widget);

    // --- Services ---

    uint32_t selectionColour() const;
    // The product's home page, from the setting the program hands over; nothing without one.
    // opener starts the opening of an address without waiting for it; false, with the problem,
    // when it could not.
    using Opener = std::function<bool(const std::string& address, std::string& problem)>;
    void setHomePage(std::string address, Opener opener);
    bool openHomePage();
    // The social-media profile (0) and hashtag (1) pages, opened with the home page's opener;
    // a page without an address says so in the notice line.
    void setSocialPages(std::string profile, std::string hashtag);
    bool openSocialPage(int which);
    // Opens an address with the home page's opener; without an address (or opener), or when the
    // opener cannot start, the problem goes to standard error and the notice line (missing, when
    // there is no address).
    bool openAddress(const std::string& address, const std::string& missing);
    // Tells the user something on the notice line under the top bar, beside what it holds
    // already (NoticeLine).
    void showNotice(const std::string& text, NoticeLine::Kind kind);
    // Says why a control did not take what the user did (a typed value, a click): in the hint
    // beside the control for its time, wherever the pointer goes meanwhile, and on the notice
    // line as the answer to that press, which stays there until closed.
    void showRefusal(Widget& control, const std::string& reason);
    const TextLabel& notice() const { return notice_.label(); }
    NoticeLine& noticeLine() { return notice_; }
    // Writes where each item's widget sits after every layout and every scroll, for automated
    // tests of the window (and anyone listing a page's placeholders): per line the identifier,
    // x, y, width, height and the widget's kind (its class: "Unimplemented" for the
    // placeholder); "" writes nothing.
    void setWidgetMapFile(std::string path) { widgetMapFile_ = std::move(path); }
    // The kind a widget map names for a widget.
    static std::string widgetKindName(const Widget& widget);
    // Names a widget that shows no item of its own (a dialog's button or entry, a list row) for
    // the widget map, where it stands as "<key> x y width height" while it is shown (blanks in
    // the key written as '_'). A label named with a key that ends in ':' stands as "<key><text>"
    // at the place it is drawn, while it draws a text (a meter's caption). Whoever names a
    // widget forgets it before the widget dies.
    void nameWidget(Widget* widget, std::string key);
    void forgetNamedWidget(Widget* widget);

    // --- RootView ---

    void attach(HostWindow& window) override;
    Size layout(Size client) override;
    // The minimum the screen's last measure left: its content's, with what surrounds it.
    Size minimumClientSize() const override { return measuredMinimum_; }
    void draw(ImageSurface& surface, bool full) override;
    // The widget's own draw stays callable beside the root's.
    using Widget::draw;
    bool deliver(WindowEventKind kind) override;
    // The window's wheel turn: its amounts go into the scroll record with the turn's delivery
    // (Widget::deliverScroll, source 0).
    bool deliverWheel(float x, float y) override;
    bool takeLayoutChanged() override;
    void forgetIdleTextEntry() override;
    void updateLayout() override;
    void endScrollGesture() override;

    // --- Widget ---

    // Also the RootView's: the window asks for it after a resize.
    void requestUpdate() override { ScreenBase::requestUpdate(); }
    // A scroll moved shown widgets: the next frame writes the widget map again.
    void descendantsMoved() override { widgetMapDirty_ = true; }
    // The region set's first face changed its size (the screen is one of its users from its
    // construction to its destruction), or the screen just registered: the whole tree is laid
    // out again at the next frame, and the layout-changed flag lets hover follow what moved.
    void fontChanged() override;
    bool onPasteRequest(HostWindow* window);
    bool onFullscreenRequest(HostWindow* window);

private:
    // Whether a notice shown over the screen (a modal question or warning) stands over the widget
    // the hint serves: the hint, drawn above everything, would stand over the notice.
    bool hintUnderNotice() const;
    // Sets the new page's navigation kind from the options (placement 0: the parent's) and adds
    // it to its navigator, or to the page tree; the page is returned.
    Page* placePage(Page* page, Page* parent, const NavigationOptions& options);
    // The widget of an item's kind (or null), with the kind's own weight where none was given,
    // kept in the created-widget list.
    Widget* makeKindWidget(SettingsItem* item, WidgetPlacement& placement, WidgetOptions& options);
    Widget* makePlaceholderOrControl(SettingsItem* item, WidgetPlacement& placement, WidgetOptions& options);
    void writeWidgetMap() const;
    // The rows of an open drop-down for the widget map, under the drop-down's key.
    static void writeOpenOptions(std::ostream& out, Widget* widget, const std::string& key);

    const WidgetMakers* makers_;
    // The named widgets in the order they were named (a forgotten one leaves a gap, closed once
    // the gaps outnumber the names), and where each stands: a browser names thousands of rows.
    // They outlive the members below: a popup the popup frame owns forgets its names as it goes.
    // The registry's pages (whose meter bars name their lists) go in the destructor's body, as
    // the registry itself, a base part, outlives these.
    std::vector<std::pair<std::string, Widget*>> namedWidgets_;
    std::unordered_map<const Widget*, std::size_t> namedIndex_;
    // The fixed parts, in the order they are built (and the other way round destroyed). The
    // notice panels keep the popup overlay, built after them, by its address only.
    BoxContainer mainColumn_;
    CloseButton popupFrame_;
    NoticePanel noticePanel_;
    NoticePanel questionPanel_;
    PanelWidget popupOverlay_;
    PanelWidget hintOverlay_;
    HintLabel hintLabel_;
    // Where the hint was last drawn (empty while it was hidden).
    Rect drawnHint_ {};
    LastLoadedLegend legend_;
    TopBar topBar_;
    // The program's own message line, between the mini warnings and the page area. It carries
    // what the program tells the operator that no settings item holds: a screen description that
    // could not be read, missing font files, the main loop's error texts (the message channel's
    // reports, refused requests among them), the lines told on the terminal and the TCP console
    // (the display's DPI, a sound device, a refused priority, a refused override file) and the
    // answers to the operator's presses (an address that cannot be opened). The window's other
    // surfaces cannot take them: the notice and question panels show only the boxes of the
    // model's warning and question items, each mini warning the text of its one warning item,
    // the error list item has no widget of its own (a placeholder), and the top bar has no text
    // place. Without the line these texts would reach the terminal and the log only.
    // The line is an addition to the window's tree, which would otherwise hold in its main
    // column only the top bar, the mini warnings and the page area: operators asked for it and
    // rely on it (issue 30: missing font files said in the window; issue 68: the line shows every
    // operator line of the start, one after the other; issue 93: a refusal said on it too), and
    // the README sends the operator to it for every such report and refusal. It stands after
    // the mini warnings (they keep their place right under the top bar) and before the page area.
    NoticeLine notice_;
    PageTree* pageTree_ = nullptr;
    ScrollPanel* treeScroller_ = nullptr;
    NavStatusPanel* statusPanel_ = nullptr;
    ScrollPanel* statusScroller_ = nullptr;
    SplitBox* verticalSplit_ = nullptr;
    SplitBox* horizontalSplit_ = nullptr;
    NumericKeypad* keypad_ = nullptr;
    BoxContainer* keypadRow_ = nullptr;
    MemberDelegate<Screen> pasteDelegate_;
    MemberDelegate<Screen> fullscreenDelegate_;
    std::vector<std::unique_ptr<Widget>> created_;
    std::vector<std::pair<SettingsItem*, Widget*>> itemWidgets_;
    std::vector<std::unique_ptr<ItemBinding>> helpBindings_;
    HostWindow* window_ = nullptr;
    Size client_ {};
    std::string homePage_;
    std::string socialPages_[2];
    Opener openAddress_;
    std::string widgetMapFile_;
    bool widgetMapDirty_ = true;
};
