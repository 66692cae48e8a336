#include "gui/toolkit/Screen.h"
#include "gui/toolkit/StyledPanel.h"

#include "gui/host/ClipScope.h"
#include "gui/host/ColourTheme.h"
#include "gui/host/FontFace.h"
#include "gui/host/HostWindow.h"
#include "gui/host/ImageSurface.h"
#include "gui/host/RegionSet.h"
#include "gui/toolkit/ContentPage.h"
#include "gui/toolkit/DisplayText.h"
#include "gui/controls/OptionListView.h"
#include "gui/toolkit/DropDown.h"
#include "gui/toolkit/ListHeaderRow.h"
#include "gui/toolkit/ItemContainer.h"
#include "gui/toolkit/ListManagerGroup.h"
#include "gui/toolkit/MiniWarning.h"
#include "gui/toolkit/NoticeBox.h"
#include "gui/toolkit/QuestionIndicator.h"
#include "gui/toolkit/WarningIndicator.h"
#include "gui/toolkit/NavStatusPanel.h"
#include "gui/toolkit/NumericKeypad.h"
#include "gui/toolkit/PageNavigator.h"
#include "gui/toolkit/PageTree.h"
#include "gui/toolkit/MenuPopup.h"
#include "gui/toolkit/PopupMenuButton.h"
#include "gui/toolkit/ScrollBar.h"
#include "gui/toolkit/ScrollState.h"
#include "gui/toolkit/SplitBox.h"
#include "gui/toolkit/TextEntryField.h"
#include "gui/toolkit/TooltipEntry.h"
#include "gui/toolkit/UnimplementedWidget.h"
#include "gui/toolkit/WidgetMakers.h"
#include "params/ItemBinding.h"
#include "params/ItemHost.h"
#include "params/NoticeAction.h"
#include "params/NoticeItem.h"
#include "params/QuestionItem.h"
#include "params/WarningItem.h"
#include "params/ParamIds.h"
#include "params/PopupButtonItem.h"
#include "params/SettingsItem.h"
#include "params/TextItem.h"
#include "params/WidgetKind.h"
#include "platform/FileSync.h"
#include "platform/TypeName.h"
#include "settings/WindowTexts.h"

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <string_view>
#include <typeinfo>
#include <unordered_set>

namespace {

// The questions that stand in the question panel rather than the notice panel.
constexpr int32_t kCloseQuestion = 10609;
constexpr int32_t kCrossQuestion = 13286;

// The layout weight a kind takes when the caller left it unset.
float defaultWeight(int kind)
{
    switch (kind) {
    case TYPE_PEQ:
    case TYPE_WAVE:
    case TYPE_DCWAVE:
    case TYPE_MPX:
    case TYPE_MBBANDS:
    case TYPE_BS412:
    case TYPE_RF: return 15.0f;
    case TYPE_SPECTRUM: return 10.0f;
    case TYPE_PHASEROTATOR:
    case TYPE_AZIMUTH: return 3.0f;
    case TYPE_DISPLAYONE:
    case TYPE_DISPLAYTWO: return 1.0f;
    default: return -1.0f;
    }
}


} // namespace

Screen::Screen(RegionSet& regions, ColourTheme& theme, ItemHost* model, const WidgetMakers* makers)
    : ScreenBase(regions, theme, model, this), makers_(makers != nullptr ? makers : &WidgetMakers::process()),
      mainColumn_(1),
      popupFrame_(context_), noticePanel_(context_, &popupOverlay_), questionPanel_(context_, &popupOverlay_),
      hintLabel_(context_), legend_(context_), topBar_(context_),
      notice_(context_)
{
    noticePanel_.attachToRegion(context_.region(3));
    questionPanel_.attachToRegion(context_.region(3));
    hintOverlay_.setStyle(context_.style(GuiContext::kPlainStyle));
    pasteDelegate_.bind(this, &Screen::onPasteRequest);
    fullscreenDelegate_.bind(this, &Screen::onFullscreenRequest);
    subscribeMessage(EVENT_PASTE, &pasteDelegate_);
    subscribeMessage(EVENT_TOGGLE_FULLSCREEN, &fullscreenDelegate_);
    regions.font(0)->addUser(this);
}

Screen::~Screen()
{
    context_.regions->font(0)->removeUser(this);
    // Taking the widgets down hides the pages one by one; none of them may be shown (and stored
    // as the start page) on the way out, the pages of a description that failed included.
    registry_.closeForTeardown();
    if (window_ != nullptr && Widget::hostWindow() == window_)
        Widget::setHostWindow(nullptr);
    // Factory-made widgets go first: they are children of containers that are members.
    helpBindings_.clear();
    // Each is taken out of its parent while every parent still lives (a removal tells the
    // parents above); then they go, the last made first. Mend of a fault: in the order they were
    // made, a widget would go before the later ones that hold it (the keypad before the entry
    // fields it serves, which let go of it as they go), and they would reach a freed widget.
    for (auto it = created_.rbegin(); it != created_.rend(); ++it)
        if (Widget* parent = (*it)->parent())
            parent->removeChild(it->get());
    while (!created_.empty())
        created_.pop_back();
    // The popups the frame owns (the About popup's entries among them) let go of the screen's
    // hint as they go: they go while the hint label is still there.
    popupFrame_.releasePages();
    // The registry's pages too, while the named widgets are kept: a meter page's bar forgets the
    // names of its lists as it goes, and the registry is a base part that outlives the members.
    registry_.releasePages();
}

