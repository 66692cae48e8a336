#include "gui/editors/RdsDisplay.h"

#include "gui/toolkit/Screen.h"
#include "params/ItemBinding.h"
#include "params/ItemKinds.h"
#include "params/RdsItem.h"
#include "params/SettingsItem.h"
#include "settings/WindowTexts.h"

namespace {

// Faces of the header: the seven-segment faces, the larger one for the link.
constexpr int32_t kHeaderFace = 9;
constexpr int32_t kLinkHeaderFace = 10;

const char* orBlank(const char* text, const char* blank)
{
    return text == nullptr || text[0] == '\0' ? blank : text;
}

} // namespace

RdsDisplay::RdsDisplay(const GuiContext& context, SettingsItem* item, uint8_t linkMode)
    : BoxContainer(0), linkMode_(linkMode),
      header_(context, linkMode != 0 ? kLinkHeaderFace : kHeaderFace, std::string(" "), LABEL_PLAIN, true, -1, 8),
      body_(context, 2, std::string(" "), LABEL_ELIDED, true, 0, 128),
      footer_(context, 1, std::string(" "), LABEL_ELIDED, true, 0, 128), textColumn_(1), screen_(context.screen),
      press_(this, &RdsDisplay::onPress), move_(this, &RdsDisplay::onMove), binding_(item, this, nullptr, &isRdsItem)
{
    header_.attachToRegion(context.region(linkMode_ != 0 ? RegionId::rdsDigitsLarge : RegionId::rdsDigits));
    header_.setSizePolicy(3, 3);
    headerCell_.setSizePolicy(0, 4);
    headerCell_.addChild(&header_, true);
    addChild(&headerCell_);
    if (linkMode_ == 0) {
        attachToRegion(context.region(RegionId::rdsPanel));
        setStyle(context.style(kPanelStyle));
        headerCell_.attachToRegion(context.region(RegionId::rdsTextLeft));
        header_.setStyle(context.style(kHeaderStyle));
        body_.setStyle(context.style(kLineStyle));
        footer_.setStyle(context.style(kLineStyle));
        textColumn_.setSizePolicy(4, 3);
        textColumn_.attachToRegion(context.region(RegionId::rdsTextRight));
        textColumn_.setPacking(1);
        textColumn_.addChild(&body_);
        textColumn_.addChild(&footer_);
        addChild(&textColumn_);
    } else {
        attachToRegion(context.region(RegionId::gapSpaced));
        setStyle(context.style(kLinkStyle));
        headerCell_.attachToRegion(context.region(RegionId::rdsText));
        header_.setStyle(context.style(kLinkHeaderStyle));
        subscribeMessage(EVENT_LEFT_PRESS, &press_);
        subscribeMessage(EVENT_POINTER_MOVE, &move_);
        setCursor(CURSOR_HAND);
    }
    if (screen_ != nullptr)
        screen_->attachHelp(binding_, this);
    binding_.refresh();
}

RdsDisplay::~RdsDisplay()
{
    textColumn_.removeAllChildren();
    headerCell_.removeAllChildren();
    removeAllChildren();
}

SettingsItem* RdsDisplay::boundItem() const
{
    return binding_.item();
}

bool RdsDisplay::itemEnabled() const
{
    SettingsItem* item = boundItem();
    return item == nullptr || item->effectiveEnabled();
}

void RdsDisplay::update()
{
    const auto* texts = dynamic_cast<const RdsItem*>(boundItem());
    if (texts == nullptr || texts->displayMode() != 2)
        return;
    header_.setText(orBlank(texts->headerText(), " "));
    const char* body = texts->bodyText();
    body_.setText(body == nullptr || body[0] == '\0' ? WindowTexts::text("[no text]") : std::string(body));
    bodyMissing_ = body == nullptr;
    body_.setState(2, 0, bodyMissing_ || !itemEnabled());
    footer_.setText(orBlank(texts->footerText(), " "));
}

void RdsDisplay::childrenChanged()
{
    const bool enabled = itemEnabled();
    if (linkMode_ != 0)
        header_.setForcedShown(enabled);
    for (Widget* w : std::initializer_list<Widget*> {this, &header_, &footer_})
        w->setState(2, 0, !enabled);
    body_.setState(2, 0, bodyMissing_ || !enabled);
}

void RdsDisplay::onRegionChanged()
{
    BoxContainer::onRegionChanged();
    regionWidthChanged();
}

void RdsDisplay::regionWidthChanged()
{
    if (linkMode_ != 0 || region_ == nullptr)
        return;
    textColumn_.setFixedSize(Size {region_->layoutParam(), textColumn_.fixedSize().height});
}

bool RdsDisplay::onPress(HostWindow* window)
{
    if (!tryCapturePointer(window))
        return false;
    if (screen_ != nullptr)
        screen_->pageRegistry().openUrl(linkTarget(screen_->pageRegistry()));
    return true;
}

const char* RdsDisplay::linkTarget(const PageRegistry& registry)
{
    return registry.pageByUrl(kLinkedPage) != nullptr ? kLinkedPage : kFallbackPage;
}
