#include "gui/toolkit/NavStatusPanel.h"

#include "gui/toolkit/PageRegistry.h"
#include "gui/toolkit/Screen.h"
#include "params/ItemBinding.h"
#include "params/ItemHost.h"
#include "params/MeterReadout.h"
#include "params/SettingsItem.h"
#include "params/WidgetKind.h"

#include <cstring>

namespace {

struct StatusEntry {
    int32_t id;
    const char* url;
};

// The pages each read-out opens: the processor load on the resources page, the sound-card
// buffers on the sound-card page (a screen description that wants the links keeps these
// addresses, as the built-in one does).
constexpr StatusEntry kEntries[] = {
    {10665, "/sysconfig/resources"}, {10281, "/ioconfig/soundcards"}, {10282, "/ioconfig/soundcards"},
    {10283, "/ioconfig/soundcards"}, {10284, "/ioconfig/soundcards"}, {10285, "/ioconfig/soundcards"},
};

std::string labelPart(SettingsItem* item)
{
    const char* caption = item->labelPart(0, 0);
    return caption != nullptr ? std::string(caption) : std::string();
}

} // namespace

StatusLinkRow::StatusLinkRow(const GuiContext& context, SettingsItem* item, Widget* readout, const std::string& url)
    : BoxContainer(1), url_(url), textRow_(0), label_(context, 1, std::vector<int32_t> {}, LABEL_ELIDED_COMPACT, true, 0, -1),
      valueLabel_(context, 1, std::vector<int32_t> {}, LABEL_PLAIN, true, 0, 31), screen_(context.screen),
      binding_(item, this)
{
    click_.bind(this, &StatusLinkRow::onClick);
    hover_.bind(this, &StatusLinkRow::onHover);
    attachToRegion(context.region(RegionId::labelCell));
    setStyle(context.style(GuiContext::kClickableStyle));
    label_.setGlyphCapacity(item->labelPartLength(0) + static_cast<int32_t>(ellipsisCodePoints.size())
                            - 1);
    label_.setStyle(context.style(GuiContext::kPanelTextStyle));
    label_.setSizePolicy(4, 3);
    textRow_.addChild(&label_);
    valueLabel_.forceHide();
    valueLabel_.setStyle(context.style(GuiContext::kPanelTextStyle));
    valueLabel_.setSizePolicy(2, 3);
    textRow_.addChild(&valueLabel_);
    textRow_.setPacking(1);
    addChild(&textRow_);
    if (readout != nullptr) {
        readout->attachToRegion(context.region(RegionId::readout));
        addChild(readout);
    }
    subscribeMessage(EVENT_LEFT_PRESS, &click_);
    subscribeMessage(EVENT_POINTER_MOVE, &hover_);
    setCursor(CURSOR_HAND);
    // A right press anywhere on the row offers the read-out's "What is this?".
    if (screen_ != nullptr)
        screen_->attachHelp(binding_, this);
    binding_.refresh();
}

StatusLinkRow::~StatusLinkRow() = default;

void StatusLinkRow::update()
{
    label_.setText(labelPart(item()));
    if (item()->widgetKind() == TYPE_DISPLAYONE) {
        if (auto* meter = dynamic_cast<MeterReadout*>(item()); meter != nullptr && meter->showValue()) {
            valueLabel_.unforceHide();
            const char* value = item()->valuePart(0, 0);
            valueLabel_.setText(value != nullptr ? std::string(value) : std::string());
        }
    }
}

void StatusLinkRow::childrenChanged()
{
    const bool inactive = !item()->effectiveEnabled();
    label_.setState(2, 0, inactive);
    valueLabel_.setState(2, 0, inactive);
}

bool StatusLinkRow::onClick(HostWindow* window)
{
    if (!tryCapturePointer(window))
        return false;
    if (screen_ != nullptr)
        screen_->pageRegistry().openUrl(url_);
    return true;
}

NavStatusPanel::NavStatusPanel(Screen* screen, ItemHost* model) : BoxContainer(1)
{
    const GuiContext& context = screen->creationContext();
    attachToRegion(context.region(RegionId::gapSpaced));
    WidgetPlacement placement;
    placement.popupLayer = screen->popupOverlay();
    placement.compact = 1;
    placement.style = 1;
    for (const StatusEntry& entry : kEntries) {
        SettingsItem* item = model != nullptr ? model->itemById(entry.id) : nullptr;
        if (item == nullptr)
            continue;
        WidgetPlacement p = placement;
        Widget* readout = screen->createWidget(item, p);
        rows_.push_back(std::make_unique<StatusLinkRow>(context, item, readout, entry.url));
        addChild(rows_.back().get());
    }
}

NavStatusPanel::~NavStatusPanel()
{
    rows_.clear();
}