void Screen::assemble()
{
    ScreenBase::assemble();
    hintOverlay_.setPointerTransparent(true);
    addChild(&hintOverlay_);
    hintOverlay_.addChild(&legend_.label());
    hintOverlay_.addChild(&hintLabel_);
}

void Screen::applyOptions(const ScreenReaderOptions& options)
{
    // The navigation column can be hidden, so the top bar's toggle that brings it back must
    // show whatever the setting holds: its item is made visible before the toggle is made, so
    // that the toggle takes the item's shown state when it is built.
    if (options.navigation() != 0 && model_ != nullptr)
        if (SettingsItem* hiddenItem = model_->itemById(PARAM_NavMenu_Hidden))
            hiddenItem->withVisible(true);
    topBar_.addBarControls(options, model_);
    // The mini warnings are the first lines under the top bar (the reader adds them between
    // assemble and here); the program's own notice line follows them, right above the page area
    // (what it carries, why no other part of the window can, and who relies on it: notice_).
    mainColumn_.addChild(&notice_);
    BoxContainer* pageArea = &mainColumn_;
    if (options.numericKeypad() != 0) {
        auto keypad = std::make_unique<NumericKeypad>(context_);
        keypad_ = keypad.get();
        keep(std::move(keypad));
        auto row = std::make_unique<BoxContainer>(0);
        keypadRow_ = row.get();
        keep(std::move(row));
        keypadRow_->setPacking(1);
        mainColumn_.addChild(keypadRow_);
        pageArea = keypadRow_;
    }
    if (options.navigation() != 0) {
        auto tree = std::make_unique<PageTree>(&registry_, true);
        pageTree_ = tree.get();
        keep(std::move(tree));
        auto treeScroller = std::make_unique<ScrollPanel>(context_, pageTree_, false);
        treeScroller_ = treeScroller.get();
        keep(std::move(treeScroller));
        auto status = std::make_unique<NavStatusPanel>(this, model_);
        statusPanel_ = status.get();
        keep(std::move(status));
        auto statusScroller = std::make_unique<ScrollPanel>(context_, statusPanel_, false);
        statusScroller_ = statusScroller.get();
        keep(std::move(statusScroller));
        auto vertical = std::make_unique<SplitBox>(context_, 1);
        verticalSplit_ = vertical.get();
        keep(std::move(vertical));
        auto horizontal = std::make_unique<SplitBox>(context_, 0);
        horizontalSplit_ = horizontal.get();
        keep(std::move(horizontal));
        treeScroller_->setStyle(context_.style(78));
        statusScroller_->setStyle(context_.style(78));
        statusScroller_->setSizePolicy(4, 0);
        horizontalSplit_->setPacking(1);
        verticalSplit_->setPacking(3);
        verticalSplit_->addChild(treeScroller_);
        verticalSplit_->addChild(statusScroller_);
    }
    if (options.navigation() == 1) {
        horizontalSplit_->addChild(verticalSplit_);
        horizontalSplit_->addChild(&registry_);
        pageArea->addChild(horizontalSplit_);
    } else if (options.navigation() == 2) {
        horizontalSplit_->setPacking(3);
        horizontalSplit_->addChild(&registry_);
        horizontalSplit_->addChild(verticalSplit_);
        pageArea->addChild(horizontalSplit_);
    } else {
        pageArea->addChild(&registry_);
    }
    if (keypad_ != nullptr) {
        keypadRow_->addChild(keypad_);
        keypadRow_->attachToRegion(context_.region(3));
    }
    hintOverlay_.setForcedShown(options.showHintOverlay() == 1);
    if (verticalSplit_ != nullptr) {
        // A split box joins the navigation region as it is made; it joins it again here with
        // the screen's other regions, after the keypad row and before the scrollers, so the
        // region's members stand in the order the screen places its parts.
        verticalSplit_->attachToRegion(context_.region(90));
        horizontalSplit_->attachToRegion(context_.region(90));
        treeScroller_->attachToRegion(context_.region(21));
        statusScroller_->attachToRegion(context_.region(21));
        treeScroller_->applyLayout(context_.region(RegionId::scrollArea));
        statusScroller_->applyLayout(context_.region(RegionId::scrollArea));
    }
    ScreenBase::applyOptions(options);
}

