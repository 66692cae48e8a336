#include "gui/toolkit/PageNavigator.h"

#include "core/TerminalText.h"
#include "gui/host/Utf8.h"
#include "gui/toolkit/HintLabel.h"
#include "gui/toolkit/Page.h"
#include "gui/toolkit/PageRegistry.h"
#include "gui/toolkit/Screen.h"
#include "params/SettingsItem.h"
#include "params/ShortLabel.h"
#include "settings/WindowTexts.h"

#include <cstdio>


namespace {

std::string pageTitle(const Page* page)
{
    const SettingsItem* item = page->item();
    if (item == nullptr)
        return {};
    return shortLabel(item);
}

bool refuseClick()
{
    return false;
}

} // namespace

NavigatorLevel::NavigatorLevel(PageNavigator* nav, Page* levelPage, const GuiContext& context,
                               const WidgetPlacement& placement, bool withCaption, const std::string& caption,
                               int32_t iconFace, int32_t iconCode)
    : page(levelPage), navigator(nav), tree(nav->registry(), false)
{
    entry = withCaption ? std::make_unique<NavigatorEntry>(context, placement, caption, iconFace, iconCode)
                        : NavigatorEntry::iconOnly(context, placement, iconFace, iconCode);
    click.bind(this, &NavigatorLevel::onEntryClick);
    entry->setOptionSource(&tree);
}

NavigatorLevel::~NavigatorLevel()
{
    entry.reset();
}

bool NavigatorLevel::onEntryClick(HostWindow* window)
{
    if (!entry->tryCapturePointer(window))
        return false;
    if (page != nullptr)
        navigator->registry()->showPage(page, true);
    entry->setOpen(false);
    return true;
}

PageNavigator::PageNavigator(PageRegistry* registry, int32_t iconFace, Widget* popupLayer, bool registerHistory)
    : BoxContainer(0), registry_(registry), context_(registry->creationContext()), iconFace_(iconFace),
      popupLayer_(popupLayer), inactiveClick_(&refuseClick)
{
    backHover_.bind(this, &PageNavigator::onBackHover);
    forwardHover_.bind(this, &PageNavigator::onForwardHover);
    attachToRegion(context_.region(93));
    setPacking(1);
    setSizePolicy(0, 4);
    if (registerHistory)
        registry_->addNavigator(this);
}

PageNavigator::~PageNavigator()
{
    // A navigator can go before its registry (a top bar taken down under a screen that stays):
    // the registry must not reach it when it next sets the history buttons.
    if (registry_ != nullptr)
        registry_->removeNavigator(this);
    // The last levels made go first: their widgets are found at the end of their styles' and
    // regions' lists.
    while (!levels_.empty())
        levels_.pop_back();
    back_.reset();
    forward_.reset();
}

void PageNavigator::addHistoryButtons()
{
    // Icon buttons of the top bar (style 2) without a caption or an item of their own.
    back_ = std::make_unique<DelegateButton>(context_, iconFace_, 0xF060, nullptr, std::string(),
                                             registry_->backDelegate(), false, int16_t {2});
    back_->subscribeMessage(EVENT_POINTER_MOVE, &backHover_);
    addChild(back_.get());
    forward_ = std::make_unique<DelegateButton>(context_, iconFace_, 0xF061, nullptr, std::string(),
                                                registry_->forwardDelegate(), false, int16_t {2});
    forward_->subscribeMessage(EVENT_POINTER_MOVE, &forwardHover_);
    addChild(forward_.get());
}

void PageNavigator::setHistoryButtonsInactive(bool back, bool forward)
{
    if (back_)
        back_->setInactive(back, back);
    if (forward_)
        forward_->setInactive(forward, forward);
}

std::size_t PageNavigator::levelOf(Page* parent) const
{
    // A level whose page is the parent wins over an earlier level that has a row for it: a page
    // can be a row of one level and the page of a later one. The two indexes give what a walk
    // over the levels in their order would find, without the walk.
    if (const auto page = levelPageIndex_.find(parent); page != levelPageIndex_.end())
        return page->second;
    if (const auto row = rowLevelIndex_.find(parent); row != rowLevelIndex_.end())
        return row->second;
    return kNoLevel;
}

bool PageNavigator::addRow(std::size_t at, Page* page, Page* parent)
{
    NavigatorLevel& level = *levels_[at];
    const bool added = level.tree.addPage(page, parent);
    if (level.tree.hasRow(page)) {
        // The first level in order with a row for the page.
        const auto [entry, inserted] = rowLevelIndex_.emplace(page, at);
        if (!inserted && at < entry->second)
            entry->second = at;
    }
    return added;
}

void PageNavigator::reportMissingParent(Page* page, Page* parent) const
{
    std::fprintf(stderr, "Parent \"%s\" of page \"%s\" is not a level in this navigator\n",
                 terminalText(parent != nullptr ? parent->url() : "").c_str(), terminalText(page->url()).c_str());
}

