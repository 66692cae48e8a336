#include "gui/toolkit/ContentPage.h"

#include "gui/toolkit/MeterBar.h"
#include "gui/toolkit/Screen.h"
#include "gui/toolkit/ScrollState.h"
#include "params/ButtonItem.h"
#include "params/WidgetKind.h"

#include <algorithm>
#include <cmath>

ContentPage::ContentPage(const GuiContext& context, SettingsItem* item, PageHost* registry, const std::string& url)
    : Page(context, item, registry, url)
{
    contentWheelDelegate_.bind(this, &ContentPage::onContentWheel);
    scrollBarWheelDelegate_.bind(this, &ContentPage::onScrollBarWheel);
}

ContentPage::~ContentPage() = default;

MeterBar* ContentPage::createMeterBar()
{
    auto bar = std::make_unique<MeterBar>(this);
    meterBar_ = bar.get();
    own(std::move(bar));
    listGroups_.push_back(meterBar_);
    // The bar sits just above the content.
    removeChild(&body_);
    BoxContainer::addChild(meterBar_);
    BoxContainer::addChild(&body_);
    if (context_.screen != nullptr) {
        context_.screen->nameWidget(meterBar_, "meter-bar:" + url_);
        if (context_.screen->meterBarFlag()) {
            // The bar starts whole; the page takes the wheel from its content panel and that
            // panel's vertical bar (one handler per widget and message), and calls their own
            // handling itself.
            meterBar_->setReservedHeight(0);
            scroll_.subscribeMessage(EVENT_SCROLL, &contentWheelDelegate_);
            scroll_.bar(1).subscribeMessage(EVENT_SCROLL, &scrollBarWheelDelegate_);
        }
    }
    return meterBar_;
}

void ContentPage::addLoadTrigger(SettingsItem* item)
{
    if (item != nullptr && item->widgetKind() == TYPE_BUTTON)
        loadTriggers_.push_back(item);
}

bool ContentPage::isContentEmpty() const
{
    meterOnly_ = true;
    for (const Widget* child : contentBox_.children())
        if (!child->hiddenApplied() && !child->floating()) {
            meterOnly_ = false;
            break;
        }
    return meterOnly_;
}

bool ContentPage::applyHidden(bool notify)
{
    const bool changed = Page::applyHidden(notify);
    if (titleBar_)
        titleBar_->setForcedShown(!meterOnly_);
    setFillMode(fillMode_);
    return changed;
}

void ContentPage::activated(bool record)
{
    Page::activated(record);
    // The press makes its own test (enabled, usable on the local screen); a button greyed out
    // only because the processing is bypassed still runs.
    for (SettingsItem* trigger : loadTriggers_)
        if (auto* button = dynamic_cast<ButtonItem*>(trigger))
            button->action().run(0);
}

void ContentPage::resize(Size proposed, bool defer)
{
    if (hidden_)
        return;
    if (meterBar_ != nullptr && !defer) {
        const int32_t folded = meterBar_->freeHeight();
        const int32_t spare = meterBar_->hidden() ? 0 : meterBar_->size().height - meterBar_->measuredMinimum().height;
        if (folded > 0 && spare > 0)
            meterBar_->setReservedHeight(folded - std::min(folded, spare));
    }
    Page::resize(proposed, defer);
}

bool ContentPage::onContentWheel(HostWindow* window)
{
    return takeWheel(window, scroll_, false);
}

bool ContentPage::onScrollBarWheel(HostWindow* window)
{
    return takeWheel(window, scroll_.bar(1), true);
}

bool ContentPage::takeWheel(HostWindow* window, Widget& hovered, bool fromScrollBar)
{
    if (!hovered.isHoveredIn(window))
        return false;
    ScrollBar& vertical = scroll_.bar(1);
    if (meterBar_ == nullptr)
        return fromScrollBar ? vertical.scroller().consumeWheel(1) : scroll_.handleWheel(window);
    ScrollState& wheel = ScrollState::process();
    const float w = -wheel.scrollAmount[1];
    if (w == 0.0f || (wheel.scrollOwnerY != nullptr && wheel.scrollOwnerY != &vertical))
        return false;
    wheelCarry_ += w;
    wheel.scrollOwnerY = &vertical;
    wheel.scrollAmount[1] = 0.0f;
    // At the end the content cannot go, and the bar has nothing to give: nothing to spend.
    const bool active = scroll_.barShown(1);
    const float position = vertical.fraction();
    if (wheelCarry_ >= 0.0f && (!active || position == 1.0f) && meterBar_->slackHeight() == 0)
        wheelCarry_ = 0.0f;
    else if (wheelCarry_ <= 0.0f && (!active || position == 0.0f) && meterBar_->freeHeight() == 0)
        wheelCarry_ = 0.0f;
    applyWheel();
    requestUpdate();
    return true;
}

void ContentPage::applyWheel()
{
    ScrollBar& vertical = scroll_.bar(1);
    const bool active = scroll_.barShown(1);
    Widget* content = scroll_.content();
    const int32_t folded = meterBar_->freeHeight();
    const int32_t slack = meterBar_->slackHeight();
    // Pixels per notch: what one notch moves the thumb, over the bar's and the track's room
    // (a bar that does not show has no track).
    const float f = vertical.scroller().wheelScale() * vertical.scroller().wheelStep();
    const float k = f * static_cast<float>(slack + folded + std::max(vertical.scroller().availableLength(), 0));
    const auto v = static_cast<int32_t>(std::lroundf(wheelCarry_ * k));
    // d < 0: the content is taller than its view by -d.
    const int32_t d = content == nullptr || content->hidden()
                          ? 0
                          : content->size().height - content->allocatedSize().height;
    // Fold first.
    if (v > 0 && d < 0) {
        meterBar_->setReservedHeight(folded + std::min(v, -d));
        const int32_t delta = meterBar_->freeHeight() - folded;
        if (delta == v || delta == -d || k == 0.0f)
            wheelCarry_ = 0.0f;
        else
            wheelCarry_ -= static_cast<float>(delta) / k;
    }
    // Then scroll with what is left.
    ScrollState::process().scrollAmount[1] = -wheelCarry_;
    const float before = active ? vertical.fraction() : 0.0f;
    scroll_.takeWheel();
    const float after = scroll_.barShown(1) ? vertical.fraction() : 0.0f;
    // An upward rest that the content did not take unfolds the bar.
    const float g = vertical.scroller().wheelScale() * vertical.scroller().wheelStep();
    if (g != 0.0f) {
        const auto rest = static_cast<int32_t>(std::lroundf(((before - after) / g + wheelCarry_) * k));
        if (rest < 0 && folded > 0)
            meterBar_->setReservedHeight(folded + std::max(rest, -folded));
    }
    wheelCarry_ = 0.0f;
    ScrollState::process().scrollAmount[1] = 0.0f;
    if (layoutLevel_ != 0)
        resize(size_, true);
}