void Screen::showNavigation(bool shown)
{
    if (verticalSplit_ != nullptr)
        verticalSplit_->setForcedShown(shown);
}

bool Screen::isPointerOverKeypad() const
{
    return keypad_ != nullptr && keypad_->isPointerInside();
}

Page* Screen::addPage(SettingsItem* item, Page* parent, const std::string& url, const NavigationOptions& options)
{
    const std::string full = parent != nullptr ? parent->url() + url : url;
    return placePage(registry_.createPage(item, full), parent, options);
}

Page* Screen::addMeterPage(SettingsItem* item, Page* parent, const std::string& url, const NavigationOptions& options)
{
    const std::string full = parent != nullptr ? parent->url() + url : url;
    return placePage(registry_.createMeterPage(item, full), parent, options);
}

Page* Screen::placePage(Page* page, Page* parent, const NavigationOptions& options)
{
    // Navigation kind: 0 none (the page tree), 1 left, 2 right.
    intptr_t kind = 0;
    switch (options.topBarPlacement) {
    case 0: kind = parent != nullptr ? parent->placement : 0; break;
    case 1: kind = 0; break;
    case 2: kind = 1; break;
    case 3: kind = 2; break;
    default: break;
    }
    page->placement = kind;
    const int32_t icon = options.hasIcon != 0 ? options.iconCode : 0;
    PageNavigator* navigator = kind == 1 ? topBar_.leftNavigator() : kind == 2 ? topBar_.rightNavigator() : nullptr;
    if (navigator != nullptr)
        navigator->addPage(page, parent, icon, options.renderAsText != 0);
    else if (kind == 0 && pageTree_ != nullptr)
        pageTree_->addPage(page, parent);
    if (ItemBinding* binding = page->binding())
        binding->refresh();
    return page;
}

// --- Factory ---

Widget* Screen::keep(std::unique_ptr<Widget> widget)
{
    created_.push_back(std::move(widget));
    return created_.back().get();
}

void Screen::attachHelp(ItemBinding& binding, Widget* widget)
{
    binding.attachHelpText([widget, this](int32_t kind, std::function<void()> openHelp) {
        widget->attachTooltipAction(this, kind, std::move(openHelp), nullptr, nullptr, 0);
    });
}

Widget* Screen::makePlaceholderOrControl(SettingsItem* item, WidgetPlacement& placement, WidgetOptions& options)
{
    const int kind = item->widgetKind();
    std::unique_ptr<Widget> made;
    const WidgetMaker* maker = makers_->find(kind);
    // A read-out text without a value part is plain text, whatever edits the others.
    if (kind == TYPE_DISPLAYTEXT && item->hasNoValuePart())
        maker = nullptr;
    if (maker != nullptr)
        made = (*maker)(context_, item, placement, options);
    else if (kind == TYPE_WARNINGMINI)
        made = std::make_unique<MiniWarning>(context_, item);
    else if (auto* question = dynamic_cast<QuestionItem*>(item); kind == TYPE_QUESTION && question != nullptr) {
        const bool closing = item->id() == kCloseQuestion || item->id() == kCrossQuestion;
        made = std::make_unique<QuestionIndicator>(context_, question, closing ? &questionPanel_ : &noticePanel_);
    } else if (auto* warning = dynamic_cast<WarningItem*>(item); kind == TYPE_WARNING && warning != nullptr)
        made = std::make_unique<WarningIndicator>(context_, warning, &noticePanel_);
    else if (kind == TYPE_DISPLAYTEXT && item->hasNoValuePart()) {
        auto* textItem = dynamic_cast<TextItem*>(item);
        const int32_t mode = textItem != nullptr && textItem->hasTextFlag() ? LABEL_WRAPPED : LABEL_ELIDED;
        made = std::make_unique<DisplayText>(context_, 2, item, true, mode);
    } else
        made = std::make_unique<UnimplementedWidget>(context_, item);
    return made ? keep(std::move(made)) : nullptr;
}

std::unique_ptr<Widget> Screen::makeOwnedWidget(int kind, SettingsItem* item, WidgetPlacement& placement,
                                                WidgetOptions& options)
{
    const WidgetMaker* maker = item != nullptr ? makers_->find(kind) : nullptr;
    std::unique_ptr<Widget> made = maker != nullptr ? (*maker)(context_, item, placement, options) : nullptr;
    if (made)
        itemWidgets_.emplace_back(item, made.get());
    return made;
}

Widget* Screen::createItemWidget(SettingsItem* item, WidgetPlacement& placement, WidgetOptions& options)
{
    // Without an item nothing is made, but the weight is still settled: the caller hands it on.
    Widget* widget = item != nullptr ? makeKindWidget(item, placement, options) : nullptr;
    placement.setDefaultWeight(0.0f);
    return widget;
}