bool PageNavigator::addPage(Page* page, Page* parent, int32_t icon, bool withCaption)
{
    if (parent == nullptr)
        return addLevel(page, nullptr, icon, withCaption);
    // A page under the level page becomes a top row of the level's tree (the level page has no
    // row there); a page under a row goes under that row.
    if (const std::size_t at = levelOf(parent); at != kNoLevel)
        return addRow(at, page, parent);
    reportMissingParent(page, parent);
    return addLevel(page, nullptr, icon, withCaption);
}

bool PageNavigator::addLevel(Page* page, Page* parent, int32_t icon, bool withCaption)
{
    if (parent != nullptr) {
        if (const std::size_t at = levelOf(parent); at != kNoLevel)
            return addRow(at, page, parent);
        reportMissingParent(page, parent);
        return false;
    }
    WidgetPlacement placement;
    placement.popupLayer = popupLayer_;
    placement.style = 2;
    auto level = std::make_unique<NavigatorLevel>(this, page, context_, placement, withCaption,
                                                  withCaption ? pageTitle(page) : std::string(), iconFace_, icon);
    NavigatorLevel* l = level.get();
    addChild(l->entry.get());
    levelPageIndex_.emplace(page, levels_.size());
    levels_.push_back(std::move(level));
    return page->addListener(this);
}

bool PageNavigator::visibilityChanged(Page* page, bool visible)
{
    // The first level in order that has the page as its page or as a row.
    const auto asPage = levelPageIndex_.find(page);
    const auto asRow = rowLevelIndex_.find(page);
    const bool pageFirst = asPage != levelPageIndex_.end() && (asRow == rowLevelIndex_.end() || asPage->second <= asRow->second);
    if (pageFirst) {
        NavigatorLevel* level = levels_[asPage->second].get();
        level->entry->subscribeMessage(NavigatorEntry::kEntryClicked,
                                       visible ? static_cast<Delegate*>(&level->click) : &inactiveClick_);
        registry_->onPageVisibility(page, visible);
        level->entry->setForcedShown(visible);
        return !visible;
    }
    if (asRow != rowLevelIndex_.end()) {
        NavigatorLevel* level = levels_[asRow->second].get();
        const bool empty = level->tree.visibilityChanged(page, visible);
        level->entry->setForcedShown(!empty);
        return empty;
    }
    return false;
}

void PageNavigator::activeChanged(Page* page, bool active)
{
    if (page == nullptr)
        return;
    for (const auto& level : levels_)
        if (level->page == page) {
            level->entry->forwardState(4, 0, active);
            return;
        }
}

bool PageNavigator::onHistoryHover(HostWindow* window, ItemButton* button, const std::vector<int32_t>& tooltip)
{
    const bool hovered = button->applyCursor(window);
    const bool show = hovered && !button->inactive();
    HintLabel* hint = context_.screen != nullptr ? context_.screen->hintLabel() : nullptr;
    // A refusal still showing its time keeps the hint: a refusal that the next hover took away
    // was gone before it could be read (the pointer moves on after the click that was refused),
    // so it stays wherever the pointer goes, the history buttons included, and their tooltip
    // comes with the next hover after it.
    if (hint == nullptr || hint->holdsRefusal())
        return hovered;
    if (show) {
        hint->setOwner(button);
        hint->setFace(context_.font(1));
        hint->setCodePoints(tooltip);
        const Point p = InputState::process().pointerPosition;
        const Widget* layer = hint->parent();
        const Point base = layer != nullptr ? layer->contentOrigin() : Point {};
        hint->placeAt(Point {p.x - base.x, p.y - base.y - hint->layout().height()});
        hint->setForcedShown(true);
    } else if (hint->owner() == button) {
        hint->setForcedShown(false);
    }
    return hovered;
}

const std::vector<int32_t> PageNavigator::previousPageTooltip = utf8ToCodePoints(kPreviousPageTooltip);
const std::vector<int32_t> PageNavigator::nextPageTooltip = utf8ToCodePoints(kNextPageTooltip);

const std::vector<int32_t>& PageNavigator::shownTooltip(WindowText text, const std::vector<int32_t>& english,
                                                        std::vector<int32_t>& translated)
{
    // The code points made at start-up serve while the language keeps the English text; a
    // language that translates it has its own text decoded.
    const std::string shown = WindowTexts::text(text);
    if (shown == text.english())
        return english;
    translated = utf8ToCodePoints(shown);
    return translated;
}

bool PageNavigator::onBackHover(HostWindow* window)
{
    std::vector<int32_t> translated;
    return onHistoryHover(window, back_.get(), shownTooltip(kPreviousPageTooltip, previousPageTooltip, translated));
}

bool PageNavigator::onForwardHover(HostWindow* window)
{
    std::vector<int32_t> translated;
    return onHistoryHover(window, forward_.get(), shownTooltip(kNextPageTooltip, nextPageTooltip, translated));
}