Widget* Screen::makeKindWidget(SettingsItem* item, WidgetPlacement& placement, WidgetOptions& options)
{
    const int kind = item->widgetKind();
    Widget* widget = nullptr;
    if (kind == TYPE_LINK) {
        widget = nullptr;
    } else if (kind == TYPE_BOOL) {
        auto* button = dynamic_cast<PopupButtonItem*>(item);
        const int32_t style = button != nullptr ? button->style() : 0;
        if (style == 0 || style == 1) {
            if (options.iconCode == -1)
                options.iconCode = style == 0 ? 0xF14A : 0xF011;
            if (options.secondIconCode == -1)
                options.secondIconCode = style == 0 ? 0xF0C8 : 0xF011;
        }
        if (style >= 0 && style <= 2)
            widget = makePlaceholderOrControl(item, placement, options);
    } else {
        widget = makePlaceholderOrControl(item, placement, options);
    }
    const float weight = defaultWeight(kind);
    if (weight >= 0.0f)
        placement.setDefaultWeight(weight);
    if (widget != nullptr)
        itemWidgets_.emplace_back(item, widget);
    return widget;
}

Widget* Screen::createWidget(SettingsItem* item, WidgetPlacement& placement)
{
    WidgetOptions options;
    return createItemWidget(item, placement, options);
}

Widget* Screen::addItemWidget(SettingsItem* item, ItemContainer* container, bool advanced, WidgetPlacement& placement,
                              WidgetOptions& options)
{
    if (container != nullptr && container->labelsRowsItself())
        placement.compact = 1;
    Widget* widget = createItemWidget(item, placement, options);
    if (widget == nullptr || container == nullptr)
        return nullptr;
    return container->addItem(widget, advanced, placement.weight, item);
}

Widget* Screen::addSpacer(ItemContainer* container, bool advanced)
{
    if (container == nullptr)
        return nullptr;
    Widget* spacer = keep(std::make_unique<StyledPanel>(context_.region(container->itemAxis() == 0 ? 12 : 13)));
    return container->addItem(spacer, advanced, 1.0f, nullptr);
}

ListHeaderRow* Screen::addListHeader(ItemContainer* container, bool advanced)
{
    if (container == nullptr)
        return nullptr;
    // Laid out across its container: a column in a row, a row in a column.
    auto row = std::make_unique<ListHeaderRow>(container->ownerList(), container->itemAxis() == 0 ? 1 : 0, advanced,
                                               container->popupLayer(), container->ownerPopup());
    ListHeaderRow* r = row.get();
    keep(std::move(row));
    container->addItem(r, advanced, 1.0f, nullptr);
    return r;
}

MenuPopup* Screen::addTogglePage(SettingsItem* item, SettingsItem* titleItem, ItemContainer* container, bool advanced,
                            WidgetPlacement& placement)
{
    // The toggle page opens, by its popup menu button, on the own layer of the page or popup the
    // container stands in, so it belongs to that page: it lies over the page's body and closes
    // when the page is left or shown again. A container outside any popup uses the popup frame.
    PopupDialog* owner = container != nullptr ? container->ownerPopup() : nullptr;
    CloseButton* layer = owner != nullptr ? owner->attachedWidget() : &popupFrame_;
    // The button shows the page item; the layer makes its popup for the title item, which titles
    // it and whose visibility it follows, with the button as its opener; with a paired item (the
    // check box of a "checkbox" group) the button dims along with that one.
    auto made = std::make_unique<PopupMenuButton>(item, titleItem != nullptr ? titleItem : item, *layer,
                                                  placement.pairedItem, placement.style);
    MenuPopup* p = made->popup();
    Widget* button = keep(std::move(made));
    if (container != nullptr)
        container->addItem(button, advanced, 1.0f, item);
    if (item != nullptr)
        nameWidget(button, "toggle:" + std::to_string(item->id()));
    return p;
}

// --- Services ---

uint32_t Screen::selectionColour() const
{
    return context_.theme != nullptr ? context_.theme->colour(0) : 0x4C808080u;
}

void Screen::showNotice(const std::string& text, NoticeLine::Kind kind)
{
    notice_.add(text, kind);
}

void Screen::showRefusal(Widget& control, const std::string& reason)
{
    if (reason.empty())
        return;
    hintLabel_.showBeside(control, context_.font(1), reason, HintLabel::kRefusalTime);
    widgetMapDirty_ = true;
    showNotice(reason, NoticeLine::Kind::Answer);
}

void Screen::setHomePage(std::string address, Opener opener)
{
    homePage_ = std::move(address);
    openAddress_ = std::move(opener);
}

bool Screen::openHomePage()
{
    return openAddress(homePage_, WindowTexts::text("No home page address is set."));
}

void Screen::setSocialPages(std::string profile, std::string hashtag)
{
    socialPages_[0] = std::move(profile);
    socialPages_[1] = std::move(hashtag);
}

bool Screen::openSocialPage(int which)
{
    return which == 0 ? openAddress(socialPages_[0], WindowTexts::text("No social-media profile page address is set."))
                      : openAddress(socialPages_[1], WindowTexts::text("No social-media hashtag page address is set."));
}

bool Screen::openAddress(const std::string& address, const std::string& missing)
{
    // What cannot be opened is said in the window too, where the press was made.
    std::string problem;
    if (address.empty())
        problem = missing;
    else if (!openAddress_)
        problem = WindowTexts::format("Web pages cannot be opened here: {}", {address});
    else if (openAddress_(address, problem))
        return true;
    std::fprintf(stderr, "%s\n", problem.c_str());
    showNotice(problem, NoticeLine::Kind::Answer);
    return false;
}

void Screen::fontChanged()
{
    markDirty(2);
    requestUpdate();
}

// --- RootView ---

void Screen::attach(HostWindow& window)
{
    window_ = &window;
    Widget::setHostWindow(&window);
    // The window's shortcut handlers are subscribed by the loader, for the edition that has them.
}

Size Screen::layout(Size client)
{
    client_ = client;
    layoutLevel_ = std::max(layoutLevel_, 2);
    resize(client, false);
    // What the widgets cover decides what is drawn: bring it up to date after the layout.
    refreshCoveredAreas();
    widgetMapDirty_ = true;
    // The back buffer takes what the screen took (its size policy may keep it from the client
    // size); a hidden screen takes no size, and the buffer then keeps the client's.
    return hidden_ ? client : allocatedSize();
}

void Screen::endScrollGesture()
{
    handleScrollInterrupt(0);
}

void Screen::updateLayout()
{
    // A hint shown for a while goes once its time is up, wherever the pointer is; any hint goes
    // once a notice opens over the widget it serves.
    if (hintLabel_.expire(HintLabel::Clock::now()))
        widgetMapDirty_ = true;
    if (!hintLabel_.forcedHidden() && hintUnderNotice()) {
        hintLabel_.setOwner(nullptr);
        hintLabel_.forceHide();
        widgetMapDirty_ = true;
    }
    if (layoutLevel_ != 0) {
        // A pass can ask for another: a wrapping grid decides its lines while it is sized and
        // measures again after, so its parents size it anew. The frame shows the settled layout,
        // not the one of the first pass (a list that fills the popup a frame late).
        for (int pass = 0; pass < 3 && layoutLevel_ != 0; ++pass)
            resize(client_, false);
        refreshCoveredAreas();
        widgetMapDirty_ = true;
    }
    // A refusal's hint keeps beside its control when the page beneath moved (the refusal's own
    // notice moves it down).
    if (hintLabel_.followOwner())
        widgetMapDirty_ = true;
    // A hint shown or moved since the last frame is drawn where it stands now: the hint overlay
    // takes its area from what shows on it, so while the hint was hidden it had none to keep
    // the damage of the hint's first layout in.
    const Rect hint = hintLabel_.effectivelyHidden() ? Rect {} : hintLabel_.outerRect();
    if (hint != drawnHint_) {
        drawnHint_ = hint;
        hintLabel_.invalidateRect(hint, 3);
    }
}

bool Screen::hintUnderNotice() const
{
    // The child of the screen the hint's widget stands in: the notice panels cover the children
    // before them.
    const Widget* top = hintLabel_.owner();
    while (top != nullptr && top->parent() != this)
        top = top->parent();
    const auto place = [this](const Widget* w) { return std::find(children_.begin(), children_.end(), w); };
    for (const NoticePanel* panel : {&noticePanel_, &questionPanel_})
        if (!panel->effectivelyHidden() && panel != top && (top == nullptr || place(top) < place(panel)))
            return true;
    return false;
}

void Screen::draw(ImageSurface& surface, bool full)
{
    if (surface.width() == 0 || surface.height() == 0)
        return;
    if (full) {
        const Rect all {0, surface.width(), 0, surface.height()};
        {
            const ClipScope clip(surface, all);
            surface.fillClip(fillColour_);
        }
        drawAt(surface, all, 3, true);
        surface.damageAll();
        clearDamage();
    } else {
        collectDamage(surface);
        drawDamage(surface);
    }
    if (widgetMapDirty_ && !widgetMapFile_.empty()) {
        widgetMapDirty_ = false;
        writeWidgetMap();
    }
}

namespace {

// What an event means for the wheel gesture under way: a button going down or up ends it (0), a
// pointer move ends it once the pointer left the gesture's place (1), anything else only lets
// scrollers that have been idle for a while give it up (2).
int scrollInterruptOf(WindowEventKind kind)
{
    switch (kind) {
    case EVENT_LEFT_PRESS:
    case EVENT_LEFT_RELEASE:
    case EVENT_RIGHT_PRESS:
    case EVENT_RIGHT_RELEASE:
    case EVENT_MIDDLE_PRESS:
    case EVENT_MIDDLE_RELEASE:
        return 0;
    case EVENT_POINTER_MOVE:
    case EVENT_LEFT_DRAG:
    case EVENT_RIGHT_DRAG:
    case EVENT_MIDDLE_DRAG:
        return 1;
    default:
        return 2;
    }
}

} // namespace

bool Screen::deliver(WindowEventKind kind)
{
    handleScrollInterrupt(scrollInterruptOf(kind));
    // Every event reaches the tree as it comes, the keys as the pointer's events. A scroll that
    // comes without amounts (the window's wheel brings its own, deliverWheel) delivers what the
    // scroll record holds.
    if (kind == EVENT_SCROLL) {
        const ScrollState& scroll = ScrollState::process();
        return deliverScroll(window_, scroll.scrollAmount[0], scroll.scrollAmount[1], scroll.scrollSource);
    }
    return sendMessage(kind, window_);
}

bool Screen::deliverWheel(float x, float y)
{
    handleScrollInterrupt(scrollInterruptOf(EVENT_SCROLL));
    return deliverScroll(window_, x, y, 0);
}

void Screen::forgetIdleTextEntry()
{
    // An entry that left edit mode is no longer the one in use.
    if (TextEntryField::focusedEntry() != nullptr && TextEntryField::focusedEntry()->caret() < 0)
        TextEntryField::setFocusedEntry(nullptr);
}

bool Screen::takeLayoutChanged()
{
    return takeLayoutChangedFlag();
}

bool Screen::onPasteRequest(HostWindow* window)
{
    return window != nullptr && window->dispatchPasteText();
}

bool Screen::onFullscreenRequest(HostWindow* window)
{
    return window != nullptr && window->toggleFullscreen();
}

std::string Screen::widgetKindName(const Widget& widget)
{
    std::string name = readableTypeName(typeid(widget));
    // The factory's placeholder reads "Unimplemented", as its text says.
    constexpr std::string_view kSuffix = "Widget";
    if (name.size() > kSuffix.size() && name.compare(name.size() - kSuffix.size(), kSuffix.size(), kSuffix) == 0)
        name.resize(name.size() - kSuffix.size());
    // A template's arguments are written without blanks ("DropDownPanel<InputRouter<OptionRow,int>>"),
    // so the kind stays one field of its line of the map.
    name.erase(std::remove(name.begin(), name.end(), ' '), name.end());
    return name;
}

void Screen::nameWidget(Widget* widget, std::string key)
{
    if (widget == nullptr)
        return;
    forgetNamedWidget(widget);
    // Blanks would split the key's line of the map.
    std::replace(key.begin(), key.end(), ' ', '_');
    namedIndex_[widget] = namedWidgets_.size();
    namedWidgets_.emplace_back(std::move(key), widget);
    widgetMapDirty_ = true;
}

void Screen::forgetNamedWidget(Widget* widget)
{
    const auto named = namedIndex_.find(widget);
    if (named == namedIndex_.end())
        return;
    namedWidgets_[named->second] = {};
    namedIndex_.erase(named);
    if (namedWidgets_.size() <= 2 * namedIndex_.size() + 64)
        return;
    std::erase_if(namedWidgets_, [](const auto& entry) { return entry.second == nullptr; });
    for (std::size_t i = 0; i < namedWidgets_.size(); ++i)
        namedIndex_[namedWidgets_[i].second] = i;
}

namespace {

// A text as one field of a map line: blanks become '_' and a line break the two characters \n.
std::string mapText(const std::string& text)
{
    std::string field;
    field.reserve(text.size());
    for (char c : text) {
        if (c == '\n')
            field += "\\n";
        else
            field += c == ' ' || c == '\t' || c == '\r' ? '_' : c;
    }
    return field;
}

} // namespace

void Screen::writeWidgetMap() const
{
    // The map is put in place whole, through the safe file layer: a reader never finds half a
    // map, and whatever stands under the name (a link, a pipe) is replaced, never written
    // through or waited on.
    std::ostringstream out;
    // The navigation rows of the pages, as "page:<item>".
    if (pageTree_ != nullptr) {
        for (Page* page : registry_.pages()) {
            Widget* row = pageTree_->rowOf(page);
            if (row == nullptr || row->effectivelyHidden() || page->item() == nullptr)
                continue;
            // A parent's row holds its child rows below its own line: the line is the row.
            auto* node = dynamic_cast<TreeNode*>(row);
            const Rect r = node != nullptr ? node->line().outerRect() : row->outerRect();
            out << "page:" << page->item()->id() << ' ' << r.left << ' ' << r.top << ' ' << r.width() << ' '
                << r.height() << ' ' << widgetKindName(*row) << '\n';
        }
    }
    for (const auto& [item, widget] : itemWidgets_) {
        if (widget->effectivelyHidden())
            continue;
        const Rect r = widget->outerRect();
        out << item->id() << ' ' << r.left << ' ' << r.top << ' ' << r.width() << ' ' << r.height() << ' '
            << widgetKindName(*widget) << '\n';
        writeOpenOptions(out, widget, std::to_string(item->id()));
        // A list group's shown remove buttons, as "remove:<item>:<entry>", its add button, as
        // "add:<item>", the panel its rows scroll in, as "listpanel:<item>", and that panel's
        // scroll bar while it shows, as "listbar:<item>".
        if (auto* list = dynamic_cast<ListManagerGroup*>(widget)) {
            ScrollPanel& panel = list->scroller();
            if (!panel.effectivelyHidden()) {
                const Rect p = panel.outerRect();
                out << "listpanel:" << item->id() << ' ' << p.left << ' ' << p.top << ' ' << p.width() << ' '
                    << p.height() << ' ' << widgetKindName(panel) << '\n';
                if (panel.barShown(1)) {
                    const Rect b = panel.bar(1).outerRect();
                    out << "listbar:" << item->id() << ' ' << b.left << ' ' << b.top << ' ' << b.width() << ' '
                        << b.height() << ' ' << widgetKindName(panel.bar(1)) << '\n';
                }
            }
            for (const auto& button : list->removeButtons()) {
                if (button->effectivelyHidden())
                    continue;
                const Rect b = button->outerRect();
                out << "remove:" << item->id() << ':' << button->index() << ' ' << b.left << ' ' << b.top << ' '
                    << b.width() << ' ' << b.height() << ' ' << widgetKindName(*button) << '\n';
            }
            if (!list->addButton().effectivelyHidden()) {
                const Rect b = list->addButton().outerRect();
                out << "add:" << item->id() << ' ' << b.left << ' ' << b.top << ' ' << b.width() << ' ' << b.height()
                    << ' ' << widgetKindName(list->addButton()) << '\n';
            }
        }
        // A shown notice's answers, as "answer:<item>:<value>", the title and message it shows,
        // as "notice-title:<item>:<text>" and "notice-message:<item>:<text>", and its cross, as
        // "notice-close:<item>".
        if (auto* box = dynamic_cast<NoticeBox*>(widget)) {
            const Rect c = box->closeIcon().outerRect();
            out << "notice-close:" << item->id() << ' ' << c.left << ' ' << c.top << ' ' << c.width() << ' '
                << c.height() << ' ' << widgetKindName(box->closeIcon()) << '\n';
            for (const auto& [name, label] : {std::pair {"notice-title:", &box->titleLabel()},
                                              std::pair {"notice-message:", &box->messageLabel()}}) {
                const Rect t = label->outerRect();
                out << name << item->id() << ':' << mapText(label->text()) << ' ' << t.left << ' ' << t.top << ' '
                    << t.width() << ' ' << t.height() << ' ' << widgetKindName(*label) << '\n';
            }
            for (size_t i = 0; i < box->answerCount(); ++i) {
                const Rect b = box->answerButton(i).outerRect();
                out << "answer:" << item->id() << ':' << box->answer(i)->value() << ' ' << b.left << ' ' << b.top
                    << ' ' << b.width() << ' ' << b.height() << ' ' << widgetKindName(box->answerButton(i)) << '\n';
            }
        }
    }
    // The buttons of a shown popup that stand for an item but were made by the popup itself
    // (the About popup's), as "<item>".
    if (PopupDialog* popup = popupFrame_.currentPage(); popup != nullptr && !popup->effectivelyHidden()) {
        std::unordered_set<const Widget*> listed;
        for (const auto& entry : itemWidgets_)
            listed.insert(entry.second);
        std::vector<const Widget*> pending {popup};
        while (!pending.empty()) {
            const Widget* w = pending.back();
            pending.pop_back();
            if (w->effectivelyHidden())
                continue;
            const ItemBinding* binding = w->binding();
            if (dynamic_cast<const ItemButton*>(w) != nullptr && binding != nullptr && binding->item() != nullptr
                && listed.count(w) == 0) {
                const Rect r = w->outerRect();
                out << binding->item()->id() << ' ' << r.left << ' ' << r.top << ' ' << r.width() << ' ' << r.height()
                    << ' ' << widgetKindName(*w) << '\n';
            }
            for (const Widget* child : w->children())
                pending.push_back(child);
        }
    }
    // The notice line while it shows a text, as "notice-line:<text>", the count of the lines
    // waiting behind it while there are any, as "notice-line-count:<text>", and its cross, as
    // "notice-line-close".
    if (!notice_.label().text().empty()) {
        const Rect r = notice_.outerRect();
        out << "notice-line:" << mapText(notice_.label().text()) << ' ' << r.left << ' ' << r.top << ' ' << r.width()
            << ' ' << r.height() << ' ' << widgetKindName(notice_) << '\n';
        const TextLabel& count = notice_.countLabel();
        if (!count.text().empty() && !count.effectivelyHidden()) {
            const Rect c = count.outerRect();
            out << "notice-line-count:" << mapText(count.text()) << ' ' << c.left << ' ' << c.top << ' ' << c.width()
                << ' ' << c.height() << ' ' << widgetKindName(count) << '\n';
        }
        const Rect x = notice_.closeIcon().outerRect();
        out << "notice-line-close " << x.left << ' ' << x.top << ' ' << x.width() << ' ' << x.height() << ' '
            << widgetKindName(notice_.closeIcon()) << '\n';
    }
    // The hover hint while it shows, as "hint:<text>".
    if (!hintLabel_.forcedHidden() && !hintLabel_.effectivelyHidden()) {
        const Rect r = hintLabel_.outerRect();
        out << "hint:" << mapText(hintLabel_.text()) << ' ' << r.left << ' ' << r.top << ' ' << r.width() << ' '
            << r.height() << ' ' << widgetKindName(hintLabel_) << '\n';
    }
    // The open value context menu, as "menu", and its shown entries, as "menu:<key>".
    if (tooltipPopup_.isOpen()) {
        const Rect m = tooltipPopup_.outerRect();
        out << "menu " << m.left << ' ' << m.top << ' ' << m.width() << ' ' << m.height() << ' '
            << widgetKindName(tooltipPopup_) << '\n';
        for (const auto& entry : tooltipPopup_.entries()) {
            if (entry->effectivelyHidden())
                continue;
            const Rect r = entry->outerRect();
            out << "menu:" << entry->key << ' ' << r.left << ' ' << r.top << ' ' << r.width() << ' ' << r.height()
                << ' ' << widgetKindName(*entry) << '\n';
        }
    }
    for (const auto& [key, widget] : namedWidgets_) {
        if (widget == nullptr || widget->effectivelyHidden())
            continue;
        // A label named with a key that ends in ':' stands with its text after the key, where it
        // is drawn (a label that draws nothing is not listed).
        const auto* label = !key.empty() && key.back() == ':' ? dynamic_cast<const TextLabel*>(widget) : nullptr;
        const Rect r = label != nullptr ? widget->paintedRect() : widget->outerRect();
        if (label != nullptr && (r.empty() || label->text().empty()))
            continue;
        out << key << (label != nullptr ? mapText(label->text()) : std::string()) << ' ' << r.left << ' ' << r.top
            << ' ' << r.width() << ' ' << r.height() << ' ' << widgetKindName(*widget) << '\n';
        writeOpenOptions(out, widget, key);
    }
    file_replaceSynced(widgetMapFile_, out.str());
}

namespace {

// The choosable rows of an open drop-down, as "option:<key>:<value>:<text>" (blanks in the text
// written as '_').
template <class Router>
void writeOpenOptionsOf(std::ostream& out, DropDown<Router>& dropDown, const std::string& key)
{
    if (!dropDown.isOpen() || dropDown.optionSource() == nullptr)
        return;
    // The open list's panel, as "optionlist:<key>", and its scroll bar while it shows, as
    // "optionbar:<key>".
    const Rect l = dropDown.panel().outerRect();
    out << "optionlist:" << key << ' ' << l.left << ' ' << l.top << ' ' << l.width() << ' ' << l.height() << ' '
        << Screen::widgetKindName(dropDown.panel()) << '\n';
    if (ScrollPanel* scroller = dropDown.scrollPanel(); scroller != nullptr && scroller->barShown(1)) {
        ScrollBar& bar = scroller->bar(1);
        const Rect b = bar.outerRect();
        out << "optionbar:" << key << ' ' << b.left << ' ' << b.top << ' ' << b.width() << ' ' << b.height() << ' '
            << Screen::widgetKindName(bar) << '\n';
    }
    dropDown.forEachChoice([&out, &key](int64_t value, Widget* row) {
        std::string text;
        if (auto* label = dynamic_cast<TextLabel*>(row))
            text = label->text();
        else if (auto* node = dynamic_cast<TreeNode*>(row))
            text = node->line().caption().text();
        std::replace(text.begin(), text.end(), ' ', '_');
        const Rect o = row->outerRect();
        out << "option:" << key << ':' << value << ':' << text << ' ' << o.left << ' ' << o.top << ' ' << o.width()
            << ' ' << o.height() << ' ' << Screen::widgetKindName(*row) << '\n';
    });
}

} // namespace

void Screen::writeOpenOptions(std::ostream& out, Widget* widget, const std::string& key)
{
    // A drop-down is one of its three forms: over an option list view, over a tree list of
    // options, over a tree list of pages. The map reads only the router's rows of the first
    // (inline code of the option list's header), so the screen links no control.
    if (auto* options = dynamic_cast<DropDown<OptionListView::Router>*>(widget))
        writeOpenOptionsOf(out, *options, key);
    else if (auto* tree = dynamic_cast<DropDown<TreeList<int32_t>::Router>*>(widget))
        writeOpenOptionsOf(out, *tree, key);
    else if (auto* pages = dynamic_cast<DropDown<TreeList<Page*>::Router>*>(widget))
        writeOpenOptionsOf(out, *pages, key);
}
